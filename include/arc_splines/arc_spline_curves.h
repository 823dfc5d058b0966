#pragma once
// A closed curve whose closing point is moved to an extreme point.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
extern "C" {
// A closed curve entity (its sample periodic) restarted at an extreme slot:
// with use_corners the sharpest convex corner on the hull, else (clockwise
// curves) the middle of the longest straight or the point of least
// curvature on the hull, else the middle of the longest part on the hull
// (counter-clockwise curves: unless the closing point already lies on the
// hull). The entity keeps its tag and gets the restarted B-curve; *moved 1.
// tols {t0, join tolerance}. Raises 670156 "The curve is missing.", "The
// discrete curve is missing.", "There was no extreme point found.", "There
// is no bcurve." and the texts of the trims and the join.
BRENFOLD_API void ARC_SPLINE_make_closing_pt_an_extreme_pt(tag_t* curve, curvsamp_s* sample, int use_corners,
                                                           const double tols[2], int* moved);
}  // extern "C"
