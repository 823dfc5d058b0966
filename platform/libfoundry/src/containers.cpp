// Sets and tag maps on the object manager's own storage, so writes are logged
// and rolled back like any attribute.

#include <cstddef>
#include <cstring>
#include <vector>

#include "foundry/containers.h"
#include "foundry/memory.h"
#include "om_internal.h"
#include "registry_state.h"

namespace Vorn {
namespace OM {

int SetClassId = 0;
int& Set::ThisClassId = SetClassId;
AttributeId Set::entriesAttId;

// A set member is one 64-bit word: a tag, or the address of an untagged
// object with the top bit set (user-space addresses never have it).
constexpr uint64_t kPointerBit = 1ull << 63;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct SetAccess {
  static int32_t EntriesOffset() { return static_cast<int32_t>(offsetof(Set, m_entries)); }
  static uint64_t Encode(const Object* object) {
    if (tag_t t = object->GetTag()) return t;
    return kPointerBit | reinterpret_cast<uintptr_t>(object);
  }
  static std::vector<uint64_t> Members(const Set* set) {
    std::vector<uint64_t> out;
    const VariableObject* v = set->m_entries;
    int n = StorageLength(v);
    if (n) {
      out.resize(static_cast<size_t>(n));
      std::memcpy(out.data(), VlaAccess::data(v), static_cast<size_t>(n) * sizeof(uint64_t));
    }
    return out;
  }
  static int Find(const Set* set, uint64_t word) {
    const VariableObject* v = set->m_entries;
    int n = StorageLength(v);
    const unsigned char* data = n ? VlaAccess::data(v) : nullptr;
    for (int i = 0; i < n; ++i) {
      uint64_t w;
      std::memcpy(&w, data + static_cast<size_t>(i) * sizeof w, sizeof w);
      if (w == word) return i;
    }
    return -1;
  }
  static void Add(Set* set, uint64_t word) {
    if (Find(set, word) >= 0) return;
    ObjectRecord* rec = Store::RecordOfLive(set);
    const AttrInfo* att = FindAttr(Set::entriesAttId.Value());
    Slot slot = ResolveSlot(rec, att, true);
    VariableObject* v = SlotStorage(slot, true);
    int n = StorageLength(v);
    ResizeStorage(v, n + 1);
    std::memcpy(VlaAccess::data(v) + static_cast<size_t>(n) * sizeof word, &word, sizeof word);
  }
  static void Erase(Set* set, uint64_t word) {
    int i = Find(set, word);
    if (i < 0) return;
    VariableObject* v = set->m_entries;
    int n = StorageLength(v);
    LogStorage(v);
    unsigned char* data = VlaAccess::data(v);
    std::memmove(data + static_cast<size_t>(i) * 8, data + static_cast<size_t>(i + 1) * 8, static_cast<size_t>(n - i - 1) * 8);
    ResizeStorage(v, n - 1);
  }
  static void Clear(Set* set) {
    if (set->m_entries) ResizeStorage(set->m_entries, 0);
  }
};
#pragma GCC diagnostic pop

void Set::Insert(tag_t tag) {
  if (tag) SetAccess::Add(this, tag);
}
void Set::Insert(Object* object) {
  if (object) SetAccess::Add(this, SetAccess::Encode(object));
}
logical Set::IsMember(tag_t tag) const { return tag && SetAccess::Find(this, tag) >= 0; }
logical Set::IsMember(const Object* object) const {
  return object && SetAccess::Find(this, SetAccess::Encode(object)) >= 0;
}
int Set::Size() const { return StorageLength(m_entries); }
void Set::Remove(tag_t tag) { SetAccess::Erase(this, tag); }
void Set::Clear() { SetAccess::Clear(this); }

Object* Set::Create(void* memory, int memoryType, void* context) {
  return memory ? new (memory) Set(memoryType, context) : nullptr;
}
size_t Set::SizeCallback(void*) { return sizeof(Set); }

}  // namespace OM

int OM_tag_mapClassId = 0;
int& OM_tag_map::ThisClassId = OM_tag_mapClassId;
OM::AttributeId OM_tag_map::keysAttId;
OM::AttributeId OM_tag_map::valuesAttId;

OM::Object* OM_tag_map::Create(void* memory, int memoryType, void* context) {
  return memory ? new (memory) OM_tag_map(memoryType, context) : nullptr;
}
size_t OM_tag_map::SizeCallback(void*) { return sizeof(OM_tag_map); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct TagMapAccess {
  static int32_t KeysOffset() { return static_cast<int32_t>(offsetof(OM_tag_map, m_keys)); }
  static int32_t ValuesOffset() { return static_cast<int32_t>(offsetof(OM_tag_map, m_values)); }
  static int Find(const OM_tag_map* map, tag_t key) {
    int n = StorageLength(map->m_keys);
    for (int i = 0; i < n; ++i)
      if (map->m_keys->Value(i) == key) return i;
    return -1;
  }
  static tag_t ValueAt(const OM_tag_map* map, int i) { return map->m_values->Value(i); }
  static int Size(const OM_tag_map* map) { return StorageLength(map->m_keys); }
};
#pragma GCC diagnostic pop

namespace OM {

// The container classes of schema "Vorn::OM", registered with the built-in classes.
void RegisterContainerClasses() {
  static const ClassAttributeStruct setAttributes[] = {
      {&SetClassId, &Set::entriesAttId, "entries", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1,
       0x80000000u, 0, SetAccess::EntriesOffset(), AttFlagTransient | AttFlagVariable, 0,
       AttTypeRawPointer | (AttCountVariable << 16), 0},
  };
  static const ClassAttributeStruct mapAttributes[] = {
      {&OM_tag_mapClassId, &OM_tag_map::keysAttId, "keys", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
       -1, -1, 7, 0, TagMapAccess::KeysOffset(), AttFlagVariable, 0, AttTypeTag | (AttCountVariable << 16), 0},
      {&OM_tag_mapClassId, &OM_tag_map::valuesAttId, "values", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
       0, -1, -1, 8, 0, TagMapAccess::ValuesOffset(), AttFlagVariable, 0, AttTypeTag | (AttCountVariable << 16), 0},
  };
  RegisterBuiltinClass("Vorn::OM_tag_map", &OM_tag_mapClassId, 6, ClassFlagSubObject, 2, mapAttributes,
                       "Vorn::OM::SubObject", OM_tag_map::Create, OM_tag_map::SizeCallback);
  RegisterBuiltinClass("Vorn::OM::Set", &SetClassId, 0x80000001u, ClassFlagSubObject | ClassFlagTransient, 1,
                       setAttributes, "Vorn::OM::SubObject", Set::Create, Set::SizeCallback);
}

}  // namespace OM
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::OM;

namespace {

template <class T>
T* Checked(const void* object, int classId, const char* what) {
  ObjectRecord* rec = Store::RecordOfPointer(object);
  if (!rec || rec->dead() || rec->cls->id != classId)
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%s: not a live %s", what, classId == SetClassId ? "set" : "tag map");
  return static_cast<T*>(rec->object);
}

}  // namespace

extern "C" {

Set* OM_create_tag_set(void) { return static_cast<Set*>(OM_create_object(SetClassId)); }

Set* OM_create_b2tree_set(OM_object_t*, const OM_set_callback_t*, const OM_set_callback_t*) {
  return OM_create_tag_set();
}

void OM_insert_into_tag_set(Set* set, tag_t tag) { Checked<Set>(set, SetClassId, "OM_insert_into_tag_set")->Insert(tag); }

void OM_insert_into_set(Set* set, OM_object_t* object) {
  Checked<Set>(set, SetClassId, "OM_insert_into_set")->Insert(object);
}

logical OM_is_member_of_set(const Set* set, tag_t tag) {
  return Checked<Set>(set, SetClassId, "OM_is_member_of_set")->IsMember(tag);
}

int OM_sizeof_set(const Set* set) { return Checked<Set>(set, SetClassId, "OM_sizeof_set")->Size(); }

void OM_flatten_set(const Set* set, int* count, OM_object_t*** objects) {
  if (count) *count = 0;
  if (objects) *objects = nullptr;
  std::vector<OM_object_t*> out;
  for (uint64_t w : SetAccess::Members(Checked<Set>(set, SetClassId, "OM_flatten_set"))) {
    OM_object_t* o = (w & kPointerBit) ? reinterpret_cast<OM_object_t*>(static_cast<uintptr_t>(w & ~kPointerBit))
                                       : TAG_ask_pointer_of_tag(static_cast<tag_t>(w));
    if (o && OM_valid_pointer(o)) out.push_back(o);
  }
  if (out.empty()) return;
  if (objects) {
    *objects = static_cast<OM_object_t**>(SM_alloc(out.size() * sizeof(OM_object_t*)));
    std::memcpy(*objects, out.data(), out.size() * sizeof(OM_object_t*));
  }
  if (count) *count = static_cast<int>(out.size());
}

void OM_flatten_tag_set(const Set* set, int* count, tag_t** tags) {
  if (count) *count = 0;
  if (tags) *tags = nullptr;
  std::vector<tag_t> out;
  for (uint64_t w : SetAccess::Members(Checked<Set>(set, SetClassId, "OM_flatten_tag_set")))
    if (!(w & kPointerBit)) out.push_back(static_cast<tag_t>(w));
  if (out.empty()) return;
  if (tags) {
    *tags = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
    std::memcpy(*tags, out.data(), out.size() * sizeof(tag_t));
  }
  if (count) *count = static_cast<int>(out.size());
}

OM_tag_map* OM_create_tag_map(void) { return static_cast<OM_tag_map*>(OM_create_object(OM_tag_mapClassId)); }

void OM_insert_into_tag_map(OM_tag_map* map, tag_t key, tag_t value) {
  Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_insert_into_tag_map");
  if (!key) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "OM_insert_into_tag_map: key 0");
  if (TagMapAccess::Find(map, key) >= 0) return;
  int n = TagMapAccess::Size(map);
  OM_set_tag_elem(map, OM_tag_map::keysAttId, n, key);  // index n appends
  OM_set_tag_elem(map, OM_tag_map::valuesAttId, n, value);
}

void OM_replace_in_tag_map(OM_tag_map* map, tag_t key, tag_t value) {
  Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_replace_in_tag_map");
  int i = TagMapAccess::Find(map, key);
  if (i < 0) {
    OM_insert_into_tag_map(map, key, value);
    return;
  }
  OM_set_tag_elem(map, OM_tag_map::valuesAttId, i, value);
}

void OM_delete_from_tag_map(OM_tag_map* map, tag_t key) {
  Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_delete_from_tag_map");
  int i = TagMapAccess::Find(map, key);
  if (i < 0) return;
  OM_remove_elems(map, OM_tag_map::keysAttId, i, 1);
  OM_remove_elems(map, OM_tag_map::valuesAttId, i, 1);
}

tag_t OM_lookup_in_tag_map(const OM_tag_map* map, tag_t key) {
  Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_lookup_in_tag_map");
  int i = key ? TagMapAccess::Find(map, key) : -1;
  return i < 0 ? 0 : TagMapAccess::ValueAt(map, i);
}

int OM_sizeof_tag_map(const OM_tag_map* map) {
  return TagMapAccess::Size(Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_sizeof_tag_map"));
}

void OM_flatten_tag_map(const OM_tag_map* map, int* count, tag_t** keys, tag_t** values) {
  if (count) *count = 0;
  if (keys) *keys = nullptr;
  if (values) *values = nullptr;
  int n = TagMapAccess::Size(Checked<OM_tag_map>(map, OM_tag_mapClassId, "OM_flatten_tag_map"));
  if (n == 0) return;
  tag_t* k = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(n) * sizeof(tag_t)));
  tag_t* v = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(n) * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) {
    k[i] = OM_ask_tag_elem(map, OM_tag_map::keysAttId, i);
    v[i] = OM_ask_tag_elem(map, OM_tag_map::valuesAttId, i);
  }
  if (keys) *keys = k;
  else SM_free(k);
  if (values) *values = v;
  else SM_free(v);
  if (count) *count = n;
}

}  // extern "C"
