#pragma once
// Cubic fit of a point function over an interval within a tolerance.

#include <functional>

#include "bcurve_work.h"

namespace reckon_detail {

// Interpolates f at more and more equally spaced parameters of [a, b] until
// the spline is within tolerance of f halfway between them (at most 1025
// sites). False when f fails or the tolerance is not reached.
bool fit_function(const std::function<bool(double, double*)>& f, double a, double b, double tolerance,
                  BcWork* out);

}  // namespace reckon_detail
