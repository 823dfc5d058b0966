// Highlighting the developed curves of a curve feature: the curves whose
// developed-curve links name the record.

#include "featureapp/dcurve_highlight.h"

#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "visual/display.h"

// Asks the object model for the link objects that reference the record, then switches the
// highlight of the curve each one names. A null record, or a class or attribute that cannot be
// found, also gives 0.
extern "C" int hilight_dcurve_feature(bool on, Vorn::FEATURE_RECORD* record) {
  const int link = OM_ask_class_id_of_name("Vorn::ES_dcurve_link");
  if (!record || !link) return 0;
  const Vorn::OM::AttributeId curve = Vorn::OM::ClassRegistrant::Name2AttributeId(link, "curve", false);
  if (!curve.IsValid()) return 0;
  int n = 0;
  OM_object_t** links = nullptr;
  OM_ask_referencing_top_objects(record, link, &n, &links);
  for (int i = 0; i < n; ++i) {
    const tag_t t = OM_ask_tag(links[i], curve);
    if (!t) continue;
    if (on) DSS_HILT_highlight_object(t);
    else DSS_HILT_unhighlight_object(t);
  }
  // Only the array is given back here; the link objects stay.
  SM_free(links);
  return 0;
}
