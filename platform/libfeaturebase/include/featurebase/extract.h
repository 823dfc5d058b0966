#pragma once
// Extract services of linked features: the inter-part state of a linked
// feature record and the cached description of a link's sources, kept so
// that a link whose sources went away can still say what they were.
//
// There is one part, so no record has an inter-part reference unless its
// parameters say so (FEATURE_PARMS::DetectIpReferences).

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {
namespace ModlUtils {

extern int CachedTethraLinkDataClassId;

// Owned sub-object: the owning feature and the link's source tags. The tags
// are references: they follow the objects through files, and a deleted
// source leaves 0 in its slot.
class CachedTethraLinkData : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtils::CachedTethraLinkData"; }
  static OM::AttributeId featureAttId, sourcesAttId;

  tag_t feature;
  OM::TagVla* sources;

  // Replaces the description (logged writes; nothing written when unchanged).
  void Update(tag_t feature, int count, const tag_t* sources);
  tag_t GetFeature() const;
  int GetSourceCount() const;
  tag_t GetSource(int index) const;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CachedTethraLinkData); }

 protected:
  CachedTethraLinkData(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class CachedTethraLinkDataFactory {
 public:
  // New description, owned by nobody until stored in an owned attribute.
  static CachedTethraLinkData* Create(tag_t feature, int count, const tag_t* sources);
};

}  // namespace ModlUtils
}  // namespace Vorn

extern "C" {

// Sets the record's inter-part state from its parameters. Recorded for tests.
void EXTRACT_set_ip_state(Vorn::FEATURE_RECORD* record);
// The state last set: whether the record references an object of another part.
logical EXTRACT_ask_has_ip_ref(Vorn::FEATURE_RECORD* record);
// Whether EXTRACT_set_ip_state ran for the record since the last clear.
logical EXTRACT_ask_ip_state_set(Vorn::FEATURE_RECORD* record);
void EXTRACT_clear_ip_states(void);  // for tests
// Whether a link source of the record went away: a source named by the link
// cache of its parameters (their owned "broken_link_data") is no longer alive.
logical CM_update_report_tethra_delete(Vorn::FEATURE_RECORD* record);
// Every linked record of a single part is updated: true for any record.
logical EXTRACT_should_extract_frec_update(Vorn::FEATURE_RECORD* record);

// Display properties of a link's source given to its copy: the colour (a
// logged write; nothing for an entity that is none). Entities here have no
// translucency, so there is none to give.
void ExtractSetColorAndTranslucency(tag_t source, tag_t target);
// The source's user name given to the feature of its copy (extract_type 3 a
// linked datum). Objects carry no user names here: nothing is present, so
// nothing is applied.
void EXTRACT_apply_user_name_if_present(int extract_type, tag_t source, Vorn::FEATURE_RECORD* feature);
// The feature a link was extracted from: the record of the source's part whose
// body entity is the first of the link's extract sources (its parameters'
// ask_extract_sources); null for a record that is no link or whose source no
// record owns.
Vorn::FEATURE_RECORD* EXTRACT_UTILS_FindExtractOfLink(Vorn::FEATURE_RECORD* link);

// Calls of the two copies since the last clear, for tests: the count, and
// the source and target (entity or record tag) of the latest.
int EXTRACT_TEST_ask_color_copies(tag_t* source, tag_t* target);
int EXTRACT_TEST_ask_user_name_copies(tag_t* source, tag_t* target);
void EXTRACT_TEST_clear_copies(void);

}  // extern "C"
