// Knot insertion and pieces of B-curve data.

#include "bcurve_work.h"

#include <algorithm>
#include <cmath>

#include "bspline.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"

namespace reckon_detail {

// Edits B-curves on vector copies and turns the result back into SM_ records. Everything rests on
// single knot insertion, which keeps the shape: a piece is cut by inserting its ends up to full
// multiplicity and taking the poles between. Knots are compared with a tolerance relative to the
// knot range, but at least 1e-12.
double BcWork::knot_tol() const {
  const double range = knots.empty() ? 1.0 : std::fabs(knots.back() - knots.front());
  return 1e-12 * std::max(1.0, range);
}

BcWork BcWork::of(const BCURVE_DATA& d) {
  BcWork w;
  w.order = d.order;
  w.periodic = d.periodic;
  w.flag = d.flag;
  w.knots.assign(d.knots, d.knots + d.num_poles + d.order);
  w.poles.assign(d.poles, d.poles + 4 * d.num_poles);
  return w;
}

BCURVE_DATA* BcWork::make() const {
  const int n = count();
  if (n < 1 || static_cast<int>(knots.size()) != n + order) return nullptr;
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * poles.size()));
  BCURVE_DATA* d = nullptr;
  if (k && p) {
    std::copy(knots.begin(), knots.end(), k);
    std::copy(poles.begin(), poles.end(), p);
    d = BCEV_from_nurb(order, n, k, p);
  }
  // Until the record exists the arrays belong to this function; afterwards the record holds them.
  if (!d) {
    SM_free(k);
    SM_free(p);
    return nullptr;
  }
  d->periodic = periodic;
  d->flag = flag;
  return d;
}

bool BcWork::store(BCURVE_DATA* d) const {
  // Built first, so a failure leaves d untouched.
  BCURVE_DATA* fresh = make();
  if (!fresh) return false;
  SM_free(d->knots);
  SM_free(d->poles);
  *d = *fresh;
  // Frees the outer block only, as its arrays now belong to d.
  SM_free(fresh);
  return true;
}

int BcWork::multiplicity(double t) const {
  const double tol = knot_tol();
  int m = 0;
  for (double k : knots)
    if (std::fabs(k - t) <= tol) ++m;
  return m;
}

void BcWork::insert(double t) {
  const double tol = knot_tol();
  // Takes the stored knot's exact value, so repeated knots stay identical.
  for (double k : knots)
    if (std::fabs(k - t) <= tol) {
      t = k;
      break;
    }
  const int n = count(), p = order - 1;
  const int s = NUM_bspline_find_span(n, order, knots.data(), t, false);
  std::vector<double> q(4 * static_cast<size_t>(n + 1));
  for (int i = 0; i <= n; ++i) {
    double* o = &q[4 * static_cast<size_t>(i)];
    if (i <= s - p) {
      std::copy_n(&poles[4 * i], 4, o);
    } else if (i > s) {
      std::copy_n(&poles[4 * (i - 1)], 4, o);
    } else {
      // Blends old poles using the old knots, so t joins the knot vector last. For a quadratic on
      // 0 0 0 1 1 1 and t = 0.5, s is 2: P0 and P2 are kept, and the middle poles become the
      // midpoints of P0 P1 and P1 P2.
      const double den = knots[i + p] - knots[i];
      const double a = den > 0 ? (t - knots[i]) / den : 0.0;
      for (int c = 0; c < 4; ++c) o[c] = a * poles[4 * i + c] + (1 - a) * poles[4 * (i - 1) + c];
    }
  }
  poles.swap(q);
  knots.insert(knots.begin() + s + 1, t);
}

void BcWork::insert_to(double t, int m) {
  for (int have = multiplicity(t); have < m; ++have) insert(t);
}

void BcWork::remap(double a, double b) {
  const double l = lo(), h = hi();
  if (!(h > l)) return;
  // Poles stay, so only the parameter changes. Knots outside the range follow the same map.
  for (double& k : knots) k = a + (k - l) * (b - a) / (h - l);
}

BcWork BcWork::piece(double t0, double t1) const {
  BcWork w = *this;
  w.insert_to(t0, order);
  w.insert_to(t1, order);
  const double tol = knot_tol();
  int r0 = 0, r1 = 0;
  while (r0 < static_cast<int>(w.knots.size()) && w.knots[r0] < t0 - tol) ++r0;
  while (r1 < static_cast<int>(w.knots.size()) && w.knots[r1] < t1 - tol) ++r1;
  BcWork out;
  out.order = order;
  out.flag = flag;
  out.periodic = 0;
  // There are r1 - r0 poles and order more knots. Cutting a one-span cubic on [0, 1] to [0.25,
  // 0.75] gives r0 = 4 and r1 = 8: knots 4 to 11, poles 4 to 7.
  out.knots.assign(w.knots.begin() + r0, w.knots.begin() + r1 + order);
  out.poles.assign(w.poles.begin() + 4 * r0, w.poles.begin() + 4 * r1);
  // Ends snapped to the requested parameters.
  for (int i = 0; i < order; ++i) {
    out.knots[i] = t0;
    out.knots[out.knots.size() - 1 - i] = t1;
  }
  return out;
}

// Needs a valid index and a weight other than zero.
void BcWork::point(int i, double out[3]) const {
  const double* h = &poles[4 * static_cast<size_t>(i)];
  for (int c = 0; c < 3; ++c) out[c] = h[c] / h[3];
}

}  // namespace reckon_detail
