#pragma once
// Small helpers for platform libraries that register their own classes with
// hand-written attribute tables.

#include <cstddef>
#include <cstdint>
#include <new>

#include "foundry/memory.h"
#include "foundry/om.h"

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

// Builds and registers the class in class memory, under the schema's short and
// full names; the memory goes back when the registrant refuses the class.
inline ClassRegistrant* BuildRegistrant(const PlatformClass& c, const char* const schemaNames[2],
                                        unsigned schemaVersion) {
  void* memory = Memory::CppMemory::allocate(sizeof(ClassRegistrant));
  try {
    return ::new (memory) ClassRegistrant(c.name, 0, nullptr, c.classId, c.number, c.flags, c.count,
                                          c.count ? c.atts : nullptr, c.base, schemaNames[1], 2, schemaNames,
                                          schemaVersion, c.create, c.size, nullptr, nullptr);
  } catch (...) {
    ClassRegistrant::operator delete(memory);
    throw;
  }
}

}  // namespace OM
}  // namespace Vorn
