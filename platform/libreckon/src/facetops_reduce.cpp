// Polyline reduction within angle, deviation and chord limits.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/facetops.h"

using Vorn::Math::dot;
using Vorn::Math::length;

namespace {

struct ReducerSpanTest {
  double worst_dev = 0.0;
  int worst = -1;
  bool too_far = false;    // a point strays beyond the deviation
  bool too_long = false;   // the chord exceeds its limit
  bool too_steep = false;  // a segment turns from the chord beyond the angle
};

// The span test with what every span shares worked out once: the angle's
// cosine, the squared deviation and the squared lengths of the polyline's
// segments.
struct PolylineReducer {
  const double* pts;
  double cos_limit, cos2, dev2, chord_limit;
  std::vector<double> seg2;

  PolylineReducer(const double* p, int count, const double* limits)
      : pts(p),
        cos_limit(std::cos(limits[0] * M_PI / 180.0)),
        cos2(cos_limit * cos_limit),
        dev2(limits[1] * limits[1]),
        chord_limit(limits[2]),
        seg2(std::max(count - 1, 0)) {
    for (int k = 0; k + 1 < count; ++k) {
      const double* a = pts + 3 * k;
      const double* b = a + 3;
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      seg2[k] = dot(d, d);
    }
  }

  // Whether a segment advancing x along a chord of squared length l2 turns
  // from it beyond the angle: x < cos |seg| |chord|, in squares.
  bool steep(double x, double s2, double l2) const {
    if (!(s2 > 0.0) || !(l2 > 0.0)) return false;
    const double q = cos2 * s2 * l2;
    return cos_limit >= 0.0 ? (x < 0.0 || x * x < q) : (x < 0.0 && x * x > q);
  }

  ReducerSpanTest test(int i, int j) const {
    ReducerSpanTest r;
    const double* a = pts + 3 * i;
    const double* b = pts + 3 * j;
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l2 = dot(ab, ab);
    const double inv = l2 > 0.0 ? 1.0 / l2 : 0.0;
    r.too_long = chord_limit < 0.0 || l2 > chord_limit * chord_limit;
    for (int k = i + 1; k < j; ++k) {
      // Squared distance to the chord segment: to its line, or to the end
      // beyond which the point lies.
      const double* p = pts + 3 * k;
      const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
      const double along = dot(ap, ab);
      double d2;
      if (along <= 0.0) {
        d2 = dot(ap, ap);
      } else if (along >= l2) {
        const double bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
        d2 = dot(bp, bp);
      } else {
        d2 = std::max(dot(ap, ap) - along * along * inv, 0.0);
      }
      if (d2 > r.worst_dev) {
        r.worst_dev = d2;
        r.worst = k;
      }
    }
    r.too_far = r.worst_dev > dev2;
    // A span that strays is split at its worst point whatever its segments
    // do; only the others are tested for segments turning from the chord.
    if (r.too_far) return r;
    double previous = 0.0;
    for (int k = i + 1; k <= j && !r.too_steep; ++k) {
      const double* p = pts + 3 * k;
      const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
      const double along = k == j ? l2 : dot(ap, ab);
      r.too_steep = steep(along - previous, seg2[k - 1], l2);
      previous = along;
    }
    return r;
  }
};

}  // namespace

extern "C" {

int FACETOPS_reduce_curve_sample(const double limits[3], double min_distance, int capacity, int count, int start,
                                 const double* points, const double* parameters, int* kept_count,
                                 double** kept_points, double** kept_parameters, double** kept_indices) {
  if (kept_count) *kept_count = 0;
  if (kept_points) *kept_points = nullptr;
  if (kept_parameters) *kept_parameters = nullptr;
  if (kept_indices) *kept_indices = nullptr;
  if (!limits || !points || !kept_count || !kept_points || !kept_parameters || !kept_indices || count < 1 ||
      start < 0 || capacity < start + count)
    return 1;
  const double* pts = points + 3 * start;
  std::vector<char> keep(count, 0);
  keep[0] = keep[count - 1] = 1;
  const PolylineReducer reducer(pts, count, limits);
  std::vector<std::pair<int, int>> stack;
  if (count > 2) stack.emplace_back(0, count - 1);
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    stack.pop_back();
    if (j - i < 2) continue;
    const ReducerSpanTest t = reducer.test(i, j);
    if (!t.too_far && !t.too_long && !t.too_steep) continue;
    int split = (t.too_far || (t.too_steep && t.worst > i)) ? t.worst : (i + j) / 2;
    if (split <= i || split >= j) split = (i + j) / 2;
    keep[split] = 1;
    stack.emplace_back(split, j);
    stack.emplace_back(i, split);
  }
  // Points crowding the previous kept one go; the end point always stays.
  std::vector<int> idx;
  for (int k = 0; k < count; ++k) {
    if (!keep[k]) continue;
    if (!idx.empty() && k != count - 1 && k != 0) {
      const double* q = pts + 3 * idx.back();
      const double* p = pts + 3 * k;
      const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
      if (length(d) < min_distance) continue;
    }
    idx.push_back(k);
  }
  if (idx.size() > 2) {
    const double* q = pts + 3 * idx[idx.size() - 2];
    const double* p = pts + 3 * idx.back();
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    if (length(d) < min_distance) idx.erase(idx.end() - 2);
  }
  const int n = static_cast<int>(idx.size());
  auto* kp = static_cast<double*>(SM_alloc(sizeof(double) * 3 * n));
  auto* kt = static_cast<double*>(SM_alloc(sizeof(double) * n));
  auto* ki = static_cast<double*>(SM_alloc(sizeof(double) * n));
  double ccl = 0.0;
  int prev = 0;
  for (int m = 0; m < n; ++m) {
    const int k = idx[m];
    for (int c = 0; c < 3; ++c) kp[3 * m + c] = pts[3 * k + c];
    if (parameters) {
      kt[m] = parameters[start + k];
    } else {
      for (int s = prev; s < k; ++s) {
        const double* a = pts + 3 * s;
        const double* b = pts + 3 * (s + 1);
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        ccl += length(d);
      }
      prev = k;
      kt[m] = ccl;
    }
    ki[m] = static_cast<double>(start + k);
  }
  *kept_count = n;
  *kept_points = kp;
  *kept_parameters = kt;
  *kept_indices = ki;
  return 0;
}

}  // extern "C"
