// Least-squares fit options in a curve feature's refit data, and the update
// warning of a fit that missed its tolerance.

#include "curves/fit/curve_fit_parms.h"

#include <algorithm>

#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/MODL_refit_data.h"

namespace Vorn::Brenfold {

namespace {

enum CurveFitOption {
  kMaximumDegree = 0,
  kFitMethod = 1,
  kMaximumSegments = 2,
  kAdvancedFit = 3,
  kDegree = 4,
  kSegments = 5,
  kMinimumDegree = 6,
  kAlignShape = 7,
  kOptionCount = 8,
};

constexpr const char* kMissedTolerance = "Some curve(s) do not meet the specified tolerance.";

}  // namespace

CurveFitParms::CurveFitParms(FEATURE_CURVE_PARMS* parms) {
  Bind(parms);
  TranslateMethod(-1);
}

CurveFitParms::CurveFitParms(FEATURE_CURVE_PARMS* parms, int legacy_method) {
  Bind(parms);
  TranslateMethod(legacy_method);
}

CurveFitParms::~CurveFitParms() { m_refit = nullptr; }

void CurveFitParms::Bind(FEATURE_CURVE_PARMS* parms) {
  if (!parms) ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_BAD_OBJECT, "CurveFitParms: no feature parameters");
  auto* refit = static_cast<MODL_refit_data*>(parms->do_refit);
  m_existed = refit ? 1 : 0;
  if (!refit) {
    refit = static_cast<MODL_refit_data*>(CM_create_object(MODL_refit_dataClassId));
    OM::SetReferencedSubObject(parms, FEATURE_CURVE_PARMS::do_refitAttId, refit);
  }
  m_refit = refit;
}

void CurveFitParms::TranslateMethod(int code) {
  if (code <= -1) code = m_refit->method;
  const OM::AttributeId idata = MODL_refit_data::idataAttId;
  if (OM_vask_array_length(m_refit, idata) < kOptionCount) {
    int method = 1, degree = 7, maximum_degree = 7, maximum_segments = 1;
    bool advanced = false;
    if (code == 1) {
      advanced = true;
      degree = 5;
    } else if (code == 2) {
      // The old rebuild layout: degree in 0, segments in 2.
      method = 3;
      advanced = true;
      maximum_degree = OM_ask_int_elem(m_refit, idata, 0);
      maximum_segments = OM_ask_int_elem(m_refit, idata, 2);
    }
    OM_set_array_length(m_refit, idata, kOptionCount);
    SetFitMethod(static_cast<FitMethod>(method));
    SetIsAdvancedFit(advanced);
    SetDegree(degree);
    SetSegments(1);
    SetMaximumDegree(maximum_degree);
    // Never above the maximum an old rebuild choice carried.
    SetMinimumDegree(std::min(5, maximum_degree));
    SetMaximumSegments(maximum_segments);
    SetIsAlignShape(false);
  }
  if (OM_vask_array_length(m_refit, MODL_refit_data::rdataAttId) < 1)
    OM_set_array_length(m_refit, MODL_refit_data::rdataAttId, 1);
}

int CurveFitParms::Int(int index) const { return OM_ask_int_elem(m_refit, MODL_refit_data::idataAttId, index); }
void CurveFitParms::SetInt(int index, int value) { OM_set_int_elem(m_refit, MODL_refit_data::idataAttId, index, value); }

CurveFitParms::FitMethod CurveFitParms::GetFitMethod() const { return static_cast<FitMethod>(Int(kFitMethod)); }
bool CurveFitParms::GetIsAdvancedFit() const { return Int(kAdvancedFit) != 0; }
int CurveFitParms::GetDegree() const { return Int(kDegree); }
int CurveFitParms::GetSegments() const { return Int(kSegments); }
int CurveFitParms::GetMinimumDegree() const { return Int(kMinimumDegree); }
int CurveFitParms::GetMaximumDegree() const { return Int(kMaximumDegree); }
int CurveFitParms::GetMaximumSegments() const { return Int(kMaximumSegments); }
bool CurveFitParms::GetIsAlignShape() const { return Int(kAlignShape) != 0; }
double CurveFitParms::GetTolerance() const { return OM_ask_real_elem(m_refit, MODL_refit_data::rdataAttId, 0); }

void CurveFitParms::SetFitMethod(FitMethod method) { SetInt(kFitMethod, method); }
void CurveFitParms::SetIsAdvancedFit(bool on) { SetInt(kAdvancedFit, on ? 1 : 0); }
void CurveFitParms::SetDegree(int degree) { SetInt(kDegree, degree); }
void CurveFitParms::SetSegments(int segments) { SetInt(kSegments, segments); }
void CurveFitParms::SetMinimumDegree(int degree) { SetInt(kMinimumDegree, degree); }
void CurveFitParms::SetMaximumDegree(int degree) { SetInt(kMaximumDegree, degree); }
void CurveFitParms::SetMaximumSegments(int segments) { SetInt(kMaximumSegments, segments); }
void CurveFitParms::SetIsAlignShape(bool on) { SetInt(kAlignShape, on ? 1 : 0); }
void CurveFitParms::SetTolerance(double tolerance) {
  OM_set_real_elem(m_refit, MODL_refit_data::rdataAttId, 0, tolerance);
}

void CurveFitParms::Copy(const CurveFitParms& other) {
  SetFitMethod(other.GetFitMethod());
  SetIsAdvancedFit(other.GetIsAdvancedFit());
  SetDegree(other.GetDegree());
  SetSegments(other.GetSegments());
  SetMinimumDegree(other.GetMinimumDegree());
  SetMaximumDegree(other.GetMaximumDegree());
  SetMaximumSegments(other.GetMaximumSegments());
  SetIsAlignShape(other.GetIsAlignShape());
  SetTolerance(other.GetTolerance());
}

void CurveFitParms::SetBcRebuildParm(bc_rebuild_option_data_s data) {
  OM_set_int(m_refit, MODL_refit_data::directionAttId, 1);
  OM_set_int(m_refit, MODL_refit_data::methodAttId, 2);
  SetMaximumDegree(data.degree);
  SetMaximumSegments(data.segments);
}

void CurveFitParms::GetBcRebuildParm(bc_rebuild_option_data_s* out) const {
  if (!out) return;
  out->degree = GetMaximumDegree();
  out->segments = GetMaximumSegments();
}

LsqCurveFitStatus* LsqCurveFitStatus::GetStatus() {
  static LsqCurveFitStatus* status = new LsqCurveFitStatus();
  return status;
}

void LsqCurveFitStatus::GetResult(ModlMath::TolBasedCurveFitter::FitResultStatus& status, double& deviation,
                                  char** text, Math::Point3& where) const {
  double at[3] = {0, 0, 0};
  ModlMath::TolBasedCurveFitterStatus::GetStatus()->GetResult(status, deviation, at);
  where = Math::Point3{at[0], at[1], at[2]};
  if (status == ModlMath::TolBasedCurveFitter::OutOfTolerance && text) *text = const_cast<char*>(kMissedTolerance);
}

void LsqCurveFitStatus::CheckResult(char* message, int code, FEATURE_RECORD* record) const {
  ModlMath::TolBasedCurveFitter::FitResultStatus status = ModlMath::TolBasedCurveFitter::WithinTolerance;
  double deviation = 0;
  char* text = nullptr;
  Math::Point3 where;
  GetResult(status, deviation, &text, where);
  if (status == ModlMath::TolBasedCurveFitter::OutOfTolerance)
    UPDATE_log_update_failure(record, code, 0, message, text, false, nullptr);
}

}  // namespace Vorn::Brenfold
