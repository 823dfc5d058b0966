// The lookup table of a projected curve feature: one entry per input curve
// and target with the outputs projecting that pair made. Storing a pair
// again gives the old output curves the new geometry in place, so that
// references to them survive; surplus old curves go, extra new ones are
// appended.

#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden_internal.h"
#include "curves/projected/cproj_internal.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/references.h"
#include "vorn/CPROJ_arclen_feature_parms.h"

using cproj_kit::As;
using Vorn::CPROJ_feature_parms;
using Vorn::CPROJ_lookup_table;
using Vorn::FEATURE_RECORD;

namespace {

// Deleting one output curve: its link, its sleep state, then logged for deletion.
void CprojDeleteOutput(tag_t curve) {
  if (!curve) return;
  // The link and the sleep state are cleared only when the tag is an entity; the deletion is
  // logged for every non-zero tag.
  if (RM_is_entity(curve)) {
    es_dcurve_delete_link_rec(curve);
    RM_set_sleep_state(curve, false);
  }
  UPDATE_log_entity_to_delete(curve);
}

// Compares by pointer. Gives -1 when the entry is not in the table, which CprojRemoveEntryAt
// ignores as out of range.
int CprojIndexOf(CPROJ_feature_parms* p, const CPROJ_lookup_table* entry) {
  const int n = OM_vask_array_length(p, CPROJ_feature_parms::lookup_tableAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_pointer_elem(p, CPROJ_feature_parms::lookup_tableAttId, i) == entry) return i;
  return -1;
}

// Removes element i of the table and deletes its entry: the later entries
// move down one place.
void CprojRemoveEntryAt(CPROJ_feature_parms* p, int i) {
  const Vorn::OM::AttributeId table = CPROJ_feature_parms::lookup_tableAttId;
  const int n = OM_vask_array_length(p, table);
  if (i < 0 || i >= n) return;
  OM_object_t* gone = OM_ask_pointer_elem(p, table, i);
  // With four entries and i = 1, places 1 and 2 take the entries of 2 and 3 and the length drops
  // to 3. The removed entry is read before the move overwrites its place, and deleted last, when
  // the table no longer refers to it.
  for (int k = i; k + 1 < n; ++k) OM_set_pointer_elem(p, table, k, OM_ask_pointer_elem(p, table, k + 1));
  OM_set_array_length(p, table, n - 1);
  if (gone) OM_delete_object(gone);
}

// The pair of input curve and target is the key. The search is linear and returns the first match,
// or null when the pair has no entry.
CPROJ_lookup_table* CprojFindEntry(CPROJ_feature_parms* p, tag_t input, tag_t face) {
  for (CPROJ_lookup_table* e : cproj_kit::Entries(p))
    if (e->input_curve == input && e->input_face == face) return e;
  return nullptr;
}

// Replaces the whole output list. The length is set first so that each index written exists.
// Curves that drop out of the list are not deleted here; the callers do that.
void CprojSetOutputs(CPROJ_lookup_table* e, const std::vector<tag_t>& outputs) {
  OM_set_array_length(e, CPROJ_lookup_table::output_curvesAttId, static_cast<int>(outputs.size()));
  for (size_t i = 0; i < outputs.size(); ++i)
    OM_set_tag_elem(e, CPROJ_lookup_table::output_curvesAttId, static_cast<int>(i), outputs[i]);
}

// With output type 2 the output curves stay and only the entry goes. Otherwise the curves are
// deleted first, while the entry can still name them.
void CprojRemoveWholeEntry(FEATURE_RECORD* frec, CPROJ_feature_parms* p, CPROJ_lookup_table* e) {
  if (CPROJ_ask_output_type(frec) != 2) CPROJ_delete_entry_outputs(e);
  CprojRemoveEntryAt(p, CprojIndexOf(p, e));
}

// The distinct non-zero input curves (targets) of the table in order of
// first appearance; with no entries, those the label table records.
void CprojOldInputs(FEATURE_RECORD* frec, bool curves, int* count, tag_t** list) {
  const std::vector<CPROJ_lookup_table*> entries = cproj_kit::Entries(cproj_kit::ParmsOf(frec));
  if (entries.empty()) {
    // CPROJ_ask_input_objects gives both lists at once, so the half not asked for lands in n and
    // none and is freed here.
    int n = 0;
    tag_t* none = nullptr;
    if (count) *count = 0;
    if (list) *list = nullptr;
    if (curves) CPROJ_ask_input_objects(frec, count, list, &n, &none);
    else CPROJ_ask_input_objects(frec, &n, &none, count, list);
    SM_free(none);
    return;
  }
  std::vector<tag_t> out;
  for (CPROJ_lookup_table* e : entries) {
    const tag_t t = curves ? e->input_curve : e->input_face;
    // A zero tag starts as seen and so never gets in: input curves 7, 0, 9, 7 give 7, 9.
    bool seen = !t;
    for (tag_t o : out) seen = seen || o == t;
    if (!seen) out.push_back(t);
  }
  cproj_kit::HandOut(out, count, list);
}

}  // namespace

extern "C" {

// Finds the entry of the pair, or creates one with no outputs. The caller's pointer is cleared
// before the search. Returns 0 for an entry that was found, otherwise the code of the creation.
int CPROJ_ask_lookup_entry(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, tag_t input, tag_t face,
                           CPROJ_lookup_table** entry) {
  if (entry) *entry = nullptr;
  if (CPROJ_lookup_table* e = CprojFindEntry(parms, input, face)) {
    if (entry) *entry = e;
    return 0;
  }
  int code = 0;
  CPROJ_create_lookup_entry(frec, parms, input, face, {}, entry, &code);
  return code;
}

void CPROJ_delete_entry_outputs(CPROJ_lookup_table* entry) {
  if (!entry) return;
  for (tag_t curve : cproj_kit::Outputs(entry)) CprojDeleteOutput(curve);
  // The entry stays, but must no longer name curves that are logged for deletion.
  OM_set_array_length(entry, CPROJ_lookup_table::output_curvesAttId, 0);
}

// Removes the first output equal to the curve; a curve not in the list is left alone. The entry
// stays even when its list becomes empty, because CPROJ_store_entry_outputs goes on using it after
// the call.
void CPROJ_remove_entry_output(CPROJ_lookup_table* entry, tag_t curve) {
  if (!entry) return;
  std::vector<tag_t> outputs = cproj_kit::Outputs(entry);
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i] != curve) continue;
    CprojDeleteOutput(curve);
    outputs.erase(outputs.begin() + static_cast<long>(i));
    CprojSetOutputs(entry, outputs);
    return;
  }
}

void CPROJ_remove_output_from_entry(FEATURE_RECORD* frec, tag_t input, tag_t face, tag_t curve) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  CPROJ_lookup_table* e = CprojFindEntry(p, input, face);
  if (!e) return;
  CPROJ_remove_entry_output(e, curve);
  // Here an entry left without outputs goes too, which CPROJ_remove_entry_output leaves to its
  // caller.
  if (OM_vask_array_length(e, CPROJ_lookup_table::output_curvesAttId) == 0) CprojRemoveEntryAt(p, CprojIndexOf(p, e));
}

void CPROJ_remove_lookup_entry(FEATURE_RECORD* frec, tag_t input, tag_t face) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  if (CPROJ_lookup_table* e = CprojFindEntry(p, input, face)) CprojRemoveWholeEntry(frec, p, e);
}

int CPROJ_rm_curve_table_entry(FEATURE_RECORD* frec, tag_t input) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  const std::vector<CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  // The vector is a separate list of the entry pointers, and each entry's place is looked up
  // afresh, so the shift after a removal does not disturb the loop.
  for (size_t i = entries.size(); i-- > 0;)
    if (entries[i]->input_curve == input) CprojRemoveWholeEntry(frec, p, entries[i]);
  return 0;
}

int CPROJ_rm_face_table_entry(FEATURE_RECORD* frec, tag_t face) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  const std::vector<CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  for (size_t i = entries.size(); i-- > 0;)
    if (entries[i]->input_face == face) CprojRemoveWholeEntry(frec, p, entries[i]);
  return 0;
}

void CPROJ_ask_old_input_curves(FEATURE_RECORD* frec, int* count, tag_t** curves) {
  CprojOldInputs(frec, true, count, curves);
}

void CPROJ_ask_old_input_faces(FEATURE_RECORD* frec, int* count, tag_t** faces) {
  CprojOldInputs(frec, false, count, faces);
}

}  // extern "C"

int CPROJ_store_entry_outputs(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, tag_t input, tag_t face,
                              const std::vector<tag_t>& new_outputs) {
  // Stops at the first failed conversion: nothing is stored.
  std::vector<tag_t> outputs = new_outputs;
  for (tag_t& output : outputs)
    if (const int code = cproj_hidden_spline_output(frec, parms, &output)) return code;
  CPROJ_lookup_table* e = nullptr;
  if (const int code = CPROJ_ask_lookup_entry(frec, parms, input, face, &e)) return code;
  if (!e) return CPROJ_ERR_no_parms;
  const bool arclen = As<Vorn::CPROJ_arclen_feature_parms>(parms) != nullptr;
  const bool hidden = cproj_kit::IsHidden(parms);
  const int version = parms->algorithm_version;
  size_t k = 0;
  int g = 0;
  // The length is read again each round because removals shorten the list. Old a, b, c with new x,
  // y: a takes the data of x, b that of y, and c is removed. Old a with new x, y: a takes x, and y
  // is appended below.
  while (g < OM_vask_array_length(e, CPROJ_lookup_table::output_curvesAttId)) {
    const tag_t old = OM_ask_tag_elem(e, CPROJ_lookup_table::output_curvesAttId, g);
    if (k >= outputs.size()) {
      CPROJ_remove_entry_output(e, old);
      // g stays as it is, since the next old curve has moved into this place.
      continue;
    }
    tag_t fresh = outputs[k];
    // The direction the new output follows.
    tag_t reference = 0, temporary = 0;
    // Before algorithm version 3, and for arc length features, the old output is the reference.
    // Otherwise it is the input curve, or for an edge reference a temporary curve made from it.
    if (version < 3 || arclen) {
      reference = old;
    } else if (auto* eref = cproj_kit::AsTag<Vorn::EDGE_REFERENCE>(input)) {
      EREF_ask_good_cv_of_eref(eref, frec, true, &temporary);
      reference = temporary;
    } else {
      reference = input;
    }
    // Version 2 matches directions unless the feature is hidden; version 3 matches unless it is an
    // arc length feature, hidden or not.
    if (reference && ((version < 3 && !hidden) || (version >= 3 && !arclen)))
      CPROJ_match_curve_directions(frec, &reference, &fresh);
    // The temporary curve may be the reference, so it is given up only after the match.
    if (temporary) UPDATE_log_entity_to_delete(temporary);
    // The old tag keeps its place in the entry and only its data changes; a new output that is the
    // old curve itself needs nothing.
    if (old != fresh) RM_replace_object_data(old, fresh);
    ++g;
    ++k;
  }
  for (; k < outputs.size(); ++k) {
    cproj_kit::AppendTag(e, CPROJ_lookup_table::output_curvesAttId, outputs[k]);
    // Only outputs of a hidden feature are linked to the feature record here.
    if (hidden && frec) es_dcurve_create_link_rec(outputs[k], CM_ask_eid_of_object(frec));
  }
  return 0;
}

int CPROJ_store_output_curves(FEATURE_RECORD* frec, Vorn::FEATURE_PARMS* base, bool create,
                              const std::vector<CPROJ_project_curve_s>& result) {
  auto* parms = As<CPROJ_feature_parms>(base);
  if (!frec || !parms) return CPROJ_ERR_no_parms;
  if (!create) {
    // The snapshot holds copies of the tags, so removing entries from the table does not affect
    // this loop. Entries whose pair the result no longer names go before anything is stored.
    std::vector<CPROJ_lookup_snapshot_s> entries;
    CPROJ_ask_lookup_snapshot(frec, entries);
    for (const CPROJ_lookup_snapshot_s& s : entries) {
      bool named = false;
      for (const CPROJ_project_curve_s& r : result) named = named || (r.target == s.input_face && r.input_curve == s.input_curve);
      if (!named) CPROJ_remove_lookup_entry(frec, s.input_curve, s.input_face);
    }
  }
  // Groups by (target, input curve) in the order of their first item; an
  // output twice in one group is stored once.
  struct Group {
    tag_t target, input;
    std::vector<tag_t> outputs;
  };
  std::vector<Group> groups;
  for (const CPROJ_project_curve_s& r : result) {
    // Items (t1, c1, a), (t2, c1, b), (t1, c1, a), (t1, c1, d) give the groups t1, c1 with a, d
    // and t2, c1 with b.
    size_t g = 0;
    while (g < groups.size() && (groups[g].target != r.target || groups[g].input != r.input_curve)) ++g;
    if (g == groups.size()) groups.push_back(Group{r.target, r.input_curve, {}});
    bool present = false;
    for (tag_t t : groups[g].outputs) present = present || t == r.output_curve;
    if (!present) groups[g].outputs.push_back(r.output_curve);
  }
  int code = 0;
  for (const Group& group : groups) {
    if (create) {
      Vorn::CPROJ_lookup_table* entry = nullptr;
      CPROJ_create_lookup_entry(frec, parms, group.input, group.target, group.outputs, &entry, &code);
    } else {
      code = CPROJ_store_entry_outputs(frec, parms, group.input, group.target, group.outputs);
    }
    // Groups stored before the failing one stay stored.
    if (code != 0) break;
  }
  return code;
}

void CPROJ_ask_lookup_snapshot(FEATURE_RECORD* frec, std::vector<CPROJ_lookup_snapshot_s>& list) {
  list.clear();
  for (CPROJ_lookup_table* e : cproj_kit::Entries(cproj_kit::ParmsOf(frec)))
    list.push_back(CPROJ_lookup_snapshot_s{e->input_face, e->input_curve, cproj_kit::Outputs(e)});
}
