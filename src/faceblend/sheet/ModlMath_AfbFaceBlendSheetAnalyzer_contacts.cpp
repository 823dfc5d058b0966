// The sheet analyzer's end contacts of a cross-section curve: where its
// two ends meet the walls and the wall data there, with the curve's own
// end points and directions taking over where the walls are off.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_contacts {

// Finds the geometry at both ends of a cross-section curve, index 0 being its start at the left
// wall and index 1 its end at the right wall. GetEndingProjectionRoot locates the end points on
// the walls, and GetEndingContactPointsFromWall turns the hits into contact constraints and point
// data. The same ends are then read from the curve itself, and DecideG1Information replaces wall
// data that lies too far from the curve.
Math::Vector3 ContactVector(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

// The unit vector, or the vector itself when it is too short.
Math::Vector3 ContactUnit(const Math::Vector3& v) {
  const double l = Math::length(v);
  return l > 1e-10 ? v * (1.0 / l) : v;
}

}  // namespace AfbFaceBlendSheetAnalyzer_contacts

using namespace AfbFaceBlendSheetAnalyzer_contacts;
using namespace afb_sheet;

// On return status[k] is the wall face that was hit, with u[k] and v[k] on it, or zero if none was
// found. Everything is zeroed first, so a missing or failing curve leaves plain zeros.
void AfbFaceBlendSheetAnalyzer::GetEndingProjectionRoot(int face, int curve, Math::Vector3& normal,
                                                        Math::Vector3* tangents, double* u, double* v,
                                                        int* status) const {
  for (int i = 0; i < 2; ++i) {
    u[i] = v[i] = 0;
    status[i] = 0;
    tangents[i] = Math::Vector3{0, 0, 0};
  }
  normal = Math::Vector3{0, 0, 0};
  VX_INTERVAL_s interval{};
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0) return;
  const double at[3] = {interval.low, 0.5 * (interval.low + interval.high), interval.high};
  VX_VECTOR_s d[3][2]{};
  for (int i = 0; i < 3; ++i)
    if (VX_CURVE_eval(curve, at[i], 1, d[i]) != 0) return;
  const Math::Vector3 p0 = ContactVector(d[0][0]), pm = ContactVector(d[1][0]), p1 = ContactVector(d[2][0]);
  // The plane normal comes from the two chords start to middle and middle to end. On a straight
  // curve their product is nearly zero and stays unnormalised.
  normal = ContactUnit(Math::cross(pm - p0, p1 - pm));
  const Math::Vector3 d0 = ContactVector(d[0][1]), d1 = ContactVector(d[2][1]);
  // A vanishing end derivative is replaced by the chord to the middle point, which is not scaled
  // to unit length.
  tangents[0] = Math::length(d0) > 1e-10 ? ContactUnit(d0) : pm - p0;
  tangents[1] = Math::length(d1) > 1e-10 ? ContactUnit(d1) : p1 - pm;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  const WallGeomInfo info;
  for (int k = 0; k < 2; ++k) {
    const Math::Vector3& p = k == 0 ? p0 : p1;
    const double xyz[3] = {p.x, p.y, p.z};
    const int wall = record ? (k == 0 ? record->GetLeftWallFace() : record->GetRightWallFace()) : 0;
    int located = 1, found = 0;
    // The locator of the face's record is tried first and returns 0 on success; only otherwise
    // does the closest-face search below run.
    if (record && wall)
      located = k == 0 ? record->LeftWallFaceLocate(xyz, m_tol->GetG0Tol(), u[k], v[k], found)
                       : record->RightWallFaceLocate(xyz, m_tol->GetG0Tol(), u[k], v[k], found);
    if (located == 0) {
      status[k] = wall;
      continue;
    }
    std::vector<int> all;
    if (k == 0)
      m_walls->GetLeftWalls(all);
    else
      m_walls->GetRightWalls(all);
    WallFaceList list;
    // A wall known from the record is searched alone; without one, all walls of that side compete.
    if (wall)
      list.push_back(wall);
    else
      list.assign(all.begin(), all.end());
    int closest = 0;
    if (info.GetClosestFaceFromWalls(VX_VECTOR_s{p.x, p.y, p.z}, list, m_tol->GetG0Tol(), u[k], v[k], closest) == 0)
      status[k] = closest;
  }
}

void AfbFaceBlendSheetAnalyzer::GetEndingContactPointsFromWall(int face, int curve,
                                                               CrvDGSrfPntContactConstraint* constraints,
                                                               CurvePointGeomInfo* info) const {
  Math::Vector3 normal, tangents[2];
  double u[2], v[2];
  int walls[2];
  GetEndingProjectionRoot(face, curve, normal, tangents, u, v, walls);
  const int continuity[2] = {m_continuity->AskLeftContinuity(), m_continuity->AskRightContinuity()};
  const bool reversed[2] = {m_walls->IsLeftWallNormalReversed(), m_walls->IsRightWallNormalReversed()};
  const WallGeomInfo geometry;
  for (int k = 0; k < 2; ++k) {
    info[k].m_orderOfContact = continuity[k];
    // The constraint takes an order one higher than the continuity kept in info: continuity 2 is
    // stored as 2 there and set as 3 here.
    constraints[k].SetOrderOfContact(continuity[k] + 1);
    DG3SrfPnt point;
    const double uv[2] = {u[k], v[k]};
    geometry.CalculateCurvePointGeomInfo(walls[k], uv, normal, tangents[k], point, info[k]);
    // The curvature follows the wall normal, so it changes sign on a wall whose normal is
    // reversed. It matters only for continuity above 1.
    if (continuity[k] > 1 && reversed[k]) info[k].m_curvature = -info[k].m_curvature;
    if (k == 1 && continuity[k] > 2) info[k].m_curvatureDerivative = -info[k].m_curvatureDerivative;
    constraints[k].SetContactPoint(point);
    // The wall data in product lengths, as the curve's own ends.
    for (double& c : info[k].m_point) c *= pxsfac[1];
  }
  CurvePointGeomInfo fromCurve[2];
  // Has to follow the scaling above, since the comparison needs both sets of points in the same
  // lengths.
  GetEndingContactPointsFromVXCurve(curve, fromCurve);
  DecideG1Information(fromCurve, info);
}

// Writes only points and unit directions, with the points scaled to product lengths. An end whose
// evaluation fails keeps what info held before.
void AfbFaceBlendSheetAnalyzer::GetEndingContactPointsFromVXCurve(int curve, CurvePointGeomInfo* info) const {
  VX_INTERVAL_s interval{};
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0) return;
  for (int k = 0; k < 2; ++k) {
    VX_VECTOR_s d[2]{};
    if (VX_CURVE_eval(curve, k == 0 ? interval.low : interval.high, 1, d) != 0) continue;
    const Math::Vector3 t = ContactUnit(ContactVector(d[1]));
    const double p[3] = {d[0].x * pxsfac[1], d[0].y * pxsfac[1], d[0].z * pxsfac[1]};
    std::copy(p, p + 3, info[k].m_point);
    info[k].m_direction[0] = t.x;
    info[k].m_direction[1] = t.y;
    info[k].m_direction[2] = t.z;
  }
}

void AfbFaceBlendSheetAnalyzer::DecideG1Information(CurvePointGeomInfo* fromCurve, CurvePointGeomInfo* info) const {
  const double g0 = m_tol->GetG0Tol();
  for (int k = 0; k < 2; ++k) {
    const Math::Vector3 a{fromCurve[k].m_point[0], fromCurve[k].m_point[1], fromCurve[k].m_point[2]};
    const Math::Vector3 b{info[k].m_point[0], info[k].m_point[1], info[k].m_point[2]};
    const double gap = Math::length(a - b);
    // The wall data stays only if its point is within both G0 and 1e-6 of the curve's end. With G0
    // = 1e-5 and a gap of 5e-6 the first test holds but the second fails, so point and direction
    // are taken from the curve. The other values, such as the curvature, remain those of the wall.
    if (gap < g0 && gap < 1e-6) continue;
    std::copy(fromCurve[k].m_point, fromCurve[k].m_point + 3, info[k].m_point);
    std::copy(fromCurve[k].m_direction, fromCurve[k].m_direction + 3, info[k].m_direction);
  }
}

}  // namespace Vorn::ModlMath
