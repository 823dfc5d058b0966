#pragma once
// Start-up routine the host calls once after loading the library.

#include "brenfold_export.h"

extern "C" {
BRENFOLD_API void LIBBRENFOLD_init_wbufun(void);
}
