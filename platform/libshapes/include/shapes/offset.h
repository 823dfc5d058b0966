#pragma once
// Offsets: entities holding one vector (part units), fixed or smart: a
// distance scalar along a direction, or three scalars (dx, dy, dz). Smart
// ones are recomputed by the update when a scalar or the direction changes.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/smart.h"

namespace Vorn {

extern int OFFSETClassId, OFFSET_dir_dist_parmsClassId, OFFSET_three_scalars_parmsClassId;

class OFFSET : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET); }

 protected:
  OFFSET(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

// distance times the unit vector of direction.
class OFFSET_dir_dist_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_dir_dist_parms"; }
  static OM::AttributeId directionAttId, distanceAttId;
  tag_t direction;
  tag_t distance;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_dir_dist_parms); }

 protected:
  OFFSET_dir_dist_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// (x, y, z) of three scalars.
class OFFSET_three_scalars_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OFFSET_three_scalars_parms"; }
  static OM::AttributeId xAttId, yAttId, zAttId;
  tag_t x, y, z;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(OFFSET_three_scalars_parms); }

 protected:
  OFFSET_three_scalars_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New offsets in the part of owner (0: the work part), evaluated once; 0
// (nothing made) for a tag that is no direction or scalar, or a direction of
// zero length.
tag_t OFFSET_create_dir_dist(tag_t owner, int update_option, tag_t direction, tag_t distance);
tag_t OFFSET_create_three_scalars(tag_t owner, int update_option, const tag_t scalars[3]);
logical OFFSET_is_offset(tag_t tag);
// Codes: 0; SHAPES_ERR_not_offset; SHAPES_ERR_null_argument.
int OFFSET_ask_offset(tag_t offset, double vector[3]);
// Makes the offset give vector, through its definition: the three scalars
// take its components; a direction and distance takes the signed length
// along the direction, and a fixed direction turns to the vector when it is
// not parallel (a smart one that is not parallel leaves the offset without
// definition, holding the vector). A scalar following an expression gets the
// value written into its expression. Codes: 0; SHAPES_ERR_not_offset;
// SHAPES_ERR_null_argument; SHAPES_ERR_not_finite; an expression's edit code.
int OFFSET_edit_offset(tag_t offset, const double vector[3]);

}  // extern "C"
