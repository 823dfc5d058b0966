// Services of the derived curve features.

#include "curves/derived_curve_services.h"

#include "document/update.h"
#include "featurebase/feature_record.h"
#include "laws/modl_law_method.h"

Vorn::UString temporary_name_ustring(const char* text) { return Vorn::UString(text); }

extern "C" int ECP_remove_parms(int count, Vorn::FEATURE_RECORD** records) {
  for (int i = 0; i < count && records; ++i) {
    Vorn::FEATURE_RECORD* record = records[i];
    if (!record || !OM_valid_pointer(record) || !FREC_ask_parms_of_frec(record)) continue;
    int code = 0;
    if (MODL_law_frec_is_spline_law(record)) code = MODL_law_remove_parms(record);
    if (code != 0) return code;
    // The record goes with the update; what its family detached from it
    // stays in the part.
    UPDATE_log_object_to_delete(record);
    code = UPDATE_do_update();
    if (code == UPDATE_ERR_reentered) code = 0;
    if (code != 0) return code;
  }
  return 0;
}
