// Transition regions and tangency sections: the admissibility of pairs of
// boundary curves (boxes and smooth curves), the boxes made of them, and the
// normal sections of a tangency constraint in closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// Tests how the pair of boundary curves of a transition region is judged, reduced to boxes or
// turned into region data, and how normal sections at a point are formed. The boundaries are
// closed polylines through computed points, so sizes, turns and senses are known exactly. They are
// collected in a list and freed before the base fixture is torn down. The box tests read the
// verdict from an output argument, while the region test goes on to measure normalized distances
// with the data it has prepared.
class AscTransition : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t& c : made) EVM_free_wb_curve(&c);
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<tag_t> made;
  // Closed degree-1 curve entity through the points (the first repeated).
  tag_t Polyline(std::vector<Point3> pts) {
    // The points are passed by value, so closing the polygon does not alter the caller's list.
    pts.push_back(pts.front());
    const int n = static_cast<int>(pts.size());
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 2)));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
    knots[0] = 0.0;
    // Order 2 needs two more knots than poles, with both end knots doubled. The triangle has 4
    // poles once closed and gets 0, 0, 1, 2, 3, 3, which puts each corner at a whole parameter.
    for (int i = 0; i < n; ++i) knots[i + 1] = i;
    knots[n + 1] = n - 1;
    for (int i = 0; i < n; ++i) {
      // Four numbers per pole, the last being the weight; with every weight 1 the curve is plain
      // straight pieces.
      poles[4 * i] = pts[i].x, poles[4 * i + 1] = pts[i].y, poles[4 * i + 2] = pts[i].z, poles[4 * i + 3] = 1.0;
    }
    BCURVE_DATA* data = BCEV_from_nurb(2, n, knots, poles);
    const tag_t t = data ? k09evb(data) : 0;
    ev0952(data);
    EXPECT_NE(t, 0u);
    made.push_back(t);
    return t;
  }
  // A rectangle of half sizes a, b about (cx, cy) turned by the angle (degrees).
  tag_t Rectangle(double cx, double cy, double a, double b, double degrees = 0.0) {
    const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    std::vector<Point3> pts;
    const double corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    for (int k = 0; k < 4; ++k) {
      // Points along each side, so that the sample has more than corners.
      const double* p = corners[k];
      const double* q = corners[(k + 1) % 4];
      // Stops at 9 tenths, since the end of a side is the start of the next. This gives 40
      // distinct points, with no piece of zero length.
      for (int j = 0; j < 10; ++j) {
        const double x = p[0] + (q[0] - p[0]) * j / 10, y = p[1] + (q[1] - p[1]) * j / 10;
        // The rotation is applied before the shift, so the rectangle turns about its own centre
        // and not about the origin.
        pts.push_back({cx + c * x - s * y, cy + s * x + c * y, 0});
      }
    }
    return Polyline(pts);
  }
  tag_t Ellipse(double a, double b) {
    std::vector<Point3> pts;
    // Steps of 2 degrees keep the polyline smooth. It turns most at the ends of the long axis, by
    // about 2 a / b degrees: 4 for the 20 by 10 ellipse. The triangle turns by more than 110
    // degrees at each corner.
    for (int i = 0; i < 180; ++i) pts.push_back({a * std::cos(i * M_PI / 90), b * std::sin(i * M_PI / 90), 0});
    return Polyline(pts);
  }
  tag_t Triangle() { return Polyline({{0, 0, 0}, {40, 0, 0}, {20, 30, 0}}); }
  double tols[4] = {0.0254, 0.5, 12 * 0.0254, 15.0};
};

TEST_F(AscTransition, AdmissibilityOfCurvePairs) {
  const Vector3 up{0, 0, 1};
  struct Row {
    const char* what;
    // A tag of 0 stands for a boundary that is not given.
    tag_t inner, outer;
    int status;
  } rows[] = {
      {"outer box alone", 0, Rectangle(0, 0, 20, 10), 1},
      {"inner box alone", Rectangle(0, 0, 20, 10), 0, 1},
      {"two smooth ellipses", Ellipse(20, 10), Ellipse(30, 20), 1},
      {"a triangle has corners", Ellipse(5, 4), Triangle(), -4},
      {"boxes turned 30 degrees", Rectangle(0, 0, 10, 5), Rectangle(0, 0, 20, 10, 30), -1},
      {"parallel boxes 2 apart", Rectangle(2, 0, 10, 5), Rectangle(0, 0, 20, 10), 0},
      {"inner box, outer ellipse", Rectangle(0, 0, 10, 5), Ellipse(30, 20), -2},
      {"outer box, inner ellipse", Ellipse(5, 3), Rectangle(0, 0, 20, 10), -3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool inner_box = false, outer_box = false;
    double ib[6], ob[6], centre[3];
    Vector3 axes[3];
    // Starts at 9, which no row expects. The call itself returns 0 in every row, so the verdict on
    // a pair can only be read from status.
    int status = 9;
    ASSERT_EQ(ASC_ask_are_transition_region_curves_reducible_to_boxes(tols, &up, row.inner, row.outer, 0.5,
                                                                      &inner_box, &outer_box, ib, ob, centre, axes,
                                                                      &status),
              0);
    EXPECT_EQ(status, row.status);
  }
}

TEST_F(AscTransition, MissingBoxIsTheOtherGrownByAtLeastOneMillimetre) {
  const Vector3 up{0, 0, 1};
  bool inner_box = false, outer_box = false;
  double ib[6], ob[6], centre[3];
  Vector3 axes[3];
  int status = 0;
  // Only the outer rectangle is given, with its centre away from the origin. The boxes come back
  // relative to that centre, so the outer one ends at 20 and not at 25, and the inner one is made
  // by taking 1 off each half size: 19 and 9.
  ASSERT_EQ(ASC_ask_are_transition_region_curves_reducible_to_boxes(tols, &up, 0, Rectangle(5, 3, 20, 10), 0.5,
                                                                    &inner_box, &outer_box, ib, ob, centre, axes,
                                                                    &status),
            0);
  EXPECT_TRUE(inner_box);
  EXPECT_TRUE(outer_box);
  EXPECT_NEAR(centre[0], 5.0, 1e-6);
  EXPECT_NEAR(centre[1], 3.0, 1e-6);
  EXPECT_NEAR(ob[3], 20.0, 1e-6);
  EXPECT_NEAR(ob[4], 10.0, 1e-6);
  EXPECT_NEAR(ib[3], 19.0, 1e-6);
  EXPECT_NEAR(ib[4], 9.0, 1e-6);
  // No curves at all.
  EXPECT_EQ(ASC_ask_are_transition_region_curves_reducible_to_boxes(tols, &up, 0, 0, 0.5, &inner_box, &outer_box,
                                                                    ib, ob, centre, axes, &status),
            1);
}

// The shoelace sum, positive for a counter-clockwise boundary seen from +z. The index j trails i
// and starts at the last point, which closes the polygon; a repeated first point only adds 0.
double SignedArea(int n, const Point3* p) {
  double a = 0.0;
  for (int i = 0, j = n - 1; i < n; j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return 0.5 * a;
}

TEST_F(AscTransition, CurveRegionOfTwoCurves) {
  // The outer curve clockwise on purpose: both boundaries come out
  // counter-clockwise.
  std::vector<Point3> pts;
  for (int i = 0; i < 180; ++i) pts.push_back({30 * std::cos(-i * M_PI / 90), 20 * std::sin(-i * M_PI / 90), 0});
  const tag_t outer = Polyline(pts), inner = Ellipse(20, 10);
  EVM_trivariate_local_morphing_data_s data{};
  const double zero[6] = {};
  // The two boxes are passed as zeros because the curves define the region here.
  ASSERT_EQ(ASC_prepare_trivariate_local_morphing_data(tols, 0, 0.5, zero, zero, inner, outer, 5.0, &data), 0);
  EXPECT_EQ(data.region_kind, 1);
  // The coarse tolerance is 1.2 times the first one: 1.2 * 0.0254 = 0.03048.
  EXPECT_NEAR(data.coarse_tol, 1.2 * tols[0], 1e-15);
  EXPECT_NE(data.inner_curve, 0);
  EXPECT_NE(data.outer_curve, 0);
  ASSERT_GT(data.inner_count, 3);
  ASSERT_GT(data.outer_count, 3);
  EXPECT_GT(SignedArea(data.inner_count, data.inner_points), 0.0);
  EXPECT_GT(SignedArea(data.outer_count, data.outer_points), 0.0);
  // Normalized distances across the band: 0 inside, 1 outside.
  FFD_region_search_s state{{3, 3}, {-1, -1, -1}};
  double d = -1;
  const double centre[3] = {0, 0, 0}, band[3] = {25, 0, 0}, far[3] = {40, 0, 0};
  ASSERT_EQ(FFD_reduce_to_normalized_dist_pt_3d_with_curves(&data, centre, &state, &d), 0);
  EXPECT_EQ(d, 0.0);
  // On the x axis the band runs from 20 to 30, so x = 25 gives (25 - 20) / (30 - 20) = 0.5. The
  // other two points are compared exactly, since inside and outside the band the value is held at
  // 0 and 1.
  ASSERT_EQ(FFD_reduce_to_normalized_dist_pt_3d_with_curves(&data, band, &state, &d), 0);
  EXPECT_NEAR(d, 0.5, 0.01);
  ASSERT_EQ(FFD_reduce_to_normalized_dist_pt_3d_with_curves(&data, far, &state, &d), 0);
  EXPECT_EQ(d, 1.0);
  // The two curve entities are deleted first, while their tags can still be read from the data.
  Vorn::DeleteScratchEntity(data.inner_curve);
  Vorn::DeleteScratchEntity(data.outer_curve);
  EVM_free_trivariate_local_morphing_data(&data);
}

TEST_F(AscTransition, NormalSectionsInClosedForm) {
  const Point3 p{10, 20, 30};
  const Vector3 v{1, 0, 0}, w{0, 0, 1};
  const double R = 50, t = 0.1;
  for (char kind : {'p', 'c'}) {
    SCOPED_TRACE(kind);
    Point3 pts[3];
    MTX4_s a{}, b{};
    ASSERT_EQ(ASC__approx_normal_section_at_pt(kind, R, t, &p, &v, &w, 3, pts, &a, &b), 0);
    // Half widths at which the section has dropped by t. For 'p' the drop is x^2 / (4 R), so x = 2
    // sqrt(5), about 4.47. For 'c' it is a circle of radius R, so x = sqrt(99.9 * 0.1), about
    // 3.16.
    const double x = kind == 'p' ? 2 * std::sqrt(R * t) : std::sqrt((2 * R - t) * t);
    EXPECT_EQ(pts[1].x, p.x);
    // Symmetric about the point, at depth t along the second direction.
    EXPECT_NEAR(Vorn::Math::distance(pts[0], p), std::hypot(x, t), 1e-9);
    EXPECT_NEAR(Vorn::Math::distance(pts[2], p), std::hypot(x, t), 1e-9);
    EXPECT_NEAR(pts[0].z - p.z, -t, 1e-9);
    EXPECT_NEAR(pts[2].z - p.z, -t, 1e-9);
  }
  Point3 pts[3];
  MTX4_s a{}, b{};
  // Refused with 1: a kind other than the two above, and then a section of only 2 points, which
  // could not have a middle and two sides.
  EXPECT_EQ(ASC__approx_normal_section_at_pt('q', R, t, &p, &v, &w, 3, pts, &a, &b), 1);
  EXPECT_EQ(ASC__approx_normal_section_at_pt('p', R, t, &p, &v, &w, 2, pts, &a, &b), 1);
}

}  // namespace
