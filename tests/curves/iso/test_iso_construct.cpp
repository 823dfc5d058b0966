// Isoparametric lines of planar and cylindrical faces: counts, order,
// lengths and positions against closed form; ranges between points across
// a periodic seam; kernel faults at every call.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <numbers>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/iso/iso_curves.h"
#include "datum_fixtures.h"
#include "featurebase/cmerr.h"
#include "fixtures/kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The cut to the face is exact within the kernel's edge tolerance (1e-7 m).
constexpr double kTol = 5e-4;

struct Line {
  double length = 0.0;
  double start[3] = {}, mid[3] = {}, end[3] = {};
};

// What one run gave, read before it is rolled back.
struct IsoRun {
  int status = -1;
  int made = 0;
  int kernel_growth = 0;               // kernel entities left by the run
  int raised = 0;                      // the code the run raised
  std::vector<std::vector<Line>> groups;
  int curves() const {
    int n = 0;
    for (const auto& g : groups) n += static_cast<int>(g.size());
    return n;
  }
};

struct Ask {
  int direction = 1;
  bool face_range = true;
  bool no_retry = false;
  double range[2] = {0.0, 0.0};
  int count = 3;
  double spacing = 0.0;
  bool switched = false;
};

class IsoLines : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::make_block(100, 60, 40);
    cylinder = fixtures::make_cylinder(10, 30);
  }

  // Runs the construction inside an undo mark, with its k-th kernel call
  // failing when k > 0, and rolls it back. *reached: the run made k calls.
  IsoRun Make(int face, const Ask& a, int k = 0, bool* reached = nullptr) {
    IsoRun r;
    int mark = 0;
    EXPECT_EQ(CMERR_set_undo_mark(&mark, "Iso"), 0);
    const int before = VXP_entity_count();
    const long calls = VXT_call_count();
    if (k > 0) VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    ISOCRV_groups_t groups{};
    try {
      ISOCRV_create_iso_curves_groups(face, a.direction, a.face_range, a.no_retry, a.range, a.count, a.spacing,
                                      a.switched, srfc1[0], &groups, &r.made, &r.status);
    } catch (const Vorn::Error::Exception& e) {
      r.raised = e.askCode();
      e.endHandling();
    }
    if (reached) *reached = VXT_call_count() - calls >= k;
    VXT_fail_call(0, 0);
    r.kernel_growth = VXP_entity_count() - before;
    int at = 0;
    for (int g = 0; g < groups.n_groups; ++g) {
      std::vector<Line> lines;
      for (int i = 0; i < groups.sizes[g]; ++i, ++at) {
        const tag_t c = groups.curves[at];
        Line l;
        l.length = fixtures::curve_length(c);
        fixtures::curve_at(c, 0.0, l.start);
        fixtures::curve_at(c, 0.5, l.mid);
        fixtures::curve_at(c, 1.0, l.end);
        lines.push_back(l);
      }
      r.groups.push_back(lines);
    }
    ISOCRV_free_groups(&groups);
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    return r;
  }

  VX_UVBOX_s Box(int face) {
    VX_UVBOX_s box{};
    EXPECT_EQ(VX_FACE_find_uvbox(face, &box), 0);
    return box;
  }

  fixtures::KernelBody block, cylinder;
};

// The top face is 100 x 60 at z = 40; which of x and y follows u is the
// surface's choice, so the expectations are taken from its box.
TEST_F(IsoLines, PlanarFaceByCountAndSpacing) {
  const int top = block.face("top");
  const VX_UVBOX_s box = Box(top);
  const double eu = (box.param[2] - box.param[0]) / block.scale;  // part units
  const double ev = (box.param[3] - box.param[1]) / block.scale;
  ASSERT_NEAR(eu * ev, 6000.0, 1e-6);

  struct Case {
    int direction, count;
    double spacing;
    bool switched;
    std::vector<double> at;  // fractions of the face's extent across the lines
  };
  const Case cases[] = {
      {1, 3, 0.0, false, {0.0, 0.5, 1.0}},
      {1, 3, 0.0, true, {1.0, 0.5, 0.0}},
      {2, 3, 0.0, false, {0.0, 0.5, 1.0}},
      {1, 10, 0.0, false, {0, 1 / 9.0, 2 / 9.0, 3 / 9.0, 4 / 9.0, 5 / 9.0, 6 / 9.0, 7 / 9.0, 8 / 9.0, 1}},
      {1, 10, 30.0, false, {0.0, 0.3, 0.6, 0.9}},
      {2, 10, 30.0, true, {1.0, 0.7, 0.4, 0.1}},
      {1, 1, 0.0, false, {0.0}},
      {1, 1, 0.0, true, {1.0}},
      {1, 0, 0.0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " count " << c.count << " spacing " << c.spacing
                                    << (c.switched ? " switched" : ""));
    Ask a;
    a.direction = c.direction;
    a.count = c.count;
    a.spacing = c.spacing;
    a.switched = c.switched;
    const IsoRun r = Make(top, a);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.groups.size(), c.at.size());
    EXPECT_EQ(r.made, static_cast<int>(c.at.size()));
    EXPECT_EQ(r.kernel_growth, 0) << "temporary kernel geometry left";
    // Lines of constant u run along v, and step across by the u extent.
    const double along = c.direction == 1 ? ev : eu;
    const double across = c.direction == 1 ? eu : ev;
    std::vector<double> positions;
    for (const auto& g : r.groups) {
      ASSERT_EQ(g.size(), 1u);
      EXPECT_NEAR(g[0].length, along, kTol);
      EXPECT_NEAR(g[0].mid[2], 40.0, kTol);
      EXPECT_NEAR(g[0].start[2], 40.0, kTol);
    }
    if (c.at.size() < 2) continue;
    // The distance between a line and the first, against the fractions.
    for (size_t i = 0; i < c.at.size(); ++i) {
      const double dx = r.groups[i][0].mid[0] - r.groups[0][0].mid[0];
      const double dy = r.groups[i][0].mid[1] - r.groups[0][0].mid[1];
      EXPECT_NEAR(std::hypot(dx, dy), std::fabs(c.at[i] - c.at[0]) * across, 1e-6) << "line " << i;
    }
    // The first line is on the face's edge at the start of the run.
    const double x = r.groups[0][0].mid[0], y = r.groups[0][0].mid[1];
    const bool on_edge = std::fabs(x) < kTol || std::fabs(x - 100) < kTol || std::fabs(y) < kTol ||
                         std::fabs(y - 60) < kTol;
    EXPECT_EQ(on_edge, c.at[0] == 0.0 || c.at[0] == 1.0);
  }
}

// A line just off the face is tried again, each time 0.5 percent of the
// way to the face's middle, at most 20 times: 1 mm off a 100 mm face is
// reached, 50 mm off is not; through points never retry. Each value keeps
// its group, empty or not.
TEST_F(IsoLines, LinesOffTheFaceAreRetriedTowardsTheMiddle) {
  const int top = block.face("top");
  const VX_UVBOX_s box = Box(top);
  const double eu = (box.param[2] - box.param[0]) / block.scale;
  struct Case {
    double off_mm;
    bool no_retry;
    int curves;
  };
  for (const Case& c : {Case{1.0, false, 1}, Case{1.0, true, 0}, Case{50.0, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.off_mm << " mm off" << (c.no_retry ? ", no retry" : ""));
    Ask a;
    a.face_range = false;
    a.no_retry = c.no_retry;
    a.count = 1;
    a.range[0] = a.range[1] = box.param[2] + c.off_mm * block.scale;
    const IsoRun r = Make(top, a);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.groups.size(), 1u);
    ASSERT_EQ(r.curves(), c.curves);
    EXPECT_EQ(r.kernel_growth, 0);
    if (c.curves) {
      // Pulled in to the face, less than the step's share of the way.
      const Line& l = r.groups[0][0];
      EXPECT_NEAR(l.mid[2], 40.0, kTol);
      const double x = l.mid[0], y = l.mid[1];
      const double to_edge = std::fabs(eu - 100.0) < 1e-6 ? std::fmin(x, 100.0 - x) : std::fmin(y, 60.0 - y);
      EXPECT_LT(to_edge, 0.01 * eu / 2 + 1e-9) << x << " " << y;
    }
  }
}

// The cylinder's top is a disc of radius 10: a line at distance d from the
// centre keeps the chord 2 sqrt(100 - d^2). The lines at the box's ends
// only touch the disc and are retried inwards.
TEST_F(IsoLines, ChordsOfTheDisc) {
  const int top = cylinder.face("top");
  for (int direction : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "direction " << direction);
    Ask a;
    a.direction = direction;
    a.count = 5;
    const IsoRun r = Make(top, a);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.groups.size(), 5u);
    const double d[] = {5.0, 0.0, 5.0};
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(r.groups[i].size(), 1u) << i;
      EXPECT_NEAR(r.groups[i][0].length, 2 * std::sqrt(100 - d[i - 1] * d[i - 1]), kTol) << i;
      EXPECT_NEAR(std::hypot(r.groups[i][0].start[0], r.groups[i][0].start[1]), 10.0, kTol) << "on the rim";
    }
    for (int i : {0, 4}) {
      ASSERT_EQ(r.groups[i].size(), 1u) << i;
      EXPECT_GT(r.groups[i][0].length, 0.0);
      EXPECT_LT(r.groups[i][0].length, 10.0);
    }
  }
}

// Radius 10, height 30 about z: lines of constant angle are the axis-parallel
// rulings, lines of constant height the circles.
TEST_F(IsoLines, CylinderSideInBothDirections) {
  const int side = cylinder.face("side");
  const VX_UVBOX_s box = Box(side);
  const bool u_is_angle = std::fabs(box.param[2] - box.param[0] - 2 * kPi) < 1e-9;
  ASSERT_TRUE(u_is_angle || std::fabs(box.param[3] - box.param[1] - 2 * kPi) < 1e-9);
  const int rulings = u_is_angle ? 1 : 2;
  const int circles = 3 - rulings;

  Ask a;
  a.direction = rulings;
  a.count = 5;  // 0, 90, 180, 270 and 360 degrees: the seam twice
  IsoRun r = Make(side, a);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.groups.size(), 5u);
  for (size_t i = 0; i < r.groups.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "ruling " << i);
    ASSERT_EQ(r.groups[i].size(), 1u);
    const Line& l = r.groups[i][0];
    EXPECT_NEAR(l.length, 30.0, kTol);
    EXPECT_NEAR(std::hypot(l.mid[0], l.mid[1]), 10.0, kTol);
    EXPECT_NEAR(std::fmin(l.start[2], l.end[2]), 0.0, kTol);
    EXPECT_NEAR(std::fmax(l.start[2], l.end[2]), 30.0, kTol);
    if (i > 0) {
      // A quarter turn between neighbours: the chord is R * sqrt(2).
      const Line& p = r.groups[i - 1][0];
      EXPECT_NEAR(std::hypot(l.mid[0] - p.mid[0], l.mid[1] - p.mid[1]), 10.0 * std::sqrt(2.0), 1e-6);
    }
  }
  EXPECT_NEAR(r.groups[0][0].mid[0], r.groups[4][0].mid[0], kTol);
  EXPECT_NEAR(r.groups[0][0].mid[1], r.groups[4][0].mid[1], kTol);

  a.direction = circles;
  a.count = 3;
  r = Make(side, a);
  EXPECT_EQ(r.status, 0);
  EXPECT_LE(r.kernel_growth, r.made) << "temporary kernel geometry left";
  ASSERT_EQ(r.groups.size(), 3u);
  const double heights[] = {0.0, 15.0, 30.0};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "circle " << i);
    ASSERT_EQ(r.groups[i].size(), 1u);
    const Line& l = r.groups[i][0];
    EXPECT_NEAR(l.length, 2 * kPi * 10.0, 1e-5);
    EXPECT_NEAR(l.start[2], heights[i], kTol);
    EXPECT_NEAR(l.mid[2], heights[i], kTol);
    EXPECT_NEAR(std::hypot(l.start[0], l.start[1]), 10.0, kTol);
    EXPECT_NEAR(std::hypot(l.start[0] - l.end[0], l.start[1] - l.end[1]), 0.0, kTol) << "closed";
  }
}

TEST(IsoRanges, BetweenPointsCrossTheSeamAsAsked) {
  struct Case {
    double a1, a2;
    bool periodic, switched;
    double lo, hi;
  };
  const Case cases[] = {
      {0.8, 0.2, true, false, 0.8, 1.2},   // forwards through the seam
      {0.8, 0.2, true, true, 0.8, 0.2},    // switched: straight down
      {0.2, 0.8, true, true, 0.2, -0.2},   // switched: backwards through the seam
      {0.2, 0.8, true, false, 0.2, 0.8},
      {0.5, 0.5, true, false, 0.5, 1.5},   // the same point: once round
      {0.8, 0.2, false, false, 0.8, 0.2},  // not periodic: as given
  };
  for (const Case& c : cases) {
    double range[2];
    ISOCRV_between_points_range(c.a1, c.a2, c.periodic, 1.0, c.switched, range);
    EXPECT_DOUBLE_EQ(range[0], c.lo) << c.a1 << " " << c.a2;
    EXPECT_DOUBLE_EQ(range[1], c.hi) << c.a1 << " " << c.a2;
  }
}

// Between two angles across the seam of the cylinder: the run goes from the
// first angle upwards through 360 degrees to the second; with spacing the
// step is a share of the whole turn and the run stops at the second angle.
TEST_F(IsoLines, BetweenAnglesOnTheCylinder) {
  const int side = cylinder.face("side");
  const VX_UVBOX_s box = Box(side);
  const int dir = std::fabs(box.param[2] - box.param[0] - 2 * kPi) < 1e-9 ? 1 : 2;
  const double base = dir == 1 ? box.param[0] : box.param[1];
  Ask a;
  a.direction = dir;
  a.face_range = false;
  ISOCRV_between_points_range(base + 1.6 * kPi, base + 0.4 * kPi, true, 2 * kPi, false, a.range);
  a.count = 5;
  IsoRun r = Make(side, a);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.groups.size(), 5u);
  // The whole turn in tenths: ruling k at base + 0.2 pi k.
  Ask whole;
  whole.direction = dir;
  whole.count = 11;
  const IsoRun tenths = Make(side, whole);
  ASSERT_EQ(tenths.groups.size(), 11u);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(r.groups[i].size(), 1u) << i;
    const Line& got = r.groups[i][0];
    const Line& want = tenths.groups[(8 + i) % 10][0];
    EXPECT_NEAR(std::hypot(got.mid[0] - want.mid[0], got.mid[1] - want.mid[1]), 0.0, kTol) << "ruling " << i;
    EXPECT_NEAR(got.length, 30.0, kTol);
  }
  a.count = 10;
  a.spacing = 25.0;  // a quarter turn: 1.6, 2.1 pi; 2.6 pi is past 2.4 pi
  r = Make(side, a);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.groups.size(), 2u);
}

// Groups read into lines (curves rolled back by the caller's mark).
std::vector<std::vector<Line>> ReadGroups(const ISOCRV_groups_t& groups) {
  std::vector<std::vector<Line>> out;
  int at = 0;
  for (int g = 0; g < groups.n_groups; ++g) {
    std::vector<Line> lines;
    for (int i = 0; i < groups.sizes[g]; ++i, ++at) {
      Line l;
      l.length = fixtures::curve_length(groups.curves[at]);
      fixtures::curve_at(groups.curves[at], 0.0, l.start);
      fixtures::curve_at(groups.curves[at], 0.5, l.mid);
      fixtures::curve_at(groups.curves[at], 1.0, l.end);
      lines.push_back(l);
    }
    out.push_back(lines);
  }
  return out;
}

// Points on the side of the cylinder at an angle from +x and a height.
struct SidePoints {
  std::vector<std::array<double, 3>> p;
  SidePoints(std::initializer_list<std::pair<double, double>> at) {
    for (const auto& [angle, height] : at) p.push_back({10.0 * std::cos(angle), 10.0 * std::sin(angle), height});
  }
  const double (*data() const)[3] { return reinterpret_cast<const double (*)[3]>(p.data()); }
  int size() const { return static_cast<int>(p.size()); }
};

TEST_F(IsoLines, ThroughPointsBothDirections) {
  const int side = cylinder.face("side");
  const VX_UVBOX_s box = Box(side);
  const bool u_is_angle = std::fabs(box.param[2] - box.param[0] - 2 * kPi) < 1e-9;
  const SidePoints pts{{0.3, 5.0}, {2.0, 15.0}, {4.5, 25.0}};
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "Iso"), 0);
  const int before = VXP_entity_count();
  ISOCRV_groups_t u{}, v{};
  ASSERT_EQ(ISOCRV_create_through_points(side, true, true, pts.size(), pts.data(), srfc1[0], &u, &v), 0);
  EXPECT_LE(VXP_entity_count() - before, 6);
  const auto gu = ReadGroups(u), gv = ReadGroups(v);
  ISOCRV_free_groups(&u);
  ISOCRV_free_groups(&v);
  EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  const auto& rulings = u_is_angle ? gu : gv;
  const auto& circles = u_is_angle ? gv : gu;
  ASSERT_EQ(rulings.size(), 3u);
  ASSERT_EQ(circles.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    ASSERT_EQ(rulings[i].size(), 1u);
    ASSERT_EQ(circles[i].size(), 1u);
    EXPECT_NEAR(rulings[i][0].mid[0], pts.p[i][0], kTol);
    EXPECT_NEAR(rulings[i][0].mid[1], pts.p[i][1], kTol);
    EXPECT_NEAR(rulings[i][0].length, 30.0, kTol);
    EXPECT_NEAR(circles[i][0].mid[2], pts.p[i][2], kTol);
    EXPECT_NEAR(circles[i][0].length, 2 * kPi * 10.0, 1e-5);
  }
}

TEST_F(IsoLines, PointsOffTheFace) {
  const int side = cylinder.face("side");
  const SidePoints pts{{0.3, 5.0}, {2.0, 45.0}};  // the second above the top
  const int before = VXP_entity_count();
  ISOCRV_groups_t u{}, v{};
  EXPECT_EQ(ISOCRV_create_through_points(side, true, false, pts.size(), pts.data(), srfc1[0], &u, &v),
            ISOCRV_ERR_point_off_face);
  EXPECT_EQ(u.n_groups, 0);
  EXPECT_EQ(v.n_groups, 0);
  EXPECT_EQ(VXP_entity_count(), before);
  // Between points: a point off the face, or not exactly two, makes no line.
  for (int n : {1, 2}) {
    ISOCRV_groups_t g{};
    EXPECT_EQ(ISOCRV_create_one_direction(side, 2, 1, 5, false, 0.0, false, n, pts.data(), srfc1[0], &g), 0);
    EXPECT_EQ(g.n_groups, 0) << n;
  }
}

// Between 288 and 72 degrees about +x: five rulings through the seam at +x,
// from the first point to the second; switched, the other way round past -x.
TEST_F(IsoLines, BetweenPointsThroughTheSeam) {
  const int side = cylinder.face("side");
  const VX_UVBOX_s box = Box(side);
  const int dir = std::fabs(box.param[2] - box.param[0] - 2 * kPi) < 1e-9 ? 1 : 2;
  const SidePoints pts{{1.6 * kPi, 10.0}, {0.4 * kPi, 20.0}};
  for (bool switched : {false, true}) {
    SCOPED_TRACE(switched ? "switched" : "forwards");
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "Iso"), 0);
    ISOCRV_groups_t g{};
    ASSERT_EQ(ISOCRV_create_one_direction(side, 2, dir, 5, false, 0.0, switched, 2, pts.data(), srfc1[0], &g), 0);
    const auto lines = ReadGroups(g);
    ISOCRV_free_groups(&g);
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    ASSERT_EQ(lines.size(), 5u);
    const double step = switched ? -0.3 * kPi : 0.2 * kPi;
    for (size_t i = 0; i < 5; ++i) {
      ASSERT_EQ(lines[i].size(), 1u) << i;
      const double angle = 1.6 * kPi + step * static_cast<double>(i);
      EXPECT_NEAR(lines[i][0].mid[0], 10.0 * std::cos(angle), kTol) << i;
      EXPECT_NEAR(lines[i][0].mid[1], 10.0 * std::sin(angle), kTol) << i;
    }
  }
}

TEST_F(IsoLines, NoFaceReportsTheKernelStatusAndMakesNothing) {
  for (int face : {0, block.body}) {
    Ask a;
    const IsoRun r = Make(face, a);
    EXPECT_NE(r.status, 0) << face;
    EXPECT_TRUE(r.groups.empty());
    EXPECT_EQ(r.made, 0);
    EXPECT_EQ(r.kernel_growth, 0);
  }
}

// Every kernel call of a run fails in turn. A failing face or surface query
// stops the run with its code and nothing made; a failing line leaves its own
// group empty and the others whole; the temporary geometry goes every time
// and the roll-back restores the part and the kernel exactly.
TEST_F(IsoLines, EveryKernelCallFailingInTurn) {
  for (int direction : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "direction " << direction);
    const int side = cylinder.face("side");
    Ask a;
    a.direction = direction;
    a.count = 3;
    const IsoRun clean = Make(side, a);
    ASSERT_EQ(clean.status, 0);
    ASSERT_EQ(clean.curves(), 3);
    const std::string before = fixtures::dump_all();
    int faulted = 0, last_raised = 0;
    for (int k = 1; k <= 5000; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k);
      bool reached = false;
      const IsoRun r = Make(side, a, k, &reached);
      ASSERT_EQ(fixtures::dump_all(), before) << "state differs after roll-back";
      if (!reached) break;
      ++faulted;
      if (r.raised) {
        // Only the final deletion of the temporary geometry raises.
        EXPECT_EQ(r.raised, 820000 + fixtures::kInjectedKernelFailure);
        last_raised = k;
        continue;
      }
      EXPECT_EQ(last_raised, 0) << "a call after the final deletion";
      EXPECT_LE(r.kernel_growth, r.made);
      if (r.status != 0) {
        EXPECT_EQ(r.status, fixtures::kInjectedKernelFailure);
        EXPECT_LE(r.curves(), clean.curves());
      } else {
        EXPECT_EQ(r.groups.size(), 3u) << "every value keeps its group";
        EXPECT_GE(r.curves(), 2) << "one line lost at most";
      }
    }
    EXPECT_GT(faulted, 8);
    EXPECT_EQ(last_raised, faulted) << "the final deletion is the last call";
  }
}

// Through points with every kernel call failing in turn: a code and nothing
// made, or every point's groups with one line lost at most.
TEST_F(IsoLines, ThroughPointsWithEveryKernelCallFailing) {
  const int top = block.face("top");
  const double pts[2][3] = {{20.0, 10.0, 40.0}, {70.0, 50.0, 40.0}};
  const std::string before = fixtures::dump_all();
  int faulted = 0;
  for (int k = 1; k <= 20000; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "Iso"), 0);
    const int entities = VXP_entity_count();
    const long calls = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    ISOCRV_groups_t u{}, v{};
    int code = -1;
    try {
      code = ISOCRV_create_through_points(top, true, true, 2, pts, srfc1[0], &u, &v);
    } catch (const Vorn::Error::Exception& e) {
      code = e.askCode();
      e.endHandling();
    }
    const bool reached = VXT_call_count() - calls >= k;
    VXT_fail_call(0, 0);
    const int growth = VXP_entity_count() - entities;
    const int n_u = u.n_groups, n_v = v.n_groups;
    int curves = 0;
    for (int g = 0; g < n_u; ++g) curves += u.sizes[g];
    for (int g = 0; g < n_v; ++g) curves += v.sizes[g];
    ISOCRV_free_groups(&u);
    ISOCRV_free_groups(&v);
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
    ASSERT_EQ(fixtures::dump_all(), before);
    if (!reached) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(curves, 4);
      break;
    }
    ++faulted;
    // A failed deletion of the temporary geometry leaves it to the roll-back.
    if (code != 820000 + fixtures::kInjectedKernelFailure) {
      EXPECT_LE(growth, curves) << "temporary kernel geometry left";
    }
    if (code == 0) {
      EXPECT_EQ(n_u, 2);
      EXPECT_EQ(n_v, 2);
      EXPECT_GE(curves, 3);
    } else {
      EXPECT_TRUE(code == ISOCRV_ERR_create_failed || code == ISOCRV_ERR_point_off_face ||
                  code == 820000 + fixtures::kInjectedKernelFailure)
          << code;
      EXPECT_EQ(n_u + n_v, 0);
    }
  }
  EXPECT_GT(faulted, 8);
}

// The first face query failing stops the run before anything is made.
TEST_F(IsoLines, FirstFailingQueryStopsTheRun) {
  Ask a;
  const IsoRun r = Make(block.face("top"), a, 1);
  EXPECT_EQ(r.status, fixtures::kInjectedKernelFailure);
  EXPECT_TRUE(r.groups.empty());
  EXPECT_EQ(r.kernel_growth, 0);
}

// A user abort or a severe error raised at any kernel call of a line is
// handed on, and the roll-back restores everything.
TEST_F(IsoLines, AbortsPassThrough) {
  const int top = block.face("top");
  Ask a;
  a.count = 1;
  const std::string before = fixtures::dump_all();
  for (int code : {66, 5}) {
    SCOPED_TRACE(testing::Message() << "raising " << code);
    int runs = 0;
    for (int k = 1; k <= 5000; ++k) {
      fixtures::kernel_faults_detail::g_raise_code = code;
      fixtures::kernel_faults_detail::g_raise_fired = false;
      VXP_set_error_handler(fixtures::kernel_faults_detail::raise_at_injected);
      const IsoRun r = Make(top, a, k);
      KI_install_error_handler();
      ASSERT_EQ(fixtures::dump_all(), before) << "kernel call " << k;
      if (!fixtures::kernel_faults_detail::g_raise_fired) break;
      EXPECT_EQ(r.raised, code) << "kernel call " << k;
      ++runs;
    }
    EXPECT_GT(runs, 4);
  }
}

}  // namespace
