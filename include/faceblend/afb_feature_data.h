#pragma once
// The face blend's transient feature data: what the parameters hold, in the
// units the geometry works in, plus the walls, copies, spines and results
// of one update, creation or edit. Outside builders fill one and create or
// edit a feature through it.

#include <map>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"

struct OZ_CURVE_struct_s;

namespace Vorn {
class BREF;
class EXP_expression;
class FEATURE_RECORD;
class MODL_law;
class TRACK_label_table;
namespace ModlMath {
class AfbBlendCreator;
class AfbLaw;
class AfbTrimObject;
}  // namespace ModlMath

namespace ModlSurface {

enum AFB_section_alignment_type : int { AFB_section_alignment_rolling_ball = 0, AFB_section_alignment_spine = 1,
                                  AFB_section_alignment_vector = 2 };
enum AFB_tangent_line_method : int { AFB_tangent_line_radius = 0, AFB_tangent_line_chord_length = 1 };
enum AFB_cross_section_type : int { AFB_cross_section_center_law = 0, AFB_cross_section_tangent_magnitude = 1 };
enum AFB_trim_options : int { AFB_trim_option_0 = 0, AFB_trim_option_1 = 1, AFB_trim_option_2 = 2, AFB_trim_option_3 = 3 };
enum AFB_rho_type : int { AFB_rho_type_0 = 0, AFB_rho_type_1 = 1 };
enum AFB_segmentation_type : int { AFB_segmentation_0 = 0, AFB_segmentation_1 = 1, AFB_segmentation_2 = 2,
                             AFB_segmentation_by_edge_length = 3 };

// Blend face and the tags it comes from (left wall side first).
using AFBBlendFaceOrigination = std::vector<std::pair<int, std::vector<unsigned>>>;

// The data of one feature; abstract.
class BRENFOLD_API FeatureData {
 public:
  FeatureData();
  FeatureData(const FeatureData&) = default;
  FeatureData& operator=(const FeatureData&) = default;
  virtual ~FeatureData();
  virtual int CreateBodies(std::vector<int>& bodies) = 0;
  virtual int EditFrec(FEATURE_RECORD* record) = 0;
  virtual int CreateFrec(FEATURE_RECORD** record) = 0;

  FEATURE_RECORD* GetFrec() const { return m_frec; }
  void SetFrec(FEATURE_RECORD* record) { m_frec = record; }
  int GetVersion() const { return m_version; }
  void SetVersion(int version) { m_version = version; }
  double GetG0Tolerance() const { return m_g0Tolerance; }
  void SetG0Tolerance(double value) { m_g0Tolerance = value; }
  double GetG1Tolerance() const { return m_g1Tolerance; }
  void SetG1Tolerance(double value) { m_g1Tolerance = value; }
  double GetG2Tolerance() const { return m_g2Tolerance; }
  void SetG2Tolerance(double value) { m_g2Tolerance = value; }

 protected:
  FEATURE_RECORD* m_frec = nullptr;
  int m_version = 90;
  double m_g0Tolerance;  // kernel lengths
  double m_g1Tolerance;  // degrees
  double m_g2Tolerance = 0.1;
};

// One limit of the blend.
class BRENFOLD_API AFBTrimObjectData {
 public:
  AFBTrimObjectData() = default;
  AFBTrimObjectData(const AFBTrimObjectData&) = default;
  AFBTrimObjectData& operator=(const AFBTrimObjectData&) = default;
  virtual ~AFBTrimObjectData() = default;

  tag_t GetTrimFaceCollector() const { return m_trimFaceCollector; }
  void SetTrimFaceCollector(tag_t t) { m_trimFaceCollector = t; }
  bool GetUseFaceCapBlend() const { return m_useFaceCapBlend; }
  void SetUseFaceCapBlend(bool on) { m_useFaceCapBlend = on; }
  tag_t GetTrimPlane() const { return m_trimPlane; }
  void SetTrimPlane(tag_t t) { m_trimPlane = t; }
  int GetVXPlane() const { return m_vxPlane; }
  void SetVXPlane(int plane) { m_vxPlane = plane; }
  bool GetUsePlaneCapBlend() const { return m_usePlaneCapBlend; }
  void SetUsePlaneCapBlend(bool on) { m_usePlaneCapBlend = on; }
  tag_t GetOriginPoint() const { return m_originPoint; }
  void SetOriginPoint(tag_t t) { m_originPoint = t; }
  tag_t GetTrimEdgeCollector() const { return m_trimEdgeCollector; }
  void SetTrimEdgeCollector(tag_t t) { m_trimEdgeCollector = t; }
  bool GetReverseTrimDirection() const { return m_reverseTrimDirection; }
  void SetReverseTrimDirection(bool on) { m_reverseTrimDirection = on; }

  tag_t m_trimFaceCollector = 0;
  bool m_useFaceCapBlend = false;
  tag_t m_trimPlane = 0;
  int m_vxPlane = 0;
  bool m_usePlaneCapBlend = false;
  tag_t m_originPoint = 0;
  tag_t m_trimEdgeCollector = 0;
  bool m_reverseTrimDirection = false;
};

// The washout of one blend end.
class BRENFOLD_API AFBWashoutData {
 public:
  AFBWashoutData() = default;
  AFBWashoutData(const AFBWashoutData&) = default;
  AFBWashoutData& operator=(const AFBWashoutData&) = default;
  // Logs the washout curve entity for deletion when one was made.
  virtual ~AFBWashoutData();

  bool GetCreateWashout() const { return m_createWashout; }
  void SetCreateWashout(bool on) { m_createWashout = on; }
  double GetStartPosition() const { return m_startPosition; }
  void SetStartPosition(double value) {
    m_startPosition = value;
    m_toUseRelative = true;
  }
  bool GetIsUserWashoutPoint() const { return m_isUserWashoutPoint; }
  void SetIsUserWashoutPoint(bool on) { m_isUserWashoutPoint = on; }
  double GetEndPosition() const { return m_endPosition; }
  void SetEndPosition(double value) {
    m_endPosition = value;
    m_toUseRelative = true;
  }
  Math::Point3 GetStartPoint() const { return m_startPoint; }
  void SetStartPoint(const Math::Point3& p) {
    m_startPoint = p;
    m_toUseRelative = false;
  }
  Math::Point3 GetEndPoint() const { return m_endPoint; }
  void SetEndPoint(const Math::Point3& p) {
    m_endPoint = p;
    m_toUseRelative = false;
  }
  EXP_expression* GetScalingFactor() const { return m_scalingFactor; }
  void SetScalingFactor(EXP_expression* e) { m_scalingFactor = e; }
  tag_t GetSpineCurve() const { return m_spineCurve; }
  void SetSpineCurve(tag_t t) { m_spineCurve = t; }
  bool IsStartPointUsed() const { return m_startPointUsed; }
  void SetStartPointUsed(bool on) { m_startPointUsed = on; }
  bool IsToUseRelative() const { return m_toUseRelative; }

  bool m_createWashout = false;
  double m_startPosition = 0;
  bool m_isUserWashoutPoint = false;
  double m_endPosition = 1.0;
  Math::Point3 m_startPoint;
  Math::Point3 m_endPoint;
  EXP_expression* m_scalingFactor = nullptr;
  tag_t m_spineCurve = 0;
  bool m_startPointUsed = false;
  bool m_toUseRelative = true;
};

// The two laws on one knot vector, each still the law it was.
BRENFOLD_API bool MakeLawsCompatible(ModlMath::AfbLaw* tangentLine, ModlMath::AfbLaw* centre);

class BRENFOLD_API AFBFeatureData : public FeatureData {
 public:
  AFBFeatureData();
  // Loads the record's parameters (PopulateParmsData; its status is not kept).
  // A kernel failure while loading (the walls' bodies, the spine made from
  // them) is raised as the host's handler raises it (820000 + n), also when
  // the kernel only answered it: the update answers that code.
  explicit AFBFeatureData(FEATURE_RECORD* record);
  ~AFBFeatureData() override;
  AFBFeatureData(const AFBFeatureData&) = delete;
  AFBFeatureData& operator=(const AFBFeatureData&) = delete;

  int CreateBodies(std::vector<int>& bodies) override;
  int EditFrec(FEATURE_RECORD* record) override;
  int CreateFrec(FEATURE_RECORD** record) override;
  virtual BREF* CreateNewBref();

  // Parameters to data and back; the first-generation input test.
  int PopulateParmsData(FEATURE_RECORD* record);
  int PushDataToParms(FEATURE_RECORD* record);
  int CheckData();

  // The blend-sheet engine run and what it left.
  int CreateBodies2(std::vector<int>& bodies, std::vector<int>& transitionFaces);
  int CreateVXLawSpine() const;
  // The spine section's curves joined into one kernel B-curve whose
  // parameters are those of the joined curve; 0 without a section or curve.
  int CreateVXParameterSpine() const;
  // The kernel plane of a plane or datum plane (normal reversed), its
  // origin the point projected onto it when one is given; 0 for no plane.
  static int CreateVXPlaneFromWBPlane(tag_t plane, tag_t originPoint);
  // The walls and (with body copies) their copies for the blend.
  int CreateVXBlendSurfaceData();
  // Limit edges across the walls' changes: recorded (free edges of the trim
  // edge collectors with their face, mid-point and face orientation), a
  // vanished one replaced by its face's edge nearest the recorded middle,
  // found again on the copied or changed walls, and chained into fins on
  // the blend's side.
  void SetOriginalLimitEdgeData();
  void ReplaceLimitEdges(std::vector<int>& edges);
  void FindCopyEdges(const std::vector<int>& edges, const std::vector<std::pair<int, int>>& pairs, double tolerance,
                     std::vector<int>& found);
  // The candidates that together make up the old edge, appended once each.
  void RecoverLimitEdges(int oldEdge, const std::vector<int>& candidates, double tolerance,
                         std::vector<int>& result) const;
  void FindConnectedEdgesAndOrientedFins(const std::vector<int>& edges, std::vector<std::pair<int, int>>& chain);
  // Curve entities of the engine's centre lines, appended.
  void CreateCenterlines(std::vector<unsigned>& curves) const;
  int GetBlendStart(Math::Point3& point) const;
  int GetBlendEnd(Math::Point3& point) const;

  // Track label tables of the results (made in *table when it is null).
  void CreateBlendFaceTrackLabelTable(const AFBBlendFaceOrigination& origination, TRACK_label_table** table);
  void CreateBlendEdgeTrackLabelTable(const AFBBlendFaceOrigination& origination, TRACK_label_table** table);
  // The edge lies along the low (else the high) u bound of its first face.
  bool IsTangentHoldingLineEdge(int edge, bool low) const;
  // Labels both tables from scratch (either may be null) and holds them.
  void AssignFaceEdgeLabels(TRACK_label_table* faceTable, TRACK_label_table* edgeTable);
  TRACK_label_table* GetBlendFaceTrackLabelTable() const { return m_blendFaceTrackLabelTable; }
  TRACK_label_table* GetBlendEdgeTrackLabelTable() const { return m_blendEdgeTrackLabelTable; }
  void CreateTrimEdgeTrackLabelTable(const AFBBlendFaceOrigination& origination, const std::vector<int>& trimEdges,
                                     TRACK_label_table** table);

  // Lists.
  void GetLeftWallFaces(std::vector<int>& out) const { out = m_leftWallFaces; }
  void GetRightWallFaces(std::vector<int>& out) const { out = m_rightWallFaces; }
  void GetLeftWallBodies(std::vector<int>& out) const { out = m_leftWallBodies; }
  void GetRightWallBodies(std::vector<int>& out) const { out = m_rightWallBodies; }
  void GetLeftWallOriginalBodies(std::vector<int>& out) const { out = m_leftWallOriginalBodies; }
  void GetRightWallOriginalBodies(std::vector<int>& out) const { out = m_rightWallOriginalBodies; }
  void GetLeftWallOriginalFaces(std::vector<int>& out) const { out = m_leftWallOriginalFaces; }
  void GetRightWallOriginalFaces(std::vector<int>& out) const { out = m_rightWallOriginalFaces; }
  // The faces as selected, and the distinct bodies they lie in.
  void SetLeftWallOriginalFaces(const std::vector<int>& faces);
  void SetRightWallOriginalFaces(const std::vector<int>& faces);
  void GetCopyOriginalFacePair(std::vector<std::pair<int, int>>& out) const { out = m_copyOriginalFacePairs; }
  void GetTrimObjects(std::vector<AFBTrimObjectData*>& out) const { out = m_trimObjects; }
  // Replaces every record by n fresh ones.
  void SetNumberOfTrimObjects(int n);
  bool IsTrimObjectAlive(unsigned tag) const;
  void GetBlendFaceOrigination(AFBBlendFaceOrigination& out) const { out = m_blendFaceOrigination; }
  void SetBlendFaceOrigination(const AFBBlendFaceOrigination& origination);
  void GetLeftTrimCurvesPerBody(std::vector<std::vector<int>>& out) const { out = m_leftTrimCurvesPerBody; }
  void GetRightTrimCurvesPerBody(std::vector<std::vector<int>>& out) const { out = m_rightTrimCurvesPerBody; }
  void SetLeftTrimCurvesPerBody(const std::vector<std::vector<int>>& curves);
  void SetRightTrimCurvesPerBody(const std::vector<std::vector<int>>& curves);
  // First-generation trim curves: per result face in chain order, its
  // holding lines filed under the original wall body of the source on that
  // side (left at the face's low u, right at its high u).
  void CreateTrimCurves(const std::vector<int>& bodies, const AFBBlendFaceOrigination& origination);
  void GetMinimumRadiusViolationPoints(std::vector<Math::Point3>& out) const { out = m_minimumRadiusViolationPoints; }
  void SetMinimumRadiusViolationPoints(const std::vector<Math::Point3>& p) { m_minimumRadiusViolationPoints = p; }
  void GetMinimumRadiusViolationValues(std::vector<double>& out) const { out = m_minimumRadiusViolationValues; }
  void SetMinimumRadiusViolationValues(const std::vector<double>& v) { m_minimumRadiusViolationValues = v; }
  void GetBrefsOfOriginalWallBodies(std::vector<BREF*>& out) const;
  // The kernel faces a face collector yields, in its order (none for 0).
  static void GetVXFacesFromCollector(unsigned collector, std::vector<int>& faces);
  // The kernel edges of the collector's edge references, in member order.
  static void GetVXEdgesFromCollector(unsigned collector, std::vector<int>& edges);
  // The tag of the trim object's plane, face collector or edge collector
  // the kernel entity comes from (a fin as its edge); 0 for none.
  unsigned FindParentTrimObject(int entity) const;

  // Plain members.
  tag_t GetLeftWallFaceCollector() const { return m_leftWallFaceCollector; }
  void SetLeftWallFaceCollector(tag_t t) { m_leftWallFaceCollector = t; }
  tag_t GetRightWallFaceCollector() const { return m_rightWallFaceCollector; }
  void SetRightWallFaceCollector(tag_t t) { m_rightWallFaceCollector = t; }
  bool GetReverseLeftFaceNormal() const { return m_reverseLeftFaceNormal; }
  void SetReverseLeftFaceNormal(bool on) { m_reverseLeftFaceNormal = on; }
  bool GetReverseRightFaceNormal() const { return m_reverseRightFaceNormal; }
  void SetReverseRightFaceNormal(bool on) { m_reverseRightFaceNormal = on; }
  AFB_tangent_line_method GetTangentLineMethod() const { return m_tangentLineMethod; }
  void SetTangentLineMethod(AFB_tangent_line_method m) { m_tangentLineMethod = m; }
  AFB_cross_section_type GetSectionShape() const { return m_sectionShape; }
  void SetSectionShape(AFB_cross_section_type s) { m_sectionShape = s; }
  AFB_section_alignment_type GetSectionAlignment() const { return m_sectionAlignment; }
  void SetSectionAlignment(AFB_section_alignment_type a) { m_sectionAlignment = a; }
  int GetBaseRadiusLawId() const { return m_baseRadiusLawId; }
  void SetBaseRadiusLawId(int id) { m_baseRadiusLawId = id; }
  MODL_law* GetBaseRadiusLawParms() const { return m_baseRadiusLawParms; }
  void SetBaseRadiusLawParms(MODL_law* law) { m_baseRadiusLawParms = law; }
  int GetCenterRadiusLawId() const { return m_centerRadiusLawId; }
  void SetCenterRadiusLawId(int id) { m_centerRadiusLawId = id; }
  MODL_law* GetCenterRadiusLawParms() const { return m_centerRadiusLawParms; }
  void SetCenterRadiusLawParms(MODL_law* law) { m_centerRadiusLawParms = law; }
  bool GetIsSameLawTransition() const { return m_isSameLawTransition; }
  void SetIsSameLawTransition(bool on) { m_isSameLawTransition = on; }
  EXP_expression* GetChordLength() const { return m_chordLength; }
  void SetChordLength(EXP_expression* e) { m_chordLength = e; }
  int GetChordLengthLawId() const { return m_chordLengthLawId; }
  void SetChordLengthLawId(int id) { m_chordLengthLawId = id; }
  MODL_law* GetChordLengthLawParms() const { return m_chordLengthLawParms; }
  void SetChordLengthLawParms(MODL_law* law) { m_chordLengthLawParms = law; }
  int GetCenterChordLengthLawId() const { return m_centerChordLengthLawId; }
  void SetCenterChordLengthLawId(int id) { m_centerChordLengthLawId = id; }
  MODL_law* GetCenterChordLengthLawParms() const { return m_centerChordLengthLawParms; }
  void SetCenterChordLengthLawParms(MODL_law* law) { m_centerChordLengthLawParms = law; }
  AFB_trim_options GetTrimBlendOption() const { return m_trimBlendOption; }
  void SetTrimBlendOption(AFB_trim_options o) { m_trimBlendOption = o; }
  AFB_rho_type GetRhoType() const { return m_rhoType; }
  void SetRhoType(AFB_rho_type t) { m_rhoType = t; }
  double GetRhoValue() const { return m_rhoValue; }
  void SetRhoValue(double v) { m_rhoValue = v; }
  bool GetUseRho() const { return m_useRho; }
  void SetUseRho(bool on) { m_useRho = on; }
  EXP_expression* GetStartTangentMagnitude() const { return m_startTangentMagnitude; }
  void SetStartTangentMagnitude(EXP_expression* e) { m_startTangentMagnitude = e; }
  EXP_expression* GetEndTangentMagnitude() const { return m_endTangentMagnitude; }
  void SetEndTangentMagnitude(EXP_expression* e) { m_endTangentMagnitude = e; }
  AFB_segmentation_type GetSegmentationOption() const { return m_segmentationOption; }
  void SetSegmentationOption(AFB_segmentation_type s) { m_segmentationOption = s; }
  double GetMinimumEdgeLength() const { return m_minimumEdgeLength; }
  void SetMinimumEdgeLength(double v) { m_minimumEdgeLength = v; }
  bool GetTrimInputFaces() const { return m_trimInputFaces; }
  void SetTrimInputFaces(bool on) { m_trimInputFaces = on; }
  bool GetSewAllFaces() const { return m_sewAllFaces; }
  void SetSewAllFaces(bool on) { m_sewAllFaces = on; }
  bool GetIsWallTrimmed() const { return m_isWallTrimmed; }
  void SetIsWallTrimmed(bool on) { m_isWallTrimmed = on; }
  bool GetBlendCrossSharpEdges() const { return m_blendCrossSharpEdges; }
  void SetBlendCrossSharpEdges(bool on) { m_blendCrossSharpEdges = on; }
  double GetSharpEdgeAngle() const { return m_sharpEdgeAngle; }
  void SetSharpEdgeAngle(double v) { m_sharpEdgeAngle = v; }
  bool GetOutputRationalSurface() const { return m_outputRationalSurface; }
  void SetOutputRationalSurface(bool on) { m_outputRationalSurface = on; }
  bool GetOutputBezierSurface() const { return m_outputBezierSurface; }
  void SetOutputBezierSurface(bool on) { m_outputBezierSurface = on; }
  bool GetOutputCenterCurve() const { return m_outputCenterCurve; }
  void SetOutputCenterCurve(bool on) { m_outputCenterCurve = on; }
  tag_t GetParameterSpine() const { return m_parameterSpine; }
  void SetParameterSpine(tag_t t) { m_parameterSpine = t; }
  int GetVXParameterSpine() const { return m_vxParameterSpine; }
  void SetVXParameterSpine(int t) { m_vxParameterSpine = t; }
  OZ_CURVE_struct_s* GetLawSpine() const { return m_lawSpine; }
  void SetLawSpine(OZ_CURVE_struct_s* c) { m_lawSpine = c; }
  int GetVXLawSpine() const { return m_vxLawSpine; }
  void SetVXLawSpine(int t) { m_vxLawSpine = t; }
  tag_t GetSmartVector() const { return m_smartVector; }
  void SetSmartVector(tag_t t) { m_smartVector = t; }
  EXP_expression* GetMinimumRadius() const { return m_minimumRadius; }
  void SetMinimumRadius(EXP_expression* e) { m_minimumRadius = e; }
  bool GetCheckMinimumRadius() const { return m_checkMinimumRadius; }
  void SetCheckMinimumRadius(bool on) { m_checkMinimumRadius = on; }
  int GetLeftContinuity() const { return m_leftContinuity; }
  void SetLeftContinuity(int c) { m_leftContinuity = c; }
  int GetRightContinuity() const { return m_rightContinuity; }
  void SetRightContinuity(int c) { m_rightContinuity = c; }
  int GetUDegree() const { return m_uDegree; }
  void SetUDegree(int d) { m_uDegree = d; }
  int GetVDegree() const { return m_vDegree; }
  void SetVDegree(int d) { m_vDegree = d; }
  AFBWashoutData* GetStartWashout() const { return m_startWashout; }
  void SetStartWashout(AFBWashoutData* w) { m_startWashout = w; }
  AFBWashoutData* GetEndWashout() const { return m_endWashout; }
  void SetEndWashout(AFBWashoutData* w) { m_endWashout = w; }
  double GetWashoutAngle() const { return m_washoutAngle; }
  void SetWashoutAngle(double v) { m_washoutAngle = v; }
  bool GetUseBodyCopy() const { return m_useBodyCopy; }
  void SetUseBodyCopy(bool on) { m_useBodyCopy = on; }
  bool GetIsPreview() const { return m_isPreview; }
  void SetIsPreview(bool on) { m_isPreview = on; }
  bool GetUseSubtendedAngle() const { return m_useSubtendedAngle; }
  void SetUseSubtendedAngle(bool on) { m_useSubtendedAngle = on; }
  double GetSubtendedAngle() const { return m_subtendedAngle; }
  void SetSubtendedAngle(double v) { m_subtendedAngle = v; }
  ModlMath::AfbBlendCreator* GetBlendCreator() const { return m_blendCreator; }

  std::vector<int> m_leftWallBodies, m_rightWallBodies, m_leftWallFaces, m_rightWallFaces;
  std::vector<int> m_leftWallOriginalFaces, m_rightWallOriginalFaces;
  std::vector<int> m_leftWallOriginalBodies, m_rightWallOriginalBodies;
  tag_t m_leftWallFaceCollector = 0;
  tag_t m_rightWallFaceCollector = 0;
  bool m_reverseLeftFaceNormal = false;
  bool m_reverseRightFaceNormal = false;
  MODL_law* m_baseRadiusLawParms = nullptr;
  int m_baseRadiusLawId = 0;
  MODL_law* m_centerRadiusLawParms = nullptr;
  int m_centerRadiusLawId = 0;
  bool m_isSameLawTransition = true;
  EXP_expression* m_chordLength = nullptr;
  MODL_law* m_chordLengthLawParms = nullptr;
  int m_chordLengthLawId = 0;
  MODL_law* m_centerChordLengthLawParms = nullptr;
  int m_centerChordLengthLawId = 0;
  bool m_checkMinimumRadius = false;
  EXP_expression* m_minimumRadius = nullptr;
  std::vector<Math::Point3> m_minimumRadiusViolationPoints;
  std::vector<double> m_minimumRadiusViolationValues;
  AFB_tangent_line_method m_tangentLineMethod = AFB_tangent_line_radius;
  AFB_cross_section_type m_sectionShape = AFB_cross_section_tangent_magnitude;
  AFB_section_alignment_type m_sectionAlignment = AFB_section_alignment_rolling_ball;
  AFB_trim_options m_trimBlendOption = AFB_trim_option_3;
  AFB_segmentation_type m_segmentationOption = AFB_segmentation_0;
  double m_minimumEdgeLength = 0.01;
  bool m_trimInputFaces = false;
  bool m_sewAllFaces = false;
  bool m_isWallTrimmed = false;
  bool m_blendCrossSharpEdges = false;
  double m_sharpEdgeAngle = 179.9;
  bool m_outputRationalSurface = false;
  bool m_outputBezierSurface = false;
  bool m_outputCenterCurve = false;
  int m_leftContinuity = 0;
  int m_rightContinuity = 1;
  tag_t m_parameterSpine = 0;
  int m_vxParameterSpine = 0;
  tag_t m_smartVector = 0;
  OZ_CURVE_struct_s* m_lawSpine = nullptr;
  int m_vxLawSpine = 0;
  int m_uDegree = 0;
  int m_vDegree = 5;
  bool m_useRho = false;
  AFB_rho_type m_rhoType = AFB_rho_type_0;
  double m_rhoValue = 0.6;
  EXP_expression* m_startTangentMagnitude = nullptr;
  EXP_expression* m_endTangentMagnitude = nullptr;
  bool m_useSubtendedAngle = false;
  double m_subtendedAngle = 0;
  AFBWashoutData* m_startWashout = nullptr;
  AFBWashoutData* m_endWashout = nullptr;
  double m_washoutAngle = 5.0;
  std::vector<AFBTrimObjectData*> m_trimObjects;
  bool m_useBodyCopy = true;
  bool m_isPreview = true;
  std::vector<std::pair<int, int>> m_copyOriginalFacePairs;
  AFBBlendFaceOrigination m_blendFaceOrigination;
  std::vector<std::pair<int, int>> m_originalLimitEdges;
  std::vector<std::pair<int, int>> m_replacedLimitEdges;
  std::vector<Math::Point3> m_originalLimitEdgeMidPoints;
  std::map<int, int> m_limitFaceOrientations;
  TRACK_label_table* m_blendFaceTrackLabelTable = nullptr;
  TRACK_label_table* m_blendEdgeTrackLabelTable = nullptr;
  std::vector<std::vector<int>> m_leftTrimCurvesPerBody;
  std::vector<std::vector<int>> m_rightTrimCurvesPerBody;
  ModlMath::AfbBlendCreator* m_blendCreator = nullptr;

 private:
  // Washout records PopulateParmsData made; freed with the data.
  AFBWashoutData* m_ownedStartWashout = nullptr;
  AFBWashoutData* m_ownedEndWashout = nullptr;
  // Kernel planes made for trim planes; the records only point at them.
  std::vector<int> m_madePlanes;
  // The engine's centre law: the cross section node only points at it.
  ModlMath::AfbLaw* m_centreLaw = nullptr;
  void SetupAfbBlendOptions();
  void SetupTrimObject(ModlMath::AfbTrimObject* trimObject);
  std::vector<int> LimitEdgesOf(tag_t trimEdgeCollector);
  OZ_CURVE_struct_s* ParameterSpineRecord() const;
  ModlMath::AfbLaw* CreateAfbLaw(bool tangentLine);
  void SetWashoutResultData() const;
  int GetCrossEdgeOnBaseFace(int edge, int face) const;
  void CheckMinRadiusCondition(const std::vector<std::pair<int, std::vector<int>>>& origination);
  std::vector<unsigned> SidesFirst(const std::vector<int>& sources) const;
  // Each side's wall sheets sewn into one body (both sides into one when
  // they share a body): 0 or the sewing's code, the lists then unchanged.
  int SewWallFaces();
};

}  // namespace ModlSurface
}  // namespace Vorn
