#pragma once
// Shared by the datum creators and updaters by method: the firewall that turns
// raised errors into failure codes.

#include "datums/common/datum_firewall.h"
#include "foundry/services.h"

namespace datum_by_method {

using datum_firewall::firewall;

inline bool checking() { return MACH__checking_level > 0; }

}  // namespace datum_by_method
