// Curves brought into a plane as clean samples and planar B-curves, their
// least-squares planes, and B-curve edits in place.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_planar_curves.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docshape/gen_vxtpad.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/mtx4.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_cusp.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_transform.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "numerics/vec3.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "foundry/holders.h"
#include "foundry/error_kit.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

constexpr const char* kPlanarUnit = arcspl::kDiscrete;

// A macro and not a function, so that __LINE__ names the place that failed.
#define PLANAR_RAISE(text) ERROR_raise(kPlanarUnit, __LINE__, OPTCRV_ERR, "%s", text)


// Indices 0, 5, 10 and 15 are the multiples of 5 below 16, which is the diagonal of a 4 by 4
// matrix.
void planar_identity(MTX4_s* m) {
  for (int i = 0; i < 16; ++i) m->m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The sample's z set to 0 (flatten 3); other options keep it.
void planar_flatten(int flatten, curvsamp_s* s) {
  if (flatten != 3) return;
  // With an identity matrix x and y stay put, and option 3 alone has an effect.
  MTX4_s id;
  planar_identity(&id);
  OPTCRV_curvsamp_transform(&id, 3, s);
}

// A coincident run (p, p + 1) at a reset steep break collapses into one
// smooth slot.
void planar_merge_reset_breaks(const curvsamp_s* copy, int count, const int* slots, int periodic, double t0,
                               curvsamp_s* s) {
  // The slots index the reduced copy, whose numbering differs from that of s. Each break is
  // therefore found again in s by its position, not by its index.
  for (int k = 0; k < count; ++k) {
    if (slots[k] < copy->first || slots[k] > copy->last) continue;
    Point3 p = copy->points[slots[k]];
    double t = 0;
    int between = 0, slot = -1;
    OPTCRV_curvsamp_place_xyz_pt(&p, t0, s, &t, &between, &slot);
    // Skipped unless the point falls on a slot of s; a place between two slots has no run to
    // merge.
    if (between != 0 || slot < s->first || slot > s->last) continue;
    int run[2] = {-1, -1};
    const int n = OPTCRV_curvsamp_ask_coincident_pts_at_pt(periodic, slot, t0, s, run);
    // Exactly two neighbouring slots are merged. A run across the seam of a periodic curve fails
    // the run[0] + 1 test and is left alone.
    if (n > 1 && run[0] >= 0 && run[1] == run[0] + 1 && run[1] <= s->last) {
      // The kept slot is marked smooth first, and the later one of the pair is removed, so run[0]
      // still names the same point afterwards.
      s->breaks[run[0]] = 2;
      OPTCRV_curvsamp_remove_slot(run[1], s);
    }
  }
}

// Slots of coincident runs at soft breaks become smooth.
void planar_smooth_coincident_runs(int periodic, double t0, curvsamp_s* s) {
  // The original last slot limits the number of rounds, because i is moved by the runs found and
  // could otherwise be set back without end.
  const int last = s->last;
  int steps = 0;
  for (int i = 1; i < s->last && steps < last - 1; ++i, ++steps) {
    if (s->breaks[i] <= 0) continue;
    int run[2] = {-1, -1};
    if (OPTCRV_curvsamp_ask_coincident_pts_at_pt(periodic, i, t0, s, run) <= 1) continue;
    int f = run[0];
    const int l = run[1];
    // A run with its last slot below its first wraps around the seam. Seen from slot 1, the part
    // at the start of the sample is handled, from 0 to l.
    if (i == 1) {
      if (l < f) f = 0;
      i = l;
    } else {
      // Seen from a later slot, a wrapped run is followed to the end of the sample: with last 10
      // and a run from 9 to 0, i becomes 10. Otherwise i jumps to the end of the run so it is not
      // searched twice.
      i = l < f ? s->last : l;
    }
    // The limits keep the break codes of slot 0 and of the last slot untouched, even when the run
    // reaches them.
    for (int k = std::max(f, 1); k <= std::min(i, s->last - 1); ++k) s->breaks[k] = 2;
  }
}

// The entity takes the B-curve data and keeps its tag: a part entity
// through a new spline entity of the part whose data replace its own, a
// free curve in place.
void planar_give_data(tag_t curve, const BCURVE_DATA* data) {
  if (!data) PLANAR_RAISE("The B-curve data are missing.");
  // A tag that is not a part entity has its data written straight into it; there, 0 means success.
  if (!RM_is_entity(curve)) {
    if (j0990c(curve, data) != 0) PLANAR_RAISE("The B-curve data could not be written into the curve.");
    return;
  }
  const tag_t made = k09evb(data);
  if (!made) PLANAR_RAISE("The B-curve entity could not be made.");
  RM_condemn_entity_quick(made);
  // On failure the new entity would be left behind in the part, so it is logged for deletion
  // before the error is raised.
  if (RM_replace_object_data(curve, made) != 0) {
    UPDATE_log_entity_to_delete(made);
    PLANAR_RAISE("The call to RM_replace_object_data failed.");
  }
}

// The entity takes the geometry of another curve entity, which goes.
void planar_take_curve(tag_t curve, tag_t* source) {
  // The extracted data belongs to a local holder. The source is freed after its data has been
  // handed over, so if an error is raised the source tag is still valid and remains the caller's
  // to free.
  arcspl::BCurve data(es0950(*source));
  if (!data.get()) PLANAR_RAISE("The curve is not a B-curve.");
  planar_give_data(curve, data.get());
  EVM_free_wb_curve(source);
}

}  // namespace

extern "C" {

// Samples a curve in the section plane and, unless the reduced mode is 0, cleans the sample and
// fits a B-curve to it. On success the caller owns the sample, the evaluator and the fitted curve.
// On failure these three stay null and a nonzero code is returned, though the matrices may have
// been written.
int ARC_SPLINE_ask_discrete_curve_in_plane_2(tag_t curve, const double origin[3], const double y_direction[3],
                                             const double normal[3], int flatten, int mode, int fit_option,
                                             const double* tols, curvsamp_s** sample, OZ_CURVE_struct_s** evaluator,
                                             tag_t* fitted, MTX4_s* to_absolute, MTX4_s* to_section) {
  *sample = nullptr;
  *evaluator = nullptr;
  *fitted = 0;
  bool resample = false, fit_offset = false;
  // The mode carries a flag in its size: 1001 means mode 1 with resampling, 102 means mode 2 with
  // the fit offset. The rest of the function sees the reduced value.
  if (mode >= 1000) {
    resample = true;
    mode -= 1000;
  } else if (mode >= 100 && mode <= 999) {
    fit_offset = true;
    mode -= 100;
  }
  const int level = mode == 0 ? 1 : 2;
  // In mode 0 any nonzero flatten becomes 3. In other modes 0 becomes 3 too, and a value such as 1
  // is kept, which turns flattening off.
  if (mode == 0 && flatten != 0) flatten = 3;
  if (mode != 0 && flatten == 0) flatten = 3;
  // The holders live outside the guarded block, so what they own survives to be released on
  // success and is freed if a step raises.
  Sample s, copy;
  Curve plane, fit;
  CurveTag made;
  Vorn::PoolArray<int> reset_slots, reset_codes;
  const int code = Vorn::Error::report_and_continue(kPlanarUnit, __LINE__, [&] {
    const double t0 = tols[0];
    const double reduction[6] = {tols[0], tols[1], tols[2], tols[3], tols[4], 45.0};
    const double corners[4] = {tols[0], tols[1], 15.0, 15.0};
    ARC_SPLINE_cre_local_csys(Point3{origin[0], origin[1], origin[2]},
                              Vector3{y_direction[0], y_direction[1], y_direction[2]},
                              Vector3{normal[0], normal[1], normal[2]}, to_absolute, to_section);
    MTX4_s id;
    planar_identity(&id);
    // A frame within 1e-10 of identity is set to exact identity and the curve is evaluated
    // directly. Otherwise a curve brought into section coordinates is evaluated, and the sample's
    // z is the height above the plane.
    if (MTX4_is_equal(to_absolute->m, id.m, 1e-10)) {
      *to_absolute = id;
      *to_section = id;
      plane.reset(evcrvu(curve));
    } else {
      plane.reset(ARC_SPLINE_ask_planar_curve_in_plane(curve, to_section));
    }
    if (!plane) PLANAR_RAISE("The input curve is missing.");
    OPTCRV_ask_discrete_curv_with_post_process(plane.get(), 0, 1, level, 1, 1, tols, s.out());
    if (!s) PLANAR_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    // Returns from the guarded block, not from the function. The plane evaluator stays alive
    // because in this mode it is the one handed out, and no curve is fitted.
    if (mode == 0) {
      planar_flatten(flatten, s.get());
      return;
    }
    // The curve counts as flat when the heights tested stay within the distance tolerance; it then
    // needs no repair of breaks caused by flattening.
    bool flat = true;
    for (int i = s->first; i < s->last && flat; ++i) flat = std::fabs(s->points[i].z) <= t0;
    if (flat) {
      planar_flatten(flatten, s.get());
    } else {
      // The steep breaks are looked for on a reduced copy, so that s keeps its full set of points
      // until the breaks have been carried over.
      OPTCRV_curvsamp_copy(s.get(), s->last + 1, copy.out());
      int corner_count = 0, seam = 0;
      OPTCRV_curvsamp_reduction(1, reduction, copy.get(), &corner_count, &seam);
      int count = 0;
      if (OPTCRV_reset_steep_breaks_of_curve(0, 2, 3, plane.get(), copy.get(), corners, &count, reset_slots.out(),
                                             reset_codes.out()) != 0)
        PLANAR_RAISE("The call to OPTCRV_reset_steep_breaks_of_curve failed.");
      const double periodic_tols[2] = {t0, 0.001};
      // Measured before the merge and the flattening change the points.
      const int periodic = OPTCRV_curvsamp_is_periodic(s.get(), 0, periodic_tols);
      // Must precede the flattening: the points are matched by x, y and z, and the copy still has
      // its heights.
      if (reset_slots) planar_merge_reset_breaks(copy.get(), count, reset_slots.get(), periodic, t0, s.get());
      planar_flatten(flatten, s.get());
      // Must follow the flattening, since points that differed in height alone coincide from here
      // on and would otherwise stand as false breaks.
      planar_smooth_coincident_runs(periodic, t0, s.get());
      int removed = 0;
      if (OPTCRV_curvsamp_clean_neighborhoods_of_pts(reduction, 1, 2, s.get(), &removed) != 0)
        PLANAR_RAISE("The call to OPTCRV_curvsamp_clean_neighborhoods_of_pts failed.");
      copy.reset();
    }
    int removed = 0;
    if (OPTCRV_curvsamp_remove_fake_double_corners(corners, s.get(), &removed) != 0)
      PLANAR_RAISE("The call to OPTCRV_curvsamp_remove_fake_double_corners failed.");
    int corner_count = 0, seam = 0;
    OPTCRV_curvsamp_reduction(2, reduction, s.get(), &corner_count, &seam);
    // Needs the plane evaluator, so it has to run before that is freed below.
    if (flat) OPTCRV_curvsamp_remove_lopsided_pts(plane.get(), 10.0, s.get(), &removed);
    // The sample no longer refers to the plane evaluator.
    if (s->geom && s->geom->curve == plane.get()) s->geom->curve = nullptr;
    plane.reset();
    // The flag is passed on in the fit option: with fit_option 3 the value is 103 for the fit
    // offset, 1003 for resampling and 3 for neither.
    const int option = fit_option + (fit_offset ? 100 : (resample ? 1000 : 0));
    OPTCRV_curvsamp_fit_bcurve(s.get(), tols, option, made.out());
    if (!made.get()) PLANAR_RAISE("The call to OPTCRV_curvsamp_fit_bcurve failed.");
    if (EVM_hide_logical_req(false)) OPTCRV_display_curve_x(made.get(), nullptr, 'r', 7);
    RM_condemn_entity_quick(made.get());
    fit.reset(evcrvu(made.get()));
    if (!fit) PLANAR_RAISE("The fitted curve cannot be evaluated.");
    // With either flag the sample is taken anew from the fitted curve. Otherwise the cleaned
    // sample of the input curve is kept and just reduced further.
    if (fit_offset || resample) {
      OPTCRV_ask_discrete_curv_with_post_process(fit.get(), 0, 1, 1, 1, 1, tols, s.out());
      if (!s) PLANAR_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    } else {
      OPTCRV_curvsamp_reduction(1, reduction, s.get(), &corner_count, &seam);
    }
  });
  if (code != 0) {
    // The evaluators are declared after the sample and so are destroyed before it. Clearing the
    // link keeps the sample from pointing at a freed evaluator while it is itself released.
    if (s && s->geom) s->geom->curve = nullptr;
    return code;
  }
  *evaluator = mode == 0 ? plane.release() : fit.release();
  *fitted = made.release();
  *sample = s.release();
  return 0;
}

// Runs the function above with fit option 3 and turns a positive code into a raised error, for
// callers that work without return codes.
void ARC_SPLINE_ask_discrete_curve_in_plane(tag_t curve, const double origin[3], const double y_direction[3],
                                            const double normal[3], int flatten, int mode, const double* tols,
                                            curvsamp_s** sample, OZ_CURVE_struct_s** evaluator, tag_t* fitted,
                                            MTX4_s* to_absolute, MTX4_s* to_section) {
  const int code = ARC_SPLINE_ask_discrete_curve_in_plane_2(curve, origin, y_direction, normal, flatten, mode, 3,
                                                            tols, sample, evaluator, fitted, to_absolute, to_section);
  if (code > 0)
    ERROR_raise(kPlanarUnit, __LINE__, code, "%s", "The call to ARC_SPLINE_ask_discrete_curve_in_plane_2 failed.");
}

// Fits a least-squares plane to a curve. A sample passed in is used and stays in place; if there
// is none, one is made and handed to the caller on success. Returns 1 when the sample could not be
// made and 2 for other failures.
int ARC_SPLINE_cre_lsfit_plane_of_curve(OZ_CURVE_struct_s* evaluator, const double* tols, curvsamp_s** sample,
                                        PLN3_s* plane, int* planar, double deviations[3]) {
  *planar = 0;
  int status = 0;
  Sample made;
  const int failed = VORN_REPORT_AND_CONTINUE({
    curvsamp_s* s = *sample;
    if (!s) {
      // Set ahead of the call so that an error raised inside it is also reported as 1, then put
      // back to 0 once the sample exists.
      status = 1;
      OPTCRV_ask_discrete_curv_with_post_process(evaluator, 0, 1, 1, 1, 1, tols, made.out());
      if (!made) PLANAR_RAISE("The curve sample failed to be produced.");
      status = 0;
      s = made.get();
    }
    const double criteria[3] = {tols[0], tols[1], 15.0};
    int fit_failed = 0;
    *planar = OPTCRV_curvsamp_fit_plane(0, 1, criteria, evaluator, s, 0, s->last, nullptr, plane, deviations,
                                        &fit_failed);
    if (fit_failed) PLANAR_RAISE("The call to OPTCRV_curvsamp_fit_plane failed.");
  }) != 0;
  if (failed) {
    if (*sample == nullptr) made.reset();
    return status != 0 ? status : 2;
  }
  if (!*sample) *sample = made.release();
  return 0;
}

// Fits the curve's own plane, builds a frame on it from the start tangent, and returns the curve
// refitted in that plane and carried back to absolute space. Returns 1 if the plane fit failed and
// 2 for other failures, with nothing left in fitted.
int ARC_SPLINE_project_curve_in_its_lsfit_plane(tag_t curve, int orient, const double reference[3],
                                                double x_direction[3], int unused_1, int unused_2, const double* tols,
                                                tag_t* fitted, int* planar, PLN3_s* plane, MTX4_s* to_absolute,
                                                MTX4_s* to_section) {
  (void)unused_1;
  (void)unused_2;
  *fitted = 0;
  *planar = 1;
  int status = 0;
  tag_t copy = 0;
  tag_t made = 0;
  Sample s;
  Curve ev;
  const int failed = VORN_REPORT_AND_CONTINUE({
    tag_t use = curve;
    if (orient) {
      double ends[6], tangents[6];
      OPTCRV_extract_end_pts_and_tans_of_curve(curve, ends, tangents);
      // ends holds the start point followed by the end point. The curve is turned round when its
      // end is nearer to the reference; equal distances keep the direction.
      if (Vorn::Math::distance(reference, ends + 3) < Vorn::Math::distance(reference, ends)) {
        // A copy is reversed so that the caller's curve keeps its direction.
        copy = GEN_VXTPAD_curve_copy_asleep(curve);
        if (!copy) PLANAR_RAISE("The curve could not be copied.");
        if (CURVE_reverse(copy) != 0) PLANAR_RAISE("The call to CURVE_reverse failed.");
        use = copy;
      }
    }
    ev.reset(evcrvu(use));
    if (!ev) PLANAR_RAISE("The input curve is missing.");
    double deviations[3];
    if (ARC_SPLINE_cre_lsfit_plane_of_curve(ev.get(), tols, s.slot(), plane, planar, deviations) != 0) {
      status = 1;
      PLANAR_RAISE("The call to ARC_SPLINE_cre_lsfit_plane_of_curve failed.");
    }
    double range[2], e[6];
    evcrvp(ev.get(), range);
    evcrve(ev.get(), 1, range[0], e);
    double T[3] = {e[3], e[4], e[5]}, N[3] = {plane->normal[0], plane->normal[1], plane->normal[2]};
    if (VEC3_unitize(T, 1e-10, nullptr, T) != 0) PLANAR_RAISE("The curve has a zero start derivative.");
    if (x_direction && dot(x_direction, x_direction) > 1e-20) {
      double c[3];
      cross(T, x_direction, c);
      // Turns the normal to the side of T x x_direction. With T = (1, 0, 0), x_direction = (0, -1,
      // 0) and N = (0, 0, 1) the product is (0, 0, -1), so N becomes (0, 0, -1).
      if (dot(N, c) < 0)
        for (double& v : N) v = -v;
    } else {
      // Without a usable x_direction the normal keeps its side, the tangent is adjusted to the
      // plane and the missing direction is derived as N x T: for N = (0, 0, 1) and T = (1, 0, 0)
      // it is (0, 1, 0).
      ARC_SPLINE_adjust_vec_on_pln(1, N, T);
      double c[3];
      cross(N, T, c);
      if (VEC3_unitize(c, 1e-10, nullptr, c) != 0) PLANAR_RAISE("The curve's start tangent is normal to its plane.");
      if (x_direction) Vorn::Math::copy(c, x_direction);
    }
    for (int k = 0; k < 3; ++k) plane->normal[k] = N[k];
    double y[3];
    cross(N, T, y);
    if (VEC3_unitize(y, 1e-10, nullptr, y) != 0) PLANAR_RAISE("The curve's start tangent is normal to its plane.");
    if (s && s->geom && s->geom->curve == ev.get()) s->geom->curve = nullptr;
    ev.reset();
    s.reset();
    curvsamp_s* fit_sample = nullptr;
    OZ_CURVE_struct_s* fit_ev = nullptr;
    ARC_SPLINE_ask_discrete_curve_in_plane(use, plane->origin, y, N, 3, 1, tols, &fit_sample, &fit_ev, &made,
                                           to_absolute, to_section);
    s.reset(fit_sample);
    if (s && s->geom) s->geom->curve = nullptr;
    ev.reset(fit_ev);
    OPTCRV_transform_curve_tag_wb(to_absolute->m, 'r', &made);
    // The reversed copy was only read.
    EVM_free_wb_curve(&copy);
  }) != 0;
  if (failed) {
    // Both tags start at 0 and are set as the work proceeds, so this cleans up whatever had been
    // made when the error came.
    EVM_free_wb_curve(&copy);
    EVM_free_wb_curve(&made);
    return status != 0 ? status : 2;
  }
  *fitted = made;
  return 0;
}

// Turns the curve into a B-curve under its own tag, so references to the tag stay good.
// former_type is written before the conversion and tells the caller what the curve was. A curve
// that is a B-curve already is left untouched, and the result is 0 in that case too.
int ARC_SPLINE_convert_to_bcurve(const double* tols, tag_t curve, int* former_type) {
  Curve ev, b;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!curve) PLANAR_RAISE("The input curve is missing.");
    ev.reset(evcrvu(curve));
    if (!ev) PLANAR_RAISE("The input curve is missing.");
    *former_type = ev.get()->type;
    if (ev.get()->type == OZ_CURVE_BCURVE) return;
    b.reset(EVC_convert_to_bcurve(ev.get(), 0, tols));
    if (!b || b.get()->type != OZ_CURVE_BCURVE) PLANAR_RAISE("The call to EVC_convert_to_bcurve failed.");
    planar_give_data(curve, static_cast<const BCURVE_DATA*>(b.get()->data));
  }) != 0;
  return failed;
}

// Presses a B-curve onto the plane z = 0. Other curve types are passed over silently, while a
// missing curve raises an error to the caller.
void ARC_SPLINE_adjust_bc_control_pts_on_xy(tag_t curve) {
  Curve ev(evcrvu(curve));
  if (!ev) PLANAR_RAISE("The input curve is missing.");
  if (ev.get()->type != OZ_CURVE_BCURVE) return;
  BCURVE_DATA* b = static_cast<BCURVE_DATA*>(ev.get()->data);
  // Poles are stored four numbers apart with z third, so pole 2 has its z at index 10. The x, y
  // and fourth values are kept, so the shape seen along z does not change.
  for (int i = 0; i < b->num_poles; ++i) b->poles[4 * i + 2] = 0.0;
  planar_give_data(curve, b);
}

// Smooths those breaks of a B-curve that do not count as corners under the tolerances, optionally
// just between two given end points. The work is done on a copy, and the curve takes the result
// when every step has succeeded. Returns 0 also when there was nothing to smooth.
int ARC_SPLINE_smooth_not_honored_corners_of_bcurve(const double* tols, const double* ends, tag_t curve) {
  // Only B-curves are smoothed (the copy of another curve may be one).
  if (Curve given(evcrvu(curve)); !given || given.get()->type != OZ_CURVE_BCURVE) return 0;
  tag_t copy = GEN_VXTPAD_curve_copy_asleep(curve);
  Curve ev(copy ? evcrvu(copy) : nullptr);
  if (!ev || ev.get()->type != OZ_CURVE_BCURVE) {
    // The evaluator is let go before the curve it was made from is freed.
    ev.reset();
    EVM_free_wb_curve(&copy);
    return 0;
  }
  Sample s;
  const int failed = VORN_REPORT_AND_CONTINUE({
    double vector[6] = {tols[0], tols[1], 0, 0, 0, 0};
    OPTCRV_ask_tols(6, vector);
    const double t0 = vector[0];
    OPTCRV_ask_discrete_curv_with_post_process(ev.get(), 0, 1, 1, 1, 1, vector, s.out());
    if (!s) PLANAR_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    double lo = s->parms[s->first], hi = s->parms[s->last];
    if (ends) {
      // The two points in ends narrow the parameter range from lo to hi, the first against the
      // start slot and the second against the end slot.
      for (int k = 0; k < 2; ++k) {
        const Point3 p{ends[3 * k], ends[3 * k + 1], ends[3 * k + 2]};
        Point3 foot;
        double d = 0, t = 0, position = 0;
        OPTCRV_curvsamp_dist_to_pt(vector, &p, s.get(), s->first, s->last, &d, &foot, &t, &position);
        const int slot = k == 0 ? s->first : s->last;
        // A foot within tolerance of the end slot takes that slot's own parameter. This matters on
        // a closed curve, where one place has two parameters and the search may return the one at
        // the other end.
        const bool at_end = Vorn::Math::distance(xyz(s->points[slot]), xyz(foot)) <= t0;
        (k == 0 ? lo : hi) = at_end ? s->parms[slot] : t;
      }
    }
    const double periodic_tols[2] = {t0, 0.001};
    const int periodic = OPTCRV_curvsamp_is_periodic(s.get(), 0, periodic_tols);
    for (int i = periodic ? s->first : s->first + 1; i < s->last; ++i) {
      // Just slots with break code 0 are candidates. The 1e-10 margin keeps a break that lies
      // right on the limit.
      if (s->breaks[i] != 0 || s->parms[i] < lo - 1e-10) continue;
      // Parameters rise along the sample, so no later slot can be in range.
      if (s->parms[i] > hi + 1e-10) break;
      // A real corner stays; what remains is a break too slight to count as one.
      if (OPTCRV_curvsamp_ask_is_slot_a_corner(ev.get(), nullptr, vector, s.get(), i)) continue;
      if (OPTCRV_smooth_point_of_bcurve(vector, 0, xyz(s->points[i]), &copy) > 0)
        PLANAR_RAISE("The call to OPTCRV_smooth_point_of_bcurve failed.");
    }
    planar_take_curve(curve, &copy);
  }) != 0;
  // The evaluator belongs to ev, so the sample gives up its link before it is released.
  if (s && s->geom) s->geom->curve = nullptr;
  // After success the copy has already been freed by planar_take_curve; after a failure it is
  // still held here.
  if (failed) EVM_free_wb_curve(&copy);
  return failed;
}

}  // extern "C"
