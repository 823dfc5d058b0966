// Display tolerances and temporary graphics.

#include <gtest/gtest.h>

#include "visual/temp_display.h"
#include "visual/tolerances.h"

namespace {

// The tolerances are shared state, so the test resets them before reading the start values and
// again at its end, which keeps its own settings away from later tests.
TEST(DisplayTolerances, StartValuesSettableAndPositive) {
  DISPLAY_TEST_reset_tolerances();
  double a[4] = {-1, -1, -1, -1};
  DISPLAY_get_analysis_tol(1, a);
  EXPECT_DOUBLE_EQ(a[2], 15.0);
  // The -1 fill shows whether the call writes: for index 7 the caller's array has to stay as it
  // was, so a caller must preset it.
  double kept[4] = {-1, -1, -1, -1};
  DISPLAY_get_analysis_tol(7, kept);
  EXPECT_DOUBLE_EQ(kept[0], -1.0);
  const double mine[4] = {0.2, 0.3, 10, 1e-6};
  EXPECT_TRUE(DISPLAY_TEST_set_analysis_tol(1, mine));
  // One zero among the four values refuses the set, and the last value then still reads 1e-6, not
  // 1.
  const double bad[4] = {0.2, 0, 10, 1};
  EXPECT_FALSE(DISPLAY_TEST_set_analysis_tol(1, bad));
  DISPLAY_get_analysis_tol(1, a);
  EXPECT_DOUBLE_EQ(a[3], 1e-6);
  double s[3] = {0, 0, 0};
  DISPLAY_ask_shaded_tol(s);
  EXPECT_DOUBLE_EQ(s[1], 0.01);
  DISPLAY_TEST_reset_tolerances();
}

TEST(TempDisplay, LabelsProtectionAndErase) {
  DSS_TEMP_TEST_reset();
  const DSS_TEMP_view_spec_t all = DSS_TEMP_get_view_spec_from_opt(-3);
  EXPECT_EQ(all.option, -3);
  const double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  const int label = DSS_TEMP_new_label();
  DSS_TEMP_set_protect_status(true);
  DSS_TEMP_display_simple_conehead(&all, 4, p, d, 1);
  // Protection belongs to an item from the moment it is drawn. Switching the status off here does
  // not lift it from the head, but leaves the markers below unprotected.
  DSS_TEMP_set_protect_status(false);
  DSS_TEMP_end_label();
  DSS_TEMP_display_markers(-1, 3, 2, 3, 1, p);
  ASSERT_EQ(DSS_TEMP_TEST_ask_items().size(), 2u);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items()[0].label, label);
  DSS_TEMP_erase_temp_display(0);
  ASSERT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u);  // the protected head stays
  DSS_TEMP_delete_by_label(&all, label, false);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items().size(), 1u);
  DSS_TEMP_delete_by_label(&all, label, true);
  EXPECT_TRUE(DSS_TEMP_TEST_ask_items().empty());
}

}  // namespace
