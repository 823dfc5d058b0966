#pragma once
// Part utilities of the offset curves: the in-plane distance of a draft,
// and the plane normal of a straight string.

#include "foundry/types.h"

extern "C" {

// In-plane distance of a draft of height h at angle a (degrees from the
// normal): *d = h tan(a). kind and normal are accepted as callers pass them
// (kind 2). Returns 0, or 1 (*d 0) for an angle of 90 degrees or more.
int k7543(int kind, double angle, double height, const double normal[3], double* d);

// A unit normal for the plane of a straight string through the point along
// the tangent: perpendicular to the tangent (the axis least aligned with it,
// made perpendicular). Returns 0, or 1 (*normal (0, 0, 1)) for a zero tangent.
int k7521(const double point[3], const double tangent[3], double normal[3]);

}  // extern "C"
