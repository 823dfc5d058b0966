#pragma once
// Where the washout lies at one blend end, on the curves where the walls
// meet: the wall angle along them, the tangency point and the start-angle
// positions, the washout spine and relative positions along it.

#include <vector>

#include "brenfold_export.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "foundry/types.h"
#include "numerics/dgeom.h"
#include "splinework/contact.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class AfbWalls;
class AfbWashoutOption;
class AfbSectionOrientation;
class AfbTolerance;
class AfbFaceBlendSheetAnalyzer;

class BRENFOLD_API AfbWashoutLocator {
 public:
  AfbWashoutLocator(AfbWalls* walls, AfbWashoutOption* option, AfbSectionOrientation* orientation,
                    const AfbTolerance* tolerance, AfbWashoutICurveList* interCurves);
  virtual ~AfbWashoutLocator();
  AfbWashoutLocator(const AfbWashoutLocator&) = delete;
  AfbWashoutLocator& operator=(const AfbWashoutLocator&) = delete;

  // Locates the washout at the blend's start or end, as the option asks:
  // 0 (whether one was found shows in GetWashoutSpine), 4015001 for user
  // relative positions out of range, 4015359 for a user end where the
  // walls are not tangent.
  int Locate(const AfbFaceBlendSheetAnalyzer* analyzer, bool atStart);

  // Results (the spine is the taker's; the boundary curves' copies the caller's).
  int GetWashoutSpine() const { return m_washoutSpine; }
  void GetContactPointGeomInfos(CurvePointGeomInfo& left, CurvePointGeomInfo& right) const;
  void GetWashoutWallPoints(Math::Point3& left, Math::Point3& right) const;
  void CopyBoundaryCurves(int& endCurve, int& crossCurve) const;
  int GetWashoutBlendFace() const { return m_washoutBlendFace; }
  bool IsEndOnTrimLimit() const { return m_endOnTrimLimit; }
  int GetCrossCurveContinuity() const { return m_crossCurveContinuity; }
  void GetBlendEndEdges(std::vector<int>& edges) const { edges = m_blendEndEdges; }

  // The washout option, or the defaults without one (scaling 1).
  double GetWashoutScaling() const;
  void SetWashoutScaling(double scaling);
  void GetWashoutPoints(Math::Point3 points[2]) const;
  void SetWashoutPoints(const Math::Point3 points[2]);
  void GetWashoutRelativePositions(double positions[2]) const;
  void SetWashoutRelativePositions(const double positions[2]);

 private:
  int LocateAutomatically(const AfbFaceBlendSheetAnalyzer& analyzer, bool atStart, const AfbWashoutICurve** piece);
  int LocateAtUserPosition(const AfbFaceBlendSheetAnalyzer& analyzer, bool atStart);
  bool BuildWashout(const int curves[2], double parameters[4], const AfbFaceBlendSheetAnalyzer& analyzer,
                    int cornerCurves[2], bool atStart);

  // Wall angles along a piece of an intersection chain (degrees, folded
  // into [-90, 90]); false where the kernel gives no angle.
  bool ComputeSurfaceNormalAt(int surface, const VX_VECTOR_s& point, Math::Vector3& normal) const;
  bool ComputeWallAngle(const AfbWashoutICurve& piece, double t, double& angle) const;
  bool SolveWallAngle(const AfbWashoutICurve& piece, double x0, double x1, double y0, double y1, double target,
                      double tolerance, double& x, double& residual) const;
  bool BracketWallAngle(const AfbWashoutICurve& piece, double x0, double x1, double y0, double y1, double target,
                        double tolerance, int depth, double& x, double& residual) const;
  bool ScanForWallAngle(const AfbWashoutICurve& piece, double r0, double r1, int samples, double target,
                        double tolerance, double& x) const;
  void SearchChainForWallAngle(const AfbWashoutICurve*& piece, double start, bool backward, double target,
                               double tolerance, double& x, int& curve) const;
  bool FindWallAngleCandidates(const AfbWashoutICurve& piece, double r0, double r1, double target, double tolerance,
                               std::vector<double>& candidates) const;
  bool FindStartAnglePositions(const AfbWashoutICurve& piece, double tangency, const std::vector<int>& surfaces,
                               bool atStart, double& a0, double& a1) const;
  int ChooseWashoutDirection(const int curves[2], const double parameters[2], const std::vector<int>& surfaces,
                             double tangency, bool atStart, double tolerance) const;
  bool FindChainPieceAtPoint(const AfbWashoutICurve* piece, const VX_VECTOR_s& point, const AfbWashoutICurve*& found,
                             double& t) const;
  int CreateWashoutSpine(int curve, double parameters[4], double tolerance) const;
  int ApproximateCurveOnInterval(int curve, const VX_INTERVAL_s& interval, double tolerance) const;
  void ParametersFromRelativePositions(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1,
                                       const double positions[2], double parameters[2]) const;
  void RelativePositionsFromPoints(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1, const VX_VECTOR_s& p0,
                                   const VX_VECTOR_s& p1, double positions[2]) const;

  // Wall curves and points at the tangency, the cross curve between them.
  bool FindWallCornerCurves(const AfbWashoutICurve& piece, double t, double distanceTolerance,
                            double angleTolerance, double parameters[2], int curves[2]) const;
  void CollectSmoothBoundaryEdges(int edge, int vertex, int face, std::vector<int>& edges, double angle) const;
  bool IsEdgeOfFace(int edge, int face) const;
  int ChooseCornerEdge(const int edges[2], const VX_VECTOR_s& corner, const std::vector<int>& sideCurves) const;
  bool FindWashoutWallPoints(int curve, double t, Math::Point3* points, double width, int curves[2]) const;
  int CreateWashoutCrossCurve(const int curves[2], const Math::Point3 points[2], const Math::Point3& centre,
                              const double tolerances[3], int& continuity) const;
  int GetContinuityLevel(const DG2CrvPnt& a, const DG2CrvPnt& b, const double tolerances[3]) const;
  void ClassifyWallSides(const Math::Point3 points[2], double tolerance, bool left[2]) const;

  // The blend sheet at the ends.
  void CollectBlendSheetFaces(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int>& endFaces,
                              std::vector<int>& blendFaces, std::vector<int>& blendSurfaces) const;
  bool IsPointAtBlendStart(const std::vector<int>& surfaces, const VX_VECTOR_s& point) const;
  int FindNearestSurface(const std::vector<int>& surfaces, const VX_VECTOR_s& point, double* v = nullptr,
                         VX_VECTOR_s* nearest = nullptr) const;
  void FindBlendEndEdges(const AfbFaceBlendSheetAnalyzer& analyzer, int endFaces[2],
                         std::vector<int> endEdges[2]) const;
  void SplitEndEdges(std::vector<int> pool, const std::vector<int>& seeds, std::vector<int> out[2]) const;
  void MoveAdjacentEdges(int edge, std::vector<int>& pool, std::vector<int>& out) const;
  bool IsEdgeBetweenFaces(int edge, const std::vector<int>& faces, int* otherFace = nullptr) const;
  bool FindEdgeParameterRange(int edge, int surface, int samples, double& vLow, double& vHigh) const;
  bool CheckEndEdgesOnTrimLimit(const std::vector<int>& endEdges) const;
  void ReplaceFacesBySurfaces(std::vector<int>& faces) const;
  // The blend's end cross section nearest P at this end: the joined end
  // edges (the caller's), its edges, whether it lies on a trim limit, its
  // end points and the blend's width there; 0 when there is none.
  int CreateBlendEndCurve(const AfbFaceBlendSheetAnalyzer* analyzer, const VX_VECTOR_s& point, bool atStart,
                          std::vector<int>& endEdges, bool& onTrimLimit, VX_VECTOR_s ends[2], double& width) const;
  int CreateIsoCurveOfNearestFace(const std::vector<int>& faces, double& v, const VX_VECTOR_s* point,
                                  VX_VECTOR_s* ends, double tolerance) const;
  // The edge's curve (its first fin's without one): with an interval output
  // the curve itself, else a new B-curve of it (0 when refused).
  int GetEdgeCurve(int edge, VX_INTERVAL_s* interval, double tolerance) const;

  AfbWalls* m_walls;
  AfbWashoutOption* m_washoutOption;
  AfbSectionOrientation* m_sectionOrientation;
  AfbWashoutICurveList* m_interCurves;
  int m_washoutSpine = 0;
  CurvePointGeomInfo m_contactPoints[2];
  Math::Point3 m_washoutWallPoints[2] = {};
  Math::Point3 m_referencePoints[2] = {};
  int m_endCurve = 0;
  int m_crossCurve = 0;
  int m_washoutBlendFace = 0;
  std::vector<int> m_blendEndEdges;
  bool m_endOnTrimLimit = false;
  int m_crossCurveContinuity = 0;
  double m_distanceTolerance = 1e-5;
  double m_angleTolerance = 0.1;  // degrees
  double m_curvatureTolerance = 0.5;
  // The last foot found on each wall surface; the next normal is projected
  // from it.
  struct SurfaceFoot {
    int surface;
    double uv[2];
  };
  mutable std::vector<SurfaceFoot> m_feet;

  friend struct AfbWashoutLocatorProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
