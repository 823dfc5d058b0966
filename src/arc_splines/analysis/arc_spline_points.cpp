// Principal extents of point sets: the farthest point from the centroid,
// the point farthest from the line through it, and the plane they span.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_points.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/errors.h"
#include "numerics/lsfit.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Measures how far a point set reaches from its centroid along its longest direction and across
// it, and gives the normal of the plane these directions span. Both entry points centre a copy of
// the points, so that the origin stands for the centroid, and run the same classification as
// point, line or plane on it. The caller's points stay as they are, and an empty or null set
// raises an error.
constexpr const char* kExtentsUnit = "arc_spline_discrete_curve_utils";

// The points less their centroid.
std::vector<Point3> extents_centred_copy(int n, const Point3* pts, double centroid[3]) {
  if (n < 1 || !pts) ERROR_internal(kExtentsUnit, __LINE__, "%s", "There are no input points.");
  std::vector<Point3> out(pts, pts + n);
  LSFIT_ask_pts_centroid_3d(xyz(out[0]), n, centroid);
  for (Point3& p : out) difference(xyz(p), centroid, xyz(p));
  return out;
}

// Index of the first point of largest distance from the origin.
int extents_farthest_from_origin(const std::vector<Point3>& pts, double* distance) {
  int best = 0;
  double far = -1.0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double d = length(xyz(pts[i]));
    // The strict comparison keeps the earlier of equal distances, and the start value of -1 lets a
    // point at distance 0 win.
    if (d > far) far = d, best = static_cast<int>(i);
  }
  *distance = far;
  return best;
}

struct PointExtents {
  double first[3] = {0, 0, 0}, second[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  bool point_like = false, line_like = false;
  double length = 0.0, width = 0.0;
};

// Centred points (3,0,0), (-3,0,0), (0,1,0), (0,-1,0) with tol 0.1 give first (3,0,0), length 3,
// second (0,1,0), width 1 and normal (0,0,1).
PointExtents point_set_extents(const std::vector<Point3>& pts, double tol) {
  PointExtents e;
  const size_t n = pts.size();
  if (n == 1) {
    e.point_like = e.line_like = true;
    copy(xyz(pts[0]), e.first);
    copy(xyz(pts[0]), e.second);
    return e;
  }
  if (n == 2) {
    e.line_like = true;
    copy(xyz(pts[0]), e.first);
    copy(xyz(pts[1]), e.second);
    // The centroid is the midpoint here, so half the distance is the reach: points 4 apart give 2.
    // Width and normal stay zero.
    e.length = 0.5 * distance(xyz(pts[0]), xyz(pts[1]));
    e.point_like = tol >= e.length;
    return e;
  }
  const int i1 = extents_farthest_from_origin(pts, &e.length);
  copy(xyz(pts[i1]), e.first);
  if (tol > e.length) {
    e.point_like = e.line_like = true;
    copy(e.first, e.second);
    return e;
  }
  double axis[3];
  VEC3_unitize(e.first, 1e-10, nullptr, axis);
  double far = -1.0;
  for (const Point3& p : pts) {
    const double along = dot(xyz(p), axis);
    double off[3];
    // Removing the part along the axis leaves the distance from the line through the centroid;
    // second still records the whole point.
    for (int k = 0; k < 3; ++k) off[k] = xyz(p)[k] - along * axis[k];
    const double d = length(off);
    if (d > far) far = d, copy(xyz(p), e.second);
  }
  e.width = far;
  double c[3];
  cross(e.first, e.second, c);
  // A width equal to tol still counts as a plane; below it, or when the cross product is too short
  // to unitize, normal stays zero.
  if (tol <= e.width && VEC3_unitize(c, 1e-10, nullptr, c) == 0)
    copy(c, e.normal);
  else
    e.line_like = true;
  return e;
}

}  // namespace

extern "C" {

void ARC_SPLINE_ask_approx_plane_of_pts(int n, const Point3* pts, double tol, double centroid[3],
                                        double first_extreme[3], double second_extreme[3], double normal[3],
                                        bool* point_like, bool* line_like, double* length, double* width) {
  std::fill_n(centroid, 3, 0.0);
  std::fill_n(first_extreme, 3, 0.0);
  std::fill_n(second_extreme, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  *point_like = *line_like = false;
  *length = *width = 0.0;
  const std::vector<Point3> centred = extents_centred_copy(n, pts, centroid);
  const PointExtents e = point_set_extents(centred, tol);
  copy(e.first, first_extreme);
  copy(e.second, second_extreme);
  copy(e.normal, normal);
  *point_like = e.point_like;
  *line_like = e.line_like;
  *length = e.length;
  *width = e.width;
}

double ARC_SPLINE_ask_pts_width_to_length_ratio(double tol, const Point3* pts, int first, int last, int* point_like,
                                                int* line_like) {
  *point_like = *line_like = 0;
  double centroid[3];
  // Both indices are inclusive: 2 and 5 take four points, and last below first raises the error
  // for missing points.
  const std::vector<Point3> centred =
      extents_centred_copy(last - first + 1, pts ? pts + first : nullptr, centroid);
  const PointExtents e = point_set_extents(centred, tol);
  *point_like = e.point_like ? 1 : 0;
  *line_like = e.line_like ? 1 : 0;
  // Width cannot exceed length beyond rounding, so the ratio runs from 0 to about 1; a length near
  // zero gives 0 instead of a division.
  return std::fabs(e.length) <= 1e-10 ? 0.0 : e.width / e.length;
}

}  // extern "C"
