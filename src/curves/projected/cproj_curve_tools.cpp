// Curve services of the projected-curve post-processing: ends, closest
// ends, entry and exit ends along a reference curve, closure and overlap,
// loops of wire-frame curves, joining and groups.

#include <cmath>

#include "curves/derived/join/crv_join.h"
#include "curves/projected/cproj_curve_tools.h"
#include "datums/datum_queries.h"
#include "docshape/section.h"
#include "docshape/sort_wireframes.h"
#include "docutil/crv_copy.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapeutil/constraint_face.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Measures curves by their ends and answers the questions built on that: which ends of two curves
// lie nearest, where a curve enters or leaves along a reference curve, whether it closes on itself
// or overlaps another. CPROJ_evaluate_curve_ends is the base of these end queries; for a null
// curve it answers 0 and writes nothing, so its callers test the tag first. The other functions
// sort wire-frame curves into loops, join curves into one and find a curve in a list of groups. No
// state is kept here between calls.
constexpr double kCprojUnitTol = 1e-10;
constexpr double kCprojPerpendicularTol = 1e-10;

// A raised join failure is answered as its code, unreported (the caller
// decides); the house's severe codes pass on.
const Vorn::Error::CatchPolicy kCprojJoinCatch{Vorn::Error::passes_house, Vorn::Error::reports_none, nullptr, 0};

Vector3 CprojUnitOrZero(const double* d) {
  Vector3 u;
  VEC3_unitize(d, kCprojUnitTol, nullptr, Vorn::Math::xyz(u));
  return u;
}

// The end of the output curve nearer the start (entry) or the end (exit) of
// the reference curve.
int CprojAskEndOnInput(tag_t output, tag_t reference, bool exit, double* parameter, Point3* point, Vector3* tangent) {
  // A null tag answers 0 with the output arguments left as they were, so 0 alone does not prove
  // that an end was found.
  if (!output || !reference) return 0;
  Point3 p[2];
  double t[2];
  Vector3 d[2];
  if (const int code = CPROJ_evaluate_curve_ends(output, &p[0], &p[1], &t[0], &t[1], &d[0], &d[1]); code != 0)
    return code;
  const Vorn::CurveRecord ref(EVC_initialize(reference));
  if (!ref) return CPROJ_ERR_reference_not_loaded;
  double on[2] = {0.0, 0.0}, closest[3];
  // Both ends are dropped onto the reference curve and only their parameters there are compared; t
  // and d still belong to the output curve.
  for (int k = 0; k < 2; ++k) EVC_ask_closest_point(ref.get(), Vorn::Math::xyz(p[k]), 1, &on[k], closest);
  // The larger reference parameter is the exit, the smaller the entry. With on = {0.8, 0.2} the
  // output runs against the reference, so the exit is end 0 and the entry end 1. Equal parameters
  // select end 1 in both cases.
  const int end = exit ? (on[0] > on[1] ? 0 : 1) : (on[0] >= on[1] ? 1 : 0);
  if (parameter) *parameter = t[end];
  if (point) *point = p[end];
  if (tangent) *tangent = d[end];
  return 0;
}

// The planar normal of a face, kernel face or solid face entity; false
// when not planar (a kernel failure counts as not planar).
bool CprojPlanarFaceNormal(tag_t face, double normal[3]) {
  return Vorn::Error::KernelCode([&] { return CONSTRAINT_ask_planar_face_normal(face, normal) ? 0 : 1; }) == 0;
}

// The normal of the single target of a normal projection; false when the
// target gives no plane (a datum reference, a face that is not planar,
// any other kind).
bool CprojPlaneTargetNormal(tag_t target, double normal[3]) {
  // Face references are objects of their own class and are settled in this block; a tag of any
  // other kind goes on to the entity type tests below.
  if (OM_object_t* object = TAG_ask_pointer_of_tag_of_class(target, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    if (DATUM_is_a_datum_fref(fref, nullptr)) return false;
    const int face = ASSO_ask_kv_tag_of_fref(fref);
    return face && CprojPlanarFaceNormal(static_cast<tag_t>(face), normal);
  }
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(target, &type, &subtype) != 0) return false;
  double origin[3];
  // These queries answer 0 on success, hence the comparison. The caller may use normal only when
  // the function answers true.
  if (type == RM_type_plane) return ES_ask_plane_data(target, origin, normal) == 0;
  if (type == RM_type_datum_plane) return DPLANE_ask_direction(target, normal) == 0;
  if (type == RM_type_solid) return CprojPlanarFaceNormal(target, normal);
  return false;
}

// Loop tolerance of the work part: 0.01 mm, the same length in inches.
double CprojLoopTolerance() {
  // Unit code 1 takes the inch value: 0.01 / 25.4 = 3.937e-4.
  return PART_ask_units(CONTEXT_ask_work_part()) == 1 ? 3.937e-4 : 0.01;
}

}  // namespace

// Any output pointer may be null and is then skipped. Both tangents come from the first derivative
// and so point toward increasing parameter: the start tangent leads into the curve, the end
// tangent out of it. When an error code comes back, nothing has been written.
int CPROJ_evaluate_curve_ends(tag_t curve, Point3* start, Point3* end, double* start_parameter,
                              double* end_parameter, Vector3* start_tangent, Vector3* end_tangent) {
  if (!curve) return 0;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return CPROJ_ERR_curve_not_loaded;
  double limits[2] = {0.0, 1.0}, d0[6] = {}, d1[6] = {};
  evcrvp(record.get(), limits);
  // Order 1 fills six doubles: the position in 0 to 2, the first derivative in 3 to 5.
  evcrve(record.get(), 1, limits[0], d0);
  evcrve(record.get(), 1, limits[1], d1);
  if (start) *start = Point3{d0[0], d0[1], d0[2]};
  if (end) *end = Point3{d1[0], d1[1], d1[2]};
  if (start_parameter) *start_parameter = limits[0];
  if (end_parameter) *end_parameter = limits[1];
  if (start_tangent) *start_tangent = CprojUnitOrZero(d0 + 3);
  if (end_tangent) *end_tangent = CprojUnitOrZero(d1 + 3);
  return 0;
}

int CPROJ_find_closest_curve_ends(tag_t a, tag_t b, Point3* point_a, Point3* point_b, double* parameter_a,
                                  double* parameter_b, double* distance, Vector3* tangent_a, Vector3* tangent_b) {
  if (!a || !b) return 0;
  Point3 pa[2], pb[2];
  double ta[2], tb[2];
  Vector3 da[2], db[2];
  if (const int code = CPROJ_evaluate_curve_ends(a, &pa[0], &pa[1], &ta[0], &ta[1], &da[0], &da[1]); code != 0)
    return code;
  if (const int code = CPROJ_evaluate_curve_ends(b, &pb[0], &pb[1], &tb[0], &tb[1], &db[0], &db[1]); code != 0)
    return code;
  int best_i = 0, best_j = 0;
  // The start-to-start pair sets the first value and only a strictly smaller distance replaces it,
  // so a tie keeps the earlier pair. For a from x = 0 to 10 and b from x = 20 to 11 the pairs
  // measure 20, 11, 10 and 1, which picks the end of a and the end of b.
  double best = Vorn::Math::distance(pa[0], pb[0]);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double d = Vorn::Math::distance(pa[i], pb[j]);
      if (d < best) {
        best = d;
        best_i = i;
        best_j = j;
      }
    }
  if (point_a) *point_a = pa[best_i];
  if (point_b) *point_b = pb[best_j];
  if (parameter_a) *parameter_a = ta[best_i];
  if (parameter_b) *parameter_b = tb[best_j];
  if (distance) *distance = best;
  if (tangent_a) *tangent_a = da[best_i];
  if (tangent_b) *tangent_b = db[best_j];
  return 0;
}

int CPROJ_ask_exit_end_on_input(tag_t output, tag_t reference, double* parameter, Point3* point, Vector3* tangent) {
  return CprojAskEndOnInput(output, reference, true, parameter, point, tangent);
}

int CPROJ_ask_entry_end_on_input(tag_t output, tag_t reference, double* parameter, Point3* point,
                                 Vector3* tangent) {
  return CprojAskEndOnInput(output, reference, false, parameter, point, tangent);
}

bool CPROJ_is_curve_closed(tag_t curve) {
  if (!curve) return false;
  Point3 s, e;
  // A curve whose ends cannot be evaluated counts as open.
  if (CPROJ_evaluate_curve_ends(curve, &s, &e, nullptr, nullptr, nullptr, nullptr) != 0) return false;
  return Vorn::Math::distance(s, e) <= srfc1[0];
}

bool CPROJ_is_point_on_curve(const Point3& point, tag_t curve) {
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return false;
  double t = 0.0, closest[3];
  // A failed search answers false, as does a curve that does not load, so false does not prove
  // that the point lies off the curve.
  if (EVC_ask_closest_point(record.get(), Vorn::Math::xyz(point), 1, &t, closest) != 0) return false;
  return Vorn::Math::distance(Vorn::Math::xyz(point), closest) < TOLER_ask_distance_tol();
}

bool CPROJ_curves_overlap(tag_t c, tag_t d) {
  Point3 cs, ce, ds, de;
  if (!c || !d) return false;
  if (CPROJ_evaluate_curve_ends(c, &cs, &ce, nullptr, nullptr, nullptr, nullptr) != 0) return false;
  if (CPROJ_evaluate_curve_ends(d, &ds, &de, nullptr, nullptr, nullptr, nullptr) != 0) return false;
  // One curve has to carry both ends of the other. On one line, 2 to 5 against 0 to 10 answers
  // true, while 5 to 15 against 0 to 10 answers false, since each holds just one end of the other.
  // The decision rests on the ends alone.
  return (CPROJ_is_point_on_curve(cs, d) && CPROJ_is_point_on_curve(ce, d)) ||
         (CPROJ_is_point_on_curve(ds, c) && CPROJ_is_point_on_curve(de, c));
}

bool CPROJ_input_needs_closure_check(tag_t joined, const CPROJ_tag_set& targets, const double direction[3],
                                     int projection_type) {
  if (!CPROJ_is_curve_closed(joined)) return false;
  double normal[3], point[3];
  // Without a single planar normal for the loop there is nothing to compare a direction with, so
  // the answer is true.
  if (CMP_find_planar_normal_tol(1, &joined, srfc1[0], normal, point) != 1) return true;
  // A direction lying in the loop's plane sees the loop edge on, so its projection need not be a
  // loop. With normal (0,0,1), direction (1,0,0) answers false and (0,0,1) answers true; a null
  // direction answers true.
  if (projection_type == CPROJ_along_vector)
    return !(direction && VEC3_is_perpendicular(normal, direction, kCprojPerpendicularTol));
  if (projection_type == CPROJ_along_face_normals && targets.size() == 1) {
    // A plane, datum plane or planar face is compared by its normal; any
    // other target (a datum reference, a face that is not planar) answers
    // true.
    double target_normal[3];
    if (!CprojPlaneTargetNormal(*targets.begin(), target_normal)) return true;
    return !VEC3_is_perpendicular(normal, target_normal, kCprojPerpendicularTol);
  }
  return true;
}

int CPROJ_sort_wireframe_loops(int count, const tag_t* curves, int* loop_count, Vorn::SC_loop*** loops) {
  if (loop_count) *loop_count = 0;
  if (loops) *loops = nullptr;
  if (count <= 0 || !curves) return 0;
  // The loops and their array pass to the caller, who has to release both as CPROJ_ask_loops_count
  // does.
  return SC_sort_wireframes(curves, count, CprojLoopTolerance(), loop_count, loops);
}

int CPROJ_ask_loops_count(int count, const tag_t* curves) {
  if (count <= 0 || !curves) return 0;
  int n = 0;
  Vorn::SC_loop** loops = nullptr;
  const int code = CPROJ_sort_wireframe_loops(count, curves, &n, &loops);
  // The holder takes care of the array only, so the loop objects are deleted one by one below,
  // whatever code the sort gave.
  const Vorn::PoolArray<Vorn::SC_loop*> held(loops);
  for (int i = 0; i < n && loops; ++i)
    if (loops[i]) OM_delete_object(loops[i]);
  return code == 0 || code == 670002 ? n : 0;
}

int CPROJ_join_curves(int count, const tag_t* curves, tag_t* joined) {
  if (!joined) return 0;
  *joined = 0;
  // An empty list is no error: the code is 0 and *joined stays 0, so callers have to look at both.
  if (count <= 0 || !curves) return 0;
  if (count == 1) {
    // A single curve is copied rather than handed back, so the result is a separate entity here
    // too.
    const tag_t copy = CRV_create_copy_in_work_part(curves[0], false);
    if (!copy) return CPROJ_ERR_copy_failed;
    RM_set_sleep_state(copy, false);
    *joined = copy;
    return 0;
  }
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const double tolerances[2] = {srfc1[0], srfc1[1]};
    return CRV_JOIN_create_joined_curve(count, curves, 2, tolerances, joined, nullptr);
  }, kCprojJoinCatch);
  // The join may have written a tag before it failed; clearing it keeps a non-zero tag tied to
  // code 0.
  if (code != 0) *joined = 0;
  return code;
}

// Groups count from 0, so "not found" is -1. With groups {5, 6} and {7}, curve 7 gives 1; a curve
// in several groups gives the first.
int CPROJ_find_group_of_curve(tag_t curve, int group_count, const int* group_sizes, const tag_t* const* groups) {
  for (int g = 0; g < group_count; ++g)
    for (int i = 0; i < group_sizes[g]; ++i)
      if (groups[g][i] == curve) return g;
  return -1;
}
