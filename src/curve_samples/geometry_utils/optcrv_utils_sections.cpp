// Section frames, collinearity in a section, normals between planes and the
// intersection of a curve with a section plane.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_internal.h"
#include "docshape/intersect.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_sections.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// (u, v) of a point in a frame given by its absolute-to-local motion.
void sections_local(const double* point, const double* to_local, double uv[2]) {
  ARC_SPLINE_transform_pt_vec_3d_to_2d(point, nullptr, to_local, uv, nullptr);
}

int sections_side(double v, double tol) { return std::fabs(v) <= tol ? 0 : (v >= 0 ? 1 : -1); }

// Intersection records: the array and, once held, each record, freed at
// scope exit.
struct SectionsRecords {
  // The array is owned from the start, the records in it only after hold(). Call that once, after
  // the last record has been added, because it takes the pointers that are in the array at that
  // moment.
  int n = 0;
  Vorn::PoolArray<INT_info_s*> r;
  std::vector<Vorn::PoolArray<INT_info_s>> held;
  void hold() {
    for (int i = 0; r && i < n; ++i) held.emplace_back(r[i]);
  }
};

// The defaults stand for no intersection: count 0 and parameter -1.
struct SectionsResult {
  int count = 0, side = 0;
  double point[3] = {0, 0, 0}, tangent[3] = {0, 0, 0}, t = -1.0;
};

// One pass on a curve: the candidates of the plane intersection and of the
// ends on the plane, the method's choice among them.
void sections_main(const double* x_direction, const double* normal, const double* origin, tag_t tag,
                   const double* tols, int method, SectionsResult* out) {
  *out = SectionsResult{};
  if (!tag) OPTCRV_RAISE("The curve is not input.");
  double modelling = 1e-8;
  KI_oumodp(1, &modelling);
  const double tol = modelling * pxsfac[1];
  Curve curve(evcrvu(tag));
  if (!curve) OPTCRV_RAISE("The curve is not input.");
  bool start_on = false, end_on = false;
  double ts = 0, te = 0, ps[3], pe[3];
  // A closed curve has no free ends, so only open ones get the extra test. An end lying within
  // tols[0] of the plane may just miss it at the tighter intersection tolerance, and is then added
  // as a candidate below.
  if (!OPTCRV_curve_is_closed(curve.get(), tols, 0)) {
    start_on = OPTCRV_curve_end_is_on_plane(normal, origin, tag, 0, tols[0], &ts, ps);
    end_on = OPTCRV_curve_end_is_on_plane(normal, origin, tag, 1, tols[0], &te, pe);
  }
  MTX4_s to_abs_m, to_local_m;
  arcspl::local_csys_from_x(origin, x_direction, normal, &to_abs_m, &to_local_m);
  const double* to_local = to_local_m.m;
  SectionsRecords records;
  INT_curve_plane(curve.get(), origin, normal, tol, &records.n, records.r.out());
  if (start_on) INT__add_intersection(&records.n, records.r.slot(), 0, ps, ts);
  if (end_on) INT__add_intersection(&records.n, records.r.slot(), 0, pe, te);
  // Comes after both additions so that the records of the curve ends are freed as well.
  records.hold();
  double best[2] = {0, 0};
  for (int i = 0; i < records.n; ++i) {
    const INT_info_s* r = records.r[i];
    if (r->kind != 0) continue;
    // The method is checked inside the loop, so a bad value raises only when there is a candidate
    // of kind 0 to choose from.
    if (method < 1 || method > 4) OPTCRV_RAISE("Unrecognizable setting of intsec_pt_selection_method.");
    double uv[2];
    sections_local(r->point, to_local, uv);
    bool take = false;
    const bool first = out->count == 0;
    switch (method) {
      case 1:
        // Smallest u, where values below zero by more than tols[3] are refused. With tols[3] at
        // 0.1, candidates -0.5, 0.7 and 0.3 are refused, taken and taken, leaving 0.3.
        take = !(uv[0] < 0 && std::fabs(uv[0]) > tols[3]) && (first || uv[0] < best[0]);
        break;
      case 2:
        // Nearest to the section origin in space. The point kept so far is read from out, which is
        // why first must be tested before it.
        take = first || distance(r->point, origin) < distance(out->point, origin);
        break;
      case 3:
        // Largest u, the far end of the section's x direction.
        take = first || uv[0] > best[0];
        break;
      case 4:
        // Smallest distance from the second axis, on either side of it.
        take = first || std::fabs(uv[0]) < std::fabs(best[0]);
        break;
    }
    if (!take) continue;
    copy(r->point, out->point);
    out->t = r->first[0];
    best[0] = uv[0];
    best[1] = uv[1];
    // Counts the times a candidate was taken, replacements included, and not the candidates met.
    // In the example for method 1 it ends at 2 while one point is kept. Zero means that nothing
    // was chosen.
    ++out->count;
  }
  if (out->count == 0) {
    out->t = -1.0;
    return;
  }
  // best[1] is the v of the chosen point, so the side tells on which side of the x axis it lies.
  out->side = sections_side(best[1], tols[0]);
  // Point and first derivative at the chosen parameter. The derivative starts at e + 3 and is
  // reduced to unit length.
  double e[6];
  if (evcrve(curve.get(), 1, out->t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  VEC3_unitize(e + 3, 1e-10, nullptr, out->tangent);
}

}  // namespace

extern "C" {

// Takes the normal part out of the direction to get the second axis, then crosses it with the
// normal for the first. With normal 0, 0, 1 and direction 0, 3, 4 the second axis is 0, 1, 0 and
// the first is 1, 0, 0. The normal must have unit length, and the direction must not be parallel
// to it, or nothing is left for the second axis.
void OPTCRV_cre_sec_csys_axes(const double direction[3], const double normal[3], double first[3], double second[3]) {
  double s[3];
  const double d = dot(direction, normal);
  for (int i = 0; i < 3; ++i) s[i] = direction[i] - d * normal[i];
  VEC3_unitize(s, 1e-10, nullptr, second);
  double f[3];
  cross(second, normal, f);
  VEC3_unitize(f, 1e-10, nullptr, first);
}

// Slides the origin along the second axis until the given point lies on the first. A point at 5, 2
// in the old frame moves the origin by 2, and in the new frame the point is at 5, 0 and the old
// origin at 0, -2.
void OPTCRV_cre_sec_csys(const double direction[3], const double origin[3], const double point[3],
                         const double normal[3], double new_origin[3], double first[3], double second[3],
                         double old_origin_2d[2], double point_2d[2]) {
  OPTCRV_cre_sec_csys_axes(direction, normal, first, second);
  MTX4_s to_abs, to_sec;
  OPTCRV_sec_to_abs_matrices(origin, first, second, normal, to_abs.m, to_sec.m);
  double uv[2];
  sections_local(point, to_sec.m, uv);
  // Negative values are refused here too, so the point must lie on the positive side of the first
  // axis.
  if (uv[0] < 1e-10) OPTCRV_RAISE("Section domain is single point.");
  for (int i = 0; i < 3; ++i) new_origin[i] = origin[i] + uv[1] * second[i];
  old_origin_2d[0] = 0.0;
  old_origin_2d[1] = -uv[1];
  point_2d[0] = uv[0];
  point_2d[1] = 0.0;
}

// *state is input as well as output: -1 asks for the test, 0 and 1 hand in an answer already
// known. *side is 0 or 1 only in mode 2 for points that are not collinear, and -1 otherwise.
void OPTCRV_3pts_are_collinear_2d(const double p1[2], const double p2[2], const double p3[2], const double* tols,
                                  int mode, int* state, int* side, OPTCRV_collinearity_side_data_s* data) {
  // The lower bounds keep the tangent and the lengths used as divisors below away from zero.
  const double angle = std::max(tols[2], 1e-6);
  double distance = std::max(tols[0], tols[1]);
  if (!(distance > 1e-10)) distance = 1e-10;
  *side = -1;
  const double d13[2] = {p3[0] - p1[0], p3[1] - p1[1]};
  const double len13 = std::hypot(d13[0], d13[1]);
  if (len13 < distance) OPTCRV_RAISE("First and third points coincide.");
  double dir[2];
  VEC2_unitize(d13, 1e-10, nullptr, dir);
  // Points known to be collinear have no side. The check that the first and third points differ
  // has still been made, and data is left as it was.
  if (*state == 1) return;
  if (*state == -1) {
    const double len12 = std::hypot(p1[0] - p2[0], p1[1] - p2[1]), len23 = std::hypot(p3[0] - p2[0], p3[1] - p2[1]);
    // The length at which the distance tolerance spans the angle tolerance, given in degrees. At
    // 0.01 and 0.5 degrees it is about 1.146. The two axis-parallel shortcuts below need a longer
    // base than this.
    const double threshold = distance / std::tan(angle * kDegree);
    bool collinear = false;
    // A middle point practically on one of the others is collinear by definition. Settling this
    // first also keeps len12 and len23 from being zero in the divisions below.
    if (len12 <= distance || len23 <= distance) {
      collinear = true;
    } else if (std::fabs(p1[0] - p2[0]) < distance && std::fabs(p3[0] - p2[0]) < distance && len13 > threshold) {
      collinear = true;
    } else if (std::fabs(p1[1] - p2[1]) < distance && std::fabs(p3[1] - p2[1]) < distance && len13 > threshold) {
      collinear = true;
    } else {
      // Projects both legs on the line from first to third point and compares the cosine of the
      // leg with the longer projection with tols[4]. For 0, 0, then 5, 1, then 10, 0 the
      // projections are -5 and 5 and the cosine is 5 / 5.099 = 0.981, so a limit of 0.98 gives
      // collinear and 0.99 does not.
      const double h1 = dir[0] * (p1[0] - p2[0]) + dir[1] * (p1[1] - p2[1]);
      const double h3 = dir[0] * (p3[0] - p2[0]) + dir[1] * (p3[1] - p2[1]);
      collinear = std::fabs(h1) >= std::fabs(h3) ? std::fabs(h1) / len12 > tols[4] : std::fabs(h3) / len23 > tols[4];
    }
    data->dir[0] = dir[0];
    data->dir[1] = dir[1];
    data->len13 = len13;
    data->len12 = len12;
    data->len23 = len23;
    if (collinear) data->cross = 0.0;
    *state = collinear ? 1 : 0;
  }
  if (mode == 2 && *state == 0) {
    // The sign gives the side of the middle point. For the same three points the value is 5 * -1 -
    // (-1 * -5) = -10, so *side is 1. Exactly 0 leaves it at -1.
    data->cross = (p3[0] - p2[0]) * (p1[1] - p2[1]) - (p3[1] - p2[1]) * (p1[0] - p2[0]);
    if (data->cross > 0) *side = 0;
    else if (data->cross < 0) *side = 1;
  }
}

// Blends the two plane normals for a point between the planes, the nearer plane weighing more. The
// signed distances come back in *d1 and *d2, which are true lengths only for unit normals.
void OPTCRV_interp_2_pl_normals(double tol, const double origin1[3], const double normal1[3], const double origin2[3],
                                const double normal2[3], const double point[3], double normal[3], double* d1,
                                double* d2) {
  double a[3], b[3];
  difference(point, origin1, a);
  difference(point, origin2, b);
  *d1 = dot(a, normal1);
  *d2 = dot(b, normal2);
  // Within the tolerance the point counts as on the plane. The product below is then 0, and the
  // blend gives that plane's own normal, provided the point is off the other one.
  if (std::fabs(*d1) <= tol) *d1 = 0.0;
  if (std::fabs(*d2) <= tol) *d2 = 0.0;
  // Equal signs put the point on the same side of both planes, where there is nothing to blend:
  // the first normal is used on the positive side, the second on the negative.
  if (*d1 * *d2 > 0.0) {
    copy(*d1 > 0 ? normal1 : normal2, normal);
    return;
  }
  // Distances 1 and -3 give w = 0.25, so the first normal counts 0.75 and the second 0.25. With
  // both distances zero the two count equally.
  const double s = std::fabs(*d1) + std::fabs(*d2), w = s > 1e-10 ? std::fabs(*d1) / s : 0.5;
  double blend[3];
  for (int i = 0; i < 3; ++i) blend[i] = w * normal2[i] + (1.0 - w) * normal1[i];
  VEC3_unitize(blend, 1e-10, nullptr, normal);
}

// Any nonzero end means the upper limit. *t and the point are written whatever the answer, so a
// caller must go by the return value.
bool OPTCRV_curve_end_is_on_plane(const double normal[3], const double plane_point[3], tag_t curve, int end,
                                  double tol, double* t, double point[3]) {
  if (!curve) OPTCRV_RAISE("The curve is not input.");
  Curve c(evcrvu(curve));
  if (!c) OPTCRV_RAISE("The curve is not input.");
  double limits[2];
  EVC_ask_curve_limits(c.get(), limits);
  *t = end ? limits[1] : limits[0];
  evcrve(c.get(), 0, *t, point);
  const double plane[6] = {plane_point[0], plane_point[1], plane_point[2], normal[0], normal[1], normal[2]};
  return PLN3_is_point_on_plane(plane, point, tol);
}

// Tries three ways in turn: the plain intersection, the curve's nearest point to the origin, and,
// only if the first attempt failed with an error, a short piece trimmed around the crossing. With
// no intersection *count is 0, *t is -1, and point and tangent are not written.
void OPTCRV_int_curve_sec_plane(const double x_direction[3], const double normal[3], const double origin[3],
                                tag_t curve, const double* tols, int method, int* count, int* side, double point[3],
                                double tangent[3], double* t) {
  SectionsResult result;
  const int failed =
      VORN_REPORT_AND_CONTINUE({ sections_main(x_direction, normal, origin, curve, tols, method, &result); }) != 0;
  *count = result.count;
  *side = result.side;
  *t = result.t;
  if (result.count > 0) {
    copy(result.point, point);
    copy(result.tangent, tangent);
    return;
  }
  *count = 0;
  *t = -1.0;
  // A missing curve also raises in the guarded pass above, where it is caught. This second test
  // lets the error reach the caller.
  if (!curve) OPTCRV_RAISE("The curve is not input.");
  double foot_t, foot[3], foot_tangent[3], distance;
  if (OPTCRV_ask_min_data_pt_to_curve(2, curve, origin, &foot_t, foot, foot_tangent, &distance) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
  double n[3];
  copy(normal, n);
  // Turns the normal against the curve's direction at the foot, so that the curve descends through
  // the plane there. The search below relies on this: greater heights are looked for backwards,
  // lower ones forwards.
  if (dot(foot_tangent, n) > 0.0) scale(n, -1.0, n);
  MTX4_s to_abs_m, to_local_m;
  arcspl::local_csys_from_x(origin, x_direction, n, &to_abs_m, &to_local_m);
  const double* to_local = to_local_m.m;
  double d[3];
  difference(foot, origin, d);
  const double length = Vorn::Math::length(n);
  // A foot within tols[0] of the plane is accepted as the one intersection, without consulting the
  // method.
  if (std::fabs(dot(d, n) / length) <= tols[0]) {
    double uv[2];
    sections_local(foot, to_local, uv);
    *count = 1;
    *side = sections_side(uv[1], tols[0]);
    copy(foot, point);
    copy(foot_tangent, tangent);
    *t = foot_t;
    return;
  }
  // A first pass that ended normally without a point is taken as the answer. Only a failed one
  // justifies the search on a sample.
  if (!failed) return;
  // Forty tolerances, for example 0.4 at 0.01. This keeps the ends of the trimmed piece well off
  // the plane, so they are not taken for intersections themselves.
  const double threshold = 40.0 * tols[0];
  Curve record(evcrvu(curve));
  Sample s;
  OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 0, tols, s.out());
  if (!s) return;
  const Point3 o{origin[0], origin[1], origin[2]};
  double near_distance, near_t, position = 0.0;
  Point3 near_foot;
  OPTCRV_curvsamp_dist_to_pt(tols, &o, s.get(), s->first, s->last, &near_distance, &near_foot, &near_t, &position);
  // The position can lie between two slots and is cut down to the lower one: 7.6 gives 7.
  const int k = static_cast<int>(position);
  // Signed height of a sample point above the plane. It is divided by the normal's length, so the
  // normal need not be a unit vector.
  auto height = [&](int slot) {
    double h[3];
    difference(xyz(s->points[slot]), origin, h);
    return dot(h, n) / length;
  };
  int a = -1, b = -1;
  // Steps back from the foot to the first slot clearly above the plane. The bound on step ends the
  // walk when there is none, and a stays -1.
  for (int step = 1; step <= s->last && a < 0; ++step) {
    int l = k, r = k;
    OPTCRV_curvsamp_ask_adjacent_slots(k, step, 0, s.get(), &l, &r);
    if (height(l) > threshold) a = l;
  }
  // The same walk forwards, to the first slot clearly below the plane.
  for (int step = 1; step <= s->last && b < 0; ++step) {
    int l = k, r = k;
    OPTCRV_curvsamp_ask_adjacent_slots(k, 0, step, s.get(), &l, &r);
    if (height(r) < -threshold) b = r;
  }
  // Without a point on each side the curve is not seen to cross the plane near the foot, and the
  // result stays empty.
  if (a < 0 || b < 0) return;
  const double pair[2] = {tols[0], tols[0]};
  // The trimmed piece serves this search only.
  CurveTag trimmed;
  OPTCRV_trim_curve_to_pts(curve, xyz(s->points[a]), xyz(s->points[b]), pair, trimmed.out());
  if (!trimmed.get()) return;
  // Not guarded this time, so a failure goes to the caller. The caller's own normal is used here,
  // not the turned one.
  sections_main(x_direction, normal, origin, trimmed.get(), tols, method, &result);
  *count = result.count;
  *side = result.side;
  if (result.count == 0) return;
  copy(result.point, point);
  copy(result.tangent, tangent);
  double back[3], back_tangent[3];
  // The trimmed piece need not share its parameters with the input curve, so *t is found anew by
  // projecting the point on the input.
  if (OPTCRV_ask_min_data_pt_to_curve(2, curve, result.point, t, back, back_tangent, &distance) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
}

}  // extern "C"
