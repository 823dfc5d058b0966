// Shape samples of planar curves for their approximation by arcs.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_shape_data.h"
#include "foundry/errors.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"

using namespace sampletest;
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
    if (i > 0) {
      EXPECT_GT(s->parms[i], s->parms[i - 1]) << i;
    }
  }
}

// Points at equal parameter steps along the curve.
std::vector<Point3> record_points(const OZ_CURVE_struct_s* c, int steps) {
  double range[2];
  evcrvp(c, range);
  std::vector<Point3> out;
  for (int i = 0; i <= steps; ++i) {
    double e[3];
    evcrve(c, 0, range[0] + (range[1] - range[0]) * i / steps, e);
    out.push_back(Point3{e[0], e[1], e[2]});
  }
  return out;
}

// Distance in xy from the point to the polyline through the vertices.
double polyline_distance(const std::vector<Point3>& v, const Point3& p) {
  double best = 1e19;
  for (size_t i = 1; i < v.size(); ++i) {
    const double dx = v[i].x - v[i - 1].x, dy = v[i].y - v[i - 1].y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - v[i - 1].x) * dx + (p.y - v[i - 1].y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - v[i - 1].x - t * dx, p.y - v[i - 1].y - t * dy));
  }
  return best;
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
  // The curve is symmetric about (15, 0), its inflection. The soft breaks
  // are at the start of the component after it, within a span of it, or at
  // both ends of a straight or mixed one through it.
  ASSERT_GE(soft.size(), 1u);
  ASSERT_LE(soft.size(), 2u);
  const Point3 inflection{15, 0, 0};
  const auto span_distance = [&](int a, int b) {
    const Point3 &p = r.s->points[a], &q = r.s->points[b];
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double t = std::clamp(((inflection.x - p.x) * dx + (inflection.y - p.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(inflection.x - p.x - t * dx, inflection.y - p.y - t * dy);
  };
  double tols[6] = {0.01, 0.5};
  OPTCRV_ask_tols(6, tols);
  if (soft.size() == 1) {
    const int i = soft[0];
    EXPECT_LT(std::min(span_distance(i - 1, i), span_distance(i, i + 1)), tols[0]) << i;
  } else {
    EXPECT_LT(r.s->points[soft[0]].x, inflection.x);
    EXPECT_GT(r.s->points[soft[1]].x, inflection.x);
    EXPECT_LT(span_distance(soft[0], soft[1]), tols[0]);
  }
  // The ends stay.
  EXPECT_VEC_NEAR(r.s->points[0], (Point3{0, 0, 0}), 0.01);
  EXPECT_VEC_NEAR(r.s->points[r.s->last], (Point3{30, 0, 0}), 0.01);
}

// Polylines: a corner stays one through the refit and the recast, so a
// draft angle of 0 keeps the leg after it; a vertex where the polyline only
// bends within the sampling's soft-break angle is smoothed.
TEST_F(ArcSplineShapeData, PolylineKeepsItsCorners) {
  struct Case {
    const char* name;
    std::vector<Point3> vertices;
    std::vector<Point3> corners;
    double bound;  // of the recast's distance from the polyline
  } cases[] = {
      {"right angle", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {{10, 0, 0}}, 1e-6},
      {"zigzag", {{0, 0, 0}, {10, 2, 0}, {20, 0, 0}, {30, 3, 0}}, {{10, 2, 0}, {20, 0, 0}}, 1e-6},
      {"teeth", {{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {20, 0, 0}, {25, 5, 0}, {30, 0, 0}},
       {{10, 0, 0}, {15, 5, 0}, {20, 0, 0}, {25, 5, 0}}, 1e-6},
      // Legs straight up and down lie on the draft bound of 0.
      {"square wave", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}, {30, 0, 0}},
       {{10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}}, 1e-6},
      {"slight bends", {{0, 0, 0}, {10, 0, 0}, {20, 0.1, 0}, {30, 0.3, 0}}, {}, 0.02},
  };
  for (const Case& k : cases) {
    for (const int mode : {0, 2}) {
      SCOPED_TRACE(std::string(k.name) + (mode == 0 ? " mode 0" : " mode 2"));
      ShapeResult r;
      shape_of(bcurve(2, k.vertices), mode, 0.0, r);
      ASSERT_EQ(r.status, 0);
      expect_shape_sample(r.s.s);
      ASSERT_NE(r.record, nullptr);
      // Both ends stay: no leg went as back draft.
      EXPECT_VEC_NEAR(r.s->points[0], k.vertices.front(), 1e-6);
      EXPECT_VEC_NEAR(r.s->points[r.s->last], k.vertices.back(), 1e-6);
      // The recast runs along the polyline and reaches every vertex.
      const std::vector<Point3> along = record_points(r.record, 2000);
      double off = 0, missed = 0;
      for (const Point3& p : along) off = std::max(off, polyline_distance(k.vertices, p));
      for (const Point3& v : k.vertices) missed = std::max(missed, polyline_distance(along, v));
      EXPECT_LT(off, k.bound);
      EXPECT_LT(missed, std::max(k.bound, 0.01));
      // A corner slot at each corner, its sided tangents along the legs;
      // elsewhere the sides agree.
      std::vector<int> found;
      for (int i = r.s->first + 1; i < r.s->last; ++i) {
        const double c = r.s->d1[i].x * r.s->side_info_2[i].x + r.s->d1[i].y * r.s->side_info_2[i].y;
        const double len = std::hypot(r.s->d1[i].x, r.s->d1[i].y) * std::hypot(r.s->side_info_2[i].x, r.s->side_info_2[i].y);
        if (r.s->breaks[i] != 0) {
          EXPECT_GT(c, std::cos(1.0 * kPi / 180) * len) << i;
          continue;
        }
        found.push_back(i);
        for (size_t v = 1; v + 1 < k.vertices.size(); ++v) {
          const Point3 &a = k.vertices[v - 1], &b = k.vertices[v], &n = k.vertices[v + 1];
          if (std::hypot(r.s->points[i].x - b.x, r.s->points[i].y - b.y) > 1e-6) continue;
          EXPECT_NEAR(std::atan2(r.s->d1[i].y, r.s->d1[i].x), std::atan2(b.y - a.y, b.x - a.x), 1e-6) << i;
          EXPECT_NEAR(std::atan2(r.s->side_info_2[i].y, r.s->side_info_2[i].x), std::atan2(n.y - b.y, n.x - b.x), 1e-6)
              << i;
        }
      }
      ASSERT_EQ(found.size(), k.corners.size());
      for (size_t j = 0; j < found.size(); ++j) EXPECT_VEC_NEAR(r.s->points[found[j]], k.corners[j], 1e-6);
    }
  }
}

// The recast follows the curve itself, not only at its slots: straight
// spans only where the curve keeps to their chords, and a fit within the
// distance tolerance. Once 0.08 off on the wave.
TEST_F(ArcSplineShapeData, RecastFollowsTheCurve) {
  const double h = std::sqrt(0.5);
  const double cc[3] = {10 + 10 * h, -10 * h, 0}, cx[3] = {-h, h, 0}, cy[3] = {h, h, 0};
  struct Case {
    const char* name;
    std::function<OZ_CURVE_struct_s*()> make;
    std::vector<int> modes;
  } cases[] = {
      {"one inflection", [] { return bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}); }, {0, 2}},
      {"two inflections",
       [] { return bcurve(4, {{0, 0, 0}, {10, 8, 0}, {20, -8, 0}, {30, 8, 0}, {40, -8, 0}, {50, 0, 0}}); }, {0, 2}},
      {"arc", [] { return arc_curve(10, -80 * kPi / 180, -10 * kPi / 180); }, {0, 2}},
      // A 45 degree corner where a line meets an arc: the arc is recast
      // from the corner on.
      {"corner", [&] { return joined({line_curve({0, 0, 0}, {10, 0, 0}), EVC_create_arc(cc, cx, cy, 10, 0, kPi / 4)}); },
       {0}},
  };
  const double t0 = 0.01;
  for (const Case& k : cases) {
    for (const int mode : k.modes) {
      SCOPED_TRACE(std::string(k.name) + (mode == 0 ? " mode 0" : " mode 2"));
      CurveEntity curve(k.make());
      ShapeResult r;
      shape_of(evcrvu(curve.tag), mode, 0.0, r);
      ASSERT_EQ(r.status, 0);
      expect_shape_sample(r.s.s);
      ASSERT_NE(r.record, nullptr);
      EXPECT_LT(largest_slot_distance(curve.tag, r.s.s), 0.5 * t0);
      double off = 0;
      for (const Point3& p : record_points(r.record, 400)) off = std::max(off, curve_distance(curve.tag, p));
      EXPECT_LT(off, 1.5 * t0);
      CurveEntity recast(EVC_convert_to_bcurve(r.record, 0, nullptr));
      CurveOwner original(evcrvu(curve.tag));
      double missed = 0;
      for (const Point3& p : record_points(original.get(), 400)) missed = std::max(missed, curve_distance(recast.tag, p));
      EXPECT_LT(missed, 1.5 * t0);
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

// A chord along the draft bound stays whatever its round-off; one leaving
// it by more goes.
TEST_F(ArcSplineShapeData, BackDraftBoundHoldsUpToRoundOff) {
  SampleOwner s(make_sample({{0, 0, 0}, {-1e-13, 5, 0}, {-1e-13 - 1e-6, 10, 0}, {1, 15, 0}}));
  int failed = -1;
  ARC_SPLINE__curvsamp_remove_back_draft_slots(0, 0.01, 0.0, s.s, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(s->last, 2);
  EXPECT_VEC_NEAR(s->points[1], (Point3{-1e-13, 5, 0}), 1e-9);
  EXPECT_VEC_NEAR(s->points[2], (Point3{1, 15, 0}), 1e-9);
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
    EXPECT_VEC_NEAR(r->points[kept[1]], (Point3{5, 10, 0}), 1e-9);
    // Soft breaks at its ends, the middle smooth, the tangents along it.
    EXPECT_EQ(r->breaks[kept[0]], 1);
    EXPECT_EQ(r->breaks[kept[1]], 2);
    EXPECT_EQ(r->breaks[kept[2]], 1);
    for (const int k : kept) EXPECT_NEAR(std::fabs(r->d1[k].x), 0.0, 1e-9) << k;
    // The slots lie on the fitted curve, within its closest-point reach.
    EXPECT_LT(largest_slot_distance(fitted, r.s), 3 * tols[0]) << extra;
  }
}
