#pragma once
// Referenced objects asked with their class. A reference is only as good as
// the data it was read from: an object of another class than the one the
// caller expects reads as none, so the caller's own answer for a missing
// reference (its family's code) covers it, and no cast ever lies.

#include <type_traits>

#include "foundry/om.h"

namespace Vorn {
namespace OM {

// The object as a T when its class is T's or derives from it; null for none
// and for an object of another class.
template <class T>
T* ObjectAs(const Object* object) {
  using Plain = std::remove_const_t<T>;
  static_assert(std::is_base_of_v<Object, Plain>, "ObjectAs casts to object-manager classes only");
  if (!object) return nullptr;
  if constexpr (!std::is_same_v<Plain, Object>) {
    if (!OM_is_subclass(OM_ask_object_class(object), Plain::ThisClassId)) return nullptr;
  }
  return static_cast<T*>(const_cast<Object*>(object));
}

// OM_ask_pointer and OM_ask_pointer_elem with the class check of ObjectAs.
template <class T>
T* AskPointerAs(const Object* object, AttributeId attribute) {
  return ObjectAs<T>(OM_ask_pointer(object, attribute));
}
template <class T>
T* AskPointerElemAs(const Object* object, AttributeId attribute, int index) {
  return ObjectAs<T>(OM_ask_pointer_elem(object, attribute, index));
}

// The live object of a tag with the class check of ObjectAs.
template <class T>
T* TagAs(tag_t tag) {
  return ObjectAs<T>(TAG_ask_pointer_of_tag(tag));
}

}  // namespace OM
}  // namespace Vorn
