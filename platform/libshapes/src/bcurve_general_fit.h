#pragma once
// Interpolating B-curve through points with tangent, curvature and flow
// values at some of them (part units).

#include <vector>

struct BCURVE_DATA;

namespace Vorn {
namespace Shapes {

struct SplineFitPoint {
  double point[3] = {0, 0, 0};
  // Tangent direction; its length scales the default speed (the chord
  // length of the points), so a unit vector asks for that speed.
  bool hasTangent = false;
  double tangent[3] = {0, 0, 0};
  // Curvature vector: towards the centre, of length the curvature. Only its
  // part normal to the tangent counts.
  bool hasCurvature = false;
  double curvature[3] = {0, 0, 0};
  // Flow: the curvature's rate by arc length times the principal normal;
  // needs a curvature at the same point.
  bool hasFlow = false;
  double flow[3] = {0, 0, 0};
};

// The curve through the points at chord-length parameters (0 to 1) that
// takes the given values there and bends least elsewhere: cubic, or quartic
// when a flow is given, its knots at the points and between them. A point
// with a curvature but no tangent takes the tangent the neighbouring points
// suggest, turned normal to the curvature. Codes: 0 with *out a new B-curve
// (the caller frees it with ev0952); BCURVE_ERR_bad_points for fewer than
// two points, coincident neighbours or values that are not finite;
// BCURVE_ERR_bad_constraint for a zero tangent, a flow without curvature, or
// values no curve meets.
int FitSplineThroughPoints(const std::vector<SplineFitPoint>& points, BCURVE_DATA** out);

}  // namespace Shapes
}  // namespace Vorn
