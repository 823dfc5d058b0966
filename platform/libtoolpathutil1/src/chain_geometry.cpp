// Closed forms of planar line and arc segments.

#include "chain_geometry.h"

#include <algorithm>
#include <cmath>

namespace chain_geometry {

namespace {

// Answers geometric questions about single line and arc segments for the chain offset. The
// functions share one parameter, 0 at a segment's start and 1 at its end, which on an arc is the
// share of its signed sweep. Arc derives radius, start angle and sweep from points, and the other
// functions rely on those fields agreeing with the ends. Intersect reduces each pairing to points,
// turns them into parameters and keeps those that fall on both segments.
constexpr double kTwoPi = 6.283185307179586;

P Polar(const Seg& s, double angle) { return s.c + s.r * P{std::cos(angle), std::sin(angle)}; }

// A point's parameter on a line segment.
double LineParameter(const Seg& s, P p) {
  const P d = s.b - s.a;
  const double l2 = Dot(d, d);
  // A line of no length answers 0, so Distance measures to its start.
  return l2 > 0.0 ? Dot(p - s.a, d) / l2 : 0.0;
}

bool Within(double t, double e) { return t >= -e && t <= 1.0 + e; }

double Clamp01(double t) { return std::min(1.0, std::max(0.0, t)); }

// Crossings of a circle with the line of a segment, as parameters of the line.
std::vector<double> LineCircle(const Seg& line, P c, double r) {
  const P d = line.b - line.a, f = line.a - c;
  // Coefficients of a quadratic in t. For the line (-2, 0) to (2, 0) and a unit circle at the
  // origin they are 16, -16 and 3, giving t 0.25 and 0.75, the points u -1 and 1.
  const double a = Dot(d, d), b = 2.0 * Dot(f, d), k = Dot(f, f) - r * r;
  std::vector<double> out;
  if (a <= 0.0) return out;
  const double disc = b * b - 4.0 * a * k;
  // A discriminant just below zero is rounding at a tangent line and counts as one touch.
  if (disc < -1e-12 * std::max(1.0, b * b)) return out;
  const double root = std::sqrt(std::max(0.0, disc));
  out.push_back((-b - root) / (2.0 * a));
  if (root > 0.0) out.push_back((-b + root) / (2.0 * a));
  return out;
}

}  // namespace

double Length(P a) { return std::hypot(a.u, a.v); }

Seg Line(P a, P b) {
  Seg s;
  s.kind = CHAIN_LINE;
  s.a = a;
  s.b = b;
  return s;
}

Seg Arc(P c, P a, P b, bool ccw) {
  Seg s;
  s.kind = CHAIN_ARC;
  s.c = c;
  s.a = a;
  s.b = b;
  s.r = Length(a - c);
  s.a0 = std::atan2(a.v - c.v, a.u - c.u);
  // The raw difference may have the wrong sign, so whole turns are added or taken:
  // counter-clockwise from 90 to 0 degrees becomes 270. Equal start and end give a full turn.
  double a1 = std::atan2(b.v - c.v, b.u - c.u), sweep = a1 - s.a0;
  if (ccw) {
    while (sweep <= 1e-12) sweep += kTwoPi;
  } else {
    while (sweep >= -1e-12) sweep -= kTwoPi;
  }
  s.sweep = sweep;
  return s;
}

P PointAt(const Seg& s, double t) {
  if (s.kind == CHAIN_LINE) return s.a + t * (s.b - s.a);
  // The ends are returned as stored, so joined segments do not drift apart by rounding.
  if (t <= 0.0) return s.a;
  if (t >= 1.0) return s.b;
  return Polar(s, s.a0 + t * s.sweep);
}

P StartTangent(const Seg& s) {
  if (s.kind == CHAIN_LINE) {
    const P d = s.b - s.a;
    const double l = Length(d);
    return l > 0.0 ? (1.0 / l) * d : P{1.0, 0.0};
  }
  const P radial{std::cos(s.a0), std::sin(s.a0)};
  // The left of the outward radius is the counter-clockwise tangent; a negative sweep runs against
  // it.
  return s.sweep > 0.0 ? Left(radial) : -1.0 * Left(radial);
}

P EndTangent(const Seg& s) {
  if (s.kind == CHAIN_LINE) return StartTangent(s);
  const double a1 = s.a0 + s.sweep;
  const P radial{std::cos(a1), std::sin(a1)};
  return s.sweep > 0.0 ? Left(radial) : -1.0 * Left(radial);
}

Seg Piece(const Seg& s, double t0, double t1) {
  Seg p = s;
  p.a = PointAt(s, t0);
  p.b = PointAt(s, t1);
  if (s.kind == CHAIN_ARC) {
    // Angle and sweep must follow the new ends: the second half of a 180 degree arc starts 90
    // degrees on and sweeps 90.
    p.a0 = s.a0 + t0 * s.sweep;
    p.sweep = (t1 - t0) * s.sweep;
  }
  p.t0 = s.t0 + t0;
  return p;
}

bool Offset(const Seg& s, double d, double tol, Seg* out) {
  *out = s;
  if (s.kind == CHAIN_LINE) {
    const P n = d * Left(StartTangent(s));
    out->a = s.a + n;
    out->b = s.b + n;
    return true;
  }
  // The left of a counter-clockwise arc is towards its centre.
  const double r = s.sweep > 0.0 ? s.r - d : s.r + d;
  // A counter-clockwise arc of radius 5 moved left by 2 keeps radius 3; moved by 5 it collapses.
  // On false, out still holds the unmoved segment.
  if (r <= tol) return false;
  out->r = r;
  out->a = Polar(*out, s.a0);
  out->b = Polar(*out, s.a0 + s.sweep);
  return true;
}

double ArcParameter(const Seg& s, P p) {
  // The angle from the start is brought to the sweep's direction, so a point off the arc reads
  // above 1: 180 degrees along a 90 degree arc gives 2.
  double delta = std::atan2(p.v - s.c.v, p.u - s.c.u) - s.a0;
  if (s.sweep > 0.0) {
    while (delta < 0.0) delta += kTwoPi;
    while (delta >= kTwoPi) delta -= kTwoPi;
  } else {
    while (delta > 0.0) delta -= kTwoPi;
    while (delta <= -kTwoPi) delta += kTwoPi;
  }
  double t = delta / s.sweep;
  // Just before the start reads as a full turn.
  const double wrap = (kTwoPi - std::fabs(delta)) / std::fabs(s.sweep);
  // A point a hair before the start of a quarter arc would read nearly 4; it becomes a tiny
  // negative value that end tolerances can accept.
  if (t > 1.0 && wrap < 1e-9) t = -wrap;
  return t;
}

std::vector<std::pair<double, double>> Intersect(const Seg& a, const Seg& b, double tol) {
  std::vector<std::pair<double, double>> out;
  // Turns the distance tolerance into parameter slack, so long segments get less: tolerance 1e-6
  // over length 100 allows 1e-8.
  const double ea = tol / std::max(tol, Length(a.b - a.a) + (a.kind == CHAIN_ARC ? a.r * std::fabs(a.sweep) : 0.0));
  const double eb = tol / std::max(tol, Length(b.b - b.a) + (b.kind == CHAIN_ARC ? b.r * std::fabs(b.sweep) : 0.0));
  auto add = [&](double ta, double tb) {
    if (Within(ta, ea) && Within(tb, eb)) out.emplace_back(Clamp01(ta), Clamp01(tb));
  };
  if (a.kind == CHAIN_LINE && b.kind == CHAIN_LINE) {
    const P r = a.b - a.a, s = b.b - b.a, q = b.a - a.a;
    const double den = Cross(r, s);
    // Parallel lines report nothing, even when they overlap.
    if (std::fabs(den) <= 1e-14 * Length(r) * Length(s)) return out;
    add(Cross(q, s) / den, Cross(q, r) / den);
    return out;
  }
  if (a.kind == CHAIN_LINE || b.kind == CHAIN_LINE) {
    const bool line_first = a.kind == CHAIN_LINE;
    const Seg& line = line_first ? a : b;
    const Seg& arc = line_first ? b : a;
    for (double t : LineCircle(line, arc.c, arc.r)) {
      const double u = ArcParameter(arc, PointAt(line, t));
      // Parameters go out in the order of the arguments, whichever of them is the line.
      line_first ? add(t, u) : add(u, t);
    }
    return out;
  }
  const P d = b.c - a.c;
  const double l = Length(d);
  if (l <= tol && std::fabs(a.r - b.r) <= tol) return out;  // one circle: overlaps are not crossings
  if (l <= 0.0 || l > a.r + b.r + tol || l < std::fabs(a.r - b.r) - tol) return out;
  // Distance from a's centre to the common chord, with h half that chord: radii 5 and 5 with
  // centres 6 apart give x 3 and h 4.
  const double x = (l * l + a.r * a.r - b.r * b.r) / (2.0 * l);
  const double h = std::sqrt(std::max(0.0, a.r * a.r - x * x));
  const P m = a.c + (x / l) * d, n = (h / l) * Left(d);
  for (P p : {m + n, m - n}) {
    add(ArcParameter(a, p), ArcParameter(b, p));
    // Touching circles have one common point, not two.
    if (h <= 0.0) break;
  }
  return out;
}

double Distance(const Seg& s, P p) {
  if (s.kind == CHAIN_LINE) return Length(p - PointAt(s, Clamp01(LineParameter(s, p))));
  const double t = ArcParameter(s, p);
  if (t >= 0.0 && t <= 1.0) return std::fabs(Length(p - s.c) - s.r);
  // Beyond the sweep the nearest point of the arc is one of its ends.
  return std::min(Length(p - s.a), Length(p - s.b));
}

}  // namespace chain_geometry
