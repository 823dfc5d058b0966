// Directions of the objects of parallel constraints.

#include "curves/abc/abc_solve_internal.h"
#include "document/es.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"

// A direction object answers directly; otherwise the end points of a datum axis are tried, then
// those of a line. For these two the result is end minus start, left at full length. Each failure
// returns ABC_ERR_support_plane.
int DIRR_vector_of(tag_t object, double direction[3]) {
  if (RM_ask_entity_type(object) == RM_type_direction)
    return DIRR_ask_direction(object, direction) == 0 ? 0 : ABC_ERR_support_plane;
  double ends[6];
  if (DAXIS_ask_end_points(object, ends, ends + 3) == 0) {
    Vorn::Math::difference(ends + 3, ends, direction);
    return 0;
  }
  const Vorn::CurveRecord c(evcrvu(object));
  if (!c) return ABC_ERR_support_plane;
  double d[3];
  const int code = EVC_ask_line_data(c.get(), ends, ends + 3, d);
  if (code) return ABC_ERR_support_plane;
  Vorn::Math::difference(ends + 3, ends, direction);
  return 0;
}
