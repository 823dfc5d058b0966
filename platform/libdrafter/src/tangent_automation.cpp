// The "SketchTangentConstraint" automation class: the switch of a tangent
// constraint to its other solution. The journaled table records each call.

#include "drafter/cs2.h"
#include "scribe/sketch_interfaces.h"

namespace {

class SketchTangentTable final : public Vorn::JAM::SketchTangentConstraint_Interface {
 public:
  explicit SketchTangentTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x53544e43u; }
  int SwitchToAlternate(tag_t tangent) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("SketchTangentConstraint"), "SwitchToAlternate", nullptr);
    const int code = CS2_switch_tangent_alternate(tangent);
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

SketchTangentTable g_sketch_tangent_journaled(true);
SketchTangentTable g_sketch_tangent(false);
const Vorn::JAM::ClassInitializer g_sketch_tangent_class("SketchTangentConstraint", &g_sketch_tangent_journaled,
                                                         &g_sketch_tangent);

}  // namespace
