// Closest points of kernel surfaces: the cached refiner first, the kernel's
// range query over the surface's faces as a backup.

#include "curves/fit/obb_srf_refinement_adapter.h"

#include <cmath>

#include "numerics/vec3.h"
#include "splinework/searches.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlFacet {

// Finds the closest point of a kernel surface, keeping the surface wrapper and refiner of the last
// surface asked for so that repeated queries can reuse them. The refiner is tried first, and the
// kernel's range query runs only when that search fails and the backup is switched on. Copies take
// over the backup setting but not the cache, since each adapter deletes its own.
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

// Clearing the pointers along with the surface number makes the next query build a fresh pair.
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
  // A foot found by the refiner settles the query. If it lies too far away the answer is -1 and
  // the backup is not tried.
  if (m_refiner->QuickSearching(p, m_surface, u, v, foot, su, sv) == ModlMath::SrfClosestPntRefiner::Found) {
    distance = Math::distance(p, foot);
    closest = Math::Point3{foot[0], foot[1], foot[2]};
    Math::cross(su, sv, Math::xyz(normal));
    // The comparison is strict: a distance equal to the tolerance is a miss.
    return tolerance > distance ? 0 : -1;
  }
  if (!m_useKernvexBackup) return -1;
  ScratchEntity kernel_point;
  int n = 0;
  if (VX_POINT_create(&point, kernel_point.out()) != 0) return -1;
  bool found = false;
  KernelArray<int> faces;
  if (VX_SURF_ask_faces(surface, &n, faces.out()) == 0) {
    const VX_range_o_s options = VX_range_o_m;
    // Stops at the first face that yields a result; a face whose query fails is skipped.
    for (int i = 0; i < n && !found; ++i) {
      int result = 0;
      VX_range_r_s range{};
      if (VX_TOPOL_range_geom(faces[i], kernel_point.get(), &options, &result, &range) != 0 ||
          result != VX_range_result_found_c)
        continue;
      closest = Math::Point3{range.end[0].vector.x, range.end[0].vector.y, range.end[0].vector.z};
      u = range.end[0].parameters[0];
      v = range.end[0].parameters[1];
      found = true;
    }
  }
  return found ? 0 : -1;
}

}  // namespace Vorn::ModlFacet
