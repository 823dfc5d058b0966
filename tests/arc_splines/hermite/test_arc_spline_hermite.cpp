// Hermite interpolation with circles: mono-arcs, tri-arcs, radius ranges and
// the convex search steps.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_hermite.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineHermite = ArcSplineTest;

namespace {

struct Hermite {
  double p0[2], t0[2], p1[2], t1[2];
};

Hermite at_angles(double x0, double y0, double a0, double x1, double y1, double a1) {
  const double k = kPi / 180;
  return {{x0, y0}, {std::cos(a0 * k), std::sin(a0 * k)}, {x1, y1}, {std::cos(a1 * k), std::sin(a1 * k)}};
}

// The chain runs from p0 along t0 to p1 along t1 and is valid.
void expect_interpolates(const ARC_SPLINE_seg_chain_2d_s* c, const Hermite& h, double tol = 1e-9) {
  ASSERT_NE(c, nullptr);
  expect_valid_chain(c);
  double a[2], at[2], b[2], bt[2], len;
  int last;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(c, a, at, b, bt, &last, &len);
  EXPECT_NEAR(a[0], h.p0[0], tol);
  EXPECT_NEAR(a[1], h.p0[1], tol);
  EXPECT_NEAR(b[0], h.p1[0], tol);
  EXPECT_NEAR(b[1], h.p1[1], tol);
  // Tangents: the first and last segments' own (a zero-length end segment
  // keeps the direction it was given).
  double s0[2], s1[2];
  int t = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(c, &t);
  ARC_SPLINE_ask_end_pts_of_1_seg_2d(c->segs[0], nullptr, s0, nullptr, nullptr);
  ARC_SPLINE_ask_end_pts_of_1_seg_2d(c->segs[n - 1], nullptr, nullptr, nullptr, s1);
  EXPECT_NEAR(s0[0] * h.t0[0] + s0[1] * h.t0[1], 1, 1e-9);
  EXPECT_NEAR(s1[0] * h.t1[0] + s1[1] * h.t1[1], 1, 1e-9);
}

// Radii of the arcs of the chain with extent, in order.
std::vector<double> radii(const ARC_SPLINE_seg_chain_2d_s* c) {
  std::vector<double> r;
  for (int k = 0; k < c->slot_count; ++k)
    if (c->segs[k] && c->segs[k]->type == 1 && c->segs[k]->end_angle != c->segs[k]->start_angle)
      r.push_back(c->segs[k]->radius_or_length);
  return r;
}

const double kTols[5] = {0.0254, 0.05, 15, 1, 0.0254};
const double kMinRadius = 0.1;

}  // namespace

TEST_F(ArcSplineHermite, MonoArcsFromTangentGeometry) {
  struct Case {
    Hermite h;
    double radius;
    char side;
    double max_radius, length;
    int fillet;
  } cases[] = {
      // A quarter turn with equal tangent lengths: one arc of radius 10.
      {at_angles(0, 0, 0, 10, 10, 90), -1.0, 'e', 10, 5 * kPi, 0},
      // Radius 4 inside: straights a - r tan(45) long around it.
      {at_angles(0, 0, 0, 10, 10, 90), 4.0, 'e', 10, 12 + 2 * kPi, 1},
      // Longer end tangent: the maximal arc from p0, then a straight.
      {at_angles(0, 0, 0, 10, 20, 90), -1.0, 'l', 10, 5 * kPi + 10, 0},
      // Longer start tangent: a straight, then the maximal arc into p1.
      {at_angles(0, 0, 0, 20, 10, 90), -1.0, 'r', 10, 10 + 5 * kPi, 0},
      // Turning right by 60 degrees.
      {at_angles(0, 0, 0, 10, -10 * std::tan(kPi / 6), -60), -1.0, 'l', 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.side << " " << k.radius);
    char side = 0;
    double R = 0;
    int kind = -1, flag = -1, fillet = -1, st = -1;
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_convex_mono_arc_2d(k.h.p0, k.h.t0, k.h.p1, k.h.t1, k.radius, kTols, &kMinRadius, &side, &R, &kind,
                                      &flag, &fillet, &c, &st);
    Chain2 owner(c);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fillet, k.fillet);
    expect_interpolates(c, k.h);
    if (k.max_radius > 0) {
      EXPECT_NEAR(R, k.max_radius, 1e-9);
      EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c), k.length, 1e-9);
      EXPECT_EQ(side, k.side);
    }
    if (k.fillet) {
      ASSERT_EQ(radii(c).size(), 1u);
      EXPECT_NEAR(radii(c)[0], k.radius, 1e-9);
    }
  }
  // Convexities that differ give no mono-arc and say so.
  const Hermite s = at_angles(0, 0, 0, 10, 6, -40);
  char side;
  double R;
  int kind, flag, fillet, st;
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  ARC_SPLINE_cre_convex_mono_arc_2d(s.p0, s.t0, s.p1, s.t1, -1.0, kTols, &kMinRadius, &side, &R, &kind, &flag, &fillet,
                                    &c, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(c, nullptr);
}

TEST_F(ArcSplineHermite, StraightLikeDataGivesTheChord) {
  const Hermite h = at_angles(1, 1, 30, 1 + 10 * std::cos(kPi / 6), 1 + 10 * std::sin(kPi / 6), 40);
  ARC_SPLINE_1_seg_2d_s arc;
  char side;
  int kind, flag, st;
  ARC_SPLINE_analysis_for_convex_tri_arc_2d(h.p0, h.t0, h.p1, h.t1, kTols, &kMinRadius, &side, &arc, &kind, &flag, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(arc.type, 0);
  EXPECT_NEAR(arc.radius_or_length, 10, 1e-12);
  // The tri-arc of such data: the chord, radii 1e19.
  int convex, s0, s1, created, tflag, flags[3];
  double r0[2], r1[2];
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  ARC_SPLINE_cre_tri_arc_2d(h.p0, h.t0, h.p1, h.t1, -1, -1, kTols, &kMinRadius, &convex, &side, r0, r1, &s0, &s1,
                            &created, &tflag, flags, &c, &st);
  Chain2 owner(c);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(r0[0], 1e19);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_seg_chain_2d(c), 10, 1e-12);
  // Tangents along the chord within the angle: the straight tri-arc.
  const Hermite along = at_angles(0, 0, 0, 5, 0, 0);
  ARC_SPLINE_seg_chain_2d_s* sc = nullptr;
  ARC_SPLINE_cre_straight_tri_arc_2d(along.p0, along.t0, along.p1, along.t1, 2.0, 15.0, &sc, &st);
  Chain2 sowner(sc);
  ASSERT_EQ(st, 0);
  int type;
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(sc, &type), 3);
  expect_interpolates(sc, along);
  // Tangents on the chord's line but running against it make no chord chain
  // (it would leave p0 against t0 and reach p1 against t1).
  for (const Hermite& back : {at_angles(0, 0, 180, 5, 0, 0), at_angles(0, 0, 0, 5, 0, 180), at_angles(0, 0, 180, 5, 0, 180)}) {
    ARC_SPLINE_seg_chain_2d_s* none = nullptr;
    ARC_SPLINE_cre_straight_tri_arc_2d(back.p0, back.t0, back.p1, back.t1, 2.0, 15.0, &none, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(none, nullptr);
    ARC_SPLINE_free_seg_chain_2d(&none);
  }
}

TEST_F(ArcSplineHermite, TriArcsWithRequestedRadii) {
  struct Case {
    const char* name;
    Hermite h;
    double ra, rb;
    int convex;
    std::vector<double> want;  // radii of the arcs with extent; empty: not checked
  } cases[] = {
      {"convex quarter", at_angles(0, 0, 0, 10, 10, 90), 3, 3, 1, {3, 3}},
      {"convex, different radii", at_angles(0, 0, 0, 10, 10, 90), 2, 5, 1, {2, 5}},
      {"convex, radius above the range", at_angles(0, 0, 0, 10, 10, 90), 30, 3, 1, {}},
      {"S shape", at_angles(0, 0, 0, 10, 6, -40), 2, 2, 0, {2, 2}},
      {"S shape, start radius only", at_angles(0, 0, 0, 10, 6, -40), 2, -1, 0, {}},
      {"convex, neither radius", at_angles(0, 0, 0, 12, 9, 120), -1, -1, 1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int convex, s0, s1, created, flag, flags[3], st;
    char side;
    double r0[2], r1[2];
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_tri_arc_2d(k.h.p0, k.h.t0, k.h.p1, k.h.t1, k.ra, k.rb, kTols, &kMinRadius, &convex, &side, r0, r1,
                              &s0, &s1, &created, &flag, flags, &c, &st);
    Chain2 owner(c);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(convex, k.convex);
    expect_interpolates(c, k.h);
    if (!k.want.empty()) {
      const std::vector<double> got = radii(c);
      ASSERT_EQ(got.size(), k.want.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.want[i], 1e-9);
    }
    // Each arc radius lies in its range.
    for (double r : radii(c)) EXPECT_GE(r, kMinRadius - 1e-12);
  }
}

TEST_F(ArcSplineHermite, SShapedDataWithParallelEndTangentsGivesTheTriArc) {
  // Circles of radius 5 about (0, 5) and (10, -3): the interior tangent is 8
  // long and each arc turns by asin(5/sqrt(41)) - asin(4/sqrt(41)).
  const Hermite h = at_angles(0, 0, 0, 10, 2, 0);
  int convex, s0, s1, created, flag, flags[3], st;
  char side;
  double r0[2], r1[2];
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  ARC_SPLINE_cre_tri_arc_2d(h.p0, h.t0, h.p1, h.t1, 5, 5, kTols, &kMinRadius, &convex, &side, r0, r1, &s0, &s1,
                            &created, &flag, flags, &c, &st);
  Chain2 owner(c);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(flag, 0);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(convex, 0);
  EXPECT_EQ(s0, 1);
  EXPECT_EQ(s1, -1);
  EXPECT_LT(r0[1], 1e6);
  expect_interpolates(c, h);
  int type = 0;
  ASSERT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), 3);
  const double want[3] = {1.106572, 8, 1.106572};
  const int kinds[3] = {1, 0, 1};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ARC_SPLINE_ask_ith_seg_type_2d(i, c), kinds[i - 1]);
    int ast = -1;
    EXPECT_NEAR(ARC_SPLINE_ask_arcl_of_ith_seg_2d(i, c, &ast), want[i - 1], 1e-6);
    EXPECT_EQ(ast, 0);
  }
  for (double r : radii(c)) EXPECT_NEAR(r, 5, 1e-9);
  EXPECT_EQ(radii(c).size(), 2u);
}

TEST_F(ArcSplineHermite, RigidMotionMovesTheTriArc) {
  const Hermite h = at_angles(0, 0, 0, 10, 6, -40);
  const double a = 0.7, c = std::cos(a), s = std::sin(a), dx = 3, dy = -5;
  auto move_p = [&](const double* p, double* q) { q[0] = c * p[0] - s * p[1] + dx, q[1] = s * p[0] + c * p[1] + dy; };
  auto move_v = [&](const double* p, double* q) { q[0] = c * p[0] - s * p[1], q[1] = s * p[0] + c * p[1]; };
  Hermite m;
  move_p(h.p0, m.p0);
  move_v(h.t0, m.t0);
  move_p(h.p1, m.p1);
  move_v(h.t1, m.t1);
  ARC_SPLINE_seg_chain_2d_s* chains[2] = {nullptr, nullptr};
  const Hermite* data[2] = {&h, &m};
  for (int k = 0; k < 2; ++k) {
    int convex, s0, s1, created, flag, flags[3], st;
    char side;
    double r0[2], r1[2];
    ARC_SPLINE_cre_tri_arc_2d(data[k]->p0, data[k]->t0, data[k]->p1, data[k]->t1, 1.5, 2.5, kTols, &kMinRadius, &convex,
                              &side, r0, r1, &s0, &s1, &created, &flag, flags, &chains[k], &st);
    ASSERT_EQ(st, 0);
  }
  Chain2 a0(chains[0]), a1(chains[1]);
  for (double t : {0.0, 2.0, 5.0, 9.0}) {
    int idx, type, orient, st;
    double angle, curv, cen[2], p[2], q[2], tan[2], want[2];
    ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(chains[0], t, &idx, &type, &orient, &angle, &curv, cen, p, tan, &st);
    ARC_SPLINE_evaluate_seg_chain_2d_at_arcl(chains[1], t, &idx, &type, &orient, &angle, &curv, cen, q, tan, &st);
    move_p(p, want);
    EXPECT_NEAR(q[0], want[0], 1e-9);
    EXPECT_NEAR(q[1], want[1], 1e-9);
  }
}

TEST_F(ArcSplineHermite, ThreeSegmentCompletionAndSigns) {
  // One arc: a zero straight and a degenerate arc follow.
  Chain2 one(chain_of({arc(0, 0, 0, 90, 2, 1)}));
  ARC_SPLINE_make_tri_arc_of_3_segs_2d(1, 1, 2.0, one.c);
  int type;
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(one.c, &type), 3);
  expect_valid_chain(one.c);
  Chain2 two(chain_of({straight(0, 0, 1, 0), straight(1, 0, 2, 0)}));
  expect_raise("If there are two segs in tri_arc_2d, they cannot be both straight.",
               [&] { ARC_SPLINE_make_tri_arc_of_3_segs_2d(1, 1, 2.0, two.c); });

  struct Case {
    double a0, a1;
    int s0, s1, want;
    double turning;
  } cases[] = {
      {0, 180, 1, 1, 1, 180},     // exactly 180 stays positive
      {0, 200, -1, -1, -1, -160}, // above 180 wraps
      {10, 10.01, 1, -1, 0, 0.01},  // within the angle tolerance
      {0, 90, 1, -1, -2, 90},
  };
  for (const Case& k : cases) {
    const double t0[2] = {std::cos(k.a0 * kPi / 180), std::sin(k.a0 * kPi / 180)};
    const double t1[2] = {std::cos(k.a1 * kPi / 180), std::sin(k.a1 * kPi / 180)};
    double turning = 0;
    EXPECT_EQ(ARC_SPLINE_ask_convexity_sign_of_tri_arc_from_end_ones(t0, t1, k.s0, k.s1, 0.05, &turning), k.want);
    EXPECT_NEAR(turning, k.turning, 1e-9);
  }
  // Chord deviation of a half circle of radius 2: its sagitta is the radius.
  Chain2 half(chain_of({arc(0, 0, 0, 180, 2, 1)}));
  double curvature, ends[4];
  int st;
  EXPECT_NEAR(ARC_SPLINE_ask_ith_seg_chord_dev_2d(1, half.c, &curvature, ends, &st), 2, 1e-9);
  EXPECT_NEAR(curvature, 0.5, 1e-12);
}

TEST_F(ArcSplineHermite, RadiusRangesAndSearchSteps) {
  // A convex quarter turn: both ranges run from r0 to the maximal radius.
  const Hermite h = at_angles(0, 0, 0, 10, 10, 90);
  const double back[2] = {h.t1[0], h.t1[1]};
  double r1[2], r2[2];
  int st, flag, err;
  ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(h.p0, h.t0, h.p1, back, nullptr, kTols, 1.0, 'e', 1, 1, 1, r1, r2, &st,
                                             &flag, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r1[0], 1, 1e-12);
  EXPECT_NEAR(r1[1], 10, 1e-9);
  // S-shaped data whose end circles overlap: status 1, ranges untouched.
  const Hermite s = at_angles(0, 0, 0, 3, 1, 0);
  ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(s.p0, s.t0, s.p1, s.t1, nullptr, kTols, 5.0, 'n', 1, 1, -1, r1, r2, &st,
                                             &flag, &err);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r1[1], 0.0);

  // A straight end starts the search from its lowest radius; 0.25 gives 4 steps.
  const double parms[1] = {1.0}, left[2] = {1.0, 8.0}, right[2] = {2.0, 1e19};
  double start, end, angles[3], lr, rr, angle, step;
  int ls, rs, unused, count;
  ARC_SPLINE__ask_init_values_for_convex_tri_arc(parms, 'r', left, right, 0.25, &start, &end, angles, &lr, &rr, &angle,
                                                 &ls, &rs, &unused, &step, &count, &st);
  EXPECT_EQ(end, 2.0);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(step, 0.25, 1e-15);
  struct StepCase {
    int d1, d2, da;
    int clamp;
  } steps[] = {{2, 2, 0, 3}, {1, 0, 0, 123}, {1, 2, 2, 1}, {0, 1, 1, 12}};
  const double tols[2] = {0.01, 0.1};
  for (const StepCase& k : steps) {
    double v1 = 1.5, v2 = 1.5, a = 40;
    int clamp = -1;
    ARC_SPLINE__step_values_for_convex_tri_arc(tols, 1.0, 2.0, 0.0, 45.0, k.d1, k.d2, k.da, 1.0, 10.0, 1, &v1, &v2, &a,
                                               &clamp);
    EXPECT_EQ(clamp, k.clamp) << k.d1 << k.d2 << k.da;
  }
}

TEST_F(ArcSplineHermite, MonoArcAsThreeSegmentsAndItsError) {
  // A quarter turn with a longer end tangent: arc, straight, arc with a
  // degenerate last arc.
  const Hermite h = at_angles(0, 0, 0, 10, 20, 90);
  int convex, s0, s1, made, flags[3], st;
  char side;
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  ARC_SPLINE_cre_mono_arc_as_csc_2d(h.p0, h.t0, h.p1, h.t1, kTols, &kMinRadius, &convex, &side, &s0, &s1, &made, flags,
                                    &c, &st);
  Chain2 owner(c);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(made, 1);
  int type;
  EXPECT_EQ(ARC_SPLINE_ask_last_seg_index_2d(c, &type), 3);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  expect_interpolates(c, h);
  // Points on the quarter circle of radius 10 lie on the chain; one 1 off.
  std::vector<double> pts;
  for (int i = 0; i <= 8; ++i) {
    const double a = kPi / 2 * i / 8;
    pts.insert(pts.end(), {10 * std::sin(a), 10 - 10 * std::cos(a), 0});
  }
  pts.insert(pts.end(), {11, 15, 0});
  EXPECT_NEAR(ARC_SPLINE_compute_approx_error_from_tri_arc_2d(c, flags, pts.data(), 0, 9, nullptr, kTols, 0, nullptr), 0,
              1e-9);
  EXPECT_NEAR(ARC_SPLINE_compute_approx_error_from_tri_arc_2d(c, flags, pts.data(), 0, 10, nullptr, kTols, 0, nullptr), 1,
              1e-9);
  // The first free arc alone does not see the point beside the straight.
  EXPECT_NEAR(ARC_SPLINE_compute_approx_error_from_tri_arc_2d(c, flags, pts.data(), 0, 10, nullptr, kTols, 10, nullptr),
              0, 1e-9);
  EXPECT_NE(fixtures::raised_code([&] {
              ARC_SPLINE_compute_approx_error_from_tri_arc_2d(c, flags, pts.data(), 0, 10, nullptr, kTols, 5, nullptr);
            }),
            0);
  // S-shaped data makes no mono-arc.
  const Hermite s = at_angles(0, 0, 0, 10, 6, -40);
  ARC_SPLINE_seg_chain_2d_s* none = nullptr;
  ARC_SPLINE_cre_mono_arc_as_csc_2d(s.p0, s.t0, s.p1, s.t1, kTols, &kMinRadius, &convex, &side, &s0, &s1, &made, flags,
                                    &none, &st);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(convex, 0);
  EXPECT_EQ(none, nullptr);
  // Chord curvatures: a sagitta of 1 over a chord of 4 (radius 2.5) against
  // tangents 90 degrees off the chord (a half circle, radius 2).
  const double a[2] = {0, 0}, b[2] = {4, 0};
  double curvature = 0;
  EXPECT_TRUE(ARC_SPLINE_compare_chord_curvatures_2d(a, b, 90, 1, &curvature));
  EXPECT_NEAR(curvature, 0.4, 1e-12);
}

TEST_F(ArcSplineHermite, TriArcsWithOneRadius) {
  struct Case {
    const char* name;
    Hermite h;
    double radius;
    int convex, flag, status;
  } cases[] = {
      {"convex, start free", at_angles(0, 0, 0, 10, 20, 90), 4, 1, 0, 0},
      {"convex, end free", at_angles(0, 0, 0, 20, 10, 90), 4, 1, 0, 0},
      {"convex, above the maximal radius", at_angles(0, 0, 0, 10, 20, 90), 40, 1, 4, 0},
      {"convex, below the minimum", at_angles(0, 0, 0, 10, 20, 90), 0.01, 1, 1, 0},
      // The analysis names no side for S-shaped data ('n'), so no end takes
      // the radius.
      {"S shape", at_angles(0, 0, 0, 10, 6, -40), 2, 0, 0, 12},
      {"S shape, below the minimum", at_angles(0, 0, 0, 10, 6, -40), 0.01, 0, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int convex, s0, s1, kind, flag, flags[3], st;
    char side;
    double R;
    ARC_SPLINE_seg_chain_2d_s* c = nullptr;
    ARC_SPLINE_cre_tri_arc_with_radius_2d(k.h.p0, k.h.t0, k.h.p1, k.h.t1, k.radius, kTols, &kMinRadius, &convex, &side,
                                          &R, &s0, &s1, &kind, &flag, flags, &c, &st);
    Chain2 owner(c);
    ASSERT_EQ(st, k.status);
    EXPECT_EQ(convex, k.convex);
    EXPECT_EQ(flag, k.flag);
    if (k.status == 12) { EXPECT_EQ(side, 'n'); }
    if (k.flag || k.status) {
      EXPECT_EQ(c, nullptr);
      continue;
    }
    expect_interpolates(c, k.h);
    // One arc has the radius asked for.
    const std::vector<double> r = radii(c);
    EXPECT_TRUE(std::any_of(r.begin(), r.end(), [&](double x) { return std::fabs(x - k.radius) < 1e-9; }));
  }
}

TEST_F(ArcSplineHermite, OtherRadiusOfAnSShapedTriArc) {
  // S-shaped data (left at p0, right at p1): the circle of the given radius
  // at one end and the far circle touching it from outside through the
  // other end.
  const Hermite h = at_angles(0, 0, 0, 10, 6, -40);
  auto other_radius = [&](char side, double radius, double rmin, int* st) {
    double other = 0, touch[2], tangent[2];
    int flag = -1;
    ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(h.p0, h.t0, h.p1, h.t1, nullptr, kTols, &rmin, radius, side, 0,
                                                        1, -1, &other, touch, tangent, &flag, st);
    EXPECT_EQ(flag, 0);
    return other;
  };
  // The far end inside the near circle: no circle, 5 at the left end and 8
  // at the right.
  int st = -1;
  EXPECT_EQ(other_radius('l', 100, kMinRadius, &st), -1);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(other_radius('r', 100, kMinRadius, &st), -1);
  EXPECT_EQ(st, 8);
  // Radius 4 at p1: of the two circles through p0 that touch it, the
  // smaller turns left with the data; below the minimum radius the other
  // one, turning right, is taken.
  const double t1r[2] = {h.t1[1], -h.t1[0]};
  const double near[2] = {h.p1[0] + 4 * t1r[0], h.p1[1] + 4 * t1r[1]};
  for (const double rmin : {kMinRadius, 1000.0}) {
    SCOPED_TRACE(rmin);
    const double r = other_radius('r', 4, rmin, &st);
    ASSERT_EQ(st, 0);
    const double side = rmin < 1 ? 1 : -1;
    EXPECT_NEAR(std::hypot(near[0], near[1] - side * r), r + 4, 1e-9);
  }
}
