// The sweep queries of a host without swept features: no feature is a sweep
// or a revolve, nothing is written, every call is recorded.

#include <gtest/gtest.h>

#include "docshape/sweep.h"
#include "feature_fixtures.h"

namespace {

TEST(Sweeps, NoFeatureIsASweepAndEveryQueryIsRecorded) {
  Vorn::FEATURE_RECORD* record = fixtures::record_in_new_part("SWEEP");
  ASSERT_NE(record, nullptr);
  const tag_t tag = OM_ask_object_tag(record);
  // Making the record may itself have been recorded, so the list is emptied here and the first
  // query below lands at index 0.
  DOCSHAPE_TEST_reset();

  EXPECT_FALSE(SWEEP_is_a_sweep_frec(record));
  EXPECT_FALSE(SWEEP_is_a_revolved_frec(record));
  EXPECT_FALSE(SWEEP_is_a_solid_body(record));
  // The sevens are markers: a query that wrote a zero or a default vector would change them, which
  // the loop below would show.
  double point[3] = {7, 7, 7}, direction[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
  EXPECT_EQ(SWEEP_ask_axis(record, point, direction), DOCSHAPE_ERR_not_a_sweep);
  EXPECT_FALSE(SWEEP_is_rev_dummy_fref(record));
  SWEEP_ask_rev_profile_normal(record, normal);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(point[i], 7);
    EXPECT_EQ(direction[i], 7);
    EXPECT_EQ(normal[i], 7);
  }
  const char* names[] = {"SWEEP_is_a_sweep_frec",   "SWEEP_is_a_revolved_frec", "SWEEP_is_a_solid_body",
                         "SWEEP_ask_axis",          "SWEEP_is_rev_dummy_fref",  "SWEEP_ask_rev_profile_normal"};
  const auto& calls = DOCSHAPE_TEST_ask_calls();
  // The size must match before the loop, because the loop runs over the calls and indexes names
  // with the same i.
  ASSERT_EQ(calls.size(), std::size(names));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].name, names[i]);
    EXPECT_EQ(calls[i].tag, tag) << names[i];
  }
  // A null record is still recorded, with tag 0 in place of an object's tag.
  EXPECT_FALSE(SWEEP_is_a_sweep_frec(nullptr));
  EXPECT_EQ(DOCSHAPE_TEST_ask_calls().back().tag, 0u);
}

// A long session's record keeps its newest calls without growing for ever.
TEST(Sweeps, ALongSessionKeepsTheNewestCalls) {
  Vorn::FEATURE_RECORD* record = fixtures::record_in_new_part("SWEEP");
  ASSERT_NE(record, nullptr);
  DOCSHAPE_TEST_reset();
  // The flood uses null records with tag 0, so the one call made afterwards with a real record can
  // be told apart by both name and tag.
  for (int i = 0; i < 100000; ++i) SWEEP_is_a_sweep_frec(nullptr);
  EXPECT_FALSE(SWEEP_is_a_revolved_frec(record));
  const auto& calls = DOCSHAPE_TEST_ask_calls();
  // Of 100001 calls at most 4096 may remain, and more than 1000 must, so trimming can't simply
  // empty the list.
  EXPECT_LE(calls.size(), 4096u);
  EXPECT_GT(calls.size(), 1000u);
  EXPECT_EQ(calls.back().name, "SWEEP_is_a_revolved_frec");
  EXPECT_EQ(calls.back().tag, OM_ask_object_tag(record));
  // The entry before the last comes from the loop, which shows that trimming keeps the order of
  // the calls.
  EXPECT_EQ(calls[calls.size() - 2].name, "SWEEP_is_a_sweep_frec");
  DOCSHAPE_TEST_reset();
}

}  // namespace
