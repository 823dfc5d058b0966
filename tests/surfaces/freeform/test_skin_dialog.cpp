// The skin dialogs' interface: parameters from texts and selections,
// creation through the feature core's dialog creation, failures that leave
// nothing behind, editing in place, and the current builder.

#include <gtest/gtest.h>

#include <vector>

#include "document/exp.h"
#include "document/update.h"
#include "docutil/px.h"
#include "document/es.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "ledger/undo.h"
#include "laws/modl_refit.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "foundry/om.h"
#include "fixtures/kernel_faults.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_dialog.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/SKIN_PARMS.h"

namespace skin_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

constexpr double kX[3] = {1, 0, 0};

class SkinDialog : public SkinPart {};

// Used with method 4. The through-curves calls with method 3 need other values in elements 2 and
// 3, and swept parameters take eight elements.
const int kRuledParams[7] = {1, 1, 1, 1, 0, 0, 0};

TEST_F(SkinDialog, ParametersFromTheDialogsValues) {
  const Vorn::UString tolerances[3] = {"0.01", "0.5", "0.01"};
  const Vorn::UString exps[6] = {"2", "", "", "", "", ""};
  const CMP_profile_s* sections = Selection({Edge("top front", kX), Edge("top back", kX)});
  SKIN_PARMS* p = nullptr;
  int error = -1;
  Vorn::MODL_law* const laws[2] = {nullptr, nullptr};
  SKIN_ui_create_parms(4, tolerances, kRuledParams, exps, sections, nullptr, nullptr, nullptr, nullptr, laws, 0, true,
                       0, nullptr, &p, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(OM_ask_object_class(p), Vorn::FF_RULED_PARMSClassId);
  EXPECT_EQ(p->method, 4);
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::paramsAttId), SKIN_ask_param_size(4));
  // Empty texts keep their slots, so the array has six entries and slot 0 is the only one given a
  // text, "2". Dropping the empty ones would shift the meaning of later slots.
  ASSERT_EQ(OM_vask_array_length(p, SKIN_PARMS::expsAttId), 6);
  EXPECT_NE(OM_ask_pointer_elem(p, SKIN_PARMS::expsAttId, 0), nullptr);
  EXPECT_EQ(OM_ask_pointer_elem(p, SKIN_PARMS::expsAttId, 1), nullptr) << "an empty text is no expression";
  // Masks out the two flags of interest, so other sense bits may be set without failing the test.
  EXPECT_EQ(p->sense & (SKIN_SENSE_new_labels | SKIN_SENSE_solid), SKIN_SENSE_new_labels | SKIN_SENSE_solid);
  // Two law slots exist even though both laws passed in are null.
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::surf_lawsAttId), 2);
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::profileAttId), 2);
  // These parameters were never given to a feature, so the test has to delete them itself.
  OM_delete_object(p);

  // A text that is no number: the code, and no parameters left behind.
  const Vorn::UString bad[3] = {"0.01", "not a number", "0.01"};
  // The old pointer refers to a deleted object; clearing it also makes the null check below
  // meaningful.
  p = nullptr;
  SKIN_ui_create_parms(4, bad, kRuledParams, exps, sections, nullptr, nullptr, nullptr, nullptr, laws, 0, false, 0,
                       nullptr, &p, &error);
  EXPECT_NE(error, 0);
  EXPECT_EQ(p, nullptr);
}

TEST_F(SkinDialog, CreateEditAndFailures) {
  const char* const tolerances[3] = {"0.01", "0.5", "0.01"};
  const char* const exps[6] = {"0", "0", "0", "0", "0", "0"};
  tag_t body = 0;
  int error = -1;
  SKIN_ui_create(4, 0, tolerances, kRuledParams, exps, Selection({Edge("top front", kX), Edge("top back", kX)}),
                 nullptr, nullptr, nullptr, nullptr, nullptr, 90, false, 0, &body, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(body, 0u);
  // The ruled sheet spans the block's top from front to back, 100 by 60, so its area is 6000.
  EXPECT_NEAR(Amount(static_cast<int>(ES_solid_ask_kernvex_tag(body))), 6000.0, 1e-3);
  // The creation hands out only the body; the record it made is asked for separately.
  FEATURE_RECORD* record = CM_GBL_ask_created_frec();
  ASSERT_NE(record, nullptr);
  features.push_back(record->GetTag());
  EXPECT_STREQ(FREC_ask_type(record), "SKIN");

  // Edited in place: the second section becomes the bottom back edge.
  const Vorn::UString texts[3] = {"0.01", "0.5", "0.01"};
  const Vorn::UString edits[6] = {"0", "0", "0", "0", "0", "0"};
  SKIN_edit_skin(record, 4, texts, kRuledParams, edits, Selection({Edge("top front", kX), Edge("bottom back", kX)}),
                 nullptr, nullptr, nullptr, nullptr, nullptr, &error);
  ASSERT_EQ(error, 0);
  // The edit changes the parameters only. The feature has to be logged and the update run before
  // the body shows the new section.
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  // The sheet now slants from the top front edge to the bottom back one, 60 across and 40 down:
  // the square root of 3600 + 1600 is 72.111, and times 100 that is 7211.1.
  EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 7211.1, 0.1);

  // One section cannot make a ruled sheet: the creation rolls back.
  int records = 0;
  FEATURE_RECORD** list = nullptr;
  FREC_ask_frecs_of_part(part, &records, &list);
  // The list belongs to the caller and is freed at once, as only the count is compared.
  SM_free(list);
  // Set to a value other than 0, so the check after the failure proves that it was cleared.
  body = 1;
  SKIN_ui_create(4, 0, tolerances, kRuledParams, exps, Selection({Edge("top front", kX)}), nullptr, nullptr, nullptr,
                 nullptr, nullptr, 90, false, 0, &body, &error);
  EXPECT_NE(error, 0);
  EXPECT_EQ(body, 0u);
  int after = 0;
  FREC_ask_frecs_of_part(part, &after, &list);
  SM_free(list);
  EXPECT_EQ(after, records) << "no record left";
}

// Rebuild options go through the refit's check before anything is made: a
// refused record answers its code with no parameters and no expressions
// left; an accepted one is stored with the swept parameters.
TEST_F(SkinDialog, RebuildOptionsCheckedBeforeTheyAreStored) {
  const Vorn::UString tolerances[3] = {"0.01", "0.5", "0.01"};
  const Vorn::UString exps[8] = {"0", "0", "0", "1", "", "", "", ""};
  const int params[8] = {1, 1, 1, 4, 1, 0, 0, 0};
  const double z[3] = {0, 0, 1};
  const CMP_profile_s* sections = Selection({Edge("top front", kX)});
  const CMP_profile_s* guides = Selection({Edge("front left", z)});
  Vorn::MODL_law* const laws[2] = {nullptr, nullptr};
  REBUILD_data_s* r = nullptr;
  REBUILD_init_api_data(0, &r);
  ASSERT_NE(r, nullptr);
  struct Case {
    int u_method, u_degree, u_segments;
    int error;
  } cases[] = {
      {1, 3, 1, 0},
      {0, 0, 0, 0},
      {3, 3, 1, SKIN_ERR_bad_rebuild},
      {1, 0, 1, SKIN_ERR_bad_rebuild},
      {1, 25, 1, SKIN_ERR_bad_rebuild},
      {1, 3, 201, SKIN_ERR_bad_rebuild},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u method " << c.u_method << " degree " << c.u_degree << " segments "
                                    << c.u_segments);
    // The same record serves all cases and only these three fields change, so a refusal can only
    // come from them.
    r->u_method = c.u_method, r->u_degree = c.u_degree, r->u_segments = c.u_segments;
    // Taken anew for each case, so anything an accepted case leaves behind does not count against
    // the next one.
    const std::string before = fixtures::dump_all();
    SKIN_PARMS* p = nullptr;
    int error = -1;
    SKIN_ui_create_parms(1, tolerances, params, exps, sections, guides, nullptr, nullptr, nullptr, laws, 90, false, 0,
                         r, &p, &error);
    EXPECT_EQ(error, c.error);
    if (c.error) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(fixtures::dump_all(), before) << "nothing made";
      tag_t body = 1;
      // The same options go through the whole creation as well, which has to stop with the same
      // code before a feature exists.
      SKIN_ui_create_with_rebuild(1, 0, tolerances, params, exps, sections, guides, nullptr, nullptr, nullptr, laws,
                                  90, false, 0, r, &body, &error);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(body, 0u);
      EXPECT_EQ(fixtures::dump_all(), before) << "no feature";
      continue;
    }
    ASSERT_NE(p, nullptr);
    // The cast relies on method 1 making swept parameters; method 4, for example, makes ruled
    // ones.
    auto* swept = reinterpret_cast<Vorn::FF_SWEPT_PARMS*>(p);
    EXPECT_NE(swept->GetRefitData(), nullptr);
    OM_delete_object(p);
  }
  REBUILD_init_api_data(1, &r);
}

// The dialog's sign reaches the feature core: a through-curves cylinder of
// radius 10 from z = 30 to 50, half inside the block, unites with it,
// subtracts from it or intersects it; the block keeps its tag and the body
// handed out is the block's. Without a body to join, nothing is made.
TEST_F(SkinDialog, SignCombinesTheBodyWithTheTarget) {
  const char* const tolerances[3] = {"0.01", "0.5", "0.01"};
  const char* const exps[6] = {"0", "0", "0", "0", "0", "0"};
  const int params[7] = {1, 1, 2, 3, 0, 0, 0};
  // The block is 40 high, so the cylinder is inside it from z = 30 to 40: pi times 100 times 10 is
  // about 3141.6. The expected volumes are about 243141.6 united, 236858.4 subtracted and 3141.6
  // intersected.
  const double half = M_PI * 100 * 10;  // mm3 of the cylinder inside the block
  struct Case {
    int sign;
    double volume;  // of the block afterwards
  } cases[] = {
      {UI_FEATURE_SIGN_unite, 240000 + half},
      {UI_FEATURE_SIGN_subtract, 240000 - half},
      {UI_FEATURE_SIGN_intersect, half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    int error = 0;
    // Each case changes the block, so the mark lets the next one start from the full 240000 again.
    UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "case", &error);
    // The block is only a body at first. Giving it a record and uniting that record makes it a
    // target that the skin feature can join.
    FEATURE_RECORD* root = nullptr;
    ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMSClassId, &root), 0);
    FREC_set_type(root, "BLOCK");
    FREC_set_tool_body(root, block.body);
    ASSERT_EQ(boolean_feature(FEATBASE_BOOLEAN_unite, root, 1, 0, 1, nullptr, &error), 0);
    tag_t body = 0;
    SKIN_ui_create(3, c.sign, tolerances, params, exps, Selection(Rings(2, 30)), nullptr, nullptr, nullptr, nullptr,
                   nullptr, 90, true, 0, &body, &error);
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(Amount(block.body), c.volume, 1.0);
    FEATURE_RECORD* record = CM_GBL_ask_created_frec();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->sign, c.sign);
    EXPECT_NEAR(Amount(FREC_ask_tool_body(record)), 2 * half, 1.0) << "the tool body stays whole";
    EXPECT_NE(body, 0u);
    // The body handed out is a document tag, so it is turned into the kernel's tag before it is
    // compared with the block.
    EXPECT_EQ(static_cast<int>(ES_solid_ask_kernvex_tag(body)), block.body);
    UNDO_WB_undo_to_mark(mark, "case");
    UNDO_WB_delete_mark(mark, "case");
  }
  EXPECT_NEAR(Amount(block.body), 240000, 1e-3);

  tag_t body = 1;
  int error = 0;
  // This repeats the unite case, but the undo has removed the block's record, so there is no
  // target to join.
  SKIN_ui_create(3, UI_FEATURE_SIGN_unite, tolerances, params, exps, Selection(Rings(2, 30)), nullptr, nullptr,
                 nullptr, nullptr, nullptr, 90, true, 0, &body, &error);
  EXPECT_EQ(error, FEATBASE_ERR_no_target);
  EXPECT_EQ(body, 0u);
}

TEST_F(SkinDialog, CurrentBuilder) {
  SKIN_set_feature_builder(0);
  SKIN_delete_feature_builder();
  EXPECT_EQ(SKIN_get_feature_builder(), 0u) << "none: only the tag is cleared";
  // The number is only stored and given back; no builder stands behind it, so it must not be
  // passed on to the delete call.
  SKIN_set_feature_builder(12345);
  EXPECT_EQ(SKIN_get_feature_builder(), 12345u);
  // The current builder outlives the test, so it is cleared for the tests that follow.
  SKIN_set_feature_builder(0);
}

}  // namespace
}  // namespace skin_tests
