// Lines normal to objects and limits up to limiting objects.

#include <cmath>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/update.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"

namespace abc_tests {
namespace {

tag_t LineEntity(tag_t part, double x0, double y0, double z0, double x1, double y1, double z1) {
  const double ends[6] = {x0, y0, z0, x1, y1, z1};
  tag_t t = 0;
  EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
  return t;
}

TEST_F(AbcPart, NormalLineToALineRunsToTheFoot) {
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(3, 4, 0), 0);
  r.Add(ABC_CONSTR_NORMAL, LineEntity(part, 0, 0, 0, 10, 0, 0), 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {3, 4, 0, 3, 0, 0};
  ExpectNear(r->geometry, expected, 6);
  // The foot's parameter is kept as the second help point.
  auto* normal = static_cast<CURVE_ABC_constraint_s*>(r->constraints->tail->value);
  EXPECT_EQ(normal->help_type, 2);
}

// The foot on a face is searched and checked with errors raised on the way
// ending there; a user abort, a severe error and an internal error go on to
// the caller, whichever kernel call they interrupt.
TEST_F(AbcPart, NormalLineToAFacePassesOnAbortsAndSevereErrors) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 10);
  tag_t side = 0;
  ASSERT_EQ(ES_create_solid_entity(part, cyl.face("side"), 2, &side), 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(20, 0, 5), 0);
  r.Add(ABC_CONSTR_NORMAL, side, 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {20, 0, 5, 10, 0, 5};
  ExpectNear(r->geometry, expected, 6, 1e-7);
  for (int code : {66, 903, 7, 0}) {
    EXPECT_GT(fixtures::raise_at_each_kernel_call(code, [&] { ABC_get_solved_geom(r.recipe); }), 0);
  }
}

TEST_F(AbcPart, NormalConstraintInTheStartSlotStartsAtTheFoot) {
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_NORMAL, LineEntity(part, 0, 0, 0, 10, 0, 0), 0);
  r.Add(ABC_CONSTR_POINT, Point(3, 4, 0), 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {3, 0, 0, 3, 4, 0};
  ExpectNear(r->geometry, expected, 6);
}

// With limits on, a normal line whose end sits on its foot keeps the end at
// the constraint: the unextended line reads the foot from the parameter kept
// in the help data. A moved point moves the foot with it.
TEST_F(AbcPart, NormalLineEndStaysAtTheFootWithLimitsOn) {
  const tag_t point = Point(3, 4, 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, point, 0);
  r.Add(ABC_CONSTR_NORMAL, LineEntity(part, 0, 0, 0, 10, 0, 0), 1);
  r->limits_enabled = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_EQ(r->limits[1].option, 2);
  const double moved[3] = {6, 2, 0};
  ASSERT_EQ(ES_edit_point(point, moved), 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {6, 2, 0, 6, 0, 0};
  ExpectNear(r->geometry, expected, 6);
  EXPECT_EQ(r->limits[1].option, 2);
}

TEST_F(AbcPart, NormalLineToACircleKeepsItsFootWhenThePointMoves) {
  const double arc[6] = {0, 2 * M_PI, 0, 0, 0, 5}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = ARC__create(part, 1, arc, frame);
  const tag_t point = Point(-1, 0, 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, point, 0);
  r.Add(ABC_CONSTR_NORMAL, circle, 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double near[6] = {-1, 0, 0, -5, 0, 0};
  ExpectNear(r->geometry, near, 6, 1e-9);
  // Past the centre the nearer foot is on the other side; the kept foot
  // parameter leads the search to the same foot as before.
  const double moved[3] = {1, 0, 0};
  ASSERT_EQ(ES_edit_point(point, moved), 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double kept[6] = {1, 0, 0, -5, 0, 0};
  ExpectNear(r->geometry, kept, 6, 1e-9);
}

// A sheet with a tall bump: seen from a point low beside the bump, its
// distance has a near foot on the flat rim and another on the bump's far
// flank. The foot kept by the first solve leads the next one.
TEST_F(AbcPart, NormalLineToAFaceKeepsItsFootWhenThePointMoves) {
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(40, 40);
  tag_t face = 0;
  ASSERT_EQ(ES_create_solid_entity(part, sheet.face("surface"), 2, &face), 0);
  const tag_t point = Point(25, 20, 0);
  const double xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0}, origin[3] = {0, 20, 0};
  RecipeHolder r(0, 0, Plane(origin, xz));
  r.Add(ABC_CONSTR_POINT, point, 0);
  r.Add(ABC_CONSTR_NORMAL, face, 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // The nearest foot lies on the rim beyond the point, on the side x > 20.
  const double first = r->geometry[3];
  EXPECT_GT(first, 35.0);
  EXPECT_NEAR(r->geometry[4], 20.0, 1e-6);
  // Moved to the mirror place the nearest foot is on the other rim; the kept
  // foot leads to the foot on the bump's flank on its own side.
  const double moved[3] = {15, 20, 0};
  ASSERT_EQ(ES_edit_point(point, moved), 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_GT(r->geometry[3], 25.0);
  EXPECT_LT(r->geometry[3], first);
  EXPECT_NEAR(r->geometry[4], 20.0, 1e-6);
  // The line is normal to the face at its foot.
  int status = 0;
  double uv[2], du[3], dv[3], foot[3];
  ASSERT_EQ(em700p(face, r->geometry + 3, &status, uv, du, dv, foot), 0);
  EXPECT_EQ(status, 1);
  const double d[3] = {r->geometry[3] - r->geometry[0], r->geometry[4] - r->geometry[1], r->geometry[5] - r->geometry[2]};
  EXPECT_NEAR((d[0] * du[0] + d[1] * du[1] + d[2] * du[2]) / std::sqrt(du[0] * du[0] + du[1] * du[1] + du[2] * du[2]),
              0.0, 1e-6);
}

// A foot on the face's surface outside the face is no foot on the face.
TEST_F(AbcPart, NormalLineToAFaceFailsWhereTheFootMissesTheFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  tag_t top = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.face("top"), 2, &top), 0);
  struct Case {
    double x;
    int result;
  };
  for (const Case& c : {Case{50, 0}, Case{150, -1}}) {
    SCOPED_TRACE(c.x);
    RecipeHolder r(0, 0, xy);
    r.Add(ABC_CONSTR_POINT, Point(c.x, 30, 90), 0);
    r.Add(ABC_CONSTR_NORMAL, top, 1);
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), c.result);
    if (c.result == 0) {
      const double expected[6] = {c.x, 30, 90, c.x, 30, 40};
      ExpectNear(r->geometry, expected, 6, 1e-9);
    }
  }
}

TEST_F(AbcPart, NormalLineToADatumPlaneStoresTheFoot) {
  const double o[3] = {0, 0, 5};
  const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal along -y... rows X, Y, Z
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  (void)frame;
  const tag_t side = Plane(o, m);  // z = 5
  const double xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const double origin[3] = {0, 0, 0};
  const tag_t support = Plane(origin, xz);  // the xz plane
  RecipeHolder r(0, 0, support);
  r.Add(ABC_CONSTR_POINT, Point(2, 0, 1), 0);
  r.Add(ABC_CONSTR_NORMAL, side, 1);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  const double expected[6] = {2, 0, 1, 2, 0, 5};
  ExpectNear(r->geometry, expected, 6);
  auto* normal = static_cast<CURVE_ABC_constraint_s*>(r->constraints->tail->value);
  const double foot[3] = {2, 0, 5};
  ExpectNear(normal->help_data + 3, foot, 3);
}

TEST_F(AbcPart, PointOnTheLineGoesAlongItsNormalInThePlane) {
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(4, 0, 0), 0);
  r.Add(ABC_CONSTR_NORMAL, LineEntity(part, 0, 0, 0, 10, 0, 0), 1);
  r->project_all = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  EXPECT_NEAR(r->geometry[0], 4, 1e-9);
  EXPECT_NEAR(r->geometry[3], 4, 1e-9);
  EXPECT_GT(std::fabs(r->geometry[4]), 1e-6);
  EXPECT_NEAR(r->geometry[5], 0, 1e-9);
}

TEST_F(AbcPart, LineLimitsUpToDatumPlanes) {
  const double m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // normal along x
  const double at2[3] = {2, 0, 0}, at12[3] = {12, 0, 0}, atMinus[3] = {-3, 0, 0};
  const tag_t p2 = Plane(at2, m), p12 = Plane(at12, m), pm = Plane(atMinus, m);
  struct Case {
    tag_t start, end;
    double expected[6];
    double values[2];
  };
  for (const Case& c : {Case{p2, p12, {2, 1, 0, 12, 1, 0}, {2, 12}}, Case{pm, p12, {-3, 1, 0, 12, 1, 0}, {-3, 12}}}) {
    RecipeHolder r(0, 0, xy);
    r.AddLocation(0, 0, 1, 0);
    r.AddLocation(1, 5, 1, 0);
    r->limits_enabled = true;
    r->limits[0].option = 1;
    r->limits[0].object = c.start;
    r->limits[1].option = 1;
    r->limits[1].object = c.end;
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
    ExpectNear(r->geometry, c.expected, 6, 1e-7);
    EXPECT_NEAR(r->limits[0].value, c.values[0], 1e-7);
    EXPECT_NEAR(r->limits[1].value, c.values[1], 1e-7);
    EXPECT_EQ(r->limits[0].limit_status, 1);
  }
}

TEST_F(AbcPart, LimitInTheLinesOwnPlaneOverlaps) {
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 0, 1, 0);
  r.AddLocation(1, 5, 1, 0);
  r->limits_enabled = true;
  r->limits[1].option = 1;
  r->limits[1].object = xy;
  const double before[6] = {1, 1, 1, 1, 1, 1};
  std::memcpy(r->geometry, before, sizeof before);
  EXPECT_EQ(ABC_get_solved_geom(r.recipe), 1520021);
  ExpectNear(r->geometry, before, 6);  // restored
}

TEST_F(AbcPart, ArcLimitUpToADatumPlaneTakesTheFirstCrossing) {
  const double m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // normal along x
  const double at[3] = {3, 0, 0};
  const tag_t cut = Plane(at, m);
  RecipeHolder r(1, 1, xy);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 5, 0, 0);  // start on +x, running counter-clockwise
  r->limits_enabled = true;
  r->limits[0].option = 0;
  r->limits[1].option = 1;
  r->limits[1].object = cut;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  double end[3];
  ABC_abc_eval_point_on_arc(r.recipe, r->geometry[4], end, nullptr);
  EXPECT_NEAR(end[0], 3.0, 1e-6);
  EXPECT_NEAR(end[1], 4.0, 1e-6);  // the crossing at +y is reached first
  EXPECT_TRUE(r->limits[1].limit_flag_b);
  const double stored[3] = {3, 4, 0};
  ExpectNear(r->limits[1].limit_point, stored, 3, 1e-6);
}

// The unextended line of a point and a parallel constraint runs a unit
// along the object: a line or a direction.
TEST_F(AbcPart, UnextendedLineAlongALineOrADirection) {
  const double ends[6] = {0, 0, 0, 0, 3, 0};
  const tag_t along[2] = {LineEntity(part, 0, 0, 0, 0, 3, 0), DIRR_create_doubles(part, 1, ends, ends + 3)};
  const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (tag_t object : along) {
    RecipeHolder r(0, 0, xy);
    CURVE_ABC_constraint_s* c[2] = {r.AddLocation(0, 2, 1, 0), r.Add(ABC_CONSTR_PARALLEL_Y, object, 1)};
    double line[6] = {};
    ASSERT_EQ(ABC_get_unextended_line(2, c, nullptr, frame, line), 0);
    const double expected[6] = {2, 1, 0, 2, 2, 0};
    ExpectNear(line, expected, 6);
  }
}

TEST(AbcLimits, UnextendedArcThroughTwoPoints) {
  double arc[6] = {0, M_PI, 0, 0, 0, 5};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double p[3] = {5, 0, 0}, q[3] = {-5, 0, 0}, plane[6] = {0, 0, 0, 0, 0, 1};
  EXPECT_EQ(ABC_get_unextended_arc(arc, matrix, p, q, false, plane, false), 0);
  EXPECT_NEAR(arc[5], 5, 1e-12);
  const double far[3] = {20, 0, 0};
  EXPECT_EQ(ABC_get_unextended_arc(arc, matrix, p, far, false, plane, false), 1);
  EXPECT_EQ(ABC_get_unextended_arc(arc, matrix, p, p, false, plane, false), 1);
}

}  // namespace
}  // namespace abc_tests
