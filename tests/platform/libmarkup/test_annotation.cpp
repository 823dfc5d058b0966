/*
 * Checks how a dimension's associated objects are read, replaced, deleted and brought back by
 * undo. The fixture resets the shared annotation store around each test and puts dimension 50 in
 * it, associated with objects 101 and 102 and driven by expression 77. Associations are addressed
 * by an index from 1. Some tests also read the store's call log, whose positions depend on exactly
 * which calls came before, so an added call can shift them. The undo test sets its marks before
 * the changes they are to cover.
 */
#include <gtest/gtest.h>

#include "ledger/undo.h"
#include "markup/annotation.h"

namespace {

class Markup : public ::testing::Test {
 protected:
  // The reset comes first so that neither dimensions nor logged calls from elsewhere reach the
  // test.
  void SetUp() override {
    ANN_TEST_reset();
    const tag_t objects[] = {101, 102};
    ANN_TEST_create_dimension(50, 2, objects, 77);
  }
  void TearDown() override { ANN_TEST_reset(); }
};

TEST_F(Markup, AssociationsAnswerWhatWasGivenAndReplaced) {
  tag_t object = 9;
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 2, &object), 0);
  EXPECT_EQ(object, 102u);
  ASSERT_EQ(ANN_ASSOC_replace_assoc_obj(50, 2, 205), 0);
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 2, &object), 0);
  EXPECT_EQ(object, 205u);
  // One past the two associations is no error: the call succeeds and overwrites the output with
  // the null tag.
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 3, &object), 0);
  EXPECT_EQ(object, NULL_TAG);  // nothing associated there
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 1, &object), 0);
  EXPECT_EQ(object, 101u);

  // Entry 1 is the replacement: the first query took entry 0, and the fixture's creation is not
  // logged.
  const auto& last = ANN_TEST_ask_calls()[1];
  EXPECT_EQ(last.name, "ANN_ASSOC_replace_assoc_obj");
  // The annotation and the new object are logged as tags, the index separately as an integer.
  EXPECT_EQ(last.tags, (std::vector<tag_t>{50, 205}));
  EXPECT_EQ(last.ints, (std::vector<int>{2}));
}

TEST_F(Markup, BadAnnotationOrIndexIsAnErrorAndChangesNothing) {
  struct Case {
    tag_t annotation;
    int index;
    int code;
  };
  // Tag 51 was not created, 0 is the null tag, and index 0 lies below the first valid index, 1.
  const Case cases[] = {{51, 1, ANN_ERR_not_annotation}, {0, 1, ANN_ERR_not_annotation}, {50, 0, ANN_ERR_bad_index}};
  for (const Case& c : cases) {
    tag_t object = 9;
    EXPECT_EQ(ANN_ASSOC_ask_assoc_obj(c.annotation, c.index, &object), c.code);
    EXPECT_EQ(object, 9u);
    EXPECT_EQ(ANN_ASSOC_replace_assoc_obj(c.annotation, c.index, 300), c.code);
  }
  // The refused replacement at index 0 must not have landed on the first association.
  tag_t object = 0;
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 1, &object), 0);
  EXPECT_EQ(object, 101u);
}

TEST_F(Markup, DetachingAndDeletingADimension) {
  // This pointer is used only up to the deletion below; afterwards the lookup by tag gives null.
  Vorn::Annot::BaseDimension* dimension = ANN_ask_dimension(50);
  ASSERT_NE(dimension, nullptr);
  EXPECT_EQ(dimension->GetDrivenExpression(), 77u);
  dimension->SetDrivenExpression(NULL_TAG);
  EXPECT_EQ(dimension->GetDrivenExpression(), NULL_TAG);
  EXPECT_EQ(es260t(50), 0);
  EXPECT_FALSE(ANN_TEST_exists(50));
  EXPECT_EQ(ANN_ask_dimension(50), nullptr);
  EXPECT_EQ(es260t(50), ANN_ERR_not_annotation);

  const auto& calls = ANN_TEST_ask_calls();
  // The three entries are the expression change and both deletions, so the refused second one is
  // logged too, while the lookups and reads are not.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "BaseDimension::SetDrivenExpression");
  EXPECT_EQ(calls[0].tags, (std::vector<tag_t>{50, NULL_TAG}));
  EXPECT_EQ(calls[1].name, "es260t");
}

// Reads slots 1 to count, each of which must succeed. A count beyond the last association is
// allowed and yields null tags for the extra slots.
std::vector<tag_t> Associations(tag_t annotation, int count) {
  std::vector<tag_t> out;
  for (int i = 1; i <= count; ++i) {
    tag_t object = 9;
    EXPECT_EQ(ANN_ASSOC_ask_assoc_obj(annotation, i, &object), 0);
    out.push_back(object);
  }
  return out;
}

TEST_F(Markup, UndoBringsBackADeletedDimensionAndItsChanges) {
  int error = -1;
  UNDO_WB_mark_t before = UNDO_WB_set_mark(UNDO_WB_invisible, "replace", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(ANN_ASSOC_replace_assoc_obj(50, 2, 103), 0);
  // This mark lies after the replacement but before the expression change and the deletion, so
  // undoing to it keeps object 103 and restores expression 77.
  UNDO_WB_mark_t replaced = UNDO_WB_set_mark(UNDO_WB_invisible, "delete", &error);
  Vorn::Annot::BaseDimension* dimension = ANN_ask_dimension(50);
  ASSERT_NE(dimension, nullptr);
  dimension->SetDrivenExpression(NULL_TAG);
  ASSERT_EQ(es260t(50), 0);
  ASSERT_FALSE(ANN_TEST_exists(50));

  // Back to before the deletion: the same dimension, with the replacement and its expression.
  ASSERT_EQ(UNDO_WB_undo_to_mark(replaced, nullptr), 0);
  // Undo must give back the very same object, so a pointer taken before the deletion can be used
  // again.
  EXPECT_EQ(ANN_ask_dimension(50), dimension);
  EXPECT_EQ(dimension->GetDrivenExpression(), 77u);
  EXPECT_EQ(Associations(50, 2), (std::vector<tag_t>{101, 103}));
  // Further back: the association it had at first.
  ASSERT_EQ(UNDO_WB_undo_to_mark(before, nullptr), 0);
  EXPECT_EQ(Associations(50, 2), (std::vector<tag_t>{101, 102}));

  // One made after a mark goes with the undo; the one it replaced comes back.
  UNDO_WB_mark_t remake = UNDO_WB_set_mark(UNDO_WB_invisible, "remake", &error);
  const tag_t other[] = {201};
  // Tag 50 is already taken, so this puts another dimension in its place, while 60 is a new tag.
  ANN_TEST_create_dimension(50, 1, other, 0);
  ANN_TEST_create_dimension(60, 1, other, 0);
  EXPECT_EQ(Associations(50, 1), (std::vector<tag_t>{201}));
  ASSERT_EQ(UNDO_WB_undo_to_mark(remake, nullptr), 0);
  EXPECT_EQ(ANN_ask_dimension(50), dimension);
  EXPECT_EQ(Associations(50, 2), (std::vector<tag_t>{101, 102}));
  EXPECT_FALSE(ANN_TEST_exists(60));
  // Deleting back to the earliest mark must leave no marks at all.
  EXPECT_EQ(UNDO_WB_delete_to_mark(before, nullptr), 0);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
}

TEST_F(Markup, AssociationsGrowAndShrinkByIndex) {
  // Index 4 lies beyond the two associations, so the list grows and the skipped slot 3 reads as
  // null.
  ASSERT_EQ(ANN_ASSOC_replace_assoc_obj(50, 4, 404), 0);
  EXPECT_EQ(Associations(50, 4), (std::vector<tag_t>{101, 102, 0, 404}));
  // Clearing a slot does not shift the others: 102 stays at index 2.
  ASSERT_EQ(ANN_ASSOC_replace_assoc_obj(50, 1, NULL_TAG), 0);
  ASSERT_EQ(ANN_ASSOC_replace_assoc_obj(50, 9, NULL_TAG), 0);  // nothing there: nothing to remove
  EXPECT_EQ(Associations(50, 5), (std::vector<tag_t>{0, 102, 0, 404, 0}));
}

}  // namespace
