// Where a bound meets a string: the reduction of repeated results, the
// choice by a help point, the projection-plane test and the staged search
// on lines and arcs against points and curves, in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "curve_entity_fixtures.h"
#include "curves/trim/trim_curves.h"
#include "docshape/min.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "trim_strings_fixture.h"

namespace trim_point_search_tests {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using trim_fixtures::ExpectPoint;
using trim_fixtures::kPi;

MIN_info_s* Result(double distance, double x, double y) {
  auto* r = static_cast<MIN_info_s*>(SM_calloc(1, sizeof(MIN_info_s)));
  r->distance = distance;
  r->point_a[0] = r->point_b[0] = x;
  r->point_a[1] = r->point_b[1] = y;
  return r;
}

// Results are sorted by distance; points within the distance tolerance
// count once, and with a reference direction so do points a little farther
// off along it.
TEST(TrimPointReduction, RepeatsDropped) {
  const double tols[2] = {0.01, 0.5};
  const double along_x[3] = {1, 0, 0};
  struct Case {
    const char* what;
    const double* direction;
    double points[3][3];  // distance, x, y
    int left;
    double first_x;
  } cases[] = {
      {"half a tolerance apart count as one", nullptr, {{0, 1, 0}, {0, 1.005, 0}, {0, 5, 0}}, 2, 1},
      {"sorted by distance first", nullptr, {{0.3, 1, 0}, {0.1, 5, 0}, {0.2, 9, 0}}, 3, 5},
      {"apart but along the direction", along_x, {{0, 1, 0}, {0, 1.05, 0}, {0, 5, 0}}, 2, 1},
      {"apart across the direction", along_x, {{0, 1, 0}, {0, 1, 0.05}, {0, 5, 0}}, 3, 1},
      {"apart without a direction", nullptr, {{0, 1, 0}, {0, 1.05, 0}, {0, 5, 0}}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MIN_info_s* results[3];
    for (int i = 0; i < 3; ++i) results[i] = Result(c.points[i][0], c.points[i][1], c.points[i][2]);
    int count = 3;
    TRCRV_reduce_intersections(c.direction, &count, results, tols, 0, 0);
    EXPECT_EQ(count, c.left);
    EXPECT_DOUBLE_EQ(results[0]->point_a[0], c.first_x);
    for (int i = 1; i < count; ++i) EXPECT_LE(results[i - 1]->distance, results[i]->distance);
    for (int i = 0; i < count; ++i) SM_free(results[i]);
  }
}

// The nearest point to the help point wins, the first on a tie; along a
// vector the nearest to the line through the help point.
TEST(TrimPointChoice, ByHelpPoint) {
  TRCRV_s record{};
  const double points[3][3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 20}};
  const double help[3] = {9, 0, 30};
  record.intersection_method = 0;
  EXPECT_EQ(TRCRV_choose_by_help_point(&record, 3, points, help), 2);
  const double middle[3] = {5, 0, 0};
  EXPECT_EQ(TRCRV_choose_by_help_point(&record, 2, points, middle), 0);
  EXPECT_EQ(TRCRV_choose_by_help_point(&record, 0, points, help), -1);
  // Seen along z, (10, 0, 0) and (10, 0, 20) are both 1 off the line through
  // the help point; the nearer along the vector wins.
  record.intersection_method = 1;
  record.direction[2] = 1;
  EXPECT_EQ(TRCRV_choose_by_help_point(&record, 3, points, help), 2);
  const double low_help[3] = {9, 0, -1};
  EXPECT_EQ(TRCRV_choose_by_help_point(&record, 3, points, low_help), 1);
}

class TrimPointSearch : public trim_fixtures::TrimStrings {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1) { return Keep(MakeLine(x0, y0, x1, y1)); }
  tag_t Arc(double cx, double cy, double r, double a0, double a1) {
    const double c[3] = {cx, cy, 0};
    return Keep(arc_entity(part, c, r, a0, a1));
  }
  struct Found {
    TRCRV_trim_pt_t point;
    int extended;
  };
  Found Search(int kind, tag_t bound, const double* coords, int count, tag_t* curves, int side,
               const double* help = nullptr, int extension = TRCRV_EXT_natural) {
    const int reversed[2] = {0, 0};
    Found f{};
    TRCRV_find_trim_point(kind, bound, coords, 0, 0, count, curves, reversed, extension, side, 0, help, 0.01, 0.5,
                          &f.point, &f.extended);
    return f;
  }
};

TEST_F(TrimPointSearch, InVectorPlane) {
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  const tag_t line = Line(0, 5, 10, 5);
  EXPECT_TRUE(TRCRV_is_in_vector_plane(1, &line, 0.01, origin, z));
  EXPECT_FALSE(TRCRV_is_in_vector_plane(1, &line, 0.01, origin, x));
  const double above[3] = {0, 0, 3};
  EXPECT_FALSE(TRCRV_is_in_vector_plane(1, &line, 0.01, above, z));
  const tag_t arc = Arc(0, 0, 10, 0, kPi / 2);
  const double minus_z[3] = {0, 0, -1};
  EXPECT_TRUE(TRCRV_is_in_vector_plane(1, &arc, 0.01, origin, minus_z));
  EXPECT_FALSE(TRCRV_is_in_vector_plane(1, &arc, 0.01, origin, x));
}

// Lines and arcs against points and curves, on the string and beyond its
// ends: the trim point in closed form and whether the end curve keeps the
// extension up to it.
TEST_F(TrimPointSearch, LinesAndArcs) {
  const double r = 10, s3 = std::sqrt(3.0);
  struct Case {
    const char* what;
    int shape;      // 0 line (0,0)-(10,0); 1 quarter arc r 10 (10,0)-(0,10); 2 line then (10,0)-(10,10)
    int bound;      // 0 coordinates; 1 a line
    double b[4];    // the point, or the line's ends
    int side, index;
    double parm, point[2], distance;
    int extended;
    double end[2];  // the end curve's searched end afterwards
  } cases[] = {
      {"point beside a line", 0, 0, {4, 3}, 2, 0, 0.4, {4, 0}, 3, -1, {10, 0}},
      {"point beyond the line's end", 0, 0, {15, 2}, 2, 0, 1.0, {15, 0}, 2, 0, {15, 0}},
      {"point before the line's start", 0, 0, {-5, 0}, 1, 0, 0.0, {-5, 0}, 0, 0, {-5, 0}},
      {"line crossing the line", 0, 1, {4, -5, 4, 5}, 2, 0, 0.4, {4, 0}, 0, -1, {10, 0}},
      {"line beyond the end", 0, 1, {15, -5, 15, 5}, 2, 0, 1.0, {15, 0}, 0, 0, {15, 0}},
      {"line crossing the arc", 1, 1, {5, 0, 5, 20}, 2, 0, 2.0 / 3.0, {5, 5 * s3}, 0, -1, {0, 10}},
      {"arc grown to a line", 1, 1, {-5, 0, -5, 20}, 2, 0, 1.0, {-5, 5 * s3}, 0, 0, {-5, 5 * s3}},
      {"second curve of two", 2, 1, {0, 5, 20, 5}, 2, 1, 0.5, {10, 5}, 0, -1, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t curves[2] = {c.shape == 1 ? Arc(0, 0, r, 0, kPi / 2) : Line(0, 0, 10, 0), 0};
    int count = 1;
    if (c.shape == 2) curves[count++] = Line(10, 0, 10, 10);
    const double coords[3] = {c.b[0], c.b[1], 0};
    const tag_t bound = c.bound == 1 ? Line(c.b[0], c.b[1], c.b[2], c.b[3]) : 0;
    const Found f = Search(c.bound == 0 ? 1 : 3, bound, coords, count, curves, c.side);
    EXPECT_EQ(f.point.index, c.index);
    EXPECT_NEAR(f.point.parm, c.parm, 1e-6);
    const double expected[3] = {c.point[0], c.point[1], 0};
    ExpectPoint(f.point.point, expected, 1e-6);
    EXPECT_NEAR(f.point.distance, c.distance, 1e-6);
    EXPECT_EQ(f.extended, c.extended);
    const int end_index = c.side == 1 ? 0 : count - 1;
    EXPECT_EQ(curves[end_index] != 0 && RM_is_entity(curves[end_index]), true);
    double at[3];
    curve_at(curves[end_index], c.side == 1 ? 0.0 : 1.0, at);
    const double end[3] = {c.end[0], c.end[1], 0};
    ExpectPoint(at, end, 1e-6);
  }
}

// Two crossings of one bound: the help point picks the nearer; a circle
// round the string's end crossed once on the string and once on its
// extension keeps the string as it is.
TEST_F(TrimPointSearch, SeveralCrossings) {
  const double h = std::sqrt(8.0);
  tag_t curves[1] = {Line(0, 0, 10, 0)};
  const tag_t bound = Arc(5, -1, 3, -0.3, kPi + 0.3);
  const double help[3] = {9, 0, 0};
  Found f = Search(3, bound, nullptr, 1, curves, 2, help);
  EXPECT_NEAR(f.point.point[0], 5 + h, 1e-6);
  EXPECT_EQ(f.extended, -1);
  const double help_low[3] = {1, 0, 0};
  f = Search(3, bound, nullptr, 1, curves, 2, help_low);
  EXPECT_NEAR(f.point.point[0], 5 - h, 1e-6);
  EXPECT_EQ(f.extended, -1);
  double at[3];
  curve_at(curves[0], 1.0, at);
  EXPECT_NEAR(at[0], 10, 1e-9);
}

// Without extension the string is never grown; the circular method on a
// straight spline end fails with the code of the string searched.
TEST_F(TrimPointSearch, ExtensionRefused) {
  tag_t curves[1] = {Line(0, 0, 10, 0)};
  const tag_t bound = Line(15, -5, 15, 5);
  const Found f = Search(3, bound, nullptr, 1, curves, 2, nullptr, TRCRV_EXT_none);
  EXPECT_EQ(f.extended, -1);
  EXPECT_NEAR(f.point.parm, 1.0, 1e-9);
  EXPECT_NEAR(f.point.distance, 5.0, 1e-6);
  const int codes[3] = {671324, 671325, 671326};
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    tag_t straight[1] = {Keep(bezier_entity({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}))};
    const int reversed[1] = {0};
    TRCRV_trim_pt_t point{};
    int extended = 0;
    const int code = Vorn::Error::firewall(
        __FILE__, __LINE__,
        [&] {
          TRCRV_find_trim_point(3, bound, nullptr, 0, which, 1, straight, reversed, TRCRV_EXT_circular, 2, 0, nullptr,
                                0.01, 0.5, &point, &extended);
          return 0;
        },
        {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    EXPECT_EQ(code, codes[which]);
    EXPECT_EQ(straight[0] != 0 && RM_is_entity(straight[0]), true);
  }
}

// Every kernel call of a search that grows a spline's end curve linearly failing
// turn: the failure comes back and the part is as before.
TEST_F(TrimPointSearch, KernelFaults) {
  tag_t curves[1] = {Keep(bezier_entity({{0, 0, 0}, {10, 0, 0}, {20, 20, 0}}))};
  const double far[3] = {60, 60, 0};
  const int failed = fixtures::fail_each_kernel_call([&] {
    TRCRV_trim_pt_t point{};
    int extended = -1;
    const int reversed[1] = {0};
    const int code = Vorn::Error::firewall(
        __FILE__, __LINE__,
        [&] {
          TRCRV_find_trim_point(1, 0, far, 0, 0, 1, curves, reversed, TRCRV_EXT_linear, 2, 0, nullptr, 0.01,
                                0.5, &point, &extended);
          return 0;
        },
        {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    if (code != 0) return code;
    return extended == 0 && point.point[0] > 21 ? 0 : 1;
  });
  EXPECT_GT(failed, 0);
  double at[3];
  curve_at(curves[0], 1.0, at);
  EXPECT_GT(at[0], 21);
}

}  // namespace trim_point_search_tests
