// Natural cubic splines of scalar pairs.

#include "reckon/scalar_spline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"

extern "C" {

// The result is a method PPS_interp_scalars accepts: cubic from three points on, otherwise linear.
int PPS_AskInterpMethod(int count, int /*flag*/) { return count >= 3 ? 3 : 1; }

// A billionth of the spread of the values, but at least 1e-12: values from 0 to 50 give 5e-8.
double PPS_GetParmeterTolerance(int count, const double* values) {
  if (count < 1 || !values) return 1e-12;
  const auto [lo, hi] = std::minmax_element(values, values + count);
  return std::max(1e-12, 1e-9 * (*hi - *lo));
}

int PPS_interp_scalars(int count, const double* first, const double* second, int method, const double tolerances[2],
                       int* dropped, EVM_scalar_cubic_spline_s** law) {
  *law = nullptr;
  if (dropped) *dropped = 0;
  if (count < 2 || !first || !second || (method != 1 && method != 3)) return 1;
  const double tol = tolerances ? tolerances[0] : 0.0;
  std::vector<double> x, y;
  for (int i = 0; i < count; ++i) {
    // Compared with the last kept value, not the previous input. With tolerance 0.1, the values 0,
    // 0.06, 0.12 lose only 0.06. A small step backwards is dropped here too; a larger one fails
    // the next test.
    if (!x.empty() && std::fabs(first[i] - x.back()) <= tol) {
      if (dropped) ++*dropped;
      continue;
    }
    if (!x.empty() && first[i] < x.back()) return 1;
    x.push_back(first[i]);
    y.push_back(second[i]);
  }
  const int n = static_cast<int>(x.size());
  if (n < 2) return 1;
  // Zero second derivatives make the evaluator linear, which serves method 1 and two remaining
  // points.
  std::vector<double> m(n, 0.0);
  if (method == 3 && n >= 3) {
    // Tridiagonal solve of the natural spline's second derivatives.
    std::vector<double> c(n, 0.0), d(n, 0.0);
    for (int i = 1; i < n - 1; ++i) {
      const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
      const double a = h0 / 6.0, b = (h0 + h1) / 3.0, cc = h1 / 6.0;
      const double r = (y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0;
      // The zeros in c[0] and d[0] carry the natural end condition into the first row.
      const double den = b - a * c[i - 1];
      c[i] = cc / den;
      d[i] = (r - a * d[i - 1]) / den;
    }
    // Solved backwards from m[n - 1], which stays zero as the other natural end.
    for (int i = n - 2; i >= 1; --i) m[i] = d[i] - c[i] * m[i + 1];
  }
  auto* out = static_cast<EVM_scalar_cubic_spline_s*>(SM_alloc(sizeof(EVM_scalar_cubic_spline_s)));
  out->count = n;
  out->x = static_cast<double*>(SM_alloc(sizeof(double) * n));
  out->y = static_cast<double*>(SM_alloc(sizeof(double) * n));
  out->second = static_cast<double*>(SM_alloc(sizeof(double) * n));
  std::copy(x.begin(), x.end(), out->x);
  std::copy(y.begin(), y.end(), out->y);
  std::copy(m.begin(), m.end(), out->second);
  *law = out;
  return 0;
}

int EVM_eval_scalar_cubic_spline(const EVM_scalar_cubic_spline_s* law, double x, double* value, double* derivative) {
  if (!law || law->count < 2 || !value) return 1;
  const double* X = law->x;
  const double* Y = law->y;
  const double* M = law->second;
  const int n = law->count;
  int i = static_cast<int>(std::upper_bound(X, X + n, x) - X) - 1;
  // The clamp puts the last knot in the last span and extends the end spans beyond the data. For
  // knots 0, 1, 3 and x = 3 the search gives 2, clamped to 1.
  i = std::clamp(i, 0, n - 2);
  const double h = X[i + 1] - X[i];
  const double a = (X[i + 1] - x) / h, b = (x - X[i]) / h;
  *value = a * Y[i] + b * Y[i + 1] + ((a * a * a - a) * M[i] + (b * b * b - b) * M[i + 1]) * h * h / 6.0;
  if (derivative)
    *derivative = (Y[i + 1] - Y[i]) / h - (3.0 * a * a - 1.0) / 6.0 * h * M[i] + (3.0 * b * b - 1.0) / 6.0 * h * M[i + 1];
  return 0;
}

// Releases a law from PPS_interp_scalars; the arrays go first because their pointers live in the
// struct.
void EVM_free_scalar_cubic_spline(EVM_scalar_cubic_spline_s* law) {
  if (!law) return;
  SM_free(law->x);
  SM_free(law->y);
  SM_free(law->second);
  SM_free(law);
}

}  // extern "C"
