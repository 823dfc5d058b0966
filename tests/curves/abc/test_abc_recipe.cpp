// Method and completeness of recipes, limits by value and arc complements.

#include <cmath>
#include <cstring>

#include "abc/abc_fixture.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "shapes/point.h"

namespace abc_tests {
namespace {

// Checks how a recipe is classified and how its limits and arcs are worked out, much of it with
// constraints that carry no object. A table of constraint kinds and slots runs through one
// parameterised body, which compares the count of filled slots, the completeness and the method
// code. The limit and arc helpers are called on plain arrays, and what they write there is
// compared with worked numbers. Later tests follow a recipe's temporaries into the delete log and
// put source objects back in place of their copies.
struct MethodCase {
  unsigned curve_kind, arc_kind;
  std::vector<std::pair<int, int>> constraints;  // kind, slot
  int method;
  int filled;
  bool complete;
};

class MethodTest : public AbcPart, public ::testing::WithParamInterface<MethodCase> {};

// Objects are passed as 0, so the answers rest on kinds and slots alone and nothing is solved. The
// expected count is of filled slots, not of constraints: {P, 0}, {T, 0}, {P, 1} holds three
// constraints but gives 2.
TEST_P(MethodTest, MethodAndState) {
  const MethodCase& c = GetParam();
  RecipeHolder r(c.curve_kind, c.arc_kind, xy);
  for (auto [kind, slot] : c.constraints) r.Add(kind, 0, slot);
  CURVE_ABC_constraint_type_t types[3];
  bool complete = false;
  EXPECT_EQ(ABC_get_method_and_state_from_recipe(r.recipe, &complete, types, nullptr), c.filled);
  EXPECT_EQ(complete, c.complete);
  EXPECT_EQ(ABC_get_method(r.recipe), c.method);
}

constexpr int P = ABC_CONSTR_POINT, T = ABC_CONSTR_TANGENT, A = ABC_CONSTR_ANGLE, X = ABC_CONSTR_PARALLEL_X,
              N = ABC_CONSTR_NORMAL, R = ABC_CONSTR_RADIUS, D = ABC_CONSTR_DIAMETER;

// A line is complete with two slots and incomplete again with a third, an arc of kinds 1, 0 takes
// three, and one of kinds 1, 1 can do with two. An empty recipe still has a method, 1, 8 or 11 by
// its kinds. Tangent and point give method 6 whichever of them is in slot 0.
INSTANTIATE_TEST_SUITE_P(
    Recipes, MethodTest,
    ::testing::Values(MethodCase{0, 0, {}, 1, 0, false}, MethodCase{1, 0, {}, 8, 0, false},
                      MethodCase{1, 1, {}, 11, 0, false}, MethodCase{0, 0, {{P, 0}, {P, 1}}, 1, 2, true},
                      MethodCase{0, 0, {{T, 0}, {P, 1}}, 6, 2, true}, MethodCase{0, 0, {{P, 0}, {T, 1}}, 6, 2, true},
                      MethodCase{0, 0, {{T, 0}, {A, 1}}, 17, 2, true}, MethodCase{0, 0, {{T, 0}, {X, 1}}, 14, 2, true},
                      MethodCase{0, 0, {{P, 0}, {N, 1}}, 7, 2, true}, MethodCase{0, 0, {{A, 0}, {P, 1}}, 2, 2, true},
                      MethodCase{0, 0, {{P, 0}, {X, 1}}, 3, 2, true},
                      MethodCase{0, 0, {{P, 0}, {P, 1}, {P, 2}}, 1, 3, false},
                      MethodCase{1, 0, {{P, 0}, {P, 1}, {P, 2}}, 8, 3, true},
                      MethodCase{1, 0, {{P, 0}, {P, 1}, {R, 2}}, 9, 3, true},
                      MethodCase{1, 0, {{T, 0}, {P, 1}, {P, 2}}, 10, 3, true},
                      MethodCase{1, 1, {{P, 0}, {P, 1}}, 11, 2, true},
                      // Centre and radius alone is not complete; a start point listed after the radius is.
                      MethodCase{1, 1, {{P, 0}, {R, 1}}, 12, 2, false},
                      MethodCase{1, 1, {{P, 0}, {D, 1}, {P, 1}}, 12, 2, true},
                      MethodCase{1, 1, {{P, 0}, {T, 1}}, 13, 2, true},
                      // Two constraints in one slot: the first gives the slot's kind.
                      MethodCase{0, 0, {{P, 0}, {T, 0}, {P, 1}}, 1, 2, true}));

// Centre and radius leave the start of an arc open, but a full circle has no need of one. The
// constraints stay the same between the two calls, so the flag alone must turn the answer.
TEST_F(AbcPart, FullCircleCompletesCentreAndRadius) {
  RecipeHolder r(1, 1, xy);
  r.Add(ABC_CONSTR_POINT, 0, 0);
  r.Add(ABC_CONSTR_RADIUS, 0, 1, 5.0);
  bool complete = false;
  CURVE_ABC_constraint_type_t types[3];
  ABC_get_method_and_state_from_recipe(r.recipe, &complete, types, nullptr);
  EXPECT_FALSE(complete);
  r->full_circle = 1;
  ABC_get_method_and_state_from_recipe(r.recipe, &complete, types, nullptr);
  EXPECT_TRUE(complete);
}

struct LineLimitCase {
  double values[2];
  // One code for each end. With 0 the value counts from the line's start, so 20 ends at x = 20;
  // with 1 the end's value counts from the line's end, so 20 gives 10 + 20 = 30; with -1 the end
  // stays where the input line has it.
  int codes[2];
  double expected[6];
};

TEST(AbcLimits, LineByDistance) {
  const double line[6] = {0, 0, 0, 10, 0, 0};
  const LineLimitCase cases[] = {
      {{-5, 20}, {0, 0}, {-5, 0, 0, 20, 0, 0}},
      {{-5, 20}, {0, 1}, {-5, 0, 0, 30, 0, 0}},
      {{-5, 20}, {-1, 0}, {0, 0, 0, 20, 0, 0}},
  };
  for (const LineLimitCase& c : cases) {
    double out[6];
    ABC_extend_line_by_dist(line, c.values, c.codes, out);
    ExpectNear(out, c.expected, 6);
  }
  // Code -2 leaves the end untouched.
  double out[6] = {7, 7, 7, 7, 7, 7};
  // The value -5 is given for the start although its code says to skip it, so the sevens survive
  // only if the code is looked at before the value.
  const double values[2] = {-5, 20};
  const int codes[2] = {-2, 0};
  ABC_extend_line_by_dist(line, values, codes, out);
  const double expected[6] = {7, 7, 7, 20, 0, 0};
  ExpectNear(out, expected, 6);
}

// Limit texts are written as %g writes them; new limits read "0".
TEST_F(AbcPart, ValueTextsAreWrittenAsTheyArePrinted) {
  // Six significant digits hide the rounding of 0.1 + 0.2, which is not exactly 0.3, while
  // negative zero keeps its sign.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"},          {-0.0, "-0"},     {12.5, "12.5"},   {1e-05, "1e-05"},
               {123456789, "1.23457e+08"}, {0.1 + 0.2, "0.3"}, {-2.0 / 3.0, "-0.666667"}, {1e300, "1e+300"},
               {INFINITY, "inf"}};
  for (const auto& c : cases) {
    char text[1024];
    // The filler makes a write past the terminator visible, which a zeroed buffer would hide.
    std::memset(text, 'x', sizeof text);
    ABC_convert_real_2_string(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_EQ(text[std::strlen(c.text) + 1], 'x');  // nothing written past the terminator
  }
  RecipeHolder r(0, 0, xy);
  for (const CURVE_ABC_limit_s& l : r.recipe->limits) {
    EXPECT_STREQ(l.value_text, "0");
    // Index 0 holds the digit, so the check of the zeroed remainder starts at 1 and covers the
    // whole buffer, not just the terminator.
    for (size_t i = 1; i < sizeof l.value_text; ++i) ASSERT_EQ(l.value_text[i], '\0');
  }
}

// The arc's angles are in radians and the limit values in degrees, measured from the arc's start.
// A start of -30 is brought to 330, and the end follows at 330 + 120 = 450 degrees rather than
// being wrapped, so it stays above the start.
TEST(AbcLimits, ArcByAngle) {
  struct Case {
    double angles[2], values[2];
    int codes[2];
    bool reversed;
    double expected[2];
  };
  const Case cases[] = {
      {{0, M_PI / 2}, {0, 360}, {0, 0}, false, {0, 2 * M_PI}},
      {{0, M_PI / 2}, {-30, 90}, {0, 0}, false, {330 * M_PI / 180, (330 + 120) * M_PI / 180}},
      {{0, M_PI / 2}, {10, 20}, {-1, -1}, false, {0, M_PI / 2}},
      // Reversed: values run backwards from the input end.
      {{0, M_PI / 2}, {0, 45}, {0, 0}, true, {M_PI / 4, M_PI / 2}},
  };
  for (const Case& c : cases) {
    double a[2] = {c.angles[0], c.angles[1]};
    // The angles are changed in place, hence the copy of the case's input. In the reversed case 0
    // falls on the input end at 90 degrees and 45 on 90 - 45 = 45, and the results are stored in
    // rising order.
    ABC_extend_arc_by_angle(a, c.values, c.codes, c.reversed);
    ExpectNear(a, c.expected, 2);
  }
}

// The complement runs from the old end to the old start, moved by full turns so that it still
// rises. From 1 to 7 it becomes 7 - 2 pi, about 0.717, to 1; from 0 to pi / 2 the old start has to
// go up to 2 pi.
TEST(AbcArcs, ComplementAndFlip) {
  double s = 1.0, e = 7.0;
  ABC_get_complement_arc_data(&s, &e);
  EXPECT_NEAR(s, 7.0 - 2 * M_PI, 1e-12);
  EXPECT_NEAR(e, 1.0, 1e-12);
  s = 0.0, e = M_PI / 2;
  ABC_get_complement_arc_data(&s, &e);
  EXPECT_NEAR(s, M_PI / 2, 1e-12);
  EXPECT_NEAR(e, 2 * M_PI, 1e-12);
  double arc[6] = {0.5, 1.5, 1, 2, 3, 4};
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Flipping turns the frame half a turn about its X axis. The angles change sign and swap, so 0.5
  // to 1.5 becomes -1.5 to -0.5, and the centre's last two coordinates change sign with the axes.
  // The arc covers the same points in space, run the other way.
  ABC_flip_arc_data(arc, m);
  const double fa[6] = {-1.5, -0.5, 1, -2, -3, 4};
  const double fm[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  ExpectNear(arc, fa, 6);
  ExpectNear(m, fm, 9);
}

TEST(AbcArcs, CentreConstructionsWithoutACentreConstraintAreRefused) {
  const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  CURVE_ABC_constraint_s start, radius, other;
  for (CURVE_ABC_constraint_s* c : {&start, &radius, &other}) ABC_init_constraint(c);
  start.type = ABC_CONSTR_POINT;
  start.slot = 0;
  radius.type = ABC_CONSTR_RADIUS;
  radius.slot = 0;
  radius.value = 2.0;
  other.type = ABC_CONSTR_POINT;
  other.slot = 1;
  double arc[6] = {0, 0, 0, 0, 0, 0};
  CURVE_ABC_constraint_s* byRadius[2] = {&start, &radius};
  EXPECT_EQ(ABC_calculate_arc_from_center_and_radius(byRadius, 2, arc, frame), ABC_ERR_no_centre);
  CURVE_ABC_constraint_s* byStart[2] = {&start, &other};
  EXPECT_EQ(ABC_calculate_arc_from_center_and_start(byStart, arc, frame), ABC_ERR_no_centre);
  // Exact comparison is meant here: a refused construction must leave the caller's arc as it was.
  for (double v : arc) EXPECT_EQ(v, 0.0);
}

TEST(AbcLines, AngleToVector) {
  const double p[3] = {1, 1, 0}, v[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  double line[6];
  // The vector is turned about the axis by the angle and the line runs one unit that way: (1, 0,
  // 0) turned by 90 degrees is (0, 1, 0), so the end is (1, 1, 0) + (0, 1, 0).
  EXPECT_EQ(ABC_eval_line_thro_pt_angle_to_vec(p, v, false, z, M_PI / 2, line), 0);
  const double expected[6] = {1, 1, 0, 1, 2, 0};
  ExpectNear(line, expected, 6);
  // A vector not perpendicular to the axis still gives a line, with -1.
  const double tilted[3] = {1, 0, 1};
  EXPECT_EQ(ABC_eval_line_thro_pt_angle_to_vec(p, tilted, true, z, M_PI / 2, line), -1);
  EXPECT_NEAR(line[3], 1, 1e-12);
  EXPECT_NEAR(line[4], 1, 1e-12);
}

// A smart temporary of the recipe takes the coordinate system it was made
// in with it; a plain one leaves nothing else behind.
TEST_F(AbcPart, CleanUpLogsTheSystemOfASmartTemporary) {
  double at[3] = {1, 2, 3};
  unsigned smart = 0;
  CURVE_ABC_create_smart_point_at_location(at, 1, CURVE_ABC_point_in_wcs, 0, false, &smart);
  tag_t csys = 0, scalars[3] = {0, 0, 0};
  ASSERT_EQ(POINT_ask_csys_and_scalars(smart, &csys, scalars), 0);
  // Without this guard a point made without a system would leave the later check asking about tag
  // 0.
  ASSERT_NE(csys, 0u);
  const tag_t plain = Point(4, 5, 6);
  // The holder is on the heap so that its destructor, which does the clean up, runs before the
  // expectations and not at the end of the scope.
  auto* r = new RecipeHolder(0, 0, xy);
  OM_insert_into_tag_set((*r)->temporary_objects, smart);
  OM_insert_into_tag_set((*r)->temporary_objects, plain);
  delete r;
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(smart));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(csys));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(plain));
}

TEST_F(AbcPart, SourceObjectsGoBackIntoTheirConstraints) {
  RecipeHolder r(1, 0, xy);
  const tag_t source = Point(0, 0, 0), copy = Point(0, 0, 0), other = Point(1, 0, 0);
  CURVE_ABC_constraint_s* a = r.Add(ABC_CONSTR_POINT, copy, 0);
  CURVE_ABC_constraint_s* b = r.Add(ABC_CONSTR_POINT, other, 1);
  CURVE_ABC_constraint_s* list[2] = {a, b};
  Vorn::OM_tag_map* map = OM_create_tag_map();
  ABC_convert_objects_in_constraints(2, list, map);  // empty: nothing changes
  EXPECT_EQ(a->object, copy);
  // The source is the key and the copy the value, so the conversion looks for a constraint's
  // object among the values and puts the key in its place. An object that is not among the values,
  // such as the other point, stays.
  OM_insert_into_tag_map(map, source, copy);
  ABC_convert_objects_in_constraints(2, list, map);
  EXPECT_EQ(a->object, source);
  EXPECT_EQ(b->object, other);
  OM_delete_object(map);
}

}  // namespace
}  // namespace abc_tests
