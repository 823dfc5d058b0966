// Limit edges of the face blend's trim objects across the changes the walls
// go through before the blend (copies, sewing): recorded as picked, replaced
// when they vanished, found again on the changed walls, and chained into
// fins on the side the blend is on.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "vxplus/kernvex_entities.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_edges.h"
#include "vxengine/vx_edge_g1.h"
#include "vxengine/vx_owners.h"
#include "numerics/scale.h"

namespace Vorn::ModlSurface {

namespace afb_limits {

// Turns the tangency tolerance, held in degrees, into the radians passed to the kernel.
constexpr double kRadians = Vorn::Math::kRadiansPerDegree;

bool Holds(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Keeps the order of first insertion, which the callers carry through to their results.
void AddOnce(std::vector<int>& v, int x) {
  if (!Holds(v, x)) v.push_back(x);
}

// On false the position may be unset and must not be read. Vertex 0, which a ring edge reports for
// its ends, answers false without a kernel call.
bool Position(int vertex, VX_VECTOR_s* p) {
  int point = 0;
  return vertex && VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, p) == 0;
}

// Squares are compared, which saves the root: an offset of (0.003, 0.004, 0) gives 0.000025, below
// 0.0001 for a tolerance of 0.01. The comparison is strict, so a zero tolerance matches nothing,
// not even equal points.
bool Coincident(const VX_VECTOR_s& a, const VX_VECTOR_s& b, double tolerance) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < tolerance * tolerance;
}

// The nearest of the entities to the topology: found and named, or 0.
int Nearest(int topol, const std::vector<int>& to) {
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  // No options are passed, so there is no upper bound on the distance: the answer is the nearest
  // entity however far away it is.
  if (to.empty() || VX_TOPOL_range_array(1, &topol, int(to.size()), to.data(), nullptr, &result, &range) != 0 ||
      result != VX_range_result_found_c)
    return 0;
  return range.end[1].entity;
}

bool VertexOnEdge(int vertex, int edge, double tolerance) {
  VX_VECTOR_s p{};
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  return Position(vertex, &p) && VX_TOPOL_range_vector(edge, &p, nullptr, &result, &range) == 0 &&
         result == VX_range_result_found_c && range.distance < tolerance;
}

// The middle of edge a lies on edge b.
bool MiddleOnEdge(int a, int b, double tolerance) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(a, true, &curve, &kind, ends, &range, &sense) != 0 || !curve) return false;
  VX_VECTOR_s middle{};
  // The middle is taken in parameter, not in length: a range of 2 to 6 is evaluated at 4. The test
  // is not symmetric, since a short piece passes against the long edge it was cut from, while the
  // long edge's middle may lie outside the piece.
  if (VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &middle) != 0) return false;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s near{};
  return VX_TOPOL_range_vector(b, &middle, nullptr, &result, &near) == 0 && result == VX_range_result_found_c &&
         near.distance < tolerance;
}

int CurveOf(int edge) {
  int curve = 0;
  // An edge that names no curve of its own is asked for its geometry instead; 0 comes back only
  // when that gives nothing either.
  if (VX_EDGE_ask_curve(edge, &curve) == 0 && curve) return curve;
  int kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  return VX_EDGE_ask_geometry(edge, false, &curve, &kind, ends, &range, &sense) == 0 ? curve : 0;
}

// Edges on the curve of the piece that are candidates, appended once.
void SameCurve(int piece, const std::vector<int>& candidates, std::vector<int>& result) {
  for (int e : AFBUtility::KernelList(VX_CURVE_ask_edges, CurveOf(piece)))
    if (Holds(candidates, e)) AddOnce(result, e);
}

}  // namespace afb_limits


void AFBFeatureData::SetOriginalLimitEdgeData() {
  for (const AFBTrimObjectData* t : m_trimObjects) {
    if (!t->m_trimEdgeCollector) continue;
    std::vector<int> edges;
    GetVXEdgesFromCollector(t->m_trimEdgeCollector, edges);
    for (int edge : edges) {
      const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, edge);
      // Only edges bounding a single face are recorded, so the face stored with each is
      // unambiguous.
      if (faces.size() != 1) continue;
      int curve = 0, kind = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s range{};
      logical sense = true;
      VX_VECTOR_s middle{};
      // All queries must succeed before anything is stored. The mid-points and the edge-face pairs
      // are parallel lists, and ReplaceLimitEdges reads both with one index, so an edge has to
      // enter both or neither.
      if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense) != 0 || !curve ||
          VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &middle) != 0)
        continue;
      m_originalLimitEdgeMidPoints.push_back(Math::Point3{middle.x, middle.y, middle.z});
      m_originalLimitEdges.emplace_back(edge, faces[0]);
      int surf = 0;
      logical along = true;
      // Several limit edges may share a face; emplace keeps the first orientation recorded for it.
      // FindConnectedEdgesAndOrientedFins later compares this value with the face's current sense.
      if (VX_FACE_ask_oriented_surf(faces[0], &surf, &along) == 0)
        m_limitFaceOrientations.emplace(faces[0], along ? 1 : 0);
    }
  }
}

void AFBFeatureData::ReplaceLimitEdges(std::vector<int>& edges) {
  if (m_originalLimitEdges.empty()) return;
  for (int& edge : edges) {
    // Living edges stay untouched. A vanished one is looked up by its old tag, and if its face is
    // gone too or no edge is found, the old tag stays in the list.
    if (VXPlus::EntityIsAlive(edge)) continue;
    for (size_t i = 0; i < m_originalLimitEdges.size(); ++i) {
      const auto [recorded, face] = m_originalLimitEdges[i];
      if (recorded != edge || !VXPlus::EntityIsAlive(face)) continue;
      const std::vector<int> faceEdges = AFBUtility::KernelList(VX_FACE_ask_edges, face);
      const Math::Point3& m = m_originalLimitEdgeMidPoints[i];
      const VX_VECTOR_s middle{m.x, m.y, m.z};
      int result = VX_range_result_no_result_c;
      VX_range_1_r_s range{};
      // The recorded mid-point stands in for the vanished edge: the face's edge nearest to it
      // takes over, with no limit on the distance.
      if (!faceEdges.empty() &&
          VX_TOPOL_range_array_vector(int(faceEdges.size()), faceEdges.data(), &middle, nullptr, &result, &range) ==
              0 &&
          result == VX_range_result_found_c && range.end.entity) {
        edge = range.end.entity;
        // The new edge is recorded with its face so that the chaining step can still find the wall
        // side of an edge that is not among the originals.
        m_replacedLimitEdges.emplace_back(edge, face);
      }
    }
  }
}

void AFBFeatureData::FindCopyEdges(const std::vector<int>& edges, const std::vector<std::pair<int, int>>& pairs,
                                   double tolerance, std::vector<int>& found) {
  found.clear();
  for (int limit : edges) {
    std::vector<int> candidates;
    if (!pairs.empty()) {
      for (int face : AFBUtility::KernelList(VX_EDGE_ask_faces, limit)) {
        // A pair holds the copied face first and the face it came from second. A limit edge on
        // face 20 with the pair (31, 20) therefore takes its candidates from the edges of face 31.
        const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == face; });
        if (pair == pairs.end()) continue;
        for (int e : AFBUtility::KernelList(VX_FACE_ask_edges, pair->first)) afb_limits::AddOnce(candidates, e);
      }
    } else {
      const auto rec = std::find_if(m_originalLimitEdges.begin(), m_originalLimitEdges.end(),
                                    [&](const auto& p) { return p.first == limit; });
      // Without pairs, an edge that was never recorded has no known wall to search and is passed
      // on unchanged.
      if (rec == m_originalLimitEdges.end()) {
        found.push_back(limit);
        continue;
      }
      for (int e : AFBUtility::KernelList(VX_FACE_ask_edges, rec->second)) afb_limits::AddOnce(candidates, e);
    }
    std::vector<int> result;
    // Each limit edge is recovered into its own list, because the recovery rules depend on how
    // many edges were found for that one edge. The merge then drops edges that two limits share.
    RecoverLimitEdges(limit, candidates, tolerance, result);
    for (int e : result) afb_limits::AddOnce(found, e);
  }
}

void AFBFeatureData::RecoverLimitEdges(int old, const std::vector<int>& candidates, double tolerance,
                                       std::vector<int>& result) const {
  // A single candidate is accepted without any geometric test.
  if (candidates.size() == 1) {
    afb_limits::AddOnce(result, candidates[0]);
    return;
  }
  int ends[2] = {0, 0};
  VX_EDGE_ask_vertices(old, ends);
  // An edge without two vertices is treated as a ring. It has no ends to compare, so the nearest
  // candidate that is also without vertices is taken.
  if (!ends[0] || !ends[1]) {
    std::vector<int> rings;
    for (int c : candidates) {
      int v[2] = {0, 0};
      if (VX_EDGE_ask_vertices(c, v) == 0 && !v[0] && !v[1]) rings.push_back(c);
    }
    if (const int nearest = afb_limits::Nearest(old, rings)) afb_limits::AddOnce(result, nearest);
    return;
  }
  VX_VECTOR_s p[2];
  if (!afb_limits::Position(ends[0], &p[0]) || !afb_limits::Position(ends[1], &p[1])) return;
  std::vector<int> partial, inner;
  for (int c : candidates) {
    int v[2] = {0, 0};
    VX_VECTOR_s q[2];
    if (VX_EDGE_ask_vertices(c, v) != 0 || !v[0] || !v[1] || !afb_limits::Position(v[0], &q[0]) || !afb_limits::Position(v[1], &q[1]))
      continue;
    bool m[2];
    for (int k = 0; k < 2; ++k) m[k] = afb_limits::Coincident(q[k], p[0], tolerance) || afb_limits::Coincident(q[k], p[1], tolerance);
    if (m[0] && m[1]) {
      // Two edges can join the same vertices, such as an arc and its chord; the old edge's middle
      // tells them apart.
      if (afb_limits::MiddleOnEdge(old, c, tolerance)) afb_limits::AddOnce(result, c);
    } else if (m[0] != m[1]) {
      // One matching end suggests a piece of a split edge. Its other end and its middle must both
      // lie on the old edge, which rules out neighbours that merely start at the same vertex.
      const int other = m[0] ? v[1] : v[0];
      if (afb_limits::VertexOnEdge(other, old, tolerance) && afb_limits::MiddleOnEdge(c, old, tolerance)) {
        afb_limits::AddOnce(result, c);
        partial.push_back(c);
        inner.push_back(other);
      }
    }
  }
  for (int piece : partial) afb_limits::SameCurve(piece, candidates, result);
  // Two inner ends mean that a piece was found at both ends of the old edge. If A-B was split into
  // A-M, M-N and N-B, the inner ends are M and N, and M-N, which touches neither A nor B, is
  // picked up here. For a split in two, both inner ends are the same vertex.
  if (inner.size() == 2)
    for (int c : candidates) {
      int v[2] = {0, 0};
      if (afb_limits::Holds(result, c) || VX_EDGE_ask_vertices(c, v) != 0 || !v[0] || !v[1]) continue;
      const bool between = (afb_limits::Holds(inner, v[0]) || afb_limits::VertexOnEdge(v[0], old, tolerance)) &&
                           (afb_limits::Holds(inner, v[1]) || afb_limits::VertexOnEdge(v[1], old, tolerance));
      if (between) result.push_back(c);
    }
  // A sole match may be one part of a divided edge, so other candidates on its curve are brought
  // in as well.
  if (result.size() == 1) afb_limits::SameCurve(result[0], candidates, result);
  // Tangent neighbours are gathered in a separate list because adding to the result while looping
  // over it would invalidate the loop. Those added afterwards are not searched again in turn.
  std::vector<int> smooth;
  for (int r : result) {
    int n = 0;
    KernelArray<int> g1;
    if (VX_EDGE_find_g1_edges(r, m_g1Tolerance * afb_limits::kRadians, nullptr, &n, g1.out()) != 0 || !g1.get()) continue;
    for (int i = 0; i < n; ++i)
      if (afb_limits::Holds(candidates, g1.get()[i])) afb_limits::AddOnce(smooth, g1.get()[i]);
  }
  for (int e : smooth) afb_limits::AddOnce(result, e);
}

void AFBFeatureData::FindConnectedEdgesAndOrientedFins(const std::vector<int>& edges,
                                                       std::vector<std::pair<int, int>>& chain) {
  chain.clear();
  // The first edge is the seed of the whole chain; if it is missing or no longer alive, the chain
  // stays empty.
  if (edges.empty() || !VXPlus::EntityIsAlive(edges[0])) return;
  const int first = edges[0];
  const std::vector<int> fins = AFBUtility::KernelList(VX_EDGE_ask_fins, first);
  if (fins.empty()) return;
  int start = fins[0];
  // An edge with one fin leaves no choice of side. Otherwise the fin on the recorded wall face is
  // used, looking through the original records before the replaced ones; with no match the first
  // fin stands.
  if (fins.size() > 1) {
    int face = 0;
    for (const auto* recorded : {&m_originalLimitEdges, &m_replacedLimitEdges}) {
      const auto at = std::find_if(recorded->begin(), recorded->end(), [&](const auto& p) { return p.first == first; });
      if (at != recorded->end() && at->second) {
        face = at->second;
        break;
      }
    }
    for (int fin : fins) {
      int on = 0;
      if (face && VX_FIN_ask_face(fin, &on) == 0 && on == face) {
        start = fin;
        break;
      }
    }
    // A wall reversed since the recording keeps the blend on its side.
    int face0 = 0, surf = 0;
    logical along = true;
    if (VX_FIN_ask_face(start, &face0) == 0 && VX_FACE_ask_oriented_surf(face0, &surf, &along) == 0) {
      const auto held = m_limitFaceOrientations.find(face0);
      int other = 0;
      // The fin is switched only for a face whose orientation was recorded and now differs, for
      // example 1 then and 0 now.
      if (held != m_limitFaceOrientations.end() && held->second != (along ? 1 : 0) &&
          VX_FIN_ask_next_of_edge(start, &other) == 0 && other)
        start = other;
    }
  }
  chain.emplace_back(first, start);
  if (edges.size() < 2) return;
  // Each walk ends at the start fin, at an edge already in the chain (a
  // closed chain is collected once) or after as many steps as there are
  // edges.
  std::vector<int> chained{first};
  // Both walks start from the same fin, so the chain runs outward from the seed and is not in loop
  // order: seed 3 among edges 1 to 5 gives 3, 4, 5, 2, 1. Each fin kept is the one the walk
  // reached, which holds the side from edge to edge.
  auto walk = [&](int (*next)(int, int*)) {
    int fin = start;
    for (size_t step = 0; step < edges.size(); ++step) {
      int to = 0, edge = 0;
      if (next(fin, &to) != 0 || !to || to == start || VX_FIN_ask_edge(to, &edge) != 0) return;
      // The next edge in the loop may be one that merely meets the limit at a corner. The walk
      // then crosses to that edge's other fin and takes one more step in the same direction,
      // continuing on the neighbouring face. A fin that is its own partner has no other side, and
      // the walk ends.
      if (!afb_limits::Holds(edges, edge)) {
        int partner = 0;
        if (VX_FIN_ask_next_of_edge(to, &partner) != 0 || partner == to || next(partner, &to) != 0 || !to ||
            to == start || VX_FIN_ask_edge(to, &edge) != 0 || !afb_limits::Holds(edges, edge))
          return;
      }
      // The list is shared by both walks, so the backward walk adds nothing that the forward walk
      // already collected.
      if (afb_limits::Holds(chained, edge)) return;
      chained.push_back(edge);
      chain.emplace_back(edge, to);
      fin = to;
    }
  };
  walk(VX_FIN_ask_next_in_loop);
  walk(VX_FIN_ask_previous_in_loop);
}

}  // namespace Vorn::ModlSurface
