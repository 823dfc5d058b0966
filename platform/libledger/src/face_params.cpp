// Parameter boxes of faces, adapters over the kernel's face queries. Kernel
// failures go through the kernel's error handler; outputs stay zero.

#include "ledger/ki_faces.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"

namespace {

void PutBox(const VX_UVBOX_s& box, double u_range[2], double v_range[2]) {
  u_range[0] = box.param[0];
  v_range[0] = box.param[1];
  u_range[1] = box.param[2];
  v_range[1] = box.param[3];
}

}  // namespace

extern "C" {

int KI_enpben(int face, double u_range[2], double v_range[2]) {
  ledger::KiCall call;
  if (!u_range || !v_range) return KI_ERROR_bad_position;
  u_range[0] = u_range[1] = v_range[0] = v_range[1] = 0.0;
  VX_UVBOX_s box{};
  if (const int code = VX_FACE_find_uvbox(face, &box)) return code;
  PutBox(box, u_range, v_range);
  return 0;
}

int KI_enfapr(int face, int* rectangular, double u_range[2], double v_range[2]) {
  ledger::KiCall call;
  if (!rectangular || !u_range || !v_range) return KI_ERROR_bad_position;
  *rectangular = 0;
  u_range[0] = u_range[1] = v_range[0] = v_range[1] = 0.0;
  logical is_box = false;
  VX_UVBOX_s box{};
  if (const int code = VX_FACE_is_uvbox(face, &is_box, &box)) return code;
  *rectangular = is_box ? 1 : 0;
  PutBox(box, u_range, v_range);
  return 0;
}

}  // extern "C"
