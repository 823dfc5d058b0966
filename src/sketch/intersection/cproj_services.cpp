// The services that bring a sketch's hidden normal projection up to date:
// the projection applied again, also while suppressed, and its curves
// synchronised with the sketch.

#include "featurebase/feature_record.h"
#include "foundry/referenced.h"
#include "vorn/CPROJ_hidden_normal_parms.h"
#include "vorn/Sketch/CprojServices.h"

namespace Vorn {
namespace Sketch {

int CprojServices::create_body(int, int*) {
  FEATURE_RECORD* record = AskFeatureRecord();
  auto* parms = record ? OM::ObjectAs<CPROJ_hidden_normal_parms>(FREC_ask_parms(record)) : nullptr;
  return parms ? parms->DoApply(true) : 0;
}

}  // namespace Sketch
}  // namespace Vorn
