// Instance masters and axis directions of a host without instance, primitive
// or form features, with the record of what was asked.

#include "featureapp/features.h"

#include "docutil/px.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace {

std::vector<Vorn::FeatureApp::Call>& Calls() {
  static std::vector<Vorn::FeatureApp::Call> calls;
  return calls;
}

void Record(const char* name, tag_t tag) { Calls().push_back({name, tag}); }

tag_t TagOf(const OM_object_t* object) { return object != nullptr ? OM_ask_object_tag(object) : 0; }

}  // namespace

extern "C" {

Vorn::FEATURE_RECORD* ui_get_master_feature(Vorn::FEATURE_RECORD* instance) {
  Record("ui_get_master_feature", TagOf(instance));
  return nullptr;
}

int get_axis_tags(Vorn::FEATURE_RECORD* record, tag_t axes[2]) {
  Record("get_axis_tags", TagOf(record));
  if (axes != nullptr) axes[0] = axes[1] = 0;
  return 0;
}

int get_direction_values(tag_t direction, double*) {
  Record("get_direction_values", direction);
  return FEATAPP_ERR_no_direction;
}

tag_t STYCORNER__ask_blend_face_eid_from_frec(Vorn::FEATURE_RECORD* record) {
  Record("STYCORNER__ask_blend_face_eid_from_frec", TagOf(record));
  if (record == nullptr || record->toolBody == 0) return 0;
  // The corner's sheet is the record's tool body: its one face.
  const int body = record->toolBody;
  int n = 0, *faces = nullptr;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, &faces); }) != 0) return 0;
  const int face = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return face != 0 ? pxlook(face) : 0;
}

}  // extern "C"

const std::vector<Vorn::FeatureApp::Call>& FEATAPP_TEST_ask_calls() { return Calls(); }
void FEATAPP_TEST_reset() { Calls().clear(); }
