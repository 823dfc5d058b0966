// Rotations about an axis through a point, by Rodrigues' formula.

#include "numerics/mtx4_rotation.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"

extern "C" int MTX4_rotation(double angle_degrees, const double point[3], const double axis[3], double m[16]) {
  Vorn::Math::RowMotion motion = Vorn::Math::RowMotion::identity();
  double k[3];
  if (!axis || !Vorn::Math::unit(axis, 0.0, k)) {
    motion.store(m);
    return 1;
  }
  const double t = angle_degrees * (3.14159265358979323846 / 180.0);
  const double c = std::cos(t), s = std::sin(t), one_c = 1.0 - c;
  // Column-vector rotation R; the row-vector matrix holds its transpose.
  const double r[3][3] = {
      {c + k[0] * k[0] * one_c, k[0] * k[1] * one_c - k[2] * s, k[0] * k[2] * one_c + k[1] * s},
      {k[1] * k[0] * one_c + k[2] * s, c + k[1] * k[1] * one_c, k[1] * k[2] * one_c - k[0] * s},
      {k[2] * k[0] * one_c - k[1] * s, k[2] * k[1] * one_c + k[0] * s, c + k[2] * k[2] * one_c},
  };
  double raw[16] = {r[0][0], r[1][0], r[2][0], 0.0, r[0][1], r[1][1], r[2][1], 0.0,
                    r[0][2], r[1][2], r[2][2], 0.0, 0.0,     0.0,     0.0,     1.0};
  if (point) {
    // p' = q + R (p - q): the translation q - R q.
    for (int i = 0; i < 3; ++i)
      raw[12 + i] = point[i] - (r[i][0] * point[0] + r[i][1] * point[1] + r[i][2] * point[2]);
  }
  Vorn::Math::RowMotion::of(raw).store(m);
  return 0;
}
