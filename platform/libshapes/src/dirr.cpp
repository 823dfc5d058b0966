// Fixed directions.

#include "shapes/dirr.h"

#include <vector>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "geom.h"

using namespace Vorn::Shapes;

namespace {

int Data(tag_t direction, std::vector<double>* d) {
  if (!RM_is_entity(direction)) return RM_ERR_not_entity;
  if (RM_ask_entity_type(direction) != RM_type_direction) return RM_ERR_bad_type;
  int n = 0;
  double* v = nullptr;
  ES_ask_entity_data(direction, &n, &v);
  if (v) d->assign(v, v + n);
  SM_free(v);
  return d->size() >= 6 ? 0 : RM_ERR_bad_type;
}

}  // namespace

extern "C" {

tag_t DIRR_create_doubles(tag_t owner, int, const double point[3], const double vector[3]) {
  if (!point || !vector || !Finite(point, 3) || !Finite(vector, 3) || !(Dot(vector, vector) > kZeroLength * kZeroLength))
    return 0;
  const double data[6] = {point[0], point[1], point[2], vector[0], vector[1], vector[2]};
  tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  tag_t t = 0;
  return ES_create_entity_of_class(Vorn::RM_displayable_entityClassId, part, RM_type_direction, data, 6, &t) == 0
             ? t
             : 0;
}

logical DIRR_is_dirr(tag_t tag) { return RM_ask_entity_type(tag) == RM_type_direction; }

int DIRR_ask_direction(tag_t direction, double vector[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(d.data() + 3, vector);
  return 0;
}

int DIRR_ask_point(tag_t direction, double point[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(d.data(), point);
  return 0;
}

int DIRR_set_direction(tag_t direction, const double vector[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(vector, d.data() + 3);
  return ES_edit_entity_data(direction, d.data(), 6);
}

int DIRR__set_direction(tag_t direction, const double vector[3]) { return DIRR_set_direction(direction, vector); }

}  // extern "C"
