// Inflections of a curve in a plane: sign changes of the signed curvature,
// located by bisection between samples. The plane of a curve: the plane of
// its farthest samples, checked against every sample.

#include "docutil/crv_props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"

namespace {

constexpr int kInflSamples = 256;
constexpr double kInflFlat = 1e-9;

struct InflSigned {
  const OZ_CURVE_struct_s* curve;
  double n[3];
  bool ok = true;
  // -1, 0 or 1: the turn of the curve about the normal at t.
  int sign(double t, double* value = nullptr) {
    double e[9];
    if (evcrve(curve, 2, t, e) != 0) {
      ok = false;
      return 0;
    }
    const double* d1 = e + 3;
    const double* d2 = e + 6;
    const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const double g = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
    const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    if (value) *value = g;
    if (!(speed > 0.0)) return 0;
    const double k = g / (speed * speed * speed);
    return k > kInflFlat ? 1 : (k < -kInflFlat ? -1 : 0);
  }
};

}  // namespace

extern "C" int CRV_PROPS_calc_inflection_pts_with_crvpter(const OZ_CURVE_struct_s* curve, const double plane[9],
                                                          double start_pct, double end_pct, int* count,
                                                          double** records) {
  *count = 0;
  *records = nullptr;
  if (!curve || !plane) return 1;
  InflSigned f{curve, {plane[6], plane[7], plane[8]}};
  const double nl = std::sqrt(f.n[0] * f.n[0] + f.n[1] * f.n[1] + f.n[2] * f.n[2]);
  if (!(nl > 1e-12)) return 1;
  double limits[2];
  if (evcrvp(curve, limits) != 0) return 1;
  const double span = limits[1] - limits[0];
  double a = limits[0] + span * std::clamp(std::min(start_pct, end_pct), 0.0, 100.0) / 100.0;
  double b = limits[0] + span * std::clamp(std::max(start_pct, end_pct), 0.0, 100.0) / 100.0;
  if (!(b > a)) return 0;
  std::vector<double> found;
  int last_sign = 0;
  double last_t = a, zero_from = a, zero_to = a;  // last sample with a sign, the flat ones after it
  bool in_flat = false;
  for (int i = 0; i <= kInflSamples; ++i) {
    const double t = a + (b - a) * i / kInflSamples;
    const int s = f.sign(t);
    if (!f.ok) return 1;
    if (s == 0) {
      if (!in_flat) zero_from = t;
      zero_to = t;
      in_flat = true;
      continue;
    }
    if (last_sign != 0 && s != last_sign) {
      double root;
      if (in_flat) {
        root = 0.5 * (zero_from + zero_to);  // the middle of the straight stretch
      } else {
        double lo = last_t, hi = t;
        for (int it = 0; it < 60 && hi - lo > 1e-14 * std::max(1.0, std::fabs(hi)); ++it) {
          const double mid = 0.5 * (lo + hi);
          const int sm = f.sign(mid);
          if (!f.ok) return 1;
          if (sm == last_sign) lo = mid;
          else if (sm == s) hi = mid;
          else { lo = hi = mid; }
        }
        root = 0.5 * (lo + hi);
      }
      found.push_back(root);
    }
    last_sign = s;
    last_t = t;
    in_flat = false;
  }
  if (found.empty()) return 0;
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * 4 * found.size()));
  for (size_t k = 0; k < found.size(); ++k) {
    double e[3];
    if (evcrve(curve, 0, found[k], e) != 0) {
      SM_free(out);
      return 1;
    }
    out[4 * k] = found[k];
    out[4 * k + 1] = e[0], out[4 * k + 2] = e[1], out[4 * k + 3] = e[2];
  }
  *count = static_cast<int>(found.size());
  *records = out;
  return 0;
}

namespace {

constexpr int kPlaneSamples = 256;
constexpr double kPlaneTol = 1e-9;  // relative to the curve's extent

double plane_dist2(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

extern "C" int CRV_PROPS_calc_plane_of_curve(const OZ_CURVE_struct_s* curve, double normal[3], double point[3]) {
  double limits[2];
  if (!curve || evcrvp(curve, limits) != 0) return CRV_PROPS_not_planar;
  std::vector<double> p(3 * (kPlaneSamples + 1));
  for (int i = 0; i <= kPlaneSamples; ++i)
    if (evcrve(curve, 0, limits[0] + (limits[1] - limits[0]) * i / kPlaneSamples, &p[3 * i]) != 0)
      return CRV_PROPS_not_planar;
  auto at = [&](int i) { return &p[3 * i]; };
  // The sample farthest from the first, and the one farthest from their line.
  int b = 0;
  for (int i = 1; i <= kPlaneSamples; ++i)
    if (plane_dist2(at(i), at(0)) > plane_dist2(at(b), at(0))) b = i;
  const double extent = std::sqrt(plane_dist2(at(b), at(0)));
  const double tol = kPlaneTol * std::max(extent, 1.0);
  if (!(extent > tol)) return CRV_PROPS_linear;
  const double d[3] = {(at(b)[0] - at(0)[0]) / extent, (at(b)[1] - at(0)[1]) / extent, (at(b)[2] - at(0)[2]) / extent};
  int c = 0;
  double off = 0;
  for (int i = 0; i <= kPlaneSamples; ++i) {
    const double w[3] = {at(i)[0] - at(0)[0], at(i)[1] - at(0)[1], at(i)[2] - at(0)[2]};
    const double x[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
    const double o = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (o > off) off = o, c = i;
  }
  if (!(off > tol)) return CRV_PROPS_linear;
  const double u[3] = {at(c)[0] - at(0)[0], at(c)[1] - at(0)[1], at(c)[2] - at(0)[2]};
  double n[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& v : n) v /= nl;
  double g[3] = {0, 0, 0};
  for (int i = 0; i <= kPlaneSamples; ++i) {
    const double* q = at(i);
    if (std::fabs((q[0] - at(0)[0]) * n[0] + (q[1] - at(0)[1]) * n[1] + (q[2] - at(0)[2]) * n[2]) > tol)
      return CRV_PROPS_not_planar;
    for (int k = 0; k < 3; ++k) g[k] += q[k] / (kPlaneSamples + 1);
  }
  for (int k = 0; k < 3; ++k) normal[k] = n[k], point[k] = g[k];
  return CRV_PROPS_planar;
}
