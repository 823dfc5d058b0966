// The creator's side of the washout: the patcher's results taken over into
// the origination list and the blend sheet, and the wall trim curves cut
// back to each washout patch's side iso curves.

#include "faceblend/washout/afb_washout_hand_off.h"

#include <algorithm>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/washout/afb_washout_patcher.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "foundry/error_kit.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_owners.h"
#include "../sheet/afb_sheet_internal.h"

namespace Vorn::ModlMath {

namespace afb_washout_hand_off {

using afb_sheet::Alive;
using afb_washout::KernelTags;
using vx_body_patcher::Vx;

// The surface's iso curve at constant u (0 when the kernel refuses it).
int IsoCurveAtU(int surface, double u) {
  const VX_SURF_make_curve_isoparam_o_s options{1, VX_SURF_iso_own_c, true};
  int curve = 0;
  VX_INTERVAL_s interval{};
  Vx(VX_SURF_make_curve_isoparam(surface, u, VX_SURF_iso_u_c, &options, &curve, &interval));
  return curve;
}

// Whether the curve comes within the tolerance of the point, and the
// parameter of its nearest point.
bool Touches(int curve, const VX_VECTOR_s& point, double tolerance, double& t) {
  // The parameter t is written only when the kernel finds a nearest point strictly closer than the
  // tolerance. A caller that tries several curves in turn therefore keeps its earlier value after
  // a miss.
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  Vx(VX_GEOM_range_vector(curve, &point, &options, &result, &range));
  if (result != VX_range_result_found_c || range.distance >= tolerance) return false;
  t = range.end.parameters[0];
  return true;
}

void DeleteAll(std::vector<int>& curves) { AfbWashoutUtility::FreeTempVXCurveArray(curves); }

}  // namespace afb_washout_hand_off

// Falls back to 1e-5 when no tolerance object was given, so the trim steps have a distance to work
// with either way.
double AfbWashoutHandOff::G0() const { return m.tolerance ? m.tolerance->GetG0Tol() : 1e-5; }

// Searches the copy and original pairs for the wall as a copy, and the first match wins. A zero
// tag, a missing walls object or a wall that is no copy gives the input back unchanged, so callers
// need not know which kind of tag they hold.
int AfbWashoutHandOff::MapToOriginal(int wall) const {
  if (wall == 0 || !m.walls) return wall;
  std::vector<std::pair<int, int>> pairs;
  m.walls->GetCopyOriginalFacePair(pairs);
  for (const auto& [copy, original] : pairs)
    if (copy == wall) return original;
  return wall;
}

// Runs the patcher, then brings the origination list, the blend sheet and the trim curves in line
// with its results. The two face outputs are set only for status 0, while the later steps go by
// whether a washout face was made, whatever the status. With neither end asked for, it returns 0
// and leaves the outputs alone.
int AfbWashoutHandOff::ProcessWashout(AfbFaceBlendSheetAnalyzer* analyzer, AfbWashoutICurveList* interCurves,
                                      int& startWashoutFace, int& endWashoutFace) {
  using namespace afb_washout_hand_off;
  if (!m.startWashout && !m.endWashout) return 0;
  AfbWashoutPatcher patcher(m.walls, m.trimAndSew, m.tolerance, m.continuity, m.outputOptions, m.startWashout,
                            m.endWashout, analyzer);
  patcher.algorithmVersion = m.version;
  int faces[2] = {0, 0};
  std::vector<int> touched[2];
  AfbWashoutPatcher::FacePairs replaced, derived;
  const int status =
      patcher.PatchWashouts(interCurves, m.sectionOrientation, faces[0], touched[0], faces[1], touched[1], replaced,
                            derived);
  if (m.startResult) *m.startResult = patcher.AskStartWashoutResult();
  if (m.endResult) *m.endResult = patcher.AskEndWashoutResult();
  if (status == 0) {
    startWashoutFace = faces[0];
    endWashoutFace = faces[1];
  }
  if ((faces[0] != 0 || faces[1] != 0) && m.origination) {
    Origination& list = *m.origination;
    AfbFaceBlendSheet* sheet = analyzer ? analyzer->GetFaceBlendSheet() : nullptr;
    // Entries for derived faces are gathered apart, since adding to the list inside a loop over it
    // would invalidate the iterators. This has to precede the replacements, which rename the keys
    // looked up here. With the derived pair (10, 25) and an entry 10 with sources {3, 4}, noted
    // receives 25 with {3, 4}.
    Origination noted;
    for (const auto& [a, b] : derived)
      for (const auto& entry : list)
        if (entry.first == a) {
          noted.emplace_back(b, entry.second);
          break;
        }
    // The pairs work in order on the list as already changed: 5 to 6 followed by 6 to 7 leaves an
    // entry for 5 naming 7.
    for (const auto& [from, to] : replaced)
      for (auto& entry : list)
        if (entry.first == from) {
          if (sheet) sheet->ReplaceFace(from, to);
          entry.first = to;
        }
    // The sheet has to hear of dead faces before the erase below, which drops the only tags naming
    // them here.
    for (const auto& entry : list)
      if (!Alive(entry.first) && sheet) sheet->RemoveFace(entry.first);
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !Alive(e.first); }), list.end());
    list.insert(list.end(), noted.begin(), noted.end());
    for (int e = 0; e < 2; ++e)
      if (faces[e] != 0 && !touched[e].empty()) CreateWashoutFaceOriginationData(analyzer, faces[e], touched[e]);
  }
  // When all faces are to be sewn, the wall trim curves stay as they are.
  if (m.wallTrim && m.wallTrim->IsToTrimWall() && !(m.trimAndSew && m.trimAndSew->ToSewAllFaces()))
    for (int e = 0; e < 2; ++e)
      if (faces[e] != 0 && !touched[e].empty()) CreateWashoutTrimCurves(faces[e], touched[e]);
  return status;
}

void AfbWashoutHandOff::CreateWashoutFaceOriginationData(const AfbFaceBlendSheetAnalyzer*, int face,
                                                         const std::vector<int>& touched) {
  if (!m.origination) return;
  std::vector<int> left, right, sources;
  if (m.walls) {
    m.walls->GetLeftWalls(left);
    m.walls->GetRightWalls(right);
  }
  // Each touched face is sought among the left walls first, and among the right walls only if that
  // fails. Two touched faces of one wall give that wall twice in the sources, and the entry is
  // added even when no wall is found.
  for (int t : touched) {
    int wall = AfbFaceBlendSheetAnalyzer::FindOriginalWallFace(t, left);
    if (wall == 0) wall = AfbFaceBlendSheetAnalyzer::FindOriginalWallFace(t, right);
    if (wall != 0) sources.push_back(MapToOriginal(wall));
  }
  m.origination->emplace_back(face, sources);
}

void AfbWashoutHandOff::CreateWashoutTrimCurves(int face, const std::vector<int>& touched) {
  using namespace afb_washout_hand_off;
  if (!m.walls || !m.leftTrimCurves || !m.rightTrimCurves) return;
  const bool original = m.walls->ToTrimOriginal();
  // The bodies are the originals or the copies, depending on which are to be trimmed. Entry k of a
  // side's bodies belongs with entry k of that side's trim curve lists, so the order must not
  // change.
  std::vector<int> walls[2], bodies[2];
  m.walls->GetLeftWalls(walls[0]);
  m.walls->GetRightWalls(walls[1]);
  if (original) {
    m.walls->GetOriginalLeftWallBodies(bodies[0]);
    m.walls->GetOriginalRightWallBodies(bodies[1]);
  } else {
    m.walls->GetLeftWallBodies(bodies[0]);
    m.walls->GetRightWallBodies(bodies[1]);
  }
  TrimCurves* lists[2] = {m.leftTrimCurves, m.rightTrimCurves};
  const double g0 = G0();
  // Each list gets its own copy of an iso curve; the iso curves themselves go.
  ScratchEntity iso[2];
  // True when the washout face is the only face of its body. The whole iso curve then replaces a
  // wall's trim curves, with no snipping or projection.
  bool alone = false;
  VORN_REPORT_AND_CONTINUE({
    int surface = 0;
    Vx(VX_FACE_ask_surf(face, &surface));
    VX_UVBOX_s box{};
    Vx(VX_SURF_ask_uvbox(surface, &box));
    iso[0] = ScratchEntity(IsoCurveAtU(surface, box.param[0]));
    iso[1] = ScratchEntity(IsoCurveAtU(surface, box.param[2]));
    int body = 0;
    Vx(VX_FACE_ask_body(face, &body));
    alone = KernelTags(VX_BODY_ask_faces, body).size() == 1;
  });
  // Several touched faces can lie on one wall body, and each body is cut once per side. A second
  // cut would work on a list that already holds the first cut's curve.
  std::vector<int> handled[2];
  for (int t : touched)
    for (int side = 0; side < 2; ++side) {
      const int curve = iso[side].get();
      if (curve == 0) continue;
      int wall = AfbFaceBlendSheetAnalyzer::FindOriginalWallFace(t, walls[side]);
      // The search above yields a wall from the walls' own lists, so it is mapped before its body
      // is compared with the original bodies.
      if (original) wall = MapToOriginal(wall);
      if (wall == 0) continue;
      int wallBody = 0;
      if (VX_FACE_ask_body(wall, &wallBody) != 0) continue;
      for (size_t k = 0; k < bodies[side].size() && k < lists[side]->size(); ++k) {
        if (bodies[side][k] != wallBody || afb_sheet::Has(handled[side], wallBody)) continue;
        std::vector<int>& list = (*lists[side])[k];
        VORN_REPORT_AND_CONTINUE({
          const VX_INTERVAL_s whole = afb_washout::CurveInterval(curve);
          if (alone) {
            const int copy = AfbHelper::CreateBCurveFromVxCurve(curve, whole, g0);
            if (copy == 0) return;
            DeleteAll(list);
            list.push_back(copy);
            return;
          }
          const int r = SnipTrimCurves(list, curve);
          VX_INTERVAL_s on = whole;
          if (!AfbHelper::ProjectCurveOnBody(wallBody, curve, g0, on) || on.low >= on.high) return;
          if (r == 0) DeleteAll(list);
          if (const int part = AfbHelper::CreateBCurveFromVxCurve(curve, on, g0)) list.push_back(part);
        });
      }
      handled[side].push_back(wallBody);
    }
}

// Shortens the first listed curve touched by an end of the cutting curve. Returns 2 when the cut's
// low end touched, 1 for its high end, and 0 when nothing was snipped, in which case the list is
// unchanged and the caller may replace it outright.
int AfbWashoutHandOff::SnipTrimCurves(std::vector<int>& list, int cut) const {
  using namespace afb_washout_hand_off;
  if (list.empty() || cut == 0) return 0;
  const double g0 = G0();
  const VX_INTERVAL_s range = afb_washout::CurveInterval(cut);
  const VX_VECTOR_s ends[2] = {afb_washout::CurvePoint(cut, range.low),
                               afb_washout::CurvePoint(cut, range.high)};
  int selected = -1;
  bool atStart = true;
  double t = 0;
  for (size_t i = 0; i < list.size() && selected < 0; ++i) {
    if (list[i] == 0) continue;
    if (Touches(list[i], ends[0], g0, t))
      selected = static_cast<int>(i), atStart = true;
    else if (Touches(list[i], ends[1], g0, t))
      selected = static_cast<int>(i), atStart = false;
  }
  if (selected < 0) return 0;
  const int c = list[static_cast<size_t>(selected)];
  // The part kept depends on which end of the cut touched. For a curve over 0 to 10 touched at t =
  // 4, the low end keeps 0 to 4 and the high end keeps 4 to 10.
  VX_INTERVAL_s keep = afb_washout::CurveInterval(c);
  (atStart ? keep.high : keep.low) = t;
  int made = 0;
  VORN_REPORT_AND_CONTINUE({
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(c, keep, false, false, g0, &made, &exact));
  });
  // Nothing has been removed yet, so a refused curve leaves the list as it was.
  if (made == 0) return 0;
  std::vector<int> collected{c};
  for (bool found = true; found;) {
    found = false;
    for (int other : list) {
      if (other == 0 || afb_sheet::Has(collected, other)) continue;
      const bool joins = atStart ? AfbHelper::CurveCurveConnected(other, true, c, false, g0)
                                 : AfbHelper::CurveCurveConnected(other, false, c, true, g0);
      if (joins) {
        collected.push_back(other);
        found = true;
        break;
      }
    }
  }
  // The tags leave the list before their curves are deleted, so the list never names a deleted
  // curve. The shortened curve then goes in at the back.
  list.erase(std::remove_if(list.begin(), list.end(), [&](int x) { return afb_sheet::Has(collected, x); }),
             list.end());
  Vx(VX_ENTITY_delete(static_cast<int>(collected.size()), collected.data()));
  list.push_back(made);
  return atStart ? 2 : 1;
}

}  // namespace Vorn::ModlMath
