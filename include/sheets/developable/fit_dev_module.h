#pragma once
// The developable-sheet module's own operations, shared by its files (and
// reached by its tests). Lengths in kernel units unless said otherwise.

#include "sheets/developable/fit_dev.h"
#include "tessel/facet.h"

extern "C" {

// Simple developable geometry ------------------------------------------------

// The record in its own frame (handle at the origin; a plane's normal along
// z and reference along x, a cylinder or cone's axis along x and reference
// along y) and that frame, local to world.
BRENFOLD_API void FIT_DEV__localize_simple_developable_geom(LSFIT_simple_developable_geom_s* geom,
                                                            MTX4_s* local_to_world);
// 2 sin(angle) / chord (angle in degrees), 0 for a chord below 1e-10: the
// curvature of the circle on which the chord subtends twice the angle.
BRENFOLD_API double FIT_DEV__ask_curvature_from_chord(double angle, double chord);
// Whether a patch of radius r over the angular range (degrees) between the
// axis points p (6 doubles) is flatter than a circle on which its chord
// diagonal subtends twice beta (degrees).
BRENFOLD_API bool FIT_DEV__is_simple_developable_nearly_flat(double radius, const double angle_range[2],
                                                            const double points[6], double beta);

}  // extern "C"
