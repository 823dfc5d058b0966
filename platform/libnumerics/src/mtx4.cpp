#include "numerics/mtx4.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

// The orthonormal frame of two directions, X along x; false when degenerate.
bool frame(const double* x, const double* y, Orientation* f) {
  if (!unit(x, 1e-10, f->x())) return false;
  double yp[3];
  add_scaled(y, -dot(y, f->x()), f->x(), yp);
  if (!unit(yp, 1e-10, f->y())) return false;
  cross(f->x(), f->y(), f->z());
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
  Orientation F, T;
  if (!frame(from_x, from_y, &F) || !frame(to_x, to_y, &T)) return 1;
  // A point p maps to to_origin + sum_k ((p - from_origin) . F_k) T_k, so as a
  // row vector the linear part is L = F^T T (row i: T^T applied to column i
  // of F) and the translation to_origin - from_origin L.
  const Orientation columns = F.transposed();
  Orientation L;
  for (int i = 0; i < 3; ++i) T.apply_transpose(columns.row(i), L.row(i));
  double block[12];
  L.transposed().store(block);
  L.apply_transpose(from_origin, block + 9);
  difference(to_origin, block + 9, block + 9);
  // The placement with linear part L^T is the row-vector motion with block L.
  Placement::of_block(block).motion().store(out);
  return 0;
}

// The placement's linear part read where it lies (Placement::apply_vector).
void h114(const double v[3], const double m[16], double out[3]) { Vorn::Math::Placement::of(m).apply_vector(v, out); }

}  // extern "C"
