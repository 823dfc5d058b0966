// Reversal of a sheet through the list-based interface.

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"

extern "C" int KI_negent(int sheet) {
  ledger::KiCall call;
  return VX_BODY_reverse_orientation(sheet);
}
