// A finished pair sheet trimmed to its solid or reduced to its largest
// face, and the sheet fitted through the pair's mid points.

#include <vector>

#include "featurebase/edge_labels.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "shapeutil/cloud_sheet.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_face_delete.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_trim_neutral.h"

using Vorn::Error::KernelCode;

extern "C" {

// Mode 1 allows only the kernel trim, mode 2 only the cut with the body, and other modes try the
// trim and then the cut. *result is either the same sheet, possibly changed in place, or a new
// piece. In the second case the original still exists and the caller must delete it.
void FACEPAIR_DEF_trim_neutral_sheet(int mode, bool force, double tolerance, int count1, const int* faces1, int count2,
                                     const int* faces2, int sheet, int* result) {
  *result = sheet;
  if (count1 < 1 || !faces1) return;
  // Any value but trimmed leads on to the cut, so -1 covers a trim that was skipped as well as one
  // that failed.
  int status = -1;
  if ((count1 == 1 || force) && mode != 2)
    // The kernel's trim of this one sheet in its solid's partition.
    Vorn::Error::report_and_continue(
        __FILE__, __LINE__,
        [&] {
          int body = 0, home = 0, there = 0;
          if (KernelCode([&] { return VX_FACE_ask_body(faces1[0], &body); }) ||
              KernelCode([&] { return VX_ENTITY_ask_partition(sheet, &home); }) ||
              KernelCode([&] { return VX_ENTITY_ask_partition(body, &there); }))
            return 0;
          // The sheet is moved to the solid's partition for the trim. If the move fails, the trim
          // is skipped and the sheet stays where it was.
          if (home != there && KernelCode([&] { return VX_BODY_change_partition(sheet, there); })) return 0;
          // The copies supply the pointers stored in the kernel record and must outlive the trim
          // call.
          std::vector<int> side1(faces1, faces1 + count1), side2(faces2, faces2 + count2);
          VX_neutral_sheet_s record{count1, side1.data(), count2, side2.data(), sheet, false};
          VX_BODY_trim_neutral_sheets_2_o_s o{4, VX_neutral_sheet_one_c, VX_neutral_sheet_extend_c, 24540, false};
          int out = 0;
          VX_trim_sheet_result_s junctions{0, nullptr};
          VX_TOPOL_track_r_s tracking{0, nullptr};
          if (KernelCode([&] {
                return VX_BODY_trim_neutral_sheets_2(body, 1, &record, tolerance, &o, &out, &status, &junctions,
                                                     &tracking);
              }))
            status = -1;
          VX_TOPOL_track_r_f(&tracking);
          // Done after a failed trim too, so that the sheet goes back to the partition it came
          // from.
          if (home != there) KernelCode([&] { return VX_BODY_change_partition(sheet, home); });
          return 0;
        },
        Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  if (status == VX_neutral_sheet_trimmed_c || mode == 1) return;
  // A failed cut keeps the sheet as it is.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int piece = 0;
        if (FACEPAIR_DEF_intersect_sheet_with_body(sheet, faces1[0], &piece) == 0 && piece) {
          // The cut may hand back the sheet itself, and only a new body is stripped.
          if (piece != sheet) strip_wb_body(piece);
          *result = piece;
        }
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
}

// Works on a copy, so the caller's sheet is unchanged and remains the caller's to delete. *result
// is that same sheet if the copy fails, and otherwise a new sheet or 0.
void FACEPAIR_DEF_keep_largest_face(double tolerance, int count1, const int* faces1, int count2, const int* faces2,
                                    int sheet, int* result) {
  *result = sheet;
  int copy = 0;
  if (KernelCode([&] { return VX_ENTITY_copy(sheet, &copy); }) || !copy) return;
  int n = 0;
  Vorn::KernelArray<int> faces;
  int largest = 0;
  double best = -1.0;
  if (KernelCode([&] { return VX_BODY_ask_faces(copy, &n, faces.out()); }) == 0)
    for (int i = 0; i < n; ++i) {
      VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
      options.mass = 14002;
      VX_mass_props_r_s props{};
      const int face = faces.get()[i];
      if (KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &face, 0.2, &options, &props); })) break;
      // Starting from -1 lets a face of area 0 win if it is the first. A later face must be larger
      // by more than 1e-10: areas 3, 7, 7 keep the second face.
      if (props.amount > best + 1e-10) {
        best = props.amount;
        largest = face;
      }
    }
  std::vector<int> others;
  for (int i = 0; i < n; ++i)
    if (faces.get()[i] != largest) others.push_back(faces.get()[i]);
  // Without a largest face, the list would hold all the faces and the deletion would take the
  // whole sheet, hence the first test.
  if (largest && !others.empty())
    KernelCode([&] { return VX_FACE_delete_from_sheet(static_cast<int>(others.size()), others.data()); });
  int trimmed = copy;
  // Mode 1 asks for the in-place kernel trim alone, and force allows it when side 1 has several
  // faces.
  FACEPAIR_DEF_trim_neutral_sheet(1, true, tolerance, count1, faces1, count2, faces2, copy, &trimmed);
  if (trimmed != copy) {
    Vorn::DeleteScratchEntity(copy);
    copy = trimmed;
  }
  // Merging comes before the extension because FACEPAIR_DEF_extend_sheet looks at the first face
  // only.
  KernelCode([&] { return VX_TOPOL_delete_redundant(copy); });
  int extended = 0;
  FACEPAIR_DEF_extend_sheet(copy, &extended);
  // The extension is a separate body, so the trimmed copy is deleted. If the extension failed, the
  // result is 0, which callers must expect.
  if (extended != copy) {
    Vorn::DeleteScratchEntity(copy);
    copy = extended;
  }
  *result = copy;
}

}  // extern "C"

extern "C" {

// Joins the two halves of the work: mid points are collected between the sides, then a sheet is
// fitted through them. *sheet stays 0 unless the fit succeeds and the sheet passes KeepSoundSheet.
void FACEPAIR_DEF_make_cloud_sheet(int count1, const int* faces1, int count2, const int* faces2, int* sheet) {
  *sheet = 0;
  if (count1 <= 0) return;
  int n = 0;
  double *points = nullptr, *directions = nullptr;
  double frame[9];
  FACEPAIR_DEF_collect_mid_points(count1, faces1, count2, faces2, &n, &points, &directions, frame);
  // A fit that fails leaves no sheet.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        double max_dev = 0, mean_dev = 0;
        // Starting fail at 1 makes an empty point set leave by the same exit as a failed fit.
        int fail = 1, made = 0;
        if (n > 0)
          CLOUD_create_sheet_from_points(n, points, frame, nullptr, 3, 3, 1, 1, 0, &max_dev, &mean_dev, &fail, &made);
        if (fail || !made) return 0;
        if (Vorn::Midsurface::KeepSoundSheet(&made)) *sheet = made;
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  // The arrays were allocated by the collecting call and belong to this function. Freeing them
  // outside the guarded block also covers a fit that raised an error caught there.
  SM_free(points);
  SM_free(directions);
}

}  // extern "C"
