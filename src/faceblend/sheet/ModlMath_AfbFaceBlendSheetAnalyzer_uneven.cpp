// The sheet analyzer's uneven miters: the short extra edges next to a miter
// edge where the two blend faces do not meet along one cross section, the
// side of the blend each lies on, and where they reach in the loft
// parameter.

#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_uneven {

// Finds the short extra edges beside the miter edges of a blend face and stores them in the face's
// topology record, which most of the methods share. SetupUnevenMiterEdges drives the work:
// IsUnevenMiter finds up to two edges for each end, the adjusting methods reorder each stored pair
// so that slot 0 is the left side and slot 1 the right, and the loft parameters are then computed
// from the reordered pair. Detection fills the slots by loop order, not by side, so the reordering
// has to come before the parameters.
int UnevenFinEdge(int fin) {
  int edge = 0;
  if (!fin || VX_FIN_ask_edge(fin, &edge) != 0) return 0;
  return edge;
}

// The edge's vertex other than the given one (0 for a ring edge).
int UnevenOtherVertex(int edge, int vertex) {
  int v[2] = {0, 0};
  if (VX_EDGE_ask_vertices(edge, v) != 0) return 0;
  // A vertex at neither end gives the first end back, so callers pass one that IsAdjacentEdges
  // found on this edge.
  return v[0] == vertex ? v[1] : v[0];
}

bool UnevenVertexPoint(int vertex, VX_VECTOR_s& at) {
  int point = 0;
  return vertex && VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, &at) == 0;
}

}  // namespace AfbFaceBlendSheetAnalyzer_uneven

using namespace AfbFaceBlendSheetAnalyzer_uneven;
using namespace afb_sheet;

// Needs exactly two faces at the edge, both procedure faces. On each it looks at the loop
// neighbours of the miter, the previous one for slot 0 and the next one for slot 1. A finding on
// the first face ends the search, so two reported edges come from the same face. Unused slots are
// 0.
bool AfbFaceBlendSheetAnalyzer::IsUnevenMiter(int edge, int* unevenEdges) const {
  unevenEdges[0] = unevenEdges[1] = 0;
  const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge);
  if (faces.size() != 2 || !IsProcedureFace(faces[0]) || !IsProcedureFace(faces[1])) return false;
  const double k = KernelTolerance();
  bool uneven = false;
  for (int i = 0; i < 2 && !uneven && !(unevenEdges[0] && unevenEdges[1]); ++i) {
    const int face = faces[i], other = faces[1 - i];
    // In a loop of three edges, the edge beyond one neighbour is the miter's other neighbour, so
    // there is no line across to compare with.
    if (Listed(VX_FACE_ask_edges, face).size() <= 3) continue;
    const int fin = AfbHelper::FindFinOnFaceSide(edge, face);
    if (!fin) continue;
    int around[2] = {0, 0};
    VX_FIN_ask_previous_in_loop(fin, &around[0]);
    VX_FIN_ask_next_in_loop(fin, &around[1]);
    for (int slot = 0; slot < 2; ++slot) {
      const int e = UnevenFinEdge(around[slot]);
      if (!e || e == edge || IsMiterEdge(e)) continue;
      int iso = 0;
      AfbHelper::GetIsoStatusForVxCurve(face, e, k, &iso);
      if (!iso) {
        // A short edge off the iso lines whose continuation across the
        // vertex is an iso line of the other face.
        int vertex = 0;
        if (!AfbHelper::IsAdjacentEdges(e, edge, &vertex) || !vertex) continue;
        int w = 0;
        for (int oriented : Listed(VX_VERTEX_ask_oriented_edges, vertex))
          if (oriented != edge && oriented != e) {
            // The first further edge at the vertex decides; later ones are not tried.
            w = oriented;
            break;
          }
        int status = 0;
        if (w && AfbHelper::ContainedInVXFace(w, other)) AfbHelper::GetIsoStatusForVxCurve(other, w, k, &status);
        if (status) {
          uneven = true;
          unevenEdges[slot] = e;
        }
        continue;
      }
      // An iso edge shorter than the holding line across from it.
      int far = 0;
      // Steps away from the miter. From the next fin, the previous one is the miter's own fin, so
      // the walk turns round. In a loop of miter, a, b, c this gives b both from a and from c.
      VX_FIN_ask_previous_in_loop(around[slot], &far);
      if (far == fin) VX_FIN_ask_next_in_loop(around[slot], &far);
      const int h = UnevenFinEdge(far);
      if (!h) continue;
      std::vector<int> candidates;
      GetCandidateTangentHoldingLines(face, candidates);
      int hIso = 0;
      if (Has(candidates, h)) AfbHelper::GetIsoStatusForVxCurve(face, h, k, &hIso);
      // The two edges must have different iso statuses, and the comparison is strict, so equal
      // lengths do not count as uneven.
      if (hIso && hIso != iso && AfbHelper::FindEdgeLength(e) < AfbHelper::FindEdgeLength(h)) {
        unevenEdges[slot] = e;
        uneven = true;
      }
    }
  }
  // In a loop of two edges the previous and the next edge are the same one, which is reported
  // once.
  if (unevenEdges[1] == unevenEdges[0]) unevenEdges[1] = 0;
  for (int slot = 0; slot < 2; ++slot)
    if (unevenEdges[slot] && IsMiterEdge(unevenEdges[slot])) unevenEdges[slot] = 0;
  return uneven && (unevenEdges[0] || unevenEdges[1]);
}

void AfbFaceBlendSheetAnalyzer::SetupUnevenMiterEdges(int face, double tolerance) const {
  AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return;
  for (int end = 0; end < 2; ++end) {
    const int miter = end == 0 ? record->GetStartProcedureMiterEdge() : record->GetEndProcedureMiterEdge();
    int uneven[2] = {0, 0};
    if (!miter || !IsUnevenMiter(miter, uneven)) continue;
    if (end == 0) {
      record->SetStartUnevenMiterEdges(uneven);
      if (uneven[0] || uneven[1]) record->SetStartMiterFlag(AFB_miter_uneven);
    } else {
      record->SetEndUnevenMiterEdges(uneven);
      if (uneven[0] || uneven[1]) record->SetEndMiterFlag(AFB_miter_uneven);
    }
  }
  AdjustUnevenMiterEdges(face);
  // The layout is start left, start right, end left, end right, with 0 where an end has no uneven
  // edge on that side.
  double parameters[4] = {0, 0, 0, 0};
  FindUnevenMiterEdgeParameters(face, 0, tolerance, parameters);
  FindUnevenMiterEdgeParameters(face, 1, tolerance, parameters + 2);
  record->SetUnevenMiterParms(parameters);
}

void AfbFaceBlendSheetAnalyzer::AdjustUnevenMiterEdges(int face) const {
  AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return;
  for (int end = 0; end < 2; ++end) {
    const int miter = end == 0 ? record->GetStartProcedureMiterEdge() : record->GetEndProcedureMiterEdge();
    int pair[2] = {0, 0};
    if (end == 0)
      record->GetStartUnevenMiterEdges(pair);
    else
      record->GetEndUnevenMiterEdges(pair);
    if (!pair[0] && !pair[1]) continue;
    bool placed = false;
    // The first edge whose side is known places both; the other takes the opposite slot without a
    // test of its own. A pair {7, 0} with edge 7 on the right becomes {0, 7}.
    for (int slot = 0; slot < 2 && !placed; ++slot) {
      const int u = pair[slot];
      if (!u) continue;
      const int side = FindUnevenMiterSide(face, miter, u);
      if (side < 0) continue;
      const int other = pair[1 - slot];
      pair[0] = side == 1 ? u : other;
      pair[1] = side == 1 ? other : u;
      placed = true;
    }
    // No holding line settled a side, so the distance to the two walls decides.
    if (!placed) AdjustUnevenMiterEdgesByWallFaces(face, miter, pair);
    if (end == 0)
      record->SetStartUnevenMiterEdges(pair);
    else
      record->SetEndUnevenMiterEdges(pair);
  }
}

// Returns 1 for left, 2 for right and -1 when undecided. Contact with a holding line is tested
// first, left before right, so an edge touching both counts as left.
int AfbFaceBlendSheetAnalyzer::FindUnevenMiterSide(int face, int miterEdge, int unevenEdge) const {
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return -1;
  std::vector<int> left, right;
  record->GetLeftTangentHoldingLines(left);
  record->GetRightTangentHoldingLines(right);
  for (int e : left)
    if (IsEdge(e) && AfbHelper::IsAdjacentEdges(e, unevenEdge, nullptr)) return 1;
  for (int e : right)
    if (IsEdge(e) && AfbHelper::IsAdjacentEdges(e, unevenEdge, nullptr)) return 2;
  int v = 0;
  if (!miterEdge || !AfbHelper::IsAdjacentEdges(unevenEdge, miterEdge, &v) || !v) return -1;
  const int w = UnevenOtherVertex(miterEdge, v);
  // The side whose holding line touches the miter edge at the uneven
  // edge's vertex, or across at the miter's other vertex.
  for (int pass = 0; pass < 2; ++pass)
    for (int e : pass == 0 ? left : right) {
      int at = 0;
      if (!IsEdge(e) || !AfbHelper::IsAdjacentEdges(e, miterEdge, &at) || !at) continue;
      // A left line at the shared vertex gives 1. A left line at the miter's far vertex puts the
      // uneven edge opposite it and gives 2.
      if (at == v) return pass == 0 ? 1 : 2;
      if (at == w) return pass == 0 ? 2 : 1;
    }
  return -1;
}

// Measures the first edge present from its end away from the miter and files it under the nearer
// wall; the other edge gets the remaining slot. Distances of 3 to the left wall and 1 to the right
// put it in slot 1, as does a tie. Any failed step leaves the pair as it was.
void AfbFaceBlendSheetAnalyzer::AdjustUnevenMiterEdgesByWallFaces(int face, int miterEdge, int* unevenEdges) const {
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return;
  for (int slot = 0; slot < 2; ++slot) {
    const int u = unevenEdges[slot];
    if (!u) continue;
    int v = 0;
    if (!AfbHelper::IsAdjacentEdges(u, miterEdge, &v) || !v) return;
    const int walls[2] = {record->GetLeftWallFace(), record->GetRightWallFace()};
    if (!walls[0] || !walls[1]) return;
    VX_VECTOR_s p{};
    if (!UnevenVertexPoint(UnevenOtherVertex(u, v), p)) return;
    double d[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      double uv[2] = {0, 0};
      AfbHelper::ProjectVxPointToVxFace(walls[i], p, m_tol->GetG0Tol(), uv);
      VX_VECTOR_s q{};
      if (VX_SURF_eval(SurfaceOf(walls[i]), VX_UV_s{uv[0], uv[1]}, 0, 0, false, &q) != 0) return;
      d[i] = Distance2(p, q);
    }
    const int other = unevenEdges[1 - slot];
    unevenEdges[0] = d[0] >= d[1] ? other : u;
    unevenEdges[1] = d[0] >= d[1] ? u : other;
    return;
  }
}

void AfbFaceBlendSheetAnalyzer::FindUnevenMiterEdgeParameters(int face, int end, double tolerance,
                                                              double* parameters) const {
  // Cleared first, so that an early return or a skipped slot reports 0.
  parameters[0] = parameters[1] = 0;
  const AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  if (!record) return;
  const int miter = end == 0 ? record->GetStartProcedureMiterEdge() : record->GetEndProcedureMiterEdge();
  int pair[2] = {0, 0};
  if (end == 0)
    record->GetStartUnevenMiterEdges(pair);
  else
    record->GetEndUnevenMiterEdges(pair);
  if (!miter || (!pair[0] && !pair[1])) return;
  const int k = record->GetLoftDirection() == AFB_loft_u ? 0 : 1;
  for (int slot = 0; slot < 2; ++slot) {
    int v = 0;
    // IsUnevenMiter may have taken the edge from the face across the miter. Such an edge is not on
    // this face, and its slot keeps 0.
    if (!pair[slot] || !AfbHelper::ContainedInVXFace(pair[slot], face) ||
        !AfbHelper::IsAdjacentEdges(pair[slot], miter, &v) || !v)
      continue;
    VX_VECTOR_s p{};
    if (!UnevenVertexPoint(UnevenOtherVertex(pair[slot], v), p)) continue;
    double uv[2] = {0, 0};
    // The end away from the miter is projected, since it marks how far the edge reaches along the
    // loft.
    AfbHelper::ProjectVxPointToVxFace(face, p, tolerance, uv);
    parameters[slot] = uv[k];
  }
}

}  // namespace Vorn::ModlMath
