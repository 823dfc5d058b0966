#pragma once
// The plane of an arc through three points.
#include "foundry/types.h"
extern "C" {
// The orientation of the plane through the three points (rows X along
// p1 -> p2, Y, Z the normal) and a matrix entity of it in the work part
// (condemned). *status 1 when made, 0 for points without a plane or no work
// part (matrix and tag zero).
void k0541(const double p1[3], const double p2[3], const double p3[3], double matrix[9], tag_t* matrix_tag,
           int* status);
}
