// Polygons evaluated at a parameter and a curve oriented like the hull of a
// closed curve.

#include <cmath>

#include "arc_chain_fixture.h"
#include "arc_spline_orient.h"
#include "optcrv_sampler.h"
#include "optcrv_tols.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"

using namespace numtest;
using namespace arctest;

using ArcSplineOrient = ArcSplineTest;

TEST_F(ArcSplineOrient, PolygonAtAParameter) {
  // The closed unit square, counter-clockwise.
  const double square[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  const double tols[2] = {1e-9, 0.1};
  struct Case {
    double x;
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
    expect_vec(p, c.point, 1e-12);
    expect_vec(in, c.in, 1e-12);
    expect_vec(out, c.out, 1e-12);
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.x;
    // The side normal halves the angle on the right of the incoming side.
    EXPECT_NEAR(side[0] * c.in[0] + side[1] * c.in[1], std::cos(0.5 * c.angle * kPi / 180), 1e-9) << c.x;
    EXPECT_NEAR(mean[0] * mean[0] + mean[1] * mean[1], 1, 1e-9) << c.x;
  }
  double p[3], in[3], out[3], mean[3], side[3], angle = 0;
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
    if (c.against) CURVE_reverse(part.tag);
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
  ARC_SPLINE_orient_curve_wrt_closed_one_xy(open.tag, nullptr, &t, nullptr, nullptr, tols, &reversed, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(reversed, 0);
  EXPECT_TRUE(logged_since(mark, "The first curve is not closed as expected."));
}
