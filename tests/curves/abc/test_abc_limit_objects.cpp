// Limits of lines and arcs up to faces, planes, curves and axes: the curve
// extended to meet them, trimmed and curved faces, the help parameters that
// choose among crossings, the retry against a projected curve.

#include <cmath>
#include <cstring>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/part.h"
#include "kernel_fixtures.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "visual/display.h"

namespace abc_tests {
namespace {

class AbcLimitObjects : public AbcPart {
 protected:
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
    return t;
  }
  tag_t Face(const fixtures::KernelBody& body, const char* name) {
    tag_t t = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(body.face(name)), 2, &t), 0);
    return t;
  }
  // The +x face of a block 10 on a side whose low corner is at (x, y, z).
  tag_t RightFace(double x, double y, double z) {
    fixtures::Placement at;
    at.origin[0] = x, at.origin[1] = y, at.origin[2] = z;
    return Face(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at), "right");
  }
  // The side of a cylinder of radius 10 about z, from z = -5 to 5.
  tag_t CylinderSide() {
    fixtures::Placement at;
    at.origin[2] = -5;
    return Face(fixtures::make_cylinder(10, 10, fixtures::kMillimetre, at), "side");
  }
  tag_t PlaneAtX(double x) {
    const double origin[3] = {x, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    const tag_t t = PLANE_create_doubles(part, 1, origin, frame);
    EXPECT_NE(t, 0u);
    return t;
  }
};

// The face parameters of a point on it.
void FaceParameters(tag_t face, double x, double y, double z, double uv[2]) {
  const double p[3] = {x, y, z};
  int status = 0;
  double du[3], dv[3], foot[3];
  ASSERT_EQ(em700p(face, p, &status, uv, du, dv, foot), 0);
  ASSERT_EQ(status, 1);
}

// A line from (0, 1, 0) to (5, 1, 0) in the xy plane with one end up to an object.
struct LineCase {
  const char* what;
  tag_t object;
  int end;
  double expected[3];
  double value;
};

void SolveLine(tag_t xy, const LineCase& c, double expected_line[6]) {
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 0, 1, 0);
  r.AddLocation(1, 5, 1, 0);
  r->limits_enabled = true;
  r->limits[c.end].option = 1;
  r->limits[c.end].object = c.object;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  ExpectNear(r->geometry, expected_line, 6, 1e-7);
  EXPECT_NEAR(r->limits[c.end].value, c.value, 1e-7);
  EXPECT_EQ(r->limits[c.end].limit_status, 1);
}

TEST_F(AbcLimitObjects, LineEndsExtendToFacesPlanesCurvesAndAxes) {
  const double a[3] = {7, -5, 0}, b[3] = {7, 5, 0};
  const LineCase cases[] = {
      {"a face beyond the end", RightFace(0, -5, -5), 1, {10, 1, 0}, 10},
      {"a plane beyond the end", PlaneAtX(12), 1, {12, 1, 0}, 12},
      {"a curve beyond the end", Line(8, -5, 0, 8, 5, 0), 1, {8, 1, 0}, 8},
      {"a datum axis beyond the end", DAXIS_create_doubles(part, 1, a, b), 1, {7, 1, 0}, 7},
      {"a plane behind the start", PlaneAtX(-3), 0, {-3, 1, 0}, -3},
      {"a curve across the line", Line(2, -5, 0, 2, 5, 0), 0, {2, 1, 0}, 2},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    double line[6] = {0, 1, 0, 5, 1, 0};
    std::memcpy(line + 3 * c.end, c.expected, sizeof c.expected);
    SolveLine(xy, c, line);
  }
}

// The line's extension meets the plane of a face outside the face: no limit.
TEST_F(AbcLimitObjects, FaceTheExtendedLineMissesLimitsNothing) {
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 0, 1, 0);
  r.AddLocation(1, 5, 1, 0);
  r->limits_enabled = true;
  r->limits[1].option = 1;
  r->limits[1].object = RightFace(0, 3, -5);  // y in [3, 13]
  const double before[6] = {1, 1, 1, 2, 2, 2};
  std::memcpy(r->geometry, before, sizeof before);
  EXPECT_EQ(ABC_get_solved_geom(r.recipe), 1520034);
  ExpectNear(r->geometry, before, 6);
}

// The line along y = 6 meets the cylinder side at x = -8 and x = 8: the
// help parameters of the end choose where the line crosses beyond its
// ends, and the parameters found are kept for the next solve. A line that
// crosses the face itself ends there.
TEST_F(AbcLimitObjects, CurvedFaceCrossingsAreChosenByTheHelpParameters) {
  const tag_t side = CylinderSide();
  double left[2], right[2];
  FaceParameters(side, -8, 6, 0, left);
  FaceParameters(side, 8, 6, 0, right);
  struct Case {
    const char* what;
    double x1;  // the line runs from (-2, 6, 0)
    const double* help;
    double end, value;
  } cases[] = {
      {"near the left crossing", 2, left, -8, -6},
      {"near the right crossing", 2, right, 8, 10},
      {"the line crosses the face", 20, left, 8, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecipeHolder r(0, 0, xy);
    r.AddLocation(0, -2, 6, 0);
    r.AddLocation(1, c.x1, 6, 0);
    r->limits_enabled = true;
    r->limits[1].option = 1;
    r->limits[1].object = side;
    r->limits[1].help[0] = c.help[0], r->limits[1].help[1] = c.help[1];
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
    const double line[6] = {-2, 6, 0, c.end, 6, 0};
    ExpectNear(r->geometry, line, 6, 1e-7);
    EXPECT_NEAR(r->limits[1].value, c.value, 1e-7);
    double found[2];
    FaceParameters(side, c.end, 6, 0, found);
    EXPECT_NEAR(r->limits[1].help[0], found[0], 1e-9);
    EXPECT_NEAR(r->limits[1].help[1], found[1], 1e-9);
    ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
    ExpectNear(r->geometry, line, 6, 1e-7);
  }
}

// A curve above the support plane that the line misses is met through its
// projection onto the plane; a face above it is not retried.
TEST_F(AbcLimitObjects, CurvesTheLineMissesAreRetriedProjectedFacesAreNot) {
  double line[6] = {0, 1, 0, 8, 1, 0};
  SolveLine(xy, {"a curve at z = 3", Line(8, -5, 3, 8, 5, 3), 1, {8, 1, 0}, 8}, line);
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 0, 1, 0);
  r.AddLocation(1, 5, 1, 0);
  r->limits_enabled = true;
  r->limits[1].option = 1;
  r->limits[1].object = RightFace(0, -5, 3);  // z in [3, 13]
  EXPECT_EQ(ABC_get_solved_geom(r.recipe), 1520034);
}

// Help points are model points whatever the work coordinate system and the
// work view: the crossing at x = -8 stays chosen.
TEST_F(AbcLimitObjects, HelpPointsStayInModelCoordinates) {
  const double circle[6] = {0, 2 * M_PI, 0, 0, 0, 10}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t round = ARC__create(part, 1, circle, identity);
  const tag_t side = CylinderSide();
  double onSide[2];
  FaceParameters(side, -8, 6, 0, onSide);
  const double onRound[2] = {std::atan2(6.0, -8.0), 0};
  const double moved[3] = {-100, 0, 0}, origin[3] = {0, 0, 0};
  ASSERT_EQ(WCS_set(moved, identity), 0);
  DISP_TEST_set_display(true);
  const double clipping[4] = {-100, 100, -50, 50};
  DISP_TEST_set_view(1, clipping, 2.0);
  DISP_TEST_set_work_view(1);
  for (auto [object, help] : {std::pair{round, onRound}, std::pair{side, static_cast<const double*>(onSide)}}) {
    RecipeHolder r(0, 0, xy);
    r.AddLocation(0, -2, 6, 0);
    r.AddLocation(1, 2, 6, 0);
    r->limits_enabled = true;
    r->limits[1].option = 1;
    r->limits[1].object = object;
    r->limits[1].help[0] = help[0], r->limits[1].help[1] = help[1];
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), 0);
    const double line[6] = {-2, 6, 0, -8, 6, 0};
    ExpectNear(r->geometry, line, 6, 1e-7);
  }
  DISP_TEST_reset();
  ASSERT_EQ(WCS_set(origin, identity), 0);
}

// An arc about the origin starting at (5, 0, 0), counter-clockwise.
struct ArcCase {
  const char* what;
  tag_t start, end;  // limiting objects, 0 for a start at the value
  double start_value;
  double end_point[2];
};

TEST_F(AbcLimitObjects, ArcEndsExtendAlongTheirCircle) {
  const double m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const double at3[3] = {3, 0, 0};
  const tag_t cut = Plane(at3, m);  // a datum plane at x = 3: 53.13 and 306.87 degrees
  const double c100 = 10 * std::cos(100 * M_PI / 180), s100 = 10 * std::sin(100 * M_PI / 180);
  const ArcCase cases[] = {
      {"a face beyond the end", 0, RightFace(-7, 0, -5), 0, {3, 4}},  // x = 3, y in [0, 10]
      {"a curve beyond the end", 0, Line(3, 0, 0, 3, 10, 0), 0, {3, 4}},
      // The first crossing of the datum plane after a start at 30 degrees.
      {"a start by value", 0, cut, 30, {3, 4}},
      // After a start up to a ray at 100 degrees the first crossing comes at 306.87.
      {"a start up to a curve", Line(0, 0, 0, c100, s100, 0), cut, 0, {3, -4}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecipeHolder r(1, 1, xy);
    r.AddLocation(0, 0, 0, 0);
    r.AddLocation(1, 5, 0, 0);
    r->limits_enabled = true;
    r->limits[0].option = c.start ? 1 : 0;
    r->limits[0].object = c.start;
    r->limits[0].value = c.start_value;
    r->limits[1].option = 1;
    r->limits[1].object = c.end;
    r->limits[1].limit_flag_a = false;  // of two crossings, the first reached
    for (int solve = 0; solve < 2; ++solve) {  // the next solve keeps the end
      SCOPED_TRACE(solve);
      ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
      double end[3];
      ABC_abc_eval_point_on_arc(r.recipe, r->geometry[4], end, nullptr);
      EXPECT_NEAR(end[0], c.end_point[0], 1e-6);
      EXPECT_NEAR(end[1], c.end_point[1], 1e-6);
      EXPECT_EQ(r->limits[1].limit_status, 1);
    }
  }
}

}  // namespace
}  // namespace abc_tests
