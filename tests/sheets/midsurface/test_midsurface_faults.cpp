// Every kernel call of the mid sheet constructions failing in turn: each
// gives a sheet or none, raises nothing, and leaves no kernel entity behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundry/errors.h"
#include "fixtures/teardown_check.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "sheets/midsurface/midsrf_offset_sheet.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace midsurface_tests {
namespace {

using ConstructionFaults = BlockPart;

// Runs the construction with the k-th kernel call failing, k = 1, 2, ...,
// until a run makes fewer calls than k; answers the runs made.
int EachCallFailing(const std::function<int()>& construct) {
  // A first run attaches the geometry the queries ask for to the block; the
  // count is taken after it.
  if (int warm = construct()) VX_ENTITY_delete(1, &warm);
  const int before = VXP_entity_count();
  int runs = 0;
  for (int k = 1; k <= 2000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    const long start = VXT_call_count();
    VXT_fail_call(k, 999);
    int sheet = 0;
    try {
      sheet = construct();
    } catch (const Vorn::Error::Exception& e) {  // a raised failure is the fault this test finds
      ADD_FAILURE() << "raised " << e.askCode() << ": " << e.askText();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - start;
    if (sheet) {
      logical alive = false;
      if (VX_ENTITY_is(sheet, &alive) == 0 && alive) VX_ENTITY_delete(1, &sheet);
    }
    EXPECT_EQ(VXP_entity_count(), before);
    ++runs;
    if (calls < k) break;
  }
  return runs;
}

TEST_F(ConstructionFaults, MidsheetsOfTheBlockLeaveNothing) {
  const int top = Face("top"), bottom = Face("bottom");
  const int defining[2] = {top, bottom};
  Vorn::FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  const struct {
    const char* what;
    std::function<int()> construct;
  } cases[] = {
      {"general mid sheet, fitted", [&] {
         int s = 0;
         MIDSRF_cre_body(4096, 2, 0.01, 0.5, top, bottom, &s);
         return s;
       }},
      {"offset sheet", [&] {
         int s = 0;
         FACEPAIR_DEF_create_offset_sheet(top, -0.02, &s);
         return s;
       }},
      {"midsheet, standard", [&] {
         int s = 0;
         FACEPAIR_create_midsheet(record, defining, 1, &bottom, &s);
         return s;
       }},
      {"half offset", [&] {
         int s = 0;
         FACEPAIR_DEF_make_half_offset_sheet(true, record, 1, &top, 1, &bottom, &s);
         return s;
       }},
      {"cloud sheet", [&] {
         int s = 0;
         FACEPAIR_DEF_make_cloud_sheet(1, &top, 1, &bottom, &s);
         return s;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int blocks = fixtures::holdings().pool_blocks;
    EXPECT_GT(EachCallFailing(c.construct), 1);
    EXPECT_EQ(fixtures::holdings().pool_blocks, blocks) << "pool blocks left";
  }
}

}  // namespace
}  // namespace midsurface_tests

// --- the computed face pair's creation ------------------------------------------

#include "fixtures/kernel_faults.h"
#include "sheets/midsurface/facepair_def_feature.h"

namespace midsurface_tests {
namespace {

TEST_F(ConstructionFaults, PairCreationAnswersEveryKernelFailure) {
  FACEPAIR_DEF_init_method();
  LL_tag_s* s1 = Faces({"top"});
  LL_tag_s* s2 = Faces({"bottom"});
  const int top = Face("top"), bottom = Face("bottom");
  // Each run, made or refused, rolled back to a mark must leave the part and
  // kernel as they were; a refusal must come as a code.
  const std::string before = fixtures::dump_all();
  int runs = 0;
  for (int k = 1; k <= 2000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "facepair"), 0);
    const long start = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    Vorn::FEATURE_RECORD* record = nullptr;
    int status = 0;
    try {
      FACEPAIR_DEF_create_frec(s1, s2, top, bottom, 0.04, 1, 0, 0, 0, &record, &status, 0);
    } catch (const Vorn::Error::Exception& e) {  // a refused creation answers its code
      e.endHandling();
      EXPECT_NE(e.askCode(), 0);
      EXPECT_EQ(record, nullptr);
    }
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - start;
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
    ++runs;
    if (calls < k) break;
  }
  EXPECT_GT(runs, 10);
}

}  // namespace
}  // namespace midsurface_tests

// --- the midsurface's update and automatic pairing --------------------------------

#include "featurebase/bref.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_method.h"

namespace midsurface_tests {
namespace {

// Runs the step with the k-th kernel call failing, k = 1, 2, ..., inside a
// mark rolled back after each run: what the step raised is a code, and the
// part and kernel come back as they were. Answers the runs.
int EachCallFailingInAMark(const std::function<void()>& step) {
  const std::string before = fixtures::dump_all();
  int runs = 0;
  for (int k = 1; k <= 4000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    int mark = 0;
    EXPECT_EQ(CMERR_set_undo_mark(&mark, "midsurface"), 0);
    const long start = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    try {
      step();
    } catch (const Vorn::Error::Exception& e) {  // a refusal answers its code
      e.endHandling();
      EXPECT_NE(e.askCode(), 0);
    }
    VXT_fail_call(0, 0);
    const long calls = VXT_call_count() - start;
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    EXPECT_EQ(fixtures::dump_all(), before);
    ++runs;
    if (calls < k) break;
  }
  return runs;
}

class MidsurfaceFaults : public BlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BlockPart::SetUp());
    FACEPAIR_DEF_init_method();
    MIDSRF_init_method();
    ASSERT_EQ(FREC_create_frec(0, &root), 0);
    ASSERT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, block.body);
    BREF_set_wbeid_of_bref(bref, referenced.body_entity);
    int status = 0;
    MIDSRF_create_frec(block.body, &midsurface, 0, 0, &status);
    ASSERT_NE(midsurface, nullptr);
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) records.push_back(*it);
    records.push_back(midsurface->GetTag());
    records.push_back(root->GetTag());
    BlockPart::TearDown();
  }
  Vorn::FEATURE_RECORD* root = nullptr;
  Vorn::FEATURE_RECORD* midsurface = nullptr;
  std::vector<tag_t> made;
};

TEST_F(MidsurfaceFaults, UpdateAnswersEveryKernelFailure) {
  Vorn::FEATURE_RECORD* pair = nullptr;
  int status = 0;
  FACEPAIR_DEF_create_frec(Faces({"top"}), Faces({"bottom"}), Face("top"), Face("bottom"), 0.04, 1, 0, 0, 0, &pair,
                           &status, 0);
  ASSERT_NE(pair, nullptr);
  made.push_back(pair->GetTag());
  MIDSRF_add_facepair_frec(midsurface, pair, &status);
  ASSERT_EQ(MIDSRF_midsrf_trim(midsurface), 0);
  EXPECT_GT(EachCallFailingInAMark([&] { MIDSRF_midsrf_trim(midsurface); }), 10);
}

TEST_F(MidsurfaceFaults, AutomaticPairingAnswersEveryKernelFailure) {
  EXPECT_GT(EachCallFailingInAMark([&] { MIDSRF_auto_new(midsurface, 0, 1, 0.05, nullptr); }), 10);
  EXPECT_EQ(MIDSRF_ask_facepair_count(midsurface), 0) << "rolled back each time";
}

}  // namespace
}  // namespace midsurface_tests
