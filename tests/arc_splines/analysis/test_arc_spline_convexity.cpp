// Extreme and convexity decompositions of planar samples.

#include <cmath>
#include <algorithm>
#include <vector>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_convexity.h"
#include "arc_splines/arc_spline_extreme.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"

using namespace sampletest;
using namespace arctest;

namespace {

using ArcSplineConvexity = ArcSplineTest;

using Decomp = Holder<ARC_SPLINE_extreme_decomposition_comps_s, ARC_SPLINE_free_extreme_decomposition>;

// A closed curve with a dent in its top: one gulf between two bumps.
OZ_CURVE_struct_s* dented_loop() {
  return bcurve(4, {{10, 0, 0}, {10, 8, 0}, {4, 8, 0}, {0, 2, 0}, {-4, 8, 0}, {-10, 8, 0}, {-10, 0, 0},
                    {-10, -8, 0}, {10, -8, 0}, {10, 0, 0}});
}

// The sample of a curve entity, its hull and gulfs.
struct Sampled {
  CurveEntity entity;
  CurveOwner record;
  SampleOwner s;
  ARC_SPLINE_hull_and_gulf_data_of_curve_s hull;
  double tols[6] = {0.01, 0.5};
  explicit Sampled(OZ_CURVE_struct_s* curve) : entity(curve), record(evcrvu(entity.tag)) {
    OPTCRV_ask_tols(6, tols);
    OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 1, 1, tols, s.out());
    ARC_SPLINE_init_hull_and_gulf_data(&hull);
    hull.n_gulfs = 0;
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s.s, tols[4], 1, &hull.n_hull, &hull.hull, &hull.n_gulfs, &hull.gulfs);
  }
  ~Sampled() { ARC_SPLINE_free_content_of_hull_and_gulf_data(&hull); }
};

// The parts' slot ranges and signs, and whether they chain from the first
// to the last slot.
struct Parts {
  std::vector<int> signs, extreme, levels;
  bool chained = true;
};
Parts parts_of(const ARC_SPLINE_extreme_decomposition_comps_s* d, int first, int last) {
  Parts p;
  int at = first;
  for (int k = 0; k < d->count; ++k) {
    const ARC_SPLINE_decomposition_comp_s& c = d->parts[k];
    if (c.start_slot != at || c.end_slot < c.start_slot) p.chained = false;
    at = c.end_slot;
    p.signs.push_back(c.convexity);
    p.extreme.push_back(c.extreme);
    p.levels.push_back(c.level);
  }
  if (at != last) p.chained = false;
  return p;
}

}  // namespace

TEST_F(ArcSplineConvexity, ConvexLoopHasNoParts) {
  Sampled x(arc_curve(10, 0, 2 * kPi));
  ASSERT_EQ(x.hull.n_gulfs, 0);
  for (const int limit : {0, 5}) {  // equal limits mean the whole sample
    const int limits[2] = {limit, limit};
    Decomp e, v;
    ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, limits, 0, 3, x.tols, &e.c);
    ASSERT_NE(e.c, nullptr);
    EXPECT_EQ(e->whole_convex, 2);
    EXPECT_EQ(e->count, 0);
    EXPECT_EQ(e->start_slot, 0);
    EXPECT_EQ(e->end_slot, x.s->last);
    ARC_SPLINE_ask_convexity_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, limits, 3, x.tols, &v.c);
    ASSERT_NE(v.c, nullptr);
    EXPECT_EQ(v->whole_convex, 2);
    EXPECT_EQ(v->count, 0);
  }
}

TEST_F(ArcSplineConvexity, DentedLoopIsRefinedLevelByLevel) {
  Sampled x(dented_loop());
  ASSERT_EQ(x.hull.n_gulfs, 1);
  const int whole[2] = {0, 0};
  // Level 0: on the hull, the gulf, on the hull.
  Decomp e;
  ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, whole, 0, 3, x.tols, &e.c);
  Parts p = parts_of(e.c, 0, x.s->last);
  EXPECT_TRUE(p.chained);
  EXPECT_EQ(p.extreme, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(p.signs, (std::vector<int>{1, -2, 1}));
  EXPECT_EQ(e->end_code, 0);
  // Refined: the gulf's own hull has the dent's bottom on it, turning the
  // other way; every part ends on a hull at some level.
  Decomp m;
  int deepest = -1;
  ARC_SPLINE_ask_multilevel_extreme_decomposition(x.entity.tag, x.s.s, &x.hull, whole, 3, x.tols, &m.c, &deepest);
  p = parts_of(m.c, 0, x.s->last);
  EXPECT_TRUE(p.chained);
  EXPECT_GE(deepest, 2);
  EXPECT_EQ(std::count(p.extreme.begin(), p.extreme.end(), 0), 0);
  // The bottom of the dent, the lowest point of the top, lies inside one
  // part, on the gulf's own hull (level 1), turning clockwise.
  int bottom = -1;
  for (int i = 1; i < x.s->last; ++i)
    if (x.s->points[i].y > 0 && std::fabs(x.s->points[i].x) < 3 &&
        (bottom < 0 || x.s->points[i].y < x.s->points[bottom].y))
      bottom = i;
  ASSERT_GT(bottom, 0);
  int straddling = 0;
  for (int k = 0; k < m->count; ++k)
    if (m->parts[k].start_slot < bottom && bottom < m->parts[k].end_slot) {
      ++straddling;
      EXPECT_EQ(m->parts[k].convexity, -1) << k;
      EXPECT_EQ(m->parts[k].level, 1) << k;
    }
  EXPECT_EQ(straddling, 1);
  EXPECT_EQ(p.signs.front(), 1);
  EXPECT_EQ(p.signs.back(), 1);
  // One level only keeps the gulf's pieces beside the bottom as gulfs.
  Decomp one;
  ARC_SPLINE_ask_multilevel_extreme_decomposition(x.entity.tag, x.s.s, &x.hull, whole, 1, x.tols, &one.c, &deepest);
  EXPECT_EQ(deepest, 1);
  p = parts_of(one.c, 0, x.s->last);
  EXPECT_EQ(p.signs, (std::vector<int>{1, -2, -1, -2, 1}));
  // Components: the dent's bottom stays a component of its own sign between
  // the loop's components, which chain over the whole sample.
  Decomp v;
  ARC_SPLINE_ask_convexity_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, whole, 3, x.tols, &v.c);
  p = parts_of(v.c, 0, x.s->last);
  EXPECT_TRUE(p.chained);
  ASSERT_GE(p.signs.size(), 3u);
  EXPECT_EQ(p.signs[0], 1);
  EXPECT_EQ(p.signs[1], -1);
}

TEST_F(ArcSplineConvexity, OpenSCurveEndsTurnOppositeWays) {
  Sampled x(bcurve(4, {{0, 0, 0}, {10, 10, 0}, {20, -10, 0}, {30, 0, 0}}));
  const int whole[2] = {0, 0};
  Decomp e;
  ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, whole, 0, 3, x.tols, &e.c);
  Parts p = parts_of(e.c, 0, x.s->last);
  EXPECT_TRUE(p.chained);
  // Its gulfs start at slot 0 and end at the last slot.
  EXPECT_EQ(e->end_code, 12);
  ASSERT_EQ(p.signs.size(), 3u);
  EXPECT_EQ(p.signs[0], -1);  // the first lobe turns clockwise
  EXPECT_EQ(p.signs[1], -2);
  EXPECT_EQ(p.signs[2], 1);
  // The components meet at the inflection: the sign changes once, from -1
  // to +1.
  Decomp v;
  ARC_SPLINE_ask_convexity_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, whole, 3, x.tols, &v.c);
  p = parts_of(v.c, 0, x.s->last);
  EXPECT_TRUE(p.chained);
  EXPECT_EQ(p.signs.front(), -1);
  EXPECT_EQ(p.signs.back(), 1);
  // A range short of the whole sample is decomposed on the trimmed curve.
  const int range[2] = {2, x.s->last - 2};
  Decomp r;
  ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, range, 0, 3, x.tols, &r.c);
  p = parts_of(r.c, 2, x.s->last - 2);
  EXPECT_TRUE(p.chained);
  EXPECT_EQ(r->start_slot, 2);
}

TEST_F(ArcSplineConvexity, TouchingGulfsGiveASinglePointPart) {
  // Hand-made gulfs (3, 6) and (6, 9) on a counter-clockwise circle.
  Sampled x(arc_curve(10, 0, 2 * kPi));
  ARC_SPLINE_hull_and_gulf_data_of_curve_s hull;
  ARC_SPLINE_init_hull_and_gulf_data(&hull);
  hull.n_gulfs = 2;
  hull.gulfs = static_cast<int*>(SM_alloc(4 * sizeof(int)));
  const int g[4] = {3, 6, 6, 9};
  std::copy(g, g + 4, hull.gulfs);
  const int whole[2] = {0, 0};
  Decomp e;
  ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &hull, whole, 0, 3, x.tols, &e.c);
  ARC_SPLINE_free_content_of_hull_and_gulf_data(&hull);
  ASSERT_EQ(e->count, 5);
  const ARC_SPLINE_decomposition_comp_s& single = e->parts[2];
  EXPECT_EQ(single.start_slot, 6);
  EXPECT_EQ(single.end_slot, 6);
  EXPECT_EQ(single.extreme, 1);
  EXPECT_EQ(single.convexity, 1);  // the turn of slots 5, 6, 7
  EXPECT_EQ(e->parts[4].end_slot, x.s->last);
  EXPECT_EQ(e->parts[1].convexity, -2);  // the gulfs of a closed curve
}

TEST_F(ArcSplineConvexity, SplittingAComponent) {
  Sampled x(arc_curve(10, 0, 2 * kPi));
  const double ctols[2] = {x.tols[0], 0.05};
  Decomp d;
  ARC_SPLINE_alloc_extreme_decomposition(1, &d.c);
  d->sample = x.s.s;
  d->count = 1;
  ARC_SPLINE_decomposition_comp_s& p = d->parts[0];
  p.start_slot = 2;
  p.end_slot = 12;
  p.extreme = 1;
  p.convexity = 1;
  // At its own ends nothing changes.
  for (const int k : {2, 12}) {
    ARC_SPLINE_split_decomposition_comp(ctols, 0, k, 1, -1, d.c);
    EXPECT_EQ(d->count, 1);
  }
  const double before = std::hypot(x.s->d1[7].x, x.s->d1[7].y);
  // Split side 1: a convex start, a mixed end; the array grows.
  ARC_SPLINE_split_decomposition_comp(ctols, 0, 7, 1, -1, d.c);
  ASSERT_EQ(d->count, 2);
  EXPECT_GE(d->capacity, 2);
  EXPECT_EQ(d->parts[0].end_slot, 7);
  EXPECT_EQ(d->parts[1].start_slot, 7);
  EXPECT_EQ(d->parts[1].end_slot, 12);
  EXPECT_EQ(d->parts[0].extreme, 1);
  EXPECT_EQ(d->parts[1].convexity, -2);
  // The tangent at the split slot runs along the chord to the end, its
  // length kept.
  double chord[2] = {x.s->points[12].x - x.s->points[7].x, x.s->points[12].y - x.s->points[7].y};
  const double l = std::hypot(chord[0], chord[1]);
  EXPECT_NEAR(x.s->d1[7].x, before * chord[0] / l, 1e-9);
  EXPECT_NEAR(x.s->d1[7].y, before * chord[1] / l, 1e-9);
  // A straight start piece.
  ARC_SPLINE_split_decomposition_comp(ctols, 1, 9, -1, 1, d.c);
  ASSERT_EQ(d->count, 3);
  EXPECT_EQ(d->parts[1].convexity, 0);
  EXPECT_EQ(d->parts[2].convexity, -2);
  const double* errors[] = {nullptr};
  (void)errors;
  expect_raise("The input extreme_decomp is NULL.", [&] { ARC_SPLINE_split_decomposition_comp(ctols, 0, 3, 1, -1, nullptr); });
  expect_raise("The input part index is out of range.", [&] { ARC_SPLINE_split_decomposition_comp(ctols, 5, 3, 1, -1, d.c); });
}

TEST_F(ArcSplineConvexity, BadInputIsRefused) {
  Sampled x(dented_loop());
  Decomp e;
  const int bad[2] = {5, x.s->last + 1}, whole[2] = {0, 0};
  expect_raise("The curve or its discretization is missing.", [&] {
    ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, nullptr, &x.hull, whole, 0, 3, x.tols, &e.c);
  });
  expect_raise("The input limit indices are invalid.", [&] {
    ARC_SPLINE_ask_extreme_decomposition_of_curve(x.entity.tag, x.s.s, &x.hull, bad, 0, 3, x.tols, &e.c);
  });
  EXPECT_EQ(e.c, nullptr);
  int found, g1, g2, extreme;
  const double t[2] = {x.tols[0], 2.4};
  expect_raise("The input structure hull_and_gulf_data is missinig.", [&] {
    ARC_SPLINE_ask_is_part_extreme(x.s.s, 1, nullptr, 0, 3, t, &found, &g1, &g2, &extreme);
  });
  expect_raise("The input limit indices are invalid.", [&] {
    ARC_SPLINE_ask_is_part_extreme(x.s.s, 1, &x.hull, 3, x.s->last + 2, t, &found, &g1, &g2, &extreme);
  });
  // The middle of a part in the gulf makes it a gulf part; the ends are not.
  const int lo = x.hull.gulfs[0], hi = x.hull.gulfs[1];
  ARC_SPLINE_ask_is_part_extreme(x.s.s, 1, &x.hull, lo, hi, t, &found, &g1, &g2, &extreme);
  EXPECT_EQ(extreme, 0);
  EXPECT_EQ(g1, 0);
  ARC_SPLINE_ask_is_part_extreme(x.s.s, 1, &x.hull, hi, x.s->last, t, &found, &g1, &g2, &extreme);
  EXPECT_EQ(extreme, 1);
  ARC_SPLINE_extreme_decomposition_comps_s* none = nullptr;
  expect_raise("The input convexity_decomp is missing.", [&] { ARC_SPLINE_settle_convexity_decomposition(t, none); });
}

namespace {

// Parts [2..5] turning left and [5..9] turning right over a straight
// polyline sample of slots 0 .. 9 at x = slot.
struct TwoComps {
  SampleOwner s;
  Decomp d;
  TwoComps() {
    std::vector<Point3> pts;
    for (int i = 0; i < 10; ++i) pts.push_back({double(i), 0, 0});
    SampleSpec spec;
    spec.points = pts;
    s.s = make_sample(spec);
    ARC_SPLINE_alloc_extreme_decomposition(2, &d.c);
    d->sample = s.s;
    d->count = 2;
    d->parts[0].start_slot = 2;
    d->parts[0].end_slot = 5;
    d->parts[0].convexity = 1;
    d->parts[1].start_slot = 5;
    d->parts[1].end_slot = 9;
    d->parts[1].convexity = -1;
  }
};

}  // namespace

TEST_F(ArcSplineConvexity, ComponentAtADiscreteParameter) {
  TwoComps t;
  struct Case {
    double x;
    int at_end, comp, convexity;
  } cases[] = {
      {5.0 - 1e-11, 2, 0, 1},  // just below 5 counts as slot 5, the end of the first
      {5.5, 0, 1, -1},
      {3.0, 0, 0, 1},
      {2.0, 1, 0, 1},
      {9.0, 2, 1, -1},
      {1.0, -1, -1, -2},  // before every component
  };
  for (const Case& c : cases) {
    int at_end = 0, comp = 0, convexity = 0;
    ARC_SPLINE_ask_comp_at_discrete_parm(t.d.c, c.x, &at_end, &comp, &convexity);
    EXPECT_EQ(at_end, c.at_end) << c.x;
    EXPECT_EQ(comp, c.comp) << c.x;
    EXPECT_EQ(convexity, c.convexity) << c.x;
  }
  // Without parts: the whole-curve code.
  Decomp none;
  ARC_SPLINE_alloc_extreme_decomposition(0, &none.c);
  none->whole_convex = 2;
  int at_end = -5, comp = -5, convexity = -5;
  ARC_SPLINE_ask_comp_at_discrete_parm(none.c, 3.0, &at_end, &comp, &convexity);
  EXPECT_EQ(at_end, 0);
  EXPECT_EQ(comp, -1);
  EXPECT_EQ(convexity, 2);
  expect_raise("Missing input.", [&] { ARC_SPLINE_ask_comp_at_discrete_parm(nullptr, 3.0, &at_end, &comp, &convexity); });
}

TEST_F(ArcSplineConvexity, ComponentsAtPoints) {
  TwoComps t;
  // A point above the sample, off its plane: its projection is at 6.5.
  const double p[3] = {6.5, 0.4, 3.0};
  double polygon = 0, parm = 0, pt[6];
  ASSERT_EQ(ARC_SPLINE_correspond_3d_pt_to_proj_xy(nullptr, t.s.s, p, &polygon, &parm, pt), 0);
  EXPECT_NEAR(polygon, 6.5, 1e-12);
  EXPECT_NEAR(parm, 0.5 * (t.s->parms[6] + t.s->parms[7]), 1e-12);
  EXPECT_NEAR(pt[0], 6.5, 1e-12);
  EXPECT_NEAR(pt[3], 1.0, 1e-9);
  int at_end, comp, convexity;
  ASSERT_EQ(ARC_SPLINE_ask_convexity_comp_at_discrete_parm_3d(nullptr, t.s.s, t.d.c, p, &at_end, &comp, &convexity), 0);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(convexity, -1);
  struct Case {
    const char* name;
    std::vector<double> points;
    bool single;
    int comp;
  } cases[] = {
      {"all in the second", {5.5, 1, 0, 7, -1, 2, 8.9, 0, 0}, true, 1},
      {"across two", {3, 0, 0, 7, 0, 0}, false, -1},
      {"first outside", {0.5, 0, 0, 3, 0, 0}, false, -1},
  };
  for (const Case& c : cases) {
    int failed = -1;
    const int last = int(c.points.size() / 3) - 1;
    EXPECT_EQ(ARC_SPLINE_ask_are_points_from_single_convexity_comp_3d(nullptr, t.s.s, t.d.c, 0, last, c.points.data(),
                                                                      &comp, &convexity, &failed),
              c.single)
        << c.name;
    EXPECT_EQ(comp, c.comp) << c.name;
    EXPECT_EQ(failed, 0) << c.name;
  }
  // A missing sample is reported, not raised.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(ARC_SPLINE_correspond_3d_pt_to_proj_xy(nullptr, nullptr, p, &polygon, &parm, pt), 1);
  EXPECT_TRUE(logged_since(mark, "Invalid input."));
  int failed = 0;
  EXPECT_FALSE(ARC_SPLINE_ask_are_points_from_single_convexity_comp_3d(nullptr, nullptr, t.d.c, 0, 0, p, &comp,
                                                                       &convexity, &failed));
  EXPECT_EQ(failed, 1);
}
