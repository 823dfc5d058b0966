// Tolerance refinement of the curve-network surface: the tolerance surface
// from the solved side curves, its position, angle and curvature errors
// along the sides, and knot insertion where the error is largest.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numerics/dgeom_section.h"
#include "numerics/vec3.h"
#include "surfaces/styled/network/styled_surf.h"

namespace Vorn::ModlSurface::Styled {

namespace {

// The pass limit ends the refinement without an error: ConstraintSolve then returns 0 with the
// last solution, whether or not the tolerances hold.
constexpr int kMaxPasses = 12;
// Used both as the distance below which two parameters count as equal and as the length or error
// sum below which a vector or a total counts as zero.
constexpr double kRefineZero = 1e-10;
// Angle errors are stored in degrees, so m_angleTol is compared in degrees as well.
constexpr double kToDegrees = 57.29577951308232;

// Record entries of the first cross derivative across u and across v.
constexpr int kSu = 1, kSv = 2;

}  // namespace

// Each pass solves for the side curves, measures the surface built from them and, if a level
// fails, adds knots so that the next solve has more poles to work with. A return of -2 means that
// a step failed, not that a tolerance was missed.
int StyledSurf::ConstraintSolve() {
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    if (Solver() != 0) return -2;
    bool failed[2] = {false, false};  // pair (0, 1), pair (2, 3)
    bool holds = false;
    int level = 0;
    if (IsConstraintWithinTol(&holds, failed, &level) != 0) return -2;
    // The last pass leaves before any insertion, because no solve would follow to fit the curves
    // to the new knots.
    if (holds || pass == kMaxPasses) return 0;
    // A curvature failure ignores which pair failed and halves the widest span in both directions.
    // Direction 0 is finished, UpdateBsplines included, before direction 1 starts.
    if (level == 2) {
      if (InsertKnotUniform(0) != 0 || UpdateBsplines(0) != 0 || InsertKnotUniform(1) != 0 || UpdateBsplines(1) != 0)
        return -2;
      continue;
    }
    // The indices cross over: pair (2, 3) runs along u, so its failure adds a u knot (direction
    // 0), while pair (0, 1) runs along v and adds a v knot.
    if (failed[1] && (InsertKnot(0, level) != 0 || UpdateBsplines(0) != 0)) return -2;
    if (failed[0] && (InsertKnot(1, level) != 0 || UpdateBsplines(1) != 0)) return -2;
  }
  return 0;
}

// ---- the tolerance surface -------------------------------------------------

void StyledSurf::GetSideConstraints(int side, int index, double* values) const {
  // Poles are stored multiplied by their weight, so the division gives the plain vector: (2, 4, 6,
  // 2) becomes (1, 2, 3).
  for (int k = 0; k <= m_continuity[side]; ++k) {
    const double* p = m_derivCurves[side][static_cast<size_t>(k)]->poles + 4 * index;
    for (int e = 0; e < 3; ++e) values[3 * k + e] = p[e] / p[3];
  }
}

// Pole number index of a side's order-k curve is taken as the k-th cross derivative for that row
// or column. This needs the side curves and the surface to have the same knots along the side,
// which InsertKnotToConstraint maintains.
int StyledSurf::SetSurfConstraints(BSURF_DATA* s, int first_side, int index) const {
  // Sides 0 and 1 rewrite the ends of v row index along u; sides 2 and 3 the
  // ends of u column index along v.
  const bool along_u = first_side == 0;
  const int n = along_u ? s->num_poles_u : s->num_poles_v;
  const int degree = (along_u ? s->order_u : s->order_v) - 1;
  const double* knots = along_u ? s->knots_u : s->knots_v;
  for (int e = 0; e < 2; ++e) {
    const int side = first_side + e;
    const int c = m_continuity[side];
    double derivs[12], poles[12];
    GetSideConstraints(side, index, derivs);
    if (curvenet_end_poles_from_derivs(derivs, c + 1, degree, n, knots, e == 0, poles) != 0) return -2;
    for (int k = 0; k <= c; ++k) {
      // The end poles are ordered from the boundary inwards. With n = 8 and continuity 2, the
      // start side fills 0, 1, 2 and the end side 7, 6, 5.
      const int at = e == 0 ? k : n - 1 - k;
      const int i = along_u ? at : index, j = along_u ? index : at;
      // The v index runs fastest. With 5 poles in v, pole (2, 3) is number 2 * 5 + 3 = 13 and
      // starts at double 52.
      double* pole = s->poles + 4 * (static_cast<size_t>(i) * s->num_poles_v + j);
      Vorn::Math::copy(poles + 3 * k, pole);
      pole[3] = 1.0;
    }
  }
  return 0;
}

// The work is done on a copy, so m_surface keeps its poles, and m_tolSurface is replaced only
// after each side has been written without failure.
int StyledSurf::MakeTolSurf() {
  Surf copy(curvenet_copy_bsurf(m_surface.get()));
  if (!copy.get()) return -2;
  BSURF_DATA* s = copy.get();
  const size_t all = static_cast<size_t>(s->num_poles_u) * static_cast<size_t>(s->num_poles_v);
  // The poles become plain points of weight 1, which lets SetSurfConstraints write unweighted
  // poles and allows the rational flag to be cleared.
  for (size_t p = 0; p < all; ++p) {
    double* q = s->poles + 4 * p;
    for (int e = 0; e < 3; ++e) q[e] /= q[3];
    q[3] = 1.0;
  }
  s->rational = 0;
  // Near a corner both loops write the same poles, and sides 2 and 3 win because they come second.
  // The corner rows of the solved system equate the mixed derivatives there, so the two results
  // are meant to agree.
  for (int i = 0; i < m_nVp; ++i)
    if (SetSurfConstraints(s, 0, i) != 0) return -2;
  for (int i = 0; i < m_nUp; ++i)
    if (SetSurfConstraints(s, 2, i) != 0) return -2;
  m_tolSurface = std::move(copy);
  return 0;
}

// ---- the checks ------------------------------------------------------------

int StyledSurf::IsConstraintWithinTol(bool* holds, bool failed_pairs[2], int* level) {
  failed_pairs[0] = failed_pairs[1] = false;
  *level = 0;
  *holds = false;
  // The checks evaluate m_tolSurface, so it has to be rebuilt from the latest side curves first.
  if (MakeTolSurf() != 0) return -2;
  const double tolerances[3] = {m_distTol, m_angleTol, m_curvTol};
  // The levels are position, angle and curvature, and the first one that fails ends the check.
  // Curvature is therefore not measured while position or angle is still out of tolerance.
  for (int l = 0; l < 3; ++l) {
    // A level that no side asks for ends the loop as a success. With continuities 0, 1, 0, 0 the
    // angle is tested, and level 2 then breaks out with holds set.
    if ((l == 1 && std::all_of(m_continuity, m_continuity + 4, [](int c) { return c < 1; })) ||
        (l == 2 && std::all_of(m_continuity, m_continuity + 4, [](int c) { return c < 2; })))
      break;
    // Both pairs are measured even if the first fails, since the caller picks the direction of the
    // new knot from each flag.
    failed_pairs[0] = !IsSideWithinTol(0, l, tolerances[l]);
    failed_pairs[1] = !IsSideWithinTol(1, l, tolerances[l]);
    if (failed_pairs[0] || failed_pairs[1]) {
      *level = l;
      // The return value 0 only says that the check ran; the failure itself is reported through
      // level and failed_pairs.
      return 0;
    }
  }
  *holds = true;
  return 0;
}

bool StyledSurf::IsSideWithinTol(int pair, int level, double tolerance) {
  bool within = true;
  for (int side = 2 * pair; side < 2 * pair + 2; ++side) {
    // Position is tested on both sides of the pair, but angle and curvature need a wall to compare
    // with. An untested side counts as within tolerance.
    const bool tested = level == 0 || (m_wall[side] != 0 && m_continuity[side] >= level);
    if (!tested) continue;
    const bool ok = level == 0   ? IsSurfWithinG0(side, tolerance)
                    : level == 1 ? IsSurfWithinG1(side, tolerance)
                                 : IsSurfWithinG2(side, tolerance);
    // There is no early exit after a failing side, because SampleError later adds up the stored
    // errors of both sides.
    within = within && ok;
  }
  return within;
}

namespace {

// The point of the side at the sample parameter t.
void SideParams(const double range[4], int side, double t, double* u, double* v) {
  *u = side == 0 ? range[0] : side == 1 ? range[2] : t;
  *v = side == 2 ? range[1] : side == 3 ? range[3] : t;
}

// The sides at the start and at the end of a side.
int StartSide(int side) { return side < 2 ? 2 : 0; }
int EndSide(int side) { return side < 2 ? 3 : 1; }

}  // namespace

// Evaluates the tolerance surface at each sample of a side up to the given derivative order and
// lets the callable turn the result into one error. The errors are stored per sample for the
// choice of the next knot. A failed evaluation returns false, just like an error above tolerance.
template <class Error>
bool StyledSurf::SideErrors(int side, int level, int order, double shift, double tolerance, Error&& error) {
  double range[4];
  curvenet_bsurf_param_range(m_tolSurface.get(), range);
  const std::vector<double>& t = m_samples[SideDirection(side)];
  const size_t n = t.size();
  double worst = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double s = t[i];
    // If the neighbouring side is a single point, the cross derivative vanishes at this corner, so
    // the sample is moved inwards. With shift 0.05 and samples 0 and 0.02 it is evaluated at
    // 0.001.
    if (i == 0 && PointBoundary(StartSide(side))) s = (1.0 - shift) * t[0] + shift * t[1];
    if (i + 1 == n && PointBoundary(EndSide(side))) s = shift * t[n - 2] + (1.0 - shift) * t[n - 1];
    double u, v, e[30];
    SideParams(range, side, s, &u, &v);
    if (curvenet_eval_bsurf(m_tolSurface.get(), u, v, order, e) != 0) return false;
    // The index stays that of the unmoved sample, so a shifted end sample is still compared with
    // the record and normal of the end itself.
    const double value = error(i, e);
    m_errors[side][level][i] = value;
    worst = std::max(worst, value);
  }
  m_maxErrors[side][level] = worst;
  return worst <= tolerance;
}

bool StyledSurf::IsSurfWithinG0(int side, double tolerance) {
  return SideErrors(side, 0, 0, 0.0, tolerance, [&](size_t i, const double* e) {
    return Vorn::Math::distance(e, m_records[side].data() + 30 * i);
  });
}

bool StyledSurf::IsSurfWithinG1(int side, double tolerance) {
  using namespace Vorn::Math;
  return SideErrors(side, 1, 1, 0.05, tolerance, [&](size_t i, const double* e) {
    const double* wall_normal = m_normals[side].data() + 3 * i;
    // On a side shrunk to a point the surface normal cannot be formed, so the cross derivative is
    // tested for lying in the wall's tangent plane. A cosine of 0.5 to the normal means 60
    // degrees, hence an error of 30.
    if (PointBoundary(side)) {
      const double* d = e + 3 * (side < 2 ? kSu : kSv);
      const double l = length(d);
      if (l < kRefineZero) return 0.0;
      return std::fabs(std::acos(std::min(1.0, std::fabs(dot(d, wall_normal)) / l)) * kToDegrees - 90.0);
    }
    double m[3], normal[3];
    cross(e + 3, e + 6, m);
    if (!unit(m, kRefineZero, normal)) return 0.0;
    // The absolute value makes opposite normals count as equal, and the cap at 1 keeps acos from
    // returning NaN when rounding pushes the product just above 1.
    return std::acos(std::min(1.0, std::fabs(dot(normal, wall_normal)))) * kToDegrees;
  });
}

bool StyledSurf::IsSurfWithinG2(int side, double tolerance) {
  using namespace Vorn::Math;
  if (PointBoundary(side)) return true;
  // A sample where a plane or a section cannot be formed counts 0.
  return SideErrors(side, 2, 2, 0.5, tolerance, [&](size_t i, const double* e) {
    const double* d = e + 3 * (side < 2 ? kSu : kSv);
    const double* record = m_records[side].data() + 30 * i;
    const double* wall_normal = m_normals[side].data() + 3 * i;
    double m[3], surface_normal[3], plane_s[3], plane_w[3];
    cross(e + 3, e + 6, m);
    if (!unit(m, kRefineZero, surface_normal)) return 0.0;
    // Both section planes contain the surface's cross derivative d, one together with the surface
    // normal and the other with the wall normal, so the two sections leave the sample in the same
    // direction.
    cross(d, surface_normal, m);
    if (!unit(m, kRefineZero, plane_s)) return 0.0;
    cross(wall_normal, d, m);
    if (!unit(m, kRefineZero, plane_w)) return 0.0;
    double section_s[9], section_w[9];
    if (DGEOM_compute_sectional_geometric_deriv(e, d, plane_s, 2, section_s) != 0 ||
        DGEOM_compute_sectional_geometric_deriv(record, d, plane_w, 2, section_w) != 0)
      return 0.0;
    // Only the lengths are compared: 0.30 against 0.25 gives an error of 0.05.
    return std::fabs(length(section_s + 6) - length(section_w + 6));
  });
}

// ---- knots -----------------------------------------------------------------

double StyledSurf::SampleError(int direction, int level, int sample) const {
  // The two sides running along the direction: 2 and 3 along u, 0 and 1 along v.
  const int first = direction == 0 ? 2 : 0;
  double sum = 0.0;
  for (int side = first; side < first + 2; ++side) {
    // The same condition as in IsSideWithinTol. It also avoids indexing an error array that is
    // empty because the level exceeds the side's continuity.
    if (level > 0 && (m_wall[side] == 0 || m_continuity[side] < level)) continue;
    sum += m_errors[side][level][static_cast<size_t>(sample)];
  }
  return sum;
}

// Both ends are included, so a sample lying on a knot counts for the spans on either side of it.
double StyledSurf::GetSpanError(int direction, int level, double start, double end) const {
  const std::vector<double>& t = m_samples[direction];
  double sum = 0.0;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] >= start && t[i] <= end) sum += SampleError(direction, level, static_cast<int>(i));
  return sum;
}

int StyledSurf::GetMaxErrorSpan(int direction, int level, double* start, double* end) const {
  const BSURF_DATA* s = m_surface.get();
  const int order = direction == 0 ? s->order_u : s->order_v;
  const int n = direction == 0 ? s->num_poles_u : s->num_poles_v;
  const double* knots = direction == 0 ? s->knots_u : s->knots_v;
  double best = 0.0;
  bool found = false;
  // Only spans of the parameter domain are searched. With order 4 and 6 poles these lie between
  // knots 3 and 6.
  for (int i = order - 1; i < n; ++i) {
    if (!(knots[i + 1] > knots[i])) continue;
    const double error = GetSpanError(direction, level, knots[i], knots[i + 1]);
    // The strict comparison lets the first of equal spans win. If no span has a positive error,
    // nothing is found and the result is -2.
    if (error > best) {
      best = error;
      *start = knots[i];
      *end = knots[i + 1];
      found = true;
    }
  }
  return found ? 0 : -2;
}

// Puts the new knot at the sample nearest to the error-weighted mean of the worst span. It falls
// back to halving the widest span when that place is too close to an existing knot or to the ends
// of the domain.
int StyledSurf::InsertKnot(int direction, int level) {
  double a = 0.0, b = 0.0;
  if (GetMaxErrorSpan(direction, level, &a, &b) != 0) return -2;
  const std::vector<double>& t = m_samples[direction];
  const int n = static_cast<int>(t.size());
  double total = 0.0, weighted = 0.0;
  for (int i = 0; i < n; ++i) {
    if (t[static_cast<size_t>(i)] < a || t[static_cast<size_t>(i)] > b) continue;
    const double w = SampleError(direction, level, i);
    total += w;
    weighted += w * t[static_cast<size_t>(i)];
  }
  if (total < kRefineZero) return -2;
  // Samples 0.2, 0.3, 0.4 with errors 1, 1, 2 give 1.3 / 4 = 0.325, so the sample at 0.3 is chosen
  // below.
  const double mean = weighted / total;
  int chosen = -1;
  double nearest = 1e25;
  for (int i = 0; i < n; ++i) {
    const double x = t[static_cast<size_t>(i)];
    // Samples on the span ends are left out, since a knot there would repeat an existing one.
    if (!(x > a && x < b)) continue;
    if (std::fabs(x - mean) < nearest) nearest = std::fabs(x - mean), chosen = i;
  }
  double m = 0.0;
  bool middle = false;
  int at_start = -1;
  if (chosen >= 0) {
    m = t[static_cast<size_t>(chosen)];
  } else {
    // Without a sample inside, the knot goes to the middle of the span. The sample at its start is
    // looked up because the new samples are inserted after it.
    for (int i = 0; i < n && at_start < 0; ++i)
      if (std::fabs(t[static_cast<size_t>(i)] - a) <= kRefineZero) at_start = i;
    if (at_start < 0) return -2;
    m = 0.5 * (a + b);
    middle = true;
  }
  const BSURF_DATA* s = m_surface.get();
  const int order = direction == 0 ? s->order_u : s->order_v;
  const int n_poles = direction == 0 ? s->num_poles_u : s->num_poles_v;
  const double* knots = direction == 0 ? s->knots_u : s->knots_v;
  const double lo = knots[order - 1], hi = knots[n_poles];
  // One unit is 1/80 of the domain. On 0 to 1, a knot within 0.0625 of either end or within 0.025
  // of an existing knot is refused. This is decided before any sample is added, so the fallback
  // starts from unchanged data.
  const double unit = (hi - lo) * 0.0125;
  bool uniform = m - lo <= 5 * unit || hi - m <= 5 * unit;
  for (int i = 0; i < n_poles + order && !uniform; ++i) uniform = std::fabs(knots[i] - m) <= 2 * unit;
  if (uniform) return InsertKnotUniform(direction);
  // Each new span keeps a sample inside.
  if (middle) {
    if (AddPointToConstraint(0.5 * (a + m), at_start, direction) != 0) return -2;
    // The first insertion took the place after at_start, so this one goes one further. For a span
    // from 0.2 to 0.4 with the knot at 0.3, the samples 0.25 and 0.35 are added.
    if (AddPointToConstraint(0.5 * (m + b), at_start + 1, direction) != 0) return -2;
  } else {
    // The sample behind the chosen one is added first; inserting the one in front first would
    // shift the index chosen.
    if (chosen + 1 < n && std::fabs(t[static_cast<size_t>(chosen + 1)] - b) <= kRefineZero &&
        AddPointToConstraint(0.5 * (b + m), chosen, direction) != 0)
      return -2;
    if (chosen > 0 && std::fabs(t[static_cast<size_t>(chosen - 1)] - a) <= kRefineZero &&
        AddPointToConstraint(0.5 * (a + m), chosen - 1, direction) != 0)
      return -2;
  }
  return InsertKnotToConstraint(m, direction);
}

int StyledSurf::InsertKnotUniform(int direction) {
  const BSURF_DATA* s = m_surface.get();
  const int order = direction == 0 ? s->order_u : s->order_v;
  const int n_knots = (direction == 0 ? s->num_poles_u : s->num_poles_v) + order;
  const double* knots = direction == 0 ? s->knots_u : s->knots_v;
  const int span = curvenet_find_widest_span(knots, n_knots, order - 1);
  if (span < 0) return -2;
  // The span index counts from knot order - 1, so span 0 of an order 4 direction lies between
  // knots 3 and 4.
  const double f = 0.5 * (knots[order - 1 + span] + knots[order + span]);
  const std::vector<double>& t = m_samples[direction];
  int interval = -1;
  for (size_t i = 0; i + 1 < t.size() && interval < 0; ++i)
    if (t[i] <= f && f < t[i + 1]) interval = static_cast<int>(i);
  if (interval < 0) return -2;
  const double s0 = t[static_cast<size_t>(interval)], s1 = t[static_cast<size_t>(interval) + 1];
  // A sample is placed on the new knot unless one is already there, which lets UpdateKnot find it
  // and fill the spans beside it.
  if (f - s0 > kRefineZero && s1 - f > kRefineZero && AddPointToConstraint(f, interval, direction) != 0) return -2;
  return InsertKnotToConstraint(f, direction);
}

// Inserts the same knot into the surface, the derivative curves of the two sides along the
// direction and the network curves of that direction, so that their pole indices keep matching.
// UpdateKnot comes last because it reads the surface's new knots.
int StyledSurf::InsertKnotToConstraint(double x, int direction) {
  BSURF_DATA* s = m_surface.get();
  const bool u = direction == 0;
  if (curvenet_insert_bsurf_knots(s, u, &x, 1) != 0) return -2;
  (u ? m_nUp : m_nVp) = u ? s->num_poles_u : s->num_poles_v;
  const int first = u ? 2 : 0;
  for (int side = first; side < first + 2; ++side)
    for (auto& curve : m_derivCurves[side])
      if (curvenet_insert_bcurve_knots(curve.get(), &x, 1) != 0) return -2;
  const int n = u ? NumU() : NumV();
  for (int i = 0; i < n; ++i)
    if (curvenet_insert_bcurve_knots(u ? UBCurve(i) : VBCurve(i), &x, 1) != 0) return -2;
  return UpdateKnot(x, direction);
}

// Copies of x are skipped: in 0, 0, 0.5, 0.5, 1 the neighbours of 0.5 are 0 and 1. It fails if x
// is missing or has no knot on one side.
int StyledSurf::GetAdjacentKnots(double x, int direction, double* before, double* after) const {
  const BSURF_DATA* s = m_surface.get();
  const int n_knots = direction == 0 ? s->num_poles_u + s->order_u : s->num_poles_v + s->order_v;
  const double* knots = direction == 0 ? s->knots_u : s->knots_v;
  int at = -1;
  for (int i = 0; i < n_knots && at < 0; ++i)
    if (std::fabs(knots[i] - x) <= kRefineZero) at = i;
  if (at <= 0) return -2;
  int last = at;
  while (last + 1 < n_knots && std::fabs(knots[last + 1] - x) <= kRefineZero) ++last;
  if (last + 1 >= n_knots) return -2;
  *before = knots[at - 1];
  *after = knots[last + 1];
  return 0;
}

int StyledSurf::UpdateKnot(double x, int direction) {
  double before = 0.0, after = 0.0;
  if (GetAdjacentKnots(x, direction, &before, &after) != 0) return -2;
  const std::vector<double>& t = m_samples[direction];
  int at = -1;
  for (size_t i = 0; i < t.size() && at < 0; ++i)
    if (std::fabs(t[i] - x) <= kRefineZero) at = static_cast<int>(i);
  // A knot that lies on no sample needs nothing here; InsertKnot has already put samples on both
  // sides of a middle knot.
  if (at < 0) return 0;
  if (at > 0 && std::fabs(t[static_cast<size_t>(at - 1)] - before) <= kRefineZero) {
    if (AddPointToConstraint(0.5 * (before + x), at - 1, direction) != 0) return -2;
    // The new sample went in before the one at x, so that one moved up by one place.
    ++at;
  }
  if (at + 1 < static_cast<int>(m_samples[direction].size()) &&
      std::fabs(m_samples[direction][static_cast<size_t>(at + 1)] - after) <= kRefineZero &&
      AddPointToConstraint(0.5 * (x + after), at, direction) != 0)
    return -2;
  return 0;
}

// Inserts a sample after the given position and extends the targets, records, normals and errors
// of both sides along the direction. The caller must pick a position that keeps the samples
// ascending.
int StyledSurf::AddPointToConstraint(double t, int position, int direction) {
  std::vector<double>& samples = m_samples[direction];
  if (position < 0 || position >= static_cast<int>(samples.size())) return -2;
  const size_t at = static_cast<size_t>(position) + 1;
  // The parameter goes in first, because SurfDirectionDeriv looks it up by its new index.
  samples.insert(samples.begin() + static_cast<std::ptrdiff_t>(at), t);
  const BSURF_DATA* s = m_surface.get();
  const int order = direction == 0 ? s->order_u : s->order_v;
  // The basis values and spans are only resized and zeroed here; they must be computed again
  // before SetSideSystem reads them.
  m_basis[direction].assign(samples.size() * static_cast<size_t>(order), 0.0);
  m_spans[direction].assign(samples.size(), 0);
  const int first = direction == 0 ? 2 : 0;
  for (int side = first; side < first + 2; ++side) {
    const int c = m_continuity[side];
    double d[12] = {}, record[30] = {}, normal[3] = {};
    if (SurfDirectionDeriv(side, position + 1, c, d) != 0) return -2;
    if (m_wall[side] != 0 && c > 0) {
      bool failed = false;
      curvenet_eval_wall(d, m_wall[side], c, record, normal, nullptr, &failed);
      if (failed || curvenet_project_cross_derivs(record, normal, c, d) != 0) return -2;
    } else {
      bool failed = false;
      curvenet_project_point_on_curve(d, SideCurve(side), record, nullptr, &failed);
      if (failed) return -2;
      Vorn::Math::copy(record, d);
    }
    // By hand: the vector's range insertion would be exported with the library.
    const auto insert = [at](std::vector<double>& values, const double* entry, size_t width) {
      // The tail must be measured before the resize. With width 3, at = 2 and 5 entries, 15 - 6 =
      // 9 doubles move up; source and destination overlap, hence memmove.
      const size_t tail = values.size() - at * width;
      values.resize(values.size() + width);
      std::memmove(values.data() + (at + 1) * width, values.data() + at * width, tail * sizeof(double));
      std::memcpy(values.data() + at * width, entry, width * sizeof(double));
    };
    for (int k = 0; k <= c; ++k) insert(m_targets[side][k], d + 3 * k, 3);
    insert(m_records[side], record, 30);
    insert(m_normals[side], normal, 3);
    const double zero = 0.0;
    // The new sample has error 0 until the next check, and levels without an error array stay
    // without one.
    for (auto& errors : m_errors[side])
      if (!errors.empty()) insert(errors, &zero, 1);
  }
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled
