// Distances, orientation and containment of discrete curves and polygons.

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/facetops.h"

using Vorn::Math::dot;
using Vorn::Math::length;

namespace {

// Closest points of the segments p0-p1 and q0-q1: fractions s and t.
void segment_pair(const double* p0, const double* p1, const double* q0, const double* q1, double* s, double* t) {
  // The minimum over the infinite lines is solved first, then pulled back to the segments. With r
  // = p0 - q0, the best t for a given s is (b s + f) / e, and the best s for a given t is (b t -
  // c) / a.
  double d1[3], d2[3], r[3];
  for (int i = 0; i < 3; ++i) {
    d1[i] = p1[i] - p0[i];
    d2[i] = q1[i] - q0[i];
    r[i] = p0[i] - q0[i];
  }
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  // Both segments are single points, so any fractions would do. This has to come first because the
  // next two cases divide by e or a.
  if (a <= 1e-300 && e <= 1e-300) {
    *s = *t = 0.0;
    return;
  }
  if (a <= 1e-300) {
    *s = 0.0;
    *t = std::clamp(f / e, 0.0, 1.0);
    return;
  }
  const double c = dot(d1, r);
  if (e <= 1e-300) {
    *t = 0.0;
    *s = std::clamp(-c / a, 0.0, 1.0);
    return;
  }
  const double b = dot(d1, d2), den = a * e - b * b;
  // den is the squared cross product of the directions, near zero for parallel segments. Then
  // every s is equally good on the lines, so 0 is taken and t follows from it.
  double sv = den > 1e-300 * a * e ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
  double tv = (b * sv + f) / e;
  // Clamping t moves the foot on the second segment, so s must be solved again for that end: -c /
  // a at t = 0, (b - c) / a at t = 1. Keeping the old s would give a pair that is not the closest.
  if (tv < 0.0) {
    tv = 0.0;
    sv = std::clamp(-c / a, 0.0, 1.0);
  } else if (tv > 1.0) {
    tv = 1.0;
    sv = std::clamp((b - c) / a, 0.0, 1.0);
  }
  *s = sv;
  *t = tv;
}

// Point at fraction h of segment seg. It reads vertex seg + 1 too, so callers with a single point
// must not come here.
void at(const double* pts, int seg, double h, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = pts[3 * seg + i] + h * (pts[3 * seg + 3 + i] - pts[3 * seg + i]);
}

// Sum of the segment lengths from vertex from to vertex to; equal indices give 0.
double length_between(const double* pts, int from, int to) {
  double l = 0.0;
  for (int k = from; k < to; ++k) {
    const double d[3] = {pts[3 * k + 3] - pts[3 * k], pts[3 * k + 4] - pts[3 * k + 1], pts[3 * k + 5] - pts[3 * k + 2]};
    l += length(d);
  }
  return l;
}

// Position along the whole polyline as a share of its length, 0 to 1. For points at x = 0, 1 and
// 3, segment 1 with h = 0.5 gives (1 + 0.5 * 2) / 3 = 0.667.
double position_of(const double* pts, int count, int seg, double h) {
  if (count < 2) return 0.0;
  const double total = length_between(pts, 0, count - 1);
  // Points that all coincide have no length to divide by, so the position is 0.
  if (!(total > 0.0)) return 0.0;
  const double d[3] = {pts[3 * seg + 3] - pts[3 * seg], pts[3 * seg + 4] - pts[3 * seg + 1],
                       pts[3 * seg + 5] - pts[3 * seg + 2]};
  return (length_between(pts, 0, seg) + h * length(d)) / total;
}

// Shoelace sum: positive when the points run counterclockwise seen from +z. The modulo closes the
// polygon, and a repeated closing point only adds a zero term.
double signed_area_xy(int n, const double* p) {
  double a = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* u = p + 3 * i;
    const double* v = p + 3 * ((i + 1) % n);
    a += u[0] * v[1] - v[0] * u[1];
  }
  return 0.5 * a;
}

}  // namespace

extern "C" {

// The start value -1 is what the caller gets if the search leaves the index unwritten.
int EVM_bsearch_on_doubles(int count, const double* values, double x) {
  int index = -1;
  FACETOPS_bsearch_on_doubles(count, values, x, &index);
  return index;
}

// Tries every segment pair through segment_pair, so the cost grows with the product of the two
// counts.
int FACETOPS_dist_of_discrete_curvs(int count1, const double* points1, int count2, const double* points2,
                                    const double* tols, int mode, FACETOPS_discrete_dist_s* result) {
  (void)tols;
  (void)mode;
  if (!result) return 1;
  *result = FACETOPS_discrete_dist_s{};
  // A negative distance marks a result that was never computed, as when a polyline is empty or
  // null.
  result->distance = -1.0;
  if (count1 < 1 || count2 < 1 || !points1 || !points2) return 1;
  // A lone point counts as one segment whose two ends are the same point, so the loops below still
  // run once.
  const int n1 = std::max(1, count1 - 1), n2 = std::max(1, count2 - 1);
  double best = HUGE_VAL;
  int bi = 0, bj = 0;
  double bs = 0.0, bt = 0.0;
  for (int i = 0; i < n1; ++i) {
    const double* p0 = points1 + 3 * i;
    const double* p1 = count1 > 1 ? p0 + 3 : p0;
    for (int j = 0; j < n2; ++j) {
      const double* q0 = points2 + 3 * j;
      const double* q1 = count2 > 1 ? q0 + 3 : q0;
      double s, t;
      segment_pair(p0, p1, q0, q1, &s, &t);
      double a[3], b[3];
      for (int c = 0; c < 3; ++c) {
        a[c] = p0[c] + s * (p1[c] - p0[c]);
        b[c] = q0[c] + t * (q1[c] - q0[c]);
      }
      const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
      const double d2 = dot(d, d);
      // Squares are compared to save the root. The strict test keeps the first pair found when
      // several are equally close.
      if (d2 < best) {
        best = d2;
        bi = i;
        bj = j;
        bs = s;
        bt = t;
      }
    }
  }
  result->distance = std::sqrt(best);
  if (count1 > 1)
    at(points1, bi, bs, result->foot1);
  else
    for (int c = 0; c < 3; ++c) result->foot1[c] = points1[c];
  if (count2 > 1)
    at(points2, bj, bt, result->foot2);
  else
    for (int c = 0; c < 3; ++c) result->foot2[c] = points2[c];
  result->segment1 = bi;
  result->fraction1 = count1 > 1 ? bs : 0.0;
  result->position1 = position_of(points1, count1, bi, result->fraction1);
  result->segment2 = bj;
  result->fraction2 = count2 > 1 ? bt : 0.0;
  result->position2 = position_of(points2, count2, bj, result->fraction2);
  return 0;
}

int FACETOPS_is_clockwise_point_set_xy(int n, const double* points, int mode, double tol) {
  (void)mode;
  if (n < 3 || !points) return 0;
  const double a = signed_area_xy(n, points);
  // tol is a length, so its square is set against the area. With tol = 0.01, a right triangle with
  // legs of 0.01 has area 0.00005, below 0.0001, and gives 0.
  if (!(std::fabs(a) > tol * tol)) return 0;
  return a > 0.0 ? 1 : -1;
}

// Rotates the index list in place so that its smallest value comes first. The cyclic order is
// kept: 5, 2, 7 becomes 2, 7, 5.
int FACETOPS_make_first_extreme_pt_start_of_convex_hull(int n, int** hull) {
  if (n < 1 || !hull || !*hull) return 1;
  int* h = *hull;
  const int k = static_cast<int>(std::min_element(h, h + n) - h);
  std::rotate(h, h + k, h + n);
  return 0;
}

// The answer is 1 inside, -1 outside and 0 on the boundary; the return value only tells whether
// the input was usable.
int FACETOPS_pt_is_in_polygon_xy(const double point[3], int n, const double* polygon, int* answer) {
  if (answer) *answer = 0;
  if (!point || !polygon || !answer || n < 2) return 1;
  const double x = point[0], y = point[1];
  // Two points bound no area, so they act as a directed line: 1 to its left, -1 to its right, 0 on
  // it.
  if (n == 2) {
    const double* a = polygon;
    const double* b = polygon + 3;
    const double side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    *answer = side > 1e-10 ? 1 : (side < -1e-10 ? -1 : 0);
    return 0;
  }
  bool inside = false;
  // j trails i by one vertex and starts at the last, so the closing edge is tested as well.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double* a = polygon + 3 * j;
    const double* b = polygon + 3 * i;
    // On the boundary: collinear with the edge and within its extent.
    const double cr = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    // cr is the distance from the edge's line times len. Scaling the tolerance by len makes it a
    // distance of 1e-10 for edges longer than 1.
    const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (std::fabs(cr) <= 1e-10 * std::max(1.0, len) && x >= std::min(a[0], b[0]) - 1e-10 &&
        x <= std::max(a[0], b[0]) + 1e-10 && y >= std::min(a[1], b[1]) - 1e-10 && y <= std::max(a[1], b[1]) + 1e-10) {
      *answer = 0;
      return 0;
    }
    // Even-odd count of the edges crossed to the right of the point. Comparing with > at both ends
    // counts a vertex at exactly this height once for an edge pair passing through it, and skips
    // horizontal edges, which would divide by zero.
    if ((b[1] > y) != (a[1] > y) && x < (a[0] - b[0]) * (y - b[1]) / (a[1] - b[1]) + b[0]) inside = !inside;
  }
  *answer = inside ? 1 : -1;
  return 0;
}

}  // extern "C"
