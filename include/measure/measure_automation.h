#pragma once
// Adapters of the automation classes MeasureDistance, MeasureAngle and
// MeasureLength: an associative feature, or a measure smart object whose
// expression name is answered (a value text in a drawing or for
// occurrences). Names are new SM_ texts the caller frees.

#include "brenfold_export.h"
#include "measure/measure_data.h"

extern "C" {

enum { JAX_MEASURE_ERR_no_so = 3520021, JAX_MEASURE_ERR_no_feature = 680037, JAX_MEASURE_ERR_not_angle = 680028 };

BRENFOLD_API int JAX_MEASURE_DISTANCE_create_feature(DLOG__ja_data_t* data, tag_t* feature);
BRENFOLD_API int JAX_MEASURE_DISTANCE_create_embedded_object(DLOG__ja_data_t* data, char** name, tag_t* so);
BRENFOLD_API int JAX_MEASURE_DISTANCE_create_embedded(DLOG__ja_data_t* data, char** name);
BRENFOLD_API int JAX_MEASURE_ANGLE_create_feature(DLOG__ja_data_t* data, tag_t* feature);
BRENFOLD_API int JAX_MEASURE_ANGLE_create_embedded_object(DLOG__ja_data_t* data, char** name, tag_t* so);
BRENFOLD_API int JAX_MEASURE_ANGLE_create_embedded(DLOG__ja_data_t* data, char** name);
BRENFOLD_API int JAX_MEASURE_LENGTH_create_feature(DLOG__ja_data_t* data, tag_t* feature);
BRENFOLD_API int JAX_MEASURE_LENGTH_create_embedded_object(DLOG__ja_data_t* data, char** name, tag_t* so);
BRENFOLD_API int JAX_MEASURE_LENGTH_create_embedded(DLOG__ja_data_t* data, char** name);

}  // extern "C"
