#pragma once
// The party that drives a curve-shaping builder: it is asked to evaluate
// curves around rebases and may answer the movement of dragged points.

#include <set>

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
namespace ModlCurveJA {

class BRENFOLD_API ICurveShapingBuilderObserver {
 public:
  virtual ~ICurveShapingBuilderObserver();
  virtual void PreEvaluate();
  virtual void Evaluate(unsigned int curve);
  virtual void BeginEvaluateMoveData(const std::set<int>& indices);
  // True when the observer settles the movement itself.
  virtual bool EvaluateMoveData(int index, unsigned int view, unsigned int* curve, Math::Point3* origin,
                                Math::Vector3* direction, bool& isPlaneNormal);
  virtual void EndEvaluateMoveData();
};

}  // namespace ModlCurveJA
}  // namespace Vorn
