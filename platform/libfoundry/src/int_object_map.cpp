// Integer-to-object maps.

#include "foundry/int_object_map.h"

extern "C" {

// Holds object pointers under integer keys for C callers, who delete each map they create.
Vorn::OM_int_object_map* OM_create_int_object_map(void) { return new Vorn::OM_int_object_map; }
void OM_delete_int_object_map(Vorn::OM_int_object_map* map) { delete map; }
void OM_insert_into_int_object_map(Vorn::OM_int_object_map* map, int key, OM_object_t* object) {
  if (map) map->entries.emplace(key, object);
}
// Null means no map, no such key or a stored null; the has_key call tells the last two apart.
OM_object_t* OM_lookup_in_int_object_map(const Vorn::OM_int_object_map* map, int key) {
  if (!map) return nullptr;
  auto it = map->entries.find(key);
  return it == map->entries.end() ? nullptr : it->second;
}
logical OM_int_object_map_has_key(const Vorn::OM_int_object_map* map, int key) {
  return map && map->entries.count(key) != 0;
}

}  // extern "C"
