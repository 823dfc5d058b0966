#pragma once
// What the midsurface feature's units share: its pairs, the update road and
// the trimming roads it runs on the pairs' sheets.

#include <vector>

#include "featurebase/feature_record.h"
#include "toolbox/ll.h"

namespace Vorn::Midsurface {

// The pair records of a midsurface, in its order (dead elements skipped).
std::vector<FEATURE_RECORD*> MidsurfacePairs(FEATURE_RECORD* midsurface);

// The update road of the face-pair midsurface: 0 or a code.
int MidsurfaceUpdate(FEATURE_RECORD* midsurface);

// The solid of the midsurface (its top body reference's kernel body), 0
// when there is none.
int MidsurfaceSolid(FEATURE_RECORD* midsurface);

// One face pair during an update of its midsurface.
struct MIDSRF_pair_entry {
  FEATURE_RECORD* frec = nullptr;
  int create_method = 0;  // 0 Standard, 1 Body, 2 Side 1
  LL_tag_s* side1 = nullptr;
  LL_tag_s* side2 = nullptr;
  int sheet = 0;
  bool trimmed = false;
  bool imprinted = false;
  int neutral_sheet_type = 0;
  double thickness = 0.0;
};

// The entries of the pairs that are not suppressed, in history order; freed
// (their lists too) by the holder.
struct PairEntries {
  explicit PairEntries(FEATURE_RECORD* midsurface) {
    try {
      build(midsurface);
    } catch (...) {  // a raise while building: what was made is freed, the raise passes on
      free();
      throw;
    }
  }
  ~PairEntries() { free(); }
  PairEntries(const PairEntries&) = delete;
  PairEntries& operator=(const PairEntries&) = delete;
  void build(FEATURE_RECORD* midsurface);
  void free();
  std::vector<MIDSRF_pair_entry> entries;
};

// The roads of the trimming (0 or a code, 690025 without a solid, 1000 for
// a trimming rolled back after a failure).
int midsrf_trim_standard_sheets(FEATURE_RECORD* record, std::vector<MIDSRF_pair_entry>& entries, int* edges);
int midsrf_trim_side1_sheets(FEATURE_RECORD* record, std::vector<MIDSRF_pair_entry>& entries);
int midsrf_imprint_body_sheets(std::vector<MIDSRF_pair_entry>& entries, int* edges);
void midsrf_delete_spurious_faces(bool imprint_edges, int edges, MIDSRF_pair_entry& entry, int mode);
int midsrf_imprint_sheets(FEATURE_RECORD* record);
// A sheet left untrimmed cut back to its side 1's outline: true when done.
bool midsrf_fix_untrimmed_sheet(MIDSRF_pair_entry& entry);
// The sheet cut by the solid of the side face (*result the piece kept).
int midsrf_intersect_sheet_with_solid(bool skip_check, int sheet, int side_face, int* result);
int midsrf_delete_faces_outside_pair(FEATURE_RECORD* pair, bool quick);
int midsrf_clean_body_sheets(FEATURE_RECORD* record);
int midsrf_trim_sheets_v1(FEATURE_RECORD* record);
int midsrf_delete_redundant_sheets(FEATURE_RECORD* record);

}  // namespace Vorn::Midsurface
