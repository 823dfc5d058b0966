// Positioning dimensions (the DIM_CONSTRAINT_PARMS family of a transform):
// parent replacement on copy, update notification and deletion; and the
// display dimensions of offset and angle datum planes.

#include "datums/datum_dimensions.h"

#include <cmath>

#include "datums/datum_angle_planes.h"
#include "datums/datum_errors.h"
#include "foundry/error_kit.h"
#include "datums/datum_sizing.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/dimensions.h"
#include "featurebase/references.h"
#include "featurebase/dimension_sides.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "markup/annotation.h"
#include "toolbox/toolbox.h"
#include "datums/transform/transform_classes.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

using Vorn::OM::AttributeId;
using Vorn::OM::MethodicObject;

namespace {

// Keeps the dimensions of datum transforms in step with the model. On copy, replace_parents
// carries references, annotation and picked sense over to the mapped entities; on update, a change
// of the tool reference is filtered out; on deletion, the annotation is cut from its expression
// and logged for deletion. The two create functions each build one display dimension, attach its
// expression and derive its points from the reference geometry, and they count certain lost
// references as success with the dimension marked unattached.
constexpr int kUnattached = 2;

// Matches the exact class only, so an object of a subclass fails. A null object or a class id of 0
// never matches.
bool IsClass(const OM_object_t* object, int classId) {
  return object && classId != 0 && OM_ask_object_class(object) == classId;
}

// An index past the end reads as null, so callers need not know how many sides have been stored.
OM_object_t* PointerAt(const OM_object_t* object, AttributeId id, int index) {
  return OM_vask_array_length(object, id) > index ? OM_ask_pointer_elem(object, id, index) : nullptr;
}

tag_t TagAt(const OM_object_t* object, AttributeId id, int index) {
  return OM_vask_array_length(object, id) > index ? OM_ask_tag_elem(object, id, index) : 0;
}

// Both type and subtype must agree: a solid edge and a solid face share a type but are not the
// same kind.
bool SameKind(tag_t a, tag_t b) {
  int typeA = 0, subA = 0, typeB = 0, subB = 0;
  RM_ask_entity_type_and_subtype(a, &typeA, &subA);
  RM_ask_entity_type_and_subtype(b, &typeB, &subB);
  return typeA == typeB && subA == subB;
}

// Wireframe kinds a dimension target can move onto: point, line, arc, conic, spline.
bool IsWireframe(tag_t entity) {
  // Tags that are not model entities are sorted out before their type is asked.
  if (!RM_is_entity(entity)) return false;
  switch (RM_ask_entity_type(entity)) {
    case RM_type_point: case RM_type_line: case RM_type_arc: case RM_type_conic: case RM_type_spline: return true;
    default: return false;
  }
}

void CheckObject(OM_object_t* object) {
  if (object && MACH__checking_level > 0) OM_check_ptr_class(object, Vorn::OM::ObjectClassId, __FILE__);
}

// Logged write of the whole array element, growing the array when needed.
void WritePointer(OM_object_t* object, AttributeId id, int index, OM_object_t* value) {
  // An equal value is skipped without a write. Since a missing element reads as null, writing null
  // past the end does not grow the array either; writing an object at index 1 of an empty array
  // grows it to 2.
  if (PointerAt(object, id, index) == value) return;
  if (OM_vask_array_length(object, id) <= index) OM_set_array_length(object, id, index + 1);
  OM_set_pointer_elem(object, id, index, value);
}

void WriteTag(OM_object_t* object, AttributeId id, int index, tag_t value) {
  if (TagAt(object, id, index) == value) return;
  if (OM_vask_array_length(object, id) <= index) OM_set_array_length(object, id, index + 1);
  OM_set_tag_elem(object, id, index, value);
}

using Vorn::Datums::TransformOf;

// The transform held in a datum's transform_tag; null when it was removed.
Vorn::TRANSFORM* DatumTransform(OM_object_t* parms) {
  if (parms == nullptr) return nullptr;
  // The attribute is looked up by name because the parameter classes differ. A class without
  // transform_tag gives null, the same answer as a removed transform.
  AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "transform_tag", false);
  return id.IsValid() ? TransformOf(OM_ask_pointer(parms, id)) : nullptr;
}

void MarkUnattached(Vorn::DIMENSION* dimension) {
  // The field is assigned directly rather than through a setter, so the object has to be logged
  // first.
  Vorn::OM::OM__log(dimension);
  dimension->status = kUnattached;
}

}  // namespace

// ---- Vorn::DIM_CONSTRAINT_PARMS --------------------------------------------

Vorn::EXP_expression* Vorn::DIM_CONSTRAINT_PARMS::GetParamExp() const {
  return static_cast<Vorn::EXP_expression*>(param);
}

// Null is refused; otherwise ownership alone decides, whichever attribute is concerned.
logical Vorn::DIM_CONSTRAINT_PARMS::can_replace_references(Vorn::OM::Object* object, AttributeId) {
  return object != nullptr && OM_is_an_owner(this, object);
}

// Works on side k, the target: when the first is_tool_ref flag is set, side 0 is the tool and k is
// 1, otherwise k is 0. Old and new values of both sides are collected before anything is changed,
// and the references are written last. Without a map the new values equal the old ones.
int Vorn::DIM_CONSTRAINT_PARMS::replace_parents(Vorn::OM_tag_map* map) {
  const int k = OM_vask_array_length(this, is_tool_refAttId) > 0 && OM_ask_int_elem(this, is_tool_refAttId, 0) ? 1 : 0;
  OM_object_t* oldRef[2];
  OM_object_t* newRef[2];
  tag_t oldWire[2], newWire[2];
  for (int i = 0; i < 2; ++i) {
    oldRef[i] = PointerAt(this, edge_refAttId, i);
    oldWire[i] = TagAt(this, rpo_wireframeAttId, i);
    newRef[i] = oldRef[i];
    if (oldRef[i] && map) {
      tag_t to = OM_lookup_in_tag_map(map, OM_ask_object_tag(oldRef[i]));
      // A mapped tag counts only if an object stands behind it; otherwise the side keeps its old
      // reference.
      if (OM_object_t* object = to ? TAG_ask_pointer_of_tag(to) : nullptr) newRef[i] = object;
    }
    newWire[i] = oldWire[i];
    if (oldWire[i] && map)
      if (tag_t to = OM_lookup_in_tag_map(map, oldWire[i])) newWire[i] = to;
  }

  // The annotation follows its target onto an entity of the same kind.
  if (dim_eid != 0 && map) {
    // Associations are numbered from 1, so target side 0 is association 1 and side 1 is
    // association 2. A failed query or an empty association leaves the annotation as it is.
    tag_t assoc = 0;
    if (ANN_ASSOC_ask_assoc_obj(dim_eid, 1 + k, &assoc) == 0 && assoc != 0) {
      tag_t to = OM_lookup_in_tag_map(map, assoc);
      if (to != 0 && to != assoc && RM_is_entity(to) && RM_is_entity(assoc) && SameKind(assoc, to))
        ANN_ASSOC_replace_assoc_obj(dim_eid, 1 + k, to);
    }
  }

  // A target given by wireframe alone moves onto the new wireframe entity.
  if (oldRef[k] == nullptr && newWire[k] != 0 && newWire[k] != oldWire[k] && IsWireframe(newWire[k]) &&
      dim_eid != 0) {
    // The kind may change here, for example from a line to an arc, which the same-kind step above
    // does not allow. The annotation and target_wireframe are set together so that both name the
    // same entity.
    ANN_ASSOC_replace_assoc_obj(dim_eid, 1 + k, newWire[k]);
    Vorn::OM::SetReferencedObject(this, target_wireframeAttId, newWire[k]);
  }

  if (Vorn::Datums::HasPickedSense(OM_ask_object_class(this))) {
    // Each side's edge reference is preferred, with the wireframe entity as fallback.
    OM_object_t* oldTarget = oldRef[k] ? oldRef[k] : TAG_ask_pointer_of_tag(oldWire[k]);
    OM_object_t* newTarget = newRef[k] ? newRef[k] : TAG_ask_pointer_of_tag(newWire[k]);
    if (oldTarget && newTarget) {
      CheckObject(oldTarget);
      CheckObject(newTarget);
      double point[3] = {0, 0, 0};
      int status = 0, flag = 0;
      if (CMCP_ask_object_pick_point(OM_ask_object_tag(oldTarget), OM_ask_object_tag(newTarget), point, &status,
                                     &flag) &&
          status == 1) {
        AttributeId sense =
            Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(this), "reverse_sense", false);
        // The stored sense is toggled, not set: true becomes false and false becomes true. A class
        // without reverse_sense is left alone.
        if (sense.IsValid()) OM_set_logical(this, sense, !OM_ask_logical(this, sense));
      }
    }
  }

  for (int i = 0; i < 2; ++i) {
    if (newRef[i] != oldRef[i]) WritePointer(this, edge_refAttId, i, newRef[i]);
    if (newWire[i] != oldWire[i]) WriteTag(this, rpo_wireframeAttId, i, newWire[i]);
  }
  return 0;
}

// A change of the tool side's reference does not move the dimension.
void Vorn::DIM_CONSTRAINT_PARMS::implement_notify_on_update(MethodicObject*, AttributeId, MethodicObject* changed,
                                                            Vorn::OM::ChangedFlags flags, logical* result) {
  // The result is only ever lowered to false. In these cases, and for changes of other objects, it
  // keeps the value the caller gave it.
  if ((flags & Vorn::OM::ChangedFlagsMajor) == 0 || result == nullptr || changed == nullptr) return;
  OM_object_t* tool = nullptr;
  tag_t wireframe = 0;
  RPO_find_tool_edge_ref_wf(this, &tool, &wireframe);
  if (tool != nullptr && static_cast<OM_object_t*>(changed) == tool) *result = false;
}

extern "C" {

void delete_simp_dist_transform(void** transform, int* error) {
  // Nothing below sets an error, so a missing transform, missing parameters or a class outside the
  // dimension family all end quietly with 0.
  if (error) *error = 0;
  Vorn::TRANSFORM* t = transform ? TransformOf(static_cast<OM_object_t*>(*transform)) : nullptr;
  if (t == nullptr || t->parms == nullptr || !Vorn::Datums::IsDimensionClass(OM_ask_object_class(t->parms))) return;
  // The cast relies on the class test just above.
  tag_t dimension = static_cast<Vorn::DIM_CONSTRAINT_PARMS*>(t->parms)->dim_eid;
  if (dimension == 0) return;
  // The expression link is cleared while the annotation still exists, before its entity is logged
  // for deletion.
  if (Vorn::Annot::BaseDimension* annotation = ANN_ask_dimension(dimension)) annotation->SetDrivenExpression(0);
  es260t(dimension);
  UPDATE_log_entity_to_delete(dimension);
}

// Returns 1 when the dimension was made, even if its face is gone, and 0 otherwise. A caller that
// must tell the first two apart has to look at ifail, which holds DATUM_ERR_missing_parent in the
// second case.
int create_dplane_dimensions(Vorn::FEATURE_RECORD* feature, VIEW*, void** dimensions, int* ifail) {
  int code = 0;
  if (dimensions) dimensions[0] = nullptr;
  // The transform may have been removed from the plane's parameters: then
  // there is nothing to dimension.
  Vorn::TRANSFORM* transform = feature && OM_valid_pointer(feature) ? DatumTransform(feature->parms) : nullptr;
  OM_object_t* method = transform ? transform->parms : nullptr;
  // The order matters: the class test comes last because a null or invalid feature also leaves
  // method null and would be reported as a wrong transform.
  if (dimensions == nullptr) code = FEATBASE_ERR_bad_argument;
  else if (feature == nullptr || !OM_valid_pointer(feature)) code = FEATBASE_ERR_no_record;
  else if (!IsClass(method, Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId)) code = FEATBASE_ERR_not_transform;
  if (code != 0) {
    if (ifail) *ifail = code;
    return 0;
  }
  auto* offset = static_cast<Vorn::OFFSET_PLANE_XFORM_PARMS*>(method);

  const DIMENSION_descriptor_t descriptor = {1, "Offset"};
  code = create_dimensions(feature, &descriptor, 1, dimensions);
  if (code == 0) {
    auto* dimension = static_cast<Vorn::DIMENSION*>(dimensions[0]);
    Vorn::OM::Object* exp = offset->offset;
    OM_set_tag(dimension, Vorn::DIMENSION::exp_tagAttId, exp ? OM_ask_object_tag(exp) : 0);
    double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    int kind = 0;
    // A local copy is passed by address, so the call cannot replace the face reference stored in
    // the parameters.
    void* face = offset->face_ref;
    get_dplane_fref_data(&face, origin, normal, &kind, &code);
    if (code == 0) {
      double value = exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp)) : 0.0;
      Vorn::OM::OM__log(dimension);
      Vorn::Math::copy(origin, dimension->point1);
      // The second point lies the offset value along the normal. With origin (0, 0, 10), normal
      // (0, 0, 1) and value 5 it is (0, 0, 15); a negative value puts it on the other side, and
      // without an expression both points coincide.
      for (int i = 0; i < 3; ++i) dimension->point2[i] = origin[i] + normal[i] * value;
    } else if (code == DATUM_ERR_missing_parent) {
      MarkUnattached(dimension);
    }
  }
  if (ifail) *ifail = code;
  return code == 0 || code == DATUM_ERR_missing_parent ? 1 : 0;
}

// Unlike the offset version, a removed transform is not refused at the start: the dimension is
// created first, and angle, line and face then stay null.
int create_ang_dplane_dimensions(Vorn::FEATURE_RECORD* feature, VIEW*, void** dimensions, int* ifail) {
  int code = 0;
  if (dimensions) dimensions[0] = nullptr;
  if (dimensions == nullptr) code = FEATBASE_ERR_bad_argument;
  else if (feature == nullptr || !OM_valid_pointer(feature)) code = FEATBASE_ERR_no_record;
  if (code != 0) {
    if (ifail) *ifail = code;
    return 0;
  }

  const DIMENSION_descriptor_t descriptor = {0, "Angle"};
  code = create_dimensions(feature, &descriptor, 1, dimensions);
  if (code != 0) {
    if (ifail) *ifail = code;
    return 0;
  }
  auto* dimension = static_cast<Vorn::DIMENSION*>(dimensions[0]);

  Vorn::OM::Object* angle = nullptr;
  Vorn::OM::Object* line = nullptr;
  Vorn::OM::Object* face = nullptr;
  OM_object_t* parms = feature->parms;
  if (IsClass(parms, Vorn::EDGE_ANGLE_DPLANE_PARMS::ThisClassId) ||
      IsClass(parms, Vorn::AXIS_ANGLE_DPLANE_PARMS::ThisClassId) ||
      IsClass(parms, Vorn::CYL_ANGLE_DPLANE_PARMS::ThisClassId)) {
    if (Vorn::TRANSFORM* transform = DatumTransform(parms)) {
      OM_object_t* method = transform->parms;
      const bool cylinder =
          method && OM_is_subclass(OM_ask_object_class(method), Vorn::CYL_ANG_DPLANE_XFORM_PARMSClassId);
      // The line and face attributes have other names in the cylinder family. The order must match
      // the slots below, since names and slots are paired by index.
      const char* names[3] = {"angle", cylinder ? "cyl_fref" : "edge_ref", cylinder ? "ang_fref" : "face_ref"};
      Vorn::OM::Object** slots[3] = {&angle, &line, &face};
      for (int i = 0; method && i < 3; ++i) {
        AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(method), names[i], false);
        // An attribute the class does not have leaves its slot null.
        if (id.IsValid()) *slots[i] = OM_ask_pointer(method, id);
      }
    }
  }
  OM_set_tag(dimension, Vorn::DIMENSION::exp_tagAttId, angle ? OM_ask_object_tag(angle) : 0);

  double origin[3] = {0, 0, 0}, frame[9] = {0};
  code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    int failure = 0;
    get_angle_plane_init_csys(static_cast<Vorn::CM_reference*>(line), static_cast<Vorn::FACE_REFERENCE*>(face),
                              origin, frame, &failure);
    // The out parameter becomes the return value, so code receives the number that the branches
    // below test.
    return failure;
  }, {.reports = Vorn::Error::reports_none});
  if (code == 0) {
    // The expression is in degrees while cos and sin need radians: 90 becomes about 1.571. A
    // missing expression counts as 0.
    const double theta = (angle ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(angle)) : 0.0) * M_PI / 180.0;
    const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(frame);
    const double* y = axes.y();
    const double* z = axes.z();
    Vorn::OM::OM__log(dimension);
    Vorn::Math::copy(origin, dimension->point1);
    for (int i = 0; i < 3; ++i) {
      dimension->point2[i] = origin[i] - y[i];
      // Turns the unit arm from the origin to point2 by the angle towards z. With origin 0, y (0,
      // 1, 0) and z (0, 0, 1), point2 is (0, -1, 0); 0 degrees puts point3 on the same spot, 30
      // degrees gives about (0, -0.866, 0.5) and 90 degrees gives (0, 0, 1).
      dimension->point3[i] = origin[i] - std::cos(theta) * y[i] + std::sin(theta) * z[i];
    }
  } else if (code == FEATBASE_ERR_no_face || code == FEATBASE_ERR_no_edge) {
    // The loss of a target is announced but not treated as a failure: the unattached dimension is
    // kept, 1 is returned and ifail still carries the code.
    tserr("Unable to display dimension due to missing target face/edge. OK to continue.");
    MarkUnattached(dimension);
  }
  if (ifail) *ifail = code;
  return code == 0 || code == FEATBASE_ERR_no_face || code == FEATBASE_ERR_no_edge ? 1 : 0;
}

}  // extern "C"
