// Lofts of B-curve sections into one B-surface.

#include "reckon/loft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"

namespace reckon_loft {

// The limit holds both for each section's order and for the loft's own order, so a degree of up to
// 24 is accepted.
constexpr int kMaxOrder = 25;
// Doubles per u column in the end derivative matrices: nine vectors of three coordinates, which is
// why the constrained loft refuses more than 9 rows at an end.
constexpr int kRowSize = 27;

using Sections = std::vector<BCURVE_DATA*>;

// Owns the raised copies, so every return after Compatible, failed or not, frees them. Pass it by
// pointer or reference: a copied Copies would free the same curves twice.
struct Copies {
  Sections curves;
  ~Copies() {
    for (BCURVE_DATA* c : curves) ev0952(c);
  }
};

// Copies with common order and knots on the first section's range; false
// on failure.
bool Compatible(BCURVE_DATA* const* sections, int count, Copies* out) {
  // All inputs are checked before the first copy is made; the highest order found becomes the
  // common one.
  int order = 0;
  for (int i = 0; i < count; ++i) {
    if (!sections[i] || sections[i]->order > kMaxOrder) return false;
    order = std::max(order, sections[i]->order);
  }
  const BCURVE_DATA* first = sections[0];
  // The usable range runs from knot order - 1 to knot num_poles, not from the first knot to the
  // last.
  const double a = first->knots[first->order - 1], b = first->knots[first->num_poles];
  for (int i = 0; i < count; ++i) {
    BCURVE_DATA* raised = nullptr;
    if (em0950(sections[i], order, &raised) != 0 || !raised) return false;
    // Stored at once, so that a failure further down still frees this copy.
    out->curves.push_back(raised);
    const int nk = raised->num_poles + raised->order;
    const double c = raised->knots[raised->order - 1], d = raised->knots[raised->num_poles];
    if (!(d > c)) return false;
    // Linear map of the section's range onto the first one's: with c = 2, d = 4 and a target range
    // of 0 to 1, a knot at 3 becomes 0.5. The check above keeps the divisor positive.
    for (int k = 0; k < nk; ++k) raised->knots[k] = a + (raised->knots[k] - c) * (b - a) / (d - c);
  }
  // Interior knots with their largest multiplicity over the set.
  std::vector<KNOT_DATA> merged;
  // This has to follow the remapping, since knots can be compared by value only on one common
  // range. The first and last distinct values are skipped as the ends of the knot vector.
  for (BCURVE_DATA* c : out->curves) {
    const int nk = c->num_poles + c->order;
    std::vector<KNOT_DATA> distinct(static_cast<size_t>(nk));
    int n = 0;
    if (e0922(nk, c->knots, distinct.data(), &n) != 0) return false;
    for (int j = 1; j + 1 < n; ++j) {
      auto it = std::find_if(merged.begin(), merged.end(), [&](const KNOT_DATA& k) {
        return std::fabs(k.value - distinct[static_cast<size_t>(j)].value) <= 1e-12 * std::max(1.0, b - a);
      });
      if (it == merged.end())
        merged.push_back(distinct[static_cast<size_t>(j)]);
      else
        it->multiplicity = std::max(it->multiplicity, distinct[static_cast<size_t>(j)].multiplicity);
    }
  }
  for (BCURVE_DATA* c : out->curves) {
    const int nk = c->num_poles + c->order;
    std::vector<KNOT_DATA> distinct(static_cast<size_t>(nk));
    int n = 0;
    e0922(nk, c->knots, distinct.data(), &n);
    for (const KNOT_DATA& want : merged) {
      int have = 0;
      for (int j = 0; j < n; ++j)
        if (std::fabs(distinct[static_cast<size_t>(j)].value - want.value) <= 1e-12 * std::max(1.0, b - a))
          have = distinct[static_cast<size_t>(j)].multiplicity;
      // Only the missing multiplicity is inserted. The list of distinct knots was read before any
      // insertion, and stays good because each merged value is handled once per curve.
      if (want.multiplicity > have && bc_add_m_knot(c, want.value, want.multiplicity - have) != 0) return false;
    }
  }
  // Later code indexes every section's poles by the first one's pole count, so a mismatch has to
  // end the loft here.
  for (BCURVE_DATA* c : out->curves)
    if (c->num_poles != out->curves[0]->num_poles) return false;
  return true;
}

// Gives the Cartesian pole j from its homogeneous form: (2, 4, 6, 2) becomes (1, 2, 3). A zero
// weight is taken as 1 to avoid the division.
void Pole(const BCURVE_DATA* c, int j, double* p) {
  const double* h = c->poles + 4 * j;
  const double w = h[3] != 0.0 ? h[3] : 1.0;
  for (int k = 0; k < 3; ++k) p[k] = h[k] / w;
}

// Chord-length parameters of the sections, 0 to 1.
std::vector<double> LoftParameters(const Sections& s) {
  const size_t n = s.size();
  std::vector<double> v(n, 0.0);
  for (size_t i = 1; i < n; ++i) {
    double d = 0.0;
    // The step between neighbouring sections is the sum of distances between poles of equal index,
    // which needs the equal pole counts from Compatible. Sums of 4 and then 12 give 0, 4, 16, and
    // after scaling 0, 0.25, 1.
    for (int j = 0; j < s[i]->num_poles; ++j) {
      double p[3], q[3];
      Pole(s[i - 1], j, p);
      Pole(s[i], j, q);
      d += Vorn::Math::distance(p, q);
    }
    v[i] = v[i - 1] + d;
  }
  // When all sections practically coincide there is no length to scale by, so the parameters are
  // spaced evenly. Both callers require at least two sections, so n - 1 is not zero.
  if (!(v[n - 1] > 1e-10)) {
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i) / static_cast<double>(n - 1);
    return v;
  }
  for (size_t i = 0; i < n; ++i) v[i] /= v[n - 1];
  v[n - 1] = 1.0;
  return v;
}

// Basis values of every function at t (n_poles of them).
std::vector<double> BasisRow(int n_poles, int order, const double* knots, double t, int nd, int deriv) {
  std::vector<double> row(static_cast<size_t>(n_poles), 0.0);
  const int span = NUM_bspline_find_span(n_poles, order, knots, t, false);
  std::vector<double> ders(static_cast<size_t>((nd + 1) * order));
  NUM_bspline_basis_derivs(span, t, order, knots, nd, ders.data());
  // Only the functions span - order + 1 to span can be nonzero at t: for order 4 and span 5 these
  // are 2 to 5. The derivatives lie in ders one row of `order` values per derivative, so deriv
  // must not exceed nd.
  for (int j = 0; j < order; ++j) {
    const int i = span - order + 1 + j;
    if (i >= 0 && i < n_poles) row[static_cast<size_t>(i)] = ders[static_cast<size_t>(deriv * order + j)];
  }
  return row;
}

// The surface (ev4350) from the sections' u structure and the v poles
// (u-major, homogeneous).
BSURF_DATA* Surface(const BCURVE_DATA* u, int order_v, const std::vector<double>& knots_v, int nv,
                    const std::vector<double>& poles) {
  const int nu = u->num_poles, ku = u->order;
  // The surface needs arrays of its own, because the section copies are freed when the loft
  // returns. They are freed here if the surface cannot be built; otherwise they stay with it.
  auto* kn_u = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nu + ku)));
  auto* kn_v = static_cast<double*>(SM_alloc(sizeof(double) * knots_v.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * poles.size()));
  if (!kn_u || !kn_v || !p) {
    SM_free(kn_u);
    SM_free(kn_v);
    SM_free(p);
    return nullptr;
  }
  std::copy(u->knots, u->knots + nu + ku, kn_u);
  std::copy(knots_v.begin(), knots_v.end(), kn_v);
  std::copy(poles.begin(), poles.end(), p);
  BSURF_DATA* bs = BSEV_from_nurb(ku, order_v, nu, nv, kn_u, kn_v, p);
  if (!bs) {
    SM_free(kn_u);
    SM_free(kn_v);
    SM_free(p);
  }
  return bs;
}

// Largest distance between a section and the surface's iso-curve at its
// loft parameter, by their poles (an upper bound of the curves' distance).
double Deviation(const BSURF_DATA* bs, const Sections& s, const std::vector<double>& v) {
  double worst = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    BCURVE_DATA* iso = em0918(bs, 2, v[i]);
    // An iso-curve that cannot be made counts as an infinite deviation, so Finish reports the
    // surface as out of tolerance rather than dropping it.
    if (!iso) return INFINITY;
    for (int j = 0; j < s[i]->num_poles && j < iso->num_poles; ++j) {
      double p[3], q[3];
      Pole(s[i], j, p);
      Pole(iso, j, q);
      worst = std::max(worst, Vorn::Math::distance(p, q));
    }
    ev0952(iso);
  }
  return worst;
}

// Least-squares (or, square, interpolating) solve of the free poles of every
// column: rows[k] the basis row of section k, fixed poles given; columns of
// `dim` values. False when singular.
bool FitColumns(const std::vector<std::vector<double>>& rows, const std::vector<int>& free,
                const std::vector<double>& targets, int dim, int n_columns, std::vector<double>* poles, int nv) {
  const int m = static_cast<int>(rows.size()), f = static_cast<int>(free.size());
  // With every pole fixed there is nothing to solve; with more free poles than sections the system
  // would be underdetermined.
  if (f == 0) return true;
  if (f > m) return false;
  // Normal matrix of the free basis functions, f by f however many sections there are: five
  // sections and three free poles give a 3 by 3 system.
  std::vector<double> a(static_cast<size_t>(f * f), 0.0);
  for (int r = 0; r < f; ++r)
    for (int c = 0; c < f; ++c) {
      double s = 0.0;
      for (int k = 0; k < m; ++k)
        s += rows[static_cast<size_t>(k)][static_cast<size_t>(free[static_cast<size_t>(r)])] *
             rows[static_cast<size_t>(k)][static_cast<size_t>(free[static_cast<size_t>(c)])];
      a[static_cast<size_t>(r * f + c)] = s;
    }
  // All columns and coordinates share one matrix, so they are solved together as right-hand sides:
  // 10 columns of 4 values make a width of 40.
  const int width = dim * n_columns;
  std::vector<double> b(static_cast<size_t>(f * width), 0.0);
  std::vector<bool> is_free(static_cast<size_t>(nv), false);
  for (int j : free) is_free[static_cast<size_t>(j)] = true;
  for (int k = 0; k < m; ++k) {
    const auto& row = rows[static_cast<size_t>(k)];
    for (int col = 0; col < n_columns; ++col)
      for (int d = 0; d < dim; ++d) {
        // Targets are stored section by section, poles column by column. What the fixed poles
        // contribute to the section is subtracted first, so they must be in *poles before the
        // call.
        double x = targets[static_cast<size_t>((k * n_columns + col) * dim + d)];
        for (int j = 0; j < nv; ++j)
          if (!is_free[static_cast<size_t>(j)] && row[static_cast<size_t>(j)] != 0.0)
            x -= row[static_cast<size_t>(j)] * (*poles)[static_cast<size_t>((col * nv + j) * dim + d)];
        for (int r = 0; r < f; ++r)
          b[static_cast<size_t>(r * width + col * dim + d)] += row[static_cast<size_t>(free[static_cast<size_t>(r)])] * x;
      }
  }
  // The solution replaces b in place. On failure the free poles are left as they were.
  if (!Vorn::Math::lu_solve_system(f, a.data(), width, b.data(), Vorn::Math::PivotTolerance{1e-14, 0.0})) return false;
  for (int r = 0; r < f; ++r)
    for (int col = 0; col < n_columns; ++col)
      for (int d = 0; d < dim; ++d)
        (*poles)[static_cast<size_t>((col * nv + free[static_cast<size_t>(r)]) * dim + d)] =
            b[static_cast<size_t>(r * width + col * dim + d)];
  return true;
}

// Shifts and scales the knots to 0 to 1, the range of the loft parameters: 2, 2, 4, 6, 6 becomes
// 0, 0, 0.5, 1, 1. Knots without any extent all become 0. n must be at least 1.
std::vector<double> TemplateKnots(const double* knots, int n) {
  std::vector<double> out(knots, knots + n);
  const double a = out.front(), b = out.back();
  for (double& k : out) k = b > a ? (k - a) / (b - a) : 0.0;
  return out;
}

// Returns -2 without a surface, 1 when the surface strays from its sections by more than the
// tolerance, and 0 otherwise. With 1 the caller still receives the surface.
int Finish(BSURF_DATA* bs, const Sections& s, const std::vector<double>& v, const double* tolerances,
           BSURF_DATA** out) {
  if (!bs) return -2;
  *out = bs;
  const double tol = tolerances ? tolerances[0] : 0.0;
  // The floor of 1e-9 leaves room for rounding when the tolerance is absent or zero.
  return Deviation(bs, s, v) > std::max(tol, 1e-9) ? 1 : 0;
}

}  // namespace reckon_loft

extern "C" {

// Makes the sections compatible, gives each a v parameter, and fits every u column of poles across
// the sections in homogeneous coordinates, weights included. The first section's order and knots
// become the surface's u structure.
int BSRF_loft_curves(BCURVE_DATA* const* sections, int count, const int* options, const double* tolerances,
                     int degree, const double* template_knots, int n_template, int n_constraints,
                     BSURF_DATA** out) {
  using namespace reckon_loft;
  (void)options;  // compatibility and chord-length parameters are always used
  const int order = degree + 1;
  if (!out) return -2;
  *out = nullptr;
  if (!sections || count < 2 || order < 2 || order > kMaxOrder || n_constraints != 0) return -2;
  Copies s;
  if (!Compatible(sections, count, &s)) return -2;
  const std::vector<double> v = LoftParameters(s.curves);
  // Few sections lower the order in v: two sections at degree 3 give order 2, a ruled surface.
  int k = std::min(order, count);
  std::vector<double> knots;
  // A template needs at least 2 * order knots, which leaves at least `order` poles in v; a shorter
  // one is ignored.
  if (template_knots && n_template > 2 * order - 1) {
    k = order;
    knots = TemplateKnots(template_knots, n_template);
  } else {
    knots.assign(static_cast<size_t>(k), 0.0);
    // Each interior knot is the mean of k - 1 successive parameters. With k = 4 and parameters 0,
    // 0.2, 0.5, 0.7, 1 there is one, 1.4 / 3 = 0.467. The 4 + 1 + 4 knots then give five poles for
    // five sections, so the fit interpolates.
    for (int j = 1; j + k <= count; ++j) {
      double sum = 0.0;
      for (int i = j; i < j + k - 1; ++i) sum += v[static_cast<size_t>(i)];
      knots.push_back(sum / (k - 1));
    }
    knots.insert(knots.end(), static_cast<size_t>(k), 1.0);
  }
  const int nv = static_cast<int>(knots.size()) - k;
  // A template may give fewer poles than sections, which makes a least-squares fit, but not more.
  if (nv < k || nv > count) return -2;
  const int nu = s.curves[0]->num_poles;
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < count; ++i) rows.push_back(BasisRow(nv, k, knots.data(), v[static_cast<size_t>(i)], 0, 0));
  std::vector<double> targets(static_cast<size_t>(count * nu * 4));
  for (int i = 0; i < count; ++i)
    std::copy(s.curves[static_cast<size_t>(i)]->poles, s.curves[static_cast<size_t>(i)]->poles + 4 * nu,
              targets.begin() + static_cast<long>(i * nu * 4));
  std::vector<int> free(static_cast<size_t>(nv));
  for (int j = 0; j < nv; ++j) free[static_cast<size_t>(j)] = j;
  std::vector<double> poles(static_cast<size_t>(nu * nv * 4), 0.0);
  if (!FitColumns(rows, free, targets, 4, nu, &poles, nv)) return -2;
  // Weights are fitted like coordinates and can come out zero or negative even from positive ones.
  // The negated test also rejects NaN.
  for (int j = 0; j < nu * nv; ++j)
    if (!(poles[static_cast<size_t>(4 * j + 3)] > 0.0)) return -2;
  return Finish(Surface(s.curves[0], k, knots, nv, poles), s.curves, v, tolerances, out);
}

// Fixes r_lo and r_hi rows of poles at the ends from given derivatives, then fits the remaining
// ones to the sections. It works on Cartesian poles, and the surface gets unit weights throughout.
int BSRF_loft_curves_constraint(BCURVE_DATA* const* sections, int count, const int* flags, const int* options,
                                const double* tolerances, int degree, const double* template_knots, int n_template,
                                int r_lo, int r_hi, const double* start_matrix, const double* end_matrix,
                                BSURF_DATA** out) {
  using namespace reckon_loft;
  (void)options;
  const int order = degree + 1;
  if (!out) return -2;
  *out = nullptr;
  // More than `order` rows at an end would ask for derivatives that vanish on a polynomial of that
  // order.
  if (!sections || count < 2 || order < 2 || order > kMaxOrder || r_lo < 0 || r_hi < 0 || r_lo > 9 || r_hi > 9 ||
      (r_lo > 0 && !start_matrix) || (r_hi > 0 && !end_matrix) || r_lo > order || r_hi > order)
    return -2;
  Copies s;
  if (!Compatible(sections, count, &s)) return -2;
  const std::vector<double> v = LoftParameters(s.curves);
  std::vector<double> knots;
  if (template_knots && n_template > 2 * order - 1) {
    knots = TemplateKnots(template_knots, n_template);
  } else {
    knots.assign(static_cast<size_t>(order), 0.0);
    for (int i = 1; i + 1 < count; ++i) {
      // flags[i] sets how often an interior section's parameter becomes a knot, at most order - 1
      // times; the entries of the first and last section are not read. Without flags there are no
      // interior knots and v has a single polynomial span.
      const int m = flags ? std::min(flags[i], order - 1) : 0;
      for (int j = 0; j < m; ++j) knots.push_back(v[static_cast<size_t>(i)]);
    }
    knots.insert(knots.end(), static_cast<size_t>(order), 1.0);
  }
  const int nv = static_cast<int>(knots.size()) - order, nu = s.curves[0]->num_poles;
  // The poles fixed from the two ends must not overlap.
  if (nv < order || r_lo + r_hi > nv) return -2;
  std::vector<double> poles(static_cast<size_t>(nu * nv * 3), 0.0);
  // The fixed end poles from the derivatives: a lower-triangular system at
  // each end.
  auto fix_end = [&](bool at_start, int r, const double* matrix) {
    const double t = at_start ? 0.0 : 1.0;
    std::vector<std::vector<double>> d;
    for (int q = 0; q < r; ++q) d.push_back(BasisRow(nv, order, knots.data(), t, r - 1, q));
    for (int col = 0; col < nu; ++col)
      for (int q = 0; q < r; ++q) {
        const int j = at_start ? q : nv - 1 - q;
        const double diag = d[static_cast<size_t>(q)][static_cast<size_t>(j)];
        // Without a usable diagonal the pole is not determined by its derivative, and the loft
        // fails.
        if (!(std::fabs(diag) > 1e-300)) return false;
        for (int c = 0; c < 3; ++c) {
          double x = matrix[col * kRowSize + 3 * q + c];
          for (int p = 0; p < q; ++p) {
            const int jp = at_start ? p : nv - 1 - p;
            x -= d[static_cast<size_t>(q)][static_cast<size_t>(jp)] * poles[static_cast<size_t>((col * nv + jp) * 3 + c)];
          }
          poles[static_cast<size_t>((col * nv + j) * 3 + c)] = x / diag;
        }
      }
    return true;
  };
  if (!fix_end(true, r_lo, start_matrix) || !fix_end(false, r_hi, end_matrix)) return -2;
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < count; ++i) rows.push_back(BasisRow(nv, order, knots.data(), v[static_cast<size_t>(i)], 0, 0));
  std::vector<double> targets(static_cast<size_t>(count * nu * 3));
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < nu; ++j) Pole(s.curves[static_cast<size_t>(i)], j, &targets[static_cast<size_t>((i * nu + j) * 3)]);
  std::vector<int> free;
  // With order 4, five sections and single interior knots there are 7 poles in v; two fixed at
  // each end leave three free, one for each interior section.
  for (int j = r_lo; j < nv - r_hi; ++j) free.push_back(j);
  // The end sections stay in the fit, but a pole row fixed from a matrix is not pulled towards
  // them. A matrix position that differs from its section shows up in the deviation Finish
  // measures.
  if (!FitColumns(rows, free, targets, 3, nu, &poles, nv)) return -2;
  std::vector<double> homogeneous(static_cast<size_t>(nu * nv * 4));
  for (int j = 0; j < nu * nv; ++j) {
    for (int c = 0; c < 3; ++c) homogeneous[static_cast<size_t>(4 * j + c)] = poles[static_cast<size_t>(3 * j + c)];
    homogeneous[static_cast<size_t>(4 * j + 3)] = 1.0;
  }
  return Finish(Surface(s.curves[0], order, knots, nv, homogeneous), s.curves, v, tolerances, out);
}

}  // extern "C"
