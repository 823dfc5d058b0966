// The legacy construction of offset curves made before the current one.

#include "curves/offcrv.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"

extern "C" int OFFCRV_apply_v13(Vorn::FEATURE_RECORD* record) {
  if (record && SUP_is_feature_suppressed(record)) return 0;
  // The legacy offset engine is not part of this host: such a feature does
  // not rebuild.
  ERROR_note("offcrv_method_v13", __LINE__, "The legacy offset engine is not available");
  return OFFCRV_ERR_join;
}
