// Fitter factories of the projected, intersection and offset curves.

#include "curves/fit/curve_fitter_factories.h"

#include "docutil/bcurve_read.h"
#include "foundry/errors.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "splinework/curve.h"
#include "curves/fit/tq_curve_factory.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "curves/fit/vx_curve_fitter.h"

namespace Vorn::ModlCurve {

namespace {

// The refit kind that selects the least squares fitter; other kinds get a KfpVxCurveFitter.
constexpr int kLeastSquares = 3;
constexpr int kOffsetNotLsq = 4015005;
constexpr int kAlongVector = 3;
constexpr int kAlongFaceNormal = 1;

using Method = Brenfold::CurveFitParms::FitMethod;

}  // namespace

ICurveFitterFactory::~ICurveFitterFactory() = default;

// Turns the options into one degree range and one segment limit, so that CreateCurveFitter need
// not know which inputs belong to which method. Degree 5 becomes the range 5 to 5, except under
// Method3, where the given minimum and maximum are used.
void ICurveFitterFactory::SetLimits(bool advanced, int method, int degree, int segments, int minimum_degree,
                                    int maximum_degree, int maximum_segments) {
  // Without advanced fitting the arguments that follow are ignored, even if they hold values.
  if (!advanced) {
    m_fitMethod = Method::Method1;
    m_minimumDegree = m_maximumDegree = m_defaultDegree;
    m_maximumSegments = m_defaultMaximumSegments;
    return;
  }
  m_fitMethod = static_cast<Method>(method);
  // This method fixes the degree but not the segments, so the segments argument is not used and
  // the default limit applies.
  if (method == Method::Method1) {
    m_minimumDegree = m_maximumDegree = degree;
    m_maximumSegments = m_defaultMaximumSegments;
  } else if (method == Method::Method3) {
    m_minimumDegree = minimum_degree;
    m_maximumDegree = maximum_degree;
    m_maximumSegments = maximum_segments;
  } else {
    // Here both the degree and the number of segments come from the caller.
    m_minimumDegree = m_maximumDegree = degree;
    m_maximumSegments = segments;
  }
}

// Builds a new fitter from the stored settings and hands it to the caller. The adjustments below
// are made on local copies, so the factory keeps the requested options for its next fitter.
VxCurveFitter* ICurveFitterFactory::CreateCurveFitter() const {
  if (m_refitKind != kLeastSquares) return new KfpVxCurveFitter();
  bool bspline = false;
  // A B-curve source is the condition for following a source parameterization. Tag zero means no
  // source, and then nothing is looked up.
  if (m_sourceCurve != 0) {
    const CurveRecord record(evcrvu(m_sourceCurve));
    bspline = record && record->type == OZ_CURVE_BCURVE;
  }
  bool follow = m_alignShape || m_fitMethod == Method::Method2;
  int minimum = m_minimumDegree, maximum = m_maximumDegree, segments = m_maximumSegments;
  Method method = m_fitMethod;
  // Method2 depends on a B-curve source. On a line, for example, a request for Method2 with degree
  // 5 and 12 segments becomes Method1 with the default degree and segment limit, and following is
  // switched off.
  if (!bspline) {
    follow = false;
    if (method == Method::Method2) {
      minimum = maximum = m_defaultDegree;
      segments = m_defaultMaximumSegments;
      method = Method::Method1;
    }
  }
  auto* fitter = new LsqVxCurveFitter(minimum, maximum, segments, follow, method);
  LsqVxCurveFitterSourceData* source = fitter->GetSourceData();
  source->m_useSourceParameterization = follow;
  if (m_sourceCurve != 0) source->m_sourceKernelCurve = PX_get_kv_curve_data_of_wb_eid(m_sourceCurve);
  if (bspline) {
    // The record is needed just for the conversion, which builds its own knot and point vectors,
    // so it can be released straight after.
    BCURVE_DATA* data = ev091u(m_sourceCurve);
    const FFMBsplineCurveFactory factory;
    source->m_sourceCurve = factory.CreateAbsBsplineCurve(data);
    ev0952(data);
  }
  return fitter;
}

// One shared instance, made on first use and kept. Its settings persist between calls, so they
// have to be set before each fitter is built.
IntersectCurveFitterFactory* IntersectCurveFitterFactory::GetFactory() {
  static IntersectCurveFitterFactory* factory = new IntersectCurveFitterFactory();
  return factory;
}

IntersectCurveFitterFactory::~IntersectCurveFitterFactory() = default;

VxCurveFitter* IntersectCurveFitterFactory::BuildCurveFitter() const { return CreateCurveFitter(); }

void IntersectCurveFitterFactory::SetFitOptions(int refit, int fit_method, bool advanced, int degree, int segments,
                                                int minimum, int maximum, int maximum_segments) {
  m_refitKind = refit;
  m_advancedFit = advanced;
  SetLimits(m_advancedFit, fit_method, degree, segments, minimum, maximum, maximum_segments);
}

// Leaves the source curve and the shape alignment as they were, unlike SetICURVESDataParms, which
// clears both.
void IntersectCurveFitterFactory::SetICURVESUpdateDataParms(ICURVES_update_data_t* const data) {
  if (!data) return;
  SetFitOptions(data->refit_method, data->fit_method, data->advanced_fit, data->degree, data->segments,
                data->minimum_degree, data->maximum_degree, data->maximum_segments);
}

void IntersectCurveFitterFactory::SetICURVESDataParms(const ICURVES_data_t* data) {
  if (!data) return;
  SetFitOptions(data->refit_method, data->fit_method, data->advanced_fit, data->degree, data->segments,
                data->minimum_degree, data->maximum_degree, data->maximum_segments);
  // The factory is shared, so a source left from an earlier use would otherwise reach the next
  // fitter.
  m_sourceCurve = 0;
  m_alignShape = false;
}

ProjectCurveFitterFactory* ProjectCurveFitterFactory::GetFactory() {
  static ProjectCurveFitterFactory* factory = new ProjectCurveFitterFactory();
  return factory;
}

ProjectCurveFitterFactory::~ProjectCurveFitterFactory() = default;

void ProjectCurveFitterFactory::SetCPROJDataParms(CPROJ_data_s* data, tag_t curve) {
  // Null data is remembered as having no projection, and BuildCurveFitter then returns a
  // KfpVxCurveFitter whatever the other settings are.
  m_hasProjection = data != nullptr;
  m_sourceCurve = curve;
  if (!data) return;
  m_projectionType = data->projection_type;
  for (int i = 0; i < 3; ++i) m_direction[i] = data->proj_vec[i];
  m_advancedFit = data->advanced_fit != 0;
  m_alignShape = data->align_shape != 0;
  m_refitKind = data->out_quintic_type;
  m_fitMethod = static_cast<Method>(data->fit_method);
  // The projection data carries its limits by fit method already.
  m_minimumDegree = data->minimum_degree;
  // The degree field serves as the upper bound; it is not copied to the minimum as SetLimits does.
  m_maximumDegree = data->degree;
  m_maximumSegments = m_fitMethod == Method::Method1 ? m_defaultMaximumSegments : data->segments;
}

VxCurveFitter* ProjectCurveFitterFactory::BuildCurveFitter() const {
  if (!m_hasProjection) return new KfpVxCurveFitter();
  VxCurveFitter* fitter = CreateCurveFitter();
  // CreateCurveFitter may return the other fitter type, which gets no projection settings here.
  if (auto* lsq = dynamic_cast<LsqVxCurveFitter*>(fitter)) {
    LsqVxCurveFitterSourceData* source = lsq->GetSourceData();
    // A projection along a vector passes the vector and mode 0; one along the face normal passes
    // mode 1 and no vector. Other projection types leave the source data as it was constructed.
    if (m_projectionType == kAlongVector) {
      for (int i = 0; i < 3; ++i) source->m_direction[i] = m_direction[i];
      source->m_parameterizationMode = 0;
    } else if (m_projectionType == kAlongFaceNormal) {
      source->m_parameterizationMode = 1;
    }
  }
  return fitter;
}

OffsetCurveFitterFactory* OffsetCurveFitterFactory::GetFactory() {
  static OffsetCurveFitterFactory* factory = new OffsetCurveFitterFactory();
  return factory;
}

OffsetCurveFitterFactory::~OffsetCurveFitterFactory() = default;

void OffsetCurveFitterFactory::SetOFFCRVFeatureParms(OFFCRV_feature_parms* parms, tag_t curve) {
  // Null parameters and other refit kinds are reported before a member is changed.
  if (!parms || parms->out_quintic_type != kLeastSquares)
    ERROR_raise(__FILE__, __LINE__, kOffsetNotLsq, "OffsetCurveFactory only supports LSQ refit.");
  const Brenfold::CurveFitParms options(parms, kLeastSquares);
  m_refitKind = kLeastSquares;
  m_advancedFit = options.GetIsAdvancedFit();
  SetLimits(m_advancedFit, options.GetFitMethod(), options.GetDegree(), options.GetSegments(),
            options.GetMinimumDegree(), options.GetMaximumDegree(), options.GetMaximumSegments());
  m_alignShape = false;
  m_sourceCurve = curve;
}

VxCurveFitter* OffsetCurveFitterFactory::BuildCurveFitter() const {
  VxCurveFitter* fitter = CreateCurveFitter();
  // Overrides what CreateCurveFitter set: with Method2 and a B-curve source the flag would be true
  // at this point.
  if (auto* lsq = dynamic_cast<LsqVxCurveFitter*>(fitter)) lsq->GetSourceData()->m_useSourceParameterization = false;
  return fitter;
}

}  // namespace Vorn::ModlCurve
