#pragma once
// Map from an integer key to an object (value slots of a copy to the
// expressions to reuse). A plain transient map: it lives only during one
// call sequence and is deleted by whoever created it.

#include <map>

#include "foundry/om.h"

namespace Vorn {

class OM_int_object_map {
 public:
  std::map<int, OM::Object*> entries;
};

}  // namespace Vorn

extern "C" {
Vorn::OM_int_object_map* OM_create_int_object_map(void);
void OM_delete_int_object_map(Vorn::OM_int_object_map* map);  // null is ignored
// Adds key -> object; a key already present keeps its object.
void OM_insert_into_int_object_map(Vorn::OM_int_object_map* map, int key, OM_object_t* object);
OM_object_t* OM_lookup_in_int_object_map(const Vorn::OM_int_object_map* map, int key);  // null when absent
logical OM_int_object_map_has_key(const Vorn::OM_int_object_map* map, int key);
}
