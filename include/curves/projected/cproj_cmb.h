#pragma once
// The combined curve projection: the curves in which two planar curve
// strings meet when each is swept along its own projection direction. The
// working record of one computation, its feature's parameters, the
// computation and the feature.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class EXP_expression;
}  // namespace Vorn

extern "C" {

// Codes of the combined projection.
enum CPROJ_CMB_error_e {
  CPROJ_CMB_ERR_zero_direction = 670408,
  CPROJ_CMB_ERR_still_used = 670417,
  CPROJ_CMB_ERR_parallel = 670420,
  CPROJ_CMB_ERR_failed = 671074,
  CPROJ_CMB_ERR_copy_strings = 671254,
  CPROJ_CMB_ERR_not_planar_1 = 671270,
  CPROJ_CMB_ERR_not_planar_2 = 671271,
  CPROJ_CMB_ERR_string_1 = 671272,
  CPROJ_CMB_ERR_string_2 = 671273,
  CPROJ_CMB_ERR_normal_1 = 671274,
  CPROJ_CMB_ERR_normal_2 = 671275,
  CPROJ_CMB_ERR_axis_newer_1 = 671280,
  CPROJ_CMB_ERR_axis_newer_2 = 671281,
  CPROJ_CMB_ERR_sweep_1 = 671282,
  CPROJ_CMB_ERR_sweep_2 = 671283,
  CPROJ_CMB_ERR_no_intersection = 671302,
  CPROJ_CMB_ERR_missing_1 = 671328,
  CPROJ_CMB_ERR_missing_2 = 671329,
  CPROJ_CMB_ERR_refit = 1395065,
};

// Projection types of a string: 0 the normal of its plane (or the
// direction object when one is held), 1 a fixed vector, 2 a direction
// object (in old features built along a datum axis).
enum CPROJ_CMB_projection_type_e {
  CPROJ_CMB_plane_normal = 0,
  CPROJ_CMB_fixed_vector = 1,
  CPROJ_CMB_direction_object = 2,
};

// Feature record version bits.
enum CPROJ_CMB_frec_version_e {
  CPROJ_CMB_section_based = 0x2000,
  CPROJ_CMB_sorted_edges = 0x4000,
  CPROJ_CMB_keep_tolerance_visibility = 0x8000,
};

// What is done with the input curves after a successful run.
enum CPROJ_CMB_input_mode_e {
  CPROJ_CMB_keep_inputs = 0,
  CPROJ_CMB_blank_inputs = 1,
  CPROJ_CMB_delete_inputs = 2,
  CPROJ_CMB_replace_inputs = 3,
};

// One computation. Zero it (or fill it) before use; the run-time strings
// are the caller's to free with CPROJ_CMB_free_data.
typedef struct CPROJ_CMB_data_s {
  CMP_RT_s rt;                 // the two strings
  double tolerance;            // distance tolerance, part units
  double angle_tolerance;      // modelling angle tolerance
  int type1;                   // projection type of string 1
  double vector1[3];           // projection direction of string 1
  tag_t direction_tag1;        // direction object (old features: datum axis), 0 none
  int type2;                   // projection type of string 2
  double vector2[3];           // projection direction of string 2
  tag_t direction_tag2;        // as direction_tag1 for string 2
  int input_mode;              // CPROJ_CMB_input_mode_e
  char tolerance_text[1028];   // text of the tolerance expression to create
  Vorn::FEATURE_RECORD* frec;  // the feature; null for a non-associative run
  int out_quintic_type;        // 1 quintic refit, 2 rebuild, other the refit's defaults
  int rebuild_degree;          // fit type 2
  int rebuild_segments;        // fit type 2
  unsigned char algorithm_version;
  tag_t section1, section2;  // sections of a non-associative caller
} CPROJ_CMB_data_s;

// Two empty strings in a block of their own (the record's rt).
BRENFOLD_API void CPROJ_CMB_init_strings(CPROJ_CMB_data_s* data);
// Frees the strings and their block; the record may be used again.
BRENFOLD_API void CPROJ_CMB_free_data(CPROJ_CMB_data_s* data);

// Parameters <-> record. A null feature raises 690000.
BRENFOLD_API int CPROJ_CMB_read_frec(CPROJ_CMB_data_s* data, logical flag, Vorn::EXP_expression** toler);
BRENFOLD_API int CPROJ_CMB_read_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API int CPROJ_CMB_populate_parms(CPROJ_CMB_data_s* data, Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool CPROJ_CMB_frec_is_a_cproj_cmb(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int cproj_cmb_check_strings(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int cproj_cmb_rebuild_sections(Vorn::FEATURE_RECORD* frec);

// The computation: 0 or a code; *curves (the caller frees it) holds the
// output curves.
BRENFOLD_API int cproj_cmb_compute(CPROJ_CMB_data_s* data, double tolerance, int* count, tag_t** curves);
// The computation without a feature; either out argument may be null.
BRENFOLD_API int CPROJ_CMB_create_non_assoc(CPROJ_CMB_data_s* data, double tolerance, int* count, tag_t** curves);
// Set when the exact single-curve path made the last result.
BRENFOLD_API bool CPROJ_CMB_ask_exact_result(void);

// The feature.
BRENFOLD_API void CPROJ_CMB_init_method(void);
BRENFOLD_API int CPROJ_CMB_create_frec(CPROJ_CMB_data_s* data, Vorn::FEATURE_RECORD** frec);
BRENFOLD_API void CPROJ_CMB_remove_parms(Vorn::FEATURE_RECORD* frec, logical log_for_delete);

}  // extern "C"
