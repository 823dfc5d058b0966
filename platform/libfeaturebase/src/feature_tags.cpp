// Feature tags: kernel groups of the faces a feature made in a body, keyed
// by the record's tag. The kernel journals them, so an undo mark takes them
// back with the body. A record's groups are also listed in a tag list of the
// record's file (FEATURE_TAG_LIST, a kernel-tag array): a part file stores
// the groups its objects name, and a list read back gives the groups read
// with it the read record's tag as their key.

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/model_attributes.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/registration_kit.h"
#include "internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace {

int FEATURE_TAG_LISTClassId = 0;

// The feature tags of one record, in the record's file.
class FEATURE_TAG_LIST : public OM::TaggedObject {
 public:
  static OM::AttributeId recordAttId, groupsAttId;
  tag_t record;
  OM::TagVla* groups;  // kernel tags

  static OM::Object* Create(void* memory, int type, void* context) {
    return memory ? ::new (memory) FEATURE_TAG_LIST(type, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(FEATURE_TAG_LIST); }
  void cascade_post_load() override;

 protected:
  FEATURE_TAG_LIST(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};
OM::AttributeId FEATURE_TAG_LIST::recordAttId, FEATURE_TAG_LIST::groupsAttId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kListAtts[] = {
    fb::Att(&FEATURE_TAG_LISTClassId, &FEATURE_TAG_LIST::recordAttId, "record", 3101,
            offsetof(FEATURE_TAG_LIST, record), 0, OM::AttTypeTag, 0),
    fb::Att(&FEATURE_TAG_LISTClassId, &FEATURE_TAG_LIST::groupsAttId, "groups", 3102,
            offsetof(FEATURE_TAG_LIST, groups), OM::AttFlagVariable, OM::AttTypeKernelTag, OM::AttCountVariable),
};
#pragma GCC diagnostic pop

struct ListRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  ListRegistration() {
    const OM::PlatformClass c{"Vorn::FEATURE_TAG_LIST", &FEATURE_TAG_LISTClassId, 3100, 0,
                              sizeof kListAtts / sizeof kListAtts[0], kListAtts, "Vorn::OM::TaggedObject",
                              FEATURE_TAG_LIST::Create, FEATURE_TAG_LIST::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~ListRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
ListRegistration g_listRegistration;

using Error::KernelCode;

int KeyOf(FEATURE_RECORD* record) { return static_cast<int>(record->GetTag()); }

std::vector<int> TagsOf(FEATURE_RECORD* record) {
  std::vector<int> out;
  if (!fb::Record(record)) return out;
  int n = 0;
  KernelArray<int> groups;
  if (KernelCode([&] { return VX_GROUP_find_by_key(KeyOf(record), &n, groups.out()); }) != 0) return out;
  out.assign(groups.get(), groups.get() + n);
  return out;
}

std::vector<int> Listed(OM_object_t* list) {
  std::vector<int> out;
  const int n = OM_vask_array_length(list, FEATURE_TAG_LIST::groupsAttId);
  for (int i = 0; i < n; ++i) out.push_back(static_cast<int>(OM_ask_tag_elem(list, FEATURE_TAG_LIST::groupsAttId, i)));
  return out;
}

// Logged writes.
void SetListed(OM_object_t* list, const std::vector<int>& groups) {
  if (Listed(list) == groups) return;
  OM_set_array_length(list, FEATURE_TAG_LIST::groupsAttId, static_cast<int>(groups.size()));
  for (size_t i = 0; i < groups.size(); ++i)
    OM_set_tag_elem(list, FEATURE_TAG_LIST::groupsAttId, static_cast<int>(i), static_cast<tag_t>(groups[i]));
}

// The record's list in its file; null when it has none (or is in no file).
OM_object_t* ListOf(FEATURE_RECORD* record) {
  OM_file_t* file = OM_ask_file_of_object(record);
  if (!file) return nullptr;
  for (OM_object_t* o : OM::FileObjects(file))
    if (OM_ask_object_class(o) == FEATURE_TAG_LISTClassId && OM_ask_tag(o, FEATURE_TAG_LIST::recordAttId) == record->GetTag())
      return o;
  return nullptr;
}

void List(FEATURE_RECORD* record, int group) {
  OM_object_t* list = ListOf(record);
  if (!list) {
    if (!OM_ask_file_of_object(record)) return;
    list = OM_create_object(FEATURE_TAG_LISTClassId);
    OM_init_tagged_object(list, record);
    OM_set_tag(list, FEATURE_TAG_LIST::recordAttId, record->GetTag());
  }
  fb::AppendTag(list, FEATURE_TAG_LIST::groupsAttId, static_cast<tag_t>(group));
}

// Deletes the record's groups and takes them off its list.
int DeleteGroups(FEATURE_RECORD* record, const std::vector<int>& groups) {
  if (groups.empty()) return 0;
  if (const int code = KernelCode([&] { return VX_ENTITY_delete(static_cast<int>(groups.size()), groups.data()); }))
    return code;
  if (OM_object_t* list = ListOf(record)) {
    std::vector<int> listed = Listed(list);
    std::erase_if(listed, [&](int g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); });
    if (listed.empty()) OM_delete_object(list);  // a list left empty goes
    else SetListed(list, listed);
  }
  return 0;
}

// Read from a file: the groups stored with it take the record's new tag as
// their key; a tag the file did not store (a dead group) reads as 0 and
// leaves the list.
void FEATURE_TAG_LIST::cascade_post_load() {
  FEATURE_RECORD* owner = fb::RecordOfTag(record);
  std::vector<int> kept;
  for (int group : Listed(this)) {
    int cls = 0;
    if (group == 0 || KernelCode([&] { return VX_ENTITY_ask_class(group, &cls); }) != 0 || cls != VX_CLASS_group)
      continue;
    if (owner)
      if (const int code = KernelCode([&] { return VX_GROUP_set_key(group, KeyOf(owner)); }))
        ERROR_raise(__FILE__, __LINE__, code, "a feature tag read with its record keeps another key");
    kept.push_back(group);
  }
  TaggedObject::cascade_post_load();
  SetListed(this, kept);
}

}  // namespace
}  // namespace Vorn

using Vorn::FEATURE_RECORD;
using Vorn::KeyOf;
using Vorn::Error::KernelCode;

extern "C" {

int FREC_create_and_add_feature_tag(FEATURE_RECORD* record, int body, int* group) {
  if (group) *group = 0;
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  int made = 0;
  if (const int code = KernelCode([&] { return VX_GROUP_create(body, KeyOf(record), &made); })) return code;
  if (group) *group = made;
  Vorn::List(record, made);
  return 0;
}

int FREC_create_empty_feature_tag(FEATURE_RECORD* record, int body) {
  if (!Vorn::fb::Record(record)) return FEATBASE_ERR_no_record;
  logical alive = false;
  int cls = 0;
  if (KernelCode([&] { return VX_ENTITY_is(body, &alive); }) != 0 || !alive ||
      KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 || cls != VX_CLASS_body)
    return FEATBASE_ERR_bad_argument;
  if (const int code = Vorn::DeleteGroups(record, Vorn::TagsOf(record))) return code;
  return FREC_create_and_add_feature_tag(record, body, nullptr);
}

int FREC_add_entities_to_feature_tag(FEATURE_RECORD* record, int n, const int* entities) {
  const int group = FREC_ask_feature_tag(record);
  if (group == 0) return FEATBASE_ERR_no_feature_tag;
  return KernelCode([&] { return VX_GROUP_add_entities(group, n, entities); });
}

int FREC_ask_feature_tag(FEATURE_RECORD* record) {
  const std::vector<int> groups = Vorn::TagsOf(record);
  return groups.empty() ? 0 : groups.front();
}

logical FREC_has_feature_tag(FEATURE_RECORD* record) { return FREC_ask_feature_tag(record) != 0; }

int FREC_delete_feature_tag(FEATURE_RECORD* record) {
  const int group = FREC_ask_feature_tag(record);
  return group ? Vorn::DeleteGroups(record, {group}) : 0;
}

int FREC_delete_feature_tags(FEATURE_RECORD* record) { return Vorn::DeleteGroups(record, Vorn::TagsOf(record)); }

int CM_merge_attributes(int body) {
  logical alive = false;
  int cls = 0;
  if (body == 0 || KernelCode([&] { return VX_ENTITY_is(body, &alive); }) != 0 || !alive ||
      KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 || cls != VX_CLASS_body)
    return FEATBASE_ERR_bad_argument;
  int n = 0;
  Vorn::KernelArray<int> groups;
  if (const int code = KernelCode([&] { return VX_PART_ask_groups(body, &n, groups.out()); })) return code;
  // The body's groups by key, the earliest first.
  std::vector<std::pair<int, std::vector<int>>> keyed;
  for (int i = 0; i < n; ++i) {
    int key = 0;
    if (const int code = KernelCode([&] { return VX_GROUP_ask_key(groups[i], &key); })) return code;
    auto it = std::find_if(keyed.begin(), keyed.end(), [&](const auto& k) { return k.first == key; });
    if (it == keyed.end()) keyed.push_back({key, {groups[i]}});
    else it->second.push_back(groups[i]);
  }
  for (const auto& [key, same] : keyed) {
    if (same.size() < 2) continue;
    // Every later group's members join the first before the later go, so
    // that a failure loses no member.
    for (size_t g = 1; g < same.size(); ++g) {
      int m = 0;
      Vorn::KernelArray<int> members;
      if (const int code = KernelCode([&] { return VX_GROUP_ask_entities(same[g], &m, members.out()); })) return code;
      if (const int code = KernelCode([&] { return VX_GROUP_merge_entities(same.front(), m, members.get()); }))
        return code;
    }
    const std::vector<int> later(same.begin() + 1, same.end());
    FEATURE_RECORD* record = Vorn::fb::RecordOfTag(static_cast<tag_t>(key));
    if (record) {
      if (const int code = Vorn::DeleteGroups(record, later)) return code;
    } else if (const int code = KernelCode(
                   [&] { return VX_ENTITY_delete(static_cast<int>(later.size()), later.data()); })) {
      return code;
    }
  }
  return 0;
}

}  // extern "C"
