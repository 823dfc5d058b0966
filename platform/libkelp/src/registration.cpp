// Registers the rule-language classes with the object manager at load, base
// first, and destroys their registrants at unload.

#include <new>

#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "kelp/klink.h"

int IM_InstanceValueClassId = 0;
int IM_ListInstanceValueClassId = 0;
int IM_BooleanInstanceValueClassId = 0;
int IM_IntegerInstanceValueClassId = 0;
int IM_NumberInstanceValueClassId = 0;
int IM_NameInstanceValueClassId = 0;
int IM_StringInstanceValueClassId = 0;
int IM_PointInstanceValueClassId = 0;
int IM_VectorInstanceValueClassId = 0;
int IM_ObjectInstanceValueClassId = 0;
int IM_InstanceClassId = 0;
int KLINK_featClassId = 0;
int KLINK_daxis_featClassId = 0;
int KLINK_dplane_featClassId = 0;
int KLINK_relative_dplane_featClassId = 0;
int KLINK_relative_daxis_featClassId = 0;
int KLINK_extract_dplaneClassId = 0;
int KLINK_extract_daxisClassId = 0;
int KLINK_joined_curve_featClassId = 0;

namespace Vorn {

int& IM::InstanceValue::ThisClassId = IM_InstanceValueClassId;
int& IM::ListInstanceValue::ThisClassId = IM_ListInstanceValueClassId;
int& IM::BooleanInstanceValue::ThisClassId = IM_BooleanInstanceValueClassId;
int& IM::IntegerInstanceValue::ThisClassId = IM_IntegerInstanceValueClassId;
int& IM::NumberInstanceValue::ThisClassId = IM_NumberInstanceValueClassId;
int& IM::NameInstanceValue::ThisClassId = IM_NameInstanceValueClassId;
int& IM::StringInstanceValue::ThisClassId = IM_StringInstanceValueClassId;
int& IM::PointInstanceValue::ThisClassId = IM_PointInstanceValueClassId;
int& IM::VectorInstanceValue::ThisClassId = IM_VectorInstanceValueClassId;
int& IM::ObjectInstanceValue::ThisClassId = IM_ObjectInstanceValueClassId;
int& IM::Instance::ThisClassId = IM_InstanceClassId;
int& KLINK_feat::ThisClassId = KLINK_featClassId;
int& KLINK_daxis_feat::ThisClassId = KLINK_daxis_featClassId;
int& KLINK_dplane_feat::ThisClassId = KLINK_dplane_featClassId;
int& KLINK_relative_dplane_feat::ThisClassId = KLINK_relative_dplane_featClassId;
int& KLINK_relative_daxis_feat::ThisClassId = KLINK_relative_daxis_featClassId;
int& KLINK_extract_dplane::ThisClassId = KLINK_extract_dplaneClassId;
int& KLINK_extract_daxis::ThisClassId = KLINK_extract_daxisClassId;
int& KLINK_joined_curve_feat::ThisClassId = KLINK_joined_curve_featClassId;

namespace {

const char* const kSchemaNames[] = {"KELP", "Vorn::KELP"};
constexpr unsigned int kSchemaVersion = 1;
constexpr unsigned int kTransient = 0x80000000u;

template <class T>
OM::Object* create(void* memory, int memoryType, void* context) {
  if (memory == nullptr) return nullptr;
  return ::new (memory) T(memoryType, context);
}
OM::Object* createNothing(void*, int, void*) { return nullptr; }
template <class T>
size_t size(void*) {
  return sizeof(T);
}

struct Class {
  const char* name;
  int* classId;
  bool abstract;
  const char* baseName;
  OM::CreateCallback create;
  OM::SizeCallback size;
};

template <class T>
Class concrete(const char* base) {
  return {T::ThisClassName(), &T::ThisClassId, false, base, &create<T>, &size<T>};
}

struct Registration {
  static constexpr int kCount = 19;
  OM::ClassRegistrant* registrants[kCount] = {};

  Registration() {
    const Class classes[kCount] = {
        {IM::InstanceValue::ThisClassName(), &IM_InstanceValueClassId, true, "Vorn::OM::TaggedObject",
         &createNothing, nullptr},
        concrete<IM::ListInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::BooleanInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::IntegerInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::NumberInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::NameInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::StringInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::PointInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::VectorInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::ObjectInstanceValue>("Vorn::IM::InstanceValue"),
        concrete<IM::Instance>("Vorn::OM::TaggedObject"),
        {KLINK_feat::ThisClassName(), &KLINK_featClassId, true, "Vorn::OM::TaggedObject", &createNothing, nullptr},
        concrete<KLINK_daxis_feat>("Vorn::KLINK_feat"),
        concrete<KLINK_dplane_feat>("Vorn::KLINK_feat"),
        concrete<KLINK_relative_dplane_feat>("Vorn::KLINK_feat"),
        concrete<KLINK_relative_daxis_feat>("Vorn::KLINK_feat"),
        concrete<KLINK_extract_dplane>("Vorn::KLINK_feat"),
        concrete<KLINK_extract_daxis>("Vorn::KLINK_feat"),
        concrete<KLINK_joined_curve_feat>("Vorn::KLINK_feat"),
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = build(classes[i], static_cast<unsigned>(i));
  }

  ~Registration() {
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i] != nullptr) OM::ClassRegistrant::Destroy(registrants[i]);
  }

  static OM::ClassRegistrant* build(const Class& c, unsigned number) {
    const char* const formerNames[] = {c.name};
    unsigned flags = OM::ClassFlagTransient | (c.abstract ? OM::ClassFlagAbstract : 0u);
    return OM::NewRegistrant(c.name, 1u, formerNames, c.classId, kTransient | number, flags, 0u, nullptr,
                             c.baseName, kSchemaNames[1], 2u, kSchemaNames, kSchemaVersion, c.create, c.size,
                             nullptr, nullptr);
  }
};

Registration g_registration;

}  // namespace
}  // namespace Vorn
