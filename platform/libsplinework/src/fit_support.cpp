// The last-fit status, the parameterizers and the end-constraint builders.

#include <algorithm>
#include <cmath>
#include <memory>

#include "splinework/fit.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

// Supports curve fitting with per-point errors, a shared record of the last result, parameter
// assignment and end constraints. A fit point carries deviations and tolerances by dimension,
// which are combined into one worst ratio. The two parameterizers write m_parameter on the points,
// one from chord lengths and the other from the nearest place on a kernel curve, and do so only
// once every value is known. The constraint builders evaluate both ends of a curve and append
// contact objects of the requested continuity.
void CurveFitPnt::SetDeviationDimension(int n) { m_deviations.assign(static_cast<size_t>(std::max(n, 0)), 0.0); }

// Resets every tolerance to zero, so the dimension must be set before the values. A negative size
// counts as zero.
void CurveFitPnt::SetToleranceDimension(int n) { m_tolerances.assign(static_cast<size_t>(std::max(n, 0)), 0.0); }

// An index outside the dimension is ignored here and reads back as 0 from the getter.
void CurveFitPnt::SetDeviationValue(int i, double value) {
  if (i >= 0 && i < GetDeviationDimension()) m_deviations[static_cast<size_t>(i)] = value;
}

void CurveFitPnt::SetToleranceValue(int i, double value) {
  if (i >= 0 && i < GetToleranceDimension()) m_tolerances[static_cast<size_t>(i)] = value;
}

double CurveFitPnt::GetDeviationValue(int i) const {
  return i >= 0 && i < GetDeviationDimension() ? m_deviations[static_cast<size_t>(i)] : 0.0;
}

double CurveFitPnt::GetToleranceValue(int i) const {
  return i >= 0 && i < GetToleranceDimension() ? m_tolerances[static_cast<size_t>(i)] : 0.0;
}

// Dimensions without a positive tolerance are left out. Deviations 0.02 and 0.003 against
// tolerances 0.01 and 0.001 give ratios 2 and 3, so the result is 3.
double CurveFitPnt::GetLargestDeviationRatio() const {
  double worst = 0.0;
  for (int i = 0; i < GetDeviationDimension(); ++i) {
    const double tol = GetToleranceValue(i);
    if (tol > 0) worst = std::max(worst, GetDeviationValue(i) / tol);
  }
  return worst;
}

// One record for the whole process, made on the first call and never deleted. A later SetResult
// overwrites the earlier one.
TolBasedCurveFitterStatus* TolBasedCurveFitterStatus::GetStatus() {
  static TolBasedCurveFitterStatus* status = new TolBasedCurveFitterStatus();
  return status;
}

void TolBasedCurveFitterStatus::GetResult(TolBasedCurveFitter::FitResultStatus& status, double& deviation,
                                          double where[3]) const {
  status = m_status;
  deviation = m_deviation;
  if (where) std::copy(m_where, m_where + 3, where);
}

void TolBasedCurveFitterStatus::SetResult(TolBasedCurveFitter::FitResultStatus status, double deviation,
                                          const double where[3]) {
  m_status = status;
  m_deviation = deviation;
  // Without a position the stored one is cleared, so that a new result does not carry the place of
  // an older one.
  for (int i = 0; i < 3; ++i) m_where[i] = where ? where[i] : 0.0;
}

ICurveFitParameterizer::FitParameterizationStatus ChordLengthParameterizer::Parameterize(
    int, const BSplineCurve*, std::vector<CurveFitPnt*>& points) {
  // The range comes from m_curve, not from the curve passed in, which is ignored.
  if (!m_curve || points.size() < 2) return Failure;
  double a = 0, b = 0;
  m_curve->GetInterval(a, b);
  std::vector<double> s(points.size(), 0.0);
  for (size_t i = 1; i < points.size(); ++i) {
    const std::vector<double>& p = points[i - 1]->GetFitPoint();
    const std::vector<double>& q = points[i]->GetFitPoint();
    double d = 0;
    for (size_t k = 0; k < p.size() && k < q.size(); ++k) d += (q[k] - p[k]) * (q[k] - p[k]);
    s[i] = s[i - 1] + std::sqrt(d);
  }
  // Points that all coincide have no length to divide by.
  if (!(s.back() > 0) || !(b > a)) return Failure;
  // A closed point list ends one chord short of the start: close the loop.
  double total = s.back();
  if (m_curve->IsPeriodic()) {
    const std::vector<double>& p = points.back()->GetFitPoint();
    const std::vector<double>& q = points.front()->GetFitPoint();
    double d = 0;
    for (size_t k = 0; k < p.size() && k < q.size(); ++k) d += (q[k] - p[k]) * (q[k] - p[k]);
    // The closing chord keeps the last point short of the period's end. Four corners of a unit
    // square on [0, 1] get 0, 0.25, 0.5 and 0.75; without it the last would land on 1, the same
    // place as the first.
    total += std::sqrt(d);
  }
  for (size_t i = 0; i < points.size(); ++i) points[i]->m_parameter = a + (b - a) * s[i] / total;
  return Success;
}

// The direction is optional; null means distances are measured in full space.
VxFitPntParameterizer::VxFitPntParameterizer(int working_curve, int source_curve, const double direction[3])
    : m_working(working_curve), m_source(source_curve), m_has_direction(direction != nullptr) {
  if (direction) std::copy(direction, direction + 3, m_direction);
}

namespace {

// Squared distance from p to c(t), less its part along the unit direction.
double VxFitPntDistance(int curve, double t, const std::vector<double>& p, const double* dir, double* dt) {
  VX_VECTOR_s e[2]{};
  // A negative result marks a failed evaluation, which no squared distance can be mistaken for.
  if (VX_CURVE_eval(curve, t, 1, e) != 0) return -1;
  double d[3] = {e[0].x - p[0], e[0].y - p[1], e[0].z - p[2]};
  double v[3] = {e[1].x, e[1].y, e[1].z};
  // Taking the part along dir out of both the offset and the tangent measures distance as seen
  // along dir. This holds only for a unit vector.
  if (dir) {
    const double a = d[0] * dir[0] + d[1] * dir[1] + d[2] * dir[2];
    const double b = v[0] * dir[0] + v[1] * dir[1] + v[2] * dir[2];
    for (int k = 0; k < 3; ++k) {
      d[k] -= a * dir[k];
      v[k] -= b * dir[k];
    }
  }
  // Gauss-Newton step towards the foot. On the line (t, 0, 0) with t = 1 and p at x = 3, the step
  // is 2 and lands exactly. A tangent that vanishes, or runs along dir, gives no step.
  if (dt) {
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    *dt = vv > 0 ? -(d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / vv : 0.0;
  }
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

bool VxFitPntRange(int curve, double& a, double& b) {
  VX_INTERVAL_s r{};
  if (curve == 0 || VX_CURVE_ask_interval(curve, &r) != 0 || !(r.high > r.low)) return false;
  a = r.low;
  b = r.high;
  return true;
}

}  // namespace

ICurveFitParameterizer::FitParameterizationStatus VxFitPntParameterizer::Parameterize(
    int, const BSplineCurve*, std::vector<CurveFitPnt*>& points) {
  double sa = 0, sb = 0, wa = 0, wb = 0;
  if (points.size() < 2 || !VxFitPntRange(m_source, sa, sb)) return Failure;
  // Without a usable working curve the parameters stay in the source curve's range.
  if (!VxFitPntRange(m_working, wa, wb)) {
    wa = sa;
    wb = sb;
  }
  double dir[3] = {m_direction[0], m_direction[1], m_direction[2]};
  const double n = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  // A zero-length direction cannot be normalised and counts as none.
  const bool along = m_has_direction && n > 0;
  if (along)
    for (double& v : dir) v /= n;
  constexpr int kSamples = 64;
  std::vector<double> out;
  for (const CurveFitPnt* p : points) {
    const std::vector<double>& q = p->GetFitPoint();
    if (q.size() < 3) return Failure;
    double best_t = sa, best_d = -1;
    // The 65 samples, both ends included, choose the starting point for the local steps below,
    // which would otherwise settle on whichever foot is nearby. Samples that fail to evaluate are
    // skipped.
    for (int i = 0; i <= kSamples; ++i) {
      const double t = sa + (sb - sa) * i / kSamples;
      const double d = VxFitPntDistance(m_source, t, q, along ? dir : nullptr, nullptr);
      if (d >= 0 && (best_d < 0 || d < best_d)) {
        best_d = d;
        best_t = t;
      }
    }
    if (best_d < 0) return Failure;
    for (int it = 0; it < 20; ++it) {
      double step = 0;
      if (VxFitPntDistance(m_source, best_t, q, along ? dir : nullptr, &step) < 0) return Failure;
      // Clamping keeps the foot on the curve. A step that points beyond an end no longer moves the
      // parameter, so the loop stops there.
      const double next = std::clamp(best_t + step, sa, sb);
      const bool done = std::fabs(next - best_t) <= 1e-13 * (sb - sa);
      best_t = next;
      if (done) break;
    }
    // Carries the place over linearly: t = 0.5 in a source range [0, 2] becomes 12.5 in a working
    // range [10, 20].
    out.push_back(wa + (wb - wa) * (best_t - sa) / (sb - sa));
  }
  for (size_t i = 0; i < points.size(); ++i) points[i]->m_parameter = out[i];
  return Success;
}

namespace {

// Position, unit tangent, principal normal and curvature of a curve at t.
void EndConstraintAt(const AbsCurve& c, double t, int side, int continuity,
                     std::vector<ICurveContactConstraint*>& out) {
  std::vector<std::vector<double>> e;
  const int n = std::clamp(continuity, 0, 2);
  if (!c.evaluate(n, t, side, e)) return;
  if (n == 0) {
    out.push_back(new FixedCurveG0Contact(e[0], t));
    return;
  }
  std::vector<double> d1 = e[1];
  double s = 0;
  for (double v : d1) s += v * v;
  // Without a tangent neither direction nor curvature can be stated, so the end falls back to
  // position alone.
  if (!(s > 0)) {
    out.push_back(new FixedCurveG0Contact(e[0], t));
    return;
  }
  if (n == 1) {
    out.push_back(new FixedCurveG1Contact(d1, e[0], t));
    return;
  }
  // Curvature vector (C'' - (C''.T) T) / |C'|^2.
  const double len = std::sqrt(s);
  std::vector<double> T(d1.size()), K(d1.size());
  for (size_t k = 0; k < d1.size(); ++k) T[k] = d1[k] / len;
  double a = 0;
  for (size_t k = 0; k < d1.size(); ++k) a += e[2][k] * T[k];
  double kk = 0;
  for (size_t k = 0; k < d1.size(); ++k) {
    // Dividing by the squared speed makes the result independent of the parameterization. A circle
    // of radius 2 run at angular speed 3 has C'' = 18 and |C'|^2 = 36, giving curvature 0.5.
    K[k] = (e[2][k] - a * T[k]) / s;
    kk += K[k] * K[k];
  }
  const double kappa = std::sqrt(kk);
  // On a straight end the normal stays zero, which avoids dividing by a zero curvature.
  std::vector<double> N(d1.size(), 0.0);
  if (kappa > 0)
    for (size_t k = 0; k < d1.size(); ++k) N[k] = K[k] / kappa;
  out.push_back(new FixedCurveG2Contact(e[0], T, N, kappa, t));
}

void EndConstraintsOf(const AbsCurve* c, int continuity, std::vector<ICurveContactConstraint*>& out) {
  // Negative continuity asks for no constraints; values above 2 are treated as 2 further down.
  if (!c || continuity < 0) return;
  double a = 0, b = 0;
  c->GetInterval(a, b);
  if (!(b > a)) return;
  // Start first, then end, each evaluated with its own side flag. New objects are appended, and
  // whatever the list already held is kept.
  EndConstraintAt(*c, a, 0, continuity, out);
  EndConstraintAt(*c, b, 1, continuity, out);
}

}  // namespace

void AbsCurveEndpointConstraintBuilder::GetConstraints(std::vector<ICurveContactConstraint*>& constraints) const {
  EndConstraintsOf(m_curve, m_continuity, constraints);
}

VxEndpointConstraintBuilder::VxEndpointConstraintBuilder(int source_curve, int edge, const AbsCurve* trimmed,
                                                         const double direction[3], int continuity)
    : m_source(source_curve), m_edge(edge), m_trimmed(trimmed), m_continuity(continuity) {
  (void)direction;
}

VxEndpointConstraintBuilder::VxEndpointConstraintBuilder(int source_curve, int edge, const AbsCurve* trimmed,
                                                         int continuity)
    : m_source(source_curve), m_edge(edge), m_trimmed(trimmed), m_continuity(continuity) {}

// The constraints come from the ends of the trimmed curve; a null one adds nothing.
void VxEndpointConstraintBuilder::GetConstraints(std::vector<ICurveContactConstraint*>& constraints) const {
  EndConstraintsOf(m_trimmed, m_continuity, constraints);
}

}  // namespace Vorn::ModlMath
