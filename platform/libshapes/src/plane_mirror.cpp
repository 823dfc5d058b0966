// The reflection through a plane smart object: I - 2 n n^T about its point.
#include "shapes/plane_mirror.h"

#include <cmath>

#include "shapes/plane.h"

extern "C" {

// Fills a row-major 4x4 matrix that reflects points through a plane, with the translation in
// elements 3, 7 and 11.
int DM_ask_mirror_matrix_plane(tag_t plane, double matrix[16]) {
  if (!matrix) return SHAPES_ERR_null_argument;
  double point[3], normal[3];
  if (const int code = PLANE_ask_point(plane, point)) return code;
  if (const int code = PLANE_ask_direction(plane, normal)) return code;
  const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (!std::isfinite(len) || len <= 1e-12) return SHAPES_ERR_not_plane;
  // The reflection formula holds for a unit normal.
  for (double& c : normal) c /= len;
  const double d = point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[4 * i + j] = (i == j ? 1.0 : 0.0) - 2.0 * normal[i] * normal[j];
    // For normal (0,0,1) through z = 5, d is 5 and matrix[11] is 10, so z = 2 maps to -2 + 10 = 8.
    matrix[4 * i + 3] = 2.0 * d * normal[i];
  }
  matrix[12] = matrix[13] = matrix[14] = 0.0;
  matrix[15] = 1.0;
  return 0;
}

}  // extern "C"
