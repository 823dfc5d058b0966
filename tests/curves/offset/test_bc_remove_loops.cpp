// Loops cut out of planar curves: polylines whose crossings are known,
// offsets of a spline past its curvature, curves without loops, the status
// of each entry point, the legacy leg test, the debug texts; the full
// curve-curve crossings.

#include <cmath>
#include <vector>

#include "curves/offset/bc_remove_loops.h"
#include "curves/offset/ocf/ocf.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/bcurve_read.h"
#include "docshape/intersect.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "fixtures/curve_sample_fixtures.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

using namespace sampletest;

namespace {

// Checks loop removal against geometry that can be worked out by hand. Most tests build a curve
// from poles or a sampled formula, run bc_remove_loops or a sibling entry point on it, then sample
// the result and compare it with a path, a height or a distance known beforehand. Where a status
// is checked it starts at -9, which no test expects, so a call that leaves it unset fails. The
// distance helpers work on polylines, so a smooth reference such as the sine is first sampled
// finely. The debug test changes global settings and puts them back.
double segment_distance(const double* p, const Point3& a, const Point3& b) {
  const double ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
  const double len2 = ex * ex + ey * ey + ez * ez;
  // A segment of zero length takes t = 0, which avoids dividing by zero and gives the distance to
  // a.
  double t = len2 > 0 ? ((p[0] - a.x) * ex + (p[1] - a.y) * ey + (p[2] - a.z) * ez) / len2 : 0.0;
  // Clamping measures to the nearer end when the foot falls outside the segment: from (6, 0, 0) to
  // the segment (0, 0, 0)-(4, 0, 0), t = 1.5 becomes 1 and the distance is 2.
  t = std::fmin(1.0, std::fmax(0.0, t));
  return std::sqrt(std::pow(p[0] - a.x - t * ex, 2) + std::pow(p[1] - a.y - t * ey, 2) +
                   std::pow(p[2] - a.z - t * ez, 2));
}

// Takes the least distance over the segments. A path of fewer than two points has none and gives
// 1e300; writing i + 1 < size() keeps the unsigned size from wrapping on an empty path.
double path_distance(const double* p, const std::vector<Point3>& path) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < path.size(); ++i) best = std::fmin(best, segment_distance(p, path[i], path[i + 1]));
  return best;
}

Point3 start_of(tag_t curve) {
  Point3 s{};
  // The flag keeps the first point visited and ignores later ones; the closed-curve check below
  // lets each point overwrite the last to get the end instead.
  for_points_of(curve, 1, [&, first = true](const double* e) mutable {
    if (first) s = Point3{e[0], e[1], e[2]};
    first = false;
  });
  return s;
}

// y = 3 sin x over [0, 4 pi] and its offset by d towards -y: the two peaks
// curve more tightly (radius 1/3) than d, so the offset crosses itself there.
std::vector<Point3> sine(int n) {
  std::vector<Point3> pts;
  // Runs to n inclusive, so n segments give n + 1 points and both ends of the range are present.
  for (int i = 0; i <= n; ++i) {
    const double x = 4.0 * kPi * i / n;
    pts.push_back({x, 3.0 * std::sin(x), 0.0});
  }
  return pts;
}

std::vector<Point3> sine_offset(int n, double d) {
  std::vector<Point3> pts;
  for (int i = 0; i <= n; ++i) {
    const double x = 4.0 * kPi * i / n, slope = 3.0 * std::cos(x), len = std::hypot(1.0, slope);
    // The unit tangent (1, slope) / len turned clockwise is (slope, -1) / len, the direction of
    // the shift. At x = 0 the slope is 3 and the point moves by about (0.95 d, -0.32 d); at a peak
    // it moves straight down by d.
    pts.push_back({x + d * slope / len, 3.0 * std::sin(x) - d / len, 0.0});
  }
  return pts;
}

}  // namespace

class BcRemoveLoops : public fixtures::MillimetrePart {};

// Order 2 makes each curve the polyline through its poles, so crossings can be read off the
// coordinates. The result is compared with the kept path in both directions, then with a point of
// the removed loop.
TEST_F(BcRemoveLoops, PolylineLoopsLeaveThePathAroundThem) {
  struct Case {
    const char* name;
    std::vector<Point3> poles;
    std::vector<Point3> kept;    // the path left, in order
    Point3 cut;                  // a point of a loop that must be gone
  };
  // In the first case the leg down x = 2 crosses the first leg at (2, 0), so the path turns there
  // and the corners (4, 0), (4, 2) and (2, 2) go. In "through its own start" the last leg passes
  // through the origin, so the whole square goes and only the piece down to (0, -4) is left.
  const std::vector<Case> cases = {
      {"one loop", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, -2, 0}, {8, -2, 0}},
       {{0, 0, 0}, {2, 0, 0}, {2, -2, 0}, {8, -2, 0}}, {4, 1, 0}},
      {"two loops",
       {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, -2, 0}, {12, -2, 0}, {12, 0, 0}, {10, 0, 0}, {10, -4, 0},
        {14, -4, 0}},
       {{0, 0, 0}, {2, 0, 0}, {2, -2, 0}, {10, -2, 0}, {10, -4, 0}, {14, -4, 0}}, {12, -1, 0}},
      {"curl at the end", {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {8, 2, 0}, {8, -1, 0}},
       {{0, 0, 0}, {8, 0, 0}, {8, -1, 0}}, {10, 1, 0}},
      {"through its own start", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, -4, 0}},
       {{0, 0, 0}, {0, -4, 0}}, {4, 2, 0}},
      {"closed, against the clock",
       {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {8, 0, 0}, {8, -1, 0}, {5, -1, 0}, {5, 1, 0}, {6, 1, 0},
        {6, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {8, 0, 0}, {8, -1, 0}, {5, -1, 0}, {5, 0, 0}, {0, 0, 0}},
       {6, 0.5, 0}},
      {"closed, the seam kept",
       {{0, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}, {5, -1, 0}, {8, -1, 0}, {8, 0, 0}, {10, 0, 0}, {10, 10, 0},
        {0, 10, 0}, {0, 0, 0}},
       {{0, 0, 0}, {5, 0, 0}, {5, -1, 0}, {8, -1, 0}, {8, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}},
       {6, 0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveEntity looped(bcurve(2, c.poles));
    MadeCurve clean;
    int status = -9;
    bc_remove_loops(looped.tag, &clean.tag, 1e-6, &status);
    EXPECT_EQ(status, 1);
    ASSERT_NE(clean.tag, 0u);
    double off = 0.0;
    for_points_of(clean.tag, 400, [&](const double* e) { off = std::fmax(off, path_distance(e, c.kept)); });
    EXPECT_LT(off, 1e-6);
    // The samples above would also pass if a stretch of the path were missing; requiring each kept
    // corner to lie on the result rules that out.
    for (const Point3& v : c.kept) EXPECT_LT(curve_distance(clean.tag, v), 1e-6);
    // The tightest cases are the closed ones, where (6, 0.5) is about 1.12 from the kept corner
    // (5, 0), so 0.5 leaves room while a surviving loop would give 0.
    EXPECT_GT(curve_distance(clean.tag, c.cut), 0.5);
    const Point3 s = start_of(clean.tag);
    // Exact comparison works because the first and last poles of a closed case are the same
    // literals.
    const bool closed = c.poles.front().x == c.poles.back().x && c.poles.front().y == c.poles.back().y;
    if (closed) {
      // Closed again, though its seam may move to a joint.
      double e[3] = {0, 0, 0};
      // Each point visited overwrites e, so it ends up holding the last one, the end of the curve.
      for_points_of(clean.tag, 1, [&](const double* q) { e[0] = q[0], e[1] = q[1]; });
      EXPECT_NEAR(e[0], s.x, 1e-6);
      EXPECT_NEAR(e[1], s.y, 1e-6);
      // The same sense as the input: the sign of the area it sweeps.
      auto area = [](tag_t curve) {
        double sum = 0.0, a[3] = {0, 0, 0};
        bool first = true;
        for_points_of(curve, 800, [&](const double* q) {
          // Cross products of successive points add up to twice the signed area. The loops are
          // small beside the 10 by 10 square, so they cannot turn the sign of the input's sum.
          if (!first) sum += a[0] * q[1] - a[1] * q[0];
          a[0] = q[0], a[1] = q[1], first = false;
        });
        return sum;
      };
      // The product is positive only when both areas are nonzero and have the same sign.
      EXPECT_GT(area(clean.tag) * area(looped.tag), 0.0);
    } else {
      EXPECT_NEAR(s.x, c.kept.front().x, 1e-6);
      EXPECT_NEAR(s.y, c.kept.front().y, 1e-6);
    }
    // The input is left as it was.
    EXPECT_LT(curve_distance(looped.tag, c.cut), 1e-9);
  }
}

// Measures the least distance from the sampled curve to the sine: an offset without loops stays
// about d away, while the swallowtails dip closer, so a rise of this minimum shows that they went.
TEST_F(BcRemoveLoops, SplineOffsetPastItsCurvatureKeepsTheDistance) {
  const double d = 1.0;
  const std::vector<Point3> base = sine(2000);
  for (int order : {2, 4}) {
    SCOPED_TRACE(order);
    // Order 2 passes through the offset points, order 4 only uses them as poles and need not touch
    // them. The bound of 0.97 d below leaves room for that and for sampling.
    CurveEntity offset(bcurve(order, sine_offset(order == 2 ? 400 : 200, d)));
    auto nearest = [&](tag_t curve) {
      double least = 1e300;
      for_points_of(curve, 2000, [&](const double* e) { least = std::fmin(least, path_distance(e, base)); });
      return least;
    };
    // The swallowtails come closer to the sine than d.
    ASSERT_LT(nearest(offset.tag), 0.8 * d);
    MadeCurve clean;
    int status = -9;
    bc_remove_loops(offset.tag, &clean.tag, 1e-4, &status);
    EXPECT_EQ(status, 1);
    ASSERT_NE(clean.tag, 0u);
    EXPECT_GT(nearest(clean.tag), 0.97 * d);
    const Point3 s = start_of(clean.tag), s0 = start_of(offset.tag);
    // The loops lie inside the curve's range, so the start must not move.
    EXPECT_NEAR(s.x, s0.x, 1e-6);
    EXPECT_NEAR(s.y, s0.y, 1e-6);
  }
}

// The offsets in faces clean their product curves too: the joined pieces
// come back as a free kernel curve, taken as an entity, so the product
// loses its loops and nothing of the kernel is left behind.
TEST_F(BcRemoveLoops, OffsetInFaceRoadsTakeTheCleanedCurve) {
  const double d = 1.0;
  const std::vector<Point3> base = sine(2000);
  auto nearest = [&](tag_t curve) {
    double least = 1e300;
    for_points_of(curve, 2000, [&](const double* e) { least = std::fmin(least, path_distance(e, base)); });
    return least;
  };
  CurveEntity offset(bcurve(4, sine_offset(200, d)));
  // Counted after the input entity exists but before the kernel copy is made, so everything
  // created from here on must be gone for the last check to hold.
  const int kernel = VXP_entity_count();
  int kv = PX_get_kv_curve_data_of_wb_eid(offset.tag);
  ASSERT_NE(kv, 0);
  {
    tag_t product = 0;
    OCF_create_wb_curve(kv, 1e-2, false, true, &product);
    ASSERT_NE(product, 0u);
    EXPECT_TRUE(RM_is_entity(product));
    EXPECT_GT(nearest(product), 0.97 * d);
    // Logging only marks the product; the delete call that follows carries it out, and without it
    // the product would still count in the final comparison.
    UPDATE_log_entity_to_delete(product);
    UPDATE_do_delete_no_update();
  }
  {
    int n = 0;
    int* pieces = nullptr;
    ASSERT_TRUE(OCF_remove_self_interesctions(kv, 1e-5, &n, &pieces));
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) EXPECT_GT(nearest(static_cast<tag_t>(pieces[i])), 0.97 * d);
    // The pieces and the array that lists them are released separately: the entities first, while
    // their tags can still be read, then the array.
    VX_ENTITY_delete(n, pieces);
    SM_free(pieces);
    UPDATE_do_delete_no_update();
  }
  // The test made this kernel curve itself and must delete it before comparing the counts.
  VX_ENTITY_delete(1, &kv);
  EXPECT_EQ(VXP_entity_count(), kernel);
}

TEST_F(BcRemoveLoops, CurvesWithoutLoopsAreLeftAlone) {
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
  };
  // The closed curves meet themselves at the seam, which must not count as a loop. The last
  // offset, 0.2, is less than the sine's tightest radius of 1/3, so it never folds over.
  const Case cases[] = {
      {"gentle cubic", bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, 2, 0}, {9, 0, 0}})},
      {"closed square", bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}})},
      {"closed circle", arc_curve(5.0, 0.0, 2.0 * kPi)},
      {"offset within its curvature", bcurve(2, sine_offset(400, 0.2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveEntity curve(c.curve);
    MadeCurve out;
    int status = -9;
    bc_remove_loops(curve.tag, &out.tag, 1e-6, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.tag, 0u);
  }
}

// Pins one contract for all four entry points: 1 with a new curve when a loop was cut, 0 without a
// curve when there is none, and -1 without a curve for a curve that is not planar.
TEST_F(BcRemoveLoops, StatusOfEachEntryPoint) {
  CurveEntity looped(bcurve(4, {{0, 0, 0}, {30, 10, 0}, {-10, 10, 0}, {20, 0, 0}}));
  CurveEntity plain(bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, 2, 0}, {9, 0, 0}}));
  CurveEntity twisted(bcurve(4, {{0, 0, 0}, {30, 10, 5}, {-10, 10, -5}, {20, 0, 8}}));
  struct Entry {
    const char* name;
    void (*call)(tag_t, tag_t*, int*);
  };
  // Lambdas without captures convert to plain function pointers, which gives calls with different
  // parameters one signature; those that take a tolerance get 1e-6.
  const Entry entries[] = {
      {"current", [](tag_t c, tag_t* o, int* s) { bc_remove_loops(c, o, 1e-6, s); }},
      {"mode 5", [](tag_t c, tag_t* o, int* s) { bc_remove_loops_2(5, c, o, 1e-6, s); }},
      {"old", [](tag_t c, tag_t* o, int* s) { bc_remove_loops_old(c, o, s); }},
      {"legacy construction's", [](tag_t c, tag_t* o, int* s) { OFFCRV_v13_remove_loops(c, o, s); }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    {
      MadeCurve out;
      int status = -9;
      e.call(looped.tag, &out.tag, &status);
      EXPECT_EQ(status, 1);
      ASSERT_NE(out.tag, 0u);
      // The loop rises to y = 7.5: the cut curve stays below its crossing.
      double top = 0.0;
      for_points_of(out.tag, 200, [&](const double* p) { top = std::fmax(top, p[1]); });
      // The curve is symmetric about x = 10 and crosses itself there at y = 30/7, about 4.29. A
      // top below 5 means the loop is gone, and one above 1 means the legs leading up to the
      // crossing remain.
      EXPECT_LT(top, 5.0);
      EXPECT_GT(top, 1.0);
      const Point3 s = start_of(out.tag);
      EXPECT_NEAR(s.x, 0.0, 1e-6);
      EXPECT_NEAR(s.y, 0.0, 1e-6);
    }
    for (auto [curve, expected] : {std::pair{plain.tag, 0}, std::pair{twisted.tag, -1}}) {
      MadeCurve out;
      int status = -9;
      e.call(curve, &out.tag, &status);
      EXPECT_EQ(status, expected);
      EXPECT_EQ(out.tag, 0u);
    }
  }
}

// The legacy construction's leg test: crossing legs meet at their
// midpoint; legs apart in x or y, parallel, or meeting only beyond an end
// do not.
TEST_F(BcRemoveLoops, LegacyLegCrossing) {
  // x and y count only when crossing is 1. In the last case the line through (3, 1) and (2, 3)
  // reaches y = 0 at x = 3.5, half a leg before its start, so the legs themselves do not meet.
  struct Case {
    const char* name;
    double p0[3], p1[3], q0[3], q1[3];
    int crossing;
    double x, y;
  } cases[] = {
      {"crossing", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, 1, 2, 2},
      {"touching at an end", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 3, 0}, 1, 1, 0},
      {"boxes apart in x", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, 0, 0, 0},
      {"boxes apart in y", {0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 3, 0}, 0, 0, 0},
      {"parallel", {0, 0, 0}, {4, 4, 0}, {0, 1, 0}, {3, 4, 0}, 0, 0, 0},
      {"meeting beyond an end", {0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {2, 3, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double at[3] = {-1, -1, -1};
    EXPECT_EQ(OFFCRV_v13_leg_crossing(c.p0, c.p1, c.q0, c.q1, at), c.crossing);
    if (c.crossing) {
      EXPECT_NEAR(at[0], c.x, 1e-12);
      EXPECT_NEAR(at[1], c.y, 1e-12);
    }
  }
}

TEST_F(BcRemoveLoops, DebugTextsGoToTheLogOnlyWhenAsked) {
  CurveEntity looped(bcurve(4, {{0, 0, 0}, {30, 10, 0}, {-10, 10, 0}, {20, 0, 0}}));
  CurveEntity plain(bcurve(4, {{0, 0, 0}, {3, 2, 0}, {6, 2, 0}, {9, 0, 0}}));
  auto run = [&](tag_t curve) {
    MadeCurve out;
    int status = -9;
    bc_remove_loops(curve, &out.tag, 1e-6, &status);
  };
  int mark = ERROR_ask_log_count();
  run(looped.tag);
  EXPECT_FALSE(logged_since(mark, "bc_remove_loops"));
  // Checked again at the end after further runs: the flag must be registered once, not once per
  // call.
  EXPECT_EQ(RDEBUG_ask_registration_count("BC_REMOVE_LOOPS"), 1);
  // Logging is exercised with both the checking level and the flag set. Both are global, so they
  // are put back before the results are checked.
  MACH__checking_level = 1;
  RDEBUG_set_flag("BC_REMOVE_LOOPS", 1);
  mark = ERROR_ask_log_count();
  run(looped.tag);
  // The curve without a loop is run too because only it can give the "No loops" text.
  run(plain.tag);
  RDEBUG_set_flag("BC_REMOVE_LOOPS", 0);
  MACH__checking_level = 0;
  EXPECT_TRUE(logged_since(mark, "****** Begin new bc_remove_loops ******"));
  EXPECT_TRUE(logged_since(mark, "Loop_ppp[0]=("));
  EXPECT_TRUE(logged_since(mark, " Remove 1 Loops "));
  EXPECT_TRUE(logged_since(mark, " No loops "));
  EXPECT_EQ(RDEBUG_ask_registration_count("BC_REMOVE_LOOPS"), 1);
}

TEST_F(BcRemoveLoops, CurveCurveCrossingsAreNormalisedAndOrdered) {
  // A zigzag over [0, 12] crossing the x axis at x = 2, 6 and 10, against the
  // axis from 0 to 12.
  CurveEntity zigzag(bcurve(2, {{0, 2, 0}, {4, -2, 0}, {8, 2, 0}, {12, -2, 0}}));
  CurveEntity axis(line_curve({0, 0, 0}, {12, 0, 0}));
  int count = 0;
  INT_info_s** hits = nullptr;
  ASSERT_EQ(INT_curve_curve(zigzag.tag, axis.tag, 1e-6, &count, &hits), 0);
  ASSERT_EQ(count, 3);
  const double xs[3] = {2, 6, 10};
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(hits[i]->kind, 0);
    // Parameters are scaled to 0..1 over the whole curve. The zigzag has three equal legs, each
    // crossed at its middle, giving 1/6, 3/6 and 5/6.
    EXPECT_NEAR(hits[i]->first[0], (2.0 * i + 1.0) / 6.0, 1e-9);
    EXPECT_NEAR(hits[i]->second[0], xs[i] / 12.0, 1e-9);
    EXPECT_NEAR(hits[i]->point[0], xs[i], 1e-9);
    // Each hit is its own allocation, so the hits are freed one by one before the array that
    // points to them.
    SM_free(hits[i]);
  }
  SM_free(hits);
  // A null curve tag returns 1 and must reset count, which still holds 3 from the call before.
  EXPECT_EQ(INT_curve_curve(0, axis.tag, 1e-6, &count, &hits), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(BcRemoveLoops, HundredsOfLoopsGoInOnePass) {
  // Along x, each unit of 6 makes a loop above the axis (x from 2 to 3 of the
  // unit, y up to 1) and a dip below it that stays.
  const int n = 300;
  std::vector<Point3> p;
  for (int k = 0; k < n; ++k) {
    const double x = 6.0 * k;
    // In unit 0 the leg down x = 2 crosses the first leg at (2, 0), closing the loop over (3, 0),
    // (3, 1) and (2, 1). The unit ends at (4, 0), and the next one's first pole at (6, 0) joins it
    // along the axis.
    for (const Point3& q : {Point3{x, 0, 0}, Point3{x + 3, 0, 0}, Point3{x + 3, 1, 0}, Point3{x + 2, 1, 0},
                            Point3{x + 2, -1, 0}, Point3{x + 4, -1, 0}, Point3{x + 4, 0, 0}})
      p.push_back(q);
  }
  p.push_back({6.0 * n, 0, 0});
  CurveEntity looped(bcurve(2, p));
  MadeCurve out;
  int status = -9;
  bc_remove_loops(looped.tag, &out.tag, 1e-6, &status);
  EXPECT_EQ(status, 1);
  ASSERT_NE(out.tag, 0u);
  double top = -1.0, bottom = 1.0;
  for_points_of(out.tag, 20 * n, [&](const double* e) {
    top = std::fmax(top, e[1]);
    bottom = std::fmin(bottom, e[1]);
  });
  // Any loop left would reach y = 1, and the dips must still reach -1, so the two bounds catch
  // both too little and too much being cut.
  EXPECT_LT(top, 1e-6);
  EXPECT_NEAR(bottom, -1.0, 1e-6);
  // Looks at the first, middle and last units, 0, 150 and 299: the middle of the loop's top edge
  // must be off the curve and the middle of the dip's bottom edge on it.
  for (int k : {0, n / 2, n - 1}) {
    EXPECT_GT(curve_distance(out.tag, {6.0 * k + 2.5, 1.0, 0.0}), 0.9);
    EXPECT_LT(curve_distance(out.tag, {6.0 * k + 3.0, -1.0, 0.0}), 1e-6);
  }
}
