// Orientations of the datum plane of a datum on a path: normal to the path,
// normal or parallel to a vector, or through an axis it revolves about.

#include "document/so.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "shapes/dirr_axis_queries.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_normal_to_path.h"
#include "vorn/DOP_normal_to_vector.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_parallel_to_vector.h"
#include "vorn/DOP_thru_axis.h"

namespace Vorn {

namespace {

// The class is looked up by name. If the name has no class id, no object is fetched and the answer
// is false.
bool IsAxis(tag_t tag) {
  const int id = OM_ask_class_id_of_name("Vorn::AXIS");
  OM::Object* object = id ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object && OM_is_subclass(OM_ask_object_class(object), id);
}

// Only a direction or an axis orients the plane; anything else stands for none.
tag_t DirectionOrNone(tag_t tag) { return tag && (DIRR_is_dirr(tag) || IsAxis(tag)) ? tag : NULL_TAG; }

// Clears the reference before the old direction is logged for deletion, then stores the new one.
// The early return matters: without it, setting the same tag again would delete the direction
// still in use.
void ReplaceDirection(DOP_from_vector* orientation, tag_t direction) {
  if (direction == orientation->direction) return;
  const tag_t old = orientation->direction;
  OM_set_tag(orientation, DOP_from_vector::directionAttId, NULL_TAG);
  if (old) UPDATE_log_entity_to_delete(old);
  OM::SetReferencedObject(orientation, DOP_from_vector::directionAttId, direction);
}

}  // namespace

// Nothing to store: DOP_create_csys_evaluator uses its default evaluator for this kind.
void DOP_normal_to_path::init_orientation() {}

int DOP_orientation::ask_parents(int, OM::Set*) { return 0; }

// A tag of another kind is stored as none here, whereas set_orientation_vector ignores such a tag
// and keeps the current direction.
void DOP_from_vector::init_from_vector(tag_t direction) {
  OM::SetReferencedObject(this, directionAttId, DirectionOrNone(direction));
}
void DOP_normal_to_vector::init_from_vector(tag_t direction) { DOP_from_vector::init_from_vector(direction); }
void DOP_parallel_to_vector::init_from_vector(tag_t direction) { DOP_from_vector::init_from_vector(direction); }
void DOP_thru_axis::init_thru_axis(tag_t axis) { DOP_from_vector::init_from_vector(axis); }

int DOP_from_vector::ask_parents(int, OM::Set* set) {
  if (set && ask_vector_tag()) OM_insert_into_tag_set(set, ask_vector_tag());
  return 0;
}

tag_t DOP_from_vector::ask_vector_tag() { return direction; }

void DOP_from_vector::ask_orientation_vector(Math::Vector3* vector) {
  if (!vector) return;
  // Without a direction the answer is the x axis. Together with the default point of
  // DOP_thru_axis::ask_point, an unset axis is the x axis through the origin.
  double v[3] = {1, 0, 0};
  if (direction) {
    if (DIRR_is_dirr(direction))
      DIRR_ask_direction(direction, v);
    else
      AXIS_ask_direction(direction, v);
  }
  *vector = Math::Vector3{v[0], v[1], v[2]};
}

void DOP_from_vector::set_orientation_vector(tag_t tag) {
  if (!tag || !(DIRR_is_dirr(tag) || IsAxis(tag))) return;
  ReplaceDirection(this, tag);
}

void DOP_from_vector::update_direction() {
  // Only a direction that SO_is_so accepts is evaluated again; others are left as they are.
  if (SO_is_so(direction)) SO_evaluate(direction);
}

void DOP_thru_axis::ask_point(Math::Point3* point) {
  if (!point) return;
  double p[3] = {0, 0, 0};
  if (direction) {
    // An axis and a direction each have their own query, so the kind is tested first.
    if (IsAxis(direction))
      AXIS_ask_point(direction, p);
    else
      DIRR_ask_point(direction, p);
  }
  *point = Math::Point3{p[0], p[1], p[2]};
}

void DOP_thru_axis::set_orientation_vector(tag_t tag) {
  if (!tag || !(IsAxis(tag) || DIRR_is_dirr(tag))) return;
  ReplaceDirection(this, tag);
}

}  // namespace Vorn
