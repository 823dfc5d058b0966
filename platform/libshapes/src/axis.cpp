// Axis objects through a point along a direction.

#include "shapes/axis.h"

#include <cstddef>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/so.h"
#include "entity_geometry.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"

namespace Vorn {

// Builds axes that follow a point and a direction. AxisData turns the two parent tags into six
// numbers, which AXIS_create_point_dir and EvaluateAxis both write to the axis entity, so a new
// axis and a re-evaluated one agree. The parents are kept in a parms object attached to the
// entity, and the registered callbacks work from that object. A static registration object hands
// over the classes and callbacks during static initialisation and destroys the registrants at
// teardown.
int AXISClassId = 0, AXIS_point_dir_parmsClassId = 0;
int& AXIS::ThisClassId = AXISClassId;
int& AXIS_point_dir_parms::ThisClassId = AXIS_point_dir_parmsClassId;
OM::AttributeId AXIS_point_dir_parms::pointAttId, AXIS_point_dir_parms::directionAttId;
// Constructs in memory the caller supplies and allocates nothing itself; null memory gives a null
// object.
OM::Object* AXIS::Create(void* memory, int type, void* context) {
  return memory ? new (memory) AXIS(type, context) : nullptr;
}
OM::Object* AXIS_point_dir_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) AXIS_point_dir_parms(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::AXIS_point_dir_parms;
using namespace Vorn::Shapes;

namespace {

// Point then unit vector of the axis through the point along the direction.
bool AxisData(tag_t point, tag_t direction, double data[6]) {
  // LinearData also reports a base point, which is dropped: the axis takes its position from the
  // point parent and only its direction from the other.
  double base[3];
  return ES_ask_coordinates_of_point(point, data) == 0 && LinearData(direction, base, data + 3);
}

int EvaluateAxis(tag_t so, OM_object_t* parms) {
  const auto* q = static_cast<const AXIS_point_dir_parms*>(parms);
  double data[6];
  // Failing before the edit leaves the axis with the data it had.
  if (!AxisData(q->point, q->direction, data)) return SHAPES_ERR_degenerate;
  return ES_edit_entity_data(so, data, 6);
}

int AxisParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* q = static_cast<const AXIS_point_dir_parms*>(parms);
  return ListParents({q->point, q->direction}, count, parents);
}

int TransformAxis(tag_t, OM_object_t* parms, const double matrix[16]) {
  const auto* q = static_cast<const AXIS_point_dir_parms*>(parms);
  // Only smart parents are moved here; a parent that is not a smart object is passed over.
  for (tag_t parent : {q->point, q->direction})
    if (SO_is_so(parent)) SO_transform(parent, matrix);
  return 0;
}

int ReplaceAxisParent(tag_t, OM_object_t* parms, tag_t old_parent, tag_t new_parent) {
  auto* q = static_cast<AXIS_point_dir_parms*>(parms);
  // Two separate tests rather than an else, so a tag that fills both roles is replaced in both.
  if (q->point == old_parent) OM_set_tag(q, AXIS_point_dir_parms::pointAttId, new_parent);
  if (q->direction == old_parent) OM_set_tag(q, AXIS_point_dir_parms::directionAttId, new_parent);
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kAxisParmsAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::AXIS_point_dir_parmsClassId, &AXIS_point_dir_parms::pointAttId, "point", 631,
                              offsetof(AXIS_point_dir_parms, point), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::AXIS_point_dir_parmsClassId, &AXIS_point_dir_parms::directionAttId, "direction",
                              632, offsetof(AXIS_point_dir_parms, direction), 0, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

struct AxisRegistration {
  Vorn::OM::ClassRegistrant* registrants[2] = {};
  AxisRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::AXIS", &Vorn::AXISClassId, 620, 0, 0, nullptr, "Vorn::RM_displayable_entity", Vorn::AXIS::Create,
         Vorn::AXIS::Size},
        {"Vorn::AXIS_point_dir_parms", &Vorn::AXIS_point_dir_parmsClassId, 630, Vorn::OM::ClassFlagSubObject, 2, kAxisParmsAtts,
         "Vorn::OM::SubObject", AXIS_point_dir_parms::Create, AXIS_point_dir_parms::Size},
    };
    // Registrants come first: the class ids go in by address here, while the two calls below read
    // the parms class id by value.
    for (int i = 0; i < 2; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t methods = {EvaluateAxis, AxisParents, TransformAxis, nullptr};
    SO_register_parms_class(Vorn::AXIS_point_dir_parmsClassId, &methods);
    SO_register_replace_parent(Vorn::AXIS_point_dir_parmsClassId, ReplaceAxisParent);
  }
  ~AxisRegistration() {
    // Destroyed in reverse order of building, skipping slots that hold no registrant.
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_axis_registration;

}  // namespace

extern "C" tag_t AXIS_create_point_dir(tag_t, int update_option, tag_t point, tag_t direction) {
  double data[6];
  // Checked before anything is created, so unusable parents leave nothing to undo.
  if (!AxisData(point, direction, data)) return NULL_TAG;
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::AXISClassId, SHAPES_type_axis, 0, &tag) != 0) return NULL_TAG;
  if (ES_edit_entity_data(tag, data, 6) != 0) {
    // The entity already exists at this point, so it is deleted rather than left without geometry.
    OM_delete_object(TAG_ask_pointer_of_tag(tag));
    return NULL_TAG;
  }
  auto* parms = static_cast<AXIS_point_dir_parms*>(OM_create_object(Vorn::AXIS_point_dir_parmsClassId));
  OM_set_tag(parms, AXIS_point_dir_parms::pointAttId, point);
  OM_set_tag(parms, AXIS_point_dir_parms::directionAttId, direction);
  OM_object_t* axis = TAG_ask_pointer_of_tag(tag);
  OM_set_pointer(axis, Vorn::RM_displayable_entity::soParmsAttId, parms);
  OM_set_int(axis, Vorn::RM_displayable_entity::soOptionAttId, update_option);
  return tag;
}
