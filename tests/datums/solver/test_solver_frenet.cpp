// Datum planes and axes on a curve: the frame types along a straight line,
// the frames that give no normal, the frame normal to a face and the frame
// towards a straight edge.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "document/es.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"

namespace {

using solver_tests::Plane;
using solver_tests::SolveFrenet;

class SolverFrenet : public solver_tests::MillimetreUnitsPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetreUnitsPart::SetUp());
    const double ends[6] = {0, 0, 0, 10, 0, 0};
    line = LINE__create(part, 1, ends);
    ASSERT_NE(line, NULL_TAG);
  }

  // A plane on the curve at an arc length, its frame type the attribute.
  static CONSTR_MNGMT_data_t OnCurve(tag_t curve, int type, double length, tag_t second = NULL_TAG,
                                     int second_class = 0) {
    CONSTR_MNGMT_data_t r = solver_tests::FrenetRecord(curve, CONSTR_MNGMT_GEOM_CURVE, length, second, second_class);
    r.cst_data[0].cst_attribute = type;
    if (second != NULL_TAG) r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_PERPENDICULAR;
    return r;
  }

  tag_t line = NULL_TAG;
};

TEST_F(SolverFrenet, FramesThatGiveNoNormalAreNotSolved) {
  CONSTR_MNGMT_data_t along = OnCurve(line, 1, 4);
  Plane p = SolveFrenet(&along);
  ASSERT_EQ(p.error, 0);
  const double at[3] = {4, 0, 0}, x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(p.origin, at, 1e-9);
  EXPECT_VEC_NEAR(p.normal, x, 1e-9);
  // Type 8 takes the tangent without its part along the direction.
  const double o[3] = {0, 0, 0}, d[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
  CONSTR_MNGMT_data_t by_direction = OnCurve(line, 8, 4, DIRR_create_doubles(part, 1, o, d), CONSTR_MNGMT_GEOM_DIRECTION);
  p = SolveFrenet(&by_direction);
  ASSERT_EQ(p.error, 0);
  const double across[3] = {std::sqrt(0.5), -std::sqrt(0.5), 0};
  EXPECT_VEC_NEAR(p.normal, across, 1e-9);
  // Without a direction, or for types that name no direction of the frame,
  // there is no normal: 670309 rather than a zero normal reported as solved.
  for (const int type : {8, 9, 11, 12, 13, 14, 15, 19}) {
    CONSTR_MNGMT_data_t r = OnCurve(line, type, 4);
    p = SolveFrenet(&r);
    EXPECT_EQ(p.error, 670309) << type;
  }
}

TEST_F(SolverFrenet, NormalToAFaceTakesTheFaceNormalNearest) {
  // A line through a cylinder of radius 5 about z, at half its height.
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  const double ends[6] = {0, 0, 10, 10, 0, 10};
  const tag_t across = LINE__create(part, 1, ends);
  ASSERT_NE(across, NULL_TAG);
  // The normal is the face's (outward), whichever side of the face the point
  // lies, and on the face too.
  for (const double at : {8.0, 5.0, 3.0}) {
    CONSTR_MNGMT_data_t r = OnCurve(across, 7, at, side, CONSTR_MNGMT_GEOM_FACE);
    const Plane p = SolveFrenet(&r);
    ASSERT_EQ(p.error, 0) << at;
    const double origin[3] = {at, 0, 10}, out[3] = {1, 0, 0};
    EXPECT_VEC_NEAR(p.origin, origin, 1e-9);
    EXPECT_VEC_NEAR(p.normal, out, 1e-6);
  }
}

// Towards a straight edge the normal runs along the edge: from its end to its
// start from version 2048 on, from start to end below; the same for the edge's
// reference, its solid edge and a solid edge without a reference, within
// modelling or not.
TEST_F(SolverFrenet, TowardsAStraightEdgeTheNormalRunsAlongTheEdge) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 30));
  const int edge = block.kernel.edge("top front");
  const fixtures::KernelBody bare = fixtures::make_block(10, 20, 30);
  const int bare_edge = bare.edge("top front");
  tag_t bare_entity = NULL_TAG;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(bare_edge), 3, &bare_entity), 0);
  const tag_t reference = OM_ask_object_tag(block.edge("top front"));
  const tag_t solid = EREF_ask_wb_eid_of_eref(block.edge("top front"));
  ASSERT_NE(solid, NULL_TAG);
  auto start_to_end = [](int e, double u[3]) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(e, false, &curve, &cls, ends, nullptr, &sense), 0);
    const double d[3] = {ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i) u[i] = d[i] / l;
  };
  double along[3], bare_along[3];
  start_to_end(edge, along);
  start_to_end(bare_edge, bare_along);
  const double ends[6] = {0, -5, 0, 0, -5, 10};
  const tag_t upright = LINE__create(part, 1, ends);
  ASSERT_NE(upright, NULL_TAG);
  struct Case {
    const char* what;
    tag_t geometry;
    const double* start_to_end;
  } cases[] = {
      {"reference", reference, along},
      {"solid edge with a reference", solid, along},
      {"solid edge without a reference", bare_entity, bare_along},
  };
  for (const Case& c : cases)
    for (const int within : {0, 1})
      for (const int version : {2048, 2047}) {
        SCOPED_TRACE(std::string(c.what) + (within ? ", within modelling" : "") + ", version " +
                     std::to_string(version));
        CONSTR_MNGMT_data_t r = OnCurve(upright, 7, 4, c.geometry, CONSTR_MNGMT_GEOM_LINEAR);
        r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
        r.wb_version = version;
        r.within_modeling = within;
        const Plane p = SolveFrenet(&r);
        ASSERT_EQ(p.error, 0);
        const double s = version >= 2048 ? -1 : 1;
        const double expected[3] = {s * c.start_to_end[0], s * c.start_to_end[1], s * c.start_to_end[2]};
        EXPECT_VEC_NEAR(p.normal, expected, 1e-9);
      }
}

}  // namespace
