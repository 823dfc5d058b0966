// Rows whose lengths cross the unit factor, solved in a millimetre part and
// in an inch part on the same geometry (part-unit sizes, so the answers are
// the same numbers in both).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "document/part.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "numerics/scale.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vxengine/vx.h"

namespace {

using solver_tests::FaceAngleRecord;
using solver_tests::FacePointRecord;
using solver_tests::Plane;
using solver_tests::Point;
using solver_tests::Record;
using solver_tests::SolvePlane;

struct PartUnitsCase {
  const char* name;
  int units;     // PART_units_*
  double scale;  // part length to kernel length
};

class SolverUnits : public fixtures::MillimetrePart, public ::testing::WithParamInterface<PartUnitsCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    if (GetParam().units != PART_units_millimetres) {
      ASSERT_EQ(PART_create("inches", GetParam().units, &part), 0);
      ASSERT_EQ(CONTEXT_set_work_part(part), 0);
      check.watch_writes();
    }
    ASSERT_EQ(pxsfac_set_part_units(GetParam().units == PART_units_inches ? 1 : 0), 0);
  }

  double scale() const { return GetParam().scale; }
};

TEST_P(SolverUnits, AngleAboutTheStraightEdgeOfARoundFace) {
  // A quarter cylinder of radius 10 about z with the plane x = 10 tangent to
  // it along the edge x = 10, y = 0. About that edge, with the second
  // attribute, the angle is measured from the plane through the edge normal
  // to the face beyond it: the cylinder's radial plane y = 0 at 0 degrees,
  // its tangent plane x = 10 at 90. Without the attribute the round face is
  // no plane to measure from; an edge it does not share with a second face
  // is no edge to measure about.
  const fixtures::ReferencedBody sheet = fixtures::reference_body(fixtures::make_rounded_sheet(10, 15, 20, scale()));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(10, 20, scale()));
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40, scale()));
  ASSERT_EQ(fixtures::check_body(sheet.kernel.body), "");
  const double c30 = std::cos(M_PI / 6);
  struct Case {
    const char* what;
    Vorn::FACE_REFERENCE* face;
    Vorn::EDGE_REFERENCE* edge;
    int attr2;
    double angle;
    int error;
    double normal[3];  // either sense
  } cases[] = {
      {"0 degrees", sheet.face("round"), sheet.edge("joint"), 1, 0, 0, {0, 1, 0}},
      {"30 degrees", sheet.face("round"), sheet.edge("joint"), 1, 30, 0, {0.5, c30, 0}},
      {"90 degrees", sheet.face("round"), sheet.edge("joint"), 1, 90, 0, {1, 0, 0}},
      {"no second attribute", sheet.face("round"), sheet.edge("joint"), 0, 30, 670321, {}},
      {"the seam of a whole cylinder", cyl.face("side"), cyl.edge("seam"), 1, 30, 670305, {}},
      {"an edge of another body", sheet.face("round"), block.edge("top front"), 1, 30, 670305, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t data =
        FaceAngleRecord(OM_ask_object_tag(c.face), OM_ask_object_tag(c.edge), c.angle, c.attr2);
    const Plane s = SolvePlane(&data, false);
    EXPECT_EQ(s.error, c.error);
    if (s.error != 0 || c.error != 0) continue;
    const double middle[3] = {10, 0, 10};
    EXPECT_VEC_NEAR(s.origin, middle, 1e-9);
    const double sense = fixtures::dot(s.normal, c.normal) < 0 ? -1 : 1;
    const double normal[3] = {sense * s.normal[0], sense * s.normal[1], sense * s.normal[2]};
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

TEST_P(SolverUnits, PlaneThroughAnAxisNormalOrParallelToAFace) {
  // The axis is read through the edge data of its reference: a datum axis
  // from (10, 20, 30) to (60, 20, 30), and a straight edge of the block taken
  // as an axis, which starts where its kernel edge starts.
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40, scale()));
  const double a0[3] = {10, 20, 30}, a1[3] = {60, 20, 30};
  Vorn::EDGE_REFERENCE* axis = fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, a0, a1);
  VX_VECTOR_s ends[2];
  ASSERT_EQ(VX_EDGE_ask_geometry(block.kernel.edge("top front"), false, nullptr, nullptr, ends, nullptr, nullptr), 0);
  const double start[3] = {ends[0].x / scale(), ends[0].y / scale(), ends[0].z / scale()};
  const double along = ends[1].x > ends[0].x ? 1 : -1;  // the edge runs along x one way or the other
  struct Case {
    const char* what;
    Vorn::EDGE_REFERENCE* axis;
    const char* face;
    int face_kind;
    double origin[3], normal[3];
  } cases[] = {
      {"datum axis, normal to the top", axis, "top", CONSTR_MNGMT_CONSTR_PERPENDICULAR, {10, 20, 30}, {0, 1, 0}},
      {"datum axis, parallel to the front", axis, "front", CONSTR_MNGMT_CONSTR_PARALLEL, {10, 20, 30}, {0, -1, 0}},
      {"edge, normal to the top", block.edge("top front"), "top", CONSTR_MNGMT_CONSTR_PERPENDICULAR,
       {start[0], start[1], start[2]}, {0, along, 0}},
      {"edge, parallel to the front", block.edge("top front"), "front", CONSTR_MNGMT_CONSTR_PARALLEL,
       {start[0], start[1], start[2]}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t data = Record({OM_ask_object_tag(c.axis), OM_ask_object_tag(block.face(c.face))});
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_AXIS;
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    data.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_FACE;
    data.cst_data[1].cst_type = c.face_kind;
    const Plane s = SolvePlane(&data, false);
    ASSERT_EQ(s.error, 0);
    EXPECT_VEC_NEAR(s.origin, c.origin, 1e-9);
    EXPECT_VEC_NEAR(s.normal, c.normal, 1e-9);
  }
}

TEST_P(SolverUnits, PlanesFromFacesAndEdges) {
  // Offset, centre and angle planes of a block, planes through a point normal
  // to a sphere and tangent to a cylinder, the plane through an edge. A
  // component given as NAN is not checked; "either" takes the normal in
  // either sense.
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40, scale()));
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4, scale()));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20, scale()));
  auto face = [](const fixtures::ReferencedBody& b, const char* name) { return OM_ask_object_tag(b.face(name)); };
  auto edge = [](const fixtures::ReferencedBody& b, const char* name) { return OM_ask_object_tag(b.edge(name)); };
  const double free = NAN, s30 = 0.5, c30 = std::cos(M_PI / 6);
  struct Case {
    const char* what;
    std::function<CONSTR_MNGMT_data_t()> record;
    double origin[3], normal[3];
    bool either;
  } cases[] = {
      {"offset 5 above the top",
       [&] {
         CONSTR_MNGMT_data_t r = Record({face(block, "top")});
         CONSTR_MNGMT_plane_ask_constraint(&r);
         r.cst_data[0].cst_value = 5;
         return r;
       },
       {free, free, 45}, {0, 0, 1}, false},
      {"centre of the top and the bottom",
       [&] {
         CONSTR_MNGMT_data_t r = Record({face(block, "top"), face(block, "bottom")});
         CONSTR_MNGMT_plane_ask_constraint(&r);
         return r;
       },
       {free, free, 20}, {0, 0, 1}, true},
      {"30 degrees to the top about its front edge",
       [&] { return FaceAngleRecord(face(block, "top"), edge(block, "top front"), 30); },
       {50, 0, 40}, {0, s30, c30}, false},
      {"through the top front edge",
       [&] {
         CONSTR_MNGMT_data_t r = Record({edge(block, "top front")});
         r.method_type = 2;
         CONSTR_MNGMT_plane_ask_constraint(&r);
         return r;
       },
       {free, 0, 40}, {1, 0, 0}, true},
      {"normal to a sphere of radius 4 from above",
       [&] {
         return FacePointRecord(face(ball, "surface"), Point(0, 0, 9), CONSTR_MNGMT_CONSTR_PERPENDICULAR, 0, 2048);
       },
       {0, 0, 4}, {0, 0, 1}, false},
      {"tangent to the far side of a cylinder of radius 5",
       [&] { return FacePointRecord(face(cyl, "side"), Point(2, 0, 7), CONSTR_MNGMT_CONSTR_TANGENT, 4, 2048); },
       {-5, 0, 7}, {-1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONSTR_MNGMT_data_t data = c.record();
    const Plane s = SolvePlane(&data, false);
    ASSERT_EQ(s.error, 0);
    for (int i = 0; i < 3; ++i)
      if (!std::isnan(c.origin[i])) { EXPECT_NEAR(s.origin[i], c.origin[i], 1e-6) << "origin " << i; }
    const double sense = c.either && fixtures::dot(s.normal, c.normal) < 0 ? -1 : 1;
    const double normal[3] = {sense * s.normal[0], sense * s.normal[1], sense * s.normal[2]};
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
}

TEST_P(SolverUnits, APointIsOnAFaceWithinTenMicrometres) {
  // A point on the face offers no other plane through it; one farther off
  // than 1e-5 metres (the kernel's tolerance, whatever the part's units)
  // offers the other side of a planar face, the other tangents of a cylinder.
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40, scale()));
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20, scale()));
  struct Case {
    const char* what;
    Vorn::FACE_REFERENCE* face;
    double at[3], away[3];  // a point on the face (part units), a unit step off it
    double metres;          // how far off
    int alternates;
  } cases[] = {
      {"on the top", block.face("top"), {50, 30, 40}, {0, 0, 1}, 0, 0},
      {"5e-6 above the top", block.face("top"), {50, 30, 40}, {0, 0, 1}, 5e-6, 0},
      {"5e-6 below the top", block.face("top"), {50, 30, 40}, {0, 0, -1}, 5e-6, 0},
      {"2e-5 above the top", block.face("top"), {50, 30, 40}, {0, 0, 1}, 2e-5, 1},
      {"2e-5 below the top", block.face("top"), {50, 30, 40}, {0, 0, -1}, 2e-5, 1},
      {"on the cylinder", cyl.face("side"), {5, 0, 10}, {1, 0, 0}, 0, 0},
      {"5e-6 outside the cylinder", cyl.face("side"), {5, 0, 10}, {1, 0, 0}, 5e-6, 0},
      {"2e-5 outside the cylinder", cyl.face("side"), {5, 0, 10}, {1, 0, 0}, 2e-5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double off = c.metres / scale();
    const tag_t point = Point(c.at[0] + off * c.away[0], c.at[1] + off * c.away[1], c.at[2] + off * c.away[2]);
    CONSTR_MNGMT_data_t data = Record({OM_ask_object_tag(c.face), point});
    CONSTR_MNGMT_plane_ask_constraint(&data);
    EXPECT_EQ(data.method_type, 13);
    CONSTR_MNGMT_data_t alternates[CONSTR_MNGMT_MAX_ALTERNATES];
    int count = -1;
    CONSTR_MNGMT_plane_ask_alt_constraints(&data, &count, alternates);
    EXPECT_EQ(count, c.alternates);
  }
}

const PartUnitsCase kPartUnits[] = {
    {"Millimetres", PART_units_millimetres, fixtures::kMillimetre},
    {"Inches", PART_units_inches, fixtures::kInch},
};

INSTANTIATE_TEST_SUITE_P(Parts, SolverUnits, ::testing::ValuesIn(kPartUnits),
                         [](const ::testing::TestParamInfo<PartUnitsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
