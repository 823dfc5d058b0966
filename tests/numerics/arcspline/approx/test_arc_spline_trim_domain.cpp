// Covers of a smooth stretch of a sample: the circle through its points and
// convex bi-arcs over slot ranges.

#include <cmath>
#include <string>
#include <vector>

#include "arc_chain_fixture.h"
#include "arc_spline_trim_domain.h"

using namespace numtest;
using namespace arctest;

using ArcSplineTrimDomain = ArcSplineTest;

namespace {

const double kTrimTols[5] = {0.0254, 0.05, 15, 1, 0.0254};

// Points on the circle of the radius about the origin from angle a0 to a1
// (degrees), each pushed out radially by the wobble alternately, with unit
// tangents; parameters by chord length.
curvsamp_s* trim_arc_points(double radius, double a0, double a1, int n, double wobble = 0) {
  // n must be at least 2, since the angle step divides by n - 1. Nine points from 0 to 120 degrees
  // lie 15 degrees apart.
  SampleSpec spec;
  for (int i = 0; i < n; ++i) {
    const double a = (a0 + (a1 - a0) * i / (n - 1)) * kPi / 180;
    // Even slots lie inside the circle and odd ones outside: 4.99 and 5.01 for radius 5 and wobble
    // 0.01. The tangents stay those of the true circle.
    const double r = radius + (i % 2 ? wobble : -wobble);
    spec.points.push_back({r * std::cos(a), r * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
  }
  return make_sample(spec);
}

double trim_only_radius(const ARC_SPLINE_seg_chain_2d_s* c) {
  int type = 0;
  // The count check does not stop the function, so the caller must have made sure that the chain
  // exists. A straight shows up here as a radius of 1e19 or more.
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), 1);
  return ARC_SPLINE_ask_radius_of_1_seg_2d(c->segs[0]);
}

// Internal errors carry no code: the text is what tells.
void expect_trim_internal(const char* text, const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "expected: " << text;
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_NE(std::string(e.askText()).find(text), std::string::npos) << e.askText();
    e.endHandling();
  }
}

}  // namespace

// expect_radius picks the checks: 0 expects no chain, 1e19 a straight, another value a circle of
// that radius. Two slots give their chord even though their tangents are 90 degrees apart.
TEST_F(ArcSplineTrimDomain, CircleThroughTheDomain) {
  struct Case {
    const char* name;
    double radius, a0, a1;
    int n;
    double wobble, min_radius;
    double expect_radius;  // 0: no chain
  } cases[] = {
      {"two points give the straight", 5, 0, 90, 2, 0, 1, 1e19},
      {"three points give their circle", 5, 0, 90, 3, 0, 1, 5},
      {"three collinear points give the straight", 0, 0, 0, 3, 0, 1, 1e19},
      {"many points give the least-squares circle", 5, 0, 120, 9, 0.01, 1, 5},
      {"a circle below the minimum radius is rejected", 5, 0, 90, 9, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleSpec line;
    line.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    line.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Radius 0 marks the row with collinear points; it takes the fixed sample, whose three points
    // match the row's n.
    SampleOwner s(c.radius == 0 ? make_sample(line) : trim_arc_points(c.radius, c.a0, c.a1, c.n, c.wobble));
    const int range[2] = {0, c.n - 1};
    Chain2 chain;
    int flag = -1, status = 0;
    double dev[3];
    ARC_SPLINE_fit_circle_to_trim_domain_2d(s.s, range, kTrimTols, c.min_radius, &flag, &chain.c, dev, &status);
    // A fit of radius 5 against a minimum of 6 does not raise: it is told by flag 1 and a null
    // chain.
    if (c.expect_radius == 0) {
      EXPECT_EQ(chain.c, nullptr);
      EXPECT_EQ(flag, 1);
      continue;
    }
    ASSERT_NE(chain.c, nullptr);
    EXPECT_EQ(flag, 0);
    expect_valid_chain(chain.c);
    const double r = trim_only_radius(chain.c);
    if (c.expect_radius >= 1e19) {
      EXPECT_GE(r, 1e19);
    } else {
      EXPECT_NEAR(r, c.expect_radius, 0.02);
    }
  }
}

TEST_F(ArcSplineTrimDomain, CircleFitRejectsBadInput) {
  SampleOwner s(trim_arc_points(5, 0, 90, 4));
  SampleOwner bare(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
  // Ranges are inclusive slot numbers, so {1, 1} holds one point. Each call below is wrong in one
  // respect only: the range, the missing sample, or the sample without d1.
  const int one[2] = {1, 1}, all[2] = {0, 2};
  Chain2 chain;
  int flag = 0, status = 0;
  double dev[3];
  expect_trim_internal("The trimmed part has less than two points.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(s.s, one, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
  expect_trim_internal("The discrete curve is missing.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(nullptr, all, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
  expect_trim_internal("The discrete curve contains no derivatives as expected.", [&] {
    ARC_SPLINE_fit_circle_to_trim_domain_2d(bare.s, all, kTrimTols, 1, &flag, &chain.c, dev, &status);
  });
}

// An arc of the sample is covered by one convex bi-arc that follows it.
TEST_F(ArcSplineTrimDomain, ConvexBiArcsOverARange) {
  SampleSpec spec;
  spec.side_vectors = 2;
  const int n = 13;
  for (int i = 0; i < n; ++i) {
    const double a = kPi / 2 * i / (n - 1);
    spec.points.push_back({8 * std::cos(a), 8 * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
  }
  SampleOwner s(make_sample(spec));
  // side_info_1 holds the length along the curve in x and the curvature in y and z, here 1 / 8 in
  // both for radius 8.
  for (int i = 0; i < n; ++i) s->side_info_1[i] = {s->parms[i], 1 / 8.0, 1 / 8.0};
  const int range[2] = {0, n - 1};
  const double shape[5] = {0.5, 0, 0, 0.01, 0.1};
  Chain2 chain;
  ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(s.s, range, kTrimTols, shape, &chain.c);
  ASSERT_NE(chain.c, nullptr);
  expect_valid_chain(chain.c);
  int st = 0;
  // The address of the first x hands the points over as one run of doubles, three to a slot.
  EXPECT_LT(ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(chain.c, &s->points[0].x, 0, n - 1, nullptr, kTrimTols, &st),
            1e-6);
  // A quarter of a circle of radius 8 is 8 * pi / 2 = 4 pi long, so a detour that still passes
  // through the slots would fail here.
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(chain.c), 4 * kPi, 1e-6);
}
