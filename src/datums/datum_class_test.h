#pragma once
// Class test on object-manager objects for the datum sources.

#include "foundry/om.h"

namespace datum_class {

// The object is of the class or a subclass of it; false for a null object.
inline bool is_kind_of(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

}  // namespace datum_class
