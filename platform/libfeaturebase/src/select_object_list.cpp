// Selection lists of builders and the observer interfaces.

#include "featurebase/select_object_list.h"

#include <cstddef>
#include <new>

#include "foundry/registration_kit.h"

namespace Vorn {

IGenericObserver::~IGenericObserver() = default;
IChildOfObservable::~IChildOfObservable() = default;

int SELECT_OBJECT_listClassId = 0;
int& SELECT_OBJECT_list::ThisClassId = SELECT_OBJECT_listClassId;
OM::AttributeId SELECT_OBJECT_list::tagsAttId, SELECT_OBJECT_list::madeAttId;

OM::Object* SELECT_OBJECT_list::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) SELECT_OBJECT_list(memoryType, context) : nullptr;
}
size_t SELECT_OBJECT_list::SizeCallback(void*) { return sizeof(SELECT_OBJECT_list); }

int SELECT_OBJECT_list::Count() const { return OM_vask_array_length(this, tagsAttId); }

tag_t SELECT_OBJECT_list::At(int index) const {
  return index >= 0 && index < Count() ? OM_ask_tag_elem(this, tagsAttId, index) : 0;
}

std::vector<tag_t> SELECT_OBJECT_list::Tags() const {
  std::vector<tag_t> out;
  for (int i = 0; i < Count(); ++i) out.push_back(OM_ask_tag_elem(this, tagsAttId, i));
  return out;
}

bool SELECT_OBJECT_list::Contains(tag_t tag) const {
  for (int i = 0; i < Count(); ++i)
    if (OM_ask_tag_elem(this, tagsAttId, i) == tag) return true;
  return false;
}

bool SELECT_OBJECT_list::IsMadeByPicking(tag_t tag) const {
  const int n = OM_vask_array_length(this, madeAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(this, madeAttId, i) == tag) return tag != 0;
  return false;
}

void SELECT_OBJECT_list::Add(tag_t tag, bool madeByPicking) {
  if (tag == 0 || Contains(tag)) return;
  OM_set_tag_elem(this, tagsAttId, Count(), tag);
  if (madeByPicking) OM_set_tag_elem(this, madeAttId, OM_vask_array_length(this, madeAttId), tag);
  Changed();
}

void SELECT_OBJECT_list::SetArray(int count, const tag_t* tags) {
  OM_set_array_length(this, tagsAttId, 0);
  OM_set_array_length(this, madeAttId, 0);
  for (int i = 0; i < count; ++i)
    if (tags[i] != 0 && !Contains(tags[i])) OM_set_tag_elem(this, tagsAttId, Count(), tags[i]);
  Changed();
}

void SELECT_OBJECT_list::Remove(tag_t tag) {
  bool removed = false;
  for (int i = Count() - 1; i >= 0; --i)
    if (OM_ask_tag_elem(this, tagsAttId, i) == tag) {
      OM_remove_elems(this, tagsAttId, i, 1);
      removed = true;
    }
  for (int i = OM_vask_array_length(this, madeAttId) - 1; i >= 0; --i)
    if (OM_ask_tag_elem(this, madeAttId, i) == tag) OM_remove_elems(this, madeAttId, i, 1);
  if (removed) Changed();
}

void SELECT_OBJECT_list::Clear() {
  OM_set_array_length(this, tagsAttId, 0);
  OM_set_array_length(this, madeAttId, 0);
  Changed();
}

void SELECT_OBJECT_list::SetValue(tag_t tag) {
  if (Count() == 1 && At(0) == tag) return;
  OM_set_array_length(this, tagsAttId, 0);
  OM_set_array_length(this, madeAttId, 0);
  if (tag != 0) OM_set_tag_elem(this, tagsAttId, 0, tag);
  Changed();
}

void SELECT_OBJECT_list::Changed() {
  if (m_parent) m_parent->Notify(this);
}

SELECT_OBJECT_list* SELECT_OBJECT_listFactory::Create(PART_part*) {
  return static_cast<SELECT_OBJECT_list*>(OM::ObjectFactory::CreateObject(SELECT_OBJECT_listClassId, 1, nullptr));
}

struct SelectObjectListLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t tags = offsetof(SELECT_OBJECT_list, m_tags);
  static constexpr size_t made = offsetof(SELECT_OBJECT_list, m_made);
#pragma GCC diagnostic pop
};

namespace {

const char* const kSelectListSchemaNames[] = {"SELECTLIST", "Vorn::SELECTLIST"};
constexpr unsigned kSelectListSchemaVersion = 1;
int* const kSelectListClass = &SELECT_OBJECT_listClassId;
const OM::ClassAttributeStruct kSelectListAtts[] = {
    OM::MemberAttribute(kSelectListClass, &SELECT_OBJECT_list::tagsAttId, "tags", 0x80000002u,
                        SelectObjectListLayout::tags, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(kSelectListClass, &SELECT_OBJECT_list::madeAttId, "made", 0x80000003u,
                        SelectObjectListLayout::made, OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
};

struct SelectListRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  SelectListRegistration() {
    const OM::PlatformClass c{"Vorn::SELECT_OBJECT_list", &SELECT_OBJECT_listClassId, 0x80000001u,
                              OM::ClassFlagTransient, 2, kSelectListAtts, "Vorn::OM::TaggedObject",
                              SELECT_OBJECT_list::Create, SELECT_OBJECT_list::SizeCallback};
    registrant = OM::BuildRegistrant(c, kSelectListSchemaNames, kSelectListSchemaVersion);
  }
  ~SelectListRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

SelectListRegistration g_selectListRegistration;

}  // namespace
}  // namespace Vorn
