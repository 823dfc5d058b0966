// Closest points of kernel surfaces: the cached refiner first, the kernel's
// range query over the surface's faces as a backup.

#include "curves/obb_srf_refinement_adapter.h"

#include <cmath>

#include "splinework/searches.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"

namespace Vorn::ModlFacet {

ObbSrfRefinementAdapter::ObbSrfRefinementAdapter(const ObbSrfRefinementAdapter& other)
    : m_useKernvexBackup(other.m_useKernvexBackup) {}

ObbSrfRefinementAdapter& ObbSrfRefinementAdapter::operator=(const ObbSrfRefinementAdapter& other) {
  if (this != &other) {
    Forget();
    m_useKernvexBackup = other.m_useKernvexBackup;
  }
  return *this;
}

ObbSrfRefinementAdapter::~ObbSrfRefinementAdapter() { Forget(); }

void ObbSrfRefinementAdapter::SetUseKernvexBackup(bool on) { m_useKernvexBackup = on; }

void ObbSrfRefinementAdapter::Forget() {
  delete m_surface;
  delete m_refiner;
  m_surface = nullptr;
  m_refiner = nullptr;
  m_cachedSurface = 0;
}

int ObbSrfRefinementAdapter::GetClosestPnt(const VX_VECTOR_s& point, int surface, double tolerance, double& u,
                                           double& v, double& distance, Math::Point3& closest,
                                           Math::Vector3& normal) {
  if (surface != m_cachedSurface) Forget();
  if (!m_surface && !m_refiner) {
    m_surface = new ModlMath::VxSurface(surface);
    m_refiner = new ModlMath::SrfClosestPntRefiner();
    m_cachedSurface = surface;
  }
  closest = Math::Point3{};
  normal = Math::Vector3{};
  const double p[3] = {point.x, point.y, point.z};
  double foot[3], su[3], sv[3];
  if (m_refiner->QuickSearching(p, m_surface, u, v, foot, su, sv) == ModlMath::SrfClosestPntRefiner::Found) {
    distance = std::sqrt((p[0] - foot[0]) * (p[0] - foot[0]) + (p[1] - foot[1]) * (p[1] - foot[1]) +
                         (p[2] - foot[2]) * (p[2] - foot[2]));
    closest = Math::Point3{foot[0], foot[1], foot[2]};
    normal = Math::Vector3{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    return tolerance > distance ? 0 : -1;
  }
  if (!m_useKernvexBackup) return -1;
  int kernel_point = 0, n = 0, *faces = nullptr;
  if (VX_POINT_create(&point, &kernel_point) != 0) return -1;
  bool found = false;
  if (VX_SURF_ask_faces(surface, &n, &faces) == 0) {
    const VX_range_o_s options = VX_range_o_m;
    for (int i = 0; i < n && !found; ++i) {
      int result = 0;
      VX_range_r_s range{};
      if (VX_TOPOL_range_geom(faces[i], kernel_point, &options, &result, &range) != 0 ||
          result != VX_range_result_found_c)
        continue;
      closest = Math::Point3{range.end[0].vector.x, range.end[0].vector.y, range.end[0].vector.z};
      u = range.end[0].parameters[0];
      v = range.end[0].parameters[1];
      found = true;
    }
    VX_MEMORY_free(faces);
  }
  VX_ENTITY_delete(1, &kernel_point);
  return found ? 0 : -1;
}

}  // namespace Vorn::ModlFacet
