#pragma once
// One Bezier segment from the derivatives at its two ends, shared by the
// bridge makers and the B-curve of Hermite data.

#include "reckon/bcurve.h"

namespace bridge_segment {

// The segment of the degree (1 to 7) over [0, 1] whose derivatives at 0 are
// start[0..2] (the point), start[3..5] (first), ... and at 1 likewise end;
// (degree - 1) / 2 derivatives of each end are used (both arrays hold that
// many after the point). Null for another degree.
BCURVE_DATA* bezier(const double* start, const double* end, int degree);

}  // namespace bridge_segment
