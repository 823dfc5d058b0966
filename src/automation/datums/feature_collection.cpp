// The "Features.FeatureCollection" creators of the datum builders: each a
// journaled method on the part whose result defines the builder, so that a
// replayed journal makes a new builder for the calls recorded on the old
// one. The manager gives a builder made by a creator its defaults.

#include <exception>

#include "automation/feature_collection.h"
#include "datums/datum_builders.h"
#include "foundry/error_kit.h"
#include "scribe/jam.h"
#include "scribe/jam_record.h"

namespace feature_collection {

constexpr const char* kClass = "Features.FeatureCollection";

unsigned char s_once = 0;
JAM_type_class_s* s_class = nullptr;
JAM_type_class_s* h_Feature = nullptr;
JAM_type_class_s* h_PlaneBuilder = nullptr;
JAM_type_class_s* h_AxisBuilder = nullptr;

void TypeInitialiser();

using MakeFn = int (*)(tag_t part, tag_t feature, tag_t* builder);

int Create(bool journaled, const char* name, JAM_type_class_s** result_class, JAM_replay_fn_t replay, MakeFn make,
           tag_t part, tag_t feature, tag_t* builder) {
  if (!journaled) return make(part, feature, builder);
  if (s_once == 0) TypeInitialiser();
  int code = 0;
  try {
    JAM_start_call(s_class, name, replay);
    JAM_this(part);
    JAM_in_tag(h_Feature, &feature, "feature");
    JAM_result_tag(*result_class, builder, "builder");
    JAM_end_of_arguments();
    code = make(part, feature, builder);
  } catch (const std::exception& e) {  // the frame's catch: a claimed code passes on, the call open
    code = Vorn::JAM::CatchInWrapper(e, "feature_collection.cpp", __LINE__);
  }
  JAM_end_call(code);
  return code;
}

class Table final : public Vorn::JAM::Features_FeatureCollection_Interface {
 public:
  explicit Table(bool journaled) : journaled_(journaled) {}
  unsigned Signature() const override { return 0x46434f4cu; }
  int CreateDatumPlaneBuilder(tag_t part, tag_t feature, tag_t* builder) override;
  int CreateDatumAxisBuilder(tag_t part, tag_t feature, tag_t* builder) override;

 private:
  bool journaled_;
};

Table s_journaled(true);
Table s_unjournaled(false);

void ReplayWith(Vorn::JAM::Call& call, int (Table::*op)(tag_t, tag_t, tag_t*)) {
  if (call.argument_count != 2) {
    call.result_code = JAM_ERR_unbalanced_call;
    return;
  }
  call.result_code = (s_journaled.*op)(call.tag, *static_cast<const tag_t*>(call.arguments[0].value),
                                       static_cast<tag_t*>(call.arguments[1].value));
}
void ReplayPlane(Vorn::JAM::Call& call) { ReplayWith(call, &Table::CreateDatumPlaneBuilder); }
void ReplayAxis(Vorn::JAM::Call& call) { ReplayWith(call, &Table::CreateDatumAxisBuilder); }

int Table::CreateDatumPlaneBuilder(tag_t part, tag_t feature, tag_t* builder) {
  return Create(journaled_, "CreateDatumPlaneBuilder", &h_PlaneBuilder, &ReplayPlane, &DATUM_create_plane_builder,
                part, feature, builder);
}
int Table::CreateDatumAxisBuilder(tag_t part, tag_t feature, tag_t* builder) {
  return Create(journaled_, "CreateDatumAxisBuilder", &h_AxisBuilder, &ReplayAxis, &DATUM_create_axis_builder, part,
                feature, builder);
}

void TypeInitialiser() {
  if (s_once != 0) return;
  s_once = 1;
  Vorn::JAM::FileInitializer::Initialize("Features.DatumPlaneBuilder");
  Vorn::JAM::FileInitializer::Initialize("Features.DatumAxisBuilder");
  h_Feature = JAM_lookup_or_create_class("Features.Feature");
  h_PlaneBuilder = JAM_lookup_or_create_class("Features.DatumPlaneBuilder");
  h_AxisBuilder = JAM_lookup_or_create_class("Features.DatumAxisBuilder");
  s_class = JAM_create_class(kClass, "TaggedObjectCollection");
  Vorn::JAM::RegisterReplayCallback(
      "Features.FeatureCollection|0|CreateDatumPlaneBuilder|T|0tag:Features.Feature:feature|"
      "1tag:Features.DatumPlaneBuilder:builder",
      &ReplayPlane);
  Vorn::JAM::RegisterReplayCallback(
      "Features.FeatureCollection|0|CreateDatumAxisBuilder|T|0tag:Features.Feature:feature|"
      "1tag:Features.DatumAxisBuilder:builder",
      &ReplayAxis);
}

void Destroy() { JAM_destroy_class(kClass, "TaggedObjectCollection"); }

Vorn::JAM::FileInitializer s_file_initializer(kClass, &TypeInitialiser, &Destroy);
Vorn::JAM::ClassInitializer s_class_initializer(kClass, &s_journaled, &s_unjournaled);

}  // namespace feature_collection
