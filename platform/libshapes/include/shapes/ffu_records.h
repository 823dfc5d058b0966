#pragma once
// Empty evaluator records for callers that fill the arrays themselves.

#include "reckon/bcurve.h"

extern "C" {

// A B-curve record of the pole count and order with zeroed knots (poles +
// order) and homogeneous poles (4 per pole, weights 1), polynomial unless
// rational is set, not periodic. Null for order < 1 or fewer poles than the
// order. Freed with ev0952.
BCURVE_DATA* FFU_create_empty_BCURVE_DATA(int poles, int order, int rational);
}
