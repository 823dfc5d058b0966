#pragma once
// Wire-frame curves sorted into loops.

#include "docshape/section.h"

extern "C" {
// Chains the curves end to start within the tolerance (part units) into
// loops, closed ones first, each curve in one loop with its sense (a loop
// member runs reversed against the chain). *loops is an SM_ pool array of
// new loop objects, owned by no section: the caller deletes each with
// OM_delete_object and frees the array. Codes: 0 (no curves: no loops);
// DOCSHAPE_ERR_bad_input (nothing made) for a null list, a tag without a
// curve or a tolerance that is not positive.
int SC_sort_wireframes(const tag_t* curves, int count, double tolerance, int* loop_count, Vorn::SC_loop*** loops);
// A new loop object (owned by no section: the caller deletes it) of the
// curves in their order, member i reversed when reversed[i] is non-zero
// (reversed may be null); null for no curves.
Vorn::SC_loop* SC_loop__create_from_wireframe_entities(int count, const tag_t* curves, const int* reversed, bool closed);
}
