// Planes spanned by two lines.

#include "datum_line_planes.h"

#include <cmath>

#include "datum_vectors.h"

namespace {

// Compared with a squared distance, so points up to 1e-10 apart count as one.
constexpr double coincident_sq = 1e-20;
constexpr double off_plane_tol = 1e-10;

bool coincide(const double a[3], const double b[3]) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= coincident_sq;
}

void copy3(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
}

}  // namespace

extern "C" {

// Sets result to 1 when a plane is found, 0 when the lines span none and -1 when both lie on one
// line. The origin and normal are written only with result 1.
void check_two_lines_dplane(unsigned char strict, const double line1[6], const double line2[6], int* result,
                            double origin[3], double normal[3]) {
  const double* p0 = line1;
  const double* p1 = line1 + 3;
  const double* q0 = line2;
  const double* q1 = line2 + 3;
  *result = 0;

  const bool q0_on_1 = are_three_points_collinear(p0, p1, q0) != 0;
  const bool q1_on_1 = are_three_points_collinear(p0, p1, q1) != 0;
  if (q0_on_1 && q1_on_1) {
    *result = -1;
    return;
  }

  // A shared end point; the last matching pair decides.
  const double* shared = nullptr;
  const double* other1 = nullptr;
  const double* other2 = nullptr;
  const double* ends1[2] = {p0, p1};
  const double* ends2[2] = {q0, q1};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (coincide(ends1[i], ends2[j])) {
        // The shared point and the two far ends form the triangle that gives the normal.
        shared = ends1[i];
        other1 = ends1[1 - i];
        other2 = ends2[1 - j];
      }
  if (shared) {
    copy3(shared, origin);
    ask_normal_of_three_points(shared, other1, other2, normal);
    *result = 1;
    return;
  }

  if (q0_on_1) {
    copy3(q0, origin);
    ask_normal_of_three_points(q0, p0, q1, normal);
    *result = 1;
    return;
  }
  if (q1_on_1) {
    copy3(q1, origin);
    ask_normal_of_three_points(q1, p0, q0, normal);
    *result = 1;
    return;
  }

  double u[3], v[3];
  ask_normal_of_three_points(p0, p1, q0, u);
  ask_normal_of_three_points(p0, p1, q1, v);
  if (!are_parallel_normals(u, v)) return;
  // Strict also limits the distance of q1 from the first plane. With a unit u, a q1 that is 1e-9
  // off the plane is refused and result stays 0.
  if (strict) {
    const double off = (p0[0] - q1[0]) * u[0] + (p0[1] - q1[1]) * u[1] + (p0[2] - q1[2]) * u[2];
    if (std::fabs(off) > off_plane_tol) return;
  }
  copy3(p0, origin);
  copy3(u, normal);
  *result = 1;
}

}  // extern "C"
