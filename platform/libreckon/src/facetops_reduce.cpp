// Polyline reduction within angle, deviation and chord limits.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "reckon/facetops.h"
#include "vec.h"

using namespace reckon_detail;

namespace {

struct SpanTest {
  double worst_dev = 0.0;
  int worst = -1;
  bool too_far = false;    // a point strays beyond the deviation
  bool too_long = false;   // the chord exceeds its limit
  bool too_steep = false;  // a segment turns from the chord beyond the angle
};

double seg_dist2(const double* p, const double* a, const double* b) {
  double ab[3], ap[3];
  for (int i = 0; i < 3; ++i) {
    ab[i] = b[i] - a[i];
    ap[i] = p[i] - a[i];
  }
  const double l2 = dot3(ab, ab);
  double h = l2 > 0.0 ? dot3(ap, ab) / l2 : 0.0;
  h = std::clamp(h, 0.0, 1.0);
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = ap[i] - h * ab[i];
  return dot3(d, d);
}

SpanTest test_span(const double* pts, int i, int j, const double* limits) {
  SpanTest r;
  const double* a = pts + 3 * i;
  const double* b = pts + 3 * j;
  double chord[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = norm3(chord);
  r.too_long = len > limits[2];
  const double cos_limit = std::cos(limits[0] * kPi / 180.0);
  const double dev2 = limits[1] * limits[1];
  for (int k = i; k < j; ++k) {
    if (k > i) {
      const double d2 = seg_dist2(pts + 3 * k, a, b);
      if (d2 > r.worst_dev) {
        r.worst_dev = d2;
        r.worst = k;
      }
    }
    if (len > 0.0) {
      const double* s0 = pts + 3 * k;
      const double* s1 = pts + 3 * (k + 1);
      const double seg[3] = {s1[0] - s0[0], s1[1] - s0[1], s1[2] - s0[2]};
      const double sl = norm3(seg);
      if (sl > 0.0 && dot3(seg, chord) < cos_limit * sl * len) r.too_steep = true;
    }
  }
  r.too_far = r.worst_dev > dev2;
  return r;
}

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
  std::vector<std::pair<int, int>> stack;
  if (count > 2) stack.emplace_back(0, count - 1);
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    stack.pop_back();
    if (j - i < 2) continue;
    const SpanTest t = test_span(pts, i, j, limits);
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
      if (norm3(d) < min_distance) continue;
    }
    idx.push_back(k);
  }
  if (idx.size() > 2) {
    const double* q = pts + 3 * idx[idx.size() - 2];
    const double* p = pts + 3 * idx.back();
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    if (norm3(d) < min_distance) idx.erase(idx.end() - 2);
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
        ccl += norm3(d);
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
