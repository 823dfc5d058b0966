// The body reference of a skin feature follows its tool body through
// updates, which leave no body behind, and leads a target back to the
// feature.

#include <gtest/gtest.h>

#include <algorithm>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/host_features.h"
#include "skin_fixture.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"
#include "vxengine/vx_platform.h"

namespace skin_tests {
namespace {

using SkinBodyRefs = SkinPart;
using Vorn::FEATURE_RECORD;

// Builds a solid skin feature through two circles and checks that its body reference and its tool
// body agree, first after creation and then after each of three updates. The same BREF pointer is
// read throughout, so the reference object has to outlive the bodies it names. At the end the
// rebuilt body alone is handed to SKIN_setlen_for_target, and the recorded calls show whether the
// feature was reached from it.
TEST_F(SkinBodyRefs, ReferenceFollowsTheToolBody) {
  ParmsSpec spec;
  spec.cls = Vorn::FF_V10_THRU_CURVE_PARMSClassId;
  spec.method = 3;
  spec.params = {1, 1, 2, 3, 0, 0, 0};
  spec.n_exps = 6;
  spec.solid = true;
  const double c0[3] = {50, 30, 40}, c1[3] = {50, 30, 80}, up[3] = {0, 0, 1};
  spec.sections = {{{Circle(c0, up, 10)}, CMP_STRING_planar}, {{Circle(c1, up, 10)}, CMP_STRING_planar}};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(spec, &record), 0);
  Vorn::BREF* bref = BREF_ask_bref_of_frec(record);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), FREC_ask_tool_body(record));
  EXPECT_EQ(BREF_ask_wbeid_of_bref(bref), FREC_ask_body_eid_p(record));
  EXPECT_EQ(BREF_ask_root_frec_of_bref(BREF_ask_bref_of_target(FREC_ask_tool_body(record))), record);

  // Counted while one tool body exists, so an update that kept the old body beside the new one
  // would raise the total.
  const int entities = VXP_entity_count();
  for (int i = 0; i < 3; ++i) {
    // Read before Update, because the rebuild gives the record another body tag.
    const int before = FREC_ask_tool_body(record);
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(FREC_ask_tool_body(record), before) << "update " << i << " rebuilt the body";
    EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), FREC_ask_tool_body(record)) << "update " << i;
    EXPECT_EQ(VXP_entity_count(), entities) << "update " << i << " left a body behind";
  }

  // The tolerant-edge marking finds the feature behind its solid.
  FEATBASE_TEST_reset();
  SKIN_setlen_for_target(FREC_ask_tool_body(record));
  const auto& calls = FEATBASE_TEST_ask_calls();
  // Only a body tag went in, so the record's own tag among the recorded arguments proves the step
  // from body to feature.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const Vorn::FeatureBase::Call& c) {
    return c.name == "ISET_is_an_iset_frec" && !c.tags.empty() && c.tags[0] == record->GetTag();
  }));
  FEATBASE_TEST_reset();
  SKIN_setlen_for_target(0);
  EXPECT_TRUE(FEATBASE_TEST_ask_calls().empty()) << "no solid, nothing asked";
}

}  // namespace
}  // namespace skin_tests
