#pragma once
// Closes the start and the end of a face blend with washout patches where
// the washout options ask for them: located, surfaced, made a sheet and
// merged into the blend, all under one kernel mark.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "faceblend/washout/afb_washout_result.h"

namespace Vorn {
namespace ModlMath {

class AfbWalls;
class AfbTrimAndSewOptions;
class AfbTolerance;
class AfbContinuity;
class AfbOutputOptions;
class AfbWashoutOption;
class AfbSectionOrientation;
class AfbFaceBlendSheetAnalyzer;

class BRENFOLD_API AfbWashoutPatcher {
 public:
  using FacePairs = std::vector<std::pair<int, int>>;

  // Nothing given is owned.
  AfbWashoutPatcher(AfbWalls* walls, AfbTrimAndSewOptions* trimAndSewOptions, AfbTolerance* tolerance,
                    AfbContinuity* continuity, AfbOutputOptions* outputOptions, AfbWashoutOption* startWashoutOption,
                    AfbWashoutOption* endWashoutOption, AfbFaceBlendSheetAnalyzer* analyzer);
  virtual ~AfbWashoutPatcher();
  AfbWashoutPatcher(const AfbWashoutPatcher&) = delete;
  AfbWashoutPatcher& operator=(const AfbWashoutPatcher&) = delete;

  // 0, the locator's or the merge's code, 4015360 (no patch surface),
  // 4015361/4015362 (a blend or washout face lost; 4015362 when all faces
  // are sewn) or 4015363 (a kernel failure); after a failure the kernel is
  // back where it was and both results' spines are 0. The outputs mean
  // something only after 0.
  int PatchWashouts(AfbWashoutICurveList* interCurves, AfbSectionOrientation* orientation, int& startWashoutFace,
                    std::vector<int>& startWallFaces, int& endWashoutFace, std::vector<int>& endWallFaces,
                    FacePairs& replacedBlendFaces, FacePairs& derivedBlendFaces);

  AfbWashoutResult AskStartWashoutResult() const { return results[0]; }
  AfbWashoutResult AskEndWashoutResult() const { return results[1]; }

  int algorithmVersion = 90;

 private:
  int PatchWithinMark(AfbWashoutICurveList* interCurves, AfbSectionOrientation* orientation, int faces[2],
                      std::vector<int>* wallFaces[2], FacePairs& replaced, FacePairs& derived);
  int FindWashoutBoundaryEdge(int washoutFace, bool atEnd) const;

  AfbWalls* walls;
  AfbTrimAndSewOptions* trimAndSewOptions;
  AfbTolerance* tolerance;
  AfbContinuity* continuity;
  AfbOutputOptions* outputOptions;
  AfbWashoutOption* startWashoutOption;
  AfbWashoutOption* endWashoutOption;
  AfbFaceBlendSheetAnalyzer* analyzer;
  AfbWashoutResult results[2];

  friend struct AfbWashoutPatcherProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
