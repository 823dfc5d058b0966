#pragma once
// Mass properties of solid bodies in the layout the analysis reports read:
// 47 results and 13 error estimates.

#include "foundry/types.h"

extern "C" {
// results: [0] surface area, [1] volume, [2] mass, [3..5] centre of mass,
// [6..8] first moments, [9..11] moments of inertia about the work
// coordinate axes, [12..14] centroidal moments, [15] spherical moment,
// [16..18] products of inertia (yz, xz, xy), [19..21] centroidal products,
// [22..30] principal axes, [31..33] principal moments, [34..36] radii of
// gyration, [37..39] centroidal radii, [40] spherical radius, [46] density.
// errors: [0] area, [1] volume, [2] mass, [3] spherical moment, [4..6]
// centre of mass, [7..9] moments, [10..12] products. Lengths in part units
// (the unit system code is kept as given; the caller scales for others),
// density per cubic part unit (0: 1). accuracy_mode 1 takes accuracy[0],
// 2 the first tolerance as a relative one. *failed is 1 when nothing could
// be computed (outputs zero).
void INFO_SAN_ask_mass_props_3d(const tag_t* bodies, int count, int type, int unit_system, double density,
                                int accuracy_mode, const double* accuracy, double results[47], double errors[13],
                                int* failed);
}
