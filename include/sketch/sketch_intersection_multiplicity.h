#pragma once
// The loop choice by help points: where the quilt mapping cannot tell which
// new loop continues the old one, the positions of the sketch constraints on
// the old curves decide.

#include <map>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "railplane/quilt_mapping.h"

namespace Vorn {
namespace VXPlus {
class Loop;
}
namespace PGS {
class QuiltPlaneIntersect;
}
namespace Sketch {

class IntersectionCurveServices;

// Help point of each constraint (by tag) at each recorded path parameter, part units.
class HelpPointData : public std::map<unsigned int, std::map<double, Math::Point3>> {};

class BRENFOLD_API IntersectionCurveMultiplicityHelper : public PGS::IMultiplicityHelper {
 public:
  IntersectionCurveMultiplicityHelper();
  IntersectionCurveMultiplicityHelper(IntersectionCurveServices& services, bool onlyPlaneChanged);
  ~IntersectionCurveMultiplicityHelper() override;
  // The intersector, trajectories and loops are owned: no copies.
  IntersectionCurveMultiplicityHelper(const IntersectionCurveMultiplicityHelper&) = delete;
  IntersectionCurveMultiplicityHelper& operator=(const IntersectionCurveMultiplicityHelper&) = delete;

  int IdentifyALoop(PGS::AILoopsData& loops) const override;
  void SetHelpPoints(std::vector<Math::Point3>& points) { m_helpPoints = points; }
  void UpdateHelpDataAtParameter(double parameter);
  void GetHelpPointsForAConstraint(unsigned int constraint, std::vector<Math::Point3>& points) const;
  // A help point recorded at a parameter as UpdateHelpDataAtParameter
  // records the services' (trajectories are made again).
  void AddHelpPoint(unsigned int constraint, double parameter, const Math::Point3& point);

  // The loop among the loops nearest the point (part units), null when none
  // or when another lies within the tolerance (kernel units) of the same
  // distance; closest (may be null) receives the nearest point, part units.
  VXPlus::Loop* ChooseLoopFromArray(const std::vector<VXPlus::Loop*>& loops, const Math::Point3& point,
                                    double tolerance, Math::Point3* closest) const;
  // The loops at the planes from a to b (path parameters), by parameter.
  void CreateLoopsAtParms(double a, double b) const;
  const std::map<double, std::vector<VXPlus::Loop*>>& LoopsAtParameters() const { return m_loopsAtParameters; }
  const std::vector<int>& Trajectories() const { return m_trajectories; }
  const HelpPointData& HelpData() const { return m_helpData; }

 private:
  int IdentifyALoopWhenOnlyPlaneHasChanged() const;
  int IdentifyALoopWhenEverythingHasChanged() const;
  int ChooseLoopWhenThereIsOnlyOneHelpPoint() const;
  int ChooseLoopWhenSketchIsSIP() const;
  void CreateTrajectories() const;
  int CreateBCurveFromHelpPoints(const std::vector<double>& parameters, const std::vector<Math::Point3>& points) const;
  void ExtendTrajectoriesIfRequired() const;
  int ExtendATrajectory(int curve) const;
  int FindClosestLoop() const;
  int FindLoopClosestToBCurve(int curve) const;
  double FindMinDistFromCurveToLoop(const VXPlus::Loop* loop, int curve) const;
  void CreateIntersector() const;
  VXPlus::Loop* GetLoopForAllHelpPoints() const;
  VXPlus::Loop* GetLoopForSingleHelpPoint(Math::Point3 point) const;
  int IdentifyLoopFromRefLoops(const VXPlus::Loop* loop) const;
  std::vector<VXPlus::Loop*> Candidates() const;
  void DeleteTrajectories() const;
  void DeleteLoopsAtParameters() const;

  IntersectionCurveServices* m_services = nullptr;
  bool m_onlyPlaneChanged = false;
  mutable PGS::AILoopsData* m_loopsData = nullptr;
  mutable PGS::QuiltPlaneIntersect* m_intersector = nullptr;
  HelpPointData m_helpData;
  mutable std::vector<int> m_trajectories;
  std::vector<double> m_parameters;
  mutable std::map<double, std::vector<VXPlus::Loop*>> m_loopsAtParameters;
  std::vector<Math::Point3> m_helpPoints;
  mutable bool m_walkBackwards = false;
};

}  // namespace Sketch
}  // namespace Vorn
