// Developed-curve link records and the owning feature of an entity.

#include "featurebase/es_dcurve.h"

#include <cstddef>
#include <algorithm>
#include <new>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "internal.h"

namespace Vorn {

namespace {

// One link: curve and feature, plain tag references.
class ES_dcurve_link : public OM::TaggedObject {
 public:
  static int ClassId;
  static OM::AttributeId curveAttId, featureAttId;
  tag_t curve = 0;
  tag_t feature = 0;
  // Constructs the link in memory supplied by the caller; null memory gives null and no
  // constructor runs.
  static OM::Object* Create(void* memory, int type, void* context) {
    return memory ? ::new (memory) ES_dcurve_link(type, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(ES_dcurve_link); }

 protected:
  ES_dcurve_link(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

int ES_dcurve_link::ClassId = 0;
OM::AttributeId ES_dcurve_link::curveAttId, ES_dcurve_link::featureAttId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Ties each field to its attribute id by byte offset. The 2 passed ahead of this table in
// LinkRegistration matches its two rows, so a new row means changing both.
const OM::ClassAttributeStruct kLink[] = {
    fb::Att(&ES_dcurve_link::ClassId, &ES_dcurve_link::curveAttId, "curve", 2601, offsetof(ES_dcurve_link, curve),
            0, OM::AttTypeTag, 0),
    fb::Att(&ES_dcurve_link::ClassId, &ES_dcurve_link::featureAttId, "feature", 2602,
            offsetof(ES_dcurve_link, feature), 0, OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// Registers the link class when constructed and destroys the registrant when the static object
// goes away.
struct LinkRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  LinkRegistration() {
    const OM::PlatformClass c{"Vorn::ES_dcurve_link", &ES_dcurve_link::ClassId, 2600, 0, 2, kLink,
                              "Vorn::OM::TaggedObject", ES_dcurve_link::Create, ES_dcurve_link::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~LinkRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
// Statics of one file are initialised from top to bottom, so this object must stay below the
// attribute ids and the table that its constructor hands over.
LinkRegistration g_linkRegistration;

// Links of a live curve in creation order.
std::vector<ES_dcurve_link*> links_of(tag_t curve) {
  std::vector<ES_dcurve_link*> out;
  // Values below 1u << 30 (1073741824) are not looked up at all and give an empty list.
  OM_object_t* object = curve >= (1u << 30) ? TAG_ask_pointer_of_tag(curve) : nullptr;
  if (!object) return out;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(object, ES_dcurve_link::ClassId, &n, &tops);
  for (int i = 0; i < n; ++i) {
    auto* l = static_cast<ES_dcurve_link*>(tops[i]);
    // The reverse lookup only says that a link refers to the object; this test keeps those that
    // name it as their curve.
    if (l->curve == curve) out.push_back(l);
  }
  SM_free(tops);
  // Sorting by tag gives each index a fixed meaning for es_dcurve_ask_link_rec, whatever order the
  // lookup returned.
  std::sort(out.begin(), out.end(), [](ES_dcurve_link* a, ES_dcurve_link* b) { return a->GetTag() < b->GetTag(); });
  return out;
}

}  // namespace

}  // namespace Vorn

using Vorn::ES_dcurve_link;

extern "C" {

// Both ends must exist before anything is created. Linking the same pair again succeeds without
// making a second link, while one curve may be linked to several features.
int es_dcurve_create_link_rec(tag_t curve, tag_t eid) {
  if (!RM_is_entity(curve)) return ES_DCURVE_ERR_no_curve;
  Vorn::FEATURE_RECORD* f = frec_by_eid(eid);
  if (!f) return ES_DCURVE_ERR_no_feature;
  for (ES_dcurve_link* l : Vorn::links_of(curve))
    if (l->feature == f->GetTag()) return 0;
  auto* l = static_cast<ES_dcurve_link*>(OM_create_object(ES_dcurve_link::ClassId));
  // Both ends are set through their attribute ids, not by plain assignment, because links_of and
  // FREC_collect_all_dcurve find links by asking the object manager who refers to an object.
  OM_set_tag(l, ES_dcurve_link::curveAttId, curve);
  OM_set_tag(l, ES_dcurve_link::featureAttId, f->GetTag());
  return 0;
}

int es_dcurve_delete_link_rec(tag_t curve) {
  if (!RM_is_entity(curve)) return ES_DCURVE_ERR_no_curve;
  // links_of returns a separate vector, so deleting links does not disturb the loop.
  for (ES_dcurve_link* l : Vorn::links_of(curve)) OM_delete_object(l);
  return 0;
}

int es_dcurve_ask_num_links(tag_t curve) { return static_cast<int>(Vorn::links_of(curve).size()); }

// Index 0 is the link with the lowest tag. An index outside the list gives null.
Vorn::FEATURE_RECORD* es_dcurve_ask_link_rec(tag_t curve, int i) {
  const std::vector<ES_dcurve_link*> links = Vorn::links_of(curve);
  if (i < 0 || i >= static_cast<int>(links.size())) return nullptr;
  return frec_by_eid(links[i]->feature);
}

Vorn::FEATURE_RECORD* frec_by_eid(tag_t eid) { return Vorn::fb::RecordOfTag(eid); }

Vorn::FEATURE_RECORD* MODL_ask_feature_of_rm_entity(tag_t entity) {
  if (!RM_is_entity(entity)) return nullptr;
  // An explicit link wins over the general search, so a linked curve reports the feature of its
  // first link.
  if (Vorn::FEATURE_RECORD* f = es_dcurve_ask_link_rec(entity, 0)) return f;
  return FREC_ask_first_frec_of_entity(entity, Vorn::fb::MadeEntity);
}

}  // extern "C"

// ---- Developed curves of a record ----

extern "C" bool FREC_collect_all_dcurve(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  if (!record) return false;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> tops;
  // The same reverse lookup as links_of, but started from the feature's end of the link.
  OM_ask_referencing_top_objects(record, ES_dcurve_link::ClassId, &n, tops.out());
  std::vector<ES_dcurve_link*> links;
  for (int i = 0; i < n; ++i) {
    auto* l = static_cast<ES_dcurve_link*>(tops[i]);
    // Links whose curve is no longer an entity are passed over, not deleted.
    if (l->feature == record->GetTag() && RM_is_entity(l->curve)) links.push_back(l);
  }
  // Leaves before the allocation, so the caller keeps a zero count and a null array with nothing
  // to free.
  if (links.empty()) return false;
  std::sort(links.begin(), links.end(), [](ES_dcurve_link* a, ES_dcurve_link* b) { return a->GetTag() < b->GetTag(); });
  // Each curve is kept once, at its first place in link order: curves 50, 60, 50 come out as 50,
  // 60.
  std::vector<tag_t> found;
  for (ES_dcurve_link* l : links)
    if (std::find(found.begin(), found.end(), l->curve) == found.end()) found.push_back(l->curve);
  *curves = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*curves)[i] = found[i];
  *count = static_cast<int>(found.size());
  // On true the array comes from SM_alloc and passes to the caller.
  return true;
}
