#pragma once
// B-curve entities read field by field (part units), and the kernel curve of
// a product curve.

#include "foundry/types.h"

extern "C" {

// Pole count, order and periodic flag (0/1) of a B-curve entity. Returns 0,
// or 1 (outputs untouched) for an entity that is not a B-curve.
int es0911(tag_t curve, int* poles, int* order, int* periodic);
// The pole count + order knots into knots. 0 or 1 as es0911.
int es0912(tag_t curve, double* knots);
// The homogeneous poles (w x, w y, w z, w), four doubles each. 0 or 1 as es0911.
int es0914(tag_t curve, double* poles);

// A new kernel curve (kernel units, the caller deletes it) with the geometry
// of a product curve: a spline entity's kernel curve or a free kernel curve.
// 0 for anything else.
int PX_get_kv_curve_data_of_wb_eid(tag_t curve);
// A new kernel curve of any curve entity: the above, else a kernel B-curve
// of the entity's record; *failure 1 (curve 0) when none is made.
void pxcutc(tag_t curve, int* kernel_curve, int* failure);

}  // extern "C"
