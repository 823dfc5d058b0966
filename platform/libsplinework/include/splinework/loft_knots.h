#pragma once
// Knot vectors for the loft direction of a surface through sections: a
// maker that spreads knots by the sections' parameters, and refiners that
// add knots where the last check failed, in the largest span or at given
// locations. Results are new knot vectors owned by the caller, or null.
//
// Fit points carry the sections' loft parameters, the knot multiplicity
// wanted at a section and the deviations over tolerance the last check
// found there (splinework/fit.h).

#include <vector>

#include "splinework/fit.h"
#include "splinework/knot_vector.h"

namespace Vorn {
namespace ModlMath {

class ILoftKnotVectorRefiner {
 public:
  virtual ~ILoftKnotVectorRefiner() = default;
  // A copy of knots with count more knots (fewer when no place is left for
  // them), or null for a knot vector that fails its check. The third
  // argument is not used by the refiners here.
  virtual KnotVector* RefineKnotVector(int iteration, KnotVector& knots, int unused, int count,
                                       const std::vector<CurveFitPnt*>& fitPoints) = 0;
};

// Knots where the fit points fail: first the knot multiplicities the fit
// points ask for (each raised to at most the degree), then, for the points
// whose largest deviation ratio exceeds 1, worst first, one knot at the
// point's parameter, or in the middle of the span holding it when that
// parameter lies within the minimum spacing of a knot. No knot goes closer
// than the minimum spacing to another, and a span takes at most
// knotsPerSpan new knots in one call.
class LoftKnotVectorRefinerErrorLocations : public ILoftKnotVectorRefiner {
 public:
  LoftKnotVectorRefinerErrorLocations(double minimumSpacing, int knotsPerSpan)
      : m_minimumSpacing(minimumSpacing), m_knotsPerSpan(knotsPerSpan) {}
  KnotVector* RefineKnotVector(int iteration, KnotVector& knots, int unused, int count,
                               const std::vector<CurveFitPnt*>& fitPoints) override;

 private:
  double m_minimumSpacing;
  int m_knotsPerSpan;
};

// Knots in the middle of the largest span, one at a time (the first of
// equal spans); the fit points are not read.
class LoftKnotVectorRefinerLargestSpan : public ILoftKnotVectorRefiner {
 public:
  KnotVector* RefineKnotVector(int iteration, KnotVector& knots, int unused, int count,
                               const std::vector<CurveFitPnt*>& fitPoints) override;
};

class KnotVectorMakerAverage {
 public:
  // A clamped knot vector of the degree with spanCount spans over the
  // parameters of the first and last fit point, its interior knots averaged
  // from the fit points' parameters so that every span holds some. Null for
  // fewer than two fit points, a degree below 1, a span count below 1 or
  // parameters that do not increase from first to last.
  static KnotVector* MakeKnotVector(int degree, int spanCount, const std::vector<CurveFitPnt*>& fitPoints);
};

class KnotVectorRefinerGivenLocations {
 public:
  // A copy of knots with up to count knots inserted at the locations, in
  // their order; a location outside the range or within the knot tolerance
  // of a knot is passed over. Null for a knot vector that fails its check.
  static KnotVector* RefineKnotVector(KnotVector& knots, int unused, int count, std::vector<double>& locations);
};

}  // namespace ModlMath
}  // namespace Vorn
