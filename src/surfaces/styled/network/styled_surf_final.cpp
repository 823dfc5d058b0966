// The final constrained curve-network surface: interior network curves
// refitted to the solved sides, two constrained skins and their tensor
// surface summed.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/bsurface_iso.h"
#include "surfaces/styled/network/styled_surf.h"

namespace Vorn::ModlSurface::Styled {

namespace {

// Builds the final surface of a curve network as a Boolean sum: a skin through the U curves, a
// skin through the V curves and a tensor surface through their crossings. ConstraintCreate refits
// the interior B-curves to the solved sides before any surface is built, because the skins
// interpolate the refitted poles column by column. That needs one knot vector for the curves of a
// direction, so knots are inserted before the refit and again after it. The tensor surface takes
// its knots from both skins and its end derivatives in u from the U skin. Methods returning int
// give 0 on success and -2 on failure.
constexpr double kFinalKnotTol = 1e-10;
constexpr int kRefitIterations = 10;

// Distinct knot values of b that a lacks.
std::vector<double> MissingKnots(const BCURVE_DATA& a, const double* b, int n_b) {
  // Compares values and not multiplicities: a knot that b holds twice and a holds once counts as
  // present, and a value repeated in b is returned once. With a = {0, 0, 1, 1} and b = {0, 0, 0.5,
  // 0.5, 1, 1} the result is {0.5}.
  std::vector<double> missing;
  for (int i = 0; i < n_b; ++i) {
    const double x = b[i];
    bool present = false;
    for (int k = 0; k < a.num_poles + a.order && !present; ++k) present = std::fabs(a.knots[k] - x) <= kFinalKnotTol;
    for (double m : missing) present = present || std::fabs(m - x) <= kFinalKnotTol;
    if (!present) missing.push_back(x);
  }
  return missing;
}

// Point and derivatives up to order of a curve (three doubles each; rows of
// a D0..D3 block).
bool CurveRow(const BCURVE_DATA* curve, int order, double t, double* row) {
  return BCEV_evaluate(curve, order, t, row) == 0;
}

}  // namespace

int StyledSurf::ConstraintCreate() {
  if (RefitConstraintCurveNet() != 0) return -2;
  return CreateSurfByBooleanSum();
}

int StyledSurf::RefitConstraintCurveNet() {
  // The network B-curves carry the surface's knots in their direction.
  for (int direction = 0; direction < 2; ++direction) {
    const bool u = direction == 0;
    const BSURF_DATA* s = m_surface.get();
    const int n = u ? NumU() : NumV();
    for (int i = 0; i < n; ++i) {
      BCURVE_DATA* c = u ? UBCurve(i) : VBCurve(i);
      const std::vector<double> missing =
          MissingKnots(*c, u ? s->knots_u : s->knots_v, u ? s->num_poles_u + s->order_u : s->num_poles_v + s->order_v);
      if (!missing.empty() && curvenet_insert_bcurve_knots(c, missing.data(), static_cast<int>(missing.size())) != 0)
        return -2;
    }
  }
  // The refit may leave the interior curves with more knots than the boundary ones, so UpdateRefit
  // has to follow it and carry those knots to the rest of the network.
  if (RefitConstraintCurveSet(true) != 0 || RefitConstraintCurveSet(false) != 0) return -2;
  return UpdateRefit(true) == 0 && UpdateRefit(false) == 0 ? 0 : -2;
}

// Owns the arrays whose raw addresses go to the fitter, while the curves and B-curves themselves
// are borrowed from the network. params has one value per interior crossing curve and is shared by
// the whole set; points has three doubles per crossing, curve by curve; starts and ends have
// twelve doubles per curve.
struct StyledSurf::RefitVariables {
  std::vector<OZ_CURVE_struct_s*> curves;
  std::vector<BCURVE_DATA*> bcurves;
  std::vector<double> params, points, starts, ends;
};

int StyledSurf::SetRefitSetVariables(bool u_curves, RefitVariables* set) const {
  const int n = u_curves ? NumU() : NumV();
  const int m = u_curves ? NumV() : NumU();
  const int start_side = u_curves ? 0 : 2, end_side = u_curves ? 1 : 3;
  // A single side with continuity 3 switches all points to the B-curves at the averaged
  // parameters. Otherwise the points come from the network curves at their own cross parameters.
  const bool third = std::any_of(m_continuity, m_continuity + 4, [](int c) { return c == 3; });
  // With m = 5 crossing curves this gives three parameters, for q = 1 to 3. The two outer
  // crossings are left out because the end rows below describe them.
  for (int q = 1; q + 1 < m; ++q) set->params.push_back(u_curves ? AveragedUParam(q) : AveragedVParam(q));
  for (int i = 1; i + 1 < n; ++i) {
    set->curves.push_back(u_curves ? UCurve(i) : VCurve(i));
    BCURVE_DATA* b = u_curves ? UBCurve(i) : VBCurve(i);
    set->bcurves.push_back(b);
    for (int q = 1; q + 1 < m; ++q) {
      double p[12];
      if (third) {
        if (!CurveRow(b, 0, set->params[static_cast<size_t>(q - 1)], p)) return -2;
      } else if (evcrve(set->curves.back(), 0, u_curves ? UCrossParam(i, q) : VCrossParam(i, q), p) != 0) {
        return -2;
      }
      for (int e = 0; e < 3; ++e) set->points.push_back(p[e]);
    }
    // The curve's ends follow the derivative curves of the sides it meets.
    const double at = u_curves ? AveragedVParam(i) : AveragedUParam(i);
    for (int e = 0; e < 2; ++e) {
      const int side = e == 0 ? start_side : end_side;
      // Twelve doubles are stored whatever the continuity, so the rows of curve i start at 12 * (i
      // - 1). With continuity 1 the point and the first derivative fill six doubles and six zeros
      // follow.
      double row[12] = {};
      for (int k = 0; k <= m_continuity[side]; ++k) {
        double value[12];
        // Each derivative order of a side has a curve of its own, so row k is the position on
        // curve k and not a k-th derivative.
        if (!CurveRow(m_derivCurves[side][static_cast<size_t>(k)].get(), 0, at, value)) return -2;
        Vorn::Math::copy(value, row + 3 * k);
      }
      std::vector<double>& rows = e == 0 ? set->starts : set->ends;
      for (double x : row) rows.push_back(x);
    }
  }
  return 0;
}

int StyledSurf::RefitConstraintCurveSet(bool u_curves) {
  const int n = u_curves ? NumU() : NumV();
  const int m = u_curves ? NumV() : NumU();
  // Two curves are the boundary ones, which leaves no interior curve to refit.
  if (n <= 2) return 0;
  RefitVariables set;
  if (SetRefitSetVariables(u_curves, &set) != 0) return -2;
  const int start_side = u_curves ? 0 : 2, end_side = u_curves ? 1 : 3;
  SetRefitInputSetMembers(set.curves.data(), set.bcurves.data(), n - 2, set.points.empty() ? nullptr : set.points.data(),
                          set.params.empty() ? nullptr : set.params.data(), m - 2, set.starts.data(), set.ends.data(),
                          m_continuity[start_side], m_continuity[end_side], kRefitIterations);
  const int result = InitRefitSetMembers() == 0 && RefitCompatibleCurves() == 0 ? 0 : -2;
  // The members point into the local set, which is destroyed on return, so they are cleared after
  // success and failure alike.
  SetRefitInputSetMembers(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
  return result;
}

int StyledSurf::UpdateRefit(bool u_curves) {
  const int n = u_curves ? NumU() : NumV();
  if (n <= 2) return 0;
  BCURVE_DATA* first = u_curves ? UBCurve(0) : VBCurve(0);
  BCURVE_DATA* last = u_curves ? UBCurve(n - 1) : VBCurve(n - 1);
  const BCURVE_DATA* second = u_curves ? UBCurve(1) : VBCurve(1);
  // The first interior curve stands for all of them, so the refit must leave them with common
  // knots. Equal pole counts are taken to mean that no knots were added.
  if (second->num_poles == first->num_poles) return 0;
  const std::vector<double> missing = MissingKnots(*first, second->knots, second->num_poles + second->order);
  if (missing.empty()) return 0;
  const int count = static_cast<int>(missing.size());
  // The list comes from first but serves last and the surfaces too; a value one of them already
  // holds is skipped by the insertion. The tolerance surface is optional, and where it exists it
  // must keep the same knots.
  if (curvenet_insert_bcurve_knots(first, missing.data(), count) != 0 ||
      curvenet_insert_bcurve_knots(last, missing.data(), count) != 0 ||
      curvenet_insert_bsurf_knots(m_surface.get(), u_curves, missing.data(), count) != 0 ||
      (m_tolSurface.get() && curvenet_insert_bsurf_knots(m_tolSurface.get(), u_curves, missing.data(), count) != 0))
    return -2;
  (u_curves ? m_nUp : m_nVp) = u_curves ? m_surface->num_poles_u : m_surface->num_poles_v;
  // Sides 2 and 3 run along u and sides 0 and 1 along v, so this is the pair parallel to the
  // curves and not the pair at their ends. MakeSideSurf later requires the sides' pole counts to
  // equal those of the curves.
  const int side0 = u_curves ? 2 : 0;
  for (int side = side0; side < side0 + 2; ++side)
    for (auto& curve : m_derivCurves[side])
      if (curvenet_insert_bcurve_knots(curve.get(), missing.data(), count) != 0) return -2;
  return 0;
}

// ---- the Boolean sum -------------------------------------------------------

int StyledSurf::MakeConstrSurfKnots(bool u_curves, int n, int order, std::vector<double>* knots) {
  const int m = u_curves ? NumU() : NumV();
  const int j = n - order;
  knots->assign(static_cast<size_t>(n + order), 0.0);
  // With too few parameters to average, the interior knots are spaced evenly. Three curves,
  // continuity 2 at both sides and order 4 give n = 3 + 3 + 3 - 2 = 7 and j = 3; as 1 < 3, the
  // knots are 0.25, 0.5 and 0.75.
  if (m - 2 < j) {
    for (int i = 0; i < order; ++i) (*knots)[static_cast<size_t>(i)] = 0.0, (*knots)[static_cast<size_t>(n + i)] = 1.0;
    for (int i = 0; i < j; ++i) (*knots)[static_cast<size_t>(order + i)] = (i + 1.0) / (j + 1.0);
    return 0;
  }
  std::vector<double> params(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) params[static_cast<size_t>(i)] = u_curves ? AveragedVParam(i) : AveragedUParam(i);
  // Here m is at least j + 2, so the averaging step m / (j + 1) exceeds 1 and its parameter index
  // cannot fall to 0, which MakeKnotsGivenNumber rejects.
  return MakeKnotsGivenNumber(params.data(), m, order, j, knots->data());
}

StyledSurf::Surf StyledSurf::MakeSideSurf(bool u_curves) {
  // The skin runs along the curves in its first parameter and across them
  // in its second; its ends across take the solved sides.
  const int m = u_curves ? NumU() : NumV();
  const int start_side = u_curves ? 2 : 0, end_side = u_curves ? 3 : 1;
  const int a = m_continuity[start_side] + 1, b = m_continuity[end_side] + 1;
  // The m points give m poles, and the derivative rows beyond the point add a - 1 and b - 1 more.
  // Two curves with continuity 0 give n = 2, and the order then drops to 2, a linear skin.
  const int n = m + a + b - 2;
  const int order = std::min(n, u_curves ? m_surface->order_v : m_surface->order_u);
  std::vector<double> knots;
  if (MakeConstrSurfKnots(u_curves, n, order, &knots) != 0) return Surf();
  const BCURVE_DATA* first = u_curves ? UBCurve(0) : VBCurve(0);
  const int along = first->num_poles;
  if (along != SidePoles(start_side) || along != SidePoles(end_side)) return Surf();
  std::vector<double> params(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) params[static_cast<size_t>(i)] = u_curves ? AveragedVParam(i) : AveragedUParam(i);
  std::vector<double> rows(3 * static_cast<size_t>(along) * n), column(4 * static_cast<size_t>(m));
  // Poles with the same index p are interpolated as one curve across the set. Since the curves
  // share their basis along, the skin then contains the whole curves and not just their poles'
  // interpolant.
  for (int p = 0; p < along; ++p) {
    for (int i = 0; i < m; ++i) {
      const BCURVE_DATA* c = u_curves ? UBCurve(i) : VBCurve(i);
      if (c->num_poles != along) return Surf();
      const double* q = c->poles + 4 * p;
      for (int e = 0; e < 3; ++e) column[4 * static_cast<size_t>(i) + e] = q[e] / q[3];
      column[4 * static_cast<size_t>(i) + 3] = 1.0;
    }
    double start[12] = {}, end[12] = {};
    GetSideConstraints(start_side, p, start);
    GetSideConstraints(end_side, p, end);
    // The end points are taken from the solved sides in place of the boundary B-curves' poles, so
    // point and derivative rows come from the same source.
    Vorn::Math::copy(start, column.data());
    Vorn::Math::copy(end, column.data() + 4 * (m - 1));
    Vorn::BCurveData across(InterpolateCurve(column.data(), params.data(), m, start, end, a, b, knots.data(),
                                             static_cast<int>(knots.size()), order));
    if (!across.get() || across->num_poles != n) return Surf();
    // The index along the curves runs fastest, as curvenet_create_bsurf reads its poles. The
    // weight is divided out because the skin is created as non-rational.
    for (int k = 0; k < n; ++k)
      for (int e = 0; e < 3; ++e)
        rows[3 * (static_cast<size_t>(k) * along + p) + e] = across->poles[4 * k + e] / across->poles[4 * k + 3];
  }
  Surf skin(curvenet_create_bsurf(first->order, order, first->knots, knots.data(), along + first->order,
                                  static_cast<int>(knots.size()), 0, 0, 0, rows.data()));
  if (!skin.get() || u_curves) return skin;
  // The V skin is built with its first parameter along v, whereas MakeCrossSurf reads its u knots
  // as those across the V curves, hence the extra step for this skin.
  return Surf(bs_rev_dir(skin.get(), 3));
}

// First pass of the tensor surface: the crossings on each V curve are interpolated in v with the U
// skin's v knots, so the poles match that skin's in number and basis. Pole q of curve j is stored
// at 3 * (j * poles_v + q).
int StyledSurf::SetCrossCurves(const BSURF_DATA& u_skin, std::vector<double>* cross) {
  const int nu = NumU(), nv = NumV();
  const int c2 = m_continuity[2], c3 = m_continuity[3];
  const int order_v = u_skin.order_v, poles_v = u_skin.num_poles_v;
  std::vector<double> pv(static_cast<size_t>(nu));
  for (int i = 0; i < nu; ++i) pv[static_cast<size_t>(i)] = AveragedVParam(i);
  double range[4];
  curvenet_bsurf_param_range(m_tolSurface.get(), range);
  cross->assign(3 * static_cast<size_t>(nv) * poles_v, 0.0);
  std::vector<double> points(4 * static_cast<size_t>(nu));
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      Vorn::Math::copy(CrossPoint(i, j), points.data() + 4 * i);
      points[4 * static_cast<size_t>(i) + 3] = 1.0;
    }
    double start[12] = {}, end[12] = {};
    if (j == 0 || j == nv - 1) {
      // Derivatives along v of the tolerance surface at the corners.
      const double u = j == 0 ? range[0] : range[2];
      double e0[30], e1[30];
      if (curvenet_eval_bsurf(m_tolSurface.get(), u, range[1], c2, e0) != 0 ||
          curvenet_eval_bsurf(m_tolSurface.get(), u, range[3], c3, e1) != 0)
        return -2;
      // Places of S, Sv, Svv and Svvv among the ten vectors of the record, whose second order is
      // Suu, Suv, Svv as curvenet_eval_bsurf arranges it.
      const int entries[4] = {0, 2, 5, 9};
      for (int k = 0; k <= c2; ++k) Vorn::Math::copy(e0 + 3 * entries[k], start + 3 * k);
      for (int k = 0; k <= c3; ++k) Vorn::Math::copy(e1 + 3 * entries[k], end + 3 * k);
      // The corner points replace the crossings as well, because InterpolateCurve takes the end
      // positions from the points and not from the derivative rows.
      Vorn::Math::copy(start, points.data());
      Vorn::Math::copy(end, points.data() + 4 * (nu - 1));
    } else {
      const BCURVE_DATA* v = VBCurve(j);
      // The fixed parameters 0 and 1 require the V curves to run over that range.
      if (!CurveRow(v, c2, 0.0, start) || !CurveRow(v, c3, 1.0, end)) return -2;
    }
    Vorn::BCurveData curve(InterpolateCurve(points.data(), pv.data(), nu, start, end, c2 + 1, c3 + 1, u_skin.knots_v,
                                            poles_v + order_v, order_v));
    if (!curve.get() || curve->num_poles != poles_v) return -2;
    for (int q = 0; q < poles_v; ++q)
      for (int e = 0; e < 3; ++e)
        (*cross)[3 * (static_cast<size_t>(j) * poles_v + q) + e] = curve->poles[4 * q + e] / curve->poles[4 * q + 3];
  }
  return 0;
}

// Treats row q of the U skin's poles as a curve in u and evaluates it at both ends of its domain,
// up to the continuity of sides 0 and 1.
int StyledSurf::GetSurfConstraints(const BSURF_DATA& u_skin, int q, double start[12], double end[12]) const {
  const int n = u_skin.num_poles_u, nv = u_skin.num_poles_v;
  std::vector<double> row_poles(4 * static_cast<size_t>(n));
  // The record keeps v fastest, the reverse of the order in which curvenet_create_bsurf takes
  // poles, so the poles of one row lie nv apart.
  for (int i = 0; i < n; ++i)
    std::memcpy(row_poles.data() + 4 * i, u_skin.poles + 4 * (static_cast<size_t>(i) * nv + q), 4 * sizeof(double));
  Vorn::BCurveData row(curvenet_create_bcurve(u_skin.order_u, n + u_skin.order_u, 1, 0, u_skin.knots_u,
                                              row_poles.data()));
  if (!row.get()) return -2;
  return CurveRow(row.get(), m_continuity[0], row->knots[row->order - 1], start) &&
                 CurveRow(row.get(), m_continuity[1], row->knots[row->num_poles], end)
             ? 0
             : -2;
}

// Second pass: pole q of all the cross curves is interpolated in u with the V skin's u knots. The
// end derivatives come from the U skin's own row q, so the tensor surface repeats that skin's
// derivatives at sides 0 and 1. SetCrossCurves must have filled cross.
int StyledSurf::SetCrossPoles(const BSURF_DATA& u_skin, const BSURF_DATA& v_skin, const std::vector<double>& cross,
                              int q, double* row) {
  const int nv = NumV(), poles_v = u_skin.num_poles_v;
  const int order_u = v_skin.order_u, poles_u = v_skin.num_poles_u;
  double start[12] = {}, end[12] = {};
  if (GetSurfConstraints(u_skin, q, start, end) != 0) return -2;
  std::vector<double> pu(static_cast<size_t>(nv)), points(4 * static_cast<size_t>(nv));
  for (int j = 0; j < nv; ++j) {
    pu[static_cast<size_t>(j)] = AveragedUParam(j);
    Vorn::Math::copy(cross.data() + 3 * (static_cast<size_t>(j) * poles_v + q), points.data() + 4 * j);
    points[4 * static_cast<size_t>(j) + 3] = 1.0;
  }
  Vorn::BCurveData curve(InterpolateCurve(points.data(), pu.data(), nv, start, end, m_continuity[0] + 1,
                                          m_continuity[1] + 1, v_skin.knots_u, poles_u + order_u, order_u));
  if (!curve.get() || curve->num_poles != poles_u) return -2;
  for (int i = 0; i < poles_u; ++i)
    for (int e = 0; e < 3; ++e) row[3 * i + e] = curve->poles[4 * i + e] / curve->poles[4 * i + 3];
  return 0;
}

StyledSurf::Surf StyledSurf::MakeCrossSurf(const BSURF_DATA& u_skin, const BSURF_DATA& v_skin) {
  // The tensor surface with the V skin's u knots and the U skin's v knots.
  std::vector<double> cross;
  if (SetCrossCurves(u_skin, &cross) != 0) return Surf();
  const int poles_u = v_skin.num_poles_u, poles_v = u_skin.num_poles_v;
  std::vector<double> rows(3 * static_cast<size_t>(poles_u) * poles_v);
  for (int q = 0; q < poles_v; ++q)
    if (SetCrossPoles(u_skin, v_skin, cross, q, rows.data() + 3 * static_cast<size_t>(q) * poles_u) != 0)
      return Surf();
  return Surf(curvenet_create_bsurf(v_skin.order_u, u_skin.order_v, v_skin.knots_u, u_skin.knots_v,
                                    poles_u + v_skin.order_u, poles_v + u_skin.order_v, 0, 0, 0, rows.data()));
}

int StyledSurf::CreateSurfByBooleanSum() {
  Surf u_skin = MakeSideSurf(true);
  Surf v_skin = MakeSideSurf(false);
  if (!u_skin.get() || !v_skin.get()) return -2;
  // The tensor surface reads both skins, so it is made before they are moved into SetBooleanSum.
  Surf tensor = MakeCrossSurf(*u_skin, *v_skin);
  const int order_u = m_surface->order_u, order_v = m_surface->order_v;
  return SetBooleanSum(std::move(u_skin), std::move(v_skin), std::move(tensor), order_u, order_v);
}

}  // namespace Vorn::ModlSurface::Styled
