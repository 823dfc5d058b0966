#pragma once
// Information texts of measurements in the listing window.

#include "brenfold_export.h"
#include "measure/measure_data.h"

extern "C" {
BRENFOLD_API void JAUTL_SINGLE_MEASURE_output_distance_info(DLOG__ja_data_t* data);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_output_distance_report(DLOG__ja_data_t* data, const double ruler[9],
                                                              const double direction[3], double value);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_output_arclength_info(DLOG__ja_data_t* data);
// The angle report; an angle that cannot be measured is reported as such.
BRENFOLD_API void JAUTL_SINGLE_MEASURE_output_angle_info(DLOG__ja_data_t* data);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_output_angle_report(DLOG__ja_data_t* data, double value);
// Face and mass property reports.
BRENFOLD_API void JAUTL_MEASURE_output_property_info(DLOG__ja_data_t* data);
}
