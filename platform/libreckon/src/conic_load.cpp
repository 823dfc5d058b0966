// Conic records from the block of a plane conic construction.

#include <cmath>
#include <initializer_list>

#include "numerics/vec3.h"
#include "reckon/curve.h"

namespace {

constexpr double kConicTwoPi = 6.283185307179586;

double cl_wrap(double a) {
  a = std::fmod(a, kConicTwoPi);
  return a < 0.0 ? a + kConicTwoPi : a;
}

// The evaluator's parameter of a point of the conic in the frame (c, a1, a2).
double cl_param(int kind, const double p[2], const double c[2], const double a1[2], const double a2[2], double s1,
                double s2) {
  const double w[2] = {p[0] - c[0], p[1] - c[1]};
  const double x = Vorn::Math::dot2(w, a1), y = Vorn::Math::dot2(w, a2);
  if (kind == EVC_CONIC_ELLIPSE) return std::atan2(y / s2, x / s1);
  if (kind == EVC_CONIC_PARABOLA) return y;
  return std::asinh(y / s2);
}

}  // namespace

extern "C" {

int ev06p0_load(OZ_CURVE_struct_s** record, const double block[13], int kind, const double matrix[9]) {
  *record = nullptr;
  if (!block || (kind != EVC_CONIC_ELLIPSE && kind != EVC_CONIC_PARABOLA && kind != EVC_CONIC_HYPERBOLA)) return 1;
  // The block's plane map (x, y, 1) -> (x m0 + y m3 + m6, x m1 + y m4 + m7).
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double* m = matrix ? matrix : id;
  auto map = [m](double x, double y, double out[2]) {
    out[0] = x * m[0] + y * m[3] + m[6];
    out[1] = x * m[1] + y * m[4] + m[7];
  };
  double p0[2], p2[2], c[2];
  map(block[3], block[4], p0);
  map(block[5], block[6], p2);
  map(block[7], block[8], c);
  const double ax = block[12] * m[0] + block[11] * m[3], ay = block[12] * m[1] + block[11] * m[4];
  const double la = std::hypot(ax, ay);
  if (!(la > 0.0)) return 1;
  const double a1[2] = {ax / la, ay / la};
  double s1 = block[9], s2 = block[10];
  // The second axis is the one in which the block's parameters hold.
  double best = 1e300, a2[2] = {0, 0};
  for (int sign : {1, -1}) {
    const double cand[2] = {-sign * a1[1], sign * a1[0]};
    double size1 = s1;
    if (kind == EVC_CONIC_PARABOLA) {
      // The focal length from the end point farther along the axis.
      const double* p = std::fabs((p0[0] - c[0]) * a1[0] + (p0[1] - c[1]) * a1[1]) >=
                                std::fabs((p2[0] - c[0]) * a1[0] + (p2[1] - c[1]) * a1[1])
                            ? p0
                            : p2;
      const double x = (p[0] - c[0]) * a1[0] + (p[1] - c[1]) * a1[1], y = (p[0] - c[0]) * cand[0] + (p[1] - c[1]) * cand[1];
      if (!(std::fabs(x) > 0.0)) continue;
      size1 = y * y / (4.0 * x);
    }
    const double t0 = cl_param(kind, p0, c, a1, cand, size1, s2), t1 = cl_param(kind, p2, c, a1, cand, size1, s2);
    double e = 0.0;
    if (kind == EVC_CONIC_ELLIPSE) {
      e = std::fabs(std::remainder(t0 - block[0], kConicTwoPi)) + std::fabs(std::remainder(t1 - block[1], kConicTwoPi));
    } else {
      const double b0 = kind == EVC_CONIC_PARABOLA ? block[0] : std::asinh(block[0] / s2);
      const double b1 = kind == EVC_CONIC_PARABOLA ? block[1] : std::asinh(block[1] / s2);
      e = std::fabs(t0 - b0) + std::fabs(t1 - b1);
    }
    if (e < best) {
      best = e;
      a2[0] = cand[0], a2[1] = cand[1];
      if (kind == EVC_CONIC_PARABOLA) s1 = size1;
    }
  }
  if (!(best < 1e300)) return 1;
  double t0 = cl_param(kind, p0, c, a1, a2, s1, s2), t1 = cl_param(kind, p2, c, a1, a2, s1, s2);
  if (kind == EVC_CONIC_ELLIPSE) {
    t0 = cl_wrap(t0);
    t1 = cl_wrap(t1);
    if (t1 <= t0) t1 += kConicTwoPi;
  }
  if (!(t1 > t0)) return 1;
  const double centre[3] = {c[0], c[1], 0.0}, axis1[3] = {a1[0], a1[1], 0.0}, axis2[3] = {a2[0], a2[1], 0.0};
  *record = EVC_create_conic(kind, centre, axis1, axis2, std::fabs(s1), std::fabs(s2), t0, t1);
  return *record ? 0 : 1;
}

}  // extern "C"
