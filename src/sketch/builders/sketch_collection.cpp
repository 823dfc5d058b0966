// The "SketchCollection" automation class: the sketch builders made by
// their creators for a part, new or editing a sketch.

#include "document/part.h"
#include "drafter/sketches.h"
#include "foundry/error_kit.h"
#include "foundry/referenced.h"
#include "scribe/sketch_object_interfaces.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace {

using Vorn::SKETCH_new_sketch;

constexpr int kNoPart = 1720006;  // neither the part nor the sketch is there

// Two static instances share this code and differ in journaled_ alone. Each creator hands Make a
// small function that builds its kind of builder and returns the tag.
class SketchCollectionTable final : public Vorn::JAM::SketchCollection_Interface {
 public:
  explicit SketchCollectionTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x534b434cu; }

  int CreateNewSketchInPlaceBuilder(tag_t part, tag_t sketch, tag_t* builder) override {
    return Make("CreateNewSketchInPlaceBuilder", part, sketch, builder, [](Vorn::PART_part* p, SKETCH_new_sketch* s) {
      auto* b = Vorn::SketchJA::SketchInPlaceBuilderFactory::Create(p, s);
      return b ? OM_ask_object_tag(b) : NULL_TAG;
    });
  }
  int CreateSketchAlongPathBuilder(tag_t part, tag_t sketch, tag_t* builder) override {
    return Make("CreateSketchAlongPathBuilder", part, sketch, builder, [](Vorn::PART_part* p, SKETCH_new_sketch* s) {
      auto* b = Vorn::SketchJA::SketchAlongPathBuilderFactory::Create(p, s);
      return b ? OM_ask_object_tag(b) : NULL_TAG;
    });
  }

 private:
  // A zero part means the work part and a zero sketch means a new one. The factory runs inside the
  // firewall, whose result becomes the return code.
  template <class Factory>
  int Make(const char* name, tag_t part, tag_t sketch, tag_t* builder, Factory&& factory) {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("SketchCollection"), name, nullptr);
    // Cleared before anything can fail, so a caller never reads a stale tag after an error.
    if (builder) *builder = 0;
    auto* p = part ? Vorn::OM::TagAs<Vorn::PART_part>(part) : CONTEXT_ask_work_part_p();
    auto* s = sketch ? Vorn::OM::TagAs<SKETCH_new_sketch>(sketch) : nullptr;
    int code = 0;
    // Only a nonzero tag that resolves to nothing of the wanted class is an error; part 0 with
    // sketch 0 passes and reaches the factory with a null sketch.
    if ((part && !p) || (sketch && !s)) {
      code = kNoPart;
    } else {
      code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
        const tag_t made = factory(p, s);
        if (builder) *builder = made;
      });
    }
    // Both outcomes above arrive here, which keeps each started journal call paired with its end.
    if (journaled_) JAM_end_call(code);
    return code;
  }
  bool journaled_;
};

SketchCollectionTable g_collection_journaled(true);
SketchCollectionTable g_collection(false);
// Defined after the two tables because statics of one source file are initialised in order of
// definition, so both are constructed before their addresses are handed over.
const Vorn::JAM::ClassInitializer g_collection_class("SketchCollection", &g_collection_journaled, &g_collection);

}  // namespace
