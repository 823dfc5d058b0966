// Moving a body into a partition, with the copy fallback for a body the
// kernel will not move.

#include "sheets/midsurface/midsrf_partition.h"

#include "foundry/errors.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

namespace {

constexpr int kPartitionRefused = 821088;

// The traceback setting comes back at scope exit.
struct TracebackOff {
  logical was = ERROR_ask_traceback();
  TracebackOff() { ERROR_set_traceback(false); }
  ~TracebackOff() { ERROR_set_traceback(was); }
};

}  // namespace

extern "C" {

void MIDSRF_move_body_partition(int body, int partition, int* moved) {
  *moved = body;
  const TracebackOff quiet;
  try {
    UNDO_KV_change_partition(body, partition);
  } catch (Vorn::Error::Exception& e) {  // only the refused move turns into a copy; the rest passes on
    if (e.askCode() != kPartitionRefused) throw;
    int copy = 0;
    UNDO_CM_copy_body(body, partition, &copy);
    *moved = copy;
    logical alive = false;
    if (VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
    e.addSite("midsrf_partition", __LINE__, 0);
    e.report();
    e.endHandling();
  }
}

}  // extern "C"
