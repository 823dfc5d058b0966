#pragma once
// Status codes and the zero tolerance of the surface-construction classes.

namespace Vorn::ModlMath::codes {

// No section or no nearest point could be made.
inline constexpr int kNotFound = 4015001;
// The build did not converge, or a later loft failed.
inline constexpr int kNotConverged = 4015004;
// A constraint that was given no surfacer.
inline constexpr int kNoSurfacer = 4015005;
// A section refused, or none added.
inline constexpr int kRefused = 4015209;
// The first loft failed.
inline constexpr int kFirstLoftFailed = 4015210;

// Lengths, parameters and normals at or below it count as zero.
inline constexpr double kZero = 1e-10;

}  // namespace Vorn::ModlMath::codes
