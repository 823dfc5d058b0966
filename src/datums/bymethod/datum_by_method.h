#pragma once
// Shared by the datum creators and updaters by method: the policy of their
// firewalls, which turn raised errors into failure codes.

#include "foundry/error_kit.h"
#include "foundry/services.h"

namespace datum_by_method {

// A raised error that ends at the firewall is not reported there: its code
// goes to the record's errors or to the caller.
inline constexpr Vorn::Error::CatchPolicy unreported{.reports = Vorn::Error::reports_none};

inline bool checking() { return MACH__checking_level > 0; }

}  // namespace datum_by_method
