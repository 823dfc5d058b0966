#pragma once
// Thickened sheets: the request record that dialogs and other libraries
// exchange with the thicken feature, and the feature's exported entry
// points with their status codes.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class EXP_expression;
class FEATURE_RECORD;
class FEATURE_PARMS;
class THICKEN_SHEET_feature_parms;
}  // namespace Vorn

extern "C" {

// Length of the request's formula texts, terminator included.
enum { THICKEN_SHEET_text_size = 1024 };

// Status codes of THICKEN_SHEET_construct, _create and _check_operable.
enum THICKEN_SHEET_status_e {
  THICKEN_SHEET_ok = 0,
  THICKEN_SHEET_not_sheet = 1,           // the input is no sheet body
  THICKEN_SHEET_failed_with_entities = 2,
  THICKEN_SHEET_failed = 3,
  THICKEN_SHEET_bad_offset = 4,          // an offset expression or text refused, or a bad thickness
  THICKEN_SHEET_boolean_no_body = 5,     // the boolean failed with 670030
  THICKEN_SHEET_boolean_split = 6,       // the boolean failed with 670032
  THICKEN_SHEET_boolean_other = 7,
  THICKEN_SHEET_bad_tolerance = 8,       // tolerance too large for the thickness
  THICKEN_SHEET_no_mark = 9,
};

// Modelling codes of the thicken.
enum THICKEN_SHEET_code_e {
  THICKEN_ERR_no_body_made = 670029,
  THICKEN_ERR_no_body = 670030,
  THICKEN_ERR_no_feature_tag = 670031,
  THICKEN_ERR_split = 670032,
  THICKEN_ERR_no_face = 670051,
  THICKEN_ERR_not_a_body = 670056,
  THICKEN_ERR_bad_thickness = 670281,
  THICKEN_ERR_bad_tolerance = 670440,
  THICKEN_ERR_failed = 670441,
  THICKEN_ERR_not_sheet = 671350,
  THICKEN_ERR_copy_failed = 671664,
  THICKEN_DIAG_gashes_found = 674150,
  THICKEN_DIAG_gashes_removed = 674151,
  THICKEN_DIAG_gashes_left = 674152,
};

// The request, owned by the caller; the entity arrays are persistent
// allocations the caller frees.
typedef struct THICKEN_SHEET_s {
  tag_t sheet_body;  // used only when no face collector is given
  char first_offset[THICKEN_SHEET_text_size];
  char second_offset[THICKEN_SHEET_text_size];
  int boolean_type;  // 0 asks for a new body
  tag_t target_body;
  double tolerance;  // part units
  int n_problems;
  int* problems;
  tag_t face_collector;
  tag_t help_face;
  double help_origin[3];
  bool reverse;
  Vorn::EXP_expression* first_exp;
  Vorn::EXP_expression* second_exp;
  bool approximate_offset;
  bool remove_gashes;
  int n_gashes;
  int* gashes;
  int n_removed;
  int* removed;
} THICKEN_SHEET_s;

BRENFOLD_API int THICKEN_SHEET_create(tag_t sheet_body, const char* first_offset, const char* second_offset,
                                      int boolean_type, bool* no_target, unsigned* result_body, unsigned* feature);
BRENFOLD_API int THICKEN_SHEET_construct(THICKEN_SHEET_s* request, unsigned* feature);
BRENFOLD_API int THICKEN_SHEET_reconstruct(Vorn::FEATURE_RECORD* record, THICKEN_SHEET_s* request);
BRENFOLD_API void THICKEN_SHEET_get_data(tag_t feature, THICKEN_SHEET_s* request);
BRENFOLD_API int THICKEN_SHEET_check_operable(THICKEN_SHEET_s* request);
BRENFOLD_API tag_t THICKEN_SHEET__AskSheetBodyEidOfFeature(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int THICKEN_SHEET_create_body2(Vorn::FEATURE_RECORD* record, int record_version,
                                            Vorn::FEATURE_PARMS* parms, double scale, int create_mode,
                                            bool associative, bool store, bool log, int* body,
                                            THICKEN_SHEET_s* request);
BRENFOLD_API void THICKEN_SHEET_get_tolerance(Vorn::FEATURE_RECORD* record, double* tolerance, int* stored);
BRENFOLD_API void THICKEN_SHEET_set_tolerance(Vorn::FEATURE_RECORD* record, double tolerance);
BRENFOLD_API void THICKEN_SHEET_delete_parms(Vorn::THICKEN_SHEET_feature_parms* parms);
BRENFOLD_API int THICKEN_SHEET_ask_name(Vorn::FEATURE_RECORD* record, char** name);
BRENFOLD_API void THICKEN_SHEET_init_method(void);

// The offsets in kernel units: front = first x scale, back = -(second x
// scale); 670440 (the unscaled values kept) when a checked tolerance (kernel
// units) exceeds a tenth of the thickness.
BRENFOLD_API int THICKEN_SHEET_ask_offsets(Vorn::FEATURE_PARMS* parms, double tolerance, double scale, bool check,
                                           double* front, double* back);
// The modelling code of a raised kernel error (820000 + n); false and the
// code unchanged for one the thicken does not decode.
BRENFOLD_API bool THICKEN_SHEET_convert_kernel_error(int code, int* converted);
// The session's failed-entity list: the input faces and edges blamed for the
// last failed thicken (a kernel-interface list, 0 for none), and its clearing.
BRENFOLD_API int THICKEN_SHEET_ask_failed_entities(void);
BRENFOLD_API void THICKEN_SHEET_clear_failed_entities(void);
// Logs a diagnostic (type 0 thicken failure, 1 gash report) of the code for
// the entities of a kernel-interface list of kernel tags.
BRENFOLD_API bool THICKEN_log_diagnostics(int type, int code, int& list);
}
