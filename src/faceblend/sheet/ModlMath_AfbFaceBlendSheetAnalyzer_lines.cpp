// The sheet analyzer's tangent holding lines: the edges of a blend face
// where the ball touches each wall, their wall faces, their iso parameters
// and the face's loft direction.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbFaceBlendSheetAnalyzer_lines {

// The two loop types FindOneTangentHoldingLine accepts for its walk. The first loop of either type
// is used, and a face with neither falls back to its first listed loop.
constexpr int kLinesLoopOuter = 5412;
constexpr int kLinesLoopWinding = 5416;

// Null fins and kernel failures both give 0, which callers compare or skip as "no edge".
int LinesFinEdge(int fin) {
  int edge = 0;
  if (!fin || VX_FIN_ask_edge(fin, &edge) != 0) return 0;
  return edge;
}

// Measures the edge's curve over the edge's own interval, not the whole curve. A failed query
// gives 0, so an edge that can't be measured loses the length comparison in
// FindOneTangentHoldingLine to one that can.
double LinesEdgeLength(int edge) {
  const int curve = AfbHelper::GetVXCurveFromVXEdge(edge);
  VX_INTERVAL_s interval{};
  int c = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  logical sense = true;
  double length = 0;
  if (!curve || VX_EDGE_ask_geometry(edge, true, &c, &kind, ends, &interval, &sense) != 0 ||
      VX_CURVE_find_length(curve, interval, &length) != 0)
    return 0;
  return length;
}

// Keeps the order of both lists and skips entries already in the target, so merging two sides
// can't list an edge twice.
void LinesAppendMissing(std::vector<int>& to, const std::vector<int>& from) {
  for (int e : from)
    if (!afb_sheet::Has(to, e)) to.push_back(e);
}

}  // namespace AfbFaceBlendSheetAnalyzer_lines

using namespace AfbFaceBlendSheetAnalyzer_lines;
using namespace afb_sheet;

// Stores the lines first, then the walls. The walls start at 0 because the search below fills them
// only when one is still 0; the tracking data is consulted just for faces that are left without a
// wall on some side.
void AfbFaceBlendSheetAnalyzer::ExtractTangentHoldingLines(int face, AfbBlendFaceTopology* record) {
  if (!face || !record) return;
  std::vector<int> left, right;
  int walls[2] = {0, 0};
  GetTangentHoldingLines(face, left, right, walls);
  record->SetLeftTangentHoldingLines(left);
  record->SetRightTangentHoldingLines(right);
  if (!walls[0] || !walls[1]) FindMissingWallFacesFromVXTrackData(face, walls);
  record->SetLeftWallFace(walls[0]);
  record->SetRightWallFace(walls[1]);
}

void AfbFaceBlendSheetAnalyzer::GetTangentHoldingLines(int face, std::vector<int>& left, std::vector<int>& right,
                                                       int* walls) {
  // The search appends to these lists and picks its stages by whether they are empty, so stale
  // entries would suppress whole stages.
  left.clear();
  right.clear();
  GetTangentHoldingLinesWorkHorse(face, left, right, walls);
}

// Slot i belongs to adjacent face i and is 0 when no edge is shared with it. If both neighbours
// are the same face, sharing edges 5 and 8, the first slot takes 5 and the second skips 5 and
// takes 8.
void AfbFaceBlendSheetAnalyzer::MiterPair(int face, int miters[2]) const {
  miters[0] = miters[1] = 0;
  int adjacent[2] = {0, 0};
  GetAdjacentBlendFace(face, adjacent);
  std::vector<int> shared;
  GetVXMiterEdge(face, adjacent[0], shared);
  if (!shared.empty()) miters[0] = shared[0];
  GetVXMiterEdge(face, adjacent[1], shared);
  for (int e : shared)
    if (e != miters[0]) {
      miters[1] = e;
      break;
    }
}

// Runs from the most specific search to the most general: the two-edge case, then iso edges or a
// walk from the miters, then the missing-line search. After that it extends each side and handles
// the triangle case. Sides are provisional until SwitchTangentHoldingLines has compared them with
// the wall faces.
void AfbFaceBlendSheetAnalyzer::GetTangentHoldingLinesWorkHorse(int face, std::vector<int>& left,
                                                                std::vector<int>& right, int* walls) {
  if (!face) return;
  const double k = KernelTolerance();
  int m[2];
  MiterPair(face, m);
  std::vector<int> leftWalls, rightWalls;
  m_walls->GetLeftWalls(leftWalls);
  m_walls->GetRightWalls(rightWalls);
  std::vector<int> miters;
  for (int e : m)
    if (e) miters.push_back(e);
  GetTangentHoldingLinesFromTwoEdgeVxFace(face, miters, left, right);
  if (left.empty() || right.empty()) {
    // Without miters there is no corner to start a walk from, so each edge is tested against the
    // walls instead. An edge must be a candidate, lie on an iso line and touch walls of one side
    // only; an edge lying on both sides settles nothing and is skipped.
    if (!m[0] && !m[1]) {
      std::vector<int> candidates;
      GetCandidateTangentHoldingLines(face, candidates);
      for (int edge : Listed(VX_FACE_ask_edges, face)) {
        if (!left.empty() && !right.empty()) break;
        if (!Has(candidates, edge)) continue;
        int iso = 0;
        AfbHelper::GetIsoStatusForVxCurve(face, edge, k, &iso);
        if (!iso) continue;
        const bool onLeft = AfbHelper::CheckVXEdgeOnFace(edge, leftWalls, nullptr);
        const bool onRight = AfbHelper::CheckVXEdgeOnFace(edge, rightWalls, nullptr);
        if (left.empty() && onLeft && !onRight && !Has(right, edge))
          left.push_back(edge);
        else if (right.empty() && onRight && !onLeft && !Has(left, edge))
          right.push_back(edge);
      }
    } else {
      FindTangentHoldingLinesWithMiterEdges(face, left, right);
    }
  }
  int found[2] = {0, 0};
  found[0] = FindWallFace(face, left, GetOneEdgeFromTangentHoldingLines(face, right), 0);
  // The first wall is passed in so that an ambiguous tracking record resolves to a different face
  // for the right side. If both sides still give the same face, the right one is zeroed, since one
  // wall can't hold both lines.
  found[1] = FindWallFace(face, right, GetOneEdgeFromTangentHoldingLines(face, left), found[0]);
  if (found[1] == found[0]) found[1] = 0;
  SwitchTangentHoldingLines(found, left, right);
  if (left.empty() || right.empty()) {
    int lines[2] = {left.empty() ? 0 : left[0], right.empty() ? 0 : right[0]};
    // Remembers which sides already had a line before the call, so that only empty sides take a
    // result from it.
    const int given[2] = {lines[0], lines[1]};
    FindMissingTangentHoldingLines(face, m, lines);
    if (!given[0] && lines[0]) left.push_back(lines[0]);
    if (!given[1] && lines[1]) right.push_back(lines[1]);
  }
  // Extension along each side: edges continuing a holding-line edge.
  for (int side = 0; side < 2; ++side) {
    std::vector<int>& list = side == 0 ? left : right;
    int iso = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, GetOneEdgeFromTangentHoldingLines(face, list), k, &iso);
    // Indexes rather than iterates, because the list grows inside the loop and push_back may move
    // its storage. Appended edges are visited in turn, so a chain of several pieces is followed to
    // its end; the membership tests on both lists stop it from going round a closed chain forever.
    for (size_t i = 0; i < list.size(); ++i) {
      if (!IsEdge(list[i])) continue;
      int adjacent[2] = {0, 0};
      FindAdjacentTangentHoldingLine(face, iso, side == 0, list[i], left, right, adjacent);
      for (int a : adjacent)
        if (a && !Has(left, a) && !Has(right, a)) list.push_back(a);
    }
  }
  GetTangentHoldingLinesFromTriangleVxFace(face, left, right);
  if (left.empty() && right.empty()) return;
  if (walls && (!walls[0] || !walls[1])) {
    // The walls are looked up again because the extension and triangle steps may have changed the
    // lists. Walls that the caller passed in complete are left alone.
    walls[0] = FindWallFace(face, left, GetOneEdgeFromTangentHoldingLines(face, right), 0);
    walls[1] = FindWallFace(face, right, GetOneEdgeFromTangentHoldingLines(face, left), walls[0]);
    if (walls[1] == walls[0]) walls[1] = 0;
    SwitchTangentHoldingLines(walls, left, right);
  }
}

// Gathers candidates from the tracking records and from neighbouring wall faces, and falls back to
// the face's outer edges only if both find nothing. The list can hold an edge twice, which does no
// harm to callers that only test membership.
void AfbFaceBlendSheetAnalyzer::GetCandidateTangentHoldingLines(int face, std::vector<int>& candidates) const {
  candidates.clear();
  std::vector<int> tracked;
  std::vector<VX_TOPOL_array_s> records;
  if (m_sheet) m_sheet->GetTrackingData(tracked, records);
  for (size_t i = 0; i < tracked.size(); ++i) {
    if (!IsEdge(tracked[i]) || !AfbHelper::ContainedInVXFace(tracked[i], face)) continue;
    bool left = false, right = false;
    for (int j = 0; records[i].topols && j < records[i].n_topols; ++j) {
      left = left || IsLeftWall(records[i].topols[j]);
      right = right || IsRightWall(records[i].topols[j]);
    }
    // The record must name walls of exactly one side. Two left walls qualify; a left and a right
    // wall together don't, as the edge could then belong to either line.
    if (left != right) candidates.push_back(tracked[i]);
  }
  std::vector<int> leftWalls, rightWalls;
  m_walls->GetLeftWalls(leftWalls);
  m_walls->GetRightWalls(rightWalls);
  FindTangentLineCandidatesForTrimAndAttach(face, leftWalls, rightWalls, candidates);
  if (!candidates.empty()) return;
  std::vector<int> sheetFaces;
  if (m_sheet) m_sheet->GetBlendSheetFaces(sheetFaces);
  for (int edge : Listed(VX_FACE_ask_edges, face)) {
    const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge);
    // Edges between two faces of the sheet are junctions inside the blend and can't touch a wall.
    // Edges with a single face stay in.
    if (faces.size() == 2 && Has(sheetFaces, faces[0]) && Has(sheetFaces, faces[1])) continue;
    candidates.push_back(edge);
  }
}

// Appends to the candidates without clearing them, so tracked edges found earlier survive. Here
// the blend is already joined to its walls: an edge counts when the face across it resolves to an
// original left or right wall.
void AfbFaceBlendSheetAnalyzer::FindTangentLineCandidatesForTrimAndAttach(int face, std::vector<int>& leftWalls,
                                                                          std::vector<int>& rightWalls,
                                                                          std::vector<int>& candidates) const {
  for (int edge : Listed(VX_FACE_ask_edges, face)) {
    const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge);
    if (faces.size() != 2) continue;
    const int other = faces[0] == face ? faces[1] : faces[0];
    if (FindOriginalWallFace(other, leftWalls) || FindOriginalWallFace(other, rightWalls)) candidates.push_back(edge);
  }
}

// Walks the loop both ways from one miter, the first if present, otherwise the second. Forward is
// filed as left and backward as right, which is only a guess that the caller corrects from the
// walls. If both walks end on the same edge, it is kept on the left alone.
void AfbFaceBlendSheetAnalyzer::FindTangentHoldingLinesWithMiterEdges(int face, std::vector<int>& left,
                                                                      std::vector<int>& right) const {
  int m[2];
  MiterPair(face, m);
  const int side = m[0] ? 0 : m[1] ? 1 : -1;
  if (side < 0) return;
  const int l = FindOneTangentHoldingLine(face, side, m, true);
  const int r = FindOneTangentHoldingLine(face, side, m, false);
  if (l) left.push_back(l);
  if (r && r != l) right.push_back(r);
}

// Starts at the miter's fin and steps round the loop, ignoring edges until the first candidate on
// an iso line. It collects at most two consecutive ones and returns the longer. For miter, notch,
// A of length 3, B of length 5, it skips the notch and returns B.
int AfbFaceBlendSheetAnalyzer::FindOneTangentHoldingLine(int face, int side, int* miterEdges, bool forward) const {
  std::vector<int> candidates;
  GetCandidateTangentHoldingLines(face, candidates);
  if (candidates.empty()) return 0;
  const std::vector<int> loops = Listed(VX_FACE_ask_loops, face);
  if (loops.empty()) return 0;
  int loop = loops[0];
  for (int l : loops) {
    int type = 0;
    if (VX_LOOP_ask_type(l, &type) == 0 && (type == kLinesLoopOuter || type == kLinesLoopWinding)) {
      loop = l;
      break;
    }
  }
  const std::vector<int> fins = Listed(VX_LOOP_ask_fins, loop);
  const int miter = miterEdges[side], otherMiter = miterEdges[1 - side];
  int fin = 0;
  for (int f : fins)
    if (LinesFinEdge(f) == miter) fin = f;
  if (!fin || fins.empty()) return 0;
  const double k = KernelTolerance();
  std::vector<int> taken;
  // The face's edge count bounds the walk, so it ends even if no stopping edge is met.
  const size_t steps = Listed(VX_FACE_ask_edges, face).size();
  for (size_t i = 0; i < steps && taken.size() < 2; ++i) {
    int next = 0;
    if ((forward ? VX_FIN_ask_next_in_loop(fin, &next) : VX_FIN_ask_previous_in_loop(fin, &next)) != 0 || !next) break;
    fin = next;
    const int edge = LinesFinEdge(fin);
    // Reaching either miter means this side is exhausted; going on would pick up the line of the
    // opposite side.
    if (edge == miter || (otherMiter && edge == otherMiter)) break;
    int iso = 0;
    if (Has(candidates, edge)) AfbHelper::GetIsoStatusForVxCurve(face, edge, k, &iso);
    if (iso)
      taken.push_back(edge);
    else if (!taken.empty())
      break;
  }
  if (taken.empty()) return 0;
  if (taken.size() == 1) return taken[0];
  int longer = LinesEdgeLength(taken[1]) > LinesEdgeLength(taken[0]) ? taken[1] : taken[0];
  // A miter edge may also lie on an iso line and be the longer of the two, so the other edge is
  // preferred then.
  if (IsMiterEdge(longer)) longer = longer == taken[0] ? taken[1] : taken[0];
  return longer;
}

// Looks at the fins just before and after the edge in its loop; slot 0 is the previous edge, slot
// 1 the next, and 0 means no continuation. A neighbour continues the line if it has the same
// nonzero iso status, or if it has none and passes the notch test.
void AfbFaceBlendSheetAnalyzer::FindAdjacentTangentHoldingLine(int face, int iso, bool isLeft, int edge,
                                                               std::vector<int>& left, std::vector<int>& right,
                                                               int* adjacent) const {
  adjacent[0] = adjacent[1] = 0;
  std::vector<int> sheetFaces;
  if (m_sheet) m_sheet->GetBlendSheetFaces(sheetFaces);
  int on = 0;
  for (int f : Listed(VX_EDGE_ask_faces, edge))
    if (Has(sheetFaces, f)) {
      on = f;
      break;
    }
  // The fin has to be the one on the blend sheet's side. The fin on the other side belongs to
  // another face's loop and would lead to unrelated neighbours.
  const int fin = AfbHelper::FindFinOnFaceSide(edge, on);
  if (!fin) return;
  const double k = KernelTolerance();
  int around[2] = {0, 0};
  VX_FIN_ask_previous_in_loop(fin, &around[0]);
  VX_FIN_ask_next_in_loop(fin, &around[1]);
  for (int i = 0; i < 2; ++i) {
    const int e = LinesFinEdge(around[i]);
    int status = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, e, k, &status);
    if (!e || e == edge) continue;
    // A short edge off the iso lines is a notch when the line goes on past it.
    if ((iso && status == iso) || (!status && IsNotchEdge(face, isLeft, i == 1, iso, around[i], left, right)))
      adjacent[i] = e;
  }
}

// Makes lists and walls agree with the analyzer's left and right wall sets. Walls {R, L} become
// {L, R} with the lists exchanged, and {0, L} becomes {L, 0}. A wall in neither set loses its
// entry and its list. Lists and walls must move together, or a line would end up recorded against
// the wrong wall.
void AfbFaceBlendSheetAnalyzer::SwitchTangentHoldingLines(int* walls, std::vector<int>& left,
                                                          std::vector<int>& right) const {
  int& wL = walls[0];
  int& wR = walls[1];
  if (wL && !IsLeftWall(wL)) {
    if (!IsRightWall(wL)) {
      left.clear();
      wL = 0;
      return;
    }
    std::swap(left, right);
    std::swap(wL, wR);
    // After the exchange the left slot holds what was the right wall. If that is not a left wall
    // either, both lines were on right walls: the same wall merges the lists, while different ones
    // keep only the line now on the right.
    if (wL && !IsLeftWall(wL)) {
      if (IsRightWall(wL) && wL == wR) LinesAppendMissing(right, left);
      left.clear();
      wL = 0;
    }
    return;
  }
  if (!wR || IsRightWall(wR)) return;
  if (!IsLeftWall(wR)) {
    right.clear();
    wR = 0;
    return;
  }
  // The right wall is really a left one. With the left slot free, line and wall simply move over;
  // with the same wall in both, the lists merge; with two different left walls, {L1, L2} becomes
  // {L1, 0} and the right list is dropped.
  if (!wL) {
    std::swap(left, right);
    std::swap(wL, wR);
  } else if (wL == wR) {
    LinesAppendMissing(left, right);
    right.clear();
    wR = 0;
  } else {
    right.clear();
    wR = 0;
  }
}

// Tries the exact sources for each line first: the face across the edge, then the tracking record.
// Only when no line gives a wall does it test the edges geometrically against the wall faces, left
// walls before right. Entries that are not edges are skipped, and 0 means no wall.
int AfbFaceBlendSheetAnalyzer::FindWallFace(int face, std::vector<int>& lines, int otherEdge, int otherWall) const {
  if (lines.empty()) return 0;
  for (int entry : lines) {
    if (!IsEdge(entry)) continue;
    int wall = 0;
    FindWallFaceForTrimAndAttach(face, entry, wall);
    if (!wall) wall = GetWallFaceFromTangentHoldingLine(entry, otherEdge, otherWall);
    if (wall) return wall;
  }
  std::vector<int> leftWalls, rightWalls;
  m_walls->GetLeftWalls(leftWalls);
  m_walls->GetRightWalls(rightWalls);
  for (const std::vector<int>* walls : {&leftWalls, &rightWalls})
    for (int entry : lines) {
      int wall = 0;
      if (IsEdge(entry) && AfbHelper::CheckVXEdgeOnFace(entry, *walls, &wall)) return wall;
    }
  return 0;
}

void AfbFaceBlendSheetAnalyzer::FindWallFaceForTrimAndAttach(int face, int edge, int& wall) const {
  wall = 0;
  const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge);
  if (faces.size() != 2) return;
  const int other = faces[0] == face ? faces[1] : faces[0];
  if (IsLeftWall(other) || IsRightWall(other)) wall = other;
}

// A single candidate is returned even if it equals the other side's wall, which is why callers
// compare the two results. With candidates {A, B} and A taken by the other side, B is returned; if
// the other wall is unknown, the other edge's sole candidate plays that part. Failing both, the
// first candidate wins.
int AfbFaceBlendSheetAnalyzer::GetWallFaceFromTangentHoldingLine(int edge, int otherEdge, int otherWall) const {
  std::vector<int> candidates;
  GetWallFaceCandidatesFromTangentHoldingLine(edge, candidates);
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) return candidates[0];
  if (otherWall) {
    for (int c : candidates)
      if (c != otherWall) return c;
    return 0;
  }
  if (otherEdge) {
    std::vector<int> others;
    GetWallFaceCandidatesFromTangentHoldingLine(otherEdge, others);
    if (others.size() == 1)
      for (int c : candidates)
        if (c != others[0]) return c;
  }
  return candidates[0];
}

void AfbFaceBlendSheetAnalyzer::GetWallFaceCandidatesFromTangentHoldingLine(int edge, std::vector<int>& walls) const {
  walls.clear();
  VX_TOPOL_array_s record{};
  if (!TrackingRecordOf(edge, record)) return;
  // A record with a single entry is accepted for being a face, without checking the wall sets;
  // SwitchTangentHoldingLines later discards it if it is in neither. Longer records keep only
  // known walls.
  if (record.n_topols == 1) {
    int kind = 0;
    if (VX_ENTITY_ask_class(record.topols[0], &kind) == 0 && kind == VX_CLASS_face) walls.push_back(record.topols[0]);
    return;
  }
  for (int i = 0; i < record.n_topols; ++i)
    if (IsLeftWall(record.topols[i]) || IsRightWall(record.topols[i])) walls.push_back(record.topols[i]);
}

// Returns the first entry that is an edge on an iso line of the face. That edge stands for the
// whole side when its iso status or wall is needed; 0 means the list holds none.
int AfbFaceBlendSheetAnalyzer::GetOneEdgeFromTangentHoldingLines(int face, std::vector<int>& lines) const {
  const double k = KernelTolerance();
  for (int entry : lines) {
    if (!IsEdge(entry)) continue;
    int iso = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, entry, k, &iso);
    if (iso) return entry;
  }
  return 0;
}

// Reads the stored lists, so the lines must have been recorded on the face beforehand. Iso status
// 1 means constant u: the line is then located by its u value and the loft runs along v; otherwise
// the roles are reversed.
void AfbFaceBlendSheetAnalyzer::GetTangentHoldingLinesParameters(int face, double tolerance) {
  AfbBlendFaceTopology* record = GetBlendFaceTopology(face);
  VX_UVBOX_s box{};
  if (!record || VX_FACE_find_uvbox(face, &box) != 0) return;
  std::vector<int> lists[2];
  record->GetLeftTangentHoldingLines(lists[0]);
  record->GetRightTangentHoldingLines(lists[1]);
  int isoOf[2] = {1, 1};
  double parm[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    if (lists[side].empty()) continue;
    const int edge = GetOneEdgeFromTangentHoldingLines(face, lists[side]);
    if (edge) {
      AfbHelper::GetIsoStatusForVxCurve(face, edge, tolerance, &isoOf[side], &parm[side]);
    } else {
      // No entry is an edge on an iso line, so the first entry that is not an edge, a curve shrunk
      // to a point, is placed with the help of the opposite side's lines.
      for (int entry : lists[side])
        if (!IsEdge(entry)) {
          GetIsoStatusForDegenTangentHoldingLineVxCurve(face, entry, lists[1 - side], tolerance, &isoOf[side],
                                                         &parm[side]);
          break;
        }
    }
    // Status 0 is no direction, so it is replaced by the default of constant u.
    if (!isoOf[side]) isoOf[side] = 1;
  }
  // The farther box end in the across parameter (the lower one on ties).
  const auto farther = [&](int iso, double p) {
    const int k = iso == 1 ? 0 : 1;
    const double lo = box.param[k], hi = box.param[k + 2];
    return std::fabs(hi - p) > std::fabs(p - lo) ? hi : lo;
  };
  // The left line decides the loft direction whenever there is one; the right line decides only if
  // it stands alone. A side without lines gets the box end farther from the known line. With both
  // lists empty the record is unchanged.
  if (!lists[0].empty()) {
    record->SetLoftDirection(isoOf[0] == 1 ? AFB_loft_v : AFB_loft_u);
    record->SetLeftTangentHoldingLineParm(parm[0]);
    if (lists[1].empty()) record->SetRightTangentHoldingLineParm(farther(isoOf[0], parm[0]));
  }
  if (!lists[1].empty()) {
    record->SetRightTangentHoldingLineParm(parm[1]);
    if (lists[0].empty()) {
      record->SetLoftDirection(isoOf[1] == 1 ? AFB_loft_v : AFB_loft_u);
      record->SetLeftTangentHoldingLineParm(farther(isoOf[1], parm[1]));
    }
  }
}

}  // namespace Vorn::ModlMath
