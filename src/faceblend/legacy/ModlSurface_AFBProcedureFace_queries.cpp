// What the later steps ask of the procedure faces: neighbours, shared
// edges and miter kinds, wall faces from the track data, the edges that
// close the blend, and wall face order for the kernel.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/sheet/afb_helper.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBProcedureFace_queries {

using ModlMath::AfbHelper;

// Answers questions about the chain of procedure faces from its topology and from the track data,
// which tells what each blend entity came from. The order of m_procedureFaces gives the direction
// of the blend: it decides which neighbour is previous or next and which end edges are start or
// end. Wall lists passed in by the caller separate left from right. The neighbour, miter and
// candidate queries build on one another, and the tangent line search uses them too.
int QueryClassOf(int entity) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return 0;
  return kind;
}

std::vector<int> QueryList(int (*ask)(int, int*, int**), int entity) { return AFBUtility::KernelList(ask, entity); }

bool QueryHas(const std::vector<int>& list, int tag) { return AfbHelper::ContainedInVXVector(tag, list); }

// The kernel distance tolerance of the iso-line tests.
double QueryDistanceTolerance() { return srfc1[0] * pxsfac[0]; }

int QueryIsoStatus(int face, int edge) {
  int status = 0;
  AfbHelper::GetIsoStatusForVxCurve(face, edge, QueryDistanceTolerance(), &status);
  return status;
}

// An edge has fins on several faces, and stepping round the loop of a given face needs the one
// that lies on it.
int QueryFinOnFace(int edge, int face) {
  for (int fin : QueryList(VX_EDGE_ask_fins, edge)) {
    int on = 0;
    if (VX_FIN_ask_face(fin, &on) == 0 && on == face) return fin;
  }
  return 0;
}

int QueryEdgeOfFin(int fin) {
  int edge = 0;
  if (!fin || VX_FIN_ask_edge(fin, &edge) != 0) return 0;
  return edge;
}

int QueryStep(int fin, bool forward) {
  int next = 0;
  if (!fin) return 0;
  const int code = forward ? VX_FIN_ask_next_in_loop(fin, &next) : VX_FIN_ask_previous_in_loop(fin, &next);
  return code == 0 ? next : 0;
}

// An edge without edge or curve counts as very long.
double QueryEdgeLength(int edge) {
  const int curve = edge ? AfbHelper::GetVXCurveFromVXEdge(edge) : 0;
  VX_INTERVAL_s interval{};
  double length = 0;
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0 ||
      VX_CURVE_find_length(curve, interval, &length) != 0)
    return 1e10;
  return length;
}

// An edge or vertex is stood for by the first face the kernel lists for it, which need not be one
// the caller has in its own list.
int QueryFaceOf(int entity) {
  const int kind = QueryClassOf(entity);
  if (kind == VX_CLASS_face) return entity;
  std::vector<int> faces;
  if (kind == VX_CLASS_edge) faces = QueryList(VX_EDGE_ask_faces, entity);
  if (kind == VX_CLASS_vertex) faces = QueryList(VX_VERTEX_ask_faces, entity);
  return faces.empty() ? 0 : faces[0];
}

}  // namespace ModlSurface_AFBProcedureFace_queries

using namespace ModlSurface_AFBProcedureFace_queries;

bool AFBProcedureFace::IsProcedureFace(int tag) const { return QueryHas(m_procedureFaces, tag); }

// A neighbour of 0 fails the procedure face test and gives an empty list, so callers can pass an
// unfilled neighbour slot straight in.
void AFBProcedureFace::GetVXMiterEdge(int face, int other, std::vector<int>& edges) const {
  edges.clear();
  if (!IsProcedureFace(face) || !IsProcedureFace(other)) return;
  for (int edge : QueryList(VX_FACE_ask_edges, face))
    if (QueryHas(QueryList(VX_EDGE_ask_faces, edge), other) && !QueryHas(edges, edge)) edges.push_back(edge);
}

// Puts the previous face of the chain in out[0] and the next in out[1], or 0 at an open end.
void AFBProcedureFace::GetAdjacentProcedureFace(int face, int out[2]) const {
  out[0] = out[1] = 0;
  const int n = int(m_procedureFaces.size());
  if (!face || n < 2 || !IsProcedureFace(face)) return;
  const int i = int(std::find(m_procedureFaces.begin(), m_procedureFaces.end(), face) - m_procedureFaces.begin());
  if (n == 2) {
    std::vector<int> shared;
    GetVXMiterEdge(face, m_procedureFaces[1 - i], shared);
    // Two faces sharing two or more edges form a closed ring, so the other face is both previous
    // and next.
    if (shared.size() >= 2) {
      out[0] = out[1] = m_procedureFaces[1 - i];
      return;
    }
  } else {
    // In a closed chain of three or more, the last face is followed by the first. List order alone
    // would put these on the wrong side, so they are settled before the scan.
    if (i == n - 1 && AfbHelper::IsAdjacentFaces(face, m_procedureFaces[0])) out[1] = m_procedureFaces[0];
    if (i == 0 && AfbHelper::IsAdjacentFaces(face, m_procedureFaces[n - 1])) out[0] = m_procedureFaces[n - 1];
  }
  for (int j = 0; j < n && !(out[0] && out[1]); ++j) {
    const int other = m_procedureFaces[j];
    if (other == face || other == out[0] || other == out[1] || !AfbHelper::IsAdjacentFaces(face, other)) continue;
    // Position in the list decides the slot: for the face at index 2 of 5, an adjacent face at
    // index 1 goes to out[0] and one at index 3 to out[1].
    out[j < i ? 0 : 1] = other;
  }
}

void AFBProcedureFace::FindAdjacentProcedureEdges(int edge, int out[2]) const {
  out[0] = out[1] = 0;
  if (!edge) return;
  int face = 0;
  for (int f : QueryList(VX_EDGE_ask_faces, edge))
    if (IsProcedureFace(f)) {
      face = f;
      break;
    }
  if (!face) return;
  const std::vector<int> fins = QueryList(VX_EDGE_ask_fins, edge);
  for (size_t k = 1; k < fins.size(); ++k) {
    int on = 0;
    if (VX_FIN_ask_face(fins[k], &on) != 0 || on != face) continue;
    out[0] = QueryEdgeOfFin(QueryStep(fins[k], false));
    out[1] = QueryEdgeOfFin(QueryStep(fins[k], true));
    return;
  }
}

// A miter is uneven when an edge beside it does not run along the blend as a tangent line would.
// Such edges go to out by side, previous first; one slot may stay 0 even when the result is true.
bool AFBProcedureFace::IsUnevenMiter(const std::vector<int>& leftWalls, const std::vector<int>& rightWalls, int edge,
                                     int out[2]) const {
  out[0] = out[1] = 0;
  const std::vector<int> faces = QueryList(VX_EDGE_ask_faces, edge);
  if (faces.size() != 2 || !IsProcedureFace(faces[0]) || !IsProcedureFace(faces[1])) return false;
  bool uneven = false;
  for (int face : faces) {
    const int fin = QueryFinOnFace(edge, face);
    std::vector<int> candidates;
    GetCandidateTangentHoldingLines(face, leftWalls, rightWalls, candidates);
    for (int side = 0; side < 2; ++side) {
      const int neighbourFin = QueryStep(fin, side == 1);
      const int neighbour = QueryEdgeOfFin(neighbourFin);
      if (!neighbourFin || !neighbour || neighbour == edge) continue;
      const int iso = QueryIsoStatus(face, neighbour);
      // A neighbour that is no iso line is enough to make the miter uneven.
      if (iso == 0) {
        out[side] = neighbour;
        uneven = true;
        continue;
      }
      // Steps to the edge on the far side of the neighbour. If going back leads to the miter's own
      // fin, the other direction is the one that leads away.
      int further = QueryStep(neighbourFin, false);
      if (further == fin) further = QueryStep(neighbourFin, true);
      const int beyond = QueryEdgeOfFin(further);
      if (!beyond || !QueryHas(candidates, beyond)) continue;
      const int beyondIso = QueryIsoStatus(face, beyond);
      // The neighbour is an iso line, but the tangent line candidate behind it follows the other
      // parameter, so the neighbour runs across the blend and not along it.
      if (beyondIso != 0 && beyondIso != iso) {
        out[side] = neighbour;
        uneven = true;
      }
    }
    // The second face is examined only if the first showed nothing, so the slots are not
    // overwritten by edges of another face.
    if (uneven || (out[0] && out[1])) break;
  }
  return uneven;
}

int AFBProcedureFace::GetMiterFlag(int edge, const std::vector<int>& leftWalls, const std::vector<int>& rightWalls,
                                   double angle) const {
  if (!edge) return AFB_miter_none;
  // The angle is in degrees and is raised to at least 1, so an angle of 0 still treats a bend
  // below one degree as smooth.
  const double radians = std::max(angle, 1.0) * 0.01745329251994328;
  logical smooth = false;
  if (VX_EDGE_is_smooth(edge, radians, &smooth) == 0 && smooth) return AFB_miter_none;
  int neighbours[2] = {0, 0};
  if (!IsUnevenMiter(leftWalls, rightWalls, edge, neighbours)) return AFB_miter_even;
  smooth = false;
  // An uneven miter bending more than 10 degrees stays uneven without a look at the lengths, as it
  // does when the smoothness query fails.
  if (VX_EDGE_is_smooth(edge, 0.1745329251994328, &smooth) != 0 || !smooth) return AFB_miter_uneven;
  // An empty slot counts as 1e10 long, so the edge that was found decides. At 4 tolerances the
  // miter is dismissed, at 5 it remains uneven.
  const double shorter = std::min(QueryEdgeLength(neighbours[0]), QueryEdgeLength(neighbours[1]));
  return shorter >= 5 * QueryDistanceTolerance() ? AFB_miter_uneven : AFB_miter_none;
}

void AFBProcedureFace::FindMissingWallFacesFromVXTrackData(int face, const std::vector<int>& leftWalls,
                                                           const std::vector<int>& rightWalls, int walls[2]) const {
  if (!face || !QueryHas(m_blendEntities, face)) return;
  const std::vector<int> track = TrackOf(face);
  const std::vector<int>* sides[2] = {&leftWalls, &rightWalls};
  for (int side = 0; side < 2; ++side) {
    // A wall already known is kept; just the zero slots are filled, each with the first origin
    // found in the list of its side.
    if (walls[side]) continue;
    for (int t : track)
      if (QueryHas(*sides[side], t)) {
        walls[side] = t;
        break;
      }
  }
}

// Collects the blend entities on the face that come from walls of exactly one side. An entity with
// origins on both sides runs from wall to wall, and one with no listed origin touches neither, so
// both are left out.
void AFBProcedureFace::GetCandidateTangentHoldingLines(int face, const std::vector<int>& leftWalls,
                                                       const std::vector<int>& rightWalls,
                                                       std::vector<int>& out) const {
  out.clear();
  for (int entity : m_blendEntities) {
    if (!AfbHelper::ContainedInVXFace(entity, face)) continue;
    const std::vector<int> track = TrackOf(entity);
    if (track.empty()) continue;
    bool left = false, right = false;
    for (int t : track) {
      left = left || QueryHas(leftWalls, t);
      right = right || QueryHas(rightWalls, t);
    }
    if (left != right) out.push_back(entity);
  }
}

void AFBProcedureFace::FindEndLaminaEdges(std::vector<int>& startEdges, std::vector<int>& endEdges) const {
  startEdges.clear();
  endEdges.clear();
  if (m_procedureFaces.empty()) return;
  std::vector<int> lamina;
  // More than one origin marks an edge that spans the blend between its walls, and so may close it
  // at an end.
  for (int e : m_blendEntities)
    if (QueryClassOf(e) == VX_CLASS_edge && TrackOf(e).size() > 1) lamina.push_back(e);
  if (m_procedureFaces.size() == 1) {
    FindEndLaminaEdgesFromOneFace(lamina, startEdges, endEdges);
    return;
  }
  for (int e : lamina) {
    // The start is tested first, so an edge lying on both the first and the last face is entered
    // once, as a start edge.
    if (AfbHelper::ContainedInVXFace(e, m_procedureFaces.front()))
      startEdges.push_back(e);
    else if (AfbHelper::ContainedInVXFace(e, m_procedureFaces.back()))
      endEdges.push_back(e);
  }
}

// With one face the chain order cannot tell the ends apart. The edges are split into a connected
// run and the remainder, and the two groups are then ordered by their position along the blend.
void AFBProcedureFace::FindEndLaminaEdgesFromOneFace(const std::vector<int>& lamina, std::vector<int>& startEdges,
                                                     std::vector<int>& endEdges) const {
  if (lamina.empty()) return;
  std::vector<int> first{lamina[0]};
  while (first.size() < lamina.size()) {
    int next[2] = {0, 0};
    // The run grows from its last edge to a loop neighbour that is also a lamina edge, and stops
    // when there is none. Excluding edges already in the run keeps it from turning back.
    FindAdjacentProcedureEdges(first.back(), next);
    int grow = 0;
    for (int e : next)
      if (e && QueryHas(lamina, e) && !QueryHas(first, e)) {
        grow = e;
        break;
      }
    if (!grow) break;
    first.push_back(grow);
  }
  std::vector<int> second;
  for (int e : lamina)
    if (!QueryHas(first, e)) second.push_back(e);
  const int face = m_procedureFaces[0];
  int line = 0;
  // An edge with a single origin runs along a wall and so shows which face parameter follows the
  // blend.
  for (int e : m_blendEntities)
    if (QueryClassOf(e) == VX_CLASS_edge && AfbHelper::ContainedInVXFace(e, face) && TrackOf(e).size() == 1) {
      line = e;
      break;
    }
  // Without a direction or a second group there is nothing to compare, so the groups are returned
  // in the order found.
  if (!line || second.empty()) {
    startEdges = first;
    endEdges = second;
    return;
  }
  const int along = QueryIsoStatus(face, line) == 1 ? 1 : 0;  // v for constant u lines, else u
  // Projects the middle of an edge onto the face and reads its parameter along the blend. The
  // point is scaled to kernel units first, and the parameters are adjusted before they are read. A
  // failed projection counts as 0.
  auto parameterOf = [&](int edge) {
    VX_VECTOR_s start{}, middle{}, end{};
    AfbHelper::FindSeedpointsFromVxEdge(edge, start, middle, end);
    const VX_VECTOR_s p{middle.x * pxsfac[0], middle.y * pxsfac[0], middle.z * pxsfac[0]};
    int result = 0;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_vector(face, &p, nullptr, &result, &range) != 0) return 0.0;
    AfbHelper::AdjustRangeParameter(face, &range);
    return range.end.parameters[along];
  };
  // The group with the smaller parameter is the start: with 0.9 for the first group and 0.1 for
  // the second, the second becomes startEdges.
  const bool firstStarts = parameterOf(first[0]) < parameterOf(second[0]);
  startEdges = firstStarts ? first : second;
  endEdges = firstStarts ? second : first;
}

// Gives the first entry that is an edge and an iso line, which can then stand for the direction of
// the whole list. The class test comes first because lists may hold created lines.
int AFBProcedureFace::GetOneEdgeFromTangentHoldingLines(int face, const std::vector<int>& lines) const {
  for (int line : lines)
    if (line && QueryClassOf(line) == VX_CLASS_edge && QueryIsoStatus(face, line) != 0) return line;
  return 0;
}

// Moves the left and right faces that come closest to each other to the front of their arrays, in
// place. Nothing changes if neither array has two entries or if the kernel finds no result.
void AFBProcedureFace::ReorderWallFaces(int nLeft, int* left, int nRight, int* right) const {
  if (nLeft < 2 && nRight < 2) return;
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_r_s range{};
  if (VX_TOPOL_range_array(nLeft, left, nRight, right, &options, &result, &range) != 0 ||
      result != VX_range_result_found_c)
    return;
  if (nLeft > 1) ReorderFaceSet(&range.end[0], nLeft, left);
  if (nRight > 1) ReorderFaceSet(&range.end[1], nRight, right);
}

void AFBProcedureFace::ReorderFaceSet(const VX_range_end_s* end, int count, int* faces) const {
  if (!end || !faces) return;
  const int face = QueryFaceOf(end->entity);
  if (!face) return;
  int* at = std::find(faces, faces + count, face);
  if (at == faces + count) return;
  // Exchanges two entries and does not shift the others, so {4, 7, 9} with 9 nearest becomes {9,
  // 7, 4}.
  std::swap(*at, faces[0]);
}

}  // namespace Vorn::ModlSurface
