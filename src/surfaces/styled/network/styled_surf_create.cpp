// The curve-network surface: wall compatibility at the corners and along the
// network curves, the Boolean sum of the fitted network and the creation.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/error_kit.h"
#include "numerics/dgeom_curve.h"
#include "numerics/dgeom_section.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_iso.h"
#include "reckon/curve.h"
#include "surfaces/styled/network/styled_surf.h"

namespace Vorn::ModlSurface::Styled {

namespace {

constexpr double kCreateZero = 1e-10;
// Two curvatures whose sum is at most this count as flat; it also keeps the quotient below away
// from a zero divisor.
constexpr double kBend = 5e-5;
constexpr double kDegrees = 57.29577951308232;

// Expects unit vectors. The absolute value makes opposite normals count as parallel, so 170
// degrees reads as 10, and the cap at 1 keeps rounding from turning acos into NaN.
double AngleDegrees(const double a[3], const double b[3]) {
  return std::acos(std::min(1.0, std::fabs(Vorn::Math::dot(a, b)))) * kDegrees;
}

// The relative difference of two curvatures exceeds the tolerance (both
// nearly flat never does).
bool CurvaturesDiffer(double ka, double kb, double tolerance) {
  // The difference is taken relative to the mean: 1.0 and 1.2 give 0.4 / 2.2 = 0.18, 1 and 2 give
  // 0.67.
  return ka + kb > kBend && std::fabs(2.0 * (kb - ka) / (ka + kb)) > tolerance;
}

}  // namespace

// The steps build on each other and the first failure ends the run with null. The three constraint
// steps run in order, and just when some side asks for continuity above 0. On success the status
// is cleared and the caller takes ownership of the surface.
BSURF_DATA* StyledSurf::Create() {
  return VORN_WITH_SITE({
    if (MakeCompatibleNet() != 0) return static_cast<BSURF_DATA*>(nullptr);
    if (!IsConstraintCompatible()) return static_cast<BSURF_DATA*>(nullptr);
    if (CreateBaseSurf() != 0) return static_cast<BSURF_DATA*>(nullptr);
    const bool constrained = std::any_of(m_continuity, m_continuity + 4, [](int c) { return c != 0; });
    if (constrained && (ConstraintSet() != 0 || ConstraintSolve() != 0 || ConstraintCreate() != 0))
      return static_cast<BSURF_DATA*>(nullptr);
    m_status = 0;
    return m_surface.release();
  });
}

void StyledSurf::GetBoundaryErrors(int errors[4]) const {
  for (int j = 0; j < 4; ++j) {
    // Undoes the constructor's rotation, so entry 0 reports side 2. Shifting by two of four is its
    // own inverse.
    const int side = (j + 2) % 4;
    int e = 0;
    if (m_continuity[side] >= 1 && m_maxErrors[side][1] > m_angleTol) e = -1;
    // Checked last so that a curvature error replaces a tangency error on the same side.
    if (m_continuity[side] >= 2 && m_maxErrors[side][2] > m_curvTol) e = -2;
    errors[j] = e;
  }
}

// Sides 0 and 1 are the first and last V curve, sides 2 and 3 the first and last U curve. The
// walls, continuities and errors held in this class use the same numbering.
const OZ_CURVE_struct_s* StyledSurf::SideCurve(int side) const {
  switch (side) {
    case 0: return VCurve(0);
    case 1: return VCurve(NumV() - 1);
    case 2: return UCurve(0);
    default: return UCurve(NumU() - 1);
  }
}

// ---- compatibility ---------------------------------------------------------

bool StyledSurf::IsConstraintCompatible() {
  // Without any continuity request the walls are not looked at, even if some are given.
  if (std::all_of(m_continuity, m_continuity + 4, [](int c) { return c == 0; })) return true;
  // Corners come first, so a net that fails both tests reports 26, not 27.
  if (!IsCornerCompatible()) {
    m_status = 26;
    return false;
  }
  if (!IsCurveConstraintCompatible()) {
    m_status = 27;
    return false;
  }
  return true;
}

bool StyledSurf::IsCornerCompatible() {
  // (first side, second side) and the crossing (U curve, V curve) there.
  const int nu = NumU() - 1, nv = NumV() - 1;
  const int corners[4][4] = {{0, 2, 0, 0}, {0, 3, nu, 0}, {1, 2, 0, nv}, {1, 3, nu, nv}};
  for (const auto& c : corners) {
    const int a = c[0], b = c[1];
    // Two walls need to agree just as far as the weaker side demands: continuities 2 and 1 meeting
    // at a corner are checked for position and tangency alone.
    if (!IsWallsGnCompatible(m_wall[a], m_wall[b], CrossPoint(c[2], c[3]),
                             std::min(m_continuity[a], m_continuity[b])))
      return false;
  }
  return true;
}

// Tests position, normals, curvature and third derivative in turn and stops at the order asked
// for. A failed evaluation counts as incompatible.
bool StyledSurf::IsWallsGnCompatible(int wall_a, int wall_b, const double point[3], int continuity) {
  using namespace Vorn::Math;
  // With a wall on one side alone there is nothing to disagree with.
  if (wall_a == 0 || wall_b == 0) return true;
  const int c = std::clamp(continuity, 0, 3);
  double ra[30], rb[30], na[3], nb[3];
  bool failed = false;
  curvenet_eval_wall(point, wall_a, c, ra, na, nullptr, &failed);
  if (failed) return false;
  curvenet_eval_wall(point, wall_b, c, rb, nb, nullptr, &failed);
  if (failed) return false;
  if (distance(ra, rb) > m_distTol) return false;
  if (c == 0) return true;
  if (AngleDegrees(na, nb) > m_angleTol) return false;
  if (c == 1) return true;
  double plane[3];
  // Wall a's first derivative serves as the normal of one section plane used for both walls, so
  // the two section curves are comparable. If it vanishes the test cannot be made and the corner
  // is refused.
  if (!unit(ra + 3, kCreateZero, plane)) return false;
  double sa[12], sb[12];
  double da[3], db[3];
  // Each direction lies in the section plane and is tangent to its own wall, being perpendicular
  // to both the plane's normal and the wall's normal.
  cross(plane, na, da);
  cross(plane, nb, db);
  if (DGEOM_compute_sectional_geometric_deriv(ra, da, plane, c, sa) != 0 ||
      DGEOM_compute_sectional_geometric_deriv(rb, db, plane, c, sb) != 0)
    return false;
  // Entries 6 to 8 hold the section's second derivative by arc length, whose length is the
  // curvature. Comparing lengths makes the result independent of which way the two normals point.
  if (CurvaturesDiffer(length(sa + 6), length(sb + 6), m_curvTol)) return false;
  if (c == 2) return true;
  return !CurvaturesDiffer(length(sa + 9), length(sb + 9), m_thirdTol);
}

bool StyledSurf::IsCurveConstraintCompatible() {
  const int nu = NumU(), nv = NumV();
  for (int i = 0; i < nu; ++i) {
    // A curve shrunk to a point has no tangent to hold against a wall.
    if (curvenet_is_point_curve(UCurve(i))) continue;
    // A U curve starts on side 0 and ends on side 1, at its crossings with the first and last V
    // curve. V curves below run from side 2 to side 3 in the same way.
    if (!IsCurveWallContinuous(UCurve(i), UCrossParam(i, 0), m_wall[0], m_continuity[0]) ||
        !IsCurveWallContinuous(UCurve(i), UCrossParam(i, nv - 1), m_wall[1], m_continuity[1]))
      return false;
  }
  for (int j = 0; j < nv; ++j) {
    if (curvenet_is_point_curve(VCurve(j))) continue;
    if (!IsCurveWallContinuous(VCurve(j), VCrossParam(j, 0), m_wall[2], m_continuity[2]) ||
        !IsCurveWallContinuous(VCurve(j), VCrossParam(j, nu - 1), m_wall[3], m_continuity[3]))
      return false;
  }
  return true;
}

bool StyledSurf::IsCurveWallContinuous(const OZ_CURVE_struct_s* curve, double t, int wall, int continuity) {
  using namespace Vorn::Math;
  if (wall == 0) return true;
  const int c = std::clamp(continuity, 0, 3);
  // Derivatives that are not evaluated for a low continuity stay zero, so the conversion below
  // reads defined values. Two derivatives are enough, as continuity 3 is tested here no further
  // than curvature.
  double d[12] = {};
  if (evcrve(curve, std::min(c, 2), t, d) != 0) return false;
  double record[30], normal[3];
  bool failed = false;
  curvenet_eval_wall(d, wall, c, record, normal, nullptr, &failed);
  if (failed) return false;
  if (distance(d, record) > m_distTol) return false;
  if (c == 0) return true;
  double geometric[9];
  // From here on, a case that cannot be measured passes, whereas in the corner test it fails.
  if (DGEOM_convert_to_geometric_deriv(d, geometric) != 0) return true;
  const double* tangent = geometric + 3;
  const double* bend = geometric + 6;
  // Angle between the curve's tangent and the wall's normal. It is 90 degrees when the curve
  // leaves within the tangent plane, so 88 is a deviation of 2.
  const double angle = std::acos(std::clamp(dot(tangent, normal), -1.0, 1.0)) * kDegrees;
  if (std::fabs(90.0 - angle) > m_angleTol) return false;
  if (c == 1) return true;
  // The plane the curve bends in. A straight curve has none and is accepted without a curvature
  // test.
  double m[3], plane[3];
  cross(tangent, bend, m);
  if (!unit(m, kCreateZero, plane)) return true;
  double section[12];
  // Cuts the wall with that same plane along the curve's tangent, so the curve's curvature is
  // compared with that of the matching wall section.
  if (DGEOM_compute_sectional_geometric_deriv(record, tangent, plane, 2, section) != 0) return true;
  return !CurvaturesDiffer(length(section + 6), length(bend), m_curvTol);
}

// ---- the Boolean sum of the network ----------------------------------------

int StyledSurf::MakeBaseKnots(const double* params, int m, int order, std::vector<double>* knots, int* used_order) {
  // The order cannot exceed the number of points. The knot count becomes m + k, giving exactly m
  // poles: 5 points at order 4 give 1 interior knot, 9 knots and 5 poles, while 2 points lower the
  // order to 2.
  const int k = std::min(m, order);
  const int interior = std::max(m - k, 0);
  knots->assign(static_cast<size_t>(2 * k + interior), 0.0);
  *used_order = k;
  return MakeKnotsGivenNumber(params, m, k, interior, knots->data());
}

// Solves the quadratic Bezier equation for its middle pole, so that the curve passes through q at
// t. For t = 0.5 and coordinates 0, 3, 2 the pole is (3 - 0 - 0.5) / 0.5 = 5.
int StyledSurf::GetBaseMiddlePoint(const double p0[3], const double q[3], const double p2[3], double t,
                                   double p1[3]) {
  const double d = 2.0 * t * (1.0 - t);
  // At t near 0 or 1 the middle pole has no influence on the curve and cannot be solved for.
  if (std::fabs(d) < kCreateZero) return -2;
  for (int c = 0; c < 3; ++c) p1[c] = (q[c] - (1.0 - t) * (1.0 - t) * p0[c] - t * t * p2[c]) / d;
  return 0;
}

int StyledSurf::InterpolatePoints(const double* points, const double* params, int m, int order,
                                  const std::vector<double>& knots, double* poles) {
  // points: m points of three doubles; poles: as many.
  if (m == 2) {
    std::memcpy(poles, points, sizeof(double) * 6);
    return 0;
  }
  // A single quadratic segment is solved directly. The formula takes params[1] as the Bezier
  // parameter, so the parameters have to run from 0 to 1.
  if (m == 3 && order == 3) {
    Vorn::Math::copy(points, poles);
    Vorn::Math::copy(points + 6, poles + 6);
    return GetBaseMiddlePoint(points, points + 3, points + 6, params[1], poles + 3);
  }
  std::vector<double> four(4 * static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    Vorn::Math::copy(points + 3 * i, four.data() + 4 * i);
    four[4 * static_cast<size_t>(i) + 3] = 1.0;
  }
  Vorn::BCurveData curve(InterpolateCurve(four.data(), params, m, nullptr, nullptr, 1, 1, knots.data(),
                                          static_cast<int>(knots.size()), order));
  // The copy below reads m poles, so the result must have as many as the knots imply.
  if (!curve.get() || curve->num_poles != static_cast<int>(knots.size()) - order) return -2;
  for (int i = 0; i < m; ++i) {
    const double* p = curve->poles + 4 * i;
    for (int c = 0; c < 3; ++c) poles[3 * i + c] = p[c] / p[3];
  }
  return 0;
}

StyledSurf::Surf StyledSurf::MakeLoftBaseSurf(bool u_curves) {
  // The curves of one direction lofted across: the result's first parameter
  // runs along the curves, its second across them.
  const int m = u_curves ? NumU() : NumV();
  std::vector<double> params(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) params[static_cast<size_t>(i)] = u_curves ? AveragedVParam(i) : AveragedUParam(i);
  // Order, knots and pole count of the first curve stand for all of them. The loop compares just
  // the pole counts, so the curves must already share their knots.
  const BCURVE_DATA* first = u_curves ? UBCurve(0) : VBCurve(0);
  if (!first) return Surf();
  const int n = first->num_poles, k_along = first->order;
  std::vector<double> knots_across;
  int k_across = 0;
  if (MakeBaseKnots(params.data(), m, u_curves ? VOrder() : UOrder(), &knots_across, &k_across) != 0) return Surf();
  std::vector<double> column(3 * static_cast<size_t>(m)), across(3 * static_cast<size_t>(m));
  std::vector<double> rows(3 * static_cast<size_t>(n) * static_cast<size_t>(m));
  // Interpolates the p-th poles of all curves across the net, one column at a time. Since every
  // column uses the same knots and parameters, the loft passes through each given curve.
  for (int p = 0; p < n; ++p) {
    for (int i = 0; i < m; ++i) {
      const BCURVE_DATA* c = u_curves ? UBCurve(i) : VBCurve(i);
      if (!c || c->num_poles != n) return Surf();
      const double* q = c->poles + 4 * p;
      // Weights are divided out, so the loft is built from plain points.
      for (int e = 0; e < 3; ++e) column[3 * static_cast<size_t>(i) + e] = q[e] / q[3];
    }
    if (InterpolatePoints(column.data(), params.data(), m, k_across, knots_across, across.data()) != 0)
      return Surf();
    // Row iv of the record input holds the poles along the curves.
    for (int i = 0; i < m; ++i)
      Vorn::Math::copy(across.data() + 3 * i, rows.data() + 3 * (static_cast<size_t>(i) * n + p));
  }
  Surf loft(curvenet_create_bsurf(k_along, k_across, first->knots, knots_across.data(), n + k_along,
                                  static_cast<int>(knots_across.size()), 0, 0, 0, rows.data()));
  if (!loft.get() || u_curves) return loft;
  // The V-curve loft has v as its first parameter. Its directions are exchanged so that it can be
  // added to the U-curve loft pole by pole.
  return Surf(bs_rev_dir(loft.get(), 3));
}

// Tensor-product surface through the crossing points. It uses the same parameters and knot
// construction as the lofts across the net, which is what lets it cancel their shared part in the
// Boolean sum.
StyledSurf::Surf StyledSurf::MakeCrossBaseSurf() {
  const int nu = NumU(), nv = NumV();
  std::vector<double> pu(static_cast<size_t>(nv)), pv(static_cast<size_t>(nu));
  // V curves sit at u parameters and U curves at v parameters, hence nv values in pu and nu in pv.
  for (int j = 0; j < nv; ++j) pu[static_cast<size_t>(j)] = AveragedUParam(j);
  for (int i = 0; i < nu; ++i) pv[static_cast<size_t>(i)] = AveragedVParam(i);
  std::vector<double> ku, kv;
  int order_u = 0, order_v = 0;
  if (MakeBaseKnots(pu.data(), nv, UOrder(), &ku, &order_u) != 0 ||
      MakeBaseKnots(pv.data(), nu, VOrder(), &kv, &order_v) != 0)
    return Surf();
  // Along u for each U curve's crossings, then along v for each u pole.
  std::vector<double> along_u(3 * static_cast<size_t>(nu) * nv), points(3 * static_cast<size_t>(nv));
  // First pass: the crossings on each U curve become nv poles along u. With 3 U curves and 4 V
  // curves this makes 3 rows of 4, and the second pass then interpolates 4 columns of 3.
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) Vorn::Math::copy(CrossPoint(i, j), points.data() + 3 * j);
    if (InterpolatePoints(points.data(), pu.data(), nv, order_u, ku, along_u.data() + 3 * static_cast<size_t>(i) * nv) !=
        0)
      return Surf();
  }
  std::vector<double> rows(along_u.size()), column(3 * static_cast<size_t>(nu)), across(column.size());
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i)
      Vorn::Math::copy(along_u.data() + 3 * (static_cast<size_t>(i) * nv + j), column.data() + 3 * i);
    if (InterpolatePoints(column.data(), pv.data(), nu, order_v, kv, across.data()) != 0) return Surf();
    for (int i = 0; i < nu; ++i)
      Vorn::Math::copy(across.data() + 3 * i, rows.data() + 3 * (static_cast<size_t>(i) * nv + j));
  }
  return Surf(curvenet_create_bsurf(order_u, order_v, ku.data(), kv.data(), static_cast<int>(ku.size()),
                                    static_cast<int>(kv.size()), 0, 0, 0, rows.data()));
}

int StyledSurf::SetBooleanSum(Surf first, Surf second, Surf tensor, int min_order_u, int min_order_v) {
  if (!first.get() || !second.get() || !tensor.get()) return -2;
  // Ownership is given up during the call because it may exchange the pointers in the array. They
  // are wrapped again before the result is tested, so a failure still releases all three.
  BSURF_DATA* set[3] = {first.release(), second.release(), tensor.release()};
  const int made = curvenet_make_bsurfs_compatible(set, 3, min_order_u, min_order_v);
  first = Surf(set[0]);
  second = Surf(set[1]);
  tensor = Surf(set[2]);
  if (made != 0) return -2;
  const size_t poles = static_cast<size_t>(first->num_poles_u) * static_cast<size_t>(first->num_poles_v);
  for (size_t p = 0; p < poles; ++p) {
    double* r = first->poles + 4 * p;
    const double* b = second->poles + 4 * p;
    const double* c = tensor->poles + 4 * p;
    // Loft plus loft minus tensor. At a crossing P all three surfaces pass through P, so P + P - P
    // keeps it; along a U curve the second loft and the tensor cancel and leave the curve. The old
    // weight is needed for all three coordinates, so it is reset afterwards.
    for (int e = 0; e < 3; ++e) r[e] = r[e] / r[3] + b[e] / b[3] - c[e] / c[3];
    r[3] = 1.0;
  }
  first->rational = 0;
  m_surface = std::move(first);
  return 0;
}

int StyledSurf::CreateBaseSurf() {
  // A builder that failed hands over an empty surface, which SetBooleanSum rejects.
  if (SetBooleanSum(MakeLoftBaseSurf(true), MakeLoftBaseSurf(false), MakeCrossBaseSurf(), UOrder(), VOrder()) != 0)
    return -2;
  if (MakeBaseEnoughDOF() != 0) return -2;
  EnforceTriangleSurf();
  return 0;
}

int StyledSurf::MakeBaseEnoughDOF() {
  BSURF_DATA* s = m_surface.get();
  for (int direction = 0; direction < 2; ++direction) {
    const bool u = direction == 0;
    const int need = u ? m_continuity[2] + m_continuity[3] - s->num_poles_u + 2
                       : m_continuity[0] + m_continuity[1] - s->num_poles_v + 2;
    for (int k = 0; k < need; ++k) {
      // Fetched anew in every pass, because the previous insertion changed the knots and the pole
      // count.
      const double* knots = u ? s->knots_u : s->knots_v;
      const int order = u ? s->order_u : s->order_v;
      const int n_knots = (u ? s->num_poles_u : s->num_poles_v) + order;
      const int span = curvenet_find_widest_span(knots, n_knots, order - 1);
      if (span < 0) return -2;
      // Halving the widest span keeps the knots spread out. Span 0 at order 4 lies between knots 3
      // and 4.
      const double mid = 0.5 * (knots[order - 1 + span] + knots[order + span]);
      if (curvenet_insert_bsurf_knots(s, u, &mid, 1) != 0) return -2;
      // The network curves running in this direction get the same knot, so their knots and poles
      // stay in step with the surface.
      const int n = u ? NumU() : NumV();
      for (int i = 0; i < n; ++i)
        if (curvenet_insert_bcurve_knots(u ? UBCurve(i) : VBCurve(i), &mid, 1) != 0) return -2;
    }
  }
  return 0;
}

void StyledSurf::EnforceTriangleSurf() {
  BSURF_DATA* s = m_surface.get();
  const int nu = s->num_poles_u, nv = s->num_poles_v;
  // Poles are stored with v running fastest, four doubles each.
  const auto pole = [s, nv](int i, int j) { return s->poles + 4 * (static_cast<size_t>(i) * nv + j); };
  // Makes a side that is a single point exact by copying one pole along it. One side at most is
  // treated, the lowest-numbered one winning.
  if (PointBoundary(0) || PointBoundary(1)) {
    // Every v row's first (last) u pole that of the first row.
    const int i = PointBoundary(0) ? 0 : nu - 1;
    for (int j = 1; j < nv; ++j) std::memcpy(pole(i, j), pole(i, 0), 4 * sizeof(double));
  } else if (PointBoundary(2) || PointBoundary(3)) {
    const int j = PointBoundary(2) ? 0 : nv - 1;
    for (int i = 1; i < nu; ++i) std::memcpy(pole(i, j), pole(0, j), 4 * sizeof(double));
  }
}

// Walls, continuities and errors are in the caller's side order, which rotate = true converts.
// status and errors may be null; when given they are filled even if creation fails. The caller
// owns the returned surface.
BSURF_DATA* StyledMeshSurf(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves, int n_u,
                           int n_v, int u_order, int v_order, const int* walls, const int* continuities,
                           int intersect_mode, const double tolerances[4], int data_version, int* status,
                           int errors[4]) {
  StyledSurf surf(u_curves, v_curves, n_u, n_v, u_order, v_order, walls, true,
                                             continuities, intersect_mode, false, tolerances, data_version);
  BSURF_DATA* result = surf.Create();
  if (errors) surf.GetBoundaryErrors(errors);
  if (status) *status = surf.GetStatus();
  return result;
}

}  // namespace Vorn::ModlSurface::Styled
