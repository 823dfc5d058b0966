// Frames of entities read as matrix records and the point move of the
// geometry services.

#include <cstring>
#include <vector>

#include <cmath>

#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "entity.h"
#include "numerics/layouts.h"

extern "C" {

int ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix) {
  if (matrix) *matrix = 0;
  if (!RM_is_entity(entity)) return RM_ERR_not_entity;
  const int type = RM_ask_entity_type(entity);
  if (type != RM_type_csys && type != RM_type_plane && type != RM_type_datum_plane) return RM_ERR_bad_type;
  if (matrix) *matrix = entity;
  return 0;
}

int ES_ask_data_of_matrix(tag_t matrix, double values[9]) { return ES_ask_matrix_values_of_entity(matrix, values); }

int ES_ask_elements_of_matrix(tag_t matrix, double values[9]) { return ES_ask_matrix_values_of_entity(matrix, values); }

int em202(int count, const tag_t* points, const double block[12]) {
  if (count > 0 && !points) return RM_ERR_not_entity;
  for (int i = 0; i < count; ++i) {
    if (!RM_is_entity(points[i])) return RM_ERR_not_entity;
    if (RM_ask_entity_type(points[i]) != RM_type_point) return RM_ERR_bad_type;
  }
  const auto placement = Vorn::Math::Placement::of_block(block);
  for (int i = 0; i < count; ++i) {
    double at[3];
    ES_ask_coordinates_of_point(points[i], at);
    placement.apply_point(at, at);
    ES_edit_point(points[i], at);
  }
  return 0;
}

int em245(int count, const tag_t* entities, const double transform[16]) {
  if (count > 0 && !entities) return RM_ERR_not_entity;
  for (int i = 0; i < count; ++i) {
    if (!RM_is_entity(entities[i])) return RM_ERR_not_entity;
    if (RM_ask_entity_type(entities[i]) != RM_type_csys) return RM_ERR_bad_type;
  }
  const auto packed = Vorn::Math::PackedTransform::of(transform);
  for (int i = 0; i < count; ++i) {
    Vorn::RM_entity* e = Vorn::Doc::Entity(entities[i]);
    std::vector<double> data = Vorn::Doc::ReadData(e);
    if (data.size() < 12) continue;
    packed.apply_point(data.data(), data.data());
    for (int row = 0; row < 3; ++row) {
      double* axis = data.data() + 3 + 3 * row;
      packed.apply_vector(axis, axis);
      const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      if (length > 0.0)
        for (int k = 0; k < 3; ++k) axis[k] /= length;
    }
    Vorn::Doc::WriteData(e, data.data(), static_cast<int>(data.size()));
    UPDATE_log_entity_changed(entities[i]);
    Vorn::Doc::NotifyModified(entities[i], RM_entity_modified_data);
  }
  return 0;
}

int POINT_set_coordinates(tag_t point, const double coords[3]) { return ES_edit_point(point, coords); }

}  // extern "C"
