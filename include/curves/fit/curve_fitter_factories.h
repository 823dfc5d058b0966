#pragma once
// Process-wide fitter factories of the curve features that refit their
// output: fed with a feature's fit options and source curve, each builds a
// least-squares fitter (refit kind 3) or a KFP fitter. Never destroyed.

#include "brenfold_export.h"
#include "curves/projected/cproj.h"
#include "curves/fit/curve_fit_parms.h"
#include "foundry/types.h"
#include "curves/derived/intersection/icurves_data.h"

namespace Vorn {
class OFFCRV_feature_parms;

namespace ModlCurve {

class VxCurveFitter;

class BRENFOLD_API ICurveFitterFactory {
 public:
  // A new fitter the caller deletes.
  virtual VxCurveFitter* BuildCurveFitter() const = 0;
  virtual ~ICurveFitterFactory();
  ICurveFitterFactory& operator=(const ICurveFitterFactory&) = default;

 protected:
  ICurveFitterFactory() = default;
  ICurveFitterFactory(const ICurveFitterFactory&) = default;
  VxCurveFitter* CreateCurveFitter() const;
  // Degree and segment limits from the fit options.
  void SetLimits(bool advanced, int method, int degree, int segments, int minimum_degree, int maximum_degree,
                 int maximum_segments);

  int m_defaultMaximumSegments = 999;
  int m_defaultDegree = 5;
  int m_minimumDegree = 3;
  int m_maximumDegree = 7;
  int m_maximumSegments = 1;
  bool m_advancedFit = false;
  bool m_alignShape = false;
  tag_t m_sourceCurve = 0;
  Brenfold::CurveFitParms::FitMethod m_fitMethod = Brenfold::CurveFitParms::Method0;
  int m_refitKind = 0;
};

class BRENFOLD_API IntersectCurveFitterFactory : public ICurveFitterFactory {
 public:
  static IntersectCurveFitterFactory* GetFactory();
  VxCurveFitter* BuildCurveFitter() const override;
  void SetICURVESUpdateDataParms(ICURVES_update_data_t* const data);
  void SetICURVESDataParms(const ICURVES_data_t* data);

 protected:
  IntersectCurveFitterFactory() = default;
  ~IntersectCurveFitterFactory() override;

 private:
  void SetFitOptions(int refit, int fit_method, bool advanced, int degree, int segments, int minimum, int maximum,
                     int maximum_segments);
};

class BRENFOLD_API ProjectCurveFitterFactory : public ICurveFitterFactory {
 public:
  static ProjectCurveFitterFactory* GetFactory();
  VxCurveFitter* BuildCurveFitter() const override;
  // The data's fields are copied; null forgets them (the next fitter is KFP).
  void SetCPROJDataParms(CPROJ_data_s* data, tag_t curve);

 protected:
  ProjectCurveFitterFactory() = default;
  ~ProjectCurveFitterFactory() override;

 private:
  bool m_hasProjection = false;
  int m_projectionType = 0;
  double m_direction[3] = {0, 0, 0};
};

class BRENFOLD_API OffsetCurveFitterFactory : public ICurveFitterFactory {
 public:
  static OffsetCurveFitterFactory* GetFactory();
  VxCurveFitter* BuildCurveFitter() const override;
  // Raises 4015005 unless the feature refits by least squares.
  void SetOFFCRVFeatureParms(OFFCRV_feature_parms* parms, tag_t curve);

 protected:
  OffsetCurveFitterFactory() = default;
  ~OffsetCurveFitterFactory() override;
};

}  // namespace ModlCurve
}  // namespace Vorn
