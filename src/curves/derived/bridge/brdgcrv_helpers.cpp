// Geometric helpers of the bridge curve: surface evaluation, closest points
// on curves and faces, directions within a face, coplanarity of the inputs,
// arc-length parameters, symmetry lines and entity look-ups.

#include <cmath>
#include <cstring>
#include <memory>

#include "curves/derived/bridge/brdgcrv_internal.h"
#include "docshape/animbb.h"
#include "docshape/mod_ui_maps.h"
#include "docutil/crv_props.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/box_curve.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "vxengine/vx.h"

namespace brdgcrv {

using namespace Vorn::Math;

// An edge of a solid counts as a curve. Every type not listed answers kPoint, so that answer does
// not prove that the entity is a point.
int entity_kind(tag_t entity) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  switch (type) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline:
    case kCurveType72:
      return kCurve;
    case kSolid:
      return subtype == kEdgeSubtype ? kCurve : subtype == kFaceSubtype ? kFace : kPoint;
    case kSheetFace:
      return kFace;
    default:
      return kPoint;
  }
}

// False covers a zero tag, a failed query and anything that is not an edge of a solid, so it does
// not mean that the entity can be used.
bool is_dead_edge(tag_t entity) {
  int type = 0, subtype = 0;
  if (!entity || RM_ask_entity_type_and_subtype(entity, &type, &subtype) != 0) return false;
  if (type != kSolid || subtype != kEdgeSubtype) return false;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  logical alive = false;
  // An edge without a kernel entity, or one the kernel cannot answer for, counts as dead.
  return !kernel || VX_ENTITY_is(kernel, &alive) != 0 || !alive;
}

// The reference is resolved first because the occurrence test needs the entity behind it. The
// geometry loaders here work on the result, which may be 0.
tag_t prototype_entity(tag_t tag) {
  tag_t e = BRDGCRV_get_rm_tag_from_om_tag(tag);
  if (e && OCC_is_occurrence(e)) e = OCC_ask_prototype_of_occ(e);
  return e;
}

OZ_CURVE_struct_s* load_curve(tag_t entity, int version) {
  if (!entity) return nullptr;
  return version <= 0 ? evcrvu(entity) : evcrvu_p(entity);
}

// BRDGCRV_check_dead_face answers true for a live face of a solid, so every other tag gives null.
// From version 76 on the surface is loaded for that version. The caller releases it with evsrff.
SURF* load_surface(tag_t face, int version) {
  if (!BRDGCRV_check_dead_face(face)) return nullptr;
  return version < 76 ? evsrfu(face) : evsrfu_ver(face, version);
}

// Linear map from 0..1 onto the curve's own limits: with limits 2 and 6, 0.25 gives 2 + 4 * 0.25 =
// 3. The value is not clamped.
double map_param(const OZ_CURVE_struct_s* curve, double normalised) {
  double lim[2] = {0, 1};
  evcrvp(curve, lim);
  return lim[0] + (lim[1] - lim[0]) * normalised;
}

// The box is ordered low u, high u, low v, high v.
bool surface_box(const SURF* surface, double box[4]) { return evsrfp(surface, box, nullptr) == 0; }

// Brings u into lo..hi by whole periods and answers its fraction of that range. With lo 0 and hi
// 4, u = 9 drops by two periods to 1 and gives 0.25, and u = -1 rises to 3 and gives 0.75.
double wrap_and_normalise(double u, double lo, double hi) {
  const double period = hi - lo;
  // Written as a negated comparison so that a NaN period is caught as well as an empty or reversed
  // range.
  if (!(period > 1e-12) || !std::isfinite(u)) return 0.0;
  // Whole periods at once: a value many periods off takes one step, and a
  // box without extent (no period) cannot loop.
  if (u < lo - 1e-10) u += std::ceil((lo - 1e-10 - u) / period) * period;
  // The margin keeps a value on the upper bound where it is: with 0..4, u = 4 stays and answers 1,
  // and u = 8 comes back to 4, not to 0.
  if (u > hi + 1e-10) u -= std::ceil((u - hi - 1e-10) / period) * period;
  double f = (u - lo) / period;
  // Rounding noise at the two ends is snapped, so callers get exactly 0 or 1 there.
  if (std::fabs(f) < 1e-10) f = 0.0;
  if (std::fabs(f - 1.0) < 1e-10) f = 1.0;
  return f;
}

// Null when the approximation raises an error. Otherwise the caller owns the result and must pass
// it to a surface or free it with ev4350.
BSURF_DATA* face_approx_surface(int kernel_face, double tolerance) {
  Vorn::ModlSurface::VXFaceApproximator approximator(kernel_face);
  approximator.m_algorithmVersion = 90;
  auto type = Vorn::ModlSurface::VXFaceApproximator::ApproximateFaceBox;
  double max_error = 0;
  Vorn::ModlMath::BSplineSurface* surface = nullptr;
  if (Vorn::Error::KernelCode([&] { surface = approximator.Approximate(type, 0, tolerance, &max_error); }) != 0)
    return nullptr;
  // The approximation is only the source for the surface built in the next step and is released on
  // return.
  const std::unique_ptr<Vorn::ModlMath::BSplineSurface> held(surface);
  return Vorn::ModlSurface::TQBsplineSurfaceFactory().CreateAbsBsplineSurface(held.get());
}

// Finds the point's parameters on the B-spline approximation of the face and normalises them over
// its box. uv is written only after every step has worked, so a failure leaves the caller's values
// alone.
bool face_approx_uv(int kernel_face, double tolerance, const double point[3], double uv[2]) {
  BSURF_DATA* bs = face_approx_surface(kernel_face, tolerance);
  if (!bs) return false;
  // A B-spline's valid range runs from knot order - 1 to knot num_poles. With order 4, 6 poles and
  // knots 0 0 0 0 1 2 3 3 3 3, these are knots 3 and 6, giving 0 to 3.
  const double box[4] = {bs->knots_u[bs->order_u - 1], bs->knots_u[bs->num_poles_u], bs->knots_v[bs->order_v - 1],
                         bs->knots_v[bs->num_poles_v]};
  // Once the surface is made, only the surface is released here. If making it fails, the data must
  // be freed separately.
  const Vorn::Owned<SURF, evsrff> surface(SURF_create_bsurf(bs));
  if (!surface) {
    ev4350(bs);
    return false;
  }
  if (!(box[1] > box[0]) || !(box[3] > box[2])) return false;
  double at[2] = {0, 0};
  if (em76b(surface.get(), point, at) != 0) return false;
  uv[0] = wrap_and_normalise(at[0], box[0], box[1]);
  uv[1] = wrap_and_normalise(at[1], box[2], box[3]);
  return true;
}

// After the BoxCurve test each curve is represented by its two end points alone, which describe it
// fully only when it is straight. Other curves must be compared by their planes, as
// BRDGCRV_input_objects_coplanar does after this test.
bool curves_coplanar(tag_t a, tag_t b) {
  const Vorn::CurveRecord ca(evcrvu(a)), cb(evcrvu(b));
  if (!ca || !cb) return false;
  int na = 0, nb = 0;
  double box[12], ext[3];
  if (BoxCurve(ca.get(), nullptr, &na, box, ext) != 0 || na != 1) return false;
  if (BoxCurve(cb.get(), nullptr, &nb, box, ext) != 0 || nb != 1) return false;
  double la[2], lb[2], a0[3], a1[3], b0[3], b1[3];
  evcrvp(ca.get(), la);
  evcrvp(cb.get(), lb);
  evcrve(ca.get(), 0, la[0], a0);
  evcrve(ca.get(), 0, la[1], a1);
  evcrve(cb.get(), 0, lb[0], b0);
  evcrve(cb.get(), 0, lb[1], b1);
  double d1[3], d2[3], w[3];
  difference(a1, a0, d1);
  difference(b1, b0, d2);
  // Parallel lines always share a plane. The angle is 1e-5 degrees in radians, passed as its sine.
  if (VEC3_is_parallel(d1, d2, std::sin(1.7453292519943283e-7))) return true;
  // Lines that start at the same point share a plane too. Leaving here also keeps the connecting
  // vector w from vanishing in the cross products below.
  if (distance(a0, b0) <= EQ_ask_length_tolerance()) return true;
  difference(a0, b0, w);
  double x1[3], x2[3], x3[3];
  // In one plane, all three products point along its normal. Take a0 = (0,0,0), d1 = (1,0,0), b0 =
  // (1,2,0), d2 = (0,1,0): they are (0,0,2), (0,0,-1) and (0,0,-1). Raising b0 to z = 1 turns the
  // first into (0,-1,2), and the test fails.
  cross(w, d1, x1);
  cross(w, d2, x2);
  cross(d2, d1, x3);
  return VEC3_is_parallel(x1, x2, 1e-9) && VEC3_is_parallel(x1, x3, 1e-9);
}

// The first end is always required; the second may be missing only when a symmetry object takes
// its place. Curves and faces are loaded as a trial and released again, while a point passes on
// its kind alone.
bool inputs_alive(const BRDGCRV_s* rec) {
  if (!rec->end_object[0]) return false;
  if (!rec->symmetry_object && !rec->end_object[1]) return false;
  for (int end = 0; end < 2; ++end) {
    const tag_t object = rec->end_object[end];
    if (!object) continue;
    const int kind = BRDGCRV_get_object_type(end, const_cast<BRDGCRV_s*>(rec));
    if (kind == kNone) return false;
    if (kind == kCurve) {
      const Vorn::CurveRecord c(load_curve(prototype_entity(object), 1));
      if (!c) return false;
    } else if (kind == kFace) {
      const tag_t face = prototype_entity(object);
      if (!BRDGCRV_check_dead_face(face)) return false;
      SURF* s = evsrfu(face);
      if (!s) return false;
      evsrff(s);
    }
  }
  return true;
}

}  // namespace brdgcrv

using namespace Vorn::Math;
using brdgcrv::kBrdgcrvSource;

extern "C" {

// Each output may be null. d1 takes 6 doubles (du, dv), d2 takes 9 (duu, duv, dvv) and d3 takes
// 12. A derivative array is filled only when order reaches its level, and a negative order counts
// as 0.
void BRDGCRV_evaluate_surf(SURF* surface, double u, double v, int order, double* point, double* normal, double* d1,
                           double* d2, double* d3) {
  if (!surface) ERROR_internal(kBrdgcrvSource, __LINE__, "BRDGCRV_evaluate_surf: Input Error! NULL surface pointer.");
  EVM_surf_eval_data_s e{};
  const int k = order < 0 ? 0 : order;
  if (evsrfe(surface, u, v, k >= 2 ? 2 : k >= 1 ? 1 : 0, &e) != 0 && k == 0) evsrfe(surface, u, v, 1, &e);
  if (point) copy(e.point, point);
  if (normal) {
    // A normal needs the first derivatives, so an evaluation of order 0 is repeated with them
    // before the normal is read.
    if (k == 0) evsrfe(surface, u, v, 1, &e);
    copy(e.normal, normal);
  }
  if (k >= 1 && d1) {
    copy(e.du, d1);
    copy(e.dv, d1 + 3);
  }
  if (k >= 2 && d2) {
    copy(e.duu, d2);
    copy(e.duv, d2 + 3);
    copy(e.dvv, d2 + 6);
  }
  if (k >= 3 && d3) {
    // Third derivatives by central differences of the second, a step of
    // 1e-4 of the box (or of 1 without one) in each direction.
    double box[4] = {u - 1, u + 1, v - 1, v + 1};
    brdgcrv::surface_box(surface, box);
    const double hu = 1e-4 * (box[1] - box[0]), hv = 1e-4 * (box[3] - box[2]);
    EVM_surf_eval_data_s up{}, um{}, vp{}, vm{};
    // The evaluator is asked for second derivatives at most, so the third come from differences.
    // For S = u^3, duu is 6u, and (6(u + h) - 6(u - h)) / 2h gives 6. Differencing duu and dvv in
    // both directions yields all four mixed orders, so duv is not needed.
    evsrfe(surface, u + hu, v, 2, &up);
    evsrfe(surface, u - hu, v, 2, &um);
    evsrfe(surface, u, v + hv, 2, &vp);
    evsrfe(surface, u, v - hv, 2, &vm);
    for (int c = 0; c < 3; ++c) {
      d3[c] = (up.duu[c] - um.duu[c]) / (2 * hu);       // Suuu
      d3[3 + c] = (vp.duu[c] - vm.duu[c]) / (2 * hv);   // Suuv
      d3[6 + c] = (up.dvv[c] - um.dvv[c]) / (2 * hu);   // Suvv
      d3[9 + c] = (vp.dvv[c] - vm.dvv[c]) / (2 * hv);   // Svvv
    }
  }
}

// Answers 0 on success and 1 when the search fails, unlike the surface version, where 1 means
// found. out must hold 9 doubles: the search fills 7, and the rest stay zero.
int BRDGCRV_project_points_to_curve(tag_t curve, double* const point, double* const out) {
  if (!out || !point || !curve) ERROR_internal(kBrdgcrvSource, __LINE__, "BRDGCRV: Input data error.");
  int status = 0, kind = 0;
  void* data = nullptr;
  // Geometry held by the animation takes precedence over the stored curve. It is only borrowed, so
  // just the loaded record is released on return.
  ANIMBB_ask_geom_data(curve, &status, &kind, &data);
  const OZ_CURVE_struct_s* animated = status && data ? static_cast<const OZ_CURVE_struct_s*>(data) : nullptr;
  Vorn::CurveRecord loaded(animated ? nullptr : evcrvu(curve));
  const OZ_CURVE_struct_s* c = animated ? animated : loaded.get();
  if (!c) ERROR_internal(kBrdgcrvSource, __LINE__, "BRDGCRV: WB Tag Error: Invalid WB Tag. ");
  std::memset(out, 0, 9 * sizeof(double));
  double result[7];
  if (em015c(c, point, result) != 0) return 1;
  std::memcpy(out, result, sizeof result);
  return 0;
}

// Answers 1 when a foot was found; callers must test for exactly that, because out is filled in
// either case. out must have room for EM_SAMPLE_SIZE doubles.
int BRDGCRV_project_points_to_surface(tag_t face, double* const point, double* const out) {
  if (!out || !point || !face) ERROR_internal(kBrdgcrvSource, __LINE__, "BRDGCRV: Input data error.");
  int status = 0, kind = 0;
  void* data = nullptr;
  ANIMBB_ask_geom_data(face, &status, &kind, &data);
  const SURF* animated = status && data ? static_cast<const SURF*>(data) : nullptr;
  const Vorn::Owned<SURF, evsrff> loaded(
      animated ? nullptr : brdgcrv::load_surface(face, BSRF_crvfit_qur_vers()));
  const SURF* s = animated ? animated : loaded.get();
  // A grid of 11 by 11 samples supplies the start value for the local search that follows. A
  // surface that did not load gives no samples and ends in the same internal error.
  EM_surf_samples_s* samples = s ? em0159(s, 11, 11) : nullptr;
  if (!samples) ERROR_internal(kBrdgcrvSource, __LINE__, "unable to sample bdd->surf");
  double uv[2] = {0, 0};
  em0154(samples, point, uv);
  int found = -1;
  em0158ss(s, point, uv, out, &found);
  // Without a foot, out receives the start of the sample data, which is not the closest point.
  if (found != 1) std::memcpy(out, samples->values, EM_SAMPLE_SIZE * sizeof(double));
  em0159_free(samples);
  return found;
}

// Reports no status: on any failure uv and out_point keep what the caller put there.
// apply_reference_point relies on this by passing in the current face position.
void BRDGCRV_VXProjectPointOnSurface(tag_t face, double* const point, double tolerance, double* const uv,
                                     double* const out_point) {
  if (!face) return;
  const tag_t entity = brdgcrv::prototype_entity(face);
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  if (!kernel) return;
  // The kernel works in its own units: pxsfac[0] scales into them and pxsfac[1] scales back.
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_array_vector(1, &kernel, &p, &options, &result, &range); }) !=
          0 ||
      result != VX_range_result_found_c)
    return;
  // The (u, v) of the point on the face's approximation, normalised over its
  // box: the kernel's own parameters need not be the approximation's.
  const double foot[3] = {range.end.vector.x * pxsfac[1], range.end.vector.y * pxsfac[1],
                          range.end.vector.z * pxsfac[1]};
  double found[2];
  if (!brdgcrv::face_approx_uv(kernel, tolerance, foot, found)) return;
  uv[0] = found[0];
  uv[1] = found[1];
  if (out_point) {
    out_point[0] = range.end.vector.x * pxsfac[1];
    out_point[1] = range.end.vector.y * pxsfac[1];
    out_point[2] = range.end.vector.z * pxsfac[1];
  }
}

// The direction lies in the face and is perpendicular to the curve at the normalised parameter t.
// It is the surface normal crossed with the curve tangent: normal (0,0,1) and tangent (1,0,0) give
// (0,1,0), so reversing the curve reverses the result.
Vorn::Math::Vector3 BRDGCRV_get_perp_direction(tag_t curve, tag_t face, double t, bool* failed) {
  Vorn::Math::Vector3 zero{0, 0, 0};
  // Set at the start and cleared only at the very end, so every early return reports failure along
  // with the zero vector.
  if (failed) *failed = true;
  const tag_t c = brdgcrv::prototype_entity(curve), f = brdgcrv::prototype_entity(face);
  const Vorn::Owned<SURF, evsrff> surface(brdgcrv::load_surface(f, BSRF_crvfit_qur_vers()));
  const Vorn::CurveRecord record(c ? evcrvu(c) : nullptr);
  if (!surface || !record) return zero;
  // The point is in the first three values and the first derivative in the last three. The
  // projection reads only the point.
  double d[6];
  if (evcrve(record.get(), 1, brdgcrv::map_param(record.get(), t), d) != 0) return zero;
  double foot[11];
  if (BRDGCRV_project_points_to_surface(f, d, foot) != 1) return zero;
  double n[3];
  BRDGCRV_evaluate_surf(surface.get(), foot[0], foot[1], 0, nullptr, n, nullptr, nullptr, nullptr);
  double x[3];
  cross(n, d + 3, x);
  Vorn::Math::Vector3 out{0, 0, 0};
  // A vanishing tangent, or one along the normal, leaves no direction to normalise.
  if (!unit(x, 1e-10, xyz(out))) return zero;
  if (failed) *failed = false;
  return out;
}

// Two curves are tried as straight lines first and then by their planes. A curve and another
// object need the object's point in the curve's plane. Two objects that are not curves answer
// false.
bool BRDGCRV_input_objects_coplanar(tag_t* const objects) {
  if (!objects || !objects[0] || !objects[1]) return false;
  const tag_t a = brdgcrv::prototype_entity(objects[0]), b = brdgcrv::prototype_entity(objects[1]);
  const bool ca = brdgcrv::entity_kind(a) == brdgcrv::kCurve, cb = brdgcrv::entity_kind(b) == brdgcrv::kCurve;
  const double tol = srfc1[0];
  auto plane_of = [](tag_t curve, double n[3], double p[3]) {
    const Vorn::CurveRecord c(evcrvu(curve));
    return c && CRV_PROPS_calc_plane_of_curve(c.get(), n, p) == CRV_PROPS_planar;
  };
  auto point_in_plane = [&](tag_t point, const double n[3], const double c[3]) {
    double p[3], d[3];
    if (ES_ask_coordinates_of_point(point, p) != 0) return false;
    difference(p, c, d);
    // A point that coincides with the plane's own point has no direction and lies in the plane.
    // Otherwise the normalised vector makes s the sine of the angle off the plane, not a distance:
    // 0.001 off at a distance of 10 gives 0.0001.
    if (!unit(d, 0.0, d)) return true;
    const double s = dot(d, n);
    return s * s < tol * tol;
  };
  double n[3], c[3];
  if (ca && cb && brdgcrv::curves_coplanar(a, b)) return true;
  if (ca && !cb) return plane_of(a, n, c) && point_in_plane(b, n, c);
  if (!ca && cb) return plane_of(b, n, c) && point_in_plane(a, n, c);
  // Two non-curves also get this far, and the test on ca turns them away.
  if (!ca || !plane_of(a, n, c)) return false;
  double m[3], e[3];
  if (!plane_of(b, m, e)) return false;
  double d[3];
  difference(e, c, d);
  // Zero when the normals are parallel, whichever way each points; normals 60 degrees apart give
  // 0.5 - 1 = -0.5. Parallel planes may still lie apart, which the offset then checks.
  const double s = std::fabs(dot(n, m)) - 1.0;
  const double offset = unit(d, 0.0, d) ? dot(d, n) : 0.0;
  return s * s < tol * tol && offset * offset < tol * tol;
}

// Despite the name, the input is a fraction: 0.25 means a quarter of the length. The result is a
// parameter within the curve's own limits, not a normalised one. out is left alone when the limits
// cannot be read.
void BRDGCRV_get_parameter_by_arc_percent(OZ_CURVE_struct_s* curve, double fraction, double* out) {
  if (!out || !curve) return;
  double lim[2];
  if (evcrvp(curve, lim) != 0) return;
  // The fraction is held to the curve, and the halving to 60 steps: far
  // below any parameter resolution, and a tolerance the lengths cannot meet
  // no longer loops for ever.
  const double f = std::fmin(std::fmax(fraction, 0.0), 1.0);
  double total = 0;
  ev_crv_length(curve, lim, &total);
  const double target = f * total, tol = srfc1[0];
  double lo = lim[0], hi = lim[1], mid = 0.5 * (lo + hi);
  // Length from the start grows with the parameter, so halving closes in on the target. On an
  // evenly parametrised curve with limits 0 and 8, length 8 and fraction 0.25, mid = 4 is too
  // long, hi becomes 4, and mid = 2 meets the target length of 2.
  for (int step = 0; step < 60; ++step) {
    mid = 0.5 * (lo + hi);
    const double range[2] = {lim[0], mid};
    double length = 0;
    ev_crv_length(curve, range, &length);
    const double diff = length - target;
    if (diff * diff <= tol * tol) break;
    (diff < 0 ? lo : hi) = mid;
  }
  *out = mid;
}

// points holds both points one after the other, six doubles. The line is a new entity that passes
// to the caller.
tag_t BRDGCRV__create_crv_from_2_pts(double* const points) {
  const int sizes[3] = {1, 0, 2}, options[2] = {0, 0};
  tag_t line = 0;
  int fail = 0;
  BCRVFIT_thru_pts(sizes, options, points, nullptr, &line, &fail);
  if (fail || !line) ERROR_internal(kBrdgcrvSource, __LINE__, "Error finding a line from 2 points.");
  return line;
}

// Turns the symmetry object into a line through its point along its direction. For a datum plane
// that is the plane's direction, so the caller needs kind (2 for a plane, 1 for an axis or
// direction) to interpret the line. ifail is 1 without an object and 2 for an unsupported type or
// a zero direction.
OZ_CURVE_struct_s* BRDGCRV_cnvt_sym_obj(tag_t object, int* kind, int* ifail) {
  *ifail = 0;
  if (!object) {
    *ifail = 1;
    return nullptr;
  }
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  switch (RM_ask_entity_type(object)) {
    case RM_type_datum_plane:
      *kind = 2;
      DPLANE_ask_point(object, p);
      DPLANE_ask_direction(object, d);
      break;
    case RM_type_datum_axis:
      *kind = 1;
      DAXIS_ask_point(object, p);
      DAXIS_ask_direction(object, d);
      break;
    case RM_type_direction:
      *kind = 1;
      DIRR_ask_point(object, p);
      DIRR_ask_direction(object, d);
      break;
    default:
      *ifail = 2;
      return nullptr;
  }
  if (!unit(d, 0.0, d)) {
    *ifail = 2;
    return nullptr;
  }
  return kfp_c03(p, d, 1.0);
}

// Faces and edges of solids are exchanged for their reference object, or kept when they have none.
// Other entities stand for themselves. BRDGCRV_get_rm_tag_from_om_tag goes the opposite way.
tag_t BRDGCRV_get_om_tag_from_entity(tag_t entity) {
  const int kind = entity ? brdgcrv::entity_kind(entity) : brdgcrv::kPoint;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  if (type == brdgcrv::kSolid && (kind == brdgcrv::kFace || kind == brdgcrv::kCurve))
    if (const tag_t ref = MOD_UI_ask_ref_of_disp_entity(entity)) return ref;
  return entity;
}

// Only face and edge references are translated; every other tag comes back unchanged, so passing
// an entity that is already resolved is harmless.
tag_t BRDGCRV_get_rm_tag_from_om_tag(tag_t object) {
  if (!object) return 0;
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  if (o && (OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId) ||
            OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId)))
    return MOD_UI_disp_entity_of_ref(object);
  return object;
}

// True means the face is alive, the opposite sense to is_dead_edge. A zero tag, a failed query or
// anything but a face of a solid answers false.
bool BRDGCRV_check_dead_face(tag_t face) {
  int type = 0, subtype = 0;
  if (!face || RM_ask_entity_type_and_subtype(face, &type, &subtype) != 0) return false;
  if (type != brdgcrv::kSolid || subtype != brdgcrv::kFaceSubtype) return false;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(face));
  logical alive = false;
  if (!kernel || VX_ENTITY_is(kernel, &alive) != 0 || !alive) return false;
  int surf = 0;
  // A live face may have no surface attached; it then counts as unusable, as does one whose query
  // fails.
  return Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(kernel, &surf); }) == 0 && surf != 0;
}

}  // extern "C"
