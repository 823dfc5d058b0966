// Plain scalars and scalars following an expression.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/exp.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "shapes/scalar.h"
#include "shapes_checks.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

using ScalarTest = SmartPart;

// Starts from NaN, which equals nothing, so a query that fails to write a value also fails the
// caller's comparison.
double ValueOf(tag_t scalar) {
  double v = std::nan("");
  EXPECT_EQ(SCALAR_ask_value(scalar, &v), 0);
  return v;
}

TEST_F(ScalarTest, PlainScalarKeepsItsValueAndTakesWrites) {
  const tag_t s = SCALAR_create_double(part, 1, 2.5, SCALAR_option_plain);
  ASSERT_NE(s, 0u);
  EXPECT_TRUE(SCALAR_is_scalar(s));
  // Without an expression there is nothing to follow, so a plain scalar does not count as a smart
  // object.
  EXPECT_FALSE(SO_is_so(s));
  EXPECT_EQ(SCALAR_ask_exp(s), 0u);
  EXPECT_EQ(RM_ask_entity_type(s), SHAPES_type_scalar);
  EXPECT_EQ(PART_ask_part_of_object(s), part);
  EXPECT_EQ(ValueOf(s), 2.5);
  EXPECT_EQ(SCALAR_set_double(s, -4.0), 0);
  EXPECT_EQ(ValueOf(s), -4.0);
  // The write logs the scalar for update, which is how its dependants get evaluated in the next
  // run.
  EXPECT_TRUE(UPDATE_is_entity_logged(s));
  EXPECT_EQ(SCALAR_set_double(s, std::numeric_limits<double>::quiet_NaN()), SHAPES_ERR_not_finite);
  // The refused NaN left the last good value in place.
  EXPECT_EQ(ValueOf(s), -4.0);
}

TEST_F(ScalarTest, ExpressionScalarFollowsItsExpressionThroughTheUpdate) {
  const tag_t d = Exp("d", "10");
  const tag_t s = SCALAR_create_exp(part, 1, d, SCALAR_option_length);
  ASSERT_NE(s, 0u);
  EXPECT_TRUE(SO_is_so(s));
  EXPECT_EQ(SO_ask_update_option(s), 1);
  EXPECT_EQ(SCALAR_ask_exp(s), d);
  EXPECT_EQ(ValueOf(s), 10.0);
  int dim = -1;
  EXPECT_EQ(SCALAR_ask_dimensionality(s, &dim), 0);
  EXPECT_EQ(dim, SCALAR_option_length);
  // Runs the update once before the edit, so that the next run is about the edit alone.
  EXPECT_EQ(UPDATE_do_update(), 0);

  ASSERT_EQ(Edit(d, "12.5"), 0);
  EXPECT_EQ(ValueOf(s), 10.0);  // not before the update
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(ValueOf(s), 12.5);
  // A smart scalar's value is its expression's.
  EXPECT_EQ(SCALAR_set_double(s, 1.0), SHAPES_ERR_has_expression);
  EXPECT_EQ(ValueOf(s), 12.5);
}

TEST_F(ScalarTest, UndoGivesBackTheValueBeforeTheEdit) {
  const tag_t d = Exp("d", "3");
  const tag_t s = SCALAR_create_exp(part, 1, d, SCALAR_option_length);
  ASSERT_NE(s, 0u);
  // Settles the new scalar before the mark, so that 3 is the state to which the undo returns.
  EXPECT_EQ(UPDATE_do_update(), 0);
  {
    Mark mark;
    ASSERT_EQ(Edit(d, "7"), 0);
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(ValueOf(s), 7.0);
    // The scalar returns to 3 with its expression, and no update is run to bring it there.
    EXPECT_EQ(mark.Undo(), 0);
  }
  EXPECT_EQ(ValueOf(s), 3.0);
}

TEST_F(ScalarTest, BadInputMakesNothing) {
  const tag_t d = Exp("d", "1");
  const tag_t plain = SCALAR_create_double(part, 1, 1.0, 0);
  // The calls run as the table is built. The last row passes a valid expression that belongs to
  // another part than the one named, and that is refused as well.
  const struct {
    const char* what;
    tag_t made;
  } cases[] = {
      {"NaN value", SCALAR_create_double(part, 1, std::nan(""), 0)},
      {"infinite value", SCALAR_create_double(part, 1, HUGE_VAL, 0)},
      {"unknown option", SCALAR_create_double(part, 1, 1.0, 3)},
      {"no expression", SCALAR_create_exp(part, 1, 0, 1)},
      {"a scalar is no expression", SCALAR_create_exp(part, 1, plain, 1)},
      {"dead expression tag", SCALAR_create_exp(part, 1, 0x7fff0001u, 1)},
      {"expression with bad option", SCALAR_create_exp(part, 1, d, 2)},
      {"expression of another part", SCALAR_create_exp(previous, 1, d, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.made, 0u);
  }
  double v = 0;
  EXPECT_EQ(SCALAR_ask_value(d, &v), SHAPES_ERR_not_scalar);
  EXPECT_EQ(SCALAR_ask_value(0, &v), SHAPES_ERR_not_scalar);
  EXPECT_EQ(SCALAR_set_double(d, 1.0), SHAPES_ERR_not_scalar);
  EXPECT_EQ(SCALAR_set_dimensionality(plain, 4), SHAPES_ERR_bad_value);
  // The object is checked before the value: the part gets the not-a-scalar code although 5 would
  // be a bad value too.
  EXPECT_EQ(SCALAR_set_dimensionality(part, 5), SHAPES_ERR_not_scalar);
}

TEST_F(ScalarTest, DimensionalityOfScalarsAndExpressions) {
  const tag_t s = SCALAR_create_double(part, 1, 30.0, SCALAR_option_plain);
  // Changes what the number measures, not the number: 30 stays 30 with no conversion.
  EXPECT_EQ(SCALAR_set_dimensionality(s, SCALAR_option_angle), 0);
  int dim = -1;
  EXPECT_EQ(SCALAR_ask_dimensionality(s, &dim), 0);
  EXPECT_EQ(dim, SCALAR_option_angle);
  EXPECT_EQ(ValueOf(s), 30.0);

  const tag_t a = Exp("a", "45");
  auto* e = static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(a));
  // The same call takes an expression, where the dimensionality is held as a unit. Angle sets an
  // angle unit and keeps the value 45; plain takes the unit away, so the query returns null.
  EXPECT_EQ(SCALAR_set_dimensionality(a, SCALAR_option_angle), 0);
  EXPECT_EQ(UNIT_ask_measure_of_unit(OM_ask_object_tag(EXP_ask_unit_type(e))), UNIT_MEASURE_angle);
  EXPECT_EQ(EXP_ask_value_of_exp(e), 45.0);
  EXPECT_EQ(SCALAR_set_dimensionality(a, SCALAR_option_plain), 0);
  EXPECT_EQ(EXP_ask_unit_type(e), nullptr);
}

// The expression itself is not deleted. Its loss is imitated by giving the scalar a new definition
// whose expression tag is 0. The evaluation must then return the code, record it on the scalar and
// leave the value of 6 from its creation.
TEST_F(ScalarTest, ScalarOfADeletedExpressionKeepsItsValueAndReportsTheFailure) {
  const tag_t d = Exp("gone", "6");
  const tag_t s = SCALAR_create_exp(part, 1, d, SCALAR_option_length);
  ASSERT_NE(s, 0u);
  SO_set_parms(s, nullptr);  // a definition that names nothing any more
  auto* parms = static_cast<Vorn::SCALAR_exp_parms*>(OM_create_object(Vorn::SCALAR_exp_parmsClassId));
  OM_set_tag(parms, Vorn::SCALAR_exp_parms::expAttId, 0);
  SO_set_parms(s, parms);
  EXPECT_EQ(SO_evaluate(s), SHAPES_ERR_bad_expression);
  EXPECT_EQ(SO_ask_update_error_code(s), SHAPES_ERR_bad_expression);
  EXPECT_EQ(ValueOf(s), 6.0);
}

}  // namespace
