#pragma once
// Flushing of temporary graphics: what was drawn since is put on the
// screen. The display draws nothing here; it counts the flushes for tests.

extern "C" {

void cg009(void);

}  // extern "C"

int DSS_TEMP_TEST_ask_flush_count();
void DSS_TEMP_TEST_reset_flush_count();
