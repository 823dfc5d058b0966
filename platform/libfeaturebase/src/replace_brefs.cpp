// Relinking a record to other bodies: the targets its body parents lie in,
// and the replacement of its body references.

#include <algorithm>
#include <vector>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "internal.h"
#include "ledger/undo.h"

using Vorn::BREF;
using Vorn::FEATURE_RECORD;
using namespace Vorn::fb;

namespace {

bool Listed(const std::vector<BREF*>& list, const BREF* b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// The live contributors of the reference other than the record.
std::vector<FEATURE_RECORD*> OtherContributorsOf(BREF* b, FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  BREF_ask_frecs_of_bref(b, &n, records.out());
  std::vector<FEATURE_RECORD*> out;
  for (int i = 0; i < n; ++i)
    if (records.get()[i] != record) out.push_back(records.get()[i]);
  return out;
}

// The record stops contributing to the reference (logged).
void LeaveBref(BREF* b, FEATURE_RECORD* record) {
  const tag_t tag = record->GetTag();
  std::vector<tag_t> kept;
  const int n = OM_vask_array_length(b, BREF::frecsAttId);
  for (int i = 0; i < n; ++i)
    if (const tag_t t = OM_ask_tag_elem(b, BREF::frecsAttId, i); t != tag) kept.push_back(t);
  if (static_cast<int>(kept.size()) == n) return;
  OM_set_array_length(b, BREF::frecsAttId, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_tag_elem(b, BREF::frecsAttId, static_cast<int>(i), kept[i]);
}

// What a relink does, checked whole before anything is written.
struct RelinkPlan {
  std::vector<BREF*> joined;  // added references the record does not contribute to yet
  std::vector<BREF*> left;    // references the record leaves, once each
};

int CheckRelink(FEATURE_RECORD* record, int n_add, BREF* const* added, BREF* const* replacing, const int* modes,
                const void* const* recipes, int n_removed, BREF* const* removed, RelinkPlan* out) {
  if (n_add < 0 || n_removed < 0) return FEATBASE_ERR_bad_argument;
  if ((n_add > 0 && (added == nullptr || modes == nullptr)) || (n_removed > 0 && removed == nullptr))
    return FEATBASE_ERR_bad_argument;
  const tag_t part = PartOf(record);
  const auto of_part = [&](BREF* b) { return AsBref(b) != nullptr && PartOf(b) == part; };
  const auto lives_on = [&](BREF* b) { return of_part(b) && BREF_frec_lives_on_bref(b, record); };
  std::vector<BREF*> adds;
  for (int i = 0; i < n_add; ++i) {
    BREF* b = added[i];
    if (!of_part(b)) return FEATBASE_ERR_bad_bref;
    if (Listed(adds, b)) return FEATBASE_ERR_bad_argument;
    adds.push_back(b);
    if (recipes != nullptr && recipes[i] != nullptr) return FEATBASE_ERR_bad_argument;
    if (modes[i] != FREC_BREF_new_body && modes[i] != FREC_BREF_modify) return FEATBASE_ERR_bad_argument;
    if (BREF* r = replacing ? replacing[i] : nullptr) {
      if (r == b) return FEATBASE_ERR_bad_argument;
      if (!lives_on(r)) return FEATBASE_ERR_bad_bref;
      if (!Listed(out->left, r)) out->left.push_back(r);
    }
    if (BREF_frec_lives_on_bref(b, record)) continue;
    if (modes[i] == FREC_BREF_new_body) {
      // The record becomes the root: no other record may have made the body.
      if (!OtherContributorsOf(b, record).empty()) return FEATBASE_ERR_bad_bref;
    } else {
      // The record modifies a body made before it.
      FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(b);
      if (root == nullptr || FREC_sort_frecs(root, record) >= 0) return FEATBASE_ERR_bad_bref;
    }
    out->joined.push_back(b);
  }
  for (int i = 0; i < n_removed; ++i) {
    BREF* b = removed[i];
    if (!lives_on(b)) return FEATBASE_ERR_bad_bref;
    if (!Listed(out->left, b)) out->left.push_back(b);
  }
  for (BREF* b : out->left)
    if (Listed(adds, b)) return FEATBASE_ERR_bad_argument;
  return 0;
}

}  // namespace

extern "C" {

int FREC_find_targets_from_body_parents(FEATURE_RECORD* record, int* count, BREF*** targets) {
  if (count) *count = 0;
  if (targets) *targets = nullptr;
  if (Record(record) == nullptr) return FEATBASE_ERR_no_record;
  if (count == nullptr) return FEATBASE_ERR_bad_argument;
  std::vector<BREF*> found;
  // A kernel failure raised while the references resolve is the answer.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    Vorn::TagSetHolder parents;
    if (const int c = FMI_invoke_ask_body_parents(record, parents.get())) return c;
    int n = 0;
    Vorn::PoolArray<OM_object_t*> objects;
    OM_flatten_set(parents.get(), &n, objects.out());
    for (int i = 0; i < n; ++i) {
      OM_object_t* o = objects.get()[i];
      if (!IsRef(o, Vorn::CM_referenceClassId)) continue;
      auto* r = static_cast<Vorn::CM_reference*>(o);
      if (r->datum) continue;
      BREF* top = CM_reference_ask_top_bref(r, record);
      if (top != nullptr && !Listed(found, top)) found.push_back(top);
    }
    return 0;
  });
  if (code != 0) return code;
  *count = static_cast<int>(found.size());
  if (targets != nullptr && !found.empty()) {
    *targets = static_cast<BREF**>(SM_alloc(found.size() * sizeof(BREF*)));
    std::copy(found.begin(), found.end(), *targets);
  }
  return 0;
}

int FREC_replace_brefs(FEATURE_RECORD* record, int n_add, BREF* const* added, BREF* const* replacing,
                       const int* modes, const void* const* recipes, int n_removed, BREF* const* removed) {
  if (Record(record) == nullptr) return FEATBASE_ERR_no_record;
  RelinkPlan relink;
  if (const int code = CheckRelink(record, n_add, added, replacing, modes, recipes, n_removed, removed, &relink))
    return code;
  if (relink.joined.empty() && relink.left.empty()) return 0;
  // The partition of a reference that goes is a kernel change: a refusal
  // takes everything back.
  Vorn::UndoMark<UNDO_WB_invisible> mark("FREC_replace_brefs");
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // A new reference is empty, so the record joins it as its root.
    for (BREF* b : relink.joined) BREF_add_frec_to_bref(b, record);
    for (BREF* b : relink.left) {
      LeaveBref(b, record);
      if (!OtherContributorsOf(b, record).empty()) {
        // Its other features rebuild its body without the record.
        FREC_log_bref_features_to_update(record, b);
        continue;
      }
      // Left with no contributor, it goes, as with its last contributor.
      if (const int c = UNDO_CM_delete_bref_partition(b->GetTag())) return c;
      OM_delete_object(b);
    }
    // The features after the record on a body it joins build on its result.
    for (BREF* b : relink.joined)
      for (FEATURE_RECORD* r : OtherContributorsOf(b, record))
        if (FREC_sort_frecs(r, record) > 0) UPDATE_log_object_to_update(r);
    UPDATE_log_object_to_update(record);
    return 0;
  });
  if (code == 0) mark.keep();
  return code;
}

}  // extern "C"
