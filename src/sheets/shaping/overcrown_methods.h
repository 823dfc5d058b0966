#pragma once
// Feature-method callbacks of the global shaping family that other sheet
// families register too.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
namespace OM {
class Set;
}
}  // namespace Vorn

// Apply-feature callback: the feature keeps no tool body. Answers 0.
int overcrown_methods_callback(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set);
