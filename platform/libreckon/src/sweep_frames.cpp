// Frames and guide parameters of swept sections.

#include "reckon/sweep_frames.h"

#include <algorithm>
#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/curve_sampling.h"

namespace {
constexpr double kTiny = 1e-12;
}

extern "C" {

int BSRF_get_a_mtx(double frame[9]) {
  if (!frame) return 1;
  Vorn::Math::Orientation m = Vorn::Math::Orientation::of(frame);
  double x[3], y[3], z[3];
  if (!Vorn::Math::unit(m.z(), kTiny, z)) return 1;
  // x less its component along z; from y x z when that leaves nothing.
  Vorn::Math::add_scaled(m.x(), -Vorn::Math::dot(m.x(), z), z, x);
  if (!Vorn::Math::unit(x, kTiny, x)) {
    double c[3];
    Vorn::Math::cross(m.y(), z, c);
    if (!Vorn::Math::unit(c, kTiny, x)) return 1;
  }
  Vorn::Math::cross(z, x, y);
  Vorn::Math::copy(x, m.row(0));
  Vorn::Math::copy(y, m.row(1));
  Vorn::Math::copy(z, m.row(2));
  m.store(frame);
  return 0;
}

}  // extern "C"
