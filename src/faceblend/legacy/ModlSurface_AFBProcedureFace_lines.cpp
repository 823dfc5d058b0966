// Tangent holding lines of a procedure face: the edges along which the
// blend touches its left and right walls, found from the track data, the
// face's iso lines and its miter edges, with zero-length lines at the
// corners of two- and three-sided faces, and the wall faces they rest on.

#include <algorithm>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBProcedureFace_lines {

using ModlMath::AfbHelper;

// Sorts the edges of a blend face into a left and a right list of lines lying on the wall faces,
// and finds the wall behind each list. The work horse tries the two-edge case, then a walk from a
// miter edge or a scan of candidates, puts the lists on their proper sides, fills gaps and extends
// both lists along the loop. The lists mix edges of the face with lines created here for corners,
// so several steps test the class of an entry first. Zero stands for "none" or "failed" in the
// tags passed around, and an iso status of zero for an edge that does not follow a face parameter.
std::vector<int> LinesList(int (*ask)(int, int*, int**), int entity) { return AFBUtility::KernelList(ask, entity); }

bool LinesHas(const std::vector<int>& list, int tag) { return AfbHelper::ContainedInVXVector(tag, list); }

int LinesClassOf(int entity) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return 0;
  return kind;
}

bool LinesIsEdge(int entity) { return LinesClassOf(entity) == VX_CLASS_edge; }

// Gives 0 when the edge is not an iso line of the face. Status 1 means constant u, as the choice
// of box entries in FindMissingTangentHoldingLines shows. The tolerance is scaled by pxsfac[0]
// because the kernel works in its own units.
int LinesIso(int face, int edge) {
  int status = 0;
  AfbHelper::GetIsoStatusForVxCurve(face, edge, srfc1[0] * pxsfac[0], &status);
  return status;
}

int LinesEdgeOfFin(int fin) {
  int edge = 0;
  if (!fin || VX_FIN_ask_edge(fin, &edge) != 0) return 0;
  return edge;
}

// A failed step gives 0, and LinesEdgeOfFin and LinesLoopOf turn a zero fin into 0 again, so walks
// can chain these calls and test the end result once.
int LinesStep(int fin, bool forward) {
  int next = 0;
  if (!fin) return 0;
  const int code = forward ? VX_FIN_ask_next_in_loop(fin, &next) : VX_FIN_ask_previous_in_loop(fin, &next);
  return code == 0 ? next : 0;
}

int LinesLoopOf(int fin) {
  int loop = 0;
  if (!fin || VX_FIN_ask_loop(fin, &loop) != 0) return 0;
  return loop;
}

int LinesFaceOfLoop(int loop) {
  int face = 0;
  if (!loop || VX_LOOP_ask_face(loop, &face) != 0) return 0;
  return face;
}

// An edge whose curve or length cannot be had counts as length 0, so it loses to a measurable one
// when FindOneTangentHoldingLine picks the longer of two.
double LinesLength(int edge) {
  const int curve = AfbHelper::GetVXCurveFromVXEdge(edge);
  VX_INTERVAL_s interval{};
  double length = 0;
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0 || VX_CURVE_find_length(curve, interval, &length) != 0)
    return 0;
  return length;
}

// A zero-length or straight line between two part-unit points.
int LinesMakeLine(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  const double p0[3] = {a.x * pxsfac[0], a.y * pxsfac[0], a.z * pxsfac[0]};
  const double p1[3] = {b.x * pxsfac[0], b.y * pxsfac[0], b.z * pxsfac[0]};
  return AfbHelper::CreateLineBCurve(p0, p1, 3);
}

void LinesAppendNew(std::vector<int>& list, int tag) {
  if (!LinesHas(list, tag)) list.push_back(tag);
}

}  // namespace ModlSurface_AFBProcedureFace_lines

using namespace ModlSurface_AFBProcedureFace_lines;

// Slot 0 belongs to the previous procedure face and slot 1 to the next, and either may stay 0, so
// callers must not take slot 0 as filled when slot 1 is.
void AFBProcedureFace::FindMiterEdges(int face, int miterEdges[2]) const {
  miterEdges[0] = miterEdges[1] = 0;
  int neighbours[2] = {0, 0};
  GetAdjacentProcedureFace(face, neighbours);
  std::vector<int> shared;
  GetVXMiterEdge(face, neighbours[0], shared);
  if (!shared.empty()) miterEdges[0] = shared[0];
  GetVXMiterEdge(face, neighbours[1], shared);
  // Two faces closing a ring are each other's neighbour on both sides, so both queries return the
  // same edges. Skipping the edge already in slot 0 makes slot 1 the other shared edge: with
  // shared edges 31 and 32 the result is {31, 32}.
  for (int e : shared)
    if (e != miterEdges[0]) {
      miterEdges[1] = e;
      break;
    }
}

void AFBProcedureFace::GetTangentHoldingLines(const Lines& leftWalls, const Lines& rightWalls, int face,
                                              Lines& leftLines, Lines& rightLines, int walls[2]) const {
  // Lists that are both filled are kept as a finished result. If just one is filled it is thrown
  // away too, since the two sides are worked out together.
  if (!leftLines.empty() && !rightLines.empty()) return;
  leftLines.clear();
  rightLines.clear();
  GetTangentHoldingLinesWorkHorse(leftWalls, rightWalls, face, leftLines, rightLines, walls);
}

// Works on local lists and copies them out at the end, so an early return leaves the outputs
// empty. The walls array is both input and output: a pair that is already complete is left as it
// is.
void AFBProcedureFace::GetTangentHoldingLinesWorkHorse(const Lines& leftWalls, const Lines& rightWalls, int face,
                                                       Lines& leftOut, Lines& rightOut, int walls[2]) const {
  leftOut.clear();
  rightOut.clear();
  if (!face) return;
  Lines left, right;
  int miter[2];
  FindMiterEdges(face, miter);
  Lines miters;
  for (int e : miter)
    if (e) miters.push_back(e);
  GetTangentHoldingLinesFromTwoEdgeVxFace(face, leftWalls, rightWalls, miters, left, right);
  if (left.empty() || right.empty()) {
    if (!miters.empty()) {
      FindTangentHoldingLinesWithMiterEdges(face, leftWalls, rightWalls, left, right);
    } else {
      Lines candidates;
      GetCandidateTangentHoldingLines(face, leftWalls, rightWalls, candidates);
      for (int edge : LinesList(VX_FACE_ask_edges, face)) {
        if (!LinesHas(candidates, edge) || LinesIso(face, edge) == 0) continue;
        int on = 0;
        // An edge may lie on walls of both sides. The left side is asked first, and the check
        // against the other list keeps such an edge from being entered twice.
        if (left.empty() && AfbHelper::CheckVXEdgeOnFace(edge, leftWalls, &on) && !LinesHas(right, edge))
          left.push_back(edge);
        if (right.empty() && AfbHelper::CheckVXEdgeOnFace(edge, rightWalls, &on) && !LinesHas(left, edge))
          right.push_back(edge);
        if (!left.empty() && !right.empty()) break;
      }
    }
  }
  // These walls are provisional and serve to put the two lists on the right sides before anything
  // is added. The left lookup runs with no known opposite wall, the right one with the wall just
  // found.
  int first[2] = {0, 0};
  first[0] = FindWallFace(face, left, GetOneEdgeFromTangentHoldingLines(face, right), first[1], leftWalls, rightWalls);
  first[1] = FindWallFace(face, right, GetOneEdgeFromTangentHoldingLines(face, left), first[0], leftWalls, rightWalls);
  // A line with a single wall candidate returns it even when the other side already has it.
  // Dropping the second copy stops SwitchTangentHoldingLines from merging both lists into one.
  if (first[1] == first[0]) first[1] = 0;
  SwitchTangentHoldingLines(leftWalls, rightWalls, first, left, right);

  // The first entry of each list acts as the known line, and 0 marks the side to be found. A found
  // edge is copied back just to a list that is still empty.
  int missing[2] = {left.empty() ? 0 : left[0], right.empty() ? 0 : right[0]};
  if (!missing[0] || !missing[1]) {
    FindMissingTangentHoldingLines(face, miter, missing);
    if (missing[0] && left.empty()) left.push_back(missing[0]);
    if (missing[1] && right.empty()) right.push_back(missing[1]);
  }
  for (int side = 0; side < 2; ++side) {
    Lines& own = side == 0 ? left : right;
    const Lines& other = side == 0 ? right : left;
    // The iso direction of the side is taken once, before the list grows, so that edges added
    // later are measured against the same direction.
    const int status = LinesIso(face, GetOneEdgeFromTangentHoldingLines(face, own));
    // The list grows while it is walked, so added edges are visited in their turn and the chain
    // spreads along the loop. The index and the copied entry stay valid when push_back
    // reallocates. An edge already in either list is not added again, which is what ends the loop.
    for (size_t i = 0; i < own.size(); ++i) {
      const int entry = own[i];
      if (!LinesIsEdge(entry)) continue;
      int out[2] = {0, 0};
      FindAdjacentTangentHoldingLine(face, leftWalls, rightWalls, status, side == 0, entry, left, right, out);
      for (int e : out)
        if (e && !LinesHas(own, e) && !LinesHas(other, e)) own.push_back(e);
    }
  }
  // This has to follow the extension above, because it counts the edges that neither list has
  // claimed.
  GetTangentHoldingLinesFromTriangleVxFace(face, left, right);
  if (left.empty() && right.empty()) return;
  // One missing wall causes both to be looked up again, the left one with the caller's right wall
  // as the one to avoid. The lists may change sides once more here, so they are copied out
  // afterwards.
  if (!walls[0] || !walls[1]) {
    walls[0] = FindWallFace(face, left, GetOneEdgeFromTangentHoldingLines(face, right), walls[1], leftWalls,
                            rightWalls);
    walls[1] = FindWallFace(face, right, GetOneEdgeFromTangentHoldingLines(face, left), walls[0], leftWalls,
                            rightWalls);
    SwitchTangentHoldingLines(leftWalls, rightWalls, walls, left, right);
  }
  leftOut.insert(leftOut.end(), left.begin(), left.end());
  rightOut.insert(rightOut.end(), right.begin(), right.end());
}

// Handles a face bounded by exactly two edges. Either the two edges are themselves the lines, or
// they run across the blend and the lines shrink to the points where they meet. Periodic faces are
// left to the other searches.
void AFBProcedureFace::GetTangentHoldingLinesFromTwoEdgeVxFace(int face, const Lines& leftWalls,
                                                               const Lines& rightWalls, const Lines& miterEdges,
                                                               Lines& leftLines, Lines& rightLines) const {
  if (!face) return;
  int uPeriodic = 0, vPeriodic = 0;
  if (VX_FACE_is_periodic(face, &uPeriodic, &vPeriodic) != 0 || uPeriodic == VX_PARAM_periodic_yes_c ||
      vPeriodic == VX_PARAM_periodic_yes_c)
    return;
  bool ok = false;
  int n = 0;
  KernelArray<int> listed;
  ok = VX_FACE_ask_edges(face, &n, listed.out()) == 0 && listed.get();
  if (!ok || n != 2) return;
  const int edges[2] = {listed.get()[0], listed.get()[1]};
  int chosen = 0;
  // A miter edge runs across the blend, so finding one settles that the lines are the two corners
  // at its ends.
  for (int e : edges)
    if (LinesHas(miterEdges, e)) {
      chosen = e;
      break;
    }
  if (!chosen) {
    Lines candidates;
    GetCandidateTangentHoldingLines(face, leftWalls, rightWalls, candidates);
    if (candidates.size() >= 2) {
      const int s0 = LinesIso(face, candidates[0]);
      // Two candidates following the same parameter face each other across the blend, so the edges
      // are the two lines. With statuses 1 and 1 the edges are used; with 1 and 2, or with 0
      // first, the corners are.
      if (s0 != 0 && s0 == LinesIso(face, candidates[1])) {
        leftLines.push_back(edges[0]);
        rightLines.push_back(edges[1]);
        return;
      }
    }
    chosen = edges[0];
  }
  VX_VECTOR_s start{}, end{};
  if (!AfbHelper::FindSeedpointsFromVxEdge(chosen, start, end)) return;
  // Start and end are the same point, giving a line of zero length at each corner. A line that
  // cannot be made leaves its list empty, and the later steps then try to fill it.
  if (const int line = LinesMakeLine(start, start)) leftLines.push_back(line);
  if (const int line = LinesMakeLine(end, end)) rightLines.push_back(line);
}

// Finds a line that has shrunk to a point where two unclaimed edges meet. On a face of three edges
// with one already in the left list, two remain, and their common corner becomes the right line.
void AFBProcedureFace::GetTangentHoldingLinesFromTriangleVxFace(int face, Lines& leftLines, Lines& rightLines) const {
  if (!face || (!leftLines.empty() && !rightLines.empty())) return;
  Lines rest;
  for (int e : LinesList(VX_FACE_ask_edges, face))
    if (!LinesHas(leftLines, e) && !LinesHas(rightLines, e)) rest.push_back(e);
  if (rest.size() != 2) return;
  VX_VECTOR_s s1{}, e1{}, s2{}, e2{};
  const int raised = Error::report_and_continue(__FILE__, __LINE__, [&] {
    AfbHelper::FindSeedpointsFromVxEdge(rest[0], s1, e1);
    AfbHelper::FindSeedpointsFromVxEdge(rest[1], s2, e2);
  });
  // The end points may not have been filled in if an error was raised, so no corner is derived
  // from them.
  if (raised != 0) return;
  const double tolerance = srfc1[0];
  // Compares squared distances, hence the squared tolerance. The points are still in part units
  // here, so srfc1[0] is used without pxsfac[0].
  auto meets = [&](const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
    return AfbHelper::PointPointDistance2(a, b) < tolerance * tolerance;
  };
  // Fills the left list first if it is empty, else the right. When both are empty, the corner at
  // the start of the first edge goes left and the one at its end goes right.
  auto place = [&](const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
    const int line = LinesMakeLine(a, b);
    if (!line) return;
    (leftLines.empty() ? leftLines : rightLines).push_back(line);
  };
  if (meets(s1, s2))
    place(s1, s2);
  else if (meets(s1, e2))
    place(s1, e2);
  // With both sides filled, a second corner would add a surplus line to the right list.
  if (!leftLines.empty() && !rightLines.empty()) return;
  if (meets(e1, s2))
    place(e1, s2);
  else if (meets(e1, e2))
    place(e1, e2);
}

// Starts from one miter edge and walks the loop both ways; the two tangent lines leave from its
// two ends. Which way is left is a guess at this point, and the caller corrects it through the
// walls. A line reached from both directions is entered once, on the left.
void AFBProcedureFace::FindTangentHoldingLinesWithMiterEdges(int face, const Lines& leftWalls,
                                                             const Lines& rightWalls, Lines& leftLines,
                                                             Lines& rightLines) const {
  int miter[2];
  FindMiterEdges(face, miter);
  if (!miter[0] && !miter[1]) return;
  const int start = miter[0] ? 0 : 1;
  const int forward = FindOneTangentHoldingLine(leftWalls, rightWalls, face, start, miter, true);
  if (forward) leftLines.push_back(forward);
  const int backward = FindOneTangentHoldingLine(leftWalls, rightWalls, face, start, miter, false);
  if (backward && backward != forward) rightLines.push_back(backward);
}

// Walks the loop from a miter edge in one direction to the first candidate that is an iso line.
// Returns 0 if another miter edge comes first or nothing suitable is met.
int AFBProcedureFace::FindOneTangentHoldingLine(const Lines& leftWalls, const Lines& rightWalls, int face, int index,
                                                const int miterEdges[2], bool forward) const {
  if (!face || !miterEdges) return 0;
  Lines candidates;
  GetCandidateTangentHoldingLines(face, leftWalls, rightWalls, candidates);
  if (candidates.empty()) return 0;
  int first = 0, walked = 0;
  if (VX_FACE_ask_first_loop(face, &first) != 0) return 0;
  // Looks for the outer or winding loop, so that the walk does not run round an inner one. If no
  // loop has such a type, the first loop is used.
  for (int loop = first; loop && !walked;) {
    int type = 0;
    if (VX_LOOP_ask_type(loop, &type) == 0 && (type == VX_LOOP_type_outer_c || type == VX_LOOP_type_winding_c))
      walked = loop;
    if (VX_LOOP_ask_next_in_face(loop, &loop) != 0) break;
  }
  if (!walked) walked = first;
  const int miter = miterEdges[index], other = miterEdges[1 - index];
  const Lines fins = LinesList(VX_EDGE_ask_fins, miter);
  if (fins.empty()) return 0;
  int fin = fins.back();
  // The miter edge also has a fin on the neighbouring face, so the fin is picked by its loop. The
  // last fin is the default and is therefore not tested.
  for (size_t i = 0; i + 1 < fins.size(); ++i)
    if (LinesLoopOf(fins[i]) == walked) {
      fin = fins[i];
      break;
    }
  const int steps = int(LinesList(VX_FACE_ask_edges, face).size());
  auto collectable = [&](int e) { return e && LinesHas(candidates, e) && LinesIso(face, e) != 0; };
  Lines collected;
  int at = LinesStep(fin, forward);
  int edge = LinesEdgeOfFin(at);
  // The other miter edge follows directly, so there is no tangent line between the two on this
  // side.
  if (edge == other) return 0;
  // The count of face edges bounds the walk, so it ends even if it never returns to a miter edge.
  for (int step = 0; at && step <= steps; ++step) {
    if (step > 0 && (edge == miter || edge == other)) break;
    if (collectable(edge)) {
      collected.push_back(edge);
      // A tangent line can be split, with a short piece next to the miter edge, so the edge right
      // after the first hit is collected as well if it qualifies.
      const int next = LinesEdgeOfFin(LinesStep(at, forward));
      if (collectable(next) && next != edge) collected.push_back(next);
      break;
    }
    at = LinesStep(at, forward);
    edge = LinesEdgeOfFin(at);
  }
  if (collected.empty()) return 0;
  int chosen = collected[0];
  if (collected.size() == 2) {
    const double a = LinesLength(collected[0]), b = LinesLength(collected[1]);
    // The longer piece stands for the line: lengths 2 and 9 choose the second, equal lengths the
    // first. If the longer one is a miter edge, the shorter takes its place.
    const int longer = b > a ? collected[1] : collected[0];
    const int shorter = longer == collected[0] ? collected[1] : collected[0];
    chosen = longer;
    if (chosen == miter || chosen == other) chosen = shorter;
  }
  return chosen == miter || chosen == other ? 0 : chosen;
}

// Fills the empty slots of lines with iso edges of the face that are neither known lines nor miter
// edges. A known line sets the direction, and its partner must lie near the opposite border of the
// parameter box.
void AFBProcedureFace::FindMissingTangentHoldingLines(int face, const int miterEdges[2], int lines[2]) const {
  if (!face || (lines[0] && lines[1])) return;
  const double tolerance = srfc1[0] * pxsfac[0];
  int status = 0;
  double parameter = 0;
  for (int i = 0; i < 2; ++i)
    if (lines[i] && LinesIsEdge(lines[i])) {
      AfbHelper::GetIsoStatusForVxCurve(face, lines[i], tolerance, &status, &parameter);
      break;
    }
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(face, &box) != 0) return;
  const int skip[4] = {lines[0], lines[1], miterEdges ? miterEdges[0] : 0, miterEdges ? miterEdges[1] : 0};
  for (int edge : LinesList(VX_FACE_ask_edges, face)) {
    if (lines[0] && lines[1]) break;
    if (std::find(skip, skip + 4, edge) != skip + 4) continue;
    int iso = 0;
    double at = 0;
    AfbHelper::GetIsoStatusForVxCurve(face, edge, tolerance, &iso, &at);
    if (iso == 0) continue;
    bool take = false;
    // With no iso reference yet, the first iso edge found is accepted and becomes the reference
    // for the rest of the search.
    if (status == 0) {
      take = true;
      status = iso;
      parameter = at;
    } else if (iso == status) {
      // The box holds low u, low v, high u, high v, so k and k + 2 are the two ends of the
      // parameter that stays constant along the line.
      const int k = status == 1 ? 0 : 1;
      const double lo = box.param[k], hi = box.param[k + 2], span = hi - lo;
      if (span <= 0) continue;
      const double refLo = std::abs(parameter - lo) / span, refHi = std::abs(parameter - hi) / span;
      const double atLo = std::abs(at - lo) / span, atHi = std::abs(at - hi) / span;
      // Accepts an edge nearer to the end away from the reference. In a range 0 to 10 with the
      // reference at 9.8, refLo is 0.98 and refHi 0.02; an edge at 0.1 is taken and one at 9.7 is
      // not.
      take = refLo >= refHi ? atLo < atHi : atHi < atLo;
    }
    if (take) (lines[0] ? lines[1] : lines[0]) = edge;
  }
}

// Looks at the loop neighbours of a known line, the previous one into out[0] and the next into
// out[1]. A neighbour continues the line if it has the same iso status, or if it is a notch with
// the line going on behind it.
void AFBProcedureFace::FindAdjacentTangentHoldingLine(int face, const Lines& leftWalls, const Lines& rightWalls,
                                                      int status, bool leftSide, int line, const Lines& leftLines,
                                                      const Lines& rightLines, int out[2]) const {
  out[0] = out[1] = 0;
  if (!line) return;
  int owner = 0;
  for (int f : LinesList(VX_EDGE_ask_faces, line))
    if (IsProcedureFace(f)) {
      owner = f;
      break;
    }
  if (!owner) return;
  int fin = 0;
  for (int f : LinesList(VX_EDGE_ask_fins, line))
    if (LinesFaceOfLoop(LinesLoopOf(f)) == owner) {
      fin = f;
      break;
    }
  if (!fin) return;
  for (int side = 0; side < 2; ++side) {
    const bool forward = side == 1;
    const int neighbourFin = LinesStep(fin, forward);
    const int edge = LinesEdgeOfFin(neighbourFin);
    if (!edge) continue;
    const int iso = LinesIso(face, edge);
    if (iso == status ||
        (iso == 0 && IsNotchEdge(face, leftWalls, rightWalls, leftSide, forward, status, neighbourFin, leftLines,
                                 rightLines)))
      out[side] = edge;
  }
}

// A notch is an edge off the iso direction that interrupts a tangent line. Miter edges and the
// edges that make a miter uneven are ruled out first, since they end the line instead of
// interrupting it.
bool AFBProcedureFace::IsNotchEdge(int face, const Lines& leftWalls, const Lines& rightWalls, bool leftSide,
                                   bool forward, int status, int fin, const Lines& leftLines,
                                   const Lines& rightLines) const {
  const int edge = LinesEdgeOfFin(fin);
  if (!edge) return false;
  int miter[2];
  FindMiterEdges(face, miter);
  if (edge == miter[0] || edge == miter[1]) return false;
  for (int m : miter) {
    int offending[2] = {0, 0};
    if (m && IsUnevenMiter(leftWalls, rightWalls, m, offending) && (edge == offending[0] || edge == offending[1]))
      return false;
  }
  return FindNextNonNotchTangentLine(face, leftWalls, rightWalls, leftSide, forward, status, fin, leftLines,
                                     rightLines) != 0;
}

// Skips edges that are not iso lines and judges the first one that is: it must have the wanted
// status and lie on a wall of its own side. Reaching a line of the other side, or coming full
// circle, gives 0.
int AFBProcedureFace::FindNextNonNotchTangentLine(int face, const Lines& leftWalls, const Lines& rightWalls,
                                                  bool leftSide, bool forward, int status, int fin,
                                                  const Lines& leftLines, const Lines& rightLines) const {
  const int loop = LinesLoopOf(fin);
  if (!fin || !loop) return 0;
  const int limit = int(LinesList(VX_LOOP_ask_fins, loop).size()) + 1;
  const Lines& other = leftSide ? rightLines : leftLines;
  const Lines& walls = leftSide ? leftWalls : rightWalls;
  int at = fin;
  for (int step = 0; step < limit; ++step) {
    at = LinesStep(at, forward);
    if (!at || at == fin) return 0;
    const int edge = LinesEdgeOfFin(at);
    if (!edge) continue;
    if (LinesHas(other, edge)) return 0;
    const int iso = LinesIso(face, edge);
    if (iso == 0) continue;
    if (iso != status) return 0;
    int on = 0;
    return AfbHelper::CheckVXEdgeOnFace(edge, walls, &on) ? edge : 0;
  }
  return 0;
}

void AFBProcedureFace::GetWallFaceCandidatesFromTangentHoldingLine(int line, const Lines& leftWalls,
                                                                   const Lines& rightWalls, Lines& out) const {
  out.clear();
  // Track data is looked up just for entities of the blend itself, so lines created for corners
  // yield no candidate.
  if (!line || !LinesHas(m_blendEntities, line)) return;
  const Lines track = TrackOf(line);
  // A single origin is accepted if it is a face, even one in neither wall list. With several
  // origins the wall lists decide which count.
  if (track.size() == 1) {
    if (LinesClassOf(track[0]) == VX_CLASS_face) out.push_back(track[0]);
    return;
  }
  for (int t : track)
    if (LinesHas(leftWalls, t) || LinesHas(rightWalls, t)) out.push_back(t);
}

int AFBProcedureFace::GetWallFaceFromTangentHoldingLine(int line, int otherLine, int otherWall,
                                                        const Lines& leftWalls, const Lines& rightWalls) const {
  Lines candidates;
  GetWallFaceCandidatesFromTangentHoldingLine(line, leftWalls, rightWalls, candidates);
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) return candidates[0];
  // If the opposite wall is unknown, the opposite line may reveal it, but only when that line has
  // a single candidate.
  if (!otherWall && otherLine) {
    Lines others;
    GetWallFaceCandidatesFromTangentHoldingLine(otherLine, leftWalls, rightWalls, others);
    if (others.size() == 1) otherWall = others[0];
  }
  if (!otherWall) return candidates[0];
  // A line can name both walls, so the one already used opposite is passed over: candidates 12 and
  // 15 with 12 opposite give 15.
  for (int c : candidates)
    if (c != otherWall) return c;
  return 0;
}

int AFBProcedureFace::FindWallFace(int face, const Lines& lines, int otherLine, int otherWall,
                                   const Lines& leftWalls, const Lines& rightWalls) const {
  (void)face;
  // Track data goes first because it can tell the two sides apart; the test of lying on a wall is
  // the fallback and ignores the opposite wall.
  for (int entry : lines)
    if (LinesIsEdge(entry))
      if (const int wall = GetWallFaceFromTangentHoldingLine(entry, otherLine, otherWall, leftWalls, rightWalls))
        return wall;
  for (const Lines* walls : {&leftWalls, &rightWalls})
    for (int entry : lines) {
      int on = 0;
      if (LinesIsEdge(entry) && AfbHelper::CheckVXEdgeOnFace(entry, *walls, &on) && on) return on;
    }
  return 0;
}

// Swaps, merges or drops lists so that the left list goes with a left wall and the right list with
// a right wall. A wall of 0 is unknown and its list is tolerated. With left wall 10 and right wall
// 21, input {21, 10} swaps both lists and becomes {10, 21}.
void AFBProcedureFace::SwitchTangentHoldingLines(const Lines& leftWalls, const Lines& rightWalls, int walls[2],
                                                 Lines& leftLines, Lines& rightLines) const {
  int& w0 = walls[0];
  int& w1 = walls[1];
  auto inL = [&](int w) { return LinesHas(leftWalls, w); };
  auto inR = [&](int w) { return LinesHas(rightWalls, w); };
  if (!w0 || inL(w0)) {
    if (!w1 || inR(w1)) return;
    if (inL(w1) && !w0) {
      std::swap(leftLines, rightLines);
      w0 = w1;
    } else if (inL(w1) && w1 == w0) {
      // Both lists rest on the same left wall, so they are pieces of one line and are joined
      // without duplicates.
      for (int line : rightLines) LinesAppendNew(leftLines, line);
      rightLines.clear();
      w1 = 0;
    } else {
      // The right lines rest on a different left wall or on no listed wall, so they cannot be the
      // right side.
      rightLines.clear();
      w1 = 0;
    }
    return;
  }
  if (inR(w0)) {
    // After the swap the right side is settled, and what is now on the left goes through the
    // mirrored checks.
    std::swap(leftLines, rightLines);
    std::swap(w0, w1);
    if (!w0 || inL(w0)) return;
    if (inR(w0) && w0 == w1) {
      for (int line : leftLines) LinesAppendNew(rightLines, line);
      leftLines.clear();
      w0 = 0;
    } else {
      leftLines.clear();
      w0 = 0;
    }
    return;
  }
  leftLines.clear();
  w0 = 0;
}

// Drops entries that are not iso lines, such as notches added during extension. A list with a
// single entry is kept whatever its status, while a longer list without any iso line ends up
// empty.
void AFBProcedureFace::CullTangentHoldingLines(int face, Lines& leftLines, Lines& rightLines) const {
  for (Lines* lines : {&leftLines, &rightLines}) {
    if (lines->size() <= 1) continue;
    lines->erase(std::remove_if(lines->begin(), lines->end(), [&](int line) { return LinesIso(face, line) == 0; }),
                 lines->end());
  }
}

}  // namespace Vorn::ModlSurface
