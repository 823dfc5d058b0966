#pragma once
// Pieces the surface construction units share: the owner of B-surface
// records and the catch policy of their numerical steps.

#include "foundry/error_kit.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "reckon/bsurface_ops.h"

namespace Vorn::ModlSurface::math_detail {

using BSurfRecord = Owned<BSURF_DATA, ev4350>;

inline bool ReportsKernelErrors(int code) { return KI_is_kernvex_error(code); }

// A raised error ends at the catch, reported only when it is the kernel's;
// the house codes pass on.
inline constexpr Error::CatchPolicy kEndKernelReported{Error::passes_house, ReportsKernelErrors, nullptr, 0};
// The same, with every raised error ending at the catch.
inline constexpr Error::CatchPolicy kEndAllKernelReported{Error::passes_nothing, ReportsKernelErrors, nullptr, 0};

}  // namespace Vorn::ModlSurface::math_detail
