// Datum planes through a line at an angle to a planar face, on millimetre fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "datums/datum_angle_planes.h"
#include "foundry/errors.h"
#include "numerics/mtx3.h"
#include "plane_method_fixture.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "featurebase/ref_data.h"
#include "vxengine/vx.h"

namespace {

using namespace plane_tests;
using Vorn::CM_reference;

// Checks planes laid through a straight edge or a cylinder's axis at an angle to a planar face.
// get_angle_plane_init_csys supplies the frame at angle zero, and turned_normal turns its Z row to
// give the normal that the calculate functions are expected to return. Expected directions thus
// follow the sense that the initial frame chose for the line, and that frame has to be obtained
// before any expectation is built. Refusals arrive through the error argument, while missing
// parents raise an exception. Only the cylinder update gives its record an existing plane, because
// its result depends on the current normal.
constexpr double kPi = 3.14159265358979323846;

// The initial frame turned right-handed about X by the angle: the normal
// cos(a) Z - sin(a) Y.
void turned_normal(const double* frame0, double degrees, double out[3]) {
  // The sine and cosine functions take radians.
  const double a = degrees * kPi / 180.0;
  // Frames hold X, Y and Z as rows, so Y starts at index 3 and Z at 6. With the standard axes, 30
  // degrees gives (0, -0.5, 0.866) and 90 degrees gives -Y.
  for (int i = 0; i < 3; ++i) out[i] = std::cos(a) * frame0[6 + i] - std::sin(a) * frame0[3 + i];
}

class DatumAnglePlanes : public PlaneMethodTest {
 protected:
  // Builds a record of parameter class P whose method object is of class M. Attribute ids are
  // taken from M, so one body serves both the edge and the axis method.
  template <class P, class M>
  MethodRecord<M> LinePlane(const char* type, CM_reference* line, Vorn::FACE_REFERENCE* face, const char* angle,
                            short dir_type) {
    auto r = Method<P, M>(type, dir_type);
    OM_set_pointer(r.method, M::edge_refAttId, line);
    OM_set_pointer(r.method, M::face_refAttId, face);
    OM_set_pointer(r.method, M::angleAttId, Exp(angle));
    return r;
  }
  // The cylinder method has its own attributes for the two faces: cyl supplies the axis to turn
  // about, face the plane from which the angle is measured.
  MethodRecord<Vorn::CYL_ANG_DPLANE_XFORM_PARMS> CylPlane(Vorn::FACE_REFERENCE* cyl, Vorn::FACE_REFERENCE* face,
                                                          const char* angle, short dir_type,
                                                          unsigned char algo_version = 0) {
    using M = Vorn::CYL_ANG_DPLANE_XFORM_PARMS;
    auto r = Method<Vorn::CYL_ANGLE_DPLANE_PARMS, M>("CYL_ANGLE_DATUM_PLANE", dir_type, algo_version);
    OM_set_pointer(r.method, M::cyl_frefAttId, cyl);
    OM_set_pointer(r.method, M::ang_frefAttId, face);
    OM_set_pointer(r.method, M::angleAttId, Exp(angle));
    return r;
  }
};

TEST_F(DatumAnglePlanes, InitialFrameOfAnEdgeAndAFace) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  double origin[3], frame[9];
  int error = -1;
  get_angle_plane_init_csys(block.edge("top front"), block.face("top"), origin, frame, &error);
  ASSERT_EQ(error, 0);
  // The middle of the edge, not its start; X along the edge, Z the face normal.
  const double middle[3] = {50, 0, 40}, up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(origin, middle, 1e-9);
  // Either sense along the edge is accepted.
  EXPECT_NEAR(std::fabs(frame[0]), 1.0, 1e-12);
  expect_frame(frame, up);
}

TEST_F(DatumAnglePlanes, EdgeAndAxisPlanesTurnByTheAngle) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  double origin0[3], frame0[9];
  int error = 0;
  // One baseline serves all the cases, since they share the same edge and face; the edge and axis
  // methods must both agree with it.
  get_angle_plane_init_csys(block.edge("top front"), block.face("top"), origin0, frame0, &error);
  ASSERT_EQ(error, 0);

  struct Case {
    double angle;
    short dir_type;
    bool axis_method;
  };
  // Zero must reproduce the initial normal, -45 turns the other way, and dir_type 2 reverses the
  // normal after the turn.
  const Case cases[] = {{0, 1, false},  {90, 1, false}, {30, 1, false}, {-45, 1, false},
                        {30, 2, false}, {0, 1, true},   {60, 1, true},  {60, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " deg, dir_type " << c.dir_type << (c.axis_method ? " axis" : ""));
    char text[32];
    std::snprintf(text, sizeof text, "%g", c.angle);
    // The two branches yield different MethodRecord types, so each takes the record pointer out.
    // It outlives the temporary, which merely holds pointers.
    Vorn::FEATURE_RECORD* record =
        c.axis_method ? LinePlane<Vorn::AXIS_ANGLE_DPLANE_PARMS, Vorn::AXI_ANG_DPLANE_XFORM_PARMS>(
                            "AXIS_ANGLE_DATUM_PLANE", block.edge("top front"), block.face("top"), text, c.dir_type)
                            .record
                      : LinePlane<Vorn::EDGE_ANGLE_DPLANE_PARMS, Vorn::EDGE_ANG_DPLANE_XFORM_PARMS>(
                            "EDGE_ANGLE_DATUM_PLANE", block.edge("top front"), block.face("top"), text, c.dir_type)
                            .record;
    double origin[3], normal[3], frame[9];
    // Reset for each case, so a zero left by an earlier call cannot pass for success.
    error = -1;
    if (c.axis_method)
      calculate_axi_ang_dplane_data(record, origin, normal, frame, &error);
    else
      calculate_edg_ang_dplane_data(record, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(origin, origin0, 1e-9);
    double want[3];
    turned_normal(frame0, c.angle, want);
    // The reversal follows the rotation: 30 degrees with dir_type 2 gives the negated 30 degree
    // normal, not the normal at -30.
    if (c.dir_type == 2)
      for (double& w : want) w = -w;
    EXPECT_VEC_NEAR(normal, want, 1e-9);
    expect_frame(frame, normal);
    // The plane always contains the edge.
    EXPECT_NEAR(dot(normal, frame0), 0.0, 1e-12);
    if (c.dir_type == 1) { EXPECT_VEC_NEAR(frame, frame0, 1e-9); }  // X stays on the line
  }
}

TEST_F(DatumAnglePlanes, AngleNinetyStandsOnTheFace) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto r = LinePlane<Vorn::EDGE_ANGLE_DPLANE_PARMS, Vorn::EDGE_ANG_DPLANE_XFORM_PARMS>(
      "EDGE_ANGLE_DATUM_PLANE", block.edge("top front"), block.face("top"), "90", 1);
  double origin[3], normal[3], frame[9];
  int error = -1;
  calculate_edg_ang_dplane_data(r.record, origin, normal, frame, &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(normal[2], 0.0, 1e-12);
  // The sign depends on the sense of X: with Z up, reversing X reverses Y and so the turned
  // normal.
  EXPECT_NEAR(std::fabs(normal[1]), 1.0, 1e-12);  // the plane y = 0 of the front face
}

TEST_F(DatumAnglePlanes, LineReferenceErrors) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  struct Case {
    const char* what;
    CM_reference* line;
    Vorn::FACE_REFERENCE* face;
    int error;
  };
  // The line must be straight, the angle face planar, and the line parallel to that face. The
  // vertical front right edge and the cylinder's axis both run along the top face's normal, so
  // they are refused with the same code.
  const Case cases[] = {
      {"circular edge", cyl.edge("top circle"), block.face("top"), 670322},
      {"curved angle face", block.edge("top front"), cyl.face("side"), 670321},
      {"edge across the face", block.edge("front right"), block.face("top"), 670323},
      {"edge in the face", block.edge("top front"), block.face("top"), 0},
      {"cylinder axis along a side face", cyl.face("side"), block.face("front"), 0},
      {"cylinder axis across the face", cyl.face("side"), block.face("top"), 670323},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double origin[3], frame[9];
    int error = -1;
    get_angle_plane_init_csys(c.line, c.face, origin, frame, &error);
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(DatumAnglePlanes, MissingParentsRaise) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  struct Case {
    CM_reference* line;
    Vorn::FACE_REFERENCE* face;
    int code;
  };
  // The code tells which parent is missing: the face, the line, or both. The text is the same for
  // all three.
  const Case cases[] = {{block.edge("top front"), nullptr, 674604},
                        {nullptr, block.face("top"), 670305},
                        {nullptr, nullptr, 674605}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    double origin[3], frame[9];
    int error = 0;
    try {
      get_angle_plane_init_csys(c.line, c.face, origin, frame, &error);
      // Reached only when the call returns normally.
      ADD_FAILURE() << "no exception";
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code);
      EXPECT_EQ(e.askText(), "Parents are NULL: plane undefinable!");
    }
  }
}

// The boundary edges of a B-spline sheet are free-form curves that run straight.
TEST_F(DatumAnglePlanes, StraightSplineEdgeIsALine) {
  auto sheet = fixtures::make_bspline_sheet(100, 10);
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(sheet.body, &n, &edges), 0);
  int checked = 0;
  for (int i = 0; i < n; ++i) {
    Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edges[i]);
    int edge = 0, kind = 0, error = 0;
    double A[3], B[3], C[3], r1, r2;
    get_edge_ref_data(eref, &edge, &kind, A, B, C, &r1, &r2, &error);
    // Edges that give an error or another kind are passed over; the count checked after the loop
    // keeps the test from passing with nothing tested.
    if (error || (kind != 3005 && kind != 3006)) continue;
    ++checked;
    EXPECT_TRUE(is_sp_pa_edge_straight(edge));
    double origin[3], frame[9];
    get_angle_plane_init_csys(eref, block.face("top"), origin, frame, &error);
    EXPECT_EQ(error, 0);
    // The line need only be parallel to the face, not in it: the sheet's edges lie at z = 0 and
    // the top face at z = 40, and the origin stays on the edge.
    EXPECT_NEAR(origin[2], 0, 1e-9);
    // The edge data is in metres and the origin in millimetres, so the midpoint is (A + B) / 2 *
    // 1000. Ends at 0 and 0.1 give 50.
    const double mid[3] = {(A[0] + B[0]) * 500, (A[1] + B[1]) * 500, (A[2] + B[2]) * 500};
    EXPECT_VEC_NEAR(origin, mid, 1e-6);
  }
  VX_MEMORY_free(edges);
  EXPECT_GT(checked, 0) << "the sheet has no free-form edge";
  int bodies[1] = {sheet.body};
  EXPECT_EQ(VX_ENTITY_delete(1, bodies), 0);
}

// A face normal off parallel to the line by a given sine is accepted up to 1e-6.
TEST_F(DatumAnglePlanes, ParallelToleranceOfTheLine) {
  auto flat = fixtures::reference_body(fixtures::make_block(1000, 60, 40));
  // One value on each side of the limit: 0.5e-6 is accepted and 3e-6 refused.
  for (const double tilt : {0.5e-6, 3e-6}) {
    SCOPED_TRACE(tilt);
    fixtures::Placement at;
    // Both directions are tilted together so that they stay perpendicular: (-t, 0, 1) and (1, 0,
    // t) have the product -t + t = 0. The product of the x edge with the flat block's normal is
    // then t.
    at.axis[0] = -tilt;  // the block's x edges climb by the tilt
    at.ref[2] = tilt;
    auto tilted = fixtures::reference_body(fixtures::make_block(1000, 60, 40, fixtures::kMillimetre, at));
    double origin[3], frame[9];
    int error = -1;
    // The face comes from the untilted block; a face of the tilted one would lean with the edge
    // and hide the tilt.
    get_angle_plane_init_csys(tilted.edge("top front"), flat.face("top"), origin, frame, &error);
    EXPECT_EQ(error, tilt < 1e-6 ? 0 : 670323);
  }
}

TEST_F(DatumAnglePlanes, CylinderAngleCreationAndUpdate) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, [] {
    fixtures::Placement at;
    // Moves the block clear of the cylinder about the origin. Its front face still lies in y = 0,
    // parallel to the cylinder's axis.
    at.origin[0] = 50;
    return at;
  }()));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  double origin0[3], frame0[9];
  int error = -1;
  get_angle_plane_init_csys(cyl.face("side"), block.face("front"), origin0, frame0, &error);
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(origin0[0], 0.0, 1e-9);  // on the cylinder's axis
  EXPECT_NEAR(origin0[1], 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(frame0[2]), 1.0, 1e-12);

  for (short dir_type : {1, 2}) {
    SCOPED_TRACE(dir_type);
    auto r = CylPlane(cyl.face("side"), block.face("front"), "30", dir_type);
    double origin[3], normal[3], frame[9];
    // The second argument is 1 for creation and 2 for the update below. No plane has been attached
    // to the record here.
    calculate_cyl_ang_dplane_data(r.record, 1, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    double want[3];
    turned_normal(frame0, 30, want);
    if (dir_type == 2)
      for (double& w : want) w = -w;
    EXPECT_VEC_NEAR(origin, origin0, 1e-9);
    EXPECT_VEC_NEAR(normal, want, 1e-9);
    expect_frame(frame, normal);  // rebuilt around the normal in both cases
  }

  // Update, oldest algorithm: a new normal against the current one within
  // 1e-7 takes the current normal; one turned further stays.
  double want[3];
  turned_normal(frame0, 30, want);
  struct Update {
    const char* what;
    bool against;
    bool keeps_current;
  };
  // The new normal is at 30 degrees in both cases. Against its exact reverse the product is -1 and
  // the current normal wins; against one at 75 degrees the product is cos 45, about 0.707, and the
  // calculated normal stands.
  for (const Update u : {Update{"current reversed", true, true}, Update{"current turned", false, false}}) {
    SCOPED_TRACE(u.what);
    auto r = CylPlane(cyl.face("side"), block.face("front"), "30", 1);
    double current[9];
    if (u.against) {
      const double z[3] = {-want[0], -want[1], -want[2]};
      // Builds a full frame around the given normal, which ends up in the third row, read below as
      // current + 6.
      h099(z, current);
    } else {
      double turned[3];
      turned_normal(frame0, 75, turned);
      h099(turned, current);
    }
    // The plane has to be on the record before the update calculation, which compares the new
    // normal with this one.
    GivePlane(r.record, origin0, current);
    double origin[3], normal[3], frame[9];
    calculate_cyl_ang_dplane_data(r.record, 2, origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    if (u.keeps_current)
      EXPECT_VEC_NEAR(normal, current + 6, 1e-9);
    else
      EXPECT_VEC_NEAR(normal, want, 1e-9);
  }
}

}  // namespace
