#pragma once
// Services of the feature core and of neighbouring datum modules that are
// referenced weakly: when a service is not linked in, the caller falls back
// to what the platform itself can answer.

#include "featurebase/feature_record.h"
#include "foundry/types.h"

extern "C" {
// Feature core: the kernel body a body feature ends up in.
__attribute__((weak)) void FREC_ask_top_target_of_frec(Vorn::FEATURE_RECORD* record, int* target);
// Datum coordinate systems: origin point, three plane and three axis entities.
__attribute__((weak)) void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]);
// Axis display sizing: the segment drawn for an axis entity.
__attribute__((weak)) void get_datum_axis_size(tag_t* axis, double* segment, bool force);
// Orthonormalises the matrix in place when needed and sets it on the plane entity.
__attribute__((weak)) void edit_datum_plane_matrix(tag_t* plane, double matrix[9]);
}

extern "C" {
// Datum display: sizes the datum, stores its display points and redisplays it.
__attribute__((weak)) void display_datum_plane(tag_t* plane, bool force);
__attribute__((weak)) void display_datum_axis(tag_t* axis, bool force);
}

namespace Vorn { class DATUM_extract_parms; }
extern "C" {
// Linked datums: a new link transform from a rigid 4x4 row-major motion.
__attribute__((weak)) int DATUM_extract_set_transform(Vorn::DATUM_extract_parms* parms, const double matrix[16]);
}

namespace Vorn { class EXP_expression; }
extern "C" {
// Display sizes of datum planes and axes, by the kind of the owning feature.
__attribute__((weak)) void DATUM_calculate_dplane_size(tag_t plane, double* corners, bool force);
__attribute__((weak)) void DATUM_calculate_daxis_size(tag_t axis, double* segment, bool force);
// Linked datum planes and axes.
__attribute__((weak)) bool DATUM_is_plane_extract(Vorn::FEATURE_RECORD* record);
__attribute__((weak)) bool DATUM_axis_is_extracted_frec(Vorn::FEATURE_RECORD* record);
// Feature core: the generic expressions of a feature.
__attribute__((weak)) int FREC_ask_exps_of_frec(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, int* count);
}
