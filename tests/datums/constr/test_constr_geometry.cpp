// Geometry helpers of constraint-based datums against closed forms on
// millimetre fixtures: point triples, projection onto a line, and the linear
// geometry of axes, lines, straight edges and revolved faces.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_sizing.h"
#include "document/es.h"
#include "document/part.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"

namespace {

TEST(PointTriples, CollinearityAndNormal) {
  struct Case {
    const char* what;
    double p0[3], p1[3], p2[3];
    int collinear;
  };
  const std::vector<Case> cases = {
      {"on a line", {0, 0, 0}, {1, 1, 0}, {-3, -3, 0}, 1},
      {"second coincides", {1, 2, 3}, {1, 2, 3}, {5, 0, 0}, 1},
      {"third coincides", {1, 2, 3}, {5, 0, 0}, {1, 2, 3}, 1},
      {"triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0},
      {"within the tolerance of a line", {0, 0, 0}, {1, 0, 0}, {1, 1e-6, 0}, 1},
      {"just off a line", {0, 0, 0}, {1, 0, 0}, {1, 1e-4, 0}, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(are_three_points_collinear(k.p0, k.p1, k.p2), k.collinear) << k.what;

  const double p0[3] = {1, 1, 1}, p1[3] = {3, 1, 1}, p2[3] = {1, 1, -4};
  double n[3];
  EXPECT_EQ(ask_normal_of_three_points(p0, p1, p2, n), 0);
  const double expected[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(n, expected, 1e-12);
  // Collinear points give a degenerate normal and a non-zero status.
  const double q2[3] = {5, 1, 1};
  EXPECT_NE(ask_normal_of_three_points(p0, p1, q2, n), 0);
}

TEST(PointTriples, ProjectionOntoALine) {
  Vorn::Math::Point3 base{1, 1, 0}, point{4, 7, 2}, out;
  Vorn::Math::Vector3 dir{0, 1, 0};
  project_point_on_line(&base, &dir, &point, &out);
  EXPECT_DOUBLE_EQ(out.x, 1);
  EXPECT_DOUBLE_EQ(out.y, 7);
  EXPECT_DOUBLE_EQ(out.z, 0);
}

class LinearGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    KI_install_error_handler();  // as the host does at start-up
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    const std::string name = "linear_" + std::to_string(++serial);
    ASSERT_EQ(PART_create(name.c_str(), PART_units_millimetres, &part_), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part_), 0);
  }
  tag_t SolidEntity(int kernel, int subtype) {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(kernel), subtype, &entity), 0);
    return entity;
  }
  struct Line {
    double p1[3], p2[3], d[3];
    int kind = 0, err = -1;
  };
  static Line Ask(tag_t tag) {
    Line l;
    Vorn::Math::Point3 a, b;
    Vorn::Math::Vector3 d;
    CONSTR_MNGMT__get_linear_geometry(tag, &a, &b, &d, &l.kind, &l.err);
    l.p1[0] = a.x, l.p1[1] = a.y, l.p1[2] = a.z;
    l.p2[0] = b.x, l.p2[1] = b.y, l.p2[2] = b.z;
    l.d[0] = d.x, l.d[1] = d.y, l.d[2] = d.z;
    return l;
  }
  tag_t part_ = 0;
};

TEST_F(LinearGeometry, AxesLinesAndStraightEdgesInPartUnits) {
  const double s[3] = {1, 2, 3}, e[3] = {1, 2, 13};
  const tag_t axis = DAXIS_create_doubles(part_, 1, s, e);
  const double ends[6] = {0, 0, 0, 0, 40, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part_, ends, &line), 0);
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
  const tag_t edge = SolidEntity(block.edge("top front"), 3);

  Line l = Ask(axis);
  EXPECT_EQ(l.err, 0);
  EXPECT_EQ(l.kind, 3001);
  EXPECT_VEC_NEAR(l.p1, s, 1e-9);
  EXPECT_VEC_NEAR(l.p2, e, 1e-9);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(l.d, up, 1e-9);

  l = Ask(line);
  EXPECT_EQ(l.err, 0);
  const double along_y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(l.d, along_y, 1e-9);
  EXPECT_NEAR(std::fabs(l.p2[1] - l.p1[1]), 40, 1e-9);

  // The block's top front edge runs along x at y = 0, z = 5, 20 mm long.
  l = Ask(edge);
  EXPECT_EQ(l.err, 0);
  EXPECT_NEAR(std::fabs(l.p2[0] - l.p1[0]), 20, 1e-6);
  EXPECT_NEAR(l.p1[2], 5, 1e-6);
  EXPECT_NEAR(std::fabs(l.d[0]), 1, 1e-12);
}

TEST_F(LinearGeometry, RevolvedFaceAxisSpansTheFace) {
  fixtures::Placement at;
  at.origin[0] = 10;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 30, fixtures::kMillimetre, at);
  const tag_t side = SolidEntity(cylinder.face("side"), 2);
  Line l = Ask(side);
  ASSERT_EQ(l.err, 0);
  EXPECT_EQ(l.kind, 4002);
  // From the extreme along the surface's axis (+z) to the one against it.
  const double bottom[3] = {10, 0, 0}, top[3] = {10, 0, 30}, down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(l.p1, top, 1e-6);
  EXPECT_VEC_NEAR(l.p2, bottom, 1e-6);
  EXPECT_VEC_NEAR(l.d, down, 1e-12);

  // The sizing form: start at the extreme along the axis, direction to the end.
  double start[3], end[3], direction[3];
  EXPECT_EQ(DATUM_ask_axis_end_points(side, false, start, end, direction), 0);
  EXPECT_VEC_NEAR(start, top, 1e-6);
  EXPECT_VEC_NEAR(end, bottom, 1e-6);
  const double span[3] = {0, 0, -30};
  EXPECT_VEC_NEAR(direction, span, 1e-6);
}

TEST_F(LinearGeometry, GeometryWithoutALineGivesItsCode) {
  const fixtures::KernelBody sphere = fixtures::make_sphere(5);
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
  const tag_t top = SolidEntity(block.face("top"), 2);
  const double p[3] = {1, 1, 1};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  struct Case {
    const char* what;
    tag_t tag;
    int err;
  };
  const std::vector<Case> cases = {
      {"sphere face", SolidEntity(sphere.face("surface"), 2), 670306},
      {"planar face", top, 670306},
      {"point", point, 670297},
      {"no object", 0, 670305},
  };
  for (const Case& k : cases) EXPECT_EQ(Ask(k.tag).err, k.err) << k.what;

  // The sizing form writes nothing for a face without an axis.
  double start[3] = {7, 7, 7}, end[3] = {7, 7, 7}, direction[3] = {7, 7, 7};
  EXPECT_EQ(DATUM_ask_axis_end_points(top, false, start, end, direction), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(start[i] + end[i] + direction[i], 21);
}

}  // namespace
