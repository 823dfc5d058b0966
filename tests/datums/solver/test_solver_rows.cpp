// Rule rows of the solver solved end to end through the exported entry
// points, on millimetre blocks, cylinders, spheres, points, lines and datum
// axes, with closed-form answers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "numerics/scale.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/plane.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "shapes/xform.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vxengine/vx.h"

namespace {

using solver_tests::Axis;
using solver_tests::Plane;
using solver_tests::Point;
using solver_tests::Record;
using solver_tests::SolveAxis;
using solver_tests::SolvePlane;

class SolverRows : public solver_tests::MillimetreUnitsPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetreUnitsPart::SetUp());
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }

  tag_t Face(const char* name) { return OM_ask_object_tag(block.face(name)); }
  tag_t Edge(const char* name) { return OM_ask_object_tag(block.edge(name)); }

  fixtures::ReferencedBody block;
};

TEST_F(SolverRows, PointRows) {
  const tag_t a = Point(1, 2, 3), b = Point(11, 2, 3), c = Point(1, 12, 3);

  CONSTR_MNGMT_data_t one = Record({a});
  Plane p = SolvePlane(&one);
  EXPECT_EQ(one.method_type, 23);
  ASSERT_EQ(p.error, 0);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(p.normal, up, 1e-9);
  // Attribute 1 turns the plane to the Y axis; 3 is no solution yet.
  one.cst_data[0].cst_attribute = 1;
  p = SolvePlane(&one, false);
  const double y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(p.normal, y, 1e-9);
  one.cst_data[0].cst_attribute = 3;
  p = SolvePlane(&one, false);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.error, 670309);

  CONSTR_MNGMT_data_t two = Record({a, b});
  p = SolvePlane(&two);
  EXPECT_EQ(two.method_type, 24);
  ASSERT_EQ(p.error, 0);
  const double x[3] = {1, 0, 0}, from_a[3] = {1, 2, 3};
  EXPECT_VEC_NEAR(p.normal, x, 1e-9);
  EXPECT_VEC_NEAR(p.origin, from_a, 1e-9);
  // The alternate passes through the second point, looking back.
  two.cst_data[0].cst_attribute = 1;
  p = SolvePlane(&two, false);
  const double minus_x[3] = {-1, 0, 0}, at_b[3] = {11, 2, 3};
  EXPECT_VEC_NEAR(p.normal, minus_x, 1e-9);
  EXPECT_VEC_NEAR(p.origin, at_b, 1e-9);

  CONSTR_MNGMT_data_t three = Record({a, b, c});
  p = SolvePlane(&three);
  EXPECT_EQ(three.method_type, 25);
  ASSERT_EQ(p.error, 0);
  EXPECT_NEAR(std::fabs(p.normal[2]), 1, 1e-12);
  EXPECT_NEAR(p.origin[2], 3, 1e-12);
  CONSTR_MNGMT_data_t line = Record({a, b, Point(21, 2, 3)});
  p = SolvePlane(&line);
  EXPECT_EQ(p.error, 670293);  // collinear: the routine's code stands beside a solved status
  EXPECT_EQ(p.status, 1);
}

TEST_F(SolverRows, SmartPointsCarryTheirOwnNormals) {
  const double ends[6] = {0, 0, 0, 0, 10, 0};
  const tag_t line = LINE__create(0, 1, ends);
  const tag_t on_line = POINT_create_on_curve(0, 1, line, SCALAR_create_double(0, 1, 0.3, 0));
  const tag_t uv[2] = {SCALAR_create_double(0, 1, 0.5, 0), SCALAR_create_double(0, 1, 0.5, 0)};
  const tag_t on_top = POINT_create_on_surf(0, 1, Face("top"), uv[0], uv[1]);
  const double o[3] = {50, 0, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  const tag_t turn = XFORM_create_doubles(0, 1, o, x, y, 1.0);
  const tag_t copy = POINT_create_extract(0, 3, on_line, turn);
  ASSERT_NE(on_line, 0u);
  ASSERT_NE(on_top, 0u);
  ASSERT_NE(copy, 0u);
  const struct {
    const char* what;
    tag_t point;
    int version;
    std::vector<double> normal, origin;
  } cases[] = {
      {"on a line: its tangent", on_line, 65536, {0, 1, 0}, {0, 3, 0}},
      {"on the top face: its normal", on_top, 65536, {0, 0, 1}, {50, 30, 40}},
      {"a turned copy: the turned tangent", copy, 65536, {-1, 0, 0}, {47, 0, 0}},
      {"a copy before the version that follows copies", copy, 4096, {0, 0, 1}, {47, 0, 0}},
      {"a free point", Point(1, 2, 3), 65536, {0, 0, 1}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t one = Record({c.point}, c.version);
    const Plane p = SolvePlane(&one);
    ASSERT_EQ(p.error, 0);
    EXPECT_VEC_NEAR(p.normal, c.normal.data(), 1e-9);
    EXPECT_VEC_NEAR(p.origin, c.origin.data(), 1e-9);
    // Points that carry their own normal offer no axis alternates.
    int count = -1;
    CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
    CONSTR_MNGMT_plane_ask_alt_constraints(&one, &count, alternates);
    EXPECT_EQ(count, POINT_is_on_curve(c.point) || POINT_is_on_surface(c.point) ? 0 : 2);
  }
}

TEST_F(SolverRows, VersionsChooseTheTable) {
  const tag_t a = Point(0, 0, 0), b = Point(5, 0, 0), c = Point(0, 5, 0);
  CONSTR_MNGMT_data_t three = Record({a, b, c}, 1000);
  CONSTR_MNGMT_plane_ask_constraint(&three);
  EXPECT_EQ(three.method_type, 25);
  EXPECT_EQ(SolvePlane(&three, false).error, 0);
  // The older table has no row for two points: unsolved with constraints,
  // though a row of two geometries that holds a point may still complete it.
  CONSTR_MNGMT_data_t two = Record({a, b}, 1000);
  for (int i = 0; i < 2; ++i) two.cst_data[i].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  Plane p = SolvePlane(&two, false);
  EXPECT_EQ(p.error, 670309);
  EXPECT_EQ(p.status, 0);
  CONSTR_MNGMT_data_t one = Record({a}, 1000);
  one.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  p = SolvePlane(&one, false);
  EXPECT_EQ(p.error, 670309);
  EXPECT_EQ(p.status, 0);
}

TEST_F(SolverRows, OffsetAndCentrePlanesOfABlock) {
  CONSTR_MNGMT_data_t offset = Record({Face("top")});
  CONSTR_MNGMT_plane_ask_constraint(&offset);
  EXPECT_EQ(offset.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_DISTANCE);
  EXPECT_EQ(offset.method_type, 19);
  offset.cst_data[0].cst_value = 5;
  Plane p = SolvePlane(&offset, false);
  ASSERT_EQ(p.error, 0);
  EXPECT_NEAR(p.origin[2], 45, 1e-9);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(p.normal, up, 1e-9);
  // The reverse side lies against the face normal; flip reverses the normal only.
  offset.cst_data[0].cst_attribute = 1;
  offset.flip = true;
  p = SolvePlane(&offset, false);
  EXPECT_NEAR(p.origin[2], 35, 1e-9);
  const double down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(p.normal, down, 1e-9);
  EXPECT_TRUE(offset.flip);

  CONSTR_MNGMT_data_t centre = Record({Face("top"), Face("bottom")});
  CONSTR_MNGMT_plane_ask_constraint(&centre);
  EXPECT_EQ(centre.method_type, 10);
  p = SolvePlane(&centre, false);
  ASSERT_EQ(p.error, 0);
  EXPECT_NEAR(p.origin[2], 20, 1e-9);
  EXPECT_NEAR(std::fabs(p.normal[2]), 1, 1e-12);
  // Parallel faces offer no alternate centre plane, crossing ones one.
  CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
  int count = -1;
  CONSTR_MNGMT_plane_ask_alt_constraints(&centre, &count, alternates);
  EXPECT_EQ(count, 0);
  CONSTR_MNGMT_data_t crossing = Record({Face("top"), Face("right")});
  CONSTR_MNGMT_plane_ask_constraint(&crossing);
  CONSTR_MNGMT_plane_ask_alt_constraints(&crossing, &count, alternates);
  EXPECT_EQ(count, 1);
  // The centre of two crossing faces bisects them.
  p = SolvePlane(&crossing, false);
  ASSERT_EQ(p.error, 0);
  EXPECT_NEAR(std::fabs(p.normal[0]), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(std::fabs(p.normal[2]), std::sqrt(0.5), 1e-9);
}

TEST_F(SolverRows, LinesAndPoints) {
  // Two edges of the top face that meet at a corner.
  CONSTR_MNGMT_data_t edges = Record({Edge("top front"), Edge("top left")});
  Plane p = SolvePlane(&edges);
  EXPECT_EQ(edges.method_type, 27);
  ASSERT_EQ(p.error, 0);
  // Through the first edge, perpendicular to the top face.
  EXPECT_NEAR(std::fabs(p.normal[1]), 1, 1e-9);
  EXPECT_NEAR(p.origin[1], 0, 1e-9);

  // A line with a point on it: the plane through both fails, and the row
  // retries normal to the line through the point.
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  CONSTR_MNGMT_data_t on_line = Record({line, Point(4, 0, 0)});
  p = SolvePlane(&on_line);
  EXPECT_EQ(on_line.method_type, 28);
  ASSERT_EQ(p.error, 0);
  const double x[3] = {1, 0, 0}, at[3] = {4, 0, 0};
  EXPECT_VEC_NEAR(p.normal, x, 1e-9);
  EXPECT_VEC_NEAR(p.origin, at, 1e-9);

  // The point moves onto the edge; total 0 is the edge's full length.
  const tag_t edge = static_cast<tag_t>(block.kernel.edge("top front"));
  double q[3] = {50, -5, 45}, length = -1, ratio = -1;
  CONSTR_MNGMT__ask_curve_parameter(edge, q, &length, &ratio);
  const double middle[3] = {50, 0, 40};
  EXPECT_VEC_NEAR(q, middle, 1e-9);
  EXPECT_NEAR(length, 50, 1e-6);
  EXPECT_NEAR(ratio, 0.5, 1e-9);
  double end[3] = {50, 0, 40};
  CONSTR_MNGMT__ask_curve_parameter(edge, end, 0.0, &length, &ratio);
  EXPECT_NEAR(ratio, 0.5, 1e-9);
  CONSTR_MNGMT__ask_curve_parameter(edge, end, 200.0, &length, &ratio);
  EXPECT_NEAR(ratio, 0.25, 1e-9);
  CONSTR_MNGMT__ask_curve_parameter(NULL_TAG, end, &length, &ratio);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ratio, 0);
}

TEST_F(SolverRows, FaceRowsByVersion) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  CONSTR_MNGMT_data_t now = Record({side}, 3000);
  CONSTR_MNGMT_plane_ask_constraint(&now);
  EXPECT_EQ(now.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_TANGENT);
  EXPECT_EQ(now.method_type, 11);
  CONSTR_MNGMT_data_t old = Record({side}, 1000);
  CONSTR_MNGMT_plane_ask_constraint(&old);
  EXPECT_EQ(old.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
  EXPECT_EQ(old.method_type, 2);
  // The tangent plane touches the cylinder: 5 mm from its axis.
  Plane p = SolvePlane(&now, false);
  ASSERT_EQ(p.error, 0);
  EXPECT_NEAR(std::hypot(p.origin[0], p.origin[1]), 5, 1e-6);
  EXPECT_NEAR(p.normal[2], 0, 1e-9);
}

TEST_F(SolverRows, AxisRows) {
  const tag_t a = Point(1, 2, 3), b = Point(1, 2, 13);
  CONSTR_MNGMT_data_t two = Record({a, b});
  two.num_csts = 0;
  Axis x = SolveAxis(&two);
  ASSERT_EQ(x.error, 0);
  const double pa[3] = {1, 2, 3}, pb[3] = {1, 2, 13};
  EXPECT_VEC_NEAR(x.start, pa, 1e-9);
  EXPECT_VEC_NEAR(x.end, pb, 1e-9);
  // The first attribute swaps the ends; flip swaps them back.
  two.cst_data[0].cst_attribute = 1;
  x = SolveAxis(&two, false);
  EXPECT_VEC_NEAR(x.start, pb, 1e-9);
  two.flip = true;
  x = SolveAxis(&two, false);
  EXPECT_VEC_NEAR(x.start, pa, 1e-9);
  CONSTR_MNGMT_data_t close = Record({a, Point(1, 2, 3 + 5e-8)});
  close.num_csts = 0;
  EXPECT_EQ(SolveAxis(&close).error, 670302);

  // Along a datum axis; along a cylinder's axis.
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 7};
  const tag_t axis = DAXIS_create_doubles(part, 1, s, e);
  CONSTR_MNGMT_data_t along = Record({axis});
  along.num_csts = 0;
  x = SolveAxis(&along);
  EXPECT_EQ(along.method_type, 26);
  ASSERT_EQ(x.error, 0);
  EXPECT_VEC_NEAR(x.end, e, 1e-9);
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_data_t face = Record({OM_ask_object_tag(cyl.face("side"))});
  face.num_csts = 0;
  x = SolveAxis(&face);
  ASSERT_EQ(x.error, 0);
  EXPECT_NEAR(std::hypot(x.start[0], x.start[1]), 0, 1e-6);
  EXPECT_NEAR(std::fabs(x.end[2] - x.start[2]), 1, 1e-6);

  // Two faces meet in an axis; a plane object alone makes no axis (a plane
  // beside a face could still define one).
  CONSTR_MNGMT_data_t faces = Record({Face("top"), Face("front")});
  faces.num_csts = 0;
  x = SolveAxis(&faces);
  ASSERT_EQ(x.error, 0);
  EXPECT_NEAR(x.start[2], 40, 1e-6);
  EXPECT_NEAR(x.start[1], 0, 1e-6);
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONSTR_MNGMT_data_t plane = Record({PLANE_create_doubles(part, 1, o, frame)});
  plane.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  x = SolveAxis(&plane, false);
  EXPECT_EQ(x.error, 670309);
  EXPECT_EQ(x.status, 0);
}

// The axis through a point normal to a face runs along the face's normal at
// the point nearest to it. Once the face's body is gone the reference has no
// face: within modelling that is raised (671387); outside it the direction
// stays zero and the axis has none (671238).
TEST_F(SolverRows, AnAxisNormalToAFaceWhoseBodyIsGone) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t point = Point(10, 0, 5);
  CONSTR_MNGMT_data_t records[2] = {Record({point, OM_ask_object_tag(cyl.face("side"))}),
                                    Record({point, OM_ask_object_tag(cyl.face("top"))})};
  const double side_end[3] = {11, 0, 5}, top_end[3] = {10, 0, 6};
  const double* ends[2] = {side_end, top_end};
  for (CONSTR_MNGMT_data_t& data : records) data.num_csts = 0;
  for (int i = 0; i < 2; ++i)
    for (const bool within : {false, true}) {
      SCOPED_TRACE(std::to_string(i) + (within ? " within modelling" : ""));
      CONSTR_MNGMT_data_t data = records[i];
      data.within_modeling = within;
      const Axis x = SolveAxis(&data);
      ASSERT_EQ(x.error, 0);
      const double start[3] = {10, 0, 5};
      EXPECT_VEC_NEAR(x.start, start, 1e-9);
      EXPECT_VEC_NEAR(x.end, ends[i], 1e-9);
      records[i] = data;
    }
  int body = cyl.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  for (CONSTR_MNGMT_data_t& data : records) {
    data.within_modeling = false;
    EXPECT_EQ(SolveAxis(&data, false).error, 671238);
    data.within_modeling = true;
    int raised = 0;
    try {
      SolveAxis(&data, false);
    } catch (const Vorn::Error::Exception& e) {
      raised = e.askCode();
      e.endHandling();
    }
    EXPECT_EQ(raised, 671387);
  }
}

TEST_F(SolverRows, EdgesOfASuppressedFeatureAreRefused) {
  // The block's feature and a datum axis feature: while one is suppressed, its
  // edge is no line to solve with (670178), and it is one again afterwards.
  Vorn::FEATURE_RECORD* maker = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &maker), 0);
  FREC_set_body_eid(maker, block.body_entity);
  ASSERT_EQ(CM_include_frec(maker, false), 0);
  Vorn::FEATURE_RECORD* axis_feature = nullptr;
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 7};
  Vorn::EDGE_REFERENCE* axis =
      fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, s, e, &axis_feature);
  struct Case {
    const char* what;
    tag_t geometry;
    Vorn::FEATURE_RECORD* feature;
  } cases[] = {
      {"solid edge", Edge("top front"), maker},
      {"datum axis", OM_ask_object_tag(axis), axis_feature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int suppressed : {0, 1, 0}) {
      SCOPED_TRACE(suppressed);
      SUP_set_suppress_frec(c.feature, suppressed);
      const int want = suppressed ? 670178 : 0;
      Vorn::Math::Point3 a, b;
      Vorn::Math::Vector3 d;
      int kind = 0, err = -1;
      CONSTR_MNGMT__get_linear_geometry(c.geometry, &a, &b, &d, &kind, &err);
      EXPECT_EQ(err, want);
      // The plane through the line (method 2) reads the edge's line.
      CONSTR_MNGMT_data_t through = Record({c.geometry});
      through.method_type = 2;
      EXPECT_EQ(SolvePlane(&through).error, want);
    }
  }
}

TEST_F(SolverRows, ListsFiltersAndRefusals) {
  CONSTR_MNGMT_data_t empty = Record({});
  EXPECT_EQ(CONSTR_MNGMT_plane_ask_filter(&empty, CONSTR_MNGMT_CONSTR_PERPENDICULAR), 14);
  EXPECT_EQ(CONSTR_MNGMT_plane_ask_filter(&empty, CONSTR_MNGMT_CONSTR_COINCIDENT), 63);
  EXPECT_EQ(CONSTR_MNGMT_axis_ask_filter(&empty, -1), 63);
  int kinds[CONSTR_MNGMT_MAX_ALTERNATES], count = 0;
  EXPECT_EQ(CONSTR_MNGMT_plane_ask_valid_constraints(&empty, &count, kinds), 1);
  EXPECT_EQ(count, 7);
  CONSTR_MNGMT_data_t two = Record({Point(0, 0, 0), Point(1, 0, 0)});
  EXPECT_EQ(CONSTR_MNGMT_axis_ask_valid_constraints(&two, &count, kinds), 1);
  EXPECT_EQ(count, 0);

  // A kind outside 0..7 among the constraints in use is refused; beyond them it is ignored.
  CONSTR_MNGMT_data_t bad = Record({Point(0, 0, 0)});
  bad.cst_data[0].cst_type = 9;
  EXPECT_EQ(SolvePlane(&bad, false).status, -1);
  bad.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  bad.cst_data[1].cst_type = -2;
  EXPECT_EQ(SolvePlane(&bad, false).error, 0);
  // A record that no row takes and that holds no constraints returns the stored frame.
  CONSTR_MNGMT_data_t none = Record({});
  none.old_origin[2] = 99;
  none.old_normal[1] = 1;
  Plane p = SolvePlane(&none, false);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.origin[2], 99);
  // A null geometry gives 670309 for a plane and 674297 for an axis.
  CONSTR_MNGMT_data_t missing = Record({0});
  missing.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  EXPECT_EQ(SolvePlane(&missing, false).error, 670309);
  EXPECT_EQ(SolveAxis(&missing, false).error, 674297);
}

}  // namespace

namespace {

class SolverMethods : public SolverRows {};

TEST_F(SolverMethods, MethodsOfASelection) {
  // A line and a planar face: at an angle first, then the two variants.
  int count = 0;
  int* methods = nullptr;
  const tag_t pair[2] = {Edge("top front"), Face("front")};
  CONSTR_MNGMT_plane_ask_methods(2, pair, 0, 1, &count, &methods);
  ASSERT_GE(count, 3);
  EXPECT_EQ(methods[0], 20);
  EXPECT_EQ(methods[1], 9);
  EXPECT_EQ(methods[2], 5);
  SM_free(methods);
  CONSTR_MNGMT_plane_ask_methods(0, nullptr, 0, 1, &count, &methods);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(methods, nullptr);

  // Three points with method 25 are three coincident points.
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.method_type = 25;
  const tag_t points[3] = {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
  CONSTR_MNGMT_plane_set_geometry(3, points, &data);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data.cst_data[i].geom_type, CONSTR_MNGMT_GEOM_POINT);
    EXPECT_EQ(data.cst_data[i].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
  }
  // A cylinder and a planar face with method 17.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_init_data(&data);
  data.method_type = 17;
  data.wb_version = 65536;
  const tag_t faces[2] = {OM_ask_object_tag(cyl.face("side")), Face("front")};
  CONSTR_MNGMT_plane_set_geometry(2, faces, &data);
  EXPECT_EQ(data.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_TANGENT);
  EXPECT_EQ(data.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
}

}  // namespace
