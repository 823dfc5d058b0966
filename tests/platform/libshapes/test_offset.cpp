// Offsets along a direction by a distance, or of three scalars, and their
// edits through the definition.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "fixtures/vector_checks.h"
#include "shapes/dirr.h"
#include "shapes/offset.h"
#include "shapes/scalar.h"
#include "shapes_checks.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

using OffsetTest = SmartPart;

// Starts from NaN so that a query that leaves the vector unwritten cannot match an expected one:
// no comparison with NaN is near.
std::vector<double> VectorOf(tag_t offset) {
  double v[3] = {NAN, NAN, NAN};
  EXPECT_EQ(OFFSET_ask_offset(offset, v), 0);
  return {v[0], v[1], v[2]};
}

void ExpectVector(tag_t offset, std::vector<double> want) {
  const std::vector<double> v = VectorOf(offset);
  EXPECT_VEC_NEAR(v.data(), want.data(), 1e-12);
}

// Checks both ways through the offset: a change of the expression reaches the vector at the
// update, and an edit of the vector is written back to the distance and the direction.
TEST_F(OffsetTest, DirectionAndDistanceFollowTheirScalar) {
  // The direction is given with length 2 on purpose. With the distance 3 the offset must be (0, 0,
  // 3), not (0, 0, 6).
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 2};
  const tag_t dir = DIRR_create_doubles(part, 1, o, up);
  const tag_t h = Exp("h", "3");
  const tag_t dist = SCALAR_create_exp(part, 1, h, SCALAR_option_length);
  const tag_t off = OFFSET_create_dir_dist(part, 1, dir, dist);
  ASSERT_NE(off, 0u);
  EXPECT_TRUE(OFFSET_is_offset(off));
  EXPECT_TRUE(SO_is_subclass(off, Vorn::OFFSET_dir_dist_parmsClassId));
  ExpectVector(off, {0, 0, 3});  // the direction's length does not count
  ASSERT_EQ(Edit(h, "-2"), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectVector(off, {0, 0, -2});

  // Along the direction the distance takes the signed length ...
  const double along[3] = {0, 0, 5};
  // The vector lies along the unit direction (0, 0, 1), so the distance becomes 5 and goes into
  // the expression h as its new text.
  ASSERT_EQ(OFFSET_edit_offset(off, along), 0);
  ExpectVector(off, {0, 0, 5});
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(h))), "5");
  // ... across it the fixed direction turns.
  const double across[3] = {3, 4, 0};
  // No distance along z can give (3, 4, 0). The length 5 stays as the distance and the direction
  // becomes (3, 4, 0) / 5 = (0.6, 0.8, 0).
  ASSERT_EQ(OFFSET_edit_offset(off, across), 0);
  ExpectVector(off, {3, 4, 0});
  double d[3];
  EXPECT_EQ(DIRR_ask_direction(dir, d), 0);
  EXPECT_VEC_NEAR(d, (std::vector<double>{0.6, 0.8, 0}.data()), 1e-12);
  EXPECT_TRUE(SO_is_so(off));
}

// The first component comes from an expression and the others from plain numbers. An edit must
// reach all of them, so the expression dx ends at -1 and the third scalar at 7.
TEST_F(OffsetTest, ThreeScalarsTakeTheComponentsOfAnEdit) {
  const tag_t x = Exp("dx", "1");
  const tag_t s[3] = {SCALAR_create_exp(part, 1, x, 1), SCALAR_create_double(part, 1, 2, 0),
                      SCALAR_create_double(part, 1, 3, 0)};
  const tag_t off = OFFSET_create_three_scalars(part, 1, s);
  ExpectVector(off, {1, 2, 3});
  const double v[3] = {-1, 0.5, 7};
  ASSERT_EQ(OFFSET_edit_offset(off, v), 0);
  ExpectVector(off, {-1, 0.5, 7});
  double z = 0;
  EXPECT_EQ(SCALAR_ask_value(s[2], &z), 0);
  EXPECT_EQ(z, 7.0);
  EXPECT_EQ(EXP_ask_value_of_exp_tag(x), -1.0);
}

// Creation reports bad input by a zero tag, edits by an error code. The refused cases swap a
// scalar for a direction or the reverse, pass no array, or pass NaN.
TEST_F(OffsetTest, BadInputIsRefusedAndChangesNothing) {
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const tag_t dir = DIRR_create_doubles(part, 1, o, up);
  const tag_t one = SCALAR_create_double(part, 1, 1, 0);
  const tag_t mixed[3] = {one, dir, one};
  EXPECT_EQ(OFFSET_create_dir_dist(part, 1, one, one), 0u);
  EXPECT_EQ(OFFSET_create_dir_dist(part, 1, dir, dir), 0u);
  EXPECT_EQ(OFFSET_create_dir_dist(part, 1, 0x7ffe0003u, one), 0u);
  EXPECT_EQ(OFFSET_create_three_scalars(part, 1, mixed), 0u);
  EXPECT_EQ(OFFSET_create_three_scalars(part, 1, nullptr), 0u);
  const tag_t off = OFFSET_create_dir_dist(part, 1, dir, one);
  const double bad[3] = {NAN, 0, 0};
  EXPECT_EQ(OFFSET_edit_offset(off, bad), SHAPES_ERR_not_finite);
  EXPECT_EQ(OFFSET_edit_offset(off, nullptr), SHAPES_ERR_null_argument);
  EXPECT_EQ(OFFSET_edit_offset(dir, up), SHAPES_ERR_not_offset);
  // The offset still has its first value, so the refused edits left neither the direction nor the
  // distance changed.
  ExpectVector(off, {0, 0, 1});
}

}  // namespace
