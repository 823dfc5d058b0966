#pragma once
// Position and first derivative of a curve record.

#include "reckon/curve.h"

extern "C" {

// Point and first derivative at t (the record's own parameter). Returns 0,
// or 1 (outputs zero) for a null record or a failed evaluation.
int EVC_evaluate(const OZ_CURVE_struct_s* curve, double t, double point[3], double derivative[3]);

}  // extern "C"
