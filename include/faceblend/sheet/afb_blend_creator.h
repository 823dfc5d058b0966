#pragma once
// Driver of the face blend engine: owns the option nodes the feature fills,
// runs the blend once and keeps what the run made for the feature to read.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_result.h"

namespace Vorn {
namespace ModlMath {

class BSplineCurve;
class BSplineSurface;
class IAfbBlendSheet;
class AfbFaceBlendSheetAnalyzer;
class IParameterizedBlendSurface;
class KnotVector;
class AbsSurfacePatch;

// The loft knot vector over [0, 1] of the order: interior knots j/(order -
// 1) only for a periodic sheet or a closed chain of smooth connectors.
BRENFOLD_API void CreateLoftKnotVector(int order, const IParameterizedBlendSurface* first, bool periodic,
                                       KnotVector& knots);
// Closed: the connectors lead back to the first surface; smooth: every
// connector met has continuity 1 or more. Either pointer may be null.
BRENFOLD_API void CheckBlendSurfaceChain(const IParameterizedBlendSurface* first, bool* closed, bool* smooth);
// One centre line per distinct fitted surface of the patches, approximated
// within the tolerance; the curves are the vector's owner's.
BRENFOLD_API void CreateBlendCenterlines(const std::map<const IParameterizedBlendSurface*, AbsSurfacePatch*>& patches,
                                         std::vector<BSplineCurve*>& centerlines, double tolerance);

class BRENFOLD_API AfbBlendCreator {
 public:
  AfbBlendCreator();
  ~AfbBlendCreator();
  AfbBlendCreator(const AfbBlendCreator&) = delete;
  AfbBlendCreator& operator=(const AfbBlendCreator&) = delete;

  AfbWalls* GetWalls() const { return m_walls; }
  AfbSectionOrientation* GetSectionOrientation() const { return m_sectionOrientation; }
  AfbTangentLine* GetTangentLine() const { return m_tangentLine; }
  AfbTrimAndSewOptions* GetTrimAndSewOptions() const { return m_trimAndSew; }
  AfbTolerance* GetTolerance() const { return m_tolerance; }
  AfbCrossSection* GetCrossSection() const { return m_crossSection; }
  AfbContinuity* GetContinuity() const { return m_continuity; }
  AfbOutputOptions* GetOutputOptions() const { return m_outputOptions; }
  AfbSegmentation* GetSegmentation() const { return m_segmentation; }
  AfbWallTrimOption* GetWallTrimOption() const { return m_wallTrim; }
  AfbCenterlineOption* GetCenterlineOption() const { return m_centerline; }
  AfbWashoutOption* GetStartWashoutOption() const { return m_startWashout; }
  AfbWashoutOption* GetEndWashoutOption() const { return m_endWashout; }

  void SetVersion(int version) { m_version = version; }
  int GetVersion() const { return m_version; }

  // Runs the blend on the nodes as they stand; the bodies made are appended
  // (each once). 0 or the face blend code of the failing step.
  int Create(std::vector<int>& bodies);

  int AskBlendStart(Math::Point3& point) const;
  int AskBlendEnd(Math::Point3& point) const;
  AfbWashoutResult AskStartWashoutResult() const { return m_startWashoutResult; }
  AfbWashoutResult AskEndWashoutResult() const { return m_endWashoutResult; }
  int AskTrimCurvesPerBody(std::vector<std::vector<int>>& left, std::vector<std::vector<int>>& right) const;
  int AskBlendFaceOrigination(std::vector<std::pair<int, std::vector<int>>>& origination) const;
  int AskTransitionPatchFaces(std::vector<int>& faces) const;
  // The curves stay the creator's.
  int AskCenterlines(std::vector<BSplineCurve*>& curves) const;

 private:
  void SetDeleteBlendSheets(bool on) { m_deleteBlendSheets = on; }
  bool GetDeleteBlendSheets() const { return m_deleteBlendSheets; }
  // The kernel blend sheet between the walls: its faces, the sheet bodies
  // kept for tear-down and every blend face's origination. 0 or the code.
  int MakeBlendSheet(std::unique_ptr<IAfbBlendSheet>& sheet, std::vector<int>& blendFaces);
  // Kernel surfaces of the faces' surfaces (one per distinct surface);
  // the surfaces are deleted and the map emptied.
  void CreateBlendSurfaces(std::map<int, BSplineSurface*>& surfaces, std::map<int, int>& faceSurfaces) const;
  int RunSurfacing(AfbFaceBlendSheetAnalyzer& analyzer);
  void RecordOrigination(IAfbBlendSheet* sheet);
  void FindBlendEnds(const std::vector<int>& faces);
  // The holding lines of the blend faces on each side's walls, as curves per
  // original wall body of that side.
  void CollectTrimCurves(const std::vector<int>& blendFaces);

  std::vector<int> m_blendSheetBodies;
  bool m_deleteBlendSheets = true;
  AfbWalls* m_walls;
  AfbSectionOrientation* m_sectionOrientation;
  AfbTangentLine* m_tangentLine;
  AfbTrimAndSewOptions* m_trimAndSew;
  AfbTolerance* m_tolerance;
  AfbCrossSection* m_crossSection;
  AfbContinuity* m_continuity;
  AfbOutputOptions* m_outputOptions;
  AfbSegmentation* m_segmentation;
  AfbWallTrimOption* m_wallTrim;
  AfbCenterlineOption* m_centerline;
  AfbWashoutOption* m_startWashout;
  AfbWashoutOption* m_endWashout;
  std::vector<BSplineCurve*> m_centerlines;
  Math::Point3 m_blendStart, m_blendEnd;
  AfbWashoutResult m_startWashoutResult, m_endWashoutResult;
  std::vector<std::vector<int>> m_leftTrimCurves, m_rightTrimCurves;
  std::vector<std::pair<int, std::vector<int>>> m_blendFaceOrigination;
  std::vector<int> m_transitionPatchFaces;
  int m_version = 90;
};

}  // namespace ModlMath
}  // namespace Vorn
