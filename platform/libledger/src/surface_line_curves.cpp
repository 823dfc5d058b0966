// Trimmed curves through the kernel interface.

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx_surface_lines.h"

using namespace ledger;

extern "C" {

int KI_crtrcu(int basis, double t0, double t1, int* trimmed) {
  KiCall call;
  if (!trimmed) return KI_ERROR_bad_position;
  *trimmed = 0;
  return VX_TRCURVE_create(basis, VX_INTERVAL_s{t0, t1}, trimmed);
}

}  // extern "C"
