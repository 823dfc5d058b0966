// Side targets of the curve-network surface against its walls and the
// constrained least-squares system of the side derivative curves.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numerics/lsfit.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_iso.h"
#include "shapes/ffu_matrix.h"
#include "surfaces/styled/network/styled_surf.h"

namespace Vorn::ModlSurface::Styled {

namespace {

// This is the number requested; the count that UniformSampleKnotVector returns decides the length
// of the sample vectors.
constexpr int kSideSamples = 50;
constexpr double kSystemZero = 1e-10;

// Record entries of the cross derivatives of orders 0..3 across u (sides 0
// and 1) and across v (sides 2 and 3).
constexpr int kAcrossU[4] = {0, 1, 3, 6};
// The ten vectors of an evaluation are ordered by total derivative order and, within one order,
// from pure u to pure v. Svv is therefore entry 5 and the third v derivative entry 9.
constexpr int kAcrossV[4] = {0, 2, 5, 9};

}  // namespace

// The bordered system [[A^T A, C^T], [C, 0]] of the side curves.
struct StyledSurf::ConstrSystem {
  // An unknown stands for a whole pole: x, y and z share one matrix row and use the three
  // right-hand columns.
  int n = 0;  // unknowns
  // Constraint rows follow the n least-squares rows in this order: corners, interior crossings,
  // then the poles of point sides.
  int corner_rows = 0, interior_rows = 0, point_rows = 0;
  int offsets[4][4] = {};  // first unknown of each side curve
  int size() const { return n + corner_rows + interior_rows + point_rows; }
  FFUMatrix matrix;
  std::vector<double> rhs;  // three columns
  int row = 0;              // next constraint row
  double* Row(int r) const { return matrix.get()[r]; }
  // The unknown of pole p of a side curve, -1 for a fixed end pole of a
  // position curve.
  int Unknown(int side, int order, int p, int n_poles) const {
    // Cross derivative curves have all their poles free. In a position curve with offset 10, pole
    // 0 gives -1 and pole 1 gives 10, since the fixed end poles take no place.
    if (order > 0) return offsets[side][order] + p;
    if (p == 0 || p == n_poles - 1) return -1;
    return offsets[side][0] + p - 1;
  }
};

// Order 0 is the position curve. An order above the side's continuity gives null, and the returned
// curve still belongs to this object.
const BCURVE_DATA* StyledSurf::DerivCurve(int side, int order) const {
  if (side < 0 || side > 3 || order < 0) return nullptr;
  const auto& curves = m_derivCurves[side];
  return order < static_cast<int>(curves.size()) ? curves[static_cast<size_t>(order)].get() : nullptr;
}

// ---- targets ---------------------------------------------------------------

int StyledSurf::ConstraintSet() {
  // The order matters: the first call sizes the arrays and puts surface points into the position
  // targets, and the second projects those points onto the walls or network curves. The records
  // must be complete for all sides before the loop below, as side 1 also reads those of side 0.
  if (InitConstrMembers() != 0 || SetNeighborConstraints() != 0) return -2;
  for (int side = 0; side < 4; ++side)
    if (SetSideConstraints(side, m_continuity[side], m_align) != 0) return -2;
  return SetDerivCurveEndConstraints();
}

int StyledSurf::InitConstrMembers() {
  const BSURF_DATA* s = m_surface.get();
  if (!s) return -2;
  m_nUp = s->num_poles_u;
  m_nVp = s->num_poles_v;
  // The samples come first because their count sizes the arrays that follow.
  if (InitSamples() != 0) return -2;
  for (int side = 0; side < 4; ++side) {
    const size_t n = static_cast<size_t>(SideSamples(side));
    for (int k = 0; k < 4; ++k) {
      // Orders above the side's continuity get empty arrays, which later code must not index.
      m_targets[side][k].assign(k <= m_continuity[side] ? 3 * n : 0, 0.0);
      m_errors[side][k].assign(k == 0 || k <= m_continuity[side] ? n : 0, 0.0);
      m_maxErrors[side][k] = 0.0;
    }
    // Each record holds ten vectors, room for a point and its derivatives up to order 3.
    m_records[side].assign(30 * n, 0.0);
    m_normals[side].assign(3 * n, 0.0);
  }
  double range[4];
  curvenet_bsurf_param_range(s, range);
  for (int side = 0; side < 4; ++side) {
    const std::vector<double>& t = m_samples[SideDirection(side)];
    for (size_t i = 0; i < t.size(); ++i) {
      const double u = side == 0 ? range[0] : side == 1 ? range[2] : t[i];
      const double v = side == 2 ? range[1] : side == 3 ? range[3] : t[i];
      // These surface points are only starting values: they are projected next, and
      // SetSideConstraints then replaces them with the projected points.
      if (curvenet_eval_bsurf(s, u, v, 0, m_targets[side][0].data() + 3 * i) != 0) return -2;
    }
  }
  if (SetBsplineConstrValues(0) != 0 || SetBsplineConstrValues(1) != 0) return -2;
  return InitDerivCurves();
}

int StyledSurf::InitSamples() {
  const BSURF_DATA* s = m_surface.get();
  for (int d = 0; d < 2; ++d) {
    const int order = d == 0 ? s->order_u : s->order_v;
    const int n_knots = (d == 0 ? s->num_poles_u : s->num_poles_v) + order;
    std::vector<double>& samples = m_samples[d];
    // The buffer has room for the requested samples plus one per knot and is cut to the returned
    // count afterwards.
    samples.assign(static_cast<size_t>(kSideSamples + n_knots), 0.0);
    int n = 0;
    if (UniformSampleKnotVector(d == 0 ? s->knots_u : s->knots_v, n_knots, order, kSideSamples, samples.data(), &n) != 0)
      return -2;
    samples.resize(static_cast<size_t>(n));
  }
  return 0;
}

// Stores for each sample the first pole it depends on and order basis values in a row. The result
// is tied to the current knots and samples and becomes stale when either changes.
int StyledSurf::SetBsplineConstrValues(int direction) {
  const BSURF_DATA* s = m_surface.get();
  const bool u = direction == 0;
  const int order = u ? s->order_u : s->order_v;
  const int n_knots = (u ? s->num_poles_u : s->num_poles_v) + order;
  const std::vector<double>& t = m_samples[direction];
  m_spans[direction].assign(t.size(), 0);
  m_basis[direction].assign(t.size() * static_cast<size_t>(order), 0.0);
  return curvenet_eval_basis(order, u ? s->knots_u : s->knots_v, n_knots, t.data(), static_cast<int>(t.size()), 0,
                             m_spans[direction].data(), m_basis[direction].data());
}

// The position curve starts as the surface's boundary curve. The cross derivative curves start as
// copies of it only to get matching knots and pole counts, as Solver replaces all their poles.
int StyledSurf::InitDerivCurves() {
  const BSURF_DATA* s = m_surface.get();
  double range[4];
  curvenet_bsurf_param_range(s, range);
  const double at[4] = {range[0], range[2], range[1], range[3]};
  for (int side = 0; side < 4; ++side) {
    auto& curves = m_derivCurves[side];
    curves.clear();
    Vorn::BCurveData iso(em0918(s, side < 2 ? 1 : 2, at[side]));
    if (!iso.get()) return -2;
    for (int k = 1; k <= m_continuity[side]; ++k) {
      Vorn::BCurveData copy(BCEV_copy(iso.get()));
      if (!copy.get()) return -2;
      curves.push_back(std::move(copy));
    }
    // The boundary curve is moved to the front only after the copies are made, so that the index
    // in the vector equals the derivative order.
    curves.insert(curves.begin(), std::move(iso));
  }
  return 0;
}

int StyledSurf::SetNeighborConstraints() {
  for (int side = 0; side < 4; ++side)
    if (SetNeighborSideConstraints(side) != 0) return -2;
  return 0;
}

int StyledSurf::SetNeighborSideConstraints(int side) {
  const int n = SideSamples(side);
  const int c = m_continuity[side];
  // A wall is used only from continuity 1 upwards. At continuity 0 the point is projected onto the
  // network curve instead, and the normal stays zero.
  const bool with_wall = m_wall[side] != 0 && c > 0;
  // The samples of a point side coincide, so one projection is enough; its record and normal are
  // copied to the others below.
  const int count = PointBoundary(side) ? 1 : n;
  for (int i = 0; i < count; ++i) {
    const double* target = m_targets[side][0].data() + 3 * i;
    double* record = m_records[side].data() + 30 * i;
    double* normal = m_normals[side].data() + 3 * i;
    if (with_wall) {
      bool failed = false;
      curvenet_eval_wall(target, m_wall[side], c, record, normal, nullptr, &failed);
      if (failed) return -2;
    } else {
      bool failed = false;
      curvenet_project_point_on_curve(target, SideCurve(side), record, nullptr, &failed);
      if (failed) return -2;
    }
  }
  for (int i = count; i < n; ++i) {
    std::memcpy(m_records[side].data() + 30 * i, m_records[side].data(), 30 * sizeof(double));
    std::memcpy(m_normals[side].data() + 3 * i, m_normals[side].data(), 3 * sizeof(double));
  }
  return 0;
}

// Returns the point of m_surface at a sample and its derivatives across the side, as continuity +
// 1 vectors. The caller provides the room, at most 12 doubles.
int StyledSurf::SurfDirectionDeriv(int side, int sample, int continuity, double* derivs) const {
  const BSURF_DATA* s = m_surface.get();
  double range[4];
  curvenet_bsurf_param_range(s, range);
  const double t = m_samples[SideDirection(side)][static_cast<size_t>(sample)];
  const double u = side == 0 ? range[0] : side == 1 ? range[2] : t;
  const double v = side == 2 ? range[1] : side == 3 ? range[3] : t;
  // The clamp keeps the evaluation within e, which holds ten vectors.
  const int c = std::clamp(continuity, 0, 3);
  double e[30];
  if (curvenet_eval_bsurf(s, u, v, c, e) != 0) return -2;
  const int* entries = side < 2 ? kAcrossU : kAcrossV;
  for (int k = 0; k <= c; ++k) Vorn::Math::copy(e + 3 * entries[k], derivs + 3 * k);
  return 0;
}

// Builds the targets of each order from the records. Without a wall only the point is replaced;
// with one, the surface's cross derivatives are either projected to fit the wall or aligned with a
// direction taken from it.
int StyledSurf::SetSideConstraints(int side, int continuity, bool align) {
  using namespace Vorn::Math;
  const int n = SideSamples(side);
  const int c = std::clamp(continuity, 0, 3);
  const bool with_wall = m_wall[side] != 0 && c > 0;
  // The wall derivative (entry 1 Su, 2 Sv) the aligned form follows.
  int reference = 2;
  // One choice at the first sample serves the whole side, so the direction cannot switch along it.
  // With products 0.2 for Su and -0.9 for Sv, Sv is taken. Side 1 uses the chord to side 0 and
  // needs no choice.
  if (align && with_wall && side != 1) {
    double d[12];
    if (SurfDirectionDeriv(side, 0, 1, d) != 0) return -2;
    const double* rec = m_records[side].data();
    reference = std::fabs(dot(rec + 3, d + 3)) > std::fabs(dot(rec + 6, d + 3)) ? 1 : 2;
  }
  for (int i = 0; i < n; ++i) {
    const double* record = m_records[side].data() + 30 * i;
    const double* normal = m_normals[side].data() + 3 * i;
    double d[12] = {};
    // At continuity 0 there is no evaluation, because with_wall is then false and the single
    // vector comes from the record.
    if (c > 0 && SurfDirectionDeriv(side, i, c, d) != 0) return -2;
    if (!with_wall) {
      // The point onto the network curve; the derivatives stay the surface's.
      copy(record, d);
    } else if (!align) {
      if (curvenet_project_cross_derivs(record, normal, c, d) != 0) return -2;
    } else {
      double r[3];
      if (side == 1) {
        double chord[3];
        difference(record, m_records[0].data() + 30 * i, chord);
        // Removes the part of the chord along the wall normal: (3, 0, 4) with normal (0, 0, 1)
        // leaves (3, 0, 0). Sides 0 and 1 share their samples, so index i means the same parameter
        // on both.
        add_scaled(chord, -dot(chord, normal), normal, r);
      } else {
        copy(record + 3 * reference, r);
      }
      if (curvenet_align_cross_derivs(record, normal, r, c, d) != 0) return -2;
    }
    for (int k = 0; k <= c; ++k) copy(d + 3 * k, m_targets[side][k].data() + 3 * i);
  }
  return 0;
}

// Sets the end poles of each side curve to the first and last targets. Solver never writes the end
// poles of the position curves, so they keep these values, while SetDegeneratedCurve reads the
// ends of the cross derivative curves in the first solve.
int StyledSurf::SetDerivCurveEndConstraints() {
  for (int side = 0; side < 4; ++side) {
    const int n = SideSamples(side);
    for (int k = 0; k <= m_continuity[side]; ++k) {
      BCURVE_DATA* curve = k < static_cast<int>(m_derivCurves[side].size()) ? m_derivCurves[side][k].get() : nullptr;
      if (!curve) return -2;
      const double* first = m_targets[side][k].data();
      const double* last = first + 3 * (n - 1);
      double* p0 = curve->poles;
      double* p1 = curve->poles + 4 * (curve->num_poles - 1);
      // Poles are stored multiplied by their weight, so the target is scaled by it.
      for (int e = 0; e < 3; ++e) p0[e] = first[e] * p0[3], p1[e] = last[e] * p1[3];
    }
  }
  return 0;
}

// ---- the system ------------------------------------------------------------

int StyledSurf::Solver() {
  // The system is built anew on each call, since knot insertion changes its size.
  ConstrSystem system;
  if (SetConstrMatrixSizes(&system) != 0 || SetConstrSurfSystem(&system) != 0) return -2;
  const int size = system.size();
  // A singular matrix is refused here, before the LU solver would divide by a vanishing pivot.
  if (!curvenet_matrix_nonsingular(system.matrix.get(), size)) return -2;
  std::vector<double> x(system.rhs.size());
  if (SOLVE_lu_solver(size, system.matrix.get()[0], 3, system.rhs.data(), x.data()) != 0) return -2;
  for (int side = 0; side < 4; ++side) {
    const int np = SidePoles(side);
    for (int k = 0; k <= m_continuity[side]; ++k) {
      BCURVE_DATA* curve = m_derivCurves[side][static_cast<size_t>(k)].get();
      for (int p = 0; p < np; ++p) {
        const int q = system.Unknown(side, k, p, np);
        // Fixed end poles have no unknown and are left alone.
        if (q < 0) continue;
        double* pole = curve->poles + 4 * p;
        // The solution stores x, y, z together for each unknown. Entries from n onwards are the
        // multipliers of the constraints and are not used.
        for (int e = 0; e < 3; ++e) pole[e] = x[3 * static_cast<size_t>(q) + e];
        pole[3] = 1.0;
      }
    }
  }
  return 0;
}

// Numbers the unknowns and counts the constraint rows. The counts must match what the setup
// functions later write, which SetConstrSurfSystem verifies at the end.
int StyledSurf::SetConstrMatrixSizes(ConstrSystem* system) const {
  int offset = 0;
  for (int side = 0; side < 4; ++side) {
    const int np = SidePoles(side);
    if (static_cast<int>(m_derivCurves[side].size()) != m_continuity[side] + 1) return -2;
    for (int k = 0; k <= m_continuity[side]; ++k) {
      const BCURVE_DATA* curve = m_derivCurves[side][static_cast<size_t>(k)].get();
      if (!curve || curve->num_poles != np) return -2;
      system->offsets[side][k] = offset;
      // With 8 poles, a position curve takes 6 unknowns and a cross derivative curve 8, so a side
      // of continuity 1 takes 14.
      offset += k == 0 ? np - 2 : np;
    }
  }
  system->n = offset;
  // Corners (0, 2), (0, 3), (1, 2), (1, 3).
  for (int a = 0; a < 2; ++a)
    for (int b = 2; b < 4; ++b) system->corner_rows += (m_continuity[a] + 1) * (m_continuity[b] + 1) - 1;
  for (int side = 0; side < 4; ++side) {
    if (PointBoundary(side)) {
      // A point side has its interior poles pinned one by one, and these rows replace those for
      // its crossings.
      system->point_rows += SidePoles(side) - 2;
      continue;
    }
    // The first and last crossing curves are boundaries themselves and meet the side at its
    // corners, hence the 2 less.
    system->interior_rows += side < 2 ? NumU() - 2 : NumV() - 2;
  }
  return 0;
}

int StyledSurf::SetConstrSurfSystem(ConstrSystem* system) {
  const int size = system->size();
  system->matrix = FFUMatrix(FFU_construct_matrix_ff(size, size));
  if (!system->matrix.get()) return -2;
  system->rhs.assign(3 * static_cast<size_t>(size), 0.0);
  // Constraint rows start below the least-squares block, and each function moves the row on for
  // the next one.
  system->row = system->n;
  if (SetBoundaryConstraints(system) != 0 || SetCornerConstraints(system) != 0 ||
      SetInteriorConstraints(system) != 0 || SetDegeneratedConstraints(system) != 0)
    return -2;
  // A row left over would be empty and make the matrix singular, so the final position has to
  // equal the size.
  return system->row == size ? 0 : -2;
}

int StyledSurf::SetBoundaryConstraints(ConstrSystem* system) const {
  for (int side = 0; side < 4; ++side)
    for (int k = 0; k <= m_continuity[side]; ++k)
      if (SetSideSystem(side, k, system) != 0) return -2;
  // The least-squares block has no empty row or column.
  for (int i = 0; i < system->n; ++i) {
    // An empty row belongs to a pole whose basis function is zero at all samples, so the fit would
    // say nothing about it.
    bool row = false, column = false;
    for (int j = 0; j < system->n && !(row && column); ++j) {
      row = row || system->Row(i)[j] != 0.0;
      column = column || system->Row(j)[i] != 0.0;
    }
    if (!row || !column) return -2;
  }
  return 0;
}

// Adds the normal equations of one side curve. Each curve has its own block of unknowns, and the
// curves are linked only through the constraint rows.
int StyledSurf::SetSideSystem(int side, int order, ConstrSystem* system) const {
  const int d = SideDirection(side);
  const BSURF_DATA* s = m_surface.get();
  const int k = d == 0 ? s->order_u : s->order_v;
  const int np = SidePoles(side);
  const std::vector<double>& target = m_targets[side][static_cast<size_t>(order)];
  const int n = SideSamples(side);
  // The corner points fix the ends of the position curve.
  const double* first = m_targets[side][0].data();
  const double* last = first + 3 * (n - 1);
  for (int i = 0; i < n; ++i) {
    const int span = m_spans[d][static_cast<size_t>(i)];
    const double* basis = m_basis[d].data() + static_cast<size_t>(k) * i;
    double q[3];
    Vorn::Math::copy(target.data() + 3 * i, q);
    for (int a = 0; a < k; ++a) {
      const int pa = span + a;
      // Only fixed poles are handled here; their known share is subtracted from the target, which
      // leaves an equation in the free poles alone.
      if (system->Unknown(side, order, pa, np) >= 0) continue;
      const double* fixed = pa == 0 ? first : last;
      for (int e = 0; e < 3; ++e) q[e] -= basis[a] * fixed[e];
    }
    for (int a = 0; a < k; ++a) {
      const int ra = system->Unknown(side, order, span + a, np);
      if (ra < 0) continue;
      for (int e = 0; e < 3; ++e) system->rhs[3 * static_cast<size_t>(ra) + e] += basis[a] * q[e];
      for (int b = 0; b < k; ++b) {
        const int rb = system->Unknown(side, order, span + b, np);
        // Each sample adds products of its basis values: with values 0.25 and 0.5 at two free
        // poles, the entry linking them grows by 0.125.
        if (rb >= 0) system->Row(ra)[rb] += basis[a] * basis[b];
      }
    }
  }
  return 0;
}

int StyledSurf::SetCurveConstrParams(int side, int order, int k, bool at_start,
                                     std::vector<double>* coefficients) const {
  // The k-th derivative at an end of a clamped curve from its first (last)
  // k + 1 poles: derivative poles Q(j)_i = (p - j + 1) / (t[i + p + 1] -
  // t[i + j]) (Q(j-1)_(i+1) - Q(j-1)_i), taken at i = 0 (at the end
  // i = n - 1 - k). Coefficients run over the poles in index order.
  const BCURVE_DATA* curve = m_derivCurves[side][static_cast<size_t>(order)].get();
  const int p = curve->order - 1, n = curve->num_poles;
  // A k-th derivative needs degree k at least and k + 1 poles.
  if (k > p || k + 1 > n) return -2;
  const int first = at_start ? 0 : n - 1 - k;
  // rows[i][m]: coefficient of pole first + m in Q(j)_(first + i).
  std::vector<std::vector<double>> rows(static_cast<size_t>(k + 1), std::vector<double>(static_cast<size_t>(k + 1)));
  // Before any differencing, Q(0)_i is simply pole i, so the table starts as the identity.
  for (int i = 0; i <= k; ++i) rows[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1.0;
  const double* t = curve->knots;
  for (int j = 1; j <= k; ++j) {
    // Working upwards in i allows one table for all steps, as row i + 1 still holds the previous
    // step when row i is overwritten. A cubic with the single span 0 to 1 gives -3, 3 for the
    // first derivative and 6, -12, 6 for the second.
    for (int i = 0; i + j <= k; ++i) {
      const int g = first + i;
      const double dt = t[g + p + 1] - t[g + j];
      if (std::fabs(dt) < kSystemZero) return -2;
      const double f = (p - j + 1) / dt;
      for (int m = 0; m <= k; ++m)
        rows[static_cast<size_t>(i)][static_cast<size_t>(m)] =
            f * (rows[static_cast<size_t>(i + 1)][static_cast<size_t>(m)] - rows[static_cast<size_t>(i)][static_cast<size_t>(m)]);
    }
  }
  *coefficients = rows[0];
  return 0;
}

// Makes the two side curves that meet at a corner agree on each mixed derivative there. Without
// these rows the poles near the corner would depend on which side is written last in MakeTolSurf.
int StyledSurf::SetCornerConstraints(ConstrSystem* system) const {
  for (int a = 0; a < 2; ++a) {
    for (int b = 2; b < 4; ++b) {
      // Side a's curves run along v; the corner is at their start for side 2.
      const bool a_start = b == 2, b_start = a == 0;
      for (int i = 0; i <= m_continuity[a]; ++i) {
        for (int j = 0; j <= m_continuity[b]; ++j) {
          // The corner point itself is skipped, because both position curves already end there
          // with fixed poles. Two sides of continuity 1 thus give 2 * 2 - 1 = 3 rows.
          if (i == 0 && j == 0) continue;
          double* row = system->Row(system->row);
          double* rhs = system->rhs.data() + 3 * static_cast<size_t>(system->row);
          // d^j/dv^j of side a's order-i curve equals d^i/du^i of side b's
          // order-j curve.
          const struct {
            int side, order, k;
            bool start;
            double sign;
          } terms[2] = {{a, i, j, a_start, 1.0}, {b, j, i, b_start, -1.0}};
          for (const auto& term : terms) {
            std::vector<double> coefficients;
            if (SetCurveConstrParams(term.side, term.order, term.k, term.start, &coefficients) != 0) return -2;
            const int np = SidePoles(term.side);
            const int first = term.start ? 0 : np - 1 - term.k;
            for (int m = 0; m <= term.k; ++m) {
              const int pole = first + m;
              const double w = term.sign * coefficients[static_cast<size_t>(m)];
              const int q = system->Unknown(term.side, term.order, pole, np);
              if (q >= 0) {
                row[q] += w;
                // The mirrored entry forms the transposed block, so each constraint acts on the
                // least-squares equations through its multiplier.
                system->Row(q)[system->row] += w;
                continue;
              }
              // The known corner point of a position curve.
              const int n = SideSamples(term.side);
              const double* fixed = m_targets[term.side][0].data() + (pole == 0 ? 0 : 3 * (n - 1));
              // A fixed pole is a known number, so its term moves to the right-hand side with the
              // opposite sign.
              for (int e = 0; e < 3; ++e) rhs[e] -= w * fixed[e];
            }
          }
          // A row without any free pole could not be met by the solve and would make the matrix
          // singular.
          if (std::all_of(row, row + system->n, [](double x) { return x == 0.0; })) return -2;
          ++system->row;
        }
      }
    }
  }
  return 0;
}

int StyledSurf::SetInteriorConstraints(ConstrSystem* system) const {
  for (int side = 0; side < 4; ++side) {
    if (PointBoundary(side)) continue;
    if (SetBoundaryConstrPoints(side, system) != 0) return -2;
  }
  return 0;
}

// Makes the side curve pass exactly through the points where the inner network curves cross it,
// while the samples between are only fitted.
int StyledSurf::SetBoundaryConstrPoints(int side, ConstrSystem* system) const {
  // Side 0 / 1: the first / last V curve through its crossings with the
  // interior U curves; side 2 / 3: the first / last U curve with the V ones.
  const BSURF_DATA* s = m_surface.get();
  const bool along_v = side < 2;
  const int m = along_v ? NumU() : NumV();
  const int order = along_v ? s->order_v : s->order_u;
  const int n_knots = (along_v ? s->num_poles_v : s->num_poles_u) + order;
  const double* knots = along_v ? s->knots_v : s->knots_u;
  const int np = SidePoles(side);
  const int n = SideSamples(side);
  const double* first = m_targets[side][0].data();
  const double* last = first + 3 * (n - 1);
  // The first and last crossing curves are left out. With 5 curves there are rows for 1, 2 and 3,
  // which matches the count in SetConstrMatrixSizes.
  for (int c = 1; c + 1 < m; ++c) {
    double point[12];
    // Two parameters are in play: t locates the crossing on the network curve itself, while the
    // averaged parameter below is where the surface's side has to reach that point.
    const double t = along_v ? VCrossParam(side == 0 ? 0 : NumV() - 1, c) : UCrossParam(side == 2 ? 0 : NumU() - 1, c);
    if (evcrve(SideCurve(side), 0, t, point) != 0) return -2;
    const double at = along_v ? AveragedVParam(c) : AveragedUParam(c);
    int span = 0;
    std::vector<double> basis(static_cast<size_t>(order));
    if (curvenet_eval_basis(order, knots, n_knots, &at, 1, 0, &span, basis.data()) != 0) return -2;
    double* row = system->Row(system->row);
    double* rhs = system->rhs.data() + 3 * static_cast<size_t>(system->row);
    // The right-hand side starts as the crossing point, and the known share of the fixed end poles
    // is subtracted below.
    Vorn::Math::copy(point, rhs);
    for (int a = 0; a < order; ++a) {
      const int pole = span + a;
      const int q = system->Unknown(side, 0, pole, np);
      const double w = basis[static_cast<size_t>(a)];
      if (q >= 0) {
        row[q] += w;
        system->Row(q)[system->row] += w;
      } else {
        const double* fixed = pole == 0 ? first : last;
        for (int e = 0; e < 3; ++e) rhs[e] -= w * fixed[e];
      }
    }
    if (std::all_of(row, row + system->n, [](double x) { return x == 0.0; })) return -2;
    ++system->row;
  }
  return 0;
}

int StyledSurf::SetDegeneratedCurve(int side, std::vector<double>* poles) const {
  // The point side's position curve: its first poles from the cross
  // derivatives of the side at its start, its last from the side at its
  // end, each taken at this side's corner.
  const BCURVE_DATA* own = m_derivCurves[side][0].get();
  const int np = own->num_poles;
  const double* point = m_records[side].data();
  poles->assign(3 * static_cast<size_t>(np), 0.0);
  // Poles that neither end rewrites stay on the point.
  for (int p = 0; p < np; ++p) Vorn::Math::copy(point, poles->data() + 3 * p);
  const int start = side < 2 ? 2 : 0, end = side < 2 ? 3 : 1;
  // The neighbouring curves are evaluated at 0 for sides 0 and 2 and at 1 for sides 1 and 3, which
  // relies on their parameters running from 0 to 1.
  const double at = side == 0 || side == 2 ? 0.0 : 1.0;
  for (int e = 0; e < 2; ++e) {
    const int neighbour = e == 0 ? start : end;
    const int c = m_continuity[neighbour];
    double derivs[12];
    Vorn::Math::copy(point, derivs);
    for (int k = 1; k <= c; ++k) {
      double value[12];
      // The neighbour's cross derivative at this corner is the derivative along the point side.
      // The curves are read as they stand before the current solve; in the first one, their ends
      // come from SetDerivCurveEndConstraints.
      if (BCEV_evaluate(m_derivCurves[neighbour][static_cast<size_t>(k)].get(), 0, at, value) != 0) return -2;
      Vorn::Math::copy(value, derivs + 3 * k);
    }
    double end_poles[12];
    if (curvenet_end_poles_from_derivs(derivs, c + 1, own->order - 1, np, own->knots, e == 0, end_poles) != 0)
      return -2;
    for (int k = 0; k <= c; ++k)
      Vorn::Math::copy(end_poles + 3 * k, poles->data() + 3 * (e == 0 ? k : np - 1 - k));
  }
  return 0;
}

// Fixes the interior poles of each point side to those of SetDegeneratedCurve, one row per pole.
int StyledSurf::SetDegeneratedConstraints(ConstrSystem* system) const {
  for (int side = 0; side < 4; ++side) {
    if (!PointBoundary(side)) continue;
    std::vector<double> poles;
    if (SetDegeneratedCurve(side, &poles) != 0) return -2;
    const int np = SidePoles(side);
    // The end poles are skipped because they have no unknown; that leaves the SidePoles - 2 rows
    // counted in SetConstrMatrixSizes.
    for (int p = 1; p + 1 < np; ++p) {
      const int q = system->Unknown(side, 0, p, np);
      // A single 1 in the row states that the pole equals the right-hand side, and the mirrored 1
      // keeps the bordered form symmetric.
      system->Row(system->row)[q] = 1.0;
      system->Row(q)[system->row] = 1.0;
      Vorn::Math::copy(poles.data() + 3 * p, system->rhs.data() + 3 * static_cast<size_t>(system->row));
      ++system->row;
    }
  }
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled
