#pragma once
// The body measurement: surface area, volume, mass, radius of gyration and
// weight of bodies as five expressions, and their centroid as a point the
// feature owns. Codes: 0; 680038 for an occurrence among the bodies
// (nothing made or changed); the code of a failure inside.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"

namespace Vorn {
class EXP_expression;
}

extern "C" {
BRENFOLD_API int MEASURE_create_mass_property_frec(int n, const tag_t* bodies, const tag_t* transforms, int units_code,
                                                   int accuracy_type, const double* accuracy_values,
                                                   const tag_t units[5], tag_t* eid);
BRENFOLD_API int MEASURE_edit_mass_property_frec(Vorn::FEATURE_RECORD* frec, int n, const tag_t* bodies,
                                                 const tag_t* transforms, int units_code, int accuracy_type,
                                                 const double* accuracy_values);
BRENFOLD_API int MEASURE_ask_mass_property_frec_objects(Vorn::FEATURE_RECORD* frec, int* n, tag_t** bodies,
                                                        tag_t** transforms, tag_t** units);
BRENFOLD_API int MEASURE_ask_mass_property_frec_exps(Vorn::FEATURE_RECORD* frec, int* n, Vorn::EXP_expression*** exps);
BRENFOLD_API Vorn::FEATURE_RECORD* MASS_property_ask_frec_of_eid(tag_t eid);
// The body measurement's own feature methods (its init method calls it).
BRENFOLD_API void MEASURE__register_body_measurement_methods(void);
}
