#pragma once
// The studio surface: the rebuild of its boundary curves with end
// continuity to the constraint sheets.

#include "brenfold_export.h"
#include "reckon/bcurve.h"

extern "C" {

// Error codes of the boundary rebuild.
enum {
  GENSURF_ERR_periodic_continuity = 671051,  // continuity asked of a periodic reference
  GENSURF_ERR_no_collocation = 670961,       // the collocation system cannot be factored
  GENSURF_ERR_end_condition = 671388,        // an end condition cannot be computed
};

// The algorithm version the rebuilds of one construction follow (set from
// the feature before its curve mesh is built).
BRENFOLD_API void GENSURF_set_algorithm_version(int version);
BRENFOLD_API int GENSURF_ask_algorithm_version(void);

// One B-curve on the reference's knots (with knots added for the end
// conditions and the joins) through the chain of count input curves (each on
// [0, 1]; input i ends at global parameter joins[i], count - 1 joins), with
// tangent (1) or tangent and curvature (2) continuity to the kernel sheet
// constraints[e] at the start (e = 0) and end (e = 1) of continuity[e] is not
// 0. On success the inputs are freed and a new record answered; on failure
// null, *error set and the inputs left with the caller. The reference stays
// the caller's.
BRENFOLD_API BCURVE_DATA* GENSURF_rebuild_boundary_curve(int count, BCURVE_DATA** inputs, const double* joins,
                                                         const BCURVE_DATA* reference, const int continuity[2],
                                                         const int constraints[2], int* error);
}
