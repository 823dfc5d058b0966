// Sketch services of plain geometry: the curve queries the temporary solves use.

#include "drafter/sketch.h"

#include <cmath>

#include "reckon/curve.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

namespace {

// Point and tangent of a curve at t, lines unbounded and arcs whole.
struct Extended {
  // Null when the tag gives no curve. The constructor then stops early, so c must be tested before
  // At or Nearest is used.
  Vorn::CurveRecord c;
  bool line = false, arc = false;
  double start[3] = {}, dir[3] = {};
  EVC_arc_data_s a{};
  explicit Extended(tag_t tag) : c(evcrvu(tag)) {
    if (!c) return;
    double end[3];
    line = EVC_ask_line_data(c.get(), start, end, dir) == 0;
    if (line)
      for (int i = 0; i < 3; ++i) dir[i] = end[i] - start[i];
    arc = !line && EVC_ask_arc_data(c.get(), &a) == 0;
  }
  void At(double t, double p[3], double d[3]) const {
    if (line) {
      for (int i = 0; i < 3; ++i) p[i] = start[i] + t * dir[i], d[i] = dir[i];
    } else if (arc) {
      for (int i = 0; i < 3; ++i) {
        p[i] = a.centre[i] + a.radius * (std::cos(t) * a.x_axis[i] + std::sin(t) * a.y_axis[i]);
        d[i] = a.radius * (-std::sin(t) * a.x_axis[i] + std::cos(t) * a.y_axis[i]);
      }
    } else {
      double lim[2], e[6];
      evcrvp(c.get(), lim);
      // Other curves are not extended: t is clamped to the limits, so a step past an end evaluates
      // at that end. e holds the point, then the first derivative.
      evcrve(c.get(), 1, std::fmin(std::fmax(t, lim[0]), lim[1]), e);
      for (int i = 0; i < 3; ++i) p[i] = e[i], d[i] = e[3 + i];
    }
  }
  double Nearest(const double q[3]) const {
    if (line) {
      const double w[3] = {q[0] - start[0], q[1] - start[1], q[2] - start[2]};
      const double dd = Vorn::Math::dot(dir, dir);
      // Parameter 0 is the start and 1 the end, since dir keeps its full length; a zero-length
      // line answers 0.
      return dd > 0 ? Vorn::Math::dot(w, dir) / dd : 0.0;
    }
    if (arc) {
      const double w[3] = {q[0] - a.centre[0], q[1] - a.centre[1], q[2] - a.centre[2]};
      // The radius and the part of w normal to the arc's plane drop out of the angle. With w = 2 *
      // y_axis this is atan2(2, 0), a quarter turn, where At gives centre + radius * y_axis.
      return std::atan2(Vorn::Math::dot(w, a.y_axis), Vorn::Math::dot(w, a.x_axis));
    }
    double t = 0.0, foot[3];
    EVC_ask_closest_point(c.get(), q, 1, &t, foot);
    return t;
  }
};

}  // namespace

extern "C" {

int SKET_get_closest_point_on_curve(tag_t curve, const double point[3], double closest[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  if (!c) return 1;
  double t = 0.0;
  EVC_ask_closest_point(c.get(), point, 1, &t, closest);
  return 0;
}

bool SKET_get_intxn_point(tag_t first, tag_t second, const double help[3], double point[3]) {
  Extended a(first), b(second);
  if (!a.c || !b.c) return false;
  double seed[3];
  if (help) {
    for (int i = 0; i < 3; ++i) seed[i] = help[i];
  } else {
    double d[3];
    // start stays zero for anything but a line, so without help the seed is the curve's point
    // nearest the coordinate origin.
    a.At(a.line ? 0.0 : a.Nearest(a.start), seed, d);
  }
  // Alternating projections from the seed, then Newton on the two parameters
  // for the common point: a(s) = b(t) in least squares.
  double s = a.Nearest(seed), t = b.Nearest(seed);
  for (int iter = 0; iter < 100; ++iter) {
    double pa[3], da[3], pb[3], db[3];
    a.At(s, pa, da);
    b.At(t, pb, db);
    const double r[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
    // Normal equations of [da, -db] [ds, dt]^T = -r.
    const double A = Vorn::Math::dot(da, da), B = -Vorn::Math::dot(da, db), C = Vorn::Math::dot(db, db);
    // For the X axis at s = 0 and a unit line along Y at its point (2, 0, 0), r is (-2, 0, 0), A =
    // C = 1 and B = 0, so ds = 2 and dt = 0 reach the crossing in one step.
    const double g0 = -Vorn::Math::dot(da, r), g1 = Vorn::Math::dot(db, r);
    const double det = A * C - B * B;
    if (std::fabs(det) <= 1e-18 * std::fmax(1.0, A * C)) return false;  // parallel
    const double ds = (g0 * C - B * g1) / det, dt = (A * g1 - B * g0) / det;
    s += ds, t += dt;
    if (std::fabs(ds) + std::fabs(dt) < 1e-14) break;
  }
  double pa[3], da[3], pb[3], db[3];
  a.At(s, pa, da);
  b.At(t, pb, db);
  const double gap = std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                               (pa[2] - pb[2]) * (pa[2] - pb[2]));
  // Skew lines converge too, at their closest approach, so the gap decides whether they meet. It
  // also judges a loop that ran out of iterations.
  if (gap > 1e-6) return false;
  for (int i = 0; i < 3; ++i) point[i] = (pa[i] + pb[i]) / 2;
  return true;
}

}  // extern "C"
