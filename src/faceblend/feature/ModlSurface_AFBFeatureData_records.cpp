// A face blend record made or edited from its feature data, with the body
// references the feature modifies.

#include <algorithm>
#include <vector>

#include "document/update.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/feature/afb_parms_internal.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/frec_body_links.h"
#include "featurebase/meta_features.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vorn/ModlFeature/AFBParms.h"

namespace Vorn::ModlSurface {

using ModlFeature::AFBParms;

int AFBFeatureData::CreateFrec(FEATURE_RECORD** out) {
  *out = nullptr;
  // Memory taken after this mark is released on both ways out, the early return included.
  const int memory = SM_set_mark();
  int status = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Aesthetic Face Blend Feature", &status);
  if (status != 0) {
    SM_free_to_mark(memory);
    ERROR_note("ModlSurface_AFBFeatureData", __LINE__, "Failed to set mark = code %d", status);
    return status;
  }
  FEATURE_RECORD* record = nullptr;
  status = Error::firewall("ModlSurface_AFBFeatureData", __LINE__, [&] {
    int code = CM_create_frec(ModlFeature::AFBParms::ThisClassId, &record);
    if (code != 0) return code;
    code = PushDataToParms(record);
    if (code != 0) return code;
    // Set before the body links are made and cleared again on failure, so that the data does not
    // keep pointing at a record that has been undone.
    m_frec = record;
    std::vector<BREF*> brefs;
    if (m_trimInputFaces || m_sewAllFaces) {
      GetBrefsOfOriginalWallBodies(brefs);
      // With sewing, the first wall body alone is modified and made current, however many bodies
      // the walls came from. Without trimming or sewing the list stays empty and the record is
      // created with no body to modify.
      if (m_sewAllFaces && brefs.size() > 1) {
        brefs.resize(1);
        BREF_set_current_bref(brefs[0]);
      }
    }
    return CM_create_frec_mbf(record, int(brefs.size()), brefs.data());
  }, Error::CatchPolicy{Error::passes_nothing});
  if (status != 0) {
    // The changes are rolled back first, while the mark still exists; on success the mark alone is
    // dropped and the changes stay.
    UNDO_WB_undo_to_mark(mark, "Aesthetic Face Blend Feature");
    UNDO_WB_delete_to_mark(mark, "Aesthetic Face Blend Feature");
    m_frec = nullptr;
  } else {
    UNDO_WB_delete_to_mark(mark, "Aesthetic Face Blend Feature");
    *out = record;
  }
  SM_free_to_mark(memory);
  return status;
}

int AFBFeatureData::EditFrec(FEATURE_RECORD* record) {
  AFBParms* p = ModlFeature::afb::ParmsOf(record);
  if (!p) return ModlFeature::afb::kNoRecord;
  // The old settings must be read before the push below overwrites them; they decide later whether
  // bodies have to be handed back.
  const bool sewedBefore = p->GetSewAllFaces(), trimmedBefore = p->GetTrimInputFaces();
  const int status = PushDataToParms(record);
  if (status != 0) return status;
  VORN_WITH_SITE({
    std::vector<BREF*> fresh;
    if (m_trimInputFaces || m_sewAllFaces) {
      GetBrefsOfOriginalWallBodies(fresh);
      if (m_sewAllFaces && fresh.size() > 1) fresh.resize(1);
    }
    std::vector<BREF*> old;
    auto append = [&](int n, BREF** list) {
      // A null list adds nothing whatever count came with it.
      old.insert(old.end(), list, list + (list ? n : 0));
      SM_free(list);
    };
    int n = 0;
    BREF** list = nullptr;
    if (m_sewAllFaces) {
      // When sewing, all the record's references are compared; otherwise just the modified and
      // split ones.
      FREC_ask_brefs(record, &n, &list);
      append(n, list);
    } else {
      FREC__ask_modify_brefs(record, &n, &list);
      append(n, list);
      int splits = 0;
      FREC__ask_split_brefs(record, &splits, &list);
      append(splits, list);
    }
    auto holds = [](const std::vector<BREF*>& v, BREF* b) { return std::find(v.begin(), v.end(), b) != v.end(); };
    std::vector<BREF*> removed;
    for (BREF* b : old)
      if (!holds(fresh, b)) removed.push_back(b);
    // A split reference stays removed only with its parent.
    for (BREF* b : std::vector<BREF*>(removed)) {
      // A copy is looped over because removed shrinks on the way. If parent P stays in use, its
      // split S, which is never among the fresh ones, is taken off the removal list again.
      BREF* parent = FREC_ask_parent_bref(b);
      if (parent && !holds(removed, parent)) removed.erase(std::remove(removed.begin(), removed.end(), b), removed.end());
    }
    std::vector<BREF*> added;
    std::vector<int> modes;
    std::vector<const void*> recipes;
    for (BREF* b : fresh)
      if (!holds(old, b)) {
        // The three lists run in parallel, one entry of each per added reference.
        added.push_back(b);
        modes.push_back(FREC_BREF_modify);
        recipes.push_back(FREC_ask_recipe_of_bref(record, b));
      }
    if (removed.size() == old.size() && added.empty() && (trimmedBefore || sewedBefore))
      if (BREF* b = CreateNewBref()) {
        // Nothing old is left and nothing new is modified, so the blend needs a body of its own.
        // Turning trimming off with old {A} gives fresh {} and removed {A}, and a new body
        // reference takes A's place.
        added.push_back(b);
        modes.push_back(FREC_BREF_new_body);
        recipes.push_back(nullptr);
      }
    if (!added.empty() || !removed.empty()) {
      std::vector<BREF*> replacing(added.size(), nullptr);
      FREC_replace_brefs(record, int(added.size()), added.data(), replacing.data(), modes.data(), recipes.data(),
                         int(removed.size()), removed.data());
    }
    if (!m_sewAllFaces && sewedBefore && !removed.empty()) {
      // Leaving sewing releases the other wall bodies: features on each removed reference are
      // logged for update, its tool link is dropped, and the tool count returns to zero.
      for (BREF* b : removed) {
        FREC_log_bref_features_to_update(record, b);
        FREC_remove_tool_from_meta(record, b);
      }
      p->SetNumTools(0);
    }
  });
  // Logged even when the references did not change, since the parameters have been written anew.
  UPDATE_log_object_to_update(record);
  return 0;
}

}  // namespace Vorn::ModlSurface
