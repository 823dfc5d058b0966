#pragma once
// The curves along which each wall body is trimmed back to the blend: per
// blend face, the wall-side boundary iso curves of its new surface cut to
// the stretch its tangent holding lines cover, as B-curves.

#include <map>
#include <vector>

#include "brenfold_export.h"

namespace Vorn {
namespace ModlMath {

class AfbWalls;
class AfbFaceBlendSheetAnalyzer;

class BRENFOLD_API AfbWallTrimmer {
 public:
  AfbWallTrimmer() = default;
  AfbWallTrimmer(const AfbWallTrimmer&) = default;
  virtual ~AfbWallTrimmer();

  // Fills the two lists (element i: the trim curves on left / right wall
  // body i, in sheet face order); the curves are the caller's. A sheet
  // without faces leaves both lists as they were.
  static void Trim(const AfbWalls& walls, const std::map<int, int>& faceSurfaces,
                   const AfbFaceBlendSheetAnalyzer& analyzer, double tolerance,
                   std::vector<std::vector<int>>& leftCurves, std::vector<std::vector<int>>& rightCurves);

 private:
  static void CreateTrimCurvesForBlendSheet(const AfbWalls& walls, const std::map<int, int>& faceSurfaces,
                                            const AfbFaceBlendSheetAnalyzer& analyzer, double tolerance,
                                            std::vector<std::vector<int>>& leftCurves,
                                            std::vector<std::vector<int>>& rightCurves);
  static void ExtractTrimCurvesForBlendFace(int surface, const std::vector<int>& leftLines,
                                            const std::vector<int>& rightLines, double tolerance, int result[2]);

  friend struct AfbWallTrimmerProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
