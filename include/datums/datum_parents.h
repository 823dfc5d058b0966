#pragma once
// Parents shown to the user and editable expressions of datum features.

#include "brenfold_export.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"

namespace Vorn { class EXP_expression; }

extern "C" {

// Parents of a relative datum axis, from its transform parameters.
BRENFOLD_API int DATUM_axis_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
// Parents of every other datum, from the method's transform parameters.
BRENFOLD_API int DATUM_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
// Offset, angle or curve-parameter expression with its name; count 0 otherwise.
BRENFOLD_API int DATUM_ask_exps(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count);

}  // extern "C"
