// The journaled creator of the offset-curve-on-face builder on the part's
// feature collection; the manager gives the builder it makes its defaults.

#include "legacy/aocs/aocs_creator.h"

#include <exception>

#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "legacy/aocs/aocs_builder.h"
#include "scribe/jam.h"
#include "scribe/jam_record.h"

namespace aocs_creator {

// Wraps the making of a builder in a journal frame. The exported function declares the journal
// classes, records the part, feature and result, and only then lets Make create the builder.
// Exceptions become return codes, and the frame is closed on either path. A replayed call comes
// back through Replay into the same exported function.
constexpr const char* kCollection = "Features.FeatureCollection";

JAM_type_class_s* s_collection = nullptr;
JAM_type_class_s* s_feature = nullptr;
JAM_type_class_s* s_builder = nullptr;

void Replay(Vorn::JAM::Call& call);

// Runs on each call but does its work once, with s_collection as the mark. The initializers come
// before the class lookups.
void Declare() {
  if (s_collection != nullptr) return;
  Vorn::JAM::FileInitializer::Initialize(kCollection);
  Vorn::JAM::FileInitializer::Initialize("AOCSBuilder");
  s_collection = JAM_lookup_or_create_class(kCollection);
  s_feature = JAM_lookup_or_create_class("Features.Feature");
  s_builder = JAM_lookup_or_create_class("Features.AOCSBuilder");
}

int Make(tag_t part, tag_t feature, tag_t* builder) {
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Part is NULL, cannot do operation");
  *builder = NULL_TAG;
  Vorn::FEATURE_RECORD* record = nullptr;
  if (feature != NULL_TAG) {
    // A wrong tag must not go on as a null record, because null asks for a builder for a new
    // feature.
    record = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(feature);
    if (record == nullptr) ERROR_raise(__FILE__, __LINE__, 3520001, "%s", "not a feature");
  }
  *builder = OM_ask_object_tag(Vorn::AOCS_builderFactory::Create(record));
  return 0;
}

void Replay(Vorn::JAM::Call& call) {
  // Two arguments are expected, feature and builder; the part is not among them but arrives as
  // call.tag. The second is passed on as a pointer, so the new tag lands in the call's own
  // storage.
  if (call.argument_count != 2) {
    call.result_code = JAM_ERR_unbalanced_call;
    return;
  }
  call.result_code = JA_FEATURE_COLLECTION_create_aocs_builder(
      call.tag, *static_cast<const tag_t*>(call.arguments[0].value), static_cast<tag_t*>(call.arguments[1].value));
}

// Registered at load, so that a journal read in another process finds the replay.
const bool s_registered = (Vorn::JAM::RegisterReplayCallback(
                               "Features.FeatureCollection|0|CreateAocsBuilder|T|0tag:Features.Feature:feature|"
                               "1tag:Features.AOCSBuilder:builder",
                               &Replay),
                           true);

}  // namespace aocs_creator

int JA_FEATURE_COLLECTION_create_aocs_builder(tag_t part, tag_t feature, tag_t* builder) {
  aocs_creator::Declare();
  int code = 0;
  try {
    JAM_start_call(aocs_creator::s_collection, "CreateAocsBuilder", &aocs_creator::Replay);
    JAM_this(part);
    JAM_in_tag(aocs_creator::s_feature, &feature, "feature");
    // Only the address is handed over here; Make fills in the tag before JAM_end_call closes the
    // frame.
    JAM_result_tag(aocs_creator::s_builder, builder, "builder");
    JAM_end_of_arguments();
    code = aocs_creator::Make(part, feature, builder);
  } catch (const std::exception& e) {  // the frame's catch: a claimed code passes on, the call open
    code = Vorn::JAM::CatchInWrapper(e, "aocs_creator.cpp", __LINE__);
  }
  JAM_end_call(code);
  return code;
}
