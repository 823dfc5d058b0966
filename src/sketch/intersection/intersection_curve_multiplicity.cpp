// The loop choice by help points: trajectories of the constraints' help
// points while only the plane moves along its path, else the help points
// carried from loop to loop through sections between the old and the new
// plane, or matched at once for a sketch on no path.

#include "sketch/sketch_intersection_multiplicity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "railplane/evaluators.h"
#include "railplane/quilt_plane.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxengine/vx.h"
#include "vxengine/vx_bcurve_extend.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/quilt.h"

namespace Vorn {
namespace Sketch {

namespace {

// Chooses which loop of a new section continues the old sketch curve, judged by the points where
// constraints held it. IdentifyALoop is the entry: it stores the candidates, picks one of two
// strategies and returns an index into them, or -1 when no clear choice exists. If only the plane
// moved, each constraint's points become a spline and the nearest loop wins; otherwise the points
// are carried through intermediate sections, or matched directly when there is no path.
// Trajectories, kept loops and the intersector are caches that const methods change and the
// destructor frees. Help points are in part units, loops and distances in kernel units.
constexpr int kFewHelpPoints = 674350, kNoHelpData = 674351, kNoRange = 674352;
constexpr double kParameterTol = 1e-10;

// A loop of a section kept past the intersector's next cut: its kernel
// curves are copies of its own.
class KeptLoop : public VXPlus::Loop {
 public:
  using Loop::Loop;
  // The base part still exists while this body runs, so the loop can still list its curves for
  // deletion.
  ~KeptLoop() override {
    std::vector<int> curves;
    GetEntities(curves);
    for (int c : curves) DeleteScratchEntity(c);
  }
};

// The caller owns the returned loop. It holds copied curves, so it does not depend on the loop
// passed in.
VXPlus::Loop* KeepLoop(const VXPlus::Loop& loop) {
  std::vector<int> curves, copies;
  loop.GetEntities(curves);
  try {
    for (int c : curves) {
      int copy = 0;
      if (const int code = VX_ENTITY_copy(c, &copy)) ERROR_raise(__FILE__, __LINE__, code, "Could not copy a loop curve");
      copies.push_back(copy);
    }
  } catch (...) {  // any failure: the copies made go, then it passes on
    for (int c : copies) DeleteScratchEntity(c);
    throw;
  }
  return new KeptLoop(copies, loop.IsClosed());
}

// Factor 0 leads from part to kernel units and factor 1 back. If factor 0 were 0.001, a coordinate
// of 50 would become 0.05.
VX_VECTOR_s Kernel(const Math::Point3& p) { return {p.x * pxsfac[0], p.y * pxsfac[0], p.z * pxsfac[0]}; }
Math::Point3 Part(const VX_VECTOR_s& v) { return {v.x * pxsfac[1], v.y * pxsfac[1], v.z * pxsfac[1]}; }

// Closest point of a curve to a point (kernel units).
double GetClosestPointOnCurve(int curve, const VX_VECTOR_s& point, VX_VECTOR_s* closest) {
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  // A result other than found is raised as well, as the zeroed range would otherwise look like a
  // hit at distance 0.
  const int code = VX_GEOM_range_vector(curve, &point, &options, &result, &range);
  if (code != 0 || result != VX_range_result_found_c)
    ERROR_raise(__FILE__, __LINE__, kNoRange, "Could not find a closest distance between curve and point");
  *closest = range.end.vector;
  return range.distance;
}

// The loop's curve nearest the point gives the distance and closest point.
double GetClosestPointOnLoop(const VXPlus::Loop& loop, const VX_VECTOR_s& point, VX_VECTOR_s* closest) {
  std::vector<int> curves;
  loop.GetEntities(curves);
  // A loop without curves returns this maximum and leaves the closest point untouched, so it loses
  // to any loop that can be measured.
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i < curves.size(); ++i) {
    VX_VECTOR_s c{};
    const double d = GetClosestPointOnCurve(curves[i], point, &c);
    if (i == 0 || d < best) best = d, *closest = c;
  }
  return best;
}

// Takes the curves to be in order and running from start to end: the start is the low end of the
// first curve, the end the high end of the last. False for a null or empty loop and for a kernel
// failure.
bool EndPoint(const VXPlus::Loop* loop, bool start, VX_VECTOR_s* p) {
  std::vector<int> curves;
  if (!loop) return false;
  loop->GetEntities(curves);
  if (curves.empty()) return false;
  const int c = start ? curves.front() : curves.back();
  VX_INTERVAL_s r{};
  return VX_CURVE_ask_interval(c, &r) == 0 && VX_CURVE_eval(c, start ? r.low : r.high, 0, p) == 0;
}

double Gap(const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Turns every error into a code without a report, for searches in which finding no loop is an
// ordinary outcome.
const Error::CatchPolicy kSilent{Error::passes_nothing, Error::reports_none};

}  // namespace

IntersectionCurveMultiplicityHelper::IntersectionCurveMultiplicityHelper() = default;

IntersectionCurveMultiplicityHelper::IntersectionCurveMultiplicityHelper(IntersectionCurveServices& services,
                                                                         bool onlyPlaneChanged)
    : m_services(&services), m_onlyPlaneChanged(onlyPlaneChanged) {}

// The kept loops own copies of their curves, so they can still be freed after the intersector is
// gone.
IntersectionCurveMultiplicityHelper::~IntersectionCurveMultiplicityHelper() {
  if (m_intersector) OM_delete_object(m_intersector);
  DeleteTrajectories();
  DeleteLoopsAtParameters();
}

void IntersectionCurveMultiplicityHelper::DeleteTrajectories() const {
  if (!m_trajectories.empty()) VX_ENTITY_delete(static_cast<int>(m_trajectories.size()), m_trajectories.data());
  // Clearing matters beyond the deleted tags: CreateTrajectories rebuilds only when this list is
  // empty.
  m_trajectories.clear();
}

// Loop pointers returned by GetLoopForSingleHelpPoint point into this map and are dead after this
// call.
void IntersectionCurveMultiplicityHelper::DeleteLoopsAtParameters() const {
  for (auto& [t, loops] : m_loopsAtParameters)
    for (VXPlus::Loop* l : loops) delete l;
  m_loopsAtParameters.clear();
}

// New points make the existing splines stale, so they go first. The services object then fills
// m_helpData through UpdateHelperData.
void IntersectionCurveMultiplicityHelper::UpdateHelpDataAtParameter(double parameter) {
  DeleteTrajectories();
  if (m_services) m_services->UpdateHelperData(m_helpData, parameter);
  // Kept in order of arrival. ExtendTrajectoriesIfRequired takes the first and last entries as the
  // covered range, so parameters should arrive in path order, upwards or downwards.
  m_parameters.push_back(parameter);
}

void IntersectionCurveMultiplicityHelper::AddHelpPoint(unsigned int constraint, double parameter,
                                                       const Math::Point3& point) {
  DeleteTrajectories();
  // emplace keeps a point already stored for this parameter, the same rule as in UpdateHelperData.
  m_helpData[constraint].emplace(parameter, point);
  if (std::find(m_parameters.begin(), m_parameters.end(), parameter) == m_parameters.end()) m_parameters.push_back(parameter);
}

void IntersectionCurveMultiplicityHelper::GetHelpPointsForAConstraint(unsigned int constraint,
                                                                      std::vector<Math::Point3>& points) const {
  const auto it = m_helpData.find(constraint);
  if (it == m_helpData.end()) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Could not find help points for constraint");
  // The map yields the points by rising parameter, whatever order they were added in; chord
  // lengths and splines depend on that order.
  for (const auto& [t, p] : it->second) points.push_back(p);
}

std::vector<VXPlus::Loop*> IntersectionCurveMultiplicityHelper::Candidates() const {
  std::vector<VXPlus::Loop*> out;
  // Positions in this list equal the indices in the loops data, so a position can be returned as
  // the answer. Without loops data the list is empty.
  for (int i = 0; m_loopsData && i < m_loopsData->Count(); ++i) out.push_back(m_loopsData->Get(i));
  return out;
}

int IntersectionCurveMultiplicityHelper::IdentifyALoop(PGS::AILoopsData& loops) const {
  // Only the address is kept, so the loops data must stay alive as long as the helper may use it.
  m_loopsData = &loops;
  return m_onlyPlaneChanged ? IdentifyALoopWhenOnlyPlaneHasChanged() : IdentifyALoopWhenEverythingHasChanged();
}

// --- Only the plane moved: trajectories --------------------------------------

int IntersectionCurveMultiplicityHelper::IdentifyALoopWhenOnlyPlaneHasChanged() const {
  if (m_helpData.empty()) return -1;
  // The first constraint's count decides for all of them. A spline needs two points, so a single
  // one is matched directly instead.
  if (m_helpData.begin()->second.size() == 1) return ChooseLoopWhenThereIsOnlyOneHelpPoint();
  CreateTrajectories();
  ExtendTrajectoriesIfRequired();
  return FindClosestLoop();
}

int IntersectionCurveMultiplicityHelper::ChooseLoopWhenThereIsOnlyOneHelpPoint() const {
  const std::vector<VXPlus::Loop*> loops = Candidates();
  // Without services the tolerance is 0. The tie test uses a strict comparison, so even equally
  // near loops then pass as a clear choice.
  const double tolerance = (m_services ? m_services->m_distTolerance : 0.0) * pxsfac[0];
  VXPlus::Loop* chosen = nullptr;
  for (const auto& [constraint, points] : m_helpData) {
    chosen = ChooseLoopFromArray(loops, points.begin()->second, tolerance, nullptr);
    // One constraint without a clear nearest loop is enough to give up the choice.
    if (!chosen) return -1;
  }
  for (size_t i = 0; i < loops.size(); ++i)
    if (loops[i] == chosen) return static_cast<int>(i);
  return -1;
}

void IntersectionCurveMultiplicityHelper::CreateTrajectories() const {
  // Existing trajectories are reused until new help data deletes them.
  if (!m_trajectories.empty()) return;
  for (const auto& [constraint, byParameter] : m_helpData) {
    std::vector<Math::Point3> points;
    GetHelpPointsForAConstraint(constraint, points);
    // Running chord lengths give the spline parameters, so uneven spacing does not distort the
    // curve. Points at x = 0, 3 and 4 give lengths 0, 3, 4 and parameters 0, 0.75, 1.
    std::vector<double> chords(points.size(), 0.0);
    double total = 0.0;
    for (size_t k = 1; k < points.size(); ++k)
      total += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y, points[k].z - points[k - 1].z),
          chords[k] = total;
    std::vector<double> parameters;
    // If all points coincide the total is 0, and the test avoids dividing by it.
    for (double c : chords) parameters.push_back(total > 0 ? c / total : 0.0);
    m_trajectories.push_back(CreateBCurveFromHelpPoints(parameters, points));
  }
}

int IntersectionCurveMultiplicityHelper::CreateBCurveFromHelpPoints(const std::vector<double>& parameters,
                                                                   const std::vector<Math::Point3>& points) const {
  if (points.size() < 2) ERROR_raise(__FILE__, __LINE__, kFewHelpPoints, "Number of help points are less than 2");
  std::vector<VX_VECTOR_s> kernel;
  for (const Math::Point3& p : points) kernel.push_back(Kernel(p));
  VX_BCURVE_create_spline_o_s options = VX_BCURVE_create_spline_o_m;
  // A spline through n points can have at most degree n - 1: two points give a line, three a
  // degree 2 curve, and from four on the default degree stays.
  if (kernel.size() <= 3) options.degree = static_cast<int>(kernel.size()) - 1;
  int curve = 0, fault = 0;
  const int code = VX_BCURVE_create_spline(static_cast<int>(kernel.size()), kernel.data(), parameters.data(), &options,
                                           &curve, &fault);
  if (code != 0 || !curve) ERROR_raise(__FILE__, __LINE__, code ? code : kFewHelpPoints, "Could not make a help point trajectory");
  return curve;
}

void IntersectionCurveMultiplicityHelper::ExtendTrajectoriesIfRequired() const {
  if (!m_loopsData || m_parameters.empty()) return;
  const double t = m_loopsData->GetParameter();
  const double first = m_parameters.front(), last = m_parameters.back();
  // The path may have been walked downwards, so the first parameter can be the larger one.
  const double low = std::fmin(first, last), high = std::fmax(first, last);
  // Inside the covered range the splines already reach the new plane. With points from 0.2 to 0.6,
  // a section at 0.6 needs no extension, but one at 0.8 does.
  if (t >= low - kParameterTol && t <= high + kParameterTol) return;
  for (int& curve : m_trajectories) curve = ExtendATrajectory(curve);
}

// Takes over the curve it is given. On success the old curve is deleted and the longer one
// returned; on any failure the old one comes back unchanged, so the caller stores the result
// either way.
int IntersectionCurveMultiplicityHelper::ExtendATrajectory(int curve) const {
  VX_INTERVAL_s range{};
  double length = 0.0;
  if (VX_CURVE_ask_interval(curve, &range) != 0 || VX_CURVE_find_length(curve, range, &length) != 0 || !(length > 0))
    return curve;
  int extended = 0, status = 0;
  if (VX_BCURVE_extend(curve, 0.1 * length, &extended, &status) != 0 || status == VX_BCURVE_not_extended || !extended ||
      extended == curve)
    return curve;
  DeleteScratchEntity(curve);
  return extended;
}

int IntersectionCurveMultiplicityHelper::FindClosestLoop() const {
  if (m_trajectories.empty()) return -1;
  int common = -1;
  for (size_t i = 0; i < m_trajectories.size(); ++i) {
    int index = -1;
    // An error while measuring becomes a code here, so one bad comparison leads to -1 and does not
    // abort the update.
    const int code = Error::firewall(__FILE__, __LINE__, [&] { index = FindLoopClosestToBCurve(m_trajectories[i]); },
                                     kSilent);
    // All trajectories must name the same loop: results 2, 2 and 1 give -1.
    if (code != 0 || index < 0 || (i > 0 && index != common)) return -1;
    common = index;
  }
  return common;
}

int IntersectionCurveMultiplicityHelper::FindLoopClosestToBCurve(int curve) const {
  const std::vector<VXPlus::Loop*> loops = Candidates();
  // A single candidate is taken without measuring, however far away it lies.
  if (loops.size() == 1) return 0;
  int best = -1;
  double nearest = 0.0;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (!loops[i]) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Loop to compare is null");
    const double d = FindMinDistFromCurveToLoop(loops[i], curve);
    // On equal distances the lower index stays, because only a strictly smaller distance replaces
    // it.
    if (best < 0 || d < nearest) best = static_cast<int>(i), nearest = d;
  }
  return best;
}

double IntersectionCurveMultiplicityHelper::FindMinDistFromCurveToLoop(const VXPlus::Loop* loop, int curve) const {
  std::vector<int> curves;
  loop->GetEntities(curves);
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_r_s range{};
  const int code = VX_GEOM_range_array(1, &curve, static_cast<int>(curves.size()), curves.data(), &options, &result, &range);
  // Raised instead of returning the zeroed distance, which would make this loop look the nearest.
  if (code != 0 || result != VX_range_result_found_c)
    ERROR_raise(__FILE__, __LINE__, kNoRange, "Could not find a closest loop from a curve");
  return range.distance;
}

// --- Everything may have changed: help points carried along ------------------

int IntersectionCurveMultiplicityHelper::IdentifyALoopWhenEverythingHasChanged() const {
  // Without a path parameter there are no sections between old and new, so the help points are
  // matched with the candidates directly.
  if (!m_loopsData || !m_loopsData->HasParameter()) return ChooseLoopWhenSketchIsSIP();
  if (!m_services) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Services object is NULL");
  CreateIntersector();
  const double a = m_services->GetParameterAtOldLocation(), b = m_services->GetParameterAtNewLocation();
  // The kept loops are stored by rising parameter, so the direction has to be remembered. Going
  // from 0.7 to 0.3, the walk must begin at the largest key.
  m_walkBackwards = a > b + kParameterTol;
  if (Error::firewall(__FILE__, __LINE__, [&] { CreateLoopsAtParms(a, b); },
                      Error::CatchPolicy{Error::passes_nothing}) != 0)
    return -1;
  // This loop belongs to the helper's own sections, so it still has to be matched with one of the
  // candidates.
  const VXPlus::Loop* loop = GetLoopForAllHelpPoints();
  return loop ? IdentifyLoopFromRefLoops(loop) : -1;
}

int IntersectionCurveMultiplicityHelper::ChooseLoopWhenSketchIsSIP() const {
  const std::vector<VXPlus::Loop*> loops = Candidates();
  const double tolerance = (m_services ? m_services->m_distTolerance : 0.0) * pxsfac[0];
  VXPlus::Loop* chosen = nullptr;
  for (const Math::Point3& p : m_helpPoints) {
    chosen = ChooseLoopFromArray(loops, p, tolerance, nullptr);
    if (!chosen) return -1;
  }
  // The test on chosen covers an empty list of help points; without it a null candidate would
  // match.
  for (size_t i = 0; chosen && i < loops.size(); ++i)
    if (loops[i] == chosen) return static_cast<int>(i);
  return -1;
}

void IntersectionCurveMultiplicityHelper::CreateIntersector() const {
  if (!m_services) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Services object is NULL");
  auto* quilt = OM::AskPointerAs<VXPlus::Quilt>(m_services, IntersectionCurveServices::m_quiltAttId);
  if (!quilt) ERROR_internal(__FILE__, __LINE__, "Quilt not found");
  PGS::QuiltPlaneIntersect* x = PGS::QuiltPlaneIntersectFactory::CreateFromQuilt(quilt);
  x->SetJoinFlag(m_services->m_joinOption);
  // The distance tolerance is converted to kernel units, while the angle has no length to scale.
  x->SetDistTolerance(m_services->m_distTolerance * pxsfac[0]);
  x->SetAngTolerance(m_services->m_angTolerance);
  if (std::fabs(m_services->m_distanceToleranceFactor) > 1e-10) x->SetOptimizationFlag(true);
  // The old intersector is replaced only after the new one is set up, so a failure above leaves
  // the previous one in place.
  if (m_intersector) OM_delete_object(m_intersector);
  m_intersector = x;
}

void IntersectionCurveMultiplicityHelper::CreateLoopsAtParms(double a, double b) const {
  if (!m_services) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Services object is NULL");
  PDATUM_csys_evaluator* evaluator = m_services->GetCoordinateSystemEvaluator();
  if (!evaluator) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Plane evaluator is NULL");
  void *planes = nullptr, *cse = nullptr;
  evaluator->get_cache(&planes, &cse);
  if (!planes) ERROR_raise(__FILE__, __LINE__, kNoHelpData, "Plane evaluator is NULL");
  if (!m_intersector) CreateIntersector();
  // Loops from an earlier run would otherwise mix with the new sections in the map and be walked
  // as well.
  DeleteLoopsAtParameters();
  for (double t : PGS::PathSteps(a, b)) {
    const csf::Plane plane = static_cast<const PGS::IPlaneEvaluator*>(planes)->Evaluate(t);
    PLN3_s p{};  // the intersector takes part units
    plane.Origin().CopyTo(p.origin);
    plane.Normal().CopyTo(p.normal);
    // The evaluator's origin is in kernel units and is divided back; the normal is a direction and
    // needs no scaling. With a factor of 0.001, 0.05 becomes 50.
    for (double& c : p.origin) c /= pxsfac[0];
    m_intersector->IntersectPlane(p);
    std::vector<VXPlus::Loop*>& kept = m_loopsAtParameters[t];
    // The intersector's loops are replaced by the next cut, so copies are kept. They go straight
    // into the map, which leaves them owned if a later step fails.
    for (int i = 0; i < m_intersector->LoopCount(); ++i) kept.push_back(KeepLoop(*m_intersector->GetLoop(i)));
  }
}

VXPlus::Loop* IntersectionCurveMultiplicityHelper::GetLoopForAllHelpPoints() const {
  VXPlus::Loop* common = nullptr;
  for (size_t i = 0; i < m_helpPoints.size(); ++i) {
    VXPlus::Loop* loop = GetLoopForSingleHelpPoint(m_helpPoints[i]);
    // All help points must end on the very same loop object. No help points at all give null too.
    if (!loop || (i > 0 && loop != common)) return nullptr;
    common = loop;
  }
  return common;
}

// The point is taken by value because it moves: at each section it becomes the closest point on
// the nearest loop, and the next section is measured from there.
VXPlus::Loop* IntersectionCurveMultiplicityHelper::GetLoopForSingleHelpPoint(Math::Point3 point) const {
  const double tolerance = m_walkBackwards ? 0.1 * pxsfac[0] : m_services->m_distTolerance * pxsfac[0];
  VXPlus::Loop* loop = nullptr;
  auto visit = [&](const std::vector<VXPlus::Loop*>& loops) {
    // Starting from the current point means that a section without loops leaves the point where it
    // is.
    Math::Point3 closest = point;
    // The loop is overwritten at each section, so the last one visited, at the new location,
    // decides the result.
    loop = ChooseLoopFromArray(loops, point, tolerance, &closest);
    point = closest;
  };
  if (m_walkBackwards)
    for (auto it = m_loopsAtParameters.rbegin(); it != m_loopsAtParameters.rend(); ++it) visit(it->second);
  else
    for (const auto& [t, loops] : m_loopsAtParameters) visit(loops);
  return loop;
}

// Returns the nearest loop, or null if the list is empty, measuring fails, or a second loop is
// almost as near. With a tolerance of 0.01, distances 0.5 and 0.504 are a tie and give null, while
// 0.5 and 0.52 give the first.
VXPlus::Loop* IntersectionCurveMultiplicityHelper::ChooseLoopFromArray(const std::vector<VXPlus::Loop*>& loops,
                                                                      const Math::Point3& point, double tolerance,
                                                                      Math::Point3* closest) const {
  const VX_VECTOR_s p = Kernel(point);
  std::vector<double> distances;
  VX_VECTOR_s nearest{};
  int best = -1;
  const int code = Error::firewall(__FILE__, __LINE__, [&] {
    for (size_t i = 0; i < loops.size(); ++i) {
      VX_VECTOR_s c{};
      // A null loop counts as infinitely far, which keeps the distances in step with the loop
      // indices.
      distances.push_back(loops[i] ? GetClosestPointOnLoop(*loops[i], p, &c) : std::numeric_limits<double>::max());
      if (best < 0 || distances[i] < distances[static_cast<size_t>(best)]) best = static_cast<int>(i), nearest = c;
    }
  }, kSilent);
  if (code != 0 || best < 0) return nullptr;
  // Written before the tie test, so a walk can carry its point on through a section where the
  // choice is unclear.
  if (closest) *closest = Part(nearest);
  for (size_t i = 0; i < distances.size(); ++i)
    if (static_cast<int>(i) != best && std::fabs(distances[i] - distances[static_cast<size_t>(best)]) < tolerance)
      return nullptr;
  return loops[static_cast<size_t>(best)];
}

// The reference loop is a copy from another intersector, so pointers cannot be compared and the
// ends are used instead. Start must meet start and end must meet end; the first candidate that
// fits wins, and one running the other way does not match.
int IntersectionCurveMultiplicityHelper::IdentifyLoopFromRefLoops(const VXPlus::Loop* loop) const {
  VX_VECTOR_s s{}, e{};
  if (!EndPoint(loop, true, &s) || !EndPoint(loop, false, &e)) return -1;
  const double tolerance = m_services->m_distTolerance * pxsfac[0];
  for (int i = 0; m_loopsData && i < m_loopsData->Count(); ++i) {
    VX_VECTOR_s s1{}, e1{};
    if (EndPoint(m_loopsData->Get(i), true, &s1) && EndPoint(m_loopsData->Get(i), false, &e1) &&
        Gap(s, s1) < tolerance && Gap(e, e1) < tolerance)
      return i;
  }
  return -1;
}

}  // namespace Sketch
}  // namespace Vorn
