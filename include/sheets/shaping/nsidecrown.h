#pragma once
// The n-sided surface feature: one free-form sheet over a closed loop of
// curves, optionally through interior control curves, oriented by a spine or
// a vector and meeting tangent faces along the loop.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_profile;
class BREF;
}  // namespace Vorn
struct OZ_CURVE_struct_s;

// Working record of the feature (SM_ pool; the caller releases it with
// NSIDECROWN_free_data).
typedef struct NCROWN_data_s {
  int create_method;  // 0 loop-based, 1 n-side, 2 none
  int num_loop_curves;
  tag_t* loop_curves;
  Vorn::CM_profile* loop_profile;
  OZ_CURVE_struct_s* loop_curve;
  Vorn::CM_profile* spine_profile;
  OZ_CURVE_struct_s* spine_curve;
  int num_control_curves;
  Vorn::CM_profile** control_profiles;
  OZ_CURVE_struct_s** control_curves;
  tag_t tangent_face_collector;
  int num_tangent_faces;
  int* tangent_kv_faces;
  tag_t* tangent_faces;
  int i_values[9];
  double r_values[11];
  char (*tolerance_texts)[1024];  // two texts
  double tolerances[2];           // distance, angle
  tag_t smart_dir;
  int algorithm_version;
  int marrow_algorithm;
  Vorn::BREF** marrow_brefs;  // two, or null
} NCROWN_data_t;

// Codes of the feature.
enum {
  NSIDECROWN_ERR_loop = 670974,
  NSIDECROWN_ERR_spine = 670952,
  NSIDECROWN_ERR_control = 670999,
  NSIDECROWN_ERR_plate = 670946,
  NSIDECROWN_ERR_tangent_face = 670947,
  NSIDECROWN_ERR_nside_spine = 670269,
  NSIDECROWN_ERR_nside_plate = 1395083,
  NSIDECROWN_ERR_nside_other = 670972,
  NSIDECROWN_ERR_no_body = 670961,
  NSIDECROWN_ERR_knit = 670458,
  NSIDECROWN_ERR_edge_label = 670178,
  NSIDECROWN_ERR_no_face_reference = 670077,
};

extern "C" {

// Fills a working record from the feature (allocated when *data is null).
BRENFOLD_API void NSIDECROWN_populate_parm(Vorn::FEATURE_RECORD* frec, NCROWN_data_t** data, int* error);
// Re-reads tolerances, kernel faces, vector and curves of an edited record.
BRENFOLD_API void NSIDECROWN_update_poped_parm(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* data, int* error);
// Writes the record into the feature: mode 0 new, 1 edit tolerances, 2 also
// dispose of profiles the record no longer holds. Every tangent face is
// checked before anything is written (670077 leaves the feature as it was).
BRENFOLD_API void NSIDECROWN_set_parms(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* data, int mode, int* error);
// Creates, includes and applies a feature; a failure rolls the part back
// and leaves *frec null.
BRENFOLD_API void NSIDECROWN_create_frec(NCROWN_data_t* data, Vorn::FEATURE_RECORD** frec, int* error);
// The kernel sheet of the record. *trimmed 1 only when a one-face sheet was
// trimmed to the loop (then *trim_curve is the trim curve, the caller's).
BRENFOLD_API int NSIDECROWN_cre_kv_body(NCROWN_data_t* data, int* body, int* trimmed, OZ_CURVE_struct_s** trim_curve);
// The sheet built and labelled for the feature.
BRENFOLD_API int NSIDECROWN_cre_body_with_label(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* data, int mode, int* body);
// Releases a working record and all it owns.
BRENFOLD_API void NSIDECROWN_free_data(NCROWN_data_t* data);
BRENFOLD_API void NSIDECROWN_init_method(void);

}  // extern "C"
