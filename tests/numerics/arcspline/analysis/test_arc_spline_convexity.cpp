// Extreme and convexity decompositions of planar samples.

#include <cmath>
#include <algorithm>
#include <vector>

#include "arc_chain_fixture.h"
#include "arc_spline_convexity.h"
#include "arc_spline_extreme.h"
#include "foundry/memory.h"
#include "optcrv_hull.h"
#include "optcrv_sampler.h"
#include "optcrv_tols.h"

using namespace numtest;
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
  // The bottom of the dent, the lowest point of the top, turns clockwise.
  int bottom = 0;
  for (int i = 1; i < x.s->last; ++i)
    if (x.s->points[i].y > 0 && (x.s->points[bottom].y <= 0 || x.s->points[i].y < x.s->points[bottom].y) &&
        std::fabs(x.s->points[i].x) < 3)
      bottom = i;
  for (int k = 0; k < m->count; ++k)
    if (m->parts[k].start_slot < bottom && bottom < m->parts[k].end_slot) EXPECT_EQ(m->parts[k].convexity, -1) << k;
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
