// Convex hulls of samples in the xy plane, their gulfs and the longest
// extreme part between them.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_hull.h"

using namespace sampletest;
using SampleHulls = fixtures::MillimetrePart;

namespace {

struct Hull {
  int n_hull = 0, n_gulfs = 0;
  int* hull = nullptr;
  int* gulfs = nullptr;
  ~Hull() {
    SM_free(hull);
    SM_free(gulfs);
  }
  std::vector<int> slots() const { return std::vector<int>(hull, hull + n_hull); }
  std::vector<int> pairs() const { return std::vector<int>(gulfs, gulfs + 2 * n_gulfs); }
};

// Points along the corners' edges, per_edge steps each, the last corner
// ending the sample.
curvsamp_s* polygon(const std::vector<Point3>& corners, int per_edge) {
  SampleSpec spec;
  for (size_t e = 0; e + 1 < corners.size(); ++e)
    for (int i = 0; i < per_edge; ++i) {
      const double f = static_cast<double>(i) / per_edge;
      const Point3 &a = corners[e], &b = corners[e + 1];
      spec.points.push_back({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)});
    }
  spec.points.push_back(corners.back());
  return make_sample(spec);
}

// A closed 8 by 8 square, counter-clockwise from (0, 0), with a dent of the
// depth in the middle of its top edge.
curvsamp_s* dented_square(double depth) {
  return polygon({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {5, 8, 0}, {4, 8 - depth, 0}, {3, 8, 0}, {0, 8, 0}, {0, 0, 0}}, 2);
}

}  // namespace

TEST_F(SampleHulls, HullsOfConvexSamples) {
  SampleOwner ring(circle_sample(5, 12));
  Hull h;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(ring.s, 0.01, 1, &h.n_hull, &h.hull, &h.n_gulfs, &h.gulfs);
  EXPECT_EQ(h.n_hull, 12);  // the closing slot is the first
  EXPECT_EQ(h.n_gulfs, 0);
  EXPECT_EQ(h.gulfs, nullptr);

  // An open convex arc: its chord is the one gulf, the whole arc the
  // longest extreme part.
  SampleSpec spec;
  for (int i = 0; i <= 8; ++i) spec.points.push_back({10 * std::cos(kPi * i / 8), 10 * std::sin(kPi * i / 8), 0});
  SampleOwner arc(make_sample(spec));
  Hull a;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(arc.s, 0.01, 1, &a.n_hull, &a.hull, &a.n_gulfs, &a.gulfs);
  EXPECT_EQ(a.n_hull, 9);
  ASSERT_EQ(a.n_gulfs, 1);
  EXPECT_EQ(std::min(a.gulfs[0], a.gulfs[1]), 0);
  EXPECT_EQ(std::max(a.gulfs[0], a.gulfs[1]), 8);
  int none = 0, *gulfs = nullptr, part[2];
  OPTCRV_curvsamp_longest_extreme_part(arc.s, 0.01, &none, &gulfs, part);
  EXPECT_EQ(none, 1);
  EXPECT_EQ(part[0], 0);
  EXPECT_EQ(part[1], 8);
  SM_free(gulfs);

  // Slots closer than the thinning distance count once; the hull names
  // sample slots.
  spec.points.insert(spec.points.begin() + 4, {spec.points[4].x + 0.001, spec.points[4].y, 0});
  SampleOwner crowded(make_sample(spec));
  Hull c;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(crowded.s, 0.01, 0, &c.n_hull, &c.hull, &c.n_gulfs, &c.gulfs);
  ASSERT_EQ(c.n_hull, 9);
  std::vector<int> slots = c.slots();
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(c.n_gulfs, 0);  // not asked
}

TEST_F(SampleHulls, GulfsOfOpenAndClosedSamples) {
  // An open U: its opening only.
  SampleOwner u(polygon({{0, 10, 0}, {0, 0, 0}, {6, 0, 0}, {6, 10, 0}}, 3));
  Hull h;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(u.s, 0.01, 1, &h.n_hull, &h.hull, &h.n_gulfs, &h.gulfs);
  ASSERT_EQ(h.n_gulfs, 1);
  EXPECT_EQ(std::min(h.gulfs[0], h.gulfs[1]), 0);
  EXPECT_EQ(std::max(h.gulfs[0], h.gulfs[1]), u->last);

  // A closed square with a dent: one gulf over the dent, and the extreme
  // part runs from its end around to its start.
  SampleOwner dented(dented_square(1.0));
  Hull d;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(dented.s, 0.5, 1, &d.n_hull, &d.hull, &d.n_gulfs, &d.gulfs);
  EXPECT_EQ(d.pairs(), (std::vector<int>{4, 12}));  // the corners of the top edge
  int n = d.n_gulfs, part[2];
  OPTCRV_curvsamp_longest_extreme_part(dented.s, 0.5, &n, &d.gulfs, part);
  EXPECT_EQ(part[0], 12);
  EXPECT_EQ(part[1], 4);
  Hull shallow;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(dented.s, 1.5, 1, &shallow.n_hull, &shallow.hull, &shallow.n_gulfs,
                                           &shallow.gulfs);
  EXPECT_EQ(shallow.n_gulfs, 0);
}

TEST_F(SampleHulls, TheSecondHullOrdersAndMeasuresRelatively) {
  const double tols[2] = {0.01, 0.5};
  // Closed: ascending slots.
  SampleOwner dented(dented_square(1.0));
  Hull d;
  ASSERT_EQ(OPTCRV_curvsamp_convex_hull_and_gulfs_xy_2(tols, dented.s, 0.5, 1, &d.n_hull, &d.hull, &d.n_gulfs, &d.gulfs),
            0);
  EXPECT_EQ(d.slots(), (std::vector<int>{0, 2, 4, 12}));
  EXPECT_EQ(d.pairs(), (std::vector<int>{4, 12}));

  // Open: a dent shallower than the depth but deeper than 1 % of the
  // diagonal is a gulf; the hull starts at its first extreme slot.
  SampleOwner open(polygon({{0, 0, 0}, {4, 0.2, 0}, {8, 0, 0}, {8, 8, 0}}, 4));
  Hull o;
  ASSERT_EQ(OPTCRV_curvsamp_convex_hull_and_gulfs_xy_2(tols, open.s, 1.0, 1, &o.n_hull, &o.hull, &o.n_gulfs, &o.gulfs),
            0);
  EXPECT_EQ(o.hull[0], 0);
  bool dent = false;
  for (int k = 0; k < o.n_gulfs; ++k) dent = dent || (std::min(o.gulfs[2 * k], o.gulfs[2 * k + 1]) == 0 &&
                                                      std::max(o.gulfs[2 * k], o.gulfs[2 * k + 1]) == 8);
  EXPECT_TRUE(dent);
  double size = 0, dev;
  int failed;
  EXPECT_TRUE(OPTCRV_ask_is_gulf_deep(1.0, open.s, 0, 8, &size, &dev, &failed));
  EXPECT_NEAR(size, std::hypot(8.0, 8.0), 1e-12);
  EXPECT_NEAR(dev, 0.2, 1e-12);
  size = 100;  // 1 % of it is 1: no longer deep
  EXPECT_FALSE(OPTCRV_ask_is_gulf_deep(1.0, open.s, 0, 8, &size, &dev, &failed));
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(OPTCRV_ask_is_gulf_deep(1.0, open.s, 8, 2, &size, &dev, &failed));
  EXPECT_EQ(failed, 1);

  const int mark = ERROR_ask_log_count();
  Hull none;
  EXPECT_EQ(OPTCRV_curvsamp_convex_hull_and_gulfs_xy_2(tols, nullptr, 1.0, 1, &none.n_hull, &none.hull, &none.n_gulfs,
                                                       &none.gulfs),
            1);
  EXPECT_TRUE(logged_since(mark, "discrete_curve is missing."));
}

TEST_F(SampleHulls, GulfMeasuresAtTheDeepestSlotAndInvalidLimitsLogged) {
  SampleOwner open(polygon({{0, 0, 0}, {4, 0.2, 3}, {8, 0, 0}}, 2));
  int slot;
  Point3 foot;
  double dev, chord, ratio;
  ASSERT_EQ(OPTCRV_ask_gulf_measures(open.s, 0, 4, &slot, &foot, &dev, &chord, &ratio), 0);
  EXPECT_EQ(slot, 2);
  EXPECT_NEAR(dev, 0.2, 1e-12);  // in the xy plane
  EXPECT_NEAR(chord, 8.0, 1e-12);
  EXPECT_NEAR(ratio, 0.025, 1e-12);
  for (auto [i1, i2] : {std::pair{2, 2}, {-1, 2}, {0, 5}}) {
    const int mark = ERROR_ask_log_count();
    EXPECT_EQ(OPTCRV_ask_gulf_measures(open.s, i1, i2, &slot, &foot, &dev, &chord, &ratio), 1);
    EXPECT_TRUE(logged_since(mark, "The gulf limit indices are invalid."));
    EXPECT_EQ(slot, -1);
  }
}

TEST_F(SampleHulls, LongestExtremePartsBetweenSeveralGulfs) {
  // A closed square with dents in its top and left edges: the gulfs meet
  // at the top-left corner, and the second ends at the closing slot.
  const double d = 1.0;
  SampleOwner s(polygon({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {5, 8, 0}, {4, 8 - d, 0}, {3, 8, 0}, {0, 8, 0}, {0, 5, 0},
                         {d, 4, 0}, {0, 3, 0}, {0, 0, 0}},
                        2));
  Hull h;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s.s, 0.5, 1, &h.n_hull, &h.hull, &h.n_gulfs, &h.gulfs);
  ASSERT_EQ(h.pairs(), (std::vector<int>{4, 12, 12, 0}));
  int n = h.n_gulfs, part[2];
  OPTCRV_curvsamp_longest_extreme_part(s.s, 0.5, &n, &h.gulfs, part);
  EXPECT_EQ(part[0], 0);
  EXPECT_EQ(part[1], 4);

  // Slot 0 in the middle of a gulf that is not the first or last gives
  // nothing.
  int middle[6] = {2, 4, 19, 1, 8, 10};
  int* g = middle;
  int three = 3;
  OPTCRV_curvsamp_longest_extreme_part(s.s, 0.5, &three, &g, part);
  EXPECT_EQ(part[0], -1);
  // Slot 0 in the first gulf: that gulf goes last.
  int first[6] = {19, 1, 4, 6, 10, 12};
  g = first;
  OPTCRV_curvsamp_longest_extreme_part(s.s, 0.5, &three, &g, part);
  EXPECT_EQ((std::vector<int>(first, first + 6)), (std::vector<int>{4, 6, 10, 12, 19, 1}));
  EXPECT_EQ(part[0], 1);  // 12 long, against 2.8 and 7.3
  EXPECT_EQ(part[1], 4);
}
