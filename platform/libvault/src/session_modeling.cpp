// The "Preferences.SessionModeling" automation class over the named
// preferences.

#include "scribe/sketch_object_interfaces.h"
#include "vault/pman.h"

namespace {

class SessionModelingTable final : public Vorn::JAM::SessionModelingPreferences_Interface {
 public:
  unsigned Signature() const override { return 0x50534d4fu; }
  int GetMakeSketchDatumsInternal(logical* value) override {
    return PMAN_ask_logical("SessionModeling_makeSketchDatumsInternal", value);
  }
};

SessionModelingTable g_table;
const Vorn::JAM::ClassInitializer g_class("Preferences.SessionModeling", &g_table, &g_table);

}  // namespace
