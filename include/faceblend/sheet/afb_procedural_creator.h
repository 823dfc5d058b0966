#pragma once
// The chain of parameterized blend surfaces of the analysed sheet: one
// surface per ordinary blend face, connectors between consecutive ones,
// and the surfacing constraints of each surface.

#include <map>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_procedural_surface.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "surfaces/math/cross_section.h"

namespace Vorn {
namespace ModlMath {

class AfbSectionGenerator;

using AfbConstraintMap = std::map<const IParameterizedBlendSurface*, std::vector<ICSSConstraint*>>;

class BRENFOLD_API AfbAccProceduralCreator : public UpdateGraphNode {
 public:
  explicit AfbAccProceduralCreator(AfbFaceBlendSheetAnalyzer* analyzer) : m_analyzer(analyzer) {}
  ~AfbAccProceduralCreator() override { m_analyzer = nullptr; }
  AfbAccProceduralCreator(const AfbAccProceduralCreator&) = delete;
  AfbAccProceduralCreator& operator=(const AfbAccProceduralCreator&) = delete;

  // 0; 1 without a blend sheet. Everything handed back is the caller's
  // (DeleteBlendSurfaceChain, and each constraint).
  int Create(const AfbWalls* walls, const AfbTolerance* tolerance, const AfbContinuity* continuity,
             const AfbTrimAndSewOptions* trimAndSew, AfbSectionGenerator* generator,
             AfbAcceleratedProceduralSurf*& first, AfbConstraintMap& constraints) const;
  int CreateSingle(int face, const AfbWalls* walls, const AfbTolerance* tolerance, const AfbContinuity* continuity,
                   const AfbTrimAndSewOptions* trimAndSew, AfbSectionGenerator* generator,
                   AfbAcceleratedProceduralSurf*& out) const;

 private:
  void GetBlendParameter(const AfbBlendFaceTopology* record, int surface, bool acrossIsU, double& start,
                         double& end) const;
  void GetLoftParameter(const AfbBlendFaceTopology* record, int face, bool, double& start, double& end) const;

  AfbFaceBlendSheetAnalyzer* m_analyzer;
};

// -1 without an edge; 2 smooth and curvature continuous, 1 smooth, else 0.
BRENFOLD_API int ComputeConnectorContinuity(int edge, double angleTolerance);
// The loft parameter of an uneven miter's far section: the miter edge's
// second parameter when its vertex away from the uneven edge lies nearer
// the edge's end than its start, else the first (start: entries 0 and 1 of
// the record's miter parameters, end: 2 and 3).
BRENFOLD_API double GetUnevenMiterLoftParameter(bool start, int unevenEdge, int miterEdge,
                                                const AfbBlendFaceTopology* record);

}  // namespace ModlMath
}  // namespace Vorn
