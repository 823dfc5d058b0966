// Datum planes through cylinder axes and tangent to faces, created and updated.

#include "datums/datum_cyl_tan_planes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "datums/datum_angle_planes.h"
#include "datums/datum_axis_checks.h"
#include "datums/datum_errors.h"
#include "datums/common/datum_pending.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_plane_line_checks.h"
#include "datums/datum_queries.h"
#include "featurebase/transforms.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "numerics/mtx3.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXI_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDG_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::scale;

using namespace datum_faces;

namespace {

// Largest cross product length at which keep_dplane_normal_if_parallel still counts two normals as
// parallel.
constexpr double continuity_tol = 1e-7;
// Looser tolerance, used only for the reversal step in calculate_tan_nor_dplane_data.
constexpr double tan_nor_reverse_tol = 0.01;
constexpr double inverse_pi = 0.3183098861837907;

tag_t tag_of(OM_object_t* object) { return object ? OM_ask_object_tag(object) : 0; }

// The face's feature has no feature axis (and asking raised no error).
bool face_feature_has_no_axis(Vorn::FACE_REFERENCE* face) {
  // A missing face or owner counts as having no axis, so the current normal may still guide the
  // new one. A failed query answers false, and the computed normal is left alone.
  Vorn::FEATURE_RECORD* owner = face ? FREF_ask_frec_of_fref(face) : nullptr;
  if (!owner) return true;
  double axis[3];
  int has_axis = 0, failure = 0;
  get_feature_axis(owner, axis, &has_axis, &failure);
  return failure == 0 && has_axis == 0;
}

// One method of the cylinder family: its check, and for the three with an
// alternative update, the face and the other reference it compares.
struct CylMethod {
  // Class the record's method must have; cylinder_family tests it before any accessor casts the
  // method.
  int classId;
  void (*check)(Vorn::FEATURE_RECORD*, OM_object_t*, double*, double*, int*);
  OM_object_t* (*alt_face)(OM_object_t*);     // null: no alternative update
  // Called only when alt_face is set, so the two must be given together.
  OM_object_t* (*alt_other)(OM_object_t*);
  // Called without a null test on updates that take the ordinary path, so each method has to
  // supply it.
  OM_object_t* (*keep_face)(OM_object_t*);    // cylinder face(s) of the sign continuity
  // Null unless a second cylinder also takes part; it is tested before use.
  OM_object_t* (*keep_face2)(OM_object_t*);
};

// Shared course of the cylinder planes: find the method, run its check, keep the normal's sign on
// an update, then build the frame. The frame is built only on success, so an error leaves it
// unfinished.
void cylinder_family(const CylMethod& method, Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                     double normal[3], double frame[9], int* error) {
  *error = 0;
  OM_object_t* m = method_of_record(record, method.classId);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // Only kind 2 looks at the plane the record already has; other kinds take the check's result as
  // it is.
  if (kind != 2) {
    method.check(record, m, origin, normal, error);
  } else if (method.alt_face && algo_version_of(record) != 0) {
    Vorn::FACE_REFERENCE* face = as_fref(method.alt_face(m));
    const tag_t other = tag_of(method.alt_other(m));
    // When face and other reference are found to be on two bodies, the plane is recomputed by the
    // class of the record's parameters. Neither outcome of this branch applies the sign continuity
    // used below.
    if (DATUM_is_cyl_ref_two_bodies(face, other))
      recompute_dplane_for_other_body(record, face, other, origin, normal, error);
    else
      method.check(record, m, origin, normal, error);
  } else {
    method.check(record, m, origin, normal, error);
    if (!*error) {
      keep_dplane_normal_if_parallel(record, as_fref(method.keep_face(m)), normal);
      // Works on the normal that the first call may already have replaced.
      if (method.keep_face2) keep_dplane_normal_if_parallel(record, as_fref(method.keep_face2(m)), normal);
    }
  }
  if (*error) return;
  finish_plane(record, normal, frame);
}

using datum_class::as;

// This wrapper and its siblings bring checks with different arguments to the one signature
// CylMethod stores. The references are passed as addresses of local variables, so a check that
// replaced one would not alter the method's parameters.
void check_cyl_poi(Vorn::FEATURE_RECORD*, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::CYL_POI_DPLANE_XFORM_PARMS>(m);
  Vorn::FACE_REFERENCE* cyl = as_fref(p->cyl_fref);
  Vorn::EDGE_REFERENCE* point = as_eref(p->edge_ref);
  check_cyl_poi_dplane_validity(&cyl, p->what_point, &point, origin, normal, error);
}

void check_cyl_nor(Vorn::FEATURE_RECORD*, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::CYL_NOR_DPLANE_XFORM_PARMS>(m);
  Vorn::FACE_REFERENCE *cyl = as_fref(p->cyl_fref), *face = as_fref(p->normal_fref);
  check_cyl_nor_dplane_validity(&cyl, &face, origin, normal, error);
}

void check_cyl_par(Vorn::FEATURE_RECORD*, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::CYL_PAR_DPLANE_XFORM_PARMS>(m);
  Vorn::FACE_REFERENCE *cyl = as_fref(p->cyl_fref), *face = as_fref(p->para_fref);
  check_cyl_par_dplane_validity(&cyl, &face, origin, normal, error);
}

// Unlike the point, normal, parallel and edge variants, this check and check_axi_cyl also need the
// record.
void check_cyl_cyl(Vorn::FEATURE_RECORD* record, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::CYL_CYL_DPLANE_XFORM_PARMS>(m);
  Vorn::FACE_REFERENCE* cyls[2] = {as_fref(p->cyl_fref1), as_fref(p->cyl_fref2)};
  check_cyl_cyl_dplane_validity(record, cyls, origin, normal, error);
}

void check_axi_cyl(Vorn::FEATURE_RECORD* record, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::AXI_CYL_DPLANE_XFORM_PARMS>(m);
  Vorn::EDGE_REFERENCE* axis = as_eref(p->axis);
  Vorn::FACE_REFERENCE* cyl = as_fref(p->cyl);
  check_axi_cyl_dplane_validity(record, &axis, &cyl, origin, normal, error);
}

void check_edg_cyl(Vorn::FEATURE_RECORD*, OM_object_t* m, double* origin, double* normal, int* error) {
  auto* p = as<Vorn::EDG_CYL_DPLANE_XFORM_PARMS>(m);
  Vorn::FACE_REFERENCE* cyl = as_fref(p->cyl_fref);
  Vorn::EDGE_REFERENCE* edge = as_eref(p->edge_ref);
  check_edg_cyl_dplane_validity(&cyl, &edge, origin, normal, error);
}

// The tangent checks work on the transform that owns the method parameters.
using TangentCheck = void (*)(OM_object_t**, double*, double*, int*);

struct TanMethod {
  int classId;
  // Has the signature of the check functions themselves, so no wrappers are needed.
  TangentCheck check;
  OM_object_t* (*face)(OM_object_t*);
  // Always called on a kind 2 update with a nonzero algorithm version, so unlike alt_other it
  // can't be left null.
  OM_object_t* (*other)(OM_object_t*);
  OM_object_t* (*second_face)(OM_object_t*);  // also oriented (tangent-tangent)
};

// Follows cylinder_family with two differences: the checks receive the transform, and the old
// normal supplies only a sign through orient_dplane_normal_like_current, never the direction
// itself.
void tangent_family(const TanMethod& method, Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                    double normal[3], double frame[9], int* error) {
  *error = 0;
  OM_object_t* transform = transform_of_record(record);
  OM_object_t* m = method_of_transform(transform);
  if (!is_kind_of(m, method.classId)) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::FACE_REFERENCE* face = as_fref(method.face(m));
  if (kind == 2 && algo_version_of(record) != 0) {
    const tag_t other = tag_of(method.other(m));
    if (DATUM_is_cyl_ref_two_bodies(face, other))
      recompute_dplane_for_other_body(record, face, other, origin, normal, error);
    else
      method.check(&transform, origin, normal, error);
  } else {
    method.check(&transform, origin, normal, error);
    // Reached on an update only when the algorithm version is 0; newer records keep the sense
    // their check computed.
    if (!*error && kind == 2) {
      orient_dplane_normal_like_current(record, face, normal);
      if (method.second_face) orient_dplane_normal_like_current(record, as_fref(method.second_face(m)), normal);
    }
  }
  if (*error) return;
  finish_plane(record, normal, frame);
}

// Expression values of a cone feature: A (3), dA, B (3), dB, C (3), read from
// the cone parameters' expression attributes in member order.
bool cone_values(Vorn::FEATURE_RECORD* cone, double values[11]) {
  // The class is looked up by name at run time, and 0 means it isn't registered.
  const int cone_class = OM_ask_class_id_of_name("Vorn::CONE_PARMS");
  OM_object_t* parms = cone ? FREC_ask_parms(cone) : nullptr;
  if (cone_class == 0 || !is_kind_of(parms, cone_class)) return false;
  OM_class_info_t info;
  if (OM_ask_class_info(cone_class, &info) != 0) return false;
  std::vector<const Vorn::OM::ClassAttributeStruct*> expressions;
  for (unsigned int i = 0; i < info.attributeCount; ++i) {
    const auto& a = info.attributes[i];
    // Keeps just the attributes that refer to expressions. The parameters may hold other members
    // between them, so positions in the raw attribute list can't be used.
    if (a.referenced && a.referenced[0] && std::strcmp(a.referenced[0], "Vorn::EXP_expression") == 0)
      expressions.push_back(&a);
  }
  // Eleven values are needed: three coordinates and a diameter for A, the same for B, and three
  // components for C. Further expressions are ignored.
  if (expressions.size() < 11) return false;
  // The order gives each value its meaning, so it must follow the member positions and not the
  // order of the attribute table.
  std::stable_sort(expressions.begin(), expressions.end(),
                   [](auto* a, auto* b) { return a->memberPosition < b->memberPosition; });
  // Resulting layout: 0 to 2 are A, 3 is dA, 4 to 6 are B, 7 is dB and 8 to 10 are C.
  // cone_tangent_dplane_data relies on these offsets.
  for (int i = 0; i < 11; ++i) values[i] = expression_value(OM_ask_pointer(parms, *expressions[i]->attributeId));
  return true;
}

}  // namespace

// Stops a plane from flipping on update. If the new normal lies along the current one in either
// sense, the current one replaces it: (0,0,-1) against a current (0,0,1) becomes (0,0,1). Any
// other normal stays as computed.
void keep_dplane_normal_if_parallel(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face, double normal[3]) {
  // Where the feature has an axis of its own, the face direction already follows that axis, so the
  // old plane isn't consulted.
  if (!face_feature_has_no_axis(face)) return;
  Vorn::Math::Orientation frame;
  if (!current_frame(record, &frame)) return;
  double c[3];
  cross(normal, frame.z(), c);
  // The cross product ignores the sense, so copying the old normal is what restores the sign.
  if (std::sqrt(dot(c, c)) < continuity_tol) copy(frame.z(), normal);
}

// Only the sign is taken from the current plane. With a current normal (0,0,1), a new normal (0,
// 0.6, -0.8) gives a dot product of -0.8 and becomes (0, -0.6, 0.8). A perpendicular normal has a
// product of 0 and is left alone.
void orient_dplane_normal_like_current(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face, double normal[3]) {
  if (!face_feature_has_no_axis(face)) return;
  Vorn::Math::Orientation frame;
  if (!current_frame(record, &frame)) return;
  if (dot(frame.z(), normal) < 0) scale(normal, -1.0, normal);
}

// Recomputes origin and normal when face and other reference are on two bodies. The choice goes by
// the class of the record's parameters, while the checks read the transform or its method. No
// frame is returned, so callers build one from the normal.
void recompute_dplane_for_other_body(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* face, tag_t other,
                                     double origin[3], double normal[3], int* error) {
  *error = 0;
  // Cleared first, so values left by the caller can't pass for a result.
  for (int i = 0; i < 3; ++i) origin[i] = normal[i] = 0.0;
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  OM_object_t* transform = transform_of_record(record);
  OM_object_t* m = method_of_transform(transform);
  const int cls = parms ? OM_ask_object_class(parms) : 0;
  // Accepts subclasses too, and the first match in the chain below wins, so the order matters if a
  // tested class ever derives from another.
  auto has = [&](int classId) { return cls != 0 && OM_is_subclass(cls, classId); };
  // A check of the cylinder family, when the transform holds its method.
  auto cyl_check = [&](int methodId, decltype(&check_cyl_cyl) check) {
    // The parameters' class doesn't prove the method's class. The check casts the method, so its
    // kind is confirmed first.
    if (is_kind_of(m, methodId))
      check(record, m, origin, normal, error);
    else
      *error = DATUM_ERR_undefinable;
  };
  // Receives the frame that some of the checks insist on returning; it is dropped at the end.
  double frame[9];
  if (has(Vorn::CYL_DATUM_PLANE_PARMS::ThisClassId)) {
    DATUM_chk_full_cyl_dplane_valid(face, other, origin, normal, frame, error);
  } else if (has(Vorn::CYL_ANGLE_DPLANE_PARMS::ThisClassId)) {
    turn_angle_plane_frame(transform, origin, normal, frame, error);
  } else if (has(Vorn::TAN_NOR_DPLANE_PARMS::ThisClassId)) {
    check_tan_nor_dplane_validity(&transform, origin, normal, error);
  } else if (has(Vorn::TAN_PAR_DPLANE_PARMS::ThisClassId)) {
    check_tan_par_dplane_validity(&transform, origin, normal, error);
  } else if (has(Vorn::TAN_TAN_DPLANE_PARMS::ThisClassId)) {
    check_tan_tan_dplane_validity(&transform, origin, normal, error);
  } else if (has(Vorn::TAN_PNT_DPLANE_PARMS::ThisClassId)) {
    check_tan_poi_dplane_validity(&transform, origin, normal, error);
  } else if (has(Vorn::CYL_CYL_DPLANE_PARMS::ThisClassId)) {
    cyl_check(Vorn::CYL_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_cyl_cyl);
  } else if (has(Vorn::EDGE_CYL_DPLANE_PARMS::ThisClassId)) {
    cyl_check(Vorn::EDG_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_edg_cyl);
  } else if (has(Vorn::AXIS_CYL_DPLANE_PARMS::ThisClassId)) {
    cyl_check(Vorn::AXI_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_axi_cyl);
  }
  if (*error) return;
  // The other reference must still give a direction; the normal is kept as computed.
  double direction[3];
  // Only the error matters here: if the other reference gives no direction, the update fails
  // although a plane was computed.
  DATUM_cal_reference_direction(other, direction, error);
}

void calculate_cyl_poi_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // With no alternative accessors, every kind 2 update takes the check followed by the sign
  // continuity, whatever the algorithm version.
  const CylMethod method = {
      Vorn::CYL_POI_DPLANE_XFORM_PARMS::ThisClassId, check_cyl_poi, nullptr, nullptr,
      [](OM_object_t* m) { return as<Vorn::CYL_POI_DPLANE_XFORM_PARMS>(m)->cyl_fref; }, nullptr};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_cyl_nor_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The face the plane must be normal to plays no part in the sign continuity; only the cylinder
  // does.
  const CylMethod method = {
      Vorn::CYL_NOR_DPLANE_XFORM_PARMS::ThisClassId, check_cyl_nor, nullptr, nullptr,
      [](OM_object_t* m) { return as<Vorn::CYL_NOR_DPLANE_XFORM_PARMS>(m)->cyl_fref; }, nullptr};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_cyl_par_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // As for the normal plane, only the cylinder's feature decides whether the old normal may be
  // kept.
  const CylMethod method = {
      Vorn::CYL_PAR_DPLANE_XFORM_PARMS::ThisClassId, check_cyl_par, nullptr, nullptr,
      [](OM_object_t* m) { return as<Vorn::CYL_PAR_DPLANE_XFORM_PARMS>(m)->cyl_fref; }, nullptr};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_cyl_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // Both cylinders take part in the continuity. The first also serves as the face and the second
  // as the other reference in the two-body test.
  const CylMethod method = {
      Vorn::CYL_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_cyl_cyl,
      [](OM_object_t* m) { return as<Vorn::CYL_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref1; },
      [](OM_object_t* m) { return as<Vorn::CYL_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref2; },
      [](OM_object_t* m) { return as<Vorn::CYL_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref1; },
      [](OM_object_t* m) { return as<Vorn::CYL_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref2; }};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_axi_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The axis is the other reference in the two-body test, and the cylinder is the only face whose
  // feature is asked for an axis.
  const CylMethod method = {
      Vorn::AXI_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_axi_cyl,
      [](OM_object_t* m) { return as<Vorn::AXI_CYL_DPLANE_XFORM_PARMS>(m)->cyl; },
      [](OM_object_t* m) { return as<Vorn::AXI_CYL_DPLANE_XFORM_PARMS>(m)->axis; },
      [](OM_object_t* m) { return as<Vorn::AXI_CYL_DPLANE_XFORM_PARMS>(m)->cyl; }, nullptr};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_edg_cyl_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The cylinder fills both face roles here, and the edge is what it is compared with in the
  // two-body test.
  const CylMethod method = {
      Vorn::EDG_CYL_DPLANE_XFORM_PARMS::ThisClassId, check_edg_cyl,
      [](OM_object_t* m) { return as<Vorn::EDG_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref; },
      [](OM_object_t* m) { return as<Vorn::EDG_CYL_DPLANE_XFORM_PARMS>(m)->edge_ref; },
      [](OM_object_t* m) { return as<Vorn::EDG_CYL_DPLANE_XFORM_PARMS>(m)->cyl_fref; }, nullptr};
  cylinder_family(method, record, kind, origin, normal, frame, error);
}

void calculate_tan_tan_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The second face appears twice: as the other reference of the two-body test and as a face that
  // may orient the normal.
  const TanMethod method = {
      Vorn::TAN_TAN_DPLANE_XFORM_PARMS::ThisClassId, check_tan_tan_dplane_validity,
      [](OM_object_t* m) { return as<Vorn::TAN_TAN_DPLANE_XFORM_PARMS>(m)->face_ref1; },
      [](OM_object_t* m) { return as<Vorn::TAN_TAN_DPLANE_XFORM_PARMS>(m)->face_ref2; },
      [](OM_object_t* m) { return as<Vorn::TAN_TAN_DPLANE_XFORM_PARMS>(m)->face_ref2; }};
  tangent_family(method, record, kind, origin, normal, frame, error);
}

void calculate_tan_poi_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The point's reference is compared in the two-body test only; it has no say in the sign of the
  // normal.
  const TanMethod method = {
      Vorn::TAN_PNT_DPLANE_XFORM_PARMS::ThisClassId, check_tan_poi_dplane_validity,
      [](OM_object_t* m) { return as<Vorn::TAN_PNT_DPLANE_XFORM_PARMS>(m)->face_ref; },
      [](OM_object_t* m) { return as<Vorn::TAN_PNT_DPLANE_XFORM_PARMS>(m)->edge_ref; }, nullptr};
  tangent_family(method, record, kind, origin, normal, frame, error);
}

void calculate_tan_par_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The parallel face likewise serves the two-body test alone, so the tangent face by itself
  // decides the orientation.
  const TanMethod method = {
      Vorn::TAN_PAR_DPLANE_XFORM_PARMS::ThisClassId, check_tan_par_dplane_validity,
      [](OM_object_t* m) { return as<Vorn::TAN_PAR_DPLANE_XFORM_PARMS>(m)->tan_fref; },
      [](OM_object_t* m) { return as<Vorn::TAN_PAR_DPLANE_XFORM_PARMS>(m)->para_fref; }, nullptr};
  tangent_family(method, record, kind, origin, normal, frame, error);
}

// Keeps its own copy of the tangent course because two steps have no place in tangent_family: cone
// faces get a direct construction on update, and direction type 2 can reverse the normal.
void calculate_tan_nor_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  OM_object_t* transform = transform_of_record(record);
  OM_object_t* method = method_of_transform(transform);
  if (!is_kind_of(method, Vorn::TAN_NOR_DPLANE_XFORM_PARMS::ThisClassId)) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  auto* m = as<Vorn::TAN_NOR_DPLANE_XFORM_PARMS>(method);
  Vorn::FACE_REFERENCE* tan = as_fref(m->tan_fref);
  if (kind == 2 && algo_version_of(record) != 0) {
    const tag_t other = tag_of(m->nor_fref);
    if (DATUM_is_cyl_ref_two_bodies(tan, other))
      recompute_dplane_for_other_body(record, tan, other, origin, normal, error);
    else
      check_tan_nor_dplane_validity(&transform, origin, normal, error);
  } else {
    check_tan_nor_dplane_validity(&transform, origin, normal, error);
    if (!*error && kind == 2) {
      Vorn::FEATURE_RECORD* owner = tan ? FREF_ask_frec_of_fref(tan) : nullptr;
      const char* type = owner ? FREC_ask_type(owner) : nullptr;
      // The cone construction replaces the checked origin and normal. It has to come before the
      // orientation step, which gives its result the right sign.
      if (type && std::strstr(type, "CONE")) cone_tangent_dplane_data(record, 2, origin, normal, error);
      if (!*error) orient_dplane_normal_like_current(record, tan, normal);
    }
  }
  if (*error) return;
  if (kind == 2 && dir_type_of(record) == 2) {
    // With direction type 2 the normal is turned round only if the record has a current direction
    // and the two are parallel within the tolerance; otherwise it stays as computed.
    double current[3];
    if (current_direction(record, current) && VEC3_is_parallel(normal, current, tan_nor_reverse_tol))
      scale(normal, -1.0, normal);
  }
  // The cone construction returns a normal of arbitrary length, so it is normalized before the
  // frame is built from it.
  VEC3_unitize(normal, unit_tol, nullptr, normal);
  h099(normal, frame);
}

// Builds the tangent plane from the cone's own values: find the generator on the side the plane
// already has, pass the plane through it, and take as normal the perpendicular from the axis. The
// normal is neither unit length nor oriented; the caller does both.
void cone_tangent_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                              int* error) {
  *error = 0;
  // Other kinds leave origin and normal as the caller had them and report no error.
  if (kind != 2) return;
  auto* m = method_of_record<Vorn::TAN_NOR_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::FACE_REFERENCE* tan = as_fref(m->tan_fref);
  Vorn::FEATURE_RECORD* cone = tan ? FREF_ask_frec_of_fref(tan) : nullptr;
  double v[11];
  if (!cone_values(cone, v)) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // The cone's placement acts on row vectors.
  Vorn::Math::RowMotion placement = Vorn::Math::RowMotion::identity();
  cm_eval_transform(cone, 0, 0, placement.m);
  double A[3], B[3], C[3];
  // A and B are positions and take the whole placement, whereas C is a direction and must not pick
  // up the translation.
  placement.apply_point(v, A);
  placement.apply_point(v + 4, B);
  placement.apply_vector(v + 8, C);
  // The cone stores diameters, so a value of 20 gives a radius of 10.
  const double rA = v[3] / 2, rB = v[7] / 2;

  FaceData nor;
  if ((*error = read_face(as_fref(m->nor_fref), nor)) != 0) return;
  const double tol = EQ_ask_length_tolerance();
  double c[3], n[3], w[3];
  VEC3_unitize(C, tol, nullptr, c);
  VEC3_unitize(nor.direction, tol, nullptr, n);
  // w is perpendicular to the cone axis and to the reference face's direction. Offsetting along it
  // keeps the plane's normal free of any part along n, which makes the plane normal to that face.
  cross(n, c, w);
  double current[3] = {0, 0, 0};
  current_direction(record, current);
  // A cone has two such tangent planes, one on each side. The current direction picks the side the
  // plane is on now; a product of exactly 0 picks the negative one.
  const double s = dot(current, w) > 0 ? 1.0 : -1.0;
  double P1[3], P2[3], K[3];
  for (int j = 0; j < 3; ++j) {
    // P1 and P2 are the ends of the generator, each offset from the axis by the radius at its own
    // end. K is the middle of the axis between A and B.
    P1[j] = A[j] + s * rA * w[j];
    P2[j] = B[j] + s * rB * w[j];
    K[j] = 0.5 * (A[j] + B[j]);
  }
  // The perpendicular from the axis midpoint onto the generator P1 P2.
  const double g[3] = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
  const double r[3] = {P2[0] - K[0], P2[1] - K[1], P2[2] - K[2]};
  const double gg = dot(g, g);
  // Position of the perpendicular's foot, counted back from P2 as a fraction of g. If P1 and P2
  // coincide there is no generator to project on, and 0 avoids the division.
  const double t = gg > 0 ? dot(r, g) / gg : 0.0;
  copy(P1, origin);
  // Removes from r its part along the generator. With A at the origin, B at (0,0,10), radii 10 and
  // 0 and s * w = (1,0,0): g is (-10,0,10), r is (0,0,5), t is 50/200 = 0.25 and the normal is
  // (2.5,0,2.5), at right angles to g.
  for (int j = 0; j < 3; ++j) normal[j] = r[j] - t * g[j];
}

// Plane through a cylinder's axis. Kinds other than 2 compute the frame from the references and
// store it in the method; kind 2 starts from the plane the record has now and turns it to follow
// the axis.
void calculate_cyl_dplane_data(int kind, Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                               double frame[9], int* error) {
  *error = 0;
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  OM_object_t* method = method_of_transform(transform_of_record(record));
  if (!is_kind_of(parms, Vorn::CYL_DATUM_PLANE_PARMS::ThisClassId) ||
      !is_kind_of(method, Vorn::CYL_DPLANE_XFORM_PARMS::ThisClassId)) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  auto* p = as<Vorn::CYL_DATUM_PLANE_PARMS>(parms);
  Vorn::FACE_REFERENCE* face = as_fref(p->face_ref);
  if (kind != 2) {
    // An optional reference fixes the plane's angle about the axis. Without it the face alone has
    // to be enough.
    if (p->direction_ref) {
      DATUM_chk_full_cyl_dplane_valid(face, p->direction_ref, origin, normal, frame, error);
    } else if (!face) {
      *error = DATUM_ERR_missing_parent;
    } else {
      DATUM_chk_one_cyl_dplane_valid(face, origin, normal, frame, error);
    }
    if (*error) return;
    // The frame is stored one element at a time and only after the check has succeeded. This path
    // returns without looking at the direction type.
    for (int i = 0; i < 9; ++i) OM_set_real_elem(method, Vorn::CYL_DPLANE_XFORM_PARMS::plane_csysAttId, i, frame[i]);
    return;
  }

  double a[3];
  if ((*error = face_axis(&face, origin, a)) != 0) return;
  // The update needs the existing frame to carry the plane's angle forward, so a record without
  // one can't be updated here.
  Vorn::Math::Orientation current;
  if (!current_frame(record, &current)) {
    *error = FEATBASE_ERR_no_face;
    return;
  }
  // The axis becomes Y. When it has turned onto the old X axis, the old Y
  // (with the sign that keeps the normal) becomes X.
  Vorn::Math::Orientation turned;
  double* x = turned.x();
  double* y = turned.y();
  double* z = turned.z();
  copy(a, y);
  const double* old_x = current.x();
  // If the axis lay along the old X, X and Y of the new frame would coincide and their cross
  // product would vanish, so another vector has to serve as X.
  if (VEC3_is_parallel(a, old_x, unit_tol)) {
    bool opposite = false;
    for (int i = 0; i < 3; ++i) opposite = opposite || (a[i] > 0 && old_x[i] < 0) || (a[i] < 0 && old_x[i] > 0);
    // Example with the standard frame: axis (1,0,0) gives x = -Y = (0,-1,0), and x cross y is
    // (0,0,1), the old normal. Axis (-1,0,0) counts as opposite, so x = +Y, and the normal is
    // again (0,0,1).
    scale(current.y(), opposite ? 1.0 : -1.0, x);
  } else {
    copy(old_x, x);
  }
  VEC3_unitize(x, unit_tol, nullptr, x);
  // Z comes from the provisional X, then X is rebuilt from Y and Z. This order leaves Y exactly on
  // the axis and puts any correction into X.
  cross(x, y, z);
  cross(y, z, x);
  VEC3_unitize(x, unit_tol, nullptr, x);
  copy(z, normal);
  turned.store(frame);

  // With a nonzero algorithm version the references are evaluated again and replace the turned
  // frame. The turned frame is therefore the final answer only at version 0.
  if (algo_version_of(record) != 0) {
    if (!p->direction_ref) {
      DATUM_chk_one_cyl_dplane_valid(face, origin, normal, frame, error);
    } else if (DATUM_is_cyl_ref_two_bodies(face, p->direction_ref)) {
      recompute_dplane_for_other_body(record, face, p->direction_ref, origin, normal, error);
      // recompute_dplane_for_other_body returns no frame, so without this call the caller would
      // get the turned frame beside a different normal.
      if (!*error) h099(normal, frame);
    } else {
      DATUM_cal_full_cyl_dplane_data(record, origin, normal, frame, error);
    }
    if (*error) return;
  }
  // Applied last, because each path above writes the normal afresh. The frame is rebuilt so that
  // it agrees with the reversed normal.
  if (dir_type_of(record) == 2) {
    scale(normal, -1.0, normal);
    h099(normal, frame);
  }
}

// Evaluates the plane purely from the face and direction reference in the parameters; the current
// frame and the direction type are left to the caller. The only caller here makes sure that a
// direction reference exists.
void DATUM_cal_full_cyl_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                    double frame[9], int* error) {
  *error = 0;
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!is_kind_of(parms, Vorn::CYL_DATUM_PLANE_PARMS::ThisClassId)) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  auto* p = as<Vorn::CYL_DATUM_PLANE_PARMS>(parms);
  DATUM_chk_full_cyl_dplane_valid(as_fref(p->face_ref), p->direction_ref, origin, normal, frame, error);
}

// After a revolve direction changes, turns the cylinder datum planes that depend on the record's
// dummy faces by the same rotation. Both directions should be unit vectors, because their dot
// product is used as a cosine.
void notify_cyl_dplane_of_revolve(Vorn::FEATURE_RECORD* record, const double old_direction[3],
                                  const double new_direction[3], int* error) {
  *error = 0;
  double diff[3];
  for (int i = 0; i < 3; ++i) diff[i] = old_direction[i] - new_direction[i];
  // Compares the squared length of the difference, so an unchanged direction leaves everything
  // alone.
  if (dot(diff, diff) <= zero_sq_tol) return;
  if (!record) return;
  const auto list = Vorn::FEATURE_RECORD::face_reference_listAttId;
  const int count = OM_vask_array_length(record, list);
  for (int i = 0; i < count; ++i) {
    OM_object_t* dummy = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, list, i));
    // The list can hold empty entries and ordinary faces; only the revolve dummies matter here.
    if (!dummy || !SWEEP_is_rev_dummy_fref(dummy)) continue;
    double axis[3];
    cross(old_direction, new_direction, axis);
    VEC3_unitize(axis, unit_tol, nullptr, axis);
    // Rounding can push the product of two unit vectors just past 1, where acos returns NaN, hence
    // the clamp. The angle is in degrees: from (1,0,0) to (0,1,0) the product is 0 and the angle
    // 90 about (0,0,1).
    const double angle = std::acos(std::clamp(dot(old_direction, new_direction), -1.0, 1.0)) * 180.0 * inverse_pi;
    const double zero[3] = {0, 0, 0};
    double motion[16];
    // The rotation axis passes through the origin of the coordinates, not through a point of the
    // feature.
    get_axis_rota_motion(zero, axis, angle, motion, error);
    if (*error) return;
    // Cylinder datum planes on the dummy face: their transforms name it.
    int n = 0;
    Vorn::PoolArray<Vorn::FEATURE_RECORD*> users;
    FREC_ask_referencing_frecs_of_object(dummy, &n, users.out());
    std::vector<OM_object_t*> transforms;
    for (int k = 0; k < n; ++k) {
      OM_object_t* transform = transform_of_record(users[k]);
      OM_object_t* m = method_of_transform(transform);
      // A record may reference the dummy for other reasons, so its method must be of the right
      // class and name this very face. Each transform is collected once, since several records can
      // lead to the same one.
      if (is_kind_of(m, Vorn::CYL_DPLANE_XFORM_PARMS::ThisClassId) &&
          as<Vorn::CYL_DPLANE_XFORM_PARMS>(m)->face_ref == dummy &&
          std::find(transforms.begin(), transforms.end(), transform) == transforms.end())
        transforms.push_back(transform);
    }
    // Collecting first and moving afterwards keeps the moves from disturbing the list of users
    // being read.
    for (OM_object_t* transform : transforms) {
      int movers = 0;
      Vorn::PoolArray<Vorn::FEATURE_RECORD*> moved;
      FREC_ask_referencing_frecs_of_object(transform, &movers, moved.out());
      // Only the first record that references the transform is moved, so a transform shared by
      // several records is turned once and not once for each.
      Vorn::FEATURE_RECORD* first = movers > 0 ? moved[0] : nullptr;
      if (!first) continue;
      *error = cm_move_feature(first, motion);
      // The first failed move ends the whole run; moves made before it are not undone here.
      if (*error) return;
    }
  }
}
