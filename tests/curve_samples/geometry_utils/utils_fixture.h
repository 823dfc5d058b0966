#pragma once
// Samples made from curve records for the geometric utilities' tests.

#include <vector>

#include "fixtures/curve_sample_fixtures.h"

namespace utiltest {

using sampletest::Point3;
using sampletest::Vector3;

// Slots at the parameters of the curve with points and first derivatives;
// codes as given (empty: 0 at the ends, 2 inside).
curvsamp_s* sample_of(OZ_CURVE_struct_s* curve, const std::vector<double>& parms, const std::vector<int>& codes = {});
// n + 1 slots at even parameter steps over the curve's range.
curvsamp_s* even_sample_of(OZ_CURVE_struct_s* curve, int n);
// The closed square of side 1 in z = 0 as a degree-1 B-curve over [0, 1]
// (corners at 0.25, 0.5, 0.75 and the seam).
OZ_CURVE_struct_s* square_curve();

}  // namespace utiltest
