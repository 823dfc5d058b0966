// What the feature core answers about the host's instance sets and feature
// placements, which this host does not build: every answer is "none", and
// every call is recorded. The record's own top target and expressions come from the core.

#include <gtest/gtest.h>

#include <vector>

#include "document/part.h"
#include "feature_fixtures.h"
#include "featurebase/host_features.h"
#include "foundry/om.h"

namespace {

using Vorn::FEATURE_RECORD;

// Asks the core about one record in a fresh part and checks both the answers and the log of calls.
// That log is shared by the whole process, so SetUp empties it after the record is built and the
// work part is known; what a test compares later then holds the calls of its own body.
class HostFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    record = fixtures::record_in_new_part("BLOCK");
    ASSERT_NE(record, nullptr);
    part = CONTEXT_ask_work_part();
    FEATBASE_TEST_reset();
  }
  tag_t Tag() const { return OM_ask_object_tag(record); }

  tag_t part = 0;
  FEATURE_RECORD* record = nullptr;
};

TEST_F(HostFeatures, EachQueryAnswersNoneAndIsRecorded) {
  EXPECT_FALSE(ISET_is_an_instance_frec(record));
  EXPECT_EQ(ISET_ask_initial_master_of_ins(record), nullptr);
  double placement[16];
  // The junk value 9 proves that cm_eval_transform writes all sixteen elements.
  for (double& v : placement) v = 9;
  cm_eval_transform(record, 1, 0, placement);
  const double motion[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  EXPECT_EQ(cm_move_feature(record, motion), FEATBASE_ERR_no_placement);
  // The diagonal of a 4x4 matrix lies at indices 0, 5, 10 and 15, the multiples of 5, so this
  // expects the identity, also after the refused move.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(placement[i], i % 5 == 0 ? 1.0 : 0.0) << i;

  struct Want {
    const char* name;
    tag_t tag;
  } want[] = {{"ISET_is_an_instance_frec", Tag()}, {"ISET_ask_initial_master_of_ins", Tag()},
              {"cm_eval_transform", Tag()}, {"cm_move_feature", Tag()}};
  const auto& calls = FEATBASE_TEST_ask_calls();
  // Fatal on a mismatch, because the loop below indexes want by the number of calls.
  ASSERT_EQ(calls.size(), std::size(want));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].name, want[i].name);
    EXPECT_EQ(calls[i].tags, std::vector<tag_t>{want[i].tag}) << want[i].name;
  }
  FEATBASE_TEST_reset();
  EXPECT_TRUE(FEATBASE_TEST_ask_calls().empty());
}

TEST_F(HostFeatures, TopTargetIsTheToolBodyAndTheCoreKeepsNoExpressions) {
  int target = -1;
  FREC_ask_top_target_of_frec(record, &target);
  EXPECT_EQ(target, 0);
  FREC_set_tool_body(record, 4242);
  FREC_ask_top_target_of_frec(record, &target);
  EXPECT_EQ(target, 4242);
  // A null record overwrites the 4242 left from the call before with 0.
  FREC_ask_top_target_of_frec(nullptr, &target);
  EXPECT_EQ(target, 0);

  // A non-null junk pointer, not dereferenced here, so that the null below must come from the
  // call.
  Vorn::EXP_expression** exps = reinterpret_cast<Vorn::EXP_expression**>(&target);
  int count = -1;
  EXPECT_EQ(FREC_ask_exps_of_frec(record, &exps, &count), 0);
  EXPECT_EQ(exps, nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
