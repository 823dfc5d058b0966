#pragma once
// Object-manager sets and tag maps. Both are objects of the object manager:
// created, logged for undo and deleted (OM_delete_object) like any other, so a
// roll-back restores their contents too. The caller owns what it creates.

#include "foundry/om.h"

namespace Vorn {
namespace OM {

// Set of objects or tags, each member once, kept in insertion order. An
// object with a tag and its tag are the same member. Transient: never stored
// in a part file.
class Set : public SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OM::Set"; }
  static AttributeId entriesAttId;

  void Insert(tag_t tag);
  void Insert(Object* object);
  logical IsMember(tag_t tag) const;
  logical IsMember(const Object* object) const;
  int Size() const;
  void Remove(tag_t tag);
  void Clear();

  static Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  Set(int memoryType, void* context) : SubObject(memoryType, context) {}

 private:
  PointerVla* m_entries = nullptr;  // encoded members, see containers.cpp
  friend struct SetAccess;
};

extern int SetClassId;

}  // namespace OM

// Map from tag to tag (copy maps, parent maps, persistent lookup tables). Keys
// are unique; entries keep insertion order. Stored in part files like any
// persistent object, its tags converted on load.
class OM_tag_map : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OM_tag_map"; }
  static OM::AttributeId keysAttId;
  static OM::AttributeId valuesAttId;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  OM_tag_map(int memoryType, void* context) : SubObject(memoryType, context) {}

 private:
  OM::TagVla* m_keys = nullptr;
  OM::TagVla* m_values = nullptr;
  friend struct TagMapAccess;
};

extern int OM_tag_mapClassId;

}  // namespace Vorn

extern "C" {
typedef struct OM_set_callback_s {
  void* function;
  void* data;
} OM_set_callback_t;

// New empty set; owner is accepted for the ordered form and ignored (sets keep
// insertion order). The caller deletes it with OM_delete_object.
Vorn::OM::Set* OM_create_tag_set(void);
Vorn::OM::Set* OM_create_b2tree_set(OM_object_t* owner, const OM_set_callback_t* first,
                                    const OM_set_callback_t* second);
void OM_insert_into_tag_set(Vorn::OM::Set* set, tag_t tag);   // 0 is ignored
void OM_insert_into_set(Vorn::OM::Set* set, OM_object_t* object);  // null is ignored
logical OM_is_member_of_set(const Vorn::OM::Set* set, tag_t tag);
int OM_sizeof_set(const Vorn::OM::Set* set);
// Members in insertion order as caller-freed (SM_free) arrays; null when empty.
// Objects: members that name a live object. Tags: members that have a tag.
void OM_flatten_set(const Vorn::OM::Set* set, int* count, OM_object_t*** objects);
void OM_flatten_tag_set(const Vorn::OM::Set* set, int* count, tag_t** tags);

Vorn::OM_tag_map* OM_create_tag_map(void);
// Adds key -> value; a key already present keeps its value. Key 0 is refused
// with FOUNDRY_ERR_BAD_OBJECT.
void OM_insert_into_tag_map(Vorn::OM_tag_map* map, tag_t key, tag_t value);
// Sets the value of a key, adding the key when absent.
void OM_replace_in_tag_map(Vorn::OM_tag_map* map, tag_t key, tag_t value);
void OM_delete_from_tag_map(Vorn::OM_tag_map* map, tag_t key);  // absent keys are ignored
tag_t OM_lookup_in_tag_map(const Vorn::OM_tag_map* map, tag_t key);  // 0 when absent
int OM_sizeof_tag_map(const Vorn::OM_tag_map* map);
// Keys and values in insertion order as two caller-freed arrays; null when empty.
void OM_flatten_tag_map(const Vorn::OM_tag_map* map, int* count, tag_t** keys, tag_t** values);
}
