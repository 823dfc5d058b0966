// The washouts of both blend ends: each located, surfaced and made a
// one-face sheet, then merged into the blend; one kernel mark frames the
// call and is rolled back on any failure.

#include "faceblend/washout/afb_washout_patcher.h"

#include <algorithm>
#include <memory>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/washout/afb_washout_patch.h"
#include "faceblend/washout/afb_washout_topology.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "foundry/error_kit.h"
#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_fin_uvbox.h"
#include "../sheet/afb_sheet_internal.h"

namespace Vorn::ModlMath {

namespace afb_washout_patcher {

// PatchWashouts hands these codes to its caller. The two for a lost face report the same
// condition; which one is used depends on whether all faces are to be sewn.
constexpr int kNoSurface = 4015360;
constexpr int kBlendFaceLost = 4015361;
constexpr int kWashoutFaceLost = 4015362;
constexpr int kKernelFailure = 4015363;

using afb_sheet::Alive;
using afb_washout::KernelTags;
using vx_body_patcher::Vx;

// Zeroes both spines unless released: they go with a roll-back.
struct SpineReset {
  // Spines are stored in the results while the mark is still open, so after a roll-back their tags
  // would name curves that are gone. Clearing the pointer on success keeps them.
  AfbWashoutResult* results;
  ~SpineReset() {
    if (results) results[0].spineCurve = results[1].spineCurve = 0;
  }
};

// The mark of the call, rolled back when an error passes through.
struct CallMark {
  int mark = 0;
  ~CallMark() {
    if (mark) vx_body_patcher::DryRunMark::RollBack(mark);
  }
};

}  // namespace afb_washout_patcher

// A null washout option counts as no washout at that end, the same as an option set to NoWashout.
AfbWashoutPatcher::AfbWashoutPatcher(AfbWalls* walls, AfbTrimAndSewOptions* trimAndSewOptions,
                                     AfbTolerance* tolerance, AfbContinuity* continuity,
                                     AfbOutputOptions* outputOptions, AfbWashoutOption* startWashoutOption,
                                     AfbWashoutOption* endWashoutOption, AfbFaceBlendSheetAnalyzer* analyzer)
    : walls(walls),
      trimAndSewOptions(trimAndSewOptions),
      tolerance(tolerance),
      continuity(continuity),
      outputOptions(outputOptions),
      startWashoutOption(startWashoutOption),
      endWashoutOption(endWashoutOption),
      analyzer(analyzer) {}

AfbWashoutPatcher::~AfbWashoutPatcher() = default;

// Both face outputs are 0 unless the call returns 0, and even then a 0 means that no washout was
// made at that end.
int AfbWashoutPatcher::PatchWashouts(AfbWashoutICurveList* interCurves, AfbSectionOrientation* orientation,
                                     int& startWashoutFace, std::vector<int>& startWallFaces, int& endWashoutFace,
                                     std::vector<int>& endWallFaces, FacePairs& replacedBlendFaces,
                                     FacePairs& derivedBlendFaces) {
  using namespace afb_washout_patcher;
  startWashoutFace = 0;
  endWashoutFace = 0;
  int faces[2] = {0, 0};
  std::vector<int>* wallFaces[2] = {&startWallFaces, &endWallFaces};
  int code = 0;
  bool finished = false;
  // A kernel failure ends here (reported) as 4015363; any other passes on
  // with this site after the mark's owner rolled back.
  SpineReset reset{results};
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    VORN_WITH_SITE({
      code = PatchWithinMark(interCurves, orientation, faces, wallFaces, replacedBlendFaces, derivedBlendFaces);
    });
    finished = true;
  }, Error::CatchPolicy{Error::passes_unless_kernel});
  // The flag stays false when the firewall stopped an error before the work was done, so a code
  // still at 0 can't be read as success.
  if (!finished || raised != 0) code = kKernelFailure;
  if (code != 0) return code;
  reset.results = nullptr;
  startWashoutFace = faces[0];
  endWashoutFace = faces[1];
  return 0;
}

int AfbWashoutPatcher::PatchWithinMark(AfbWashoutICurveList* interCurves, AfbSectionOrientation* orientation,
                                       int faces[2], std::vector<int>* wallFaces[2], FacePairs& replaced,
                                       FacePairs& derived) {
  using namespace afb_washout_patcher;
  // The faces are listed before anything is merged, because they later tell which origins were
  // blend faces.
  std::vector<int> sheetFaces;
  if (analyzer && analyzer->GetFaceBlendSheet()) analyzer->GetFaceBlendSheet()->GetBlendSheetFaces(sheetFaces);
  AfbWashoutOption* options[2] = {startWashoutOption, endWashoutOption};
  const std::unique_ptr<AfbWashoutLocator> start(
      new AfbWashoutLocator(walls, startWashoutOption, orientation, tolerance, interCurves));
  const std::unique_ptr<AfbWashoutLocator> end(
      new AfbWashoutLocator(walls, endWashoutOption, orientation, tolerance, interCurves));
  AfbWashoutLocator* locators[2] = {start.get(), end.get()};
  CallMark mark;
  Vx(VX_MARK_create(&mark.mark));
  std::vector<int> patchWalls[2][2];
  const int code = [&]() -> int {
    for (int e = 0; e < 2; ++e) {
      if (!options[e] || options[e]->GetCreateWashout() == AfbWashoutOption::NoWashout) continue;
      AfbWashoutLocator& locator = *locators[e];
      const int located = locator.Locate(analyzer, e == 0);
      AfbWashoutResult& r = results[e];
      // The results are filled before the code is tested, so positions and points are recorded
      // even if the location failed; only the spines are reset on failure.
      r.spineCurve = locator.GetWashoutSpine();
      r.startPointUsed = !locator.IsEndOnTrimLimit();
      double positions[2] = {0, 0};
      locator.GetWashoutRelativePositions(positions);
      r.SetWashoutRelativePositions(positions[0], positions[1]);
      Math::Point3 points[2];
      locator.GetWashoutPoints(points);
      r.SetWashoutPoints(points[0], points[1]);
      if (located != 0) return located;
      // A location that succeeds without a spine is no error: this end gets no washout and the
      // other end goes on.
      if (r.spineCurve == 0) continue;
      AfbWashoutPatch patch(walls, sheetFaces, tolerance, continuity, outputOptions, algorithmVersion);
      int surface = patch.MakeSurface(&locator, e == 0);
      if (surface == 0) return kNoSurface;
      VX_UVBOX_s box{};
      Vx(VX_SURF_ask_uvbox(surface, &box));
      int body = 0;
      Vx(VX_SURF_make_sheet_body(surface, box, &body));
      // The sheet holds a copy of the surface.
      AfbWashoutUtility::VxGeomDeleteSingle(surface);
      if (body == 0) continue;
      Vx(VX_BODY_ask_first_face(body, &faces[e]));
      // Asked only after MakeSurface, which may have dropped walls that the washout doesn't touch.
      patch.AskLeftWallFaces(patchWalls[e][0]);
      patch.AskRightWallFaces(patchWalls[e][1]);
    }
    const bool sewAll = trimAndSewOptions && trimAndSewOptions->ToSewAllFaces();
    const int lost = sewAll ? kWashoutFaceLost : kBlendFaceLost;
    // Merging starts only when both washouts have their sheets. The first loop thus locates and
    // surfaces both ends on the unchanged blend, and only this one alters it.
    for (int e = 0; e < 2; ++e) {
      if (faces[e] == 0) continue;
      AfbWashoutTopology topology(trimAndSewOptions, analyzer);
      int target = locators[e]->GetWashoutBlendFace();
      // The start merge may have replaced the face that the end washout was located on. If
      // replaced holds (20, 31) and the end's face is 20, the merge goes to 31. A target that is
      // no longer alive ends the call, which rolls everything back.
      if (e == 1) {
        for (const auto& [from, to] : replaced)
          if (from == target) {
            target = to;
            break;
          }
        if (!Alive(target)) {
          DeleteScratchEntity(faces[e]);
          return lost;
        }
      }
      topology.targetFace = target;
      std::vector<int> endEdges;
      locators[e]->GetBlendEndEdges(endEdges);
      topology.SetBlendEndEdges(endEdges);
      topology.washoutEdge = FindWashoutBoundaryEdge(faces[e], e == 1);
      if (tolerance) topology.tolerance = tolerance->GetG0Tol();
      int washoutFace = faces[e], adjacent = 0;
      AfbWashoutTopology::Origination origin;
      if (const int merged = topology.MergeWashout(washoutFace, adjacent, origin)) return merged;
      for (const auto& side : patchWalls[e]) wallFaces[e]->insert(wallFaces[e]->end(), side.begin(), side.end());
      const int blendFace = locators[e]->GetWashoutBlendFace();
      if (adjacent != 0) {
        // When both ends sit on the same blend face, the pair from the start merge names a face
        // that the end merge has replaced in turn. With (20, 31) from the start and 44 from the
        // end, only (20, 44) remains, so the original maps to the final face.
        if (e == 1 && !replaced.empty() && locators[0]->GetWashoutBlendFace() == blendFace) replaced.clear();
        replaced.emplace_back(blendFace, adjacent);
      }
      // Derived pairs are kept only for faces of the blend sheet that are not end surfaces, and
      // the adjacent face is left out because it is already in replaced. Entry 0 of the origins is
      // not read.
      for (size_t i = 1; i < origin.size(); ++i) {
        const int f = origin[i].first;
        if (!afb_sheet::Has(sheetFaces, f)) continue;
        const AfbBlendFaceTopology* topologyOfFace = analyzer ? analyzer->GetBlendFaceTopology(f) : nullptr;
        if (topologyOfFace && topologyOfFace->GetBlendSurfaceType() == AFB_surface_end) continue;
        for (int g : origin[i].second)
          if (g != adjacent) derived.emplace_back(f, g);
      }
    }
    // Checked after both merges, since the second can also consume the washout face of the first.
    for (int e = 0; e < 2; ++e)
      if (faces[e] != 0 && !Alive(faces[e])) return lost;
    return 0;
  }();
  const int m = mark.mark;
  // Cleared before the mark is deleted or rolled back, so that CallMark doesn't roll back the same
  // mark a second time.
  mark.mark = 0;
  if (code == 0)
    afb_washout::DeleteMark(m);
  else
    vx_body_patcher::DryRunMark::RollBack(m);
  return code;
}

// Finds the edge along one limit of the washout face, entry 3 of its box at the start and entry 1
// at the end, or returns 0 if there is none.
int AfbWashoutPatcher::FindWashoutBoundaryEdge(int washoutFace, bool atEnd) const {
  using namespace afb_washout_patcher;
  VX_UVBOX_s box{};
  Vx(VX_FACE_find_uvbox(washoutFace, &box));
  const double wanted = atEnd ? box.param[1] : box.param[3];
  for (int edge : KernelTags(VX_FACE_ask_edges, washoutFace)) {
    const std::vector<int> fins = KernelTags(VX_EDGE_ask_fins, edge);
    if (fins.empty()) continue;
    VX_UVBOX_s finBox{};
    Vx(VX_FIN_find_uvbox(fins.front(), &finBox));
    // Both entries of the fin's box must equal the limit, so the fin has no extent in that
    // parameter. With a wanted value of 0, a fin from 0 to 0 matches, while a side edge from 0 to
    // 1 only touches the limit and is passed over.
    if (std::abs(finBox.param[1] - wanted) <= 1e-10 && std::abs(finBox.param[3] - wanted) <= 1e-10) return edge;
  }
  return 0;
}

}  // namespace Vorn::ModlMath
