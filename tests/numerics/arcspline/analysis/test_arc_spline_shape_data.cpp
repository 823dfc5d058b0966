// Shape samples of planar curves for their approximation by arcs.

#include <cmath>
#include <vector>

#include "arc_chain_fixture.h"
#include "arc_spline_shape_data.h"
#include "foundry/errors.h"
#include "optcrv_assembly.h"
#include "optcrv_sampler.h"
#include "optcrv_sample.h"
#include "optcrv_tols.h"
#include "reckon/entity.h"

using namespace numtest;
using namespace arctest;

namespace {

using ArcSplineShapeData = ArcSplineTest;

struct ShapeResult {
  SampleOwner s;
  OZ_CURVE_struct_s* record = nullptr;
  int status = -1;
  ~ShapeResult() { evcrvf(record); }
};

void shape_of(OZ_CURVE_struct_s* curve, int mode, double draft, ShapeResult& r) {
  double tols[6] = {0.01, 0.5};
  OPTCRV_ask_tols(6, tols);
  r.record = curve;
  r.s.s = ARC_SPLINE_ask_discrete_shape_data_2d(mode, &r.record, 0.01, 1.0, draft, tols, &r.status);
}

// Every slot in xy, the side arrays filled, chord lengths growing.
void expect_shape_sample(const curvsamp_s* s) {
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->side_info_1, nullptr);
  ASSERT_NE(s->side_info_2, nullptr);
  EXPECT_EQ(s->first, 0);
  double length = 0;
  for (int i = s->first; i <= s->last; ++i) {
    EXPECT_EQ(s->points[i].z, 0.0) << i;
    if (i > 0) length += std::hypot(s->points[i].x - s->points[i - 1].x, s->points[i].y - s->points[i - 1].y);
    EXPECT_NEAR(s->side_info_1[i].x, length, 1e-9) << i;
    EXPECT_NEAR(std::hypot(s->side_info_2[i].x, s->side_info_2[i].y), 1.0, 1e-6) << i;
    if (i > 0) EXPECT_GT(s->parms[i], s->parms[i - 1]) << i;
  }
}

}  // namespace

TEST_F(ArcSplineShapeData, CircleKeepsItsCurvature) {
  ShapeResult r;
  shape_of(arc_curve(10, 0, 2 * kPi), 0, -90.0, r);  // no back draft for a loop
  EXPECT_EQ(r.status, 0);
  expect_shape_sample(r.s.s);
  ASSERT_NE(r.record, nullptr);
  EXPECT_NEAR(r.s->side_info_1[r.s->last].x, 2 * kPi * 10, 0.05);
  for (int i = r.s->first; i <= r.s->last; ++i) {
    EXPECT_NEAR(std::hypot(r.s->points[i].x, r.s->points[i].y), 10.0, 0.02) << i;
    EXPECT_NEAR(std::fabs(r.s->side_info_1[i].y), 0.1, 0.01) << i;
    EXPECT_NEAR(std::fabs(r.s->side_info_1[i].z), 0.1, 0.01) << i;
    // The slots follow the recast curve: its point at their parameters.
    double e[3];
    evcrve(r.record, 0, r.s->parms[i], e);
    EXPECT_NEAR(std::hypot(e[0] - r.s->points[i].x, e[1] - r.s->points[i].y), 0, 0.03) << i;
  }
}

TEST_F(ArcSplineShapeData, InflectionGetsASoftBreak) {
  // Lifted out of xy: the shape sample lies in it.
  ShapeResult r;
  shape_of(bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}), 0, 0.0, r);
  EXPECT_EQ(r.status, 0);
  expect_shape_sample(r.s.s);
  std::vector<int> soft;
  for (int i = r.s->first + 1; i < r.s->last; ++i)
    if (r.s->breaks[i] == 1) soft.push_back(i);
  // Only about the inflection at (15, 0): at the start of the component
  // after it, or at both ends of a straight or mixed one through it.
  ASSERT_GE(soft.size(), 1u);
  ASSERT_LE(soft.size(), 2u);
  for (const int i : soft) EXPECT_NEAR(r.s->points[i].x, 15.0, 3.0) << i;
  // The ends stay.
  expect_point(r.s->points[0], {0, 0, 0}, 0.01);
  expect_point(r.s->points[r.s->last], {30, 0, 0}, 0.01);
}

TEST_F(ArcSplineShapeData, PolylineIsRefittedSmooth) {
  for (const int mode : {0, 2}) {
    ShapeResult r;
    shape_of(bcurve(2, {{0, 0, 0}, {10, 2, 0}, {20, 0, 0}, {30, 3, 0}}), mode, 0.0, r);
    EXPECT_EQ(r.status, 0) << mode;
    expect_shape_sample(r.s.s);
    ASSERT_NE(r.record, nullptr);
    // No corner is left: the left and right tangents agree at every slot.
    for (int i = r.s->first; i <= r.s->last; ++i) {
      if (i > r.s->first && i < r.s->last) EXPECT_NE(r.s->breaks[i], 0) << i;
      const double c = r.s->d1[i].x * r.s->side_info_2[i].x + r.s->d1[i].y * r.s->side_info_2[i].y;
      EXPECT_GT(c, std::cos(1.0 * kPi / 180)) << mode << " slot " << i;
    }
  }
}

TEST_F(ArcSplineShapeData, BackDraftSlotsAreRemoved) {
  // A hook that runs back in x: the slots running back go.
  ShapeResult r;
  shape_of(bcurve(4, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}), 0, 0.0, r);
  ASSERT_EQ(r.status, 0);
  for (int i = r.s->first + 1; i <= r.s->last; ++i) EXPECT_GE(r.s->points[i].x, r.s->points[i - 1].x - 1e-9) << i;
}

TEST_F(ArcSplineShapeData, FailureGivesBackTheRecord) {
  const int mark = ERROR_ask_log_count();
  ShapeResult r;
  shape_of(nullptr, 0, 0.0, r);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.s.s, nullptr);
  EXPECT_EQ(r.record, nullptr);
  EXPECT_TRUE(logged_since(mark, "The curve geometry is not available."));
}

TEST_F(ArcSplineShapeData, StraightComponentBecomesOneStraightSpan) {
  // An S with a straight middle from (5, 5) to (5, 15): its slots on the
  // line become start, middle and end, however many they were.
  const double c1[3] = {0, 5, 0}, x1[3] = {0, -1, 0}, y1[3] = {1, 0, 0};
  const double c2[3] = {10, 15, 0}, x2[3] = {-1, 0, 0}, y2[3] = {0, 1, 0};
  CurveEntity e(joined({EVC_create_arc(c1, x1, y1, 5, 0, kPi / 2), line_curve({5, 5, 0}, {5, 15, 0}),
                        EVC_create_arc(c2, x2, y2, 5, 0, kPi / 2)}));
  double tols[6] = {0.01, 0.5};
  OPTCRV_ask_tols(6, tols);
  const double q[5] = {tols[0], 0.05, tols[2], tols[3], tols[4]};
  CurveOwner rec(evcrvu(e.tag));
  auto on_line = [](const curvsamp_s* s) {
    std::vector<int> slots;
    for (int i = s->first; i <= s->last; ++i)
      if (std::fabs(s->points[i].x - 5) < 1e-6 && s->points[i].y > 5 - 1e-6 && s->points[i].y < 15 + 1e-6)
        slots.push_back(i);
    return slots;
  };
  for (const int extra : {0, 3}) {  // as sampled, or with three more slots on it
    SampleOwner s;
    OPTCRV_ask_discrete_curv_with_post_process(rec.get(), 0, 1, 1, 1, 1, tols, s.out());
    std::vector<int> line = on_line(s.s);
    ASSERT_GE(line.size(), 2u);
    const double t0 = s->parms[line.front()], t1 = s->parms[line.back()];
    if (extra > 0) {
      OPTCRV_curvsamp_aug(s.s, extra);
      for (int k = 1; k <= extra; ++k) {
        int inserted = 0, slot = -1;
        OPTCRV_curvsamp_insert_by_parm(rec.get(), t0 + (t1 - t0) * k / (extra + 1.5), 1e-6, s.s, &inserted, &slot);
      }
    }
    ASSERT_EQ(on_line(s.s).size(), line.size() + extra) << extra;
    const int limits[2] = {s->first, s->last};
    tag_t fitted = 0;
    SampleOwner r;
    ARC_SPLINE_recast_curve_based_on_convexity_decomposition(e.tag, s.s, limits, 2, 1003, q, &fitted, r.out());
    CurveEntity fitted_entity(fitted);
    ASSERT_NE(r.s, nullptr);
    ASSERT_NE(fitted, 0u);
    const std::vector<int> kept = on_line(r.s);
    ASSERT_EQ(kept.size(), 3u) << extra;
    EXPECT_EQ(kept[1], kept[0] + 1);
    expect_point(r->points[kept[1]], {5, 10, 0}, 1e-9);
    // Soft breaks at its ends, the middle smooth, the tangents along it.
    EXPECT_EQ(r->breaks[kept[0]], 1);
    EXPECT_EQ(r->breaks[kept[1]], 2);
    EXPECT_EQ(r->breaks[kept[2]], 1);
    for (const int k : kept) EXPECT_NEAR(std::fabs(r->d1[k].x), 0.0, 1e-9) << k;
    // The slots lie on the fitted curve, within its closest-point reach.
    EXPECT_LT(largest_slot_distance(fitted, r.s), 3 * tols[0]) << extra;
  }
}
