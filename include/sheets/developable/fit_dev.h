#pragma once
// Mass properties of developable sheets: centroid, principal moments and
// axes of inertia.

#include "foundry/types.h"

extern "C" {

// Zeroes the outputs, then the centroid (kernel units), the principal
// moments (ascending) and their unit axes of the bodies, evaluated to the
// accuracy. Returns 0, or 1 after reporting a failed evaluation.
int FIT_DEV_ask_inertia_ellipsoid(int bodyCount, int* bodies, double accuracy, double centroid[3],
                                  double moments[3], Vorn::Math::Vector3 axes[3]);

}  // extern "C"
