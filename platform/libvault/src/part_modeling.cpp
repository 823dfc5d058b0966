// The "Preferences.PartModeling" automation class over the named
// preferences: one set of values for every part of the session.

#include "scribe/sketch_object_interfaces.h"
#include "vault/pman.h"

namespace {

class PartModelingTable final : public Vorn::JAM::PartModelingPreferences_Interface {
 public:
  unsigned Signature() const override { return 0x50504d4fu; }
  int GetCurveOptimization(tag_t, logical* on, double* factor) override {
    if (const int code = PMAN_ask_logical("PartModeling_curveOptimization", on)) return code;
    double value = 0.0;
    if (const int code = PMAN_ask_real("PartModeling_curveOptimizationFactor", &value)) return code;
    *factor = value > 0.0 ? value : 1.0;  // a factor never set (or not positive) is 1
    return 0;
  }
};

PartModelingTable g_part_modeling_table;
const Vorn::JAM::ClassInitializer g_part_modeling_class("Preferences.PartModeling", &g_part_modeling_table,
                                                       &g_part_modeling_table);

}  // namespace
