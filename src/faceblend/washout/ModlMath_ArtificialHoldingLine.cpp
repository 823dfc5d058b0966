// Artificial holding lines: spine stations placed where the spine bends,
// centre contact pairs of a Bernstein-blended chord length in the planes
// normal to the spine, and bridge curves on each side's walls through them.

#include "faceblend/washout/artificial_holding_line.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "afb_washout_internal.h"
#include "faceblend/afb_utility.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "foundry/error_kit.h"
#include "foundry/services.h"
#include "numerics/bspline_basis.h"
#include "numerics/dgeom.h"
#include "numerics/vec3.h"
#include "splinework/control_polygon.h"
#include "splinework/curve.h"
#include "splinework/curve_searches.h"
#include "splinework/knot_vector.h"
#include "splinework/vx_factories.h"
#include "surfaces/math/bridge_curve_on_surface.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace Vorn::ModlMath {

namespace artificial_holding_line {

using afb_washout::Vx;
using ModlSurface::AFBUtility;

// MakeCurve returns this when the start contacts and end points leave no stretch of spine between
// them.
constexpr int kMissing = 4015001;
const Error::CatchPolicy kKernelEnds{Error::passes_unless_kernel};

Math::Point3 P3(const double* p) { return {p[0], p[1], p[2]}; }
VX_VECTOR_s V(const Math::Point3& p) { return {p.x, p.y, p.z}; }

}  // namespace artificial_holding_line

// In the paired arrays index 0 belongs to the left walls and index 1 to the right walls, and the
// other methods rely on that. The spine is kept as a plain pointer and is not deleted here, so it
// must outlive this object.
ArtificialHoldingLine::ArtificialHoldingLine(const AbsCurve* spine, const double range[2],
                                             const std::vector<int>& leftWalls, const std::vector<int>& rightWalls,
                                             const CurvePointGeomInfo startContacts[2],
                                             const Math::Point3 endPoints[2], const bool wallNormalReversed[2])
    : m_spine(spine),
      m_range{range[0], range[1]},
      m_leftWalls(leftWalls),
      m_rightWalls(rightWalls),
      m_startContacts{startContacts[0], startContacts[1]},
      m_endPoints{endPoints[0], endPoints[1]},
      m_wallNormalReversed{wallNormalReversed[0], wallNormalReversed[1]} {
  // The checks run only at a raised checking level. Otherwise a missing spine shows up later:
  // SpinePoint answers false, while GetInitGuess uses the pointer directly.
  if (MACH__checking_level > 0) {
    if (!spine) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "spine != NULL");
    if (leftWalls.empty()) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "size1 > 0");
    if (rightWalls.empty()) ERROR_assertion_failed(__FILE__, __LINE__, "%s", "size2 > 0");
  }
}

ArtificialHoldingLine::~ArtificialHoldingLine() = default;

// The tangent is the raw first derivative, whose length follows the spine's parametrisation, so
// callers that need a direction scale it themselves. On false neither output has been written.
bool ArtificialHoldingLine::SpinePoint(double t, Math::Point3& point, Math::Vector3* tangent) const {
  std::vector<std::vector<double>> e;
  if (!m_spine || !m_spine->evaluate(tangent ? 1 : 0, t, 0, e)) return false;
  point = artificial_holding_line::P3(e[0].data());
  if (tangent) *tangent = Math::Vector3{e[1][0], e[1][1], e[1][2]};
  return true;
}

// A coarse scan that gives the closest-point refiner a start near the right branch; on a spine
// that curls back, a poor start could settle on the wrong stretch.
double ArtificialHoldingLine::GetInitGuess(const Math::Point3& point) const {
  double a = 0, b = 0;
  m_spine->GetInterval(a, b);
  double best = 1e6, at = a;
  for (int i = 0; i < 200; ++i) {
    // Dividing by 199 makes the 200 samples include both ends: an interval 0 to 1.99 is scanned in
    // steps of 0.01. If no sample is closer than 1e6, the start of the interval is returned.
    const double t = a + i * (b - a) / 199;
    Math::Point3 p;
    if (!SpinePoint(t, p, nullptr)) continue;
    const double d = Math::distance(p, point);
    if (d < best) best = d, at = t;
  }
  return at;
}

// The range given to the constructor is replaced by the stretch of spine that both sides share,
// from the later start to the earlier end. CalculateChordLength and the sampling work on this
// range, so MakeCurve calls this first.
bool ArtificialHoldingLine::CalculateEffectiveRange() {
  const Math::Point3 points[4] = {artificial_holding_line::P3(m_startContacts[0].m_point),
                                  artificial_holding_line::P3(m_startContacts[1].m_point), m_endPoints[0],
                                  m_endPoints[1]};
  double t[4];
  const CrvClosestPntRefiner refiner(m_spine);
  for (int k = 0; k < 4; ++k) {
    t[k] = GetInitGuess(points[k]);
    refiner.QuickSearching(Math::xyz(points[k]), t[k]);
  }
  // Starts at 0.1 and 0.2 with ends at 0.8 and 0.9 give the range 0.2 to 0.8. False is returned
  // when the later start is not before the earlier end.
  m_range[0] = std::max(t[0], t[1]);
  m_range[1] = std::min(t[2], t[3]);
  const double span = std::fabs(m_range[1] - m_range[0]);
  // The ratio compares the outermost stretch with the shared one; in the example above 0.8 / 0.6
  // is about 1.33, which selects 3 initial samples. When both sides begin and end level the ratio
  // is 1 and 10 are used. A span near zero is given the ratio 1 to avoid the division.
  const double g = span <= 1e-10 ? 1.0 : std::fabs(std::max(t[2], t[3]) - std::min(t[0], t[1])) / span;
  m_initialSampleCount = std::fabs(g - 1) < 1e-6 ? 10 : 3;
  return m_range[1] > m_range[0];
}

// Each start point is moved along its start direction by half the distance to its end point, and
// the gap between the two moved points becomes the middle coefficient of the chord length. This
// lets the holding lines spread or close as their start directions suggest.
void ArtificialHoldingLine::CalculateMidLength() {
  const Math::Point3 s[2] = {artificial_holding_line::P3(m_startContacts[0].m_point),
                             artificial_holding_line::P3(m_startContacts[1].m_point)};
  const double c = Math::distance(s[0], s[1]);
  Math::Point3 moved[2];
  for (int k = 0; k < 2; ++k) {
    Math::Vector3 d{m_startContacts[k].m_direction[0], m_startContacts[k].m_direction[1],
                    m_startContacts[k].m_direction[2]};
    if (Math::length(d) > 1e-10) d = (1 / Math::length(d)) * d;
    moved[k] = s[k] + (0.5 * Math::distance(s[k], m_endPoints[k])) * d;
  }
  // The clamp keeps steep start directions from blowing the chord up or collapsing it. With a
  // start distance of 4 the result stays between 2 and 6, so a gap of 9 becomes 6.
  m_midLength = std::clamp(Math::distance(moved[0], moved[1]), 0.5 * c, 1.5 * c);
}

// A quadratic Bernstein blend that meets the start and end distances exactly at the ends of the
// range. It reads m_midLength, so CalculateMidLength has to run first.
double ArtificialHoldingLine::CalculateChordLength(double t) const {
  const double d0 = Math::distance(artificial_holding_line::P3(m_startContacts[0].m_point),
                                   artificial_holding_line::P3(m_startContacts[1].m_point));
  const double d1 = Math::distance(m_endPoints[0], m_endPoints[1]);
  // A range of almost no length cannot be mapped to 0 to 1, so the mean of the two end distances
  // stands in.
  if (std::fabs(m_range[1] - m_range[0]) < 1e-10) return 0.5 * (d0 + d1);
  const double x = (t - m_range[0]) / (m_range[1] - m_range[0]);
  // The middle coefficient is approached but not reached: with d0 = 4, m_midLength = 5 and d1 = 4,
  // the value at x = 0.5 is 1 + 2.5 + 1 = 4.5.
  return (1 - x) * (1 - x) * d0 + 2 * x * (1 - x) * m_midLength + x * x * d1;
}

// A plane needs a reference direction besides its axis; any perpendicular will do, because the
// plane is used just to cut the walls. The caller owns the new entity.
int ArtificialHoldingLine::CreateVxPlane(const Math::Point3& point, const Math::Vector3& normal) const {
  using artificial_holding_line::Vx;
  const VX_VECTOR_s axis{normal.x, normal.y, normal.z};
  VX_VECTOR_s ref{};
  Vx(VX_VECTOR_perpendicular(&axis, nullptr, &ref));
  const VX_PLANE_sf_s sf{{artificial_holding_line::V(point), axis, ref}};
  int plane = 0;
  Vx(VX_PLANE_create(&sf, &plane));
  return plane;
}

bool ArtificialHoldingLine::CalculatePointAndPlane(double t, Math::Point3& point, int& plane) const {
  plane = 0;
  Math::Vector3 tangent;
  if (!SpinePoint(t, point, &tangent)) return false;
  // The tangent is brought to unit length before it becomes the plane's axis; one that is close to
  // zero is passed on as it stands rather than divided by.
  if (Math::length(tangent) > 1e-10) tangent = (1 / Math::length(tangent)) * tangent;
  plane = CreateVxPlane(point, tangent);
  return plane != 0;
}

// Both sides are cut or neither: if one side finds no curve, the other side's curve is deleted and
// both tags return as 0, so the caller has nothing to clean up after false. The plane remains the
// caller's.
bool ArtificialHoldingLine::CalculateIntersectionCurves(int plane, const Math::Point3& point, double tolerance,
                                                        int curves[2]) const {
  using namespace artificial_holding_line;
  curves[0] = curves[1] = 0;
  const int failed = Error::firewall(__FILE__, __LINE__, [&] {
    AFBUtility::VxSurfaceIntersectFaces(plane, m_leftWalls, tolerance, &point, &curves[0]);
    AFBUtility::VxSurfaceIntersectFaces(plane, m_rightWalls, tolerance, &point, &curves[1]);
  }, kKernelEnds);
  if (failed == 0 && curves[0] && curves[1]) return true;
  for (int k = 0; k < 2; ++k) DeleteScratchEntity(std::exchange(curves[k], 0));
  return false;
}

// The incoming curves are consumed on success and on failure alike. On true the array holds the
// trimmed replacements, which the caller owns; on false it holds zeros.
bool ArtificialHoldingLine::TrimCurveWithDistance(const Math::Point3& centre, double radius, double tolerance,
                                                  int curves[2]) const {
  using namespace artificial_holding_line;
  int trimmed[2] = {0, 0};
  Error::firewall(__FILE__, __LINE__, [&] {
    for (int k = 0; k < 2; ++k) trimmed[k] = AfbWashoutUtility::TrimCurveWithSphere(curves[k], centre, radius, tolerance);
  }, kKernelEnds);
  // The trims are new entities, copies included, so the originals can go whether or not the
  // trimming worked.
  for (int k = 0; k < 2; ++k) DeleteScratchEntity(std::exchange(curves[k], 0));
  if (trimmed[0] && trimmed[1]) {
    curves[0] = trimmed[0], curves[1] = trimmed[1];
    return true;
  }
  for (int c : trimmed) DeleteScratchEntity(c);
  return false;
}

// A station is worked out in the plane normal to the spine: cut the walls, shorten the two curves
// around the spine point, then find a point on each so that the pair spans the wanted length. Each
// step that fails has already cleared its own curves.
bool ArtificialHoldingLine::SamplingOneCenterContactPointWithLength(double t, double length, double tolerance,
                                                                    Math::Point3 pair[2]) const {
  Math::Point3 point;
  int planeTag = 0;
  if (!CalculatePointAndPlane(t, point, planeTag)) return false;
  ScratchEntity plane(planeTag);
  int curves[2] = {0, 0};
  if (!CalculateIntersectionCurves(plane.get(), point, tolerance, curves)) return false;
  // Curves cut from large walls can run far from the spine. A sphere of 15 chord lengths, radius
  // 30 for a chord of 2, bounds the search and still leaves ample curve for the pair.
  if (!TrimCurveWithDistance(point, 15 * length, tolerance, curves)) return false;
  plane.reset();
  // These owners delete the trimmed curves when the method returns; ChordPoints reads the same
  // tags through the array, so they must stay in scope until it is done.
  const ScratchEntity left(curves[0]), right(curves[1]);
  return afb_washout::ChordPoints(curves, point, length, tolerance, pair);
}

bool ArtificialHoldingLine::SamplingOneCenterContactPoint(double t, double tolerance, Math::Point3 pair[2]) const {
  return SamplingOneCenterContactPointWithLength(t, CalculateChordLength(t), tolerance, pair);
}

// One refinement pass. Where the spine's point at the middle parameter lies too far from the
// middle of the chord between two stations, that point becomes a new station. The two lists must
// match in length and stay matched, since each insertion goes into both.
double ArtificialHoldingLine::CheckDistance(double deviation, std::vector<double>& parameters,
                                            std::vector<Math::Point3>& points) const {
  // The start value is below any distance, so a pass that could measure nothing reports less than
  // the allowed deviation and ends the caller's loop.
  double largest = -1e5;
  for (size_t i = 0; i + 1 < parameters.size(); ++i) {
    const double mid = 0.5 * (parameters[i] + parameters[i + 1]);
    Math::Point3 p;
    if (!SpinePoint(mid, p, nullptr)) continue;
    const Math::Point3 m{0.5 * (points[i].x + points[i + 1].x), 0.5 * (points[i].y + points[i + 1].y),
                         0.5 * (points[i].z + points[i + 1].z)};
    const double d = Math::distance(p, m);
    largest = std::max(largest, d);
    if (d >= deviation) {
      parameters.insert(parameters.begin() + static_cast<long>(i) + 1, mid);
      points.insert(points.begin() + static_cast<long>(i) + 1, p);
      // Steps over the station just inserted, so that its right half waits for the next pass. With
      // {0, 1}, a deviation of 0.01 and a measured 0.05, the list becomes {0, 0.5, 1} and 0.05 is
      // returned, which asks for another pass.
      ++i;
    }
  }
  return largest;
}

void ArtificialHoldingLine::SamplingBasedDistance(double deviation, std::vector<double>& parameters) const {
  parameters.clear();
  std::vector<Math::Point3> points;
  // The sample count becomes intervals: 10 samples make 9 and 3 make 2, with at least one, so the
  // range's two ends are always stations.
  const int n = std::max(1, m_initialSampleCount - 1);
  for (int i = 0; i <= n; ++i) {
    const double t = m_range[0] + i * (m_range[1] - m_range[0]) / n;
    Math::Point3 p;
    SpinePoint(t, p, nullptr);
    parameters.push_back(t);
    points.push_back(p);
  }
  // Refinement ends once a pass measures less than the deviation everywhere. The limit of 100
  // passes stops a spine that does not settle, for instance one with a jump in position.
  for (int round = 0; round < 100; ++round)
    if (CheckDistance(deviation, parameters, points) < deviation) break;
}

// The two lists grow together, so entry i of left and entry i of right come from the same station.
// A station that cannot be solved is left out of both.
void ArtificialHoldingLine::SamplingCenterContactPoints(double tolerance, std::vector<Math::Point3>& left,
                                                        std::vector<Math::Point3>& right) const {
  std::vector<double> stations;
  // The allowed bend is 20 tolerances but at most 5e-4: a tolerance of 1e-5 gives 2e-4, while 1e-3
  // would give 0.02 and is capped.
  SamplingBasedDistance(std::min(20 * tolerance, 5e-4), stations);
  const double step = 0.001 * (m_range[1] - m_range[0]);
  // The first and last stations are skipped, because the start contacts and end points already fix
  // the curves there.
  for (size_t i = 1; i + 1 < stations.size(); ++i)
    for (int k = 0; k < 5; ++k) {
      // A failed station is tried again a little further on, up to four steps of a thousandth of
      // the range. Over a range of 0 to 1 a station at 0.5 is tried at 0.5, 0.501, 0.502, 0.503
      // and 0.504; the first that works is taken.
      Math::Point3 pair[2];
      if (!SamplingOneCenterContactPoint(stations[i] + k * step, tolerance, pair)) continue;
      left.push_back(pair[0]);
      right.push_back(pair[1]);
      break;
    }
}

// The end direction is that of a quadratic arc whose middle pole lies on the start tangent, half
// the start-to-end distance away. It lets the bridge curve arrive smoothly when no sample points
// guide it.
Math::Vector3 ArtificialHoldingLine::GetEndTangent(int side) const {
  const Math::Point3 p = artificial_holding_line::P3(m_startContacts[side].m_point);
  const Math::Point3& q = m_endPoints[side];
  const Math::Vector3 t{m_startContacts[side].m_direction[0], m_startContacts[side].m_direction[1],
                        m_startContacts[side].m_direction[2]};
  Math::Vector3 end;
  if (Math::length(t) > 1e-10) {
    // With p at the origin, q = (10, 0, 0) and t = (0, 2, 0), the pole is (0, 5, 0) and the
    // direction (10, -5, 0), scaled to about (0.894, -0.447, 0).
    end = q - (p + (0.5 * Math::distance(p, q) / Math::length(t)) * t);
  } else {
    // Without a usable start direction the pole is the midpoint, so the result points straight
    // from start to end. Coincident points leave a zero vector, which is not scaled.
    end = q - Math::Point3{0.5 * (p.x + q.x), 0.5 * (p.y + q.y), 0.5 * (p.z + q.z)};
  }
  if (Math::length(end) > 0) end = (1 / Math::length(end)) * end;
  return end;
}

// The order matters: the shared range first, then the middle length measured from the contacts,
// then the samples, which use both. On 0 the caller owns the curves in the two lists; on any other
// code the lists are empty.
int ArtificialHoldingLine::MakeCurve(double tolerance, std::vector<int>& leftCurves, std::vector<int>& rightCurves) {
  using namespace artificial_holding_line;
  leftCurves.clear();
  rightCurves.clear();
  if (!CalculateEffectiveRange()) return kMissing;
  CalculateMidLength();
  std::vector<Math::Point3> samples[2];
  SamplingCenterContactPoints(tolerance, samples[0], samples[1]);
  std::vector<int>* lists[2] = {&leftCurves, &rightCurves};
  const std::vector<int>* walls[2] = {&m_leftWalls, &m_rightWalls};
  BridgeCurveOnSurface bridge;
  for (int s = 0; s < 2; ++s) {
    CurvePointGeomInfo end;
    end.m_point[0] = m_endPoints[s].x, end.m_point[1] = m_endPoints[s].y, end.m_point[2] = m_endPoints[s].z;
    // Samples already steer the curve into its end, so position alone is asked for there. With
    // none, a tangent is supplied and the order of contact raised to 1.
    if (samples[s].empty()) {
      const Math::Vector3 t = GetEndTangent(s);
      end.m_direction[0] = t.x, end.m_direction[1] = t.y, end.m_direction[2] = t.z;
      end.m_orderOfContact = 1;
    } else {
      end.m_orderOfContact = 0;
    }
    const int code = bridge.CreateBridgeSPCurve(samples[s], m_startContacts[s], end, *walls[s], tolerance, *lists[s]);
    if (code != 0) {
      // A failure on the right side also discards the finished left curves, since one holding line
      // without the other is of no use.
      for (int k = 0; k <= s; ++k) AfbWashoutUtility::FreeTempVXCurveArray(*lists[k]);
      return code;
    }
  }
  return 0;
}

// Stands in for real start contacts by taking two points on the face nearest the start of the
// range. Only the points and directions are written; order of contact, normal and curvature keep
// their values. If the spine or the face search fails, the contacts stay as they were.
void ArtificialHoldingLine::EmulateStartContactPoints(const std::vector<int>& faces) {
  Math::Point3 p;
  Math::Vector3 tangent;
  if (!SpinePoint(m_range[0], p, &tangent)) return;
  double u = 0, v = 0;
  int face = 0;
  const WallFaceList list(faces.begin(), faces.end());
  if (WallGeomInfo().GetClosestFaceFromWalls(artificial_holding_line::V(p), list, 1e-5, u, v, face) != 0) return;
  int surface = 0;
  artificial_holding_line::Vx(VX_FACE_ask_surf(face, &surface));
  const SurfaceGeomEvaluator evaluator(surface);
  // The side index doubles as the surface's u parameter: the left contact is taken at u = 0 and
  // the right at u = 1, both at the v of the foot. This presumes a surface that runs across the
  // blend from 0 to 1 in u.
  for (int k = 0; k < 2; ++k) {
    DG3SrfPnt at;
    evaluator.EvalFirstDerivative(k, v, at);
    Math::Vector3 d = at.GetSv();
    if (Math::length(d) > 1e-10) d = (1 / Math::length(d)) * d;
    // The surface's v direction may run against the spine; flipping it makes both start directions
    // point forward along the range.
    if (Math::dot(d, tangent) < 0) d = -d;
    const Math::Point3 q = at.GetPoint();
    m_startContacts[k].m_point[0] = q.x, m_startContacts[k].m_point[1] = q.y, m_startContacts[k].m_point[2] = q.z;
    m_startContacts[k].m_direction[0] = d.x, m_startContacts[k].m_direction[1] = d.y;
    m_startContacts[k].m_direction[2] = d.z;
  }
}

// The end chord is the distance between the start contacts times the factor, so a distance of 2
// and a factor of 1.5 look for a pair 3 apart at the end of the range. The start contacts
// therefore have to be in place first.
void ArtificialHoldingLine::EmulateEndContactPoints(double factor) {
  const double chord = factor * Math::distance(artificial_holding_line::P3(m_startContacts[0].m_point),
                                               artificial_holding_line::P3(m_startContacts[1].m_point));
  Math::Point3 pair[2];
  if (SamplingOneCenterContactPointWithLength(m_range[1], chord, 1e-5, pair)) {
    m_endPoints[0] = pair[0], m_endPoints[1] = pair[1];
  } else {
    // There is no return code: a failed search shows as both end points lying at the origin.
    m_endPoints[0] = m_endPoints[1] = Math::Point3{0, 0, 0};
  }
}

// Each curve is cut by the opposite side's walls, the first by the right and the second by the
// left, with the matching reversal flag. The incoming curves are consumed on every outcome, and
// the replacements come back as a pair or as two zeros.
bool ArtificialHoldingLine::TrimCurveWithWalls(const Math::Point3& point, int& first, int& second,
                                               double tolerance) const {
  using namespace artificial_holding_line;
  int trimmed[2] = {0, 0};
  Error::firewall(__FILE__, __LINE__, [&] {
    trimmed[0] = AfbWashoutUtility::TrimCurveWithFaces(first, m_rightWalls, m_wallNormalReversed[1], V(point), tolerance);
    trimmed[1] = AfbWashoutUtility::TrimCurveWithFaces(second, m_leftWalls, m_wallNormalReversed[0], V(point), tolerance);
  }, kKernelEnds);
  DeleteScratchEntity(std::exchange(first, 0));
  DeleteScratchEntity(std::exchange(second, 0));
  if (trimmed[0] && trimmed[1]) {
    first = trimmed[0], second = trimmed[1];
    return true;
  }
  for (int c : trimmed) DeleteScratchEntity(c);
  return false;
}

// Both sides receive the same unit tangent of the spine. If the spine cannot be evaluated at t,
// both are the zero vector.
void ArtificialHoldingLine::CalculateStartTangentFromSpine(double t, Math::Vector3& left, Math::Vector3& right) const {
  Math::Point3 p;
  Math::Vector3 d{0, 0, 0};
  if (SpinePoint(t, p, &d) && Math::length(d) > 0) d = (1 / Math::length(d)) * d;
  left = right = d;
}

// Builds a cubic Bezier in the surface's parameter plane, so the curve lies on the surface by
// construction. The result is 0 if a point finds no foot or the surface is degenerate at the
// start.
int ArtificialHoldingLine::MakeSpCurve(int face, const Math::Point3& start, const Math::Vector3& startTangent,
                                       const Math::Point3& second, const Math::Point3& end) const {
  using namespace artificial_holding_line;
  int curve = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    int surface = 0;
    Vx(VX_FACE_ask_surf(face, &surface));
    const SurfaceGeomEvaluator evaluator(surface);
    // Row 0 is the foot of the start, row 1 that of the second point and row 2 that of the end.
    double uv[3][2];
    const Math::Point3* points[3] = {&start, &second, &end};
    for (int k = 0; k < 3; ++k) {
      double guess[2] = {0, 0};
      Math::Point3 foot;
      double distance = 0;
      int status = 0;
      evaluator.GetClosestPointOnSurface(*points[k], guess, uv[k], foot, distance, status);
      if (status != 0) return;
    }
    // The start tangent in parameter space: least squares on Su, Sv.
    DG3SrfPnt at;
    evaluator.EvalFirstDerivative(uv[0][0], uv[0][1], at);
    const Math::Vector3 su = at.GetSu(), sv = at.GetSv();
    const double a = Math::dot(su, su), b = Math::dot(su, sv), c = Math::dot(sv, sv);
    const double det = a * c - b * b;
    // The determinant is the squared area spanned by Su and Sv. Near a pole of the surface, or
    // where the two run parallel, it goes to zero and the tangent has no unique parameter
    // direction.
    if (det < 1e-10) return;
    const double ru = Math::dot(su, startTangent), rv = Math::dot(sv, startTangent);
    // With Su = (2, 0, 0), Sv = (0, 1, 0) and start tangent (1, 1, 0), a = 4, b = 0, c = 1, ru = 2
    // and rv = 1 give (0.5, 1): half a step in u covers the same length as a whole one in v.
    double dir[2] = {(c * ru - b * rv) / det, (a * rv - b * ru) / det};
    const double len = std::hypot(dir[0], dir[1]);
    if (len > 0) dir[0] /= len, dir[1] /= len;
    const double chord = std::hypot(uv[2][0] - uv[0][0], uv[2][1] - uv[0][1]) / 3;
    // The second pole sets the start direction, a third of the parameter distance away. The second
    // point enters as the third pole, so the curve is drawn towards it but does not in general
    // pass through it.
    const std::vector<std::vector<double>> poles{{uv[0][0], uv[0][1]},
                                                 {uv[0][0] + chord * dir[0], uv[0][1] + chord * dir[1]},
                                                 {uv[1][0], uv[1][1]},
                                                 {uv[2][0], uv[2][1]}};
    const BSplineCurve bezier(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}), ControlPolygon(poles));
    curve = VxSpCurveCreate(surface, &bezier);
  }, kKernelEnds);
  return curve;
}

// The spline comes out in coordinates 1000 times those of the points. The tangents need no such
// factor, because MakeCubicSpline multiplies them by the chord of the scaled points.
BSplineCurve* ArtificialHoldingLine::Make3DCubicSpline(const Math::Vector3& startTangent,
                                                       const Math::Vector3& endTangent,
                                                       const std::vector<Math::Point3>& points,
                                                       std::vector<double> parameters) const {
  std::vector<Math::Point3> scaled;
  for (const Math::Point3& p : points) scaled.push_back({1000 * p.x, 1000 * p.y, 1000 * p.z});
  if (!parameters.empty()) {
    const double t0 = parameters.front(), span = parameters.back() - t0;
    if (span > 1e-10)
      for (double& t : parameters) t = (t - t0) / span;
  }
  return MakeCubicSpline(scaled, parameters, startTangent, endTangent);
}

// Interpolates the points with a cubic spline whose end derivatives are the given tangents times
// the end-to-end chord. The two outer poles at each end follow directly from the points and
// tangents; the remaining ones come from a linear system. The parameters must increase, and the
// caller owns the result.
BSplineCurve* ArtificialHoldingLine::MakeCubicSpline(const std::vector<Math::Point3>& points,
                                                     const std::vector<double>& parameters,
                                                     const Math::Vector3& startTangent,
                                                     const Math::Vector3& endTangent) const {
  const int n = static_cast<int>(points.size());
  if (n < 2 || parameters.size() != points.size()) return nullptr;
  // The end parameters appear four times each, so the curve starts and ends on its outer poles.
  // Four points give 4 + 6 = 10 knots and, for a cubic, 10 - 4 = 6 poles, which matches n + 2.
  std::vector<double> knots{parameters.front(), parameters.front(), parameters.front()};
  knots.insert(knots.end(), parameters.begin(), parameters.end());
  knots.insert(knots.end(), {parameters.back(), parameters.back(), parameters.back()});
  const int poles = n + 2;
  const double chord = Math::distance(points.front(), points.back());
  std::vector<Math::Point3> cp(static_cast<size_t>(poles));
  cp.front() = points.front();
  cp.back() = points.back();
  // At the start of a clamped cubic the derivative is 3 (cp[1] - cp[0]) over the first knot step.
  // Solving this for a derivative of chord times tangent gives the factor step / 3 * chord; the
  // far end mirrors it with a minus sign.
  cp[1] = points.front() + ((parameters[1] - parameters[0]) / 3 * chord) * startTangent;
  cp[static_cast<size_t>(poles - 2)] =
      points.back() - ((parameters[static_cast<size_t>(n - 1)] - parameters[static_cast<size_t>(n - 2)]) / 3 * chord) *
                          endTangent;
  const int inner = n - 2;  // unknown poles 2 .. n - 1, one per inner parameter
  // Two points have no inner parameter: the four poles are already fixed and the system is
  // skipped.
  if (inner > 0) {
    GeneralMatrix m(inner, inner);
    std::vector<double> rhs[3];
    for (auto& r : rhs) r.assign(static_cast<size_t>(inner), 0.0);
    for (int i = 0; i < inner; ++i) {
      const double t = parameters[static_cast<size_t>(i + 1)];
      // The span index says which four basis functions are nonzero at t; they belong to the poles
      // span - 3 to span.
      const int span = NUM_bspline_find_span(poles, 4, knots.data(), t, 0);
      double basis[4 * 1];
      NUM_bspline_basis_derivs(span, t, 4, knots.data(), 0, basis);
      Math::Point3 target = points[static_cast<size_t>(i + 1)];
      for (int j = 0; j < 4; ++j) {
        const int pole = span - 3 + j;
        // The first two and last two poles are known, so their share moves to the right-hand side
        // and the others fill the matrix. With n = 4 the unknowns are poles 2 and 3, stored in
        // columns 0 and 1.
        if (pole >= 2 && pole <= n - 1) {
          m(i, pole - 2) = basis[j];
        } else {
          target = target - basis[j] * (cp[static_cast<size_t>(pole)] - Math::Point3{0, 0, 0});
        }
      }
      rhs[0][static_cast<size_t>(i)] = target.x, rhs[1][static_cast<size_t>(i)] = target.y;
      rhs[2][static_cast<size_t>(i)] = target.z;
    }
    std::vector<double> x[3];
    for (int d = 0; d < 3; ++d)
      if (!m.GaussSolve(rhs[d], x[d])) return nullptr;
    for (int i = 0; i < inner; ++i)
      cp[static_cast<size_t>(i + 2)] = {x[0][static_cast<size_t>(i)], x[1][static_cast<size_t>(i)],
                                        x[2][static_cast<size_t>(i)]};
  }
  std::vector<std::vector<double>> polygon;
  for (const Math::Point3& p : cp) polygon.push_back({p.x, p.y, p.z});
  return new BSplineCurve(KnotVector(3, knots), ControlPolygon(polygon));
}

}  // namespace Vorn::ModlMath
