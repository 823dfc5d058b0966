#pragma once
// Class test on object-manager objects for the datum sources.

#include "foundry/om.h"

namespace datum_class {

// The object is of the class or a subclass of it; false for a null object.
inline bool is_kind_of(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

// The object is of exactly that class; false for a null object or an
// unregistered class.
inline bool is_exactly(const OM_object_t* object, int classId) {
  return object && classId != 0 && OM_ask_object_class(object) == classId;
}

// The object as a T when it is one, else null.
template <class T>
T* as_kind(OM_object_t* object) {
  return is_kind_of(object, T::ThisClassId) ? static_cast<T*>(object) : nullptr;
}

// The object as a T, which the caller has already checked it to be.
template <class T>
T* as(OM_object_t* object) {
  return static_cast<T*>(object);
}

}  // namespace datum_class
