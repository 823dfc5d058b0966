#pragma once
// B-curves of the flange stored as flat arrays, and the bodies of faces.

#include "brenfold_export.h"
#include "reckon/bcurve.h"

extern "C" {

// Direction 0: the B-curve into the arrays: ints {poles n, order k, the
// periodic flag, 1 when every weight is equal (the poles then divided by
// it, three doubles each, and the curve marked polynomial) else 0, the
// number of doubles}, *doubles a new SM_ array of the n + k knots and the
// poles (3 or 4 doubles each); a null curve gives zeros and no array. Any
// other direction: *curve a new B-curve made of the arrays, null when they
// do not agree.
BRENFOLD_API void SFLANGE_convert_bc_2_data(int direction, BCURVE_DATA** curve, int ints[5], double** doubles);
// The distinct bodies of the faces in order of first appearance: *bodies a
// new SM_ array of *n (null and 0 when none).
BRENFOLD_API void SFLANGE_bodies_of_faces(const int* faces, int count, int** bodies, int* n);

}  // extern "C"
