#pragma once
// Fixed datum planes and axes: datums without parents whose placement is
// stored as plain coordinates in their parameters (Vorn::ABS_DPLANE_PARMS
// point and matrix, Vorn::ABS_DAXIS_PARMS origin and point), their feature
// methods and their rule-language binding (classes wb_datum_plane and
// wb_datum_axis).

#include "brenfold_export.h"
#include "datums/datum_errors.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

struct CONSTR_MNGMT_data_t;

namespace Vorn {
class KLINK_daxis_feat;
class KLINK_dplane_feat;
}  // namespace Vorn

extern "C" {

// Method-table registrations: ask name, apply, part conversion, can be moved.
BRENFOLD_API void ABS_DAXIS_init_method(void);
BRENFOLD_API void ABS_DPLANE_init_method(void);

// Create a fixed datum axis from origin to point (part units) or a fixed
// datum plane through point with the frame rows of matrix (X, Y, normal), and
// apply it; all but the _no_update forms then process its children and run
// the update. *out receives the record when it was made, else null. Codes:
// 0; the feature core's record creation code (nothing made); the apply's
// code (the record stays, without a body, and no update runs), among them
// DATUM_FIXED_ERR_no_entity; the update's code.
BRENFOLD_API int ABS_DAXIS_create_frec(const double origin[3], const double point[3], Vorn::FEATURE_RECORD** out);
BRENFOLD_API int ABS_DAXIS_create_frec_no_update(const double origin[3], const double point[3],
                                                 Vorn::FEATURE_RECORD** out);
BRENFOLD_API int ABS_DPLANE_create_frec(const double point[3], const double matrix[9], Vorn::FEATURE_RECORD** out);
BRENFOLD_API int ABS_DPLANE_create_frec_no_update(const double point[3], const double matrix[9],
                                                  Vorn::FEATURE_RECORD** out);
// A fixed axis whose entity takes the resized end distances of the
// constraint data; the children and the update only follow a successful
// apply. Returns the apply's code.
BRENFOLD_API int ABS_DAXIS_create_resized_frec(CONSTR_MNGMT_data_t* data, const double origin[3],
                                               const double point[3], Vorn::FEATURE_RECORD** out);

// Callbacks registered by the init methods.
BRENFOLD_API int ABS_DATUM_ask_name(Vorn::FEATURE_RECORD* record, char** name);
BRENFOLD_API int ABS_DATUM_apply(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set);
BRENFOLD_API int ABS_DATUM_part_convert(Vorn::FEATURE_RECORD* record, int version);

// A fixed datum from a rule-language instance: "Thru_Point" and "Direction"
// place it, then its display attributes, "Suppress?", "Reference_Sets" and
// the feature core's attributes are taken from the instance. Raises the
// creation's code (DATUM_FIXED_ERR_zero_direction for a zero direction) with
// "Unable to create DATUM AXIS" / "Unable to create DATUM PLANE".
BRENFOLD_API Vorn::FEATURE_RECORD* ABS_DAXIS_PARMS_create_daxis_feat_for_klink(Vorn::KLINK_daxis_feat* link);
BRENFOLD_API Vorn::FEATURE_RECORD* ABS_DPLANE_PARMS_create_dplane_feat_for_klink(Vorn::KLINK_dplane_feat* link);

// The class's own rule attributes (tokens and kinds as new arrays, SM_free).
BRENFOLD_API void ABS_DAXIS_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
BRENFOLD_API void ABS_DPLANE_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);

}  // extern "C"
