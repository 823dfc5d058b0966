#pragma once
// Least-squares fit options of a curve feature, viewed through its refit
// data, and the update warning of the last fit that missed its tolerance.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "laws/modl_refit.h"
#include "splinework/fit.h"

namespace Vorn {
class FEATURE_CURVE_PARMS;
class FEATURE_RECORD;
class MODL_refit_data;

namespace Brenfold {

// A short-lived view of the refit data (created when missing, upgraded to
// the eight-option layout). idata: 0 maximum degree, 1 fit method, 2
// maximum segments, 3 advanced fit, 4 degree, 5 segments, 6 minimum degree,
// 7 align shape; rdata 0 the tolerance. Reading a missing element raises
// the object manager's index error.
class BRENFOLD_API CurveFitParms {
 public:
  enum FitMethod { Method0 = 0, Method1 = 1, Method2 = 2, Method3 = 3 };

  explicit CurveFitParms(FEATURE_CURVE_PARMS* parms);
  CurveFitParms(FEATURE_CURVE_PARMS* parms, int legacy_method);
  virtual ~CurveFitParms();
  CurveFitParms(const CurveFitParms&) = default;
  CurveFitParms& operator=(const CurveFitParms&) = default;

  FitMethod GetFitMethod() const;
  bool GetIsAdvancedFit() const;
  int GetDegree() const;
  int GetSegments() const;
  int GetMinimumDegree() const;
  int GetMaximumDegree() const;
  int GetMaximumSegments() const;
  bool GetIsAlignShape() const;
  double GetTolerance() const;

  void SetFitMethod(FitMethod method);
  void SetIsAdvancedFit(bool on);
  void SetDegree(int degree);
  void SetSegments(int segments);
  void SetMinimumDegree(int degree);
  void SetMaximumDegree(int degree);
  void SetMaximumSegments(int segments);
  void SetIsAlignShape(bool on);
  void SetTolerance(double tolerance);

  void Copy(const CurveFitParms& other);
  void SetBcRebuildParm(bc_rebuild_option_data_s data);
  void GetBcRebuildParm(bc_rebuild_option_data_s* out) const;

 private:
  void Bind(FEATURE_CURVE_PARMS* parms);
  void TranslateMethod(int code);
  int Int(int index) const;
  void SetInt(int index, int value);

  MODL_refit_data* m_refit = nullptr;
  int m_existed = 0;
};

class BRENFOLD_API LsqCurveFitStatus {
 public:
  static LsqCurveFitStatus* GetStatus();
  // The last tolerance-based fit; *text is set when it missed its tolerance.
  void GetResult(ModlMath::TolBasedCurveFitter::FitResultStatus& status, double& deviation, char** text,
                 Math::Point3& where) const;
  // Logs an update warning with the feature when the last fit missed its
  // tolerance; never raises.
  void CheckResult(char* message, int code, FEATURE_RECORD* record) const;

 private:
  LsqCurveFitStatus() = default;
};

}  // namespace Brenfold
}  // namespace Vorn
