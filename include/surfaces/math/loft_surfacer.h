#pragma once
// The loft through compatible B-spline sections: one constrained curve fit
// in the space of the sections' control points laid end to end, along the
// loft direction, cut back into the rows of the surface's control net.

#include <cstdint>
#include <vector>

#include "brenfold_export.h"
#include "splinework/curve.h"
#include "splinework/knot_vector.h"
#include "splinework/surface.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API LoftSurfacer {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  LoftSurfacer() = default;
  int32_t GetAlgorithmVersion() const { return m_algorithmVersion; }
  void SetAlgorithmVersion(int32_t version) { m_algorithmVersion = version; }

  // A new surface (u along the sections, v along the loft; v knot vector a
  // copy of loftKnots) that passes near the sections at their loft
  // parameters and through those whose loft parameter is one of the
  // interpolation parameters; null when there are fewer than two sections,
  // the counts differ, more interpolation parameters than sections, a loft
  // knot vector that fails its check or whose ends are not the first and
  // last loft parameter, incompatible sections, or a fit that fails.
  BSplineSurface* BuildSurface(const std::vector<BSplineCurve*>& sections, const std::vector<double>& influences,
                               const std::vector<double>& loftParameters,
                               const std::vector<double>& interpolationParameters, const KnotVector& loftKnots,
                               double springWeight, double stretchWeight, double bendWeight) const;

 private:
  // Same degree, knot count, periodicity, range and knots (within the first
  // section's knot tolerance) as the first section.
  bool areSectionsCompatible(const std::vector<BSplineCurve*>& sections) const;

  int32_t m_algorithmVersion = 90;
};

}  // namespace ModlMath
}  // namespace Vorn
