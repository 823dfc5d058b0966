#pragma once
// Holding lines on the walls where the blend's own stop: along the spine,
// points where a chord of a smoothly varying length in the plane normal to
// the spine touches the left and the right walls, bridged on each side from
// the real holding line's end condition to the washout end point.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "splinework/contact.h"

namespace Vorn {
namespace ModlMath {

class AbsCurve;
class BSplineCurve;

class BRENFOLD_API ArtificialHoldingLine {
 public:
  ArtificialHoldingLine(const AbsCurve* spine, const double range[2], const std::vector<int>& leftWalls,
                        const std::vector<int>& rightWalls, const CurvePointGeomInfo startContacts[2],
                        const Math::Point3 endPoints[2], const bool wallNormalReversed[2]);
  virtual ~ArtificialHoldingLine();

  // 0 with the curves on the left and right walls (the caller's); 4015001
  // when the spine's effective range is empty; else the bridge's code, both
  // lists emptied and their curves deleted.
  int MakeCurve(double tolerance, std::vector<int>& leftCurves, std::vector<int>& rightCurves);
  void SetIsWallTrimmed(bool trimmed) { m_isWallTrimmed = trimmed; }
  bool GetIsWallTrimmed() const { return m_isWallTrimmed; }

  // The start contacts made from the face nearest the range start (its
  // u = 0 and u = 1 boundaries), or the end points from one chord of the
  // factor times the start contacts' distance at the range end.
  void EmulateStartContactPoints(const std::vector<int>& faces);
  void EmulateEndContactPoints(double factor);

  // Not used by MakeCurve.
  bool TrimCurveWithWalls(const Math::Point3& point, int& first, int& second, double tolerance) const;
  void CalculateStartTangentFromSpine(double t, Math::Vector3& left, Math::Vector3& right) const;
  int MakeSpCurve(int face, const Math::Point3& start, const Math::Vector3& startTangent, const Math::Point3& second,
                  const Math::Point3& end) const;
  BSplineCurve* Make3DCubicSpline(const Math::Vector3& startTangent, const Math::Vector3& endTangent,
                                  const std::vector<Math::Point3>& points, std::vector<double> parameters) const;
  BSplineCurve* MakeCubicSpline(const std::vector<Math::Point3>& points, const std::vector<double>& parameters,
                                const Math::Vector3& startTangent, const Math::Vector3& endTangent) const;

 private:
  bool CalculateEffectiveRange();
  void CalculateMidLength();
  double CalculateChordLength(double t) const;
  bool CalculatePointAndPlane(double t, Math::Point3& point, int& plane) const;
  bool CalculateIntersectionCurves(int plane, const Math::Point3& point, double tolerance, int curves[2]) const;
  bool TrimCurveWithDistance(const Math::Point3& centre, double radius, double tolerance, int curves[2]) const;
  bool SamplingOneCenterContactPoint(double t, double tolerance, Math::Point3 pair[2]) const;
  bool SamplingOneCenterContactPointWithLength(double t, double length, double tolerance, Math::Point3 pair[2]) const;
  void SamplingBasedDistance(double deviation, std::vector<double>& parameters) const;
  double CheckDistance(double deviation, std::vector<double>& parameters, std::vector<Math::Point3>& points) const;
  void SamplingCenterContactPoints(double tolerance, std::vector<Math::Point3>& left,
                                   std::vector<Math::Point3>& right) const;
  double GetInitGuess(const Math::Point3& point) const;
  Math::Vector3 GetEndTangent(int side) const;
  int CreateVxPlane(const Math::Point3& point, const Math::Vector3& normal) const;
  bool SpinePoint(double t, Math::Point3& point, Math::Vector3* tangent) const;

  const AbsCurve* m_spine;
  double m_range[2];
  std::vector<int> m_leftWalls;
  std::vector<int> m_rightWalls;
  CurvePointGeomInfo m_startContacts[2];
  Math::Point3 m_endPoints[2];
  bool m_wallNormalReversed[2];
  int m_initialSampleCount = 3;
  bool m_isWallTrimmed = false;
  double m_midLength = 0;

  friend struct ArtificialHoldingLineProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
