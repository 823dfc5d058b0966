// Frenet data, continuity of two evaluations, thresholds and conversions.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/services.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_formulas.h"
#include "reckon/box_curve.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Calculates local geometry from curve evaluations and points: tangent frames, curvature, the
// continuity of two evaluations, distances from a chord, and tolerances derived from size. An
// evaluation is a flat array with the point at 0 and the first, second and third derivatives at 3,
// 6 and 9. OPTCRV_ask_geom_continuity_of_2_evals gets its curvatures and normals from
// OPTCRV_complementary_curv_eval, and the two chord tests share the sampling loop in
// chord_samples. The remaining functions are separate conversions.
double segment_distance(const double* p, const double* a, const double* b) {
  double h, foot[3], squared;
  int outside;
  FACETOPS_pt_to_side_min_dist(p, a, b, &h, foot, &squared, &outside);
  return std::sqrt(squared);
}

// Squared distances of count interior points of [t0, t1] from the chord;
// calls back with each (t, point, squared); false for a failed evaluation.
template <class Each>
bool chord_samples(OZ_CURVE_struct_s* curve, int count, double t0, double t1, double* a, double* b, Each&& each) {
  if (!curve || evcrve(curve, 0, t0, a) != 0 || evcrve(curve, 0, t1, b) != 0) return false;
  for (int i = 1; i <= count; ++i) {
    // Interior points only: count = 3 on [0, 1] gives 0.25, 0.5 and 0.75.
    const double t = t0 + i * (t1 - t0) / (count + 1);
    double p[3], h, foot[3], squared;
    int outside;
    if (evcrve(curve, 0, t, p) != 0) return false;
    FACETOPS_pt_to_side_min_dist(p, a, b, &h, foot, &squared, &outside);
    // A callback that stops the loop early is not a failure; the function still returns true.
    if (!each(t, p, squared)) break;
  }
  return true;
}

}  // namespace

extern "C" {

// Results are built in locals that start at zero, so a failed or straight evaluation still gives
// defined outputs. Each output pointer may be null. The third derivative is read only when
// want_torsion is positive.
void OPTCRV_complementary_curv_eval(int want_torsion, const double* tols, const double* point, double tangent[3],
                                    int* straight, double normal[3], double binormal[3], double* curvature,
                                    double centre[3], double* torsion, int* failed) {
  double T[3] = {0, 0, 0}, N[3] = {0, 0, 0}, B[3] = {0, 0, 0}, C[3] = {0, 0, 0};
  double k = 0.0, tau = 0.0;
  int is_straight = 0, fail = 0;
  const double* d1 = point + 3;
  const double* d2 = point + 6;
  const double s2 = dot(d1, d1);
  if (s2 < 1e-20) {
    fail = 1;
  } else {
    scale(d1, 1.0 / std::sqrt(s2), T);
    double np[3];
    const double along = dot(T, d2);
    // The part of d2 across the tangent, over the squared speed, is the curvature vector whatever
    // the parametrization. For point (2,0,0), d1 (0,4,0), d2 (-8,0,0): s2 = 16, np = (-0.5,0,0), k
    // = 0.5 and the centre is the origin.
    for (int i = 0; i < 3; ++i) np[i] = (d2[i] - along * T[i]) / s2;
    k = length(np);
    // Straight leaves normal, binormal and centre at zero. A positive tolerance also keeps k off
    // zero for the divisions below.
    if (k < tols[OPTCRV_CRIT_CURVATURE]) {
      is_straight = 1;
      k = 0.0;
    } else {
      scale(np, 1.0 / k, N);
      for (int i = 0; i < 3; ++i) C[i] = point[i] + N[i] / k;
      cross(T, N, B);
      if (want_torsion > 0) {
        double c[3];
        cross(d2, point + 9, c);
        // The denominator is the squared length of d1 x d2, which equals k * k * s2^3.
        tau = dot(d1, c) / (k * k * s2 * s2 * s2);
      }
    }
  }
  if (tangent) copy(T, tangent);
  if (normal) copy(N, normal);
  if (binormal) copy(B, binormal);
  if (centre) copy(C, centre);
  if (curvature) *curvature = k;
  if (torsion) *torsion = tau;
  if (straight) *straight = is_straight;
  if (failed) *failed = fail;
}

// *level climbs from -1 (apart) through 0 (position) and 1 (tangent) to 2 (curvature) and keeps
// the last value reached on return. A position or tangent test that is switched off in levels
// counts as passed.
void OPTCRV_ask_geom_continuity_of_2_evals(const double* first, const double* second, const double* tols,
                                           const int* levels, int* level, int* straight_1, int* straight_2,
                                           int* failed) {
  *failed = 0;
  *level = -1;
  if (straight_1) *straight_1 = 0;
  if (straight_2) *straight_2 = 0;
  const int top = levels[2] >= 1 ? 2 : (levels[1] == 1 ? 1 : 0);
  if (levels[0] == 1) {
    if (distance(first, second) >= tols[0]) return;
    *level = 0;
    if (top == 0) return;
  } else {
    *level = 0;
  }
  double t1[3], t2[3];
  if (VEC3_unitize(first + 3, 1e-10, nullptr, t1) != 0 || VEC3_unitize(second + 3, 1e-10, nullptr, t2) != 0) {
    *failed = 1;
    return;
  }
  double n1[3], n2[3], k1 = 0.0, k2 = 0.0;
  int s1 = 0, s2 = 0;
  // Done before the tangent test, so the straight flags are reported even when the tangents
  // disagree.
  if (top == 2) {
    int f1 = 0, f2 = 0;
    OPTCRV_complementary_curv_eval(0, tols, first, nullptr, &s1, n1, nullptr, &k1, nullptr, nullptr, &f1);
    OPTCRV_complementary_curv_eval(0, tols, second, nullptr, &s2, n2, nullptr, &k2, nullptr, nullptr, &f2);
    if (f1 || f2) {
      *failed = (f1 == 1 || f2 == 1) ? 1 : 2;
      return;
    }
    if (straight_1) *straight_1 = s1;
    if (straight_2) *straight_2 = s2;
  }
  if (levels[1] == 1) {
    if (!(dot(t1, t2) > cos_deg(tols[1]))) return;
    *level = 1;
    if (top == 1) return;
  } else {
    *level = 1;
  }
  if (levels[2] < 1) return;
  // Two straight sides match without a look at the normals, which are zero here; one straight side
  // against a curved one stays at 1.
  if (s1 && s2) {
    *level = 2;
    return;
  }
  if (s1 || s2) return;
  const double d = std::fabs(k2 - k1);
  if (levels[2] == 1) {
    // d / (k1 * k2) is the difference of the radii. With radii 10 and 10.05 and tols[0] = 0.1 it
    // is 0.05, so they match. The second condition compares d with the mean curvature instead, and
    // passing either one is enough; mode 2 needs the radii and the normals to agree.
    if (!(d >= k1 * k2 * tols[0] && 2.0 * d >= (k1 + k2) * tols[0])) *level = 2;
  } else if (levels[2] == 2) {
    if (d < k1 * k2 * tols[0] && dot(n1, n2) > cos_deg(tols[1])) *level = 2;
  }
}

void OPTCRV_ask_neighboring_parms(OZ_CURVE_struct_s* curve, double t, double h, int periodic, double* left,
                                  double* right) {
  double lim[2] = {0.0, 1.0};
  if (curve) EVC_ask_curve_limits(curve, lim);
  const double a = lim[0], b = lim[1];
  *left = t - h;
  // On a periodic curve the step wraps round: on [0, 1] with t = 0.02 and h = 0.05, left is 0.97.
  // On an open curve it is clamped to 0.
  if (std::fabs(t - a) <= h) *left = periodic ? b - (h - (t - a)) : a;
  *right = t + h;
  if (std::fabs(t - b) <= h) *right = periodic ? a + (h - (b - t)) : b;
}

double OPTCRV_ask_flatness_tol_from_cu(OZ_CURVE_struct_s* curve, double factor) {
  if (!(factor > 0.0)) OPTCRV_RAISE("The flatness factor is not positive.");
  double lim[2] = {0, 0}, box[12], extents[3];
  int count = 0;
  double e = 0.0;
  if (curve && EVC_ask_curve_limits(curve, lim) == 0 && BoxCurve(curve, lim, &count, box, extents) == 0 && count >= 1 &&
      count <= 3)
    e = *std::max_element(extents, extents + count);
  if (!(e > 0.0)) e = mm(0.5);
  // The curvature of a circle whose radius is 2 * factor times the largest box extent: extent 50
  // and factor 10 give 0.001. The fallback above keeps the divisor positive.
  return 1.0 / (2.0 * factor * e);
}

double OPTCRV_ask_dist_to_detect_flat(OZ_CURVE_struct_s* curve) {
  (void)curve;
  return 0.5 * small_distance();
}

// *chord is set whenever the evaluations succeed, also when the answer is false; after a failed
// evaluation it is 0.
bool OPTCRV_is_chord_on_curv(OZ_CURVE_struct_s* curve, double tol, int count, double t0, double t1, double* chord) {
  double a[3], b[3];
  bool on = true;
  if (chord) *chord = 0.0;
  if (!chord_samples(curve, count, t0, t1, a, b, [&](double, const double*, double squared) {
        on = squared <= tol * tol;
        return on;
      }))
    return false;
  if (chord) *chord = distance(a, b);
  return on;
}

double OPTCRV_ask_max_chord_dev_of_span(OZ_CURVE_struct_s* curve, int count, double t0, double t1, double* t_max,
                                        double point_max[3]) {
  // Starting worst below zero lets the first sample set t_max and point_max even if it lies
  // exactly on the chord.
  double a[3], b[3], worst = -1.0;
  if (t_max) *t_max = t0;
  chord_samples(curve, count, t0, t1, a, b, [&](double t, const double* p, double squared) {
    if (squared > worst) {
      worst = squared;
      if (t_max) *t_max = t;
      if (point_max) copy(p, point_max);
    }
    return true;
  });
  return worst > 0.0 ? std::sqrt(worst) : 0.0;
}

double OPTCRV_ask_sagitta_of_arc(double radius, double chord) {
  if (!(radius > 1e-10)) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "R > EQ_ask_systol");
    return 0.0;
  }
  // A chord as long as the diameter means a half circle, and returning here keeps the root below
  // from a negative argument. Radius 5 and chord 8 give a sagitta of 2.
  if (chord >= 2.0 * radius - 1e-10) return radius;
  if (chord >= 1e-10) return radius * (1.0 - std::sqrt(1.0 - (chord / radius) * (chord / radius) / 4.0));
  return 0.0;
}

double OPTCRV_ask_curvature_from_sagitta_and_chord(double sagitta, double chord) {
  if (sagitta < 1e-10) return 0.0;
  // The bracketed sum is the radius: sagitta 2 and chord 8 give 4 + 1 = 5, so 0.2.
  return 1.0 / (chord * chord / (8.0 * sagitta) + sagitta / 2.0);
}

double OPTCRV_ask_curvature_from_angle_and_chord(double angle, double chord) {
  // The angle is half the arc's sweep: 30 degrees over a chord of 10 gives 0.1.
  return chord >= 1e-10 ? 2.0 * sin_deg(angle) / chord : 0.0;
}

bool OPTCRV__parms_are_chord_lengths(int count, const Point3* points, const double* parameters, int tested,
                                     double tol) {
  if (!points || !parameters || count <= 0) return true;
  if (std::fabs(parameters[0]) > tol) return false;
  if (count == 1) return true;
  // A tested value outside 1 to count - 1 means all points. Points spaced 3 and 4 apart need
  // parameters 0, 3, 7.
  const int n = (tested >= 1 && tested <= count - 1) ? tested : count - 1;
  double ccl = 0.0;
  for (int i = 1; i <= n; ++i) {
    ccl += distance(points[i - 1], points[i]);
    if (std::fabs(ccl - parameters[i]) > tol) return false;
  }
  return true;
}

double OPTCRV__ask_polygon_angle_tol(int count, const Point3* points, int start, int end, const double* tols) {
  double result = tols[1];
  if (end - 3 < start || end >= count || start < 0) return result;
  double pair[2] = {0.001 * tols[0], tols[1]};
  double deviation = 0.0;
  for (int i = start + 1; i < end; ++i)
    deviation = std::max(deviation, segment_distance(xyz(points[i]), xyz(points[start]), xyz(points[end])));
  double shortest =
      std::min(distance(points[start], points[start + 1]), distance(points[start + 1], points[start + 2]));
  // pair is captured by reference, so changing pair[1] in the loop alters the fits that follow.
  auto circle = [&](int i, double* radius) {
    MTX4_s frame;
    EVC_arc_data_s arc;
    int status = 0;
    ARC_SPLINE_cre_circle_thru_3_points_3d(xyz(points[i]), xyz(points[i + 1]), xyz(points[i + 2]), pair, &frame, &arc,
                                           &status);
    *radius = arc.radius;
    return status;
  };
  double r_prev = 0.0, r_cur = 0.0;
  int s_prev = circle(start, &r_prev);
  for (int j = start; j <= end - 3; ++j) {
    shortest = std::min(shortest, distance(points[j + 2], points[j + 3]));
    int s_cur = circle(j + 1, &r_cur);
    // Acts only when two neighbouring triples both give no circle although the polygon leaves its
    // chord by more than tols[4]; the fits are then repeated with a tiny angle tolerance.
    if (s_cur != 0 && s_prev != 0 && deviation > tols[4]) {
      pair[1] = 1e-8;
      s_prev = circle(j, &r_prev);
      s_cur = circle(j + 1, &r_cur);
      if (s_prev != 0 || s_cur != 0 || r_prev < 1e-10 || r_cur < 1e-10) return 1e-8;
      const double r = std::max(r_prev, r_cur);
      // Uses the shortest edge met so far and the larger radius: 2 and 100 give asin(1 / 261.8),
      // about 0.22 degrees. The cap at 1 keeps asin in its domain.
      result = std::asin(std::min(1.0, 0.5 * shortest / (2.618 * r))) * kRadToDeg;
      pair[1] = result;
    }
    s_prev = s_cur;
    r_prev = r_cur;
  }
  return result;
}

}  // extern "C"
