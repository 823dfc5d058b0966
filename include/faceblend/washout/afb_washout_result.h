#pragma once
// The washout made at one end of a face blend, as the engine hands it back.

#include "foundry/types.h"

namespace Vorn {
namespace ModlMath {

struct AfbWashoutResult {
  int spineCurve = 0;  // kernel curve of the washout (whoever keeps the result takes it over)
  bool startPointUsed = true;
  double startPosition = 0;  // relative positions along the blend
  double endPosition = 0;
  Math::Point3 startPoint;
  Math::Point3 endPoint;

  // Plain copies, no tolerance.
  void GetWashoutRelativePositions(double& start, double& end) const {
    start = startPosition;
    end = endPosition;
  }
  void SetWashoutRelativePositions(double start, double end) {
    startPosition = start;
    endPosition = end;
  }
  void GetWashoutPoints(Math::Point3& start, Math::Point3& end) const {
    start = startPoint;
    end = endPoint;
  }
  void SetWashoutPoints(const Math::Point3& start, const Math::Point3& end) {
    startPoint = start;
    endPoint = end;
  }
};

}  // namespace ModlMath
}  // namespace Vorn
