// Angles, turning angles, bisectors, corner convexity and false corners.

#include <algorithm>
#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "reckon/pps.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The turning angle from the angle a in [0, 360) from left to right: 180
// for a straight pass.
double turning(double a) { return a < 180.0 ? 180.0 - a : 540.0 - a; }

bool straight_pass(const double* l, const double* r, double sine) {
  return VEC3_is_parallel(l, r, sine) && dot(l, r) > 0.0;
}

void sided_unit_tangents(OZ_CURVE_struct_s* curve, double t, double left[3], double right[3]) {
  const double d = OPTCRV_ask_dist_to_detect_flat(curve);
  double dp, dc, e[6];
  int clip;
  OPTCRV_3d_dist_to_parm_via_drv(curve, t, -1, 0, nullptr, d, &dp, &dc, &clip, e);
  VEC3_unitize(e + 3, 1e-10, nullptr, left);
  OPTCRV_3d_dist_to_parm_via_drv(curve, t, 1, 0, nullptr, d, &dp, &dc, &clip, e);
  VEC3_unitize(e + 3, 1e-10, nullptr, right);
}

// plane_angle and bisector from the xy projections of the tangents.
void plane_bisector(const double* left, const double* right, double parallel_sine, double* plane_angle,
                    double* bisector) {
  const double L[3] = {left[0], left[1], 0.0}, R[3] = {right[0], right[1], 0.0};
  const double a = OPTCRV_angle_between_vectors(L, R, 0, 360, 0.001);
  *plane_angle = straight_pass(L, R, parallel_sine) ? 180.0 : turning(a);
  const double h = *plane_angle * 0.00872664625997164;
  const double b[3] = {std::cos(h) * L[1] - std::sin(h) * L[0], -(std::cos(h) * L[0] + std::sin(h) * L[1]), 0.0};
  VEC3_unitize(b, 1e-10, nullptr, bisector);
}

}  // namespace

extern "C" {

double OPTCRV_angle_between_vectors(const double a[3], const double b[3], int is_unit, int range, double angle_tol) {
  double A[3], B[3];
  copy(a, A);
  copy(b, B);
  if (!is_unit) {
    VEC3_unitize(A, 1e-10, nullptr, A);
    VEC3_unitize(B, 1e-10, nullptr, B);
  }
  const double c = cos_deg(angle_tol), d = dot(A, B);
  double sine, cosine;
  if (std::fabs(d) > c - 1e-10) {
    cosine = d > 1e-10 ? 1.0 : -1.0;
    sine = 0.0;
  } else {
    double x[3];
    cross(A, B, x);
    sine = length(x);
    if (x[2] < -1e-10) sine = -sine;
    cosine = d;
  }
  return ARC_SPLINE_ask_angle_from_tan(sine, cosine, range);
}

double OPTCRV_ask_angle_of_vecs(const double a[3], const double b[3], int is_unit, int range, double angle_tol) {
  double A[3], B[3];
  copy(a, A);
  copy(b, B);
  if (!is_unit) {
    VEC3_unitize(A, 1e-10, nullptr, A);
    VEC3_unitize(B, 1e-10, nullptr, B);
  }
  if (VEC3_is_parallel(A, B, sin_deg(angle_tol))) return range == 90 || dot(A, B) >= 0.0 ? 0.0 : 180.0;
  double n[3];
  cross(A, B, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
  double e = VEC3_angle_between(A, B, n) * kRadToDeg;
  if (range == 90) {
    if (e >= 270.0 && e < 360.0)
      e -= 360.0;
    else if (e > 90.0)
      e -= 180.0;
  } else if (range == 180) {
    if (e > 180.0) e -= 360.0;
  }
  return e;
}

void OPTCRV_interp_2_vecs(const double a[3], const double b[3], double t1, double t2, double t, int kind,
                          double vector[3], double derivative[3]) {
  const double vectors[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  const double params[2] = {t1, t2};
  if (PPS_eval_discrete_vector_field(2, vectors, params, kind, t, vector, derivative) != 0) {
    // Coincident parameters: the first vector holds.
    copy(a, vector);
    if (derivative) std::fill_n(derivative, 3, 0.0);
  }
}

void OPTCRV_turning_angle_on_curve(OZ_CURVE_struct_s* curve, double t, double point[3], double left[3],
                                   double right[3], double* angle) {
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  double e[3];
  if (evcrve(curve, 0, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  copy(e, point);
  sided_unit_tangents(curve, t, left, right);
  const double a = OPTCRV_angle_between_vectors(left, right, 1, 360, 0.001);
  *angle = straight_pass(left, right, 1.745329e-05) ? 180.0 : turning(a);
}

void OPTCRV_adj_sheet_normal_sign(const double point[3], const double tangent[3], const double reference[3],
                                  double angle_tol, double normal[3]) {
  if (VEC3_is_perpendicular(normal, reference, sin_deg(angle_tol))) {
    double t[3];
    VEC3_unitize(tangent, 1e-10, nullptr, t);
    const double polygon[6] = {point[0] - t[0], point[1] - t[1], point[2] - t[2],
                               point[0] + t[0], point[1] + t[1], point[2] + t[2]};
    double n[3];
    copy(normal, n);
    ARC_SPLINE_adjust_vec_on_pln(0, reference, n);
    const double test[3] = {point[0] + n[0], point[1] + n[1], point[2] + n[2]};
    int answer = 0;
    if (FACETOPS_pt_is_in_polygon_xy(test, 2, polygon, &answer) != 0) OPTCRV_RAISE("FACETOPS_pt_is_in_polygon_xy failed.");
    if (answer == -1) scale(normal, -1.0, normal);
  } else if (dot(normal, reference) < -1e-10) {
    scale(normal, -1.0, normal);
  }
}

void OPTCRV_turning_angle_on_sheet(tag_t sheet, const double reference[3], tag_t curve_tag, double t,
                                   const double* tols, double point[3], double sheet_point[3], double normal[3],
                                   double left[3], double right[3], double* angle) {
  if (sheet == 0) OPTCRV_RAISE("Sheet is missing.");
  Curve curve(evcrvu(curve_tag));
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  const double sine = sin_deg(std::fmin(tols[1], 0.001));
  double ref[3] = {0, 0, 1};
  if (reference && std::fabs(length(reference) - 1.0) <= 1e-10) copy(reference, ref);
  double e[6];
  if (evcrve(curve.get(), 1, t, e) != 0) OPTCRV_RAISE("Curve is missing.");
  copy(e, point);
  OPTCRV_eval_left_and_right_tans_of_curve(curve.get(), t, OPTCRV_ask_dist_to_detect_flat(curve.get()), 1, left, right);
  EVM_surf_eval_data_s s{};
  int face = 0, surface = 0, failure = 0;
  double distance = 0.0;
  bool along = false, second = false;
  Point3 p{point[0], point[1], point[2]};
  if (OPTCRV_wb_range_point_sheet(&p, sheet, tols[1], &s, &face, &surface, &distance, &along, &second, &failure) != 0 ||
      failure != 0)
    OPTCRV_RAISE("Called function OPTCRV_wb_range_point_sheet failed.");
  copy(s.point, sheet_point);
  copy(s.normal, normal);
  OPTCRV_adj_sheet_normal_sign(point, e + 3, ref, 2.4, normal);
  ARC_SPLINE_adjust_vec_on_pln(1, normal, left);
  ARC_SPLINE_adjust_vec_on_pln(1, normal, right);
  if (straight_pass(left, right, sine)) {
    *angle = 180.0;
    return;
  }
  double x[3];
  cross(left, right, x);
  *angle = dot(x, normal) > 0.0 ? 180.0 - OPTCRV_angle_between_vectors(left, right, 1, 360, tols[1])
                                : 180.0 + OPTCRV_angle_between_vectors(right, left, 1, 360, tols[1]);
}

void OPTCRV_bisec_turn_ang_on_cu(OZ_CURVE_struct_s* curve, double t, double point[3], double left[3],
                                 double right[3], double* angle, double* plane_angle, double bisector[3]) {
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  OPTCRV_turning_angle_on_curve(curve, t, point, left, right, angle);
  plane_bisector(left, right, 0.000174533, plane_angle, bisector);
}

void OPTCRV__bisec_turn_ang_on_sheet_wrt_z(tag_t sheet, tag_t curve, double t, const double* tols, double point[3],
                                           double sheet_point[3], double normal[3], double left[3], double right[3],
                                           double* angle, double* plane_angle, double bisector[3]) {
  const double z[3] = {0, 0, 1};
  OPTCRV_turning_angle_on_sheet(sheet, z, curve, t, tols, point, sheet_point, normal, left, right, angle);
  plane_bisector(left, right, sin_deg(std::fmin(tols[1], 0.001)), plane_angle, bisector);
}

void OPTCRV_bisec_turn_ang_on_sheet(tag_t sheet, const double reference[3], tag_t curve, double t, const double* tols,
                                    double point[3], double sheet_point[3], double normal[3], double left[3],
                                    double right[3], double* angle, double* plane_angle, double bisector[3]) {
  for (double* v : {point, sheet_point, normal, left, right, bisector}) std::fill_n(v, 3, 0.0);
  *angle = *plane_angle = 0.0;
  double r[3] = {0, 0, 0};
  const bool has_reference = reference && dot(reference, reference) > 1e-20;
  if (has_reference && std::fabs(reference[0]) <= 1e-10 && std::fabs(reference[1]) <= 1e-10) {
    OPTCRV__bisec_turn_ang_on_sheet_wrt_z(sheet, curve, t, tols, point, sheet_point, normal, left, right, angle,
                                          plane_angle, bisector);
    r[2] = 1.0;
  } else {
    if (has_reference) VEC3_unitize(reference, 1e-10, nullptr, r);
    OPTCRV_turning_angle_on_sheet(sheet, nullptr, curve, t, tols, point, sheet_point, normal, left, right, angle);
    double plane[6];
    ARC_SPLINE_ask_bisector_of_inscribed_angle(left, right, sheet_point, normal, std::fmin(tols[1], 0.001), plane,
                                               nullptr);
    copy(plane + 3, bisector);
    *plane_angle = *angle;
  }
  if (VEC3_is_perpendicular(normal, r, std::cos(1.5289084247470326))) {
    Curve c(evcrvu(curve));
    OPTCRV_bisec_turn_ang_on_cu(c.get(), t, point, left, right, angle, plane_angle, bisector);
  }
}

int OPTCRV_ask_is_corner_convex(double parallel_tol, double perpendicular_tol, const double reference[3],
                                const double t1[3], const double t2[3], bool* parallel, bool* in_plane,
                                double normal[3], double direction[3]) {
  *parallel = *in_plane = false;
  std::fill_n(normal, 3, 0.0);
  std::fill_n(direction, 3, 0.0);
  *parallel = VEC3_is_parallel(t1, t2, sin_deg(parallel_tol));
  if (*parallel) return -1;
  double n[3];
  cross(t1, t2, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
  *in_plane = VEC3_is_perpendicular(reference, n, sin_deg(perpendicular_tol));
  if (*in_plane) {
    double w[3], d[3];
    VEC3_unitize(std::fabs(dot(t1, reference)) > std::fabs(dot(t2, reference)) ? t2 : t1, 1e-10, nullptr, w);
    cross(w, reference, d);
    VEC3_unitize(d, 1e-10, nullptr, direction);
  } else {
    copy(reference, direction);
  }
  if (dot(n, direction) >= -1e-10) {
    copy(n, normal);
    return 1;
  }
  scale(n, -1.0, normal);
  return 0;
}

int OPTCRV_ask_osc_plane_of_curve_at_corner(double angle_tol, const double reference[3], const double t1[3],
                                            const double t2[3], double normal[3], bool* parallel, bool* in_plane) {
  double direction[3];
  const int convex = OPTCRV_ask_is_corner_convex(angle_tol, angle_tol, reference, t1, t2, parallel, in_plane, normal,
                                                 direction);
  if (*parallel) {
    normal[0] = normal[1] = 0.0;
    normal[2] = 1.0;
  }
  return convex;
}

void OPTCRV_curvsamp_reset_corners(OZ_CURVE_struct_s* curve, const double orientation[3], const double* criteria,
                                   curvsamp_s* s) {
  if (!curve) OPTCRV_RAISE("The curve geometry is missing.");
  if (!s) OPTCRV_RAISE("The curve discretization is missing.");
  if (s->first != 0) OPTCRV_RAISE("Discrete curve first slot is not at zero as expected.");
  if (orientation && !(dot(orientation, orientation) > 1e-20))
    OPTCRV_RAISE("The orientation vector is not null but is the zerto vector.");
  if (OPTCRV_curvsamp_has_corners(s) <= 0) return;
  int corner = 0;
  const bool ends_meet = OPTCRV_curvsamp_end_continuity(criteria, s, &corner) > 0;
  auto smooth_at = [&](double t) {
    double p[3], l[3], r[3], angle;
    OPTCRV_turning_angle_on_curve(curve, t, p, l, r, &angle);
    if (orientation) {
      const double beta = VEC3_angle_between(l, r, orientation) * kRadToDeg;
      if (std::fabs(beta - 180.0) <= criteria[1])
        angle = 180.0;
      else
        angle = beta < 180.0 ? 180.0 - beta : 360.0 - (beta - 180.0);
    }
    return std::fabs(angle - 180.0) <= criteria[OPTCRV_CORNER_TURN];
  };
  for (int i = 1; i < s->last; ++i)
    if (s->breaks[i] == 0 && smooth_at(s->parms[i])) s->breaks[i] = OPTCRV_BREAK_REGULAR;
  if (ends_meet && smooth_at(s->parms[s->last])) s->breaks[s->first] = s->breaks[s->last] = OPTCRV_BREAK_REGULAR;
}

}  // extern "C"
