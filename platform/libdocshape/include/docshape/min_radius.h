#pragma once
// Where a surface bends tighter than a radius.

#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace ModlAO {

// Samples the surface's parameter box (an unbounded range is taken as
// [-1, 1]) on a grid, and around each grid point whose smallest radius of
// curvature is below the radius finds the tightest place on a finer grid:
// its point and radius are appended (kernel units), once per grid point.
// The flag asks for the tightest place alone rather than every one.
// Returns the number of places found; 0 also for a surface the kernel
// cannot evaluate.
int CheckMinRadius(int surface, bool tightest_only, double radius, std::vector<Math::Point3>& points,
                   std::vector<double>& radii);

}  // namespace ModlAO
}  // namespace Vorn
