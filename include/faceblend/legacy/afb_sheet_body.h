#pragma once
// The blend sheets of a first-generation face blend: every run of
// accelerated faces joined by built even miters sewn into one body (a run
// that does not sew into one stays a body per face), and the origination
// of each blend face from its two walls.

#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/afb_feature_data.h"

namespace Vorn {
namespace ModlSurface {

class AFBSegmentManager;

class BRENFOLD_API AFBSheetBody {
 public:
  AFBSheetBody() = default;
  // Appends the blend bodies; always 0.
  int Create(AFBSegmentManager& manager, double tolerance);
  void GetBlendBodies(std::vector<int>& out) const { out = m_blendBodies; }
  // One record per accelerated face of the chain from the first segment:
  // the face and the references of its left and right walls (originals of
  // copied walls).
  void CreateFaceOriginationData(AFBSegmentManager& manager, std::vector<std::pair<int, int>> pairs,
                                 AFBBlendFaceOrigination& records) const;

 private:
  // The body holding all the faces, or 0 (the sewing then undone).
  int CreateOneBlendBody(const std::vector<int>& faces, double tolerance) const;

  std::vector<int> m_blendBodies;
};

}  // namespace ModlSurface
}  // namespace Vorn
