#pragma once
// The record of one face of the blend sheet: its walls, tangent holding
// lines, miter edges and their kinds, loft direction and range, and the
// kind of surface it gets. The analyzer's map gives the face.

#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class CrvBasedFaceClstPntLocator;

// 0 none or smooth, 1 miter, 2 uneven miter.
enum AFB_miter_type : int { AFB_miter_none = 0, AFB_miter = 1, AFB_miter_uneven = 2 };
// 1 the loft runs along u (holding lines of constant v), 2 along v.
enum AFB_loft_direction : int { AFB_loft_u = 1, AFB_loft_v = 2 };
// 0 ordinary, 1 self-intersecting corner piece, 2 uneven-miter corner
// piece, 3 end face without a procedural surface.
enum AFB_blend_surface_type : int {
  AFB_surface_ordinary = 0,
  AFB_surface_self_intersecting = 1,
  AFB_surface_uneven_miter = 2,
  AFB_surface_end = 3
};

class BRENFOLD_API AfbBlendFaceTopology {
 public:
  AfbBlendFaceTopology() = default;
  ~AfbBlendFaceTopology();
  AfbBlendFaceTopology(const AfbBlendFaceTopology&) = delete;
  AfbBlendFaceTopology& operator=(const AfbBlendFaceTopology&) = delete;

  int GetLeftWallFace() const { return m_leftWallFace; }
  void SetLeftWallFace(int face) { m_leftWallFace = face; }
  int GetRightWallFace() const { return m_rightWallFace; }
  void SetRightWallFace(int face) { m_rightWallFace = face; }
  int GetStartProcedureMiterEdge() const { return m_startMiterEdge; }
  void SetStartProcedureMiterEdge(int edge) { m_startMiterEdge = edge; }
  int GetEndProcedureMiterEdge() const { return m_endMiterEdge; }
  void SetEndProcedureMiterEdge(int edge) { m_endMiterEdge = edge; }
  AFB_miter_type GetStartMiterFlag() const { return m_startMiterFlag; }
  void SetStartMiterFlag(AFB_miter_type flag) { m_startMiterFlag = flag; }
  AFB_miter_type GetEndMiterFlag() const { return m_endMiterFlag; }
  void SetEndMiterFlag(AFB_miter_type flag) { m_endMiterFlag = flag; }
  // Entries are edges, or zero-length B-curves of a side shrunk to a point
  // (the analyzer's).
  void GetLeftTangentHoldingLines(std::vector<int>& lines) const { lines = m_leftLines; }
  void SetLeftTangentHoldingLines(std::vector<int>& lines) { m_leftLines = lines; }
  void GetRightTangentHoldingLines(std::vector<int>& lines) const { lines = m_rightLines; }
  void SetRightTangentHoldingLines(std::vector<int>& lines) { m_rightLines = lines; }
  double GetLeftTangentHoldingLineParm() const { return m_leftLineParm; }
  void SetLeftTangentHoldingLineParm(double p) { m_leftLineParm = p; }
  double GetRightTangentHoldingLineParm() const { return m_rightLineParm; }
  void SetRightTangentHoldingLineParm(double p) { m_rightLineParm = p; }
  void GetMiterParms(double* parms) const;
  void SetMiterParms(double* parms);
  AFB_loft_direction GetLoftDirection() const { return m_loftDirection; }
  void SetLoftDirection(AFB_loft_direction direction) { m_loftDirection = direction; }
  CrvBasedFaceClstPntLocator* GetLeftWallLocator() const { return m_leftLocator; }
  CrvBasedFaceClstPntLocator* GetRightWallLocator() const { return m_rightLocator; }
  // Delete the locator held (unless it is the one given) and take the new one.
  void SetLeftWallLocator(CrvBasedFaceClstPntLocator* locator);
  void SetRightWallLocator(CrvBasedFaceClstPntLocator* locator);
  // Locators from the holding lines' curves, on each side with a wall face
  // and holding lines.
  void CreateWallLocator();
  // (u, v) of the wall face nearest the point: 1 without a locator, else the
  // locator's answer. The tolerance is not read.
  int LeftWallFaceLocate(const double point[3], double tolerance, double& u, double& v, int& status) const;
  int RightWallFaceLocate(const double point[3], double tolerance, double& u, double& v, int& status) const;
  int GetCenterRadiusSpineProxy() const { return m_spineProxy; }
  void SetCenterRadiusSpineProxy(int proxy) { m_spineProxy = proxy; }
  double GetExtParm() const { return m_extParm; }
  void SetExtParm(double p) { m_extParm = p; }
  double GetStartSpineParm() const { return m_startSpineParm; }
  void SetStartSpineParm(double p) { m_startSpineParm = p; }
  double GetEndSpineParm() const { return m_endSpineParm; }
  void SetEndSpineParm(double p) { m_endSpineParm = p; }
  AFB_blend_surface_type GetBlendSurfaceType() const { return m_surfaceType; }
  void SetBlendSurfaceType(AFB_blend_surface_type type) { m_surfaceType = type; }
  void GetLoftParameterRange(double* range) const;
  void SetLoftParameterRange(double* range);
  void GetStartUnevenMiterEdges(int* edges) const;
  void SetStartUnevenMiterEdges(int* edges);
  void GetEndUnevenMiterEdges(int* edges) const;
  void SetEndUnevenMiterEdges(int* edges);
  void GetUnevenMiterParms(double* parms) const;
  void SetUnevenMiterParms(double* parms);
  void GetSelfIntersectSetBack(VX_VECTOR_s& first, VX_VECTOR_s& second) const;
  void SetSelfIntersectSetBack(const VX_VECTOR_s& first, const VX_VECTOR_s& second);

 private:
  CrvBasedFaceClstPntLocator* CreateOneLocator(int wallFace, std::vector<int> holdingLines) const;

  int m_leftWallFace = 0;
  int m_rightWallFace = 0;
  int m_startMiterEdge = 0;
  int m_endMiterEdge = 0;
  AFB_miter_type m_startMiterFlag = AFB_miter_none;
  AFB_miter_type m_endMiterFlag = AFB_miter_none;
  std::vector<int> m_leftLines, m_rightLines;
  double m_leftLineParm = 0;
  double m_rightLineParm = 0;
  double m_miterParms[4] = {0, 0, 0, 0};
  AFB_loft_direction m_loftDirection = AFB_loft_u;
  CrvBasedFaceClstPntLocator* m_leftLocator = nullptr;
  CrvBasedFaceClstPntLocator* m_rightLocator = nullptr;
  int m_spineProxy = 0;
  double m_extParm = 0;
  double m_startSpineParm = 0;
  double m_endSpineParm = 0;
  AFB_blend_surface_type m_surfaceType = AFB_surface_ordinary;
  double m_loftRange[2] = {0, 1};
  int m_startUnevenEdges[2] = {0, 0};
  int m_endUnevenEdges[2] = {0, 0};
  double m_unevenParms[4] = {0, 0, 0, 0};
  VX_VECTOR_s m_setBack[2] = {};
};

}  // namespace ModlMath
}  // namespace Vorn
