// Smart points evaluated against their parents, followed by the update,
// moved through their definitions and asked what defines them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "fixtures/vector_checks.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "shapes/csystem.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/offset.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "shapes/xform.h"
#include "shapes_checks.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

// Parents for the smart points are built here in the fixture's part, and positions are read back
// through the same coordinate query ExpectAt uses. The builders pass 1 as the update option, so a
// test that cares about another option calls the creating function directly. A builder that fails
// hands back whatever tag it got, and the points built from it then show the failure.
class PointTest : public SmartBodyPart {
 protected:
  // A scalar with no expression behind it. Tests move it with SCALAR_set_double, where an
  // expression scalar is moved by editing its expression.
  tag_t Plain(double v) const { return SCALAR_create_double(part, 1, v, 0); }
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) const {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    return LINE__create(part, 1, ends);
  }
  // Full circle of radius r about (cx, cy, 0) in the XY plane.
  tag_t Circle(double cx, double cy, double r) const {
    // The six numbers are start angle, end angle, centre and radius, with angles in radians. The
    // frame below is the identity, so parameter 0 lies at cx + r on the X side and a quarter of
    // the range lies at cy + r.
    const double arc[6] = {0.0, 2.0 * M_PI, cx, cy, 0.0, r};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return ARC__create(part, 1, arc, frame);
  }
  tag_t PointAt(double x, double y, double z) const {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. On failure the tag may still be 0.
    EXPECT_EQ(ES_create_point_in_part(part, p, &t), 0);
    return t;
  }
  static std::vector<double> At(tag_t point) {
    // NaN is a start value that no near or equal comparison accepts, so a query that writes
    // nothing cannot pass for a point at the origin.
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, p), 0);
    return {p[0], p[1], p[2]};
  }
  // Counts the points of the part by walking the type cycle until it returns tag 0. Comparing the
  // count before and after refused calls shows whether one of them left a half-made point behind.
  int PointCount() const {
    int n = 0;
    for (tag_t t = RM_cycle_entities_by_type(part, RM_type_point); t; t = RM_next_entity_of_type(part, RM_type_point, t))
      ++n;
    return n;
  }
};

// Checks a tag and then its position. The fatal check on tag 0 leaves this function but not the
// calling test, which goes on with its next statement.
void ExpectAt(tag_t point, std::vector<double> want, double tol = 1e-9) {
  ASSERT_NE(point, 0u);
  // The lambda lets the result be const although the query fills a plain array.
  const std::vector<double> got = [&] {
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(ES_ask_coordinates_of_point(point, p), 0);
    return std::vector<double>{p[0], p[1], p[2]};
  }();
  EXPECT_VEC_NEAR(got.data(), want.data(), tol);
}

TEST_F(PointTest, ConstructionsOnCurvesAndArcsGiveTheirClosedForms) {
  // The line has length 10, so a normalised parameter of 0.2 is x = 2. The circle has centre (1,
  // 1) and radius 2, so quadrant 0 is (3, 1), quadrant 3 is (1, -1) and parameter 0.25 is (1, 3).
  const tag_t line = Line(0, 0, 0, 10, 0, 0), cross = Line(5, -5, 0, 5, 5, 0), circle = Circle(1, 1, 2);
  const double help[3] = {5, 0.1, 0};
  // The base is off the line on purpose: the distance is measured from its nearest place on the
  // line, x = 2. So 4 leads to x = 6 and -1.5 leads back to x = 0.5. On the circle the distance is
  // arc length: pi over radius 2 is an angle of pi / 2, from (3, 1) to (1, 3).
  const tag_t base = PointAt(2, 3, 0);
  // The points are made while the table is initialised, so they all exist before the first check
  // runs.
  const struct {
    const char* what;
    tag_t point;
    std::vector<double> at;
  } cases[] = {
      {"middle of a line", POINT_create_on_curve(part, 1, line, Plain(0.5)), {5, 0, 0}},
      {"start of a line", POINT_create_on_curve(part, 1, line, Plain(0.0)), {0, 0, 0}},
      {"a fifth along a line", POINT_create_on_curve(part, 1, line, Plain(0.2)), {2, 0, 0}},
      {"quarter of a circle", POINT_create_on_curve(part, 1, circle, Plain(0.25)), {1, 3, 0}},
      {"centre of a circle", POINT_create_center_of_conic(part, 1, circle), {1, 1, 0}},
      {"quadrant 0", POINT_create_quadrant(part, 1, circle, 0), {3, 1, 0}},
      {"quadrant 3", POINT_create_quadrant(part, 1, circle, 3), {1, -1, 0}},
      {"at 180 degrees", POINT_create_on_arc_at_angle(part, 1, circle, Plain(180.0)), {-1, 1, 0}},
      {"two lines crossing", POINT_create_two_curves(part, 1, line, cross, help), {5, 0, 0}},
      {"two curves, no help point", POINT_create_two_curves(part, 1, line, cross, nullptr), {5, 0, 0}},
      {"4 along a line from a point above it", POINT_create_along_curve(part, 1, base, line, Plain(4.0)), {6, 0, 0}},
      {"back along a line", POINT_create_along_curve(part, 1, base, line, Plain(-1.5)), {0.5, 0, 0}},
      {"a quarter turn along a circle",
       POINT_create_along_curve(part, 1, PointAt(3, 1, 0), circle, Plain(M_PI)), {1, 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.point, 0u);
    EXPECT_TRUE(SO_is_so(c.point));
    EXPECT_EQ(RM_ask_entity_type(c.point), RM_type_point);
    ExpectAt(c.point, c.at, 1e-7);
  }
}

TEST_F(PointTest, UpdateOptionsComeBackAsGiven) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0), half = Plain(0.5);
  // An option is stored per object: one line and one scalar serve as parents for the four points,
  // yet each point reports its own option. The expression name carries the option, so the loop
  // makes o0 to o3 and no name is used twice.
  for (int option : {0, 1, 2, 3}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(SO_ask_update_option(POINT_create_on_curve(part, option, line, half)), option);
    EXPECT_EQ(SO_ask_update_option(SCALAR_create_exp(part, option, Exp(("o" + std::to_string(option)).c_str(), "1"), 0)),
              option);
  }
}

TEST_F(PointTest, PointOnACylinderFaceAtNormalisedParameters) {
  // Radius 5 and height 10 give the expected numbers: u = 0.25 is a quarter turn, so the angle is
  // pi / 2, and v = 0.5 is z = 5.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 10));
  tag_t face = 0;
  // The same cylinder side is reached in two ways, as a solid entity made in the part from the
  // kernel face and as the body's own face object. Both must work as the parent of a point.
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(cyl.kernel.face("side")), RM_solid_face, &face), 0);
  const tag_t fref = OM_ask_object_tag(cyl.face("side"));
  for (tag_t f : {face, fref}) {
    // New scalars for each face, because the pass ends by setting v to 1.0. Shared ones would
    // start the second face at z = 10 instead of 5.
    const tag_t u = Plain(0.25), v = Plain(0.5);
    const tag_t p = POINT_create_on_surf(part, 1, f, u, v);
    ASSERT_NE(p, 0u);
    const std::vector<double> at = At(p);
    EXPECT_NEAR(std::hypot(at[0], at[1]), 5.0, 1e-9);  // on the side, in part units
    EXPECT_NEAR(at[2], 5.0, 1e-9);                      // half way up
    EXPECT_NEAR(std::atan2(at[1], at[0]), M_PI / 2, 1e-9);
    EXPECT_TRUE(POINT_is_on_surface(p));
    // The definition keeps the tag it was given, so the answer is the entity or the face object,
    // whichever was passed in.
    EXPECT_EQ(POINT_ask_surface_parms(p), f);
    double a = 0, b = 0;
    EXPECT_EQ(POINT_ask_surface_uv_values(p, &a, &b), 0);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(b, 0.5);
    // Writing the parent scalar does not by itself prove that the point moved; the update has to
    // run before the position is read. v = 1.0 is the top, z = 10.
    ASSERT_EQ(SCALAR_set_double(v, 1.0), 0);
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_NEAR(At(p)[2], 10.0, 1e-9);
  }
  // A line through the side meets it nearest the help point.
  const double help[3] = {6, 0, 5};
  // The line runs along X at y = 0 and z = 5 and meets the side at x = -5 and x = 5. The help
  // point at x = 6 is 1 away from the second and 11 from the first, so x = 5 wins.
  ExpectAt(POINT_create_surface_curve(part, 1, fref, Line(-10, 0, 5, 10, 0, 5), help), {5, 0, 5}, 1e-7);
  // At y = 9 the line passes outside the radius of 5, so there is no meeting point and no object
  // is made.
  EXPECT_EQ(POINT_create_surface_curve(part, 1, fref, Line(-10, 9, 5, 10, 9, 5), help), 0u);
}

TEST_F(PointTest, ExpressionEditsReachDependantsInDependencyOrder) {
  // A (low tag) will copy C (high tag); B is offset from A. An update that
  // went by tag would leave A and B behind.
  const tag_t zero[3] = {Plain(0), Plain(0), Plain(0)};
  const tag_t a = POINT_create_three_scalars(part, 1, zero);
  // The direction has length 2, but the offset made from it is exactly as long as the distance
  // scalar: b ends up 3 above a, not 6. The temporary vectors live until the call returns.
  const tag_t dir = DIRR_create_doubles(part, 1, At(a).data(), std::vector<double>{0, 0, 2}.data());
  const tag_t dist = SCALAR_create_exp(part, 1, Exp("h", "3"), SCALAR_option_length);
  const tag_t offset = OFFSET_create_dir_dist(part, 1, dir, dist);
  const tag_t b = POINT_create_offset(part, 1, a, offset);
  const tag_t x = Exp("x", "1"), y = Exp("y", "x*2");
  // y is defined as x*2, so x = 1 gives the coordinates (1, 2, -1). One edit of x therefore
  // reaches c by two routes, directly and through y.
  const tag_t s[3] = {SCALAR_create_exp(part, 1, x, 1), SCALAR_create_exp(part, 1, y, 1), Plain(-1)};
  const tag_t c = POINT_create_three_scalars(part, 1, s);
  ASSERT_NE(c, 0u);
  // Turns a from a three-scalar point into an extract of c, with tag 0 for no transform. The new
  // definition is evaluated within the call, so a is already in place before the update below; b
  // is checked after it.
  ASSERT_EQ(POINT_extract_set_definition(a, 3, c, 0, false), 0);
  ExpectAt(a, {1, 2, -1});
  EXPECT_EQ(SO_ask_update_option(a), 3);
  EXPECT_EQ(UPDATE_do_update(), 0);
  // b is a raised by h: -1 + 3 = 2.
  ExpectAt(b, {1, 2, 2});

  // The chain to follow is x, y, the scalars, c, a and b. With x = 4 and y = 8, c and a lie at (4,
  // 8, -1) and b 3 higher.
  ASSERT_EQ(Edit(x, "4"), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(c, {4, 8, -1});
  ExpectAt(a, {4, 8, -1});
  ExpectAt(b, {4, 8, 2});
  // A negative distance goes against the direction: -1 - 1 = -2.
  ASSERT_EQ(Edit(SCALAR_ask_exp(dist), "-1"), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(b, {4, 8, -2});

  // A dumb point keeps its place when its parents move.
  ASSERT_EQ(SO_delete_parms(b), 0);
  ASSERT_EQ(Edit(x, "0"), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(a, {0, 0, -1});
  ExpectAt(b, {4, 8, -2});
}

TEST_F(PointTest, PointsInACoordinateSystemAndExtractsFollowTheirFrames) {
  // The X axis points along global Y and the Y axis along negative global X, which leaves Z
  // pointing up. Scalars (1, 0, 2) are thus (0, 1, 2) in global directions, and adding the origin
  // (1, 2, 3) gives (1, 3, 5).
  const double o[3] = {1, 2, 3}, xd[3] = {0, 1, 0}, yd[3] = {-1, 0, 0};
  const tag_t xform = XFORM_create_doubles(part, 1, o, xd, yd, 1.0);
  const tag_t csys = CSYSTEM_xform_create(part, 1, xform);
  const tag_t s[3] = {Plain(1), Plain(0), Plain(2)};
  const tag_t p = POINT_create_csys_3_scalars(part, 1, csys, s);
  ExpectAt(p, {1, 3, 5});
  tag_t asked = 0, scalars[3] = {};
  EXPECT_EQ(POINT_ask_csys_and_scalars(p, &asked, scalars), 0);
  EXPECT_EQ(asked, csys);
  // The query returns the parent scalars themselves, not copies of them.
  EXPECT_EQ(scalars[2], s[2]);
  // A bare transform is accepted where a coordinate system is expected and gives the same point.
  ExpectAt(POINT_create_csys_3_scalars(part, 1, xform, s), {1, 3, 5});

  const tag_t source = PointAt(1, 0, 0);
  // The extract maps its source through the transform: (1, 0, 0) becomes (0, 1, 0) plus the
  // origin, which is (1, 3, 3).
  const tag_t copy = POINT_create_extract(part, 3, source, xform);
  ExpectAt(copy, {1, 3, 3});
  EXPECT_TRUE(POINT_is_extracted_point(copy));
  ASSERT_EQ(POINT_set_coordinates(source, std::vector<double>{0, 0, 1}.data()), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(copy, {1, 2, 4});
  // A redefinition that cannot be evaluated leaves the point as it was.
  EXPECT_EQ(POINT_extract_set_definition(copy, 3, copy, 0, false), SHAPES_ERR_not_point);
  // An extract takes a transform proper. A coordinate system is refused here, although the
  // three-scalar point above accepts either. The point keeps both its definition and its position.
  EXPECT_EQ(POINT_extract_set_definition(copy, 3, source, csys, false), SHAPES_ERR_not_xform);
  EXPECT_TRUE(POINT_is_extracted_point(copy));
  ExpectAt(copy, {1, 2, 4});
}

TEST_F(PointTest, APlainPointGivenADefinitionFollowsItsParentOnUpdateAndUndo) {
  const tag_t source = PointAt(1, 0, 0);
  const tag_t plain = PointAt(7, 7, 7);
  // A control: no definition touches this point, so it shows that the update moves dependants and
  // leaves other points alone.
  const tag_t untouched = PointAt(5, 5, 5);
  // The point jumps from (7, 7, 7) to its new parent at once, without an update.
  ASSERT_EQ(POINT_extract_set_definition(plain, 3, source, 0, false), 0);
  ExpectAt(plain, {1, 0, 0});
  // Settles the redefinition before the mark is set, so that the marked stretch covers the move of
  // the source and its update.
  EXPECT_EQ(UPDATE_do_update(), 0);
  {
    Mark mark;
    ASSERT_EQ(POINT_set_coordinates(source, std::vector<double>{2, 3, 4}.data()), 0);
    EXPECT_EQ(UPDATE_do_update(), 0);
    ExpectAt(plain, {2, 3, 4});
    ExpectAt(untouched, {5, 5, 5});
    // Undo restores the parent and the dependant together. No update runs between it and the two
    // checks, so plain must come back from the roll-back itself and not from a new evaluation.
    ASSERT_EQ(mark.Undo(), 0);
    ExpectAt(source, {1, 0, 0});
    ExpectAt(plain, {1, 0, 0});
  }
  // Its dependants follow it in the same run.
  const tag_t copy = POINT_create_extract(part, 3, plain, 0);
  ASSERT_NE(copy, 0u);
  ASSERT_EQ(POINT_set_coordinates(source, std::vector<double>{0, 0, 9}.data()), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(copy, {0, 0, 9});
  // Made dumb again, it stays where it is.
  ASSERT_EQ(SO_delete_parms(plain), 0);
  ASSERT_EQ(POINT_set_coordinates(source, std::vector<double>{1, 1, 1}.data()), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  ExpectAt(plain, {0, 0, 9});
}

TEST_F(PointTest, TransformsMoveScalarAndOffsetPointsThroughTheirDefinitions) {
  const tag_t x = Exp("x", "1");
  const tag_t s[3] = {SCALAR_create_exp(part, 1, x, 1), Plain(2), Plain(3)};
  const tag_t p = POINT_create_three_scalars(part, 1, s);
  // Quarter turn about Z, then up by 10.
  const double m[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 10, 0, 0, 0, 1};
  // Row-major with the translation in the last column: (1, 2, 3) turns to (-2, 1, 3) and rises to
  // (-2, 1, 13). A point made of scalars has no place of its own to move, so the result is written
  // into its parents.
  ASSERT_EQ(SO_transform(p, m), 0);
  ExpectAt(p, {-2, 1, 13});
  // The X scalar follows an expression, so the new value is stored as the expression's text. The
  // plain Y scalar takes its value directly, as the next check shows.
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(x))), "-2");
  double v = 0;
  EXPECT_EQ(SCALAR_ask_value(s[1], &v), 0);
  EXPECT_EQ(v, 1.0);

  const tag_t base = PointAt(1, 0, 0);
  const tag_t d[3] = {Plain(0), Plain(0), Plain(1)};
  const tag_t q = POINT_create_offset(part, 1, base, OFFSET_create_three_scalars(part, 1, d));
  ExpectAt(q, {1, 0, 1});
  // The offset point moves by moving its parents: the base goes to (0, 1, 10), and the offset is
  // turned but not translated. The rise of 10 must be counted once, so q is at z = 11 and not 21.
  ASSERT_EQ(SO_transform(q, m), 0);
  ExpectAt(base, {0, 1, 10});
  ExpectAt(q, {0, 1, 11});
}

TEST_F(PointTest, QueriesAndExpressionListsFollowTheDefinition) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0);
  const tag_t t = Exp("t", "0.5");
  const tag_t on = POINT_create_on_curve(part, 1, line, SCALAR_create_exp(part, 1, t, 0));
  EXPECT_TRUE(POINT_is_on_curve(on));
  EXPECT_FALSE(POINT_is_on_surface(on));
  EXPECT_EQ(POINT_on_curve_ask_curve(on), line);
  EXPECT_EQ(POINT_on_curve_ask_scalar_exp(on), t);
  double u = 0;
  EXPECT_EQ(POINT_ask_curve_u_value(on, &u), 0);
  EXPECT_EQ(u, 0.5);
  // A point without a curve definition reports an error code instead of some default parameter.
  EXPECT_EQ(POINT_ask_curve_u_value(PointAt(0, 0, 0), &u), SHAPES_ERR_wrong_definition);

  const tag_t s[3] = {SCALAR_create_exp(part, 1, Exp("px", "1"), 1), Plain(2),
                      SCALAR_create_exp(part, 1, Exp("pz", "3"), 1)};
  const tag_t p = POINT_create_three_scalars(part, 1, s);
  EXPECT_EQ(POINT_ask_exp(p, 0), SCALAR_ask_exp(s[0]));
  // A plain scalar has no expression, so its coordinate answers 0. Index 3, one past Z, is
  // answered the same way.
  EXPECT_EQ(POINT_ask_exp(p, 1), 0u);
  EXPECT_EQ(POINT_ask_exp(p, 3), 0u);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  EXPECT_EQ(POINT_ask_exps(p, nullptr, &exps, &names, &count), 0);
  // The second call appends to the arrays of the first and raises the count from 2 to 3. That is
  // why the pointers start as null and the count as 0. Coordinates without an expression are
  // skipped, and a prefix is put before the name with a space.
  EXPECT_EQ(POINT_ask_exps(on, "##01Start", &exps, &names, &count), 0);
  ASSERT_EQ(count, 3);
  const char* const want[] = {"X", "Z", "##01Start Curve parameter"};
  const tag_t wantExp[] = {SCALAR_ask_exp(s[0]), SCALAR_ask_exp(s[2]), t};
  for (int i = 0; i < count; ++i) {
    EXPECT_STREQ(names[i], want[i]);
    EXPECT_EQ(OM_ask_object_tag(exps[i]), wantExp[i]);
    // The caller owns the name strings as well as both arrays, but not the expressions the array
    // points to.
    SM_free(names[i]);
  }
  SM_free(names);
  SM_free(exps);

  int n = 0;
  tag_t* parents = nullptr;
  // Parents come back in the order of the definition, here X, Y and Z.
  ASSERT_EQ(SO_ask_parent_tags(p, 0, &n, &parents), 0);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(parents[i], s[i]);
  SM_free(parents);
}

TEST_F(PointTest, BadInputMakesNothing) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0), circle = Circle(0, 0, 1), point = PointAt(0, 0, 0);
  const tag_t half = Plain(0.5), dead = 0x7ffe0001u;
  // Two good scalars and a point in the last place, so the check has to reach the third entry.
  const tag_t notScalars[3] = {half, half, point};
  const double nanHelp[3] = {NAN, 0, 0};
  // Taken after the good point is made and before the table runs, since the refused calls happen
  // during the table's initialisation.
  const int before = PointCount();
  const struct {
    const char* what;
    tag_t made;
  } cases[] = {
      {"curve is a point", POINT_create_on_curve(part, 1, point, half)},
      {"dead curve", POINT_create_on_curve(part, 1, dead, half)},
      {"parameter is no scalar", POINT_create_on_curve(part, 1, line, point)},
      {"face is a line", POINT_create_on_surf(part, 1, line, half, half)},
      {"a coordinate is no scalar", POINT_create_three_scalars(part, 1, notScalars)},
      {"no scalars", POINT_create_three_scalars(part, 1, nullptr)},
      {"csys is a line", POINT_create_csys_3_scalars(part, 1, line, notScalars)},
      {"quadrant of a line", POINT_create_quadrant(part, 1, line, 1)},
      {"quadrant 4", POINT_create_quadrant(part, 1, circle, 4)},
      {"centre of a line", POINT_create_center_of_conic(part, 1, line)},
      {"a curve with itself", POINT_create_two_curves(part, 1, line, line, nullptr)},
      {"parallel lines", POINT_create_two_curves(part, 1, line, Line(0, 1, 0, 10, 1, 0), nanHelp)},
      {"beyond the end", POINT_create_along_curve(part, 1, point, line, Plain(10.5))},
      {"before the start", POINT_create_along_curve(part, 1, point, line, Plain(-0.1))},
      {"offset is a scalar", POINT_create_offset(part, 1, point, half)},
      {"extract of a dead point", POINT_create_extract(part, 1, dead, 0)},
      {"extract through a line", POINT_create_extract(part, 1, point, line)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.made, 0u);
  }
  // A tag of 0 is not enough; the part must not hold a leftover point either.
  EXPECT_EQ(PointCount(), before);
  EXPECT_EQ(POINT__set_coordinates(point, nanHelp), SHAPES_ERR_not_finite);
  EXPECT_EQ(POINT__set_coordinates(line, std::vector<double>{1, 2, 3}.data()), SHAPES_ERR_not_point);
  ASSERT_EQ(POINT__set_coordinates(point, std::vector<double>{1, 2, 3}.data()), 0);
  ExpectAt(point, {1, 2, 3});
}

// An update can succeed as a whole while one object in it fails. The failure is kept on that
// object, which stays out of date at its last good position until a later update can evaluate it.
TEST_F(PointTest, AFailedParentLeavesThePointWhereItWasWithTheCode) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0);
  const tag_t base = PointAt(0, 0, 0);
  const tag_t d = Plain(4);
  const tag_t along = POINT_create_along_curve(part, 1, base, line, d);
  ExpectAt(along, {4, 0, 0});
  // The line is 10 long and the base lies at its start, so a distance of 40 has no place on it.
  ASSERT_EQ(SCALAR_set_double(d, 40), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(SO_ask_update_error_code(along), SHAPES_ERR_no_solution);
  EXPECT_TRUE(RM_ask_out_of_date_state(along));
  ExpectAt(along, {4, 0, 0});
  // A distance the line can hold is enough to recover: the next update clears the code and moves
  // the point.
  ASSERT_EQ(SCALAR_set_double(d, 5), 0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(SO_ask_update_error_code(along), 0);
  ExpectAt(along, {5, 0, 0});
}

}  // namespace

namespace {

// Live members of a file of the class, in file order.
std::vector<tag_t> SmartMembersOf(OM_file_t* file, int classId) {
  int count = 0;
  OM_object_t** objects = nullptr;
  OM_ask_file_objects(file, &count, &objects);
  std::vector<tag_t> out;
  for (int i = 0; i < count; ++i)
    if (OM_is_subclass(OM_ask_object_class(objects[i]), classId)) out.push_back(OM_ask_object_tag(objects[i]));
  SM_free(objects);
  return out;
}

TEST_F(PointTest, DefinitionsAndScalarsSurviveAPartFile) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0);
  const tag_t t = Exp("t", "0.25");
  const tag_t on = POINT_create_on_curve(part, 1, line, SCALAR_create_exp(part, 1, t, 0));
  const tag_t d[3] = {Plain(0), Plain(0), Plain(2)};
  // Option 2 differs from the 1 used elsewhere, so that reading it back from the file proves it
  // was stored.
  const tag_t off = POINT_create_offset(part, 1, on, OFFSET_create_three_scalars(part, 2, d));
  ExpectAt(off, {2.5, 0, 2});

  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // The process id keeps test runs that share the directory from writing the same file.
  const std::string path = "/tmp/smart_points_" + std::to_string(getpid()) + ".part";
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  std::remove(path.c_str());

  const std::vector<tag_t> points = SmartMembersOf(loaded, Vorn::POINTClassId);
  const std::vector<tag_t> offsets = SmartMembersOf(loaded, Vorn::OFFSETClassId);
  const std::vector<tag_t> scalars = SmartMembersOf(loaded, Vorn::SCALARClassId);
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(offsets.size(), 1u);
  // One scalar drives the curve parameter and three plain ones make up the offset.
  ASSERT_EQ(scalars.size(), 4u);
  // The curve point was made first, so it comes first in file order.
  const tag_t on2 = points[0], off2 = points[1];
  EXPECT_TRUE(POINT_is_on_curve(on2));
  // The references were redirected to the objects that came with the file; the old line's tag
  // would mean the read point still hung on the original part.
  EXPECT_NE(POINT_on_curve_ask_curve(on2), line);
  EXPECT_EQ(RM_ask_entity_type(POINT_on_curve_ask_curve(on2)), RM_type_line);
  double u = 0;
  EXPECT_EQ(POINT_ask_curve_u_value(on2, &u), 0);
  EXPECT_EQ(u, 0.25);
  EXPECT_EQ(SO_ask_update_option(offsets[0]), 2);
  EXPECT_EQ(OM_ask_tag(SO_ask_parms(off2), Vorn::POINT_offset_parms::pointAttId), on2);
  EXPECT_EQ(OM_ask_tag(SO_ask_parms(off2), Vorn::POINT_offset_parms::offsetAttId), offsets[0]);
  const tag_t t2 = POINT_on_curve_ask_scalar_exp(on2);
  ASSERT_NE(t2, 0u);
  EXPECT_NE(t2, t);
  // The read objects still evaluate from the read parents.
  auto* e = static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(t2));
  ASSERT_EQ(EXP_edit_exp(PART_ask_part_of_object(t2), e, "0.5"), 0);
  int n = 0;
  tag_t* parents = nullptr;
  ASSERT_EQ(SO_ask_parent_tags(on2, 0, &n, &parents), 0);
  ASSERT_EQ(n, 2);
  // No update is run here, so the order is set by hand: the parameter scalar, then the point on
  // the curve, then the point offset from it. Evaluated earlier, a point would still see its
  // parent's old value.
  EXPECT_EQ(SO_evaluate(parents[1]), 0);
  SM_free(parents);
  EXPECT_EQ(SO_evaluate(on2), 0);
  EXPECT_EQ(SO_evaluate(off2), 0);
  ExpectAt(on2, {5, 0, 0});
  ExpectAt(off2, {5, 0, 2});
  // The original part shares nothing with the one read: its point stays at 0.25 of the line while
  // the read one went to 0.5.
  ExpectAt(off, {2.5, 0, 2});
}

}  // namespace
