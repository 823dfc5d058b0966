// Curve parameterizers: the knot-factor power rule and the refinement of
// parameters onto a curve through the kernel's nearest-point query.

#include <algorithm>
#include <cmath>
#include <memory>

#include "curves/fit/tq_curve_factory.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "surfaces/math/curve_parameterizers.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

// Assigns each fit point of a curve a parameter between a given start and end. The knot-factor
// class works from the points alone: it sums powers of the chord lengths and scales the sums to
// the range. The refining class instead looks up the nearest place on an existing curve and spaces
// points without a usable answer evenly between their accepted neighbours. Both write m_parameter
// into the shared point list, whose order is the order along the curve.
void ICurveParameterizer::InsertFitPoint(int index, CurveFitPnt* point) {
  const int at = std::clamp(index, 0, static_cast<int>(m_fitPoints.size()));
  m_fitPoints.insert(m_fitPoints.begin() + at, point);
}

void ICurveParameterizer::RemoveFitPoint(int index) {
  if (index >= 0 && index < static_cast<int>(m_fitPoints.size())) m_fitPoints.erase(m_fitPoints.begin() + index);
}

// Deletes the points themselves, whereas RemoveFitPoint just drops the pointer and leaves the
// object alive. A point listed twice would be deleted twice here.
void ICurveParameterizer::ClearFitPoints() {
  for (CurveFitPnt* p : m_fitPoints) delete p;
  m_fitPoints.clear();
}

namespace parameterizer_detail {

// Euclidean distance of fit points i - 1 and i over the first point's
// coordinates (a shorter point counts as 0 beyond its end).
double Chord(const std::vector<CurveFitPnt*>& points, size_t i) {
  const std::vector<double>& a = points[i - 1]->GetFitPoint();
  const std::vector<double>& b = points[i]->GetFitPoint();
  const size_t n = static_cast<size_t>(points[0]->GetFitPointDimension());
  double s = 0.0;
  for (size_t k = 0; k < n; ++k) {
    const double x = (k < b.size() ? b[k] : 0.0) - (k < a.size() ? a[k] : 0.0);
    s += x * x;
  }
  return std::sqrt(s);
}

// Builds running sums that start at 0, one per point. Chords of 1 and 4 with a square-root step
// give 0, 1, 3.
template <class Step>
void Accumulate(const std::vector<CurveFitPnt*>& points, std::vector<double>& lengths, Step step) {
  lengths.assign(points.size(), 0.0);
  for (size_t i = 1; i < points.size(); ++i) lengths[i] = lengths[i - 1] + step(Chord(points, i));
}

// Gives the pending points d + g, d + 2g, ... up to before e.
void Spread(std::vector<CurveFitPnt*>& pending, double d, double e) {
  // With d = 0, e = 1 and two pending points the gap is 1/3 and they land at 1/3 and 2/3. The list
  // is emptied afterwards so that the next gap starts afresh.
  const double g = (e - d) / static_cast<double>(pending.size() + 1);
  for (size_t k = 0; k < pending.size(); ++k) pending[k]->m_parameter = d + static_cast<double>(k + 1) * g;
  pending.clear();
}

}  // namespace parameterizer_detail

using namespace parameterizer_detail;

CurveParameterizerKnotFactor::CurveParameterizerKnotFactor(double knotFactor) : m_knotFactor(knotFactor) {}

CurveParameterizerKnotFactor::CurveParameterizerKnotFactor(const std::vector<CurveFitPnt*>& fitPoints, double knotFactor)
    : ICurveParameterizer(fitPoints), m_knotFactor(knotFactor) {}

CurveParameterizerRefine::CurveParameterizerRefine() = default;

CurveParameterizerRefine::CurveParameterizerRefine(const std::vector<CurveFitPnt*>& fitPoints)
    : ICurveParameterizer(fitPoints) {}

void CurveParameterizerKnotFactor::uniformParameters(std::vector<double>& lengths) const {
  Accumulate(m_fitPoints, lengths, [](double) { return 1.0; });
}

void CurveParameterizerKnotFactor::centripetalParameters(std::vector<double>& lengths) const {
  Accumulate(m_fitPoints, lengths, [](double d) { return std::sqrt(d); });
}

void CurveParameterizerKnotFactor::chordParameters(std::vector<double>& lengths) const {
  Accumulate(m_fitPoints, lengths, [](double d) { return d; });
}

void CurveParameterizerKnotFactor::generalParameters(std::vector<double>& lengths) const {
  const double f = m_knotFactor;
  Accumulate(m_fitPoints, lengths, [f](double d) { return std::pow(d, f); });
}

void CurveParameterizerKnotFactor::Parameterize(double start, double end, int, BSplineCurve*) {
  if (m_fitPoints.empty() || !(start < end)) return;
  // Written as a negated comparison so that a NaN factor also becomes 0. The member itself is
  // changed, so later calls see the clamped value.
  if (!(m_knotFactor >= 0.0)) m_knotFactor = 0.0;
  if (m_knotFactor > 1.0) m_knotFactor = 1.0;
  const double tol = EQ_ask_number_tolerance(), f = m_knotFactor;
  std::vector<double> L;
  if (std::fabs(f) <= tol)
    uniformParameters(L);
  else if (std::fabs(f - 0.5) <= tol)
    centripetalParameters(L);
  else if (std::fabs(f - 1.0) <= tol)
    chordParameters(L);
  else
    generalParameters(L);
  const size_t count = m_fitPoints.size();
  m_fitPoints[0]->m_parameter = start;
  // A total of nearly 0 means that the points coincide, or that there is just one, and dividing by
  // it would be meaningless. Steps are then equal: five points over 0 to 1 are 0.25 apart.
  if (std::fabs(L.back()) <= tol) {
    for (size_t i = 1; i < count; ++i)
      m_fitPoints[i]->m_parameter = m_fitPoints[i - 1]->m_parameter + (end - start) / static_cast<double>(count - 1);
  } else {
    for (size_t i = 1; i < count; ++i) m_fitPoints[i]->m_parameter = start + L[i] / L.back() * (end - start);
  }
  // Pins the last point to end exactly, whatever rounding the scaling left. A single point
  // therefore gets end, not start.
  m_fitPoints.back()->m_parameter = end;
}

// The early returns, including the one for a kernel curve that could not be made, come before the
// first write, so the points then keep the parameters they had.
void CurveParameterizerRefine::Parameterize(double start, double end, int, BSplineCurve* curve) {
  if (m_fitPoints.empty() || !curve || !(start < end) || m_fitPoints[0]->GetFitPointDimension() != 3) return;
  const double t0 = curve->getKnotVector().getStartParameter(), t1 = curve->getKnotVector().getEndParameter();
  if (!(t1 - t0 > 0)) return;
  // The kernel copy: scaled to part units here so that the factory's scale
  // to kernel units brings it back to the curve's own coordinates.
  ControlPolygon polygon = curve->getControlPolygon();
  polygon.scale(pxsfac[1]);
  ScratchEntity kernel;
  {
    const BSplineCurve scaled(curve->getKnotVector(), polygon);
    kernel.reset(ModlCurve::VXBsplineCurveFactory().CreateAbsBsplineCurve(&scaled));
  }
  if (!kernel) return;
  m_fitPoints[0]->m_parameter = start;
  double d = start;
  std::vector<CurveFitPnt*> pending;
  for (size_t i = 1; i + 1 < m_fitPoints.size(); ++i) {
    CurveFitPnt* fp = m_fitPoints[i];
    const std::vector<double>& q = fp->GetFitPoint();
    const VX_VECTOR_s at{q[0], q[1], q[2]};
    VX_range_o_s options = VX_range_o_m;
    options.guess_1 = VX_range_guess_given_c;
    options.guess_param_1 = VX_UV_s{d, 0.0};
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    // A failed query is reported and counts as not found.
    const int code = Error::report_and_continue("ModlMath_CurveParameterizerRefine", 91, [&] {
      return VX_GEOM_range_vector(kernel.get(), &at, &options, &result, &range);
    });
    const bool found = code == 0 && result == VX_range_result_found_c;
    const double u = range.end.parameters[0];
    // Maps the curve's own range linearly onto start to end: with a curve over 0 to 2 and a target
    // of 10 to 20, u = 0.5 becomes 12.5.
    const double e = start + (u - t0) / (t1 - t0) * (end - start);
    // From version 90 on a parameter must lie beyond the last accepted one, so accepted values
    // strictly rise. Below that it just has to lie between start and end and may step back.
    const bool accepted = found && e <= end && (m_algorithmVersion >= 90 ? e > d : e >= start);
    if (!accepted) {
      pending.push_back(fp);
      continue;
    }
    fp->m_parameter = e;
    // Must run before d moves on, since the waiting points belong between the previous accepted
    // parameter and this one.
    Spread(pending, d, e);
    d = e;
  }
  m_fitPoints.back()->m_parameter = end;
  // Points still waiting after the last accepted one share the gap up to end.
  Spread(pending, d, end);
}

}  // namespace Vorn::ModlMath
