// Extract services of linked features: inter-part state and the link cache.

#include "featurebase/extract.h"

#include <cstddef>
#include <new>
#include <unordered_map>

#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "internal.h"

namespace Vorn {
namespace ModlUtils {

int CachedTethraLinkDataClassId = 0;
// A reference to the plain global, so both names read the same class id and registration has to
// fill only one.
int& CachedTethraLinkData::ThisClassId = CachedTethraLinkDataClassId;
OM::AttributeId CachedTethraLinkData::featureAttId, CachedTethraLinkData::sourcesAttId;

// Constructs in the memory handed in; null memory gives null.
OM::Object* CachedTethraLinkData::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) CachedTethraLinkData(type, context) : nullptr;
}

tag_t CachedTethraLinkData::GetFeature() const { return OM_ask_tag(this, featureAttId); }

int CachedTethraLinkData::GetSourceCount() const { return OM_vask_array_length(this, sourcesAttId); }

tag_t CachedTethraLinkData::GetSource(int index) const { return OM_ask_tag_elem(this, sourcesAttId, index); }

// Brings the cached owner and source list in line with the arguments, writing only what differs.
// The order of the sources counts: the same tags in another order are a change.
void CachedTethraLinkData::Update(tag_t owner, int count, const tag_t* tags) {
  // A negative count, or a positive count without an array, is taken as an empty list.
  if (count < 0 || (count > 0 && !tags)) count = 0;
  // The owner is handled before the list comparison, so an unchanged list cannot make the early
  // return skip a changed owner.
  if (GetFeature() != owner) OM_set_tag(this, featureAttId, owner);
  // Lengths are compared first; the loop runs only while they agree, so GetSource is not asked
  // past the end.
  bool same = GetSourceCount() == count;
  for (int i = 0; same && i < count; ++i) same = GetSource(i) == tags[i];
  if (same) return;
  // Cutting the length to zero first keeps old elements out of the new list: 5, 6, 7 replaced by
  // 5, 8 is emptied, then filled with two tags.
  OM_vset_array_length(this, sourcesAttId, 0, 0);
  OM_vset_array_length(this, sourcesAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(this, sourcesAttId, i, tags[i]);
}

// Returns null when the object cannot be created; otherwise the new cache is already filled.
CachedTethraLinkData* CachedTethraLinkDataFactory::Create(tag_t feature, int count, const tag_t* sources) {
  auto* data = static_cast<CachedTethraLinkData*>(OM_create_object(CachedTethraLinkDataClassId));
  if (data) data->Update(feature, count, sources);
  return data;
}

namespace {

// This class registers under its own schema names, not under the fb::kSchemaNames used for the
// link class in es_dcurve.cpp.
const char* const kDocshapeSchemaNames[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned int kDocshapeSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
int* const C = &CachedTethraLinkDataClassId;
// The feature row is a single tag, while the sources row is flagged variable, which is what lets
// Update change its length.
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
// Must stay below the attribute ids and kCache, since its constructor passes them on during static
// initialisation.
ExtractRegistration g_registration;

// Inter-part state by record tag.
std::unordered_map<tag_t, bool>& States() {
  // A missing entry means the state was not worked out; a stored false means it was and no
  // inter-part reference was found.
  static std::unordered_map<tag_t, bool> states;
  return states;
}

// Keeps a running count but only the latest source and target; each Note overwrites the pair
// before it.
struct CopyCalls {
  int count = 0;
  tag_t source = NULL_TAG;
  tag_t target = NULL_TAG;
  void Note(tag_t s, tag_t t) {
    ++count;
    source = s;
    target = t;
  }
  int Ask(tag_t* s, tag_t* t) const {
    if (s) *s = source;
    if (t) *t = target;
    return count;
  }
};
CopyCalls& ColorCopies() {
  static CopyCalls calls;
  return calls;
}
CopyCalls& UserNameCopies() {
  static CopyCalls calls;
  return calls;
}

}  // namespace
}  // namespace ModlUtils
}  // namespace Vorn

extern "C" {

void EXTRACT_set_ip_state(Vorn::FEATURE_RECORD* record) {
  if (!record) return;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  // The answer is stored as of this call and does not follow later changes to the parameters. A
  // record without parameters is stored as false, so it still counts as set.
  Vorn::ModlUtils::States()[OM_ask_object_tag(record)] = parms && parms->DetectIpReferences();
}

logical EXTRACT_ask_has_ip_ref(Vorn::FEATURE_RECORD* record) {
  if (!record) return false;
  // Uses find and not the index operator, which would add an entry and make
  // EXTRACT_ask_ip_state_set answer true.
  auto it = Vorn::ModlUtils::States().find(OM_ask_object_tag(record));
  return it != Vorn::ModlUtils::States().end() && it->second;
}

logical EXTRACT_ask_ip_state_set(Vorn::FEATURE_RECORD* record) {
  return record && Vorn::ModlUtils::States().count(OM_ask_object_tag(record)) != 0;
}

void EXTRACT_clear_ip_states(void) { Vorn::ModlUtils::States().clear(); }

// Answers true as soon as one cached source tag is not loaded. A record without parameters,
// without the cache attribute or with an empty cache answers false.
logical CM_update_report_tethra_delete(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return false;
  // Looked up by name, so it works for any parameter class that has such an attribute, without
  // knowing the class.
  Vorn::OM::AttributeId id = Vorn::fb::AttributeOf(parms, "broken_link_data");
  OM_object_t* cache = id.IsValid() ? OM_ask_pointer(parms, id) : nullptr;
  // The pointer could hold an object of another class, so the class is checked before the cast
  // below.
  if (!cache || !OM_is_subclass(OM_ask_object_class(cache), Vorn::ModlUtils::CachedTethraLinkDataClassId))
    return false;
  auto* data = static_cast<Vorn::ModlUtils::CachedTethraLinkData*>(cache);
  for (int i = 0, n = data->GetSourceCount(); i < n; ++i)
    if (!TAG_ask_tag_loaded(data->GetSource(i))) return true;
  return false;
}

logical EXTRACT_should_extract_frec_update(Vorn::FEATURE_RECORD*) { return true; }

void ExtractSetColorAndTranslucency(tag_t source, tag_t target) {
  // Noted before the checks, so the count includes calls that end up copying no colour.
  Vorn::ModlUtils::ColorCopies().Note(source, target);
  int color = 0;
  if (RM_is_entity(source) && RM_is_entity(target) && ES_ask_entity_color(source, &color) == 0)
    ES_set_object_color(target, color);
}

void EXTRACT_apply_user_name_if_present(int, tag_t source, Vorn::FEATURE_RECORD* feature) {
  Vorn::ModlUtils::UserNameCopies().Note(source, feature ? OM_ask_object_tag(feature) : NULL_TAG);
}

// Takes the first source of the link, then searches the records of that source's part for another
// one whose body is that source.
Vorn::FEATURE_RECORD* EXTRACT_UTILS_FindExtractOfLink(Vorn::FEATURE_RECORD* link) {
  Vorn::FEATURE_PARMS* parms = link ? FREC_ask_parms(link) : nullptr;
  if (!parms || !parms->is_extraction()) return nullptr;
  Vorn::OM::Set* sources = parms->ask_extract_sources();
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(sources, &n, &tags);
  // Only the first source matters. The tag is copied out because the array is freed on the next
  // line.
  const tag_t source = n > 0 ? tags[0] : NULL_TAG;
  SM_free(tags);
  // The set belongs to the caller of ask_extract_sources; the base class makes a new one for each
  // call.
  OM_delete_object(sources);
  if (source == NULL_TAG) return nullptr;
  int count = 0;
  Vorn::FEATURE_RECORD** records = nullptr;
  FREC_ask_frecs_of_part(PART_ask_part_of_object(source), &count, &records);
  Vorn::FEATURE_RECORD* found = nullptr;
  // Stops at the first match and passes over the link itself, so a link is not reported as its own
  // extract.
  for (int i = 0; i < count && !found; ++i)
    if (records[i] != link && records[i]->body_eid == source) found = records[i];
  // Frees the array of pointers only; the record in found stays valid.
  SM_free(records);
  return found;
}

int EXTRACT_TEST_ask_color_copies(tag_t* source, tag_t* target) {
  return Vorn::ModlUtils::ColorCopies().Ask(source, target);
}

int EXTRACT_TEST_ask_user_name_copies(tag_t* source, tag_t* target) {
  return Vorn::ModlUtils::UserNameCopies().Ask(source, target);
}

// Puts both logs back to a count of 0 and null tags.
void EXTRACT_TEST_clear_copies(void) {
  Vorn::ModlUtils::ColorCopies() = {};
  Vorn::ModlUtils::UserNameCopies() = {};
}

}  // extern "C"
