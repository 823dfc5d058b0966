#pragma once
// Static operations of the face blend shared by its pipelines.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

struct OZ_CURVE_struct_s;

namespace Vorn {
class MODL_law;
namespace ModlSurface {

class BRENFOLD_API AFBUtility {
 public:
  // The distinct bodies of the wall faces, in first-seen order, and the
  // faces themselves; both outputs are cleared first.
  static void SetWallBodies(const std::vector<int>& faces, std::vector<int>& bodies, std::vector<int>& facesOut);
  // The wall bodies replaced by copies (face by face as sheets when one of
  // several is a solid, else whole), the copy of each wall face and the
  // (copy, wall face) pairs.
  static void CopyWallBodies(const std::vector<int>& wallFaces, std::vector<int>& wallBodies,
                             std::vector<int>& copyFaces, std::vector<std::pair<int, int>>& copyOriginalPairs);
  // A run-time law of the parameters along the law's own spine, else the
  // given one: 0 with the id; 4015009 for parameters without run-time data,
  // 4015008 without a spine, else the law initialisation's status.
  static int CreateLawIdFromParms(MODL_law* law, OZ_CURVE_struct_s* spine, int* lawId);
  // One new B-curve of the curves over their intervals, end to end at the
  // tolerance (starting at the start point when one is given and some piece
  // ends there); 0 for empty or unequal lists, or pieces that do not chain
  // without a start point. The caller owns the result.
  static int VxCurveCombine(const std::vector<int>& curves, const std::vector<VX_INTERVAL_s>& intervals,
                            const Math::Point3* start, double tolerance);
  // The surface's section with the live faces joined into one curve in
  // *curve (the caller's): 0 when made, 1 otherwise; 1 and *curve untouched
  // for no surface, no faces or no output.
  static int VxSurfaceIntersectFaces(int surface, const std::vector<int>& faces, double tolerance,
                                     const Math::Point3* start, int* curve);
  // The spine along the line where the two walls meet: the curve of their
  // longest common edge, over the edge (a record the caller frees, evcrvf);
  // null when the walls share no edge.
  static OZ_CURVE_struct_s* CreateSpineCurve(int leftCount, const int* leftFaces, int rightCount,
                                             const int* rightFaces, double g0Tolerance, double g1Tolerance,
                                             int version);
};

}  // namespace ModlSurface
}  // namespace Vorn
