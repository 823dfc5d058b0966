// The offset mid sheet of a face: its surface offset into a sheet, with the
// kernel's body offset of the face's sheet as the fallback.

#include "sheets/midsurface/midsrf_offset_sheet.h"

#include "featurebase/edge_labels.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_offset_2.h"
#include "vxengine/vx_owners.h"
#include "vxplus/local_ops.h"

using Vorn::Error::KernelCode;

namespace {

// Only these failures of the offset surface are worth a report.
bool ReportedOffsetFailure(int code) { return code == 820141 || code == 821037 || code == 825025 || code == 825026; }

// A body passes only if the check itself ran and listed no fault; a failed check counts as
// unsound. The cap of ten merely bounds the list, since one fault is enough to reject.
bool Sound(int body) {
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = 10;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> faults;
  return KernelCode([&] { return VX_BODY_check(body, &options, &n, faults.out()); }) == 0 && n == 0;
}

bool OffsetFace(int face, double distance, int* sheet) {
  int surf = 0;
  logical agrees = true;
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &agrees); }) || !surf) return false;
  // The offset follows the surface's normal, so a face that runs against its surface needs the
  // opposite sign: 2.0 becomes -2.0.
  const double d = agrees ? distance : -distance;
  int copy = 0;
  // The offset changes the surface in place, so it must act on a copy or the face itself would
  // move.
  if (KernelCode([&] { return VX_ENTITY_copy(surf, &copy); }) || !copy) return false;
  Vorn::ScratchEntity held(copy);
  VX_UVBOX_s box{};
  // The box is read after the offset and so belongs to the new surface. The sheet covers that
  // whole box and is not trimmed to the face's edges.
  if (KernelCode([&] { return VX_SURF_offset(copy, d); }) || KernelCode([&] { return VX_SURF_ask_uvbox(copy, &box); }))
    return false;
  int made = 0;
  if (KernelCode([&] { return VX_SURF_make_sheet_body(copy, box, &made); }) || !made) {
    Vorn::DeleteScratchEntity(made);
    return false;
  }
  *sheet = made;
  return true;
}

}  // namespace

extern "C" {

// Writes *sheet only on success, so the caller has to preset it.
bool FACEPAIR_DEF_create_offset_face(int face, double distance, int* sheet) {
  bool done = false;
  // A raised failure gives false; only the offset's own refusals are reported.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        done = OffsetFace(face, distance, sheet);
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, ReportedOffsetFailure});
  return done;
}

// Tries the surface offset first and turns to the body offset if that fails or gives an unsound
// sheet. The distance goes to the kernel unscaled on both routes, whereas the tolerance is
// converted first.
bool FACEPAIR_DEF_create_offset_sheet(int face, double distance, int* sheet) {
  *sheet = 0;
  const double tolerance = TOLER_ask_distance_tol();
  int made = 0;
  if (FACEPAIR_DEF_create_offset_face(face, distance, &made)) {
    if (Sound(made)) {
      *sheet = made;
      return true;
    }
    // A sheet that failed the check is dropped before the fallback starts, so only one result can
    // exist.
    Vorn::DeleteScratchEntity(made);
  }
  double to_part = 0.0, to_kernel = 0.0;
  pxsfac_read_kvwb(&to_part, &to_kernel);
  int copy = 0;
  // This sheet is offset in place: it becomes the result on success and is deleted otherwise.
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &face, &copy); }) || !copy) return false;
  bool done = false;
  // The fallback's failures are noted, not reported; the face's sheet goes.
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int n = 0;
        Vorn::KernelArray<int> faces;
        if (KernelCode([&] { return VX_BODY_ask_faces(copy, &n, faces.out()); })) return 0;
        VX_BODY_offset_2_o_s options = VX_BODY_offset_2_o_m;
        options.n_faces = n;
        // The options only point at the face list, which must stay alive until the offset call has
        // returned.
        options.faces = faces.get();
        options.offset_step = 18340;
        options.offset_type = 22151;
        options.update = GetLocalOpsUpdateOptionFromAlgorithmVersion(nullptr);
        VX_TOPOL_track_r_s tracking{};
        VX_TOPOL_local_r_s result{};
        const int code = KernelCode(
            [&] { return VX_BODY_offset_2(copy, distance, tolerance * to_kernel, &options, &tracking, &result); });
        // A zero return code is not enough, as the local operation reports its own status. That
        // status has to be read before the result is freed below.
        done = code == 0 && result.status == VX_local_status_ok_c;
        VX_TOPOL_track_r_f(&tracking);
        VX_TOPOL_local_r_f(&result);
        return 0;
      },
      Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, Vorn::Error::reports_none});
  // done also stays false when the faces can't be read or the body offset raises, so those cases
  // end here as well.
  if (!done) {
    Vorn::DeleteScratchEntity(copy);
    return false;
  }
  strip_wb_body(copy);
  *sheet = copy;
  return true;
}

}  // extern "C"
