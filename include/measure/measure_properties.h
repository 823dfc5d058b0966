/*
 * Computes area, perimeter and mass properties from a measurement record and makes them available
 * to automation programs. The JAUTL_ functions fill in units, calculate and write the report, all
 * working on the same DLOG__ja_data_t. The JAX_ adapters take that record too, but answer an int
 * and deliver their result through a pointer. The enum numbers are part of the automation
 * interface, so renumbering them would change the meaning of values that existing programs pass.
 */
#pragma once
// Face and mass property measurements of the automation classes MeasureFaces
// and MeasureBodies: computations, adapters and their information texts.

#include "brenfold_export.h"
#include "measure/measure_data.h"

extern "C" {

// MeasureBodies.ActiveValue, MeasureBodies.AnalysisUnit, MeasureFaces.ActiveValue.
enum JA_MEASURE_BODIES_active_value : int { JA_MEASURE_BODIES_Volume = 0, JA_MEASURE_BODIES_Area = 1,
                                      // The first five numbers follow the order of the values
                                      // array of the mass property functions, so mass, numbered 2,
                                      // is values[2].
                                      JA_MEASURE_BODIES_Mass = 2, JA_MEASURE_BODIES_RadiusOfGyration = 3,
                                      // Centroid must not be used as an index into values: 5 lies
                                      // past its five entries, and the centroid has its own output
                                      // array.
                                      JA_MEASURE_BODIES_Weight = 4, JA_MEASURE_BODIES_Centroid = 5 };
enum JA_MEASURE_BODIES_analysis_unit : int { JA_MEASURE_BODIES_PoundInch = 0, JA_MEASURE_BODIES_PoundFoot = 1,
                                       JA_MEASURE_BODIES_GramMillimeter = 2, JA_MEASURE_BODIES_GramCentimeter = 3,
                                       JA_MEASURE_BODIES_KilogramMeter = 4, JA_MEASURE_BODIES_KilogramMillimeter = 5,
                                       JA_MEASURE_BODIES_CustomUnit = 6 };
// Area is 0 here but 1 for bodies, so the two enums cannot stand in for each other.
enum JA_MEASURE_FACES_active_value : int { JA_MEASURE_FACES_Area = 0, JA_MEASURE_FACES_Perimeter = 1 };

BRENFOLD_API void JAUTL_MEASURE_FACES_fill_in_units(DLOG__ja_data_t* data);
BRENFOLD_API void JAUTL_MEASURE_BODIES_fill_in_units(DLOG__ja_data_t* data);
// Area, perimeter and area error come back separately; the calculate form below has a single array
// of two doubles instead.
BRENFOLD_API int JAUTL_MEASURE_FACES_compute_properties(DLOG__ja_data_t* data, double* area, double* perimeter,
                                                        double* area_error);
BRENFOLD_API int JAUTL_MEASURE_FACES_calculate_properties(DLOG__ja_data_t* data, double values[2]);
BRENFOLD_API void JAUTL_MEASURE_FACES_output_face_prop_info(DLOG__ja_data_t* data);
// values: volume, area, mass, radius of gyration, weight. Outputs may be null.
BRENFOLD_API void JAUTL_MEASURE_BODIES_compute_mass_properties(DLOG__ja_data_t* data, double* values,
                                                               double* centroid, double* base_centroid,
                                                               double* density, double* axes);
// Returns nothing, unlike the face version, so the caller gets no code to test.
BRENFOLD_API void JAUTL_MEASURE_BODIES_calculate_properties(DLOG__ja_data_t* data, double* values, double* centroid,
                                                            double* base_centroid, double* density, double* axes);
BRENFOLD_API void JAUTL_MEASURE_BODIES_output_mass_prop_info(DLOG__ja_data_t* data);

BRENFOLD_API int JAX_MEASURE_FACES_get_accuracy(DLOG__ja_data_t* data, double* accuracy);
BRENFOLD_API int JAX_MEASURE_FACES_get_area(DLOG__ja_data_t* data, double* area);
BRENFOLD_API int JAX_MEASURE_FACES_get_perimeter(DLOG__ja_data_t* data, double* perimeter);
BRENFOLD_API int JAX_MEASURE_FACES_create_feature(DLOG__ja_data_t* data, tag_t* feature);
// Differs from the next function only in also handing back the tag of the smart object.
BRENFOLD_API int JAX_MEASURE_FACES_create_embedded_object(DLOG__ja_data_t* data, JA_MEASURE_FACES_active_value active, char** name, tag_t* so);
BRENFOLD_API int JAX_MEASURE_FACES_create_embedded(DLOG__ja_data_t* data, JA_MEASURE_FACES_active_value active, char** name);
BRENFOLD_API int JAX_MEASURE_BODIES_get_information_unit(DLOG__ja_data_t* data, JA_MEASURE_BODIES_analysis_unit* unit);
BRENFOLD_API int JAX_MEASURE_BODIES_set_information_unit(DLOG__ja_data_t* data, JA_MEASURE_BODIES_analysis_unit unit);
BRENFOLD_API int JAX_MEASURE_BODIES_get_volume(DLOG__ja_data_t* data, double* value);
BRENFOLD_API int JAX_MEASURE_BODIES_get_area(DLOG__ja_data_t* data, double* value);
BRENFOLD_API int JAX_MEASURE_BODIES_get_mass(DLOG__ja_data_t* data, double* value);
BRENFOLD_API int JAX_MEASURE_BODIES_get_radius_of_gyration(DLOG__ja_data_t* data, double* value);
BRENFOLD_API int JAX_MEASURE_BODIES_get_weight(DLOG__ja_data_t* data, double* value);
// The caller provides room for three doubles, while the other body getters write one.
BRENFOLD_API int JAX_MEASURE_BODIES_get_centroid(DLOG__ja_data_t* data, double centroid[3]);

}  // extern "C"
