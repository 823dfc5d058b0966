// Flushes of temporary graphics, counted.

#include "visual/flush.h"

namespace {
int g_flushes = 0;
}

extern "C" {

void cg009(void) { ++g_flushes; }

}  // extern "C"

int DSS_TEMP_TEST_ask_flush_count() { return g_flushes; }
void DSS_TEMP_TEST_reset_flush_count() { g_flushes = 0; }
