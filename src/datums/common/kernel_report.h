#pragma once
// Kernel calls whose failure does not stop the caller. Under the host's error
// handler a failing kernel call raises 820000 + n; without it, it returns n.
// Both come back here as the kernel number n, so the caller tests one code.

#include <type_traits>
#include <utility>

#include "docutil/px.h"
#include "foundry/errors.h"
#include "ledger/ki.h"

namespace kernel_report {

// n for a raised kernel failure 820000 + n; other codes as they are.
inline int kernel_number(int code) { return KI_is_kernvex_error(code) ? code - 820000 : code; }

// Runs the call (answering a code, or nothing) and answers its code, 0 on
// success. A raised kernel failure ends here; any other raised error, and a
// code every catch must pass on, goes on to the caller.
template <class Call>
int code_of(Call&& call) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
      std::forward<Call>(call)();
      return 0;
    } else {
      return kernel_number(std::forward<Call>(call)());
    }
  } catch (const Vorn::Error::Exception& e) {
    if (!KI_is_kernvex_error(e.askCode()) || ERROR_should_be_reraised(e.askCode())) throw;
    e.endHandling();
    return kernel_number(e.askCode());
  }
}

// Failures reported below so far: a read made while the count stood still
// went on past no failed kernel query.
inline unsigned long& reported_failures() {
  static unsigned long count = 0;
  return count;
}

// The same, and a failure is reported through pxerr: where a failed kernel
// query is reported and the work goes on with what the query returned.
template <class Call>
int report_and_continue(Call&& call) {
  const int code = code_of(std::forward<Call>(call));
  if (code != 0) {
    ++reported_failures();
    pxerr(code);
  }
  return code;
}

}  // namespace kernel_report
