// The sheet analyzer's special holding lines: faces of two edges, three-sided
// faces whose missing side shrinks to a point or a short line, notches that
// interrupt a holding line, missing first edges and the iso data of a
// degenerate holding line.

#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_degenerate {

// Supplies holding lines for faces where the ordinary ones are missing or interrupted. Faces with
// two or three edges get scratch lines that shrink to a point or a short gap, made by
// MakePointLine and kept by the analyzer for later deletion. The notch methods walk the fins of a
// loop to the holding line that continues beyond an interruption. Other methods pick missing lines
// among the iso-parametric edges of the face and find the direction and parameter of a degenerate
// line from the opposite line or the box of the face.
int DegenFinEdge(int fin) {
  int edge = 0;
  if (!fin || VX_FIN_ask_edge(fin, &edge) != 0) return 0;
  return edge;
}

// Seed points of edges pass through this scaling before a line is made from them, whereas vertex
// points are read from the kernel and need none.
VX_VECTOR_s DegenToKernel(const VX_VECTOR_s& p) { return {p.x * pxsfac[0], p.y * pxsfac[0], p.z * pxsfac[0]}; }

bool DegenVertexPoint(int vertex, VX_VECTOR_s& at) {
  int point = 0;
  return vertex && VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, &at) == 0;
}

// The line goes to the first empty list (with none left it stays unused).
void DegenPlace(int line, std::vector<int>& left, std::vector<int>& right) {
  if (!line) return;
  if (left.empty())
    left.push_back(line);
  else if (right.empty())
    right.push_back(line);
}

}  // namespace AfbFaceBlendSheetAnalyzer_degenerate

using namespace AfbFaceBlendSheetAnalyzer_degenerate;
using namespace afb_sheet;

// Start and end may be equal, which gives a line shrunk to a point. The line is registered for the
// destructor, so callers must not delete it.
int AfbFaceBlendSheetAnalyzer::MakePointLine(const VX_VECTOR_s& a, const VX_VECTOR_s& b) const {
  const double p0[3] = {a.x, a.y, a.z}, p1[3] = {b.x, b.y, b.z};
  const int line = AfbHelper::CreateLineBCurve(p0, p1, 3);
  if (line) m_pointLines.push_back(line);
  return line;
}

// On a face bounded by two edges one edge serves as the miter edge, and the holding lines shrink
// to its two end points: the start goes to the left list, the end to the right. Periodic faces are
// left out.
void AfbFaceBlendSheetAnalyzer::GetTangentHoldingLinesFromTwoEdgeVxFace(int face, std::vector<int>& miterEdges,
                                                                        std::vector<int>& left,
                                                                        std::vector<int>& right) const {
  int uPeriodic = 0, vPeriodic = 0;
  if (!face || VX_FACE_is_periodic(face, &uPeriodic, &vPeriodic) != 0 || uPeriodic != VX_PARAM_periodic_no_c ||
      vPeriodic != VX_PARAM_periodic_no_c)
    return;
  const std::vector<int> edges = Listed(VX_FACE_ask_edges, face);
  if (edges.size() != 2) return;
  // A known miter edge is preferred. Without one the first edge is used, unless the test below
  // shows that the edges are holding lines themselves.
  int used = Has(miterEdges, edges[0]) ? edges[0] : Has(miterEdges, edges[1]) ? edges[1] : 0;
  if (!used) {
    std::vector<int> candidates;
    GetCandidateTangentHoldingLines(face, candidates);
    used = edges[0];
    if (candidates.size() >= 2) {
      const double k = KernelTolerance();
      int iso[2] = {0, 0};
      AfbHelper::GetIsoStatusForVxCurve(face, candidates[0], k, &iso[0]);
      AfbHelper::GetIsoStatusForVxCurve(face, candidates[1], k, &iso[1]);
      // Two candidates that are iso in the same direction run side by side, so the two edges
      // become the left and right lines and no point lines are needed.
      if (iso[0] && iso[0] == iso[1]) {
        left.push_back(edges[0]);
        right.push_back(edges[1]);
        return;
      }
    }
  }
  VX_VECTOR_s start{}, end{};
  if (!AfbHelper::FindSeedpointsFromVxEdge(used, start, end)) return;
  start = DegenToKernel(start);
  end = DegenToKernel(end);
  if (const int line = MakePointLine(start, start)) left.push_back(line);
  if (const int line = MakePointLine(end, end)) right.push_back(line);
}

// Works on the two edges that are not holding lines yet: where they meet, the missing third side
// has shrunk to a point. Nothing happens if both lists are filled or the number of remaining edges
// is not two.
void AfbFaceBlendSheetAnalyzer::GetTangentHoldingLinesFromTriangleVxFace(int face, std::vector<int>& left,
                                                                         std::vector<int>& right) const {
  if (!face || (!left.empty() && !right.empty())) return;
  std::vector<int> rest;
  for (int edge : Listed(VX_FACE_ask_edges, face))
    if (!Has(left, edge) && !Has(right, edge)) rest.push_back(edge);
  if (rest.size() != 2) return;
  int vertex = 0;
  // A common vertex settles it: the point line is made there, and the comparison of end points
  // below is skipped.
  if (AfbHelper::IsAdjacentEdges(rest[0], rest[1], &vertex) && vertex) {
    VX_VECTOR_s at{};
    if (DegenVertexPoint(vertex, at)) DegenPlace(MakePointLine(at, at), left, right);
    return;
  }
  VX_VECTOR_s s[2]{}, e[2]{};
  bool seeded = false;
  const int code = Error::report_and_continue(__FILE__, __LINE__, [&] {
    seeded = AfbHelper::FindSeedpointsFromVxEdge(rest[0], s[0], e[0]) &&
             AfbHelper::FindSeedpointsFromVxEdge(rest[1], s[1], e[1]);
  });
  if (code != 0 || !seeded) return;
  // The seed points are compared before they are scaled, so the plain tolerance applies here and
  // not KernelTolerance.
  const double t = srfc1[0];
  // The first edge's start, then its end, against the second edge's ends.
  for (const VX_VECTOR_s& a : {s[0], e[0]}) {
    // Stops before a further line is made that no list could take.
    if (!left.empty() && !right.empty()) return;
    for (const VX_VECTOR_s& b : {s[1], e[1]})
      if (AfbHelper::IsPointCoincident(a, b, t)) {
        // The ends may differ within the tolerance, so this can be a short line between them
        // instead of a single point.
        DegenPlace(MakePointLine(DegenToKernel(a), DegenToKernel(b)), left, right);
        break;
      }
  }
}

// An edge is a notch when it is neither a miter edge nor one of the two edges of an uneven miter,
// and the walk along the loop still reaches a holding line on the same side. Fin zero or a fin
// without an edge gives false.
bool AfbFaceBlendSheetAnalyzer::IsNotchEdge(int face, bool isLeft, bool forward, int iso, int fin,
                                            std::vector<int>& left, std::vector<int>& right) const {
  const int edge = DegenFinEdge(fin);
  if (!edge) return false;
  int m[2];
  MiterPair(face, m);
  for (int miter : m) {
    if (!miter) continue;
    if (edge == miter) return false;
    int uneven[2] = {0, 0};
    if (IsUnevenMiter(miter, uneven) && (edge == uneven[0] || edge == uneven[1])) return false;
  }
  return FindNextNonNotchTangentLine(face, isLeft, forward, iso, fin, left, right) != 0;
}

// Walks from fin in the given direction and lets the first iso edge decide: it is returned if it
// has the wanted direction and lies on a wall of this side, else the result is 0. Edges that are
// not iso are passed over, so for two such notch edges followed by a matching line the line is
// returned. The starting fin is tested too.
int AfbFaceBlendSheetAnalyzer::FindNextNonNotchTangentLine(int face, bool isLeft, bool forward, int iso, int fin,
                                                           std::vector<int>& left, std::vector<int>& right) const {
  if (!fin) return 0;
  const std::vector<int>& opposite = isLeft ? right : left;
  std::vector<int> walls;
  if (isLeft)
    m_walls->GetLeftWalls(walls);
  else
    m_walls->GetRightWalls(walls);
  const double k = KernelTolerance();
  int loop = 0;
  VX_FIN_ask_loop(fin, &loop);
  const size_t count = Listed(VX_LOOP_ask_fins, loop).size();
  int at = fin;
  // The walk is bounded by the number of fins as well as by the return to the starting fin, so it
  // ends in any case.
  for (size_t i = 0; i < count; ++i) {
    const int edge = DegenFinEdge(at);
    if (edge) {
      // Reaching a line of the opposite side means that this side has ended without a
      // continuation.
      if (Has(opposite, edge)) return 0;
      int status = 0;
      AfbHelper::GetIsoStatusForVxCurve(face, edge, k, &status);
      if (status) return status == iso && AfbHelper::CheckVXEdgeOnFace(edge, walls, nullptr) ? edge : 0;
    }
    int next = 0;
    if ((forward ? VX_FIN_ask_next_in_loop(at, &next) : VX_FIN_ask_previous_in_loop(at, &next)) != 0 || !next ||
        next == fin)
      return 0;
    at = next;
  }
  return 0;
}

// Fills the empty ones of the two line slots with iso edges of the face and leaves given lines
// untouched.
void AfbFaceBlendSheetAnalyzer::FindMissingTangentHoldingLines(int face, int* miterEdges, int* lines) const {
  if (!face || (lines[0] && lines[1])) return;
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(face, &box) != 0) return;
  const double k = KernelTolerance();
  // Only a real edge can serve as the reference; a curve in a slot keeps its place but gives no
  // direction.
  const int given = IsEdge(lines[0]) ? lines[0] : IsEdge(lines[1]) ? lines[1] : 0;
  int gIso = 0;
  double gParam = 0;
  if (given) AfbHelper::GetIsoStatusForVxCurve(face, given, k, &gIso, &gParam);
  int miterIso[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
    if (miterEdges[i]) AfbHelper::GetIsoStatusForVxCurve(face, miterEdges[i], k, &miterIso[i]);
  for (int edge : Listed(VX_FACE_ask_edges, face)) {
    if (lines[0] && lines[1]) return;
    if (edge == lines[0] || edge == lines[1] || edge == miterEdges[0] || edge == miterEdges[1]) continue;
    int iso = 0;
    double param = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, edge, k, &iso, &param);
    if (!iso) continue;
    if (gIso) {
      if (iso != gIso) continue;
      // Iso status 1 is measured on the u extent of the box, otherwise on v.
      const int j = gIso == 1 ? 0 : 1;
      const double lo = box.param[j], hi = box.param[j + 2];
      const bool givenNearHi = std::fabs(hi - gParam) <= std::fabs(gParam - lo);
      const bool edgeNearHi = std::fabs(hi - param) < std::fabs(param - lo);
      const bool edgeNearLo = std::fabs(param - lo) < std::fabs(hi - param);
      // The second line must lie at the other end of the box. With an extent of 0 to 1 and the
      // given line at 0.05, an edge at 0.95 is taken and one at 0.1 is not; an edge exactly in the
      // middle is refused as well.
      if (givenNearHi ? !edgeNearLo : !edgeNearHi) continue;
    } else {
      // Without a reference, edges running in the direction of a miter edge are ruled out. The
      // first edge accepted becomes the reference for the second.
      if (iso == miterIso[0] || iso == miterIso[1]) continue;
      gIso = iso;
      gParam = param;
    }
    (lines[0] ? lines[1] : lines[0]) = edge;
  }
}

// A line shrunk to a point has no direction of its own, so it is derived from the opposite holding
// line or, failing that, from the edges of a two-edged face. The status remains 0 if the curve is
// not degenerate or neither way applies.
void AfbFaceBlendSheetAnalyzer::GetIsoStatusForDegenTangentHoldingLineVxCurve(int face, int curve,
                                                                               std::vector<int>& otherLines,
                                                                               double tolerance, int* iso,
                                                                               double* parameter) const {
  *iso = 0;
  *parameter = 0;
  VX_UVBOX_s box{};
  if (!AfbHelper::IsVxCurveDegenerate(curve, tolerance) || VX_FACE_find_uvbox(face, &box) != 0) return;
  const double k = KernelTolerance();
  if (const int other = GetOneEdgeFromTangentHoldingLines(face, otherLines)) {
    // The degenerate line takes the direction of the other one and the far end of the box: with
    // the other at 0.1 in an extent of 0 to 1, the parameter becomes 1.
    double p = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, other, k, iso, &p);
    const int j = *iso == 1 ? 0 : 1;
    const double lo = box.param[j], hi = box.param[j + 2];
    *parameter = std::fabs(hi - p) > std::fabs(p - lo) ? hi : lo;
    return;
  }
  const std::vector<int> edges = Listed(VX_FACE_ask_edges, face);
  if (edges.size() != 2) return;
  int edgeIso = 0;
  // The first edge with an iso status is enough to give the direction.
  for (int edge : edges) {
    AfbHelper::GetIsoStatusForVxCurve(face, edge, k, &edgeIso);
    if (edgeIso) break;
  }
  if (!edgeIso) return;
  const int surface = SurfaceOf(face);
  VX_INTERVAL_s interval{};
  VX_VECTOR_s p{};
  if (!surface || VX_CURVE_ask_interval(curve, &interval) != 0 ||
      VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &p) != 0)
    return;
  // The holding line runs across E: its parameter is one end of the other
  // direction's extent, the one whose surface point is nearer P.
  const int along = edgeIso == 1 ? 0 : 1, across = 1 - along;
  // The box's middle along the first direction is combined with either end of the second, giving
  // two surface points to compare with the middle of the curve.
  const double middle = 0.5 * (box.param[along] + box.param[along + 2]);
  double ends[2] = {box.param[across], box.param[across + 2]}, d[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const VX_UV_s uv = along == 0 ? VX_UV_s{middle, ends[i]} : VX_UV_s{ends[i], middle};
    VX_VECTOR_s q{};
    if (VX_SURF_eval(surface, uv, 0, 0, false, &q) != 0) return;
    // Squared distances are enough for a comparison; on a tie the high end is taken. A failed
    // evaluation returns before the status is set.
    d[i] = Distance2(p, q);
  }
  *iso = edgeIso == 1 ? 2 : 1;
  *parameter = d[0] < d[1] ? ends[0] : ends[1];
}

}  // namespace Vorn::ModlMath
