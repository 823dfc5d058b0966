// The washout locator's state: tolerances from the tolerance node, the
// results it keeps and hands out, and the washout option it reads.

#include "faceblend/washout/afb_washout_locator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_offset_in_face.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

// The pointers are stored but not deleted in the destructor, so their owners must keep them alive
// while the locator is in use. Without a tolerance node the three tolerances keep their defaults.
AfbWashoutLocator::AfbWashoutLocator(AfbWalls* walls, AfbWashoutOption* option, AfbSectionOrientation* orientation,
                                     const AfbTolerance* tolerance, AfbWashoutICurveList* interCurves)
    : m_walls(walls), m_washoutOption(option), m_sectionOrientation(orientation), m_interCurves(interCurves) {
  if (tolerance) {
    m_distanceTolerance = tolerance->GetG0Tol();
    // Turned from radians into degrees, because ComputeWallAngle gives degrees and is compared
    // with this tolerance directly. A G1 tolerance of 0.01 becomes about 0.573.
    m_angleTolerance = tolerance->GetG1Tol() * 57.29577951308235;
    m_curvatureTolerance = tolerance->GetG2Tol();
  }
}

// The spine is not deleted: it belongs to whoever took it over.
AfbWashoutLocator::~AfbWashoutLocator() {
  DeleteScratchEntity(m_endCurve);
  DeleteScratchEntity(m_crossCurve);
}

void AfbWashoutLocator::GetContactPointGeomInfos(CurvePointGeomInfo& left, CurvePointGeomInfo& right) const {
  left = m_contactPoints[0];
  right = m_contactPoints[1];
}

void AfbWashoutLocator::GetWashoutWallPoints(Math::Point3& left, Math::Point3& right) const {
  left = m_washoutWallPoints[0];
  right = m_washoutWallPoints[1];
}

// Hands out copies that the caller must delete; the locator goes on owning its two curves. An
// output stays 0 where no curve is held.
void AfbWashoutLocator::CopyBoundaryCurves(int& endCurve, int& crossCurve) const {
  endCurve = crossCurve = 0;
  if (m_endCurve) afb_washout::Vx(VX_ENTITY_copy(m_endCurve, &endCurve));
  if (m_crossCurve) afb_washout::Vx(VX_ENTITY_copy(m_crossCurve, &crossCurve));
}

double AfbWashoutLocator::GetWashoutScaling() const {
  return m_washoutOption ? m_washoutOption->GetWashoutScaling() : 1.0;
}

void AfbWashoutLocator::SetWashoutScaling(double scaling) {
  if (m_washoutOption) m_washoutOption->SetWashoutScaling(scaling);
}

void AfbWashoutLocator::GetWashoutPoints(Math::Point3 points[2]) const {
  if (m_washoutOption) m_washoutOption->GetWashoutPoints(points);
}

void AfbWashoutLocator::SetWashoutPoints(const Math::Point3 points[2]) {
  if (m_washoutOption) m_washoutOption->SetWashoutPoints(points);
}

void AfbWashoutLocator::GetWashoutRelativePositions(double positions[2]) const {
  if (m_washoutOption) m_washoutOption->GetWashoutRelativePositions(positions);
}

void AfbWashoutLocator::SetWashoutRelativePositions(const double positions[2]) {
  if (m_washoutOption) m_washoutOption->SetWashoutRelativePositions(positions);
}

namespace afb_washout_locate {

using afb_washout::CurvePoint;
using afb_washout::NearestParameter;
using afb_washout::Vx;

// The non-zero results of Locate: kMissing for relative positions outside their range, kNotTangent
// when the walls are not tangent at the user's second point. A result of 0 does not prove that a
// washout was built.
constexpr int kMissing = 4015001;
constexpr int kNotTangent = 4015359;

VX_VECTOR_s V(const Math::Point3& p) { return {p.x, p.y, p.z}; }
Math::Point3 P3(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

// Clears a slot before its curve is deleted, so dropping the same array twice does not delete a
// curve twice. The search relies on this after BuildWashout, which may or may not have emptied the
// array.
void DropCurves(int curves[2]) {
  for (int k = 0; k < 2; ++k) DeleteScratchEntity(std::exchange(curves[k], 0));
}

}  // namespace afb_washout_locate

int AfbWashoutLocator::Locate(const AfbFaceBlendSheetAnalyzer* analyzer, bool atStart) {
  if (!analyzer || !m_washoutOption || m_washoutOption->GetCreateWashout() == AfbWashoutOption::NoWashout) return 0;
  // The walls' B-surfaces read once for the many normals of the search.
  const VxSurface::LocalScope local;
  // ComputeSurfaceNormalAt starts from the last foot kept under a surface number, so a new run
  // must not find feet left by an earlier one.
  m_feet.clear();
  if (m_washoutOption->GetCreateWashout() == AfbWashoutOption::Found)
    return LocateAutomatically(*analyzer, atStart, nullptr);
  return LocateAtUserPosition(*analyzer, atStart);
}

// Walks the chains piece by piece, collects the parameters where the walls are tangent on the
// wanted side of the blend, and stops at the first one from which BuildWashout succeeds. It
// returns 0 either way; located is written on success alone, which is how LocateAtUserPosition
// tells the outcomes apart.
int AfbWashoutLocator::LocateAutomatically(const AfbFaceBlendSheetAnalyzer& analyzer, bool atStart,
                                           const AfbWashoutICurve** located) {
  using namespace afb_washout_locate;
  std::vector<int> endFaces, blendFaces, surfaces;
  CollectBlendSheetFaces(analyzer, endFaces, blendFaces, surfaces);
  if (surfaces.empty() || !m_interCurves) return 0;
  for (const AfbWashoutICurve* chain : *m_interCurves) {
    // The start-angle search runs at most once in a chain, at the first candidate with wall
    // points; later pieces reuse a0 and a1.
    bool sought = false;
    int foundCurve = 0;
    double a0 = 0, a1 = 0;
    for (const AfbWashoutICurve* piece = chain; piece; piece = piece->next) {
      std::vector<double> first;
      FindWallAngleCandidates(*piece, piece->interval.low, piece->interval.high, 0, m_angleTolerance, first);
      std::vector<double> kept;
      for (double c : first)
        if (IsPointAtBlendStart(surfaces, CurvePoint(piece->curve, c)) == atStart) kept.push_back(c);
      first = kept;
      std::vector<double> second = kept;
      // While first stays ordered by deviation, second is ordered by position and turned round if
      // its last value lies nearer to an end of the piece than its first. On a piece from 0 to 10
      // with candidates 4 and 9 the gaps are 4 and 1, so the corner search starts at 9.
      std::sort(second.begin(), second.end());
      const double lowEnd = std::min(piece->interval.low, piece->interval.high);
      const double highEnd = std::max(piece->interval.low, piece->interval.high);
      if (!second.empty() && std::fabs(highEnd - second.back()) < std::fabs(second.front() - lowEnd))
        std::reverse(second.begin(), second.end());
      int corners[2] = {0, 0};
      double cornerAt[2] = {0, 0};
      bool haveCorner = false;
      double m = 0;
      for (size_t i = 0; i < second.size(); ++i) {
        if (!FindWallCornerCurves(*piece, second[i], m_distanceTolerance, m_angleTolerance, cornerAt, corners))
          continue;
        m = corners[0] && corners[1] ? 0.5 * (cornerAt[0] + cornerAt[1]) : corners[0] ? cornerAt[0] : cornerAt[1];
        if (std::fabs(second[i] - m) <= 1e-10) second.erase(second.begin() + static_cast<long>(i));
        first.insert(first.begin(), m);
        second.insert(second.begin(), m);
        haveCorner = true;
        break;
      }
      std::sort(second.begin(), second.end());
      for (double c : first) {
        // The trial gets a copy, so that corners still holds both curve numbers for BuildWashout.
        // If it fails, the corners are dropped and the remaining candidates go on without them.
        int wall[2] = {corners[0], corners[1]};
        if (!FindWashoutWallPoints(piece->curve, c, nullptr, 0, wall)) {
          DropCurves(corners);
          continue;
        }
        if (!sought) {
          sought = true;
          if (FindStartAnglePositions(*piece, c, surfaces, atStart, a0, a1)) foundCurve = piece->curve;
        }
        if (!foundCurve) break;
        // A corner at an end of the piece is accepted only if a0 lies on the piece's side of that
        // end. With the piece from 0 to 10 and a corner at 0, a0 = 4 gives 10 * 4 = 40 and passes,
        // while a0 = -2 gives -20 and fails. A corner inside the piece sets no condition.
        bool verdict = true, fails = false;
        const double t0 = piece->interval.low, t1 = piece->interval.high;
        for (int s = 0; s < 2 && !fails; ++s) {
          if (!corners[s]) continue;
          if (std::fabs(cornerAt[s] - t0) <= 1e-10) verdict = (t1 - t0) * (a0 - t0) > -1e-20;
          if (std::fabs(cornerAt[s] - t1) <= 1e-10) {
            if (!((t0 - t1) * (a0 - t1) > -1e-20)) fails = true;
            verdict = true;
          } else if (!verdict) {
            fails = true;
          }
        }
        if (fails) {
          DropCurves(corners);
          break;  // on to the next piece
        }
        // The spine's end on the tangency side: the corner position or, without corners, the
        // candidate farthest from a0. For a0 = 2 and candidates 5 and 8 it is 8; a tie goes to the
        // last one.
        double far = m;
        if (!haveCorner || (!corners[0] && !corners[1])) {
          far = second.empty() ? c : second.back();
          if (!second.empty() && std::fabs(second.front() - a0) > std::fabs(second.back() - a0) + 1e-10)
            far = second.front();
        }
        // BuildWashout measures relative positions against these two points, so they must be set
        // before the call.
        m_referencePoints[0] = P3(CurvePoint(foundCurve, a0));
        m_referencePoints[1] = P3(CurvePoint(piece->curve, c));
        const int curves[2] = {foundCurve, piece->curve};
        double parameters[4] = {a0, c, a1, far};
        if (BuildWashout(curves, parameters, analyzer, corners, atStart)) {
          if (located) *located = piece;
          return 0;
        }
        DropCurves(corners);
      }
      if (sought && !foundCurve) break;
    }
  }
  return 0;
}

// Runs the automatic search first to get a spine and reference points, expresses the user's input
// in terms of them, and rebuilds if the two results differ. If a user point then misses the chain,
// the locator is left without curves and the result is still 0.
int AfbWashoutLocator::LocateAtUserPosition(const AfbFaceBlendSheetAnalyzer& analyzer, bool atStart) {
  using namespace afb_washout_locate;
  std::vector<int> endFaces, blendFaces, surfaces;
  CollectBlendSheetFaces(analyzer, endFaces, blendFaces, surfaces);
  if (surfaces.empty()) return 0;
  double r[2] = {-2, -2};
  Math::Point3 user[2];
  const bool relative = m_washoutOption->GetIsRelativeInput();
  m_washoutOption->GetWashoutRelativePositions(r);
  m_washoutOption->GetWashoutPoints(user);
  // The first position may run from -1 to 2, the second from 0 to 2. A first value of -1.5 gives
  // 3.5 * -0.5 = -1.75 and is refused; -1 gives 0 and passes.
  if (relative && ((2 - r[0]) * (r[0] + 1) < -1e-10 || (2 - r[1]) * r[1] < -1e-10)) return kMissing;
  // Under Found, BuildWashout overwrites the option's points and positions with the automatic
  // ones, so the user's values had to be read first. Given must be back before the second build,
  // which keeps part of them.
  m_washoutOption->SetCreateWashout(AfbWashoutOption::Found);
  const AfbWashoutICurve* located = nullptr;
  const int code = LocateAutomatically(analyzer, atStart, &located);
  m_washoutOption->SetCreateWashout(AfbWashoutOption::Given);
  // Relative positions 0 and 1 name the two reference points themselves, so the automatic washout
  // is already the answer.
  if (code != 0 || !located || (relative && std::fabs(r[0]) <= 1e-10 && std::fabs(r[1] - 1) <= 1e-10)) return code;
  if (!m_washoutSpine) return 0;
  if (!relative) {
    RelativePositionsFromPoints(m_washoutSpine, V(m_referencePoints[0]), V(m_referencePoints[1]), V(user[0]),
                                V(user[1]), r);
  } else {
    double q[2] = {0, 0};
    ParametersFromRelativePositions(m_washoutSpine, V(m_referencePoints[0]), V(m_referencePoints[1]), r, q);
    for (int k = 0; k < 2; ++k) user[k] = P3(CurvePoint(m_washoutSpine, q[k]));
  }
  Math::Point3 automatic[2];
  m_washoutOption->GetWashoutPoints(automatic);
  if (Math::distance(user[0], automatic[0]) <= m_distanceTolerance &&
      Math::distance(user[1], automatic[1]) <= m_distanceTolerance)
    return 0;
  m_washoutOption->SetWashoutPoints(user);
  m_washoutOption->SetWashoutRelativePositions(r);
  DeleteScratchEntity(std::exchange(m_endCurve, 0));
  DeleteScratchEntity(std::exchange(m_crossCurve, 0));
  auto dropSpine = [&] { DeleteScratchEntity(std::exchange(m_washoutSpine, 0)); };
  const AfbWashoutICurve* pieces[2] = {nullptr, nullptr};
  double p[4] = {0, 0, 0, 0};
  for (int k = 0; k < 2; ++k) {
    if (!FindChainPieceAtPoint(located, V(user[k]), pieces[k], p[k])) {
      dropSpine();
      return 0;
    }
  }
  double angle = 0;
  // Allows a tenth more than the tolerance, plus 0.1 degrees for tolerances above one degree: 0.5
  // gives 0.55 and 2 gives 2.3. The angle is tested at the second point, not at the first.
  const double slack = m_angleTolerance + 0.1 * m_angleTolerance + (m_angleTolerance > 1 ? 0.1 : 0);
  if (!ComputeWallAngle(*pieces[1], p[1], angle) || std::fabs(angle) > slack) {
    dropSpine();
    return kNotTangent;
  }
  const VX_INTERVAL_s spine = afb_washout::CurveInterval(m_washoutSpine);
  const AfbWashoutICurve* ends[2] = {nullptr, nullptr};
  // CreateWashoutSpine directs the spine from start to tangency, so its low end gives p[2] and its
  // high end p[3], the order BuildWashout expects.
  for (int k = 0; k < 2; ++k)
    if (!FindChainPieceAtPoint(located, CurvePoint(m_washoutSpine, k ? spine.high : spine.low), ends[k], p[2 + k])) {
      dropSpine();
      return 0;
    }
  dropSpine();
  int corners[2] = {0, 0};
  double cornerAt[2] = {0, 0};
  if (FindWallCornerCurves(*located, p[1], m_distanceTolerance, m_angleTolerance, cornerAt, corners)) {
    const double m = corners[0] && corners[1] ? 0.5 * (cornerAt[0] + cornerAt[1]) : corners[0] ? cornerAt[0] : cornerAt[1];
    if (Math::distance(P3(CurvePoint(located->curve, m)), user[1]) > m_distanceTolerance) DropCurves(corners);
  }
  const int curves[2] = {pieces[0]->curve, pieces[1]->curve};
  if (!BuildWashout(curves, p, analyzer, corners, atStart)) DropCurves(corners);
  return 0;
}

// Builds its curves in scratch entities and stores them in the members after the last test, so a
// false return leaves the earlier results in place. In p, the first two values are start and
// tangency and the last two the spine's ends; p[0] may be moved to the end curve. The option and
// the curve list must not be null here.
bool AfbWashoutLocator::BuildWashout(const int curves[2], double p[4], const AfbFaceBlendSheetAnalyzer& analyzer,
                                     int cornerCurves[2], bool atStart) {
  using namespace afb_washout_locate;
  ScratchEntity spine, endCurve, crossCurve;
  std::vector<int> endFaces, blendFaces, surfaces;
  CollectBlendSheetFaces(analyzer, endFaces, blendFaces, surfaces);
  VX_VECTOR_s p0 = CurvePoint(curves[0], p[0]);
  const VX_VECTOR_s p1 = CurvePoint(curves[1], p[1]);
  std::vector<int> endEdges;
  bool onLimit = false;
  VX_VECTOR_s ends[2]{};
  double width = 0;
  endCurve.reset(CreateBlendEndCurve(&analyzer, p0, atStart, endEdges, onLimit, ends, width));
  int blendFace = 0;
  if (endCurve) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_r_s range{};
    Vx(VX_GEOM_range(curves[0], endCurve.get(), &options, &result, &range));
    if (result != VX_range_result_found_c) return false;
    const double t = range.end[0].parameters[0];
    // The end curve has to cross between the spine's start and the tangency. With p[2] = 2 and
    // p[1] = 8, t = 5 gives 9 and passes, while t = 9 gives -7 and fails.
    if ((p[2] - t) * (t - p[1]) < -1e-10) return false;
    if (!onLimit) p[0] = t, p0 = range.end[0].vector;
    blendFace = atStart ? blendFaces.front() : blendFaces.back();
  } else {
    double v = 0;
    endCurve.reset(CreateIsoCurveOfNearestFace(blendFaces, v, &p0, ends, m_distanceTolerance));
    if (!endCurve) return false;
    width = std::hypot(ends[0].x - ends[1].x, ends[0].y - ends[1].y, ends[0].z - ends[1].z);
    // When v falls on the border of two faces, both qualify. For faces from 0 to 1 and from 1 to 2
    // with v = 1, the first is taken at its high end; the second replaces it if atStart is set,
    // otherwise the first stays.
    bool taken = false;
    for (int f : blendFaces) {
      int surface = 0;
      Vx(VX_FACE_ask_surf(f, &surface));
      VX_UVBOX_s box{};
      Vx(VX_FACE_find_uvbox(f, &box));
      const double lo = box.param[1], hi = box.param[3];
      if ((v - lo) * (hi - v) > 1e-10) {
        blendFace = f;
        break;
      }
      if (std::fabs(hi - v) <= 1e-10) {
        blendFace = f, taken = true;
        continue;
      }
      if (std::fabs(v - lo) <= 1e-10) {
        if (!taken || atStart) blendFace = f;
        if (taken) break;
        taken = true;
      }
    }
  }
  // The end curve runs from the left wall to the right one.
  bool left[2] = {false, false};
  const Math::Point3 endPoints[2] = {P3(ends[0]), P3(ends[1])};
  ClassifyWallSides(endPoints, m_distanceTolerance, left);
  if (left[0] == left[1]) return false;
  if (!left[0]) {
    ScratchEntity reversed;
    Vx(VX_CURVE_make_curve_reversed(endCurve.get(), reversed.out()));
    endCurve = std::move(reversed);
    std::swap(ends[0], ends[1]);
  }
  // CreateWashoutSpine rewrites the first two values as parameters on the spine, but the steps
  // below still need p on the chain's curve.
  double q[4] = {p[0], p[1], p[2], p[3]};
  spine.reset(CreateWashoutSpine(curves[0], q, m_distanceTolerance));
  if (!spine) return false;
  Math::Point3 wallPoints[2];
  int wallCurves[2] = {cornerCurves[0], cornerCurves[1]};
  // The zeros keep the caller's DropCurves from deleting curves that this method has taken over.
  cornerCurves[0] = cornerCurves[1] = 0;  // consumed
  if (!FindWashoutWallPoints(curves[1], p[1], wallPoints, width, wallCurves)) return false;
  const double tolerances[3] = {m_distanceTolerance, m_angleTolerance, m_curvatureTolerance};
  int continuity = 0;
  crossCurve.reset(CreateWashoutCrossCurve(wallCurves, wallPoints, P3(p1), tolerances, continuity));
  DropCurves(wallCurves);
  if (!crossCurve) return false;
  bool onPiece = false;
  for (const AfbWashoutICurve* chain : *m_interCurves)
    for (const AfbWashoutICurve* r = chain; r && !onPiece; r = r->next)
      if (r->curve == curves[1] && (p[1] - r->interval.low) * (r->interval.high - p[1]) >= -1e-20) onPiece = true;
  if (!onPiece) return false;
  CurvePointGeomInfo contacts[2];
  for (int k = 0; k < 2; ++k) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    Vx(VX_GEOM_range_array_vector(static_cast<int>(surfaces.size()), surfaces.data(), &ends[k], &options, &result,
                                  &range));
    if (result != VX_range_result_found_c) return false;
    VX_VECTOR_s d[6]{}, normal{};
    const int code = Error::KernelCode([&] {
      return VX_SURF_eval_with_normal(range.end.entity, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0,
                                      2, false, d, &normal);
    });
    if (code != 0) return false;
    CurvePointGeomInfo& c = contacts[k];
    c.m_point[0] = d[0].x, c.m_point[1] = d[0].y, c.m_point[2] = d[0].z;
    c.m_uv[0] = range.end.parameters[0];
    c.m_uv[1] = range.end.parameters[1];
    c.m_orderOfContact = 2;
    const Math::Vector3 dv{d[1].x, d[1].y, d[1].z}, dvv{d[2].x, d[2].y, d[2].z};
    const double length = Math::length(dv);
    if (length > 1e-10) {
      c.m_tangentMagnitude = length;
      Math::Vector3 dir = (1 / length) * dv;
      const Math::Vector3 towards{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
      // Turned to point from the tangency towards the start. Curvature does not depend on the
      // sense of travel, so dv is passed on unturned.
      if (Math::dot(dir, towards) < 0) dir = -dir;
      c.m_direction[0] = dir.x, c.m_direction[1] = dir.y, c.m_direction[2] = dir.z;
      DG2CrvPnt point;
      point.SetDG2CrvDers(P3(d[0]), dv, dvv);
      Math::Vector3 k2{0, 0, 0};
      c.m_curvature = point.GetCurvature();
      if (point.GetCurvatureVector(&k2) && Math::length(k2) > 0) {
        const Math::Vector3 n = (1 / Math::length(k2)) * k2;
        c.m_normal[0] = n.x, c.m_normal[1] = n.y, c.m_normal[2] = n.z;
      }
    }
  }
  DeleteScratchEntity(std::exchange(m_endCurve, endCurve.release()));
  DeleteScratchEntity(std::exchange(m_crossCurve, crossCurve.release()));
  m_crossCurveContinuity = continuity;
  m_contactPoints[0] = contacts[0];
  m_contactPoints[1] = contacts[1];
  m_washoutWallPoints[0] = wallPoints[0];
  m_washoutWallPoints[1] = wallPoints[1];
  double relative[2] = {-2, -2};
  // If p0 and p1 are the reference points, this gives 0 and 1, the pair that LocateAtUserPosition
  // treats as automatic.
  RelativePositionsFromPoints(spine.get(), V(m_referencePoints[0]), V(m_referencePoints[1]), p0, p1, relative);
  Math::Point3 points[2];
  double positions[2] = {0, 0};
  m_washoutOption->GetWashoutPoints(points);
  m_washoutOption->GetWashoutRelativePositions(positions);
  // Found records both forms. Otherwise the tangency keeps the form the user gave and the other
  // form is derived from it; the start's given form is replaced only when there are end edges and
  // no trim limit.
  if (m_washoutOption->GetCreateWashout() == AfbWashoutOption::Found) {
    points[0] = P3(p0), points[1] = P3(p1);
    positions[0] = relative[0], positions[1] = relative[1];
  } else if (m_washoutOption->GetIsRelativeInput()) {
    points[1] = P3(p1);
    if (!onLimit) {
      points[0] = P3(p0);
      if (!endEdges.empty()) positions[0] = relative[0];
    }
  } else {
    positions[1] = relative[1];
    if (!onLimit) {
      positions[0] = relative[0];
      if (!endEdges.empty()) points[0] = P3(p0);
    }
  }
  m_washoutOption->SetWashoutPoints(points);
  m_washoutOption->SetWashoutRelativePositions(positions);
  // The old number is overwritten without a deletion, because the spine may have another owner by
  // now. LocateAtUserPosition drops the automatic one itself before it rebuilds.
  m_washoutSpine = spine.release();
  m_washoutBlendFace = blendFace;
  m_blendEndEdges = endEdges;
  m_endOnTrimLimit = onLimit;
  return true;
}

}  // namespace Vorn::ModlMath
