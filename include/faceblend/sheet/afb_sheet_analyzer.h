#pragma once
// Analysis of the kernel blend sheet: one topology record per blend face
// (walls, tangent holding lines, miters, loft range), the sheet's direction
// and its neighbourhood answers. Owns its records and the point-like
// holding lines they name.

#include <map>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "numerics/vec3.h"
#include "splinework/contact.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API AfbFaceBlendSheetAnalyzer {
 public:
  AfbFaceBlendSheetAnalyzer(AfbWalls* walls, AfbTangentLine* tangentLine, AfbTrimAndSewOptions* trimAndSew,
                            AfbTolerance* tolerance, AfbCrossSection* crossSection, AfbContinuity* continuity,
                            IAfbBlendSheet* sheet);
  ~AfbFaceBlendSheetAnalyzer();
  AfbFaceBlendSheetAnalyzer(const AfbFaceBlendSheetAnalyzer&) = delete;
  AfbFaceBlendSheetAnalyzer& operator=(const AfbFaceBlendSheetAnalyzer&) = delete;

  // 0, 4015349 (a tight corner) or 4015357 (a face without holding lines
  // that is no run-out end).
  int Create();

  AfbFaceBlendSheet* GetFaceBlendSheet() const { return m_sheet; }
  AfbBlendFaceTopology* GetBlendFaceTopology(int face) const;
  // The map takes the record when the face has none yet.
  void SetBlendFaceTopology(int face, AfbBlendFaceTopology* record);
  void RemoveBlendFaceTopology(int face);
  AfbBlendFaceTopology* CreateBlendFaceTopology(int face);
  void InitializeFaceBlendSheetTopologyMap();
  // adjacent[0] the previous blend face, adjacent[1] the next (0: none).
  void GetAdjacentBlendFace(int face, int* adjacent) const;
  bool IsParametrerizationReversed(int face);
  bool IsPeriodic() const;
  bool IsClosed() const;
  void CheckConstantBaseRadius(bool& constant, double& radius) const;
  static int FindOriginalWallFace(int face, std::vector<int>& walls);
  // 1 for an order outside 1..3; else the first order + 1 of {G0, G1, G2,
  // 1e-5} per side.
  int GetEndingTolerances(int leftOrder, int rightOrder, std::vector<double>& leftTolerances,
                          std::vector<double>& rightTolerances) const;
  // A cross-section curve of the face at a loft parameter, from the left
  // holding line to the right; the caller's unless it is a miter edge's.
  int GetCrossSection(double parameter, int face, bool ignoreMiter) const;

  static bool IsMiterEdgeSmooth(int edge, double angleTolerance);
  void GetVXMiterEdge(int face, int other, std::vector<int>& edges) const;
  // The wall contacts at both ends of a cross-section curve (start on the
  // left wall): constraints with their wall points and orders, and the end
  // records in product lengths, the curve's own ends where the walls are
  // off it.
  void GetEndingContactPointsFromWall(int face, int curve, CrvDGSrfPntContactConstraint* constraints,
                                      CurvePointGeomInfo* info) const;

 private:
  int CreateBlendSheetTopology();
  void AdjustSortedBlendSheetFaces();
  bool CheckOrientationAlignment(int face);
  bool IsEndLimitFace(int face) const;
  bool IsStopShortEndCap(int face) const;
  bool IsProcedureFace(int face) const;
  bool IsBlendFaceEndTrimAllowable() const;
  void GetAdjacentBlendFaceByMiterEdges(int face, int* adjacent) const;
  void FindMissingWallFacesFromVXTrackData(int face, int* walls) const;
  // The sheet's tracking record of an entity; false without one.
  bool TrackingRecordOf(int entity, VX_TOPOL_array_s& record) const;
  bool IsLeftWall(int face) const;
  bool IsRightWall(int face) const;
  double KernelTolerance() const;

  // Holding lines.
  void ExtractTangentHoldingLines(int face, AfbBlendFaceTopology* record);
  void GetTangentHoldingLines(int face, std::vector<int>& left, std::vector<int>& right, int* walls);
  void GetTangentHoldingLinesWorkHorse(int face, std::vector<int>& left, std::vector<int>& right, int* walls);
  void GetTangentHoldingLinesParameters(int face, double tolerance);
  void GetCandidateTangentHoldingLines(int face, std::vector<int>& candidates) const;
  void FindTangentLineCandidatesForTrimAndAttach(int face, std::vector<int>& leftWalls,
                                                 std::vector<int>& rightWalls, std::vector<int>& candidates) const;
  void FindTangentHoldingLinesWithMiterEdges(int face, std::vector<int>& left, std::vector<int>& right) const;
  int FindOneTangentHoldingLine(int face, int side, int* miterEdges, bool forward) const;
  void FindAdjacentTangentHoldingLine(int face, int iso, bool isLeft, int edge, std::vector<int>& left,
                                      std::vector<int>& right, int* adjacent) const;
  void SwitchTangentHoldingLines(int* walls, std::vector<int>& left, std::vector<int>& right) const;
  int FindWallFace(int face, std::vector<int>& lines, int otherEdge, int otherWall) const;
  void FindWallFaceForTrimAndAttach(int face, int edge, int& wall) const;
  int GetWallFaceFromTangentHoldingLine(int edge, int otherEdge, int otherWall) const;
  void GetWallFaceCandidatesFromTangentHoldingLine(int edge, std::vector<int>& walls) const;
  int GetOneEdgeFromTangentHoldingLines(int face, std::vector<int>& lines) const;
  // Degenerate holding lines (zero-length kernel B-curves), notches and
  // missing first edges.
  void GetTangentHoldingLinesFromTwoEdgeVxFace(int face, std::vector<int>& miterEdges, std::vector<int>& left,
                                               std::vector<int>& right) const;
  void GetTangentHoldingLinesFromTriangleVxFace(int face, std::vector<int>& left, std::vector<int>& right) const;
  bool IsNotchEdge(int face, bool isLeft, bool forward, int iso, int fin, std::vector<int>& left,
                   std::vector<int>& right) const;
  int FindNextNonNotchTangentLine(int face, bool isLeft, bool forward, int iso, int fin, std::vector<int>& left,
                                  std::vector<int>& right) const;
  void FindMissingTangentHoldingLines(int face, int* miterEdges, int* lines) const;
  void GetIsoStatusForDegenTangentHoldingLineVxCurve(int face, int curve, std::vector<int>& otherLines,
                                                     double tolerance, int* iso, double* parameter) const;
  // A straight B-curve between two kernel points (zero length when they
  // are one), kept by the analyzer until it goes; 0 when none is made.
  int MakePointLine(const VX_VECTOR_s& a, const VX_VECTOR_s& b) const;
  void MiterPair(int face, int miters[2]) const;

  // Miters and loft ranges.
  bool IsMiterEdge(int edge) const;
  AFB_miter_type GetMiterFlag(int edge, double angleTolerance) const;
  void CreateMiterInfo(int face, AfbBlendFaceTopology* record, double angleTolerance) const;
  void FindMiterEdgeParameters(int face, int end, double tolerance, double* parameters) const;
  void FindLoftParameterRange(int face, double* range) const;
  int GetCrossSectionAndMiterEdge(int face, double parameter, double relativeTolerance, bool& created,
                                  bool edgeOnly, int& miterEdge) const;
  int AdjustCrossSectionParametrization(int curve, int face, double parameter) const;

  // Uneven miters: slot 0 the left side's edge, slot 1 the right side's.
  bool IsUnevenMiter(int edge, int* unevenEdges) const;
  void SetupUnevenMiterEdges(int face, double tolerance) const;
  void AdjustUnevenMiterEdges(int face) const;
  // 1 left, 2 right, -1 undecided.
  int FindUnevenMiterSide(int face, int miterEdge, int unevenEdge) const;
  void AdjustUnevenMiterEdgesByWallFaces(int face, int miterEdge, int* unevenEdges) const;
  void FindUnevenMiterEdgeParameters(int face, int end, double tolerance, double* parameters) const;

  // End contacts of a cross section; status receives the wall face each
  // end lies on (0 where none is found).
  void GetEndingProjectionRoot(int face, int curve, Math::Vector3& normal, Math::Vector3* tangents, double* u,
                               double* v, int* status) const;
  void GetEndingContactPointsFromVXCurve(int curve, CurvePointGeomInfo* info) const;
  void DecideG1Information(CurvePointGeomInfo* fromCurve, CurvePointGeomInfo* info) const;

  friend struct AfbFaceBlendSheetAnalyzerProbe;

  AfbWalls* m_walls;
  AfbTangentLine* m_tangentLine;
  AfbTrimAndSewOptions* m_trimAndSew;
  AfbTolerance* m_tol;
  AfbCrossSection* m_crossSection;
  AfbContinuity* m_continuity;
  AfbFaceBlendSheet* m_sheet;
  std::map<int, AfbBlendFaceTopology*> m_records;
  // The holding lines of sides shrunk to a point, made during the analysis.
  mutable std::vector<int> m_pointLines;
};

}  // namespace ModlMath
}  // namespace Vorn
