// Reports of failed kernel calls that the caller carries on from.

#include <vector>

#include "docutil/px.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

std::vector<int>& Reported() {
  static std::vector<int> reported;
  return reported;
}

}  // namespace

extern "C" {

void pxerr(int code) {
  if (code == 0) return;
  const int n = KI_is_kernvex_error(code) ? code - 820000 : code;
  Reported().push_back(n);
  // The kernel remembers which of its functions failed last.
  VX_ERROR_s last{};
  const bool named = VX_ERROR_ask_last(&last) == 0 && last.code == n && last.function != nullptr;
  ERROR_lprintf("Kernel error %d in %s", n, named ? last.function : "a kernel call");
}

}  // extern "C"

const std::vector<int>& PX_TEST_ask_reported_errors() { return Reported(); }
void PX_TEST_reset() { Reported().clear(); }
