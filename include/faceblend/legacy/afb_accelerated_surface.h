#pragma once
// The surface that replaces a first-generation procedure face: a B-surface
// lofted through sections taken across the procedure face, with contacts
// on the two walls. The segment manager holds one per build and loads it
// (feature data, segments, the miter radius cache, the end-trim segments)
// before each Create; nothing it points at outlives the manager's call.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "numerics/vec3.h"
#include "vxengine/vx_types.h"

struct BSURF_DATA;
struct OZ_CURVE_struct_s;

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
class BSplineSurface;
class CrossSectionGeoInfo;
class CrvDGSrfPntContactConstraint;
}  // namespace ModlMath
namespace ModlSurface {

class AFBFeatureData;
class AFBSegment;

class BRENFOLD_API AFBAcceleratedSurface {
 public:
  AFBAcceleratedSurface() = default;
  AFBAcceleratedSurface(const AFBAcceleratedSurface&) = delete;
  AFBAcceleratedSurface& operator=(const AFBAcceleratedSurface&) = delete;

  void SetFeatureData(AFBFeatureData* data) { m_featureData = data; }
  void SetMiterEdgeCenterRadiusMap(std::map<int, double>* map) { m_miterEdgeCenterRadiusMap = map; }
  void SetEndTrimSegments(AFBSegment* const segments[2]) {
    m_endTrimSgements[0] = segments[0];
    m_endTrimSgements[1] = segments[1];
  }
  void SetSegments(std::vector<AFBSegment*>& segments) { m_segments = segments; }
  // The loaded segments' surface (the caller's record), or null. Writes the
  // segments' ranges, the first one's creation status and violations.
  BSURF_DATA* Create();
  // The section at the loft parameter (the caller's), or null.
  ModlMath::CrossSectionGeoInfo* GetCrossSection(double loftParameter);

  // The parameter of the curve's point nearest the point by Newton steps
  // from t (the samples' search when they do not settle) and its distance.
  static bool NearestOnCurve(const ModlMath::BSplineCurve& curve, const double point[3], double& t, double& distance);

  friend struct AFBAcceleratedSurfaceProbe;

 private:
  void FindNewParameterRange();
  void FindOldParameterRange(AFBSegment* segment, double range[2]) const;
  void SetFixedParameters(std::vector<double>& fixed, double rows[2][2]) const;
  bool IsParameterizationReversed(AFBSegment* segment) const;
  int GetCrossSectionAndMiterEdge(AFBSegment* segment, double parameter, double tolerance, bool& isCopy,
                                  bool edgeOnly, int& miterEdge) const;
  // Whether the local section's start (points as IsoSection's) lies on the
  // right holding line; false when the face's form cannot tell.
  bool StartsAtTheRight(const AFBSegment* segment, double parameter, const VX_VECTOR_s points[3], bool& reverse) const;
  int AdjustCrossSectionParametrization(int curve, AFBSegment* segment, double parameter) const;
  // curve gives the section's kernel curve, asked only when the law needs it.
  double GetCenterRadiusFromLaw(double parameter, AFBSegment* segment, const std::function<int()>& curve,
                                double tolerance, int miterEdge);
  // The procedure face's iso line at the loft parameter from the face's read
  // form (part lengths) with its start, middle and end points (kernel
  // lengths); false where the kernel's iso curve is needed.
  bool IsoSection(const AFBSegment* segment, double parameter, std::unique_ptr<ModlMath::BSplineCurve>& base,
                  VX_VECTOR_s ends[3]) const;
  bool FindMiterEdgeInMap(int edge, double& radius) const;
  double GetSpineParamterForCrossSection(int curve, int proxy) const;
  double GetExtendSpineParamterForCrossSection(int curve, int proxy, OZ_CURVE_struct_s* spine, int spineTag) const;
  int GetEndingTolerances(int continuity, std::vector<double>& first, std::vector<double>& second) const;
  // points: the section's start, middle and end (kernel lengths).
  void GetEndingContactPoints(int segmentIndex, const VX_VECTOR_s points[3], int continuity,
                              ModlMath::CrvDGSrfPntContactConstraint constraints[2], double& leftCurvature,
                              double& rightCurvature) const;
  void GetEndingProjectionRoot(int segmentIndex, const VX_VECTOR_s points[3], Math::Vector3& planeNormal,
                               double u[2], double v[2], int face[2]) const;
  int GetClosestFaceFromWalls(const VX_VECTOR_s& point, const std::vector<int>& faces, double tolerance, double& u,
                              double& v, int& face) const;
  static int GetClosestPntVX(const VX_VECTOR_s& point, int surface, double& u, double& v, double& distance);
  static double CalculateCurvature(const Math::Vector3& planeNormal, bool oriented, const Math::Vector3 d[6]);
  // Point and derivatives up to the order (1 to 3) in part lengths: 3, 6 or
  // 10 vectors; false when the surface cannot be evaluated.
  static bool EvalDerivatives(int surface, double u, double v, int order, Math::Vector3* out);
  int GetDerivativeInfoFromFace(double u, double v, int face, int order, bool& oriented, Math::Vector3* out) const;
  // A wall face's oriented surface and its box, asked of the kernel once per
  // Create (the walls stay as they are while the loft runs); false when the
  // kernel gives none.
  struct WallSurface {
    int surface = 0;
    bool sense = true;
    bool boxed = false;
    double box[4] = {0, 0, 0, 0};
    // The face's own parameter box, laid out as box.
    bool faceBoxed = false;
    double faceBox[4] = {0, 0, 0, 0};
    // The surface read once for evaluation here: a plane or a cylinder by
    // its frame (kernel lengths), a B-surface by its net (part lengths);
    // kind 0 evaluates by the kernel.
    int kind = 0;
    Math::Vector3 frame[4]{};
    std::shared_ptr<const ModlMath::BSplineSurface> spline;
  };
  static void ReadWallForm(WallSurface& wall);
  // The closest point on the wall's read form from start (Newton steps);
  // false when the search finds no interior foot.
  static bool FormSearch(const VX_VECTOR_s& point, const WallSurface& wall, const double start[2], double& u,
                         double& v, double& distance);
  // A section end on one of the segment's holding lines of the side (0
  // left) located on that side's wall from the wall's form, as its locator
  // would; false where the locator is needed.
  bool LocateOnHoldingLine(const AFBSegment* segment, int side, const VX_VECTOR_s& point, double& u, double& v,
                           int& face) const;
  // Newton steps on a boxed wall's surface (its form where read) from the
  // middle of its box, else the kernel's search.
  static int GetClosestPntTQ(const VX_VECTOR_s& point, const WallSurface& wall, double tolerance, double& u,
                             double& v, double& distance);
  static bool EvalWallForm(const WallSurface& wall, double u, double v, int order, Math::Vector3* out);
  bool WallSurfaceOf(int face, WallSurface& out) const;
  static void GetMinMaxParameters(double x, double& min, double& max, bool& first);
  // The feature's law spine record, else its spine section's joined one
  // (*owned set when the caller frees it); null without either.
  OZ_CURVE_struct_s* SpineCurve(bool* owned) const;

  AFBFeatureData* m_featureData = nullptr;
  std::vector<AFBSegment*> m_segments;
  std::map<int, double>* m_miterEdgeCenterRadiusMap = nullptr;
  AFBSegment* m_endTrimSgements[2] = {nullptr, nullptr};
  mutable std::map<int, WallSurface> m_wallSurfaces;
  // Each segment's holding lines of a side read once per Create (empty when
  // one cannot be read).
  struct HoldingLines {
    std::vector<std::shared_ptr<const ModlMath::BSplineCurve>> curves;
    // Where the last point was found on each, the next search's start.
    std::vector<double> last;
  };
  mutable std::map<std::pair<const AFBSegment*, int>, HoldingLines> m_holdingLines;
  // Each segment's reversed parametrisation, asked once per Create.
  mutable std::map<const AFBSegment*, bool> m_reversedSegments;
};

}  // namespace ModlSurface
}  // namespace Vorn
