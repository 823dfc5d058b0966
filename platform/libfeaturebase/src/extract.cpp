// Extract services of linked features: inter-part state and the link cache.

#include "featurebase/extract.h"

#include <cstddef>
#include <new>
#include <unordered_map>

#include "featurebase/feature_record.h"
#include "foundry/registration_kit.h"
#include "internal.h"

namespace Vorn {
namespace ModlUtils {

int CachedTethraLinkDataClassId = 0;
int& CachedTethraLinkData::ThisClassId = CachedTethraLinkDataClassId;
OM::AttributeId CachedTethraLinkData::featureAttId, CachedTethraLinkData::sourcesAttId;

OM::Object* CachedTethraLinkData::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) CachedTethraLinkData(type, context) : nullptr;
}

tag_t CachedTethraLinkData::GetFeature() const { return OM_ask_tag(this, featureAttId); }

int CachedTethraLinkData::GetSourceCount() const { return OM_vask_array_length(this, sourcesAttId); }

tag_t CachedTethraLinkData::GetSource(int index) const { return OM_ask_tag_elem(this, sourcesAttId, index); }

void CachedTethraLinkData::Update(tag_t owner, int count, const tag_t* tags) {
  if (count < 0 || (count > 0 && !tags)) count = 0;
  if (GetFeature() != owner) OM_set_tag(this, featureAttId, owner);
  bool same = GetSourceCount() == count;
  for (int i = 0; same && i < count; ++i) same = GetSource(i) == tags[i];
  if (same) return;
  OM_vset_array_length(this, sourcesAttId, 0, 0);
  OM_vset_array_length(this, sourcesAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(this, sourcesAttId, i, tags[i]);
}

CachedTethraLinkData* CachedTethraLinkDataFactory::Create(tag_t feature, int count, const tag_t* sources) {
  auto* data = static_cast<CachedTethraLinkData*>(OM_create_object(CachedTethraLinkDataClassId));
  if (data) data->Update(feature, count, sources);
  return data;
}

namespace {

const char* const kDocshapeSchemaNames[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned int kDocshapeSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
int* const C = &CachedTethraLinkDataClassId;
const OM::ClassAttributeStruct kCache[] = {
    OM::MemberAttribute(C, &CachedTethraLinkData::featureAttId, "feature", 101,
                        offsetof(CachedTethraLinkData, feature), 0, OM::AttTypeTag, 0),
    OM::MemberAttribute(C, &CachedTethraLinkData::sourcesAttId, "sources", 102,
                        offsetof(CachedTethraLinkData, sources), OM::AttFlagVariable, OM::AttTypeTag,
                        OM::AttCountVariable),
};
#pragma GCC diagnostic pop

struct ExtractRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  ExtractRegistration() {
    const OM::PlatformClass c{"Vorn::ModlUtils::CachedTethraLinkData",
                              &CachedTethraLinkDataClassId,
                              100,
                              OM::ClassFlagSubObject,
                              2,
                              kCache,
                              "Vorn::OM::SubObject",
                              CachedTethraLinkData::Create,
                              CachedTethraLinkData::Size};
    registrant = OM::BuildRegistrant(c, kDocshapeSchemaNames, kDocshapeSchemaVersion);
  }
  ~ExtractRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
ExtractRegistration g_registration;

// Inter-part state by record tag.
std::unordered_map<tag_t, bool>& States() {
  static std::unordered_map<tag_t, bool> states;
  return states;
}

}  // namespace
}  // namespace ModlUtils
}  // namespace Vorn

extern "C" {

void EXTRACT_set_ip_state(Vorn::FEATURE_RECORD* record) {
  if (!record) return;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  Vorn::ModlUtils::States()[OM_ask_object_tag(record)] = parms && parms->DetectIpReferences();
}

logical EXTRACT_ask_has_ip_ref(Vorn::FEATURE_RECORD* record) {
  if (!record) return false;
  auto it = Vorn::ModlUtils::States().find(OM_ask_object_tag(record));
  return it != Vorn::ModlUtils::States().end() && it->second;
}

logical EXTRACT_ask_ip_state_set(Vorn::FEATURE_RECORD* record) {
  return record && Vorn::ModlUtils::States().count(OM_ask_object_tag(record)) != 0;
}

void EXTRACT_clear_ip_states(void) { Vorn::ModlUtils::States().clear(); }

logical CM_update_report_tethra_delete(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return false;
  Vorn::OM::AttributeId id = Vorn::fb::AttributeOf(parms, "broken_link_data");
  OM_object_t* cache = id.IsValid() ? OM_ask_pointer(parms, id) : nullptr;
  if (!cache || !OM_is_subclass(OM_ask_object_class(cache), Vorn::ModlUtils::CachedTethraLinkDataClassId))
    return false;
  auto* data = static_cast<Vorn::ModlUtils::CachedTethraLinkData*>(cache);
  for (int i = 0, n = data->GetSourceCount(); i < n; ++i)
    if (!TAG_ask_tag_loaded(data->GetSource(i))) return true;
  return false;
}

logical EXTRACT_should_extract_frec_update(Vorn::FEATURE_RECORD*) { return true; }

}  // extern "C"
