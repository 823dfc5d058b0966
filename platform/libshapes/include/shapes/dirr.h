#pragma once
// Directions: entities of type 217 holding a base point and a vector (part
// units), fixed or smart (following a linear or a planar entity).

#include "document/rm.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

// The entity of a direction; a smart one is recomputed by the update.
extern int DIRRClassId;
class DIRR : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR); }

 protected:
  DIRR(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

// Along a datum axis, line, direction, axis object or straight edge (solid
// entity or edge reference); flip reverses it.
extern int DIRR_line_parmsClassId;
class DIRR_line_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR_line_parms"; }
  static OM::AttributeId lineAttId, flipAttId;
  tag_t line = 0;
  logical flip = 0;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR_line_parms); }

 protected:
  DIRR_line_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Normal to a datum plane, plane object or planar face; flip reverses it.
extern int DIRR_plane_parmsClassId;
class DIRR_plane_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIRR_plane_parms"; }
  static OM::AttributeId planeAttId, flipAttId;
  tag_t plane = 0;
  logical flip = 0;
  tag_t GetPlane() const { return plane; }
  void SetPlane(tag_t value) { OM_set_tag(this, planeAttId, value); }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIRR_plane_parms); }

 protected:
  DIRR_plane_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {
// A direction at point along vector in the part of owner (0: the work part);
// 0 for a zero or non-finite vector. update_option 0 makes a temporary one.
tag_t DIRR_create_doubles(tag_t owner, int update_option, const double point[3], const double vector[3]);
logical DIRR_is_dirr(tag_t tag);
// Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type for an entity that is no direction.
int DIRR_ask_direction(tag_t direction, double vector[3]);
int DIRR_ask_point(tag_t direction, double point[3]);
int DIRR_set_direction(tag_t direction, const double vector[3]);
int DIRR__set_direction(tag_t direction, const double vector[3]);
int DIRR_set_point(tag_t direction, const double point[3]);
int DIRR__set_point(tag_t direction, const double point[3]);
// Smart directions along a linear entity, or normal to a planar one; 0 when
// the entity gives no direction (nothing made).
tag_t DIRR_create_line(tag_t owner, int update_option, tag_t line, logical flip);
tag_t DIRR_create_plane(tag_t owner, int update_option, tag_t plane, logical flip);
// Reverses a direction: a smart one through its definition's flip.
int DIRR_flip_direction(tag_t direction);
// The same smart directions made through the journaled "DirectionCollection"
// (sense 0 forward, 1 reversed); 0 when none is made.
tag_t JAUTL_DIRECTION_COLLECTION_create_direction_linear_object(tag_t part, tag_t object, int sense, int option);
tag_t JAUTL_DIRECTION_COLLECTION_create_direction_planar_object(tag_t part, tag_t object, int sense, int option);
}
