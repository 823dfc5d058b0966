#pragma once
// The automatic and manual face pair feature ("FACEPAIR_DEF"): its body is
// the mid sheet of its two sides, rebuilt on every update by the
// construction its parameters ask for.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
class EXP_expression;
namespace OM {
class Set;
}
}  // namespace Vorn

extern "C" {

enum {
  FACEPAIR_ERR_invalid_input = 1395012,  // "Invalid FACEPAIR_DEF input data"
  FACEPAIR_ERR_no_geometry = 1542605,    // "Unable to create Midsurface geometry"
  FACEPAIR_ERR_not_one_body = 670032,    // the side faces lie on more than one body
  FACEPAIR_ERR_no_sheet = 670001,        // no construction made a sheet
};

// The construction a neutral sheet type asks for: 16, 32, 64 (also for a
// simple face), 128 or 0, tested in that order.
BRENFOLD_API int FACEPAIR_DEF_build_value(int neutral_sheet_type, bool simple_face);
// Creates, builds and applies a pair in the work part (sides up to their
// first 0; face1, face2 the defining faces; context a promotion or 0).
// Raises FACEPAIR_ERR_invalid_input, FACEPAIR_ERR_no_geometry or the apply
// code.
BRENFOLD_API void FACEPAIR_DEF_create_frec(LL_tag_s* side1, LL_tag_s* side2, int face1, int face2, double parameter,
                                           int auto_flag, int simple_face, int create_method,
                                           int manual_update_status, Vorn::FEATURE_RECORD** frec, int* status,
                                           unsigned context);
BRENFOLD_API void FACEPAIR_DEF_init_method(void);
BRENFOLD_API int FACEPAIR_DEF_name(Vorn::FEATURE_RECORD* record, char** name);
BRENFOLD_API int FACEPAIR_apply_feature(Vorn::FEATURE_RECORD* record, int option, int arg2, int arg3,
                                        Vorn::OM::Set* set);
BRENFOLD_API int FACEPAIR_DEF_ask_exps(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names,
                                       int* count);
BRENFOLD_API int FACEPAIR_DEF_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* dependence);
BRENFOLD_API int FACEPAIR_DEF_delete_links(Vorn::FEATURE_RECORD* record, bool remove_links, Vorn::OM::Set* deleted);
// The pair's sheet: 0 with the sheet (or none for a suppressed pair or one
// without defining kernel faces), FACEPAIR_ERR_not_one_body or
// FACEPAIR_ERR_no_sheet.
BRENFOLD_API int FACEPAIR_DEF_create_body(Vorn::FEATURE_RECORD* record, int mode, int* sheet);

}  // extern "C"
