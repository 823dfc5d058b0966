// The stored profile class and its registration.

#include <cstddef>
#include <new>

#include "featurebase/profile.h"
#include "foundry/containers.h"
#include "internal.h"

namespace Vorn {

int CM_profileClassId = 0;
int& CM_profile::ThisClassId = CM_profileClassId;
OM::AttributeId CM_profile::collectorsAttId, CM_profile::grefAttId, CM_profile::flagsAttId,
    CM_profile::align_indexAttId, CM_profile::align_parmsAttId, CM_profile::toleranceAttId,
    CM_profile::linked_recordAttId, CM_profile::link_statusAttId, CM_profile::gref_flowAttId;

OM::Object* CM_profile::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) CM_profile(type, context) : nullptr;
}

int CM_profile::check() const {
  auto dead = [](tag_t t) { return t != 0 && !fb::TagIsAlive(t); };
  const int ng = OM_vask_array_length(this, grefAttId), nc = OM_vask_array_length(this, collectorsAttId);
  for (int i = 0; i < ng; ++i)
    if (dead(OM_ask_tag_elem(this, grefAttId, i))) return 1;
  for (int i = 0; i < nc; ++i)
    if (dead(OM_ask_tag_elem(this, collectorsAttId, i))) return 1;
  return 0;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using P = CM_profile;
int* const PC = &CM_profileClassId;
constexpr unsigned kVariable = OM::AttCountVariable;
const OM::ClassAttributeStruct kProfile[] = {
    fb::Att(PC, &P::toleranceAttId, "tolerance", 2501, offsetof(P, tolerance), 0, OM::AttTypeDouble, 0),
    fb::Att(PC, &P::collectorsAttId, "collectors", 2502, offsetof(P, collectors), OM::AttFlagVariable,
            OM::AttTypeTag, kVariable),
    fb::Att(PC, &P::grefAttId, "gref", 2503, offsetof(P, gref), OM::AttFlagVariable, OM::AttTypeTag, kVariable),
    fb::Att(PC, &P::align_indexAttId, "align_index", 2504, offsetof(P, align_index), OM::AttFlagVariable,
            OM::AttTypeInt, kVariable),
    fb::Att(PC, &P::align_parmsAttId, "align_parms", 2505, offsetof(P, align_parms), OM::AttFlagVariable,
            OM::AttTypeDouble, kVariable),
    fb::Att(PC, &P::flagsAttId, "flags", 2506, offsetof(P, flags), 0, OM::AttTypeInt, 0),
    fb::Att(PC, &P::linked_recordAttId, "linked_record", 2507, offsetof(P, linked_record), 0, OM::AttTypeTag, 0),
    fb::Att(PC, &P::link_statusAttId, "link_status", 2508, offsetof(P, link_status), 0, OM::AttTypeInt, 0),
    fb::Att(PC, &P::gref_flowAttId, "gref_flow", 2509, offsetof(P, gref_flow), OM::AttFlagVariable, OM::AttTypeInt,
            kVariable),
};
#pragma GCC diagnostic pop

struct ProfileRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  ProfileRegistration() {
    const OM::PlatformClass c{"Vorn::CM_profile", &CM_profileClassId, 2500, OM::ClassFlagSubObject,
                              sizeof kProfile / sizeof kProfile[0], kProfile, "Vorn::OM::SubObject",
                              CM_profile::Create, CM_profile::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~ProfileRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

ProfileRegistration g_profileRegistration;

}  // namespace

}  // namespace Vorn
