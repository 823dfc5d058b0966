#pragma once
// The older iterative loft through cross sections: sections come from a
// callback, the loft is checked half way between its sections against the
// section curves and the sections' wall contacts (on a kernel copy of the
// loft), and sections and spans are added where the checks fail, for at
// most 15 lofts. Optionally it lists where the loft sections bend more
// sharply than a minimum radius.
//
// Lengths are part (model) lengths; the kernel copy is in kernel lengths
// and the measures convert through the unit factors. The G1 tolerance of
// the contacts is an angle in radians.
//
// BuildSurface's status:
//    0  converged: the last surface;
//    2  with a null result: nothing was built (no section at the end of the
//       range, or none added by the first distribution), a failure;
//    2  with a surface: an update could add no section, not converged;
//   -1  15 lofts without convergence: the last surface;
//   -2  a loft failed: null.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "numerics/vec3.h"
#include "splinework/fit.h"
#include "splinework/knot_vector.h"
#include "splinework/loft_knots.h"
#include "splinework/surface.h"
#include "surfaces/math/cross_section.h"
#include "surfaces/math/curve_parameterizers.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

struct SURF_DERIVATIVES;

class BRENFOLD_API CrossSectionSurfacerLegacy {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  // A new section at the section parameter, the surfacer's to delete, or
  // null when there is none.
  using SectionCallback = std::function<CrossSectionGeoInfo*(double)>;

  // contactRanges: for end 0 and end 1 the (low, high) interval of section
  // parameters in which that end's contact is checked.
  CrossSectionSurfacerLegacy(const KnotVector& templateKnotVector, const std::pair<double, double>* contactRanges,
                             const std::vector<double>& fixedParameters, SectionCallback callback);
  ~CrossSectionSurfacerLegacy();
  CrossSectionSurfacerLegacy(const CrossSectionSurfacerLegacy&) = delete;
  CrossSectionSurfacerLegacy& operator=(const CrossSectionSurfacerLegacy&) = delete;

  // Borrowed.
  void SetParameterizer(ICurveParameterizer* parameterizer) { m_parameterizer = parameterizer; }
  ICurveParameterizer* GetParameterizer() const { return m_parameterizer; }
  void SetLoftKnotVectorRefiner(ILoftKnotVectorRefiner* refiner) { m_refiner = refiner; }
  ILoftKnotVectorRefiner* GetLoftKnotVectorRefiner() const { return m_refiner; }
  void SetAlgorithmVersion(int32_t version) { m_algorithmVersion = version; }
  int32_t GetAlgorithmVersion() const { return m_algorithmVersion; }
  // When on, the threshold becomes radius (0 switches the check off); off
  // changes nothing.
  void SetMinRadiusThreshold(bool on, double radius) {
    if (on) m_minRadiusThreshold = radius;
  }
  void AskMinRadiusViolations(std::vector<Math::Point3>& points, std::vector<double>& radii) const {
    points = m_minRadiusPoints;
    radii = m_minRadiusRadii;
  }

  // The surface, the caller's from then on, or null; *status as above.
  // Once per surfacer.
  BSplineSurface* BuildSurface(int* status);

 private:
  friend struct CrossSectionSurfacerLegacyAccess;

  // 15.112: the sections and the iteration.
  int InitializeCrossSections();
  CrossSectionLoftingInfo* MakeRecord(double parameter) const;
  int InsertCrossSectionsGivenLocations();
  int InsertCrossSectionsGivenSections();
  int UpdateSections();
  void ResetLoftParameters();
  void ParameterizeCrossSections();
  void RefineLoftKnotVector();
  KnotVector* RefineLoftKnotVectorLegacy();
  void GetAllSectionCurves(std::vector<BSplineCurve*>& curves) const;
  void GetAllInfluences(std::vector<double>& influences) const;
  void GetLoftParameters(std::vector<double>& loftParameters) const;
  void UpdateResultVXSurface();
  void IncreaseComplexity();
  void FindInsertLocationsClosestToErrorLocations();
  void CheckMinRadiusCondition();
  BSplineSurface* GetResultSurface() const { return m_resultSurface; }
  void SetResultSurface(BSplineSurface* surface) { m_resultSurface = surface; }
  int GetResultVXSurface() const { return m_resultVXSurface; }

  // 15.113: the assessment of a loft.
  bool AssessConvergence();
  void AssessMidSection(double x, double loftParameter, CrossSectionLoftingInfo*& record, bool& fails);
  bool AssessContactError(CrossSectionLoftingInfo* record) const;
  bool AssessInteriorError(CrossSectionLoftingInfo* record) const;
  void ResetAllErrors();
  void AnalyzeErrorLocations();
  void RecordErrorInfoInFitPointData(const CrossSectionLoftingInfo* record, CurveFitPnt* point) const;
  bool PointDistanceAt(const Math::Point3& point, double u, double v, double& distance) const;
  bool PointCheckWithProjection(const Math::Point3& point, double& u, double& v, double tolerance,
                                double& distance, int& status) const;
  void ClosestPoint(const Math::Point3& point, double& u, double& v, Math::Point3& foot, double& distance,
                    int& status) const;
  bool TangencyAngleCheck(const SURF_DERIVATIVES& wall, double u, double v, double tolerance, double& angle) const;
  bool CurvatureDeviationCheck(const SURF_DERIVATIVES& wall, double u, double v, double tolerance,
                               double& deviation) const;

  double RangeLength() const { return m_templateKnotVector.getEndParameter() - m_templateKnotVector.getStartParameter(); }

  KnotVector m_templateKnotVector;
  std::pair<double, double> m_contactRanges[2];
  ILoftKnotVectorRefiner* m_refiner = nullptr;
  double m_minRadiusThreshold = 0.0;
  std::vector<double> m_fixedParameters;
  SectionCallback m_callback;
  int32_t m_targetSpanCount = 1;
  std::vector<CrossSectionLoftingInfo*> m_loftSections;
  std::vector<double> m_interpolationParameters;
  std::vector<CrossSectionLoftingInfo*> m_testSections;
  int32_t m_flaggedTestSections = 0;
  std::vector<double> m_pendingParameters;
  KnotVector m_loftKnotVector;
  ICurveParameterizer* m_parameterizer = nullptr;
  std::vector<double> m_errorLocations;
  int32_t m_iterationCount = 0;
  int32_t m_maxIterations = 15;
  double m_minSectionSpanFactor = 0.002;
  std::vector<Math::Point3> m_minRadiusPoints;
  std::vector<double> m_minRadiusRadii;
  BSplineSurface* m_resultSurface = nullptr;
  int m_resultVXSurface = 0;
  int32_t m_algorithmVersion = 90;
};

}  // namespace ModlMath
}  // namespace Vorn
