// Planes through points with faces, curves and coordinate systems, solved
// through the exported entry points on millimetre bodies: the plane through
// a point normal to a face at its nearest point, by version.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_constr.h"
#include "datum_constr_solver.h"
#include "docshape/modl.h"
#include "document/es.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "numerics/scale.h"

namespace {

using fixtures::expect_vec;

class SolverPointPlanes : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }
  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t point = 0;
    EXPECT_EQ(ES_create_point(p, &point), 0);
    return point;
  }
  static CONSTR_MNGMT_data_t Record(std::vector<tag_t> tags, int version = 65536) {
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    data.num_geom = data.num_csts = static_cast<int>(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) data.cst_data[i].geom_tag = tags[i];
    data.wb_version = version;
    return data;
  }
  struct Plane {
    double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    MTX3_s matrix{};
    int status = 0, error = -1;
  };
  static Plane Solve(CONSTR_MNGMT_data_t* data) {
    Plane p;
    Vorn::Math::Point3 o;
    Vorn::Math::Vector3 n;
    p.status = CONSTR_MNGMT_plane_evaluate(data, &o, &n, &p.matrix, &p.error);
    p.origin[0] = o.x, p.origin[1] = o.y, p.origin[2] = o.z;
    p.normal[0] = n.x, p.normal[1] = n.y, p.normal[2] = n.z;
    return p;
  }
  // A face and a point with the face's kind and attribute set.
  static CONSTR_MNGMT_data_t FacePoint(tag_t face, tag_t point, int kind, int attribute, int version) {
    CONSTR_MNGMT_data_t r = Record({face, point}, version);
    r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
    r.cst_data[0].cst_type = kind;
    r.cst_data[0].cst_attribute = attribute;
    r.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_POINT;
    r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    r.method_type = 13;
    return r;
  }
};

TEST_F(SolverPointPlanes, NormalToAFaceAtItsNearestPoint) {
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t sphere = OM_ask_object_tag(ball.face("surface"));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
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
    CONSTR_MNGMT_data_t r = FacePoint(c.face, Point(c.at[0], c.at[1], c.at[2]), c.kind, c.attribute, 2048);
    const Plane p = Solve(&r);
    ASSERT_EQ(p.error, 0);
    expect_vec(p.origin, c.origin, 1e-6);
    expect_vec(p.normal, c.normal, 1e-9);
    expect_vec(p.matrix.m + 6, c.normal, 1e-9);
  }
}

TEST_F(SolverPointPlanes, OlderPlanesNormalToAFaceFollowItsUDirection) {
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4));
  const tag_t sphere = OM_ask_object_tag(ball.face("surface"));
  const double at[3] = {3, 1, 2};
  // The face's point and u direction nearest to the point.
  double uv[2], foot[3], du[3], n[3], radii[2];
  ASSERT_EQ(MODL_ask_face_parm(sphere, at, uv), 0);
  ASSERT_EQ(MODL_ask_face_props(sphere, uv, foot, du, n, radii), 0);
  const double length = std::sqrt(fixtures::dot(du, du));
  for (double& c : du) c /= length;
  for (const int version : {1000, 2048}) {
    SCOPED_TRACE(version);
    CONSTR_MNGMT_data_t r = FacePoint(sphere, Point(at[0], at[1], at[2]), CONSTR_MNGMT_CONSTR_PERPENDICULAR, 1, version);
    const Plane p = Solve(&r);
    ASSERT_EQ(p.error, 0);
    // Attribute 1 puts the plane on the face below 2048, through the point from it.
    expect_vec(p.origin, version < 2048 ? foot : at, 1e-6);
    expect_vec(p.normal, n, 1e-9);
    expect_vec(p.matrix.m + 6, n, 1e-9);
    // From 2048 the frame is any one about the normal.
    if (version < 2048) expect_vec(p.matrix.m, du, 1e-9);
  }
}

TEST_F(SolverPointPlanes, TangentToAPlanarFaceIsRefusedUnlessReadFromAnOlderFeature) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  CONSTR_MNGMT_data_t r = FacePoint(top, Point(10, 10, 50), CONSTR_MNGMT_CONSTR_PERPENDICULAR, 0, 65536);
  r.method_type = 11;
  EXPECT_EQ(Solve(&r).error, 670309);
  r.mode = 2;
  r.wb_version = 4095;
  const Plane p = Solve(&r);
  ASSERT_EQ(p.error, 0);
  const double foot[3] = {10, 10, 40}, up[3] = {0, 0, 1};
  expect_vec(p.origin, foot, 1e-6);
  expect_vec(p.normal, up, 1e-9);
}

}  // namespace
