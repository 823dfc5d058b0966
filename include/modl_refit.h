#pragma once
// Rebuild options of a curve feature's output curves, kept in the feature
// parameters' refit data.

#include "schema_support.h"

namespace Vorn {
class FEATURE_CURVE_PARMS;
class MODL_refit_data;
}  // namespace Vorn

extern "C" {

typedef struct bc_rebuild_option_data_s {
  int max_degree;
  int max_segments;
} bc_rebuild_option_data_s;

// The rebuild options of the parms. Returns 0, or 2 for a null record or
// parms without rebuild options (refit data in direction 1, method 2, with
// more than two integers).
BRENFOLD_API int bc_rebuild_ask_parm(bc_rebuild_option_data_s* options, Vorn::FEATURE_CURVE_PARMS* parms);
// Stores the rebuild options in the parms' refit data, made when missing.
BRENFOLD_API void bc_rebuild_set_parm(bc_rebuild_option_data_s options, Vorn::FEATURE_CURVE_PARMS** parms);
// Deletes refit data with its tolerance expressions. Returns 0.
BRENFOLD_API int MODL_refit_delete_parms(Vorn::MODL_refit_data* data);

}  // extern "C"
