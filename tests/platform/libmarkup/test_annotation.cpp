#include <gtest/gtest.h>

#include "markup/annotation.h"

namespace {

class Markup : public ::testing::Test {
 protected:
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
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 3, &object), 0);
  EXPECT_EQ(object, NULL_TAG);  // nothing associated there
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 1, &object), 0);
  EXPECT_EQ(object, 101u);

  const auto& last = ANN_TEST_ask_calls()[1];
  EXPECT_EQ(last.name, "ANN_ASSOC_replace_assoc_obj");
  EXPECT_EQ(last.tags, (std::vector<tag_t>{50, 205}));
  EXPECT_EQ(last.ints, (std::vector<int>{2}));
}

TEST_F(Markup, BadAnnotationOrIndexIsAnErrorAndChangesNothing) {
  struct Case {
    tag_t annotation;
    int index;
    int code;
  };
  const Case cases[] = {{51, 1, ANN_ERR_not_annotation}, {0, 1, ANN_ERR_not_annotation}, {50, 0, ANN_ERR_bad_index}};
  for (const Case& c : cases) {
    tag_t object = 9;
    EXPECT_EQ(ANN_ASSOC_ask_assoc_obj(c.annotation, c.index, &object), c.code);
    EXPECT_EQ(object, 9u);
    EXPECT_EQ(ANN_ASSOC_replace_assoc_obj(c.annotation, c.index, 300), c.code);
  }
  tag_t object = 0;
  ASSERT_EQ(ANN_ASSOC_ask_assoc_obj(50, 1, &object), 0);
  EXPECT_EQ(object, 101u);
}

TEST_F(Markup, DetachingAndDeletingADimension) {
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
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "BaseDimension::SetDrivenExpression");
  EXPECT_EQ(calls[0].tags, (std::vector<tag_t>{50, NULL_TAG}));
  EXPECT_EQ(calls[1].name, "es260t");
}

}  // namespace
