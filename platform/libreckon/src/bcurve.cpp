/*
 * Evaluates rational B-curves held as homogeneous poles and manages their records. BCEV_evaluate
 * goes through rational_curve, which finds the knot span, takes the basis derivatives there and
 * divides out the weight. BCEV_from_nurb takes over the caller's arrays only once they pass valid,
 * so a record starts out with ordered knots and positive weights; ev0952 releases the arrays
 * together with the record.
 */
#include "reckon/bcurve.h"

#include <cmath>
#include <cstring>

#include "bspline.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"

namespace reckon_detail {

// Both range ends step past empty spans, so the span returned has a width even at repeated end
// knots: with order 3, n 4 and knots 0 0 0 1 2 2 2, t = 2 gives span 3 and t = 0.5 gives span 2. A
// t outside the range gets the first or last span.
int find_span(int n, int order, const double* knots, double t) {
  const int lo = order - 1, hi = n - 1;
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
  // The last of lo..hi whose knot is not past t, halving without branches
  // (the steps are a select each, which the processor need not guess).
  int a = lo;
  for (int n = hi + 1 - lo; n > 1;) {
    const int half = n / 2;
    a = t < knots[a + half] ? a : a + half;
    n -= half;
  }
  return a;
}

void basis_derivs(int i, double t, int order, const double* knots, int nd, double* ders) {
  NUM_bspline_basis_derivs(i, t, order, knots, nd, ders);
}

bool rational_curve(int n, int order, const double* knots, const double* poles, int stride, double t, int nd,
                    double* out) {
  const int span = find_span(n, order, knots, t);
  double ders[4 * kMaxOrder];
  basis_derivs(span, t, order, knots, nd, ders);
  double A[4][4] = {};
  for (int k = 0; k <= nd; ++k) {
    for (int j = 0; j < order; ++j) {
      const double* P = poles + stride * (span - order + 1 + j);
      for (int c = 0; c < 4; ++c) A[k][c] += ders[k * order + j] * P[c];
    }
  }
  const double w = A[0][3];
  if (w == 0.0) return false;
  // Quotient rule: C(k) = (A(k) - sum_{i=1..k} binom(k, i) w(i) C(k - i)) / w.
  static const int binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  // The orders must rise, since each C(k) reads the lower derivatives already written to out. For
  // k = 2 this is (A'' - 2 w' C' - w'' C) / w.
  for (int k = 0; k <= nd; ++k) {
    for (int c = 0; c < 3; ++c) {
      double v = A[k][c];
      for (int i = 1; i <= k; ++i) v -= binom[k][i] * A[i][3] * out[(k - i) * 3 + c];
      out[k * 3 + c] = v / w;
    }
  }
  return true;
}

}  // namespace reckon_detail

using namespace reckon_detail;

namespace {

bool valid(int order, int num_poles, const double* knots, const double* poles) {
  if (order < 1 || order > kMaxOrder || num_poles < order || !knots || !poles) return false;
  // The negated comparison also turns away NaN knots.
  for (int i = 0; i + 1 < num_poles + order; ++i)
    if (!(knots[i] <= knots[i + 1])) return false;
  if (!(knots[order - 1] < knots[num_poles])) return false;
  for (int i = 0; i < num_poles; ++i)
    if (!(poles[4 * i + 3] > 0.0) || !std::isfinite(poles[4 * i + 3])) return false;
  return true;
}

}  // namespace

extern "C" {

BCURVE_DATA* BCEV_from_nurb(int order, int num_poles, double* knots, double* poles) {
  if (!valid(order, num_poles, knots, poles)) return nullptr;
  auto* d = static_cast<BCURVE_DATA*>(SM_calloc(1, sizeof(BCURVE_DATA)));
  if (!d) return nullptr;
  d->order = order;
  d->num_poles = num_poles;
  d->knots = knots;
  d->poles = poles;
  d->periodic = 0;
  d->flag = 0;
  // Stays 1 only when every weight is exactly 1.0; equal weights of 2.0 still count as rational.
  d->polynomial = 1;
  for (int i = 0; i < num_poles; ++i)
    if (poles[4 * i + 3] != 1.0) d->polynomial = 0;
  return d;
}

BCURVE_DATA* BCEV_copy(const BCURVE_DATA* data) {
  if (!data) return nullptr;
  const size_t nk = size_t(data->num_poles + data->order), np = size_t(4 * data->num_poles);
  auto* knots = static_cast<double*>(SM_alloc(nk * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(np * sizeof(double)));
  if (!knots || !poles) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  std::memcpy(knots, data->knots, nk * sizeof(double));
  std::memcpy(poles, data->poles, np * sizeof(double));
  BCURVE_DATA* d = BCEV_from_nurb(data->order, data->num_poles, knots, poles);
  if (!d) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  // BCEV_from_nurb clears both flags, so they are carried over here.
  d->periodic = data->periodic;
  d->flag = data->flag;
  return d;
}

void ev0952(BCURVE_DATA* data) {
  if (!data) return;
  SM_free(data->knots);
  SM_free(data->poles);
  SM_free(data);
}

int e0922(int count, const double* knots, KNOT_DATA* records, int* distinct) {
  *distinct = 0;
  if (count < 1 || !knots || !records) return 1;
  for (int i = 0; i + 1 < count; ++i)
    if (!(knots[i] <= knots[i + 1])) return 1;
  int m = 0;
  for (int i = 0; i < count; ++i) {
    const double tol = 1e-12 * std::fmax(1.0, std::fabs(knots[i]));
    // Each knot is compared with the first of its group, whose value is kept, so a run of close
    // knots cannot drift; 0 0 0 1 1 1 becomes (0, 3) and (1, 3). records needs room for count
    // entries, in case all are distinct.
    if (m > 0 && std::fabs(knots[i] - records[m - 1].value) <= tol) {
      ++records[m - 1].multiplicity;
    } else {
      records[m].value = knots[i];
      records[m].multiplicity = 1;
      ++m;
    }
  }
  *distinct = m;
  return 0;
}

int BCEV_evaluate(const BCURVE_DATA* data, int order, double t, double* out) {
  if (!data || order < 0 || order > 3) return 1;
  // Works in a buffer so that a zero weight sum leaves out untouched.
  double tmp[12];
  if (!rational_curve(data->num_poles, data->order, data->knots, data->poles, 4, t, order, tmp)) return 1;
  for (int i = 0; i < 3 * (order + 1); ++i) out[i] = tmp[i];
  return 0;
}

}  // extern "C"
