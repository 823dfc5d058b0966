// Adding feature bodies to the model on a real kernel: a body of its own,
// Booleans with the current target, refused calls leaving everything as it
// was, every kernel call failing in turn, and plain body features.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

namespace {

using Vorn::BREF;
using Vorn::FEATURE_RECORD;

bool Alive(int tag) {
  logical is = false;
  return tag != 0 && VX_ENTITY_is(tag, &is) == 0 && is;
}

double Volume(int body) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props), 0);
  return props.amount;
}

std::vector<FEATURE_RECORD*> Contributors(BREF* bref) {
  int n = 0;
  FEATURE_RECORD** records = nullptr;
  BREF_ask_frecs_of_bref(bref, &n, &records);
  Vorn::PoolArray<FEATURE_RECORD*> held(records);
  return std::vector<FEATURE_RECORD*>(records, records + n);
}

fixtures::Placement At(double x, double y, double z) {
  fixtures::Placement p;
  p.origin[0] = x;
  p.origin[1] = y;
  p.origin[2] = z;
  return p;
}

constexpr double kMm3 = 1e-9;  // one cubic millimetre in cubic metres

class AddingFeatures : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    int error = 0;
    mark = UNDO_WB_set_mark(0, "adding features", &error);
    ASSERT_EQ(error, 0);
  }
  void TearDown() override {
    if (mark) {
      EXPECT_EQ(UNDO_WB_undo_to_mark(mark, nullptr), 0);
      EXPECT_EQ(UNDO_WB_delete_mark(mark, nullptr), 0);
    }
    fixtures::MillimetrePart::TearDown();
  }
  // A record not yet in the history whose tool body is the body.
  FEATURE_RECORD* Record(int tool) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::FEATURE_PARMSClassId, &r), 0);
    FREC_set_type(r, "BLOCK");
    FREC_set_tool_body(r, tool);
    return r;
  }
  // The 100 x 60 x 40 block as the part's current body, made by a record.
  FEATURE_RECORD* Target() {
    FEATURE_RECORD* root = Record(fixtures::make_block(100, 60, 40).body);
    int error = -1;
    EXPECT_EQ(boolean_feature(FEATBASE_BOOLEAN_unite, root, 1, 0, 1, nullptr, &error), 0);
    EXPECT_EQ(error, 0);
    return root;
  }

  UNDO_WB_mark_t mark = 0;
};

TEST_F(AddingFeatures, NewBodyStandsInTheRecordsReference) {
  const int block = fixtures::make_block(10, 10, 10).body;
  FEATURE_RECORD* record = Record(block);
  Vorn::TagSetHolder bodies;
  int error = -1;
  EXPECT_EQ(boolean_feature(FEATBASE_BOOLEAN_unite, record, 1, 0, 1, bodies.get(), &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(FREC_is_not_added_yet(record));
  BREF* bref = FREC_ask_bref(record);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), block);
  EXPECT_NE(BREF_ask_partition_of_bref(bref), 0);
  EXPECT_EQ(BREF_ask_current_bref(0), bref);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(bref), record);
  EXPECT_TRUE(OM_is_member_of_set(bodies.get(), static_cast<tag_t>(block)));
  EXPECT_NEAR(Volume(block), 1000 * kMm3, 1e-12);
}

// The new-body union of an included record: its tool body stands in a
// reference of its own, which becomes current; a record without a tool
// body gets none.
TEST_F(AddingFeatures, NewBodyUnionOfAnIncludedRecord) {
  const int block = fixtures::make_block(10, 10, 10).body;
  FEATURE_RECORD* record = Record(block);
  ASSERT_EQ(CM_include_frec(record, true), 0);
  EXPECT_EQ(BOOLEAN_new_body(record, 1), 0);
  BREF* bref = FREC_ask_bref(record);
  ASSERT_NE(bref, nullptr);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(bref), block);
  EXPECT_EQ(BREF_ask_current_bref(0), bref);
  FEATURE_RECORD* bare = Record(0);
  EXPECT_EQ(BOOLEAN_new_body(bare, 1), 0);
  EXPECT_EQ(FREC_ask_bref(bare), nullptr);
  EXPECT_EQ(BOOLEAN_new_body(nullptr, 1), FEATBASE_ERR_no_record);
}

// Each operation on the block and a 100 x 20 x 20 bar through its middle,
// half of which lies outside it: the target keeps its tag and takes the
// result, the tool body stays the record's and is unchanged, the record joins
// the target's reference, and the tool's own reference becomes its tool.
TEST_F(AddingFeatures, OperationsCombineACopyWithTheTarget) {
  struct Case {
    int operation;
    double volume;  // mm3
  } cases[] = {
      {FEATBASE_BOOLEAN_unite, 240000 + 20000},
      {FEATBASE_BOOLEAN_subtract, 240000 - 20000},
      {FEATBASE_BOOLEAN_intersect, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Vorn::TagSetHolder bodies;  // the caller's, made before the mark
    int inner = 0;
    ASSERT_EQ(CMERR_set_temp_undo_mark(&inner, "case"), 0);
    FEATURE_RECORD* root = Target();
    BREF* target_bref = FREC_ask_bref(root);
    const int target = BREF_ask_kvtag_of_bref(target_bref);
    const int tool = fixtures::make_block(100, 20, 20, fixtures::kMillimetre, At(50, 20, 10)).body;
    FEATURE_RECORD* record = Record(tool);
    int error = 0;
    ASSERT_EQ(boolean_feature(c.operation, record, 1, 0, 1, nullptr, &error), 0);  // own reference first
    BREF* own = FREC_ask_bref(record);
    BREF_set_current_bref(target_bref);
    EXPECT_EQ(boolean_feature(c.operation, record, 1, 0, 0, bodies.get(), &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(BREF_ask_kvtag_of_bref(target_bref), target);
    EXPECT_NEAR(Volume(target), c.volume * kMm3, 1e-10);
    EXPECT_TRUE(Alive(tool));
    EXPECT_NEAR(Volume(tool), 40000 * kMm3, 1e-10);
    EXPECT_EQ(FREC_ask_tool_body(record), tool);
    EXPECT_EQ(Contributors(target_bref), (std::vector<FEATURE_RECORD*>{root, record}));
    EXPECT_EQ(BREF_ask_meta_frec_of_bref(own), record);
    EXPECT_EQ(BREF_ask_top_bref_of_bref(own, nullptr), target_bref);
    EXPECT_EQ(BREF_ask_current_bref(0), target_bref);
    EXPECT_EQ(OM_sizeof_set(bodies.get()), 1);
    EXPECT_EQ(CMERR_undo_and_delete_mark(&inner, nullptr), 0);
  }
}

TEST_F(AddingFeatures, SignChoosesTheOperation) {
  FEATURE_RECORD* root = Target();
  const int target = BREF_ask_kvtag_of_bref(FREC_ask_bref(root));
  FEATURE_RECORD* record = Record(fixtures::make_block(100, 20, 20, fixtures::kMillimetre, At(50, 20, 10)).body);
  FREC_set_sign(record, -1);
  int error = -1;
  EXPECT_EQ(add_feature(record, 1, 0, 0, nullptr, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(Volume(target), 220000 * kMm3, 1e-10);
  FEATURE_RECORD* plus = Record(fixtures::make_block(100, 20, 20, fixtures::kMillimetre, At(50, 20, 10)).body);
  FREC_set_sign(plus, 1);
  EXPECT_EQ(add_feature(plus, 1, 0, 0, nullptr, &error), 0);
  EXPECT_NEAR(Volume(target), 260000 * kMm3, 1e-10);
}

// A slab through the whole block cuts it in two: the target keeps one piece,
// the other gets a body reference whose root is the record.
TEST_F(AddingFeatures, PiecesBeyondTheFirstGetReferences) {
  FEATURE_RECORD* root = Target();
  const int target = BREF_ask_kvtag_of_bref(FREC_ask_bref(root));
  FEATURE_RECORD* record = Record(fixtures::make_block(120, 10, 60, fixtures::kMillimetre, At(-10, 25, -10)).body);
  Vorn::TagSetHolder bodies;
  int error = -1;
  EXPECT_EQ(boolean_feature(FEATBASE_BOOLEAN_subtract, record, 1, 0, 0, bodies.get(), &error), 0);
  ASSERT_EQ(OM_sizeof_set(bodies.get()), 2);
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(bodies.get(), &n, &tags);
  Vorn::PoolArray<tag_t> held(tags);
  EXPECT_EQ(static_cast<int>(tags[0]), target);
  const int other = static_cast<int>(tags[1]);
  EXPECT_NEAR(Volume(target) + Volume(other), 100 * 50 * 40 * kMm3, 1e-10);
  BREF* piece = BREF_ask_bref_of_target(other);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(BREF_ask_root_frec_of_bref(piece), record);
  EXPECT_NE(BREF_ask_partition_of_bref(piece), 0);
}

// Refused calls answer their code and leave part and kernel as they were.
TEST_F(AddingFeatures, RefusalsChangeNothing) {
  FEATURE_RECORD* root = Target();
  const int target = BREF_ask_kvtag_of_bref(FREC_ask_bref(root));
  FEATURE_RECORD* dead_tool = Record(fixtures::make_block(5, 5, 5).body);
  const int gone = FREC_ask_tool_body(dead_tool);
  ASSERT_EQ(VX_ENTITY_delete(1, &gone), 0);
  FEATURE_RECORD* on_itself = Record(target);
  FEATURE_RECORD* ok = Record(fixtures::make_block(5, 5, 5).body);
  // A far tool intersected with the target leaves nothing.
  FEATURE_RECORD* far = Record(fixtures::make_block(5, 5, 5, fixtures::kMillimetre, At(500, 0, 0)).body);
  struct Case {
    const char* what;
    int operation;
    FEATURE_RECORD* record;
    int new_body;
    int code;
  } cases[] = {
      {"no record", FEATBASE_BOOLEAN_unite, nullptr, 1, FEATBASE_ERR_no_record},
      {"unknown operation", 7, ok, 0, FEATBASE_ERR_bad_argument},
      {"dead tool body", FEATBASE_BOOLEAN_unite, dead_tool, 1, FEATBASE_ERR_no_body},
      {"tool is the target", FEATBASE_BOOLEAN_unite, on_itself, 0, FEATBASE_ERR_no_target},
      {"empty result", FEATBASE_BOOLEAN_intersect, far, 0, VX_ERROR_no_intersection},
  };
  const std::string before = fixtures::dump_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int error = 0;
    EXPECT_EQ(boolean_feature(c.operation, c.record, 1, 0, c.new_body, nullptr, &error), c.code);
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  // Without a current body there is nothing to combine with.
  BREF_set_current_bref(nullptr);
  const std::string no_current = fixtures::dump_all();
  EXPECT_EQ(add_feature(ok, 1, 0, 0, nullptr, nullptr), FEATBASE_ERR_no_target);
  EXPECT_EQ(fixtures::dump_all(), no_current);
}

TEST_F(AddingFeatures, EveryKernelCallFailingInTurnRollsBack) {
  FEATURE_RECORD* root = Target();
  const int target = BREF_ask_kvtag_of_bref(FREC_ask_bref(root));
  FEATURE_RECORD* record = Record(fixtures::make_block(100, 20, 20, fixtures::kMillimetre, At(50, 20, 10)).body);
  const int failed = fixtures::fail_each_kernel_call(
      [&] { return boolean_feature(FEATBASE_BOOLEAN_unite, record, 1, 0, 0, nullptr, nullptr); }, "unite");
  EXPECT_GT(failed, 1);
  EXPECT_NEAR(Volume(target), 260000 * kMm3, 1e-10);
  FEATURE_RECORD* alone = Record(fixtures::make_block(10, 10, 10).body);
  EXPECT_GT(fixtures::fail_each_kernel_call(
                [&] { return boolean_feature(FEATBASE_BOOLEAN_unite, alone, 1, 0, 1, nullptr, nullptr); }, "new"),
            0);
  EXPECT_NE(FREC_ask_bref(alone), nullptr);
}

TEST_F(AddingFeatures, PlainBodyFeatureKeepsItsBody) {
  FEATURE_RECORD* root = Target();
  BREF* bref = FREC_ask_bref(root);
  const int body = FREC_ask_tool_body(root);
  int error = -1;
  EXPECT_EQ(convert_to_brep_feature(root, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(FREC_ask_parms_of_frec(root), nullptr);
  EXPECT_STREQ(FREC_ask_type(root), "UNPARAMETERIZED_FEATURE");
  EXPECT_EQ(FREC_ask_tool_body(root), body);
  EXPECT_EQ(FREC_ask_bref(root), bref);
  EXPECT_TRUE(Alive(body));
  EXPECT_EQ(UPDATE_do_update_no_message(), 0);
  EXPECT_TRUE(Alive(body));

  // A feature without a body stays as it was.
  FEATURE_RECORD* bodiless = Record(0);
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(convert_to_brep_feature(bodiless, &error), FEATBASE_ERR_no_body);
  EXPECT_EQ(convert_to_brep_feature(nullptr, &error), FEATBASE_ERR_no_record);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_NE(FREC_ask_parms_of_frec(bodiless), nullptr);
}

}  // namespace
