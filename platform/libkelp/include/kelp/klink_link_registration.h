#pragma once
// Registration of a link class (derived from Vorn::KLINK_feat, made with
// KLINK_LINK_CLASS) in the rule language's schema, for the libraries that
// define link classes: the registrant of T under its class number.

#include <new>

#include "foundry/registration_kit.h"
#include "kelp/klink.h"

namespace Vorn {
namespace Kelp {

template <class T>
OM::Object* CreateLink(void* memory, int memoryType, void* context) {
  return memory != nullptr ? ::new (memory) T(memoryType, context) : nullptr;
}
template <class T>
size_t LinkSize(void*) {
  return sizeof(T);
}

template <class T>
OM::ClassRegistrant* LinkRegistrant(unsigned number) {
  static const char* const schemaNames[] = {"KELP", "Vorn::KELP"};
  const char* const formerNames[] = {T::ThisClassName()};
  return OM::NewRegistrant(T::ThisClassName(), 1u, formerNames, &T::ThisClassId, number, OM::ClassFlagTransient, 0u,
                           nullptr, "Vorn::KLINK_feat", schemaNames[1], 2u, schemaNames, 1u, &CreateLink<T>,
                           &LinkSize<T>, nullptr, nullptr);
}

}  // namespace Kelp
}  // namespace Vorn
