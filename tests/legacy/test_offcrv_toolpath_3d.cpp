// The 3D axial offset: a line moved along tangent x axis, the row of points
// cut into runs at corners above 30 degrees, and every kernel call failing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "legacy/offsets/offcrv_toolpath.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class AxialOffset : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t t : made)
      if (RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    // What the offsets retired goes with the rest, as at an update's end.
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(const double a[3], const double b[3]) {
    made.push_back(fixtures::line_entity(part, a, b));
    return made.back();
  }
  // Lines from the start point through the points, in the xz plane.
  std::vector<tag_t> Polyline(const std::vector<std::array<double, 3>>& points) {
    std::vector<tag_t> lines;
    for (size_t i = 0; i + 1 < points.size(); ++i) lines.push_back(Line(points[i].data(), points[i + 1].data()));
    return lines;
  }
  int Offset(std::vector<tag_t> chain, double distance, std::vector<tag_t>* out) {
    double origin[3] = {0, 0, 40}, tangent[3] = {1, 0, 0}, axis[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    int count = 0;
    tag_t* curves = nullptr;
    const int code = OFFCRV_toolpath_3d(2000, static_cast<int>(chain.size()), chain.data(), origin, tangent, axis,
                                        distance, tols, &count, &curves);
    out->assign(curves, curves + count);
    SM_free(curves);
    made.insert(made.end(), out->begin(), out->end());
    return code;
  }
  std::vector<tag_t> made;
};

TEST_F(AxialOffset, ALineMovesAlongTangentCrossAxis) {
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
  std::vector<tag_t> out;
  ASSERT_EQ(Offset({Line(a, b)}, 5.0, &out), 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(fixtures::curve_length(out[0]), 100.0, 1e-6);
  // x cross z is -y.
  for (double u : {0.0, 0.37, 1.0}) {
    double p[3];
    fixtures::curve_at(out[0], u, p);
    EXPECT_NEAR(p[0], 100.0 * u, 1e-6);
    EXPECT_NEAR(p[1], -5.0, 1e-6);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
  }
}

// Lines in the xz plane all move by the same vector (-y), so the row keeps
// their corners: a run ends at a corner above 30 degrees (the joined result
// then keeps the kink), unless a span there is shorter than five times the
// tolerance.
TEST_F(AxialOffset, RunsSplitAtCornersAbove30Degrees) {
  struct Case {
    const char* name;
    std::vector<double> turns;  // degrees, from the x axis
    std::vector<double> lengths;
    bool kink;
  };
  const Case cases[] = {{"30 degrees", {0, 30}, {50, 50}, false},
                        {"31 degrees", {0, 31}, {50, 50}, true},
                        {"short span", {0, 45, 80}, {50, 0.1, 50}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<double, 3>> points{{0, 0, 40}};
    double total = 0.0;
    for (size_t i = 0; i < c.turns.size(); ++i) {
      const double r = c.turns[i] * kPi / 180.0;
      const auto& p = points.back();
      points.push_back({p[0] + c.lengths[i] * std::cos(r), 0.0, p[2] + c.lengths[i] * std::sin(r)});
      total += c.lengths[i];
    }
    std::vector<tag_t> out;
    ASSERT_EQ(Offset(Polyline(points), 5.0, &out), 0);
    ASSERT_EQ(out.size(), 1u);
    const Vorn::CurveRecord record(evcrvu(out[0]));
    ASSERT_TRUE(record);
    EXPECT_EQ(ev_crv_is_g1_continous(record.get(), 1.0), c.kink ? 0 : 1);
    EXPECT_NEAR(fixtures::curve_length(out[0]), total, c.kink ? 1e-6 : 0.05);
    double end[3];
    fixtures::curve_at(out[0], 1.0, end);
    EXPECT_NEAR(end[0], points.back()[0], 1e-6);
    EXPECT_NEAR(end[1], -5.0, 1e-6);
    EXPECT_NEAR(end[2], points.back()[2], 1e-6);
  }
}

// A corner above 30 degrees just before the last point: the final span is
// still offset, so the result reaches the chain's end.
TEST_F(AxialOffset, ACornerAtTheLastPointKeepsTheFinalSpan) {
  std::vector<tag_t> out;
  const std::vector<std::array<double, 3>> points{{0, 0, 40}, {50, 0, 40}, {50.3, 0, 40.3}};
  ASSERT_EQ(Offset(Polyline(points), 5.0, &out), 0);
  ASSERT_EQ(out.size(), 1u);
  double end[3];
  fixtures::curve_at(out[0], 1.0, end);
  EXPECT_NEAR(end[0], 50.3, 1e-6);
  EXPECT_NEAR(end[2], 40.3, 1e-6);
}

TEST_F(AxialOffset, NothingToOffset) {
  std::vector<tag_t> out;
  EXPECT_EQ(Offset({}, 5.0, &out), 1395038);
  EXPECT_TRUE(out.empty());
  // A line along the axis leaves no offset direction: the kernel's code.
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
  EXPECT_NE(Offset({Line(a, b)}, 5.0, &out), 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(AxialOffset, EveryKernelCallFailing) {
  const std::vector<tag_t> chain = Polyline({{0, 0, 40}, {50, 0, 40}, {90, 0, 80}});
  const int failed = fixtures::fail_each_kernel_call([&] {
    std::vector<tag_t> out;
    const int code = Offset(chain, 5.0, &out);
    if (code != 0) {
      EXPECT_TRUE(out.empty());
    }
    return code;
  });
  EXPECT_GT(failed, 0);
}

// The row's equal-arc-length sampling on a cubic of uneven knots and speed:
// each sample's parameter measures its share of the length, searches
// crossing knot spans included.
TEST(AxialOffsetSampling, SamplesSitAtEqualArcLengths) {
  double knots[16] = {0, 0, 0, 0, 0.05, 0.1, 0.3, 0.32, 0.5, 0.71, 0.9, 0.93, 1, 1, 1, 1};
  double poles[48];
  for (int i = 0; i < 12; ++i) {
    const double w[4] = {7.0 * i + 0.8 * i * i, (i % 2 ? 15.0 : -9.0) + i, 0.4 * i * i, 1.0};
    for (int c = 0; c < 4; ++c) poles[4 * i + c] = w[c];
  }
  OZ_CURVE_struct_s* curve = EVC_create_bcurve(BCEV_from_nurb(4, 12, knots, poles));
  ASSERT_NE(curve, nullptr);
  EV_arclrepar_s repar{};
  ASSERT_EQ(ev_fill_arclrepar(curve, 0.0, 1.0, &repar), 0);
  const double whole[2] = {0.0, 1.0};
  double total = 0.0;
  ASSERT_EQ(ev_crv_length(curve, whole, &total), 0);
  EXPECT_NEAR(repar.total, total, 1e-10 * total);
  constexpr int k = 157;
  std::vector<double> points(3 * k);
  ASSERT_EQ(eval_by_arcl(curve, &repar, k, points.data()), 0);
  for (int j = 0; j < k; ++j) {
    const double s = repar.total * j / (k - 1);
    double t = -1.0;
    ASSERT_EQ(ev_cv_par_by_arcl(curve, &repar, s, &t), 0) << j;
    const double part[2] = {0.0, t};
    double length = 0.0;
    ASSERT_EQ(ev_crv_length(curve, part, &length), 0);
    EXPECT_NEAR(length, s, 1e-9 * total) << j;
    double p[3];
    ASSERT_EQ(evcrve(curve, 0, t, p), 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(points[3 * j + c], p[c], 1e-12 * total) << j;
  }
  SM_free(repar.params);
  SM_free(repar.lengths);
  evcrvf(curve);
}

}  // namespace
