// Relative deviations of curvatures and curvature rates, and the heap sort
// of values with companion indices.

#include "shapes/ffu_checks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/dgeom_surface.h"
#include "numerics/vec3.h"

namespace {

// Measures how far two curvatures differ relative to the larger one, sorts values along with
// companion indices, and finds the curvature of the curve a plane cuts from a surface. The scalar
// and vector comparisons share Relative, and both sort entry points run the same heap sort built
// on SiftDown. The functions keep no state between calls.
double Relative(double difference, double a, double b, double threshold) {
  const double larger = std::max(std::fabs(a), std::fabs(b));
  // Near zero a ratio would magnify noise or divide by zero, so the plain difference is returned.
  // With threshold 0.01, the values 0.001 and 0.002 give 0.001, not 0.5.
  if (!(larger > threshold)) return std::fabs(difference);
  return std::fabs(difference) / larger;
}

// Expects the subtrees below start to be heaps already; end is the last index included.
void SiftDown(double* values, int* indices, int start, int end) {
  int root = start;
  while (2 * root + 1 <= end) {
    int child = 2 * root + 1;
    // The larger child must move up, or it would end up below a smaller parent.
    if (child + 1 <= end && values[child] < values[child + 1]) ++child;
    if (!(values[root] < values[child])) return;
    std::swap(values[root], values[child]);
    if (indices) std::swap(indices[root], indices[child]);
    root = child;
  }
}

}  // namespace

extern "C" double FFU_compute_relative_G2G3_deviation(double k1, double k2, double threshold) {
  return Relative(k1 - k2, k1, k2, threshold);
}

extern "C" double FFU_compute_relative_G2G3_deviation_vectors(const double v1[3], const double v2[3],
                                                              double threshold) {
  // A null vector gives 0.0, the same as two equal vectors.
  if (!v1 || !v2) return 0.0;
  // The length of the difference is used, so a change of direction counts too: (1,0,0) against
  // (0,1,0) gives about 1.414 although the lengths agree.
  const double d = std::hypot(v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]);
  return Relative(d, std::hypot(v1[0], v1[1], v1[2]), std::hypot(v2[0], v2[1], v2[2]), threshold);
}

extern "C" void FFU_heap_sort(int count, double* values, int* indices) {
  if (count < 2 || !values) return;
  // Starts at the last node that has a child, index 1 for a count of 5, and works back to the
  // root.
  for (int start = (count - 2) / 2; start >= 0; --start) SiftDown(values, indices, start, count - 1);
  // The largest remaining value moves to the end, so the result ascends: 3,1,2 becomes 2,1,3 and
  // then 1,2,3. Equal values may change their order.
  for (int end = count - 1; end > 0; --end) {
    std::swap(values[0], values[end]);
    if (indices) std::swap(indices[0], indices[end]);
    SiftDown(values, indices, 0, end - 1);
  }
}

extern "C" void FFU_heap_sort_double_int(int count, double* values, int* indices) {
  FFU_heap_sort(count, values, indices);
}

extern "C" int FFU_compute_plane_cut_wall_curvature(const double su[3], const double sv[3], const double suu[3],
                                                    const double suv[3], const double svv[3], const double normal[3],
                                                    const double tangent[3], double curvature[3]) {
  namespace M = Vorn::Math;
  curvature[0] = curvature[1] = curvature[2] = 0.0;
  double across[3], plane_normal[3];
  M::cross(tangent, normal, across);
  // The cutting plane contains the tangent and the surface normal. If these are parallel or one is
  // zero, there is no such plane, and the result is 1 with a zero curvature.
  if (!M::unit(across, 1e-15, plane_normal)) return 1;
  double k = 0.0;
  if (DGEOM_srf_normal_curvature(su, sv, suu, suv, svv, normal, plane_normal, &k) != 0) return 1;
  M::scale(normal, k, curvature);
  return 0;
}
