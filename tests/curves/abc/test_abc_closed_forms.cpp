// Closed-form solves of lines and arcs through the driver, and smart curves
// that follow their parents.

#include <cmath>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "shapes/dirr.h"

namespace abc_tests {
namespace {

TEST_F(AbcPart, LineThroughTwoPoints) {
  // Curve kind 0 makes a line, whose geometry holds the start point and then the end point. Slot 0
  // is the start and slot 1 the end.
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(1, 2, 0), 0);
  r.Add(ABC_CONSTR_POINT, Point(11, 2, 0), 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {1, 2, 0, 11, 2, 0};
  ExpectNear(r->geometry, expected, 6);
  EXPECT_EQ(r->solve_state, 0);
  // The end limit is the distance along the line from its start, here 11 - 1 = 10, and its text
  // carries no trailing decimals.
  EXPECT_NEAR(r->limits[1].value, 10.0, 1e-12);
  EXPECT_STREQ(r->limits[1].value_text, "10");
}

TEST_F(AbcPart, CoincidentPointsGiveAZeroLine) {
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 3, 3, 0);
  r.AddLocation(1, 3, 3, 0);
  EXPECT_EQ(ABC_get_solved_geom(r.recipe), ABC_ERR_zero_line);
  const double expected[6] = {3, 3, 0, 3, 3, 0};
  // The solve reports the error but still fills in both ends, so a caller must go by the return
  // code and not by the geometry.
  ExpectNear(r->geometry, expected, 6);
}

TEST_F(AbcPart, ProjectedPointLandsOnTheSupportPlane) {
  RecipeHolder r(0, 0, xy);
  // The point lies 5 above the support plane; with project set the line starts from its foot at z
  // = 0.
  r.Add(ABC_CONSTR_POINT, Point(0, 0, 5), 0)->project = true;
  r.AddLocation(1, 4, 0, 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_NEAR(r->geometry[2], 0.0, 1e-12);
}

TEST_F(AbcPart, ConicPreferenceIsBitZeroOfAConicsRecordClearedForSubtypeTwo) {
  // Bit 0 starts out as the opposite of what each subtype should end with, so the call has to
  // clear it for subtype 2 and set it for the others.
  for (int subtype : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(subtype);
    tag_t conic = 0;
    ASSERT_EQ(RM_create_entity(RM_type_conic, subtype, &conic), 0);
    // Other bits of the word stay as they are.
    ASSERT_EQ(ES_set_bit_APATTRecord(conic, 0, subtype == 2), 0);
    ASSERT_EQ(ES_set_bit_APATTRecord(conic, 5, true), 0);
    ABC_set_conic_pref(conic);
    // The existing record is changed in place; a second one would make the count 2.
    ASSERT_EQ(ES_count_APATTRecord(conic), 1);
    ES_APATT_record_t record{};
    ASSERT_EQ(ES_read_APATTRecord(conic, 0, &record), 0);
    // 0x20 is bit 5, set beforehand and expected to survive. Subtype 2 ends with that alone, the
    // others with 0x20 + 0x01 = 0x21.
    EXPECT_EQ(record.bits, subtype == 2 ? 0x20u : 0x21u);
  }
  // Without a record the preference makes one.
  tag_t fresh = 0;
  ASSERT_EQ(RM_create_entity(RM_type_conic, 1, &fresh), 0);
  ABC_set_conic_pref(fresh);
  ES_APATT_record_t record{};
  ASSERT_EQ(ES_read_APATTRecord(fresh, 0, &record), 0);
  EXPECT_EQ(record.bits, 1u);
  // Anything but a conic is left alone.
  const tag_t point = Point(1, 1, 0);
  ABC_set_conic_pref(point);
  ABC_set_conic_pref(NULL_TAG);
  EXPECT_EQ(ES_count_APATTRecord(point), 0);
}

TEST_F(AbcPart, ThreePointArc) {
  // Curve kind 1 makes an arc. With arc kind 0 slots 0 and 1 are the ends and slot 2 is a point
  // the arc passes through.
  RecipeHolder r(1, 0, xy);
  r.AddLocation(0, 5, 0, 0);
  r.AddLocation(1, -5, 0, 0);
  r.AddLocation(2, 0, 5, 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // The centre in geometry[0..2] is given in the arc's own frame, so arc_matrix must take it to
  // part coordinates before it is compared. geometry[3] and geometry[4] are the start and end
  // angles and geometry[5] the radius.
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  const double origin[3] = {0, 0, 0};
  ExpectNear(centre, origin, 3);
  EXPECT_NEAR(r->geometry[5], 5.0, 1e-9);
  EXPECT_NEAR(r->geometry[4] - r->geometry[3], M_PI, 1e-9);
  double start[3], mid[3];
  ABC_abc_eval_point_on_arc(r.recipe, r->geometry[3], start, nullptr);
  // Halfway between the two angles the arc must pass the third point. This tells the upper half
  // circle from the lower one, which has the same ends and radius.
  ABC_abc_eval_point_on_arc(r.recipe, (r->geometry[3] + r->geometry[4]) / 2, mid, nullptr);
  const double s[3] = {5, 0, 0}, m[3] = {0, 5, 0};
  ExpectNear(start, s, 3);
  ExpectNear(mid, m, 3);
  EXPECT_FALSE(r->arc_reversed);
}

TEST_F(AbcPart, TwoPointsAndRadius) {
  struct Case {
    double radius;
    int code;
  };
  // The points are 10 apart, so the smallest radius that reaches both is 5. That one gives exactly
  // a half circle, 4.9 cannot be solved, and 7 leaves the solver a free choice of sweep that is
  // not checked.
  for (const Case c : {Case{5.0, 0}, Case{4.9, ABC_ERR_points_radius}, Case{7.0, 0}}) {
    RecipeHolder r(1, 0, xy);
    r.AddLocation(0, 0, 0, 0);
    r.AddLocation(1, 10, 0, 0);
    r.Add(ABC_CONSTR_RADIUS, 0, 2, c.radius);
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), c.code) << c.radius;
    // A failed solve has no arc to evaluate.
    if (c.code) continue;
    EXPECT_NEAR(r->geometry[5], c.radius, 1e-9);
    double start[3], end[3];
    ABC_abc_eval_point_on_arc(r.recipe, r->unextended_start, start, nullptr);
    ABC_abc_eval_point_on_arc(r.recipe, r->unextended_end, end, nullptr);
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    ExpectNear(start, a, 3, 1e-9);
    ExpectNear(end, b, 3, 1e-9);
    if (c.radius == 5.0) {
      EXPECT_NEAR(r->geometry[4] - r->geometry[3], M_PI, 1e-9);
    }
  }
  RecipeHolder same(1, 0, xy);
  same.AddLocation(0, 1, 1, 0);
  same.AddLocation(1, 1, 1, 0);
  // With both points in one place the radius does not fix a centre, so even a large one is
  // refused.
  same.Add(ABC_CONSTR_RADIUS, 0, 2, 100.0);
  EXPECT_EQ(ABC_get_solved_geom(same.recipe), ABC_ERR_points_radius);
}

TEST_F(AbcPart, CentreAndRadiusEndsFortyFiveDegreesOnWhenLimited) {
  // Arc kind 1 starts from a centre in slot 0. No start point or limit value is given, so the end
  // angle comes from the default of 45 degrees.
  RecipeHolder r(1, 1, xy);
  r.AddLocation(0, 1, 1, 0);
  r.Add(ABC_CONSTR_RADIUS, 0, 1, 3.0);
  r->limits_enabled = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_NEAR(r->geometry[5], 3.0, 1e-12);
  EXPECT_NEAR(r->geometry[4] - r->geometry[3], M_PI / 4, 1e-9);
  EXPECT_EQ(r->limits[1].option, 0);
  double centre[3] = {r->geometry[0], r->geometry[1], r->geometry[2]};
  ABC_xform_point(r->arc_matrix, centre);
  const double c[3] = {1, 1, 0};
  ExpectNear(centre, c, 3);
}

TEST_F(AbcPart, CentreAndStartWithFullCircle) {
  RecipeHolder r(1, 1, xy);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 0, 2, 0);
  // The second point still matters on a closed circle: it sets the radius of 2 and the place where
  // the circle starts and ends.
  r->full_circle = 1;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_NEAR(r->geometry[4] - r->geometry[3], 2 * M_PI, 1e-9);
  double start[3];
  ABC_abc_eval_point_on_arc(r.recipe, r->geometry[3], start, nullptr);
  const double s[3] = {0, 2, 0};
  ExpectNear(start, s, 3);
}

TEST_F(AbcPart, FlipTurnsLimitValues) {
  RecipeHolder r(1, 1, xy);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 1, 0, 0);
  r->limits_enabled = true;
  r->flip = true;
  r->limits[0].option = 0;
  r->limits[0].value = 10;
  r->limits[1].option = 0;
  r->limits[1].value = 90;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // Start -10 and end 360 - 90 degrees from the start point.
  EXPECT_NEAR(r->geometry[3], 350 * M_PI / 180, 1e-9);
  // The end limit of 90 becomes -90, or 270. That lies before the start at 350, so a full turn is
  // added: 630, which is 350 plus a sweep of 280.
  EXPECT_NEAR(r->geometry[4], (350 + 280) * M_PI / 180, 1e-9);
}

TEST_F(AbcPart, ParallelLineFromAPointAtTheEnd) {
  // The parallel constraint's object: a line along Y, or a direction.
  const double ends[6] = {0, 0, 0, 0, 1, 0};
  tag_t axis_line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &axis_line), 0);
  // The array serves both objects: the line starts at the origin, so its end point (0, 1, 0) is
  // also the direction vector read from ends + 3.
  const tag_t direction = DIRR_create_doubles(part, 1, ends, ends + 3);
  ASSERT_NE(direction, 0u);
  for (tag_t along : {axis_line, direction}) {
    RecipeHolder r(0, 0, xy);
    r.Add(ABC_CONSTR_PARALLEL_Y, along, 0);
    r.AddLocation(1, 5, 5, 0);
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0) << along;
    // Without limits the line ends at the point.
    const double expected[6] = {5, 4, 0, 5, 5, 0};
    // The point is in the end slot and nothing sets a length, so the line gets length 1 and runs
    // from y = 4 up to it.
    ExpectNear(r->geometry, expected, 6);
  }
}

TEST_F(AbcPart, SmartLineFollowsItsPoint) {
  const tag_t a = Point(0, 0, 0), b = Point(10, 0, 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, a, 0);
  r.Add(ABC_CONSTR_POINT, b, 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // The recipe has to be solved first. This makes a smart curve without a feature, and the update
  // then moves it through its point parents.
  const tag_t line = CURVE_ABC_create(r.recipe, part, 1, nullptr, nullptr);
  ASSERT_NE(line, 0u);
  EXPECT_TRUE(SO_is_so(line));
  const double moved[3] = {10, 5, 0};
  ASSERT_EQ(ES_edit_point(b, moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  const double expected[6] = {0, 0, 0, 10, 5, 0};
  ExpectNear(ends, expected, 6);
}

TEST_F(AbcPart, SmartArcFromAFailedRecipeLeavesNothing) {
  RecipeHolder r(1, 0, xy);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 10, 0, 0);
  r.Add(ABC_CONSTR_RADIUS, 0, 2, 2.0);
  // Notes whether the part has an arc at all, so that one left behind by the failed creation would
  // show up below.
  const int before = RM_next_entity_of_type(part, RM_type_arc, 0) ? 1 : 0;
  EXPECT_EQ(CURVE_ABC_create(r.recipe, part, 1, nullptr, nullptr), 0u);
  // The creation returns just a tag, 0 on failure, so the reason has to be asked for separately.
  EXPECT_EQ(CURVE_ABC_ask_last_error(), ABC_ERR_points_radius);
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_arc, 0) ? 1 : 0, before);
}

}  // namespace
}  // namespace abc_tests
