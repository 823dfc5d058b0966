// The "Builder" automation class: commit and destruction of a builder by tag.

#include "featurebase/builders.h"
#include "featurebase/feature_record.h"
#include "scribe/sketch_object_interfaces.h"

namespace {

// Commits or destroys a builder found by its tag. Two global instances are registered under one
// class name: the first brackets its calls with JAM_start_call and JAM_end_call, the second does
// the same work without them. A tag that finds no builder gives kNotBuilder.
class BuilderTable final : public Vorn::JAM::Builder_Interface {
 public:
  explicit BuilderTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x424c4452u; }

  int Commit(tag_t builder, tag_t* object) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Builder"), "Commit", nullptr);
    // Cleared first, so a failed commit leaves 0 in the output.
    if (object) *object = 0;
    int code = 0;
    auto* b = static_cast<Vorn::JAX_FEAT_BUILDER*>(
        TAG_ask_pointer_of_tag_of_class(builder, Vorn::JAX_FEAT_BUILDERClassId));
    if (!b) {
      code = kNotBuilder;
    } else {
      Vorn::FEATURE_RECORD* record = nullptr;
      code = b->commit(&record);
      if (code == 0 && object) *object = record ? OM_ask_object_tag(record) : 0;
    }
    if (journaled_) JAM_end_call(code);
    return code;
  }

  int Destroy(tag_t builder) override {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class("Builder"), "Destroy", nullptr);
    // Looks for a different class than Commit does, so a tag that Commit refuses may still be
    // destroyed here.
    OM_object_t* b = TAG_ask_pointer_of_tag_of_class(builder, Vorn::JAX_BASE_BUILDERClassId);
    if (b) OM_delete_object(b);
    const int code = b ? 0 : kNotBuilder;
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  static constexpr int kNotBuilder = 5560011;  // the tag is no live builder
  bool journaled_;
};

BuilderTable g_builder_journaled(true);
BuilderTable g_builder(false);
const Vorn::JAM::ClassInitializer g_builder_class("Builder", &g_builder_journaled, &g_builder);

}  // namespace
