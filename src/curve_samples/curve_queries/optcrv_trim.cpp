// Trimming curve entities and samples, curve boxes, and kernel planes and
// bounded planar sheets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docshape/gen_vxtpad.h"
#include "docutil/bcurve_entity.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_trim.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/box_curve.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

void point_at(const OZ_CURVE_struct_s* c, double t, double p[3]) {
  if (evcrve(c, 0, t, p) != 0) OPTCRV_RAISE("The curve evaluation failed.");
}

// The parameter value brought into [s, e] by whole periods.
double into_period(double v, double s, double e) {
  const double period = e - s;
  // With the range 0 to 10, -3 becomes 7 and 12 becomes 2. The end itself folds to the start, 10
  // to 0, so callers must leave a value that is exactly the end alone. An empty range returns v
  // unchanged.
  return period > 0.0 ? v - period * std::floor((v - s) / period) : v;
}

void trim_with(tag_t tag, double a, double b, const char* text) {
  const double range[2] = {a, b};
  if (j0991(tag, range) != 0) OPTCRV_RAISE(text);
}

// Projection of the point onto the curve entity: parameter and foot.
double project(tag_t tag, const double* point, double tol, double foot[3]) {
  double t = 0.0, c[6];
  int status = 0;
  OPTCRV_ask_dist_pt_to_curve_tag(2, 1, 3 * tol, point, tag, 0, 0, 0, &t, c, &status);
  // Status -1 and values above 3 are failures; the others are accepted as a valid foot.
  if (status == -1 || status > 3) OPTCRV_RAISE("The 1st call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
  copy(c, foot);
  return t;
}

// The parameter one length along the curve from t (backwards for dir < 0).
double step_along(const OZ_CURVE_struct_s* c, double t, double length, int dir) {
  double e[6];
  if (evcrve(c, 1, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  const double speed = Vorn::Math::length(e + 3);
  // A first-order step: the parameter change is length divided by the speed, so length 0.1 at
  // speed 50 moves t by 0.002. Where the derivative vanishes t is returned as it is, which avoids
  // a division by zero.
  return speed > 1e-12 ? t + dir * length / speed : t;
}

// The kernel basis of a frame held as a row-vector motion: its origin, z and
// x axes.
void basis_of(const MTX4_s* m, VX_AXIS2_sf_s* basis) {
  const Vorn::Math::Placement frame = Vorn::Math::RowMotion::of(m->m).placement();
  double origin[3], z[3], x[3];
  frame.translation(origin);
  frame.axis_image(2, z);
  frame.axis_image(0, x);
  basis->location = VX_VECTOR_s{origin[0], origin[1], origin[2]};
  basis->axis = VX_VECTOR_s{z[0], z[1], z[2]};
  basis->ref_direction = VX_VECTOR_s{x[0], x[1], x[2]};
}

// A negative code leaves the slot's break code as it was. The derivative is written only if the
// sample has a derivative array and the caller supplies one.
void write_slot(curvsamp_s* s, int i, const double* p, double t, const double* d1, int code) {
  copy(p, xyz(s->points[i]));
  s->parms[i] = t;
  if (s->d1 && d1) copy(d1, xyz(s->d1[i]));
  if (code >= 0) s->breaks[i] = code;
}

}  // namespace

extern "C" {

// Trims the entity in place. An open curve needs range[0] below range[1]; a closed one may be cut
// across its seam, in which case the pieces on both sides are joined and written back into the
// same entity.
void OPTCRV_trim_bcurve(tag_t* tag, const double range[2], double tol) {
  BCurveData data(es0950(*tag));
  if (!data) OPTCRV_RAISE("There is no bcurve.");
  // The usable domain of a B-curve lies between these two knots: with order 4 and 6 poles they are
  // knots 3 and 6.
  const double s = data->knots[data->order - 1], e = data->knots[data->num_poles];
  Curve c(evcrvu(*tag));
  if (!c) OPTCRV_RAISE("There is no bcurve.");
  double ps[3], pe[3], pa[3], pb[3];
  point_at(c.get(), s, ps);
  point_at(c.get(), e, pe);
  point_at(c.get(), range[0], pa);
  point_at(c.get(), range[1], pb);
  const double closure[2] = {tol, 0.5};
  if (!OPTCRV_curve_is_closed(c.get(), closure, 0)) {
    if (!(range[0] < range[1])) OPTCRV_RAISE("Invalid trimming values.");
    trim_with(*tag, range[0], range[1], "1st call to function j0991 failed.");
    return;
  }
  double mid[3], a = range[0], b = range[1];
  // The ends of a closed curve may differ within tolerance, so their midpoint stands for the seam.
  // A start point near it is moved to s and an end point near it to e, which avoids tiny leftover
  // pieces beside the seam.
  sum(ps, pe, mid);
  scale(mid, 0.5, mid);
  if (distance(pa, mid) <= tol) a = s;
  if (distance(pb, mid) <= tol) b = e;
  // On 0 to 10 the range -2 to 3 becomes 8 to 3, and 8 to 13 does so as well. Values inside the
  // domain are not folded, so b equal to e stays the end.
  if (a < s) a = into_period(a, s, e);
  if (b > e) b = into_period(b, s, e);
  if (a < b) {
    trim_with(*tag, a, b, "2nd call to function j0991 failed.");
    return;
  }
  // Reached when the wanted part crosses the seam: for 8 to 3 on 0 to 10 the pieces are 8 to 10
  // and 0 to 3. Equal limits also come here and give the full loop, opened at that parameter.
  auto* pieces = static_cast<BCURVE_DATA**>(SM_calloc(2, sizeof(BCURVE_DATA*)));
  if (!pieces) OPTCRV_RAISE("FROM OPTCRV_trim_curve: Not enough space to allocate bcvs.");
  // This holder frees just the pointer array; the B-curve data it points to belongs to p1 and p2.
  Vorn::PoolArray<BCURVE_DATA*> hold(pieces);
  // Work is done on two copies because each piece needs its own trim of the full curve, and the
  // original must stay whole until the joined data exists.
  CurveTag first(GEN_VXTPAD_curve_copy_asleep(*tag)), second(GEN_VXTPAD_curve_copy_asleep(*tag));
  trim_with(first.get(), a, e, "3rd call to function j0991 failed.");
  trim_with(second.get(), s, b, "4th call to function j0991 failed.");
  // The data is taken out before the temporary entities are released, since the join needs nothing
  // but the data.
  BCurveData p1(es0950(first.get())), p2(es0950(second.get()));
  first.reset();
  second.reset();
  pieces[0] = p1.get();
  pieces[1] = p2.get();
  BCurveData joined(p1.get() && p2.get() ? bc_jnt_bcs(2, pieces, 1, 0, tol) : nullptr);
  if (!joined) OPTCRV_RAISE("The called function bc_jnt_bcs failed.");
  // On this path the original entity is modified here for the first time, so a failed trim or join
  // leaves its geometry as it was.
  if (j0990c(*tag, joined.get()) != 0) OPTCRV_RAISE("The bcurve data could not be written into the curve.");
  df_delete_dims(*tag);
  df_bcurv_delete(*tag);
}

// Makes a B-curve entity from the curve and cuts it between the feet of the two points; with both
// points null the result is the uncut B-curve. Passing just one is an error. tols[0] is the
// distance for matching points, tols[1] the one for conversion and trimming. The caller owns the
// returned entity.
void OPTCRV_trim_curve_to_pts(tag_t curve, const double* p1, const double* p2, const double* tols, tag_t* trimmed) {
  *trimmed = 0;
  if ((p1 == nullptr) != (p2 == nullptr)) OPTCRV_RAISE("One trimming point is not input.");
  // The holder keeps the new entity until the end, so it does not leak if a later step raises.
  CurveTag made;
  VORN_WITH_SITE({
    Curve given(evcrvu(curve));
    if (!given) OPTCRV_RAISE("The original curve is not input.");
    const double approx[2] = {tols[1], 0.1};
    Curve bc(given.get()->type == OZ_CURVE_BCURVE ? nullptr : EVC_convert_to_bcurve(given.get(), 0, approx));
    const OZ_CURVE_struct_s* b = bc ? bc.get() : given.get();
    if (b->type != OZ_CURVE_BCURVE) OPTCRV_RAISE("There is no bcurve.");
    made.reset(BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(b->data), 0));
    if (made.get() == 0) OPTCRV_RAISE("There is no bcurve.");
    if (p1) {
      Curve c(evcrvu(made.get()));
      double lim[2], start[3], end[3];
      EVC_ask_curve_limits(c.get(), lim);
      point_at(c.get(), lim[0], start);
      point_at(c.get(), lim[1], end);
      const double closure[2] = {tols[0], 0.5};
      const bool closed = OPTCRV_curve_is_closed(c.get(), closure, 0);
      // Projection can miss a curve limit by rounding; parameters within 1e-8 of one are set to it
      // so that later comparisons with the limits are exact.
      auto snap = [&](double t) {
        if (std::fabs(t - lim[0]) <= 1e-8) return lim[0];
        if (std::fabs(t - lim[1]) <= 1e-8) return lim[1];
        return t;
      };
      double f1[3], f2[3];
      double t1 = snap(project(made.get(), p1, tols[0], f1));
      double t2 = snap(project(made.get(), p2, tols[0], f2));
      // On a closed curve the seam has two parameters. Point 1 there must mean the lower limit and
      // point 2 the upper one: on 0 to 1, feet at 1 and 0 become 0 and 1, so the part runs forward
      // from point 1 to point 2.
      if (closed) {
        if (t1 == lim[1] || distance(f1, start) <= tols[0]) t1 = lim[0];
        if (t2 == lim[0] || distance(f2, start) <= tols[0]) t2 = lim[1];
      }
      // Coinciding feet would give an empty range, which cannot be trimmed, so a short piece is
      // made instead.
      if (distance(f1, f2) < tols[0]) {
        // One tolerance along the curve from the point.
        double from = closed ? t1 : std::min(t1, t2);
        int dir = 1;
        if (!closed) {
          double p[3];
          point_at(c.get(), from, p);
          // At the end of an open curve there is no room ahead, so the step goes backwards from
          // the upper limit.
          if (distance(p, end) <= tols[0]) {
            from = lim[1];
            t1 = lim[1];
            dir = -1;
          } else {
            t1 = from;
          }
        }
        double q[3];
        point_at(c.get(), step_along(c.get(), from, tols[0], dir), q);
        // The step is a tangent estimate, so the stepped point is projected again to get the
        // parameter that belongs to it.
        t2 = snap(project(made.get(), q, tols[0], f2));
      }
      double range[2] = {t1, t2};
      // On an open curve the order of the points does not matter. On a closed one it chooses which
      // of the two arcs is kept, so t1 above t2 is passed on and means a cut across the seam.
      if (!closed) {
        range[0] = std::min(t1, t2);
        range[1] = std::max(t1, t2);
      }
      tag_t t = made.get();
      OPTCRV_trim_bcurve(&t, range, tols[1]);
    }
  });
  *trimmed = made.release();
}

// Returns an axis-aligned box as three minima followed by three maxima.
void OPTCRV_ask_box_of_curve(tag_t curve, double margin, char units, double box[6]) {
  Curve c(evcrvu(curve));
  double lim[2], ob[12], extents[3];
  int count = 0;
  if (!c || EVC_ask_curve_limits(c.get(), lim) != 0 || BoxCurve(c.get(), lim, &count, ob, extents) != 0)
    OPTCRV_RAISE("The box of the curve failed.");
  for (int k = 0; k < 3; ++k) {
    // BoxCurve yields a centre and three axis vectors of an oriented box; the sum of their
    // absolute components is the half width per coordinate. A centre x of 10 with axis x
    // components 3, -1 and 0 gives 6 to 14.
    const double half = std::fabs(ob[3 + k]) + std::fabs(ob[6 + k]) + std::fabs(ob[9 + k]);
    box[k] = ob[k] - half;
    box[3 + k] = ob[k] + half;
  }
  if (OCC_is_occurrence(curve)) OCC_transform_body_box(box, curve);
  // The order matters: the occurrence transform comes first, so the margin is added in the final
  // axes, and the unit scale comes last, so the margin is given in unscaled units and is scaled
  // together with the box.
  if (margin > 1e-10) FACETOPS_increase_box_3d(box, margin);
  if (units == 'p')
    for (int k = 0; k < 6; ++k) box[k] *= pxsfac[0];
}

// The result is minimum x, minimum y, maximum x, maximum y in the plane's system. All eight
// corners are mapped because under a rotation any of them may become an extreme.
void OPTCRV_3d_box_to_2d_box(const MTX4_s* matrix, const double box[6], double margin, double box2d[4]) {
  double corners[24];
  FACETOPS_ask_bounding_box_pts(box, corners);
  // Inverted start values let the first corner set all four limits.
  box2d[0] = box2d[1] = 1e300;
  box2d[2] = box2d[3] = -1e300;
  for (int i = 0; i < 8; ++i) {
    double p[2];
    ARC_SPLINE_transform_pt_vec_3d_to_2d(corners + 3 * i, nullptr, matrix->m, p, nullptr);
    box2d[0] = std::min(box2d[0], p[0]);
    box2d[1] = std::min(box2d[1], p[1]);
    box2d[2] = std::max(box2d[2], p[0]);
    box2d[3] = std::max(box2d[3], p[1]);
  }
  box2d[0] -= margin;
  box2d[1] -= margin;
  box2d[2] += margin;
  box2d[3] += margin;
}

void OPTCRV_cre_bounded_plane(const MTX4_s* matrix, const double r[4], int* body) {
  *body = 0;
  // The corners run counterclockwise about the plane's z axis, starting at the upper right: r of
  // {0, 0, 4, 2} gives (4,2), (0,2), (0,0), (4,0). Keep this order when editing, since it fixes
  // the sense of the loop.
  const VX_VECTOR_s corners[4] = {{r[2], r[3], 0}, {r[0], r[3], 0}, {r[0], r[1], 0}, {r[2], r[1], 0}};
  VX_AXIS2_sf_s basis;
  basis_of(matrix, &basis);
  // A zero body is treated as a failure even if the kernel returns no error code.
  if (Vorn::Error::KernelCode([&] { return VX_BODY_create_sheet_planar(4, corners, &basis, body); }) != 0 || *body == 0)
    OPTCRV_RAISE("VX_BODY_create_sheet_planar failed.");
}

// plane_matrix places the sheet in space, while to_plane_matrix maps the boxes into the plane's
// system, so the two must be inverses of each other. One of the boxes may be null; with two, the
// sheet covers their union.
void OPTCRV_trim_sec_plane(const MTX4_s* plane_matrix, const MTX4_s* to_plane_matrix, const double* box1,
                           const double* box2, int type, const double values[2], double margin, int* body) {
  *body = 0;
  if (!box1 && !box2) OPTCRV_RAISE("Neither bounding box is input.");
  double r[4] = {1e300, 1e300, -1e300, -1e300};
  for (const double* b : {box1, box2}) {
    if (!b) continue;
    double b2[4];
    OPTCRV_3d_box_to_2d_box(to_plane_matrix, b, margin, b2);
    r[0] = std::min(r[0], b2[0]);
    r[1] = std::min(r[1], b2[1]);
    r[2] = std::max(r[2], b2[2]);
    r[3] = std::max(r[3], b2[3]);
  }
  r[0] -= margin;
  r[1] -= margin;
  r[2] += margin;
  r[3] += margin;
  // Type 1 fixes the lower x side, type 2 the upper one and type 12 both. This happens after the
  // margins are added, so a fixed side lies exactly at its value. The y sides always come from the
  // boxes.
  if (type == 1 || type == 12) r[0] = values[0];
  if (type == 2 || type == 12) r[2] = values[1];
  OPTCRV_cre_bounded_plane(plane_matrix, r, body);
}

// Creates an unbounded kernel plane and returns 0 if that fails. The point is converted to kernel
// units; the directions need no scaling.
tag_t OPTCRV_ask_kv_plane(const double point[3], const double normal[3], const double reference[3]) {
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &to_part, &to_kernel);
  VX_PLANE_sf_s sf;
  sf.basis_set.location = VX_VECTOR_s{point[0] * to_kernel, point[1] * to_kernel, point[2] * to_kernel};
  double axis[3] = {normal[0], normal[1], normal[2]};
  VEC3_unitize(axis, 1e-10, nullptr, axis);
  sf.basis_set.axis = VX_VECTOR_s{axis[0], axis[1], axis[2]};
  double ref[3];
  // A reference no longer than 1e-10 counts as absent, and some perpendicular to the normal takes
  // its place.
  const bool given = dot(reference, reference) > 1e-20;
  if (given) {
    copy(reference, ref);
  } else {
    VEC3_ask_perpendicular(axis, ref);
    VEC3_unitize(ref, 1e-10, nullptr, ref);
  }
  sf.basis_set.ref_direction = VX_VECTOR_s{ref[0], ref[1], ref[2]};
  int plane = 0;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (Vorn::Error::KernelCode([&] { return VX_PLANE_create(&sf, &plane); }) != 0)
      OPTCRV_RAISE("VX_PLANE_create failed.");
  }) != 0;
  // A given reference may be unusable, for example parallel to the normal, so the creation is
  // tried once more with a zero reference direction. If this fails too, plane is still 0.
  if (rc != 0 && given) {
    sf.basis_set.ref_direction = VX_VECTOR_s{0, 0, 0};
    plane = 0;
    Vorn::Error::KernelCode([&] { return VX_PLANE_create(&sf, &plane); });
  }
  return static_cast<tag_t>(plane);
}

// Point, values and margin are scaled by pxsfac[0] here, but the box is passed on untouched, so
// the caller must supply it already in kernel units, as the 'p' box queries do.
void OPTCRV_create_trim_kv_plane(const double point[3], const double normal[3], const double x_direction[3],
                                 const double box[6], int type, const double values[2], double margin, int* body) {
  const double k = pxsfac[0];
  double origin[3];
  scale(point, k, origin);
  const double scaled[2] = {values[0] * k, values[1] * k};
  MTX4_s system, inverse;
  arcspl::local_csys_from_x(origin, x_direction, normal, &system, &inverse);
  OPTCRV_trim_sec_plane(&system, &inverse, box, nullptr, type, scaled, margin * k, body);
}

// Returns nonzero after a reported failure and leaves result at 0 in that case. A bounded request
// with neither a curve nor an entity produces an unbounded plane; if both are given, the curve
// sets the size.
int OPTCRV_create_trim_kv_plane_2(const double point[3], const double normal[3], int bounded, tag_t curve,
                                  tag_t entity, tag_t* result) {
  *result = 0;
  return VORN_REPORT_AND_CONTINUE({
    if (bounded && (curve || entity)) {
      const double margin = 20 * srfc1[0];
      double box[6];
      if (curve)
        OPTCRV_ask_box_of_curve(curve, margin, 'p', box);
      else
        OPTCRV_ask_kv_entity_box_in_req_units(entity, 'p', box);
      // With type 0 the sheet follows the box alone and neither of these values is applied.
      const double values[2] = {-1e19, 1e19};
      double x[3];
      VEC3_ask_perpendicular(normal, x);
      int body = 0;
      OPTCRV_create_trim_kv_plane(point, normal, x, box, 0, values, margin, &body);
      *result = static_cast<tag_t>(body);
    } else {
      const double zero[3] = {0, 0, 0};
      *result = OPTCRV_ask_kv_plane(point, normal, zero);
    }
  }) != 0;
}

// Cuts a sample to the part between two points and moves it onto the trimmed curve. A nonzero
// trimmed_curve is used as that curve; otherwise one is made here and returned. Both points are
// overwritten with the ends of the trimmed curve. Samples on surfaces or with derivatives above
// first order are refused.
void OPTCRV_curvsamp_trim_to_pts(tag_t curve, curvsamp_s* s, double* point_1, double* point_2, const double* tols,
                                 tag_t* trimmed_curve, curvsamp_s** trimmed) {
  *trimmed = nullptr;
  if (!point_1 || !point_2) OPTCRV_RAISE("One trimming point is not input.");
  if (curve == 0) OPTCRV_RAISE("The original curve is not input.");
  if (!s) OPTCRV_RAISE("The original curve sample is not input.");
  const double tol = tols[0];
  CurveTag made;
  Sample work, result, breaks_sample;
  Vorn::PoolArray<KNOT_DATA> breaks;
  VORN_WITH_SITE({
    Curve given(evcrvu(curve));
    if (!given) OPTCRV_RAISE("The original curve is not input.");
    tag_t tag = *trimmed_curve;
    if (tag == 0) {
      const double both[2] = {tol, tol};
      OPTCRV_trim_curve_to_pts(curve, point_1, point_2, both, made.out());
      tag = made.get();
    }
    Curve cut(evcrvu(tag));
    if (!cut) OPTCRV_RAISE("The trimmed curve is missing.");
    double u[2];
    EVC_ask_curve_limits(cut.get(), u);
    point_at(cut.get(), u[0], point_1);
    point_at(cut.get(), u[1], point_2);
    if (s->deriv_order > 1) OPTCRV_RAISE("The function does not currently handle derivatives of order > 1.");
    if (s->side_level > 0) OPTCRV_RAISE("The function does not currently handle curves on surfaces.");
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;

    Point3 q1{point_1[0], point_1[1], point_1[2]}, q2{point_2[0], point_2[1], point_2[2]};
    double t1, t2;
    int between1, between2, k1, k2;
    OPTCRV_curvsamp_place_xyz_pt(&q1, tol, s, &t1, &between1, &k1);
    OPTCRV_curvsamp_place_xyz_pt(&q2, tol, s, &t2, &between2, &k2);
    curvsamp_s* from = s;
    int m = k1, g = k2;
    if (between1 || between2) {
      // Inserting a point changes the sample, so it is done on a copy. If both points already lie
      // on slots, from remains the caller's sample, which is then just read.
      OPTCRV_curvsamp_copy(s, s->last + 1, work.slot());
      if (!work) OPTCRV_RAISE("The copy of the original curve sample failed.");
      from = work.get();
    }
    const double limits[2] = {tol, 3 * tol};
    auto insert = [&](Point3& q, bool first_point, double* t) {
      Point3 foot;
      OPTCRV_ask_dist_pt_to_curve_with_sample(given.get(), s, &q, 1, limits, t, &foot);
      const int end = first_point ? from->first : from->last;
      // In a closed sample the first and last slots share a position, so the projection may report
      // either parameter. The first point is tied to the start and the second to the end.
      if (distance(q, from->points[end]) <= tol) *t = from->parms[end];
      int status, slot;
      OPTCRV_curvsamp_insert_by_parm(given.get(), *t, tol, from, &status, &slot);
      return slot;
    };
    auto on_slot = [&](const Point3& q, bool first_point, int k, double* t) {
      const int end = first_point ? from->first : from->last;
      if (distance(q, from->points[end]) <= tol) {
        *t = from->parms[end];
        return end;
      }
      *t = from->parms[k];
      return k;
    };
    if (between1)
      m = insert(q1, true, &t1);
    else
      m = on_slot(q1, true, k1, &t1);
    if (between2) {
      g = insert(q2, false, &t2);
      // With t1 above t2, the second point was inserted ahead of the first and shifted it: a first
      // point at slot 7 moves to 8 when the second goes in at 3. Inserting t1 again yields its
      // current slot.
      if (t1 > t2) {
        int status;
        OPTCRV_curvsamp_insert_by_parm(given.get(), t1, tol, from, &status, &m);
      }
    } else {
      g = on_slot(q2, false, k2, &t2);
    }
    if (periodic && t1 > t2) {
      Sample head, tail;
      // The part wraps around the seam. With slots 0 to 10, m at 8 and g at 3, it is 8 to 10
      // followed by 1 to 3; the first slot is left out because it repeats the last.
      OPTCRV_curvsamp_copy_part(from, m, from->last, head.slot());
      OPTCRV_curvsamp_copy_part(from, from->first + 1, g, tail.slot());
      double gap[2] = {tol, 2.4};
      const int code = std::min(from->breaks[from->last], from->breaks[from->first]);
      curvsamp_s* joined = nullptr;
      // Both parts are released from their holders, so the join takes them over and the joined
      // sample is the one left to hold.
      OPTCRV_curvsamp_join_2(head.release(), tail.release(), 0, code, gap, &joined);
      result.reset(joined);
    } else {
      OPTCRV_curvsamp_copy_part(from, std::min(m, g), std::max(m, g), result.slot());
    }
    if (!result) OPTCRV_RAISE("The trimmed curve sample failed to be extracted from the original.");

    // Corners and tangent breaks of the trimmed curve.
    const double knot_tols[4] = {tol, 2.4, OPTCRV_ask_flatness_tol_from_cu(given.get(), 10.0), 0.001};
    int knot_count = 0, break_count = 0;
    Vorn::PoolArray<double> kv;
    OPTCRV_ask_c0_and_c1_knots(cut.get(), 1, 0, 1, knot_tols, &knot_count, kv.out(), &break_count, breaks.out());
    if (break_count >= 3) {
      // With fewer than three breaks breaks_sample stays empty, and the search for matching breaks
      // below is skipped.
      const int order = result->d1 ? 1 : 0;
      OPTCRV_curvsamp_init(order, 0, breaks_sample.slot());
      OPTCRV_curvsamp_allo(break_count, order, 0, 0, breaks_sample.get());
      for (int i = 0; i < break_count; ++i) {
        double e[6];
        if (evcrve(cut.get(), 1, breaks[i].value, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
        // Sample break codes run opposite to knot kinds: kind 3 becomes 0, kind 2 becomes 1 and
        // kind 1 becomes 2.
        write_slot(breaks_sample.get(), i, e, breaks[i].value, e + 3, 3 - kind(breaks[i]));
      }
      breaks_sample->last = break_count - 1;
    }

    // The trimmed sample onto the trimmed curve.
    curvsamp_s* r = result.get();
    for (int i = r->first; i <= r->last; ++i) {
      double e[6];
      if (i == r->first || i == r->last) {
        // The end slots take the curve limits directly instead of a projection, so the sample and
        // the curve end at identical points and parameters. Both get break code 0.
        const double t = i == r->first ? u[0] : u[1];
        if (evcrve(cut.get(), 1, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
        write_slot(r, i, e, t, e + 3, 0);
        continue;
      }
      double t = 0.0, c[6];
      int status = 0;
      OPTCRV_ask_dist_pt_to_curve_tag(2, 1, 3 * tol, xyz(r->points[i]), tag, 0, 0, 0, &t, c, &status);
      if (status == -1 || status > 3) OPTCRV_RAISE("The 1st call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
      int twin = -1;
      // Slots with a code below 2 are matched with the computed breaks by distance, and the first
      // one within tol wins.
      if (r->breaks[i] < 2 && breaks_sample)
        for (int j = 0; j <= breaks_sample->last && twin < 0; ++j)
          if (distance(r->points[i], breaks_sample->points[j]) <= tol) twin = j;
      if (twin >= 0) {
        const curvsamp_s* b = breaks_sample.get();
        // A matched slot takes the exact position, parameter and derivative of the break, which a
        // projection would only approximate; its own break code is kept.
        write_slot(r, i, xyz(b->points[twin]), b->parms[twin], b->d1 ? xyz(b->d1[twin]) : nullptr, -1);
      } else {
        write_slot(r, i, c, t, c + 3, -1);
      }
    }
  });
  // A curve made here passes to the caller now; a tag that the caller supplied is left as it was.
  if (made.get() != 0) *trimmed_curve = made.release();
  *trimmed = result.release();
}

}  // extern "C"
