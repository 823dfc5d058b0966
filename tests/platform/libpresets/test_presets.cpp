// Customer defaults: built-in values, session overrides and the reset.

#include <gtest/gtest.h>

#include "presets/presets.h"

namespace {

TEST(Presets, NamedDefaultsAnswerOverridesAndReset) {
  // Overrides last for the whole session, so ones left by another test have to go before the
  // built-in value is read.
  PRESETS_reset();
  int colour = -1;
  ASSERT_EQ(cdUIgetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, &colour), 0);
  const int builtIn = colour;
  // An offset from the value just read is sure to differ from it, whatever the built-in colour is.
  cdUIsetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, builtIn + 7);
  ASSERT_EQ(cdUIgetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, &colour), 0);
  EXPECT_EQ(colour, builtIn + 7);
  int untouched = 42;
  EXPECT_EQ(cdUIgetDefault("No_Such_Default", PRESETS_KIND_colour, 0, &untouched), PRESETS_ERR_unknown);
  EXPECT_EQ(untouched, 42);
  modl_prefs_rebuild_set_max_degree(5);
  EXPECT_EQ(modl_prefs_rebuild_ask_max_degree(), 5);
  // One reset must drop both the named override and the degree of 5.
  PRESETS_reset();
  ASSERT_EQ(cdUIgetDefault("Model_PreviewColor", PRESETS_KIND_colour, 0, &colour), 0);
  EXPECT_EQ(colour, builtIn);
  EXPECT_EQ(modl_prefs_rebuild_ask_max_degree(), 7);
  EXPECT_EQ(modl_prefs_rebuild_ask_max_segments(), 1);
}

}  // namespace
