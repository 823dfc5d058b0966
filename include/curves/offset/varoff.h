#pragma once
// The variable offset sheet feature: a sheet offset from one face by
// distances given at its four corners, its creation record and labeling.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum VAROFF_error_e {
  VAROFF_ERR_no_target = 670063,     // the record has not exactly one body
  VAROFF_ERR_no_point = 670304,      // a corner point is missing
  VAROFF_ERR_tolerance = 674538,     // distance tolerance below 1e-10
  VAROFF_ERR_no_body = 671029,       // the builder made no body
  VAROFF_ERR_no_fref = 670077,       // the face has no face reference
  VAROFF_ERR_unlabelled = 670178,    // an edge of a labelled sheet lies on no side of the parameter square
  VAROFF_ERR_copy = 674276,          // copy without face reference
  VAROFF_ERR_no_parms = 670314,      // part conversion without parameters
};

}  // extern "C"

// The caller's creation record.
struct VAROFF_data_t {
  tag_t* face;                     // the face to offset (the first tag is read)
  Vorn::UString data[12];          // expression texts of the distances (0-3) and corner parameters (4-11)
  Vorn::UString distance_tolerance;
  Vorn::UString angle_tolerance;
  unsigned corner_points[4];       // point smart objects (from version 5)
  unsigned char crown;
  int transition_type;             // 0 or 1
  unsigned char keep_parameterization;
  unsigned char reverse_direction;
  unsigned char apply_offset_to_all;
  unsigned char algorithm_version;  // above 4 enables corner points and the options
};

extern "C" {

// Creates the feature (its parameters, face reference, version and options),
// builds its sheet and updates the part. *error 0, or the first failure's
// code; a failed creation leaves no record (*record null).
BRENFOLD_API void VAROFF_create_frec(VAROFF_data_t* data, Vorn::FEATURE_RECORD** record, int* error);
// Face labels (record, 1) on every face of the sheet (set) or as they are;
// from release 30, edges of one face labelled by the side of the parameter
// square they lie on (-3 u = 0, -4 u = 1, -1 v = 0, -2 v = 1). 0, or 670178
// when an edge lies on no side.
BRENFOLD_API int VAROFF_label_body(int body, Vorn::FEATURE_RECORD* record, int mode, int set);
// Face labels as above; each boundary edge named after the source face's
// edge nearest its midpoint (by reference order from version 2). 0.
BRENFOLD_API int VAROFF_label_trmd_body(int body, Vorn::FEATURE_RECORD* record, int face, int mode, int set,
                                        unsigned char version);
// The face parameters of a point smart object, real or normalised to the
// face's parameter box; false when the point is no smart object or does not
// project onto the face.
BRENFOLD_API bool VariableOffsetUVFromPoint(int face, unsigned point, bool normalised, double uv[2]);
BRENFOLD_API void VAROFF_init_method(void);

}  // extern "C"
