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

// Gives planar and straight curves a frame of their own and places a section curve by that frame.
// STYSWEEP__get_cv_ref builds the frame from the curve's box plane, its chord and its start
// tangent. STYSWEEP_clay_orient_cv_sec takes that frame, or makes one for a straight section,
// turns it so that z follows the given axis, and moves a copy of the curve from the one frame to
// the other. The input curve is only read.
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

// Returns 1 with x, y, z as the rows of frame, or 0 with frame untouched. A kind below 2 gives no
// plane to take z from; the caller below then tries the curve as a straight one.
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
  // Taking out the part along z keeps the chord in the plane, so x ends up perpendicular to z.
  Vorn::Math::add_scaled(chord, -Vorn::Math::dot(chord, z), z, chord);
  // A nearly closed curve has no usable chord and takes the first box direction as x. With
  // two_guide even a chord below the length tolerance counts, as long as it can be normalised.
  const bool along_chord =
      (two_guide || Vorn::Math::length(chord) > length_tolerance()) && Vorn::Math::unit(chord, kTiny, x);
  if (!along_chord && !Vorn::Math::unit(box + 3, kTiny, x)) return 0;
  double turn[3];
  Vorn::Math::cross(tangent, x, turn);
  // Settles the sign of z, which the box leaves open: y never points along the start tangent. With
  // x (1,0,0) and tangent (0,1,0) the cross product is (0,0,-1), so z is (0,0,-1) and y (0,-1,0).
  if (Vorn::Math::dot(turn, z) < 0.0) Vorn::Math::scale(z, -1.0, z);
  Vorn::Math::cross(z, x, y);
  Vorn::Math::Orientation m{};
  Vorn::Math::copy(x, m.row(0));
  Vorn::Math::copy(y, m.row(1));
  Vorn::Math::copy(z, m.row(2));
  m.store(frame);
  return 1;
}

OZ_CURVE_struct_s* STYSWEEP_clay_orient_cv_sec(const OZ_CURVE_struct_s* curve, double t, const double origin[3],
                                               const double axis[3], const double tolerances[2]) {
  if (!curve || !origin || !axis) return nullptr;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : length_tolerance();
  double own[9];
  if (!STYSWEEP__get_cv_ref(curve, 1, own)) {
    // A straight section: x along it, z the perpendicular nearest to axis.
    double start[3], tangent[3], end[3], x[3], z[3], y[3];
    if (!ends_of(curve, start, tangent, end)) return nullptr;
    Vorn::Math::difference(end, start, x);
    if (!Vorn::Math::unit(x, tol, x)) return nullptr;
    Vorn::Math::add_scaled(axis, -Vorn::Math::dot(axis, x), x, z);
    if (!Vorn::Math::unit(z, kTiny, z)) return nullptr;
    Vorn::Math::cross(z, x, y);
    Vorn::Math::Orientation m{};
    Vorn::Math::copy(x, m.row(0));
    Vorn::Math::copy(y, m.row(1));
    Vorn::Math::copy(z, m.row(2));
    m.store(own);
  }
  const Vorn::Math::Orientation from = Vorn::Math::Orientation::of(own);
  double z[3], x[3], y[3];
  if (!Vorn::Math::unit(axis, kTiny, z)) return nullptr;
  // Keeps the section's own x as far as the new z allows, which avoids needless twist about the
  // axis.
  Vorn::Math::add_scaled(from.x(), -Vorn::Math::dot(from.x(), z), z, x);
  if (!Vorn::Math::unit(x, kTiny, x)) {
    // The own x runs along the axis here, so y is projected instead and x follows from it: y
    // (0,1,0) and z (0,0,1) give x (1,0,0).
    Vorn::Math::add_scaled(from.y(), -Vorn::Math::dot(from.y(), z), z, y);
    if (!Vorn::Math::unit(y, kTiny, y)) return nullptr;
    Vorn::Math::cross(y, z, x);
  }
  Vorn::Math::cross(z, x, y);
  Vorn::Math::Orientation to{};
  Vorn::Math::copy(x, to.row(0));
  Vorn::Math::copy(y, to.row(1));
  Vorn::Math::copy(z, to.row(2));
  double at[3];
  if (evcrve(curve, 0, t, at) != 0) return nullptr;
  int error = 1;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data || error != 0) {
    ev0952(data);
    return nullptr;
  }
  double to_rows[9];
  to.store(to_rows);
  // Two steps on the same data: into the own frame about the curve point at t, then out of the
  // target frame about origin. The point at t therefore lands on origin.
  if (ev0940_x(data, 0, own, at, 1.0, 0) != 0 || ev0940_x(data, 1, to_rows, origin, 1.0, 0) != 0) {
    ev0952(data);
    return nullptr;
  }
  // On success the new record keeps data, so it is freed here only when no record was made.
  OZ_CURVE_struct_s* placed = ev09p1(data);
  if (!placed) ev0952(data);
  return placed;
}

}  // extern "C"
