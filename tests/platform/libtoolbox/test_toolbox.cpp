/*
 * Checks the toolbox's listing, dialog and abort calls, which record what they are given instead
 * of needing a user. Calls go into a shared log that the tests read back by name, text and
 * integers. The tests also set state beforehand: a pending abort that is used up when raised, and
 * a list of dialog answers taken in order.
 */
#include <gtest/gtest.h>

#include "foundry/errors.h"
#include "toolbox/toolbox.h"

namespace {

class Toolbox : public ::testing::Test {
 protected:
  // The log, the abort flag and the answers outlive a test, so they are reset on both sides of it.
  void SetUp() override { TBX_TEST_reset(); }
  void TearDown() override { TBX_TEST_reset(); }
};

TEST_F(Toolbox, ListingKeepsCopiedLinesAndSeparatorsInOrder) {
  char line[32] = "Location in WCS for: P";
  base_ListWin_OutputLine(line);
  // Changing the buffer after the call proves that the listing kept a copy, not the pointer.
  line[0] = 'X';
  base_ListWin_OutputSep(0);
  base_ListWin_OutputLine(nullptr);
  // The separator appears as an empty line. The null line adds nothing here, yet it is still
  // logged as the third call.
  EXPECT_EQ(TBX_TEST_ask_listing(), (std::vector<std::string>{"Location in WCS for: P", ""}));
  const auto& calls = TBX_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].name, "base_ListWin_OutputSep");
  EXPECT_EQ(calls[1].ints, (std::vector<int>{0}));
}

TEST_F(Toolbox, WarningDialogIsRecorded) {
  tserr("Unable to display dimension due to missing target face/edge. OK to continue.");
  ASSERT_EQ(TBX_TEST_ask_calls().size(), 1u);
  EXPECT_EQ(TBX_TEST_ask_calls()[0].name, "tserr");
  EXPECT_EQ(TBX_TEST_ask_calls()[0].text,
            "Unable to display dimension due to missing target face/edge. OK to continue.");
}

TEST_F(Toolbox, AbortRaisesUserAbortedOnceWhenPending) {
  EXPECT_FALSE(ABORT_ask_flag_status());
  EXPECT_NO_THROW(ABORT_abort_if_pending());
  TBX_TEST_set_abort_pending(true);
  EXPECT_TRUE(ABORT_ask_flag_status());
  try {
    ABORT_abort_if_pending();
    FAIL() << "no raise";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 66);
  }
  // Raising also clears the flag, so one abort request is raised only once.
  EXPECT_FALSE(ABORT_ask_flag_status());
  TBX_TEST_set_abort_pending(true);
  ABORT_clear_abort();
  EXPECT_NO_THROW(ABORT_abort_if_pending());
}

TEST_F(Toolbox, WarningDialogsAreRecordedAndAnswerTheScriptedButton) {
  const char* lines[2] = {"first", "second"};
  EXPECT_EQ(mtWarningDialog("Parametric Curve", 2, lines, nullptr), 1);
  const mtWarningButtons_t two{1, 1};
  // Two answers serve three dialogs: the first takes -4, the one-button dialog uses up the second
  // but still returns 1, and the last finds none left and returns 1.
  TBX_TEST_set_warning_answers({-4, -4});
  EXPECT_EQ(mtWarningDialog("Styled Blend", 1, lines, &two), -4);
  EXPECT_EQ(mtWarningDialog("One button", 1, lines, nullptr), 1) << "no second button to choose";
  EXPECT_EQ(mtWarningDialog("Styled Blend", 1, lines, &two), 1) << "the script is used up";
  const auto& calls = TBX_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].name, "mtWarningDialog");
  EXPECT_EQ(calls[0].text, "Parametric Curve\nfirst\nsecond\n");
  EXPECT_EQ(calls[0].ints, std::vector<int>{2});
}

}  // namespace
