// Sample lists, nearest samples and line-curve crossings of curve records.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_sampling.h"

namespace {

// Frees the record at scope exit, also when an ASSERT leaves the test early. Copying a holder
// would free the same record twice.
struct RecordHolder {
  OZ_CURVE_struct_s* c;
  ~RecordHolder() { evcrvf(c); }
};

// A straight B-curve of order 2 in the plane z = 0, with parameter 0 to 1 and unit weights. The
// caller owns the record.
OZ_CURVE_struct_s* Segment(double x0, double y0, double x1, double y1) {
  return ev09p1(BCEV_from_nurb(2, 2, sm_array({0, 0, 1, 1}), sm_array({x0, y0, 0, 1, x1, y1, 0, 1})));
}

TEST(CurveSampling, SamplesAndTheirNearest) {
  RecordHolder arc{ev09p1(quarter_circle())};
  double* samples = nullptr;
  int count = 0;
  // A null range samples the whole curve. Each sample is four doubles, the parameter and then the
  // point, so the last of 65 starts at 4 * 64.
  ASSERT_EQ(em0152(arc.c, nullptr, &samples, &count), 0);
  ASSERT_EQ(count, 65);
  EXPECT_EQ(samples[0], 0.0);
  EXPECT_EQ(samples[4 * 64], 1.0);
  for (int i = 0; i < count; ++i) EXPECT_NEAR(len3(samples + 4 * i + 1), 1.0, 1e-12);
  // Seen from the centre this point is about 0.3 degrees short of the arc's end at (0, 1), while
  // neighbouring samples are over a degree apart on average. The answer is a sample's own
  // parameter, so it can be compared exactly.
  const double near_end[3] = {0.01, 2.0, 0.0};
  EXPECT_EQ(em0156c(samples, count, near_end), 1.0);
  const double near_start[3] = {3.0, -0.1, 0.0};
  EXPECT_EQ(em0156c(samples, count, near_start), 0.0);
  // Must come before the next call, which stores a new block in the same pointer.
  SM_free(samples);
  const double part[2] = {0.25, 0.5};
  ASSERT_EQ(em0152(arc.c, part, &samples, &count), 0);
  EXPECT_EQ(samples[0], 0.25);
  EXPECT_EQ(samples[4 * 64], 0.5);
  SM_free(samples);
  const double empty[2] = {0.5, 0.5};
  EXPECT_EQ(em0152(arc.c, empty, &samples, &count), 1);
  EXPECT_EQ(samples, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(em0156c(nullptr, 0, near_end), 0.0);
}

TEST(CurveSampling, NearestPointOfTheCurve) {
  RecordHolder arc{ev09p1(quarter_circle())};
  // A point on the ray at 60 degrees from x: its foot is the arc's point there,
  // found with the caller's samples or without.
  const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
  const double point[3] = {2 * c, 2 * s, 0};
  double* samples = nullptr;
  int count = 0;
  ASSERT_EQ(em0152(arc.c, nullptr, &samples, &count), 0);
  // The count stays 65 in the second pass, where the samples are null.
  for (const double* given : {static_cast<const double*>(samples), static_cast<const double*>(nullptr)}) {
    double t = -1, foot[3] = {0, 0, 0};
    ASSERT_EQ(em0156(arc.c, given, count, point, &t, foot), 0);
    EXPECT_NEAR(foot[0], c, 1e-9);
    EXPECT_NEAR(foot[1], s, 1e-9);
    // The parameter does not run evenly with the angle, so only its place inside the range is
    // checked, not 60 / 90.
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
  }
  SM_free(samples);
  double t = 0, foot[3];
  EXPECT_EQ(em0156(nullptr, nullptr, 0, point, &t, foot), 1);
}

TEST(CurveSampling, LineCurveCrossings) {
  RecordHolder arc{ev09p1(quarter_circle())};
  // The status tells a crossing (1) from a miss (-1), while the call itself returns 0 for both.
  // The vertical line would meet the full circle at y = 0.8 and y = -0.8, but only the first lies
  // on the quarter arc.
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    int status;
    double point[3];
  } cases[] = {
      {"diagonal through the arc", 0, 0, 2, 2, 1, {std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"vertical at x = 0.6", 0.6, -3, 0.6, 3, 1, {0.6, 0.8, 0}},
      {"a line that passes outside", 2, -1, 2, 3, -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordHolder line{Segment(c.x0, c.y0, c.x1, c.y1)};
    double s = -1, t = -1, p[3];
    int status = 0;
    ASSERT_EQ(em0151(line.c, arc.c, 0.5, 0.5, &s, &t, p, &status), 0);
    EXPECT_EQ(status, c.status);
    if (c.status == 1) { EXPECT_VEC_NEAR(p, c.point, 1e-9) << c.name; }
    // The arc's parameter stays within its range even when the line misses.
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
  }
  int status = 0;
  double s = 0, t = 0;
  EXPECT_EQ(em0151(nullptr, arc.c, 0.5, 0.5, &s, &t, nullptr, &status), 1);
  EXPECT_EQ(status, -1);
}

// Chord, angle and arc-length sampling: every span keeps within the limits
// asked for, spans are no finer than they need to be, and bad input gives 1.
TEST(CurveSampling, ByChordAngleAndArcLength) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  RecordHolder circle{EVC_create_arc(centre, x, y, 10.0, 0.0, 2 * M_PI)};
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  RecordHolder line{EVC_create_line(a, b)};
  // A negative limit is switched off. The arc's parameter is its angle, so a chord height h at
  // radius r allows a span of 2 acos(1 - h / r): 0.01 at radius 10 gives about 0.0894, or some 70
  // spans in a full turn.
  struct Case {
    const char* what;
    OZ_CURVE_struct_s* curve;
    double chord, angle, arclen;
    double widest;  // the widest span allowed, in parameter
    int fewest;
  } const cases[] = {
      {"no limit: the default turn", circle.c, -1, -1, -1, 0.1, 63},
      {"a turn of 0.05", circle.c, -1, 0.05, -1, 0.05, 126},
      {"a chord height of 0.01", circle.c, 0.01, -1, -1, 2 * std::acos(1 - 0.01 / 10.0), 70},
      {"a line by arc length 1", line.c, -1, -1, 1.0, 1.0 / 10.0 + 1e-12, 10},
      {"a line with a turn only", line.c, -1, 0.1, -1, 1.0 / 8 + 1e-12, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int n = 0;
    double* t = nullptr;
    ASSERT_EQ(em0152_with_chord_angle_arclen_opt(c.curve, c.chord, c.angle, c.arclen, nullptr, &n, &t), 0);
    double lim[2];
    ASSERT_EQ(evcrvp(c.curve, lim), 0);
    // fewest counts spans, and n counts points, which is one more.
    EXPECT_GE(n, c.fewest + 1);
    EXPECT_LE(n, 2 * (c.fewest + 1) + 8) << "no finer than it needs";
    EXPECT_EQ(t[0], lim[0]);
    EXPECT_EQ(t[n - 1], lim[1]);
    for (int i = 1; i < n; ++i) {
      EXPECT_GT(t[i], t[i - 1]);
      EXPECT_LE(t[i] - t[i - 1], c.widest + 1e-12) << i;
    }
    SM_free(t);
  }
  const EM_sampling_options_s few{3, 5, 0.1};
  int n = 0;
  double* t = nullptr;
  // A turn of 0.001 would need over 6000 spans on the full circle, so the cap of five points has
  // to win over the angle limit.
  ASSERT_EQ(em0152_with_chord_angle_arclen_opt(circle.c, -1, 0.001, -1, &few, &n, &t), 0);
  EXPECT_LE(n, 5) << "the most it may make";
  SM_free(t);
  // t still holds the block freed just above, so the null check shows that a failed call clears
  // its outputs.
  EXPECT_EQ(em0152_with_chord_angle_arclen(nullptr, -1, -1, -1, &n, &t), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t, nullptr);
}

}  // namespace
