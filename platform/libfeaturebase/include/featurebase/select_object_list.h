#pragma once
// Selection list of a builder: the tags the user picked, in picking order,
// each once. A tag may be marked as made by the picking itself (a point
// created where the user clicked), so that only those are deleted when
// the list lets them go. Every change notifies the parent observer with
// the list's address.

#include <vector>

#include "featurebase/builder_observers.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int SELECT_OBJECT_listClassId;

class SELECT_OBJECT_list : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SELECT_OBJECT_list"; }
  static OM::AttributeId tagsAttId, madeAttId;

  int Count() const;
  tag_t At(int index) const;  // 0 out of range
  std::vector<tag_t> Tags() const;
  bool Contains(tag_t tag) const;
  // Whether the tag was made by the picking that put it in the list.
  bool IsMadeByPicking(tag_t tag) const;
  // Appends a tag not yet listed (0 is ignored).
  void Add(tag_t tag, bool madeByPicking = false);
  // Replaces the contents.
  void SetArray(int count, const tag_t* tags);
  void Remove(tag_t tag);  // absent tags are ignored
  void Clear();

  // The list as a single selection: its first tag (0 when empty), and a
  // setter that leaves only the given tag (0 empties the list).
  tag_t GetValue() const { return At(0); }
  void SetValue(tag_t tag);

  // The observer told of changes; not owned.
  void SetParent(IGenericObserver* parent) { m_parent = parent; }
  IGenericObserver* GetParent() const { return m_parent; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  SELECT_OBJECT_list(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  void Changed();
  OM::TagVla* m_tags = nullptr;
  OM::TagVla* m_made = nullptr;
  IGenericObserver* m_parent = nullptr;
  friend struct SelectObjectListLayout;
};

class SELECT_OBJECT_listFactory {
 public:
  // A new empty list for a builder of the part.
  static SELECT_OBJECT_list* Create(PART_part* part);
};

}  // namespace Vorn
