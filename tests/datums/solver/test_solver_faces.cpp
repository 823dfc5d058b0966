// Face collectors and face axis lines as constraint geometry: the nearest
// face of a collector that admits a tangent plane, a single-face collector
// standing for its face, and planes through the axis line of a cylinder,
// cone or torus; how a line or a face's axis stands to a plane; planes at an
// angle to a face about one of its edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "shapes/curve_entities.h"
#include "shapes/line_face_axis.h"
#include "shapes/plane.h"
#include "vxengine/vx.h"

namespace {

using solver_tests::FaceAngleRecord;
using solver_tests::Plane;
using solver_tests::Point;
using solver_tests::Record;
using solver_tests::SolvePlane;

class SolverFaces : public solver_tests::MillimetreUnitsPart {
 protected:
  tag_t Collector(std::vector<Vorn::FACE_REFERENCE*> faces) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (Vorn::FACE_REFERENCE* f : faces) EXPECT_EQ(SC_collector_add_input(c, OM_ask_object_tag(f)), 0);
    return OM_ask_object_tag(c);
  }

  tag_t SolidFace(int kernel_face) {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &entity), 0);
    return entity;
  }
};

fixtures::Placement At(double x, double y, double z) {
  fixtures::Placement p;
  p.origin[0] = x, p.origin[1] = y, p.origin[2] = z;
  return p;
}

TEST_F(SolverFaces, CollectorPredicates) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t one = Collector({block.face("top")});
  const tag_t two = Collector({block.face("top"), block.face("front")});
  tag_t face = 7;
  EXPECT_TRUE(CONSTR_MNGMT_isFaceCollector(one));
  EXPECT_TRUE(CONSTR_MNGMT_isCollectorHasSingleFace(one, &face));
  EXPECT_EQ(face, OM_ask_object_tag(block.face("top")));
  EXPECT_TRUE(CONSTR_MNGMT_isFaceCollector(two));
  EXPECT_FALSE(CONSTR_MNGMT_isCollectorHasSingleFace(two, &face));
  EXPECT_EQ(face, NULL_TAG);
  EXPECT_EQ(CONSTR_MNGMT__ask_collector_face_count(two), 2);
  EXPECT_FALSE(CONSTR_MNGMT_isFaceCollector(OM_ask_object_tag(block.face("top"))));
  // A collector of one cylinder face stands for it in the tangent row; one
  // of two faces has no single face to be tangent to.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_data_t single = Record({Collector({cyl.face("side")})});
  CONSTR_MNGMT_data_t pair = Record({Collector({cyl.face("side"), cyl.face("top")})});
  Plane p = SolvePlane(&single);
  ASSERT_EQ(p.error, 0);
  EXPECT_EQ(single.method_type, 11);
  EXPECT_NEAR(std::hypot(p.origin[0], p.origin[1]), 5, 1e-6);
  EXPECT_NEAR(p.normal[2], 0, 1e-9);
  EXPECT_EQ(single.cst_data[0].face_tag, OM_ask_object_tag(cyl.face("side")));
  p = SolvePlane(&pair);
  EXPECT_EQ(p.error, 670309);

  // A collector with no item has no face to stand for.
  const tag_t empty = OM_ask_object_tag(Vorn::SC_collectorFactory::object(part));
  try {
    CONSTR_MNGMT_isFaceCollector(empty);
    ADD_FAILURE() << "an empty collector was accepted";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 674604);
  }
}

// Whether a tag is a collector is kept between evaluations until the object
// store changes: a collector deleted between two evaluations no longer
// stands for its face, and the undo that brings it back brings the plane
// back.
TEST_F(SolverFaces, ACollectorDeletedBetweenEvaluationsIsSeen) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t collector = Collector({cyl.face("side")});
  CONSTR_MNGMT_data_t data = Record({collector});
  const Plane before = SolvePlane(&data);
  ASSERT_EQ(before.error, 0);
  EXPECT_NEAR(std::hypot(before.origin[0], before.origin[1]), 5, 1e-6);
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "collector", &error);
  ASSERT_NE(mark, 0);
  OM_delete_object(TAG_ask_pointer_of_tag(collector));
  EXPECT_FALSE(CONSTR_MNGMT_isFaceCollector(collector));
  EXPECT_NE(SolvePlane(&data).error, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "collector"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "collector"), 0);
  EXPECT_TRUE(CONSTR_MNGMT_isFaceCollector(collector));
  const Plane after = SolvePlane(&data);
  ASSERT_EQ(after.error, 0);
  EXPECT_VEC_NEAR(after.origin, before.origin, 1e-12);
  EXPECT_VEC_NEAR(after.normal, before.normal, 1e-12);
}

TEST_F(SolverFaces, TangentPlaneThroughAPointTakesTheNearestFaceThatAdmitsOne) {
  // The point lies inside the big cylinder (no tangent plane through it) and
  // outside the small one further away.
  const fixtures::ReferencedBody big = fixtures::reference_body(fixtures::make_cylinder(20, 30));
  const fixtures::ReferencedBody small =
      fixtures::reference_body(fixtures::make_cylinder(2, 30, fixtures::kMillimetre, At(40, 0, 0)));
  const tag_t collector = Collector({big.face("side"), small.face("side")});
  const tag_t point = Point(1, 0, 5);

  double p1[3] = {1, 0, 5};
  int err = -1;
  Vorn::FACE_REFERENCE* nearest = CONSTR_MNGMT__ask_nearest_collector_face(collector, p1, 0, nullptr, &err, false);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(nearest, big.face("side"));
  const tag_t excluded[2] = {OM_ask_object_tag(big.face("side")), OM_ask_object_tag(small.face("side"))};
  EXPECT_EQ(CONSTR_MNGMT__ask_nearest_collector_face(collector, p1, 1, excluded, &err, false), small.face("side"));
  EXPECT_EQ(CONSTR_MNGMT__ask_nearest_collector_face(collector, p1, 2, excluded, &err, false), nullptr);

  CONSTR_MNGMT_data_t data = Record({point, collector});
  Plane p = SolvePlane(&data);
  ASSERT_EQ(p.error, 0);
  const int t = data.cst_data[0].geom_tag == collector ? 0 : 1;
  EXPECT_EQ(data.cst_data[t].geom_tag, collector);
  EXPECT_EQ(data.cst_data[t].face_tag, OM_ask_object_tag(small.face("side")));
  // The plane passes through the point and touches the small cylinder: its
  // distance from the small axis is the radius.
  const double axis_point[3] = {40, 0, 0};
  double v[3] = {axis_point[0] - p.origin[0], axis_point[1] - p.origin[1], 0};
  EXPECT_NEAR(std::fabs(fixtures::dot(v, p.normal)), 2, 1e-6);
  const double through[3] = {1 - p.origin[0], -p.origin[1], 5 - p.origin[2]};
  EXPECT_NEAR(fixtures::dot(through, p.normal), 0, 1e-6);
}

TEST_F(SolverFaces, NoFaceOfTheCollectorAdmitsATangentPlane) {
  const fixtures::ReferencedBody big = fixtures::reference_body(fixtures::make_cylinder(20, 30));
  const tag_t collector = Collector({big.face("side")});
  CONSTR_MNGMT_data_t data = Record({Point(1, 0, 5), collector});
  Plane p = SolvePlane(&data);
  EXPECT_NE(p.error, 0);
  const int t = data.cst_data[0].geom_tag == collector ? 0 : 1;
  EXPECT_EQ(data.cst_data[t].geom_tag, collector);
  EXPECT_EQ(data.cst_data[t].face_tag, NULL_TAG);
}

TEST_F(SolverFaces, AxisLinesOfFaces) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 20, fixtures::kMillimetre, At(10, 0, 0));
  const fixtures::KernelBody cone = fixtures::make_cone(6, 0.25, 12, fixtures::kMillimetre, At(0, 30, 0));
  const fixtures::KernelBody torus = fixtures::make_torus(12, 3, fixtures::kMillimetre, At(0, 0, 50));
  const fixtures::KernelBody revolved = fixtures::make_revolved(4, 10, fixtures::kMillimetre, At(0, -30, 5));
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  struct Case {
    const char* what;
    int face;
    double start[3], end[3];
  } cases[] = {{"cylinder", cylinder.face("side"), {10, 0, 0}, {10, 0, 20}},
               {"cone", cone.face("surface"), {0, 30, 0}, {0, 30, 12}},
               {"torus", torus.face("surface"), {0, 0, 47}, {0, 0, 53}},
               {"revolved", revolved.face("surface"), {0, -30, 5}, {0, -30, 15}}};
  for (const Case& c : cases) {
    const tag_t face = SolidFace(c.face);
    const tag_t line = LINE_create_face_axis(part, 1, face);
    ASSERT_NE(line, NULL_TAG) << c.what;
    EXPECT_TRUE(LINE_is_axis_line(line)) << c.what;
    EXPECT_TRUE(SO_is_so(line)) << c.what;
    EXPECT_EQ(LINE_ask_face_axis(line), face) << c.what;
    tag_t proto = 0;
    double motion[16];
    LINE_ask_prototype_face_axis(line, &proto, motion);
    EXPECT_EQ(proto, face) << c.what;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(motion[i], i % 5 == 0 ? 1.0 : 0.0) << c.what;
    double ends[6];
    ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
    EXPECT_VEC_NEAR(ends, c.start, 1e-6);
    EXPECT_VEC_NEAR(ends + 3, c.end, 1e-6);
    // Only face axes are axis lines; curves and edges leave them out.
    EXPECT_EQ(CONSTR_MNGMT_is_valid_linear_curve(line, nullptr), 2) << c.what;
    EXPECT_FALSE(CONSTR_MNGMT_is_curve_or_edge(line)) << c.what;
  }
  EXPECT_EQ(CONSTR_MNGMT_ask_face_vx_class(SolidFace(revolved.face("surface"))), 4010);
  // No axis: a plane; no face at all.
  EXPECT_EQ(LINE_create_face_axis(part, 1, SolidFace(block.face("top"))), NULL_TAG);
  EXPECT_EQ(LINE_create_face_axis(part, 1, NULL_TAG), NULL_TAG);
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  const tag_t plain = LINE__create(part, 1, ends);
  EXPECT_FALSE(LINE_is_axis_line(plain));
  EXPECT_EQ(LINE_ask_face_axis(plain), NULL_TAG);
  EXPECT_EQ(CONSTR_MNGMT_is_valid_linear_curve(plain, nullptr), 3);
}

TEST_F(SolverFaces, PlaneThroughAnAxisLineAndItsFace) {
  // The cylinder's point at the start of its parameters lies on +x of its
  // axis, so the plane through the axis and that point is the xz plane.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t line = LINE_create_face_axis(part, 1, OM_ask_object_tag(cyl.face("side")));
  ASSERT_NE(line, NULL_TAG);
  for (const int version : {65536, 4096}) {
    CONSTR_MNGMT_data_t data = Record({line});
    data.wb_version = version;
    Plane p = SolvePlane(&data);
    ASSERT_EQ(p.error, 0) << version;
    const double y[3] = {0, 1, 0};
    EXPECT_NEAR(std::fabs(fixtures::dot(p.normal, y)), 1, 1e-9) << version;
    // The axis midpoint, or below 8192 half way to the face's point.
    const double mid[3] = {0, 0, 10}, halfway[3] = {2.5, 0, 5};
    EXPECT_VEC_NEAR(p.origin, version >= 8192 ? mid : halfway, 1e-6);
  }
}

TEST_F(SolverFaces, PlaneThroughTheAxisOfAFaceWithoutReference) {
  // The frame about the axis is X turned by the smallest rotation of Z onto
  // the axis: for an axis along y, X stays; along x, X goes to -z.
  struct Case {
    const char* what;
    double axis[3], normal[3];
  } cases[] = {
      {"axis along z", {0, 0, 1}, {1, 0, 0}},
      {"axis along y", {0, 1, 0}, {1, 0, 0}},
      {"axis along x", {1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::Placement at;
    for (int i = 0; i < 3; ++i) at.axis[i] = c.axis[i];
    if (c.axis[0] != 0) at.ref[0] = 0, at.ref[1] = 1;
    const fixtures::KernelBody cyl = fixtures::make_cylinder(5, 20, fixtures::kMillimetre, at);
    CONSTR_MNGMT_data_t data = Record({SolidFace(cyl.face("side"))});
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    Vorn::Math::Point3 o;
    Vorn::Math::Vector3 n;
    MTX3_s m;
    int err = -1;
    CONSTR_MNGMT_plane_evaluate(&data, &o, &n, &m, &err);
    ASSERT_EQ(err, 0);
    const double normal[3] = {n.x, n.y, n.z};
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

TEST_F(SolverFaces, PointAndDirectionOfAnObject) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  // The entities the references show.
  const tag_t top = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(block.face("top")));
  const tag_t side = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(cyl.face("side")));
  ASSERT_TRUE(top && side);
  const double ends[6] = {1, 2, 3, 1, 2, 13};
  const tag_t line = LINE__create(part, 1, ends);
  const tag_t point = Point(4, 5, 6);
  struct Case {
    const char* what;
    tag_t tag;
    bool planar;
    double point[3], direction[3];
  } cases[] = {
      {"planar face", top, true, {0, 0, 40}, {0, 0, 1}},
      {"planar face, its frame: a direction in it", top, false, {0, 0, 40}, {1, 0, 0}},
      {"cylinder: no planar face, no axis object", side, false, {0, 0, 0}, {0, 0, 0}},
      {"line: its start and direction", line, false, {1, 2, 3}, {0, 0, 1}},
      {"point: nothing", point, false, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::Math::Point3 p{7, 7, 7};
    Vorn::Math::Vector3 d{7, 7, 7};
    int err = -1;
    CONSTR_MNGMT__askObjectData(c.tag, &p, &d, &err, c.planar);
    EXPECT_EQ(err, 0);
    const double got_d[3] = {d.x, d.y, d.z};
    EXPECT_VEC_NEAR(got_d, c.direction, 1e-9);
    if (c.tag == top) {
      EXPECT_NEAR(p.z, c.point[2], 1e-9);  // some point of the face's plane
    } else {
      const double got_p[3] = {p.x, p.y, p.z};
      EXPECT_VEC_NEAR(got_p, c.point, 1e-9);
    }
  }
  // With no output asked for, only the error is written.
  int err = -1;
  CONSTR_MNGMT__askObjectData(top, nullptr, nullptr, &err, true);
  EXPECT_EQ(err, 0);
  Vorn::Math::Vector3 d{7, 7, 7};
  CONSTR_MNGMT__askObjectData(top, nullptr, &d, nullptr, true);
  EXPECT_NEAR(d.z, 1, 1e-12);
}

TEST_F(SolverFaces, HowALineOrAnAxisStandsToAPlane) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  const tag_t side_ref = OM_ask_object_tag(cyl.face("side"));
  const tag_t side = MOD_UI_disp_entity_of_ref(side_ref);
  auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    return LINE__create(part, 1, ends);
  };
  const tag_t up = line(10, 10, 50, 10, 10, 60);
  const tag_t level = line(0, 0, 50, 10, 0, 50);
  const tag_t slanted = line(0, 0, 50, 10, 0, 60);
  struct Case {
    const char* what;
    tag_t a, b;
    int method, answer;
  } cases[] = {
      {"along the normal", up, top, 9, 0},
      {"parallel to the plane", level, top, 20, 2},
      {"at 45 degrees", slanted, top, 5, 1},
      {"a cylinder's axis along the normal", side, top, 16, 0},
      {"the axis of a cylinder's reference", side_ref, top, 15, 0},
      {"a line for a tangent method: no line read", up, top, 18, 2},
      {"another method", up, top, 3, -2},
      {"no planar face", up, side, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::Math::Point3 p{7, 7, 7};
    Vorn::Math::Vector3 v1{7, 7, 7}, v2{7, 7, 7};
    EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(c.a, c.b, c.method, false,
                                                                                          &p, &v1, &v2),
              c.answer);
    EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(c.a, c.b, c.method, false),
              c.answer);
    if (c.answer < 0) {
      EXPECT_EQ(p.x, 7);  // nothing written
      continue;
    }
    EXPECT_NEAR(v2.z, 1, 1e-12);
    if (c.a == up && c.method != 18) {
      const double mid[3] = {10, 10, 55}, got[3] = {p.x, p.y, p.z};
      EXPECT_VEC_NEAR(got, mid, 1e-9);
    }
  }
  // Entities read through their references.
  const tag_t top_face = MOD_UI_disp_entity_of_ref(top);
  EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(side, top_face, 16, true), 0);
  // From a plane's constraint record: the line slot is the coincident one.
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 1, origin, frame);
  ASSERT_NE(plane, NULL_TAG);
  CONSTR_MNGMT_data_t data = Record({top, slanted});
  data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
  data.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  data.method_type = 9;
  std::copy(frame, frame + 9, data.root_matrix);
  ASSERT_EQ(PLANE__set_data(plane, &data), 0);
  EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(plane), 1);
  EXPECT_EQ(CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(up), -1);  // no plane
}

TEST_F(SolverFaces, AxisLineFollowsItsFaceAndRoundTripsThroughThePartFile) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 20);
  const tag_t face = SolidFace(cylinder.face("side"));
  const tag_t line = LINE_create_face_axis(part, 1, face);
  ASSERT_NE(line, NULL_TAG);
  // Moved by hand, the line goes back onto the axis when evaluated.
  const double off[6] = {1, 1, 1, 2, 2, 2};
  ASSERT_EQ(LINE_set_end_points(line, off), 0);
  ASSERT_EQ(SO_evaluate(line), 0);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  const double top[3] = {0, 0, 20};
  EXPECT_VEC_NEAR(ends + 3, top, 1e-6);

  const std::string path = ::testing::TempDir() + "/axis-line-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  int axis_lines = 0;
  std::vector<int> read_bodies;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const tag_t t = OM_ask_object_tag(o);
    if (!RM_is_entity(t)) continue;
    if (LINE_is_axis_line(t)) {
      ++axis_lines;
      EXPECT_NE(LINE_ask_face_axis(t), NULL_TAG);
      EXPECT_NE(LINE_ask_face_axis(t), face);
    }
    int body = 0;
    if (RM_ask_entity_type(t) == RM_type_solid && ES_solid_is_a_face(t) &&
        VX_FACE_ask_body(static_cast<int>(ES_solid_ask_kernvex_tag(t)), &body) == 0)
      read_bodies.push_back(body);
  }
  // The bodies the read brought back are this test's to delete; what the read
  // logged for update is evaluated first, while their faces are there.
  EXPECT_EQ(UPDATE_do_update(), 0);
  if (!read_bodies.empty()) VX_ENTITY_delete(static_cast<int>(read_bodies.size()), read_bodies.data());
  EXPECT_EQ(axis_lines, 1);
}

TEST_F(SolverFaces, AngleToAFaceAboutOneOfItsEdges) {
  // The axis runs against the edge's fin on the face, so at 30 degrees the
  // plane's normal leans from the face's normal towards the face, whichever
  // edge; the second attribute turns axis and normal over.
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double c = std::cos(M_PI / 6), s = 0.5;
  struct Case {
    const char* face;
    const char* edge;
    int attr2;
    double normal[3];
  } cases[] = {
      {"top", "top front", 0, {0, s, c}},
      {"top", "top back", 0, {0, -s, c}},
      {"top", "top left", 0, {s, 0, c}},
      {"front", "top front", 0, {0, -c, -s}},
      {"top", "top front", 1, {0, s, -c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.face) + " / " + k.edge + (k.attr2 ? ", turned" : ""));
    CONSTR_MNGMT_data_t data =
        FaceAngleRecord(OM_ask_object_tag(block.face(k.face)), OM_ask_object_tag(block.edge(k.edge)), 30, k.attr2);
    const Plane p = SolvePlane(&data, false);
    ASSERT_EQ(p.error, 0);
    EXPECT_VEC_NEAR(p.normal, k.normal, 1e-9);
  }
  // A round face is no plane to turn from: its error ends the routine.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_data_t round =
      FaceAngleRecord(OM_ask_object_tag(cyl.face("side")), OM_ask_object_tag(cyl.edge("seam")), 30);
  EXPECT_EQ(SolvePlane(&round, false).error, 670321);
}

}  // namespace
