// Base unit names of the two unit systems and the lookup of a unit by name.

#include <cstring>

#include "document/part.h"

extern "C" {

const char* UNIT_root_get_metric_base_unit_type(int measure) {
  if (measure == UNIT_MEASURE_length) return "MilliMeter";
  if (measure == UNIT_MEASURE_angle) return "Degrees";
  return nullptr;
}

const char* UNIT_root_get_english_base_unit_type(int measure) {
  if (measure == UNIT_MEASURE_length) return "Inch";
  if (measure == UNIT_MEASURE_angle) return "Degrees";
  return nullptr;
}

tag_t UNITS_get_unit_type_by_disp_name(int measure, const char* name) {
  // A part holds one unit per measure kind.
  const tag_t unit = UNIT_ask_default_unit_type_for_measure(measure);
  const char* own = unit ? UNIT_ask_unit_type_name(unit) : nullptr;
  return own && name && std::strcmp(own, name) == 0 ? unit : 0;
}

}  // extern "C"
