// Boundary curves of the studio surface rebuilt on a reference curve's
// knots: a chain of B-curves re-approximated by collocation at the
// reference's Greville abscissae, with tangent or curvature conditions to
// a constraint sheet at either end. Parameters run over [0, 1].

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "curves/fit/tq_curve_factory.h"
#include "foundry/errors.h"
#include "numerics/between.h"
#include "numerics/interp.h"
#include "numerics/lsfit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/constraint_sheet.h"
#include "splinework/curve.h"
#include "surfaces/freeform/studio/studio.h"

namespace general_surf {
namespace {

// Fits one new B-curve through a chain of B-curves on a reference's knots, with optional tangent
// and curvature conditions at the ends. The C entry checks its arguments and calls Rebuild, which
// copies the reference, adds knots until there are poles enough for joins and end conditions, and
// picks one abscissa or derivative row per distinct pole. The chain is evaluated at the abscissae
// and the solved system yields the poles. Inputs are freed on success alone; after an error they
// still belong to the caller.
constexpr double kParamTol = 0.0001;
constexpr double kVanishing = 1e-10;

// Below 90 Rebuild does not raise a low reference to cubic, and below 42 ComputeEnd has no early
// return for a vanishing tangent.
int g_version = 90;

bool SameKnots(const BCURVE_DATA* a, const BCURVE_DATA* b) {
  if (a->order != b->order || a->num_poles != b->num_poles || (a->periodic != 0) != (b->periodic != 0)) return false;
  for (int i = 0; i < a->num_poles + a->order; ++i)
    if (std::fabs(a->knots[i] - b->knots[i]) > kParamTol) return false;
  return true;
}

double Knot(const BCURVE_DATA* c, int i) { return c->knots[i]; }

// A single span of degree 2 or less raised to a cubic (a new record).
BCURVE_DATA* RaisedToCubic(const BCURVE_DATA* reference) {
  const Vorn::ModlCurve::FFMBsplineCurveFactory to_math;
  std::unique_ptr<Vorn::ModlMath::BSplineCurve> curve(to_math.CreateAbsBsplineCurve(reference));
  if (!curve || !curve->elevateDegree(3 - curve->getDegree())) return nullptr;
  return Vorn::ModlCurve::TQBsplineCurveFactory().CreateAbsBsplineCurve(curve.get());
}

// Position of the chain at a global parameter.
void ChainPoint(int count, BCURVE_DATA* const* inputs, const double* joins, double t, double out[3]) {
  // The joins must rise, since the first segment that ends at or after t is taken. With one join
  // at 0.4, t = 0.7 becomes (0.7 - 0.4) / 0.6 = 0.5 on segment 1, while t = 0.4 is the end of
  // segment 0.
  for (int i = 0; i < count; ++i) {
    const double b0 = i == 0 ? 0.0 : joins[i - 1], b1 = i == count - 1 ? 1.0 : joins[i];
    double local = -1;
    if (std::fabs(t - b1) < kParamTol)
      local = 1.0;
    else if (t < b1 || i == count - 1)
      local = (t - b0) / (b1 - b0);
    if (local < 0 && i < count - 1) continue;
    double d[3];
    BCEV_evaluate(inputs[i], 0, local, d);
    Vorn::Math::copy(d, out);
    return;
  }
}

// Point and derivatives (up to order) of a B-curve through its evaluator curve.
void Evaluate(BCURVE_DATA* data, int order, double t, double* out) {
  OZ_CURVE_struct_s* curve = ev09p1(data);
  evcrve(curve, order, t, out);
  ev0951(curve);
}

// Element by element: iterator-range operations would export the standard
// library's iterator helpers.
void InsertAt(std::vector<double>& v, size_t at, double value) {
  v.push_back(value);
  for (size_t k = v.size() - 1; k > at; --k) std::swap(v[k], v[k - 1]);
}

// Moves abscissa j onto e, with its wrapped twin of a periodic curve.
void MoveAbscissa(std::vector<double>& g, const BCURVE_DATA* w, int j, double e) {
  g[static_cast<size_t>(j)] = e;
  if (!w->periodic) return;
  // The first order - 1 entries recur at the end, one period of 1 later. With 7 poles of order 4
  // entry 1 pairs with entry 5, so moving entry 5 to 0.9 sets entry 1 to -0.1.
  const int distinct = w->num_poles - w->order + 1;
  if (j < w->order - 1)
    g[static_cast<size_t>(j + distinct)] = e + 1;
  else if (j > w->num_poles - w->order)
    g[static_cast<size_t>(j - distinct)] = e - 1;
}

// The tangent of one end projected into the constraint's tangent plane and
// its second derivative. false when no direction can be found.
struct EndCondition {
  double first[3] = {0, 0, 0};
  double second[3] = {0, 0, 0};
};

// Takes a direction in the sheet's tangent plane from the input's tangent, else from the
// reference's, else across the offset between the two end points. The size comes from the input's
// own speed, so the reference lends direction alone.
bool ComputeEnd(BCURVE_DATA* input, double local, const BCURVE_DATA* reference, double end, int order, int constraint,
                double length, EndCondition& out) {
  double in[9] = {0}, ref[6] = {0};
  Evaluate(input, order, local, in);
  Evaluate(const_cast<BCURVE_DATA*>(reference), 1, end, ref);
  const double *p = in, *d1 = in + 3, *d2 = in + 6, *b = ref, *bt = ref + 3;
  const double l = Vorn::Math::length(d1);
  EVM_curv_eval_data_s at{};
  at.t = local;
  Vorn::Math::copy(p, at.point);
  Vorn::Math::copy(d1, at.d1);
  if (order > 1) Vorn::Math::copy(d2, at.d2);
  EVM_surf_eval_data_s surface{};
  // A kernel failure inside the sheet query is a failed end condition.
  if (Vorn::Error::KernelCode([&] { return em4335m(&at, constraint, order, &surface); }) != 0) return false;
  const double* n = surface.normal;
  const auto in_plane = [n](const double* v, double* t) {
    double c[3];
    Vorn::Math::cross(n, v, c);
    Vorn::Math::cross(c, n, t);
  };
  double t[3];
  in_plane(d1, t);
  if (Vorn::Math::length(t) < kVanishing) in_plane(bt, t);
  if (Vorn::Math::length(t) < kVanishing) {
    double pb[3];
    Vorn::Math::difference(p, b, pb);
    Vorn::Math::cross(n, pb, t);
  }
  if (!Vorn::Math::unit(t, kVanishing, t)) return false;
  // The input runs over [0, 1] on a piece covering length of the chain's range, so the chain rule
  // divides by length here and by its square below. A speed of 2 on length 0.4 becomes 5.
  Vorn::Math::scale(t, l / length, out.first);
  if (order < 2) return true;
  // The division by l below needs a nonzero tangent; here the second derivative stays zero
  // instead.
  if (g_version >= 42 && l < kVanishing) return true;
  double kappa = 0;
  if (em4335cm(&surface, t, &kappa) != 0) return false;
  // The input's acceleration along its tangent is kept, while the part along the normal is
  // replaced by l * l * kappa, that of a curve on the sheet.
  const double along = Vorn::Math::dot(d1, d2) / l;
  for (int i = 0; i < 3; ++i) out.second[i] = (t[i] * along + l * l * kappa * n[i]) / (length * length);
  return true;
}

// Frees the work records on every way out.
struct Work {
  BCURVE_DATA* curve = nullptr;
  BCURVE_DATA* raised = nullptr;
  ~Work() {
    ev0952(curve);
    ev0952(raised);
  }
};

// error must not be null here; the C entry sees to that. continuity gives the number of
// derivatives held at each end, and joins holds count - 1 rising parameters, not read for a single
// input.
BCURVE_DATA* Rebuild(int count, BCURVE_DATA** inputs, const double* joins, const BCURVE_DATA* reference,
                     const int continuity[2], const int constraints[2], int* error) {
  const int c0 = continuity[0], c1 = continuity[1];
  // 1. Nothing to do: the input already lies on the reference's knots.
  if (count == 1 && c0 + c1 == 0 && SameKnots(inputs[0], reference)) {
    BCURVE_DATA* copy = BCEV_copy(inputs[0]);
    ev0952(inputs[0]);
    return copy;
  }
  // 2.
  if (reference->periodic && (c0 || c1)) {
    *error = GENSURF_ERR_periodic_continuity;
    return nullptr;
  }
  // 3. A single span below cubic is raised.
  Work work;
  if (g_version >= 90 && reference->order < 4 && reference->num_poles == reference->order)
    work.raised = RaisedToCubic(reference);
  const BCURVE_DATA* ref = work.raised ? work.raised : reference;
  work.curve = BCEV_copy(ref);
  BCURVE_DATA* w = work.curve;
  if (!w) {
    *error = GENSURF_ERR_no_collocation;
    return nullptr;
  }
  // 4. Knots for the end conditions first, then spread over the range.
  int m = count + c0 + c1 + 1 - w->num_poles;
  // m counts the poles still needed: count + 1 for ends and joins, plus one per derivative held.
  // Two inputs with a tangent at both ends on a 4-pole cubic give 2 + 1 + 1 + 1 - 4 = 1. A tie
  // goes to the start, so that knot is placed with the bounds 0 and 0.5.
  for (int a = c0, b = c1; m > 0 && (a > 0 || b > 0); --m) {
    if (a >= b) {
      bc_add_m_knot(w, h128(0.0, std::min(Knot(w, w->order), 0.5)), 1);
      --a;
    } else {
      bc_add_m_knot(w, h128(std::max(Knot(w, w->num_poles - 1), 0.5), 1.0), 1);
      --b;
    }
  }
  // The rest of m is spread evenly: 3 knots aim at 0.25, 0.5 and 0.75. A target that falls on a
  // knot uses the span below it.
  for (int k = 1; k <= m; ++k) {
    const double d = static_cast<double>(k) / (m + 1);
    for (int l = 1; l < w->num_poles + w->order; ++l) {
      if (std::fabs(d - Knot(w, l)) < kParamTol || (Knot(w, l - 1) < d && d < Knot(w, l))) {
        bc_add_m_knot(w, h128(Knot(w, l - 1), Knot(w, l)), 1);
        break;
      }
    }
  }
  // 5. Greville abscissae; the entries of poles fixed by derivatives go to the ends.
  const int order = w->order;
  // An abscissa is the mean of the order - 1 knots after index i. A cubic on 0, 0, 0, 0, 0.5, 1,
  // 1, 1, 1 gives 0, 0.1667, 0.5, 0.8333, 1.
  std::vector<double> g(static_cast<size_t>(w->num_poles));
  for (int i = 0; i < w->num_poles; ++i) {
    double sum = 0;
    for (int k = i + 1; k <= i + order - 1; ++k) sum += Knot(w, k);
    g[static_cast<size_t>(i)] = order > 1 ? sum / (order - 1) : Knot(w, i);
  }
  // Step 7 leaves these entries out of the point rows and adds derivative rows instead, so the row
  // count still matches the poles.
  for (int i = 1; i <= c0; ++i) g[static_cast<size_t>(i)] = 0.0;
  for (int i = w->num_poles - 1 - c1; i < w->num_poles - 1; ++i) g[static_cast<size_t>(i)] = 1.0;
  if (w->periodic) {
    // A periodic list can start below 0. Its first entry above 0 is pulled to 0 and the twin to 1,
    // so the curve interpolates the chain's start.
    for (int i = 0; i < order - 1; ++i) {
      if (std::fabs(g[static_cast<size_t>(i)]) < kParamTol) break;
      if (g[static_cast<size_t>(i)] > 0) {
        g[static_cast<size_t>(i)] = 0.0;
        g[static_cast<size_t>(w->num_poles - order + i + 1)] = 1.0;
        break;
      }
    }
  }
  // 6. Join parameters become interpolation parameters.
  if (count == 2) {
    const double e = joins[0];
    for (size_t i = 0; i + 1 < g.size(); ++i) {
      if (std::fabs(g[i] - e) < kParamTol || std::fabs(g[i + 1] - e) < kParamTol) break;
      if (!(g[i] < e && e < g[i + 1])) continue;
      const int j = static_cast<int>(i);
      // The nearer neighbour moves onto the join, unless it is an end abscissa or the join falls
      // outside its pole's knots, which would make the system singular. For 0, 0.1667, 0.5,
      // 0.8333, 1 and a join at 0.4, the midpoint 0.3333 lies below, so 0.5 becomes 0.4.
      bool lower;
      if (e > 0.5 * (g[i] + g[i + 1]))
        lower = g[i + 1] >= 1 || e <= Knot(w, j + 1);
      else
        lower = !(g[i] <= 0 || e >= Knot(w, j + order));
      MoveAbscissa(g, w, lower ? j : j + 1, e);
      break;
    }
  } else if (count > 2) {
    // With exactly count - 1 free inner poles, and joins inside the knots of their poles, the
    // joins simply replace the inner abscissae.
    bool direct = !w->periodic && w->num_poles - c0 - c1 == count + 1;
    for (int j = 0; direct && j < count - 1; ++j)
      direct = Knot(w, c0 + 1 + j) < joins[j] && joins[j] < Knot(w, order + c0 + 1 + j);
    if (direct) {
      for (int j = 0; j < count - 1; ++j) g[static_cast<size_t>(c0 + 1 + j)] = joins[j];
    } else {
      // Otherwise a join claims the abscissa above it, which leaves the entries of earlier,
      // smaller joins in place.
      for (int r_i = 0; r_i < count - 1; ++r_i) {
        const double r = joins[r_i];
        for (size_t i = 0; i + 1 < g.size(); ++i) {
          if (std::fabs(r - g[i]) < kParamTol || std::fabs(r - g[i + 1]) < kParamTol) break;
          if (!(g[i] < r && r < g[i + 1])) continue;
          const int j = static_cast<int>(i);
          if (r > Knot(w, j + 1) && g[i + 1] < 1) {
            MoveAbscissa(g, w, j + 1, r);
          } else {
            // The upper neighbour cannot move, so the curve gains a knot and a pole, and g gains
            // an entry to stay in step.
            double lo, hi;
            if (r > Knot(w, j + 1)) {
              lo = std::max(g[i], Knot(w, j + 1));
              hi = 1.0;
            } else {
              lo = j == 0 ? Knot(w, j) : std::max(Knot(w, j), g[i - 1]);
              hi = g[i];
            }
            bc_add_m_knot(w, h128(lo, hi), 1);
            InsertAt(g, i + 1, r);
          }
          break;
        }
      }
    }
  }
  // 7. Point rows and derivative rows; factor the collocation system.
  std::vector<double> points;
  if (w->periodic) {
    const int wrapped = em0928(w->num_poles, order, w->knots);
    // Entries below 0 move to the back, one period up: -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25 becomes
    // 0, 0.25, 0.5, 0.75, 1, 1.25, 0.75. With 3 of 7 poles wrapped the first four are used,
    // without repeats.
    std::vector<double> rotated;
    for (double v : g)
      if (v >= 0) rotated.push_back(v);
    for (double v : g)
      if (v < 0) rotated.push_back(v + 1);
    for (int i = 0; i < w->num_poles - wrapped && i < static_cast<int>(rotated.size()); ++i)
      points.push_back(rotated[static_cast<size_t>(i)]);
  } else {
    for (int i = 0; i < static_cast<int>(g.size()); ++i)
      if (!(i >= 1 && i <= c0) && !(i >= w->num_poles - 1 - c1 && i < w->num_poles - 1))
        points.push_back(g[static_cast<size_t>(i)]);
  }
  std::vector<double> derivs;
  const auto add_row = [&derivs](double at, double order) {
    derivs.push_back(at);
    derivs.push_back(order);
  };
  // Step 8 fills the right-hand sides in this same order, first derivatives before second ones;
  // changing one place alone would pair values with wrong rows.
  if (c0 >= 1) add_row(0.0, 1.0);
  if (c1 >= 1) add_row(1.0, 1.0);
  if (c0 >= 2) add_row(0.0, 2.0);
  if (c1 >= 2) add_row(1.0, 2.0);
  const int n_points = static_cast<int>(points.size()), n_derivs = static_cast<int>(derivs.size() / 2);
  NUM_collocation_s factor{};
  struct FreeFactor {
    NUM_collocation_s* f;
    ~FreeFactor() { h0928_free(f); }
  } free_factor{&factor};
  if (h0928(n_points, order, w->periodic ? 1 : 0, w->knots, points.data(), n_derivs, derivs.data(), &factor) != 0) {
    *error = GENSURF_ERR_no_collocation;
    return nullptr;
  }
  // 8. Right-hand sides: chain points, then the end conditions in row order.
  std::vector<double> rows(static_cast<size_t>(3 * (n_points + n_derivs)));
  for (int i = 0; i < n_points; ++i)
    ChainPoint(count, inputs, joins, points[static_cast<size_t>(i)], &rows[static_cast<size_t>(3 * i)]);
  EndCondition ends[2];
  for (int e = 0; e < 2; ++e) {
    const int c = continuity[e];
    if (c == 0) continue;
    const double length = count == 1 ? 1.0 : (e == 0 ? joins[0] : 1.0 - joins[count - 2]);
    if (!ComputeEnd(inputs[e == 0 ? 0 : count - 1], e == 0 ? 0.0 : 1.0, ref, e == 0 ? 0.0 : 1.0, c, constraints[e],
                    length, ends[e])) {
      *error = GENSURF_ERR_end_condition;
      return nullptr;
    }
  }
  int row = n_points;
  for (int e = 0; e < 2; ++e)
    if (continuity[e] >= 1) Vorn::Math::copy(ends[e].first, &rows[static_cast<size_t>(3 * row++)]);
  for (int e = 0; e < 2; ++e)
    if (continuity[e] >= 2) Vorn::Math::copy(ends[e].second, &rows[static_cast<size_t>(3 * row++)]);
  // 9. The poles.
  std::vector<double> solved(static_cast<size_t>(3 * factor.size));
  if (h0929(&factor, 3, rows.data(), solved.data()) != 0) {
    *error = GENSURF_ERR_no_collocation;
    return nullptr;
  }
  // 10. The record: a periodic curve repeats its first poles at the end.
  const int n = w->num_poles;
  auto* knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(n + order), "reset_curve"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(4 * n), "reset_curve"));
  for (int i = 0; i < n + order; ++i) knots[i] = w->knots[i];
  for (int i = 0; i < n; ++i) {
    // With 7 poles and 4 solved ones, poles 4, 5 and 6 repeat 0, 1 and 2.
    const int k = i % std::max(factor.size, 1);
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = solved[static_cast<size_t>(3 * k + c)];
    poles[4 * i + 3] = 1.0;
  }
  const int header[3] = {n, order, w->periodic ? 1 : 0};
  BCURVE_DATA* result = ev091p(header, knots, poles);
  if (!result) {
    evfree(knots, "reset_curve");
    evfree(poles, "reset_curve");
    *error = GENSURF_ERR_no_collocation;
    return nullptr;
  }
  // Freed last, after the final evaluation and past the last error return.
  for (int i = 0; i < count; ++i) ev0952(inputs[i]);
  return result;
}

}  // namespace
}  // namespace general_surf

extern "C" {

void GENSURF_set_algorithm_version(int version) { general_surf::g_version = version; }
int GENSURF_ask_algorithm_version(void) { return general_surf::g_version; }

// error may be null, and so may constraints, which then passes tag 0 for both ends.
BCURVE_DATA* GENSURF_rebuild_boundary_curve(int count, BCURVE_DATA** inputs, const double* joins,
                                            const BCURVE_DATA* reference, const int continuity[2],
                                            const int constraints[2], int* error) {
  if (error) *error = 0;
  int ignored = 0;
  int* code = error ? error : &ignored;
  if (count < 1 || !inputs || !reference || !continuity || (count > 1 && !joins)) {
    *code = GENSURF_ERR_no_collocation;
    return nullptr;
  }
  for (int i = 0; i < count; ++i)
    if (!inputs[i]) {
      *code = GENSURF_ERR_no_collocation;
      return nullptr;
    }
  const int none[2] = {0, 0};
  return general_surf::Rebuild(count, inputs, joins, reference, continuity, constraints ? constraints : none, code);
}

}  // extern "C"
