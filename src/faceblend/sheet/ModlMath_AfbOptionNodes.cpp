// Setters of the face blend engine's option nodes: each marks its node
// when the stored value really changes, the listed ones always or never.

#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_option_nodes.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace {

// Absolute threshold for doubles, also applied to each point coordinate. With 1.0 stored, a new
// value of 1.00000000005 is ignored and the node stays unmarked. Each new value is compared with
// the stored one, so small steps add up until they pass it. A NaN compares as no change and is not
// stored.
constexpr double kSame = 1e-10;

// Exact comparison for flags, enumerations, integers, tags and pointers. Doubles and points pick
// the overloads below, which allow for the threshold.
template <class T>
bool Differs(const T& stored, const T& value) {
  return !(stored == value);
}
inline bool Differs(double stored, double value) { return std::fabs(stored - value) > kSame; }
inline bool Differs(const Math::Point3& a, const Math::Point3& b) {
  return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z);
}

bool Contains(const std::vector<int>& list, int tag) {
  for (int t : list)
    if (t == tag) return true;
  return false;
}

}  // namespace

// Stores the value and marks the node when it differs from the stored one.
#define AFB_SET_IF_DIFFERS(member, value) \
  do {                                    \
    if (Differs(member, value)) {         \
      member = value;                     \
      MarkChanged();                      \
    }                                     \
  } while (0)

// The list setters copy the list and mark the node without comparing, so setting an equal list
// again still marks it. The same holds for the other list setters of this class and for the wall
// lists.
void AfbTrimObject::SetLimitPlanes(const std::vector<int>& planes) {
  m_limitPlanes = planes;
  MarkChanged();
}
void AfbTrimObject::SetLimitTopols(const std::vector<int>& topols) {
  m_limitTopols = topols;
  MarkChanged();
}
void AfbTrimObject::SetCaps(const std::vector<int>& caps) {
  m_caps = caps;
  MarkChanged();
}
void AfbTrimObject::SetToReverseCaps(const std::vector<bool>& reverse) {
  m_reverseCaps = reverse;
  MarkChanged();
}
void AfbTrimObject::SetToRunout(bool runout) { AFB_SET_IF_DIFFERS(m_runout, runout); }
void AfbTrimObject::SetRunoutAngle(double angle) { AFB_SET_IF_DIFFERS(m_runoutAngle, angle); }

// Tells whether the entity is among the trim faces, planes or edges, choosing the list by the
// entity's class. Null or dead tags, failed queries and other classes give false.
bool AfbTrimObject::IsTrimEntity(int tag) const {
  logical alive = false;
  if (tag == 0 || VX_ENTITY_is(tag, &alive) != 0 || !alive) return false;
  int kind = VX_CLASS_entity;
  if (VX_ENTITY_ask_class(tag, &kind) != 0) return false;
  // The lists hold edges and not fins, so a fin is looked up through its edge.
  if (kind == VX_CLASS_fin) {
    int edge = 0;
    if (VX_FIN_ask_edge(tag, &edge) != 0 || !edge) return false;
    return Contains(m_trimEdges, edge);
  }
  switch (kind) {
    case VX_CLASS_face:
      return Contains(m_trimFaces, tag);
    case VX_CLASS_plane:
      return Contains(m_trimPlanes, tag);
    case VX_CLASS_edge:
      return Contains(m_trimEdges, tag);
    default:
      return false;
  }
}

void AfbWalls::SetLeftWalls(const std::vector<int>& faces) {
  m_leftWalls = faces;
  MarkChanged();
}
void AfbWalls::SetRightWalls(const std::vector<int>& faces) {
  m_rightWalls = faces;
  MarkChanged();
}
void AfbWalls::SetLeftWallNormalReversed(bool reversed) { AFB_SET_IF_DIFFERS(m_leftReversed, reversed); }
void AfbWalls::SetRightWallNormalReversed(bool reversed) { AFB_SET_IF_DIFFERS(m_rightReversed, reversed); }
void AfbWalls::SetToBlendAcrossSharpEdges(bool across) { AFB_SET_IF_DIFFERS(m_acrossSharpEdges, across); }
void AfbWalls::SetMaximumEdgeAngle(double angle) { AFB_SET_IF_DIFFERS(m_maximumEdgeAngle, angle); }

void AfbSectionOrientation::SetOrientationType(OrientationType type) { AFB_SET_IF_DIFFERS(m_type, type); }
// The spine is compared by tag: setting the same tag again does not mark the node, even if the
// geometry behind it has changed.
void AfbSectionOrientation::SetSpine(int spine) { AFB_SET_IF_DIFFERS(m_spine, spine); }

// The node owns a law from the start and deletes whichever one it holds at the end.
AfbTangentLine::AfbTangentLine() : m_law(new AfbLaw) {}
AfbTangentLine::~AfbTangentLine() { delete m_law; }
void AfbTangentLine::SetTangentLineType(TangentLineType type) { AFB_SET_IF_DIFFERS(m_type, type); }
// Takes ownership of the law passed in and destroys the previous one, so pointers to the old law
// are no longer valid afterwards. The caller must not delete the new one.
void AfbTangentLine::SetLaw(AfbLaw* law) {
  // Setting the law already held must not delete it, as it is stored again on the next line. The
  // node is marked in that case too, unlike with the comparing setters.
  if (law != m_law) delete m_law;
  m_law = law;
  MarkChanged();
}

void AfbTrimAndSewOptions::SetTrimOptions(TrimType trim) { AFB_SET_IF_DIFFERS(m_trim, trim); }
void AfbTrimAndSewOptions::SetToSewAllFaces(bool sew) { AFB_SET_IF_DIFFERS(m_sew, sew); }

void AfbTolerance::SetG0Tol(double tolerance) { AFB_SET_IF_DIFFERS(m_g0, tolerance); }
void AfbTolerance::SetG1Tol(double radians) { AFB_SET_IF_DIFFERS(m_g1, radians); }
void AfbTolerance::SetG2Tol(double tolerance) { AFB_SET_IF_DIFFERS(m_g2, tolerance); }
// Marks the node on each call, even when nothing differs, whereas the three single setters mark
// only on a real change.
void AfbTolerance::SetTol(const double values[3]) {
  // One differing value is enough to store all three, so a change below the threshold in another
  // one is taken along.
  if (Differs(m_g0, values[0]) || Differs(m_g1, values[1]) || Differs(m_g2, values[2])) {
    m_g0 = values[0];
    m_g1 = values[1];
    m_g2 = values[2];
  }
  MarkChanged();
}

void AfbCrossSection::SetCrossSectionType(CrossSectionType type) { AFB_SET_IF_DIFFERS(m_type, type); }
void AfbCrossSection::GetTangentMagnitude(double magnitudes[2]) const {
  magnitudes[0] = m_startMagnitude;
  magnitudes[1] = m_endMagnitude;
}
// Both magnitudes are stored together when either differs, and the node is marked once.
void AfbCrossSection::SetTangentMagnitude(double start, double end) {
  if (Differs(m_startMagnitude, start) || Differs(m_endMagnitude, end)) {
    m_startMagnitude = start;
    m_endMagnitude = end;
    MarkChanged();
  }
}
// Compares and replaces the pointer only. The law held before is not deleted here, in contrast to
// the law of the tangent line node.
void AfbCrossSection::SetCenterRadiusLaw(AfbLaw* law) { AFB_SET_IF_DIFFERS(m_centerRadiusLaw, law); }
void AfbCrossSection::SetToUseRho(bool use) { AFB_SET_IF_DIFFERS(m_useRho, use); }
void AfbCrossSection::SetRho(double rho) { AFB_SET_IF_DIFFERS(m_rho, rho); }
void AfbCrossSection::SetRhoType(RhoType type) { AFB_SET_IF_DIFFERS(m_rhoType, type); }

void AfbContinuity::SetLeftContinuity(int order) { AFB_SET_IF_DIFFERS(m_left, order); }
void AfbContinuity::SetRightContinuity(int order) { AFB_SET_IF_DIFFERS(m_right, order); }

void AfbOutputOptions::SetUDegree(int degree) { AFB_SET_IF_DIFFERS(m_u, degree); }
void AfbOutputOptions::SetVDegree(int degree) { AFB_SET_IF_DIFFERS(m_v, degree); }
void AfbOutputOptions::SetRational(bool rational) { AFB_SET_IF_DIFFERS(m_rational, rational); }

void AfbWallTrimOption::SetToTrimWall(bool trim) { AFB_SET_IF_DIFFERS(m_trim, trim); }
void AfbCenterlineOption::SetToCreateCenterlines(bool create) { AFB_SET_IF_DIFFERS(m_create, create); }

void AfbSegmentation::SetSegmentationType(SegmentationType type) { AFB_SET_IF_DIFFERS(m_type, type); }
void AfbSegmentation::SetMinimumEdgeLength(double length) { AFB_SET_IF_DIFFERS(m_minimumEdgeLength, length); }
void AfbSegmentation::SetBezier(bool bezier) { AFB_SET_IF_DIFFERS(m_bezier, bezier); }

void AfbWashoutOption::SetCreateWashout(WashoutType type) { AFB_SET_IF_DIFFERS(m_type, type); }
// Copies both points out, so the caller's array needs room for two.
void AfbWashoutOption::GetWashoutPoints(Math::Point3 points[2]) const {
  points[0] = m_points[0];
  points[1] = m_points[1];
}
// Each point is replaced whole when any coordinate moved.
void AfbWashoutOption::SetWashoutPoints(const Math::Point3 points[2]) {
  // The points are compared one by one: moving just the second leaves the first as stored, and
  // moving both marks the node twice.
  for (int i = 0; i < 2; ++i) AFB_SET_IF_DIFFERS(m_points[i], points[i]);
}
void AfbWashoutOption::GetWashoutRelativePositions(double positions[2]) const {
  positions[0] = m_positions[0];
  positions[1] = m_positions[1];
}
void AfbWashoutOption::SetWashoutRelativePositions(const double positions[2]) {
  // Each position has its own comparison, so one can change without rewriting the other.
  for (int i = 0; i < 2; ++i) AFB_SET_IF_DIFFERS(m_positions[i], positions[i]);
}
void AfbWashoutOption::SetWashoutScaling(double scaling) { AFB_SET_IF_DIFFERS(m_scaling, scaling); }
void AfbWashoutOption::GetStartAngleRange(double range[2]) const {
  range[0] = m_angleRange[0];
  range[1] = m_angleRange[1];
}
void AfbWashoutOption::SetStartAngleRange(const double range[2]) {
  // The bounds are compared and stored separately, in the order given; they are not sorted here.
  for (int i = 0; i < 2; ++i) AFB_SET_IF_DIFFERS(m_angleRange[i], range[i]);
}
void AfbWashoutOption::SetIsRelativeInput(bool relative) { AFB_SET_IF_DIFFERS(m_relative, relative); }

#undef AFB_SET_IF_DIFFERS

}  // namespace Vorn::ModlMath
