// Creation of relative datum features by method: parameters bound to the
// record, the transform built from a transform-parameter object of the
// method, and the datum entity as the record's body.

#include "datums/datum_create_by_method.h"

#include <cstring>

#include "datums/bymethod/datum_by_method.h"
#include "datums/common/datum_class_test.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_errors.h"
#include "datums/datum_queries.h"
#include "featurebase/cmp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/AXIS_PARA_DPLANE_PARMS.h"
#include "vorn/AXIS_POINT_DPLANE_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_PARALLEL_DPLANE_PARMS.h"
#include "vorn/CYL_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_POINT_DPLANE_PARMS.h"
#include "vorn/CYL_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EDGE_AXIS_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_NORMAL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EDGE_POINT_DPLANE_PARMS.h"
#include "vorn/EDG_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TRANSFORM_PARMS.h"

using datum_by_method::checking;
using datum_class::is_kind_of;
using datum_by_method::unreported;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

namespace {

// Transform type passed by create_dplane_feature. The method creators further down bring their own
// numbers in PlaneMethod::transform_type instead.
constexpr int kPlaneTransform = 14;
// Transform type for datum axes, the same for subtypes 1 to 6.
constexpr int kAxisTransform = 17;

// Type strings whose datum plane the entity construction can calculate.
bool plane_type_known(FEATURE_RECORD* record) {
  static const char* const kTypes[] = {"ABSOLUTE_DATUM_PLANE",
                                       "EDGE_NORMAL_DATUM_PLANE",
                                       "FRENET_DATUM_PLANE",
                                       "EDGE_PARALLEL_DATUM_PLANE",
                                       "EDGE_CYL_DATUM_PLANE",
                                       "CYL_PARALLEL_DATUM_PLANE",
                                       "CYL_NORMAL_DATUM_PLANE",
                                       "CYL_POINT_DATUM_PLANE",
                                       "CYL_CYL_DATUM_PLANE",
                                       "CYL_ANGLE_DATUM_PLANE",
                                       "AXIS_ANGLE_DATUM_PLANE",
                                       "AXIS_NORMAL_DATUM_PLANE",
                                       "AXIS_PARALLEL_DATUM_PLANE",
                                       "AXIS_POINT_DATUM_PLANE",
                                       "AXIS_CYL_DATUM_PLANE",
                                       "EDGE_AXIS_DATUM_PLANE",
                                       "EDGE_POINT_DATUM_PLANE",
                                       "AXIS_AXIS_DATUM_PLANE",
                                       "EDGE_EDGE_DATUM_PLANE",
                                       "PARALLEL_THROUGH_POINT_DATUM_PLANE",
                                       "CYL_DATUM_PLANE",
                                       "EDGE_ANGLE_DATUM_PLANE",
                                       "TANGENT_TANGENT_DATUM_PLANE",
                                       "TANGENT_POINT_DATUM_PLANE",
                                       "TANGENT_PARALLEL_DATUM_PLANE",
                                       "TANGENT_NORMAL_DATUM_PLANE"};
  // A record without a type string cannot be matched, so it is refused before strcmp would read a
  // null pointer.
  const char* type = FREC_ask_type(record);
  if (!type) return false;
  // The general type does not name its method; the subtype does, and only 1 to 3 are accepted.
  // create_dplane_feature checks the same range.
  if (std::strcmp(type, "DATUM_PLANE") == 0) {
    const int subtype = FREC_ask_subtype(record);
    return subtype >= 1 && subtype <= 3;
  }
  for (const char* known : kTypes)
    if (std::strcmp(type, known) == 0) return true;
  return false;
}

// Absolute axes pass whatever their subtype. The others need a subtype from 1 to 6, the same range
// for which create_daxis_feature builds a transform.
bool axis_type_known(FEATURE_RECORD* record) {
  if (DATUM_is_an_absolute_daxis(record)) return true;
  const int subtype = FREC_ask_subtype(record);
  return subtype >= 1 && subtype <= 6;
}

// Copies the pointer, not the object behind it, so both parameter objects refer to the same
// reference or expression. A null source clears the target.
void copy_pointer(OM_object_t* from, AttributeId from_att, OM_object_t* to, AttributeId to_att) {
  OM_set_pointer(to, to_att, OM_ask_pointer(from, from_att));
}

// Tag 0 gives null without a lookup. create_daxis_feature depends on this when no transform was
// made.
OM_object_t* object_of_tag(tag_t tag) { return tag ? TAG_ask_pointer_of_tag(tag) : nullptr; }

// The record's body becomes the new entity and the part learns of it.
void publish_entity(FEATURE_RECORD* record, tag_t entity, bool plane) {
  // Going through the attribute interface sets the body that FREC_ask_body_eid_p returns later.
  // The part's list is extended only after that, so a listed datum already has its feature.
  OM_set_tag(record, FEATURE_RECORD::body_eidAttId, entity);
  if (plane)
    CM_part_add_datum_plane(CM__ask_current_part_ptr(), entity);
  else
    CM_part_add_datum_axis(CM__ask_current_part_ptr(), entity);
}

// The caller's arguments bundled for create_method_plane. record is both input and output: the
// caller's pointer may be set by assign_feature_record. completion is written only on success.
struct Creation {
  int option;
  Vorn::FEATURE_PARMS* parms;
  FEATURE_RECORD** record;
  int* completion;
};

// Copies references and values of the feature parameters into the new
// transform parameters.
using CopyFn = void (*)(OM_object_t* parms, OM_object_t* xform);
// Runs once the transform exists and transform_tag is set.
using AfterTransformFn = void (*)(OM_object_t* xform, FEATURE_RECORD* record);

// Describes what differs between the relative plane methods, so that create_method_plane can run
// the same steps for each. The two hooks are optional. They see different objects: before gets the
// caller's parameters, while after gets the temporary transform parameters and the finished
// record.
struct PlaneMethod {
  int parms_class;  // the feature parameters
  int xform_class;  // the transform parameters
  int transform_type;
  AttributeId transform_att;  // the feature parameters' transform_tag
  CopyFn copy;
  void (*before)(OM_object_t* parms) = nullptr;  // runs before the parameters are bound
  AfterTransformFn after = nullptr;
};

// Steps shared by the method creators; the temporary transform parameters
// never outlive the call.
int create_method_plane(const Creation& in, const PlaneMethod& method) {
  // Refused before anything is created, so there is nothing to undo. A caller without a record yet
  // skips this test.
  if (in.record && *in.record && !plane_type_known(*in.record)) return DATUM_ERR_no_method;
  // The copy reads the parameters as the method's class.
  if (!is_kind_of(in.parms, method.parms_class)) return FEATBASE_ERR_no_record;
  // Created outside the firewall, so the deletion below is reached both after a normal return and
  // after an error that the firewall turned into a code.
  OM_object_t* temporary = CM_create_object(method.xform_class);
  if (!temporary) return FOUNDRY_ERR_UNKNOWN_CLASS;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (checking()) OM_check_ptr_class(in.parms, Vorn::FEATURE_PARMS::ThisClassId, "create_method_plane");
    // Runs before the parameters are bound. Should assign_feature_record copy them, the copy
    // already carries what the hook wrote.
    if (method.before) method.before(in.parms);
    int error = 0;
    // Binds the parameters to the record and fills in the record pointer, which is why it is read
    // from in.record only afterwards.
    assign_feature_record(0, in.option, in.parms, in.record, &error);
    if (error) return error;
    FEATURE_RECORD* record = *in.record;
    // assign_feature_record copies parameters that someone else owns: the
    // record's own are the ones to complete.
    OM_object_t* parms = FREC_ask_parms(record);
    // Any transform left from before is detached first. If a later step fails, the parameters then
    // hold no transform rather than an outdated one.
    OM_set_pointer(parms, method.transform_att, nullptr);
    method.copy(parms, temporary);
    if (checking()) OM_check_ptr_class(temporary, Vorn::TRANSFORM_PARMS::ThisClassId, "create_method_plane");
    tag_t transform = 0;
    // Works from the filled temporary object, so the copy has to come before it.
    create_transform(method.transform_type, temporary, nullptr, &transform, &error);
    if (error) return error;
    OM_set_pointer(parms, method.transform_att, object_of_tag(transform));
    // The hook comes after the transform is attached and before the entity is built, so references
    // it hands over are in place when create_datum_plane_entity runs.
    if (method.after) method.after(temporary, record);
    tag_t entity = 0;
    // Built from the record alone, so binding and transform must be complete by now. The entity
    // becomes the record's body only if this succeeds.
    create_datum_plane_entity(record, &entity, &error);
    if (error) return error;
    publish_entity(record, entity, true);
    *in.completion = 0;
    return 0;
  }, unreported);
  // Reached for success and failure alike; the code was kept aside so that the deletion does not
  // get in its way.
  OM_delete_object(temporary);
  return code;
}

// Common entry of the method creators. The result of create_method_plane goes into failure, 0 on
// success, while completion keeps the caller's value if a step fails.
void run_plane(int option, Vorn::FEATURE_PARMS* parms, FEATURE_RECORD** record, int* completion, int* failure,
               const PlaneMethod& method) {
  *failure = create_method_plane({option, parms, record, completion}, method);
}

using datum_class::as;

}  // namespace

extern "C" {

// Creates a datum plane whose method parameters hang inside DATUM_PLANE_PARMS. Unlike the method
// creators, it needs an existing record, because the subtype is read from it, and it builds the
// transform before the parameters are bound.
void create_dplane_feature(int option, Vorn::FEATURE_PARMS* parms, FEATURE_RECORD** record, int* completion,
                           int* failure) {
  *failure = 0;
  if (!record || !*record || !is_kind_of(parms, Vorn::DATUM_PLANE_PARMS::ThisClassId)) {
    *failure = FEATBASE_ERR_no_record;
    return;
  }
  const int subtype = FREC_ask_subtype(*record);
  if (subtype < 1 || subtype > 3) ERROR_internal(__FILE__, __LINE__, "Fell thru DATUM_PLANE switch");
  *failure = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // The cast is sound because is_kind_of has already confirmed the class above.
    auto* plane = static_cast<Vorn::DATUM_PLANE_PARMS*>(static_cast<OM_object_t*>(parms));
    int error = 0;
    tag_t transform = 0;
    OM_object_t* method = plane->datum_plane_parms;
    // Comes before the method parameters are detached, since it reads them. On an error they are
    // still attached to the plane parameters.
    create_transform(kPlaneTransform, method, nullptr, &transform, &error);
    if (error) return error;
    // The transform holds its own copy: the detached parameters would be
    // nobody's, so they go.
    OM_set_pointer(plane, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, nullptr);
    // Deleted only after the pointer to it was cleared, so the plane parameters never refer to a
    // deleted object. A plane without method parameters skips the step.
    if (method) OM_delete_object(method);
    OM_set_pointer(plane, Vorn::DATUM_PLANE_PARMS::transform_tagAttId, object_of_tag(transform));
    // Bound last, with the transform already attached and the method parameters gone. If the
    // parameters are copied here, the copy is complete.
    assign_feature_record(0, option, parms, record, &error);
    if (error) return error;
    tag_t entity = 0;
    create_datum_plane_entity(*record, &entity, &error);
    if (error) return error;
    publish_entity(*record, entity, true);
    *completion = 0;
    return 0;
  }, unreported);
}

// Creates a datum axis: binds the parameters, builds a transform for subtypes 1 to 6, moves
// ownership of the definition to that transform, takes snapshots of referenced edges and then
// makes the entity. An absolute axis can pass without a transform.
void create_daxis_feature(int option, Vorn::FEATURE_PARMS* parms, FEATURE_RECORD** record, int* completion,
                          int* failure) {
  *failure = 0;
  if (record && *record && !axis_type_known(*record)) {
    *failure = DATUM_ERR_no_method;
    return;
  }
  *failure = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (checking()) {
      OM_check_ptr_class(record ? *record : nullptr, FEATURE_RECORD::ThisClassId, "create_daxis_feature");
      OM_check_ptr_class(parms, Vorn::FEATURE_PARMS::ThisClassId, "create_daxis_feature");
    }
    int error = 0;
    // Done first, because the steps below complete the parameters that the record holds, which
    // need not be the object the caller passed.
    assign_feature_record(0, option, parms, record, &error);
    if (error) return error;
    FEATURE_RECORD* rec = *record;
    OM_object_t* bound = FREC_ask_parms(rec);
    // Null if the bound parameters are of another class. The steps that touch axis parameters are
    // then skipped, and the entity is built without a transform from here.
    Vorn::DATUM_AXIS_PARMS* axis = datum_class::as_kind<Vorn::DATUM_AXIS_PARMS>(bound);
    if (axis) {
      OM_set_pointer(axis, Vorn::DATUM_AXIS_PARMS::transform_tagAttId, nullptr);
      // The algo_version line writes the member directly, so the object is logged first. The
      // OM_set_pointer calls around it go through the attribute interface instead.
      OM__log(axis);
      axis->algo_version = 3;
    }
    const int subtype = FREC_ask_subtype(rec);
    tag_t transform = 0;
    OM_object_t* curve = nullptr;
    OM_object_t* line_face = nullptr;
    if (axis && subtype >= 1 && subtype <= 6) {
      create_transform(kAxisTransform, axis->datum_axis_parms, nullptr, &transform, &error);
      if (error) return error;
      // Read back from the transform rather than from the axis parameters, because those are about
      // to be deleted and the curve references must outlive them.
      OM_object_t* method = OM_ask_pointer(object_of_tag(transform), Vorn::TRANSFORM::parmsAttId);
      if (subtype == 5 && is_kind_of(method, Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId)) {
        auto* frenet = as<Vorn::FRENET_DAXIS_XFORM_PARMS>(method);
        curve = CMP_ask_cm_object(frenet->gref);
        // The line face is looked up only for frenet_type 7. For other types line_face stays null
        // and its snapshot step is skipped.
        if (frenet->frenet_type == 7) line_face = CMP_ask_cm_object(frenet->line_face);
      }
    }
    if (axis) {
      // Same order as for planes: remember the pointer, clear the attribute, then delete, so no
      // attribute refers to a deleted object.
      OM_object_t* detached = axis->datum_axis_parms;
      OM_set_pointer(axis, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId, nullptr);
      if (detached) OM_delete_object(detached);
      // If no transform was built, transform is still 0 and this stores null.
      OM_set_pointer(axis, Vorn::DATUM_AXIS_PARMS::transform_tagAttId, object_of_tag(transform));
    }
    // A null curve fails the class test, so this applies only when subtype 5 found an edge
    // reference. A nonzero result of the snapshot stops the creation before an entity exists.
    if (is_kind_of(curve, Vorn::EDGE_REFERENCE::ThisClassId) &&
        CMP_create_snapshot(static_cast<Vorn::CM_reference*>(curve), rec, false) != 0)
      return DATUM_ERR_no_edge_reference;
    // As for the curve, with one exception: an edge reference that belongs to a datum gets no
    // snapshot and is not treated as an error.
    if (is_kind_of(line_face, Vorn::EDGE_REFERENCE::ThisClassId) &&
        !DATUM_is_a_datum_eref(as<Vorn::EDGE_REFERENCE>(line_face), nullptr) &&
        CMP_create_snapshot(static_cast<Vorn::CM_reference*>(line_face), rec, false) != 0)
      return DATUM_ERR_no_edge_reference;
    tag_t entity = 0;
    // Runs after the snapshots, so a failed snapshot leaves no loose axis entity behind.
    create_datum_axis_entity(rec, &entity, &error);
    if (error) return error;
    publish_entity(rec, entity, false);
    *completion = 0;
    return 0;
  }, unreported);
}

// Method creators: the copy of each method's references and values.
void create_edg_edg_dplane_feature(int option, Vorn::EE_DPLANE_FTR_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EE_DPLANE_FTR_PARMS;
  using X = Vorn::EE_DPLANE_XFORM_PARMS;
  // The lambdas in this and the following creators capture nothing, which is what lets them
  // convert to the plain function pointers in PlaneMethod.
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 15, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               // The two edges keep their order, edge1 to edge1 and edge2 to edge2, so first and
               // second mean the same in both objects.
               copy_pointer(p, P::edge1AttId, x, X::edge1AttId);
               copy_pointer(p, P::edge2AttId, x, X::edge2AttId);
             }});
}

// Plane parallel to a reference plane and through a point. The edge and the plane travel as shared
// pointers, while what_point, which goes with the edge, is copied as a value.
void create_par_poi_dplane_feature(int option, Vorn::PRL_PNT_DPLANE_FTR_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::PRL_PNT_DPLANE_FTR_PARMS;
  using X = Vorn::PRL_PNT_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 16, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::edgeAttId, x, X::edgeAttId);
               copy_pointer(p, P::parallel_planeAttId, x, X::parallel_planeAttId);
               // what_point is written straight into the member, so the object must be logged
               // before that. Pointer copies go through OM_set_pointer and need no such line here.
               OM__log(x);
               as<X>(x)->what_point = as<P>(p)->what_point;
             }});
}

// Plane given by an edge, a face and an angle. The angle is a pointer like the references, so the
// transform parameters refer to the same angle object instead of holding a number of their own.
void create_edg_ang_dplane_feature(int option, Vorn::EDGE_ANGLE_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_ANGLE_DPLANE_PARMS;
  using X = Vorn::EDGE_ANG_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 19, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::angleAttId, x, X::angleAttId);
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
             }});
}

// Plane tangent to two faces. Besides the references it takes a type for each face and
// which_plane.
void create_tan_tan_dplane_feature(int option, Vorn::TAN_TAN_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::TAN_TAN_DPLANE_PARMS;
  using X = Vorn::TAN_TAN_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 20, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::face_ref1AttId, x, X::face_ref1AttId);
               copy_pointer(p, P::face_ref2AttId, x, X::face_ref2AttId);
               OM__log(x);
               // The types are paired with the faces by number, so face_type1 must travel with
               // face_ref1 and face_type2 with face_ref2; exchanging one pair alone would describe
               // the wrong face.
               as<X>(x)->face_type1 = as<P>(p)->face_type1;
               as<X>(x)->face_type2 = as<P>(p)->face_type2;
               // Carried over unchanged, so the transform works from the same choice of plane that
               // the feature stores.
               as<X>(x)->which_plane = as<P>(p)->which_plane;
             }});
}

// Plane tangent to a face and through a point of an edge. The edge reference alone does not fix
// the point, so what_point has to come along, together with which_plane.
void create_tan_poi_dplane_feature(int option, Vorn::TAN_PNT_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::TAN_PNT_DPLANE_PARMS;
  using X = Vorn::TAN_PNT_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 21, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               // One log call covers both direct writes that follow.
               OM__log(x);
               as<X>(x)->what_point = as<P>(p)->what_point;
               as<X>(x)->which_plane = as<P>(p)->which_plane;
             }});
}

// Plane tangent to one face and parallel to another. The two face references have different roles,
// so tan_fref and para_fref must not be exchanged.
void create_tan_par_dplane_feature(int option, Vorn::TAN_PAR_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::TAN_PAR_DPLANE_PARMS;
  using X = Vorn::TAN_PAR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 22, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::tan_frefAttId, x, X::tan_frefAttId);
               copy_pointer(p, P::para_frefAttId, x, X::para_frefAttId);
               OM__log(x);
               // A plain value, not a reference: changing it in the feature parameters later does
               // not reach the transform built from this copy.
               as<X>(x)->which_plane = as<P>(p)->which_plane;
             }});
}

// Plane tangent to one face and normal to another. It is filled like the parallel case, but with
// nor_fref as the second reference and under its own transform type.
void create_tan_nor_dplane_feature(int option, Vorn::TAN_NOR_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::TAN_NOR_DPLANE_PARMS;
  using X = Vorn::TAN_NOR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 23, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::tan_frefAttId, x, X::tan_frefAttId);
               copy_pointer(p, P::nor_frefAttId, x, X::nor_frefAttId);
               OM__log(x);
               // Together with the two references this completes the input of create_transform,
               // which runs as soon as the lambda returns.
               as<X>(x)->which_plane = as<P>(p)->which_plane;
             }});
}

// Plane through two axes. The references are the entire definition, so there is no direct member
// write and no log call.
void create_axi_axi_dplane_feature(int option, Vorn::AXIS_AXIS_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_AXIS_DPLANE_PARMS;
  using X = Vorn::AXI_AXI_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 24, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::axis1AttId, x, X::axis1AttId);
               copy_pointer(p, P::axis2AttId, x, X::axis2AttId);
             }});
}

// Plane through an edge and an axis. The two have separate attributes, so the order in which a
// user picked them is not recorded here.
void create_edg_axi_dplane_feature(int option, Vorn::EDGE_AXIS_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_AXIS_DPLANE_PARMS;
  using X = Vorn::EDG_AXI_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 25, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::edgeAttId, x, X::edgeAttId);
               copy_pointer(p, P::axisAttId, x, X::axisAttId);
             }});
}

// Plane given by an axis and a cylindrical face. Both are copied as pointers, and no choice
// between solutions is passed on by this method.
void create_axi_cyl_dplane_feature(int option, Vorn::AXIS_CYL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_CYL_DPLANE_PARMS;
  using X = Vorn::AXI_CYL_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 26, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::axisAttId, x, X::axisAttId);
               copy_pointer(p, P::cylAttId, x, X::cylAttId);
             }});
}

// Plane through an axis and a point of an edge. As in the other point methods, the edge and
// what_point belong together.
void create_axi_poi_dplane_feature(int option, Vorn::AXIS_POINT_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_POINT_DPLANE_PARMS;
  using X = Vorn::AXI_POI_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 27, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::axisAttId, x, X::axisAttId);
               copy_pointer(p, P::edgeAttId, x, X::edgeAttId);
               OM__log(x);
               // Without this value the temporary object would keep its initial what_point, and
               // the plane could pass through another point of the edge than the feature states.
               as<X>(x)->what_point = as<P>(p)->what_point;
             }});
}

// Plane through an axis and normal to a reference plane. The reference plane lives in
// normal_plane, the counterpart of parallel_plane in the next creator.
void create_axi_nor_dplane_feature(int option, Vorn::AXIS_NORMAL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_NORMAL_DPLANE_PARMS;
  using X = Vorn::AXI_NOR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 28, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::axisAttId, x, X::axisAttId);
               copy_pointer(p, P::normal_planeAttId, x, X::normal_planeAttId);
             }});
}

// Plane through an axis and parallel to a reference plane. It matches the normal case except for
// the second reference and the transform type.
void create_axi_par_dplane_feature(int option, Vorn::AXIS_PARA_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_PARA_DPLANE_PARMS;
  using X = Vorn::AXI_PAR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 29, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::axisAttId, x, X::axisAttId);
               copy_pointer(p, P::parallel_planeAttId, x, X::parallel_planeAttId);
             }});
}

// Plane through an axis at an angle to a face. The axis sits in the attribute called edge_ref, so
// code that looks for an axis attribute on these classes has to use that name.
void create_axi_ang_dplane_feature(int option, Vorn::AXIS_ANGLE_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::AXIS_ANGLE_DPLANE_PARMS;
  using X = Vorn::AXI_ANG_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 30, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               // The angle object is shared by pointer, so the transform parameters follow the
               // same object as the feature and not a number read at creation time.
               copy_pointer(p, P::angleAttId, x, X::angleAttId);
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
             }});
}

// Plane given by a cylindrical face, a second face and an angle. cyl_fref and ang_fref are both
// face references; only the attribute tells which one the angle is measured from.
void create_cyl_ang_dplane_feature(int option, Vorn::CYL_ANGLE_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::CYL_ANGLE_DPLANE_PARMS;
  using X = Vorn::CYL_ANG_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 31, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::angleAttId, x, X::angleAttId);
               copy_pointer(p, P::cyl_frefAttId, x, X::cyl_frefAttId);
               copy_pointer(p, P::ang_frefAttId, x, X::ang_frefAttId);
             }});
}

// Plane given by two cylindrical faces. The numbering of the references is kept, so the first face
// of the feature is also the first face of the transform.
void create_cyl_cyl_dplane_feature(int option, Vorn::CYL_CYL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::CYL_CYL_DPLANE_PARMS;
  using X = Vorn::CYL_CYL_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 32, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::cyl_fref1AttId, x, X::cyl_fref1AttId);
               copy_pointer(p, P::cyl_fref2AttId, x, X::cyl_fref2AttId);
             }});
}

// Plane given by a cylindrical face and a point of an edge. Two references and the value of
// what_point make up the copy.
void create_cyl_poi_dplane_feature(int option, Vorn::CYL_POINT_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::CYL_POINT_DPLANE_PARMS;
  using X = Vorn::CYL_POI_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 31, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::cyl_frefAttId, x, X::cyl_frefAttId);
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               // Needed for the direct write of what_point below; the two pointer copies above do
               // not depend on it.
               OM__log(x);
               as<X>(x)->what_point = as<P>(p)->what_point;
             }});
}

// Plane given by a cylindrical face and a face it is normal to. The second reference is called
// normal_fref here, whereas the tangent method uses nor_fref for the same role.
void create_cyl_nor_dplane_feature(int option, Vorn::CYL_NORMAL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::CYL_NORMAL_DPLANE_PARMS;
  using X = Vorn::CYL_NOR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 34, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::cyl_frefAttId, x, X::cyl_frefAttId);
               copy_pointer(p, P::normal_frefAttId, x, X::normal_frefAttId);
             }});
}

// Plane given by a cylindrical face and a face it is parallel to. para_fref carries the parallel
// face, as in the tangent and parallel method.
void create_cyl_par_dplane_feature(int option, Vorn::CYL_PARALLEL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::CYL_PARALLEL_DPLANE_PARMS;
  using X = Vorn::CYL_PAR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 35, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::cyl_frefAttId, x, X::cyl_frefAttId);
               copy_pointer(p, P::para_frefAttId, x, X::para_frefAttId);
             }});
}

// Plane given by an edge and a cylindrical face. Each reference has its own attribute, and the two
// pointers are the full input of the transform.
void create_edg_cyl_dplane_feature(int option, Vorn::EDGE_CYL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_CYL_DPLANE_PARMS;
  using X = Vorn::EDG_CYL_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 36, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::cyl_frefAttId, x, X::cyl_frefAttId);
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
             }});
}

// Plane through an edge and a point of a second edge. Both are edge references, so their numbers
// separate the roles and must be kept.
void create_edg_poi_dplane_feature(int option, Vorn::EDGE_POINT_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_POINT_DPLANE_PARMS;
  using X = Vorn::EDG_POI_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 37, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::edge_ref1AttId, x, X::edge_ref1AttId);
               copy_pointer(p, P::edge_ref2AttId, x, X::edge_ref2AttId);
               OM__log(x);
               // Copied by value after the log call, so the transform picks the same point as the
               // feature parameters.
               as<X>(x)->what_point = as<P>(p)->what_point;
             }});
}

// Plane through an edge and normal to a face. Its attributes have the same names as those of the
// parallel method below; the transform type and the classes tell the two apart.
void create_edg_nor_dplane_feature(int option, Vorn::EDGE_NORMAL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_NORMAL_DPLANE_PARMS;
  using X = Vorn::EDG_NOR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 38, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
             }});
}

// Plane through an edge and parallel to a face. Since the copy looks just like that of the normal
// method, a mistake in the transform type would not show up in the references.
void create_edg_par_dplane_feature(int option, Vorn::EDGE_PARALLEL_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                   int* completion, int* failure) {
  using P = Vorn::EDGE_PARALLEL_DPLANE_PARMS;
  using X = Vorn::EDG_PAR_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 39, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               copy_pointer(p, P::edge_refAttId, x, X::edge_refAttId);
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
             }});
}

// Plane given by a single face, with an optional direction reference. This is the one creator here
// that also prepares arrays in the transform parameters before copying.
void create_cyl_dplane_feature(int option, Vorn::CYL_DATUM_PLANE_PARMS* parms, FEATURE_RECORD** record, int* completion,
                               int* failure) {
  using P = Vorn::CYL_DATUM_PLANE_PARMS;
  using X = Vorn::CYL_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 18, P::transform_tagAttId, [](OM_object_t* p, OM_object_t* x) {
               // Elements 0 to 8 of both arrays are set to zero, so the transform starts from
               // defined values and not from anything taken from the feature parameters.
               for (int i = 0; i < 9; ++i) {
                 OM_set_real_elem(x, X::plane_csysAttId, i, 0.0);
                 OM_set_real_elem(x, X::feature_transformAttId, i, 0.0);
               }
               copy_pointer(p, P::face_refAttId, x, X::face_refAttId);
               // A new object's direction_ref is null already; only a set one is copied.
               if (const tag_t direction = as<P>(p)->direction_ref) OM_set_tag(x, X::direction_refAttId, direction);
             }});
}

// Plane at a position on a curve. It is the only method in this group that uses both hooks: before
// stamps the algorithm version on the feature parameters, and after passes the curve's snapshot on
// to the record.
void create_frenet_dplane_feature(int option, Vorn::FRENET_DPLANE_PARMS* parms, FEATURE_RECORD** record,
                                  int* completion, int* failure) {
  using P = Vorn::FRENET_DPLANE_PARMS;
  using X = Vorn::FRENET_DPLANE_XFORM_PARMS;
  run_plane(option, parms, record, completion, failure,
            {P::ThisClassId, X::ThisClassId, 40, P::transform_tagAttId,
             [](OM_object_t* p, OM_object_t* x) {
               // gref is held as a tag and not as a pointer, so it is set with OM_set_tag;
               // copy_pointer would not suit it.
               OM_set_tag(x, X::grefAttId, as<P>(p)->gref);
               copy_pointer(p, P::curve_parameterAttId, x, X::curve_parameterAttId);
               OM__log(x);
               // Both values are copied as they are, after one log call; the position on the curve
               // itself is shared through curve_parameter above.
               as<X>(x)->point_method = as<P>(p)->point_method;
               as<X>(x)->frenet_type = as<P>(p)->frenet_type;
             },
             [](OM_object_t* p) {
               // This object is the caller's, changed before assign_feature_record sees it, so the
               // version reaches the record whether the parameters are taken over or copied.
               OM__log(p);
               as<P>(p)->algo_version = 3;
             },
             // The record takes over the curve's edge reference.
             [](OM_object_t* x, FEATURE_RECORD* record) {
               // The curve is found through the temporary parameters, which still exist at this
               // point; create_method_plane deletes them only after the firewall returns. A curve
               // that is not an edge reference needs no handover.
               OM_object_t* curve = CMP_ask_cm_object(as<X>(x)->gref);
               if (is_kind_of(curve, Vorn::EDGE_REFERENCE::ThisClassId))
                 EREF_change_referencer_of_snap(as<Vorn::EDGE_REFERENCE>(curve), record, nullptr);
             }});
}

}  // extern "C"
