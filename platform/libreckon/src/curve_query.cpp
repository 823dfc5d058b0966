// Arc length and parameter inversion of curve records.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "toolbox/toolbox.h"

using Vorn::Math::dot;
using Vorn::Math::length;

namespace {

// Break points of a parameter interval: the distinct knots inside it for a
// B-curve, else equal pieces.
std::vector<double> pieces(const OZ_CURVE_struct_s* c, double a, double b, int per_piece) {
  std::vector<double> ts{a};
  if (c->type == OZ_CURVE_BCURVE) {
    // The knots are in order: from the first one past a, up to b.
    const auto* d = static_cast<const BCURVE_DATA*>(c->data);
    const double* first = d->knots + d->order;
    const double* end = d->knots + std::max(d->num_poles, d->order);
    for (const double* k = std::upper_bound(first, end, a); k != end && *k < b; ++k)
      if (*k > ts.back()) ts.push_back(*k);
  }
  ts.push_back(b);
  std::vector<double> out{a};
  for (size_t i = 0; i + 1 < ts.size(); ++i)
    for (int j = 1; j <= per_piece; ++j) out.push_back(ts[i] + (ts[i + 1] - ts[i]) * j / per_piece);
  out.back() = b;
  return out;
}

bool speed(const OZ_CURVE_struct_s* c, double t, double* s) {
  double e[6];
  if (evcrve(c, 1, t, e) != 0) return false;
  *s = length(e + 3);
  return true;
}

// Seven-point Gauss-Legendre rule on [a, b].
bool gauss(const OZ_CURVE_struct_s* c, double a, double b, double* result) {
  static const double x[7] = {0.0, 0.4058451513773972, -0.4058451513773972, 0.7415311855993945,
                              -0.7415311855993945, 0.9491079123427585, -0.9491079123427585};
  static const double w[7] = {0.4179591836734694, 0.3818300505051189, 0.3818300505051189, 0.2797053914892766,
                              0.2797053914892766, 0.1294849661688697, 0.1294849661688697};
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  double sum = 0.0;
  for (int i = 0; i < 7; ++i) {
    double s;
    if (!speed(c, m + h * x[i], &s)) return false;
    sum += w[i] * s;
  }
  *result = sum * h;
  return std::isfinite(*result);  // a curve of non-finite speed has no length
}

// The seven-point Kronrod rule on [a, b] with the three-point Gauss rule it
// extends (same nodes), for the steps of a search: the difference of the
// two tells whether the seven-point value can be taken.
bool kronrod7(const OZ_CURVE_struct_s* c, double a, double b, double* seven, double* three) {
  static const double x[4] = {0.0, 0.4342437493468026, 0.7745966692414834, 0.9604912687080203};
  static const double k[4] = {0.4509165386584741, 0.4013974147759622, 0.2684880898683334, 0.1046562260264673};
  static const double g0 = 0.8888888888888888, g2 = 0.5555555555555556;
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  double v[7];
  if (!speed(c, m, &v[0])) return false;
  for (int i = 1; i < 4; ++i)
    if (!speed(c, m - h * x[i], &v[2 * i - 1]) || !speed(c, m + h * x[i], &v[2 * i])) return false;
  *seven = (k[0] * v[0] + k[1] * (v[1] + v[2]) + k[2] * (v[3] + v[4]) + k[3] * (v[5] + v[6])) * h;
  *three = (g0 * v[0] + g2 * (v[3] + v[4])) * h;
  return std::isfinite(*seven);
}

// Two-point Gauss-Legendre rule on [a, b] (signed): a search's corrections
// of a thousandth of a table step or less inside a knot span.
bool gauss2(const OZ_CURVE_struct_s* c, double a, double b, double* result) {
  static const double x = 0.5773502691896257;
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  double s1, s2;
  if (!speed(c, m - h * x, &s1) || !speed(c, m + h * x, &s2)) return false;
  *result = (s1 + s2) * h;
  return std::isfinite(*result);
}

bool adaptive(const OZ_CURVE_struct_s* c, double a, double b, double whole, int depth, double* result) {
  const double m = 0.5 * (a + b);
  double l, r;
  if (!gauss(c, a, m, &l) || !gauss(c, m, b, &r)) return false;
  if (depth >= 20 || std::fabs(l + r - whole) <= 1e-13 * std::fabs(l + r) + 1e-300) {
    *result = l + r;
    return true;
  }
  double lr, rr;
  if (!adaptive(c, a, m, l, depth + 1, &lr) || !adaptive(c, m, b, r, depth + 1, &rr)) return false;
  *result = lr + rr;
  return true;
}

// Length of a short piece [a, b] (a table step or less): split at the knots
// only, each part by the adaptive Gauss rule.
bool short_length(const OZ_CURVE_struct_s* c, double a, double b, double* result) {
  const std::vector<double> ts = pieces(c, a, b, 1);
  double total = 0.0;
  for (size_t i = 0; i + 1 < ts.size(); ++i) {
    double whole, part;
    if (!gauss(c, ts[i], ts[i + 1], &whole) || !adaptive(c, ts[i], ts[i + 1], whole, 0, &part)) return false;
    total += part;
  }
  *result = total;
  return true;
}

// Signed length from a to b, each knot span measured by rule(t0, t1, &part).
template <class Rule>
bool signed_span_length(const OZ_CURVE_struct_s* c, double a, double b, Rule rule, double* result) {
  const bool back = b < a;
  const std::vector<double> ts = pieces(c, back ? b : a, back ? a : b, 1);
  double total = 0.0;
  for (size_t i = 0; i + 1 < ts.size(); ++i) {
    double part;
    if (!rule(ts[i], ts[i + 1], &part)) return false;
    total += part;
  }
  *result = back ? -total : total;
  return true;
}

// Signed length from a to b by one Gauss rule per knot span: for the small
// corrections of a search inside a table step already measured adaptively.
bool step_length(const OZ_CURVE_struct_s* c, double a, double b, double* result) {
  return signed_span_length(
      c, a, b, [c](double t0, double t1, double* part) { return gauss(c, t0, t1, part); }, result);
}

// Signed length from a to b per knot span by the seven-point Kronrod rule
// when the three-point Gauss rule agrees with it to 1e-13, else adaptively:
// the steps of a length table and of a row of searches.
bool checked_length(const OZ_CURVE_struct_s* c, double a, double b, double* result) {
  return signed_span_length(
      c, a, b,
      [c](double t0, double t1, double* part) {
        double seven, three;
        if (!kronrod7(c, t0, t1, &seven, &three)) return false;
        *part = seven;
        return std::fabs(seven - three) <= 1e-13 * std::fabs(seven) || adaptive(c, t0, t1, seven, 0, part);
      },
      result);
}

double dist2(const OZ_CURVE_struct_s* c, const double* p, double t) {
  double e[3];
  if (evcrve(c, 0, t, e) != 0) return HUGE_VAL;
  const double d[3] = {e[0] - p[0], e[1] - p[1], e[2] - p[2]};
  return dot(d, d);
}

// Minimum of the squared distance in [lo, hi] near t: Newton steps on
// (C - P).C', kept in the bracket, then a golden-section polish when Newton
// does not settle.
double refine(const OZ_CURVE_struct_s* c, const double* p, double lo, double hi, double t) {
  for (int it = 0; it < 30; ++it) {
    double e[9];
    if (evcrve(c, 2, t, e) != 0) break;
    const double d[3] = {e[0] - p[0], e[1] - p[1], e[2] - p[2]};
    const double g = dot(d, e + 3), gp = dot(e + 3, e + 3) + dot(d, e + 6);
    if (!(gp > 0.0)) break;
    double next = std::clamp(t - g / gp, lo, hi);
    if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t))) return next;
    t = next;
  }
  double a = lo, b = hi;
  const double r = 0.6180339887498949;
  double x1 = b - r * (b - a), x2 = a + r * (b - a), f1 = dist2(c, p, x1), f2 = dist2(c, p, x2);
  for (int it = 0; it < 200 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++it) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - r * (b - a);
      f1 = dist2(c, p, x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + r * (b - a);
      f2 = dist2(c, p, x2);
    }
  }
  const double g = 0.5 * (a + b);
  return dist2(c, p, g) < dist2(c, p, t) ? g : t;
}

// Each discrete local minimum of the squared distance over the samples ts,
// refined in its bracket; a nearer one (or as near, at a lower parameter)
// replaces *best and *best_t.
void search_local_minima(const OZ_CURVE_struct_s* c, const double* p, const std::vector<double>& ts, double* best,
                         double* best_t) {
  std::vector<double> f(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) f[i] = dist2(c, p, ts[i]);
  for (size_t i = 0; i < ts.size(); ++i) {
    const bool left_ok = i == 0 || f[i] <= f[i - 1];
    const bool right_ok = i + 1 == ts.size() || f[i] <= f[i + 1];
    if (!left_ok || !right_ok) continue;
    const double lo = ts[i == 0 ? 0 : i - 1], hi = ts[i + 1 == ts.size() ? i : i + 1];
    const double r = refine(c, p, lo, hi, ts[i]);
    const double fr = dist2(c, p, r);
    if (fr < *best || (fr == *best && r < *best_t)) {
      *best = fr;
      *best_t = r;
    }
  }
}

// A knot span of a B-curve within [a, b] and the squared distance from the
// point to the box of its poles (a lower bound of the span's distance).
struct SpanBound {
  double bound2, t0, t1;
};

bool bcurve_span_bounds(const BCURVE_DATA* d, const double* p, double a, double b, std::vector<SpanBound>* spans) {
  const int k = d->order;
  // Each pole serves `order` spans: its point is worked out once.
  std::vector<double> points(3 * static_cast<size_t>(std::max(d->num_poles, 0)));
  int made = 0;
  for (int i = k - 1; i < d->num_poles; ++i) {
    const double t0 = std::max(d->knots[i], a), t1 = std::min(d->knots[i + 1], b);
    if (!(t1 > t0)) continue;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int j = i - k + 1; j <= i; ++j) {
      if (j >= made) {
        const double* q = d->poles + 4 * j;
        if (!(q[3] > 0.0)) return false;
        for (int c = 0; c < 3; ++c) points[3 * j + c] = q[c] / q[3];
        made = j + 1;
      }
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], points[3 * j + c]);
        hi[c] = std::max(hi[c], points[3 * j + c]);
      }
    }
    double bound2 = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double out = std::max({lo[c] - p[c], p[c] - hi[c], 0.0});
      bound2 += out * out;
    }
    spans->push_back({bound2, t0, t1});
  }
  return !spans->empty();
}

// Whether no knot of a B-curve lies strictly between a and b.
bool within_span(const OZ_CURVE_struct_s* c, double a, double b) {
  if (c->type != OZ_CURVE_BCURVE) return true;
  const auto* d = static_cast<const BCURVE_DATA*>(c->data);
  const double lo = std::min(a, b), hi = std::max(a, b);
  const double* first = d->knots + d->order;
  const double* end = d->knots + std::max(d->num_poles, d->order);
  const double* k = std::upper_bound(first, end, lo);
  return k == end || !(*k < hi);
}

// The table step holding the length s (already within the table's range).
int step_of(const EV_arclrepar_s* repar, double s) {
  const int n = repar->count;
  const int i = static_cast<int>(std::upper_bound(repar->lengths, repar->lengths + n, s) - repar->lengths) - 1;
  return std::clamp(i, 0, n - 2);
}

// A parameter of a table step with its length from the step's start and the
// curve's speed there.
struct SearchPoint {
  double t = 0.0, length = 0.0, speed = 0.0;
  double slope = 0.0;  // the change of speed per parameter, 0 when not known
};

// The parameter of table step i at the length s: a safeguarded Newton search
// in the step. The length from the table point to the search's x is measured
// adaptively once, then carried on by the steps; a step of more than a
// quarter of the table step is measured afresh. With `from`, a point found
// before (its length from the step's start carried), the search starts
// there. In a row of searches (`row`) the table point counts as measured, a
// step of up to a quarter of the table step is measured as the table's steps
// are (checked_length), and a correction below a thousandth of the table
// step inside a knot span by two-point Gauss.
bool search_in_step(const OZ_CURVE_struct_s* curve, const EV_arclrepar_s* repar, int i, double s,
                    const SearchPoint* from, bool row, SearchPoint* found) {
  const double total = repar->total;
  double lo = repar->params[i], hi = repar->params[i + 1], x = lo;
  const double base = repar->lengths[i], seg = repar->lengths[i + 1] - base;
  if (seg > 0.0) x = lo + (hi - lo) * (s - base) / seg;
  double len = 0.0, at = repar->params[i];
  bool measured = false;
  if (from != nullptr && from->speed > 0.0) {
    // The point found before is where the length is known.
    at = from->t;
    len = from->length;
    measured = true;
    // The first guess goes on from it at its speed, changing at its slope.
    const double ds = s - base - len, first_dt = ds / from->speed;
    const double mean = from->speed + 0.5 * from->slope * first_dt;
    const double guess = at + (mean > 0.5 * from->speed ? ds / mean : first_dt);
    if (guess > lo && guess < hi) x = guess;
  }
  const bool carried = from != nullptr || row;
  // In a row the table point itself is measured: its length is the table's.
  if (row) measured = true;
  const double quarter = 0.25 * (hi - lo), tiny = 1e-3 * (hi - lo);
  double v = 0.0;
  for (int it = 0; it < 50; ++it) {
    if (!speed(curve, x, &v)) return false;
    if (carried && measured && std::fabs(x - at) <= tiny && within_span(curve, at, x)) {
      double d = 0.0;
      if (!gauss2(curve, at, x, &d)) return false;
      len += d;
    } else if (carried && measured && std::fabs(x - at) <= quarter) {
      double d = 0.0;
      if (!checked_length(curve, at, x, &d)) return false;
      len += d;
    } else if (measured && std::fabs(x - at) <= quarter) {
      double d = 0.0;
      if (!step_length(curve, at, x, &d)) return false;
      len += d;
    } else if (!short_length(curve, repar->params[i], x, &len)) {
      return false;
    }
    measured = true;
    at = x;
    const double f = base + len - s;
    if (std::fabs(f) <= 1e-12 * std::max(total, 1e-300)) break;
    if (f > 0)
      hi = x;
    else
      lo = x;
    double next = v > 0.0 ? x - f / v : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - x) <= 1e-15 * (1.0 + std::fabs(x))) break;
    x = next;
  }
  *found = SearchPoint{x, len, v};
  return true;
}

}  // namespace

extern "C" {

int ev_crv_length(const OZ_CURVE_struct_s* curve, const double range[2], double* length) {
  if (!curve || !curve->data || !length) return 1;
  const double a = std::min(range[0], range[1]), b = std::max(range[0], range[1]);
  // A line runs at the steady speed of its delta.
  if (curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2) {
    const auto* line = static_cast<const EVC_line_s*>(curve->data);
    *length = b > a ? (b - a) * Vorn::Math::length(line->delta) : 0.0;
    return 0;
  }
  double total = 0.0;
  if (b > a) {
    const std::vector<double> ts = pieces(curve, a, b, 4);
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      double whole, part;
      if (!gauss(curve, ts[i], ts[i + 1], &whole) || !adaptive(curve, ts[i], ts[i + 1], whole, 0, &part)) return 1;
      total += part;
    }
  }
  *length = total;
  return 0;
}

int EVC_ask_closest_point(const OZ_CURVE_struct_s* curve, const double point[3], int algorithm, double* t,
                          double closest[3]) {
  (void)algorithm;
  double lim[2];
  if (!curve || !curve->data || evcrvp(curve, lim) != 0) return 1;
  const double a = std::min(lim[0], lim[1]), b = std::max(lim[0], lim[1]);
  double best = HUGE_VAL, best_t = a;
  std::vector<SpanBound> spans;
  const auto* line = curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2
                         ? static_cast<const EVC_line_s*>(curve->data)
                         : nullptr;
  const double run = line ? Vorn::Math::dot(line->delta, line->delta) : 0.0;
  if (line && run > 0.0) {
    // A line's foot, held to its range.
    double w[3];
    Vorn::Math::difference(point, line->start, w);
    best_t = std::clamp(Vorn::Math::dot(w, line->delta) / run, a, b);
  } else if (curve->type == OZ_CURVE_BCURVE && bcurve_span_bounds(static_cast<const BCURVE_DATA*>(curve->data), point, a,
                                                           b, &spans)) {
    // Nearest pole boxes first; a span whose box lies farther than the best
    // foot so far cannot hold a nearer one.
    std::sort(spans.begin(), spans.end(), [](const SpanBound& l, const SpanBound& r) { return l.bound2 < r.bound2; });
    for (const SpanBound& span : spans) {
      if (span.bound2 > best) break;
      search_local_minima(curve, point, pieces(curve, span.t0, span.t1, 8), &best, &best_t);
    }
  } else {
    search_local_minima(curve, point, pieces(curve, a, b, curve->type == OZ_CURVE_BCURVE ? 8 : 64), &best, &best_t);
  }
  double e[3];
  if (evcrve(curve, 0, best_t, e) != 0) return 1;
  *t = best_t;
  if (closest)
    for (int i = 0; i < 3; ++i) closest[i] = e[i];
  return 0;
}

}  // extern "C"

extern "C" {

int ev_fill_arclrepar(const OZ_CURVE_struct_s* curve, double start, double range, EV_arclrepar_s* repar) {
  if (!repar) return 1;
  *repar = EV_arclrepar_s{};
  if (!curve || !(range > 0.0) || !std::isfinite(start + range)) return 1;
  int n = 32;
  if (curve->type == OZ_CURVE_BCURVE) n = std::max(n, 4 * static_cast<const BCURVE_DATA*>(curve->data)->num_poles);
  n = std::min(n, 2048);
  auto* t = static_cast<double*>(SM_alloc(sizeof(double) * (n + 1)));
  auto* l = static_cast<double*>(SM_alloc(sizeof(double) * (n + 1)));
  if (!t || !l) {
    SM_free(t);
    SM_free(l);
    return 1;
  }
  t[0] = start;
  l[0] = 0.0;
  for (int i = 1; i <= n; ++i) {
    t[i] = i == n ? start + range : start + range * i / n;
    double d = 0.0;
    if (!checked_length(curve, t[i - 1], t[i], &d)) {
      SM_free(t);
      SM_free(l);
      return 1;
    }
    l[i] = l[i - 1] + d;
  }
  *repar = EV_arclrepar_s{n + 1, t, l, l[n]};
  return 0;
}

int ev_cv_par_by_arcl(const OZ_CURVE_struct_s* curve, const EV_arclrepar_s* repar, double s, double* t) {
  if (!curve || !repar || !t || repar->count < 2 || !repar->params || !repar->lengths) return 1;
  const double total = repar->total, slack = 1e-9 * std::max(total, 1e-300);
  if (!(s >= -slack && s <= total + slack)) return 1;
  s = std::clamp(s, 0.0, total);
  SearchPoint found;
  if (!search_in_step(curve, repar, step_of(repar, s), s, nullptr, false, &found)) return 1;
  *t = found.t;
  return 0;
}

int eval_by_arcl(const OZ_CURVE_struct_s* curve, const EV_arclrepar_s* repar, int k, double* points) {
  if (!curve || !repar || !points || k < 2) return 1;
  if (repar->count < 2 || !repar->params || !repar->lengths) return 1;
  // The lengths rise with j: each search starts from the point found before,
  // its length carried on (counted from the start of the step of the new
  // search), with the change of speed between the last two points.
  SearchPoint last;
  int last_step = -1;
  for (int j = 0; j < k; ++j) {
    if (ABORT_ask_flag_status()) return 2;
    const double s = j == k - 1 ? repar->total : repar->total * j / (k - 1);
    const int i = step_of(repar, s);
    SearchPoint from = last;
    if (last_step >= 0) from.length += repar->lengths[last_step] - repar->lengths[i];
    SearchPoint found;
    if (!search_in_step(curve, repar, i, s, last_step >= 0 ? &from : nullptr, true, &found) ||
        evcrve(curve, 0, found.t, points + 3 * j) != 0)
      return 1;
    if (last_step >= 0 && found.t != last.t) found.slope = (found.speed - last.speed) / (found.t - last.t);
    last = found;
    last_step = i;
  }
  return 0;
}

}  // extern "C"
