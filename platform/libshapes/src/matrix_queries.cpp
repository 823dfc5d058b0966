// Orientation matrices of placement objects and datum plane centres.

#include "shapes/matrix_queries.h"

#include <map>

#include "foundry/om.h"
#include "shapes/dplane.h"
#include "shapes/entity.h"
#include "shapes/plane.h"
#include "shapes/xform.h"

namespace {

// The map is built on first use, so a reader registered while other files' globals are still being
// constructed finds it ready.
std::map<int, MATRIX_reader_fn_t>& Readers() {
  static std::map<int, MATRIX_reader_fn_t> readers;
  return readers;
}

}  // namespace

extern "C" {

// A second reader for the same class id replaces the first; a null one removes the entry.
void MATRIX_register_reader(int class_id, MATRIX_reader_fn_t reader) {
  if (reader)
    Readers()[class_id] = reader;
  else
    Readers().erase(class_id);
}

int MATRIX_ask_matrix(tag_t object, double matrix[9]) {
  if (!matrix) return SHAPES_ERR_null_argument;
  if (DPLANE_is_dplane(object)) return DPLANE_ask_matrix(object, matrix);
  if (PLANE_is_plane(object)) return PLANE_ask_matrix(object, matrix);
  if (SHAPES_ask_entity_type(object) == SHAPES_type_xform) {
    double x[3], y[3], z[3];
    if (XFORM_ask_x_direction(object, x) != 0 || XFORM_ask_y_direction(object, y) != 0 ||
        XFORM_ask_z_direction(object, z) != 0)
      return SHAPES_ERR_bad_value;
    // The directions fill the rows: x in 0 to 2, y in 3 to 5, z in 6 to 8.
    for (int i = 0; i < 3; ++i) matrix[i] = x[i], matrix[3 + i] = y[i], matrix[6 + i] = z[i];
    return 0;
  }
  const OM_object_t* o = TAG_ask_pointer_of_tag_checked(object);
  if (!o) return SHAPES_ERR_bad_value;
  // Ids are walked in ascending order and the first match answers, so an object under two
  // registered classes goes to the lower id.
  for (const auto& [cls, reader] : Readers())
    if (OM_is_subclass(OM_ask_object_class(o), cls)) return reader(object, matrix);
  return SHAPES_ERR_bad_value;
}

int DPLANE_ask_center_point(tag_t plane, double point[3]) {
  if (!point) return SHAPES_ERR_null_argument;
  double c[4][3];
  if (const int code = DPLANE_ask_end_points(plane, c[0], c[1], c[2], c[3])) return code;
  // The mean of the corners: (0,0), (4,0), (4,2) and (0,2) give (2,1).
  for (int i = 0; i < 3; ++i) point[i] = (c[0][i] + c[1][i] + c[2][i] + c[3][i]) / 4;
  return 0;
}

}  // extern "C"
