// Datum coordinate system features: recognition and components.

#include "datum_csys.h"

#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "vorn/DATUM_CSYS_PARMS.h"

extern "C" {

bool DATUM_CSYS_is_csys_frec(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  return parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::DATUM_CSYS_PARMS::ThisClassId);
}

void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]) {
  if (components == nullptr || !DATUM_CSYS_is_csys_frec(record)) return;
  auto* parms = static_cast<Vorn::DATUM_CSYS_PARMS*>(FREC_ask_parms(record));
  components[0] = parms->origin;
  for (int i = 0; i < 3; ++i) {
    components[1 + i] = parms->plane[i];
    components[4 + i] = parms->axis[i];
  }
}

}  // extern "C"
