#pragma once
// The cross-section surfacer: a B-spline surface lofted through sections
// that a generator produces on demand (u along the section curves, v along
// the sweep), checked against the sections' contacts with their walls at
// the loft sections and half way between them, and refined with more
// sections and knots until every check passes or the iterations run out.
//
// BuildSurface answers 0, or:
//   4015209  no section at the template's end parameter, or none added by
//            the initial distribution (null result);
//   4015210  the first loft failed (null result);
//   4015004  a later loft failed (the previous surface), or the build did
//            not converge (the last surface).

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "splinework/knot_vector.h"
#include "splinework/loft_knots.h"
#include "splinework/surface.h"
#include "surfaces/math/cross_section.h"
#include "surfaces/math/curve_parameterizers.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

class SurfaceGeomEvaluator;

// The order of section parameters (the library's own, so the map of them
// is not exported).
struct SectionParameterLess {
  bool operator()(double a, double b) const { return a < b; }
};
// Section parameter to loft parameter, ordered by section parameter.
using LoftingParameterizationMap = std::map<double, double, SectionParameterLess>;

// The sections of one build: the loft sections and the test sections (both
// owned, ascending by section parameter), the parameters chosen for the
// next insertion and the rules that place new sections.
class BRENFOLD_API CrossSectionSet {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  CrossSectionSet(const KnotVector& templateKnotVector, ICrossSectionGenerator* generator);
  ~CrossSectionSet();
  CrossSectionSet(const CrossSectionSet&) = delete;
  CrossSectionSet& operator=(const CrossSectionSet&) = delete;

  // A new record of the generator's section at x (influence and end slots
  // set), not inserted; null when the generator has none.
  CrossSectionLoftingInfo* BuildACrossSection(double x) const;
  // The first loft section within distance of x.
  CrossSectionLoftingInfo* FindACrossSection(double x, double distance) const;
  // 0, or 4015209 when refused (null, within the knot tolerance of a loft
  // section, or above every one); a refused record stays the caller's.
  int InsertACrossSection(CrossSectionLoftingInfo* record);
  // 0 when the loft list grew, else 4015209; empties the parameters.
  int InsertCrossSectionsAt(std::vector<double>& parameters);
  void MakeInitialParameters(const KnotVector& templateKnotVector, int intervals, int subSteps,
                             std::vector<double>& parameters) const;
  void SpreadParametersNearSections(double start, double end, std::vector<double>& parameters) const;
  // Indices of the loft sections where the polyline through the first
  // control points of their curves turns with a cosine below the threshold.
  void FindKinks(double cosine, std::vector<int>& kinks) const;
  void MakeKinkParameters(const std::vector<int>& kinks, std::vector<double>& parameters) const;
  void MarkFixed(int index);
  void BuildTestSections();
  // 0 when a flagged test section became a loft section, else 4015209.
  int PromoteFlaggedTestSections();

  void CollectSectionCurves(std::vector<BSplineCurve*>& curves) const;
  void CollectInfluences(std::vector<double>& influences) const;
  void CollectLoftParameters(std::vector<double>& loftParameters, std::vector<double>& fixedParameters) const;
  void ResetCheckResults();
  void ResetLoftParameters();
  void SetLoftParameter(int index, double parameter);
  int CountFlaggedTestSections() const;
  void ClosePeriodicLoft();

  const std::vector<CrossSectionLoftingInfo*>& GetLoftSections() const { return m_loftSections; }
  const std::vector<CrossSectionLoftingInfo*>& GetTestSections() const { return m_testSections; }
  std::vector<double>& GetPendingParameters() { return m_pendingParameters; }
  double GetMinSectionSpan() const { return m_minSectionSpan; }
  void SetMinSectionSpan(double span) { m_minSectionSpan = span; }
  double GetKnotTolerance() const { return m_knotTolerance; }

 private:
  ICrossSectionGenerator* m_generator;
  std::vector<CrossSectionLoftingInfo*> m_loftSections;
  std::vector<CrossSectionLoftingInfo*> m_testSections;
  std::vector<double> m_pendingParameters;
  double m_minSectionSpan;
  double m_knotTolerance;
};

struct IterationControl {
  int32_t m_iterationCount = 0;
  int32_t m_targetSpanCount = 1;
  int32_t m_maxIterations = 30;
  std::vector<double> m_errorValues;
  std::vector<std::pair<double, double>> m_errorLocations;
};

class BRENFOLD_API CrossSectionSurfacer {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  // The template gives the sweep range, the loft degree, the periodicity
  // and the initial span count; the generator is borrowed.
  CrossSectionSurfacer(const KnotVector& templateKnotVector, ICrossSectionGenerator* generator);
  ~CrossSectionSurfacer();
  CrossSectionSurfacer(const CrossSectionSurfacer&) = delete;
  CrossSectionSurfacer& operator=(const CrossSectionSurfacer&) = delete;

  // Borrowed; the caller binds each to this surfacer (SetSurfacer).
  void SetSurfacingConstraints(std::vector<ICSSConstraint*> constraints) { m_constraints = std::move(constraints); }
  void SetParameterizer(ICurveParameterizer* parameterizer) { m_parameterizer = parameterizer; }
  ICurveParameterizer* GetParameterizer() const { return m_parameterizer; }
  void SetLoftKnotVectorRefiner(ILoftKnotVectorRefiner* refiner) { m_refiner = refiner; }
  ILoftKnotVectorRefiner* GetLoftKnotVectorRefiner() const { return m_refiner; }
  void SetAlgorithmVersion(int32_t version) { m_algorithmVersion = version; }
  int32_t GetAlgorithmVersion() const { return m_algorithmVersion; }
  double GetMinSectionSpan() const { return m_sections.GetMinSectionSpan(); }
  const KnotVector& GetTemplateKnotVector() const { return m_templateKnotVector; }
  // Section parameter to loft parameter of each loft section; empty until
  // BuildSurface has ended.
  const LoftingParameterizationMap& GetLoftingParameterizationMap() const { return m_loftingMap; }
  // What the last build did: its iterations and errors, and its sections.
  const IterationControl& GetIterationControl() const { return m_iterationControl; }
  const CrossSectionSet& GetCrossSectionSet() const { return m_sections; }

  // The surface, the caller's from then on, or null; *error as above. Once
  // per surfacer: a second call finds its end section present (4015209).
  BSplineSurface* BuildSurface(int* error);

  // The section set's operations, for the constraints.
  CrossSectionLoftingInfo* BuildACrossSection(double parameter) const;
  CrossSectionLoftingInfo* FindACrossSection(double parameter, double distance) const;
  int InsertACrossSection(CrossSectionLoftingInfo* record);

 private:
  int Initialize();
  void ImposeConstraints();
  void ParameterizeCrossSections();
  CurveFitPnt* EvaluatePointOnCrossSection(const CrossSectionLoftingInfo* section, double x) const;
  void RecordErrorInfoInFitPointData(const CrossSectionLoftingInfo* section, CurveFitPnt* point) const;
  void RefineLoftKnotVector();
  KnotVector* RefineLoftKnotVectorLegacy();
  KnotVector* FurtherRefineLoftKnotVector(KnotVector& knots, int count);
  bool AssessConvergence();
  void CheckGeometryForCrossSections(const std::vector<CrossSectionLoftingInfo*>& sections,
                                     SurfaceGeomEvaluator* evaluator, std::vector<double>& errorValues,
                                     std::vector<std::pair<double, double>>& errorLocations);
  void UpdateForNextIteration();
  void ChooseSplitParameters();
  void PostProcessing();
  void PopulateLoftingParameterizationMap();
  BSplineSurface* GetResultSurface() const { return m_resultSurface; }
  void SetResultSurface(BSplineSurface* surface) { m_resultSurface = surface; }

  KnotVector m_templateKnotVector;
  std::vector<ICSSConstraint*> m_constraints;
  KnotVector m_loftKnotVector;
  IterationControl m_iterationControl;
  double m_springWeight = 1.0;
  double m_stretchWeight = 1e-9;
  double m_bendWeight = 1e-9;
  CrossSectionSet m_sections;
  ICurveParameterizer* m_parameterizer = nullptr;
  ILoftKnotVectorRefiner* m_refiner = nullptr;
  BSplineSurface* m_resultSurface = nullptr;
  LoftingParameterizationMap m_loftingMap;
  int32_t m_algorithmVersion = 90;
};

}  // namespace ModlMath
}  // namespace Vorn
