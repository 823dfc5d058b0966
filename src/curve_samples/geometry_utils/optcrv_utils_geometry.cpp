// Distances to edges, reversals, body transforms, corner sections and
// normal curvature.

#include <algorithm>
#include <cmath>

#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"
#include "vxplus/local_ops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Tracking results freed at scope exit.
struct GeometryTracking {
  VX_TOPOL_track_r_s r{0, nullptr};
  ~GeometryTracking() { VX_TOPOL_track_r_f(&r); }
};

// A kernel transform deleted at scope exit.
struct GeometryTransf {
  int tag = 0;
  ~GeometryTransf() {
    // A zero tag means that no transform was created, so there is nothing to delete.
    if (tag) VX_ENTITY_delete(1, &tag);
  }
};

}  // namespace

extern "C" {

// Returns 0 with the foot found, 1 when the range search finds none and 2 when a step raised. The
// outputs are given defaults first, so on 1 the distance is still 1e19 and the foot and tangent
// are zero, while the sense is already that of the edge. The tangent is that of the curve, turned
// round when the edge runs against it.
int OPTCRV_ask_dist_pt_to_kv_edge(const double point[3], int edge, double* t, double foot[3], double tangent[3],
                                  double* distance, bool* sense) {
  *t = 0.0;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  *distance = 1e19;
  *sense = true;
  int answer = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0.0, 0.0};
    logical s = true;
    if (VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &s) != 0 || curve == 0)
      OPTCRV_RAISE("The function VX_EDGE_ask_geometry failed.");
    *sense = s;
    VX_range_o_s options = VX_range_o_m;
    const VX_VECTOR_s at{point[0], point[1], point[2]};
    int result = 0;
    VX_range_1_r_s range{};
    if (VX_GEOM_range_vector(curve, &at, &options, &result, &range) != 0)
      OPTCRV_RAISE("The function VX_GEOM_range_vector failed.");
    if (result != VX_range_result_found_c) {
      // The return below leaves the guarded block, not the function, so the outcome is carried out
      // in answer.
      answer = 1;
      return;
    }
    *t = range.end.parameters[0];
    foot[0] = range.end.vector.x;
    foot[1] = range.end.vector.y;
    foot[2] = range.end.vector.z;
    VX_VECTOR_s e[2];
    if (VX_CURVE_eval(curve, *t, 1, e) != 0) OPTCRV_RAISE("The function VX_CURVE_eval failed.");
    const double d[3] = {e[1].x, e[1].y, e[1].z};
    VEC3_unitize(d, 1e-10, nullptr, tangent);
    if (!s) scale(tangent, -1.0, tangent);
    *distance = range.distance;
  }) != 0;
  return failed ? 2 : answer;
}

// Reverses the order of the samples in place; a null array is skipped. Parameter values are
// reordered but not recomputed, so 0, 0.4, 1 becomes 1, 0.4, 0.
void OPTCRV_reverse_parms_pts_tans(int negate, int n, double* parms, double* points, double* tangents) {
  if (n < 1) return;
  if (parms) std::reverse(parms, parms + n);
  // Points and tangents are swapped as triples to keep x, y, z in order. With n = 3, slots 0 and 2
  // change places and the middle one stays.
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    if (points) std::swap_ranges(points + 3 * i, points + 3 * i + 3, points + 3 * j);
    if (tangents) std::swap_ranges(tangents + 3 * i, tangents + 3 * i + 3, tangents + 3 * j);
  }
  // Negation is a separate pass over 3 * n values because the swap does not touch the middle
  // tangent of an odd count.
  if (negate && tangents)
    for (int i = 0; i < 3 * n; ++i) tangents[i] = -tangents[i];
}

// The matrix comes in column by column and is transposed into the kernel's form: the translation
// at slots 12 to 14 lands in the fourth column of sf. Nonzero is returned when a step raised.
int OPTCRV_transform_body(double tolerance, const double matrix[16], int body) {
  GeometryTracking tracking;
  return VORN_REPORT_AND_CONTINUE({
    VX_TRANSF_sf_s sf;
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) sf.matrix[i][k] = matrix[4 * k + i];
    GeometryTransf transf;
    if (VX_TRANSF_create(&sf, &transf.tag) != 0) OPTCRV_RAISE("The call to VX_TRANSF_create failed.");
    VX_BODY_transform_o_s options = VX_BODY_transform_o_m;
    options.local_ops_update = GetLocalOpsUpdateOptionFromAlgorithmVersion(nullptr);
    if (VX_BODY_transform_2(body, transf.tag, tolerance, &options, &tracking.r) != 0)
      OPTCRV_RAISE("The call to VX_BODY_transform_2 failed.");
  }) != 0;
}

int OPTCRV_transform_body_with_csys(const CSYS_s* csys, int body) {
  const double f = pxsfac[0];
  // Column-wise: the kernel's columns are the columns of the axes, then the
  // origin in kernel units.
  const Vorn::Math::Orientation columns = Vorn::Math::Orientation::of(csys->matrix).transposed();
  const double* cx = columns.x();
  const double* cy = columns.y();
  const double* cz = columns.z();
  // The axes are directions and stay unscaled, while the origin and the tolerance passed below
  // take the factor. With a factor of 0.001, an origin x of 250 goes in as 0.25.
  const double matrix[16] = {cx[0], cx[1], cx[2], 0.0, cy[0], cy[1], cy[2], 0.0, cz[0], cz[1], cz[2], 0.0,
                             f * csys->origin[0], f * csys->origin[1], f * csys->origin[2], 1.0};
  return OPTCRV_transform_body(small_distance() * f, matrix, body);
}

// A zero return does not mean that a section was made, because the tests in the guarded block
// leave early without an error. Callers must look at computed, and the other flags tell which test
// ended the work.
int OPTCRV_compute_section_normals_at_singular_corner(double angle_tol, OZ_CURVE_struct_s* curve, double t,
                                                      double reference[3], double plane_normal[3], double left[3],
                                                      double right[3], double corner_normal[3],
                                                      bool* tangents_parallel, bool* normal_accepted,
                                                      bool* perpendicular, bool* computed, char* side,
                                                      double section[3], double rotated[3]) {
  // The tolerance is in degrees; its sine serves the parallel and perpendicular tests alike.
  const double s = std::sin(angle_tol * 0.01745329251994328);
  std::fill_n(left, 3, 0.0);
  std::fill_n(right, 3, 0.0);
  std::fill_n(corner_normal, 3, 0.0);
  std::fill_n(section, 3, 0.0);
  std::fill_n(rotated, 3, 0.0);
  *tangents_parallel = *normal_accepted = *perpendicular = *computed = false;
  *side = 'n';
  if (!curve) return 1;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (dot(reference, reference) <= 1e-20) {
      // A reference shorter than 1e-10 is replaced by the z axis, and the caller's array is
      // changed with it.
      reference[0] = reference[1] = 0.0;
      reference[2] = 1.0;
    }
    OPTCRV_eval_left_and_right_tans_of_curve(curve, t, OPTCRV_ask_dist_to_detect_flat(curve), 1, left, right);
    if (VEC3_is_parallel(left, right, s)) {
      *tangents_parallel = true;
      // Parallel tangents span no plane, so their cross product could not give a corner normal.
      return;
    }
    cross(left, right, corner_normal);
    VEC3_unitize(corner_normal, 1e-10, nullptr, corner_normal);
    if (dot(plane_normal, plane_normal) <= 1e-20) {
      // A zero plane normal is an unset one: it is filled from the corner and handed back to the
      // caller.
      copy(corner_normal, plane_normal);
    } else if (!VEC3_is_parallel(plane_normal, corner_normal, s)) {
      return;
    }
    *normal_accepted = true;
    if (dot(corner_normal, plane_normal) < 0.0) scale(corner_normal, -1.0, corner_normal);
    if (!VEC3_is_perpendicular(reference, corner_normal, s)) return;
    *perpendicular = *computed = true;
    cross(plane_normal, reference, section);
    VEC3_unitize(section, 1e-10, nullptr, section);
    const double angle = VEC3_angle_between(left, right, plane_normal) * 57.29577951308235;
    const bool nearer_left = std::fabs(dot(reference, left)) > std::fabs(dot(reference, right));
    *side = nearer_left ? 'r' : 'l';
    ARC_SPLINE_rotate_vector_around_axis(section, plane_normal, nearer_left ? -angle : angle, 0, rotated);
  }) != 0;
  // The flag was set before the section was built and rotated, so a raise in those steps has to
  // take it back.
  if (failed) *computed = false;
  return failed;
}

// Euler's formula, with the angle measured from d1, the direction of k1. For k1 = 2, k2 = 4 and 60
// degrees it gives 2 * 0.25 + 4 * 0.75 = 3.5. The squares make the sign of the angle irrelevant.
double OPTCRV_ask_normal_curvature_in_a_direction(double k1, double k2, const double d1[3], const double d2[3],
                                                  const double normal[3], const double direction[3]) {
  (void)d2;
  const double theta = VEC3_angle_between(d1, direction, normal);
  const double c = std::cos(theta), s = std::sin(theta);
  return k1 * c * c + k2 * s * s;
}

}  // extern "C"
