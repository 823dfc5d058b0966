#pragma once
// Merges a one-face washout sheet into the body of the blend face where the
// washout starts: through the body patcher when all faces are sewn, else by
// trimming the blend body at the washout's edge and knitting the sheet on.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class AfbTrimAndSewOptions;
class AfbFaceBlendSheetAnalyzer;

class BRENFOLD_API AfbWashoutTopology {
 public:
  using Origination = std::vector<std::pair<int, std::vector<int>>>;

  AfbWashoutTopology(AfbTrimAndSewOptions* trimAndSewOptions, AfbFaceBlendSheetAnalyzer* analyzer);
  virtual ~AfbWashoutTopology();
  AfbWashoutTopology(const AfbWashoutTopology&) = delete;
  AfbWashoutTopology& operator=(const AfbWashoutTopology&) = delete;

  void SetBlendEndEdges(const std::vector<int>& edges) { blendEndEdges = edges; }

  // 0, 4015361 (missing input; the washout face or the trimming edge gone
  // after the knit) or 4015362 (the patch failed, or anything raised); the
  // kernel is back where it was after a failure. washoutFace may change to
  // the face that stands for it (0 when it vanished); adjacentFace is the
  // face next to the washout across its boundary, 0 when the target face
  // was left as it was; origin is appended to when all faces are sewn.
  int MergeWashout(int& washoutFace, int& adjacentFace, Origination& origin);

  // Written by the washout patcher before the merge.
  int targetFace = 0;
  int washoutEdge = 0;
  double tolerance = 1e-5;

 private:
  int MergeBySewing(int targetBody, int washoutBody, int& washoutFace, int& adjacentFace, Origination& origin);
  int MergeByKnitting(int targetBody, int washoutBody, int& washoutFace, int& adjacentFace);
  void ImprintWashoutEdge(int washoutFace, int edge, int targetBody, int& trimmingEdge);
  bool LiesOverSideFace(int trimmingEdge, int sideFace, int washoutFace) const;
  VX_VECTOR_s EvaluateFaceCentre(int face) const;
  bool IsPointOnFace(const VX_VECTOR_s& point, int face) const;
  bool AreFaceNormalsOpposed(int edge, int firstFace, int secondFace) const;

  AfbTrimAndSewOptions* trimAndSewOptions;
  AfbFaceBlendSheetAnalyzer* analyzer;
  std::vector<int> blendEndEdges;
};

}  // namespace ModlMath
}  // namespace Vorn
