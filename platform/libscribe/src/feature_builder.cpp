// The "Features.FeatureBuilder" automation class: "CommitFeature" of a
// feature builder by tag, journaled with the builder and the feature, and
// carried out by the "Builder" table of the library that owns builders.

#include "scribe/jam.h"
#include "scribe/sketch_object_interfaces.h"

namespace {

constexpr char kClass[] = "Features.FeatureBuilder";
constexpr char kSignature[] = "Features.FeatureBuilder|0|CommitFeature|T|1tag:Features.Feature:feature";

void ReplayCommit(Vorn::JAM::Call& call);

int Commit(tag_t builder, tag_t* feature) {
  auto* builders = dynamic_cast<Vorn::JAM::Builder_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("Builder"));
  if (builders == nullptr) return JAM_ERR_no_automation_class;
  return builders->Commit(builder, feature);
}

class FeatureBuilderTable final : public Vorn::JAM::Features_FeatureBuilder_Interface {
 public:
  explicit FeatureBuilderTable(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x46424c44u; }

  int CommitFeature(tag_t builder, tag_t* feature) override {
    tag_t made = 0;
    tag_t* out = feature != nullptr ? feature : &made;
    *out = 0;
    if (!journaled_) return Commit(builder, out);
    JAM_start_call(JAM_lookup_or_create_class(kClass), "CommitFeature", &ReplayCommit);
    JAM_this(builder);
    JAM_result_tag(JAM_lookup_or_create_class("Features.Feature"), out, "feature");
    JAM_end_of_arguments();
    const int code = Commit(builder, out);
    JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
};

FeatureBuilderTable g_feature_builder_journaled(true);
FeatureBuilderTable g_feature_builder(false);
const Vorn::JAM::ClassInitializer g_feature_builder_class(kClass, &g_feature_builder_journaled, &g_feature_builder);
const bool g_feature_builder_replay = (Vorn::JAM::RegisterReplayCallback(kSignature, &ReplayCommit), true);

void ReplayCommit(Vorn::JAM::Call& call) {
  if (call.argument_count != 1) {
    call.result_code = JAM_ERR_unbalanced_call;
    return;
  }
  call.result_code = g_feature_builder_journaled.CommitFeature(call.tag, static_cast<tag_t*>(call.arguments[0].value));
}

}  // namespace
