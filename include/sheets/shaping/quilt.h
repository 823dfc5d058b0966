#pragma once
// The quilt: a sheet that follows target faces, made from a driver network
// or face projected onto them.

#include "brenfold_export.h"

extern "C" {

// The five tolerances (inside distance, inside angle, edge distance, edge
// angle in degrees, projection limit): *status 1 when a distance is not
// positive or an angle or the limit negative (in that order), else 2 when
// either angle exceeds 90, else 0.
BRENFOLD_API void QUILT_verify_tolerances(const double tols[5], int* status);

}  // extern "C"
