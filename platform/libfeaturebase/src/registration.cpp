// Registers the feature core's own classes with the object manager at load,
// in base-first order, and destroys their registrants at unload.

#include <cstddef>

#include "featurebase/builders.h"
#include "featurebase/cm_object.h"
#include "featurebase/feature_parms.h"
#include "featurebase/features_services.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"

#include "internal.h"

namespace Vorn {

namespace {

using fb::kSchemaNames;
using fb::kSchemaVersion;

// Transient classes take numbers from the schema's transient counter.
constexpr unsigned int kTransient = 0x80000000u;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kParmsAtts[] = {
    fb::Att(&FEATURE_PARMSClassId, &FEATURE_PARMS::direction_referenceAttId, "direction_reference", 101,
            offsetof(FEATURE_PARMS, direction_reference), OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer,
            OM::AttCountVariable),
};
#pragma GCC diagnostic pop

}  // namespace

struct FeatureBaseRegistration {
  static const OM::ClassAttributeStruct* BuilderAtts() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static const OM::ClassAttributeStruct atts[] = {
        OM::MemberAttribute(&JAX_BASE_BUILDERClassId, &fb::g_builderOwningPartAttId, "owning_part",
                            kTransient | 4, offsetof(JAX_BASE_BUILDER, m_part), OM::AttFlagTransient,
                            OM::AttTypePointer, 0),
    };
#pragma GCC diagnostic pop
    return atts;
  }

  struct Class {
    const char* name;
    const char* formerName;
    int* classId;
    unsigned int number;
    unsigned int flags;
    const char* baseName;
    OM::CreateCallback create;
    OM::SizeCallback size;
    unsigned count = 0;
    const OM::ClassAttributeStruct* atts = nullptr;
  };

  static constexpr int kCount = 6;
  OM::ClassRegistrant* registrants[kCount] = {};

  static OM::ClassRegistrant* build(const Class& c) {
    return OM::NewRegistrant(c.name, 1u, &c.formerName, c.classId, c.number, c.flags, c.count, c.atts, c.baseName,
                             kSchemaNames[1], 2u, kSchemaNames, kSchemaVersion, c.create, c.size, nullptr, nullptr);
  }

  FeatureBaseRegistration() {
    static const char* const formerNames[kCount] = {"FEATURE_PARMS", "JAX_BASE_BUILDER", "JAX_BUILDER",
                                                    "JAX_FEAT_BUILDER", "CM_object", "FEATURES_SERVICES"};
    const Class classes[kCount] = {
        {"Vorn::FEATURE_PARMS", formerNames[0], &FEATURE_PARMSClassId, 100, OM::ClassFlagSubObject,
         "Vorn::OM::SubObject", &FEATURE_PARMS::CreateFEATURE_PARMSCallback, &FEATURE_PARMS::SizeCallback,
         sizeof kParmsAtts / sizeof kParmsAtts[0], kParmsAtts},
        {"Vorn::JAX_BASE_BUILDER", formerNames[1], &JAX_BASE_BUILDERClassId, kTransient | 0,
         OM::ClassFlagTransient | OM::ClassFlagAbstract, "Vorn::OM::TaggedObject",
         &JAX_BASE_BUILDER::CreateJAX_BASE_BUILDERCallback, nullptr, 1, BuilderAtts()},
        {"Vorn::JAX_BUILDER", formerNames[2], &JAX_BUILDERClassId, kTransient | 1,
         OM::ClassFlagTransient | OM::ClassFlagAbstract, "Vorn::JAX_BASE_BUILDER",
         &JAX_BUILDER::CreateJAX_BUILDERCallback, nullptr},
        {"Vorn::JAX_FEAT_BUILDER", formerNames[3], &JAX_FEAT_BUILDERClassId, kTransient | 2,
         OM::ClassFlagTransient | OM::ClassFlagAbstract, "Vorn::JAX_BUILDER",
         &JAX_FEAT_BUILDER::CreateJAX_FEAT_BUILDERCallback, nullptr},
        {"Vorn::CM_object", formerNames[4], &CM_objectClassId, 200, 0, "Vorn::OM::TaggedObject",
         &CM_object::CreateCM_objectCallback, &CM_object::SizeCallback},
        {"Vorn::FEATURES_SERVICES", formerNames[5], &FEATURES_SERVICESClassId, kTransient | 3,
         OM::ClassFlagTransient, "Vorn::OM::TaggedObject", &FEATURES_SERVICES::CreateFEATURES_SERVICESCallback,
         &FEATURES_SERVICES::SizeCallback},
    };
    for (int i = 0; i < kCount; ++i) registrants[i] = build(classes[i]);
  }

  ~FeatureBaseRegistration() {
    for (int i = kCount - 1; i >= 0; --i) {
      if (registrants[i] != nullptr) OM::ClassRegistrant::Destroy(registrants[i]);
      registrants[i] = nullptr;
    }
  }
};

namespace {
FeatureBaseRegistration g_registration;
}

}  // namespace Vorn
