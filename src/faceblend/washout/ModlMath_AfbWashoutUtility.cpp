// The nearest point of a face's boundary, through the kernel's range
// search over the face's edges.

#include "faceblend/washout/afb_washout_utility.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

bool AfbWashoutUtility::GetClosestPointOnFaceBoundary(const VX_VECTOR_s& point, int face, VX_VECTOR_s& nearest,
                                                      int& boundary, double& distance) {
  nearest = VX_VECTOR_s{0, 0, 0};
  boundary = 0;
  distance = 1e10;
  if (face == 0) return false;
  int n = 0;
  KernelArray<int> edges;
  if (VX_FACE_ask_edges(face, &n, edges.out()) != 0 || n < 1) return false;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_array_vector(n, edges.get(), &point, nullptr, &result, &range) != 0 ||
      result != VX_range_result_found_c)
    return false;
  nearest = range.end.vector;
  boundary = range.end.entity_2;
  distance = range.distance;
  return true;
}

}  // namespace Vorn::ModlMath
