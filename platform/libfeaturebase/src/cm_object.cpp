// Model object and feature services bases: object-manager constructors and
// create callbacks.

#include "featurebase/cm_object.h"
#include "featurebase/features_services.h"

#include <new>

namespace Vorn {

// Supplies the class ids, names, sizes and construction callbacks of two tagged object classes.
// Each callback constructs its object in memory obtained by the caller, so the size callback and
// the constructed type must stay in step. A services object receives its record separately,
// through InitCreate after construction.
int CM_objectClassId = 0;
int FEATURES_SERVICESClassId = 0;

int& CM_object::ThisClassId = CM_objectClassId;
int& FEATURES_SERVICES::ThisClassId = FEATURES_SERVICESClassId;

const char* CM_object::ThisClassName() { return "Vorn::CM_object"; }
const char* FEATURES_SERVICES::ThisClassName() { return "Vorn::FEATURES_SERVICES"; }

CM_object::CM_object(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}
FEATURES_SERVICES::FEATURES_SERVICES(int memoryType, void* context) : OM::TaggedObject(memoryType, context) {}

CM_object::~CM_object() = default;
FEATURES_SERVICES::~FEATURES_SERVICES() = default;

// Returns null for null memory; otherwise placement new runs the constructor without allocating.
OM::Object* CM_object::CreateCM_objectCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) CM_object(memoryType, context);
}

OM::Object* FEATURES_SERVICES::CreateFEATURES_SERVICESCallback(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) FEATURES_SERVICES(memoryType, context);
}

size_t CM_object::SizeCallback(void*) { return sizeof(CM_object); }
size_t FEATURES_SERVICES::SizeCallback(void*) { return sizeof(FEATURES_SERVICES); }

// Keeps the pointer as given, with no check and no copy of the record.
void FEATURES_SERVICES::InitCreate(FEATURE_RECORD* record) { m_record = record; }

}  // namespace Vorn
