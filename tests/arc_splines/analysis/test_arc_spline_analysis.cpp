// Gulf sides, span convexity, straight tangents, curvature staircases and
// back-draft slots of planar samples.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"

using namespace sampletest;
using ArcSplineAnalysis = fixtures::MillimetrePart;

namespace {

// A wave over x = 0 .. 8: up between slots 0 and 4, down between 4 and 8.
curvsamp_s* analysis_wave() {
  SampleSpec spec;
  for (int i = 0; i <= 8; ++i) spec.points.push_back({double(i), std::sin(kPi * i / 4.0), 0});
  return make_sample(spec);
}

// Slots along x whose mean curvature (side information 1) is given.
curvsamp_s* analysis_curvature_sample(const std::vector<double>& curvatures) {
  SampleSpec spec;
  for (size_t i = 0; i < curvatures.size(); ++i) spec.points.push_back({double(i), 0, 0});
  spec.side_vectors = 1;
  curvsamp_s* s = make_sample(spec);
  for (size_t i = 0; i < curvatures.size(); ++i) s->side_info_1[i] = {double(i), curvatures[i], curvatures[i]};
  return s;
}

}  // namespace

TEST_F(ArcSplineAnalysis, SidesOfGulfsAndTheirFilter) {
  SampleOwner wave(analysis_wave());
  const double tols[3] = {0.001, 0.5, 0.001};
  const int up[2] = {0, 4}, down[2] = {4, 8}, reversed[2] = {4, 0};
  const int side_up = ARC_SPLINE_ask_side_of_gulf(wave.s, 0, up, tols);
  EXPECT_NE(side_up, 0);
  EXPECT_EQ(ARC_SPLINE_ask_side_of_gulf(wave.s, 0, down, tols), -side_up);
  EXPECT_EQ(ARC_SPLINE_ask_side_of_gulf(wave.s, 1, up, tols), -side_up);
  EXPECT_EQ(ARC_SPLINE_ask_side_of_gulf(wave.s, 3, up, tols), -side_up);  // conventions modulo 2
  EXPECT_EQ(ARC_SPLINE_ask_side_of_gulf(wave.s, 0, reversed, tols), side_up);
  SampleOwner flat(make_sample({{0, 0, 0}, {1, 1e-5, 0}, {2, 0, 0}, {3, 0, 0}}));
  const int along[2] = {0, 3};
  EXPECT_EQ(ARC_SPLINE_ask_side_of_gulf(flat.s, 0, along, tols), 0);
  const int bad[2] = {0, 9};
  EXPECT_THROW(ARC_SPLINE_ask_side_of_gulf(wave.s, 0, bad, tols), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_side_of_gulf(nullptr, 0, up, tols), Vorn::Error::Exception);

  auto* gulfs = static_cast<int*>(SM_alloc(4 * sizeof(int)));
  gulfs[0] = 0, gulfs[1] = 4, gulfs[2] = 4, gulfs[3] = 8;
  int n = 2;
  ARC_SPLINE_filter_gulfs_by_side(wave.s, -side_up, 0, tols, &n, &gulfs);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(gulfs[0], 4);
  EXPECT_EQ(gulfs[1], 8);
  SM_free(gulfs);
}

TEST_F(ArcSplineAnalysis, SpanTurnSignAndAngleFromTheEndTangents) {
  const double tols[2] = {0.001, 1.0};
  // The turning angle is the one from d0 to d1; near_end tells an end within
  // t0 of the tangents' meeting point (none here; parallel tangents have no
  // such point and are not asked).
  struct Case {
    const char* name;
    double p0[2], d0[2], p1[2], d1[2];
    int sign;
    double angle;
    bool parallel = false;
  } cases[] = {
      {"quarter left", {1, 0}, {0, 1}, {0, 1}, {-1, 0}, 1, 90},
      {"quarter right", {0, 1}, {1, 0}, {1, 0}, {0, -1}, -1, -90},
      {"S", {0, 0}, {1, 1}, {4, 0}, {1, 1}, 0, 0, true},
      {"S turning", {0, 0}, {1, 1}, {4, 0}, {1, 0.5}, -2, std::atan(0.5) * 180 / kPi - 45},
      {"within the angle", {0, 0}, {1, 0}, {5, 0.01}, {1, 0.01}, 0, std::atan(0.01) * 180 / kPi},
      {"half turn", {0, 0}, {1, 0}, {0, 2}, {-1, 0}, 0, 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double angle = 0;
    int near_end = -1;
    EXPECT_EQ(ARC_SPLINE_ask_span_convexity_2d(c.p0, c.d0, c.p1, c.d1, tols, &angle, &near_end), c.sign);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    if (!c.parallel) {
      EXPECT_EQ(near_end, 0);
    }
  }
  // An end on the meeting point of the tangents: 1 at the start, else 2.
  double angle = 0;
  int near_end = -1;
  const double o[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, diagonal[2] = {1, 1}, p[2] = {3, 3}, q[2] = {3, 0};
  ARC_SPLINE_ask_span_convexity_2d(o, x, p, diagonal, tols, &angle, &near_end);
  EXPECT_EQ(near_end, 1);
  EXPECT_NEAR(angle, 45, 1e-9);
  ARC_SPLINE_ask_span_convexity_2d(o, x, q, y, tols, &angle, &near_end);
  EXPECT_EQ(near_end, 2);
  EXPECT_NEAR(angle, 90, 1e-9);
  // The slot form reads the points and first derivatives.
  SampleOwner ring(circle_sample(1.0, 8));
  EXPECT_EQ(ARC_SPLINE_ask_span_convexity_of_slots(ring.s, 0, 2, tols, &angle, &near_end), 1);
  EXPECT_NEAR(angle, 90.0, 1e-9);
}

TEST_F(ArcSplineAnalysis, StraighteningTangentsOfASpan) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 0, 0}};
  spec.d1 = {{1, 1, 0}, {2, 0, 0}, {2, 0, 0}, {1, -1, 0}};
  SampleOwner s(make_sample(spec));
  const double chord[3] = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  ARC_SPLINE_straighten_tangents_of_span(0, 1, 0, s.s);  // touches the first slot
  EXPECT_VEC_NEAR(&s->d1[0].x, (std::vector<double>{1, 1, 0}.data()), 0);
  EXPECT_VEC_NEAR(&s->d1[1].x, (std::vector<double>{2, 0, 0}.data()), 0);
  ARC_SPLINE_straighten_tangents_of_span(0, 1, 1, s.s);
  EXPECT_VEC_NEAR(&s->d1[0].x, chord, 1e-12);
  EXPECT_VEC_NEAR(&s->d1[1].x, chord, 1e-12);
  ARC_SPLINE_straighten_tangents_of_span(1, 2, 0, s.s);  // interior: unit chord
  EXPECT_VEC_NEAR(&s->d1[1].x, (std::vector<double>{1, 0, 0}.data()), 1e-12);
  EXPECT_VEC_NEAR(&s->d1[2].x, (std::vector<double>{1, 0, 0}.data()), 1e-12);
  for (auto ij : {std::pair{2, 2}, std::pair{3, 3}, std::pair{-1, 2}, std::pair{0, 4}})
    EXPECT_THROW(ARC_SPLINE_straighten_tangents_of_span(ij.first, ij.second, 1, s.s), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_straighten_tangents_of_span(0, 1, 1, nullptr), Vorn::Error::Exception);
}

TEST_F(ArcSplineAnalysis, StaircaseOfNearlyConstantCurvatureHasNoInnerStair) {
  struct Case {
    const char* name;
    std::vector<double> curvatures;
    double min_radius;
    std::vector<int> stairs;
  } cases[] = {
      // Constant: the first run ends one short, the last step is its own run.
      {"constant", std::vector<double>(7, 0.5), 1.0, {0, 5, 6}},
      // Rising by less than one step: no inner stair.
      {"shallow", {1.0, 1.05, 1.1, 1.15, 1.2, 1.25, 1.3}, 1.0, {0, 5, 6}},
  };
  for (const Case& c : cases) {
    SampleOwner s(analysis_curvature_sample(c.curvatures));
    const int range[2] = {0, s->last};
    int count = -1;
    int* stairs = nullptr;
    ARC_SPLINE_fit_staircase_to_curvature(s.s, range, c.min_radius, 1e-3, &count, &stairs);
    EXPECT_EQ(std::vector<int>(stairs, stairs + count), c.stairs) << c.name;
    SM_free(stairs);
  }
  // Rising by several steps: stairs at each step, in order, from end to end.
  std::vector<double> rising;
  for (int i = 0; i <= 20; ++i) rising.push_back(0.5 * i);
  SampleOwner s(analysis_curvature_sample(rising));
  const int range[2] = {20, 0};  // ordered first
  int count = -1;
  int* stairs = nullptr;
  ARC_SPLINE_fit_staircase_to_curvature(s.s, range, 0.5, 1e-3, &count, &stairs);  // step 2
  std::vector<int> got(stairs, stairs + count);
  SM_free(stairs);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got.front(), 0);
  EXPECT_EQ(got.back(), 20);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
  EXPECT_EQ(got[1], 4);  // the first slot two units of curvature up
  EXPECT_THROW(ARC_SPLINE_fit_staircase_to_curvature(s.s, range, 0.0, 1e-3, &count, &stairs), Vorn::Error::Exception);
}

TEST_F(ArcSplineAnalysis, SlotsRunningBackOrSteeperThanTheDraftAreRemoved) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
    double min_dist, draft;
    std::vector<double> kept_x;
  } cases[] = {
      {"backwards", {{0, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {3, 1, 0}, {4, 0, 0}}, 0.01, 0.0, {0, 2, 3, 4}},
      {"short chord drops the later slot", {{0, 0, 0}, {1, 0, 0}, {1.001, 0, 0}, {2, 0, 0}}, 0.01, 0.0, {0, 1, 2}},
      {"steeper than the draft", {{0, 0, 0}, {1, 0, 0}, {1.2, 1, 0}, {3, 1, 0}}, 0.01, 30.0, {0, 1, 3}},
      {"last slot backwards", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.5, 0, 0}}, 0.01, 0.0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SampleSpec spec;
    spec.points = c.points;
    SampleOwner s(make_sample(spec));
    int failed = -1;
    ARC_SPLINE__curvsamp_remove_back_draft_slots(0, c.min_dist, c.draft, s.s, &failed);
    EXPECT_EQ(failed, 0) << c.name;
    std::vector<double> xs;
    for (int i = s->first; i <= s->last; ++i) xs.push_back(s->points[i].x);
    EXPECT_EQ(xs, c.kept_x) << c.name;
  }
  // Tangents that are missing, or an unknown vector kind, are reported.
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  for (int kind : {1, 2, 7}) {
    const int mark = ERROR_ask_log_count();
    int failed = 0;
    ARC_SPLINE__curvsamp_remove_back_draft_slots(kind, 0.01, 0.0, s.s, &failed);
    EXPECT_EQ(failed, 1) << kind;
    EXPECT_GT(ERROR_ask_log_count(), mark) << kind;
    EXPECT_EQ(s->last, 2) << kind;
  }
}

TEST_F(ArcSplineAnalysis, ChordArcsAtSplitSlots) {
  // A half circle of radius 5 sampled every 22.5 degrees, with unit tangents.
  SampleSpec spec;
  for (int i = 0; i <= 8; ++i) {
    const double a = kPi * i / 8;
    spec.points.push_back({5 * std::cos(a), 5 * std::sin(a), 0});
    spec.d1.push_back({-std::sin(a), std::cos(a), 0});
  }
  SampleOwner s(make_sample(spec));
  const double tols[2] = {0.001, 0.05};
  double radius = -1;
  // The end tangents alone: the circle itself.
  EXPECT_TRUE(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, s.s, 0, 4, -1, 0, &radius));
  EXPECT_NEAR(radius, 5.0, 1e-6);
  EXPECT_FALSE(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 6.0, s.s, 0, 4, -1, 0, &radius));
  EXPECT_FALSE(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, s.s, 0, 4, 4, 0, &radius));
  EXPECT_EQ(radius, 0.0);
  EXPECT_FALSE(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, s.s, 0, 4, 2, 5, &radius));
  EXPECT_THROW(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, nullptr, 0, 4, 2, 0, &radius),
               Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, s.s, -1, 4, 2, 0, &radius),
               Vorn::Error::Exception);
  // The chord from slot k to b replaces the end tangent.
  EXPECT_TRUE(ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, 1.0, s.s, 0, 8, 6, 0, &radius));
  const double at6 = radius;
  EXPECT_GT(at6, 1.0);
  EXPECT_LT(at6, 5.0);
  // Refinement keeps the split slot where no neighbour does better and
  // reports its radius.
  int split = 6;
  double best = -1;
  ARC_SPLINE_refine_split_slot(tols, 1.0, s.s, 0, 8, 1, 1, &split, &best);
  EXPECT_GE(best, at6);
  EXPECT_GT(split, 0);
  EXPECT_LE(split, 6);
  split = 0;  // an end of the part stays
  ARC_SPLINE_refine_split_slot(tols, 1.0, s.s, 0, 8, 1, 1, &split, &best);
  EXPECT_EQ(split, 0);
  EXPECT_EQ(best, 0.0);
}

TEST_F(ArcSplineAnalysis, PointsAtEqualParameterSteps) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  double limits[2];
  evcrvp(line.get(), limits);
  struct Case {
    int n;
    double spacing;
    std::vector<double> xs;
  } cases[] = {
      {5, 1.0, {0, 2.5, 5, 7.5, 10}},
      {5, 3.0, {0, 5, 10}},
      {5, 6.0, {0, 10}},          // the end replaces the nearer 7.5
      {5, 20.0, {0, 10}},         // wider than the curve: start and end
  };
  for (const Case& c : cases) {
    double points[30];
    int count = -1;
    ARC_SPLINE_ask_pts_at_equal_parm_steps(line.get(), limits[0], limits[0], c.n, c.spacing, &count, points);
    std::vector<double> xs;
    for (int i = 0; i < count; ++i) xs.push_back(std::round(points[3 * i] * 1e9) / 1e9);
    EXPECT_EQ(xs, c.xs) << c.spacing;
  }
  double points[3];
  int count = 0;
  EXPECT_THROW(ARC_SPLINE_ask_pts_at_equal_parm_steps(line.get(), 0, 1, 1, 0.1, &count, points),
               Vorn::Error::Exception);
}
