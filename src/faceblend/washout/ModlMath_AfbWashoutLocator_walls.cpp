// The washout's ends on the walls: corner curves of wall faces that end at
// the tangency, or plane sections of the walls there; the wall points the
// blend's width apart on them, and the cross curve joining the two.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "afb_washout_internal.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "splinework/curve_searches.h"
#include "splinework/vx_curves.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_edge_g1.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_patch_queries.h"

namespace Vorn::ModlMath {

namespace afb_washout_walls {

using afb_washout::CurveInterval;
using afb_washout::CurvePoint;
using afb_washout::NearestParameter;
using afb_washout::Vx;
using ModlSurface::AFBUtility;

// Finds or builds a curve on each of the two walls at a place along a washout piece, marks the
// wall points on them and joins both curves into one cross curve. FindWallCornerCurves takes
// curves from wall edges that leave a corner at the tangency; FindWashoutWallPoints fills empty
// slots with plane sections, trims the curves and finds the points; CreateWashoutCrossCurve then
// links the two and cuts the result at those points. Slots 0 and 1 are left and right, and a 0 tag
// means no curve. Kernel work mostly runs inside error guards, so a failure shows up as a tag
// still at 0.
const Error::CatchPolicy kKernelEnds{Error::passes_unless_kernel};
const Error::CatchPolicy kAllEnd{Error::passes_house};

Math::Point3 P3(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }
VX_VECTOR_s V(const Math::Point3& p) { return {p.x, p.y, p.z}; }
double Distance(const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return Math::distance(P3(a), P3(b)); }

std::vector<int> Listed(int (*ask)(int, int*, int**), int tag) { return AFBUtility::KernelList(ask, tag); }

bool Alive(int tag) {
  logical alive = false;
  return tag && VX_ENTITY_is(tag, &alive) == 0 && alive;
}

// The returned point is the origin when ok is false, so ok must be tested before the point is
// used.
VX_VECTOR_s VertexPoint(int vertex, bool& ok) {
  int point = 0;
  VX_VECTOR_s at{};
  ok = VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, &at) == 0;
  return at;
}

}  // namespace afb_washout_walls

bool AfbWashoutLocator::IsEdgeOfFace(int edge, int face) const {
  const std::vector<int> faces = afb_washout_walls::Listed(VX_EDGE_ask_faces, edge);
  return std::find(faces.begin(), faces.end(), face) != faces.end();
}

// Walks along the boundary of the face, away from the given vertex, and appends edges as long as
// they continue smoothly. For an edge with vertices 1 and 2 and vertex 1 passed in, the walk goes
// past 2. The starting edge is not put in first, so an empty list means that the boundary breaks
// at the far vertex. angle is in degrees.
void AfbWashoutLocator::CollectSmoothBoundaryEdges(int edge, int vertex, int face, std::vector<int>& edges,
                                                   double angle) const {
  using namespace afb_washout_walls;
  for (int guard = 0; guard < 10000 && edge && vertex; ++guard) {
    int vertices[2] = {0, 0};
    Vx(VX_EDGE_ask_vertices(edge, vertices));
    if (!vertices[0] || !vertices[1]) return;
    const int w = vertices[0] == vertex ? vertices[1] : vertices[0];
    int n = 0;
    KernelArray<int> smooth;
    Vx(VX_EDGE_find_g1_edges(edge, angle * 0.01745329251994328, nullptr, &n, smooth.out()));
    const std::vector<int> atW = Listed(VX_VERTEX_ask_oriented_edges, w);
    int next = 0;
    for (int i = 0; i < n && !next; ++i) {
      const int s = smooth[i];
      if (s == edge || !IsEdgeOfFace(s, face)) continue;
      // The smooth neighbours may sit at either end of the edge and on other faces, so the next
      // one must also meet vertex w and belong to this face.
      for (int e : atW)
        if (e == s && IsEdgeOfFace(e, face)) next = e;
    }
    // Meeting an edge already collected means the walk has gone round a closed boundary.
    if (!next || std::find(edges.begin(), edges.end(), next) != edges.end()) return;
    edges.push_back(next);
    edge = next;
    vertex = w;
  }
}

// Returns the index of the edge that turns away more from the side curve ending nearest the
// corner, or -1 if an edge or a usable direction is missing. If the side curve leaves along
// (1,0,0) and the edges leave along (1,0,0) and (0,1,0), the dot products are 1 and 0 and the
// answer is 1.
int AfbWashoutLocator::ChooseCornerEdge(const int edges[2], const VX_VECTOR_s& corner,
                                        const std::vector<int>& sideCurves) const {
  using namespace afb_washout_walls;
  if (!edges[0] || !edges[1]) return -1;
  double best = 1e19;
  Math::Vector3 d{0, 0, 0};
  for (int c : sideCurves) {
    const VX_INTERVAL_s i = CurveInterval(c);
    for (int end = 0; end < 2; ++end) {
      VX_VECTOR_s p[2]{};
      Vx(VX_CURVE_eval(c, end ? i.high : i.low, 1, p));
      const double dist = Distance(p[0], corner);
      if (dist >= best) continue;
      best = dist;
      // Directions are turned to point away from the corner, here and for the edges below;
      // otherwise the signs of the dot products would depend on how each curve happens to run.
      d = end ? Math::Vector3{-p[1].x, -p[1].y, -p[1].z} : Math::Vector3{p[1].x, p[1].y, p[1].z};
    }
  }
  if (Math::length(d) <= 1e-10) return -1;
  double dots[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    VX_VECTOR_s points[2]{}, tangents[2]{};
    Vx(VX_EDGE_find_end_tangents(edges[k], points, tangents));
    const bool atEnd = Distance(points[1], corner) < Distance(points[0], corner);
    Math::Vector3 t = atEnd ? Math::Vector3{-tangents[1].x, -tangents[1].y, -tangents[1].z}
                            : Math::Vector3{tangents[0].x, tangents[0].y, tangents[0].z};
    if (Math::length(t) <= 1e-10) return -1;
    // The edge tangents need unit length to be comparable. d does not, as the same d enters both
    // products.
    Math::unit(Math::xyz(t), 0, Math::xyz(t));
    dots[k] = Math::dot(t, d);
  }
  return dots[1] < dots[0] ? 1 : 0;
}

// Fills a slot for a side whose wall has a corner at the tangency, and returns true if at least
// one side does. parameters[s] is written together with curves[s], so it has no meaning where the
// curve is 0.
bool AfbWashoutLocator::FindWallCornerCurves(const AfbWashoutICurve& piece, double t, double distanceTolerance,
                                             double angleTolerance, double parameters[2], int curves[2]) const {
  using namespace afb_washout_walls;
  curves[0] = curves[1] = 0;
  const VX_VECTOR_s p = CurvePoint(piece.curve, t);
  const int faces[2] = {piece.leftFace, piece.rightFace};
  const std::vector<int>* sides[2] = {&piece.leftCurves, &piece.rightCurves};
  for (int s = 0; s < 2; ++s) {
    const int face = faces[s];
    if (!Alive(face)) continue;
    // A return inside this block gives up the current side alone; the loop still goes on to the
    // other one.
    Error::report_and_continue(__FILE__, __LINE__, [&] {
      VX_VECTOR_s q{};
      int edge = 0;
      double distance = 0;
      if (!AfbWashoutUtility::GetClosestPointOnFaceBoundary(p, face, q, edge, distance) || !edge) return;
      int kind = 0;
      Vx(VX_ENTITY_ask_class(edge, &kind));
      if (kind != VX_CLASS_edge) return;
      int vertices[2] = {0, 0};
      Vx(VX_EDGE_ask_vertices(edge, vertices));
      if (!vertices[0]) return;
      bool ok0 = false, ok1 = false;
      const VX_VECTOR_s v0 = VertexPoint(vertices[0], ok0), v1 = VertexPoint(vertices[1], ok1);
      if (!ok0 || !ok1) return;
      int corner = Distance(v0, q) < Distance(v1, q) ? vertices[0] : vertices[1];
      const VX_VECTOR_s cp = corner == vertices[0] ? v0 : v1;
      // The closest point sits on a vertex, so it must be settled whether the boundary really
      // breaks there or runs on smoothly into the next edge.
      if (Distance(cp, q) < distanceTolerance) {
        std::vector<int> beyond[2];
        for (int k = 0; k < 2; ++k) CollectSmoothBoundaryEdges(edge, vertices[1 - k], face, beyond[k], angleTolerance);
        // beyond[k]: the continuation past vertex k.
        if (!beyond[0].empty() && !beyond[1].empty()) return;
        // Past vertex 0 the boundary runs on smoothly, so vertex 1 is the break, and the other way
        // round below. If neither side continues, the nearer vertex stays the corner.
        if (!beyond[0].empty()) corner = vertices[1];
        if (!beyond[1].empty()) corner = vertices[0];
      }
      bool ok = false;
      const VX_VECTOR_s at = VertexPoint(corner, ok);
      double ts = 0, angle = 0;
      // The corner counts only where the walls are tangent within the tolerance, judged at the
      // piece parameter closest to the corner and not at t.
      if (!ok || !NearestParameter(piece.curve, at, ts) || !ComputeWallAngle(piece, ts, angle) ||
          std::fabs(angle) > angleTolerance)
        return;
      int other = 0;
      for (int e : Listed(VX_FACE_ask_edges, face)) {
        if (e == edge) continue;
        int ev[2] = {0, 0};
        Vx(VX_EDGE_ask_vertices(e, ev));
        if (ev[0] == corner || ev[1] == corner) {
          other = e;
          break;
        }
      }
      const int pair[2] = {edge, other};
      const int k = ChooseCornerEdge(pair, at, *sides[s]);
      // This also catches a corner at which no second edge of the face was found, since other is
      // then 0.
      if (k < 0) return;
      std::vector<int> chain;
      CollectSmoothBoundaryEdges(pair[k], corner, face, chain, angleTolerance);
      // The chain starts with the chosen edge so that the pieces follow one another from the
      // corner outwards. An empty chain is left empty and handled by the single edge below.
      if (!chain.empty()) chain.insert(chain.begin(), pair[k]);
      std::vector<int> pieces;
      std::vector<VX_INTERVAL_s> intervals;
      for (int e : chain) {
        VX_INTERVAL_s i{};
        const int c = GetEdgeCurve(e, &i, distanceTolerance);
        // The pieces must stay connected, so the chain is cut at the first edge without a curve.
        if (!c) break;
        pieces.push_back(c);
        intervals.push_back(i);
      }
      int curve = 0;
      Error::firewall(__FILE__, __LINE__, [&] {
        if (!pieces.empty()) curve = AFBUtility::VxCurveCombine(pieces, intervals, nullptr, distanceTolerance);
      }, kKernelEnds);
      // Passing no interval asks for a new curve cut to the edge, so the slot gets a curve of its
      // own here as it does from the join.
      if (!curve) curve = GetEdgeCurve(pair[k], nullptr, distanceTolerance);
      if (!curve) return;
      curves[s] = curve;
      parameters[s] = ts;
    });
  }
  return curves[0] || curves[1];
}

// Slots already filled are kept and empty ones get a section of the walls by the plane normal to
// the curve at t. With points null the call is a mere test: it tells whether both curves exist and
// removes the sections it made. Otherwise, once both exist, the curves passed in are used up: they
// may be replaced by trimmed ones, or deleted and set to 0 on failure, so the caller must read the
// slots again.
bool AfbWashoutLocator::FindWashoutWallPoints(int curve, double t, Math::Point3* points, double width,
                                              int curves[2]) const {
  using namespace afb_washout_walls;
  bool made[2] = {false, false};  // sections this call made
  VX_VECTOR_s pt[2]{};
  bool evaluated = false;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    Vx(VX_CURVE_eval(curve, t, 1, pt));
    evaluated = true;
    if (curves[0] && curves[1]) return;
    // The origin is multiplied by pxsfac[1] for CreateVXPlane while the direction goes in as it
    // is, the same pairing as in CheckEndEdgesOnTrimLimit.
    const double origin[3] = {pt[0].x * pxsfac[1], pt[0].y * pxsfac[1], pt[0].z * pxsfac[1]};
    double normal[3] = {pt[1].x, pt[1].y, pt[1].z};
    ScratchEntity plane(AfbHelper::CreateVXPlane(origin, normal));
    if (!plane) return;
    std::vector<int> walls[2];
    if (m_walls) {
      m_walls->GetLeftWalls(walls[0]);
      m_walls->GetRightWalls(walls[1]);
    }
    const Math::Point3 start = P3(pt[0]);
    for (int s = 0; s < 2; ++s) {
      if (curves[s]) continue;
      int section = 0;
      if (AFBUtility::VxSurfaceIntersectFaces(plane.get(), walls[s], m_distanceTolerance, &start, &section) == 0)
        curves[s] = section, made[s] = true;
    }
  }, kAllEnd);
  // Removes the sections made here and spares curves the caller brought. The exchange clears the
  // slot, so no deleted tag is left behind.
  auto fail = [&] {
    for (int s = 0; s < 2; ++s)
      if (made[s]) DeleteScratchEntity(std::exchange(curves[s], 0));
  };
  // No point at t: no wall points either.
  if (!evaluated) {
    fail();
    return false;
  }
  if (!points || !curves[0] || !curves[1]) {
    // This has to be read before fail, which sets slots to 0.
    const bool both = curves[0] && curves[1];
    fail();
    return both;
  }
  const Math::Point3 centre = P3(pt[0]);
  const double scaling = GetWashoutScaling();
  auto trim = [&](double radius) {
    for (int s = 0; s < 2; ++s) {
      int trimmed = 0;
      Error::report_and_continue(__FILE__, __LINE__, [&] {
        trimmed = AfbWashoutUtility::TrimCurveWithSphere(curves[s], centre, radius, m_distanceTolerance);
      }, kAllEnd);
      // A curve that cannot be trimmed stays in its slot as it was.
      if (!trimmed) continue;
      DeleteScratchEntity(curves[s]);
      curves[s] = trimmed;
    }
  };
  trim(scaling * width);
  bool found = afb_washout::ChordPoints(curves, centre, scaling * width, m_distanceTolerance, points);
  if (!found && m_washoutOption && m_washoutOption->GetCreateWashout() == AfbWashoutOption::Found) {
    double reach[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
      const VX_INTERVAL_s i = CurveInterval(curves[s]);
      reach[s] = std::max(Distance(CurvePoint(curves[s], i.low), V(centre)),
                          Distance(CurvePoint(curves[s], i.high), V(centre)));
    }
    // The shorter of the two curves sets the limit. With reaches of 3 and 5 and a width of 10, r
    // is 6; the search is repeated with 6 and a scaling of 0.6 is stored. If r is not below the
    // width, a second try is pointless.
    const double r = 2 * (reach[1] <= reach[0] + 1e-10 ? reach[1] : reach[0]);
    if (r < width) {
      trim(r);
      found = afb_washout::ChordPoints(curves, centre, r, m_distanceTolerance, points);
      // The method is const but changes the shared option object, and does so only after the
      // smaller width has worked.
      if (found) m_washoutOption->SetWashoutScaling(r / width);
    }
  }
  if (found) return true;
  for (int s = 0; s < 2; ++s) DeleteScratchEntity(std::exchange(curves[s], 0));
  return false;
}

int AfbWashoutLocator::GetContinuityLevel(const DG2CrvPnt& a, const DG2CrvPnt& b, const double tolerances[3]) const {
  // Deviations of two curve ends that should meet: distance, the angle of
  // their tangent lines in degrees (0 to 90), the difference of their
  // curvature vectors.
  const Math::Point3 pa = a.GetPoint(), pb = b.GetPoint();
  // Levels build on each other: 0 is a gap, 1 a common point, 2 also a common tangent line, 3 also
  // equal curvature. The first test that fails decides.
  if (Math::distance(pa, pb) > tolerances[0] + 1e-10) return 0;
  Math::Vector3 ta{0, 0, 0}, tb{0, 0, 0};
  // An end without a tangent keeps 90 degrees and so fails unless the tolerance is that wide.
  // Below, the absolute value lets opposite directions count as one line, and the cap at 1 keeps
  // rounding from handing acos a value outside its domain.
  double angle = 90;
  if (a.GetUnitTangent(&ta) && b.GetUnitTangent(&tb))
    angle = std::acos(std::min(1.0, std::fabs(Math::dot(ta, tb)))) * 57.29577951308235;
  if (angle > tolerances[1] + 1e-10) return 1;
  Math::Vector3 ka{0, 0, 0}, kb{0, 0, 0};
  a.GetCurvatureVector(&ka);
  b.GetCurvatureVector(&kb);
  if (Math::length(ka - kb) > tolerances[2] + 1e-10) return 2;
  return 3;
}

// Returns a new B-curve that runs from points[0] to points[1], or 0. continuity describes how the
// two wall curves met at the centre before any gap was bridged.
int AfbWashoutLocator::CreateWashoutCrossCurve(const int curves[2], const Math::Point3 points[2],
                                               const Math::Point3& centre, const double tolerances[3],
                                               int& continuity) const {
  using namespace afb_washout_walls;
  continuity = 0;
  if (!curves[0] || !curves[1]) return 0;
  // A wall point on the centre would leave nothing of that side's curve between the two.
  for (int s = 0; s < 2; ++s)
    if (Math::distance(points[s], centre) <= m_distanceTolerance) return 0;
  std::vector<int> join;
  std::vector<VX_INTERVAL_s> intervals;
  DG2CrvPnt ends[2];
  bool complete = true;
  for (int s = 0; s < 2; ++s) {
    const VX_INTERVAL_s i = CurveInterval(curves[s]);
    join.push_back(curves[s]);
    intervals.push_back(i);
    double t = 0;
    if (!NearestParameter(curves[s], V(centre), t)) {
      complete = false;
      continue;
    }
    // The join happens at the curve end nearer to the centre in parameter. On an interval 0 to 10
    // with the centre at 9.8, the distances are 0.2 and 9.8, so the high end is taken.
    const double end = std::fabs(i.high - t) + 1e-10 <= std::fabs(t - i.low) ? i.high : i.low;
    VX_VECTOR_s d[3]{};
    Vx(VX_CURVE_eval(curves[s], end, 2, d));
    ends[s].SetDG2CrvDers(P3(d[0]), Math::Vector3{d[1].x, d[1].y, d[1].z}, Math::Vector3{d[2].x, d[2].y, d[2].z});
  }
  continuity = GetContinuityLevel(ends[0], ends[1], tolerances);
  // Declared outside the block because join holds just the tag, and the line must still exist when
  // the curves are combined.
  ScratchEntity gap;
  if (complete && Math::distance(ends[0].GetPoint(), ends[1].GetPoint()) > std::max(m_distanceTolerance, 1e-8)) {
    const Math::Point3 a = ends[0].GetPoint(), b = ends[1].GetPoint();
    gap.reset(AfbHelper::CreateLineBCurve(Math::xyz(a), Math::xyz(b), 3));
    if (gap) {
      // The line goes between the two wall curves, and its interval to the same index, since the
      // two lists are read as pairs.
      join.insert(join.begin() + 1, gap.get());
      intervals.insert(intervals.begin() + 1, CurveInterval(gap.get()));
    }
    continuity = 0;
  }
  ScratchEntity joined;
  Error::firewall(__FILE__, __LINE__, [&] {
    joined.reset(AFBUtility::VxCurveCombine(join, intervals, nullptr, m_distanceTolerance));
  }, kKernelEnds);
  if (!joined) return 0;
  const VX_INTERVAL_s whole = CurveInterval(joined.get());
  double range[2] = {whole.low, whole.high};
  for (int s = 0; s < 2; ++s) NearestParameter(joined.get(), V(points[s]), range[s]);
  // The joined curve may run from the second point to the first. Parameters 7.5 and 2.0 are
  // swapped to the rising interval 2.0 to 7.5 for the conversion, and the B-curve is then reversed
  // to restore the order of the points.
  const bool reverse = range[0] > range[1];
  if (reverse) std::swap(range[0], range[1]);
  int result = 0;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    ScratchEntity b;
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(joined.get(), VX_INTERVAL_s{range[0], range[1]}, false, false, m_distanceTolerance,
                            b.out(), &exact));
    if (reverse) {
      ScratchEntity r;
      Vx(VX_CURVE_make_curve_reversed(b.get(), r.out()));
      b = std::move(r);
    }
    // Releasing is the last step, so an error before it leaves result at 0.
    result = b.release();
  }, kAllEnd);
  return result;
}

// Tells for each point whether its nearest live wall is a left one. Without walls both answers are
// false, the same as for two points on the right.
void AfbWashoutLocator::ClassifyWallSides(const Math::Point3 points[2], double tolerance, bool left[2]) const {
  using namespace afb_washout_walls;
  left[0] = left[1] = false;
  std::vector<int> walls[2], candidates;
  if (m_walls) {
    m_walls->GetLeftWalls(walls[0]);
    m_walls->GetRightWalls(walls[1]);
  }
  for (const auto& side : walls)
    for (int f : side)
      if (Alive(f)) candidates.push_back(f);
  if (candidates.empty()) return;
  for (int k = 0; k < 2; ++k) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    const VX_VECTOR_s p = V(points[k]);
    Vx(VX_TOPOL_range_array_vector(static_cast<int>(candidates.size()), candidates.data(), &p, &options, &result,
                                   &range));
    if (result != VX_range_result_found_c || range.distance > tolerance) {
      // A second point with no wall in reach takes the side of the first. If the first has none,
      // both stay false and the second is not looked at.
      left[k] = left[1 - k];
      return;
    }
    const int face = range.end.entity;
    // A face listed on both sides counts as left.
    left[k] = std::find(walls[0].begin(), walls[0].end(), face) != walls[0].end();
  }
}

}  // namespace Vorn::ModlMath
