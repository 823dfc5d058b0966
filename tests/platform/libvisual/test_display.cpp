/*
 * Checks the display layer through a recording version of it that needs no screen. Tests first set
 * up a display, views and a colour, then make the drawing and query calls under test. View queries
 * answer only while a display is present. Drawing calls are logged with copies of their arguments,
 * and they also update which objects count as shown or highlighted. All of this state is shared,
 * so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "foundry/containers.h"
#include "foundry/om.h"
#include "visual/display.h"

namespace {

class Display : public ::testing::Test {
 protected:
  void SetUp() override { DISP_TEST_reset(); }
  void TearDown() override { DISP_TEST_reset(); }
};

TEST_F(Display, NoDisplayAnswersAbsent) {
  EXPECT_TRUE(DISPLAY_is_root_null());
  EXPECT_EQ(DSS_VIEW_ask_active_vseq(), NULL_TAG);
  EXPECT_EQ(DSS_VIEW_ask_work_vseq(), NULL_TAG);
  // Marks that a refused query must leave as they are; length below starts at -1 for the same
  // reason.
  double clip[4] = {7, 7, 7, 7};
  const double given[4] = {-10, 10, -5, 5};
  DISP_TEST_set_view(3, given, 2.0);  // a view without a display is not there
  DISP_TEST_set_active_view(3);
  EXPECT_EQ(DSS_VIEW_ask_active_vseq(), NULL_TAG);
  EXPECT_EQ(DSS_VIEW_ask_xy_clipping(3, clip), DSS_ERR_no_view);
  EXPECT_EQ(clip[0], 7.0);
  double length = -1;
  EXPECT_EQ(DSS_ask_length_in_view(3, 1.1, &length), DSS_ERR_no_view);
  EXPECT_EQ(length, -1.0);
}

TEST_F(Display, ViewsAnswerWhatWasGiven) {
  DISP_TEST_set_display(true);
  const double given[4] = {-120, 80, -40, 60};
  // The last argument is the view's scale for lengths: 1.1 in view 11 becomes 1.1 x 25.4 = 27.94.
  DISP_TEST_set_view(11, given, 25.4);
  DISP_TEST_set_active_view(11);
  EXPECT_FALSE(DISPLAY_is_root_null());
  EXPECT_EQ(DSS_VIEW_ask_active_vseq(), 11u);
  EXPECT_EQ(DSS_VIEW_ask_work_vseq(), NULL_TAG);  // the layout has no work view yet
  double clip[4];
  ASSERT_EQ(DSS_VIEW_ask_xy_clipping(11, clip), 0);
  EXPECT_EQ(clip[0], -120.0);
  EXPECT_EQ(clip[3], 60.0);
  double length = 0;
  ASSERT_EQ(DSS_ask_length_in_view(11, 1.1, &length), 0);
  EXPECT_DOUBLE_EQ(length, 1.1 * 25.4);
  EXPECT_EQ(DSS_VIEW_ask_xy_clipping(12, clip), DSS_ERR_no_view);
  // Taking the display away hides view 11 again, although it was set up and answered a moment ago.
  DISP_TEST_set_display(false);
  EXPECT_EQ(DSS_VIEW_ask_xy_clipping(11, clip), DSS_ERR_no_view);
}

TEST_F(Display, CallsKeepCopiesOfTheirArguments) {
  double ratios[3] = {0.9, 1.0, 0.001};
  double start[3] = {1, 2, 3};
  double end[3] = {4, 5, 6};
  // The log keeps the four integers apart and joins the three arrays in argument order, giving
  // nine reals: ratios, start, end.
  gt510(-3, -1, 1, 1, ratios, start, end);
  start[0] = 99;  // the caller's memory changes afterwards
  std::string text = "parents are not available";
  mtStatusArea(text.c_str());
  // The longer text replaces what the string held, so a log that kept only the pointer would no
  // longer read the first message.
  text.assign("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");

  const auto& calls = DISP_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "gt510");
  EXPECT_EQ(calls[0].ints, (std::vector<int>{-3, -1, 1, 1}));
  EXPECT_EQ(calls[0].reals, (std::vector<double>{0.9, 1.0, 0.001, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(calls[1].text, "parents are not available");
  EXPECT_EQ(DISP_TEST_ask_status_text(), "parents are not available");
  DISP_TEST_clear_calls();
  EXPECT_TRUE(DISP_TEST_ask_calls().empty());
}

TEST_F(Display, ShownAndHighlightedFollowTheCalls) {
  ds1197a(5);
  ds1196a(6);
  DSS_REGEN_regen_object(7);
  EXPECT_TRUE(DISP_TEST_is_shown(5));
  EXPECT_TRUE(DISP_TEST_is_shown(6));
  EXPECT_TRUE(DISP_TEST_is_shown(7));
  // Two different calls that each hide one object; blanking below does the same for an array of
  // them.
  gt316(6);
  ds0316(7);
  EXPECT_FALSE(DISP_TEST_is_shown(6));
  EXPECT_FALSE(DISP_TEST_is_shown(7));
  const tag_t blanked[] = {5};
  DSS_ATTR_blank_objects(1, blanked);
  EXPECT_FALSE(DISP_TEST_is_shown(5));

  // Object 8 was never shown: highlighting is tracked by itself.
  DSS_HILT_highlight_object(8);
  EXPECT_TRUE(DISP_TEST_is_highlighted(8));
  DSS_HILT_unhighlight_object(8);
  EXPECT_FALSE(DISP_TEST_is_highlighted(8));
  EXPECT_EQ(DISP_TEST_ask_calls().back().name, "DSS_HILT_unhighlight_object");
  EXPECT_EQ(DISP_TEST_ask_calls().back().tags, (std::vector<tag_t>{8}));
}

TEST_F(Display, RegeneratingASetRecordsItsMembersInOrder) {
  Vorn::OM::Set* set = OM_create_tag_set();
  // Inserted out of numerical order, so that a sorted record would fail the comparison below.
  OM_insert_into_tag_set(set, 30);
  OM_insert_into_tag_set(set, 10);
  OM_insert_into_tag_set(set, 20);
  DSS_REGEN_regen_objects_in_set(set);
  // Deleted before the log is read, so the log must hold the members themselves and not the set.
  OM_delete_object(set);
  // A null set is still logged as a call, with no tags.
  DSS_REGEN_regen_objects_in_set(nullptr);
  const auto& calls = DISP_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].tags, (std::vector<tag_t>{30, 10, 20}));
  EXPECT_TRUE(calls[1].tags.empty());
  EXPECT_TRUE(DISP_TEST_is_shown(10));
}

TEST_F(Display, PreSelectionColourIsTheUsersOrNone) {
  // Zero stands for no colour chosen, which is the state after a reset.
  EXPECT_EQ(DSS_HILT_ask_pre_sel_color(), 0);
  DISP_TEST_set_pre_sel_color(186);
  EXPECT_EQ(DSS_HILT_ask_pre_sel_color(), 186);
}

}  // namespace
