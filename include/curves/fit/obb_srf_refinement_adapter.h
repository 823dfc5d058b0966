#pragma once
// Closest points of kernel surfaces for refining facet and box results: a
// cached surface wrapper and refiner per surface, and optionally the
// kernel's range query when the refiner finds nothing.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {
class SrfClosestPntRefiner;
class VxSurface;
}  // namespace ModlMath

namespace ModlFacet {

class BRENFOLD_API ObbSrfRefinementAdapter {
 public:
  ObbSrfRefinementAdapter() = default;
  // A copy starts with an empty cache (rebuilt on its first query), so each
  // wrapper and refiner has one owner.
  ObbSrfRefinementAdapter(const ObbSrfRefinementAdapter& other);
  ObbSrfRefinementAdapter& operator=(const ObbSrfRefinementAdapter& other);
  virtual ~ObbSrfRefinementAdapter();

  void SetUseKernvexBackup(bool on);
  // 0 with (u, v), distance, closest point and (unnormalised) normal when the
  // refiner finds the point within tolerance, or (closest, u, v only) when
  // the kernel backup finds it on a face of the surface; -1 otherwise.
  int GetClosestPnt(const VX_VECTOR_s& point, int surface, double tolerance, double& u, double& v, double& distance,
                    Math::Point3& closest, Math::Vector3& normal);

 private:
  void Forget();

  ModlMath::VxSurface* m_surface = nullptr;
  ModlMath::SrfClosestPntRefiner* m_refiner = nullptr;
  int m_cachedSurface = 0;
  bool m_useKernvexBackup = false;
};

}  // namespace ModlFacet
}  // namespace Vorn
