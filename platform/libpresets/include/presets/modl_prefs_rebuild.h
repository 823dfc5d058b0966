#pragma once
// Customer defaults of rebuilds: the largest degree and the largest number
// of segments a rebuilt curve or surface may have when its feature sets no
// limits of its own. 7 and 1 until a test gives others.

extern "C" {

int modl_prefs_rebuild_ask_max_degree(void);
int modl_prefs_rebuild_ask_max_segments(void);

}  // extern "C"

// The defaults a customer would have set.
void PRESETS_TEST_set_rebuild_limits(int max_degree, int max_segments);
void PRESETS_TEST_reset_rebuild_limits();
