#pragma once
// Blend segmentation: which blend faces share one output surface, and a
// B-spline surface for every blend face, a copy of the fitted surface or a
// portion of it cut to the faces of its segment. The map's surfaces are
// its owner's; the fitted surfaces stay the patches' owner's.

#include <map>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API AfbBlendSegmentation {
 public:
  void SetSegmentationType(int type) { m_type = type; }
  void SetMinimumEdgeLength(double length) { m_minimumEdgeLength = length; }
  void SetDistanceTolerance(double tolerance) { m_distanceTolerance = tolerance; }
  // Raises error 68 ("null_ptr") when a segment's portion cannot be cut.
  void PerformSegmentation(const AfbFaceBlendSheetAnalyzer& analyzer, AfbPatchMap& patches,
                           std::map<int, BSplineSurface*>& faceSurfaces) const;
  void GroupFacesBySegmentation(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int> faces,
                                std::vector<std::vector<int>>& groups) const;
  double ComputeEdgeLength(std::vector<int>& entities) const;
  bool IsSliverBlendFace(AfbBlendFaceTopology* record) const;

 private:
  void ComputeTangentEdgeLengthOfBlendFace(AfbBlendFaceTopology* record, double lengths[2]) const;
  void ComputeTangentEdgeLengthOfGroupBlendFace(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int>& faces,
                                                double lengths[2]) const;

  int m_type = 0;
  double m_minimumEdgeLength = 1.0;
  double m_distanceTolerance = 1e-5;
};

}  // namespace ModlMath
}  // namespace Vorn
