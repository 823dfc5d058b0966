// The least-squares fitter: kernel edges, kernel curves, math-library curves
// and fit points fitted by the tolerance approximator, the result made a
// product curve.

#include <algorithm>
#include <memory>

#include "docutil/curve_entity.h"
#include "curves/fit/kfp_analytic.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "splinework/fit.h"
#include "splinework/vx_curves.h"
#include "curves/fit/tq_curve_factory.h"
#include "curves/fit/vx_curve_fitter.h"
#include "vxengine/vx.h"

namespace Vorn::ModlCurve {

namespace {

using ModlMath::ICurveContactConstraint;
using ConstraintList = std::vector<ICurveContactConstraint*>;

// Constraints this fitter made, deleted with the holder.
struct LsqOwnedConstraints {
  ConstraintList list;
  LsqOwnedConstraints() = default;
  // The list holds raw pointers, so a copy would delete each constraint twice.
  LsqOwnedConstraints(const LsqOwnedConstraints&) = delete;
  LsqOwnedConstraints& operator=(const LsqOwnedConstraints&) = delete;
  ~LsqOwnedConstraints() {
    for (ICurveContactConstraint* c : list) delete c;
  }
};

// Holding position and derivatives up to order k at both ends fixes k + 1 poles at each end.
// Second order therefore needs 6 poles and first order needs 4; with fewer, only the end positions
// are held.
int LsqContinuityCap(int poles) { return poles >= 6 ? 2 : poles >= 4 ? 1 : 0; }

}  // namespace

VxCurveFitter::~VxCurveFitter() = default;

// The source curve is always owned, while the kernel curve is deleted only when the flag hands it
// over.
LsqVxCurveFitterSourceData::~LsqVxCurveFitterSourceData() {
  delete m_sourceCurve;
  if (m_deleteKernelCurve && m_sourceKernelCurve != 0) VX_ENTITY_delete(1, &m_sourceKernelCurve);
}

// The fitter starts with an empty source block because the fitting methods read through
// m_sourceData directly.
LsqVxCurveFitter::LsqVxCurveFitter(int minimum_degree, int maximum_degree, int maximum_segments, bool,
                                   Brenfold::CurveFitParms::FitMethod method)
    : m_minimumDegree(minimum_degree),
      m_maximumDegree(maximum_degree),
      m_maximumSegments(maximum_segments),
      m_fitMethod(method),
      m_sourceData(new LsqVxCurveFitterSourceData()) {}

LsqVxCurveFitter::~LsqVxCurveFitter() { delete m_sourceData; }

// Takes ownership of the block. Passing the block already held must do nothing, or it would be
// deleted and then kept.
void LsqVxCurveFitter::SetSourceData(LsqVxCurveFitterSourceData* data) {
  if (data == m_sourceData) return;
  delete m_sourceData;
  m_sourceData = data;
}

// Answers -1 for a curve that is not to be periodic. A source curve decides before the curve's own
// periodicity, but a curve that is not closed rules it out first. With no source, a periodic curve
// gets one less than the minimum degree, or than the maximum degree when no minimum is set: a
// minimum of 3 gives 2.
int LsqVxCurveFitter::AskRequiredPeriodicity(const ModlMath::AbsCurve* curve) const {
  if (curve && !curve->IsClosed()) return -1;
  if (m_sourceData && m_sourceData->m_sourceCurve) {
    const int p = m_sourceData->m_sourceCurve->getKnotVector().getPeriodicity();
    return p >= 0 ? p : -1;
  }
  if (curve && curve->IsPeriodic()) return m_minimumDegree > 0 ? m_minimumDegree - 1 : m_maximumDegree - 1;
  return -1;
}

// Lowers the requested end continuity to what the expected number of poles can carry. With
// Method0, one segment and minimum degree 3 there are 4 poles, so a request of 2 becomes 1.
// Method1 is not capped, nor is Method2 without a source curve.
int LsqVxCurveFitter::AskMaxAllowedEndpointContinuity(int requested) const {
  int poles = 0;
  switch (m_fitMethod) {
    case Brenfold::CurveFitParms::Method1:
      return requested;
    case Brenfold::CurveFitParms::Method0:
    case Brenfold::CurveFitParms::Method3:
      poles = m_maximumSegments + m_minimumDegree;
      break;
    case Brenfold::CurveFitParms::Method2: {
      const ModlMath::BSplineCurve* source = m_sourceData ? m_sourceData->m_sourceCurve : nullptr;
      if (!source) return requested;
      poles = source->getKnotVector().getDegree() + source->getKnotVector().getPatchCount();
      break;
    }
    default:
      return std::min(requested, 0);
  }
  return std::min(requested, LsqContinuityCap(poles));
}

// Applies the continuity cap itself, so callers pass the uncapped request. The constraints added
// to the list belong to the caller, which keeps them in an LsqOwnedConstraints.
void LsqVxCurveFitter::CreateConstraints(const ModlMath::AbsCurve* curve, ConstraintList& list, int requested) const {
  ModlMath::AbsCurveEndpointConstraintBuilder builder(curve, AskMaxAllowedEndpointContinuity(requested));
  builder.GetConstraints(list);
}

// The common end of every fitting path: it picks an approximator for the fit method, settles
// constraints and parameterizer, fits, and makes the product curve. Callers set m_workingCurve and
// m_scaleResult beforehand. Answers 0 when the fit or the curve record fails.
int LsqVxCurveFitter::Approximate(const ModlMath::AbsCurve* curve, const ConstraintList& constraints,
                                  std::vector<ModlMath::CurveFitPnt*>* points, double tolerance) {
  return Error::with_site(__FILE__, __LINE__, [&]() -> int {
    const ModlMath::BSplineCurve* source = m_sourceData->m_sourceCurve;
    std::unique_ptr<ModlMath::AbsCurveTolApproximator> approximator;
    if (m_fitMethod == Brenfold::CurveFitParms::Method2 && source) {
      const ModlMath::KnotVector& kv = source->getKnotVector();
      // The source curve itself can serve as the pattern only when its periodicity is the one the
      // result needs; otherwise just its degree and segment count are carried over.
      if (kv.getPeriodicity() == AskRequiredPeriodicity(curve)) {
        approximator = std::make_unique<ModlMath::AbsCurveTolApproximator>(source, true);
      } else {
        const int distinct = kv.getDistinctSize();
        // An open knot vector with 5 distinct knots gives 4 segments. A periodic one also loses
        // its wrapped knots: 12 distinct knots with periodicity 2 give 12 - 4 - 3 = 5.
        int segments = kv.isPeriodic() ? distinct - 2 * kv.getPeriodicity() - 3 : distinct - 1;
        if (segments < 2) segments = 1;
        approximator = std::make_unique<ModlMath::AbsCurveTolApproximator>(-1, kv.getDegree(), segments, true);
      }
    } else if (m_fitMethod == Brenfold::CurveFitParms::Method3) {
      approximator = std::make_unique<ModlMath::AbsCurveTolApproximator>(m_minimumDegree, m_maximumDegree,
                                                                         m_maximumSegments, false);
    } else {
      // Method2 without a source curve ends here too.
      approximator = std::make_unique<ModlMath::AbsCurveTolApproximator>(
          -1, m_maximumDegree, m_maximumSegments, m_fitMethod == Brenfold::CurveFitParms::Method0);
    }
    LsqOwnedConstraints own;
    const ConstraintList* used = &constraints;
    // Constraints from the caller take precedence. An empty list means a periodic fit where one is
    // required, else end constraints when there is a source curve, else a free fit.
    if (constraints.empty()) {
      const int periodicity = AskRequiredPeriodicity(curve);
      if (periodicity >= 0) {
        approximator->SetPeriodicity(periodicity);
      } else if (source) {
        CreateConstraints(curve, own.list, 2);
        used = &own.list;
      }
    }
    std::unique_ptr<ModlMath::ICurveFitParameterizer> parameterizer;
    if (m_sourceData->m_useSourceParameterization && source && m_sourceData->m_sourceKernelCurve != 0) {
      if (m_sourceData->m_parameterizationMode == 0)
        parameterizer = std::make_unique<ModlMath::VxFitPntParameterizer>(
            m_workingCurve, m_sourceData->m_sourceKernelCurve, m_sourceData->m_direction);
      else
        parameterizer =
            std::make_unique<ModlMath::VxFitPntParameterizer>(m_workingCurve, m_sourceData->m_sourceKernelCurve);
    } else if (curve) {
      parameterizer = std::make_unique<ModlMath::ChordLengthParameterizer>(curve);
    }
    // The approximator gets a plain pointer, so the holder must stay alive until the fit is done.
    // For fit points without a curve the pointer may be null.
    approximator->SetParameterizer(parameterizer.get());
    std::unique_ptr<ModlMath::BSplineCurve> fitted(points ? approximator->Approximate(*points, *used, curve, tolerance)
                                                          : approximator->Approximate(curve, *used, tolerance));
    if (!fitted) return 0;
    ModlMath::KnotVector kv = fitted->getKnotVector();
    kv.transformKnots(0.0, 1.0);
    ModlMath::ControlPolygon polygon(fitted->getControlPolygon().getControlPoints());
    // Only fits of kernel geometry are scaled; math-library curves and fit points keep their own
    // units.
    if (m_scaleResult) polygon.scale(pxsfac[1]);
    const ModlMath::BSplineCurve result(kv, polygon);
    const TQBsplineCurveFactory factory;
    BCURVE_DATA* data = factory.CreateAbsBsplineCurve(&result);
    if (!data) return 0;
    const int made = static_cast<int>(k0990c(data));
    ev0952(data);
    return made;
  });
}

int LsqVxCurveFitter::ApproximateEdge(int edge, double tolerance, int& status) {
  return Error::with_site(__FILE__, __LINE__, [&]() -> int {
    if (GetPreserveAnalytics()) {
      int result = 0;
      // A failed or empty conversion is not an error here: the edge goes on to the fit below.
      if (kfp_analytic::ApproximateEdge(edge, tolerance, status, result) && result != 0) return result;
    }
    ModlMath::VxTrimmedCurve trimmed(edge);
    if (!trimmed.IsValid()) return 0;
    m_workingCurve = trimmed.GetCurve();
    status = 1;
    LsqOwnedConstraints own;
    // A periodic edge leaves the list empty on purpose, because Approximate sets the periodicity
    // only when it receives no constraints.
    if (AskRequiredPeriodicity(&trimmed) < 0) {
      const int continuity = AskMaxAllowedEndpointContinuity(2);
      if (m_sourceData->m_parameterizationMode == 0) {
        ModlMath::VxEndpointConstraintBuilder(m_sourceData->m_sourceKernelCurve, edge, &trimmed,
                                              m_sourceData->m_direction, continuity)
            .GetConstraints(own.list);
      } else if (m_sourceData->m_parameterizationMode == 1) {
        ModlMath::VxEndpointConstraintBuilder(m_sourceData->m_sourceKernelCurve, edge, &trimmed, continuity)
            .GetConstraints(own.list);
      } else {
        // The plain 2 is right here, since CreateConstraints applies the cap.
        CreateConstraints(&trimmed, own.list, 2);
      }
    }
    m_scaleResult = true;
    const int result = Approximate(&trimmed, own.list, nullptr, tolerance);
    m_workingCurve = 0;
    return result;
  });
}

int LsqVxCurveFitter::ApproximateCurve(int curve, double tolerance) {
  return Error::with_site(__FILE__, __LINE__, [&]() -> int {
    // Unlike the edge path, a failed analytic conversion is returned as 0 and no fit is tried.
    if (GetPreserveAnalytics() && kfp_analytic::IsAnalytic(curve)) {
      KfpVxCurveFitter kfp;
      return kfp.ApproximateCurve(curve, tolerance);
    }
    m_workingCurve = curve;
    const ModlMath::VxCurve wrapper(curve);
    m_scaleResult = true;
    const int result = Approximate(&wrapper, {}, nullptr, tolerance);
    m_workingCurve = 0;
    return result;
  });
}

int LsqVxCurveFitter::ApproximateFaceFaceInsersectCurve(int curve, int, int, double tolerance) {
  return ApproximateCurve(curve, tolerance);
}

int LsqVxCurveFitter::ApproximateCurve(ModlMath::AbsCurve* curve, double tolerance) {
  m_workingCurve = 0;
  m_scaleResult = false;
  return Approximate(curve, {}, nullptr, tolerance);
}

// Fits the points with the first and last held in position. With a source curve the parameters of
// the caller's points are rewritten in place. Fewer than two points give no curve.
int LsqVxCurveFitter::ApproximateFitPnts(std::vector<ModlMath::CurveFitPnt*>& points, double tolerance) {
  if (points.size() < 2) return 0;
  m_workingCurve = 0;
  const double first = points.front()->m_parameter, last = points.back()->m_parameter;
  if (const ModlMath::BSplineCurve* source = m_sourceData->m_sourceCurve) {
    const double a = std::min(first, last), b = std::max(first, last);
    // Equal end parameters leave nothing to map: no curve.
    if (!(b > a)) return 0;
    double t0 = 0, t1 = 0;
    source->GetInterval(t0, t1);
    // Maps the parameters linearly onto the source curve's interval: ends 2 and 6 with an interval
    // of 0 to 1 send 3 to 0.25. A list with falling parameters stays falling, because a and b are
    // the sorted ends.
    for (ModlMath::CurveFitPnt* p : points) p->m_parameter = t0 + (t1 - t0) * (p->m_parameter - a) / (b - a);
  }
  LsqOwnedConstraints contacts;
  // The contacts must be made after the mapping, since they take the points' new parameters. Being
  // non-empty, the list also keeps Approximate from setting a periodicity.
  contacts.list.push_back(new ModlMath::FixedCurveG0Contact(points.front()->GetFitPoint(), points.front()->m_parameter));
  contacts.list.push_back(new ModlMath::FixedCurveG0Contact(points.back()->GetFitPoint(), points.back()->m_parameter));
  m_scaleResult = false;
  return Approximate(nullptr, contacts.list, &points, tolerance);
}

}  // namespace Vorn::ModlCurve
