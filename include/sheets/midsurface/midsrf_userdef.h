#pragma once
// The user-defined midsurface feature ("MIDSRF_USER"): a solid, a thickness
// and the sheets chosen as its midsurface. Its update collects the sheets'
// open boundaries as joined curves and hands them, with the feature, to the
// part's die module (641139 without one).

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class FEATURE_PARMS;
class EXP_expression;
}  // namespace Vorn

extern "C" {

enum MIDSRF_userdef_error_e {
  MIDSRF_USERDEF_ERR_unrecoverable = 1543250,
  MIDSRF_USERDEF_ERR_not_adjacent = 1543251,
  MIDSRF_USERDEF_ERR_thickness = 1543252,
};

// The sheets of the open interface's record (the array is the record's).
typedef struct OZ_SF_midsrf_user_parms_s {
  int n_sheets;
  tag_t* sheets;
} OZ_SF_midsrf_user_parms_t;

// A new feature of the solid with the sheets and thickness, applied and
// updated: 0, or the code of the refused creation or apply (nothing stays).
BRENFOLD_API int MIDSRF_userdef_create_frec(tag_t body, int n, tag_t* sheets, Vorn::EXP_expression* thickness,
                                            Vorn::FEATURE_RECORD** feature);
// Sets the thickness from the text; a new body or another set of sheets
// logs the feature for update (sheets made later than it move before it).
BRENFOLD_API int MIDSRF_userdef_edit_frec(Vorn::FEATURE_RECORD* feature, tag_t body, int n, tag_t* sheets,
                                          const char* thickness);
BRENFOLD_API void MIDSRF_userdef_set_solid_body(Vorn::FEATURE_RECORD* feature, tag_t body);
BRENFOLD_API void MIDSRF_userdef_set_def_sheet_bodies(Vorn::FEATURE_RECORD* feature, int n, const tag_t* sheets);
BRENFOLD_API int MIDSRF_userdef_ask_def_sheet_bodies(Vorn::FEATURE_PARMS* parms, tag_t** sheets);
BRENFOLD_API void MIDSRF_userdef_free_user_parms(OZ_SF_midsrf_user_parms_s* parms);
// Registers the texts of the family's codes, once per process.
BRENFOLD_API void MIDSRF_USERDEF_init_error_table(void);
BRENFOLD_API void MIDSRF_userdef_init_method(void);

}  // extern "C"
