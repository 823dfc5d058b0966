// Feature tags: kernel groups of the faces a feature made in a body, keyed
// by the record's tag. The kernel journals them, so an undo mark takes them
// back with the body.

#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::Error::KernelCode;

int KeyOf(FEATURE_RECORD* record) { return static_cast<int>(record->GetTag()); }

std::vector<int> TagsOf(FEATURE_RECORD* record) {
  std::vector<int> out;
  if (!Vorn::fb::Record(record)) return out;
  int n = 0;
  Vorn::KernelArray<int> groups;
  if (KernelCode([&] { return VX_GROUP_find_by_key(KeyOf(record), &n, groups.out()); }) != 0) return out;
  out.assign(groups.get(), groups.get() + n);
  return out;
}

int DeleteGroups(const std::vector<int>& groups) {
  if (groups.empty()) return 0;
  return KernelCode([&] { return VX_ENTITY_delete(static_cast<int>(groups.size()), groups.data()); });
}

}  // namespace

extern "C" {

int FREC_create_and_add_feature_tag(FEATURE_RECORD* record, int body, int* group) {
  if (group) *group = 0;
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  int made = 0;
  if (const int code = KernelCode([&] { return VX_GROUP_create(body, KeyOf(record), &made); })) return code;
  if (group) *group = made;
  return 0;
}

int FREC_create_empty_feature_tag(FEATURE_RECORD* record, int body) {
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  logical alive = false;
  int cls = 0;
  if (KernelCode([&] { return VX_ENTITY_is(body, &alive); }) != 0 || !alive ||
      KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 || cls != VX_CLASS_body)
    return FEATBASE_ERR_bad_argument;
  if (const int code = DeleteGroups(TagsOf(record))) return code;
  return FREC_create_and_add_feature_tag(record, body, nullptr);
}

int FREC_add_entities_to_feature_tag(FEATURE_RECORD* record, int n, const int* entities) {
  const int group = FREC_ask_feature_tag(record);
  if (group == 0) return FEATBASE_ERR_no_feature_tag;
  return KernelCode([&] { return VX_GROUP_add_entities(group, n, entities); });
}

int FREC_ask_feature_tag(FEATURE_RECORD* record) {
  const std::vector<int> groups = TagsOf(record);
  return groups.empty() ? 0 : groups.front();
}

logical FREC_has_feature_tag(FEATURE_RECORD* record) { return FREC_ask_feature_tag(record) != 0; }

int FREC_delete_feature_tag(FEATURE_RECORD* record) {
  const int group = FREC_ask_feature_tag(record);
  return group ? DeleteGroups({group}) : 0;
}

int FREC_delete_feature_tags(FEATURE_RECORD* record) { return DeleteGroups(TagsOf(record)); }

}  // extern "C"
