#pragma once
// Shared state of the undo and kernel-interface layers: the kernel error
// road and the firewall of the KI_ calls.

#include <vector>

#include "vxengine/vx_types.h"

namespace ledger {

// While one is alive, kernel failures come back as codes and are never
// raised: used around the layer's own mark and partition calls.
class Quiet {
 public:
  Quiet();
  ~Quiet();
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

// One running KI_ call: takes the announced hit list for its duration and
// drops it at the end, also when the call raises.
class KiCall {
 public:
  KiCall();
  ~KiCall();
  KiCall(const KiCall&) = delete;
  KiCall& operator=(const KiCall&) = delete;
};

constexpr int kKernelErrorBase = 820000;

}  // namespace ledger
