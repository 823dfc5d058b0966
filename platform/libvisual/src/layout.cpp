// Drawing layouts: none is ever shown.

#include "visual/layout.h"

extern "C" {
logical DSS_LYT_is_drawing(void) { return false; }
}
