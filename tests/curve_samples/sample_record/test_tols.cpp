// The tolerance vector, its clamping and its rescaling.

#include "document/part.h"
#include "foundry/errors.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_tols.h"

using namespace sampletest;
using SampleTolerances = fixtures::MillimetrePart;

// The array has one more element than the longest vector, so for every count, 11 included, at
// least one element past the end must keep its filler of -7. Entries 0 and 1 are inputs; of the
// derived ones, only entries 4, 5 and 10 follow b here, as 0.012 = 1.2 * 0.01.
TEST_F(SampleTolerances, TolerancesFillOnlyTheEntriesTheCountHolds) {
  const double b = 0.01;
  const double want[11] = {b, 0.5, 40, 0.05, 0.012, b, 2.4, 400, 18, 2.4, 0.012};
  for (int n : {5, 6, 7, 11}) {
    double t[12];
    for (double& v : t) v = -7.0;
    t[0] = b;
    t[1] = 0.5;
    OPTCRV_ask_tols(n, t);
    for (int k = 0; k < 12; ++k) {
      if (k < n && k < 11)
        EXPECT_NEAR(t[k], want[k], 1e-12) << "n " << n << " entry " << k;
      else
        EXPECT_EQ(t[k], -7.0) << "n " << n << " entry " << k;
    }
  }
  // With a base of 0, entry 4 becomes 1.2 * 0 = 0, while entries 6 and 8 keep their fixed values.
  double zero[11] = {0, 1};
  OPTCRV_ask_tols(11, zero);
  EXPECT_EQ(zero[4], 0.0);
  EXPECT_EQ(zero[6], 2.4);
  EXPECT_EQ(zero[8], 18.0);
  double four[4] = {1, 1, 9, 9};
  try {
    // The count must be refused before anything is written, so the 9 in entry 2 survives.
    OPTCRV_ask_tols(4, four);
    ADD_FAILURE();
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askText(), "The number of tols is not as expected.");
    e.endHandling();
  }
  EXPECT_EQ(four[2], 9.0);
}

TEST_F(SampleTolerances, DistanceToleranceClampedToTheToolkitRange) {
  struct Case {
    double in, out;
  } cases[] = {{0.0, 0.0254}, {-1.0, 0.0254}, {std::nan(""), 0.0254}, {1.0, 0.0254}, {0.001, 0.00254},
               {0.01, 0.01}};
  // The range in millimetres is 0.00254 to 0.0254. Zero, negative and NaN input go to the upper
  // bound, not the lower one.
  for (const Case& c : cases) EXPECT_NEAR(OPTCRV_adjust_dist_tol(c.in), c.out, 1e-15) << c.in;
}

TEST_F(SampleTolerances, RescalingFollowsTheDeviationTolerance) {
  double t[6] = {0.01, 0.5};
  OPTCRV_ask_tols(6, t);
  OPTCRV_scale_tols_with_new_dev_tol(0.006, 6, t);  // below 1.2 b: stays 0.012
  EXPECT_NEAR(t[4], 0.012, 1e-15);
  EXPECT_NEAR(t[2], 40.0, 1e-12);
  // The ratio is 0.024 / 0.012 = 2, so entries 2 and 3 double along with entry 4.
  OPTCRV_scale_tols_with_new_dev_tol(0.024, 6, t);
  EXPECT_NEAR(t[4], 0.024, 1e-15);
  EXPECT_NEAR(t[2], 80.0, 1e-12);
  EXPECT_NEAR(t[3], 0.1, 1e-15);
  double long_form[11] = {0.01, 0.5};
  OPTCRV_ask_tols(11, long_form);
  OPTCRV_scale_tols_with_new_dev_tol(0.036, 11, long_form);
  EXPECT_NEAR(long_form[7], 1200.0, 1e-9);
  EXPECT_NEAR(long_form[9], 7.2, 1e-12);
  EXPECT_NEAR(long_form[10], 0.036, 1e-15);
  // A vector whose deviation entry is zero has no ratio to scale by.
  double broken[6] = {0.0, 0.5, 1, 1, 0, 0};
  EXPECT_THROW(OPTCRV_scale_tols_with_new_dev_tol(0.02, 6, broken), Vorn::Error::Exception);
  EXPECT_EQ(broken[2], 1.0);
}

TEST(InchPartUnits, ToleranceClampInAnInchPart) {
  KI_install_error_handler();
  tag_t inch = 0;
  ASSERT_EQ(PART_create("inch tolerances", 1, &inch), 0);
  // The clamp takes no unit argument, so the inch part must be the work part first. The bounds are
  // then the same lengths in inches: 0.0254 mm is 0.001.
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  EXPECT_NEAR(OPTCRV_adjust_dist_tol(0), 0.001, 1e-15);
  EXPECT_NEAR(OPTCRV_adjust_dist_tol(1e-5), 0.0001, 1e-15);
}
