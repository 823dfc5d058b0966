// A finished pair sheet trimmed to its solid or reduced to its largest
// face, and the sheet fitted through the pair's mid points.

#include <vector>

#include "featurebase/edge_labels.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "shapeutil/cloud_sheet.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_face_delete.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

extern "C" {

void FACEPAIR_DEF_trim_neutral_sheet(int mode, bool force, double, int count1, const int* faces1, int, const int*,
                                     int sheet, int* result) {
  *result = sheet;
  // The kernel's trim of neutral sheets belongs to the midsurface trimming
  // and is not made here: its status counts as none, so the cut by the solid
  // decides (force and the tolerance are that trim's).
  (void)force;
  if (mode == 1 || count1 < 1 || !faces1) return;
  // A failed cut keeps the sheet as it is.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int piece = 0;
        if (FACEPAIR_DEF_intersect_sheet_with_body(sheet, faces1[0], &piece) == 0 && piece) {
          if (piece != sheet) strip_wb_body(piece);
          *result = piece;
        }
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
}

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
      if (props.amount > best + 1e-10) {
        best = props.amount;
        largest = face;
      }
    }
  std::vector<int> others;
  for (int i = 0; i < n; ++i)
    if (faces.get()[i] != largest) others.push_back(faces.get()[i]);
  if (largest && !others.empty())
    KernelCode([&] { return VX_FACE_delete_from_sheet(static_cast<int>(others.size()), others.data()); });
  int trimmed = copy;
  FACEPAIR_DEF_trim_neutral_sheet(1, true, tolerance, count1, faces1, count2, faces2, copy, &trimmed);
  if (trimmed != copy) {
    Vorn::DeleteScratchEntity(copy);
    copy = trimmed;
  }
  KernelCode([&] { return VX_TOPOL_delete_redundant(copy); });
  int extended = 0;
  FACEPAIR_DEF_extend_sheet(copy, &extended);
  if (extended != copy) {
    Vorn::DeleteScratchEntity(copy);
    copy = extended;
  }
  *result = copy;
}

}  // extern "C"

extern "C" {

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
        int fail = 1, made = 0;
        if (n > 0)
          CLOUD_create_sheet_from_points(n, points, frame, nullptr, 3, 3, 1, 1, 0, &max_dev, &mean_dev, &fail, &made);
        if (fail || !made) return 0;
        VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
        options.max_faults = 10;
        int faults_n = 0;
        Vorn::KernelArray<VX_check_fault_s> faults;
        if (KernelCode([&] { return VX_BODY_check(made, &options, &faults_n, faults.out()); }) || faults_n) {
          Vorn::DeleteScratchEntity(made);
          return 0;
        }
        *sheet = made;
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
  SM_free(points);
  SM_free(directions);
}

}  // extern "C"
