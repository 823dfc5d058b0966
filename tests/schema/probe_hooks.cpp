// Hand-written parts of the probe classes: each records its call, so the
// tests can see which generated wrapper ran what, in which order.

#include "probe_log.h"
#include "vorn/PROBE_ARRAYS.h"
#include "vorn/PROBE_BASE_PARMS.h"
#include "vorn/PROBE_DERIVED_PARMS.h"
#include "vorn/PROBE_SERVICES.h"
#include "vorn/PROBE_SUB_SERVICES.h"

namespace probe {

std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

int& lastInitLevel() {
  static int level = 0;
  return level;
}

}  // namespace probe

namespace Vorn {

void PROBE_ARRAYS::InitCreate(int level) {
  probe::lastInitLevel() = level;
  probe::calls().push_back("arrays.init");
}

void PROBE_BASE_PARMS::implement_destroy() { probe::calls().push_back("base.destroy"); }
void PROBE_BASE_PARMS::implement_get_navigator_substructure(OM::Object*) {
  probe::calls().push_back("base.navigator");
}
void PROBE_BASE_PARMS::implement_convert_parms(FEATURE_PARMS*, FEATURE_RECORD*, FEATURE_RECORD*) {
  probe::calls().push_back("base.convert");
}
int PROBE_BASE_PARMS::HighlightCallback(FEATURE_RECORD*, logical) { return 0; }
int PROBE_BASE_PARMS::InquireCallback(FEATURE_RECORD*, unsigned int, INQUIRE_PARAMETERS*, int*) { return 0; }

void PROBE_DERIVED_PARMS::implement_destroy() { probe::calls().push_back("derived.destroy"); }
void PROBE_DERIVED_PARMS::implement_get_navigator_substructure(OM::Object*) {
  probe::calls().push_back("derived.navigator");
}
void PROBE_DERIVED_PARMS::implement_convert_parms(FEATURE_PARMS*, FEATURE_RECORD*, FEATURE_RECORD*) {
  probe::calls().push_back("derived.convert");
}
int PROBE_DERIVED_PARMS::HighlightCallback(FEATURE_RECORD*, logical) { return 0; }

void PROBE_SERVICES::implement_invalidate() { probe::calls().push_back("services.invalidate"); }
void PROBE_SUB_SERVICES::implement_invalidate() { probe::calls().push_back("sub.invalidate"); }

}  // namespace Vorn
