// B-spline basis functions and their derivatives (triangular table of
// basis values and knot differences, then the derivative recurrence).

#include "numerics/bspline_basis.h"

#include <utility>
#include <vector>

namespace {

// Work space of n doubles, on the stack for usual orders.
class BasisWorkspace {
 public:
  explicit BasisWorkspace(int n) {
    if (n > kStack) m_heap.assign(static_cast<std::size_t>(n), 0.0);
  }
  double* data() { return m_heap.empty() ? m_stack : m_heap.data(); }

 private:
  static constexpr int kStack = 16 * 16 + 4 * 16;
  double m_stack[kStack];
  std::vector<double> m_heap;
};

// Row-major view of a table with `width` columns.
struct BasisTable {
  double* base;
  int width;
  double* operator[](int row) const { return base + row * width; }
};

}  // namespace

extern "C" {

int NUM_bspline_find_span(int n_poles, int order, const double* knots, double t, bool from_left) {
  const int lo = order - 1, hi = n_poles - 1;
  if (hi <= lo) return lo;
  if (t >= knots[hi + 1]) {
    int i = hi;
    while (i > lo && knots[i] >= knots[hi + 1]) --i;
    return i;
  }
  if (t <= knots[lo]) {
    int i = lo;
    while (i < hi && knots[i + 1] <= knots[lo]) ++i;
    return i;
  }
  // The last of lo..hi whose knot is not past t (from the left: is below t),
  // halving without branches: each step is a select the processor need not
  // guess.
  int a = lo;
  for (int n = hi + 1 - lo; n > 1;) {
    const int half = n / 2;
    const bool left = from_left ? t <= knots[a + half] : t < knots[a + half];
    a = left ? a : a + half;
    n -= half;
  }
  return a;
}

void NUM_bspline_basis_derivs(int span, double t, int order, const double* knots, int nd, double* ders) {
  const int p = order - 1;
  BasisWorkspace work(order * order + 4 * order);
  const BasisTable ndu{work.data(), order};
  const BasisTable a{ndu.base + order * order, order};
  double* left = a.base + 2 * order;
  double* right = left + order;
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[j] = ndu[j][p];
  for (int k = 1; k <= nd; ++k)
    for (int j = 0; j <= p; ++j) ders[k * order + j] = 0.0;
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int k = 1; k <= nd && k <= p; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
        d = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = ndu[pk + 1][rk + j] != 0.0 ? (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j] : 0.0;
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = ndu[pk + 1][r] != 0.0 ? -a[s1][k - 1] / ndu[pk + 1][r] : 0.0;
        d += a[s2][k] * ndu[r][pk];
      }
      ders[k * order + r] = d;
      std::swap(s1, s2);
    }
  }
  double f = p;
  for (int k = 1; k <= nd && k <= p; ++k) {
    for (int j = 0; j <= p; ++j) ders[k * order + j] *= f;
    f *= (p - k);
  }
}

}  // extern "C"
