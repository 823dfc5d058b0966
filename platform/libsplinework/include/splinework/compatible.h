#pragma once
// B-spline curves brought onto one degree, one parameter range and one knot
// vector, each still the curve it was; and a curve as a kernel law.

#include <vector>

#include "splinework/curve.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

// New curves (the caller's) of the highest degree, over the first curve's
// range, with every knot of every curve at its highest multiplicity, in the
// order given. False, out empty, for fewer than one curve, a periodic or
// invalid curve, or curves of different dimensions.
bool MakeBSplineCurvesCompatible(const std::vector<const BSplineCurve*>& curves, std::vector<BSplineCurve*>& out);

class BSplineCurveUtility {
 public:
  // The kernel law of a curve of dimension 1 or more: the first coordinate
  // of each pole (with its weight when rational), the distinct knots and
  // their multiplicities, in SM memory the caller frees with the record
  // (SM_free). Null for an invalid curve.
  static VX_LAW_sf_s* CreateVxLawFromBSplineCurve(const BSplineCurve& curve);
};

}  // namespace ModlMath
}  // namespace Vorn
