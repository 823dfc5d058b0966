// Polygons evaluated at a parameter and a curve oriented like the hull of a
// closed curve.

#include <cmath>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_orient.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "toolbox/toolbox.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineOrient = ArcSplineTest;

TEST_F(ArcSplineOrient, PolygonAtAParameter) {
  // The closed unit square, counter-clockwise.
  const double square[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  const double tols[2] = {1e-9, 0.1};
  struct Case {
    // x counts points along the polygon: 0.5 is the middle of the first side, 1.0 the second
    // corner and 4 the closing point, so 4.5 below is out of range.
    double x;
    // The angle is 180 less the turn from in to out: 180 along a side, 90 at a corner of the
    // square.
    double point[3], in[3], out[3], angle;
  } cases[] = {
      {0.5, {0.5, 0, 0}, {1, 0, 0}, {1, 0, 0}, 180},
      {1.0, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 90},
      // At the closing point the window wraps onto the last side.
      {0.0, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, 90},
  };
  for (const Case& c : cases) {
    double p[3], in[3], out[3], mean[3], side[3], angle = 0;
    ARC_SPLINE_eval_polygon(5, square, c.x, nullptr, tols, p, in, out, &angle, mean, side);
    EXPECT_VEC_NEAR(p, c.point, 1e-12);
    EXPECT_VEC_NEAR(in, c.in, 1e-12);
    EXPECT_VEC_NEAR(out, c.out, 1e-12);
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.x;
    // The side normal halves the angle on the right of the incoming side.
    EXPECT_NEAR(side[0] * c.in[0] + side[1] * c.in[1], std::cos(0.5 * c.angle * kPi / 180), 1e-9) << c.x;
    EXPECT_NEAR(mean[0] * mean[0] + mean[1] * mean[1], 1, 1e-9) << c.x;
  }
  double p[3], in[3], out[3], mean[3], side[3], angle = 0;
  // Three points there and back are no closed polygon: the window stays on
  // the first side.
  const double back[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  // Wrapping onto the last side would give an incoming direction of (-1, 0, 0) and an angle of 0
  // instead of 180.
  ARC_SPLINE_eval_polygon(3, back, 0.0, nullptr, tols, p, in, out, &angle, mean, side);
  const double x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(in, x, 1e-12);
  EXPECT_VEC_NEAR(out, x, 1e-12);
  EXPECT_NEAR(angle, 180, 1e-9);
  expect_raise("Invalid input polygon parameter value.",
               [&] { ARC_SPLINE_eval_polygon(5, square, 4.5, nullptr, tols, p, in, out, &angle, mean, side); });
  expect_raise("Invalid input polygon.",
               [&] { ARC_SPLINE_eval_polygon(0, square, 0, nullptr, tols, p, in, out, &angle, mean, side); });
}

TEST_F(ArcSplineOrient, CurveTurnsWithTheHull) {
  double tols[5] = {0.01, 0.5};
  OPTCRV_ask_tols(5, tols);
  CurveEntity circle(arc_curve(10, 0, 2 * kPi));
  struct Case {
    const char* name;
    bool against;
  } cases[] = {{"with the hull", false}, {"against the hull", true}};
  for (const Case& c : cases) {
    CurveEntity part(arc_curve(10, 0.2, 1.0));
    // Reversed, the part starts at angle 1.0, near (5.40, 8.41); the call has to turn it back to
    // start at 0.2, near (9.80, 1.99).
    if (c.against) CURVE_reverse(part.tag);
    // The call gets a copy of the tag, while the checks below read part.tag afresh, so the entity
    // itself has to be turned and not replaced by another one.
    tag_t t = part.tag;
    int reversed = -1, status = -1;
    ARC_SPLINE_orient_curve_wrt_closed_one_xy(circle.tag, nullptr, &t, nullptr, nullptr, tols, &reversed, &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(reversed, c.against ? 1 : 0) << c.name;
    // Either way the curve now starts at angle 0.2.
    OZ_CURVE_struct_s* rec = evcrvu(part.tag);
    double limits[2], e[3];
    evcrvp(rec, limits);
    evcrve(rec, 0, limits[0], e);
    evcrvf(rec);
    EXPECT_NEAR(e[0], 10 * std::cos(0.2), 1e-6) << c.name;
    EXPECT_NEAR(e[1], 10 * std::sin(0.2), 1e-6) << c.name;
  }
  // An open first curve is reported.
  CurveEntity open(arc_curve(10, 0, kPi));
  CurveEntity part(arc_curve(10, 0.2, 1.0));
  tag_t t = part.tag;
  int reversed = -1, status = -1;
  const int mark = ERROR_ask_log_count();
  // An open first curve raises nothing: status 2 and a log entry report it, and reversed goes from
  // -1 to 0.
  ARC_SPLINE_orient_curve_wrt_closed_one_xy(open.tag, nullptr, &t, nullptr, nullptr, tols, &reversed, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(reversed, 0);
  EXPECT_TRUE(logged_since(mark, "The first curve is not closed as expected."));
}

TEST_F(ArcSplineOrient, ThreePointsAlongAPolygonOrACurve) {
  // The closed unit square (period 5) and points across its closing point.
  const double square[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  struct Case {
    const char* name;
    // In order, the points lie at 0.5, 1.5 and 2.5 along the square. Backwards they fall from 2.5
    // to 0.5, and passing the closing point cannot make them rise. Across the seam they lie at
    // 3.5, 0.5 and 1.5, which rise once the first is counted as lying before the closing point.
    double pts[9];
    bool ordered;
    int shifted;
  } cases[] = {
      {"in order", {0.5, 0, 0, 1, 0.5, 0, 0.5, 1, 0}, true, 0},
      {"backwards", {0.5, 1, 0, 1, 0.5, 0, 0.5, 0, 0}, false, 0},
      {"across the seam", {0, 0.5, 0, 0.5, 0, 0, 1, 0.5, 0}, true, 1},
  };
  for (const Case& c : cases) {
    double parms[3], feet[9], d[3];
    int shifted = -1;
    EXPECT_EQ(ARC_SPLINE_ask_are_3_pts_ordered_as_polygon(5, square, c.pts, 1e-6, parms, feet, d, &shifted), c.ordered)
        << c.name;
    EXPECT_EQ(shifted, c.shifted) << c.name;
  }
  // On a closed circle: parameters across its seam are ordered.
  CurveEntity circle(arc_curve(10, 0, 2 * kPi));
  const double pts[9] = {10 * std::cos(-0.3), 10 * std::sin(-0.3), 0, 10 * std::cos(0.1), 10 * std::sin(0.1), 0,
                         10 * std::cos(0.4), 10 * std::sin(0.4), 0};
  double parms[3], feet[9], d[3];
  int shifted = -1;
  EXPECT_TRUE(ARC_SPLINE_ask_are_3_pts_ordered_as_curve_flows(circle.tag, pts, 0.001, parms, feet, d, &shifted));
  EXPECT_EQ(shifted, 1);
  // The first point lies at angle 2 * pi - 0.3, about 5.98, and the second at 0.1. Finding the
  // first parameter below the second shows that parms come back with the shift applied.
  EXPECT_LT(parms[0], parms[1]);
  for (double x : d) EXPECT_LT(x, 1e-6);

  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, e[3] = {1, 1, 0}, f[3] = {2, 0, 0};
  double n[3];
  // The order of the points decides the sign: from (1, 1) over (1, 0) to (0, 0) they turn
  // clockwise seen from +z, so the normal points down.
  ARC_SPLINE_ask_3_pts_plane_normal(e, b, a, n);
  const double down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(n, down, 1e-12);
  expect_raise("The points are collinear.", [&] { ARC_SPLINE_ask_3_pts_plane_normal(a, b, f, n); });
}

TEST_F(ArcSplineOrient, PointsAtEqualArcLength) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  CurveEntity arc(arc_curve(2, 0, kPi));
  const tag_t curves[2] = {line.tag, arc.tag};
  double* points = nullptr;
  int failed = -1;
  ARC_SPLINE_ask_equi_dist_pts_on_curves(2, curves, 5, &points, &failed);
  ASSERT_EQ(failed, 0);
  ASSERT_NE(points, nullptr);
  for (int j = 0; j < 5; ++j) {
    // The points lie curve after curve in one array, three doubles each, so point j of the arc
    // starts at 3 * (5 + j). Five points include both ends, which makes the steps 10 / 4 = 2.5 on
    // the line and pi / 4 on the arc.
    EXPECT_NEAR(points[3 * j], 2.5 * j, 1e-6);
    const double angle = kPi * j / 4;
    EXPECT_NEAR(points[3 * (5 + j)], 2 * std::cos(angle), 1e-6);
    EXPECT_NEAR(points[3 * (5 + j) + 1], 2 * std::sin(angle), 1e-6);
  }
  SM_free(points);
  const tag_t missing[2] = {line.tag, 0};
  const int mark = ERROR_ask_log_count();
  // One missing curve fails the whole call, even though the line could be sampled. points still
  // holds the freed address here, so the null check shows that the call overwrote it.
  ARC_SPLINE_ask_equi_dist_pts_on_curves(2, missing, 5, &points, &failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(points, nullptr);
  EXPECT_TRUE(logged_since(mark, "A section curve is missing."));
  expect_raise("Invalid number of curves or sample points.",
               [&] { ARC_SPLINE_ask_equi_dist_pts_on_curves(2, curves, 1, &points, &failed); });
  // A user abort while walking the curve passes on as 66, leaving nothing.
  TBX_TEST_set_abort_pending(true);
  int code = 0;
  try {
    ARC_SPLINE_ask_equi_dist_pts_on_curves(2, curves, 5, &points, &failed);
  } catch (Vorn::Error::Exception& e) {
    code = e.askCode();
    e.endHandling();
  }
  // Switched off before the checks, because the pending abort is state outside this test and would
  // otherwise last into later calls.
  TBX_TEST_set_abort_pending(false);
  EXPECT_EQ(code, 66);
  EXPECT_EQ(points, nullptr);
}

TEST_F(ArcSplineOrient, PointsMappedFromCurveToCurve) {
  // Upper half circles of radii 10 and 12: the top of the first maps to the
  // top of the second, 2 away, on the right of its counter-clockwise run.
  double tols[5] = {0.01, 0.5};
  OPTCRV_ask_tols(5, tols);
  CurveOwner c1(arc_curve(10, 0, kPi)), c2(arc_curve(12, 0, kPi));
  SampleOwner s1, s2;
  OPTCRV_ask_discrete_curv_with_post_process(c1.get(), 0, 1, 1, 1, 1, tols, s1.out());
  OPTCRV_ask_discrete_curv_with_post_process(c2.get(), 0, 1, 1, 1, 1, tols, s2.out());
  double limits[2];
  evcrvp(c1.get(), limits);
  // The middle of the parameter range is the top of the half circle, (0, 10). Both arcs are
  // centred on the origin, so the match is (0, 12).
  const double top = 0.5 * (limits[0] + limits[1]);
  struct Case {
    const char* name;
    int method;
    bool with_curve;
    // Without curve 2 the point comes from the sample's polygon, whose chords run inside the arc,
    // so that case allows 0.05 where the closest point on the curve itself must meet 1e-6.
    double tol;
    int side_flag, side;
  } cases[] = {
      {"closest point", 2, true, 1e-6, 0, -1},
      {"closest point on the polygon", 2, false, 0.05, 0, -1},
      {"plan view", 3, true, 0.05, 0, -1},
      // Outwards along the normal of the bisector at t, refined on curve 2.
      {"along the bisector's normal", 0, true, 1e-6, 1, 1},
  };
  for (const Case& c : cases) {
    int n_hull = 0, n_gulfs = 0, side = 9;
    int *hull = nullptr, *gulfs = nullptr;
    double d = 0, p[3];
    // The hull and gulf arrays are the test's to free. They start as null in each case, so no case
    // passes in an array freed by the one before.
    ARC_SPLINE_map_pt_on_curve_to_curve(c1.get(), s1.s, top, c.with_curve ? c2.get() : nullptr, s2.s, c.method,
                                        c.side_flag, tols, &n_hull, &hull, &n_gulfs, &gulfs, &side, &d, p);
    EXPECT_NEAR(p[0], 0, c.tol) << c.name;
    EXPECT_NEAR(p[1], 12, c.tol) << c.name;
    EXPECT_NEAR(d, 2, c.tol) << c.name;
    EXPECT_EQ(side, c.side) << c.name;
    SM_free(hull);
    SM_free(gulfs);
  }
  // A parameter past the end changes nothing.
  int n_hull = 0, n_gulfs = 0, side = 9;
  int *hull = nullptr, *gulfs = nullptr;
  double d = -1, p[3] = {7, 7, 7};
  // Nothing is raised; the outputs get fixed values instead: side goes from 9 to 1, d from -1 to 0
  // and p[0] from 7 to 0.
  ARC_SPLINE_map_pt_on_curve_to_curve(c1.get(), s1.s, limits[1] + 1, c2.get(), s2.s, 2, 0, tols, &n_hull, &hull,
                                      &n_gulfs, &gulfs, &side, &d, p);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(p[0], 0);
  // The second sample is required even when curve 2 itself is given, as it is here.
  expect_raise("discrete_curve_2 is missing.", [&] {
    ARC_SPLINE_map_pt_on_curve_to_curve(c1.get(), s1.s, top, c2.get(), nullptr, 2, 0, tols, &n_hull, &hull, &n_gulfs,
                                        &gulfs, &side, &d, p);
  });
}
