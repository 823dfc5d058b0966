#pragma once
// Conversion of the older projected curve family ("PROJ_DCURVE") into
// projected curve features, and the adaptation of projected curve features
// of older parts.

#include "featurebase/feature_record.h"
#include "foundry/types.h"
#include "brenfold_export.h"

extern "C" {

// Registers the older family's apply (it only stamps the record) and part
// conversion.
BRENFOLD_API void PROJ_DCURVE_init_method(void);
// Part conversion of an older feature: parts of version 29 or less are
// rebuilt as projected curve features. Returns 0.
BRENFOLD_API int proj_dcurve_part_convert(Vorn::FEATURE_RECORD* frec, int version);
// Rebuilds one older feature as a normal or vector projected curve feature,
// then runs the projected curve family's part conversion for the version.
BRENFOLD_API void CPROJ_convert_v111_instances(Vorn::FEATURE_RECORD* frec, int version);
// A projected curve feature of a part older than version 32: algorithm
// version 1, multiplicity 2, tolerance scaled by 0.001.
BRENFOLD_API void CPROJ_convert_v120_instances(Vorn::FEATURE_RECORD* frec);
// Every older normal projection (type 1) of the part gets the vector (0, 0, 1).
BRENFOLD_API void CPROJ_initialize_proj_vec(tag_t part);
}
