#pragma once
// The snip surface feature records: the region a boundary cuts out of a
// B-surface face, the creation of the snip feature (associative, a new body,
// or the face replaced in its body), its edit, and the carrying of the
// face's pole display settings over to the result.

#include "brenfold_export.h"
#include "featureapp/snip_surface.h"
#include "foundry/types.h"
#include "reckon/curve.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum SNIPSRF_code_e {
  SNIPSRF_ERR_replace_failed = 6,    // the face could not be replaced in its body
  SNIPSRF_ERR_assoc_failed = 7,      // the associative feature was not made (part rolled back)
  SNIPSRF_ERR_no_body_feature = 12,  // no body feature was made of the snipped surface
  SNIPSRF_ERR_bad_region = 670537,   // the boundary gives no region on the surface
  SNIPSRF_ERR_no_boundary_curve = 670974,  // the boundary selection gives no curve
};

// The snip boundary and its region: the data's region integers and range
// are written; *curve the boundary curve (the caller frees it, evcrvf).
// flag is not read. Answers 0, 670537, or SNIPSRF_create_snip_cv's code.
BRENFOLD_API int SNIPSRF_calculate_region(SNIPSRF_data_t* data, bool flag, OZ_CURVE_struct_s** curve);
// Creates the snip: an associative feature (*record), or without
// associative output a new body feature (output type 1, *body its entity)
// or the face replaced in its body (output type 0). Answers 0 or a code of
// SNIPSRF_code_e, or the platform's codes passed through.
BRENFOLD_API int SNIPSRF_create_frec(SNIPSRF_data_t* data, int output_type, Vorn::FEATURE_RECORD** record,
                                     unsigned* body);
// Gives the snip feature the data's face and region. Answers the code.
BRENFOLD_API int SNIPSRF_edit_frec(SNIPSRF_data_t* data, Vorn::FEATURE_RECORD* record);
// Copies the face's pole display record to the entity of the record's first
// face reference, or (without a record) of the kernel face, and redisplays it.
BRENFOLD_API void SNIPSRF_set_pole_flag(unsigned face, Vorn::FEATURE_RECORD* record, unsigned kernel_face);

}  // extern "C"
