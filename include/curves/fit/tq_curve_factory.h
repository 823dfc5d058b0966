#pragma once
// Conversions between the product's B-curve records and curve entities,
// kernel curves and math-library B-spline curves. Each decides the unit
// scale (pxsfac) and the knot range; null inputs give null or 0, new
// objects belong to the caller (records are freed with ev0952).

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

namespace Vorn {
namespace ModlMath {
class AbsCurve;
class BSplineCurve;
}

namespace ModlCurve {

class BRENFOLD_API TqCurveFactory {
 public:
  TqCurveFactory() = default;
  virtual ~TqCurveFactory() = default;

  // The curve's poles (kernel units, made part units with pxsfac), weights
  // and knots (mapped onto 0 to 1) as a record; null for a curve that is
  // not a sound 3D B-spline.
  static BCURVE_DATA* Create(const ModlMath::BSplineCurve& curve);
};

class BRENFOLD_API AbsCurveTqFactory {
 public:
  AbsCurveTqFactory() = default;
  virtual ~AbsCurveTqFactory() = default;
  // An edge's kernel curve, or a B-curve entity (as BSplineCurveTqFactory);
  // null otherwise. An assembly occurrence raises 660019.
  static ModlMath::AbsCurve* Create(tag_t tag);
};

class BRENFOLD_API BSplineCurveTqFactory {
 public:
  BSplineCurveTqFactory() = default;
  virtual ~BSplineCurveTqFactory() = default;
  // A B-curve entity or record, poles scaled by pxsfac[0], knots as stored.
  static ModlMath::BSplineCurve* Create(tag_t curve);
  static ModlMath::BSplineCurve* Create(const BCURVE_DATA* data);
};

class BRENFOLD_API FFMBsplineCurveFactory {
 public:
  FFMBsplineCurveFactory() {}
  // A record as it stands; the periodicity from the knots at the seam.
  ModlMath::BSplineCurve* CreateAbsBsplineCurve(const BCURVE_DATA* data) const;
  // A kernel B-curve, coordinates scaled by pxsfac[1].
  ModlMath::BSplineCurve* CreateAbsBsplineCurve(int bcurve) const;

 private:
  static int GetNumOfDupCPForClosedBCurve(const BCURVE_DATA* data, double tolerance);
  static int GetNumOfDupCPForClosedBCurve(const std::vector<double>& knots, int order, bool periodic,
                                          double tolerance);
};

class BRENFOLD_API TQBsplineCurveFactory {
 public:
  TQBsplineCurveFactory() {}
  // A new record as the curve stands (no scale, knots as stored).
  BCURVE_DATA* CreateAbsBsplineCurve(const ModlMath::BSplineCurve* curve) const;
};

class BRENFOLD_API VXBsplineCurveFactory {
 public:
  VXBsplineCurveFactory() {}
  // A new kernel B-curve, coordinates scaled by pxsfac[0]; 0 when the kernel
  // makes none.
  int CreateAbsBsplineCurve(const ModlMath::BSplineCurve* curve) const;
};

}  // namespace ModlCurve
}  // namespace Vorn
