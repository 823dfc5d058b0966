// Gashes of the sheet copy (narrow slits and slivers that would make the
// offset fail), found and, with the feature's option, removed through the
// kernel's repair add-on before the thicken. The pass runs in its own undo
// mark and never stops the thicken.

#include <cstring>
#include <vector>

#include "featurebase/asso_sheets.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/vxr.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "sheets/thicken/thicken_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace thicken {

namespace {

// The same text goes with setting, undoing to and deleting the mark, so it is kept in one place.
constexpr const char* kMark = "THICKEN_SHEET_FindAndRemoveGashes";

// A new kernel-interface list of the inputs the entities map to.
int MappedList(const std::vector<int>& entities, const EntityPairs& pairs, bool faces_too) {
  int list = 0;
  KI_crlist(KI_list_tag_c, &list);
  for (int e : entities) {
    // With faces_too an entity is tried as a face first and then as an edge; without it, just as
    // an edge. Entities that map to no input are dropped, so the list may be shorter than the
    // vector or empty. The caller deletes it.
    int input = faces_too ? pairs.InputFace(e) : 0;
    if (!input) input = pairs.InputEdge(e);
    if (input) KI_pttgli(list, 0, 1, &input);
  }
  return list;
}

int ListLength(int list) {
  int n = 0;
  KI_colist(list, &n);
  return n;
}

}  // namespace

int FindGashes(bool remove, double tolerance, bool store, bool log, int body, THICKEN_SHEET_s* request,
               const EntityPairs& pairs) {
  VXR_BODY_find_gashes_o_s options{};
  options.o_t_version = 1;
  // Slits up to ten times the tolerance are searched: a tolerance of 0.01 gives a width of 0.1.
  // RemoveGashes sets the same width and share, and the two must stay equal so that the second
  // search judges the body by the limits of the repair.
  options.max_width = 10 * tolerance;
  options.min_share = 0.1;
  int n = 0;
  VXR_BODY_gash_s* gashes = nullptr;
  int code = 0;
  // An exception from the search is turned into a code here, so both kinds of failure reach the
  // single raise below, after the release guard is in place.
  try {
    code = VXR_BODY_find_gashes(body, &options, &n, &gashes);
  } catch (Vorn::Error::Exception& e) {  // reported here; the search fails with the thicken's own code
    e.report();
    e.endHandling();
    code = THICKEN_ERR_failed;
  }
  // Frees what each gash holds and then the array itself, in that order. It copies n and gashes,
  // so it has to be created after the search has set them.
  struct Release {
    int n;
    VXR_BODY_gash_s* gashes;
    ~Release() {
      for (int i = 0; i < n; ++i) VXR_BODY_gashes_r_f(&gashes[i]);
      VX_MEMORY_free(gashes);
    }
  } release{n, gashes};
  if (code != 0)
    ERROR_raise(__FILE__, __LINE__, THICKEN_ERR_failed, "%s", "Unable to Thicken Sheet - While finding gashes.\n");
  // The entity lists are gathered just when they will be logged or stored; the count is returned
  // in either case.
  if (n > 0 && (log || (store && request))) {
    std::vector<int> entities;
    for (int i = 0; i < n; ++i)
      for (const VXR_entity_list_s* l : {&gashes[i].side_1, &gashes[i].side_2, &gashes[i].faces, &gashes[i].vertices})
        entities.insert(entities.end(), l->entities, l->entities + l->n_entities);
    // The faces and vertices of a gash are collected as well, but this list uses the edge lookup
    // alone, so it names input edges.
    int list = MappedList(entities, pairs, false);
    // When remove is set, the logging call comes after the repair, so what is found then are
    // gashes left over; otherwise they are simply gashes found.
    if (log) THICKEN_log_diagnostics(1, remove ? THICKEN_DIAG_gashes_left : THICKEN_DIAG_gashes_found, list);
    if (store && request) {
      // StoreEntityList overwrites the pointer, so the array of an earlier run is freed first.
      SM_free(request->gashes);
      StoreEntityList(list, &request->n_gashes, &request->gashes);
    }
    KI_delist(list);
  }
  return n;
}

void RemoveGashes(double tolerance, bool store, bool log, int body, THICKEN_SHEET_s* request, Work* work) {
  VXR_BODY_remove_small_entity_o_s options{};
  options.o_t_version = 3;
  for (VXR_small_entity_group_s& g : options.groups) g.size = 1e-6;
  options.sliver_size = 1e-6;
  options.remove_slivers = true;
  options.max_width = 10 * tolerance;
  options.min_share = 0.1;
  Vorn::TrackingRecord tracking;
  VXR_BODY_remove_small_entity_r_s results{0, nullptr, 0};
  // Holds a pointer, unlike the guard in FindGashes, because it is created before the call that
  // fills results.
  struct Release {
    VXR_BODY_remove_small_entity_r_s* r;
    ~Release() { VXR_BODY_remove_small_entity_r_f(r); }
  } release{&results};
  int code = 0;
  try {
    code = VXR_BODY_remove_small_entity(body, &options, &tracking.record, &results);
  } catch (Vorn::Error::Exception& e) {  // reported here; the removal fails with the thicken's own code
    e.report();
    e.endHandling();
    code = THICKEN_ERR_failed;
  }
  if (code != 0)
    ERROR_raise(__FILE__, __LINE__, THICKEN_ERR_failed, "%s", "Unable to Thicken Sheet - While removing gashes.\n");
  // A failed removal is not raised: the function returns normally, so the caller goes on to the
  // second search, which reports the gashes that remain. The entity maps are not updated on this
  // path.
  if (results.status == VXR_removal_failed_c) {
    DebugPrint("Removal of gashes failed.\n");
    return;
  }
  if (results.n_removals == 0 && log) DebugPrint("Remove gashes option specified, but no gashes are removed.\n");
  if (results.n_removals > 0 && (log || (store && request))) {
    std::vector<int> entities;
    for (int i = 0; i < results.n_removals; ++i) {
      const VXR_BODY_removal_s& r = results.removals[i];
      // Only removals of this kind add their entities to the report; others still count in
      // n_removals.
      if (r.kind == VXR_removed_entity_c)
        entities.insert(entities.end(), r.entities.entities, r.entities.entities + r.entities.n_entities);
    }
    int list = MappedList(entities, work->pairs, true);
    if (log && ListLength(list) >= 0) THICKEN_log_diagnostics(1, THICKEN_DIAG_gashes_removed, list);
    if (store && request) {
      SM_free(request->removed);
      StoreEntityList(list, &request->n_removed, &request->removed);
    }
    KI_delist(list);
  }
  // The repair can replace entities of the copy, so its tracking is merged into the multimaps.
  // Without this, labels looked up through the maps later would miss entities the repair made. It
  // also runs when no removal was counted.
  ASSO_UpdateEntityMapWithKernvexTrackingInfo(&tracking.record, &work->maps.faces, &work->maps.edges,
                                              &work->maps.vertices);
}

}  // namespace thicken

using namespace thicken;

extern "C" {

void THICKEN_SHEET_FindAndRemoveGashes(bool remove, double tolerance, bool store, bool log, int body,
                                       THICKEN_SHEET_s* request, Work* work) {
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, kMark, &error);
  if (error != 0 || !mark) ERROR_severe(__FILE__, __LINE__, error, "Unable to set UNDO mark");
  // The firewall turns an error raised inside into a code, so control comes back here and the mark
  // can be handled before the function ends.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    // With remove set, the first search runs without logging or storing and just tells whether a
    // repair is needed. The search after the repair then reports, so the user sees what is left
    // and not what was just repaired.
    const int found = FindGashes(remove, tolerance, store && !remove, log && !remove, body, request, work->pairs);
    if (found > 0 && remove) {
      RemoveGashes(tolerance, store, log, body, request, work);
      FindGashes(remove, tolerance, store, log, body, request, work->pairs);
    }
  });
  // A failure rolls the sheet back to the mark, dropping a half-done repair. If the rollback
  // itself fails, the mark is deleted before the severe error, as the deletion below is not
  // reached then.
  if (code != 0 && UNDO_WB_undo_to_mark(mark, kMark) != 0) {
    UNDO_WB_delete_mark(mark, kMark);
    ERROR_severe(__FILE__, __LINE__, code, "Unable to undo to mark");
  }
  // Reached after success and after a completed rollback alike, so the mark does not stay behind
  // in the undo list.
  if (UNDO_WB_delete_mark(mark, kMark) != 0) ERROR_severe(__FILE__, __LINE__, error, "Unable to delete UNDO mark");
}

}  // extern "C"
