// Point and vector of axis smart objects.

#include "shapes/dirr_axis_queries.h"

#include <vector>

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

namespace {

bool OfClass(tag_t tag, const char* name) {
  const int id = OM_ask_class_id_of_name(name);
  OM_object_t* object = id ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object && OM_is_subclass(OM_ask_object_class(object), id);
}

// Point at 0, vector at 3 of the entity's data.
int Read(tag_t tag, const char* class_name, int offset, double out[3]) {
  if (!out) return SHAPES_ERR_null_argument;
  if (!OfClass(tag, class_name)) return SHAPES_ERR_bad_value;
  const Vorn::RM_entity* e = RM_ask_entity_of_tag(tag, 0);
  if (!e || OM_vask_array_length(e, Vorn::RM_entity::dataAttId) < 6) return SHAPES_ERR_bad_value;
  for (int i = 0; i < 3; ++i) out[i] = OM_ask_real_elem(e, Vorn::RM_entity::dataAttId, offset + i);
  return 0;
}

}  // namespace

extern "C" {

int AXIS_ask_direction(tag_t axis, double vector[3]) { return Read(axis, "Vorn::AXIS", 3, vector); }
int AXIS_ask_point(tag_t axis, double point[3]) { return Read(axis, "Vorn::AXIS", 0, point); }

}  // extern "C"
