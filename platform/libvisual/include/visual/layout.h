#pragma once
// Drawing layouts: this host shows no drawing layout, so the display is
// never a drawing.

#include "foundry/types.h"

extern "C" {
logical DSS_LYT_is_drawing(void);
}
