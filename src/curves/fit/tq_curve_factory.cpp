// B-curve records of B-spline curves.

#include "curves/fit/tq_curve_factory.h"

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "splinework/curve.h"

namespace Vorn::ModlCurve {

// Builds a B-curve record from a three-dimensional B-spline, with knots moved to 0 to 1 and poles
// scaled, and answers null for a curve that fails its check.
BCURVE_DATA* TqCurveFactory::Create(const ModlMath::BSplineCurve& curve) {
  if (!curve.selfCheck() || curve.getDimension() != 3) return nullptr;
  ModlMath::KnotVector kv = curve.getKnotVector();
  kv.transformKnots(0.0, 1.0);
  const int n = curve.getNumCp(), order = curve.getDegree() + 1;
  // The record takes the arrays once made.
  PoolArray<double> knots(static_cast<double*>(SM_alloc(sizeof(double) * (n + order))));
  PoolArray<double> poles(static_cast<double*>(SM_alloc(sizeof(double) * 4 * n)));
  for (int i = 0; i < n + order; ++i) knots[i] = kv.getKnot(i);
  for (int i = 0; i < n; ++i) {
    const std::vector<double>& p = curve.getControlPoint(i);
    const double w = curve.getControlPolygon().getWeight(i);
    // Coordinates are stored already multiplied by the weight: before scaling, 2 with weight 0.5
    // is stored as 1, followed by 0.5.
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = p[c] * pxsfac[1] * w;
    poles[4 * i + 3] = w;
  }
  BCURVE_DATA* data = BCEV_from_nurb(order, n, knots.get(), poles.get());
  if (!data) return nullptr;
  // Released only now, so that after a failed creation the holders still free both arrays.
  knots.release();
  poles.release();
  data->periodic = curve.IsPeriodic() ? 1 : 0;
  return data;
}

}  // namespace Vorn::ModlCurve
