#pragma once
// The party that turns the shaping data of a curve into its deformed
// geometry; the builder takes the result back through SetDeformedCurve.

#include "brenfold_export.h"
#include "reckon/bcurve.h"

namespace Vorn {
namespace ModlCurve {

class CurveShapingData;

class BRENFOLD_API ICurveShapingEvaluator {
 public:
  virtual ~ICurveShapingEvaluator();
  // The deformed B-curve of the curve the data describes, owned by the
  // caller; null when none can be made.
  virtual BCURVE_DATA* Evaluate(const CurveShapingData& data) = 0;
};

}  // namespace ModlCurve
}  // namespace Vorn
