// The dialog's list of section offsets and its items.

#include "document/uicomp_list.h"

#include <cstddef>
#include <new>

#include "foundry/registration_kit.h"
#include "internal.h"

namespace Vorn {

// Defines two transient object classes, a list and its section items, and registers both with the
// object system. The list holds its items as tags in a variable-length array, so an item reaches
// the list by its tag and is turned back into a pointer at each read. The factories create objects
// through the class ids, which start at zero, and registration is given the addresses of these ids
// and of the attribute ids. Creating an object or touching an attribute therefore depends on the
// registration object at the end having been constructed.
int UICOMPJA_listClassId = 0;
int UICOMPJA_sdlist_section_itemClassId = 0;
// A reference to the global, so code using ThisClassId sees whatever value the global holds at
// that moment.
int& UICOMPJA_list::ThisClassId = UICOMPJA_listClassId;
int& UICOMPJA_sdlist_section_item::ThisClassId = UICOMPJA_sdlist_section_itemClassId;
OM::AttributeId UICOMPJA_list::itemsAttId, UICOMPJA_sdlist_section_item::directionAttId,
    UICOMPJA_sdlist_section_item::indexAttId, UICOMPJA_sdlist_section_item::firstItemAttId;

namespace uicomp_list {

// The downcast relies on the class id passed along with the tag's pointer. Callers must expect
// null.
UICOMPJA_sdlist_section_item* live_item(tag_t tag) {
  return static_cast<UICOMPJA_sdlist_section_item*>(
      Doc::LivePointerOfClass(TAG_ask_pointer_of_tag(tag), UICOMPJA_sdlist_section_itemClassId));
}

}  // namespace uicomp_list

// Constructs in storage supplied by the caller and allocates nothing itself; null storage gives
// null.
OM::Object* UICOMPJA_list::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) UICOMPJA_list(type, context) : nullptr;
}

OM::Object* UICOMPJA_sdlist_section_item::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) UICOMPJA_sdlist_section_item(type, context) : nullptr;
}

void UICOMPJA_sdlist_section_item::SetDirection(bool direction) {
  OM_set_logical(this, directionAttId, direction);
}

UICOMPJA_sdlist_section_item* UICOMPJA_sdlist_section_item::GetFirstItem() const {
  return uicomp_list::live_item(m_firstItem);
}

// A null argument clears the link by storing NULL_TAG.
void UICOMPJA_sdlist_section_item::SetFirstItem(UICOMPJA_sdlist_section_item* first) {
  OM_set_tag(this, firstItemAttId, first ? OM_ask_object_tag(first) : NULL_TAG);
}

int UICOMPJA_list::GetNumberOfItems() const { return OM_vask_array_length(this, itemsAttId); }

// Null has two meanings: the index is out of range (-1 or 3 in a list of three), or the stored tag
// gave no live item. It does not by itself mark the end of the list.
UICOMPJA_sdlist_section_item* UICOMPJA_list::GetItem(int index) const {
  if (index < 0 || index >= GetNumberOfItems()) return nullptr;
  return uicomp_list::live_item(OM_ask_tag_elem(this, itemsAttId, index));
}

// The old length is the new slot: with two items the array grows to three and the tag goes to
// index 2. Duplicates are not filtered, and a null item leaves the list unchanged.
void UICOMPJA_list::Append(UICOMPJA_sdlist_section_item* item) {
  if (item == nullptr) return;
  const int n = GetNumberOfItems();
  OM_vset_array_length(this, itemsAttId, n + 1, 0);
  OM_set_tag_elem(this, itemsAttId, n, OM_ask_object_tag(item));
}

UICOMPJA_list* UICOMPJA_listFactory::object(CM_part*) {
  return static_cast<UICOMPJA_list*>(OM::ObjectFactory::CreateObject(UICOMPJA_listClassId, 1, nullptr));
}

// The new item joins no list until it is passed to Append. Section and expression are kept as
// plain pointers and are not among the registered attributes.
UICOMPJA_sdlist_section_item* UICOMPJA_sdlist_section_itemFactory::exp(CM_part*, SC_section* section,
                                                                       EXP_expression* exp, int index) {
  auto* item = static_cast<UICOMPJA_sdlist_section_item*>(
      OM::ObjectFactory::CreateObject(UICOMPJA_sdlist_section_itemClassId, 1, nullptr));
  item->m_section = section;
  item->m_exp = exp;
  item->m_index = index;
  return item;
}

void UICOMPJA_delete_list(UICOMPJA_list* list) {
  if (list == nullptr) return;
  // Items go before the list, since they are found through it. Counting down keeps the indexes
  // still to be visited valid even if the array shortens.
  for (int i = list->GetNumberOfItems() - 1; i >= 0; --i)
    if (UICOMPJA_sdlist_section_item* item = list->GetItem(i)) OM_delete_object(item);
  OM_delete_object(list);
}

struct UicompListLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t index = offsetof(UICOMPJA_sdlist_section_item, m_index);
  static constexpr size_t direction = offsetof(UICOMPJA_sdlist_section_item, m_direction);
  static constexpr size_t firstItem = offsetof(UICOMPJA_sdlist_section_item, m_firstItem);
  static constexpr size_t items = offsetof(UICOMPJA_list, items);
#pragma GCC diagnostic pop
};

namespace uicomp_list {

const char* const kSchemaNames[] = {"UICOMPJA", "Vorn::UICOMPJA"};
int* const kList = &UICOMPJA_listClassId;
int* const kItem = &UICOMPJA_sdlist_section_itemClassId;
// The entry count is repeated as a literal in Registration, 1 here and 3 for the item table, so a
// new attribute must change both places.
const OM::ClassAttributeStruct kListAtts[] = {
    OM::MemberAttribute(kList, &UICOMPJA_list::itemsAttId, "items", 0x80000000u, UicompListLayout::items,
                        OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
};
const OM::ClassAttributeStruct kItemAtts[] = {
    OM::MemberAttribute(kItem, &UICOMPJA_sdlist_section_item::indexAttId, "index", 0x80000001u,
                        UicompListLayout::index, OM::AttFlagTransient, OM::AttTypeInt, 0),
    OM::MemberAttribute(kItem, &UICOMPJA_sdlist_section_item::directionAttId, "direction", 0x80000002u,
                        UicompListLayout::direction, OM::AttFlagTransient, OM::AttTypeLogical, 0),
    OM::MemberAttribute(kItem, &UICOMPJA_sdlist_section_item::firstItemAttId, "first_item", 0x80000003u,
                        UicompListLayout::firstItem, OM::AttFlagTransient, OM::AttTypeTag, 0),
};

struct Registration {
  OM::ClassRegistrant* list;
  OM::ClassRegistrant* item;
  Registration()
      : list(OM::BuildRegistrant({"Vorn::UICOMPJA_list", kList, 0x80000800u, OM::ClassFlagTransient, 1, kListAtts,
                                  "Vorn::OM::TaggedObject", UICOMPJA_list::Create, UICOMPJA_list::Size},
                                 kSchemaNames, 0)),
        item(OM::BuildRegistrant({"Vorn::UICOMPJA_sdlist_section_item", kItem, 0x80000801u, OM::ClassFlagTransient,
                                  3, kItemAtts, "Vorn::OM::TaggedObject", UICOMPJA_sdlist_section_item::Create,
                                  UICOMPJA_sdlist_section_item::Size},
                                 kSchemaNames, 0)) {}
  ~Registration() {
    if (item) OM::ClassRegistrant::Destroy(item);
    if (list) OM::ClassRegistrant::Destroy(list);
  }
  // A copy would hold the same registrants, and both destructors would destroy them.
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
};

// Must stay below the attribute tables: statics of one source file are initialized in order of
// definition, and the constructor reads those tables.
const Registration g_registration;

}  // namespace uicomp_list
}  // namespace Vorn
