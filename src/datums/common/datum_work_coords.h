#pragma once
// Points and directions in the work coordinate system.

#include "document/part.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

namespace datum_work {

// Absolute to work coordinates: the offset from the work origin along its axes.
inline void to_work(const double absolute[3], double work[3]) {
  double origin[3], matrix[9];
  WCS_ask_origin(origin);
  WCS_ask_matrix(matrix);
  const double d[3] = {absolute[0] - origin[0], absolute[1] - origin[1], absolute[2] - origin[2]};
  h100(d, matrix, work);
}

// A direction in work coordinates: the image of point + direction less the
// image of the point, unit when it is not (nearly) zero.
inline void direction_to_work(const double point[3], const double direction[3], double work[3]) {
  const double tip[3] = {point[0] + direction[0], point[1] + direction[1], point[2] + direction[2]};
  double a[3], b[3];
  to_work(point, a);
  to_work(tip, b);
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  if (Vorn::Math::dot(d, d) > 1e-20) VEC3_unitize(d, 1e-10, nullptr, work);
  else for (int i = 0; i < 3; ++i) work[i] = d[i];
}

}  // namespace datum_work
