#pragma once
// Joining a chain of curve entities into one B-curve entity.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// Joins the n curves, given in chain order (each may run either way), into
// one new B-curve entity: join type 1 polycubic, 2 general, 3 poly-quintic
// (all give the exact joined curve here); tols {distance, angle}. *closed 1
// when the result's ends meet within the distance. Returns 0 with *joined;
// 9 for a join type outside 1 to 3, 5 when two consecutive curves do not
// meet within the distance, 2 for fewer than one curve or a tag without
// curve, 6 when the join itself fails, 10 when it gave no curve.
BRENFOLD_API int CRV_JOIN_create_joined_curve(int n, const tag_t* curves, int join_type, const double tols[2],
                                              tag_t* joined, int* closed);
}  // extern "C"
