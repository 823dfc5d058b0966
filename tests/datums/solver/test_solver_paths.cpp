// Datum planes on path sections over a millimetre block's edges and a
// cylinder's circle: path checks, inputs, linearity, and the frenet plane at
// a position, through a point, by a direction and about an axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "foundry/memory.h"
#include "section_fixtures.h"
#include "shapes/dirr.h"

namespace {

using solver_tests::Plane;
using solver_tests::Point;

class SolverPaths : public section_tests::BlockPart {
 protected:
  // A frenet record on the section, with an optional point or orienting slot.
  static CONSTR_MNGMT_data_t Record(Vorn::SC_section* path, int subtype, double value, int parm_type = 1,
                                    tag_t second = NULL_TAG, int second_class = 0) {
    CONSTR_MNGMT_data_t r =
        solver_tests::FrenetRecord(Tag(path), CONSTR_MNGMT_GEOM_SECTION, value, second, second_class);
    r.cst_data[0].frenet_subtype = subtype;
    r.cst_data[0].frenet_parm_type = parm_type;
    return r;
  }

  static Plane Solve(CONSTR_MNGMT_data_t* r) {
    const Plane f = solver_tests::SolveFrenet(r);
    EXPECT_EQ(f.status, CONSTR_MNGMT_STATUS_SOLVED);
    return f;
  }

  // The ends of the named edge's path, in the order the path runs.
  void PathEnds(Vorn::SC_section* path, double start[3], double end[3]) {
    CONSTR_MNGMT_data_t r = Record(path, 1, 0);
    Plane a = Solve(&r);
    r.cst_data[0].cst_value = 100;
    Plane b = Solve(&r);
    for (int i = 0; i < 3; ++i) start[i] = a.origin[i], end[i] = b.origin[i];
  }
};

TEST_F(SolverPaths, PathChecksInputsAndLinearity) {
  Vorn::SC_section* edge = Section({"top front"});
  tag_t curve = 0;
  int code = -1;
  EXPECT_TRUE(CONSTR_MNGMT_has_valid_SC_section(Tag(edge), &curve, &code));
  EXPECT_EQ(code, 0);
  EXPECT_NE(curve, NULL_TAG);
  EXPECT_TRUE(CONSTR_MNGMT_is_linear_SC_section(Tag(edge)));

  // A closed loop of four edges is not tangent, which still makes a path.
  Vorn::SC_section* square = Section({"top front", "top right", "top back", "top left"});
  EXPECT_TRUE(CONSTR_MNGMT_has_valid_SC_section(Tag(square), &curve, &code));
  EXPECT_EQ(code, 0);
  tag_t* inputs = nullptr;
  int count = 0;
  CONSTR_MNGMT_extract_SC_section_inputs(Tag(square), &inputs, &count);
  ASSERT_EQ(count, 4);
  std::vector<tag_t> got(inputs, inputs + count);
  SM_free(inputs);
  for (const char* name : {"top front", "top right", "top back", "top left"})
    EXPECT_NE(std::find(got.begin(), got.end(), Tag(block.edge(name))), got.end()) << name;
  CONSTR_MNGMT_extract_SC_section_inputs(NULL_TAG, &inputs, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(inputs, nullptr);

  struct Bad {
    Vorn::SC_section* section;
    int code;
  } bad[] = {{Section({}), 674779}, {Section({"top front", "bottom back"}), 674780}};
  for (const Bad& b : bad) {
    curve = 7;
    EXPECT_FALSE(CONSTR_MNGMT_has_valid_SC_section(Tag(b.section), &curve, &code));
    EXPECT_EQ(code, b.code);
    EXPECT_EQ(curve, NULL_TAG);
    EXPECT_FALSE(CONSTR_MNGMT_is_linear_SC_section(Tag(b.section)));
  }
  EXPECT_FALSE(CONSTR_MNGMT_has_valid_SC_section(NULL_TAG, nullptr, &code));
  EXPECT_EQ(code, 674778);
  // Only sections are linear sections.
  EXPECT_FALSE(CONSTR_MNGMT_is_linear_SC_section(Tag(block.edge("top front"))));
}

TEST_F(SolverPaths, PlaneAtAPositionAlongThePath) {
  Vorn::SC_section* path = Section({"top front"});
  double s[3], e[3];
  PathEnds(path, s, e);
  EXPECT_NEAR(std::fabs(e[0] - s[0]), 100, 1e-6);
  const double along[3] = {(e[0] - s[0]) / 100, 0, 0};

  // 25 per cent counted from the end is 75 per cent of the way; the normal is the tangent.
  CONSTR_MNGMT_data_t r = Record(path, 1, 25);
  r.cst_data[0].attr2 = 1;
  Plane f = Solve(&r);
  ASSERT_EQ(f.error, 0);
  const double at75[3] = {s[0] + 0.75 * (e[0] - s[0]), s[1], s[2]};
  EXPECT_VEC_NEAR(f.origin, at75, 1e-6);
  EXPECT_VEC_NEAR(f.normal, along, 1e-9);
  EXPECT_VEC_NEAR(f.matrix.m + 6, along, 1e-9);

  // An arc length of 40 mm; flipped, the normal and the X row turn over.
  r = Record(path, 1, 40, 0);
  r.flip = true;
  Plane g = Solve(&r);
  ASSERT_EQ(g.error, 0);
  const double at40[3] = {s[0] + 0.4 * (e[0] - s[0]), s[1], s[2]};
  EXPECT_VEC_NEAR(g.origin, at40, 1e-6);
  const double back[3] = {-along[0], 0, 0};
  EXPECT_VEC_NEAR(g.normal, back, 1e-9);

  // The percentage range, a hair outside each end, and an unknown subtype.
  struct Case {
    double value;
    int subtype, error;
  } cases[] = {{100.00000000005, 1, 0}, {-1e-11, 1, 0}, {100.0001, 1, 674386}, {-1e-9, 1, 674386}, {50, 5, 670309}};
  for (const Case& c : cases) {
    r = Record(path, c.subtype, c.value);
    EXPECT_EQ(Solve(&r).error, c.error) << c.value << " subtype " << c.subtype;
  }
}

TEST_F(SolverPaths, PlaneThroughAPointOfThePath) {
  Vorn::SC_section* path = Section({"top front"});
  double s[3], e[3];
  PathEnds(path, s, e);
  const double mid[3] = {30, s[1], s[2]};
  CONSTR_MNGMT_data_t r = Record(path, 9, 0, 1, Point(mid[0], mid[1], mid[2]), CONSTR_MNGMT_GEOM_POINT);
  Plane f = Solve(&r);
  ASSERT_EQ(f.error, 0);
  EXPECT_VEC_NEAR(f.origin, mid, 1e-6);
  EXPECT_NEAR(std::fabs(f.normal[0]), 1, 1e-9);

  // Subtype 16 takes the curve's frame at the point: its normal is the principal normal.
  r.cst_data[0].frenet_subtype = 16;
  Plane g = Solve(&r);
  ASSERT_EQ(g.error, 0);
  EXPECT_VEC_NEAR(g.origin, mid, 1e-6);
  EXPECT_NEAR(g.normal[0], 0, 1e-9);

  // A point off the path still has a normal plane through it; one beyond its end has none.
  r = Record(path, 9, 0, 1, Point(30, 30, 90), CONSTR_MNGMT_GEOM_POINT);
  Plane off = Solve(&r);
  ASSERT_EQ(off.error, 0);
  EXPECT_VEC_NEAR(off.origin, mid, 1e-6);
  for (int subtype : {9, 16}) {
    r = Record(path, subtype, 0, 1, Point(250, 30, 90), CONSTR_MNGMT_GEOM_POINT);
    EXPECT_EQ(Solve(&r).error, 670309) << subtype;
  }
}

TEST_F(SolverPaths, PlaneOrientedByADirectionOrAboutAnAxis) {
  Vorn::SC_section* path = Section({"top front"});
  double s[3], e[3];
  PathEnds(path, s, e);
  const double p[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const tag_t direction = DIRR_create_doubles(part, 1, p, up);
  ASSERT_NE(direction, NULL_TAG);

  // Subtype 11: the plane's normal keeps clear of the vertical.
  CONSTR_MNGMT_data_t r = Record(path, 11, 50, 1, direction, CONSTR_MNGMT_GEOM_DIRECTION);
  Plane f = Solve(&r);
  ASSERT_EQ(f.error, 0);
  const double half[3] = {(s[0] + e[0]) / 2, s[1], s[2]};
  EXPECT_VEC_NEAR(f.origin, half, 1e-6);
  EXPECT_NEAR(f.normal[2], 0, 1e-9);

  // Subtype 12 about a vertical axis through the start: the plane holds the axis.
  const tag_t axis = DIRR_create_doubles(part, 1, s, up);
  r = Record(path, 12, 50, 1, axis, CONSTR_MNGMT_GEOM_DIRECTION);
  Plane g = Solve(&r);
  ASSERT_EQ(g.error, 0);
  EXPECT_VEC_NEAR(g.origin, half, 1e-6);
  const double to_axis[3] = {s[0] - g.origin[0], s[1] - g.origin[1], s[2] - g.origin[2]};
  EXPECT_NEAR(fixtures::dot(g.normal, up), 0, 1e-9);
  EXPECT_NEAR(fixtures::dot(g.normal, to_axis), 0, 1e-6);
}

}  // namespace
