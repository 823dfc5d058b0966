// The older build's datum axis constraint adapters over a caller's record.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brenfold_config.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "legacy/datums/datum_axis_constraint_record.h"

namespace {

static_assert(BRENFOLD_LEGACY == 1, "the legacy tests build in the legacy flavour only");

// The code an adapter answers, a raised failure ended as its code.
int CodeOf(const std::function<int()>& call) {
  try {
    return call();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    return e.askCode();
  }
}

class DatumAxisConstraint : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = SM_ask_block_count();
    record_ = static_cast<JA_DATUM_AXIS_CONSTRAINT_s*>(SM_alloc(sizeof(JA_DATUM_AXIS_CONSTRAINT_s)));
    std::memset(record_, 0, sizeof *record_);
  }
  void TearDown() override {
    if (record_ != nullptr) SM_free(record_);
    EXPECT_EQ(SM_ask_block_count(), blocks_);
  }
  JA_DATUM_AXIS_CONSTRAINT_s* record_ = nullptr;
  int blocks_ = 0;
};

// Every field reads back what was stored, out-of-range values included.
TEST_F(DatumAxisConstraint, FieldsReadBackAsStored) {
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_constraint_type(record_, static_cast<JA_DATUM_AXIS_CONSTRAINT_type>(12)), 0);
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_geometry(record_, 77u), 0);
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_arc_length_type(record_, JA_DATUM_AXIS_CONSTRAINT_curve_option_percent), 0);
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_alternate_solution(record_, JA_DATUM_AXIS_CONSTRAINT_solution_project), 0);
  JA_DATUM_AXIS_CONSTRAINT_type type{};
  tag_t geometry = 0;
  JA_DATUM_AXIS_CONSTRAINT_curve_option option{};
  JA_DATUM_AXIS_CONSTRAINT_solution solution{};
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_get_constraint_type(record_, &type), 0);
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_get_geometry(record_, &geometry), 0);
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_get_arc_length_type(record_, &option), 0);
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_get_alternate_solution(record_, &solution), 0);
  EXPECT_EQ(type, 12);
  EXPECT_EQ(geometry, 77u);
  EXPECT_EQ(option, JA_DATUM_AXIS_CONSTRAINT_curve_option_percent);
  EXPECT_EQ(solution, JA_DATUM_AXIS_CONSTRAINT_solution_project);
}

// The text changes alone; a text beyond 135 characters leaves it as it was.
TEST_F(DatumAxisConstraint, ArcLengthTextWithinTheField) {
  record_->arc_length = 41u;
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, "25.5"), 0);
  EXPECT_STREQ(record_->arc_length_text, "25.5");
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, ""), 0);
  EXPECT_STREQ(record_->arc_length_text, "");
  const std::string longest(135, '7');
  ASSERT_EQ(JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, longest.c_str()), 0);
  EXPECT_EQ(std::string(record_->arc_length_text), longest);
  const std::string too_long(136, '8');
  EXPECT_EQ(CodeOf([&] { return JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, too_long.c_str()); }), 3520001);
  EXPECT_EQ(CodeOf([&] { return JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, nullptr); }), 3520001);
  EXPECT_EQ(std::string(record_->arc_length_text), longest);
  tag_t exp = 0;
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_get_arc_length(record_, &exp), 0);
  EXPECT_EQ(exp, 41u);
}

TEST_F(DatumAxisConstraint, NullRecordAnswersItsCode) {
  JA_DATUM_AXIS_CONSTRAINT_type type{};
  tag_t tag = 0;
  JA_DATUM_AXIS_CONSTRAINT_curve_option option{};
  JA_DATUM_AXIS_CONSTRAINT_solution solution{};
  const std::vector<std::function<int()>> calls = {
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_get_constraint_type(nullptr, &type); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_set_constraint_type(nullptr, type); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_get_geometry(nullptr, &tag); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_set_geometry(nullptr, tag); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_get_arc_length_type(nullptr, &option); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_set_arc_length_type(nullptr, option); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_get_arc_length(nullptr, &tag); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_set_arc_length(nullptr, "1"); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_get_alternate_solution(nullptr, &solution); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_set_alternate_solution(nullptr, solution); },
      [&] { return JAX_DATUM_AXIS_CONSTRAINT_dispose(nullptr); },
  };
  for (const auto& call : calls) EXPECT_EQ(CodeOf(call), 3520011);
}

TEST_F(DatumAxisConstraint, DisposeFreesTheRecord) {
  ASSERT_TRUE(SM_is_allocated(record_));
  EXPECT_EQ(JAX_DATUM_AXIS_CONSTRAINT_dispose(record_), 0);
  EXPECT_EQ(SM_ask_block_count(), blocks_);
  record_ = nullptr;
}

}  // namespace
