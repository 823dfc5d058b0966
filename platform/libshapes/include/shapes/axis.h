#pragma once
// Axis objects: entities of type 218 holding a base point and a unit vector
// (part units), smart through a point object along a direction object.

#include "document/rm.h"
#include "foundry/om.h"

namespace Vorn {

extern int AXISClassId, AXIS_point_dir_parmsClassId;

class AXIS : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::AXIS"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(AXIS); }

 protected:
  AXIS(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

class AXIS_point_dir_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::AXIS_point_dir_parms"; }
  static OM::AttributeId pointAttId, directionAttId;
  tag_t point = 0;
  tag_t direction = 0;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(AXIS_point_dir_parms); }

 protected:
  AXIS_point_dir_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {
enum { SHAPES_type_axis = 218 };
// The axis through a point entity along a direction (or any linear entity);
// 0 when either gives no geometry (nothing made).
tag_t AXIS_create_point_dir(tag_t owner, int update_option, tag_t point, tag_t direction);
}
