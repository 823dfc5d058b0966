// Running algorithm versions of feature computations and the local-update flag.

#include "featurebase/feature_versions.h"

#include <algorithm>

#include "featurebase/feature_record.h"
#include "vxplus/algorithm_version.h"

namespace {

bool g_local_update = false;

}  // namespace

extern "C" {

// A word counts only from 1 to 9999 and is capped at the current version. Zero, negative values
// and anything from 10000 up select the current version, so the 0x1FFFF (131071) that
// FREC_ask_current_version returns does too.
int FEATURE_algorithm_version_of_word(int word) {
  const int current = Vorn::VXPlus::kCurrentAlgorithmVersion;
  return word <= 0 || word >= 10000 ? current : std::min(word, current);
}

void FEATURE_init_algorithm_version(Vorn::FEATURE_RECORD* record) {
  const int current = Vorn::VXPlus::kCurrentAlgorithmVersion;
  AlgorithmVersionSet(record ? FEATURE_algorithm_version_of_word(FREC_ask_algorithm_version(record)) : current);
}

logical CM_is_local_update_set(void) { return g_local_update; }

void CM_TEST_set_local_update(logical on) { g_local_update = on; }

}  // extern "C"
