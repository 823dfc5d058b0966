#pragma once
// Section frames: the pair of 4x4 row-vector motions of a section with
// its axes.
#include "brenfold_export.h"
#include "numerics/types.h"
extern "C" {
// Section to absolute: rows first axis, second axis, normal, origin (the
// fourth column 0, 0, 0, 1); absolute to section its inverse (the identity
// for axes without a volume).
BRENFOLD_API void OPTCRV_sec_to_abs_matrices(const double origin[3], const double first[3], const double second[3],
                                             const double normal[3], MTX4_s* sec_to_abs, MTX4_s* abs_to_sec);
}  // extern "C"
