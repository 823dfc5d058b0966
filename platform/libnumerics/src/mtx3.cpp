/*
 * Builds, tests, repairs and multiplies 3x3 matrices held as nine doubles, with the frame axes X,
 * Y and Z in rows. The constructors normalise the leading direction, derive the missing ones by
 * projection or cross products, and pass them to set_rows. Return codes differ: MTX3_init_z,
 * MTX3_init_x and MTX3_rot_about_axis return 1 on failure and leave an identity, whereas
 * MTX3_init_y_z and MTX3_init_x_y_z return 1 on success.
 */
#include "numerics/mtx3.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

constexpr double kUnitTol = 1e-10;

// The frame of rows x, y, z into m (which any of them may be).
void set_rows(const double* x, const double* y, const double* z, double* m) {
  Orientation o;
  copy(x, o.x());
  copy(y, o.y());
  copy(z, o.z());
  o.store(m);
}

void set_identity(double* m) {
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

}  // namespace

extern "C" {

// The direction of x is kept and y only settles the plane: x = (2,0,0), y = (1,3,0) give c =
// (0,0,6), so Z = (0,0,1) and Y = (0,1,0). A zero x gives an all-zero matrix.
void MTX3_init(const double x[3], const double y[3], double m[9]) {
  const double zero[3] = {0.0, 0.0, 0.0};
  double X[3], Y[3], Z[3] = {0.0, 0.0, 0.0}, c[3];
  if (!unit(x, 0.0, X)) {
    set_rows(zero, zero, zero, m);
    return;
  }
  // The length of c is |x| |y| times the sine of their angle, so the test below is independent of
  // scale. A zero y also fails it.
  cross(x, y, c);
  // Parallel inputs leave no plane: only X is defined.
  if (!(length(c) > kUnitTol * length(x) * length(y))) {
    set_rows(X, zero, zero, m);
    return;
  }
  unit(c, 0.0, Z);
  cross(Z, X, Y);
  set_rows(X, Y, Z, m);
}

// Only Z is prescribed; the turn of X and Y about it is whatever VEC3_ask_perpendicular picks.
int MTX3_init_z(const double z[3], double m[9]) {
  double Z[3];
  if (!unit(z, kUnitTol, Z)) {
    set_identity(m);
    return 1;
  }
  double X[3] = {0.0, 0.0, 0.0}, Y[3];
  VEC3_ask_perpendicular(Z, X);
  cross(Z, X, Y);
  set_rows(X, Y, Z, m);
  return 0;
}

int MTX3_init_x(const double x[3], double m[9]) {
  double X[3];
  if (!unit(x, kUnitTol, X)) {
    set_identity(m);
    return 1;
  }
  double Y[3] = {0.0, 0.0, 0.0}, Z[3];
  VEC3_ask_perpendicular(X, Y);
  cross(X, Y, Z);
  set_rows(X, Y, Z, m);
  return 0;
}

// Z wins over y, which loses its component along Z. On failure m is left untouched.
int MTX3_init_y_z(const double y[3], const double z[3], double m[9]) {
  double Z[3];
  if (!unit(z, kUnitTol, Z)) return 0;
  double yp[3], Y[3];
  add_scaled(y, -dot(y, Z), Z, yp);
  if (!unit(yp, kUnitTol, Y)) return 0;
  double X[3];
  cross(Y, Z, X);
  set_rows(X, Y, Z, m);
  return 1;
}

// The rows are stored as given even when the result is 0.
int MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double m[9]) {
  double t[9];
  set_rows(x, y, z, t);
  for (int i = 0; i < 9; ++i) m[i] = t[i];
  return MTX3_is_ortho_normal(m) ? 1 : 0;
}

int h099(const double dir[3], double m[9]) { return MTX3_init_z(dir, m); }

bool MTX3_is_identity(const double m[9]) {
  for (int i = 0; i < 9; ++i) {
    const double e = (i % 4 == 0) ? 1.0 : 0.0;
    // Written as a negated <= so that a NaN entry counts as a mismatch.
    if (!(std::fabs(m[i] - e) <= 1e-10)) return false;
  }
  return true;
}

bool MTX3_is_ortho_normal(const double m[9]) { return Vorn::Math::Orientation::of(m).is_orthonormal(1e-9); }

// Priority is Z, then Y, then X: the old X matters only when Y is parallel to Z or zero. A result
// of 1 leaves m unchanged.
int MTX3_ortho_normalize(double m[9]) {
  const Orientation in = Orientation::of(m);
  double Z[3];
  if (!unit(in.z(), kUnitTol, Z)) return 1;
  double X[3], Y[3], p[3];
  add_scaled(in.y(), -dot(in.y(), Z), Z, p);
  if (unit(p, kUnitTol, Y)) {
    cross(Y, Z, X);
  } else {
    add_scaled(in.x(), -dot(in.x(), Z), Z, p);
    if (unit(p, kUnitTol, X)) {
      cross(Z, X, Y);
    } else {
      double t[9];
      MTX3_init_z(Z, t);
      for (int i = 0; i < 9; ++i) m[i] = t[i];
      return 0;
    }
  }
  set_rows(X, Y, Z, m);
  return 0;
}

// The product is gathered in t, so out may be a or b.
void MTX3_multiply(const double a[9], const double b[9], double out[9]) {
  double t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  for (int i = 0; i < 9; ++i) out[i] = t[i];
}

// The angle is in radians and the matrix acts on column vectors: a quarter turn about z has m[1] =
// -1 and m[3] = 1, taking x to y.
int MTX3_rot_about_axis(double angle, const double axis[3], double m[9]) {
  double k[3];
  if (!unit(axis, 0.0, k)) {
    set_identity(m);
    return 1;
  }
  // Rodrigues: R = c I + s [k]x + (1 - c) k k^T.
  const double c = std::cos(angle), s = std::sin(angle), v = 1.0 - c;
  m[0] = c + v * k[0] * k[0];
  m[1] = v * k[0] * k[1] - s * k[2];
  m[2] = v * k[0] * k[2] + s * k[1];
  m[3] = v * k[1] * k[0] + s * k[2];
  m[4] = c + v * k[1] * k[1];
  m[5] = v * k[1] * k[2] - s * k[0];
  m[6] = v * k[2] * k[0] - s * k[1];
  m[7] = v * k[2] * k[1] + s * k[0];
  m[8] = c + v * k[2] * k[2];
  return 0;
}

void h100(const double v[3], const double m[9], double out[3]) { Vorn::Math::Orientation::of(m).apply(v, out); }

void h110(const double m[9], double out[9]) { Vorn::Math::Orientation::of(m).transposed().store(out); }

}  // extern "C"
