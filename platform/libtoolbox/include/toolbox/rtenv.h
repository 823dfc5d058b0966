#pragma once
// The run-time environment of the session: what kind of run it is and
// whether the product data manager integration is active. Both are fixed by
// the host; tests set them.

#include "foundry/types.h"

extern "C" {

// The run-time environment code; 0 for interactive modelling.
int RTENV_ask_env(void);
void RTENV_set_env(int env);
// The product data manager integration is active; false unless set.
logical RTENV_ask_wbmanager_active(void);
void RTENV_set_wbmanager_active(logical active);
}
