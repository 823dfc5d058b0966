// Orientation builders.

#include "docshape/quick_aim_builder.h"

#include <cstddef>
#include <new>

#include "class_registration.h"

namespace Vorn::ModlUtilsJA {

// Registers the builder class with the object manager and makes builders through its factory. The
// registration holds the address of this id, and the factory reads the id when called, so the
// class must be registered before a builder is asked for.
int QuickAimBuilderClassId = 0;
int& QuickAimBuilder::ThisClassId = QuickAimBuilderClassId;

OM::Object* QuickAimBuilder::Create(void* memory, int memoryType, void* context) {
  // Constructs in the memory the caller supplies, whose size comes from SizeCallback; no memory
  // gives null.
  return memory ? ::new (memory) QuickAimBuilder(memoryType, context) : nullptr;
}
size_t QuickAimBuilder::SizeCallback(void*) { return sizeof(QuickAimBuilder); }

QuickAimBuilder* QuickAimBuilderFactory::Create(PART_part* part) {
  auto* builder = static_cast<QuickAimBuilder*>(OM::ObjectFactory::CreateObject(QuickAimBuilderClassId, 1, nullptr));
  // Initialised for its part before it is handed out; a failed creation returns null.
  if (builder != nullptr) builder->init_object(part);
  return builder;
}

namespace {

const char* const kQuickAimSchemaNames[] = {"QUICKAIM", "Vorn::QUICKAIM"};
constexpr unsigned kQuickAimSchemaVersion = 0;

const DocShape::ClassRegistration g_quickAimRegistration(
    OM::PlatformClass{"Vorn::ModlUtilsJA::QuickAimBuilder", &QuickAimBuilderClassId, 0x80000001u,
                      OM::ClassFlagTransient, 0, nullptr, "Vorn::JAX_BASE_BUILDER", QuickAimBuilder::Create,
                      QuickAimBuilder::SizeCallback},
    kQuickAimSchemaNames, kQuickAimSchemaVersion);

}  // namespace
}  // namespace Vorn::ModlUtilsJA
