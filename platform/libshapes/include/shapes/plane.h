#pragma once
// Plane objects (entity type 46): an origin, a unit normal and an orthonormal
// frame of rows X, Y, Z (Z the normal), without display corners; and the
// sizing service of datum planes.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace Vorn {

extern int PLANEClassId;

// An entity record (type 46, subtype 0) of the work part.
class PLANE : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PLANE"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, pointAttId, directionAttId, matrixAttId;

  tag_t owner;
  int updateOption;
  double point[3];
  double direction[3];
  double matrix[9];

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PLANE); }

 protected:
  PLANE(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New plane object in the work part through origin with the frame's rows; 0,
// making nothing, without a work part, for null arrays, values that are not finite or a frame that is not
// orthonormal (within 1e-7).
tag_t PLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]);
logical PLANE_is_plane(tag_t tag);

// Codes: 0; SHAPES_ERR_not_plane, SHAPES_ERR_null_argument (outputs untouched).
int PLANE_ask_point(tag_t plane, double point[3]);
int PLANE_ask_direction(tag_t plane, double direction[3]);
int PLANE_ask_matrix(tag_t plane, double matrix[9]);

// Default display size of a datum plane: the side lengths of its current
// rectangle, width |c1 - c0| along X and height |c3 - c0| along Y; both 0
// while the plane has no display size yet. Codes: 0; SHAPES_ERR_not_dplane,
// SHAPES_ERR_null_argument (outputs untouched).
int PLANE_ask_default_size(tag_t plane, double* width, double* height);
}
