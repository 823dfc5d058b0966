#pragma once
// The anchor of a composite developable.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// A new cd from one plane, cylinder or cone face, given as a one-face sheet
// (taken over: *sheet becomes 0) or as a kernel-form geometry (a sheet is
// made). tolerances {distance (part units), angle (degrees)}. A plane gets a
// branch slot per edge, a cylinder or cone two; the anchor is labelled 1 and
// its edges -1, -2, ... under frec. 0; 1 neither given; 2 both given; 3
// after a reported failure (a given sheet back with the caller).
BRENFOLD_API int FIT_DEV_create_anchor_comp(const double tolerances[2], Vorn::FEATURE_RECORD* frec,
                                            const LSFIT_simple_developable_geom_s* geom, tag_t* sheet,
                                            FIT_DEV_composite_developable_s** cd);
// Module-private: a new anchor face for the cd, of the same kind (a plane
// with at least as many edges as the cd has branch slots); the cd's body is
// replaced by it and the branches are left for the caller to rebuild. 0; 1
// neither given; 2 both; other failures are raised.
BRENFOLD_API int FIT_DEV__create_anchor_comp(const LSFIT_simple_developable_geom_s* geom, tag_t* sheet,
                                             FIT_DEV_composite_developable_s* cd);

}  // extern "C"
