#pragma once
// Kernel curves of product curve records.

#include "reckon/curve.h"

extern "C" {

// A new kernel B-curve (kernel units; the caller deletes it) of the record
// (part units) over its range, and, when ends is not null, its start and end
// points in part units (six doubles). *status 0, or 1 (*kernel_curve 0) for
// a null argument or a record that gives no B-curve data, or the kernel's
// error.
void pxcub1(const OZ_CURVE_struct_s* curve, int* kernel_curve, double ends[6], int* status);
}
