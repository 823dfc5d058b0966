// Cone and cylinder recognition of a face from circles through its
// iso-parameter lines.

#include <cmath>

#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "vxengine/vx.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// A face counts as conical when ten circles, each through three points on one parameter line of
// its surface, have centres in a row and radii that change at a steady rate. The public entry lets
// Fit try the lines of one parameter and then the other, and reads point, axis, radius and half
// angle from the Cone it fills. Points come from the underlying surface, so the face's trimming
// counts just through its parameter box.
struct Cone {
  double centre[10][3];
  double radius[10];
  double slope = 0.0;
};

bool Eval(int surf, double u, double v, double p[3]) {
  VX_VECTOR_s r{};
  if (KernelCode([&] { return VX_SURF_eval(surf, VX_UV_s{u, v}, 0, 0, false, &r); })) return false;
  p[0] = r.x;
  p[1] = r.y;
  p[2] = r.z;
  return true;
}

// Circles on ten iso-lines of the first parameter (across the second when
// swapped); false when the centres leave a line or the radii a constant slope.
bool Fit(int surf, const double box[4], bool swapped, Cone* cone, bool* evaluated) {
  const int a = swapped ? 1 : 0, b = swapped ? 0 : 1;
  const double w = 0.9 * (box[a + 2] - box[a]), h = 0.9 * (box[b + 2] - box[b]);
  for (int k = 0; k < 10; ++k) {
    // For a width of 10, w is 9 and the lines run from 0 to 8.1.
    const double along = box[a] + 0.1 * k * w;
    // The three positions drift with k but stay apart: at k = 9 they are 0.09h, 0.333h and 0.577h.
    const double across[3] = {box[b] + 0.01 * k * h, box[b] + h / 3.0, box[b] + 2.0 * h / 3.0 - 0.01 * k * h};
    double p[3][3];
    for (int i = 0; i < 3; ++i) {
      const double u = swapped ? across[i] : along, v = swapped ? along : across[i];
      if (!Eval(surf, u, v, p[i])) {
        *evaluated = false;
        return false;
      }
    }
    if (!FACEPAIR_DEF_find_circle_center(p[0], p[1], p[2], cone->centre[k])) return false;
    cone->radius[k] = (M::distance(cone->centre[k], p[0]) + M::distance(cone->centre[k], p[1]) +
                       M::distance(cone->centre[k], p[2])) /
                      3.0;
  }
  double axis[3];
  M::difference(cone->centre[9], cone->centre[0], axis);
  if (!M::unit(axis, 1e-12, axis)) return false;
  for (int j = 0; j < 8; ++j) {
    double step[3];
    M::difference(cone->centre[j + 1], cone->centre[j], step);
    if (!M::unit(step, 1e-12, step) || 1.0 - std::fabs(M::dot(step, axis)) > 0.001) return false;
  }
  double s[9], mean = 0.0;
  for (int j = 0; j < 9; ++j) {
    // Radius gained per unit of axis, the tangent of the half angle: radii 2.0 and 2.1 with
    // centres 0.2 apart give 0.5.
    s[j] = (cone->radius[j + 1] - cone->radius[j]) / M::distance(cone->centre[j + 1], cone->centre[j]);
    mean += s[j] / 9.0;
  }
  // A mean below 1e-7 means a cylinder; the relative test would divide by it.
  if (std::fabs(mean) >= 1e-7)
    for (int j = 0; j < 9; ++j)
      if (std::fabs(s[j] - mean) / std::fabs(mean) > 0.005) return false;
  cone->slope = mean;
  return true;
}

}  // namespace

extern "C" {

bool FACEPAIR_DEF_is_face_conical(int face, double point[3], double axis[3], double* radius, double* half_angle) {
  int surf = 0;
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) || !surf ||
      KernelCode([&] { return VX_FACE_find_uvbox(face, &b); }))
    return false;
  Cone cone;
  bool evaluated = true;
  if (!Fit(surf, b.param, false, &cone, &evaluated)) {
    // A refused evaluation ends the search, while a mere misfit still earns the other direction a
    // try.
    if (!evaluated) return false;
    if (!Fit(surf, b.param, true, &cone, &evaluated)) return false;
  }
  const bool large_at_end = cone.slope >= 0.0 || std::fabs(cone.slope) < 1e-7;
  const int large = large_at_end ? 9 : 0, small = large_at_end ? 0 : 9;
  M::copy(cone.centre[large], point);
  M::difference(cone.centre[large], cone.centre[small], axis);
  M::unit(axis, 1e-12, axis);
  *radius = cone.radius[large];
  *half_angle = std::atan(std::fabs(cone.radius[0] - cone.radius[9]) / M::distance(cone.centre[0], cone.centre[9]));
  return true;
}

}  // extern "C"
