// The spline law feature: a B-curve whose coordinates in a coordinate system
// of the feature are three laws of a common parameter.

#include <cstring>

#include "featurebase/feature_record.h"
#include "featurebase/es_dcurve.h"
#include "foundry/memory.h"
#include "modl_law_method.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace Vorn {

char* SPLINE_LAW_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Law Defined Spline"); }

char* SPLINE_LAW_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.LawCurve"); }

}  // namespace Vorn

extern "C" {

bool MODL_law_frec_is_spline_law(Vorn::FEATURE_RECORD* record) {
  const char* type = record ? FREC_ask_type(record) : nullptr;
  return type && std::strcmp(type, "SPLINE_LAW") == 0;
}

int MODL_law_remove_parms(Vorn::FEATURE_RECORD* record) {
  auto* p = static_cast<Vorn::SPLINE_LAW_feature_parms*>(FREC_ask_parms_of_frec(record));
  if (p && p->curve) {
    if (es_dcurve_ask_num_links(p->curve) > 0) es_dcurve_delete_link_rec(p->curve);
    OM_set_tag(p, Vorn::SPLINE_LAW_feature_parms::curveAttId, 0);
  }
  return 0;
}

}  // extern "C"
