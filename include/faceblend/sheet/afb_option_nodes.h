#pragma once
// Option nodes of the face blend engine: the feature fills them once per
// update, the blend creator owns them and its steps read them. A setter
// marks its node changed only when the stored value really changes (a
// double by more than 1e-10), unless its comment says otherwise. Tags are
// kernel entity tags; lengths in kernel units, angles in radians.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "splinework/update_graph_node.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

// A scalar law along the blend: a kernel B-spline law or a constant. The
// node owns the arrays of its record (SM memory) and its kernel law curve.
class BRENFOLD_API AfbLaw : public UpdateGraphNode {
 public:
  AfbLaw();
  ~AfbLaw() override;
  AfbLaw(const AfbLaw&) = delete;
  AfbLaw& operator=(const AfbLaw&) = delete;

  VX_LAW_sf_s AskLaw() const { return m_law; }
  // Takes over the record's arrays (the caller frees only the record itself),
  // makes the law curve afresh and marks the node (always).
  void SetLaw(const VX_LAW_sf_s& law);
  int AskLawCurve() const { return m_lawCurve; }
  int AskLawSpine() const { return m_lawSpine; }
  void SetLawSpine(int spine);  // always marks
  bool CheckConstant(double* value) const;
  void SetConstant(bool constant, double value);  // never marks
  bool IsLawPositive() const { return m_positive; }

 private:
  void FreeRecord();
  void CheckLawPositiveFlag();

  VX_LAW_sf_s m_law{};
  int m_lawCurve = 0;
  int m_lawSpine = 0;
  bool m_constant = false;
  double m_constantValue = 0;
  bool m_positive = true;
};

// How the blend ends are limited.
class BRENFOLD_API AfbTrimObject : public UpdateGraphNode {
 public:
  AfbTrimObject() = default;
  AfbTrimObject(const AfbTrimObject&) = default;
  AfbTrimObject& operator=(const AfbTrimObject&) = default;

  void SetTrimFaces(const std::vector<int>& faces) { m_trimFaces = faces; }
  void SetTrimPlanes(const std::vector<int>& planes) { m_trimPlanes = planes; }
  void SetTrimEdges(const std::vector<int>& edges) { m_trimEdges = edges; }
  void GetLimitPlanes(std::vector<int>& planes) const { planes = m_limitPlanes; }
  void SetLimitPlanes(const std::vector<int>& planes);  // always marks
  void GetLimitTopols(std::vector<int>& topols) const { topols = m_limitTopols; }
  void SetLimitTopols(const std::vector<int>& topols);  // always marks
  void GetCaps(std::vector<int>& caps) const { caps = m_caps; }
  void SetCaps(const std::vector<int>& caps);  // always marks
  void IsToReverseCaps(std::vector<bool>& reverse) const { reverse = m_reverseCaps; }
  void SetToReverseCaps(const std::vector<bool>& reverse);  // always marks
  bool IsToRunout() const { return m_runout; }
  void SetToRunout(bool runout);
  double GetRunoutAngle() const { return m_runoutAngle; }
  void SetRunoutAngle(double angle);
  // A live face among the trim faces, plane among the trim planes, or edge
  // (a fin counts as its edge) among the trim edges.
  bool IsTrimEntity(int tag) const;

 private:
  std::vector<int> m_trimFaces, m_trimPlanes, m_trimEdges, m_limitPlanes, m_limitTopols, m_caps;
  std::vector<bool> m_reverseCaps;
  bool m_runout = false;
  double m_runoutAngle = 0.1;
};

// The two walls of the blend; owns its trim object.
class BRENFOLD_API AfbWalls : public UpdateGraphNode {
 public:
  AfbWalls() = default;
  AfbWalls(const AfbWalls&) = delete;
  AfbWalls& operator=(const AfbWalls&) = delete;

  void GetLeftWalls(std::vector<int>& faces) const { faces = m_leftWalls; }
  void SetLeftWalls(const std::vector<int>& faces);  // always marks
  void GetRightWalls(std::vector<int>& faces) const { faces = m_rightWalls; }
  void SetRightWalls(const std::vector<int>& faces);  // always marks
  void GetOriginalLeftWalls(std::vector<int>& faces) const { faces = m_originalLeftWalls; }
  void SetOriginalLeftWalls(const std::vector<int>& faces) { m_originalLeftWalls = faces; }
  void GetOriginalRightWalls(std::vector<int>& faces) const { faces = m_originalRightWalls; }
  void SetOriginalRightWalls(const std::vector<int>& faces) { m_originalRightWalls = faces; }
  void GetLeftWallBodies(std::vector<int>& bodies) const { bodies = m_leftWallBodies; }
  void SetLeftWallBodies(const std::vector<int>& bodies) { m_leftWallBodies = bodies; }
  void GetRightWallBodies(std::vector<int>& bodies) const { bodies = m_rightWallBodies; }
  void SetRightWallBodies(const std::vector<int>& bodies) { m_rightWallBodies = bodies; }
  void GetOriginalLeftWallBodies(std::vector<int>& bodies) const { bodies = m_originalLeftWallBodies; }
  void SetOriginalLeftWallBodies(const std::vector<int>& bodies) { m_originalLeftWallBodies = bodies; }
  void GetOriginalRightWallBodies(std::vector<int>& bodies) const { bodies = m_originalRightWallBodies; }
  void SetOriginalRightWallBodies(const std::vector<int>& bodies) { m_originalRightWallBodies = bodies; }
  void GetCopyOriginalFacePair(std::vector<std::pair<int, int>>& pairs) const { pairs = m_copyOriginalFacePairs; }
  void SetCopyOriginalFacePair(const std::vector<std::pair<int, int>>& pairs) { m_copyOriginalFacePairs = pairs; }
  bool ToTrimOriginal() const { return m_trimOriginal; }
  void SetToTrimOriginal(bool trim) { m_trimOriginal = trim; }
  bool IsLeftWallNormalReversed() const { return m_leftReversed; }
  void SetLeftWallNormalReversed(bool reversed);
  bool IsRightWallNormalReversed() const { return m_rightReversed; }
  void SetRightWallNormalReversed(bool reversed);
  AfbTrimObject* GetTrimObject() { return &m_trimObject; }
  const AfbTrimObject* GetTrimObject() const { return &m_trimObject; }
  bool ToBlendAcrossSharpEdges() const { return m_acrossSharpEdges; }
  void SetToBlendAcrossSharpEdges(bool across);
  double GetMaximumEdgeAngle() const { return m_maximumEdgeAngle; }
  void SetMaximumEdgeAngle(double angle);

 private:
  std::vector<int> m_leftWalls, m_rightWalls, m_originalLeftWalls, m_originalRightWalls;
  std::vector<int> m_leftWallBodies, m_rightWallBodies, m_originalLeftWallBodies, m_originalRightWallBodies;
  std::vector<std::pair<int, int>> m_copyOriginalFacePairs;
  bool m_trimOriginal = false;
  bool m_leftReversed = false;
  bool m_rightReversed = false;
  AfbTrimObject m_trimObject;
  bool m_acrossSharpEdges = false;
  double m_maximumEdgeAngle = 0;
};

class BRENFOLD_API AfbSectionOrientation : public UpdateGraphNode {
 public:
  // 0 rolling ball, 1 along the spine curve, 2 along a vector.
  enum OrientationType : int { RollingBall = 0, Spine = 1, Vector = 2 };
  OrientationType AskOrientationType() const { return m_type; }
  void SetOrientationType(OrientationType type);
  int AskSpine() const { return m_spine; }
  void SetSpine(int spine);

 private:
  OrientationType m_type = RollingBall;
  int m_spine = 0;
};

// How the contact lines on the walls are driven; owns its law.
class BRENFOLD_API AfbTangentLine : public UpdateGraphNode {
 public:
  enum TangentLineType : int { Radius = 0, ChordLength = 1 };
  AfbTangentLine();
  ~AfbTangentLine() override;
  AfbTangentLine(const AfbTangentLine&) = delete;
  AfbTangentLine& operator=(const AfbTangentLine&) = delete;

  TangentLineType AskTangentLineType() const { return m_type; }
  void SetTangentLineType(TangentLineType type);
  AfbLaw* AskLaw() const { return m_law; }
  // Takes the law over, deleting the one held before; always marks.
  void SetLaw(AfbLaw* law);

 protected:
  bool IsAnyChildChanged() const override { return m_law && m_law->NeedToUpdate(); }

 private:
  TangentLineType m_type = Radius;
  AfbLaw* m_law;
};

class BRENFOLD_API AfbTrimAndSewOptions : public UpdateGraphNode {
 public:
  enum TrimType : int { Trimmed = 0, Type1 = 1, Type2 = 2, Extended = 3 };
  TrimType AskTrimOption() const { return m_trim; }
  void SetTrimOptions(TrimType trim);
  bool ToSewAllFaces() const { return m_sew; }
  void SetToSewAllFaces(bool sew);

 private:
  TrimType m_trim = Extended;
  bool m_sew = false;
};

class BRENFOLD_API AfbTolerance : public UpdateGraphNode {
 public:
  double GetG0Tol() const { return m_g0; }
  void SetG0Tol(double tolerance);
  double GetG1Tol() const { return m_g1; }
  void SetG1Tol(double radians);
  double GetG2Tol() const { return m_g2; }
  void SetG2Tol(double tolerance);
  // All three when any differs by more than 1e-10; marks in every case.
  void SetTol(const double values[3]);

 private:
  double m_g0 = 0, m_g1 = 0, m_g2 = 0;
};

// The cross section's shape; the centre-radius law is not owned.
class BRENFOLD_API AfbCrossSection : public UpdateGraphNode {
 public:
  enum CrossSectionType : int { CenterRadius = 0, TangentMagnitude = 1 };
  enum RhoType : int { Rho0 = 0, Rho1 = 1 };
  AfbCrossSection() = default;
  AfbCrossSection(const AfbCrossSection&) = default;
  AfbCrossSection& operator=(const AfbCrossSection&) = default;

  CrossSectionType AskCrossSectionType() const { return m_type; }
  void SetCrossSectionType(CrossSectionType type);
  void GetTangentMagnitude(double magnitudes[2]) const;
  void SetTangentMagnitude(double start, double end);
  AfbLaw* AskCenterRadiusLaw() const { return m_centerRadiusLaw; }
  void SetCenterRadiusLaw(AfbLaw* law);
  bool UseRho() const { return m_useRho; }
  void SetToUseRho(bool use);
  double GetRho() const { return m_rho; }
  void SetRho(double rho);
  RhoType GetRhoType() const { return m_rhoType; }
  void SetRhoType(RhoType type);

 protected:
  bool IsAnyChildChanged() const override { return m_centerRadiusLaw && m_centerRadiusLaw->NeedToUpdate(); }

 private:
  CrossSectionType m_type = TangentMagnitude;
  double m_startMagnitude = 0, m_endMagnitude = 0;
  AfbLaw* m_centerRadiusLaw = nullptr;
  bool m_useRho = false;
  double m_rho = 0;
  RhoType m_rhoType = Rho0;
};

// Continuity to the walls: 0 G0, 1 G1, 2 G2.
class BRENFOLD_API AfbContinuity : public UpdateGraphNode {
 public:
  int AskLeftContinuity() const { return m_left; }
  void SetLeftContinuity(int order);
  int AskRightContinuity() const { return m_right; }
  void SetRightContinuity(int order);

 private:
  int m_left = 0, m_right = 0;
};

class BRENFOLD_API AfbOutputOptions : public UpdateGraphNode {
 public:
  int AskUDegree() const { return m_u; }
  void SetUDegree(int degree);
  int AskVDegree() const { return m_v; }
  void SetVDegree(int degree);
  bool IsRational() const { return m_rational; }
  void SetRational(bool rational);

 private:
  int m_u = 5, m_v = 5;
  bool m_rational = false;
};

class BRENFOLD_API AfbWallTrimOption : public UpdateGraphNode {
 public:
  bool IsToTrimWall() const { return m_trim; }
  void SetToTrimWall(bool trim);

 private:
  bool m_trim = false;
};

class BRENFOLD_API AfbCenterlineOption : public UpdateGraphNode {
 public:
  bool IsToCreateCenterlines() const { return m_create; }
  void SetToCreateCenterlines(bool create);

 private:
  bool m_create = false;
};

class BRENFOLD_API AfbSegmentation : public UpdateGraphNode {
 public:
  // 3 is segmentation by edge length.
  enum SegmentationType : int { Segmentation0 = 0, Segmentation1 = 1, Segmentation2 = 2, ByEdgeLength = 3 };
  AfbSegmentation() = default;
  AfbSegmentation(const AfbSegmentation&) = delete;
  AfbSegmentation& operator=(const AfbSegmentation&) = delete;

  SegmentationType GetSegmentationType() const { return m_type; }
  void SetSegmentationType(SegmentationType type);
  double GetMinimumEdgeLength() const { return m_minimumEdgeLength; }
  void SetMinimumEdgeLength(double length);
  bool IsBezier() const { return m_bezier; }
  void SetBezier(bool bezier);

 private:
  SegmentationType m_type = Segmentation0;
  double m_minimumEdgeLength = 0;
  bool m_bezier = false;
};

// The washout at one blend end.
class BRENFOLD_API AfbWashoutOption : public UpdateGraphNode {
 public:
  // 0 none, 1 where the engine finds it, 2 where the points or positions say.
  enum WashoutType : int { NoWashout = 0, Found = 1, Given = 2 };
  WashoutType GetCreateWashout() const { return m_type; }
  void SetCreateWashout(WashoutType type);
  void GetWashoutPoints(Math::Point3 points[2]) const;
  void SetWashoutPoints(const Math::Point3 points[2]);
  void GetWashoutRelativePositions(double positions[2]) const;
  void SetWashoutRelativePositions(const double positions[2]);
  double GetWashoutScaling() const { return m_scaling; }
  void SetWashoutScaling(double scaling);
  void GetStartAngleRange(double range[2]) const;
  void SetStartAngleRange(const double range[2]);
  bool GetIsRelativeInput() const { return m_relative; }
  void SetIsRelativeInput(bool relative);

 private:
  WashoutType m_type = NoWashout;
  Math::Point3 m_points[2] = {};
  double m_positions[2] = {0, 0};
  double m_scaling = 1.0;
  double m_angleRange[2] = {10.0, 30.0};
  bool m_relative = false;
};

}  // namespace ModlMath
}  // namespace Vorn
