#include "numerics/mtx4.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

// Orthonormal rows X, Y, Z from two directions; false when degenerate.
bool frame(const double* x, const double* y, double* rows) {
  double X[3], Y[3], Z[3];
  if (!unit(x, 1e-10, X)) return false;
  double yp[3];
  add_scaled(y, -dot(y, X), X, yp);
  if (!unit(yp, 1e-10, Y)) return false;
  cross(X, Y, Z);
  copy(X, rows);
  copy(Y, rows + 3);
  copy(Z, rows + 6);
  return true;
}

}  // namespace

extern "C" {

void MTX4_init(double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

bool MTX4_is_identity(const double m[16]) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(m[i] - ((i % 5 == 0) ? 1.0 : 0.0)) <= 1e-10)) return false;
  return true;
}

bool MTX4_is_ortho_normal(const double m[16]) { return Vorn::Math::Placement::of(m).is_rigid(); }

int MTX4_csys_to_csys(const double from_origin[3], const double from_x[3], const double from_y[3],
                      const double to_origin[3], const double to_x[3], const double to_y[3], double out[16]) {
  double F[9], T[9];
  if (!frame(from_x, from_y, F) || !frame(to_x, to_y, T)) return 1;
  // A point p maps to to_origin + sum_k ((p - from_origin) . F_k) T_k, so as a
  // row vector the linear part is L = F^T T and the translation
  // to_origin - from_origin L.
  double L[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) L[3 * i + j] = F[i] * T[j] + F[3 + i] * T[3 + j] + F[6 + i] * T[6 + j];
  double t[3];
  for (int j = 0; j < 3; ++j)
    t[j] = to_origin[j] - (from_origin[0] * L[j] + from_origin[1] * L[3 + j] + from_origin[2] * L[6 + j]);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[4 * i + j] = L[3 * i + j];
    out[4 * i + 3] = 0.0;
  }
  out[12] = t[0];
  out[13] = t[1];
  out[14] = t[2];
  out[15] = 1.0;
  return 0;
}

// The placement's linear part read where it lies (Placement::apply_vector).
void h114(const double v[3], const double m[16], double out[3]) { Vorn::Math::Placement::of(m).apply_vector(v, out); }

}  // extern "C"
