#pragma once
// The washout made at one end of a face blend, as the engine hands it back.

#include "foundry/types.h"

namespace Vorn {
namespace ModlMath {

struct AfbWashoutResult {
  int spineCurve = 0;  // kernel curve of the washout (the result owns it until taken)
  bool startPointUsed = false;
  double startPosition = 0;  // relative positions along the blend
  double endPosition = 0;
  Math::Point3 startPoint;
  Math::Point3 endPoint;
};

}  // namespace ModlMath
}  // namespace Vorn
