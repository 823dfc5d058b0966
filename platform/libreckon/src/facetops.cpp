/*
 * Small geometry helpers over plain arrays: interval search, interpolation through two or three
 * points, distances to segments and polylines, orientation of a planar loop, and axis-aligned
 * boxes. They keep no state, so calls can come in any order. Points are packed x, y, z, except for
 * the orientation test, which takes x, y pairs. Three-dimensional boxes hold the three minima and
 * then the three maxima. The polyline distance runs the segment distance over its sides, and the
 * xy box is cut from the three-dimensional one.
 */
#include "reckon/facetops.h"

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"

using Vorn::Math::dot;

extern "C" {

// Finds the last value not above x; the values must be in ascending order. Below the first value
// the index is -1 with return 0, so -1 alone does not mean failure. Among duplicates the last is
// chosen: in {0, 1, 1, 3}, x = 1 gives index 2.
int FACETOPS_bsearch_on_doubles(int count, const double* values, double x, int* index) {
  if (!index) return 1;
  *index = -1;
  if (count < 1 || !values) return 1;
  if (x < values[0]) return 0;
  if (x >= values[count - 1]) {
    *index = count - 1;
    return 0;
  }
  // values[lo] <= x < values[hi]
  int lo = 0, hi = count - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (values[mid] <= x)
      lo = mid;
    else
      hi = mid;
  }
  *index = lo;
  return 0;
}

// Evaluates the line or parabola through the points at t, which may lie outside the parameters.
// Values 0, 1, 4 at parameters 0, 1, 2 give, at t = 1, value 1, first derivative 2 and second
// derivative 2. Any of the outputs may be null.
int FACETOPS_parab_interp_of_3_pts(const double* points, const double* params, int count, double t,
                                   double point[3], double first[3], double second[3]) {
  if (!points || !params || (count != 2 && count != 3)) return 1;
  // Equal parameters would make a denominator below zero-valued; the negated test also refuses
  // NaN. The parameters need not be sorted.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (!(std::fabs(params[i] - params[j]) > 1e-300)) return 1;
  // Lagrange form: sum of L_i(t) P_i with derivatives.
  double l[3] = {0, 0, 0}, d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    double den = 1.0;
    for (int j = 0; j < count; ++j)
      if (j != i) den *= params[i] - params[j];
    if (count == 2) {
      const int j = 1 - i;
      l[i] = (t - params[j]) / den;
      d1[i] = 1.0 / den;
    } else {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      l[i] = (t - params[j]) * (t - params[k]) / den;
      d1[i] = (2 * t - params[j] - params[k]) / den;
      d2[i] = 2.0 / den;
    }
  }
  for (int c = 0; c < 3; ++c) {
    double p = 0, f = 0, s = 0;
    for (int i = 0; i < count; ++i) {
      p += l[i] * points[3 * i + c];
      f += d1[i] * points[3 * i + c];
      s += d2[i] * points[3 * i + c];
    }
    if (point) point[c] = p;
    if (first) first[c] = f;
    if (second) second[c] = s;
  }
  return 0;
}

// Projects the point on the segment and clamps the fraction to its ends. For a = (0, 0, 0), b =
// (4, 0, 0) and point (5, 1, 0), the fraction 1.25 sets outside to 1 and is cut to 1, giving foot
// (4, 0, 0) and squared distance 2.
int FACETOPS_pt_to_side_min_dist(const double point[3], const double a[3], const double b[3], double* h,
                                 double foot[3], double* squared, int* outside) {
  if (!point || !a || !b) return 1;
  const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ap[3] = {point[0] - a[0], point[1] - a[1],
                                                                         point[2] - a[2]};
  const double len2 = dot(ab, ab);
  double f = len2 > 0.0 ? dot(ap, ab) / len2 : 0.0;
  // Must be taken before the clamp, which hides the overshoot. A segment of zero length counts as
  // not outside, with its foot at a.
  const int out = (len2 > 0.0 && (f < 0.0 || f > 1.0)) ? 1 : 0;
  f = std::clamp(f, 0.0, 1.0);
  double q[3], d[3];
  for (int i = 0; i < 3; ++i) {
    q[i] = a[i] + f * ab[i];
    d[i] = point[i] - q[i];
  }
  if (h) *h = f;
  if (foot)
    for (int i = 0; i < 3; ++i) foot[i] = q[i];
  if (squared) *squared = dot(d, d);
  if (outside) *outside = out;
  return 0;
}

// Both first and last are point indices, last included. The polyline is open: a closing side is
// measured only if the first point is repeated at the end.
int FACETOPS_pt_polygon_dist_3d(const double p[3], int first, int last, const double* points, double foot[3],
                                double* local, int* segment, double* distance) {
  if (!p || !points || last < first || first < 0) return 1;
  double best = HUGE_VAL, bh = 0.0, bf[3] = {points[3 * first], points[3 * first + 1], points[3 * first + 2]};
  int bs = first;
  if (last == first) {
    const double d[3] = {p[0] - bf[0], p[1] - bf[1], p[2] - bf[2]};
    best = dot(d, d);
  }
  for (int i = first; i < last; ++i) {
    double h, f[3], sq;
    FACETOPS_pt_to_side_min_dist(p, points + 3 * i, points + 3 * (i + 1), &h, f, &sq, nullptr);
    // The strict comparison keeps the earlier segment on a tie, so a shared corner is reported as
    // the end of one segment, not the start of the next.
    if (sq < best) {
      best = sq;
      bh = h;
      bs = i;
      for (int c = 0; c < 3; ++c) bf[c] = f[c];
    }
  }
  if (foot)
    for (int c = 0; c < 3; ++c) foot[c] = bf[c];
  if (local) *local = bh;
  if (segment) *segment = bs;
  if (distance) *distance = std::sqrt(best);
  return 0;
}

// Sums the cross products of successive points, the last joined to the first, which is twice the
// signed area. The result is the sign of that sum, or 0 for too few points or a loop with
// practically no area.
int FACETOPS_is_clockwise_point_set(int count, const double* points2d) {
  if (count < 3 || !points2d) return 0;
  double area = 0.0, scale = 0.0;
  for (int i = 0; i < count; ++i) {
    const double* a = points2d + 2 * i;
    const double* b = points2d + 2 * ((i + 1) % count);
    area += Vorn::Math::cross2(a, b);
    scale = std::max({scale, std::fabs(a[0]), std::fabs(a[1])});
  }
  // An area grows with the square of the coordinates, so the threshold does too. The scale is the
  // largest coordinate, not the size of the loop.
  if (!(std::fabs(area) > 1e-24 * scale * scale)) return 0;
  return area > 0 ? 1 : -1;
}

int FACETOPS_polygon_coord_box_3d(int count, const double* points, double box[6]) {
  if (count < 1 || !points || !box) return 1;
  for (int c = 0; c < 3; ++c) box[c] = box[3 + c] = points[c];
  for (int i = 1; i < count; ++i)
    for (int c = 0; c < 3; ++c) {
      box[c] = std::min(box[c], points[3 * i + c]);
      box[3 + c] = std::max(box[3 + c], points[3 * i + c]);
    }
  return 0;
}

// The points still have three coordinates. The box is ordered low x, low y, high x, high y, and is
// left untouched on failure.
int FACETOPS_polygon_coord_box_xy(int count, const double* points, double box[4]) {
  double b[6];
  if (!box || FACETOPS_polygon_coord_box_3d(count, points, b) != 0) return 1;
  box[0] = b[0];
  box[1] = b[1];
  box[2] = b[3];
  box[3] = b[4];
  return 0;
}

// A negative margin shrinks the box and can turn it inside out, after which the point test below
// accepts nothing.
void FACETOPS_increase_box_3d(double box[6], double margin) {
  if (!box) return;
  for (int c = 0; c < 3; ++c) {
    box[c] -= margin;
    box[3 + c] += margin;
  }
}

// The box is closed: a point exactly on a face counts as inside.
bool FACETOPS_ask_is_pt_in_box_3d(const double point[3], const double box[6]) {
  if (!point || !box) return false;
  for (int c = 0; c < 3; ++c)
    if (point[c] < box[c] || point[c] > box[3 + c]) return false;
  return true;
}

void FACETOPS_ask_bounding_box_pts(const double box[6], double corners[24]) {
  if (!box || !corners) return;
  // Bit c of k picks the high side on axis c, x being the lowest bit: corner 5 (binary 101) has
  // high x, low y and high z.
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 3; ++c) corners[3 * k + c] = (k >> c) & 1 ? box[3 + c] : box[c];
}

}  // extern "C"
