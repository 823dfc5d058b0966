// Plane objects and the sizing service of datum planes.

#include "shapes/plane.h"

#include <cmath>

#include "geom.h"
#include "shapes/dplane.h"

namespace Vorn {

int PLANEClassId = 0;
int& PLANE::ThisClassId = PLANEClassId;
OM::AttributeId PLANE::ownerAttId, PLANE::updateOptionAttId, PLANE::pointAttId, PLANE::directionAttId,
    PLANE::matrixAttId;

OM::Object* PLANE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) PLANE(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::PLANE;
using namespace Vorn::Shapes;

extern "C" {

tag_t PLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]) {
  if (!origin || !matrix || !Finite(origin, 3) || !Finite(matrix, 9) || !IsOrthonormal(matrix)) return NULL_TAG;
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::PLANEClassId, SHAPES_type_plane, 0, &tag) != 0) return NULL_TAG;
  PLANE* plane = Find<PLANE>(tag);
  OM_set_tag(plane, PLANE::ownerAttId, owner);
  OM_set_int(plane, PLANE::updateOptionAttId, update_option);
  SetReals(plane, PLANE::pointAttId, origin, 3);
  SetReals(plane, PLANE::directionAttId, matrix + 6, 3);
  SetReals(plane, PLANE::matrixAttId, matrix, 9);
  MirrorPlaneData(plane, plane->point, plane->matrix);
  return tag;
}

logical PLANE_is_plane(tag_t tag) { return Find<PLANE>(tag) != nullptr; }

int PLANE_ask_point(tag_t plane, double point[3]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!point) return SHAPES_ERR_null_argument;
  Copy(p->point, point);
  return 0;
}

int PLANE_ask_direction(tag_t plane, double direction[3]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!direction) return SHAPES_ERR_null_argument;
  Copy(p->direction, direction);
  return 0;
}

int PLANE_ask_matrix(tag_t plane, double matrix[9]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!matrix) return SHAPES_ERR_null_argument;
  Copy(p->matrix, matrix, 9);
  return 0;
}

int PLANE_ask_default_size(tag_t plane, double* width, double* height) {
  const Vorn::DPLANE* p = Find<Vorn::DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!width || !height) return SHAPES_ERR_null_argument;
  const double* c = p->corners;
  *width = std::sqrt(Distance2(c, c + 3));
  *height = std::sqrt(Distance2(c, c + 9));
  return 0;
}
}
