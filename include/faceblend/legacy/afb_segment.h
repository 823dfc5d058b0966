#pragma once
// One segment per procedure face of a first-generation face blend: its
// walls, holding lines and their parameters, miter edges and kinds, wall
// locators and the surface that replaces the face; the manager owns them
// and answers the chain relations, derived from shared miter edges.

#include <vector>

#include "brenfold_export.h"
#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "foundry/types.h"

struct BSURF_DATA;
struct OZ_CURVE_struct_s;

namespace Vorn {
namespace ModlMath {
class CrvBasedFaceClstPntLocator;
}
namespace ModlSurface {

class BRENFOLD_API AFBSegment {
 public:
  AFBSegment() = default;
  AFBSegment(const AFBSegment&) = delete;
  AFBSegment& operator=(const AFBSegment&) = delete;
  // Drops the surface pointer (the manager frees the record), deletes the
  // locators and the spine proxy; no face, body, edge or miter curve.
  ~AFBSegment();

  int GetLeftWallFace() const { return m_leftWallFace; }
  void SetLeftWallFace(int f) { m_leftWallFace = f; }
  int GetRightWallFace() const { return m_rightWallFace; }
  void SetRightWallFace(int f) { m_rightWallFace = f; }
  int GetStartProcedureMiterEdge() const { return m_startProcedureMiterEdge; }
  void SetStartProcedureMiterEdge(int e) { m_startProcedureMiterEdge = e; }
  int GetEndProcedureMiterEdge() const { return m_endProcedureMiterEdge; }
  void SetEndProcedureMiterEdge(int e) { m_endProcedureMiterEdge = e; }
  int GetStartAcceleratedMiterEdge() const { return m_startAcceleratedMiterEdge; }
  void SetStartAcceleratedMiterEdge(int e) { m_startAcceleratedMiterEdge = e; }
  int GetEndAcceleratedMiterEdge() const { return m_endAcceleratedMiterEdge; }
  void SetEndAcceleratedMiterEdge(int e) { m_endAcceleratedMiterEdge = e; }
  int GetStartAcceleratedMiterCurve() const { return m_startAcceleratedMiterCurve; }
  void SetStartAcceleratedMiterCurve(int c) { m_startAcceleratedMiterCurve = c; }
  int GetEndAcceleratedMiterCurve() const { return m_endAcceleratedMiterCurve; }
  void SetEndAcceleratedMiterCurve(int c) { m_endAcceleratedMiterCurve = c; }
  int GetProcedureFace() const { return m_procedureFace; }
  void SetProcedureFace(int f) { m_procedureFace = f; }
  int GetAcceleratedFace() const { return m_acceleratedFace; }
  void SetAcceleratedFace(int f) { m_acceleratedFace = f; }
  BSURF_DATA* GetAcceleratedSurface() const { return m_acceleratedSurface; }
  void SetAcceleratedSurface(BSURF_DATA* s) { m_acceleratedSurface = s; }
  AFB_miter_type GetStartMiterFlag() const { return m_startMiterFlag; }
  void SetStartMiterFlag(AFB_miter_type f) { m_startMiterFlag = f; }
  AFB_miter_type GetEndMiterFlag() const { return m_endMiterFlag; }
  void SetEndMiterFlag(AFB_miter_type f) { m_endMiterFlag = f; }
  void GetLeftTangentHoldingLines(std::vector<int>& out) const { out = m_leftLines; }
  void SetLeftTangentHoldingLines(const std::vector<int>& in) { m_leftLines = in; }
  void GetRightTangentHoldingLines(std::vector<int>& out) const { out = m_rightLines; }
  void SetRightTangentHoldingLines(const std::vector<int>& in) { m_rightLines = in; }
  double GetLeftTangentHoldingLineParm() const { return m_leftLineParm; }
  void SetLeftTangentHoldingLineParm(double t) { m_leftLineParm = t; }
  double GetRightTangentHoldingLineParm() const { return m_rightLineParm; }
  void SetRightTangentHoldingLineParm(double t) { m_rightLineParm = t; }
  void GetMiterParms(double out[4]) const;
  void SetMiterParms(const double in[4]);
  int GetLoftDirection() const { return m_loftDirection; }
  void SetLoftDirection(int d) { m_loftDirection = d; }
  void GetOldParameterRange(double out[2]) const;
  void SetOldParameterRange(const double in[2]);
  void GetNewParameterRange(double out[2]) const;
  void SetNewParameterRange(const double in[2]);
  ModlMath::CrvBasedFaceClstPntLocator* GetLeftWallLocator() const { return m_leftLocator; }
  void SetLeftWallLocator(ModlMath::CrvBasedFaceClstPntLocator* l);
  ModlMath::CrvBasedFaceClstPntLocator* GetRightWallLocator() const { return m_rightLocator; }
  void SetRightWallLocator(ModlMath::CrvBasedFaceClstPntLocator* l);
  int GetCenterRadiusSpineProxy() const { return m_spineProxy; }
  void SetCenterRadiusSpineProxy(int c) { m_spineProxy = c; }
  double GetExtParm() const { return m_extParm; }
  void SetExtParm(double t) { m_extParm = t; }
  double GetStartSpineParm() const { return m_startSpineParm; }
  void SetStartSpineParm(double t) { m_startSpineParm = t; }
  double GetEndSpineParm() const { return m_endSpineParm; }
  void SetEndSpineParm(double t) { m_endSpineParm = t; }
  void GetMinimumRadiusViolationPoints(std::vector<Math::Point3>& out) const { out = m_violationPoints; }
  void SetMinimumRadiusViolationPoints(const std::vector<Math::Point3>& in) { m_violationPoints = in; }
  void GetMinimumRadiusViolationValues(std::vector<double>& out) const { out = m_violationValues; }
  void SetMinimumRadiusViolationValues(const std::vector<double>& in) { m_violationValues = in; }
  int GetSurfaceCreationStatus() const { return m_surfaceStatus; }
  void SetSurfaceCreationStatus(int s) { m_surfaceStatus = s; }

  // Closest-point locators on the walls, bounded by the holding lines.
  void CreateWallLocator();
  // 1 without a locator on that side, else the locator's answer.
  int LeftWallFaceLocate(const Math::Point3& point, double tolerance, double& u, double& v, int& face) const;
  int RightWallFaceLocate(const Math::Point3& point, double tolerance, double& u, double& v, int& face) const;
  // Whether the segment runs against its procedure face's loft coordinate.
  bool GetReverseParametrerizationStatus() const;
  // The accelerated face's boundary edges of constant u at its low and high
  // u end and the iso curves over their v spans (new, the caller's).
  void QueryAcceleratedTangentHoldingLines(double tolerance, int edges[2], int curves[2]) const;

 private:
  static ModlMath::CrvBasedFaceClstPntLocator* CreateOneLocator(int wall, std::vector<int> lines);

  int m_leftWallFace = 0, m_rightWallFace = 0;
  int m_startProcedureMiterEdge = 0, m_endProcedureMiterEdge = 0;
  int m_startAcceleratedMiterEdge = 0, m_endAcceleratedMiterEdge = 0;
  int m_startAcceleratedMiterCurve = 0, m_endAcceleratedMiterCurve = 0;
  int m_procedureFace = 0, m_acceleratedFace = 0;
  BSURF_DATA* m_acceleratedSurface = nullptr;
  AFB_miter_type m_startMiterFlag = AFB_miter_none, m_endMiterFlag = AFB_miter_none;
  std::vector<int> m_leftLines, m_rightLines;
  double m_leftLineParm = 0, m_rightLineParm = 0;
  double m_miterParms[4] = {0, 0, 0, 0};
  int m_loftDirection = 0;
  double m_oldRange[2] = {0, 0}, m_newRange[2] = {0, 0};
  ModlMath::CrvBasedFaceClstPntLocator* m_leftLocator = nullptr;
  ModlMath::CrvBasedFaceClstPntLocator* m_rightLocator = nullptr;
  int m_spineProxy = 0;
  double m_extParm = 0, m_startSpineParm = 0, m_endSpineParm = 0;
  std::vector<Math::Point3> m_violationPoints;
  std::vector<double> m_violationValues;
  int m_surfaceStatus = 0;
};

class BRENFOLD_API AFBSegmentManager {
 public:
  AFBSegmentManager() = default;
  AFBSegmentManager(const AFBSegmentManager&) = delete;
  AFBSegmentManager& operator=(const AFBSegmentManager&) = delete;
  // Deletes the miter curves once each, frees the surface records and the
  // segments.
  ~AFBSegmentManager();

  // One segment per procedure face with its miters, holding lines, walls,
  // locators and parameters; always 0.
  int CreateSegments(AFBFeatureData* data, AFBProcedureFace* face);
  // The even miters: neighbouring accelerated faces cut back to the curve
  // where they meet; a miter that cannot be built is switched off and its
  // segments' surfaces rebuilt. Always 0.
  int DoMiter(AFBFeatureData* data, double positionTolerance, double angleTolerance);
  // Whether the blend is one open chain whose ends can be trimmed.
  bool IsBlendFaceEndTrimAllowable() const;
  void ExtractCheckMinimumRadiusData(AFBFeatureData* data) const;

  int GetNumberOfSegments() const { return int(m_segments.size()); }
  AFBSegment* GetFirstSegment() const;
  AFBSegment* GetLastSegment() const;
  AFBSegment* GetNextSegment(AFBSegment* segment) const;
  AFBSegment* GetPreviousSegment(AFBSegment* segment) const;
  void GetAllSegments(std::vector<AFBSegment*>& out) const { out = m_segments; }
  void AddSegment(AFBSegment* segment);
  void RemoveSegment(AFBSegment* segment);

  friend struct AFBSegmentManagerProbe;

 private:
  void InitializeSegmentsWithMiterInfo(AFBFeatureData* data, AFBProcedureFace* face);
  void ExtractTangentholdingLines(AFBFeatureData* data, AFBProcedureFace* face);
  void GetTangentholdingLinesParameters(AFBFeatureData* data, AFBProcedureFace* face);
  void GetIsoStatusForDegenTangentHoldingLineVxCurve(AFBProcedureFace* face, int procedureFace, int curve,
                                                     const std::vector<int>& other, double tolerance, int* status,
                                                     double* parameter) const;
  // Whether the only segment's face closes on itself in its loft direction.
  bool IsSinglePeriodic() const;
  // The surface and face of every segment that has none yet.
  void CreateAcceleratedSurfaces(AFBFeatureData* data);
  void FindAccFaces();
  int FindAcceleratedMiterCurves(double t0, double t1);
  bool CheckFailedEvenMiter() const;
  int ProcessFailedEvenMiter(AFBFeatureData* data, double t0, double t1);
  int FindAcceleratedMiterEdges(double t0);
  void FindTrimFaces();
  // Spine proxies of a varying centre radius.
  void FindSegmentSpanForVariableCenterRadius(AFBFeatureData* data);
  void FindProjectCurvesFromLawSpine(OZ_CURVE_struct_s* C, int K, double t0, double t1);
  int GetProxySpineImprintTubeBody(int face, int loftDirection, double t0, double t1) const;
  void FindEffectiveLawSpineRange(OZ_CURVE_struct_s* C, int K, double t, double R[2], bool* reversed) const;
  void FindParmOnLawSpineExtension(OZ_CURVE_struct_s* C, int K, double t0);
  void ReparameterizeProxySpine(OZ_CURVE_struct_s* C, int K, const double R[2], double t0, bool reversed);
  void FindParmSpanForLawProxySpine(double t0);

  std::vector<AFBSegment*> m_segments;
  // The accelerated surface's context for this manager's build.
  AFBAcceleratedSurface m_acceleratedSurface;
};

}  // namespace ModlSurface
}  // namespace Vorn
