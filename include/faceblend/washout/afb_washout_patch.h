#pragma once
// The surface that closes one blend end at its washout: rebuilt through the
// mesh of the two artificial holding lines and the two cross curves, with
// tangency to the walls and the blend beside it.

#include <memory>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class AfbWalls;
class AfbTolerance;
class AfbContinuity;
class AfbOutputOptions;
class AfbWashoutLocator;

class BRENFOLD_API AfbWashoutPatch {
 public:
  AfbWashoutPatch(AfbWalls* walls, const std::vector<int>& blendFaces, const AfbTolerance* tolerance,
                  const AfbContinuity* continuity, const AfbOutputOptions* outputOptions, int version);
  virtual ~AfbWashoutPatch();
  AfbWashoutPatch(const AfbWashoutPatch&) = delete;
  AfbWashoutPatch& operator=(const AfbWashoutPatch&) = delete;

  // The kernel surface of the patch (the caller's), or 0 when none could be
  // made; reverse at the blend start.
  int MakeSurface(const AfbWashoutLocator* locator, bool reverse);
  void AskLeftWallFaces(std::vector<int>& faces) const { faces = leftWalls; }
  void AskRightWallFaces(std::vector<int>& faces) const { faces = rightWalls; }
  void SetVersion(int v) { version = v; }
  void SetIsWallTrimmed(bool trimmed) { isWallTrimmed = trimmed; }
  bool GetIsWallTrimmed() const { return isWallTrimmed; }

  // Not used by MakeSurface. The unit normal of the nearest wall face at the
  // point: 0, or 4015001 when no face lies within the tolerance.
  int CalculateNormalOnWall(const VX_VECTOR_s& point, const std::vector<int>& faces, double tolerance,
                            Math::Vector3& normal) const;
  int GetNormalsAtStart(const AfbWashoutLocator* locator, Math::Vector3 normals[2]) const;
  int GetNormalsAtEnd(const AfbWashoutLocator* locator, Math::Vector3 normals[2]) const;
  bool IsCurveFromLeftToRight(const Math::Point3& left, const Math::Point3& right, int curve) const;
  bool IsStartCurveFromLeftToRight(const AfbWashoutLocator* locator, int curve) const;
  bool IsEndCurveFromLeftToRight(const AfbWashoutLocator* locator, int curve) const;
  // The unit tangent at the fraction of the interval less its part along
  // the direction; false when nothing is left.
  bool RecalculateCurveTangent(int curve, double fraction, const Math::Vector3& direction,
                               Math::Vector3& tangent) const;
  void GetSurfaceFromBlendFaces(std::vector<int>& surfaces) const;

 private:
  bool CheckWallFacesAlive() const;
  int GetCrossCurves(const AfbWashoutLocator* locator, std::vector<int>& first, std::vector<int>& second) const;
  int ApproximateCurveWithG1EndConditions(int curve) const;
  int GetPrimaryCurves(const AfbWashoutLocator* locator, double tolerance, std::vector<int>& left,
                       std::vector<int>& right);
  void ResetWallFaces(const std::vector<int>& curves, std::vector<int>& walls) const;
  bool IsSPCurveOnFace(const std::vector<int>& curves, int face) const;
  void PrepareDataForTCM(int sheets[4], int degrees[2], int continuities[4], double tolerances[5]) const;
  BSURF_DATA* CreateSurface(const std::vector<int>& first, const std::vector<int>& second,
                            const std::vector<int>& left, const std::vector<int>& right) const;

  std::vector<int> leftWalls;
  std::vector<int> rightWalls;
  std::vector<int> blendFaces;
  bool wallNormalReversed[2] = {false, false};
  std::unique_ptr<AfbTolerance> tolerance;
  std::unique_ptr<AfbContinuity> continuity;
  std::unique_ptr<AfbOutputOptions> outputOptions;
  int version;
  bool isWallTrimmed = false;

  friend struct AfbWashoutPatchProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
