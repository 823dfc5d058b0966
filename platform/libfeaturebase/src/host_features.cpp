// Instance sets and feature placements of a host that builds neither, with
// the record of what was asked.

#include "featurebase/host_features.h"

#include <utility>

namespace {

std::vector<Vorn::FeatureBase::Call>& Calls() {
  static std::vector<Vorn::FeatureBase::Call> calls;
  return calls;
}

tag_t HostCallTag(const OM_object_t* object) { return object != nullptr ? OM_ask_object_tag(object) : 0; }

void Record(const char* name, std::vector<tag_t> tags) { Calls().push_back({name, std::move(tags)}); }

}  // namespace

extern "C" {

logical ISET_is_an_instance_frec(Vorn::FEATURE_RECORD* record) {
  Record("ISET_is_an_instance_frec", {HostCallTag(record)});
  return false;
}

Vorn::FEATURE_RECORD* ISET_ask_initial_master_of_ins(Vorn::FEATURE_RECORD* record) {
  Record("ISET_ask_initial_master_of_ins", {HostCallTag(record)});
  return nullptr;
}

logical ISET_is_an_iset_frec(Vorn::FEATURE_RECORD* record) {
  Record("ISET_is_an_iset_frec", {HostCallTag(record)});
  return false;
}

Vorn::FEATURE_RECORD* get_initial_master(Vorn::FEATURE_RECORD* record) {
  Record("get_initial_master", {HostCallTag(record)});
  return nullptr;
}

void cm_eval_transform(Vorn::FEATURE_RECORD* record, int, int, double matrix[16]) {
  Record("cm_eval_transform", {HostCallTag(record)});
  if (matrix == nullptr) return;
  for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0 : 0.0;
}

int cm_move_feature(Vorn::FEATURE_RECORD* record, const double*) {
  Record("cm_move_feature", {HostCallTag(record)});
  return FEATBASE_ERR_no_placement;
}

}  // extern "C"

const std::vector<Vorn::FeatureBase::Call>& FEATBASE_TEST_ask_calls() { return Calls(); }
void FEATBASE_TEST_reset() { Calls().clear(); }
