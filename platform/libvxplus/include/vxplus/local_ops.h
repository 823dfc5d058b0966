#pragma once
// Kernel options that follow the algorithm version.

namespace Vorn {
class FEATURE_RECORD;
}

// The local-operations update option of body transforms and offsets for
// the feature's algorithm version (null: the running one). The kernel here
// has one behaviour, so every version gives its default, 0.
int GetLocalOpsUpdateOptionFromAlgorithmVersion(const Vorn::FEATURE_RECORD* record = nullptr);
