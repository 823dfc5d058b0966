// The numeric mode word of the session.

#include "numerics/numeric_mode.h"

namespace {
int g_numeric_mode = 0;
}

extern "C" {
int cu0007(void) { return g_numeric_mode; }
void cu0008(int mode) { g_numeric_mode = mode; }
}
