#pragma once
// Kernel curve fitters: the least-squares fitter over the tolerance
// approximator and the KFP fitter over the product's conversions. Every
// approximation returns a new kernel curve or 0; the caller owns fitters.

#include <vector>

#include "brenfold_export.h"
#include "curves/fit/curve_fit_parms.h"

namespace Vorn {
namespace ModlMath {
class AbsCurve;
class BSplineCurve;
class CurveFitPnt;
class ICurveContactConstraint;
}  // namespace ModlMath

namespace ModlCurve {

class BRENFOLD_API VxCurveFitter {
 public:
  VxCurveFitter() = default;
  virtual ~VxCurveFitter();
  VxCurveFitter(const VxCurveFitter&) = delete;
  VxCurveFitter& operator=(const VxCurveFitter&) = delete;

  virtual int ApproximateEdge(int edge, double tolerance, int& status) = 0;
  virtual int ApproximateCurve(ModlMath::AbsCurve* curve, double tolerance) = 0;
  virtual int ApproximateCurve(int curve, double tolerance) = 0;
  virtual int ApproximateFaceFaceInsersectCurve(int curve, int face1, int face2, double tolerance) = 0;
  virtual int ApproximateFitPnts(std::vector<ModlMath::CurveFitPnt*>& points, double tolerance) = 0;

  void SetPreserveAnalytics(bool on) { m_preserveAnalytics = on; }
  bool GetPreserveAnalytics() const { return m_preserveAnalytics; }

 private:
  bool m_preserveAnalytics = false;
};

// What the refitted curve came from. Owns its B-spline and, with the delete
// flag set, its kernel curve.
struct BRENFOLD_API LsqVxCurveFitterSourceData {
  LsqVxCurveFitterSourceData() = default;
  virtual ~LsqVxCurveFitterSourceData();
  LsqVxCurveFitterSourceData(const LsqVxCurveFitterSourceData&) = delete;
  LsqVxCurveFitterSourceData& operator=(const LsqVxCurveFitterSourceData&) = delete;

  bool m_useSourceParameterization = false;
  ModlMath::BSplineCurve* m_sourceCurve = nullptr;
  int m_sourceKernelCurve = 0;
  bool m_deleteKernelCurve = true;
  int m_parameterizationMode = 2;  // 0 along the direction, 1 along face normals, 2 closest point
  double m_direction[3] = {0, 0, 0};
};

class BRENFOLD_API LsqVxCurveFitter : public VxCurveFitter {
 public:
  LsqVxCurveFitter(int minimum_degree, int maximum_degree, int maximum_segments, bool follow_source,
                   Brenfold::CurveFitParms::FitMethod method);
  ~LsqVxCurveFitter() override;

  int ApproximateEdge(int edge, double tolerance, int& status) override;
  int ApproximateCurve(ModlMath::AbsCurve* curve, double tolerance) override;
  int ApproximateCurve(int curve, double tolerance) override;
  int ApproximateFaceFaceInsersectCurve(int curve, int face1, int face2, double tolerance) override;
  int ApproximateFitPnts(std::vector<ModlMath::CurveFitPnt*>& points, double tolerance) override;

  // Takes ownership (the previous source data is deleted).
  void SetSourceData(LsqVxCurveFitterSourceData* data);
  LsqVxCurveFitterSourceData* GetSourceData() const { return m_sourceData; }

  // The periodicity to impose on a fit of the curve, or -1.
  int AskRequiredPeriodicity(const ModlMath::AbsCurve* curve) const;
  // The end continuity the pole count allows, at most requested.
  int AskMaxAllowedEndpointContinuity(int requested) const;

 private:
  int Approximate(const ModlMath::AbsCurve* curve, const std::vector<ModlMath::ICurveContactConstraint*>& constraints,
                  std::vector<ModlMath::CurveFitPnt*>* points, double tolerance);
  void CreateConstraints(const ModlMath::AbsCurve* curve, std::vector<ModlMath::ICurveContactConstraint*>& list,
                         int requested) const;

  int m_minimumDegree;
  int m_maximumDegree;
  int m_maximumSegments;
  Brenfold::CurveFitParms::FitMethod m_fitMethod;
  bool m_scaleResult = true;
  int m_workingCurve = 0;
  LsqVxCurveFitterSourceData* m_sourceData;
};

class BRENFOLD_API KfpVxCurveFitter : public VxCurveFitter {
 public:
  KfpVxCurveFitter() = default;
  ~KfpVxCurveFitter() override;

  int ApproximateEdge(int edge, double tolerance, int& status) override;
  // Raises 4015001: not supported here.
  int ApproximateCurve(ModlMath::AbsCurve* curve, double tolerance) override;
  int ApproximateCurve(int curve, double tolerance) override;
  int ApproximateFaceFaceInsersectCurve(int curve, int face1, int face2, double tolerance) override;
  // Raises 4015001: not supported here.
  int ApproximateFitPnts(std::vector<ModlMath::CurveFitPnt*>& points, double tolerance) override;
};

}  // namespace ModlCurve
}  // namespace Vorn
