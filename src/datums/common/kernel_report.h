#pragma once
// Kernel queries whose failure does not stop the caller: the failure is
// reported through pxerr and the work goes on with what the query returned.
// Under the host's error handler a failing kernel call raises 820000 + n;
// without it, it returns n. The error kit runs such a query with the policy
// below; Vorn::Error::KernelCode gives n either way where the number counts.

#include "docutil/px.h"
#include "foundry/error_kit.h"

namespace kernel_report {

// Failures reported through the policy so far: a read made while the count
// stood still went on past no failed kernel query.
inline unsigned long& reported_failures() {
  static unsigned long count = 0;
  return count;
}

// Counts the failure and reports it through pxerr (which reports a raised
// 820000 + n as n).
inline void count_and_pxerr(int code) {
  ++reported_failures();
  pxerr(code);
}

// Only a kernel failure ends at the query; every other raised error goes on
// to the caller.
inline constexpr Vorn::Error::CatchPolicy query{.passes = Vorn::Error::passes_unless_kernel,
                                                .reporter = count_and_pxerr};

}  // namespace kernel_report
