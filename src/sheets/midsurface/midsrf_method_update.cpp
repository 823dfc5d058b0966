// The face-pair midsurface's update: the pairs' sheets borrowed into the
// solid's partition, trimmed and given back; its text report and test print.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/board.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/solid_services.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/ki_sets.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "scribe/jam.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/midsrf_method.h"
#include "sheets/midsurface/midsrf_partition.h"
#include "sheets/midsurface/midsrf_update_internal.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_feature_parms;
using namespace Vorn::Midsurface;

namespace midsrf_method_update {

constexpr const char* kSource = "midsrf_method";

// A tag counts as alive when it is non-zero, the kernel call succeeds and the kernel confirms it;
// a failed query reads as dead.
bool Alive(int body) {
  logical alive = false;
  return body && Vorn::Error::KernelCode([&] { return VX_ENTITY_is(body, &alive); }) == 0 && alive;
}

// Source bodies a partition step replaced, compressed and deleted while they
// still exist.
void DropSources(const std::vector<int>& sources) {
  for (int body : sources) {
    // The copy fallback of MIDSRF_move_body_partition deletes the source itself, so many of these
    // bodies can be gone by now and must not be compressed or deleted again.
    if (!Alive(body)) continue;
    compress_wb_solid(1, body, 1, 1, 3, 2);
    int b = body;
    VX_ENTITY_delete(1, &b);
  }
}

// Each pair's sheet moved into a partition (the solid's, or the pair's own
// when to_solid is false). A move keeps the sheet's tags, so its body and
// face entities stay valid (this host's board re-points no entity to a
// copy); when the kernel refuses the move a copy takes the sheet's place,
// and the pair's reference, tool body and body entity follow it.
void MoveSheets(FEATURE_RECORD* midsurface, int partition, bool to_solid) {
  std::vector<int> sources, copies;
  for (FEATURE_RECORD* pair : MidsurfacePairs(midsurface)) {
    if (SUP_is_feature_suppressed(pair)) continue;
    Vorn::BREF* bref = BREF_ask_bref_of_frec(pair);
    if (!bref) continue;
    const int body = BREF_ask_kvtag_of_bref(bref);
    // On the way out the sheets share the given partition; on the way back each goes to the
    // partition of its own BREF, and the partition argument is not read.
    const int target = to_solid ? partition : BREF_ask_partition_of_bref(bref);
    int current = 0;
    // A sheet that is already in its target is left alone, so calling this twice moves nothing the
    // second time.
    if (!body || !target || (VX_ENTITY_ask_partition(body, &current) == 0 && current == target)) continue;
    int moved = body;
    MIDSRF_move_body_partition(body, target, &moved);
    // An unchanged tag means a plain move, after which the references still hold. What follows is
    // for copies.
    if (moved == body) continue;
    sources.push_back(body);
    copies.push_back(moved);
    BREF_set_kvtag_of_bref(bref, moved);
    // The tool body and the body entity are re-pointed just where they named the old body; one
    // that names something else keeps its value.
    if (FREC_ask_tool_body(pair) == body) FREC_set_tool_body(pair, moved);
    const tag_t entity = BREF_ask_wbeid_of_bref(bref);
    if (entity && static_cast<int>(ES_solid_ask_kernvex_tag(entity)) == body)
      ES_solid_set_kernvex_tag(entity, static_cast<tag_t>(moved));
  }
  // The sources go after the loop, when the pairs' references already point at the copies.
  DropSources(sources);
  if (!to_solid)
    for (int copy : copies) compress_wb_solid(1, copy, 1, 1, 1, 2);
}

// The sheets go back to their pairs' partitions however the trimming ends.
struct SheetsLent {
  explicit SheetsLent(FEATURE_RECORD* m) : midsurface(m) {}
  // This may run while an exception unwinds, where a second one leaving a destructor would end the
  // program. A failure to give the sheets back is therefore reported here and goes no further.
  ~SheetsLent() {
    Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
      MoveSheets(midsurface, 0, false);
      return 0;
    });
  }
  // A copy of the guard would give the sheets back a second time, and at the wrong moment.
  SheetsLent(const SheetsLent&) = delete;
  SheetsLent& operator=(const SheetsLent&) = delete;
  FEATURE_RECORD* midsurface;
};

// Counts the open edges over all the loops of the sheet: loops of 4 and 6 edges give 10. A failed
// search gives 0.
int Laminar(int sheet) {
  int n = 0;
  Vorn::PoolArray<VX_EDGE_array_s> loops;
  const int found = Vorn::Error::KernelCode([&] { return VX_BODY_find_laminar_edges(sheet, &n, loops.out()); });
  int edges = 0;
  for (int i = 0; loops && i < n; ++i) {
    // Each loop has its own edge array besides the array of loops; the holder frees it at the end
    // of the turn.
    const Vorn::PoolArray<int> held(loops[i].edges);
    edges += loops[i].n_edges;
  }
  return found == 0 ? edges : 0;
}

// The kernel's array is copied and freed here, so callers have nothing to release. A zero sheet or
// a failed query gives an empty list.
std::vector<int> SheetFaces(int sheet) {
  int n = 0;
  int* faces = nullptr;
  std::vector<int> out;
  if (sheet && Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, &faces); }) == 0)
    out.assign(faces, faces + n);
  VX_MEMORY_free(faces);
  return out;
}

// Area of topols as the report measures them (kernel units).
double Area(int n, const int* topols) {
  VX_TOPOL_eval_mass_props_o_s o = {2, 14004, 14006, 14007, 0, 0.0};
  VX_mass_props_r_s p{};
  // An empty list never reaches the kernel; it and a failed evaluation both measure as 0.0.
  if (n == 0 || Vorn::Error::KernelCode([&] { return VX_TOPOL_eval_mass_props(n, topols, 0.2, &o, &p); }) != 0)
    return 0.0;
  return p.amount;
}

// A pair without parameters counts as having no faces on that side.
int SideLength(FEATURE_RECORD* pair, Vorn::OM::AttributeId side) {
  Vorn::FACEPAIR_parms* p = PairParmsOf(pair);
  return p ? OM_vask_array_length(p, side) : 0;
}

// Prints one block for the midsurface and then one for each pair. Areas stay in kernel units here,
// while MIDSRF_midsrf_report scales them.
void TestPrint(FEATURE_RECORD* midsurface) {
  const std::vector<FEATURE_RECORD*> pairs = MidsurfacePairs(midsurface);
  JAM_test_print_method_start("Midsurface_Feature_Record");
  {
    Vorn::PoolArray<char> name(FREC_ask_feature_name_with_mark(midsurface));
    JAM_test_print_param_string(name.get(), "Name", 1);
  }
  JAM_test_print_param_int(static_cast<int>(pairs.size()), "Number of Pairs", 1);
  JAM_test_print_method_end("Midsurface_Feature_Record");
  for (FEATURE_RECORD* pair : pairs) {
    int sheet = 0;
    FACEPAIR_ask_midsurface(pair, &sheet);
    const std::vector<int> faces = SheetFaces(sheet);
    JAM_test_print_method_start("FacePair_Feature_Record");
    Vorn::PoolArray<char> name(FREC_ask_feature_name_with_mark(pair));
    JAM_test_print_param_string(name.get(), "Name:", 1);
    JAM_test_print_param_int(SideLength(pair, Vorn::FACEPAIR_parms::side1AttId), "Number of Faces on Side1", 1);
    JAM_test_print_param_int(SideLength(pair, Vorn::FACEPAIR_parms::side2AttId), "Number of Faces on Side2", 1);
    JAM_test_print_param_int(static_cast<int>(faces.size()), "Number of Faces in Sheet", 1);
    JAM_test_print_param_int(sheet ? Laminar(sheet) : 0, "Number of laminar edges", 1);
    JAM_test_print_param_double(sheet ? Area(1, &sheet) : 0.0, "Area of Midsheet", 1);
    JAM_test_print_method_end("FacePair_Feature_Record");
  }
}

// The road between the partition steps: 0 or the first failing code of a
// first-version road.
int TrimRoad(FEATURE_RECORD* record, MIDSRF_feature_parms* p) {
  // Records from version 0x2000 on take the road over PairEntries, and it returns 0 whatever its
  // steps return. Older records take one of the two roads further down, which pass codes on.
  if (FREC_ask_frec_version(record) >= 0x2000) {
    int edges = 0;
    {
      // One set of entries serves both trims: midsrf_trim_standard_sheets marks an entry as
      // trimmed, and the spurious-face step and the side-one trim go by that mark. The block frees
      // the lists before the next set is built.
      PairEntries pe(record);
      midsrf_trim_standard_sheets(record, pe.entries, &edges);
      for (MIDSRF_pair_entry& e : pe.entries)
        if (e.trimmed && edges) midsrf_delete_spurious_faces(false, edges, e, 3);
      // The set of junction edges belongs to this function once the trim has returned it. Clearing
      // the variable keeps the deleted set from being used again.
      if (edges) KI_SET_delete_set(edges);
      edges = 0;
      midsrf_trim_side1_sheets(record, pe.entries);
    }
    // The entries are built anew, so the imprint starts from what the records now say about their
    // sheets.
    PairEntries pe(record);
    midsrf_imprint_body_sheets(pe.entries, &edges);
    if (edges) KI_SET_delete_set(edges);
    return 0;
  }
  if (p->create_method == 1) {
    // Just a positive code from the imprint stops this road; zero or a negative one goes on to the
    // cleaning.
    if (const int code = midsrf_imprint_sheets(record); code > 0) return code;
    return midsrf_clean_body_sheets(record);
  }
  // Here any non-zero code ends the road, so redundant topology is not removed from sheets whose
  // trim failed.
  if (const int code = midsrf_trim_sheets_v1(record)) return code;
  midsrf_delete_redundant_sheets(record);
  const int code = midsrf_imprint_sheets(record);
  return code > 0 ? code : 0;
}

}  // namespace midsrf_method_update

namespace Vorn::Midsurface {

// The solid comes from the top BREF as seen from this feature, or from the stored BREF when there
// is no top one. 0 means that the record has no parameters or no BREF.
int MidsurfaceSolid(FEATURE_RECORD* midsurface) {
  MIDSRF_feature_parms* p = MidsrfParmsOf(midsurface);
  auto* bref = p ? OM::ObjectAs<BREF>(p->body_bref) : nullptr;
  if (!bref) return 0;
  BREF* top = BREF_ask_top_bref_of_bref(bref, midsurface);
  return BREF_ask_kvtag_of_bref(top ? top : bref);
}

// Runs the whole update: checks the solid, lends the sheets, trims, gives them back. A record
// without pairs or a suppressed one is no error and returns 0; a missing or non-solid body returns
// MIDSRF_ERR_no_solid before a sheet has moved.
int MidsurfaceUpdate(FEATURE_RECORD* record) {
  using namespace midsrf_method_update;
  MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  if (!p || OM_vask_array_length(p, MIDSRF_feature_parms::facepairsAttId) == 0 || SUP_ask_suppress_frec(record))
    return 0;
  const int solid = MidsurfaceSolid(record);
  int type = 0;
  if (!solid || Error::KernelCode([&] { return VX_BODY_ask_type(solid, &type); }) != 0 || type != VX_BODY_type_solid_c)
    return MIDSRF_ERR_no_solid;
  if (auto* d = OM::ObjectAs<EXP_expression>(p->distol_exp)) EXP_ask_value_of_exp(d);
  auto* bref = OM::ObjectAs<BREF>(p->body_bref);
  // The partition is taken from the same BREF that MidsurfaceSolid used, so sheets and solid meet
  // in one partition.
  BREF* top = BREF_ask_top_bref_of_bref(bref, record);
  const int partition = BREF_ask_partition_of_bref(top ? top : bref);
  int code = 0;
  {
    // The sheets go back on every exit, a failed road's or a failed lending's
    // included.
    const SheetsLent lent(record);
    MoveSheets(record, partition, true);
    int scratch = 0;
    pxebul(&scratch);
    code = TrimRoad(record, p);
    // The board is brought up to date while the sheets are still in the solid's partition, and
    // just after a road that succeeded.
    if (code == 0) update_wb_board(0);
  }
  // Printing waits until the guard has given the sheets back, so it reads the bodies that the
  // pairs finally refer to.
  if (code == 0 && JAM_test_is_printing()) TestPrint(record);
  return code;
}

// Builds one entry for each pair that has parameters and is not suppressed, so an entry's index
// need not match the pair's place in the feature. Earlier entries are freed first, which lets
// build be called again.
void PairEntries::build(FEATURE_RECORD* midsurface) {
  using namespace midsrf_method_update;
  free();
  std::vector<FEATURE_RECORD*> pairs = MidsurfacePairs(midsurface);
  // Sorting by FREC_sort_frecs makes the order of the entries, and of the kernel records made from
  // them, independent of the stored list.
  std::sort(pairs.begin(), pairs.end(), [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  for (FEATURE_RECORD* pair : pairs) {
    FACEPAIR_parms* fp = PairParmsOf(pair);
    if (!fp || SUP_ask_suppress_frec(pair)) continue;
    // The entry is held before its lists are made, so a raise frees them.
    entries.emplace_back();
    // The reference holds for this turn; the next emplace_back may move the entries.
    MIDSRF_pair_entry& e = entries.back();
    e.frec = pair;
    e.create_method = fp->create_method;
    int kind = 0, f1 = 0, f2 = 0, replacement = 0;
    FACEPAIR_ask_facepair_data(pair, &kind, &f1, &f2, &e.side1, &e.side2, &replacement);
    FACEPAIR_ask_midsurface(pair, &e.sheet);
    // Just the value 1 starts an entry as trimmed, and the trims then treat its sheet as fixed.
    e.trimmed = fp->trimming_freez == 1;
    e.neutral_sheet_type = fp->neutral_sheet_type;
    e.thickness = FACEPAIR_ask_average_thickness(pair);
  }
}

// The entries own both side lists. Clearing the vector afterwards makes a second call harmless.
void PairEntries::free() {
  for (MIDSRF_pair_entry& e : entries) {
    if (e.side1) LL_TAG_delete(e.side1);
    if (e.side2) LL_TAG_delete(e.side2);
  }
  entries.clear();
}

}  // namespace Vorn::Midsurface

extern "C" {

void midsrf_copy_body_to_partition(int body, int partition, int* copy) {
  using namespace midsrf_method_update;
  *copy = body;
  // A body already in the partition stays itself.
  int current = 0;
  // With no partition, or with the body already there, *copy stays the body itself, so callers
  // compare the tags to learn whether a copy was made.
  if (!partition || (VX_ENTITY_ask_partition(body, &current) == 0 && current == partition)) return;
  const logical was = ERROR_ask_traceback();
  ERROR_set_traceback(false);
  int made = 0;
  const int code = UNDO_CM_copy_body(body, partition, &made);
  // The traceback setting is put back before the code is looked at, so the raise below runs under
  // the caller's setting.
  ERROR_set_traceback(was);
  if (code) ERROR_raise(kSource, __LINE__, code, "%s", "The sheet could not be copied into the partition");
  *copy = made;
}

int MIDSRF_midsrf_report(const char* file, FEATURE_RECORD* record) {
  using namespace midsrf_method_update;
  int channel = 0;
  if (const int code = CFI_open_file(file, 3, 79, 2, &channel)) return code;
  const char* dashes = "----------------------------------------------------";
  char line[160];
  // Areas scale with the square of the length factor: a factor of 10 turns an area of 2 into 200.
  const double factor = pxsfac[1] * pxsfac[1];
  for (FEATURE_RECORD* pair : MidsurfacePairs(record)) {
    CFI_write_line(channel, dashes);
    std::snprintf(line, sizeof line, "Midsurface FacePair(%d)", FREC_ask_time_stamp(pair));
    CFI_write_line(channel, line);
    std::snprintf(line, sizeof line, "Side One Faces: %d, Side Two Faces: %d",
                  SideLength(pair, Vorn::FACEPAIR_parms::side1AttId), SideLength(pair, Vorn::FACEPAIR_parms::side2AttId));
    CFI_write_line(channel, line);
    int sheet = 0;
    FACEPAIR_ask_midsurface(pair, &sheet);
    std::snprintf(line, sizeof line, "Number of laminar edges %d", sheet ? Laminar(sheet) : 0);
    CFI_write_line(channel, line);
    CFI_write_line(channel, "Areas of faces");
    std::vector<double> areas;
    // Each face is measured by itself, which gives one line per face instead of a sum for the
    // sheet.
    for (int face : SheetFaces(sheet)) areas.push_back(Area(1, &face) * factor);
    std::sort(areas.begin(), areas.end(), [](double a, double b) { return a - b > 1e-10; });
    for (double a : areas) {
      std::snprintf(line, sizeof line, "%.5f", a);
      CFI_write_line(channel, line);
    }
    CFI_write_line(channel, dashes);
  }
  // Returns the result of closing the file; a file that could not be opened has already returned
  // its own code.
  return CFI_close_file(&channel, 0);
}

}  // extern "C"
