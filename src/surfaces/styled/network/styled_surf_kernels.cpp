// Records, basis evaluation, constrained least-squares fits, interpolation
// and end conditions of the curve-network fitter.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/lsfit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_knots.h"
#include "reckon/bsurface_ops.h"
#include "reckon/foot_search.h"
#include "shapes/ffu_compatible.h"
#include "shapes/ffu_matrix.h"
#include "shapes/ffu_records.h"
#include "surfaces/styled/network/styled_surf.h"
#include "surfaces/styled/blend/stybld_knots.h"

namespace {

// Supplies the numerical layer under the curve-network fitter: creating and evaluating B-curve and
// B-surface records, inserting knots, turning end derivatives into end poles, and solving for the
// remaining poles. Fitting and interpolation share one scheme: the poles at both ends are fixed
// first, their contribution is moved to the right-hand side, and a dense linear system gives the
// free poles between them. Fitting solves a least-squares system with optional exact points, while
// interpolation solves a square one. Poles are three doubles during the solve and four, with a
// weight, in the records. Failure is reported as -2 or a null pointer.
constexpr double kKnotTol = 1e-10;
constexpr double kPointTol = 1e-10;
constexpr int kMaxOrder = 32;

double* PoolDoubles(size_t n) { return static_cast<double*>(SM_alloc(n * sizeof(double))); }

// Values not within the knot tolerance of a knot of the vector, nor of an
// earlier kept value.
std::vector<double> NewKnots(const double* knots, int n_knots, const double* values, int count) {
  // Returns the kept values in ascending order. With 0.5 already among the knots, the values {0.7,
  // 0.5, 0.2, 0.7} give {0.2, 0.7}.
  std::vector<double> kept;
  for (int i = 0; i < count; ++i) {
    const double t = values[i];
    const auto near = [t](double k) { return std::fabs(k - t) <= kKnotTol; };
    if (std::any_of(knots, knots + n_knots, near) || std::any_of(kept.data(), kept.data() + kept.size(), near))
      continue;
    kept.push_back(t);
  }
  // On the data, not the vector's iterators, whose comparison the library
  // would export.
  std::sort(kept.data(), kept.data() + kept.size());
  return kept;
}

// A non-rational B-curve of the poles (three doubles each).
BCURVE_DATA* CurveOfPoles(int order, const double* knots, int n_knots, const std::vector<double>& poles) {
  // The pole count comes from the array's length, so it must equal n_knots - order, the count
  // curvenet_create_bcurve derives and reads.
  const size_t n = poles.size() / 3;
  std::vector<double> homogeneous(4 * n);
  for (size_t i = 0; i < n; ++i) {
    Vorn::Math::copy(poles.data() + 3 * i, homogeneous.data() + 4 * i);
    homogeneous[4 * i + 3] = 1.0;
  }
  return curvenet_create_bcurve(order, n_knots, 0, 0, knots, homogeneous.data());
}

// Curve derivatives up to order at t, three doubles each.
bool CurveDerivs(const BCURVE_DATA& curve, int order, double t, double* out) {
  return BCEV_evaluate(&curve, order, t, out) == 0;
}

}  // namespace

// ---- records ---------------------------------------------------------------

BCURVE_DATA* curvenet_create_bcurve(int order, int n_knots, int rational, int header, const double* knots,
                                    const double* poles) {
  // Input poles have four doubles each even for a non-rational curve, whose fourth value is
  // ignored and set to 1. Fewer poles than the order is refused with null.
  const int n = n_knots - order;
  if (order < 1 || n < order || !knots || !poles) return nullptr;
  Vorn::PoolArray<double> k(PoolDoubles(static_cast<size_t>(n_knots)));
  Vorn::PoolArray<double> p(PoolDoubles(4 * static_cast<size_t>(n)));
  if (!k.get() || !p.get()) return nullptr;
  std::memcpy(k.get(), knots, sizeof(double) * static_cast<size_t>(n_knots));
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) p[4 * i + c] = poles[4 * i + c];
    p[4 * i + 3] = rational ? poles[4 * i + 3] : 1.0;
  }
  BCURVE_DATA* curve = BCEV_from_nurb(order, n, k.get(), p.get());
  if (!curve) return nullptr;
  // The record owns the arrays from here on. Before this point the holders free them on any early
  // return, so releasing them earlier would leak when the record cannot be made.
  k.release();
  p.release();
  curve->flag = header;
  return curve;
}

BSURF_DATA* curvenet_create_bsurf(int order_u, int order_v, const double* knots_u, const double* knots_v,
                                  int n_knots_u, int n_knots_v, int header_1, int header_2, int rational,
                                  const double* poles) {
  (void)header_1;
  (void)header_2;
  // Input poles run fastest in u, pole (i, j) being number j * nu + i, and have four doubles if
  // rational and three otherwise. This differs from curvenet_create_bcurve, which expects four in
  // both cases.
  const int nu = n_knots_u - order_u, nv = n_knots_v - order_v;
  if (order_u < 1 || order_v < 1 || nu < order_u || nv < order_v || !knots_u || !knots_v || !poles) return nullptr;
  Vorn::PoolArray<double> ku(PoolDoubles(static_cast<size_t>(n_knots_u)));
  Vorn::PoolArray<double> kv(PoolDoubles(static_cast<size_t>(n_knots_v)));
  // Zeroed so that free_rows can walk all nv entries even if an allocation fails halfway. The
  // holder frees the array of pointers but not the rows, which is why failure paths call free_rows
  // themselves.
  Vorn::PoolArray<double*> rows(static_cast<double**>(SM_calloc(static_cast<size_t>(nv), sizeof(double*))));
  if (!ku.get() || !kv.get() || !rows.get()) return nullptr;
  std::memcpy(ku.get(), knots_u, sizeof(double) * static_cast<size_t>(n_knots_u));
  std::memcpy(kv.get(), knots_v, sizeof(double) * static_cast<size_t>(n_knots_v));
  const int stride = rational ? 4 : 3;
  const auto free_rows = [&] {
    for (int j = 0; j < nv; ++j) SM_free(rows[static_cast<size_t>(j)]);
  };
  for (int j = 0; j < nv; ++j) {
    double* row = PoolDoubles(4 * static_cast<size_t>(nu));
    if (!row) {
      free_rows();
      return nullptr;
    }
    rows[static_cast<size_t>(j)] = row;
    for (int i = 0; i < nu; ++i) {
      const double* q = poles + static_cast<size_t>(stride) * (static_cast<size_t>(j) * nu + i);
      for (int c = 0; c < 3; ++c) row[4 * i + c] = q[c];
      row[4 * i + 3] = rational ? q[3] : 1.0;
    }
  }
  const int header[6] = {nu, nv, order_u, order_v, 0, 0};
  BSURF_DATA* surface = ev43p0(header, ku.get(), kv.get(), rows.get());
  if (!surface) {
    free_rows();
    return nullptr;
  }
  // The record took the knots and freed the rows with their array.
  ku.release();
  kv.release();
  rows.release();
  return surface;
}

int curvenet_eval_basis(int order, const double* knots, int n_knots, const double* params, int n_params,
                        int n_derivs, int* spans, double* values) {
  // Writes, for each parameter, the index of the first pole with a nonzero basis function and the
  // order values that belong to it and its successors. These are values of the derivative numbered
  // n_derivs and no lower ones; 0 gives the basis functions themselves.
  const int n = n_knots - order;
  if (order < 1 || order > kMaxOrder || n < order || n_params < 0 || n_derivs < 0 || !knots || !spans || !values)
    return -2;
  std::vector<double> ders(static_cast<size_t>((n_derivs + 1) * order));
  for (int i = 0; i < n_params; ++i) {
    const int span = NUM_bspline_find_span(n, order, knots, params[i], false);
    NUM_bspline_basis_derivs(span, params[i], order, knots, n_derivs, ders.data());
    // The span index is that of the last pole involved. For order 4 and span 5 the first is 2, and
    // the values belong to poles 2 to 5.
    spans[i] = span - order + 1;
    std::memcpy(values + static_cast<size_t>(i) * order, ders.data() + static_cast<size_t>(n_derivs) * order,
                sizeof(double) * static_cast<size_t>(order));
  }
  return 0;
}

int curvenet_eval_bsurf(const BSURF_DATA* surface, double u, double v, int order, double* out) {
  if (!surface || !out || order < 0 || order > 3) return -2;
  double e[30];
  if (ev4300(surface, u, v, order, e) != 0) return -2;
  // The evaluator gives Suu, Svv, Suv; the record holds Suu, Suv, Svv.
  const int counts[4] = {3, 9, 18, 30};
  std::memcpy(out, e, sizeof(double) * static_cast<size_t>(counts[order]));
  // Vectors 4 and 5 change places, while third derivatives keep the evaluator's order.
  if (order >= 2) {
    std::memcpy(out + 12, e + 15, sizeof(double) * 3);
    std::memcpy(out + 15, e + 12, sizeof(double) * 3);
  }
  return 0;
}

void curvenet_bsurf_param_range(const BSURF_DATA* surface, double range[4]) {
  // The order is u low, v low, u high, v high. The domain ends at knot number num_poles, so knots
  // outside it are left out.
  range[0] = surface->knots_u[surface->order_u - 1];
  range[1] = surface->knots_v[surface->order_v - 1];
  range[2] = surface->knots_u[surface->num_poles_u];
  range[3] = surface->knots_v[surface->num_poles_v];
}

BSURF_DATA* curvenet_copy_bsurf(const BSURF_DATA* surface) {
  if (!surface) return nullptr;
  double range[4];
  curvenet_bsurf_param_range(surface, range);
  SURF shell{};
  shell.kind = SURF_BSURF;
  shell.data = const_cast<BSURF_DATA*>(surface);
  // The box wants both u limits before both v limits, unlike the range above. Covering the full
  // domain makes the result a copy of the whole surface.
  double box[4] = {range[0], range[2], range[1], range[3]};
  return em4341(&shell, box);
}

void curvenet_project_point_on_curve(const double point[3], const OZ_CURVE_struct_s* curve, double foot[3],
                                     double* t, bool* failed) {
  using Vorn::Math::copy;
  *failed = true;
  double limits[2];
  if (!curve || evcrvp(curve, limits) != 0) return;
  // The global foot is the start; the local search settles it.
  double start = limits[0], global[3];
  if (EVC_ask_closest_point(curve, point, 0, &start, global) != 0) return;
  double param = start, tangent[3];
  int status = -1;
  // A status other than 1 discards the local result. The local search may have written to foot and
  // param by then, so both are put back to the global answer.
  if (em015a(curve, point, start, &param, foot, tangent, &status) != 0 || status != 1) {
    param = start;
    copy(global, foot);
  }
  // A caller that needs just the foot may pass null for t.
  if (t) *t = param;
  *failed = false;
}

bool curvenet_is_point_curve(const OZ_CURVE_struct_s* curve) {
  if (!curve) return false;
  if (curve->type == OZ_CURVE_POINT) return true;
  double limits[2], p[3][3];
  if (evcrvp(curve, limits) != 0) return false;
  // The midpoint is tested along with the ends because a closed curve also has coincident ends.
  // Three samples decide, not the curve's whole extent.
  const double at[3] = {limits[0], limits[1], 0.5 * (limits[0] + limits[1])};
  for (int i = 0; i < 3; ++i)
    if (evcrve(curve, 0, at[i], p[i]) != 0) return false;
  return Vorn::Math::distance(p[0], p[1]) <= kPointTol && Vorn::Math::distance(p[0], p[2]) <= kPointTol &&
         Vorn::Math::distance(p[1], p[2]) <= kPointTol;
}

// The result counts spans from the start of the domain. For degree 3 and knots 0, 0, 0, 0, 0.25,
// 1, 1, 1, 1 the widths are 0.25 and 0.75 and the result is 1. The first of equal widths wins, and
// -2 means that no span has positive width.
int curvenet_find_widest_span(const double* knots, int n_knots, int degree) {
  const int n_poles = n_knots - degree - 1;
  int best = -2;
  double width = 0.0;
  for (int i = degree; i < n_poles; ++i) {
    const double w = knots[i + 1] - knots[i];
    if (w > width) width = w, best = i - degree;
  }
  return best;
}

// ---- knots -----------------------------------------------------------------

int curvenet_insert_bcurve_knots(BCURVE_DATA* curve, const double* values, int count) {
  if (!curve) return -2;
  for (int i = 0; i < count; ++i) {
    const double t = values[i];
    // Read again in every pass because the previous insertion changed the knots. This also drops
    // repeated input values, since the first one is then found in the curve. If an insertion
    // fails, the earlier ones stay.
    const double* k = curve->knots;
    if (std::any_of(k, k + curve->num_poles + curve->order, [t](double x) { return std::fabs(x - t) <= kKnotTol; }))
      continue;
    if (bc_add_m_knot(curve, t, 1) != 0) return -2;
  }
  return 0;
}

void curvenet_insert_bsurf_u_knots(BSURF_DATA* surface, int count, const double* knots) {
  Vorn::ModlSurface::Styled::InsertSurfaceKnots(surface, true, count, knots);
}

int curvenet_insert_bsurf_knots(BSURF_DATA* surface, bool direction_u, const double* values, int count) {
  if (!surface || count < 0) return -2;
  const double* knots = direction_u ? surface->knots_u : surface->knots_v;
  const int n_knots =
      direction_u ? surface->num_poles_u + surface->order_u : surface->num_poles_v + surface->order_v;
  const std::vector<double> kept = NewKnots(knots, n_knots, values, count);
  if (!kept.empty()) {
    if (direction_u)
      curvenet_insert_bsurf_u_knots(surface, static_cast<int>(kept.size()), kept.data());
    else
      STYBLD_insert_v_knots(surface, static_cast<int>(kept.size()), kept.data());
  }
  // The evaluation data is set up again even when no knot was new, so a successful return leaves
  // the surface ready to evaluate.
  return FFU_init_bsrf_for_evaluation(surface) == 0 ? 0 : -2;
}

int curvenet_make_bsurfs_compatible(BSURF_DATA** surfaces, int count, int min_order_u, int min_order_v) {
  if (!surfaces || count < 1) return -2;
  // Both orders are settled over all surfaces before any is raised, so one pass is enough.
  // Surfaces of orders 3 and 5 with a minimum of 4 are all raised to 5.
  int order_u = min_order_u, order_v = min_order_v;
  for (int i = 0; i < count; ++i) {
    if (!surfaces[i]) return -2;
    order_u = std::max(order_u, surfaces[i]->order_u);
    order_v = std::max(order_v, surfaces[i]->order_v);
  }
  for (int i = 0; i < count; ++i) {
    if (surfaces[i]->order_u >= order_u && surfaces[i]->order_v >= order_v) continue;
    BSURF_DATA* raised = em4350(surfaces[i], order_u, order_v);
    if (!raised) return -2;
    // The raised surface replaces the old record in the caller's array, so a pointer kept from
    // before the call must not be used. Replacements already made stay in place if a later step
    // fails.
    ev4350(surfaces[i]);
    surfaces[i] = raised;
  }
  if (FFU_make_BSURFs_compatible(surfaces, count, 1) != 0 || FFU_make_BSURFs_compatible(surfaces, count, 0) != 0)
    return -2;
  return 0;
}

// ---- structure checks ------------------------------------------------------

bool curvenet_rows_nonzero(const double* const* matrix, int rows, int columns) {
  // The comparison with zero is exact: an entry of any size, however small, makes the row count as
  // nonzero.
  for (int i = 0; i < rows; ++i)
    if (std::all_of(matrix[i], matrix[i] + columns, [](double x) { return x == 0.0; })) return false;
  return true;
}

bool curvenet_matrix_nonsingular(const double* const* matrix, int size) {
  // A cheap structural test that finds a row or column of zeros, such as a free pole that no
  // sample reaches. The matrix {{1, 1}, {1, 1}} passes although it is singular, so the solver's
  // status must still be checked.
  if (!curvenet_rows_nonzero(matrix, size, size)) return false;
  for (int j = 0; j < size; ++j) {
    bool any = false;
    for (int i = 0; i < size && !any; ++i) any = matrix[i][j] != 0.0;
    if (!any) return false;
  }
  return true;
}

int curvenet_arc_length_factors(const double d1[3], const double d2[3], const double d3[3], int order, double s[3]) {
  using Vorn::Math::dot;
  const double l2 = dot(d1, d1);
  // The squared length is compared, so a derivative shorter than 1e-5 is refused before the
  // divisions below.
  if (l2 < 1e-10) return -2;
  const double l = std::sqrt(l2);
  // These are the first, second and third derivatives of the curve parameter by arc length, got by
  // the chain rule. For d1 = (2, 0, 0) and d2 = (1, 0, 0), s[0] = 0.5 and s[1] = -2 / 16 = -0.125.
  // Entries above the requested order are not written.
  s[0] = 1.0 / l;
  if (order >= 2) s[1] = -dot(d1, d2) / (l2 * l2);
  if (order >= 3) {
    const double a = dot(d1, d2);
    s[2] = ((-dot(d2, d2) - dot(d1, d3)) * l2 + 4.0 * a * a) / (l2 * l2 * l2 * l);
  }
  return 0;
}

// ---- end conditions --------------------------------------------------------

int curvenet_end_poles_from_derivs(const double* derivs, int count, int degree, int n_poles, const double* knots,
                                   bool at_start, double* poles) {
  // Solves the derivative relations at a curve end for one pole after another. count includes the
  // point itself, so count = 3 means point, first and second derivative. Poles come out from the
  // end inward: at the far end the first one written is the curve's last pole.
  const int p = degree;
  if (count < 1 || count > 4 || count - 1 > p || count > n_poles || !derivs || !knots || !poles) return -2;
  // The end relations at the start; the end is the start of the reversed
  // curve: knots mirrored, odd derivatives turned round.
  const int n_knots = n_poles + p + 1;
  // Negating as well as reversing keeps the mirrored knots ascending, so knots 0, 0, 0.3, 1, 1
  // become -1, -1, -0.3, 0, 0.
  std::vector<double> t(static_cast<size_t>(n_knots));
  for (int i = 0; i < n_knots; ++i) t[static_cast<size_t>(i)] = at_start ? knots[i] : -knots[n_knots - 1 - i];
  double d[4][3];
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) d[i][c] = (at_start || i % 2 == 0 ? 1.0 : -1.0) * derivs[3 * i + c];
  double* P[4] = {poles, poles + 3, poles + 6, poles + 9};
  Vorn::Math::copy(d[0], P[0]);
  // For a cubic on knots 0, 0, 0, 0, 1, 1, 1, 1 with D0 = 0, D1 = 3 and D2 = 6, P1 = 0 + 1 * 3 / 3
  // = 1 and P2 = 1 + 1 * (3 + 1 * 6 / 2) / 3 = 3. Each pole builds on the one before it, so the
  // order of these steps matters.
  if (count >= 2) {
    const double delta1 = t[p + 1] - t[1];
    // A zero knot difference leaves the relation without a solution for this pole.
    if (!(delta1 != 0.0)) return -2;
    for (int c = 0; c < 3; ++c) P[1][c] = P[0][c] + delta1 * d[1][c] / p;
  }
  if (count >= 3) {
    const double small1 = t[p + 1] - t[p], delta2 = t[p + 2] - t[p];
    if (!(delta2 != 0.0)) return -2;
    for (int c = 0; c < 3; ++c) P[2][c] = P[1][c] + delta2 * (d[1][c] + small1 * d[2][c] / (p - 1)) / p;
    if (count >= 4) {
      const double delta3 = t[p + 3] - t[p];
      if (!(delta3 != 0.0)) return -2;
      for (int c = 0; c < 3; ++c)
        P[3][c] =
            P[2][c] +
            delta3 * (d[1][c] + ((small1 + delta2) * d[2][c] + small1 * delta2 * d[3][c] / (p - 2)) / (p - 1)) / p;
    }
  }
  return 0;
}

int curvenet_set_bcurve_end_geometry(BCURVE_DATA* curve, const double target[12], int order, bool at_start) {
  using namespace Vorn::Math;
  // Sets the poles next to an end so that the curve takes a given tangent and given second and
  // third derivatives by arc length, while the end point stays. The first row of target is not
  // read, and T should have unit length for the projection below to hold.
  if (!curve || order < 0 || order > 3) return -2;
  if (order == 0) return 0;
  const int n = curve->num_poles, k = curve->order, p = k - 1;
  // The end point and order further poles are needed, and the degree must allow a derivative of
  // that order.
  if (order > p || order + 1 > n) return -2;
  const double t = at_start ? curve->knots[k - 1] : curve->knots[n];
  double c[12] = {};
  if (!CurveDerivs(*curve, std::min(order, 3), t, c)) return -2;
  const double* c1 = c + 3;
  const double* T = target + 3;
  const double* K = target + 6;
  const double* J = target + 9;
  double d[4][3];
  const int end = at_start ? 0 : n - 1;
  for (int i = 0; i < 3; ++i) d[0][i] = curve->poles[4 * end + i] / curve->poles[4 * end + 3];
  // The length of the new first derivative is the current one's component along T. With T = (1, 0,
  // 0) and c1 = (3, 4, 0) it becomes (3, 0, 0), so the existing curve must already have a sensible
  // speed at this end.
  const double speed = dot(T, c1);
  for (int i = 0; i < 3; ++i) d[1][i] = speed * T[i];
  if (order >= 2) {
    double s[3] = {0, 0, 0};
    if (curvenet_arc_length_factors(c1, c + 6, c + 9, order, s) != 0 || std::fabs(s[0]) < 1e-10) return -2;
    const double l2 = dot(c1, c1);
    // The chain rule turned round: K = c'' * s[0]^2 + c' * s[1], and 1 / s[0]^2 is l2. The third
    // derivative is found likewise and uses d[2], so it has to come second.
    for (int i = 0; i < 3; ++i) d[2][i] = (K[i] - s[1] * d[1][i]) * l2;
    if (order >= 3) {
      const double s13 = s[0] * s[0] * s[0];
      for (int i = 0; i < 3; ++i) d[3][i] = (J[i] - 3.0 * s[0] * s[1] * d[2][i] - s[2] * d[1][i]) / s13;
    }
  }
  double poles[12];
  if (curvenet_end_poles_from_derivs(&d[0][0], order + 1, p, n, curve->knots, at_start, poles) != 0) return -2;
  // Starts at 1 because the end pole stays as it was. The poles were computed without weights,
  // hence the weight of 1.
  for (int j = 1; j <= order; ++j) {
    double* q = curve->poles + 4 * (at_start ? j : n - 1 - j);
    for (int i = 0; i < 3; ++i) q[i] = poles[3 * j + i];
    q[3] = 1.0;
  }
  return 0;
}

// ---- fitting kernels -------------------------------------------------------

namespace Vorn::ModlSurface::Styled {

using Vorn::Math::copy;

// Basis values of a list of parameters, stored as order values per parameter with the index of the
// first pole they belong to. N gives zero for a pole outside that band, so callers can ask for any
// pole.
struct StyledNet::Basis {
  int order = 0;
  std::vector<int> spans;
  std::vector<double> values;
  double N(int row, int pole) const {
    const int j = pole - spans[static_cast<size_t>(row)];
    return j >= 0 && j < order ? values[static_cast<size_t>(row) * order + j] : 0.0;
  }
};

// Working data of one constrained fit with f free poles and r exact points. normal is f by f,
// constraints r by f, and full is the square system of size f + r; the right-hand sides have three
// doubles per row, one per coordinate.
struct StyledNet::System {
  int f = 0, r = 0;
  Vorn::FFUMatrix normal, constraints, full;
  std::vector<double> normal_rhs, constraint_rhs, full_rhs;
};

int StyledNet::SetBasicSystem(int order, const double* knots, int n_knots, const double* params, int n,
                              Basis* basis) {
  basis->order = order;
  basis->spans.assign(static_cast<size_t>(std::max(n, 0)), 0);
  basis->values.assign(static_cast<size_t>(std::max(n, 0)) * order, 0.0);
  // An empty list, as for a fit without exact points, ends here, so its params may be null.
  if (n == 0) return 0;
  return curvenet_eval_basis(order, knots, n_knots, params, n, 0, basis->spans.data(), basis->values.data());
}

int StyledNet::SetConstrBasicSystem(int order, const double* knots, int n_knots, const double* params, int n,
                                    Basis* basis) {
  return SetBasicSystem(order, knots, n_knots, params, n, basis);
}

void StyledNet::SetFitMatrix(const Basis& basis, const double* samples, const double* poles, int n_poles, int b,
                             int c, System* system) {
  // Poles below b and from n_poles - c on are fixed. With n_poles = 6, b = 2 and c = 1 the free
  // ones are 2 to 4, and column 0 of the system stands for pole 2.
  const int f = n_poles - b - c;
  double** a = system->normal.get();
  system->normal_rhs.assign(3 * static_cast<size_t>(f), 0.0);
  const int k = basis.order;
  for (size_t j = 0; j < basis.spans.size(); ++j) {
    const int row = static_cast<int>(j);
    // The sample less its fixed poles' share.
    double q[3] = {samples[3 * j], samples[3 * j + 1], samples[3 * j + 2]};
    for (int s = basis.spans[j]; s < basis.spans[j] + k; ++s) {
      if (s >= b && s < n_poles - c) continue;
      const double w = basis.N(row, s);
      for (int e = 0; e < 3; ++e) q[e] -= w * poles[3 * s + e];
    }
    // Adds this sample's products to the normal matrix and right-hand side. Both loops are limited
    // to the order poles the sample touches, and the sums require a matrix that starts at zero.
    for (int i = std::max(basis.spans[j], b); i < std::min(basis.spans[j] + k, n_poles - c); ++i) {
      const double ni = basis.N(row, i);
      for (int s = std::max(basis.spans[j], b); s < std::min(basis.spans[j] + k, n_poles - c); ++s)
        a[i - b][s - b] += ni * basis.N(row, s);
      for (int e = 0; e < 3; ++e) system->normal_rhs[3 * static_cast<size_t>(i - b) + e] += ni * q[e];
    }
  }
}

void StyledNet::SetConstrFitMatrix(const Basis& basis, const double* points, const double* poles, int n_poles, int b,
                                   int c, System* system) {
  const int r = system->r;
  system->constraint_rhs.assign(3 * static_cast<size_t>(r), 0.0);
  // One row per exact point, made of the basis values at its free poles. Fixed poles have known
  // values, so their share goes to the right-hand side as it does for the samples.
  for (int j = 0; j < r; ++j) {
    double q[3] = {points[3 * j], points[3 * j + 1], points[3 * j + 2]};
    for (int s = basis.spans[static_cast<size_t>(j)]; s < basis.spans[static_cast<size_t>(j)] + basis.order; ++s) {
      const double w = basis.N(j, s);
      if (s >= b && s < n_poles - c)
        system->constraints.get()[j][s - b] = w;
      else
        for (int e = 0; e < 3; ++e) q[e] -= w * poles[3 * s + e];
    }
    for (int e = 0; e < 3; ++e) system->constraint_rhs[3 * static_cast<size_t>(j) + e] = q[e];
  }
}

int StyledNet::SetConstraintSystem(System* system) {
  const int f = system->f, r = system->r, m = f + r;
  // A free pole that no sample touches gives a zero row here, and the fit is refused even if an
  // exact point would reach that pole.
  if (!curvenet_matrix_nonsingular(system->normal.get(), f)) return -2;
  if (r > 0 && !curvenet_rows_nonzero(system->constraints.get(), r, f)) return -2;
  system->full = Vorn::FFUMatrix(FFU_construct_matrix_ff(m, m));
  if (!system->full.get()) return -2;
  // The layout is the normal matrix at top left, the constraint rows below it, their transpose at
  // its right and zeros in the corner. The extra r unknowns are Lagrange multipliers, which make
  // the exact points hold while the sample error is minimised. With f = 3 and r = 1 the system is
  // 4 by 4.
  double** full = system->full.get();
  system->full_rhs.assign(3 * static_cast<size_t>(m), 0.0);
  for (int i = 0; i < f; ++i) {
    for (int j = 0; j < f; ++j) full[i][j] = system->normal.get()[i][j];
    for (int e = 0; e < 3; ++e) system->full_rhs[3 * static_cast<size_t>(i) + e] = system->normal_rhs[3 * i + e];
  }
  for (int q = 0; q < r; ++q) {
    for (int j = 0; j < f; ++j) full[f + q][j] = full[j][f + q] = system->constraints.get()[q][j];
    for (int e = 0; e < 3; ++e)
      system->full_rhs[3 * static_cast<size_t>(f + q) + e] = system->constraint_rhs[3 * static_cast<size_t>(q) + e];
  }
  return curvenet_matrix_nonsingular(full, m) ? 0 : -2;
}

int StyledNet::FitBsplinePolesConstr(int order, const double* knots, int n_knots, const double* samples,
                                     const double* params, int n_samples, const double* constr_points,
                                     const double* constr_params, int n_constr, int b, int c, double* poles) {
  // poles is both input and output: the first b and last c must be set on entry, and those between
  // are overwritten. On failure the array is unchanged, since it is written after the solve.
  const int n = n_knots - order;
  System system;
  system.f = n - b - c;
  system.r = std::max(n_constr, 0);
  // Fewer exact points than free poles are allowed, so that at least one degree of freedom is left
  // for the samples.
  if (b < 0 || c < 0 || system.f < 1 || system.r >= system.f || n_samples < 0) return -2;
  Basis samples_basis, constr_basis;
  if (SetBasicSystem(order, knots, n_knots, params, n_samples, &samples_basis) != 0) return -2;
  if (SetConstrBasicSystem(order, knots, n_knots, constr_params, system.r, &constr_basis) != 0) return -2;
  system.normal = Vorn::FFUMatrix(FFU_construct_matrix_ff(system.f, system.f));
  if (!system.normal.get()) return -2;
  if (system.r > 0) {
    system.constraints = Vorn::FFUMatrix(FFU_construct_matrix_ff(system.r, system.f));
    if (!system.constraints.get()) return -2;
  }
  SetFitMatrix(samples_basis, samples, poles, n, b, c, &system);
  SetConstrFitMatrix(constr_basis, constr_points, poles, n, b, c, &system);
  if (SetConstraintSystem(&system) != 0) return -2;
  const int m = system.f + system.r;
  std::vector<double> x(3 * static_cast<size_t>(m));
  // The solver gets the matrix through its first row's address, which relies on the rows lying one
  // after another in a single block.
  if (SOLVE_lu_solver(m, system.full.get()[0], 3, system.full_rhs.data(), x.data()) != 0) return -2;
  // The first f rows of the solution are the free poles; the multipliers after them are not
  // needed.
  std::memcpy(poles + 3 * b, x.data(), sizeof(double) * 3 * static_cast<size_t>(system.f));
  return 0;
}

BCURVE_DATA* StyledNet::FitBsplineCurve(const double* samples, const double* params, int n_samples,
                                        const double* start_poles, const double* end_poles, int b, int c,
                                        const double* constr_points, const double* constr_params, int n_constr,
                                        int order, const double* knots, int n_knots) {
  const int n = n_knots - order;
  if (order < 1 || n < order || b < 0 || c < 0 || b + c > n) return nullptr;
  std::vector<double> poles(3 * static_cast<size_t>(n), 0.0);
  for (int i = 0; i < b; ++i) copy(start_poles + 3 * i, poles.data() + 3 * i);
  // End poles are given from the end inward, the order curvenet_end_poles_from_derivs writes them
  // in, so entry 0 becomes the last pole.
  for (int i = 0; i < c; ++i) copy(end_poles + 3 * i, poles.data() + 3 * (n - 1 - i));
  if (FitBsplinePolesConstr(order, knots, n_knots, samples, params, n_samples, constr_points, constr_params,
                            n_constr, b, c, poles.data()) != 0)
    return nullptr;
  return CurveOfPoles(order, knots, n_knots, poles);
}

int StyledNet::RefitBsplineCurve(BCURVE_DATA* curve, const double* samples, const double* params, int n_samples,
                                 const double* constr_points, const double* constr_params, int n_constr, int b,
                                 int c) {
  if (!curve) return -2;
  const int n = curve->num_poles;
  std::vector<double> poles(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int e = 0; e < 3; ++e) poles[3 * static_cast<size_t>(i) + e] = curve->poles[4 * i + e] / curve->poles[4 * i + 3];
  if (FitBsplinePolesConstr(curve->order, curve->knots, n + curve->order, samples, params, n_samples, constr_points,
                            constr_params, n_constr, b, c, poles.data()) != 0)
    return -2;
  // Copies back the free poles alone. The fixed ones keep their homogeneous values and weights
  // exactly, and a failed fit leaves the whole curve as it was.
  for (int i = b; i < n - c; ++i) {
    for (int e = 0; e < 3; ++e) curve->poles[4 * i + e] = poles[3 * static_cast<size_t>(i) + e];
    curve->poles[4 * i + 3] = 1.0;
  }
  return 0;
}

BCURVE_DATA* StyledNet::FitCurveWithEndConstr(const double* samples, const double* params, int n_samples,
                                              const double* start_geometry, const double* end_geometry, int b, int c,
                                              const double* constr_points, const double* constr_params, int n_constr,
                                              int order, const double* knots, int n_knots) {
  if (n_samples < 2 || b < 1 || c < 1) return nullptr;
  // The first fit holds just the end points, at the first and last samples. Its purpose is to give
  // the end derivatives a realistic length, which the next step reads before it turns them to the
  // required geometry.
  BCurveData curve(FitBsplineCurve(samples, params, n_samples, samples, samples + 3 * (n_samples - 1), 1, 1,
                                   constr_points, constr_params, n_constr, order, knots, n_knots));
  if (!curve.get()) return nullptr;
  if (b == 1 && c == 1) return curve.release();
  // With b = 3 this sets poles 1 and 2 from tangent and curvature data. A count of 1 passes order
  // 0, which changes nothing, so the geometry of that end is not read.
  if (curvenet_set_bcurve_end_geometry(curve.get(), start_geometry, b - 1, true) != 0) return nullptr;
  if (curvenet_set_bcurve_end_geometry(curve.get(), end_geometry, c - 1, false) != 0) return nullptr;
  // The poles set above are now held and the inner ones fitted again, because moving the end poles
  // spoiled the first fit nearby.
  if (RefitBsplineCurve(curve.get(), samples, params, n_samples, constr_points, constr_params, n_constr, b, c) != 0)
    return nullptr;
  return curve.release();
}

int StyledNet::BasicInterpolateSystem(int order, const double* knots, int n_knots, const double* points,
                                      const double* params, int n_points, int a, int b, double* poles) {
  const int n = n_knots - order, m = n - a - b;
  // The end conditions already fix all poles, so there is nothing to solve.
  if (m < 1) return 0;
  Basis basis;
  // Skips the first parameter, since the end poles already meet the first and last points. The m
  // inner points then match the m free poles and make the matrix square.
  if (SetBasicSystem(order, knots, n_knots, params + 1, m, &basis) != 0) return -2;
  Vorn::FFUMatrix matrix(FFU_construct_matrix_ff(m, m));
  if (!matrix.get()) return -2;
  std::vector<double> rhs(3 * static_cast<size_t>(m));
  for (int j = 0; j < m; ++j) {
    double q[3] = {points[4 * (j + 1)], points[4 * (j + 1) + 1], points[4 * (j + 1) + 2]};
    const int span = basis.spans[static_cast<size_t>(j)];
    for (int s = span; s < span + order; ++s) {
      const double w = basis.N(j, s);
      // Poles held by the end conditions move to the right-hand side, so poles must contain them
      // before this call.
      if (s >= a && s < n - b)
        matrix.get()[j][s - a] = w;
      else
        for (int e = 0; e < 3; ++e) q[e] -= w * poles[3 * s + e];
    }
    for (int e = 0; e < 3; ++e) rhs[3 * static_cast<size_t>(j) + e] = q[e];
  }
  (void)n_points;
  if (!curvenet_matrix_nonsingular(matrix.get(), m)) return -2;
  std::vector<double> x(rhs.size());
  if (SOLVE_lu_solver(m, matrix.get()[0], 3, rhs.data(), x.data()) != 0) return -2;
  std::memcpy(poles + 3 * a, x.data(), sizeof(double) * x.size());
  return 0;
}

BCURVE_DATA* StyledNet::InterpolateCurve(const double* points, const double* params, int n_points,
                                         const double* start_derivs, const double* end_derivs, int a, int b,
                                         const double* knots, int n_knots, int order) {
  if (a > 4 || b > 4 || a < 1 || b < 1 || order < 1) return nullptr;
  // Each end gives a or b poles and each inner point one more, so the counts have to fit exactly.
  // Five points with a = b = 3 need n = 3 + 3 + 3 = 9 poles, which at order 4 means 13 knots.
  const int n = n_knots - order, m = n - a - b;
  if (m < 0 || n_points != m + 2) return nullptr;
  std::vector<double> poles(3 * static_cast<size_t>(n), 0.0);
  const double* first = points;
  const double* last = points + 4 * (n_points - 1);
  // The end rows with their point made the data point.
  double rows[12];
  if (start_derivs) {
    std::memcpy(rows, start_derivs, sizeof(double) * 3 * static_cast<size_t>(a));
    copy(first, rows);
    if (curvenet_end_poles_from_derivs(rows, a, order - 1, n, knots, true, poles.data()) != 0) return nullptr;
  } else {
    copy(first, poles.data());
  }
  if (end_derivs) {
    std::memcpy(rows, end_derivs, sizeof(double) * 3 * static_cast<size_t>(b));
    copy(last, rows);
    double end_poles[12];
    if (curvenet_end_poles_from_derivs(rows, b, order - 1, n, knots, false, end_poles) != 0) return nullptr;
    // The poles were computed from the end inward, so they are laid down backwards from the last
    // place.
    for (int i = 0; i < b; ++i) copy(end_poles + 3 * i, poles.data() + 3 * (n - 1 - i));
  } else {
    copy(last, poles.data() + 3 * (n - 1));
  }
  if (BasicInterpolateSystem(order, knots, n_knots, points, params, n_points, a, b, poles.data()) != 0)
    return nullptr;
  return CurveOfPoles(order, knots, n_knots, poles);
}

int StyledNet::MakeKnotsGivenNumber(const double* params, int n_params, int order, int n_interior, double* knots) {
  const int m = n_params, k = order, j = n_interior;
  if (m < 1 || k < 1 || j < 0 || !params || !knots) return -2;
  for (int i = 0; i < k; ++i) knots[i] = 0.0, knots[k + j + i] = 1.0;
  for (int i = 1; i <= j; ++i) {
    // Places each interior knot at an even step through the parameter list, between two
    // neighbours. Six parameters 0, 0.2, 0.4, 0.6, 0.8, 1 with j = 3 have step 1.5: x = 1.5 gives
    // 0.1, x = 3 gives 0.4 and x = 4.5 gives 0.7. The end knots are fixed at 0 and 1, so the
    // parameters should ascend over that range.
    const double x = static_cast<double>(m) / (j + 1) * i;
    const int a = static_cast<int>(x);
    const double alpha = x - a;
    // a = 0 would read before the parameters.
    if (a < 1 || a >= m) return -2;
    knots[k + i - 1] = (1.0 - alpha) * params[a - 1] + alpha * params[a];
  }
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled
