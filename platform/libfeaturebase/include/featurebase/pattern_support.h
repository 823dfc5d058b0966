#pragma once
// How a feature takes part in patterns, as its parameters report it
// (FEATURE_PARMS::CanFeatureBePatterned).

namespace Vorn {
namespace ModlFeature {

struct PatternSupportModes {
  int mode = 0;  // the core's support mode; 0 none
};

}  // namespace ModlFeature
}  // namespace Vorn
