// Sided curvatures of samples at their slots and osculating planes beside
// slots and corners.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/entity.h"

using namespace sampletest;
using SidedCurvatures = fixtures::MillimetrePart;

namespace {

// Default tolerances of the sided() helper below. The span test uses its own set, which differs
// only in the second entry, 0.01 in place of 0.5.
const double kTols[6] = {0.001, 0.5, 1e-6, 0.05, 0.0012, 15.0};

// A sample of the curve at n + 1 even parameters, with tangents.
curvsamp_s* sample_of(OZ_CURVE_struct_s* c, int n) {
  double lim[2];
  EVC_ask_curve_limits(c, lim);
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    // The limits are doubles, so i / n is not an integer division. For an arc from 0 to pi with n
    // = 12, slot 6 lands at pi / 2.
    const double t = lim[0] + (lim[1] - lim[0]) * i / n;
    // With one derivative requested, the evaluator fills the point in the first three entries and
    // the first derivative in the last three.
    double e[6];
    evcrve(c, 1, t, e);
    spec.points.push_back({e[0], e[1], e[2]});
    spec.d1.push_back({e[3], e[4], e[5]});
    spec.parms.push_back(t);
  }
  // The caller owns the new sample; the tests hand it to a SampleOwner.
  return make_sample(spec);
}

double param_of(OZ_CURVE_struct_s* c, const Point3& p) {
  double t = 0.0, q[3];
  // The address of x is passed as an array of three doubles, which relies on the point's
  // coordinates lying next to each other. A failed search is recorded but does not stop the test.
  EXPECT_EQ(EVC_ask_closest_point(c, &p.x, 0, &t, q), 0);
  return t;
}

struct Sided {
  double tl[3], tr[3], cl, cr, dl, dr;
  bool g1, fl, fr;
  int kl, kr, failure;
};

// The result starts zeroed, so a field the call leaves alone reads as 0 or false rather than
// garbage.
Sided sided(OZ_CURVE_struct_s* c, curvsamp_s* s, int slot, int method, const double* tols = kTols) {
  Sided r{};
  OPTCRV_curvsamp_eval_sided_curvatures(c, s, slot, -1, method, tols, r.tl, r.tr, &r.g1, &r.fl, &r.fr, &r.cl, &r.cr,
                                        &r.dl, &r.dr, &r.kl, &r.kr, &r.failure);
  return r;
}

}  // namespace

TEST_F(SidedCurvatures, SidedCurvaturesOfAnArcSample) {
  CurveOwner arc(arc_curve(5, 0, kPi));
  SampleOwner s(sample_of(arc.get(), 12));
  const Sided d = sided(arc.get(), s.s, 6, 0);
  EXPECT_EQ(d.failure, 0);
  // Method 0 answers from the curve and uses no window of slots, which the code -1 tells apart
  // from the 0 of a full window.
  EXPECT_EQ(d.kl, -1);
  EXPECT_NEAR(d.cl, 0.2, 1e-6);
  EXPECT_NEAR(d.cr, 0.2, 1e-6);
  EXPECT_TRUE(d.g1);
  EXPECT_FALSE(d.fl || d.fr);
  // From the sample: circles through the slots, the window cut by the ends.
  struct Case {
    int slot, kl, kr;
    bool fl, fr;
  } cases[] = {{6, 0, 0, false, false}, {2, 12, 0, false, false}, {1, 11, 0, false, false}, {0, 10, 0, true, false},
               {12, 0, 10, false, true}};
  for (const Case& c : cases) {
    const Sided e = sided(arc.get(), s.s, c.slot, 2);
    EXPECT_EQ(e.failure, 0) << c.slot;
    EXPECT_EQ(e.kl, c.kl) << c.slot;
    EXPECT_EQ(e.kr, c.kr) << c.slot;
    EXPECT_EQ(e.fl, c.fl) << c.slot;
    EXPECT_EQ(e.fr, c.fr) << c.slot;
    // A side without slots has no circle to measure, so its sample curvature is not compared.
    if (!c.fl) {
      EXPECT_NEAR(e.cl, 0.2, 1e-6) << c.slot;
    }
    if (!c.fr) {
      EXPECT_NEAR(e.cr, 0.2, 1e-6) << c.slot;
    }
    EXPECT_NEAR(e.dl, 0.2, 1e-6) << c.slot;  // the derivatives' answer stays
  }
  // The sample has slots 0 to 12, so 13 is the first invalid index.
  expect_raise("The input index i0 is invalid.", [&] { sided(arc.get(), s.s, 13, 2); });
}

TEST_F(SidedCurvatures, SidedCurvaturesOfStraightAndClosedSamples) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleOwner s(sample_of(line.get(), 10));
  const Sided d = sided(line.get(), s.s, 5, 2);
  EXPECT_TRUE(d.g1 && d.fl && d.fr);
  EXPECT_EQ(d.cl, 0.0);
  // Slot 5 of 0 .. 10 has its three slots on both sides, so the window is not cut.
  EXPECT_EQ(d.kl, 0);

  // The window crosses the seam at slot 0: a trimmed copy is measured.
  CurveOwner ring(arc_curve(5, 0, 2 * kPi));
  SampleOwner r(sample_of(ring.get(), 16));
  // Code 0 marks a corner. With 2 at every slot, the two coincident end slots included, the seam
  // is not a corner and the curve may be treated as smooth there.
  for (int i = 0; i <= 16; ++i) r->breaks[i] = 2;
  const double x0 = r->points[0].x;
  const Sided e = sided(ring.get(), r.s, 0, 2);
  EXPECT_EQ(e.failure, 0);
  // Code 0 on both sides means full windows: slot 0 found its left neighbours at the far end of
  // the sample instead of reporting a cut.
  EXPECT_EQ(e.kl, 0);
  EXPECT_EQ(e.kr, 0);
  EXPECT_NEAR(e.cl, 0.2, 1e-6);
  EXPECT_NEAR(e.cr, 0.2, 1e-6);
  // Measuring across the seam works on a copy, so the caller's sample must keep its last index and
  // its first point.
  EXPECT_EQ(r->last, 16);
  EXPECT_EQ(r->points[0].x, x0);

  // A slot 0.01 before the seam must not be taken for the seam slot itself.
  std::vector<double> ts;
  for (int i = 0; i < 16; ++i) ts.push_back(2 * kPi * i / 16);
  // The circle's parameter is its angle, so an arc length of 0.01 on radius 5 is 0.01 / 5. This
  // adds slot 16 just before the seam slot 17.
  ts.push_back(2 * kPi - 0.01 / 5);
  ts.push_back(2 * kPi);
  SampleSpec spec;
  for (double t : ts) {
    double e[6];
    evcrve(ring.get(), 1, t, e);
    spec.points.push_back({e[0], e[1], e[2]});
    spec.d1.push_back({e[3], e[4], e[5]});
    spec.parms.push_back(t);
  }
  spec.codes.assign(ts.size(), 2);
  SampleOwner near(make_sample(spec));
  const Sided n = sided(ring.get(), near.s, 0, 2);
  EXPECT_EQ(n.failure, 0);
  // The left neighbours of slot 0 are 16, 15 and 14. If slot 16 were dropped as a duplicate of the
  // seam, only two would remain and the code would be 12.
  EXPECT_EQ(n.kl, 0);  // three slots to the left, not two
}

TEST_F(SidedCurvatures, SpanTestsOfTwoSpans) {
  const double tols[6] = {0.001, 0.01, 1e-6, 0.05, 0.0012, 15.0};
  // Two straight spans at 1 degree: the long one rules.
  const double a = kPi / 180;
  // The legs are 10 and 1 long and each keeps a parameter length of 1, hence the parameters 0, 1,
  // 2. The turn of 1 degree is small, and the length ratio decides which leg rules.
  CurveOwner kink(joined({line_curve({0, 0, 0}, {10, 0, 0}), line_curve({10, 0, 0}, {10 + std::cos(a), std::sin(a), 0})}));
  const Point3 pts[3] = {{0, 0, 0}, {10, 0, 0}, {10 + std::cos(a), std::sin(a), 0}};
  const double parms[3] = {0, 1, 2};
  bool f1, f2, r1, r2;
  double k1, k2;
  int circle;
  OPTCRV__ask_sided_curvature_at_span(kink.get(), 3, pts, parms, 0, 3, 0, tols, &f1, &f2, &k1, &k2, &circle, &r1, &r2);
  EXPECT_TRUE(f1 && f2);
  EXPECT_TRUE(r1);
  EXPECT_FALSE(r2);
  EXPECT_EQ(circle, 0);
  // Reversed, the second rules.
  CurveOwner back(joined({line_curve(pts[2], pts[1]), line_curve(pts[1], pts[0])}));
  const Point3 rev[3] = {pts[2], pts[1], pts[0]};
  OPTCRV__ask_sided_curvature_at_span(back.get(), 3, rev, parms, 0, 3, 0, tols, &f1, &f2, &k1, &k2, &circle, &r1, &r2);
  EXPECT_FALSE(r1);
  EXPECT_TRUE(r2);

  // A line into an arc of radius 2: the arc tangent to the line gives the
  // second curvature.
  CurveOwner bend(line_then_arc(10, 2));
  // The arc starts at the origin along x with its centre at (0, 2), so (2, 2) is a quarter turn
  // further on.
  const Point3 p3[3] = {{-10, 0, 0}, {0, 0, 0}, {2, 2, 0}};
  double pp[3];
  // The parameters are looked up from the points, which keeps the test independent of how the
  // joined curve is parametrised.
  for (int i = 0; i < 3; ++i) pp[i] = param_of(bend.get(), p3[i]);
  OPTCRV__ask_sided_curvature_at_span(bend.get(), 3, p3, pp, 0, 3, 0, tols, &f1, &f2, &k1, &k2, &circle, &r1, &r2);
  EXPECT_TRUE(f1);
  EXPECT_FALSE(f2);
  EXPECT_TRUE(r1);
  // The chord from (0, 0) to (2, 2) is 2.828 long and leaves the line at 45 degrees. A circle
  // tangent to the line has curvature 2 * sin(45 deg) / 2.828 = 0.5.
  EXPECT_NEAR(k2, 0.5, 1e-6);
  // One span left: the span itself.
  OPTCRV__ask_sided_curvature_at_span(bend.get(), 3, p3, pp, 1, 3, 0, tols, &f1, &f2, &k1, &k2, &circle, &r1, &r2);
  // Starting at index 1 of 3 points leaves a single span. It is measured by a circle, and both
  // sides share its result.
  EXPECT_EQ(circle, 1);
  EXPECT_FALSE(f1);
  EXPECT_EQ(f1, f2);
  EXPECT_GT(k1, 0.3);
  OPTCRV__ask_sided_curvature_at_span(bend.get(), 3, p3, pp, 2, 3, 0, tols, &f1, &f2, &k1, &k2, &circle, &r1, &r2);
  EXPECT_EQ(circle, 0);  // nothing at the last point
}

TEST_F(SidedCurvatures, CheckingSidedCurvaturesAgainstLimits) {
  CurveOwner bend(line_then_arc(10, 2));
  SampleOwner s(sample_of(bend.get(), 20));
  // The slot nearest the junction of line and arc, moved onto it.
  int junction = 0;
  // The line meets the arc at the origin, so the smallest distance from there finds the junction
  // slot. On a tie the earlier slot stays.
  for (int i = 0; i <= 20; ++i)
    if (std::hypot(s->points[i].x, s->points[i].y) < std::hypot(s->points[junction].x, s->points[junction].y))
      junction = i;
  // Parameter and point are moved together, since a slot whose parameter no longer matched its
  // point would mix two places of the curve.
  s->parms[junction] = param_of(bend.get(), {0, 0, 0});
  s->points[junction] = {0, 0, 0};
  // The line side has curvature 0 and the arc side 0.5. The difference of 0.5 exceeds the limit
  // 0.1 but stays within 1.0.
  struct Case {
    double limit;
    bool agree;
  } cases[] = {{0.1, false}, {1.0, true}};
  for (const Case& c : cases) {
    const double limits[3] = {0.001, 2.0, c.limit};
    double cl, cr;
    int failure;
    EXPECT_EQ(OPTCRV_curvsamp_check_sided_curvatures(bend.get(), s.s, limits, 0, junction, &cl, &cr, &failure), c.agree)
        << c.limit;
    EXPECT_EQ(failure, 0);
    EXPECT_NEAR(cl, 0.0, 1e-9);
    EXPECT_NEAR(cr, 0.5, 1e-6);
  }
  CurveOwner arc(arc_curve(5, 0, kPi));
  SampleOwner a(sample_of(arc.get(), 12));
  const double limits[3] = {0.001, 1.5, 0.01};
  double cl, cr;
  int failure;
  EXPECT_TRUE(OPTCRV_curvsamp_check_sided_curvatures(arc.get(), a.s, limits, 2, 6, &cl, &cr, &failure));
  // Slot 99 does not exist, yet the answer is still true. Only the failure flag tells this apart
  // from real agreement, so callers must read it first.
  EXPECT_TRUE(OPTCRV_curvsamp_check_sided_curvatures(arc.get(), a.s, limits, 2, 99, &cl, &cr, &failure));
  EXPECT_EQ(failure, 1);
}

TEST_F(SidedCurvatures, OsculatingPlanesBesideASlot) {
  // A quarter circle in z = 0 into a quarter circle in y = 5.
  SampleSpec spec;
  for (int i = 0; i <= 6; ++i) {
    const double a = kPi / 2 * i / 6;
    spec.points.push_back({5 * std::sin(a), 5 - 5 * std::cos(a), 0});
  }
  // Starting at 1 avoids storing the shared point (5, 5, 0) twice, which puts the junction at slot
  // 6 of 13 points.
  for (int i = 1; i <= 6; ++i) {
    const double a = kPi / 2 * i / 6;
    spec.points.push_back({5 + 5 * std::sin(a), 5, 5 - 5 * std::cos(a)});
  }
  SampleOwner s(make_sample(spec));
  const double tols[3] = {0.001, 0.5, 1.0}, up[3] = {0, 0, 1};
  PLN3_s left, right;
  double angle;
  bool pl, pr;
  int failure;
  EXPECT_FALSE(OPTCRV_ask_sided_osc_planes_at_slot(tols, nullptr, s.s, 6, up, 6, &left, &right, &angle, &pl, &pr, &failure));
  EXPECT_EQ(failure, 0);
  // The left side lies in z = 0 and the right side in y = 5, so their normals are 90 degrees apart
  // and the planes do not agree. At slot 2 both sides lie on the first arc and the angle is 0.
  EXPECT_NEAR(angle, 90.0, 1e-6);
  EXPECT_NEAR(std::fabs(left.normal[2]), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(right.normal[1]), 1.0, 1e-9);
  EXPECT_EQ(left.origin[0], s->points[6].x);
  EXPECT_TRUE(OPTCRV_ask_sided_osc_planes_at_slot(tols, nullptr, s.s, 2, up, 2, &left, &right, &angle, &pl, &pr, &failure));
  EXPECT_NEAR(angle, 0.0, 1e-9);

  // A straight side takes the reference.
  SampleOwner line(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3 + std::cos(0.3), std::sin(0.3), 0}, {3 + std::cos(0.3) + std::cos(0.6), std::sin(0.3) + std::sin(0.6), 0}, {4.5, 2.5, 0}}));
  const double side[3] = {0, 1, 0};
  // Slots 0 to 3 lie on the x axis, so the left side spans no plane of its own and takes the
  // reference (0, 1, 0) as its normal. The right side bends after slot 3 and defines its own
  // plane.
  OPTCRV_ask_sided_osc_planes_at_slot(tols, nullptr, line.s, 6, side, 3, &left, &right, &angle, &pl, &pr, &failure);
  EXPECT_TRUE(pl);
  EXPECT_FALSE(pr);
  EXPECT_EQ(left.normal[1], 1.0);
}

TEST_F(SidedCurvatures, OsculatingPlaneAtTheAdjacentCorner) {
  CurveOwner bent(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {5, 5, 0})}));
  SampleOwner s(sample_of(bent.get(), 10));
  // Ten steps over two equal legs put slot 5 at the bend (5, 0, 0). Code 0 marks it as the corner
  // the searches below should find.
  s->breaks[5] = 0;
  const double tols[3] = {0.001, 0.5, 1.0};
  int corner, status;
  double normal[3], tl[3], tr[3];
  bool osc, flat;
  ASSERT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('l', tols, bent.get(), s.s, 8, &corner, normal, tl, tr, &status, &osc,
                                                    &flat),
            0);
  EXPECT_EQ(corner, 5);
  EXPECT_TRUE(flat);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(tl, x, 1e-9);
  EXPECT_VEC_NEAR(tr, y, 1e-9);
  // The two tangents at the corner, x and y, span the plane, and their cross product gives the
  // normal z.
  EXPECT_VEC_NEAR(normal, z, 1e-9);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('r', tols, bent.get(), s.s, 2, &corner, normal, tl, tr, &status, &osc,
                                                    &flat),
            0);
  // Searching right from slot 2 must reach the same corner as searching left from slot 8.
  EXPECT_EQ(corner, 5);
  // The open start is the corner before slot 2 ...
  ASSERT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('l', tols, bent.get(), s.s, 2, &corner, normal, tl, tr, &status, &osc,
                                                    &flat),
            0);
  EXPECT_EQ(corner, 0);
  // ... unless it is no corner: then there is nothing to do.
  s->breaks[0] = 1;
  ASSERT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('l', tols, bent.get(), s.s, 2, &corner, normal, tl, tr, &status, &osc,
                                                    &flat),
            0);
  // Finding no corner is not an error: the call still returns 0, so the caller has to check for
  // corner -1 before using the other outputs.
  EXPECT_EQ(corner, -1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('l', tols, nullptr, s.s, 2, &corner, normal, tl, tr, &status, &osc,
                                                    &flat),
            1);
  // The last slot is 10, so 11 is out of range. It returns 2, distinct from the 1 for a missing
  // curve.
  EXPECT_EQ(OPTCRV_ask_osc_plane_at_adjacent_corner('l', tols, bent.get(), s.s, 11, &corner, normal, tl, tr, &status,
                                                    &osc, &flat),
            2);
}
