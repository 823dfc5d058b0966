#pragma once
// Small helpers for platform libraries that register their own classes with
// hand-written attribute tables.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"

namespace Vorn {
namespace OM {

// Record of a member attribute without value block, units or referenced classes.
inline ClassAttributeStruct MemberAttribute(int* classId, AttributeId* id, const char* name, uint32_t number,
                                            size_t position, uint32_t flags, uint32_t type, uint32_t count) {
  return ClassAttributeStruct{classId, id,      name,    nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, 0,       -1,      -1,      number,  0,
                              static_cast<int32_t>(position), flags, 0, type | (count << 16), 0};
}

// One class of a platform schema.
struct PlatformClass {
  const char* name;
  int* classId;
  unsigned number;
  unsigned flags;
  unsigned count;
  const ClassAttributeStruct* atts;
  const char* base;
  CreateCallback create;
  SizeCallback size;
};

// Class memory, returned unless a registrant was built in it.
inline void FreeClassMemory(std::byte* memory) { ClassRegistrant::operator delete(memory); }

// Builds a registrant, which registers its class, in class memory; the memory
// goes back when the registrant refuses the class.
template <class... Args>
ClassRegistrant* NewRegistrant(Args&&... args) {
  Owned<std::byte, FreeClassMemory> memory(static_cast<std::byte*>(Memory::CppMemory::allocate(sizeof(ClassRegistrant))));
  ClassRegistrant* registrant = ::new (memory.get()) ClassRegistrant(std::forward<Args>(args)...);
  memory.release();
  return registrant;
}

// Builds and registers the class under the schema's short and full names.
inline ClassRegistrant* BuildRegistrant(const PlatformClass& c, const char* const schemaNames[2],
                                        unsigned schemaVersion) {
  return NewRegistrant(c.name, 0u, nullptr, c.classId, c.number, c.flags, c.count, c.count ? c.atts : nullptr, c.base,
                       schemaNames[1], 2u, schemaNames, schemaVersion, c.create, c.size, nullptr, nullptr);
}

}  // namespace OM
}  // namespace Vorn
