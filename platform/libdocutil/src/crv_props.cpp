// Inflections of a curve in a plane: sign changes of the signed curvature,
// located by bisection between samples. The plane of a curve: the plane of
// its farthest samples, checked against every sample.

#include "docutil/crv_props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/plane.h"
#include "numerics/vec3.h"

namespace {

// Gives 257 samples, both ends included. Two sign changes within one step cancel and are not seen.
constexpr int kInflSamples = 256;
// Curvature of this size or less counts as straight, so rounding noise on a straight stretch
// doesn't produce false sign changes.
constexpr double kInflFlat = 1e-9;

struct InflSigned {
  const OZ_CURVE_struct_s* curve;
  double n[3];
  // Once false it stays false. Callers test it after sign(), because a returned 0 also means a
  // straight spot.
  bool ok = true;
  // -1, 0 or 1: the turn of the curve about the normal at t.
  int sign(double t, double* value = nullptr) {
    // Position, first derivative and second derivative, three numbers each.
    double e[9];
    if (evcrve(curve, 2, t, e) != 0) {
      ok = false;
      return 0;
    }
    const double* d1 = e + 3;
    const double* d2 = e + 6;
    double c[3];
    Vorn::Math::cross(d1, d2, c);
    const double g = Vorn::Math::dot(c, n);
    const double speed = Vorn::Math::length(d1);
    if (value) *value = g;
    if (!(speed > 0.0)) return 0;
    // Dividing by the cube of the speed makes the flatness test independent of how fast the
    // parameter runs.
    const double k = g / (speed * speed * speed);
    return k > kInflFlat ? 1 : (k < -kInflFlat ? -1 : 0);
  }
};

}  // namespace

// Hands back count records of four numbers: parameter, x, y, z. The caller releases them with
// SM_free. Finding none is a success with a null pointer. The percentages are of the parameter
// range, not of the length.
extern "C" int CRV_PROPS_calc_inflection_pts_with_crvpter(const OZ_CURVE_struct_s* curve, const double plane[9],
                                                          double start_pct, double end_pct, int* count,
                                                          double** records) {
  *count = 0;
  *records = nullptr;
  if (!curve || !plane) return 1;
  // Only the normal, in the last three numbers of plane, takes part; the first six are not read.
  InflSigned f{curve, {plane[6], plane[7], plane[8]}};
  const double nl = std::sqrt(f.n[0] * f.n[0] + f.n[1] * f.n[1] + f.n[2] * f.n[2]);
  if (!(nl > 1e-12)) return 1;
  double limits[2];
  if (evcrvp(curve, limits) != 0) return 1;
  const double span = limits[1] - limits[0];
  // The percentages may come in either order and are clamped: 80 and 20 on limits 0 to 10 give the
  // range 2 to 8.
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
    // last_sign is 0 until the first bent sample, so a straight start yields nothing. A straight
    // stretch between two bends of the same sign yields nothing either.
    if (last_sign != 0 && s != last_sign) {
      double root;
      if (in_flat) {
        root = 0.5 * (zero_from + zero_to);  // the middle of the straight stretch
      } else {
        double lo = last_t, hi = t;
        // lo keeps the old sign and hi the new one, so the change stays bracketed. A midpoint with
        // no sign becomes the answer by closing the bracket on itself.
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
      // count and records are still 0 and null here, since they are set only after all points have
      // been evaluated.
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

}  // namespace

// Writes normal and point only when it returns planar. A failed evaluation is reported as not
// planar, so callers can't tell the two apart.
extern "C" int CRV_PROPS_calc_plane_of_curve(const OZ_CURVE_struct_s* curve, double normal[3], double point[3]) {
  double limits[2];
  if (!curve || evcrvp(curve, limits) != 0) return CRV_PROPS_not_planar;
  std::vector<double> p(3 * (kPlaneSamples + 1));
  double lo[3], hi[3];
  for (int i = 0; i <= kPlaneSamples; ++i) {
    double* q = &p[3 * i];
    if (evcrve(curve, 0, limits[0] + (limits[1] - limits[0]) * i / kPlaneSamples, q) != 0) return CRV_PROPS_not_planar;
    // The first sample seeds the box, as lo and hi start without values.
    for (int k = 0; k < 3; ++k) lo[k] = i ? std::min(lo[k], q[k]) : q[k], hi[k] = i ? std::max(hi[k], q[k]) : q[k];
  }
  const double extent = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
  double n[3];
  // The tolerance grows with the curve but has a floor: an extent of 1000 allows 1e-6, and an
  // extent of 0.01 still allows 1e-9.
  const int fit = PLN3_fit_points(kPlaneSamples + 1, p.data(), kPlaneTol * std::max(extent, 1.0), n);
  if (fit == 2) return CRV_PROPS_linear;
  if (fit != 1) return CRV_PROPS_not_planar;
  // The point handed back is the mean of the samples, so it need not lie on the curve itself.
  double g[3] = {0, 0, 0};
  for (int i = 0; i <= kPlaneSamples; ++i)
    for (int k = 0; k < 3; ++k) g[k] += p[3 * i + k] / (kPlaneSamples + 1);
  for (int k = 0; k < 3; ++k) normal[k] = n[k], point[k] = g[k];
  return CRV_PROPS_planar;
}

namespace {

// Curvature of a curve, or of its projection along a unit direction.
struct PeakCurvature {
  const OZ_CURVE_struct_s* curve;
  double n[3];
  // n is read only when this is set, and must then be a unit vector for the projection to be
  // right.
  bool projected;
  bool ok = true;
  // Returns 0 both for a failed evaluation and where the speed vanishes; ok tells them apart.
  // point receives the position on the real curve, even when the curvature is that of the
  // projection.
  double at(double t, double point[3] = nullptr) {
    double e[9];
    if (evcrve(curve, 2, t, e) != 0) {
      ok = false;
      return 0.0;
    }
    double d1[3] = {e[3], e[4], e[5]}, d2[3] = {e[6], e[7], e[8]};
    if (projected) {
      // Removing the part along n leaves the derivatives of the curve's shadow. The helix (cos t,
      // sin t, 5t) has curvature 1/26, but seen along z it is a unit circle with curvature 1.
      Vorn::Math::add_scaled(d1, -Vorn::Math::dot(d1, n), n, d1);
      Vorn::Math::add_scaled(d2, -Vorn::Math::dot(d2, n), n, d2);
    }
    if (point) Vorn::Math::copy(e, point);
    const double speed = Vorn::Math::length(d1);
    if (!(speed > 0.0)) return 0.0;
    double c[3];
    Vorn::Math::cross(d1, d2, c);
    return Vorn::Math::length(c) / (speed * speed * speed);
  }
};

// Relative above 1 and absolute below: values near 1000 may differ by 1e-6, values near 0.01 by
// 1e-9.
bool SameCurvature(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

}  // namespace

namespace {

// The extrema of sign x curvature on the samples (maxima for +1, minima for
// -1), refined between the samples; false when an evaluation fails.
bool Extrema(PeakCurvature& f, const std::vector<double>& t, const std::vector<double>& curvature, double sign,
             std::vector<CRVANL_peak_s>* found) {
  const int n = static_cast<int>(t.size());
  std::vector<double> k(curvature.size());
  for (size_t i = 0; i < k.size(); ++i) k[i] = sign * curvature[i];
  auto value_at = [&](double x) { return sign * f.at(x); };
  // Walks over runs a..b of equal curvature, so that a plateau gives one peak and not one per
  // sample. Each sample is compared with the run's first, which keeps a slow drift from stretching
  // the run.
  for (int a = 0; a < n;) {
    int b = a;
    while (b + 1 < n && SameCurvature(k[static_cast<size_t>(b + 1)], k[static_cast<size_t>(a)])) ++b;
    const double value = k[static_cast<size_t>(a)];
    // A missing neighbour counts as lower, so the ends of the curve can be peaks. With constant
    // curvature the single run covers everything and its middle is reported.
    const bool above_left = a == 0 || value > k[static_cast<size_t>(a - 1)];
    const bool above_right = b == n - 1 || value > k[static_cast<size_t>(b + 1)];
    if (above_left && above_right) {
      double where = 0.5 * (t[static_cast<size_t>(a)] + t[static_cast<size_t>(b)]);
      if (a == b && a > 0 && b < n - 1) {
        // A single sample inside: golden-section search between its neighbours.
        double lo = t[static_cast<size_t>(a - 1)], hi = t[static_cast<size_t>(a + 1)];
        // With this ratio one inner point of the old bracket is also an inner point of the new
        // one, so each round needs one new evaluation. From 0 to 1 the points are 0.382 and 0.618;
        // dropping the right part leaves 0.236 and 0.382.
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = value_at(x1), f2 = value_at(x2);
        for (int it = 0; it < 80 && hi - lo > 1e-14 * std::max(1.0, std::fabs(hi)); ++it) {
          if (f1 >= f2) {
            // The order matters: the old x1 and f1 must move to x2 and f2 before they are
            // overwritten.
            hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = value_at(x1);
          } else {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = value_at(x2);
          }
        }
        where = 0.5 * (lo + hi);
      }
      CRVANL_peak_s peak{};
      peak.parameter = where;
      // Evaluated again without sign, so minima carry their true curvature. The test of ok after
      // it also catches failures during the search.
      peak.curvature = f.at(where, peak.point);
      if (!f.ok) return false;
      found->push_back(peak);
    }
    a = b + 1;
  }
  return f.ok;
}

}  // namespace

// Peaks come back sorted by parameter in an array the caller owns. No peaks is a success with a
// null pointer.
extern "C" int CRVANL_calc_peak_pts(const OZ_CURVE_struct_s* curve, int mode, const double direction[3], int samples,
                                    int* count, CRVANL_peak_s** peaks) {
  *count = 0;
  *peaks = nullptr;
  double limits[2];
  if (!curve || mode < CRVANL_peaks_maxima || mode > CRVANL_peaks_extrema || evcrvp(curve, limits) != 0) return 1;
  PeakCurvature f{curve, {0, 0, 0}, false};
  // A null direction, or one too short to normalise, measures the curve in space.
  if (direction && Vorn::Math::unit(direction, 1e-12, f.n)) f.projected = true;
  // At least three samples, so that there is an inner one to refine and n - 1 is never zero.
  const int n = std::max(samples, 3);
  std::vector<double> t(static_cast<size_t>(n)), k(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    t[static_cast<size_t>(i)] = limits[0] + (limits[1] - limits[0]) * i / (n - 1);
    k[static_cast<size_t>(i)] = f.at(t[static_cast<size_t>(i)]);
    if (!f.ok) return 1;
  }
  std::vector<CRVANL_peak_s> found;
  if (mode != CRVANL_peaks_minima && !Extrema(f, t, k, 1.0, &found)) return 1;
  if (mode != CRVANL_peaks_maxima && !Extrema(f, t, k, -1.0, &found)) return 1;
  // Stable, so that peaks with equal parameters keep the maximum before the minimum. Constant
  // curvature gives such a pair when both kinds are asked for.
  std::stable_sort(found.begin(), found.end(),
                   [](const CRVANL_peak_s& a, const CRVANL_peak_s& b) { return a.parameter < b.parameter; });
  if (found.empty()) return 0;
  auto* out = static_cast<CRVANL_peak_s*>(SM_alloc(found.size() * sizeof(CRVANL_peak_s)));
  std::copy(found.begin(), found.end(), out);
  *count = static_cast<int>(found.size());
  *peaks = out;
  return 0;
}

namespace {

// The unit binormal direction d1 x d2 of the curve at t; false where the
// curve is straight.
bool Binormal(const OZ_CURVE_struct_s* curve, double t, double b[3], bool* ok) {
  double e[9];
  // False alone means a straight spot that the caller may skip; ok set to false means the
  // evaluation failed and the caller must stop.
  if (evcrve(curve, 2, t, e) != 0) {
    *ok = false;
    return false;
  }
  double c[3];
  Vorn::Math::cross(e + 3, e + 6, c);
  const double speed = Vorn::Math::length(e + 3);
  if (!(speed > 0.0) || Vorn::Math::length(c) / (speed * speed * speed) <= kInflFlat) return false;
  return Vorn::Math::unit(c, 0.0, b);
}

}  // namespace

// A planar curve is searched by the sign of its curvature about the plane's normal. A curve in
// space has no such fixed normal, so there a reversal of the binormal between samples counts as an
// inflection.
extern "C" int CRVANL_calc_inflection_pts(const OZ_CURVE_struct_s* curve, int* count, double** parameters) {
  *count = 0;
  *parameters = nullptr;
  double limits[2];
  if (!curve || evcrvp(curve, limits) != 0) return 1;
  double normal[3], point[3];
  const int plane = CRV_PROPS_calc_plane_of_curve(curve, normal, point);
  if (plane == CRV_PROPS_linear) return 0;
  std::vector<double> found;
  if (plane == CRV_PROPS_planar) {
    const double frame[9] = {0, 0, 0, 0, 0, 0, normal[0], normal[1], normal[2]};
    int n = 0;
    double* records = nullptr;
    if (CRV_PROPS_calc_inflection_pts_with_crvpter(curve, frame, 0.0, 100.0, &n, &records) != 0) return 1;
    // Keeps the parameter of each four-number record and drops the position.
    for (int k = 0; k < n; ++k) found.push_back(records[4 * k]);
    SM_free(records);
  } else {
    bool ok = true, have = false;
    double last[3] = {0, 0, 0}, last_t = limits[0];
    for (int i = 0; i <= kInflSamples; ++i) {
      const double t = limits[0] + (limits[1] - limits[0]) * i / kInflSamples;
      double b[3];
      const bool bent = Binormal(curve, t, b, &ok);
      if (!ok) return 1;
      // last and last_t stay at the latest bent sample, so a reversal across a straight stretch is
      // still noticed.
      if (!bent) continue;
      if (have && Vorn::Math::dot(b, last) < 0.0) {
        // Bisection on the side of the binormal against the last sample's.
        double lo = last_t, hi = t;
        for (int it = 0; it < 60 && hi - lo > 1e-14 * std::max(1.0, std::fabs(hi)); ++it) {
          const double mid = 0.5 * (lo + hi);
          double m[3];
          const bool mb = Binormal(curve, mid, m, &ok);
          if (!ok) return 1;
          // A straight midpoint counts as the far side, so the search closes in on the start of a
          // straight stretch, where the planar search would give its middle.
          if (mb && Vorn::Math::dot(m, last) > 0.0) lo = mid;
          else hi = mid;
        }
        found.push_back(0.5 * (lo + hi));
      }
      Vorn::Math::copy(b, last);
      last_t = t;
      have = true;
    }
  }
  if (found.empty()) return 0;
  *parameters = static_cast<double*>(SM_alloc(sizeof(double) * found.size()));
  std::copy(found.begin(), found.end(), *parameters);
  *count = static_cast<int>(found.size());
  return 0;
}
