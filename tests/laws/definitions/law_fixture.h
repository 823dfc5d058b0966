#pragma once
// A millimetre work part for law tests, with spines made of kernel B-curves
// and profiles of them.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/profile.h"
#include "laws/modl_law_rd_ini.h"
#include "fixtures/teardown_check.h"
#include "vorn/MODL_law.h"

namespace law_tests {

class LawPart : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Kernel B-curve of degree 1 from a to b (part units), parameters 0 to 1.
  int Line(const double a[3], const double b[3]);
  // Periodic kernel B-curve through points of a circle of the radius in z = 0.
  int Circle(double radius);
  // Stored profile of one curve.
  Vorn::CM_profile* Profile(int curve);
  // Law of a simple type registered under a new id; the law object is freed.
  int Register(int type, std::vector<double> values, double scale = 1.0);

  fixtures::TearDownCheck check;
  tag_t part = 0;
  std::vector<int> kernel;
};

// Value and slope of a law id at s.
struct ValueSlope {
  double value = 0, slope = 0;
};
ValueSlope Eval(int id, double s);

}  // namespace law_tests
