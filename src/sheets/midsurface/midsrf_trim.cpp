// Trimming the sheets of a midsurface's pairs against the solid and each
// other through the kernel's neutral-sheet trim, and fixing those it left
// untrimmed; the first-generation trim of older records.

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/edge_labels.h"
#include "foundry/services.h"
#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_owners.h"
#include "featurebase/cmerr.h"
#include "featurebase/references.h"
#include "foundry/debug_files.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/syss.h"
#include "ledger/ki.h"
#include "ledger/ki_sets.h"
#include "ledger/undo.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/midsrf_method.h"
#include "sheets/midsurface/midsrf_update_internal.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_debug_report.h"
#include "vxengine/vx_intersect_bodies.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_trim_neutral.h"

using Vorn::FEATURE_RECORD;
using Vorn::Error::KernelCode;
using namespace Vorn::Midsurface;

namespace midsrf_trim {

constexpr const char* kSource = "midsrf_trim";
// The temporary mark is set, undone and deleted under this one name, so the uses must agree.
constexpr const char* kMark = "midsurface feature";

// A road's temporary mark: what the road kept stays when it ends, and the
// mark goes however it ends (also one set again after a roll-back).
struct TempMark {
  int id = 0;
  TempMark() { CMERR_set_temp_undo_mark(&id, kMark); }
  ~TempMark() {
    // An id of 0 means that there is no mark left to delete.
    if (id) CMERR_delete_to_mark(id, kMark);
  }
  TempMark(const TempMark&) = delete;
  TempMark& operator=(const TempMark&) = delete;
};

// An environment switch read once: 1 off (unset or 0), 2 on.
int Switch(const char* name, int* cache) {
  if (*cache == 0) {
    const char* v = std::getenv(name);
    *cache = v && std::atoi(v) != 0 ? 2 : 1;
  }
  return *cache;
}
int g_xmls = 0, g_advanced_off = 0;

bool XmlsOn() { return Switch("WBMI_CREATE_MIDSRF_XMLS", &g_xmls) == 2; }
bool AdvancedOff() { return Switch("WBMI_MIDSURFACE_ADVANCED_CONNECTIONS_OFF", &g_advanced_off) == 2; }

// The distance comes from the feature's expression at each call; without parameters or an
// expression it is 0.0.
double Tolerance(FEATURE_RECORD* record) {
  Vorn::MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  auto* e = p ? Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->distol_exp) : nullptr;
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

// Turns a side's list into the plain array the kernel takes, in list order, dropping zeros and
// repeats: 5, 0, 7, 5 gives 5, 7. A null side gives an empty array.
std::vector<int> KernelFaces(LL_tag_s* side) {
  std::vector<int> out;
  std::set<int> seen;
  for (LL_tag_element_t* e = side ? side->head : nullptr; e; e = e->next)
    if (e->value && seen.insert(static_cast<int>(e->value)).second) out.push_back(static_cast<int>(e->value));
  return out;
}

// The records of the kernel exchange with their face arrays, the output
// sheets, statuses and per-sheet results; all freed with the holder.
struct Exchange {
  // Index i means the same pair in entries and in each array here. The records point into faces1
  // and faces2, so those vectors must not be resized or refilled once this constructor has run.
  explicit Exchange(const std::vector<MIDSRF_pair_entry>& entries) {
    const size_t n = entries.size();
    records.assign(n, VX_neutral_sheet_s{});
    faces1.resize(n);
    faces2.resize(n);
    sheets.assign(n, 0);
    statuses.assign(n, 0);
    results.assign(n, VX_trim_sheet_result_s{0, nullptr});
    for (size_t i = 0; i < n; ++i) {
      faces1[i] = KernelFaces(entries[i].side1);
      faces2[i] = KernelFaces(entries[i].side2);
      VX_neutral_sheet_s& r = records[i];
      r.n_faces_1 = static_cast<int>(faces1[i].size());
      r.faces_1 = faces1[i].data();
      r.n_faces_2 = static_cast<int>(faces2[i].size());
      r.faces_2 = faces2[i].data();
      FREC_ask_bottom_target_of_frec(entries[i].frec, &r.sheet);
      // Each sheet starts as fixed; the trims clear the flag for the sheets that a pass may
      // change.
      r.fixed = true;
    }
  }
  ~Exchange() { FreeResults(); }
  // A copied exchange would have records pointing into the other's face arrays, and both would
  // free the same junctions.
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  // Frees the nested arrays before the junctions that hold them, and resets each result. It can
  // thus run between two kernel calls, whose second would overwrite the pointers, and again in the
  // destructor.
  void FreeResults() {
    for (VX_trim_sheet_result_s& r : results) {
      for (int k = 0; k < r.n_junctions; ++k) {
        if (r.junctions[k].n_a > 0) VX_MEMORY_free(r.junctions[k].a);
        if (r.junctions[k].n_b > 0) VX_MEMORY_free(r.junctions[k].b);
      }
      if (r.n_junctions > 0) VX_MEMORY_free(r.junctions);
      r = VX_trim_sheet_result_s{0, nullptr};
    }
  }
  // Runs the trim on n records from index on, shifting the four arrays together: Call(solid, 0, n,
  // ...) takes the whole group, Call(solid, 3, 1, ...) just the fourth sheet.
  int Call(int solid, int index, int n, double tol, const VX_BODY_trim_neutral_sheets_2_o_s& o,
           VX_TOPOL_track_r_s* tracking) {
    return VX_BODY_trim_neutral_sheets_2(solid, n, &records[index], tol, &o, &sheets[index], &statuses[index],
                                         &results[index], tracking);
  }
  std::vector<VX_neutral_sheet_s> records;
  std::vector<std::vector<int>> faces1, faces2;
  std::vector<int> sheets, statuses;
  std::vector<VX_trim_sheet_result_s> results;
};

// The reset lets the same struct be handed to the next kernel call.
void FreeTracking(VX_TOPOL_track_r_s* t) {
  VX_TOPOL_track_r_f(t);
  *t = VX_TOPOL_track_r_s{0, nullptr};
}

// The junction edges of a trim's tracking as a new set; 0 with none.
int CollectConnectionEdges(const VX_TOPOL_track_r_s& t) {
  // The set is created as soon as there is a tracking record, so it can come back non-zero and
  // empty. The caller deletes it, as TrimRoad does.
  if (t.n_track_records == 0) return 0;
  int set = 0;
  KI_SET_create_set(&set);
  for (int i = 0; i < t.n_track_records; ++i) {
    const VX_TOPOL_track_s& r = t.track_records[i];
    // A record counts when its first original class is a junction; the first product is then taken
    // as the edge.
    if (r.n_original_topols >= 1 && r.n_product_topols >= 1 && r.original_classes &&
        r.original_classes[0] == VX_neutral_sheet_junction_c)
      KI_SET_add_to_set(set, r.product_topols[0]);
  }
  return set;
}

// Writes the count, then for each sheet its number from 1, its tag and one tab-separated line of
// faces per side. A file that cannot be opened is passed over, so the dump never stops a trim.
void WriteTrimInput(const char* file, const Exchange& x) {
  FILE* f = Vorn::System::SYSS_fopen(file, "w");
  if (!f) return;
  std::fprintf(f, "%d\n\n", static_cast<int>(x.records.size()));
  for (size_t i = 0; i < x.records.size(); ++i) {
    const VX_neutral_sheet_s& r = x.records[i];
    std::fprintf(f, "%d\n%d\n", static_cast<int>(i + 1), r.sheet);
    for (int k = 0; k < r.n_faces_1; ++k) std::fprintf(f, "%d\t", r.faces_1[k]);
    std::fprintf(f, "\n");
    for (int k = 0; k < r.n_faces_2; ++k) std::fprintf(f, "%d\t", r.faces_2[k]);
    std::fprintf(f, "\n\n");
  }
  std::fclose(f);
}

// A failed query counts as no shells.
int ShellCount(int sheet) {
  int n = 0;
  Vorn::KernelArray<int> shells;
  return KernelCode([&] { return VX_BODY_ask_shells(sheet, &n, shells.out()); }) == 0 ? n : 0;
}

bool HasLaminarEdges(int sheet) {
  int n = 0;
  Vorn::PoolArray<VX_EDGE_array_s> loops;
  const int code = KernelCode([&] { return VX_BODY_find_laminar_edges(sheet, &n, loops.out()); });
  // Just the number of loops matters here, but each loop's edge array still has to be taken over
  // and freed.
  for (int i = 0; loops && i < n; ++i) Vorn::PoolArray<int> held(loops[i].edges);
  return code == 0 && n > 0;
}

}  // namespace midsrf_trim

namespace Vorn::Midsurface {

// The sheet cut by the solid of the side face, the piece nearest that face
// kept: 0 or the last kernel code; *result 0 when nothing was kept.
int midsrf_intersect_sheet_with_solid(bool skip_check, int sheet, int side_face, int* result) {
  using namespace midsrf_trim;
  *result = 0;
  // A sheet of several shells that also has open edges is not cut: the result stays 0 and so does
  // the code.
  if (ShellCount(sheet) > 1 && HasLaminarEdges(sheet)) return 0;
  int body = 0, copy = 0;
  if (const int code = KernelCode([&] { return VX_FACE_ask_body(side_face, &body); })) return code;
  // The cut is given a copy of the solid, so the solid that owns the side face is not the tool.
  if (const int code = KernelCode([&] { return VX_ENTITY_copy(body, &copy); })) return code;
  strip_wb_body(copy);
  UNDO_KV_set_target_partition(copy);
  int n = 0;
  KernelArray<int> pieces;
  int last = KernelCode([&] { return VX_BODY_intersect_bodies(sheet, copy, nullptr, &n, pieces.out()); });
  if (last) {
    DeleteScratchEntity(copy);
    return last;
  }
  if (n == 0) return 0;
  int keep = pieces[0];
  if (n > 1) {
    double point[3] = {0, 0, 0};
    // With several pieces, a point on the side face is the yardstick. It is projected onto the
    // first face of each piece, and the nearest piece wins: distances of 4, 1.5 and 2.5 keep the
    // second and delete the others.
    FACEPAIR_DEF_find_point_on_face(side_face, point);
    double best = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
      int face = 0;
      double uv[2] = {0, 0}, on[3] = {0, 0, 0};
      VX_BODY_ask_first_face(pieces[i], &face);
      // A piece without a face or a usable projection is left out of the contest. If that holds
      // for all of them, the first piece stays chosen.
      if (!face || FACEPAIR_DEF_XYZtoUV(face, point, uv) || FACEPAIR_DEF_UVtoXYZ(face, uv, on)) continue;
      const double d = std::hypot(on[0] - point[0], on[1] - point[1], on[2] - point[2]);
      if (d < best) {
        best = d;
        keep = pieces[i];
      }
    }
    for (int i = 0; i < n; ++i)
      if (pieces[i] != keep) DeleteScratchEntity(pieces[i]);
  }
  *result = keep;
  if (!skip_check && !SheetIsSound(keep)) {
    // The chosen piece can be the sheet that was passed in; that body belongs to the caller and is
    // not deleted, though the result is 0.
    if (keep != sheet) DeleteScratchEntity(keep);
    *result = 0;
  }
  return last;
}

// Trims the pairs of create_method 0 in three stages: a pass over all sheets that finds their
// orientation, a connecting pass over all of them, and then a repair of each sheet still
// untrimmed. A caller that gets a non-zero *edges owns that set.
int midsrf_trim_standard_sheets(FEATURE_RECORD* record, std::vector<MIDSRF_pair_entry>& entries, int* edges) {
  using namespace midsrf_trim;
  *edges = 0;
  bool any = false;
  // Without a pair of this method there is nothing to trim, and the solid is not even asked for.
  for (const MIDSRF_pair_entry& e : entries) any = any || e.create_method == 0;
  if (!any) return 0;
  mtStatusArea(nat110("Connecting and Trimming Neutral Sheets..."));
  const bool xmls = XmlsOn();
  const bool advanced_off = AdvancedOff();
  const int solid = MidsurfaceSolid(record);
  int type = 0;
  if (!solid || KernelCode([&] { return VX_BODY_ask_type(solid, &type); }) || type != VX_BODY_type_solid_c)
    return MIDSRF_ERR_no_solid;
  Exchange x(entries);
  const int n = static_cast<int>(entries.size());
  UNDO_KV_set_target_partition(solid);
  const double tol = Tolerance(record);
  TempMark mark;
  VX_BODY_trim_neutral_sheets_2_o_s o = VX_BODY_trim_neutral_sheets_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  // In this pass each record is still fixed as the constructor left it. Its statuses tell which
  // sheets are reversed; its tracking and results are thrown away.
  Error::report_and_continue(kSource, __LINE__, [&] { return KernelCode([&] { return x.Call(solid, 0, n, tol, o, &tracking); }); });
  FreeTracking(&tracking);
  x.FreeResults();
  for (int i = 0; i < n; ++i) {
    // In the connecting pass the sheets trimmed before and those of other methods stay fixed,
    // while the rest are free to change.
    x.records[i].fixed = entries[i].trimmed || entries[i].create_method != 0;
    // Reversed sheets are turned round before the next pass, and the statuses are then cleared so
    // that old values are not taken for its results.
    if (entries[i].create_method == 0 && x.statuses[i] == VX_neutral_sheet_reversed_c) KI_negent(x.records[i].sheet);
    x.statuses[i] = 0;
  }
  o.call = VX_neutral_sheet_connect_c;
  // The advanced connections need both a record of version 0x10000 or later and the switch left
  // unset.
  if (!advanced_off && FREC_ask_frec_version(record) >= 0x10000) {
    o.connection = 24542;
    o.advanced = true;
  }
  int result = 0, last = 0;
  const int escaped = Error::report_and_continue(
      kSource, __LINE__,
      [&] {
        const bool report = xmls;
        // The private directory is made just when the report switch is on; otherwise the holder is
        // empty and nothing is written.
        PoolArray<char> folder(report ? CFI_create_private_directory("midsrf_") : nullptr);
        if (report && folder) {
          WriteTrimInput((std::string(folder.get()) + "/VX_BODY_trim_neutral_sheets_2_input.txt").c_str(), x);
          VX_DEBUG_report_start_o_s ro = VX_DEBUG_report_start_o_m;
          VX_DEBUG_report_start((std::string(folder.get()) + "/VX_BODY_trim_neutral_sheets_2").c_str(), &ro);
        }
        // A failure is caught here and does not end the trim, because the sheets can still be
        // repaired one at a time.
        const int second = Error::report_and_continue(
            kSource, __LINE__, [&] { return KernelCode([&] { return x.Call(solid, 0, n, tol, o, &tracking); }); },
            Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
        if (report && folder) VX_DEBUG_report_stop();
        if (second) {
          // What the failed pass left is rolled back. A new mark is set at once, so that the
          // repairs below can also be undone.
          CMERR_undo_and_delete_mark(&mark.id, kMark);
          CMERR_set_temp_undo_mark(&mark.id, kMark);
        } else {
          *edges = CollectConnectionEdges(tracking);
        }
        FreeTracking(&tracking);
        mtStatusArea(nat110("Checking and Fixing Untrimmed Sheets..."));
        for (int g = 0; g < n; ++g) {
          MIDSRF_pair_entry& e = entries[g];
          if (e.create_method != 0) continue;
          // Sheets with either type bit are left as they are when side one has two or more faces.
          // A type of 0x100 with three faces is skipped, with one face it goes on.
          if (x.records[g].n_faces_1 >= 2 && (e.neutral_sheet_type & (0x100 | 0x1000))) continue;
          Quietly([&] {
            // The first repair works on the pair's own sheet after its redundant topology is
            // removed. Success is recorded as a trimmed status, which the test below reads.
            if (x.statuses[g] != VX_neutral_sheet_trimmed_c) {
              KernelCode([&] { return VX_TOPOL_delete_redundant(x.sheets[g]); });
              if (midsrf_fix_untrimmed_sheet(e)) x.statuses[g] = VX_neutral_sheet_trimmed_c;
            }
            return 0;
          });
          if (x.statuses[g] == VX_neutral_sheet_trimmed_c) {
            // TrimRoad reads this mark for the spurious faces, and the side-one trim then keeps
            // the sheet fixed.
            e.trimmed = true;
            continue;
          }
          // The second repair trims this sheet alone, with extension. If that does not trim it
          // either, the sheet is cut by the solid.
          const int fixed = Quietly([&] {
            VX_BODY_trim_neutral_sheets_2_o_s one{4, VX_neutral_sheet_one_c, VX_neutral_sheet_extend_c, 24540, false};
            KernelCode([&] { return VX_TOPOL_delete_redundant(x.sheets[g]); });
            x.statuses[g] = 0;
            // The flag has to be cleared, since a sheet already marked as trimmed went through the
            // connecting pass as fixed.
            x.records[g].fixed = false;
            VX_TOPOL_track_r_s t{0, nullptr};
            last = KernelCode([&] { return x.Call(solid, g, 1, tol, one, &t); });
            FreeTracking(&t);
            KernelCode([&] { return VX_TOPOL_delete_redundant(x.sheets[g]); });
            if (x.statuses[g] == VX_neutral_sheet_trimmed_c) {
              e.trimmed = true;
              return 0;
            }
            // The cut is first tried on a copy, with the soundness check on. The real sheet is cut
            // just when the copy itself survives as the kept piece; the check is then skipped, as
            // the same cut has passed it.
            int copy = 0;
            if (x.records[g].n_faces_1 > 0 && KernelCode([&] { return VX_ENTITY_copy(x.sheets[g], &copy); }) == 0 &&
                copy) {
              int trial = 0;
              last = midsrf_intersect_sheet_with_solid(false, copy, x.records[g].faces_1[0], &trial);
              if (trial == copy) {
                int cut = 0;
                last = midsrf_intersect_sheet_with_solid(true, x.sheets[g], x.records[g].faces_1[0], &cut);
              } else if (trial) {
                // The trial kept some other piece, so it is thrown away and the real sheet stays
                // uncut.
                DeleteScratchEntity(trial);
              }
              DeleteScratchEntity(copy);
            }
            return 0;
          });
          // A repair that raised leaves the record unfixed and without a status, and the loop goes
          // on with the next sheet.
          if (fixed) {
            x.records[g].fixed = false;
            x.statuses[g] = 0;
          }
        }
        return 0;
      },
      Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
  if (escaped && (last || escaped)) {
    // A failure that got out of the repairs undoes the work back to the mark and is returned as
    // 1000.
    result = 1000;
    CMERR_undo_and_delete_mark(&mark.id, kMark);
  }
  mtStatusArea(nat110("Trimming and Extend process is completed"));
  return result;
}

// The counterpart for pairs of create_method 2. It makes a single pass over all sheets with no
// connecting pass and returns no junction edges, then repairs the sheets one by one.
int midsrf_trim_side1_sheets(FEATURE_RECORD* record, std::vector<MIDSRF_pair_entry>& entries) {
  using namespace midsrf_trim;
  bool any = false;
  for (const MIDSRF_pair_entry& e : entries) any = any || e.create_method == 2;
  if (!any) return 0;
  mtStatusArea(nat110("Connecting and Trimming Neutral Sheets..."));
  XmlsOn();
  const int solid = MidsurfaceSolid(record);
  int type = 0;
  if (!solid || KernelCode([&] { return VX_BODY_ask_type(solid, &type); }) || type != VX_BODY_type_solid_c)
    return MIDSRF_ERR_no_solid;
  Exchange x(entries);
  const int n = static_cast<int>(entries.size());
  UNDO_KV_set_target_partition(solid);
  const double tol = Tolerance(record);
  TempMark mark;
  VX_BODY_trim_neutral_sheets_2_o_s o = VX_BODY_trim_neutral_sheets_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  // Sheets of the other methods take part as fixed, so the kernel sees them but is to leave them
  // unchanged.
  for (int i = 0; i < n; ++i) x.records[i].fixed = entries[i].trimmed || entries[i].create_method != 2;
  Error::report_and_continue(kSource, __LINE__, [&] { return KernelCode([&] { return x.Call(solid, 0, n, tol, o, &tracking); }); });
  FreeTracking(&tracking);
  x.FreeResults();
  for (int i = 0; i < n; ++i) {
    // Turning the reversed sheets comes before the repairs, which then start from the right
    // orientation.
    if (entries[i].create_method == 2 && x.statuses[i] == VX_neutral_sheet_reversed_c) KI_negent(x.records[i].sheet);
  }
  int result = 0, last = 0;
  mtStatusArea(nat110("Checking and Fixing Untrimmed Sheets..."));
  for (int g = 0; g < n && result == 0; ++g) {
    MIDSRF_pair_entry& e = entries[g];
    // Here either type bit is enough to skip the sheet, whatever the number of faces on side one.
    if (e.create_method != 2 || (e.neutral_sheet_type & (0x100 | 0x1000))) continue;
    const int escaped = Error::report_and_continue(
        kSource, __LINE__,
        [&] {
          // The repairs go from the pair's own fix to a trim of this sheet alone and then to a cut
          // by the solid; the first two end the work and mark the entry when they succeed.
          if (midsrf_fix_untrimmed_sheet(e)) {
            e.trimmed = true;
            return 0;
          }
          VX_BODY_trim_neutral_sheets_2_o_s one{4, VX_neutral_sheet_one_c, VX_neutral_sheet_extend_c, 24540, false};
          x.statuses[g] = 0;
          x.records[g].fixed = false;
          VX_TOPOL_track_r_s t{0, nullptr};
          last = KernelCode([&] { return x.Call(solid, g, 1, tol, one, &t); });
          FreeTracking(&t);
          if (x.statuses[g] == VX_neutral_sheet_trimmed_c) {
            e.trimmed = true;
            return 0;
          }
          int cut = 0;
          // The cut needs a side-one face to find the solid and to choose the nearest piece. It
          // works directly on the sheet, without a trial copy or the soundness check.
          if (x.records[g].n_faces_1 > 0)
            last = midsrf_intersect_sheet_with_solid(true, x.sheets[g], x.records[g].faces_1[0], &cut);
          return 0;
        },
        Error::CatchPolicy{Error::passes_nothing, Error::reports_none});
    // The first failure that escapes ends the loop through result and rolls back to the mark set
    // before the pass over all sheets.
    if (escaped) {
      result = 1000;
      CMERR_undo_and_delete_mark(&mark.id, kMark);
    }
  }
  (void)last;
  mtStatusArea(nat110("Trimming and Extend process is completed"));
  return result;
}

// The trim of older records calls the kernel twice on the whole group: first with the sheets
// fixed, to learn which are reversed, then with them free, to trim. There is no repair of single
// sheets.
int midsrf_trim_sheets_v1(FEATURE_RECORD* record) {
  using namespace midsrf_trim;
  PairEntries pe(record);
  if (pe.entries.empty()) return 0;
  Vorn::MIDSRF_feature_parms* p = MidsrfParmsOf(record);
  const int solid = BREF_ask_kvtag_of_bref(OM::ObjectAs<BREF>(p->body_bref));
  Exchange x(pe.entries);
  const int n = static_cast<int>(pe.entries.size());
  UNDO_KV_set_target_partition(solid);
  const double tol = Tolerance(record);
  TempMark mark;
  // A failure of the first call is raised, while one of the second is rolled back and returned as
  // 1000, which TrimRoad passes on.
  if (const int code = KernelCode([&] {
        return VX_BODY_trim_neutral_sheets(solid, n, x.records.data(), tol, x.sheets.data(), x.statuses.data(),
                                           x.results.data());
      }))
    ERROR_raise(kSource, __LINE__, code, "%s", "VX_BODY_trim_neutral_sheets failed");
  // The results of the first call are released here, before the second writes to the same array.
  x.FreeResults();
  for (int i = 0; i < n; ++i) {
    // Each sheet is freed for the second call, whatever its create_method or trimmed mark.
    x.records[i].fixed = false;
    if (x.statuses[i] == VX_neutral_sheet_reversed_c) KI_negent(x.records[i].sheet);
    x.statuses[i] = 0;
  }
  if (KernelCode([&] {
        return VX_BODY_trim_neutral_sheets(solid, n, x.records.data(), tol, x.sheets.data(), x.statuses.data(),
                                           x.results.data());
      })) {
    CMERR_undo_and_delete_mark(&mark.id, kMark);
    return 1000;
  }
  return 0;
}

// Removes redundant topology inside each pair's sheet; the sheets themselves stay. Pairs without a
// sheet are skipped, and the first kernel failure ends the loop with its code.
int midsrf_delete_redundant_sheets(FEATURE_RECORD* record) {
  for (FEATURE_RECORD* pair : MidsurfacePairs(record)) {
    int sheet = 0;
    FACEPAIR_ask_midsurface(pair, &sheet);
    if (!sheet) continue;
    if (const int code = KernelCode([&] { return VX_TOPOL_delete_redundant(sheet); })) return code;
  }
  return 0;
}

}  // namespace Vorn::Midsurface
