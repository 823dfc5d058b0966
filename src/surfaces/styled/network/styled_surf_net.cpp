// The compatible fit of a curve network and the refit of its interior
// curves with end conditions.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "docshape/curve_crossings.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_reverse.h"
#include "reckon/foot_search.h"
#include "surfaces/styled/network/styled_surf.h"

namespace Vorn::ModlSurface::Styled {

namespace {

// Target number of samples per curve. SampleCurvesByArcLengthRatio spreads it over the spans
// between crossings and adds one sample per crossing, so the real count ns differs a little from
// it.
constexpr int kNominalSamples = 100;
constexpr int kMaxIterations = 50;
constexpr int kArcSubdivisions = 1000;
// Compared with differences of curve parameters, not with lengths; a smaller gap between crossings
// would later be a divisor close to zero.
constexpr double kDegenerate = 1e-10;
// Used in two ways by CorrectPointParameter: scaled by the parameter range to recognise the curve
// ends, and unscaled as a distance between point and foot.
constexpr double kFootTol = 1e-7;
// Smallest gap ModifyParameters leaves between a moved parameter and its neighbours. The common
// parameters run from 0 to 1, so this is a thousandth of the range.
constexpr double kParamGap = 0.001;

// count parameters equally spaced in arc length over [t0, t1] from a polyline
// of the subdivisions.
bool SampleCurveArcLengthBySubdiv(const OZ_CURVE_struct_s* curve, double t0, double t1, int count, double* params) {
  // length[i] is the chord length accumulated up to step i. The steps go from t0 towards t1
  // whichever is larger, so a descending range works too.
  std::vector<double> length(kArcSubdivisions + 1, 0.0);
  double prev[3];
  if (evcrve(curve, 0, t0, prev) != 0) return false;
  for (int i = 1; i <= kArcSubdivisions; ++i) {
    double p[3];
    if (evcrve(curve, 0, t0 + (t1 - t0) * i / kArcSubdivisions, p) != 0) return false;
    length[static_cast<size_t>(i)] = length[static_cast<size_t>(i - 1)] + Vorn::Math::distance(prev, p);
    Vorn::Math::copy(p, prev);
  }
  const double total = length.back();
  for (int k = 0; k < count; ++k) {
    // The two ends are not interpolated, and a curve of zero length falls back to even steps in
    // the parameter. The max keeps a count of 1 from dividing by zero.
    if (k == 0 || k == count - 1 || !(total > 0.0)) {
      params[k] = t0 + (t1 - t0) * k / std::max(count - 1, 1);
      continue;
    }
    const double target = total * k / (count - 1);
    const auto it = std::lower_bound(length.begin(), length.end(), target);
    // The target lies between entries i - 1 and i; clamping keeps both indices valid if rounding
    // puts the target at either end. With length[10] = 4, length[11] = 6 and a target of 5, i is
    // 11, f is 0.5 and the parameter lies 10.5 thousandths along the range.
    const int i = std::clamp(static_cast<int>(it - length.begin()), 1, kArcSubdivisions);
    const double l0 = length[static_cast<size_t>(i - 1)], l1 = length[static_cast<size_t>(i)];
    const double f = l1 > l0 ? (target - l0) / (l1 - l0) : 0.0;
    params[k] = t0 + (t1 - t0) * (i - 1 + f) / kArcSubdivisions;
  }
  return true;
}

// The usable range of a B-curve lies between these two knots, not between the first and last array
// entries. With order 4 and 7 poles it runs from knots[3] to knots[7].
double Range0(const BCURVE_DATA& c) { return c.knots[c.order - 1]; }
double Range1(const BCURVE_DATA& c) { return c.knots[c.num_poles]; }

}  // namespace

// The state of the direction being fitted.
struct StyledNet::FitSet {
  // Borrowed pointers: the net's own copies during the compatible fit, the caller's curves during
  // the refit. Row i of each per-curve array below belongs to curves[i], so removing a curve means
  // removing its rows as well.
  std::vector<OZ_CURVE_struct_s*> curves;
  bool* flags = nullptr;  // first and last curve of the direction is a point
  int m = 0;              // crossings per curve
  std::vector<double> cross;     // per curve, m crossing parameters
  std::vector<double> averaged;  // m averaged crossing parameters
  int nominal = kNominalSamples, ns = 0, max_iterations = kMaxIterations;
  std::vector<double> samples;  // per curve ns points
  std::vector<double> params;   // per curve ns parameters
  // common holds the one parameter list at which all curves are fitted. saved keeps its starting
  // values, from which FitCurveSet restarts each round.
  std::vector<double> common, saved;
  int r = 0;
  std::vector<double> constr_params, constr_points;  // r; per curve r points
  // Twelve doubles are room for at most four vectors at an end, which also bounds start_count and
  // end_count.
  std::vector<double> start_derivs, end_derivs;      // per curve twelve doubles
  int start_count = 0, end_count = 0;
  int order = 0, n_knots = 0, n_poles = 0;
  std::vector<double> knots;
  // Sorted indices into common. Knots are stored as sample indices rather than values so that they
  // follow the parameters when ModifyParameters moves them.
  std::vector<int> knot_indices;
  // errors has one value per curve and sample and is overwritten each round; max_errors keeps the
  // worst value of each round for OutputBestFit.
  std::vector<double> errors, max_errors;
  // Entry i is the sample index turned into a knot after round i, or -1. OutputBestFit replays
  // this list.
  std::vector<int> inserted;
  BCurves fitted;
  // The refit's borrowed B-curves.
  std::vector<BCURVE_DATA*> refit;
  // The point curve taken out of the set: -1 none, 0 first, 1 last.
  int point_side = -1;
  OZ_CURVE_struct_s* point_curve = nullptr;

  int n() const { return static_cast<int>(curves.size()); }
  const double* Sample(int i, int j) const { return samples.data() + 3 * (static_cast<size_t>(i) * ns + j); }
  double& Param(int i, int j) { return params[static_cast<size_t>(i) * ns + j]; }
  double& Error(int i, int j) { return errors[static_cast<size_t>(i) * ns + j]; }
  double ErrorAt(int i, int j) const { return errors[static_cast<size_t>(i) * ns + j]; }
  // A non-empty refit list switches the set to the borrowed B-curves; otherwise the set's own
  // fitted curves are used.
  BCURVE_DATA* Fitted(int i) const {
    return refit.empty() ? fitted[static_cast<size_t>(i)].get() : refit[static_cast<size_t>(i)];
  }
};

StyledNet::StyledNet(OZ_CURVE_struct_s* const* u_curves, OZ_CURVE_struct_s* const* v_curves, int n_u, int n_v,
                     int u_order, int v_order, int intersect_mode, double fit_tolerance, double intersect_tolerance)
    : m_nU(std::max(n_u, 0)),
      m_nV(std::max(n_v, 0)),
      m_uOrder(u_order),
      m_vOrder(v_order),
      m_intersectMode(intersect_mode),
      m_intersectTol(intersect_tolerance),
      m_fitTol(fit_tolerance) {
  // The net works on its own copies, because harmonizing may replace a curve with its reverse. A
  // null copy is accepted here and rejected by InitNetMembers.
  for (int i = 0; i < m_nU; ++i) m_uCurves.emplace_back(ev_copy_curve(u_curves[i]));
  for (int j = 0; j < m_nV; ++j) m_vCurves.emplace_back(ev_copy_curve(v_curves[j]));
}

// Defined here because destroying the set held by m_set needs the complete FitSet type, which only
// this file has.
StyledNet::~StyledNet() = default;

// ---- compatible fit --------------------------------------------------------

int StyledNet::MakeCompatibleNet() {
  // The order matters: the arrays are sized, then filled with crossings that may reverse curves,
  // then the point flags are set, and the fit reads all of these. The first failing step stops the
  // chain.
  if (InitNetMembers() != 0 || SetIntersectParams() != 0 || CheckDegeneratedBoundary() != 0 || MakeCompatible() != 0)
    return -2;
  return 0;
}

int StyledNet::InitNetMembers() {
  // Two curves each way give every curve at least two crossings, which Harmonize and AverageParams
  // rely on when they read the first, second and last entries of a row.
  if (m_nU < 2 || m_nV < 2) return -2;
  for (const auto& c : m_uCurves)
    if (!c.get()) return -2;
  for (const auto& c : m_vCurves)
    if (!c.get()) return -2;
  const size_t pairs = static_cast<size_t>(m_nU) * static_cast<size_t>(m_nV);
  // m_uParams has one row per u curve with m_nV entries, m_vParams one row per v curve with m_nU
  // entries. The averages are therefore sized by the number of curves in the other direction.
  m_uParams.assign(pairs, 0.0);
  m_vParams.assign(pairs, 0.0);
  m_crossPoints.assign(4 * pairs, 0.0);
  m_avgUParams.assign(static_cast<size_t>(m_nV), 0.0);
  m_avgVParams.assign(static_cast<size_t>(m_nU), 0.0);
  m_uBCurves.clear();
  m_vBCurves.clear();
  return 0;
}

int StyledNet::Intersect() {
  const double position = m_intersectMode == 1 ? 0.0 : m_intersectMode == 2 ? 1.0 : 0.5;
  std::vector<OZ_CURVE_struct_s*> u, v;
  for (const auto& c : m_uCurves) u.push_back(c.get());
  for (const auto& c : m_vCurves) v.push_back(c.get());
  return k43254(m_nU, u.data(), m_nV, v.data(), position, m_intersectTol, m_uParams.data(), m_vParams.data(),
                m_crossPoints.data()) == 0
             ? 0
             : -2;
}

int StyledNet::SetIntersectParams() {
  if (Intersect() != 0) return -2;
  bool reversed = false;
  if (HarmonizeUCurves(&reversed) != 0 || HarmonizeVCurves(&reversed) != 0) return -2;
  // Reversing a curve changes its parameters, so the crossings found before are stale and must be
  // computed again before they are averaged.
  if (reversed && Intersect() != 0) return -2;
  return AverageParams(true) == 0 && AverageParams(false) == 0 ? 0 : -2;
}

namespace {

// Reverses the curves whose second crossing comes before their first.
int Harmonize(std::vector<Vorn::Owned<OZ_CURVE_struct_s, evcrvf>>& curves, const std::vector<double>& params,
              int crossings, bool* reversed) {
  for (size_t i = 0; i < curves.size(); ++i) {
    const double* t = params.data() + i * static_cast<size_t>(crossings);
    // Only the first two crossings decide the direction. Equal parameters, as on a curve that is a
    // point, leave the curve as it is.
    if (!(t[1] < t[0])) continue;
    OZ_CURVE_struct_s* r = ev_rev_dir(curves[i].get());
    if (!r) return -2;
    // The reverse is a new curve, built while the old one still exists; the assignment then takes
    // ownership of it. The flag is only ever raised, so one flag can serve both directions.
    curves[i] = Vorn::Owned<OZ_CURVE_struct_s, evcrvf>(r);
    *reversed = true;
  }
  return 0;
}

}  // namespace

int StyledNet::HarmonizeUCurves(bool* reversed) { return Harmonize(m_uCurves, m_uParams, m_nV, reversed); }

int StyledNet::HarmonizeVCurves(bool* reversed) { return Harmonize(m_vCurves, m_vParams, m_nU, reversed); }

// Maps each curve's crossings linearly to 0..1 and averages them column by column. Rows {0, 2, 10}
// and {5, 9, 15} become {0, 0.2, 1} and {0, 0.4, 1}, giving {0, 0.3, 1}.
int StyledNet::AverageParams(bool u) {
  const int n = u ? m_nU : m_nV, m = u ? m_nV : m_nU;
  const std::vector<double>& t = u ? m_uParams : m_vParams;
  std::vector<double>& avg = u ? m_avgUParams : m_avgVParams;
  const Curves& curves = u ? m_uCurves : m_vCurves;
  std::fill(avg.begin(), avg.end(), 0.0);
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    const double* ti = t.data() + static_cast<size_t>(i) * m;
    const double range = ti[m - 1] - ti[0];
    if (std::fabs(range) < kDegenerate) {
      // A curve that is a point has no crossing range to average.
      if (curvenet_is_point_curve(curves[static_cast<size_t>(i)].get())) continue;
      return -2;
    }
    for (int j = 0; j < m; ++j) avg[static_cast<size_t>(j)] += (ti[j] - ti[0]) / range;
    ++counted;
  }
  // If all curves were skipped as points there is nothing to average, and the division below would
  // be by zero.
  if (counted == 0) return -2;
  for (double& a : avg) a /= counted;
  return 0;
}

int StyledNet::CheckDegeneratedBoundary() {
  // Entries 0 and 1 belong to the first and last v curve, 2 and 3 to the first and last u curve.
  // MakeCompatible hands each direction its own pair.
  m_pointFlags[0] = curvenet_is_point_curve(m_vCurves.front().get());
  m_pointFlags[1] = curvenet_is_point_curve(m_vCurves.back().get());
  m_pointFlags[2] = curvenet_is_point_curve(m_uCurves.front().get());
  m_pointFlags[3] = curvenet_is_point_curve(m_uCurves.back().get());
  const int points = m_pointFlags[0] + m_pointFlags[1] + m_pointFlags[2] + m_pointFlags[3];
  // One boundary curve may shrink to a point. Two or more are refused, so AskPointCurve has at
  // most one curve to take out.
  return points >= 2 ? -2 : 0;
}

int StyledNet::MakeCompatible() {
  m_uBCurves = MakeCompatibleCurves(m_uCurves, m_uOrder, m_pointFlags + 2, m_uParams, m_avgUParams, m_nV);
  // An empty list is how MakeCompatibleCurves reports failure. If the second direction fails the
  // first is dropped too, so the two results are either both filled or both empty.
  if (m_uBCurves.empty()) return -2;
  m_vBCurves = MakeCompatibleCurves(m_vCurves, m_vOrder, m_pointFlags, m_vParams, m_avgVParams, m_nU);
  if (m_vBCurves.empty()) {
    m_uBCurves.clear();
    return -2;
  }
  return 0;
}

StyledNet::BCurves StyledNet::MakeCompatibleCurves(Curves& curves, int order, bool* flags,
                                                   const std::vector<double>& cross_params,
                                                   const std::vector<double>& averaged, int n_cross) {
  // Builds a fresh set for one direction, then repeats fit, measure and add a knot until the
  // tolerance is met or the round limit is reached. The resulting curves share order and knots.
  m_set = std::make_unique<FitSet>();
  FitSet& set = *m_set;
  for (const auto& c : curves) set.curves.push_back(c.get());
  set.flags = flags;
  set.m = n_cross;
  set.cross = cross_params;
  set.averaged = averaged;
  set.order = order;
  BCurves result;
  // Each exit goes through here so that the set and the constraint count do not outlive the call.
  // Once it has run, the reference set is dangling.
  const auto done = [this](BCurves out) {
    m_set.reset();
    m_nPointConstraints = 0;
    return out;
  };
  if (AskPointCurve(&set) != 0 || SampleCurvesByArcLengthRatio(&set) != 0 || InitSetMembers(&set) != 0)
    return done({});
  bool within = false;
  int iterations = 0;
  for (int i = 0; i < set.max_iterations && !within; ++i) {
    if (FitCurveSet(&set) != 0) return done({});
    iterations = i + 1;
    if (IsFitWithinTol(&set, i)) {
      within = true;
      break;
    }
    // Uses the errors that IsFitWithinTol has just stored, so it has to come after it. A failed
    // insertion ends the fit with an empty result; the best-round fallback serves only the round
    // limit.
    if (FitMakeKnot(&set, i) != 0) return done({});
  }
  if (!within && OutputBestFit(&set, iterations) != 0) return done({});
  if (set.point_side >= 0 && AddPointCurve(&set) != 0) return done({});
  // The curves must be moved out of the set before done destroys it.
  result = std::move(set.fitted);
  return done(std::move(result));
}

// Takes the point curve out of the set, because its crossings coincide and SampleCurve refuses
// spans without parameter range. The side is remembered so that AddPointCurve can put a curve back
// in the same place.
int StyledNet::AskPointCurve(FitSet* set) {
  int side = -1;
  if (set->flags[0])
    side = 0;
  else if (set->flags[1])
    side = 1;
  if (side < 0) return 0;
  const size_t index = side == 0 ? 0 : set->curves.size() - 1;
  set->point_side = side;
  set->point_curve = set->curves[index];
  // Copied element by element: the vectors' range operations would be
  // exported with the library.
  std::vector<OZ_CURVE_struct_s*> curves;
  std::vector<double> cross;
  for (size_t i = 0; i < set->curves.size(); ++i) {
    if (i == index) continue;
    curves.push_back(set->curves[i]);
    for (int j = 0; j < set->m; ++j) cross.push_back(set->cross[i * static_cast<size_t>(set->m) + j]);
  }
  set->curves.swap(curves);
  set->cross.swap(cross);
  return set->curves.empty() ? -2 : 0;
}

// Gives each span between crossings a share of the samples according to its length summed over all
// curves. All curves get the same count per span, so sample j lies in the same span on each of
// them.
int StyledNet::SampleCurvesByArcLengthRatio(FitSet* set) {
  const int m = set->m;
  if (m < 2 || !(set->averaged[static_cast<size_t>(m - 1)] - set->averaged[0] >= kDegenerate)) return -2;
  std::vector<double> spans(static_cast<size_t>(m - 1), 0.0);
  double total = 0.0;
  for (int i = 0; i < set->n(); ++i)
    for (int k = 0; k + 1 < m; ++k) {
      const double* c = set->cross.data() + static_cast<size_t>(i) * m;
      // Crossings may still descend within a row, while the length is asked for over an ordered
      // interval.
      const double range[2] = {std::min(c[k], c[k + 1]), std::max(c[k], c[k + 1])};
      double length = 0.0;
      if (ev_crv_length(set->curves[static_cast<size_t>(i)], range, &length) != 0) return -2;
      spans[static_cast<size_t>(k)] += length;
      total += length;
    }
  if (!(total > 0.0)) return -2;
  std::vector<int> counts(static_cast<size_t>(m - 1));
  // One sample per crossing plus the truncated shares. With three crossings and span lengths in
  // the ratio 1 to 3, the shares are 25 and 75 and ns is 103.
  set->ns = m;
  for (int k = 0; k + 1 < m; ++k) {
    counts[static_cast<size_t>(k)] = static_cast<int>(set->nominal * spans[static_cast<size_t>(k)] / total);
    set->ns += counts[static_cast<size_t>(k)];
  }
  set->samples.assign(3 * static_cast<size_t>(set->n()) * set->ns, 0.0);
  set->params.assign(static_cast<size_t>(set->n()) * set->ns, 0.0);
  for (int i = 0; i < set->n(); ++i)
    if (SampleCurve(set, i, counts) != 0) return -2;
  return 0;
}

int StyledNet::SampleCurve(FitSet* set, int curve, const std::vector<int>& span_samples) {
  const OZ_CURVE_struct_s* c = set->curves[static_cast<size_t>(curve)];
  const double* cross = set->cross.data() + static_cast<size_t>(curve) * set->m;
  int at = 0;
  for (int k = 0; k + 1 < set->m; ++k) {
    // The share counts only samples inside the span; both ends are added. Shares of 25 and 75 give
    // 27 samples, then 77 of which the first is skipped, 103 together.
    const int count = span_samples[static_cast<size_t>(k)] + 2;
    if (std::fabs(cross[k + 1] - cross[k]) < kDegenerate) return -2;
    std::vector<double> t(static_cast<size_t>(count));
    if (!SampleCurveArcLengthBySubdiv(c, cross[k], cross[k + 1], count, t.data())) return -2;
    // Consecutive spans share their end sample.
    const int first = k == 0 ? 0 : 1;
    for (int s = first; s < count; ++s) {
      double p[3];
      if (evcrve(c, 0, t[static_cast<size_t>(s)], p) != 0) return -2;
      std::memcpy(set->samples.data() + 3 * (static_cast<size_t>(curve) * set->ns + at + s - first), p,
                  sizeof(double) * 3);
    }
    // Must follow the evaluation above: until here t holds the curve's own parameters, afterwards
    // the averaged ones, at which the curve itself cannot be evaluated.
    MapSamplePoints(t.data(), count, cross[k], cross[k + 1], set->averaged[static_cast<size_t>(k)],
                    set->averaged[static_cast<size_t>(k + 1)]);
    for (int s = first; s < count; ++s) set->Param(curve, at + s - first) = t[static_cast<size_t>(s)];
    at += count - first;
  }
  // Guards the row length: at has to match the ns computed from the same shares, or rows would
  // overlap or keep gaps.
  return at == set->ns ? 0 : -2;
}

void StyledNet::MapSamplePoints(double* params, int count, double c0, double c1, double a0, double a1) {
  // Linear map of the span c0..c1 to a0..a1. From 2..6 to 0.25..0.5, parameter 3 becomes 0.3125.
  // The ends are then set outright, so that rounding cannot make a crossing's parameter differ
  // between curves.
  for (int s = 0; s < count; ++s) params[s] = a0 + (params[s] - c0) / (c1 - c0) * (a1 - a0);
  params[0] = a0;
  params[count - 1] = a1;
}

int StyledNet::InitSetMembers(FitSet* set) {
  const int n = set->n(), ns = set->ns;
  set->common.assign(static_cast<size_t>(ns), 0.0);
  // The samples of different curves correspond by index, so the mean of column j is a parameter
  // that suits all of them.
  for (int j = 0; j < ns; ++j) {
    for (int i = 0; i < n; ++i) set->common[static_cast<size_t>(j)] += set->Param(i, j);
    set->common[static_cast<size_t>(j)] /= n;
  }
  set->saved = set->common;
  // The fit starts with a single span; inner knots are added only where the error asks for them.
  set->knot_indices = {0, ns - 1};
  UpdateKnotsByIndex(set);
  // Only inner crossings become point constraints; with two crossings there are none.
  set->r = set->m >= 3 ? set->m - 2 : 0;
  set->constr_params.assign(set->averaged.data() + 1, set->averaged.data() + 1 + set->r);
  set->constr_points.assign(3 * static_cast<size_t>(n) * set->r, 0.0);
  // The constraint points come from each curve's own crossing parameters, while the fit meets them
  // at the averaged parameters in constr_params.
  for (int i = 0; i < n; ++i)
    for (int q = 0; q < set->r; ++q)
      if (evcrve(set->curves[static_cast<size_t>(i)], 0, set->cross[static_cast<size_t>(i) * set->m + 1 + q],
                 set->constr_points.data() + 3 * (static_cast<size_t>(i) * set->r + q)) != 0)
        return -2;
  m_nPointConstraints = set->r;
  set->errors.assign(static_cast<size_t>(n) * ns, 0.0);
  set->max_errors.assign(static_cast<size_t>(set->max_iterations), 0.0);
  set->inserted.assign(static_cast<size_t>(set->max_iterations), -1);
  return MakeKnotsEnoughDOF(set);
}

// A single span has as many poles as the order, and each inner knot adds one. Six end conditions
// at order 4 need two more, placed with 100 samples at indices 33 and 66. The compatible fit
// leaves both counts at zero and returns at once.
int StyledNet::MakeKnotsEnoughDOF(FitSet* set) {
  const int sum = set->start_count + set->end_count;
  if (sum <= set->order) return 0;
  const int e = sum - set->order;
  if (e > 20) return -2;
  for (int i = 1; i <= e; ++i) {
    const int index = i * (set->ns - 1) / (e + 1);
    set->knot_indices.insert(std::upper_bound(set->knot_indices.begin(), set->knot_indices.end(), index), index);
  }
  UpdateKnotsByIndex(set);
  return 0;
}

// Repeats each end value order times, so the knot vector is clamped. Order 4 with indices {0, 50,
// 102} gives 4 + 1 + 4 = 9 knots and 5 poles. Must be called again whenever common or knot_indices
// change.
void StyledNet::UpdateKnotsByIndex(FitSet* set) {
  const int k = set->order;
  set->knots.clear();
  const double first = set->common[static_cast<size_t>(set->knot_indices.front())];
  const double last = set->common[static_cast<size_t>(set->knot_indices.back())];
  for (int i = 0; i + 1 < k; ++i) set->knots.push_back(first);
  for (int index : set->knot_indices) set->knots.push_back(set->common[static_cast<size_t>(index)]);
  for (int i = 0; i + 1 < k; ++i) set->knots.push_back(last);
  set->n_knots = static_cast<int>(set->knots.size());
  set->n_poles = set->n_knots - k;
}

int StyledNet::FitAllCurves(FitSet* set) {
  set->fitted.resize(static_cast<size_t>(set->n()));
  for (int i = 0; i < set->n(); ++i) {
    const double* samples = set->Sample(i, 0);
    const double* constr = set->constr_points.data() + 3 * static_cast<size_t>(i) * set->r;
    // Every curve gets the same parameters, order and knots, which is what makes the results
    // compatible.
    BCURVE_DATA* fit = FitCurveWithEndConstr(samples, set->common.data(), set->ns, nullptr, nullptr, 1, 1, constr,
                                             set->constr_params.data(), set->r, set->order, set->knots.data(),
                                             set->n_knots);
    if (!fit) return -2;
    set->fitted[static_cast<size_t>(i)] = BCurveData(fit);
  }
  return 0;
}

// Fits twice: the first result shows where the samples really project, the second uses the
// corrected parameters. Restarting from saved makes the outcome depend on the knot indices alone,
// which OutputBestFit needs to reproduce an earlier round.
int StyledNet::FitCurveSet(FitSet* set) {
  if (set->saved.empty()) return -2;
  set->common = set->saved;
  UpdateKnotsByIndex(set);
  if (FitAllCurves(set) != 0) return -2;
  ModifyParameters(set);
  UpdateKnotsByIndex(set);
  return FitAllCurves(set);
}

void StyledNet::ModifyParameters(FitSet* set) {
  const int n = set->n(), ns = set->ns;
  for (int i = 0; i < n; ++i)
    for (int j = 1; j + 1 < ns; ++j) {
      bool ok = false;
      const double t = CorrectPointParameter(set->Fitted(i), set->Sample(i, j), set->common[static_cast<size_t>(j)],
                                             &ok);
      // A failed projection contributes the old common parameter, so it holds the mean back
      // instead of distorting it.
      set->Param(i, j) = ok ? t : set->common[static_cast<size_t>(j)];
    }
  for (int j = 1; j + 1 < ns; ++j) {
    double mean = 0.0;
    for (int i = 0; i < n; ++i) mean += set->Param(i, j);
    mean /= n;
    // Keeps common strictly increasing. The left neighbour may have moved already, the right one
    // has not. Between 0.20 and 0.22 a mean is accepted only inside 0.201..0.219; otherwise the
    // old value stays. The first and last parameters never move.
    if (mean > set->common[static_cast<size_t>(j - 1)] + kParamGap &&
        mean < set->common[static_cast<size_t>(j + 1)] - kParamGap)
      set->common[static_cast<size_t>(j)] = mean;
  }
}

// Finds the foot of the point by Newton steps on C'(t) · (C(t) - P) = 0. On the line C(t) = (t, 0,
// 0) with P at x = 0.3 and start 0.5, the offset is 0.2 and the slope 1, so one step reaches 0.3.
// Without convergence it returns start and leaves ok false.
double StyledNet::CorrectPointParameter(const BCURVE_DATA* curve, const double point[3], double start, bool* ok) {
  using namespace Vorn::Math;
  *ok = false;
  const double a = Range0(*curve), b = Range1(*curve);
  // A parameter at an end of the range stays there, so the ends of the curve remain tied to the
  // end samples.
  if (std::fabs(start - a) <= kFootTol * (b - a) || std::fabs(b - start) <= kFootTol * (b - a)) {
    *ok = true;
    return start;
  }
  double t = start;
  for (int k = 0; k < 20; ++k) {
    double e[9];
    if (BCEV_evaluate(curve, 2, t, e) != 0) return start;
    double d[3];
    difference(e, point, d);
    const double dist = length(d), speed = length(e + 3);
    // Stops when the point is on the curve or the offset is perpendicular to the tangent. Testing
    // the distance first keeps a zero distance out of the divisor.
    if (dist < kFootTol || std::fabs(dot(e + 3, d)) / (dist * speed) < 1e-6) {
      *ok = true;
      return t;
    }
    // Derivative of the function being solved: the second derivative times the offset, plus the
    // squared speed. A value near zero would throw the step far away, so the search gives up.
    const double g = dot(e + 6, d) + speed * speed;
    if (speed < 1e-15 || std::fabs(g) < 1e-15) return start;
    t = std::clamp(t - dot(e + 3, d) / g, a, b);
  }
  return start;
}

bool StyledNet::IsFitWithinTol(FitSet* set, int iteration) {
  double worst = 0.0;
  for (int i = 0; i < set->n(); ++i)
    for (int j = 0; j < set->ns; ++j) {
      double p[3];
      // Measured at each curve's own foot parameter from ModifyParameters, not at the common one,
      // so the error is close to a true distance. The stored errors steer the next knot, and the
      // worst one lets OutputBestFit compare rounds.
      BCEV_evaluate(set->Fitted(i), 0, set->Param(i, j), p);
      set->Error(i, j) = Vorn::Math::distance(p, set->Sample(i, j));
      worst = std::max(worst, set->Error(i, j));
    }
  set->max_errors[static_cast<size_t>(iteration)] = worst;
  return worst <= m_fitTol;
}

int StyledNet::FitMakeKnot(FitSet* set, int iteration) { return FitInsertKnot(set, iteration); }

double StyledNet::FitSpanError(const FitSet& set, int span) {
  const double lo = set.common[static_cast<size_t>(set.knot_indices[static_cast<size_t>(span)])];
  const double hi = set.common[static_cast<size_t>(set.knot_indices[static_cast<size_t>(span) + 1])];
  double sum = 0.0;
  for (int j = 0; j < set.ns; ++j) {
    const double t = set.common[static_cast<size_t>(j)];
    // Closed at both ends, so a sample lying on a knot counts for both neighbouring spans.
    if (t < lo || t > hi) continue;
    for (int i = 0; i < static_cast<int>(set.curves.size()); ++i) sum += set.ErrorAt(i, j);
  }
  return sum;
}

int StyledNet::FitMaxErrorSpan(const FitSet& set) {
  int best = -1;
  double worst = 0.0;
  for (size_t s = 0; s + 1 < set.knot_indices.size(); ++s) {
    // Neighbouring indices have no sample between them that could become a knot. The result is -1
    // if no span can be split or none has an error.
    if (set.knot_indices[s + 1] - set.knot_indices[s] <= 1) continue;
    const double e = FitSpanError(set, static_cast<int>(s));
    if (e > worst) worst = e, best = static_cast<int>(s);
  }
  return best;
}

// Puts the new knot at the sample nearest the error-weighted mean parameter of the worst span.
// Errors 1 at 0.2 and 3 at 0.4 give (0.2 + 1.2) / 4 = 0.35.
int StyledNet::FitInsertKnot(FitSet* set, int iteration) {
  const int span = FitMaxErrorSpan(*set);
  if (span < 0) return -2;
  const int i0 = set->knot_indices[static_cast<size_t>(span)], i1 = set->knot_indices[static_cast<size_t>(span) + 1];
  const double lo = set->common[static_cast<size_t>(i0)], hi = set->common[static_cast<size_t>(i1)];
  double weight = 0.0, weighted = 0.0;
  for (int j = 0; j < set->ns; ++j) {
    const double t = set->common[static_cast<size_t>(j)];
    if (t < lo || t >= hi) continue;
    double w = 0.0;
    for (int i = 0; i < set->n(); ++i) w += set->Error(i, j);
    weight += w;
    weighted += w * t;
  }
  if (weight < 1e-10) return -2;
  const double mean = weighted / weight;
  int chosen = -1;
  double nearest = 1e25;
  // Only indices strictly inside the span are tried, so an existing knot is never repeated.
  for (int j = i0 + 1; j < i1; ++j) {
    const double d = std::fabs(set->common[static_cast<size_t>(j)] - mean);
    if (d < nearest) nearest = d, chosen = j;
  }
  if (chosen < 0) return -2;
  InsertOneKnot(set, chosen, iteration);
  return 0;
}

void StyledNet::InsertOneKnot(FitSet* set, int index, int iteration) {
  // Changes the indices and counts only; the knot values follow when the next FitCurveSet calls
  // UpdateKnotsByIndex.
  set->knot_indices.insert(std::upper_bound(set->knot_indices.begin(), set->knot_indices.end(), index), index);
  ++set->n_knots;
  ++set->n_poles;
  set->inserted[static_cast<size_t>(iteration)] = index;
}

int StyledNet::OutputBestFit(FitSet* set, int iterations) {
  int best = 0;
  // The strict comparison keeps the earliest of equal rounds, which has the fewest knots.
  for (int i = 1; i < iterations; ++i)
    if (set->max_errors[static_cast<size_t>(i)] < set->max_errors[static_cast<size_t>(best)]) best = i;
  set->knot_indices = {0, set->ns - 1};
  // Round best was fitted with the knots inserted before it, that is the first best entries. For
  // best = 2 those are inserted[0] and inserted[1]; the knot added after that round is left out.
  for (int i = 0; i < best; ++i) {
    const int index = set->inserted[static_cast<size_t>(i)];
    set->knot_indices.insert(std::upper_bound(set->knot_indices.begin(), set->knot_indices.end(), index), index);
  }
  return FitCurveSet(set);
}

BCURVE_DATA* StyledNet::CreatePointBcurve(const FitSet& set) {
  double limits[2], p[3];
  if (evcrvp(set.point_curve, limits) != 0 || evcrve(set.point_curve, 0, limits[0], p) != 0) return nullptr;
  const BCURVE_DATA* first = set.fitted.front().get();
  // All poles are the same point with weight 1, so the curve stays at that point over its whole
  // range, yet has the order and knots of the fitted ones. This needs at least one fitted curve,
  // which AddPointCurve checks.
  std::vector<double> poles;
  for (int i = 0; i < first->num_poles; ++i)
    for (double v : {p[0], p[1], p[2], 1.0}) poles.push_back(v);
  return curvenet_create_bcurve(first->order, first->num_poles + first->order, 0, 0, first->knots, poles.data());
}

int StyledNet::AddPointCurve(FitSet* set) {
  if (set->fitted.empty()) return -2;
  BCurveData point(CreatePointBcurve(*set));
  if (!point.get()) return -2;
  BCurves fitted;
  // Going in front or at the back restores the input order, so curve i of the result again belongs
  // to input curve i.
  if (set->point_side == 0) fitted.push_back(std::move(point));
  for (auto& c : set->fitted) fitted.push_back(std::move(c));
  if (set->point_side != 0) fitted.push_back(std::move(point));
  set->fitted.swap(fitted);
  return 0;
}

// ---- refit -----------------------------------------------------------------

void StyledNet::SetRefitInputSetMembers(OZ_CURVE_struct_s* const* curves, BCURVE_DATA* const* bcurves, int count,
                                        const double* constr_points, const double* constr_params, int n_constr,
                                        const double* start_derivs, const double* end_derivs, int start_order,
                                        int end_order, int max_iterations) {
  m_nPointConstraints = 0;
  // Unusable input drops the set, which InitRefitSetMembers and RefitCompatibleCurves then report
  // as -2.
  if (count < 1 || !curves || !bcurves) {
    m_set.reset();
    return;
  }
  m_set = std::make_unique<FitSet>();
  FitSet& set = *m_set;
  set.curves.assign(curves, curves + count);
  // The numeric arrays are copied but the B-curves are borrowed: the refit inserts knots and moves
  // poles in the caller's objects, which must outlive the set.
  set.refit.assign(bcurves, bcurves + count);
  set.r = std::max(n_constr, 0);
  if (set.r > 0) {
    set.constr_params.assign(constr_params, constr_params + set.r);
    set.constr_points.assign(constr_points, constr_points + 3 * static_cast<size_t>(count) * set.r);
  }
  if (start_derivs) set.start_derivs.assign(start_derivs, start_derivs + 12 * static_cast<size_t>(count));
  if (end_derivs) set.end_derivs.assign(end_derivs, end_derivs + 12 * static_cast<size_t>(count));
  // A derivative order becomes a count that includes the position: order 1 means two conditions
  // and, later, two fixed poles.
  set.start_count = start_order + 1;
  set.end_count = end_order + 1;
  set.max_iterations = max_iterations;
  m_nPointConstraints = set.r;
}

int StyledNet::InitRefitSetMembers() {
  if (!m_set || m_set->refit.empty()) return -2;
  FitSet& set = *m_set;
  const BCURVE_DATA* first = set.refit.front();
  set.order = first->order;
  set.n_poles = first->num_poles;
  set.n_knots = first->num_poles + first->order;
  if (RefitSampleCurves(&set) != 0) return -2;
  // Each insertion adds one pole, so this leaves at least one pole more than there are conditions.
  // With 2 points, 3 conditions at each end and 6 poles, 3 knots are added, giving 9 poles for 8
  // conditions.
  const int more = set.r + set.start_count + set.end_count - set.n_poles + 1;
  for (int k = 0; k < more; ++k)
    if (RefitInsertKnot(&set) != 0) return -2;
  return 0;
}

int StyledNet::SampleKnotVectorBySpan(FitSet* set) {
  // The first curve's knots stand for all, so the curves handed in must share one knot vector.
  const BCURVE_DATA* c = set->refit.front();
  const double a = Range0(*c), b = Range1(*c);
  std::vector<double> knots;
  for (int i = c->order - 1; i <= c->num_poles; ++i) {
    const double k = c->knots[i];
    // Repeated knots, and knots closer than a millionth of the range, count as one; otherwise they
    // would give spans of no width.
    if (knots.empty() || k - knots.back() >= 1e-6 * (b - a)) knots.push_back(k);
  }
  const int nk = static_cast<int>(knots.size());
  if (nk < 2) return -2;
  int per_span = c->order - 1;
  // Raises the density until there are at least 50 samples. Order 4 with two distinct knots starts
  // at 3 per span, 5 in total; it becomes 48 / 1 + 1 = 49 and the list gets 51 entries.
  if (nk + per_span * (nk - 1) < 50) per_span = (50 - nk) / (nk - 1) + 1;
  set->common.clear();
  // Each span writes its start knot and inner points but not its end, which the next span writes;
  // the last knot is appended once after the loop.
  for (int s = 0; s + 1 < nk; ++s)
    for (int q = 0; q <= per_span; ++q)
      set->common.push_back(knots[static_cast<size_t>(s)] +
                            (knots[static_cast<size_t>(s) + 1] - knots[static_cast<size_t>(s)]) * q / (per_span + 1));
  set->common.push_back(knots.back());
  set->ns = static_cast<int>(set->common.size());
  return 0;
}

int StyledNet::RefitSampleCurves(FitSet* set) {
  if (SampleKnotVectorBySpan(set) != 0) return -2;
  set->samples.assign(3 * static_cast<size_t>(set->n()) * set->ns, 0.0);
  for (int i = 0; i < set->n(); ++i)
    for (int j = 0; j < set->ns; ++j) {
      double p[3], foot[3];
      if (BCEV_evaluate(set->refit[static_cast<size_t>(i)], 0, set->common[static_cast<size_t>(j)], p) != 0)
        return -2;
      bool failed = true;
      // The target for a parameter is the foot on the original curve of the B-curve's point there.
      // This pairs the existing parametrization with the exact shape.
      curvenet_project_point_on_curve(p, set->curves[static_cast<size_t>(i)], foot, nullptr, &failed);
      if (failed) return -2;
      std::memcpy(set->samples.data() + 3 * (static_cast<size_t>(i) * set->ns + j), foot, sizeof(double) * 3);
    }
  set->saved = set->common;
  return 0;
}

int StyledNet::RefitInsertKnot(FitSet* set) {
  const BCURVE_DATA* first = set->refit.front();
  const int span = curvenet_find_widest_span(first->knots, first->num_poles + first->order, first->order - 1);
  if (span < 0) return -2;
  const int i = span + first->order - 1;
  // Computed before the loop because the loop changes the first curve as well. All curves get the
  // same value, so they stay compatible.
  const double middle = 0.5 * (first->knots[i] + first->knots[i + 1]);
  for (BCURVE_DATA* c : set->refit)
    if (curvenet_insert_bcurve_knots(c, &middle, 1) != 0) return -2;
  set->n_poles = first->num_poles;
  set->n_knots = first->num_poles + first->order;
  return 0;
}

// Writes the poles fixed by the end derivatives straight into the B-curve, with weight 1, before
// RefitBsplineCurve is told how many to expect at each end. If the poles cannot be computed, that
// end keeps its old ones.
void StyledNet::SetCurveEndConstraints(FitSet* set, int curve) {
  BCURVE_DATA* c = set->refit[static_cast<size_t>(curve)];
  const int n = c->num_poles, p = c->order - 1;
  double poles[12];
  if (!set->start_derivs.empty() &&
      curvenet_end_poles_from_derivs(set->start_derivs.data() + 12 * static_cast<size_t>(curve), set->start_count, p,
                                     n, c->knots, true, poles) == 0)
    for (int k = 0; k < set->start_count; ++k) {
      for (int e = 0; e < 3; ++e) c->poles[4 * k + e] = poles[3 * k + e];
      c->poles[4 * k + 3] = 1.0;
    }
  if (!set->end_derivs.empty() &&
      curvenet_end_poles_from_derivs(set->end_derivs.data() + 12 * static_cast<size_t>(curve), set->end_count, p, n,
                                     c->knots, false, poles) == 0)
    for (int k = 0; k < set->end_count; ++k) {
      // End poles are returned from the end inwards: k = 0 goes to the last pole, k = 1 to the one
      // before it.
      for (int e = 0; e < 3; ++e) c->poles[4 * (n - 1 - k) + e] = poles[3 * k + e];
      c->poles[4 * (n - 1 - k) + 3] = 1.0;
    }
}

int StyledNet::RefitCompatibleCurves() {
  if (!m_set || m_set->refit.empty()) return -2;
  FitSet& set = *m_set;
  // With at most the position given at each end there is no derivative to impose, so the B-curves
  // are left untouched and this counts as success.
  if (set.start_count <= 1 && set.end_count <= 1) return 0;
  for (int i = 0; i < set.n(); ++i) {
    SetCurveEndConstraints(&set, i);
    const double* constr = set.r > 0 ? set.constr_points.data() + 3 * static_cast<size_t>(i) * set.r : nullptr;
    // The curves are changed in place one after another; a failure at curve i leaves the earlier
    // ones already refitted.
    if (RefitBsplineCurve(set.refit[static_cast<size_t>(i)], set.Sample(i, 0), set.common.data(), set.ns, constr,
                          set.constr_params.data(), set.r, set.start_count, set.end_count) != 0)
      return -2;
  }
  // Refreshes the samples with feet of the refitted curves. Its verdict on the tolerance does not
  // enter the return value.
  IsRefitWithinTol(&set);
  return 0;
}

bool StyledNet::IsRefitWithinTol(FitSet* set) {
  double worst = 0.0;
  for (int i = 0; i < set->n(); ++i)
    for (int j = 0; j < set->ns; ++j) {
      double p[3], foot[3];
      if (BCEV_evaluate(set->refit[static_cast<size_t>(i)], 0, set->common[static_cast<size_t>(j)], p) != 0) continue;
      bool failed = true;
      curvenet_project_point_on_curve(p, set->curves[static_cast<size_t>(i)], foot, nullptr, &failed);
      if (failed) continue;
      // Overwrites the target samples, so a further refit would aim at the feet belonging to the
      // current parametrization. Points that could not be evaluated or projected keep their old
      // sample and do not enter worst.
      std::memcpy(set->samples.data() + 3 * (static_cast<size_t>(i) * set->ns + j), foot, sizeof(double) * 3);
      worst = std::max(worst, Vorn::Math::distance(p, foot));
    }
  return worst < m_fitTol;
}

}  // namespace Vorn::ModlSurface::Styled
