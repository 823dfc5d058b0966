// Units of the generic measures: base and calculation units, conversions,
// transform comparison and the listing format.

#include "measure/measure_units.h"

#include "document/exp_measure.h"
#include "document/part.h"
#include "foundry/services.h"
#include "measure/measure_data.h"
#include "numerics/mtx4.h"
#include "presets/presets.h"
#include "shapes/xform.h"

extern "C" {

// The result follows the units of the current work part, so it can change when the work part does.
// 0 means that no unit name is known for the measure.
tag_t JAUTL_GENERIC_MEASURE_ask_base_unit(int measure) {
  const bool english = PART_ask_units(CONTEXT_ask_work_part()) == PART_units_inches;
  const char* name =
      english ? UNIT_root_get_english_base_unit_type(measure) : UNIT_root_get_metric_base_unit_type(measure);
  return name ? UNITS_get_unit_type_by_disp_name(measure, nat110(name)) : 0;
}

// Does not look at the work part: calculations use the English base unit, with pound mass named
// directly for mass.
tag_t JAUTL_GENERIC_MEASURE_ask_calculation_unit(int kind) {
  if (kind == UNIT_MEASURE_mass) return UNITS_get_unit_type_by_untranslated_name("PoundMass");
  const char* name = UNIT_root_get_english_base_unit_type(kind);
  return name ? UNITS_get_unit_type_by_disp_name(kind, nat110(name)) : 0;
}

double JAUTL_GENERIC_MEASURE_convert_units(bool is_angle, tag_t from, tag_t to, double value) {
  if (from == to) return value;
  // Radians to degrees, as the last factor is 1/pi: 3.14159 gives about 180.
  if (is_angle) return value * 180.0 * 0.318309886183791;
  // Starts as the input, so a conversion that writes nothing returns the value unchanged.
  double out = value;
  UNIT_convert_value(from, to, value, &out);
  return out;
}

bool JAUTL_GENERIC_MEASURE_xform_different(tag_t xform1, tag_t xform2) {
  if (xform1 == xform2) return false;
  if (!xform1 || !xform2) return true;
  double a[16], b[16];
  // A transform that cannot be read counts as different.
  if (XFORM_ask_xform(xform1, a) != 0 || XFORM_ask_xform(xform2, b) != 0) return true;
  return !MTX4_is_equal(a, b, 1e-10);
}

void JAUTL_GENERIC_MEASURE_initialize_listing(int* precision, int* width) {
  *precision = 0;
  // A usage of 1 replaces the precision by 9, which makes the width 14.
  if (FORMAT_ask_precision_usage(precision) == 1) *precision = 9;
  *width = *precision + 5;
}

}  // extern "C"
