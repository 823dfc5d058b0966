#pragma once
// Blend surfacing: the chain of parameterized blend surfaces cut into
// smoothly joined runs, each run lofted into one B-spline surface over the
// loft knot vector, and for every surface the piece (sub-domain) of the
// fitted surface that stands for it.

#include <map>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_procedural_surface.h"
#include "splinework/blend_patch.h"
#include "splinework/knot_vector.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/curve_parameterizers.h"

namespace Vorn {
namespace ModlMath {

using AfbPatchMap = std::map<const IParameterizedBlendSurface*, AbsSurfacePatch*>;

// The joint parameter x of a run and (surface, procedural parameter t).
class BRENFOLD_API IBlendSurfaceReparameterization {
 public:
  virtual ~IBlendSurfaceReparameterization() = default;
  virtual void MapNewToOriginal(double x, const IParameterizedBlendSurface** surface, double* t) const = 0;
  virtual void MapOriginalToNew(const IParameterizedBlendSurface* surface, double t, double* x) const = 0;
};

// Each surface of a run gets a joint interval in proportion to its length.
class BRENFOLD_API BlendSurfaceReparamUnion : public IBlendSurfaceReparameterization {
 public:
  BlendSurfaceReparamUnion() = default;
  ~BlendSurfaceReparamUnion() override = default;
  // 0, or 4015001 for no surface, an empty interval or no length.
  int BuildReparameterizationMap(const std::vector<const IParameterizedBlendSurface*>& surfaces, double x0,
                                 double x1);
  void ClearReparameterizationMap() { m_intervals.clear(); }
  void MapNewToOriginal(double x, const IParameterizedBlendSurface** surface, double* t) const override;
  void MapOriginalToNew(const IParameterizedBlendSurface* surface, double t, double* x) const override;
  // The joint interval of a surface; false when it has none.
  bool GetInterval(const IParameterizedBlendSurface* surface, double interval[2]) const;

 private:
  // The mean holding-line length of each surface up to the first null one
  // (2e-10 for a vanishing one).
  static std::vector<double> EstimateBlendLengths(const std::vector<const IParameterizedBlendSurface*>& surfaces);

  struct Interval {
    double x0, x1;
  };
  std::map<const IParameterizedBlendSurface*, Interval> m_intervals;
};

// Sections of a run at joint parameters.
class BRENFOLD_API BlendFaceSectionGenerator : public ICrossSectionGenerator {
 public:
  BlendFaceSectionGenerator() = default;
  BlendFaceSectionGenerator(const IParameterizedBlendSurface* start, const IBlendSurfaceReparameterization* map)
      : m_start(start), m_map(map) {}
  const IParameterizedBlendSurface* GetStartOfBlend() const { return m_start; }
  CrossSectionGeoInfo* ProduceCrossSection(double x) override;

 private:
  // The surface and its parameter at a joint parameter; false for none.
  bool MapNewParameterToOriginalParameter(double x, const IParameterizedBlendSurface** surface, double* t) const;

  const IParameterizedBlendSurface* m_start = nullptr;
  const IBlendSurfaceReparameterization* m_map = nullptr;
};

// Chord length without a curve or on a periodic one; the refining
// parameterization on an open curve.
class BRENFOLD_API AfbCurveParameterizerAdaptive : public ICurveParameterizer {
 public:
  AfbCurveParameterizerAdaptive();
  ~AfbCurveParameterizerAdaptive() override;
  AfbCurveParameterizerAdaptive(const AfbCurveParameterizerAdaptive&) = delete;
  int GetAlgorithmVersion() const { return m_version; }
  void SetAlgorithmVersion(int version) { m_version = version; }
  void Parameterize(double start, double end, int count, BSplineCurve* curve) override;

 private:
  CurveParameterizerKnotFactor* m_knotFactor;
  CurveParameterizerRefine* m_refine;
  int m_version = 90;
};

class BRENFOLD_API ParameterizedBlendSurfacer {
 public:
  ParameterizedBlendSurfacer();
  virtual ~ParameterizedBlendSurfacer();
  ParameterizedBlendSurfacer(const ParameterizedBlendSurfacer&) = delete;
  ParameterizedBlendSurfacer& operator=(const ParameterizedBlendSurfacer&) = delete;
  // 0 or an error code; the fitted surfaces and patches are the caller's
  // (several patches may share one surface).
  virtual int PerformSurfacing(const IParameterizedBlendSurface* first, const AfbConstraintMap& constraints,
                               const KnotVector& loftKnots, AfbPatchMap& results);

 protected:
  // An existing entry stays (the new patch is then deleted).
  static void InsertResultIntoMap(const IParameterizedBlendSurface* surface, AbsSurfacePatch* patch,
                                  AfbPatchMap& results);

 public:
  // The first control points of the sections at both ends of the surface's
  // range (up to the first end without a section).
  static void AskUMinCornerPoints(const IParameterizedBlendSurface* surface, std::vector<std::vector<double>>& points);

 private:
  // The surface of a closed loop's one run with the smallest start value
  // becomes the run's start.
  static void DetermineAbsoluteStartForClosedBlend(std::vector<const IParameterizedBlendSurface*>& runs);
  // The entries of one run's results into all results; the patch of a
  // surface already there is deleted.
  static void InsertSubResultIntoMap(AfbPatchMap& fresh, AfbPatchMap& results);
};

class BRENFOLD_API ParameterizedBlendFaceSurfacer : public ParameterizedBlendSurfacer {
 public:
  ParameterizedBlendFaceSurfacer() = default;
  ~ParameterizedBlendFaceSurfacer() override;
  // One smooth run from its start.
  int PerformSurfacing(const IParameterizedBlendSurface* start, const AfbConstraintMap& constraints,
                       const KnotVector& loftKnots, AfbPatchMap& results) override;
  const IBlendSurfaceReparameterization* GetReparameterizationMap() const { return m_map; }
  void DeleteReparameterization();
  // The run from its start: on along connectors of continuity 1 or more.
  static std::vector<const IParameterizedBlendSurface*> AskBlendSurfaces(const IParameterizedBlendSurface* start);

 private:
  void ReparameterizeBlendTopology(const IParameterizedBlendSurface* start, double x0, double x1);
  void RetrieveConstraints(const IParameterizedBlendSurface* start, const AfbConstraintMap& constraints,
                           std::vector<ICSSConstraint*>& list) const;
  void RegisterSurfacingResult(BSplineSurface* surface, const LoftingParameterizationMap& loftMap,
                               const IParameterizedBlendSurface* start, AfbPatchMap& results) const;
  static void FurtherApplyLoftingReparameterization(const LoftingParameterizationMap& loftMap, double& u0,
                                                    double& u1);

  BlendSurfaceReparamUnion* m_map = nullptr;
};

// The section parameter mapped through the lofting map (pairs in key
// order), linearly between its pairs; snapped to the last value at its key.
BRENFOLD_API double InterpolateLoftingParameter(const LoftingParameterizationMap& map, double x);
// The mean of x + y + z over the first and last control points of the
// surface's end sections; 1e10 when either is missing.
BRENFOLD_API double ComputeClosedBlendStartValue(const IParameterizedBlendSurface* surface);

}  // namespace ModlMath
}  // namespace Vorn
