// The kernel error road: the host's handler for every kernel failure, hit
// lists of the running KI_ call, mild errors.

#include <algorithm>
#include <cstdarg>

#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx_platform.h"

namespace ledger {
namespace {

struct ErrorState {
  std::vector<int> pending;  // announced for the next KI_ call
  std::vector<int> active;   // of the running KI_ call
  int ki_depth = 0;
  int quiet_depth = 0;
  bool ignore_mild = false;
};

ErrorState& state() {
  static ErrorState s;
  return s;
}

// Decides whether a kernel failure is raised. Quiet scopes silence every code, the active hit list
// silences its own codes while a KI_ call runs, and the mild switch silences mild ones. A code
// silenced here can still reach the caller as the KI_ function's return value.
void on_kernel_error(const VX_ERROR_s* error) {
  ErrorState& s = state();
  int n = error ? error->code : 0;
  if (n == 0 || s.quiet_depth > 0) return;
  if (s.ki_depth > 0 && std::find(s.active.begin(), s.active.end(), n) != s.active.end()) return;
  if (s.ignore_mild && error->severity == VX_ERROR_mild_c) return;
  ERROR_raise(__FILE__, __LINE__, kKernelErrorBase + n, "Kernel error %d in %s", n,
              error->function ? error->function : "the kernel");
}

}  // namespace

Quiet::Quiet() { ++state().quiet_depth; }
Quiet::~Quiet() { --state().quiet_depth; }

KiCall::KiCall() {
  ErrorState& s = state();
  // Only the outermost call takes over the pending codes. A KI_ function called from another
  // shares the active list, and the list is dropped when the outermost call ends, so an
  // announcement covers one outermost call.
  if (s.ki_depth++ == 0) {
    s.active.swap(s.pending);
    s.pending.clear();
  }
}

KiCall::~KiCall() {
  ErrorState& s = state();
  if (--s.ki_depth == 0) s.active.clear();
}

}  // namespace ledger

extern "C" {

void KI_install_error_handler(void) { VXP_set_error_handler(ledger::on_kernel_error); }

void KI_error_set_hit_list(int n_codes, const int* codes) {
  auto& p = ledger::state().pending;
  p.clear();
  if (codes) p.assign(codes, codes + std::max(n_codes, 0));
}

// The arguments must end with 0, which stops the loop; a first argument of 0 just clears the list.
void KI_error_vset_hit_list(int code, ...) {
  auto& p = ledger::state().pending;
  p.clear();
  va_list ap;
  va_start(ap, code);
  for (int c = code; c != 0; c = va_arg(ap, int)) p.push_back(c);
  va_end(ap);
}

void KI__set_ignore_mild_errors(logical ignore) { ledger::state().ignore_mild = ignore; }

logical KI_is_kernvex_error(int code) {
  return code > ledger::kKernelErrorBase && code < ledger::kKernelErrorBase + 10000;
}

}  // extern "C"
