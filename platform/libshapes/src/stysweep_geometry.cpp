// Geometry of styled-sweep sections on the evaluator's records.

#include "shapes/stysweep_geometry.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/ruled_surface.h"

namespace {

constexpr double kTiny = 1e-12;

double length_tolerance() { return srfc1[0] > 0.0 ? srfc1[0] : 1e-6; }

// Start point, start tangent and end point of the curve.
bool ends_of(const OZ_CURVE_struct_s* curve, double start[3], double tangent[3], double end[3]) {
  double limits[2], ev[6];
  if (evcrvp(curve, limits) != 0 || evcrve(curve, 1, limits[0], ev) != 0) return false;
  Vorn::Math::copy(ev, start);
  Vorn::Math::copy(ev + 3, tangent);
  if (evcrve(curve, 0, limits[1], ev) != 0) return false;
  Vorn::Math::copy(ev, end);
  return true;
}

}  // namespace

extern "C" {

int STYSWEEP__get_cv_ref(const OZ_CURVE_struct_s* curve, int two_guide, double frame[9]) {
  if (!curve || !frame) return 0;
  int kind = 0;
  double box[12], extents[3];
  if (BoxCurve(curve, nullptr, &kind, box, extents) != 0 || kind < 2) return 0;
  double start[3], tangent[3], end[3];
  if (!ends_of(curve, start, tangent, end)) return 0;
  double z[3], x[3], y[3], chord[3];
  Vorn::Math::cross(box + 3, box + 6, z);
  if (!Vorn::Math::unit(z, kTiny, z)) return 0;
  Vorn::Math::difference(end, start, chord);
  Vorn::Math::add_scaled(chord, -Vorn::Math::dot(chord, z), z, chord);
  const bool along_chord =
      (two_guide || Vorn::Math::length(chord) > length_tolerance()) && Vorn::Math::unit(chord, kTiny, x);
  if (!along_chord && !Vorn::Math::unit(box + 3, kTiny, x)) return 0;
  double turn[3];
  Vorn::Math::cross(tangent, x, turn);
  if (Vorn::Math::dot(turn, z) < 0.0) Vorn::Math::scale(z, -1.0, z);
  Vorn::Math::cross(z, x, y);
  Vorn::Math::Orientation m{};
  Vorn::Math::copy(x, m.row(0));
  Vorn::Math::copy(y, m.row(1));
  Vorn::Math::copy(z, m.row(2));
  m.store(frame);
  return 1;
}

}  // extern "C"
