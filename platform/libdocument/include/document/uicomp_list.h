#pragma once
// The dialog's list of section offsets: a transient list object of the part
// holding one item per offset, each with its section, its offset
// expression, its index within the section, a direction flag (true for the
// section's own side) and, for the second and later offsets of a section, a
// link to the section's first item. The list owns its items.

#include "foundry/om.h"

namespace Vorn {

class CM_part;
class SC_section;
class EXP_expression;

extern int UICOMPJA_listClassId;
extern int UICOMPJA_sdlist_section_itemClassId;

class UICOMPJA_sdlist_section_item : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::UICOMPJA_sdlist_section_item"; }
  static OM::AttributeId directionAttId, indexAttId, firstItemAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(UICOMPJA_sdlist_section_item); }

  SC_section* GetSection() const { return m_section; }
  EXP_expression* GetExp() const { return m_exp; }
  int GetIndex() const { return m_index; }
  bool GetDirection() const { return m_direction != 0; }
  void SetDirection(bool direction);
  // The section's first item (null for a first item or when it is gone).
  UICOMPJA_sdlist_section_item* GetFirstItem() const;
  void SetFirstItem(UICOMPJA_sdlist_section_item* first);

 protected:
  UICOMPJA_sdlist_section_item(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  friend class UICOMPJA_sdlist_section_itemFactory;
  friend struct UicompListLayout;
  SC_section* m_section = nullptr;  // not an attribute: the part outlives the dialog's list
  EXP_expression* m_exp = nullptr;
  int m_index = 0;
  logical m_direction = true;
  tag_t m_firstItem = NULL_TAG;
};

class UICOMPJA_list : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::UICOMPJA_list"; }
  static OM::AttributeId itemsAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(UICOMPJA_list); }

  int GetNumberOfItems() const;
  // The item at the index; null out of range or when the item is gone.
  UICOMPJA_sdlist_section_item* GetItem(int index) const;
  // Appends a live item (null does nothing); the list owns it from then on.
  void Append(UICOMPJA_sdlist_section_item* item);

  OM::ValueVla* items = nullptr;

 protected:
  UICOMPJA_list(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

class UICOMPJA_listFactory {
 public:
  // A new empty list (the part is the dialog's; it is not recorded).
  static UICOMPJA_list* object(CM_part* part);
};

class UICOMPJA_sdlist_section_itemFactory {
 public:
  // A new item of the section and expression at the index, direction true.
  static UICOMPJA_sdlist_section_item* exp(CM_part* part, SC_section* section, EXP_expression* exp, int index);
};

// Deletes the list and every item it holds (null does nothing).
void UICOMPJA_delete_list(UICOMPJA_list* list);

}  // namespace Vorn
