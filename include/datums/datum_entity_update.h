#pragma once
// Writing datum geometry into datum plane and axis entities: the updates every
// datum calculation ends with, rigid motion of a datum and reversal of a
// fixed datum.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

extern "C" {

// Sets the end points, resizes the displayed segment and sets it again.
BRENFOLD_API void update_wb_datum_axis_data(tag_t* axis, double start[3], double end[3]);
// Sets point, normal and frame (orthonormalised in place when it is not).
BRENFOLD_API void update_wb_datum_plane_data(tag_t* plane, double point[3], double normal[3], double matrix[9]);
// Moves a datum by the rigid block R (three rows) then t: p -> R p + t,
// v -> R v. In feature mode the entity is a feature's body entity: a fixed
// datum's parameters follow, a linked datum is left alone.
BRENFOLD_API void datum_ftn_xform_datum(tag_t* entity, const double transform[12], bool feature_mode);
// Reverses a fixed datum plane (frame rows -x, y, -z) or axis (ends swapped).
BRENFOLD_API void DATUM_reverse_absolute_dplane(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void DATUM_reverse_absolute_daxis(Vorn::FEATURE_RECORD* record);

}  // extern "C"
