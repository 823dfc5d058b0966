// Rebuild defaults.

#include "presets/modl_prefs_rebuild.h"

namespace {

struct RebuildLimits {
  int degree = 7;
  int segments = 1;
};

// Built on first use, so calls from other static initialisers already find the defaults.
RebuildLimits& limits() {
  static RebuildLimits l;
  return l;
}

}  // namespace

extern "C" {

int modl_prefs_rebuild_ask_max_degree(void) { return limits().degree; }
int modl_prefs_rebuild_ask_max_segments(void) { return limits().segments; }

}  // extern "C"

void PRESETS_TEST_set_rebuild_limits(int max_degree, int max_segments) { limits() = {max_degree, max_segments}; }
// A fresh object brings back 7 and 1 from the member initialisers, the one place they are written.
void PRESETS_TEST_reset_rebuild_limits() { limits() = RebuildLimits{}; }
