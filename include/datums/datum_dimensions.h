#pragma once
// Positioning dimensions of features (the DIM_CONSTRAINT_PARMS family of a
// transform) and the display dimensions of offset and angle datum planes.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

struct VIEW;

extern "C" {

// Delete function of a positioning dimension: detaches the driving expression
// from the dimension annotation, deletes the annotation and logs it for
// deletion. The transform itself is left to the caller; *error is set to 0.
BRENFOLD_API void delete_simp_dist_transform(void** transform, int* error);

// Linear "Offset" dimension of an offset datum plane, into dimensions[0].
// Answers 1 when the dimension may be shown (*ifail 0, or 674604 for a missing
// face: the dimension then has status 2) and 0 on failure. The view is unused.
BRENFOLD_API int create_dplane_dimensions(Vorn::FEATURE_RECORD* feature, VIEW* view, void** dimensions, int* ifail);
// "Angle" dimension of an angle datum plane, into dimensions[0]. Answers 1
// when *ifail is 0, 670269 or 670305 (a missing face or edge: status 2).
BRENFOLD_API int create_ang_dplane_dimensions(Vorn::FEATURE_RECORD* feature, VIEW* view, void** dimensions,
                                              int* ifail);

}  // extern "C"
