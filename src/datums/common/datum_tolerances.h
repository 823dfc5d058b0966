#pragma once
// Tolerances of the datum calculations.

namespace datum_tolerance {

// Vectors not longer than this have no direction.
inline constexpr double unit_tol = 1e-10;
// Unit vectors whose dot product is within this of 1 (or of 0) are
// parallel (or perpendicular).
inline constexpr double angle_tol = 1e-7;

}  // namespace datum_tolerance
