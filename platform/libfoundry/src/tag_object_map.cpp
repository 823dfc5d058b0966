// Tag-to-object maps.

#include "foundry/tag_object_map.h"

#include <cstddef>
#include <new>

#include "foundry/errors.h"
#include "foundry/registration_kit.h"

namespace Vorn {

// Maps tags to objects with two parallel variable arrays, where the key and the value at one index
// form a pair. Lookups scan the keys directly, while changes go through the object manager's
// element functions, which keep references in step. Each change must therefore touch both arrays
// at the same index. When an object held as a value is deleted, its pairs are removed. A static
// object builds the class registration at start-up and destroys it at exit.
int OM_tag_object_mapClassId = 0;
int& OM_tag_object_map::ThisClassId = OM_tag_object_mapClassId;
OM::AttributeId OM_tag_object_map::keysAttId, OM_tag_object_map::valuesAttId;

// Constructs in memory the caller owns, as Store::Create requires; without memory it answers null.
OM::Object* OM_tag_object_map::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) OM_tag_object_map(memoryType, context) : nullptr;
}
size_t OM_tag_object_map::SizeCallback(void*) { return sizeof(OM_tag_object_map); }

// The keys are read from their storage directly: a map of a shaping point
// per key is searched once per point added, so the search is the cost.
int OM_tag_object_map::IndexOf(tag_t key) const {
  const OM::TagVla* keys = m_keys;
  const int n = keys != nullptr ? keys->Length() : 0;
  // Searches from the end, so the keys added last are found first; an empty map falls through to
  // -1.
  for (int i = n; i-- > 0;)
    if (keys->Value(i) == key) return i;
  return -1;
}

OM::Object* OM_tag_object_map::Find(tag_t key) const {
  // Key 0 means no key and answers null, whereas Insert raises for it.
  const int i = key ? IndexOf(key) : -1;
  return i < 0 ? nullptr : OM_ask_pointer_elem(this, valuesAttId, i);
}

// Replaces the value of a known key or appends a new pair. With two pairs, a new key is written at
// index 2 of the keys, and the value at index 2 of the values, which is that array's length and so
// appends as well.
void OM_tag_object_map::Insert(tag_t key, OM::Object* value) {
  if (key == 0 || !value) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "tag-object map: no key or no object");
  int i = IndexOf(key);
  if (i < 0) {
    i = OM_vask_array_length(this, keysAttId);
    OM_set_tag_elem(this, keysAttId, i, key);
  }
  OM_set_pointer_elem(this, valuesAttId, i, value);
}

void OM_tag_object_map::Remove(tag_t key) {
  const int i = key ? IndexOf(key) : -1;
  if (i < 0) return;
  // Both removals use the index found before either, which keeps the later pairs aligned.
  OM_remove_elems(this, valuesAttId, i, 1);
  OM_remove_elems(this, keysAttId, i, 1);
}

int OM_tag_object_map::Size() const { return OM_vask_array_length(this, keysAttId); }

tag_t OM_tag_object_map::KeyAt(int index) const { return OM_ask_tag_elem(this, keysAttId, index); }

void OM_tag_object_map::on_reference_deleted(OM::MethodicObject*, const OM::AttributeId& attribute,
                                             OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  *action = OM::OM_deleted_ref_action_none;
  if (attribute != valuesAttId) return;
  // One object may stand under several keys, so the whole array is searched, backwards because
  // each removal shifts the pairs behind it.
  for (int i = Size() - 1; i >= 0; --i) {
    if (OM_ask_pointer_elem(this, valuesAttId, i) != deleted) continue;
    OM_remove_elems(this, valuesAttId, i, 1);
    OM_remove_elems(this, keysAttId, i, 1);
  }
}

OM_tag_object_map* OM_tag_object_mapFactory::Create() {
  return static_cast<OM_tag_object_map*>(OM::ObjectFactory::CreateObject(OM_tag_object_mapClassId, 1, nullptr));
}

// Supplies the member offsets for the attribute table. offsetof on a class that is not of standard
// layout is only conditionally supported, hence the silenced warning.
struct TagObjectMapLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t keys = offsetof(OM_tag_object_map, m_keys);
  static constexpr size_t values = offsetof(OM_tag_object_map, m_values);
#pragma GCC diagnostic pop
};

namespace {

const char* const kSchemaNames[] = {"OMMAPS", "Vorn::OMMAPS"};
constexpr unsigned kSchemaVersion = 1;
constexpr auto Att = &OM::MemberAttribute;
int* const M = &OM_tag_object_mapClassId;
// The attribute count given in MapRegistration must equal the number of entries here.
const OM::ClassAttributeStruct kMap[] = {
    Att(M, &OM_tag_object_map::keysAttId, "keys", 0x80000002u, TagObjectMapLayout::keys,
        OM::AttFlagTransient | OM::AttFlagVariable, OM::AttTypeTag, OM::AttCountVariable),
    Att(M, &OM_tag_object_map::valuesAttId, "values", 0x80000003u, TagObjectMapLayout::values,
        OM::AttFlagTransient | OM::AttFlagVariable | OM::AttFlagTwoWay, OM::AttTypePointer, OM::AttCountVariable),
};

struct MapRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  MapRegistration() {
    const OM::PlatformClass c{"Vorn::OM_tag_object_map", &OM_tag_object_mapClassId, 0x80000001u,
                              OM::ClassFlagTransient, 2, kMap, "Vorn::OM::TaggedObject",
                              OM_tag_object_map::Create, OM_tag_object_map::SizeCallback};
    registrant = OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion);
  }
  ~MapRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

// Defined after the table and the schema names, so they are initialised before its constructor
// uses them.
MapRegistration g_mapRegistration;

}  // namespace
}  // namespace Vorn
