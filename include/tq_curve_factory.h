#pragma once
// B-curve records of the product from math-library B-spline curves.

#include "brenfold_export.h"
#include "reckon/bcurve.h"

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
}

namespace ModlCurve {

class BRENFOLD_API TqCurveFactory {
 public:
  TqCurveFactory() = default;
  ~TqCurveFactory() = default;
  TqCurveFactory(const TqCurveFactory&) = delete;
  TqCurveFactory& operator=(const TqCurveFactory&) = delete;

  // The curve's poles (kernel units, made part units with pxsfac), weights
  // and knots (mapped onto 0 to 1) as a record the caller frees with
  // ev0952; null for a curve that is not a sound 3D B-spline.
  BCURVE_DATA* Create(const ModlMath::BSplineCurve& curve) const;
};

}  // namespace ModlCurve
}  // namespace Vorn
