#pragma once
// The blend creator's side of the washout: the patcher run on the creator's
// options, its results taken over into the creator's washout results,
// origination list and blend sheet, and the wall trim curves corrected
// along the sides of each washout patch. The creator fills one per call.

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
class AfbSectionOrientation;
class AfbWallTrimOption;
class AfbWashoutOption;
class AfbFaceBlendSheetAnalyzer;

class BRENFOLD_API AfbWashoutHandOff {
 public:
  using Origination = std::vector<std::pair<int, std::vector<int>>>;
  using TrimCurves = std::vector<std::vector<int>>;

  // The creator's nodes (not owned) and the results it keeps (edited in place).
  struct Creator {
    AfbWalls* walls = nullptr;
    AfbTrimAndSewOptions* trimAndSew = nullptr;
    AfbTolerance* tolerance = nullptr;
    AfbContinuity* continuity = nullptr;
    AfbOutputOptions* outputOptions = nullptr;
    AfbSectionOrientation* sectionOrientation = nullptr;
    AfbWallTrimOption* wallTrim = nullptr;
    AfbWashoutOption* startWashout = nullptr;
    AfbWashoutOption* endWashout = nullptr;
    int version = 90;
    Origination* origination = nullptr;
    TrimCurves* leftTrimCurves = nullptr;
    TrimCurves* rightTrimCurves = nullptr;
    AfbWashoutResult* startResult = nullptr;
    AfbWashoutResult* endResult = nullptr;
  };

  explicit AfbWashoutHandOff(const Creator& creator) : m(creator) {}

  // The patcher's status; the washout faces are handed out only after 0.
  int ProcessWashout(AfbFaceBlendSheetAnalyzer* analyzer, AfbWashoutICurveList* interCurves, int& startWashoutFace,
                     int& endWashoutFace);
  // Appends (face, the wall faces the touched faces stand for).
  void CreateWashoutFaceOriginationData(const AfbFaceBlendSheetAnalyzer* analyzer, int face,
                                        const std::vector<int>& touched);
  // The trim curves of each touched wall body corrected along the face's
  // side iso curves; every list owns its curves.
  void CreateWashoutTrimCurves(int face, const std::vector<int>& touched);
  // 0 nothing done, 2 the list cut at the cutting curve's start, 1 at its end.
  int SnipTrimCurves(std::vector<int>& list, int cut) const;

 private:
  int MapToOriginal(int wall) const;
  double G0() const;

  Creator m;
};

}  // namespace ModlMath
}  // namespace Vorn
