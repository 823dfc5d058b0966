// Arc and matrix entities and curve entities of geometry-library classes.

#include "document/es_curves.h"

#include <cmath>
#include <cstring>

#include "document/update.h"
#include "entity.h"
#include "foundry/memory.h"

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

bool Orthonormal(const double m[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0.0;
      for (int k = 0; k < 3; ++k) d += m[i * 3 + k] * m[j * 3 + k];
      if (!(std::fabs(d - (i == j ? 1.0 : 0.0)) <= 1e-9)) return false;
    }
  return true;
}

bool ValidArc(const double arc[6]) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(arc[i])) return false;
  return arc[5] > 0.0 && arc[1] > arc[0];
}

int MatrixOf(tag_t tag, double m[9]) {
  RM_entity* e = Entity(tag);
  if (!e) return RM_ERR_not_entity;
  int n = 0;
  const double* d = DataView(e, &n);
  if (e->type == RM_type_matrix && n >= 9) {
    std::memcpy(m, d, 9 * sizeof(double));
    return 0;
  }
  if (e->type == RM_type_arc && n >= 15) {
    std::memcpy(m, d + 6, 9 * sizeof(double));
    return 0;
  }
  return RM_ERR_bad_type;
}

int Arc(tag_t part, const double arc[6], tag_t matrix, bool condemned, tag_t* out) {
  if (out) *out = 0;
  double data[15];
  if (int code = MatrixOf(matrix, data + 6)) return code;
  if (!ValidArc(arc)) return RM_ERR_bad_type;
  std::memcpy(data, arc, 6 * sizeof(double));
  int code = NewEntity(part, RM_type_arc, 0, data, 15, out);
  if (code == 0 && condemned) RM_condemn_entity(*out);
  return code;
}

}  // namespace

namespace Vorn {
namespace Doc {

// Matrix rows of an arc or matrix entity, for ES_ask_matrix_values_of_entity.
int CurveMatrixValues(tag_t entity, double matrix[9]) { return MatrixOf(entity, matrix); }

}  // namespace Doc
}  // namespace Vorn

extern "C" {

int ES_create_matrix_in_part(tag_t part, const double values[9], tag_t* matrix) {
  if (matrix) *matrix = 0;
  if (!values || !Orthonormal(values)) return RM_ERR_bad_type;
  return NewEntity(part, RM_type_matrix, 0, values, 9, matrix);
}

int ES_create_arc_in_part(tag_t part, const double arc[6], tag_t matrix, tag_t* entity) {
  return Arc(part, arc, matrix, false, entity);
}
int ES_create_arc_in_part_condemn(tag_t part, const double arc[6], tag_t matrix, tag_t* entity) {
  return Arc(part, arc, matrix, true, entity);
}

int ES_ask_data_of_arc(tag_t arc, double values[6]) {
  RM_entity* e = Entity(arc);
  if (!e) return RM_ERR_not_entity;
  int n = 0;
  const double* d = DataView(e, &n);
  if (e->type != RM_type_arc || n < 15) return RM_ERR_bad_type;
  std::memcpy(values, d, 6 * sizeof(double));
  return 0;
}

int ES_edit_arc(tag_t arc, const double values[6], const double matrix[9]) {
  RM_entity* e = Entity(arc);
  if (!e) return RM_ERR_not_entity;
  if (e->type != RM_type_arc || !ValidArc(values) || !Orthonormal(matrix)) return RM_ERR_bad_type;
  double data[15];
  std::memcpy(data, values, 6 * sizeof(double));
  std::memcpy(data + 6, matrix, 9 * sizeof(double));
  WriteData(e, data, 15);
  UPDATE_log_entity_changed(arc);
  NotifyModified(arc, RM_entity_modified_data);
  return 0;
}

int ES_create_entity_of_class(int class_id, tag_t part, int type, const double* data, int count, tag_t* entity) {
  return NewEntityOfClass(class_id, part, type, 0, data, count, entity);
}

int ES_ask_entity_data(tag_t entity, int* count, double** data) {
  if (count) *count = 0;
  if (data) *data = nullptr;
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  int n = 0;
  const double* d = DataView(e, &n);
  if (count) *count = n;
  if (data && n > 0) {
    *data = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
    std::memcpy(*data, d, static_cast<size_t>(n) * sizeof(double));
  }
  return 0;
}

int ES_edit_entity_data(tag_t entity, const double* data, int count) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  WriteData(e, data, count);
  UPDATE_log_entity_changed(entity);
  NotifyModified(entity, RM_entity_modified_data);
  return 0;
}

}  // extern "C"
