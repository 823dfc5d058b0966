/*
 * Evaluates curve records at chosen parameters and passes the points and first derivatives to
 * make_sample. The curve stays with the caller.
 */
#include "curve_samples/geometry_utils/utils_fixture.h"

namespace utiltest {

curvsamp_s* sample_of(OZ_CURVE_struct_s* curve, const std::vector<double>& parms, const std::vector<int>& codes) {
  sampletest::SampleSpec spec;
  for (double t : parms) {
    double e[6];
    EXPECT_EQ(evcrve(curve, 1, t, e), 0);
    spec.points.push_back({e[0], e[1], e[2]});
    spec.d1.push_back({e[3], e[4], e[5]});
  }
  spec.parms = parms;
  spec.codes = codes;
  spec.deriv_order = 1;
  return sampletest::make_sample(spec);
}

curvsamp_s* even_sample_of(OZ_CURVE_struct_s* curve, int n) {
  double range[2];
  evcrvp(curve, range);
  std::vector<double> parms;
  // A range of 0 to 1 with n = 4 gives 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= n; ++i) parms.push_back(range[0] + (range[1] - range[0]) * i / n);
  return sample_of(curve, parms);
}

OZ_CURVE_struct_s* square_curve() {
  // Order 2 with five poles needs seven knots: two at each end and these three.
  return sampletest::bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {0.25, 0.5, 0.75});
}

}  // namespace utiltest
