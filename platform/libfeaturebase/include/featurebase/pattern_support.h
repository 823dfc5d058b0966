#pragma once
// How a feature takes part in patterns, as its parameters report it
// (FEATURE_PARMS::CanFeatureBePatterned, AskPatternReusableParents).

#include <string>

#include "foundry/types.h"

namespace Vorn {
namespace ModlFeature {

struct PatternSupportModes {
  int mode = 0;  // the core's support mode; 0 none
};

}  // namespace ModlFeature

// A parent that the instances of a pattern may reuse: the parent object, the
// text that names it to the user (may be empty) and the mode of reuse the
// feature asks for (1 or 2).
struct PatternDataReuse {
  tag_t object = NULL_TAG;
  std::string description;
  int mode = 0;
};

}  // namespace Vorn
