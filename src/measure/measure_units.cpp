// Base units of the generic measures.

#include "measure/measure_units.h"

#include "document/part.h"
#include "foundry/services.h"

extern "C" {

tag_t JAUTL_GENERIC_MEASURE_ask_base_unit(int measure) {
  const bool english = PART_ask_units(CONTEXT_ask_work_part()) == PART_units_inches;
  const char* name =
      english ? UNIT_root_get_english_base_unit_type(measure) : UNIT_root_get_metric_base_unit_type(measure);
  return name ? UNITS_get_unit_type_by_disp_name(measure, nat110(name)) : 0;
}

}  // extern "C"
