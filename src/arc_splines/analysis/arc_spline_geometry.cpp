// Line distances and circles and arcs through points.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/common/optcrv_internal.h"
#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_internal.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/arcseg.h"
#include "numerics/arcvec.h"
#include "numerics/mtx4.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"

using namespace optcrv;
using namespace Vorn::Math;

extern "C" {

// Projects a point onto a line, looks up integers and gulfs by slot, and builds circles and arcs
// through three points in space. The arc routines set up a section frame in the plane of the
// points, solve there in 2D, and carry the result back through to_absolute. The tangent arc runs
// the three-point circle first, because that call supplies its frame and rejects collinear input.
// Both report through *status, which has to be read before the arc is used.
double ARC_SPLINE_ask_dist_pt_to_line_3d(const double point[3], const double line_point[3], const double direction[3],
                                         double tol, double foot[3], double* parameter) {
  double d[3];
  difference(point, line_point, d);
  // The dot product is used as the parameter without dividing by the squared length, so direction
  // has to be a unit vector for f to be the true foot.
  double t = dot(d, direction);
  double f[3];
  for (int i = 0; i < 3; ++i) f[i] = line_point[i] + t * direction[i];
  // A foot within tol of line_point becomes line_point itself with parameter 0. The returned
  // distance is then measured to line_point: for the X axis from the origin, point (0.0005, 3, 0)
  // and tol 0.001, the foot is the origin and not (0.0005, 0, 0).
  if (distance(f, line_point) <= tol) {
    copy(line_point, f);
    t = 0.0;
  }
  if (foot) copy(f, foot);
  if (parameter) *parameter = t;
  return distance(point, f);
}

// Returns 1 with the index of the first match, or 0 with position -1; a null array counts as
// holding nothing.
int ARC_SPLINE_ask_is_integer_in_array(int count, const int* array, int key, int* position) {
  if (position) *position = -1;
  if (!array) return 0;
  for (int i = 0; i < count; ++i)
    if (array[i] == key) {
      if (position) *position = i;
      return 1;
    }
  return 0;
}

// Scans the gulf pairs in order and stops at the second one holding slot, so the return value is
// 0, 1 or 2 and later gulfs go unseen. end_count tells how many of those found have slot as one of
// their two ends.
int ARC_SPLINE_ask_gulfs_of_slot(curvsamp_s* s, int n_gulfs, const int* gulfs, int slot, int found[2], int* nested,
                                 int* end_count) {
  if (found) found[0] = found[1] = -1;
  if (nested) *nested = 0;
  if (end_count) *end_count = 0;
  if (!s) OPTCRV_RAISE("The discretized closed tangency curve is missing.");
  if (n_gulfs > 0 && !gulfs) OPTCRV_RAISE("The gulfs of the closed curve are not set.");
  for (int g = 0; g < 2 * std::max(n_gulfs, 0); ++g)
    if (gulfs[g] < 0 || gulfs[g] > s->last) OPTCRV_RAISE("A gulf is not from the input discrete curve.");
  if (n_gulfs <= 0) return 0;
  const double periodic_tols[2] = {1e-10, 0.001};
  const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) != 0;
  int n = 0, at[2] = {-1, -1}, ends = 0;
  for (int g = 0; g < n_gulfs && n < 2; ++g) {
    int c = gulfs[2 * g], d = gulfs[2 * g + 1];
    if (!closed && c > d) std::swap(c, d);
    // On a closed sample a pair with c > d runs across the seam: with last 9, the pair (8, 2)
    // holds 8, 9, 0, 1 and 2. On an open sample the swap above has already made c <= d.
    const bool inside = c <= d ? (c <= slot && slot <= d) : (slot >= c || slot <= d);
    if (!inside) continue;
    at[n++] = g;
    if (slot == c || slot == d) ++ends;
  }
  if (n == 2) {
    const int relation = ARC_SPLINE_ask_relation_of_gulfs(s, n_gulfs, gulfs, at[0], at[1]);
    // Relation 2 means at[1] lies in at[0], so the outer gulf already comes first; two equal gulfs
    // also give 2. Partly overlapping gulfs give 1 and leave nested at 0.
    if (relation == 2 || relation == 3) {
      if (nested) *nested = 1;
      if (relation == 3) std::swap(at[0], at[1]);  // the outer gulf first
    }
  }
  if (found) {
    found[0] = at[0];
    found[1] = at[1];
  }
  if (end_count) *end_count = ends;
  return n;
}

void ARC_SPLINE_cre_circle_thru_3_points_3d(const double p1[3], const double p2[3], const double p3[3],
                                            const double tols[2], MTX4_s* to_absolute, EVC_arc_data_s* arc,
                                            int* status) {
  if (MACH__checking_level > 0 && !(arc && to_absolute))
    ERROR_assertion_failed(__FILE__, __LINE__, "%s", "arc_data && sec_to_abs_right_handed_matrix");
  *status = 0;
  // Any value of which other than 1 or 2 leaves p1 as the middle point.
  int which = -1;
  const int collinear = ARC_SPLINE_ask_3pts_collinearity_3d(p1, p2, p3, tols, &which);
  if (collinear > 0) {
    *status = collinear;
    return;
  }
  // Y the middle point of the three, X and Z the others in cyclic order.
  const double* x = p3;
  const double* y = p1;
  const double* z = p2;
  if (which == 1) {
    x = p1, y = p2, z = p3;
  } else if (which == 2) {
    x = p2, y = p3, z = p1;
  }
  double u[3], w[3], n[3], in_plane[3];
  difference(x, y, u);
  difference(z, y, w);
  if (VEC3_unitize(u, 1e-10, nullptr, u) != 0 || VEC3_unitize(w, 1e-10, nullptr, w) != 0) {
    *status = 1;
    return;
  }
  // The cyclic choice above makes y, z, x a rotation of p1, p2, p3, so n is the normal about which
  // p1, p2, p3 run counterclockwise whichever point is in the middle. For (1,0,0), (0,0,0),
  // (0,1,0) with p2 in the middle, n is (0,0,-1).
  cross(w, u, n);
  // Both factors are unit vectors, so this length is the sine of the angle between them; the
  // negated test also rejects NaN.
  if (!(length(n) >= 1e-10)) {
    *status = 1;
    return;
  }
  VEC3_unitize(n, 1e-10, nullptr, n);
  cross(n, u, in_plane);
  VEC3_unitize(in_plane, 1e-10, nullptr, in_plane);
  MTX4_s to_section;
  ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{y[0], y[1], y[2]},
                            Vorn::Math::Vector3{in_plane[0], in_plane[1], in_plane[2]},
                            Vorn::Math::Vector3{n[0], n[1], n[2]}, to_absolute, &to_section);
  double y2[2], z2[2], x2[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(y, nullptr, to_section.m, y2, nullptr);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(z, nullptr, to_section.m, z2, nullptr);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(x, nullptr, to_section.m, x2, nullptr);
  ARC_SPLINE_1_seg_2d_s circle;
  ARC_SPLINE_cre_circle_thru_3_points_2d(y2, z2, x2, tols, &circle, status);
  // A negative status still writes the arc; a positive one leaves it untouched.
  if (*status <= 0) ARC_SPLINE_convert_arc_spline_to_arc_data(to_absolute, &circle, arc);
}

// The first call fixes the plane and fills arc with the plain circle; a tangent arc that passes
// the radius test then replaces it. When none passes, status is 1 and arc still holds the plain
// circle.
void ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(const double p1[3], const double p2[3], const double p3[3],
                                                 int at_second, const double tols[2], MTX4_s* to_absolute,
                                                 MTX4_s* to_section, EVC_arc_data_s* arc, int* status) {
  const double r = tols[0];
  // tols[0] serves twice: scaled by 0.001 as the distance tolerance for the circles, and unscaled
  // as the radius the result must exceed. A value of 0.01 gives 0.00001 and 0.01.
  const double circle_tols[2] = {0.001 * r, tols[1]};
  ARC_SPLINE_cre_circle_thru_3_points_3d(p1, p2, p3, circle_tols, to_absolute, arc, status);
  if (*status != 0) return;
  MTX4_invert(to_absolute->m, to_section->m);
  // The arc through the middle point tangent there to the chord of the
  // other end, and through that end's far point.
  double c[3];
  const double* other = at_second ? p1 : p3;
  if (at_second)
    difference(p3, p2, c);
  else
    difference(p2, p1, c);
  VEC3_unitize(c, 1e-10, nullptr, c);
  double q2[2], o2[2], c2[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(p2, c, to_section->m, q2, c2);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(other, nullptr, to_section->m, o2, nullptr);
  int count = 0, failed = 0;
  ARC_SPLINE_1_seg_2d_s circles[2];
  // q2 is both a point of the circle and the point of tangency. With at_second 0 and points
  // (0,0,0), (1,0,0), (1,1,0), the tangent at p2 is the X direction and the circle also passes p3,
  // giving centre (1, 0.5, 0) and radius 0.5.
  ARC_SPLINE_cre_circle_thru_2_points_tangent_to_line(o2, q2, q2, c2, circle_tols, &count, circles, &failed);
  if (failed) ARCSPL_RAISE(arcspl::kDiscrete, "The call to ARC_SPLINE_cre_circle_thru_2_points_tangent_to_line faield.");
  if (count >= 1 && ARC_SPLINE_ask_radius_of_1_seg_2d(&circles[0]) > r) {
    ARC_SPLINE_convert_arc_spline_to_arc_data(to_absolute, &circles[0], arc);
    return;
  }
  *status = 1;
}

}  // extern "C"
