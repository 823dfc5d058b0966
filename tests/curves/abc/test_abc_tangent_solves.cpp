// Tangent lines and arcs solved through the constraint system.

#include <cmath>
#include <cstring>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "featurebase/feature_record.h"
#include "scribe/sketch_interfaces.h"
#include "shapes/curve_entities.h"
#include "vxplus/algorithm_version.h"

namespace abc_tests {
namespace {

tag_t Circle(tag_t part, double cx, double cy, double r) {
  const double values[6] = {0.0, 2 * M_PI, cx, cy, 0.0, r};
  const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return ARC__create(part, 1, values, columns);
}

tag_t Segment(tag_t part, double x0, double y0, double x1, double y1) {
  const double ends[6] = {x0, y0, 0, x1, y1, 0};
  return LINE__create(part, 1, ends);
}

TEST_F(AbcPart, LineFromAPointTangentToACircleAndItsAlternate) {
  const tag_t circle = Circle(part, 0, 0, 5);
  for (bool alternate : {false, true}) {
    RecipeHolder r(0, 0, xy);
    CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5, t->help_data[2] = 0;
    r.Add(ABC_CONSTR_POINT, Point(10, 0, 0), 1);
    ABC_cal_combinations_for_alt_soln(r.recipe);
    EXPECT_TRUE(r->alternates_available);
    EXPECT_EQ(r->alternate_count, 1);
    r->alternate_requested = alternate;
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0) << alternate;
    const double y = alternate ? -5 * std::sin(M_PI / 3) : 5 * std::sin(M_PI / 3);
    const double expected[6] = {2.5, y, 0, 10, 0, 0};
    ExpectNear(r->geometry, expected, 6, 1e-6);
    if (alternate) {
      EXPECT_EQ(r->alternate_result, 0);
    }
  }
}

// With limits on, a tangent line keeps its end at the point constraint:
// moving the point and solving again moves the end with it.
TEST_F(AbcPart, TangentLineEndFollowsItsPointWithLimitsOn) {
  const tag_t circle = Circle(part, 0, 0, 5);
  const tag_t point = Point(10, 0, 0);
  RecipeHolder r(0, 0, xy);
  CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, circle, 0);
  t->help_type = 1;
  t->help_data[0] = 2, t->help_data[1] = 5;
  r.Add(ABC_CONSTR_POINT, point, 1);
  r->limits_enabled = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_EQ(r->limits[1].option, 2);
  const double moved[3] = {20, 0, 0};
  ASSERT_EQ(ES_edit_point(point, moved), 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  ExpectNear(r->geometry + 3, moved, 3, 1e-6);
  EXPECT_NEAR(r->geometry[0] * r->geometry[0] + r->geometry[1] * r->geometry[1], 25.0, 1e-6);
  EXPECT_EQ(r->limits[1].option, 2);
}

// Stands in for the sketcher's tangent class while it lives: counts the
// switches and answers the given code, or switches when it is 0.
class TangentSwitchSpy final : public Vorn::JAM::SketchTangentConstraint_Interface {
 public:
  explicit TangentSwitchSpy(int code) : code_(code), registration_("SketchTangentConstraint", this, this) {}
  unsigned Signature() const override { return 1; }
  int SwitchToAlternate(tag_t tangent) override {
    ++calls;
    return code_ ? code_ : CS2_switch_tangent_alternate(tangent);
  }
  int calls = 0;

 private:
  int code_;
  Vorn::JAM::ClassInitializer registration_;
};

TEST_F(AbcPart, TheAlternateTangentIsSwitchedThroughTheSketcherInterface) {
  const tag_t circle = Circle(part, 0, 0, 5);
  for (int answer : {0, 1720039}) {
    SCOPED_TRACE(answer);
    TangentSwitchSpy spy(answer);
    RecipeHolder r(0, 0, xy);
    CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5;
    r.Add(ABC_CONSTR_POINT, Point(10, 0, 0), 1);
    ABC_cal_combinations_for_alt_soln(r.recipe);
    r->alternate_requested = true;
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(r->alternate_result, answer);
    // Refused, the solve keeps the default side.
    EXPECT_NEAR(r->geometry[1], answer ? 5 * std::sin(M_PI / 3) : -5 * std::sin(M_PI / 3), 1e-6);
  }
}

// Tangent, point and radius solved again: the previous arc is the guess, so
// the solve follows the branch it was on (a fresh guess from the tangent's
// help point and the point finds no solution here).
TEST_F(AbcPart, ARadiusArcSolvedAgainStartsFromThePreviousArc) {
  const tag_t line = Segment(part, -20, 0, 20, 0);
  const double cx = 4 + std::sqrt(24.0);
  RecipeHolder r(1, 0, xy);
  CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, line, 0);
  t->help_type = 1;
  t->help_data[0] = cx;
  r.AddLocation(1, 4.5, 4, 0);
  r.Add(ABC_CONSTR_RADIUS, 0, 2, 5.0);
  // As solved when the point was at (4, 4): the arc about (cx, 5) from the
  // point to the tangency.
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(r->arc_matrix, rows, sizeof rows);
  const double before[6] = {cx, 5, 0, M_PI + std::atan2(1.0, cx - 4), 1.5 * M_PI, 5};
  std::memcpy(r->geometry, before, sizeof before);
  r->unextended_start = before[3], r->unextended_end = before[4];
  r->solve_state = 0;
  r->arc_reversed = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  const double expected[3] = {4.5 + std::sqrt(24.0), 5, 0};
  ExpectNear(centre, expected, 3, 1e-6);
  EXPECT_NEAR(r->geometry[5], 5.0, 1e-9);
}

// Three tangents solved again: a third-slot help point off the previous
// arc's span is replaced by the span's middle, so the arc keeps running the
// way it ran. The triangle's incircle runs from its foot on y = 0 through
// its foot on x + y = 10 to its foot on x = 0 (270 degrees); the new help
// point near the corner alone would make it the short way round.
TEST_F(AbcPart, ThreeTangentArcSolvedAgainKeepsItsSpan) {
  const double r0 = 10 / (2 + std::sqrt(2.0));
  const tag_t bottom = Segment(part, -20, 0, 20, 0), left = Segment(part, 0, -20, 0, 20);
  const tag_t slanted = Segment(part, -10, 20, 20, -10);
  RecipeHolder r(1, 0, xy);
  CURVE_ABC_constraint_s* t0 = r.Add(ABC_CONSTR_TANGENT, bottom, 0);
  t0->help_type = 1;
  t0->help_data[0] = r0;
  CURVE_ABC_constraint_s* t1 = r.Add(ABC_CONSTR_TANGENT, left, 1);
  t1->help_type = 1;
  t1->help_data[1] = r0;
  CURVE_ABC_constraint_s* t2 = r.Add(ABC_CONSTR_TANGENT, slanted, 2);
  t2->help_type = 1;
  t2->help_data[0] = 1, t2->help_data[1] = 1;
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(r->arc_matrix, rows, sizeof rows);
  const double before[6] = {r0, r0, 0, 1.5 * M_PI, 3 * M_PI, r0};
  std::memcpy(r->geometry, before, sizeof before);
  r->unextended_start = before[3], r->unextended_end = before[4];
  r->solve_state = 0;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  const double expected[3] = {r0, r0, 0};
  ExpectNear(centre, expected, 3, 1e-6);
  EXPECT_NEAR(r->geometry[5], r0, 1e-6);
  EXPECT_NEAR(r->geometry[4] - r->geometry[3], 1.5 * M_PI, 1e-6);
}

TEST_F(AbcPart, LineTangentToTwoCircles) {
  const tag_t a = Circle(part, 0, 0, 2), b = Circle(part, 10, 0, 2);
  RecipeHolder r(0, 0, xy);
  CURVE_ABC_constraint_s* t0 = r.Add(ABC_CONSTR_TANGENT, a, 0);
  t0->help_type = 1;
  t0->help_data[0] = 0, t0->help_data[1] = 2.2;
  CURVE_ABC_constraint_s* t1 = r.Add(ABC_CONSTR_TANGENT, b, 1);
  t1->help_type = 1;
  t1->help_data[0] = 10, t1->help_data[1] = 2.2;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {0, 2, 0, 10, 2, 0};
  ExpectNear(r->geometry, expected, 6, 1e-6);
}

TEST_F(AbcPart, ArcTangentToTwoLinesThroughAPoint) {
  // The lines x = 0 and y = 0; the arc through (1, 1) tangent to both has
  // its centre on the diagonal at (c, c) with c - sqrt(2) c ... the nearer
  // solution c = (2 - sqrt(2)) ... through (1, 1): (1 - c)^2 * 2 = c^2.
  const tag_t left = Segment(part, 0, -20, 0, 20), bottom = Segment(part, -20, 0, 20, 0);
  RecipeHolder r(1, 0, xy);
  CURVE_ABC_constraint_s* t0 = r.Add(ABC_CONSTR_TANGENT, left, 0);
  t0->help_type = 1;
  t0->help_data[1] = 2;
  CURVE_ABC_constraint_s* t1 = r.Add(ABC_CONSTR_TANGENT, bottom, 1);
  t1->help_type = 1;
  t1->help_data[0] = 2;
  r.Add(ABC_CONSTR_POINT, Point(1, 1, 0), 2);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  const double c = r->geometry[5];
  EXPECT_NEAR(centre[0], c, 1e-6);
  EXPECT_NEAR(centre[1], c, 1e-6);
  EXPECT_NEAR(2 * (1 - c) * (1 - c), c * c, 1e-6);
  // Both tangency points are the arc's ends.
  double start[3], end[3];
  ABC_abc_eval_point_on_arc(r.recipe, r->geometry[3], start, nullptr);
  ABC_abc_eval_point_on_arc(r.recipe, r->geometry[4], end, nullptr);
  const bool startOnLeft = std::fabs(start[0]) < 1e-6;
  EXPECT_NEAR(startOnLeft ? start[0] : start[1], 0.0, 1e-6);
  EXPECT_NEAR(startOnLeft ? end[1] : end[0], 0.0, 1e-6);
}

TEST_F(AbcPart, AnAlternateThatCannotBeMetFallsBackToTheDefault) {
  // A tangent to a line through two points has no other side: switching
  // leaves the points off the line.
  const tag_t line = Segment(part, -10, 0, 10, 0);
  RecipeHolder r(1, 0, xy);
  CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, line, 0);
  t->help_type = 1;
  t->help_data[0] = 0, t->help_data[1] = 0;
  r.Add(ABC_CONSTR_POINT, Point(5, 3, 0), 1);
  r.Add(ABC_CONSTR_POINT, Point(2, 4, 0), 2);
  ABC_cal_combinations_for_alt_soln(r.recipe);
  r->alternate_requested = true;
  r->alternate_index = 0;
  const int code = ABC_get_solved_geom(r.recipe);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(r->alternate_result, 1720039);
  // The default: tangent to the x axis above it.
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  EXPECT_NEAR(centre[1], r->geometry[5], 1e-6);
}

TEST_F(AbcPart, AnAlternateIndexOutsideTheTableMeansNoAlternate) {
  const tag_t circle = Circle(part, 0, 0, 5);
  // An index past the table's count, and a table entry past the constraints.
  for (int outside : {0, 1}) {
    SCOPED_TRACE(outside);
    RecipeHolder r(0, 0, xy);
    CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5;
    r.Add(ABC_CONSTR_POINT, Point(10, 0, 0), 1);
    ABC_cal_combinations_for_alt_soln(r.recipe);
    r->alternate_requested = true;
    if (outside == 0) r->alternate_index = 7;
    else r->alternate_constraint[0] = 5;
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
    EXPECT_EQ(r->alternate_result, 1720039);
    EXPECT_GT(r->geometry[1], 0.0);
  }
}

TEST_F(AbcPart, MoreThanTenConstraintsAreRefused) {
  const tag_t circle = Circle(part, 0, 0, 5);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_TANGENT, circle, 0);
  for (int i = 0; i < 10; ++i) r.AddLocation(1, 10, 0, 0);
  EXPECT_EQ(ABC_solve_with_constraint_system(r.recipe), 1);
}

TEST(AbcOrder, SortedPushKeepsSlotOrder) {
  LL_ptr_s* list = LL_PTR_create();
  CURVE_ABC_constraint_s c[4];
  for (auto& k : c) ABC_init_constraint(&k);
  c[0].slot = 2, c[0].type = ABC_CONSTR_POINT;
  c[1].slot = 0, c[1].type = ABC_CONSTR_POINT;
  c[2].slot = 1, c[2].type = ABC_CONSTR_POINT;
  c[3].slot = 1, c[3].type = ABC_CONSTR_RADIUS;
  for (auto& k : c) ABC_sorted_push(list, &k);
  std::vector<CURVE_ABC_constraint_s*> order;
  for (LL_ptr_element_t* e = list->head; e; e = e->next) order.push_back(static_cast<CURVE_ABC_constraint_s*>(e->value));
  EXPECT_EQ(order, (std::vector<CURVE_ABC_constraint_s*>{&c[1], &c[3], &c[2], &c[0]}));
  LL_PTR_delete(list);
}

// A solve only asks: the temporaries of many solves (copies, the working
// curve, the dragged point, points made for locations) are gone when each
// solve returns and none is left logged, so the next update starts from
// what the part itself changed.
TEST_F(AbcPart, ManySolvesLeaveNothingLoggedForTheUpdate) {
  const tag_t circle = Circle(part, 0, 0, 5), from = Point(10, 0, 0);
  const tag_t left = Segment(part, 0, -20, 0, 20), bottom = Segment(part, -20, 0, 20, 0), through = Point(1, 1, 0);
  const tag_t a = Point(0, 0, 0), b = Point(8, 0, 0);
  RecipeHolder feature(0, 0, xy);
  feature.Add(ABC_CONSTR_POINT, a, 0);
  feature.Add(ABC_CONSTR_POINT, b, 1);
  feature->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(feature.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(feature.recipe, part, 1, nullptr, nullptr, &eid), 0);
  const tag_t line = ABC_ask_curve(static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid)));
  ASSERT_EQ(UPDATE_do_update(), 0);
  const tag_t first = Point(0, 0, 40);
  for (int i = 0; i < 40; ++i) {
    RecipeHolder tangent(0, 0, xy);
    CURVE_ABC_constraint_s* t = tangent.Add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5;
    tangent.Add(ABC_CONSTR_POINT, from, 1);
    ASSERT_EQ(ABC_get_solved_geom(tangent.recipe), 0);
    RecipeHolder corner(1, 0, xy);
    CURVE_ABC_constraint_s* t0 = corner.Add(ABC_CONSTR_TANGENT, left, 0);
    t0->help_type = 1;
    t0->help_data[1] = 2;
    CURVE_ABC_constraint_s* t1 = corner.Add(ABC_CONSTR_TANGENT, bottom, 1);
    t1->help_type = 1;
    t1->help_data[0] = 2;
    corner.Add(ABC_CONSTR_POINT, through, 2);
    ASSERT_EQ(ABC_get_solved_geom(corner.recipe), 0);
    RecipeHolder centred(1, 1, xy);
    centred.AddLocation(0, 1, 1, 0);
    centred.AddLocation(1, 4, 1, 0);
    ASSERT_EQ(ABC_get_solved_geom(centred.recipe), 0);
  }
  const tag_t last = Point(0, 0, 41);
  int alive = 0, logged = 0;
  for (tag_t t = first + 1; t < last; ++t) {
    if (TAG_ask_pointer_of_tag_checked(t)) ++alive;
    if (UPDATE_is_entity_logged(t) || UPDATE_is_entity_logged_to_delete(t)) ++logged;
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(logged, 0);
  for (tag_t t : {circle, from, left, bottom, through, a, b}) EXPECT_FALSE(UPDATE_is_entity_logged(t)) << t;
  // The update then recomputes the line that follows a moved point.
  const double to[3] = {8, 2, 0};
  ASSERT_EQ(ES_edit_point(b, to), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  EXPECT_NEAR(ends[4], 2.0, 1e-9);
}

// From algorithm version 8000 the solved curve must come out fully
// defined; older versions take what the system leaves free.
TEST_F(AbcPart, AnUnderDefinedSolveFailsFromTheCurrentAlgorithmVersion) {
  const tag_t circle = Circle(part, 0, 0, 5), rail = Segment(part, 10, -20, 10, 20);
  const struct {
    int version, code;
  } cases[] = {{8000, 1715015}, {7999, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Vorn::VXPlus::AlgorithmVersion scope;
    scope.Set(c.version);
    RecipeHolder r(0, 0, xy);
    CURVE_ABC_constraint_s* t = r.Add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5;
    CURVE_ABC_constraint_s* on = r.Add(ABC_CONSTR_POINT, rail, 1);
    on->help_type = 2;
    on->help_data[3] = 10, on->help_data[4] = 1;
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), c.code);
  }
  EXPECT_EQ(AlgorithmVersionGet(), Vorn::VXPlus::kCurrentAlgorithmVersion);
}

}  // namespace
}  // namespace abc_tests
