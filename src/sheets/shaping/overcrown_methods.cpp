// Feature-method callbacks of the global shaping family.

#include "sheets/shaping/overcrown_methods.h"

#include "featurebase/feature_record.h"

int overcrown_methods_callback(Vorn::FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  FREC_set_tool_body(record, 0);
  return 0;
}
