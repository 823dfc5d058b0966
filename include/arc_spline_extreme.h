#pragma once
// The convex hull and gulfs of a sample kept together, and whether a part of
// the sample lies on the hull or sinks into a gulf.
#include "brenfold_export.h"
#include "optcrv_types.h"
extern "C" {
typedef struct ARC_SPLINE_hull_and_gulf_data_of_curve_s {
  int n_hull;      // hull vertices
  int* hull;       // their slots (SM_alloc)
  int n_gulfs;     // -1 while not computed
  int* gulfs;      // (start, end) slot pairs (SM_alloc)
} ARC_SPLINE_hull_and_gulf_data_of_curve_s;

// 0, null, -1, null.
BRENFOLD_API void ARC_SPLINE_init_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data);
// Frees both arrays, counts back to 0 and -1; a null record is ignored.
BRENFOLD_API void ARC_SPLINE_free_content_of_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data);
// Whether the part between slots i1 and i2 lies on the hull (*extreme 1) or
// in a gulf holding both (*extreme 0, the gulf in gulf1 and gulf2; -1 where
// a slot is in none). *n_found the gulfs holding i1. tols {distance, angle}
// are not needed by the test. Raises 670156 "The curve discretization is
// missing.", "The curve discretization does not start from zero(0).", "The
// input structure hull_and_gulf_data is missinig.", "The input limit indices
// are invalid.", "The curve is not closed and there are no gulfs.".
BRENFOLD_API void ARC_SPLINE_ask_is_part_extreme(curvsamp_s* sample, int periodic,
                                                 const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data, int i1,
                                                 int i2, const double tols[2], int* n_found, int* gulf1, int* gulf2,
                                                 int* extreme);
}  // extern "C"
