// Undo marks of midsurface operations and their list.

#include <gtest/gtest.h>

#include <vector>

#include "document/exp.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/midsrf_undo.h"

namespace midsurface_tests {
namespace {

using MidsurfaceMarks = BlockPart;

std::vector<int> Listed() {
  int marks[8] = {};
  const int n = MIDSRF_UNDO_ask_marks(8, marks);
  return std::vector<int>(marks, marks + n);
}

TEST_F(MidsurfaceMarks, MarksAreListedUntilReleased) {
  MIDSRF_UNDO_init();
  const int first = MIDSRF_UNDO_mark("Midsurface Feature");
  const int second = MIDSRF_UNDO_mark("Midsurface Feature");
  EXPECT_TRUE(UNDO_WB_ask_mark_importance(first));
  EXPECT_EQ(Listed(), (std::vector<int>{first, second}));
  MIDSRF_UNDO_delete_mark(second);
  EXPECT_EQ(Listed(), std::vector<int>{first}) << "the later one deleted";
  EXPECT_FALSE(UNDO_WB_ask_mark_exist(second));

  // Rolled back: what was made since the mark goes; the caller's value stays.
  int mark = first;
  Vorn::EXP_expression* made = Exp("7");
  ASSERT_NE(made, nullptr);
  const tag_t made_tag = OM_ask_object_tag(made);
  MIDSRF_UNDO_undo_and_delete_mark(&mark, "Midsurface Feature");
  EXPECT_EQ(mark, first);
  EXPECT_EQ(TAG_ask_pointer_of_tag(made_tag), nullptr);
  EXPECT_TRUE(Listed().empty());

  MIDSRF_UNDO_reset();
  MIDSRF_UNDO_reset();  // twice: nothing left to free
  EXPECT_TRUE(Listed().empty());
}

// The tear-down check finds a list that init dropped without freeing it.
TEST_F(MidsurfaceMarks, InitFreesAListStillHeld) {
  MIDSRF_UNDO_init();
  const int mark = MIDSRF_UNDO_mark("Midsurface Feature");
  ASSERT_EQ(Listed().size(), 1u);
  MIDSRF_UNDO_init();
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(UNDO_WB_ask_mark_exist(mark)) << "the mark itself stays";
  UNDO_WB_delete_mark(mark, nullptr);
}

}  // namespace
}  // namespace midsurface_tests
