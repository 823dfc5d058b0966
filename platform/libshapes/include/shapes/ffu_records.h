#pragma once
// Empty evaluator records for callers that fill the arrays themselves.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

extern "C" {

// A B-curve record of the pole count and order with zeroed knots (poles +
// order) and homogeneous poles (4 per pole, weights 1), polynomial unless
// rational is set, not periodic. Null for order < 1 or fewer poles than the
// order. Freed with ev0952.
BCURVE_DATA* FFU_create_empty_BCURVE_DATA(int poles, int order, int rational);

// A B-surface record of the orders and pole counts with zeroed knots (poles
// + order each way) and homogeneous poles (4 per pole, weights 1; the
// libreckon layout, pole (iu, iv) at 4 (iu v poles + iv)), with the periodic
// flags given. Null for an order < 1 or fewer poles than the order. Freed
// with ev4350.
BSURF_DATA* FFU_create_empty_BSURF_DATA(int order_u, int order_v, int poles_u, int poles_v, int periodic_u,
                                        int periodic_v);
// Readies a filled record for evaluation: the rational flag from the
// weights. Returns 0, or 1 for a null record, knots that decrease or a
// weight not positive.
int FFU_init_bsrf_for_evaluation(BSURF_DATA* data);
// A deep copy (ev4350); null for null.
BSURF_DATA* FFU_copy_a_BSURF_DATA(const BSURF_DATA* data);
}
