#pragma once
// Trimming a sheet to a closed loop of curves.

#include "reckon/curve.h"

extern "C" {

// Trims the sheet body to the inside of the closed loop of curve records
// (part units): the curves are imprinted along the face normals within the
// tolerance (part units) and the region they bound is kept. A loop that
// runs along the sheet's boundary leaves it whole. *body stays the same
// body. Codes: 0; 1 for no curves or a null body; the kernel's code.
int k22trim(int* body, int n_curves, OZ_CURVE_struct_s* const* curves, double tolerance);

// The kernel entity of a body, face or edge entity of the work part; 0
// when it has none. Unlike es7010_occ it never builds one.
int es7010_no_occ(tag_t entity);

}  // extern "C"
