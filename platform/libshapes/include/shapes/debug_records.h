#pragma once
// Debug records of the session: the feature record whose Boolean and blend
// inputs are to be dumped (none until a developer sets one).

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {
// The record whose inputs are dumped, or null.
Vorn::FEATURE_RECORD* MODL_ask_debug_bopbys_frec(void);
// Sets it (null clears it).
void MODL_set_debug_bopbys_frec(Vorn::FEATURE_RECORD* record);
}
