#pragma once
// Listing of fixed datum locations and regeneration of plane displays.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

extern "C" {

// Writes the point and direction of a fixed datum plane (axis) in absolute
// and in work coordinates to the listing window; 1.
BRENFOLD_API int DATUM_output_info_of_abs_dplane(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int DATUM_output_info_of_abs_daxis(Vorn::FEATURE_RECORD* record);
// Regenerates the display of every datum plane and plane of the root part.
BRENFOLD_API void DATUM_plane_regenerate_display_all(void);

}  // extern "C"
