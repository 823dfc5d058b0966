// Joining curves by smooth bridging and end to end, and the curve entities
// the joins are made of.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundry/memory.h"
#include "reckon/entity.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_join.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsJoin = fixtures::MillimetrePart;
using namespace utiltest;

namespace {

const double kJoinTols[3] = {0.01, 0.5, 0.1};

// A free curve entity of the record, left to the caller.
tag_t entity_of(OZ_CURVE_struct_s* curve) {
  CurveEntity e(curve);
  return std::exchange(e.tag, 0u);
}
tag_t line_tag(const Point3& a, const Point3& b) { return entity_of(line_curve(a, b)); }

void ends_of(tag_t curve, Point3* start, Point3* end) {
  double e[6];
  OPTCRV_extract_end_pts_of_curve(curve, e);
  *start = {e[0], e[1], e[2]};
  *end = {e[3], e[4], e[5]};
}

double dist(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

double length_of(tag_t curve) { return OPTCRV_ask_arc_length(nullptr, curve); }

// The curves deleted at scope exit (dead tags are ignored).
struct Curves {
  std::vector<tag_t> tags;
  ~Curves() {
    for (tag_t& t : tags) EVM_free_wb_curve(&t);
  }
  tag_t add(tag_t t) {
    tags.push_back(t);
    return t;
  }
};

}  // namespace

TEST_F(UtilsJoin, OrientationByNearestEnds) {
  Curves c;
  // The end of a meets the start of b; then the four pairings in turn.
  struct Case {
    Point3 a0, a1, b0, b1;
    int s1, s2;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, 1},
      {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, -1, 1},
      {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, -1, -1},
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 1, -1},
      // A tie: start-start and end-end equally near; start-start comes first.
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, -1, 1},
  };
  for (const Case& k : cases) {
    const tag_t a = c.add(line_tag(k.a0, k.a1)), b = c.add(line_tag(k.b0, k.b1));
    int s1, s2;
    OPTCRV__orient_curves_by_nearest_ends(true, 10.0, a, b, &s1, &s2);
    EXPECT_EQ(s1, k.s1);
    EXPECT_EQ(s2, k.s2);
    Point3 as, ae, bs, be;
    ends_of(a, &as, &ae);
    ends_of(b, &bs, &be);
    // Reversed in place: the end of the first now faces the start of the second.
    EXPECT_NEAR(dist(ae, bs), OPTCRV__orient_curves_by_nearest_ends(false, 0, a, b, &s1, &s2), 1e-12);
  }
}

TEST_F(UtilsJoin, PairJoinBridgesGapsAndTrimsOverlaps) {
  Curves c;
  struct Case {
    Point3 a0, a1, b0, b1;
    double length;
    Point3 start, end;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.0, {0, 0, 0}, {2, 0, 0}},        // touching
      {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2.5, 0, 0}, 2.5, {0, 0, 0}, {2.5, 0, 0}},  // a gap: bridged
      {{0, 0, 0}, {2, 0, 0}, {1.5, 0, 0}, {3, 0, 0}, 3.0, {0, 0, 0}, {3, 0, 0}},      // overlapping
      {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.0, {2, 0, 0}, {0, 0, 0}},        // first reversed
  };
  for (const Case& k : cases) {
    const tag_t a = c.add(line_tag(k.a0, k.a1)), b = c.add(line_tag(k.b0, k.b1));
    tag_t joined = 0;
    ASSERT_EQ(OPTCRV__join_pair_of_curves_by_smooth_bridging(kJoinTols, a, b, &joined), 0);
    c.add(joined);
    ASSERT_NE(joined, 0u);
    EXPECT_NEAR(length_of(joined), k.length, 1e-6);
    Point3 s, e;
    ends_of(joined, &s, &e);
    EXPECT_NEAR(std::min(dist(s, k.start), dist(s, k.end)), 0.0, 1e-9);
    EXPECT_NEAR(std::min(dist(e, k.start), dist(e, k.end)), 0.0, 1e-9);
  }
  // A gap across a corner: a cubic bridge tangent to both lines with tangents
  // a third of the chord long, through the Bezier midpoint.
  const tag_t a = c.add(line_tag({0, 0, 0}, {1, 0, 0})), b = c.add(line_tag({2, 1, 0}, {2, 2, 0}));
  tag_t joined = 0;
  ASSERT_EQ(OPTCRV__join_pair_of_curves_by_smooth_bridging(kJoinTols, a, b, &joined), 0);
  c.add(joined);
  const double h = std::sqrt(2.0) / 3;
  EXPECT_LT(curve_distance(joined, {(1 + 3 * (1 + h) + 6 + 2) / 8, (3 * (1 - h) + 1) / 8, 0}), 1e-6);
  EXPECT_NEAR(curve_distance(joined, {0.5, 0, 0}), 0.0, 1e-6);
  EXPECT_NEAR(curve_distance(joined, {2, 1.5, 0}), 0.0, 1e-6);
  // A curve whose ends coincide is dropped: the other alone comes back.
  const tag_t loop = c.add(entity_of(square_curve())), line = c.add(line_tag({5, 0, 0}, {6, 0, 0}));
  ASSERT_EQ(OPTCRV__join_pair_of_curves_by_smooth_bridging(kJoinTols, loop, line, &joined), 0);
  c.add(joined);
  EXPECT_NEAR(length_of(joined), 1.0, 1e-9);
}

TEST_F(UtilsJoin, DispatcherConsumesItsInputs) {
  Curves c;
  // Chains by smooth bridging: three shuffled pieces make one curve.
  tag_t pieces[3] = {c.add(line_tag({1, 0, 0}, {2, 0, 0})), c.add(line_tag({0, 0, 0}, {1, 0, 0})),
                     c.add(line_tag({3, 0, 0}, {2, 0, 0}))};
  int n = 0;
  tag_t* results = nullptr;
  OPTCRV_join_curves(3, pieces, 1, kJoinTols, &n, &results);
  ASSERT_EQ(n, 1);
  c.add(results[0]);
  EXPECT_NEAR(length_of(results[0]), 3.0, 1e-6);
  EXPECT_EQ(std::vector<tag_t>(pieces, pieces + 3), (std::vector<tag_t>{0, 0, 0}));
  SM_free(results);

  // End to end keeps order and sense: a wrongly oriented second piece gets a
  // connecting segment; a tag 0 ends the list.
  tag_t listed[4] = {c.add(line_tag({0, 0, 0}, {1, 0, 0})), c.add(line_tag({2, 0, 0}, {1, 0, 0})), 0,
                     c.add(line_tag({7, 0, 0}, {8, 0, 0}))};
  tag_t joined = 0;
  ASSERT_EQ(OPTCRV__join_curves_end_to_end(4, listed, 11, 0.01, &joined), 0);
  c.add(joined);
  EXPECT_NEAR(length_of(joined), 3.0, 1e-6);
  OPTCRV_join_curves(2, listed, 2, kJoinTols, &n, &results);
  ASSERT_EQ(n, 1);
  c.add(results[0]);
  EXPECT_NEAR(length_of(results[0]), 3.0, 1e-6);
  SM_free(results);
  EXPECT_EQ(listed[0], 0u);

  // One curve: a copy; none: nothing.
  tag_t one[1] = {c.add(line_tag({0, 0, 0}, {0, 1, 0}))};
  OPTCRV_join_curves(1, one, 1, kJoinTols, &n, &results);
  ASSERT_EQ(n, 1);
  c.add(results[0]);
  EXPECT_NEAR(length_of(results[0]), 1.0, 1e-9);
  EXPECT_EQ(one[0], 0u);
  SM_free(results);
  OPTCRV_join_curves(0, one, 1, kJoinTols, &n, &results);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(results, nullptr);

  // An unknown method raises and leaves the inputs.
  tag_t two[2] = {c.add(line_tag({0, 0, 0}, {1, 0, 0})), c.add(line_tag({1, 0, 0}, {2, 0, 0}))};
  expect_raise("Unrecognizable joining method.", [&] { OPTCRV_join_curves(2, two, 4, kJoinTols, &n, &results); });
  EXPECT_NE(two[0], 0u);
  EXPECT_EQ(results, nullptr);
}

TEST_F(UtilsJoin, CurveEntitiesFromGeometry) {
  Curves c;
  tag_t seg = 0;
  const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0}, near_a[3] = {0.001, 0, 0};
  OPTCRV_cre_eid_of_strt_seg(a, b, 0.01, &seg);
  c.add(seg);
  EXPECT_NEAR(length_of(seg), 5.0, 1e-9);
  OPTCRV_cre_eid_of_strt_seg(a, near_a, 0.01, &seg);
  EXPECT_EQ(seg, 0u);

  // A motion row by row, and the same read transposed.
  const double m[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
  double mt[16];
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) mt[4 * k + r] = m[4 * r + k];
  for (char mode : {'n', 'r'}) {
    tag_t line = line_tag({0, 0, 0}, {1, 0, 0});
    OPTCRV_transform_curve_tag_wb(mode == 'r' ? mt : m, mode, &line);
    c.add(line);
    Point3 s, e;
    ends_of(line, &s, &e);
    EXPECT_VEC_NEAR(s, (Point3{5, 6, 7}), 1e-9);
    EXPECT_VEC_NEAR(e, (Point3{6, 6, 7}), 1e-9);
  }
  tag_t none = 0;
  expect_raise("The curve tag is not input.", [&] { OPTCRV_transform_curve_tag_wb(m, 'n', &none); });
}

TEST_F(UtilsJoin, ClosedCurveWithTracingSense) {
  Curves c;
  const double tols[5] = {0.001, 0.5, 0.01, 0.5, 0.05};
  struct Case {
    int mode;
    int ccw;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {100, 0}};
  for (const Case& k : cases) {
    tag_t square = c.add(entity_of(square_curve()));  // counter-clockwise
    ASSERT_EQ(OPTCRV_cre_curve_with_tracing_sense(k.mode, false, true, nullptr, nullptr, tols, &square), 0);
    c.add(square);
    EXPECT_EQ(OPTCRV_ask_is_curve_tag_ccw(square, 0, 1), k.ccw) << k.mode;
  }
  // Trimming points closer than the distance: no trimming, the second becomes the first.
  tag_t square = c.add(entity_of(square_curve()));
  const double p1[3] = {0.5, 0, 0};
  double p2[3] = {0.5005, 0, 0};
  ASSERT_EQ(OPTCRV_cre_curve_with_tracing_sense(2, false, true, p1, p2, tols, &square), 0);
  EXPECT_EQ(p2[0], 0.5);
  EXPECT_NEAR(length_of(square), 4.0, 1e-9);
  // Both points apart: the curve between them.
  double p3[3] = {1, 0.5, 0};
  ASSERT_EQ(OPTCRV_cre_curve_with_tracing_sense(2, false, true, p1, p3, tols, &square), 0);
  c.add(square);
  EXPECT_NEAR(length_of(square), 1.0, 1e-6);
  const int mark = ERROR_ask_log_count();
  tag_t zero = 0;
  EXPECT_EQ(OPTCRV_cre_curve_with_tracing_sense(1, false, true, nullptr, nullptr, tols, &zero), 1);
  EXPECT_TRUE(logged_since(mark, "Product sheet outer loop is missing."));
  EXPECT_EQ(OPTCRV_cre_curve_with_tracing_sense(1, false, true, p1, nullptr, tols, &square), 1);
  EXPECT_TRUE(logged_since(mark, "One trimming point is not input."));
}
