// The path evaluator base and the registration of schema SHAPEUTIL.

#include "shapeutil/path_evaluator.h"

#include <new>

#include "foundry/memory.h"
#include "foundry/registration_kit.h"

namespace Vorn {

// Supplies the construction, size and registration callbacks that let the object manager create
// path evaluators. The class id starts at 0 and is handed by address to the registration at load,
// so evaluators can be created only after that.
int COMP_path_evaluatorClassId = 0;
int& COMP_path_evaluator::ThisClassId = COMP_path_evaluatorClassId;

const char* COMP_path_evaluator::ThisClassName() { return "Vorn::COMP_path_evaluator"; }

COMP_path_evaluator::COMP_path_evaluator(int memoryType, void* context) : OM::MethodicObject(memoryType, context) {}

COMP_path_evaluator::~COMP_path_evaluator() = default;

OM::Object* COMP_path_evaluator::CreateCOMP_path_evaluatorCallback(void* memory, int memoryType, void* context) {
  // Construction happens in storage supplied by the caller, so null storage yields null and no
  // object.
  if (memory == nullptr) return nullptr;
  return ::new (memory) COMP_path_evaluator(memoryType, context);
}

size_t COMP_path_evaluator::SizeCallback(void*) { return sizeof(COMP_path_evaluator); }

// Sets the part alone. The path keeps its value, which is null on a new object, and the part is
// borrowed.
void COMP_path_evaluator::InitEmpty(PART_part* part) { m_part = part; }

// Must keep this name and namespace, since the evaluator's friend declaration gives it access to
// the private callbacks.
struct ShapeUtilRegistration {
  OM::ClassRegistrant* registrant = nullptr;

  ShapeUtilRegistration() {
    static const char* const schemaNames[] = {"SHAPEUTIL", "Vorn::SHAPEUTIL"};
    // The count of 1 passed before this array must match its length.
    static const char* const formerNames[] = {"COMP_path_evaluator"};
    // Transient: number 0 of the schema's transient counter.
    registrant = OM::NewRegistrant("Vorn::COMP_path_evaluator", 1u, formerNames, &COMP_path_evaluatorClassId,
                                   0x80000000u, OM::ClassFlagTransient, 0u, nullptr, "Vorn::OM::MethodicObject",
                                   schemaNames[1], 2u, schemaNames, 1u,
                                   &COMP_path_evaluator::CreateCOMP_path_evaluatorCallback,
                                   &COMP_path_evaluator::SizeCallback, nullptr, nullptr);
  }

  ~ShapeUtilRegistration() {
    if (registrant != nullptr) OM::ClassRegistrant::Destroy(registrant);
    registrant = nullptr;
  }
};

namespace {
ShapeUtilRegistration g_registration;
}

}  // namespace Vorn
