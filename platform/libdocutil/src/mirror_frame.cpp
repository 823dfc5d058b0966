// Reflections through the plane of a coordinate system: the plane through
// the origin normal to Z, x' = x - 2 ((x - o) . n) n.
#include "docutil/mirror_frame.h"

#include <cmath>

namespace {

bool ValidNormal(const double csys[12]) {
  const double* z = csys + 6;
  const double len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  return std::isfinite(len) && len > 1e-12 && std::isfinite(csys[9]) && std::isfinite(csys[10]) &&
         std::isfinite(csys[11]);
}

}  // namespace

extern "C" {

int s842(int kind, const double csys[12]) {
  if (kind != DOCUTIL_mirror_xy_plane) return DOCUTIL_ERR_mirror_kind;
  if (!csys || !ValidNormal(csys)) return DOCUTIL_ERR_mirror_frame;
  return 0;
}

int s864(int count, int kind, const double csys[12], double result[12]) {
  if (count != 1 || !result) return DOCUTIL_ERR_mirror_frame;
  if (const int code = s842(kind, csys)) return code;
  const double* z = csys + 6;
  const double* o = csys + 9;
  const double len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  const double n[3] = {z[0] / len, z[1] / len, z[2] / len};
  const double d = o[0] * n[0] + o[1] * n[1] + o[2] * n[2];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) result[3 * i + j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
    result[9 + i] = 2.0 * d * n[i];
  }
  return 0;
}

}  // extern "C"
