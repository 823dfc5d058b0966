#pragma once
// Point and derivatives up to the third order of B-surface data.

#include "reckon/surface.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

// out: 30 doubles, P, Su, Sv, Suu, Svv, Suv, Suuu, Suuv, Suvv, Svvv at
// (u, v), rational data included; the end spans extend outwards. False on a
// zero weight or an order above the evaluator's limit.
bool bsurf_derivs3(const BSURF_DATA& bs, double u, double v, double* out);

}  // namespace reckon_detail

#pragma GCC visibility pop
