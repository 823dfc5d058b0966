// Planar convex hulls by the monotone chain and the openings of a polygon
// under its hull.

#include "shapes/hull2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace {

// The turn o -> a -> b of points of p: the cross product of a - o and b - o
// (positive counter-clockwise).
double hull_turn(const double* p, int o, int a, int b) {
  const double u[2] = {p[2 * a] - p[2 * o], p[2 * a + 1] - p[2 * o + 1]};
  const double v[2] = {p[2 * b] - p[2 * o], p[2 * b + 1] - p[2 * o + 1]};
  return Vorn::Math::cross2(u, v);
}

// Distance of point k from the line through a and b (from a when they
// coincide).
double line_distance(const double* p, int a, int b, int k) {
  const double d[2] = {p[2 * b] - p[2 * a], p[2 * b + 1] - p[2 * a + 1]};
  const double q[2] = {p[2 * k] - p[2 * a], p[2 * k + 1] - p[2 * a + 1]};
  const double l = std::hypot(d[0], d[1]);
  return l > 0.0 ? std::fabs(Vorn::Math::cross2(d, q)) / l : std::hypot(q[0], q[1]);
}

}  // namespace

extern "C" {

int HULL2D_find_hull(const double* points, int count, int** hull) {
  if (!hull) return 0;
  *hull = nullptr;
  if (!points || count < 1) return 0;
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  auto less = [&](int a, int b) {
    if (points[2 * a] != points[2 * b]) return points[2 * a] < points[2 * b];
    if (points[2 * a + 1] != points[2 * b + 1]) return points[2 * a + 1] < points[2 * b + 1];
    return a < b;
  };
  std::sort(order.begin(), order.end(), less);
  auto same = [&](int a, int b) { return points[2 * a] == points[2 * b] && points[2 * a + 1] == points[2 * b + 1]; };
  order.erase(std::unique(order.begin(), order.end(), same), order.end());
  std::vector<int> h;
  const int n = static_cast<int>(order.size());
  if (n <= 2) {
    h = order;
  } else {
    h.resize(2 * n);
    int k = 0;
    for (int i = 0; i < n; ++i) {
      while (k >= 2 && hull_turn(points, h[k - 2], h[k - 1], order[i]) <= 0) --k;
      h[k++] = order[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
      while (k >= lower && hull_turn(points, h[k - 2], h[k - 1], order[i]) <= 0) --k;
      h[k++] = order[i];
    }
    h.resize(k - 1);
  }
  // Start at the lowest, then leftmost, vertex.
  auto lowest = std::min_element(h.begin(), h.end(), [&](int a, int b) {
    return points[2 * a + 1] != points[2 * b + 1] ? points[2 * a + 1] < points[2 * b + 1] : points[2 * a] < points[2 * b];
  });
  std::rotate(h.begin(), lowest, h.end());
  *hull = static_cast<int*>(SM_alloc(sizeof(int) * h.size()));
  std::copy(h.begin(), h.end(), *hull);
  return static_cast<int>(h.size());
}

int HULL2D_find_openings(const int* hull, int n_hull, const double* points, int count, double depth, int* n_gulfs,
                         int** gulfs) {
  if (n_gulfs) *n_gulfs = 0;
  if (gulfs) *gulfs = nullptr;
  if (!hull || !points || !n_gulfs || !gulfs || n_hull < 2 || count < 3) return 0;
  std::vector<bool> on_hull(count, false);
  for (int k = 0; k < n_hull; ++k)
    if (hull[k] >= 0 && hull[k] < count) on_hull[hull[k]] = true;
  // The stretch from a to b walking forward, or backward when forward meets
  // another hull vertex: the polygon may run either way round.
  auto stretch = [&](int a, int b, int dir, std::vector<int>* out) {
    out->clear();
    for (int i = (a + dir + count) % count; i != b; i = (i + dir + count) % count) {
      if (on_hull[i]) return false;
      out->push_back(i);
    }
    return true;
  };
  std::vector<int> found, inner;
  for (int k = 0; k < n_hull; ++k) {
    const int a = hull[k], b = hull[(k + 1) % n_hull];
    if (a == b) continue;
    const bool forward = stretch(a, b, 1, &inner);
    if ((!forward && !stretch(a, b, -1, &inner)) || inner.empty()) continue;
    double deepest = 0.0;
    for (int i : inner) deepest = std::max(deepest, line_distance(points, a, b, i));
    if (deepest > depth) {
      found.push_back(forward ? a : b);
      found.push_back(forward ? b : a);
    }
  }
  if (found.empty()) return 0;
  *n_gulfs = static_cast<int>(found.size() / 2);
  *gulfs = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  std::copy(found.begin(), found.end(), *gulfs);
  return *n_gulfs;
}

}  // extern "C"
