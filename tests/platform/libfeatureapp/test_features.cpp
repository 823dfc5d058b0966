// The application features of a host that has none: no instance has a
// master, no feature keeps axis directions, no tag is a direction; every
// call is recorded.

#include <gtest/gtest.h>

#include "featureapp/features.h"
#include "feature_fixtures.h"

namespace {

TEST(ApplicationFeatures, NoMastersNoDirectionsAndEveryQueryIsRecorded) {
  Vorn::FEATURE_RECORD* record = fixtures::record_in_new_part("INSTANCE");
  ASSERT_NE(record, nullptr);
  const tag_t tag = OM_ask_object_tag(record);
  FEATAPP_TEST_reset();

  EXPECT_EQ(ui_get_master_feature(record), nullptr);
  tag_t axes[2] = {5, 5};
  EXPECT_EQ(get_axis_tags(record, axes), 0);
  EXPECT_EQ(axes[0], 0u);
  EXPECT_EQ(axes[1], 0u);
  double values[3] = {7, 7, 7};
  EXPECT_EQ(get_direction_values(33, values), FEATAPP_ERR_no_direction);
  for (double v : values) EXPECT_EQ(v, 7);

  const auto& calls = FEATAPP_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "ui_get_master_feature");
  EXPECT_EQ(calls[0].tag, tag);
  EXPECT_EQ(calls[1].name, "get_axis_tags");
  EXPECT_EQ(calls[1].tag, tag);
  EXPECT_EQ(calls[2].name, "get_direction_values");
  EXPECT_EQ(calls[2].tag, 33u);
}

}  // namespace
