#pragma once
// Helpers of the intersection curve tests: the record and curves of a
// feature, a curve's ends and its turn about the test block's axis.

#include <gtest/gtest.h>

#include <vector>

#include "curves/intsec.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"

namespace icurves_test {

inline Vorn::FEATURE_RECORD* RecordOf(tag_t feature) {
  return static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
}

inline std::vector<tag_t> CurvesOf(tag_t feature) {
  int n = 0;
  tag_t* curves = nullptr;
  EXPECT_EQ(ICURVES_ask_developed_curves(RecordOf(feature), &n, &curves), 0);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// Start and end of a curve.
inline void EndsOf(tag_t curve, double start[3], double end[3]) {
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0};
  ASSERT_TRUE(c && EVC_ask_curve_limits(c.get(), limits) == 0);
  evcrve(c.get(), 0, limits[0], start);
  evcrve(c.get(), 0, limits[1], end);
}

// +1 when the curve runs anticlockwise about the axis of the 100 x 60 block
// seen from +z, -1 clockwise.
inline int TurnOf(tag_t curve) {
  double s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
  EndsOf(curve, s, e);
  const double rx = s[0] - 50, ry = s[1] - 30, dx = e[0] - s[0], dy = e[1] - s[1];
  return rx * dy - ry * dx > 0 ? 1 : -1;
}

}  // namespace icurves_test
