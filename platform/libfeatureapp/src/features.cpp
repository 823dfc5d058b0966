// Instance masters and axis directions of a host without instance, primitive
// or form features, with the record of what was asked.

#include "featureapp/features.h"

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

}  // extern "C"

const std::vector<Vorn::FeatureApp::Call>& FEATAPP_TEST_ask_calls() { return Calls(); }
void FEATAPP_TEST_reset() { Calls().clear(); }
