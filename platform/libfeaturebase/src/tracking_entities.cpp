// Labelling entities of track label tables; faces of a record's body parents.

#include "featurebase/tracking_entities.h"

#include <algorithm>
#include <vector>

#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "vxengine/vx.h"

extern "C" {

// Answers two questions about labels and references. The first function groups the source tags of
// a label table by the originations they share, and appends each tag with a set of its partners to
// the caller's arrays. The second tells whether the face of a reference lies on a body that is
// among the record's body parents.
int TRACKING_ask_labeling_entities_of_faces(Vorn::FEATURE_RECORD* record, Vorn::TRACK_label_table* table, int* count,
                                            unsigned int** entities, Vorn::OM::Set*** sets) {
  if (!table || !count || !entities || !sets) return FEATBASE_ERR_bad_argument;
  (void)record;
  // order and partners run in parallel. Originations [A, B] and [A, C] give A with {B, C}, B with
  // {A} and C with {A}.
  std::vector<tag_t> order;
  std::vector<std::vector<tag_t>> partners;
  for (Vorn::TRACK_target_entity* target : table->Targets()) {
    if (!target) continue;
    for (int i = 0; i < target->OriginationCount(); ++i) {
      const Vorn::TRACK_origination* o = target->Origination(i);
      if (!o) continue;
      const std::vector<tag_t> tags = o->SourceTags();
      for (tag_t t : tags) {
        if (!t) continue;
        auto at = std::find(order.begin(), order.end(), t);
        size_t k = size_t(at - order.begin());
        if (at == order.end()) {
          order.push_back(t);
          partners.emplace_back();
        }
        for (tag_t other : tags)
          if (other && other != t && std::find(partners[k].begin(), partners[k].end(), other) == partners[k].end())
            partners[k].push_back(other);
      }
    }
  }
  if (order.empty()) return 0;
  // The results go behind what the caller already has, so count must be set on entry and both
  // arrays must be fit for SM_realloc. With count 2 and three new tags, slots 2 to 4 are filled
  // and count becomes 5.
  const int base = *count;
  const int n = base + int(order.size());
  *entities = static_cast<unsigned int*>(SM_realloc(*entities, sizeof(unsigned int) * n));
  *sets = static_cast<Vorn::OM::Set**>(SM_realloc(*sets, sizeof(Vorn::OM::Set*) * n));
  for (size_t k = 0; k < order.size(); ++k) {
    (*entities)[base + k] = order[k];
    // A tag without partners still gets a set, so each new entity has one at the same index.
    Vorn::OM::Set* set = OM_create_tag_set();
    for (tag_t t : partners[k]) OM_insert_into_tag_set(set, t);
    (*sets)[base + k] = set;
  }
  *count = n;
  return 0;
}

// Answers the face tag when the body is found among the parents; 0 covers null arguments, an
// unresolved face and no match alike.
int FREF_find_face_of_fref_on_body_parents(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* fref) {
  if (!record || !fref) return 0;
  const int face = ASSO_ask_kv_tag_of_fref(fref);
  int body = 0;
  if (!face || VX_FACE_ask_body(face, &body) != 0 || !body) return 0;
  Vorn::TagSetHolder parents;
  FMI_invoke_ask_body_parents(record, parents.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(parents.get(), &n, objects.out());
  for (int i = 0; objects.get() && i < n; ++i) {
    // Reset for each parent: body is not 0 here, so a parent that yields no body cannot match.
    int other = 0;
    // A parent may be a face reference, which leads to its body through the face, or a BREF, which
    // gives the body tag directly.
    if (auto* f = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(objects.get()[i])) {
      const int k = ASSO_ask_kv_tag_of_fref(f);
      if (k) VX_FACE_ask_body(k, &other);
    } else if (auto* b = Vorn::OM::ObjectAs<Vorn::BREF>(objects.get()[i])) {
      other = BREF_ask_kvtag_of_bref(b);
    }
    if (other == body) return face;
  }
  return 0;
}

}  // extern "C"
