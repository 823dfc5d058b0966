#pragma once
// The parameter copy of a feature copy.

#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"

namespace datum_copy {

// Copies the source's parameters into the copy's through the closure. A
// record made bare by the copy service has no parameter object to copy into
// yet: the generic copy gives it one the same way.
inline int copy_parms(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy) {
  if (Vorn::FEATURE_PARMS* target = FREC_ask_parms(copy)) return CMCP_copy_subobject(target, closure);
  return FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, closure, copy);
}

}  // namespace datum_copy
