// Circles at sample slots: the far-end tangent of a chord arc, a point triad
// fitted to an osculating circle, the spans a tangent circle meets and the
// inflections of a curve.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_data.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docutil/crv_props.h"
#include "foundry/memory.h"
#include "numerics/arcmove.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_queries.h"
#include "foundry/holders.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Works with circles at curve samples: it finds the tangent at the far end of a chord arc, moves a
// point triad onto an osculating circle, finds the spans that a tangent circle meets, and collects
// a curve's inflections. The triad fit relies on the routine that pushes a point radially onto a
// circle, reached through circles_onto, which turns its failure code into a raised error. Return
// codes differ: the chord tangent reports 1 for success, while the point move and the triad fit
// report nonzero for failure.
bool circles_unit3(const double* v, double* out) { return VEC3_unitize(v, 1e-10, nullptr, out) == 0; }

// Moves p onto the circle in the plane; raises the text when p lies at the
// centre.
void circles_onto(double min_dist, const double plane[6], double radius, const double centre[3], const double p[3],
                  double out[3], const char* text) {
  if (ARC_SPLINE_move_pt_onto_circle_in_plane(min_dist, plane, radius, centre, p, out) != 0) OPTCRV_RAISE(text);
}

void circles_apply(const MTX4_s& m, double p[3]) {
  Vorn::Math::RowMotion::of(m.m).apply_point(p, p);
}

}  // namespace

extern "C" {

int ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(const double p[3], const double t[3], const double q[3],
                                                    const double* tols, const MTX4_s* to_section,
                                                    const MTX4_s* to_absolute, double tangent[3],
                                                    ARC_SPLINE_1_seg_2d_s* arc) {
  (void)tols;
  double p2[2], t2[2], q2[2];
  if (to_section) {
    ARC_SPLINE_transform_pt_vec_3d_to_2d(p, t, to_section->m, p2, t2);
    ARC_SPLINE_transform_pt_vec_3d_to_2d(q, nullptr, to_section->m, q2, nullptr);
  } else {
    // Without a section matrix the xy coordinates are used directly and z is dropped.
    p2[0] = p[0], p2[1] = p[1], q2[0] = q[0], q2[1] = q[1];
    // A tangent too short to normalise is passed on as it stands.
    if (VEC2_unitize(t, 1e-10, nullptr, t2) != 0) t2[0] = t[0], t2[1] = t[1];
  }
  double far2[2] = {0, 0};
  ARC_SPLINE_1_seg_2d_s seg{};
  if (ARC_SPLINE_compute_tangent_at_other_end_of_chord_2d(p2, t2, q2, far2, &seg) != 0) return 0;
  if (arc) *arc = seg;
  // Without to_absolute the tangent stays in section coordinates with z = 0.
  double v[3] = {far2[0], far2[1], 0.0};
  if (to_absolute) ARC_SPLINE_transform_pt_vec_2d_to_3d(nullptr, far2, to_absolute->m, nullptr, v);
  // The arc may already be filled when this reports 0 for a tangent without length.
  return circles_unit3(v, tangent) ? 1 : 0;
}

int ARC_SPLINE_move_pt_onto_circle_in_plane(double min_dist, const double plane[6], double radius,
                                            const double centre[3], const double point[3], double result[3]) {
  double on[3], w[3];
  // Projecting first lets the distance to the centre be measured from the plane; since on is a
  // local copy, result may be the same array as point.
  ARC_SPLINE_adjust_pt_on_pln(point, plane, plane + 3, on);
  difference(on, centre, w);
  const double d = length(w);
  // The second test catches a zero distance when min_dist is 0, which would otherwise divide by
  // zero below.
  if (d < min_dist || !(d > 0.0)) return 1;
  // Scales the offset to the radius: with the centre at the origin and radius 10, the point (3, 4)
  // moves to (6, 8).
  for (int k = 0; k < 3; ++k) result[k] = centre[k] + radius * w[k] / d;
  return 0;
}

int ARC_SPLINE__adj_pts_triad_wrt_osc(const double* tols, int closed, int end_kind, double curvature,
                                      const double plane[6], const double tangent[3], double middle[3],
                                      double left[3], double right[3], double centre[3]) {
  return VORN_REPORT_AND_CONTINUE({
    const double* O = plane;
    const double* N = plane + 3;
    const double t0 = tols[0];
    if (std::fabs(curvature) > 1e-10) {
      const double rho = 1.0 / std::fabs(curvature);
      double v[3], w[3], chord[3];
      // The triad's own radial direction at its middle point (O when the
      // middle point lies there).
      difference(centre, middle, v);
      ARC_SPLINE_adjust_vec_on_pln(0, N, v);
      // The cross product with the normal turns the radial direction into a tangent within the
      // plane.
      cross(v, N, w);
      if (!circles_unit3(w, w)) OPTCRV_RAISE("The reference point coincides with the center of curvature.");
      difference(right, left, chord);
      // The cross product may point either way along the curve, so it is flipped to run from left
      // to right.
      if (dot(w, chord) < 0) scale(w, -1.0, w);
      // Rotate the triad about its middle point so that its tangent becomes
      // the given one, then move the middle point to O.
      MTX3_s R;
      // Mapping N to itself makes this a turn about the plane normal, so the triad is not tilted.
      if (ARC_SPLINE_cre_mtx3_from_2_vecs_to_2_vecs(N, w, N, tangent, &R) != 0)
        OPTCRV_RAISE("The tangent of the point triad is not in the plane.");
      double turned_middle[3];
      h100(middle, R.m, turned_middle);
      MTX4_s T, M;
      // The rotation also carries the middle point away, so the shift starts from its turned
      // position and ends at O.
      ARC_SPLINE_ask_translation_matrix(turned_middle, O, &T);
      ARC_SPLINE_combine_rotation_translation(&R, &T, &M);
      circles_apply(M, centre);
      circles_apply(M, left);
      circles_apply(M, right);
      copy(O, middle);
      ARC_SPLINE_adjust_pt_on_pln(centre, O, N, centre);
      double o1[3], l1[3], r1[3];
      // The distance from the centre to O need not equal rho, so all three points are first put on
      // the circle of radius rho about the current centre.
      circles_onto(t0, plane, rho, centre, O, o1, "The reference point coincides with the center of curvature.");
      circles_onto(t0, plane, rho, centre, left, l1, "The left point coincides with the center of curvature.");
      circles_onto(t0, plane, rho, centre, right, r1, "The right point coincides with the center of curvature.");
      // Shift the circle and its points back so that it runs through O.
      double back[3];
      // With the centre at (0, 8), O at the origin and curvature 0.1, o1 is (0, -2); the shift (0,
      // 2) moves the centre to (0, 10), exactly rho from O.
      difference(O, o1, back);
      sum(centre, back, centre);
      sum(l1, back, left);
      sum(r1, back, right);
    } else {
      // Nearly zero curvature has no usable circle, so the triad becomes straight, with its outer
      // points 12 * t0 from O; t0 = 0.001 gives 0.012. The direction comes from the old left and
      // right points, and centre is not changed.
      const double s = 12.0 * t0;
      double w[3];
      difference(right, left, w);
      if (!circles_unit3(w, w)) OPTCRV_RAISE("The left and right points coincide.");
      copy(O, middle);
      for (int k = 0; k < 3; ++k) {
        left[k] = O[k] - s * w[k];
        right[k] = O[k] + s * w[k];
      }
      ARC_SPLINE_adjust_pt_on_pln(left, O, N, left);
      ARC_SPLINE_adjust_pt_on_pln(right, O, N, right);
    }
    if (closed == 0 && (end_kind == 1 || end_kind == 2)) {
      // At an end of an open curve one neighbour is rebuilt by mirroring the other about the
      // middle: end_kind 1 rebuilds left from right, and 2 rebuilds right from left.
      double o[3], other[3];
      copy(middle, o);
      copy(end_kind == 1 ? right : left, other);
      OPTCRV_ask_symmetric_pt_on_circle_wrt_pt(centre, N, curvature, o, other, t0, end_kind == 1 ? left : right);
    }
  }) != 0;
}

int ARC_SPLINE_ask_spans_meeting_tangent_circle(curvsamp_s* s, const int range[2], int tangency, int kind,
                                                double radius, int orientation, int* first_inside,
                                                int* last_entering, int contact[2]) {
  contact[0] = contact[1] = -1;
  if (!s) OPTCRV_RAISE("The discretized curve is missing.");
  const int e = range[0];
  int f = range[1], at = tangency;
  const int period = s->last - s->first;
  if (f < e) {
    const double periodic_tols[2] = {1e-10, 0.001};
    if (OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) == 0 || period < 1)
      OPTCRV_RAISE("The curve is not closed as expected in this case.");
    // A range that wraps is unrolled so the loop can count upwards: with slots 0 to 10, the range
    // 8 to 3 becomes 8 to 13 and a tangency at 2 becomes 12.
    f += period;
    if (at < e) at += period;
  }
  if (at < e || at > f) OPTCRV_RAISE("The specified index of the tangency point is outside limit indices.");
  // Folds an unrolled index back into the sample; with slots 0 to 10, 13 becomes 3. Index 10
  // stays, as only values past last are folded.
  auto slot = [&](int i) { return i > s->last ? i - period : i; };
  double tangent[3];
  if (kind == 1) {
    if (!s->d1) OPTCRV_RAISE("The 1st derivatives of the curve are not input.");
    if (!s->side_info_1) OPTCRV_RAISE("The side_info_1_ptr of the curve sample is null.");
    copy(xyz(s->d1[slot(at)]), tangent);
    // An orientation of 0 is replaced by the sign of the curvature: the left value goes with d1
    // here, the right value with side_info_2 in the other branch. Curvature that is not clearly
    // positive counts as -1.
    if (orientation == 0) orientation = s->side_info_1[slot(at)].y > 1e-10 ? 1 : -1;
  } else {
    if (!s->side_info_1) OPTCRV_RAISE("The side_info_1_ptr of the curve sample is null.");
    if (!s->side_info_2) OPTCRV_RAISE("The side_info_2_ptr of the curve sample is null.");
    copy(xyz(s->side_info_2[slot(at)]), tangent);
    if (orientation == 0) orientation = s->side_info_1[slot(at)].z > 1e-10 ? 1 : -1;
  }
  double unit2[2];
  if (VEC2_unitize(tangent, 1e-10, nullptr, unit2) != 0) OPTCRV_RAISE("The tangent of the curve is zero.");
  ARC_SPLINE_1_seg_2d_s circle{};
  if (ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(xyz(s->points[slot(at)]), unit2, radius,
                                                         orientation > 0 ? 1 : -1, &circle) != 0)
    OPTCRV_RAISE("The call to ARC_SPLINE_ask_center_radius_of_seg_2d fiualed.");
  double centre[2], r = 0.0;
  if (ARC_SPLINE_ask_center_radius_of_seg_2d(&circle, centre, &r) != 0)
    OPTCRV_RAISE("The call to ARC_SPLINE_ask_center_radius_of_seg_2d fiualed.");
  int result = 0;
  for (int i = e; i < f; ++i) {
    if (i == at) continue;
    const double* a = xyz(s->points[slot(i)]);
    const double* b = xyz(s->points[slot(i + 1)]);
    // The power of a point is its squared distance from the centre minus the squared radius: at
    // distance 3 from a circle of radius 5 it is 9 - 25 = -16, so inside. A point on the circle
    // counts as outside.
    const bool a_inside = ARC_SPLINE_ask_power_of_a_point_2d(a, &circle) < -1e-20;
    const bool b_inside = ARC_SPLINE_ask_power_of_a_point_2d(b, &circle) < -1e-20;
    if (ARC_SPLINE_ask_dist_pt_to_line_seg_2d(centre, a, b, 1e-10, 0, nullptr, nullptr) > radius) continue;
    result = 1;
    // If only slot 5 is inside and the spans 4-5 and 5-6 meet the circle, contact becomes 4 and 6,
    // and first_inside and last_entering are both 5. On a wrapped range these are unrolled indices
    // and can exceed last.
    if (contact[0] < 0 && !a_inside) contact[0] = i;
    if (!b_inside) contact[1] = i + 1;
    if (b_inside) *last_entering = i + 1;
    // This is set only while negative, and last_entering is written only on a hit, so the caller
    // must initialise both.
    if (*first_inside < 0) {
      if (a_inside) *first_inside = i;
      else if (b_inside) *first_inside = i + 1;
    }
  }
  if (result == 1) {
    // If no meeting span starts or ends outside the circle, the contact falls back to that limit
    // of the range.
    if (contact[0] < 0) contact[0] = e;
    if (contact[1] < 0) contact[1] = f;
  }
  return result;
}

void ARC_SPLINE_ask_inflection_pts(OZ_CURVE_struct_s* curve, const double range[2], const MTX4_s* plane,
                                   int* count, double** records) {
  *count = 0;
  *records = nullptr;
  if (!curve) OPTCRV_RAISE("The curve is missing.");
  const double spacing = small_distance();
  double limits[2];
  evcrvp(curve, limits);
  const double a = limits[0], b = limits[1];
  if (std::fabs(b - a) <= 1e-10) return;
  const double c = range[0], d = range[1];
  // The limits are passed on as percentages of the curve's full range: on 0 to 2, a start of 0.5
  // becomes 25.
  const double from = std::fabs(a - c) <= 1e-10 ? 0.0 : (c - a) / (b - a) * 100.0;
  const double to = std::fabs(b - d) <= 1e-10 ? 100.0 : (d - a) / (b - a) * 100.0;
  // Without a plane matrix the curve is read in the xy plane.
  double m3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (plane) Vorn::Math::RowMotion::of(plane->m).rotation(m3);
  int n = 0;
  Vorn::PoolArray<double> found;
  if (CRV_PROPS_calc_inflection_pts_with_crvpter(curve, m3, from, to, &n, found.out()) != 0)
    OPTCRV_RAISE("The call to CRV_PROPS_calc_inflection_pts_with_crvpter fialed.");
  // There is room for the n inflections and both range ends, each record holding the parameter and
  // then x, y, z.
  Vorn::PoolArray<double> out(static_cast<double*>(SM_alloc(sizeof(double) * 4 * (n + 2))));
  int kept = 0;
  {
    kept = Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    auto record = [&](int k, double t) {
      double e[3];
      if (evcrve(curve, 0, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
      out[4 * k] = t, out[4 * k + 1] = e[0], out[4 * k + 2] = e[1], out[4 * k + 3] = e[2];
    };
    auto far = [&](int k, const double* p) { return Vorn::Math::distance(out.get() + 4 * k + 1, p) > spacing; };
    record(0, c);
    int m = 1;
    for (int i = 0; i < n; ++i)
      if (far(m - 1, found.get() + 4 * i + 1)) {
        for (int j = 0; j < 4; ++j) out[4 * m + j] = found[4 * i + j];
        ++m;
      }
    double end[3];
    if (evcrve(curve, 0, d, end) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    // An end near the last inflection overwrites that record, while a distant one is appended.
    // With m = 1 it is always appended, so the start record survives and at least two records
    // result.
    if (m == 1 || far(m - 1, end)) ++m;
    record(m - 1, d);
    return m;
    });
  }
  *count = kept;
  *records = out.release();
}

}  // extern "C"
