// Plane sizing services.

#include "shapes/plane.h"

#include <cmath>

#include "geom.h"
#include "shapes/dplane.h"

extern "C" int PLANE_ask_default_size(tag_t plane, double* width, double* height) {
  using namespace Vorn::Shapes;
  const Vorn::DPLANE* p = Find<Vorn::DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!width || !height) return SHAPES_ERR_null_argument;
  const double* c = p->corners;
  *width = std::sqrt(Distance2(c, c + 3));
  *height = std::sqrt(Distance2(c, c + 9));
  return 0;
}
