#pragma once
// Surfaces of revolution of a segment about an axis (cylinders and cones)
// as B-spline surfaces, and the convex hull of a simple planar polyline.
// Lengths are whatever the caller passes; nothing here scales.

#include <vector>

#include "splinework/surface.h"

namespace Vorn {
namespace ModlMath {

class ConeApproximator {
 public:
  // The segment from start to end turned a full turn about the axis through
  // origin (axis need not be unit). u runs once round from the segment,
  // anticlockwise about the axis; v along the segment.
  ConeApproximator(const std::vector<double>& start, const std::vector<double>& end, const std::vector<double>& origin,
                   const std::vector<double>& axis);
  virtual ~ConeApproximator() = default;

  void SetAlgorithmVersion(int version) { m_algorithmVersion = version; }
  int GetAlgorithmVersion() const { return m_algorithmVersion; }

  // A new surface on [0, 1] x [0, 1]: in u the rational quadratic circle
  // (four quarter spans) raised to degree level (2 to 9), in v degree 1.
  // The circle is exact, so the surface lies on the cone up to rounding;
  // max_error (may be null) gets the largest distance from the cone found
  // at the span middles. Null for a level outside 2 to 9, a zero axis or a
  // segment that meets the axis at both ends.
  BSplineSurface* Approximate(int level, double tolerance, double* max_error) const;

 private:
  std::vector<double> m_start, m_end, m_origin, m_axis;
  int m_algorithmVersion = 0;
};

// Melkman's convex hull of a simple polyline given as (x, y) pairs: the
// hull's vertex indices in the polyline's own order, the first index again
// at the end (a closed walk). The walk turns the way the polyline winds.
class MelkmanHull2D {
 public:
  // False (indices emptied) for fewer than three points or points that are
  // all on one line.
  static bool GetConvexHull(const std::vector<double>& xy, std::vector<int>& indices);
};

}  // namespace ModlMath
}  // namespace Vorn
