// The older interface's thicken of a sheet, on the kernel's thicken.

#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_thicken.h"

namespace {

// A merged result counts as success, and a status without a case of its own is reported as
// KI_THICKEN_no_curve.
int StateOf(int status) {
  switch (status) {
    case VX_local_status_ok_c:
    case VX_local_status_ok_merged_c: return KI_THICKEN_ok;
    case VX_local_status_cant_offset_c: return KI_THICKEN_cant_offset;
    case VX_local_status_side_su_fail_c: return KI_THICKEN_side_failed;
    case VX_local_status_fa_fa_fail_c: return KI_THICKEN_faces_meet;
    case VX_local_status_ed_remains_c: return KI_THICKEN_edges_remain;
    default: return KI_THICKEN_no_curve;
  }
}

// An empty vector still yields a list, just one with no items put into it.
int NewList(const std::vector<int>& tags, int* list) {
  if (const int code = KI_crlist(KI_list_tag_c, list)) return code;
  return tags.empty() ? 0 : KI_pttgli(*list, 0, static_cast<int>(tags.size()), tags.data());
}

}  // namespace

extern "C" {

// The two unnamed arguments are accepted and ignored. A return of 0 does not by itself mean that
// the sheet was thickened: the outcome of the operation is in state.
int KI_thiken(int body, double front, double back, int, double tolerance, int, int* faces, int* sides, int* failed,
              int* state) {
  ledger::KiCall call;
  *faces = *sides = *failed = 0;
  *state = 0;
  const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  VX_TOPOL_local_r_s result{0, 0, nullptr};
  if (const int code = VX_BODY_thicken_3(body, front, back, tolerance, &options, &tracking, &result)) return code;
  *state = StateOf(result.status);
  std::vector<int> first, side;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.track_records[i];
    // A record without an original has no source to pair its products with.
    if (t.n_original_topols < 1) continue;
    const int source = t.original_topols[0];
    for (int k = 0; k < t.n_product_topols; ++k) {
      const int product = t.product_topols[k];
      // The two lists grow together, and a product equal to its source is entered as 0. Source 12
      // with products 12 and 40 gives faces 12, 12 and sides 0, 40.
      if (product == source) {
        first.push_back(source);
        side.push_back(0);
      } else {
        first.push_back(source);
        side.push_back(product);
      }
    }
  }
  // Copied out before the two results are freed below, since the tags live in the kernel's array.
  std::vector<int> blamed(result.topols, result.topols + result.n_topols);
  VX_TOPOL_track_r_f(&tracking);
  VX_TOPOL_local_r_f(&result);
  int code = NewList(first, faces);
  if (!code) code = NewList(side, sides);
  // With nothing to blame, failed stays 0 instead of naming an empty list.
  if (!code && !blamed.empty()) code = NewList(blamed, failed);
  return code;
}

}  // extern "C"
