// Kernel options that follow the algorithm version.

#include "vxplus/local_ops.h"

int GetLocalOpsUpdateOptionFromAlgorithmVersion(const Vorn::FEATURE_RECORD* record) {
  (void)record;
  return 0;
}
