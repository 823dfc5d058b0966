// The legacy thicken path of older features (label generations below 5):
// the older kernel interface's thicken, with its states and numeric or
// reference labels.

#include <vector>

#include "featurebase/cmerr.h"
#include "featurebase/solid_services.h"
#include "docutil/px.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "shapes/debug_records.h"
#include "sheets/thicken/thicken_body.h"
#include "vxengine/vx.h"

namespace thicken {
namespace {

// Runs the older kernel thicken on a sheet built from the parameters and turns its codes and
// states into the thicken's own errors. The sheet is thickened in place and owned by a Work
// object, which deletes it on each exit until success hands it out as the body. The kernel's lists
// of faces, sides and failed entities are copied to vectors by ListTags, then used for labelling
// on success or for blaming input entities on failure.
std::vector<int> ListTags(int list) {
  int n = 0;
  if (!list || KI_colist(list, &n) != 0 || n <= 0) return {};
  std::vector<int> tags(static_cast<size_t>(n));
  // List positions count from 1.
  KI_gttgli(list, 1, n, tags.data());
  return tags;
}

// Frees the kernel lists on every way out, including a throw, so the early returns need no
// clean-up of their own. Lists that were never made stay 0 and are skipped.
struct Lists {
  int faces = 0, sides = 0, failed = 0;
  ~Lists() {
    for (int l : {faces, sides, failed})
      if (l) KI_delist(l);
  }
};

}  // namespace
}  // namespace thicken

using namespace thicken;

extern "C" {

int THICKEN_SHEET_create_body_legacy(Vorn::FEATURE_RECORD* record, int record_version, Vorn::FEATURE_PARMS* parms,
                                     double scale, int create_mode, bool associative, bool store, bool log,
                                     int* body, THICKEN_SHEET_s* request) {
  *body = 0;
  // Cleared before the first return, so failures of an earlier run do not linger.
  ClearFailedEntities();
  // A suppressed feature answers 0 with body 0, so a caller must not read 0 as proof of a body.
  if (record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  Parms* p = ParmsOf(parms);
  if (!p) return THICKEN_ERR_failed;
  NewParms* np = NewParmsOf(parms);
  const int generation = LabelGeneration(parms);
  // The older parameter class has no tolerance of its own and takes the global one; both are
  // multiplied by the scale.
  const double tolerance = scale * (np ? np->tolerance : srfc1[0]);
  // An existing record is scanned for the kind of labels it has, except in create mode 1; without
  // a record the newer class uses reference labels.
  const bool reference_labels = np ? (record && create_mode != 1 ? THICKEN_SHEET_has_reference_labels(record) : true)
                                   : false;
  const bool check = np && (generation == 3 || generation == 4);
  double front = 0, back = 0;
  if (const int code = THICKEN_SHEET_ask_offsets(parms, tolerance, scale, check, &front, &back)) return code;
  Work work;
  if (const int code = MakeSheetToThicken(p, record_version, scale, &work.pairs, &work.sheet)) return code;
  // From here each return or throw deletes the sheet through Work until ownership is given up.
  work.owns_sheet = true;
  THICKEN_SHEET_FindAndRemoveGashes(p->remove_gashes_option, tolerance, store, log, work.sheet, request, &work);
  if (record && record == MODL_ask_debug_bopbys_frec()) WriteReplayScript(work.sheet, front, back, tolerance, false);
  KI_error_vset_hit_list(1072, 939, 1075, 900, 0);
  DebugPrint("\n-----------------------------------------------------------------------------\n");
  DebugPrint("**** INPUT BODY VX TAG (actual body which will be thickened!): %d ****\n", work.sheet);
  DebugPrint("-----------------------------------------------------------------------------\n");
  DebugTransmit(record, "KI_thicken");
  Lists lists;
  int state = 0, code = 0;
  try {
    code = KI_thiken(work.sheet, front, back, 0, tolerance, 10, &lists.faces, &lists.sides, &lists.failed, &state);
  } catch (...) {  // the debug log stops on every path; the failure passes on unchanged
    StopDebugLog();
    throw;
  }
  StopDebugLog();
  // Done before the failure reason is recorded, so 900 is stored and answered as 1075.
  if (code == 900) code = 1075;
  // A failed list is recorded even with code 0, as the state can report a failure by itself.
  if (code != 0 || lists.failed) CMERR_set_kv_failure_reason(code, lists.failed, state, 0);
  if (code == 1072) return THICKEN_ERR_bad_thickness;
  if (code == 939) return THICKEN_ERR_not_sheet;
  if (code == 1075) return THICKEN_ERR_failed;
  if (code != 0) return code;
  if (state == KI_THICKEN_ok) {
    *body = work.sheet;
    // Ownership ends before the labelling, so an error there does not delete a body already handed
    // to the caller.
    work.owns_sheet = false;
    if (associative) {
      const std::vector<int> first = ListTags(lists.faces), sides = ListTags(lists.sides);
      std::vector<int> kept;
      for (int f : first) {
        int cls = 0;
        if (VX_ENTITY_ask_class(f, &cls) == 0 && cls == VX_CLASS_face) kept.push_back(f);
      }
      // The unfiltered list goes in as sources because side i belongs to entry i. With entries
      // face 10 and edge 11 and sides 20 and 21, kept holds just 10, yet 21 must still find 11.
      LabelLegacy(record, p, reference_labels, kept, sides, first, work);
      int scratch = 0;
      pxebul(&scratch);
      compress_wb_solid(1, *body, 1, 1, 1, 0);
      if (record) FREC_set_tool_body(record, *body);
    }
    return 0;
  }
  const bool known = state == KI_THICKEN_cant_offset || state == KI_THICKEN_side_failed ||
                     state == KI_THICKEN_faces_meet || state == KI_THICKEN_edges_remain || state == KI_THICKEN_no_curve;
  // Entities are blamed only for these states, in create mode 1 or when the caller wants them
  // stored; otherwise the session's list is emptied.
  if (known && (create_mode == 1 || store)) {
    BlameInputs(ListTags(lists.failed), work.pairs, THICKEN_ERR_failed, log, store, request);
  } else {
    ClearFailedEntities();
  }
  return THICKEN_ERR_failed;
}

}  // extern "C"
