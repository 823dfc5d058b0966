// Planes through points with faces, curves and coordinate systems, solved
// through the exported entry points on millimetre bodies: the plane through
// a point normal to a face at its nearest point, by version; the plane of a
// planar curve; the plane holding the normal line from a point to a curve or
// surface; the plane through a point normal to a curve; the XY plane of a
// coordinate system.

#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "docshape/modl.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "reckon/curve.h"
#include "shapes/bcurve_general.h"
#include "shapes/csystem.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"

namespace {

using solver_tests::FacePointRecord;
using solver_tests::Plane;
using solver_tests::Point;
using solver_tests::Record;
using solver_tests::SolvePlane;

// Solves planes from a point with a face or curve, or from a single curve or coordinate system,
// and compares them with closed-form answers. Apart from the planar-curve test, which calls its
// solver function directly, the tests fill a constraint record, pass it to SolvePlane and read
// back error, origin, normal and frame. Tables of cases run under SCOPED_TRACE, so a failure names
// its case. The frame is nine doubles stored by rows: X at m, Y at m + 3 and the plane's normal at
// m + 6.
class SolverPointPlanes : public solver_tests::MillimetreUnitsPart {};

TEST_F(SolverPointPlanes, NormalToAFaceAtItsNearestPoint) {
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t sphere = OM_ask_object_tag(ball.face("surface"));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  // The point goes in as at; origin and normal are the expected plane. Points at z = 9 and z = 2
  // share the nearest point (0, 0, 4) on the sphere of radius 4, so attribute 0 gives one plane
  // for both. For the cylinder of radius 5, the point (2, 0, 7) is nearest to (5, 0, 7); attribute
  // 4 takes the opposite (-5, 0, 7) at the same height.
  struct Case {
    const char* what;
    tag_t face;
    int kind, attribute;
    double at[3], origin[3], normal[3];
  } cases[] = {
      // The face's own normal, on whichever side of the face the point lies.
      {"outside", sphere, CONSTR_MNGMT_CONSTR_PERPENDICULAR, 0, {0, 0, 9}, {0, 0, 4}, {0, 0, 1}},
      {"inside", sphere, CONSTR_MNGMT_CONSTR_PERPENDICULAR, 0, {0, 0, 2}, {0, 0, 4}, {0, 0, 1}},
      {"through the point", sphere, CONSTR_MNGMT_CONSTR_PERPENDICULAR, 1, {0, 0, 2}, {0, 0, 2}, {0, 0, 1}},
      // The far side of a sphere, and of a cylinder tangent with attribute 4.
      {"far side of the sphere", sphere, CONSTR_MNGMT_CONSTR_PERPENDICULAR, 2, {0, 0, 9}, {0, 0, -4}, {0, 0, -1}},
      {"far side of the cylinder", side, CONSTR_MNGMT_CONSTR_TANGENT, 4, {2, 0, 7}, {-5, 0, 7}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The version matters for the attribute 1 case: below 2048 that attribute leaves the plane on
    // the face instead of moving it through the point.
    CONSTR_MNGMT_data_t r = FacePointRecord(c.face, Point(c.at[0], c.at[1], c.at[2]), c.kind, c.attribute, 2048);
    const Plane p = SolvePlane(&r, false);
    ASSERT_EQ(p.error, 0);
    EXPECT_VEC_NEAR(p.origin, c.origin, 1e-6);
    EXPECT_VEC_NEAR(p.normal, c.normal, 1e-9);
    EXPECT_VEC_NEAR(p.matrix.m + 6, c.normal, 1e-9);
  }
}

// The point (3, 1, 2) lies about 3.74 from the centre of a sphere of radius 4, so its foot is near
// (3.21, 1.07, 2.14). That gap of about 0.26 is far above the tolerance, which lets the origin
// check tell the foot from the point itself.
TEST_F(SolverPointPlanes, OlderPlanesNormalToAFaceFollowItsUDirection) {
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4));
  const tag_t sphere = OM_ask_object_tag(ball.face("surface"));
  const double at[3] = {3, 1, 2};
  // The face's point and u direction nearest to the point.
  double uv[2], foot[3], du[3], n[3], radii[2];
  // The expected values come from the modeller, not from constants: the first call turns the point
  // into face parameters, and the second evaluates foot, u derivative and normal there. The order
  // matters because uv is the input of the second call.
  ASSERT_EQ(MODL_ask_face_parm(sphere, at, uv), 0);
  ASSERT_EQ(MODL_ask_face_props(sphere, uv, foot, du, n, radii), 0);
  // The u derivative has the length of the parametrisation, while a frame row is a unit vector, so
  // it is scaled before the two are compared. The test point must stay clear of a pole, where this
  // length would be zero.
  const double length = std::sqrt(fixtures::dot(du, du));
  for (double& c : du) c /= length;
  // One version on either side of the switch; 2048 itself already counts as new.
  for (const int version : {1000, 2048}) {
    SCOPED_TRACE(version);
    CONSTR_MNGMT_data_t r =
        FacePointRecord(sphere, Point(at[0], at[1], at[2]), CONSTR_MNGMT_CONSTR_PERPENDICULAR, 1, version);
    const Plane p = SolvePlane(&r, false);
    ASSERT_EQ(p.error, 0);
    // Attribute 1 puts the plane on the face below 2048, through the point from it.
    EXPECT_VEC_NEAR(p.origin, version < 2048 ? foot : at, 1e-6);
    EXPECT_VEC_NEAR(p.normal, n, 1e-9);
    EXPECT_VEC_NEAR(p.matrix.m + 6, n, 1e-9);
    // From 2048 the frame is any one about the normal.
    if (version < 2048) { EXPECT_VEC_NEAR(p.matrix.m, du, 1e-9); }
  }
}

// The point (10, 10, 50) is 10 above the top face at z = 40. The accepted plane lies on the face
// at the point's foot, not through the point.
TEST_F(SolverPointPlanes, TangentToAPlanarFaceIsRefusedUnlessReadFromAnOlderFeature) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  CONSTR_MNGMT_data_t r = FacePointRecord(top, Point(10, 10, 50), CONSTR_MNGMT_CONSTR_PERPENDICULAR, 0, 65536);
  // Method 11 is the tangent row. It is set by hand over a record whose face constraint is
  // perpendicular, so the refusal comes from solving that row with a planar face.
  r.method_type = 11;
  EXPECT_EQ(SolvePlane(&r, false).error, 670309);
  // The same record is solved again with only these two fields changed. They change together, so a
  // failure below may come from either one.
  r.mode = 2;
  r.wb_version = 4095;
  const Plane p = SolvePlane(&r, false);
  ASSERT_EQ(p.error, 0);
  const double foot[3] = {10, 10, 40}, up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(p.origin, foot, 1e-6);
  EXPECT_VEC_NEAR(p.normal, up, 1e-9);
}


// A curve x = 100 t, y = 30 sin(pi t), z = lift sin(pi t)^2 over t in [0, 1].
double g_lift = 0;
// Evaluates the bow at t, adding the first derivative when order is above 0. The lift is read from
// g_lift on each call, so it must be set before a curve is built. With lift 2, t = 0.5 gives (50,
// 30, 2) and t = 0.25 about (25, 21.2, 1): z grows with the square of y, so no plane holds the
// curve. With lift 0 it stays in z = 0.
void bowed(void*, const double* t, void*, int order, double point[3], double derivative[3]) {
  const double s = std::sin(M_PI * *t), c = std::cos(M_PI * *t);
  point[0] = 100 * *t, point[1] = 30 * s, point[2] = g_lift * s * s;
  if (order > 0) derivative[0] = 100, derivative[1] = 30 * M_PI * c, derivative[2] = 2 * M_PI * g_lift * s * c;
}

// Turns an evaluator record into a curve entity and then passes the record to evcrvf, so callers
// hand over a freshly made record and keep only the tag.
tag_t CurveEntity(OZ_CURVE_struct_s* record) {
  const tag_t curve = CURVE__create_from_record(0, record);
  evcrvf(record);
  return curve;
}

TEST_F(SolverPointPlanes, PlaneOfAPlanarCurve) {
  const double r2 = std::sqrt(0.5);
  // The arc's normal is x cross y = (r2, -r2, 0), the value expected for the circle below.
  const double centre[3] = {5, 6, 7}, x[3] = {r2, r2, 0}, y[3] = {0, 0, 1};
  const tag_t circle = CurveEntity(EVC_create_arc(centre, x, y, 20, 0, 2 * M_PI));
  // The flat curve is checked after g_lift has become 2, so its case holds only if the entity took
  // its shape from the callback when it was created.
  g_lift = 0;
  const tag_t flat = CurveEntity(EVC_create_callback_curve(nullptr, bowed, 0, 1, 0));
  g_lift = 2;
  const tag_t twisted = CurveEntity(EVC_create_callback_curve(nullptr, bowed, 0, 1, 0));
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(0, 1, ends);
  ASSERT_TRUE(circle && flat && twisted && line);
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t rim = OM_ask_object_tag(cyl.edge("top circle"));
  // Conics give their centre and axes; a free-form curve some point of its
  // plane and a normal of either sense.
  struct Case {
    // Status and error are separate results: an edge reference outside modelling gives status 1
    // together with error 670305, so status alone does not show that a plane was found.
    const char* what;
    tag_t curve;
    bool display, reverse;
    int status, error;
    bool conic;
    double origin[3], normal[3];
  } cases[] = {
      {"circle", circle, false, false, 1, 0, true, {5, 6, 7}, {r2, -r2, 0}},
      {"circle reversed", circle, false, true, 1, 0, true, {5, 6, 7}, {-r2, r2, 0}},
      {"edge reference within modelling", rim, true, false, 1, 0, true, {0, 0, 20}, {0, 0, 1}},
      {"planar spline", flat, false, false, 1, 0, false, {0, 0, 0}, {0, 0, 1}},
      {"spline in no plane", twisted, false, false, 0, 670309, false, {}, {}},
      {"line", line, false, false, 0, 670309, false, {}, {}},
      {"edge reference outside modelling", rim, false, false, 1, 670305, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::Math::Point3 o;
    Vorn::Math::Vector3 n;
    MTX3_s m{};
    // Starts at a value no case expects, so a call that leaves the error unset fails the check.
    int err = -1;
    EXPECT_EQ(CONSTR_MNGMT_solver_plane_of_planar_curve(c.curve, c.display, c.reverse, &o, &n, &m, &err), c.status);
    EXPECT_EQ(err, c.error);
    if (c.error != 0) continue;
    const double origin[3] = {o.x, o.y, o.z}, normal[3] = {n.x, n.y, n.z};
    EXPECT_VEC_NEAR(m.m + 6, normal, 1e-9);
    if (c.conic) {
      EXPECT_VEC_NEAR(origin, c.origin, 1e-6);
      EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
      if (c.curve == circle) { EXPECT_VEC_NEAR(m.m, x, 1e-12); }  // reversing keeps the X row
    } else {
      EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-9);
      EXPECT_NEAR(origin[2], 0.0, 1e-6);
      // The bow has y = 30 at its middle and y = 0 at both ends.
      EXPECT_GT(origin[1], 1.0);  // inside the bow, not at an end
    }
  }
}


// The point (3, 4, 0) drops onto the line at (3, 0, 0), which gives X = (0, -1, 0) with Y along
// the line. A point already on the circle still has a normal, which crosses to the opposite side
// at (-5, 0, 0); Y is then the tangent at the point, not at that far end. A point on a straight
// line leaves no direction to choose, hence 670309.
TEST_F(SolverPointPlanes, PlaneHoldingTheNormalLineFromAPoint) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(0, 1, ends);
  // Start and end angle, centre, then radius: a full circle of radius 5 about the origin.
  const double arc[6] = {0.0, 2.0 * M_PI, 0.0, 0.0, 0.0, 5.0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = ARC__create(0, 1, arc, identity);
  // Turned a quarter about Z so that the plane's X row differs from the absolute X axis; with an
  // unturned frame the case could not tell the two apart.
  const double tilted[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // X row (0, 1, 0)
  const double at[3] = {0, 0, 0};
  const tag_t plane = DPLANE_create_doubles(0, 1, at, tilted);
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  ASSERT_TRUE(line && circle && plane);
  // X runs along the normal line, Y along the entity; the origin is the line's end.
  struct Case {
    const char* what;
    tag_t target;
    double point[3];
    int error;
    double origin[3], x[3], y[3];
  } cases[] = {
      {"off a line", line, {3, 4, 0}, 0, {3, 0, 0}, {0, -1, 0}, {1, 0, 0}},
      {"on a circle: along its normal", circle, {5, 0, 0}, 0, {-5, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      {"off a datum plane: its X row", plane, {2, 3, 5}, 0, {2, 3, 0}, {0, 0, -1}, {0, 1, 0}},
      {"off a face: its u direction", side, {10, 0, 12}, 0, {5, 0, 12}, {-1, 0, 0}, {0, 1, 0}},
      {"on a straight line: no normal", line, {4, 0, 0}, 670309, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t r = Record({c.target, Point(c.point[0], c.point[1], c.point[2])});
    // The target belongs in the first slot and the point in the second, matching the order of the
    // tags given to Record.
    r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_NORMAL_TARGET;
    r.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_POINT;
    r.cst_data[0].cst_type = r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    const Plane p = SolvePlane(&r, false);
    EXPECT_EQ(p.error, c.error);
    if (c.error != 0) continue;
    EXPECT_VEC_NEAR(p.origin, c.origin, 1e-6);
    EXPECT_VEC_NEAR(p.matrix.m, c.x, 1e-6);
    EXPECT_VEC_NEAR(p.matrix.m + 3, c.y, 1e-6);
    // The normal must complete a right-handed frame, X cross Y. For the line case, (0, -1, 0)
    // cross (1, 0, 0) is (0, 0, 1).
    double z[3] = {c.x[1] * c.y[2] - c.x[2] * c.y[1], c.x[2] * c.y[0] - c.x[0] * c.y[2], c.x[0] * c.y[1] - c.x[1] * c.y[0]};
    EXPECT_VEC_NEAR(p.normal, z, 1e-6);
  }
}

// The plane's normal is the curve's tangent at the place nearest to the point, while its origin
// stays at the point. From (0, 7, 0) the nearest place is (0, 5, 0), with tangent (-1, 0, 0). The
// centre is equally far from the whole circle, so the middle of the parameter range serves: half a
// turn, at (-5, 0, 0), with tangent (0, -1, 0).
TEST_F(SolverPointPlanes, NormalToACurveThroughAPoint) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t rim = OM_ask_object_tag(cyl.edge("top circle"));
  const double arc[6] = {0.0, 2.0 * M_PI, 0.0, 0.0, 0.0, 5.0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = ARC__create(0, 1, arc, identity);
  ASSERT_NE(circle, NULL_TAG);
  struct Case {
    const char* what;
    tag_t curve;
    double point[3];
    int version;
    double normal[3];
    bool either_sense;
  } cases[] = {
      {"off the circle", circle, {0, 7, 0}, 65536, {-1, 0, 0}, false},
      {"at the centre: the middle of the circle", circle, {0, 0, 0}, 32768, {0, -1, 0}, false},
      {"edge reference: its curve", rim, {7, 0, 20}, 65536, {0, 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t r = Record({c.curve, Point(c.point[0], c.point[1], c.point[2])}, c.version);
    r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_CURVE;
    r.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_POINT;
    r.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_PERPENDICULAR;
    r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    const Plane p = SolvePlane(&r, false);
    ASSERT_EQ(p.error, 0);
    EXPECT_VEC_NEAR(p.origin, c.point, 1e-9);
    // Flips the expected normal when either sense is allowed. The sign is read from the Y
    // component, so this works only for cases whose normal has one, as the rim's (0, 1, 0) does.
    const double side = c.either_sense && p.normal[1] < 0 ? -1 : 1;
    const double want[3] = {side * c.normal[0], side * c.normal[1], side * c.normal[2]};
    EXPECT_VEC_NEAR(p.normal, want, 1e-9);
  }
}

TEST_F(SolverPointPlanes, PlaneOfACoordinateSystem) {
  // The axes are deliberately not unit vectors: x cross y is (6, 0, 0), yet the plane's normal
  // must come back as (1, 0, 0).
  const double o[3] = {1, 2, 3}, x[3] = {0, 2, 0}, y[3] = {0, 0, 3};
  const tag_t xform = XFORM_create_doubles(0, 1, o, x, y, 1.0);
  const tag_t smart = CSYSTEM_xform_create(0, 1, xform);
  // The third row, (0, 1, 0), is the normal, unlike the other system's, so mixing up the two
  // systems shows in the normal as well as in the origin.
  const double rows[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  const tag_t fixed = CSYSTEM_create_doubles(0, 1, o, rows);
  ASSERT_TRUE(xform && smart && fixed);
  // The xform moves on; the system that follows it is read from the xform.
  const double shift[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
  // The matrix is stored by rows with the translation in the last column, moving (1, 2, 3) to (11,
  // 22, 33). It must run after both systems exist: the one built on the xform follows the move,
  // and the one built from doubles stays put.
  ASSERT_EQ(XFORM_transform(xform, shift), 0);
  struct Case {
    const char* what;
    tag_t csys;
    double origin[3], normal[3];
  } cases[] = {
      {"following an xform", smart, {11, 22, 33}, {1, 0, 0}},
      {"fixed", fixed, {1, 2, 3}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t r = Record({c.csys});
    r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_CSYS;
    r.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    const Plane p = SolvePlane(&r, false);
    ASSERT_EQ(p.error, 0);
    EXPECT_VEC_NEAR(p.origin, c.origin, 1e-9);
    EXPECT_VEC_NEAR(p.normal, c.normal, 1e-9);
    EXPECT_VEC_NEAR(p.matrix.m + 6, c.normal, 1e-9);
  }
}

}  // namespace
