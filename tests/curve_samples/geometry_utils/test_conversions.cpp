// Curve conversions: B-curves of chains, trimmed geometry, degenerate
// B-curves, arcs through three points and three points in space.

#include <cmath>
#include <utility>

#include "foundry/memory.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsConversions = fixtures::MillimetrePart;

namespace {
tag_t conv_entity(OZ_CURVE_struct_s* curve) {
  // Taking the tag out leaves 0 in the holder, so the entity survives its destructor and the
  // caller has to delete it.
  CurveEntity e(curve);
  return std::exchange(e.tag, 0u);
}
double conv_length(OZ_CURVE_struct_s* c) { return OPTCRV_ask_arc_length(c, 0); }
}  // namespace

TEST_F(UtilsConversions, CollinearityOfThreePointsAndArcsThroughThem) {
  const double tols[3] = {0.001, 0.5, 1e-3};
  struct Case {
    double p1[3], p2[3], p3[3];
    int status;
    double curvature;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2, 0.0},          // collinear
      {{0, 0, 0}, {0.0005, 0, 0}, {2, 0, 0}, 1, 0.0},     // two coincide
      {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}, 0, 0.2},         // on a circle of radius 5
      {{-100, 0, 0}, {0, 1, 0}, {100, 0, 0}, 3, 0.0},  // a radius of 5000 beyond 1 / tols[2]
  };
  for (const Case& c : cases) {
    // The start values of -1 are not expected in any case, so a result that was not written would
    // show.
    int status = -1;
    double curvature = -1, centre[3];
    OPTCRV_3pts_are_collinear_3d(c.p1, c.p2, c.p3, tols, &status, &curvature, centre);
    EXPECT_EQ(status, c.status) << c.p2[1];
    EXPECT_NEAR(curvature, c.curvature, 1e-9);
    // A centre is checked only for status 0. The last case has a radius of (100 * 100 + 1) / 2 =
    // 5000.5, above the limit of 1 / 0.001 = 1000, so its curvature is reported as 0.
    if (c.status == 0) {
      EXPECT_VEC_NEAR(centre, (Point3{0, 0, 0}), 1e-9);
    }
  }
  struct ArcCase {
    int full;
    double p2[3];
    double length;
  } arcs[] = {{0, {0, 5, 0}, 5 * kPi}, {0, {0, -5, 0}, 5 * kPi}, {2, {0, 5, 0}, 10 * kPi}};
  // The first and third points are opposite ends of a diameter, so both half circles have length 5
  // pi. Only the distance to the second point, checked below, tells the upper from the lower.
  const double p1[3] = {5, 0, 0}, p3[3] = {-5, 0, 0};
  for (const ArcCase& a : arcs) {
    tag_t arc = 0;
    ASSERT_EQ(OPTCRV_create_arc_thru_3points(a.full, p1, a.p2, p3, &arc), 0);
    ASSERT_NE(arc, 0u);
    EXPECT_NEAR(OPTCRV_ask_arc_length(nullptr, arc), a.length, 1e-9);
    EXPECT_LT(curve_distance(arc, {a.p2[0], a.p2[1], a.p2[2]}), 1e-9);
  }
  const double q3[3] = {10, 0, 0};
  tag_t arc = 0;
  // The second and third points coincide, so no circle is defined: the call returns 2 and the tag
  // stays 0.
  EXPECT_EQ(OPTCRV_create_arc_thru_3points(0, p1, q3, q3, &arc), 2);
  EXPECT_EQ(arc, 0u);
}

TEST_F(UtilsConversions, TrimmedGeometryAndDegenerateBCurves) {
  const double tols[2] = {0.01, 0.001};
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  // parms is only a filler where points are given. The points are passed in falling order, 7
  // before 2, and the piece is still 5 long.
  const double a[3] = {2, 0.001, 0}, b[3] = {7, 0, 0}, parms[2] = {0, 0};
  CurveOwner piece(OPTCRV_trim_curve_geom_to_pts(line.get(), parms, b, a, tols));
  EXPECT_NEAR(conv_length(piece.get()), 5.0, 1e-6);
  // Points closer than the distance: a piece about that long.
  const double c[3] = {4, 0, 0}, c2[3] = {4.001, 0, 0};
  // The points are 0.001 apart, less than tols[0], so the piece is stretched to that tolerance,
  // 0.01.
  CurveOwner tiny(OPTCRV_trim_curve_geom_to_pts(line.get(), parms, c, c2, tols));
  EXPECT_NEAR(conv_length(tiny.get()), 0.01, 1e-6);
  // A closed circle trimmed at its seam: a short piece after the seam.
  CurveOwner circle(arc_curve(3.0, 0.0, 2 * kPi));
  const double seam[3] = {3, 0, 0};
  CurveOwner after(OPTCRV_trim_curve_geom_to_pts(circle.get(), parms, seam, seam, tols));
  EXPECT_NEAR(conv_length(after.get()), 0.01, 1e-4);
  // Parameters when no points are given.
  const double range[2] = {1, 3};
  // The circle's parameter is its angle in radians, so 1 to 3 on radius 3 is an arc of 2 * 3 = 6.
  CurveOwner by_parms(OPTCRV_trim_curve_geom_to_pts(circle.get(), range, nullptr, nullptr, tols));
  EXPECT_NEAR(conv_length(by_parms.get()), 6.0, 1e-3);  // within the conversion tolerance

  const double p[3] = {1, 2, 3};
  BCURVE_DATA** pair = static_cast<BCURVE_DATA**>(SM_alloc(2 * sizeof(BCURVE_DATA*)));
  pair[0] = OPTCRV_makeDegenerateBCurve(4, p);
  // The null second entry makes the release below run over an array with an empty place.
  pair[1] = nullptr;
  ASSERT_NE(pair[0], nullptr);
  EXPECT_EQ(pair[0]->order, 4);
  // A pole takes four doubles, the weight last, so this index is the z of the fourth pole. All
  // poles of such a curve should sit at p.
  EXPECT_EQ(pair[0]->poles[4 * 3 + 2], 3.0);
  OPTCRV_free_bcurve_array(true, 2, pair);
}

TEST_F(UtilsConversions, BCurvesOfAChainOfCurves) {
  // The curves are given out of order and one runs backwards: the chain from 0 to 3 is the second
  // reversed, then the first, then the third.
  tag_t curves[3] = {conv_entity(line_curve({1, 0, 0}, {2, 0, 0})), conv_entity(line_curve({1, 0, 0}, {0, 0, 0})),
                     conv_entity(line_curve({2, 0, 0}, {3, 0, 0}))};
  BCURVE_DATA** out = nullptr;
  int status = -1;
  CurveOwner reference(line_curve({0, 0, 0}, {3, 0, 0}));
  OPTCRV_convert_wb_curves_to_bcurves(3, curves, 1, reference.get(), 0.001, &out, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(out, nullptr);
  // In chain order, each running on from the previous one's end.
  double prev_end[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const BCURVE_DATA* d = out[i];
    const double* first = d->poles;
    const double* last = d->poles + 4 * (d->num_poles - 1);
    // The first curve has no predecessor, so the join is tested from the second one on.
    if (i > 0) {
      EXPECT_NEAR(std::hypot(first[0] - prev_end[0], first[1] - prev_end[1]), 0.0, 1e-9) << i;
    }
    for (int k = 0; k < 3; ++k) prev_end[k] = last[k];
  }
  OPTCRV_free_bcurve_array(true, 3, out);
  // One curve: its own B-curve data in its sense, and reversed for -1, the
  // same segment either way.
  for (int sense : {1, -1}) {
    OPTCRV_convert_wb_curves_to_bcurves(1, &curves[1], sense, nullptr, 0.001, &out, &status);
    ASSERT_EQ(status, 0) << sense;
    ASSERT_NE(out, nullptr);
    const BCURVE_DATA* d = out[0];
    ASSERT_NE(d, nullptr);
    const double* first = d->poles;
    const double* last = d->poles + 4 * (d->num_poles - 1);
    // curves[1] runs from x = 1 to x = 0. Sense 1 keeps that, sense -1 swaps the ends, hence the
    // expected start of 1 or 0 and end of 0 or 1. The coordinates are divided by the weight before
    // comparing.
    const double start = sense == 1 ? 1.0 : 0.0;
    EXPECT_NEAR(first[0] / first[3], start, 1e-12) << sense;
    EXPECT_NEAR(last[0] / last[3], 1.0 - start, 1e-12) << sense;
    for (int i = 0; i < d->num_poles; ++i) EXPECT_NEAR(d->poles[4 * i + 1], 0.0, 1e-12);
    OPTCRV_free_bcurve_array(true, 1, out);
    // Clearing the pointer after the release means the failing call below starts from null and has
    // to leave it so.
    out = nullptr;
  }
  // Curves that do not chain.
  tag_t apart[2] = {curves[0], conv_entity(line_curve({5, 5, 0}, {6, 5, 0}))};
  OPTCRV_convert_wb_curves_to_bcurves(2, apart, 1, nullptr, 0.001, &out, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out, nullptr);
  // apart[0] is the same entity as curves[0], so only apart[1] is added; listing both would delete
  // one entity twice.
  for (tag_t t : {curves[0], curves[1], curves[2], apart[1]}) {
    tag_t d = t;
    EVM_free_wb_curve(&d);
  }
}
