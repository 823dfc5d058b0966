// Section frames, collinearity in a section, blended plane normals and the
// intersection of curves with section planes.

#include <cmath>
#include <utility>

#include "curve_samples/optcrv_utils_sections.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsSectionSelection = fixtures::MillimetrePart;

namespace {
tag_t sections_entity(OZ_CURVE_struct_s* curve) {
  CurveEntity e(curve);
  return std::exchange(e.tag, 0u);
}
}  // namespace

TEST(UtilsSections, CollinearityTable) {
  const double tols[5] = {0.01, 0.005, 1.0, 0, 0.9999};
  struct Case {
    double p2[2];
    int mode, state_in, state, side;
    double cross;
  } cases[] = {
      {{1, 1}, 2, -1, 0, 1, -2.0},     // above the chord: cross -2, side 1
      {{1, -1}, 2, -1, 0, 0, 2.0},     // below: cross +2, side 0
      {{1, 0.001}, 2, -1, 1, -1, 0.0}, // within the distance of the chord
      {{0.005, 0.003}, 2, -1, 1, -1, 0.0},  // coinciding with the first point
      {{1, 1}, 0, -1, 0, -1, 0.0},     // mode 0: no side
      {{1, 1}, 2, 0, 0, 1, -2.0},      // known not collinear
  };
  const double p1[2] = {0, 0}, p3[2] = {2, 0};
  for (const Case& c : cases) {
    int state = c.state_in, side = 7;
    OPTCRV_collinearity_side_data_s data{};
    OPTCRV_3pts_are_collinear_2d(p1, c.p2, p3, tols, c.mode, &state, &side, &data);
    EXPECT_EQ(state, c.state) << c.p2[0] << " " << c.p2[1];
    EXPECT_EQ(side, c.side);
    if (c.mode == 2) {
      EXPECT_NEAR(data.cross, c.cross, 1e-12);
    }
  }
  // A vertical line: the x shortcut decides.
  const double v1[2] = {0, 0}, v2[2] = {0.005, 3}, v3[2] = {0, 6};
  int state = -1, side;
  OPTCRV_collinearity_side_data_s data{};
  OPTCRV_3pts_are_collinear_2d(v1, v2, v3, tols, 2, &state, &side, &data);
  EXPECT_EQ(state, 1);
  EXPECT_NEAR(data.len13, 6.0, 1e-12);
  // Known collinear: the data stay untouched.
  state = 1;
  data.len13 = -5;
  OPTCRV_3pts_are_collinear_2d(p1, v2, p3, tols, 2, &state, &side, &data);
  EXPECT_EQ(data.len13, -5);
  const double q[2] = {0.001, 0};
  state = -1;
  expect_raise("First and third points coincide.",
               [&] { OPTCRV_3pts_are_collinear_2d(p1, v2, q, tols, 2, &state, &side, &data); });
}

TEST(UtilsSections, FramesAndBlendedNormals) {
  const double dir[3] = {1, 2, 5}, z[3] = {0, 0, 1};
  double first[3], second[3];
  OPTCRV_cre_sec_csys_axes(dir, z, first, second);
  const double s[3] = {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}, f[3] = {2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 0};
  EXPECT_VEC_NEAR(second, s, 1e-12);
  EXPECT_VEC_NEAR(first, f, 1e-12);
  const double y[3] = {0, 1, 0}, origin[3] = {0, 0, 0}, point[3] = {3, 4, 0};
  double new_origin[3], old2[2], p2[2];
  OPTCRV_cre_sec_csys(y, origin, point, z, new_origin, first, second, old2, p2);
  EXPECT_VEC_NEAR(new_origin, (Point3{0, 4, 0}), 1e-12);
  EXPECT_NEAR(old2[1], -4, 1e-12);
  EXPECT_NEAR(p2[0], 3, 1e-12);
  const double behind[3] = {-3, 4, 0};
  expect_raise("Section domain is single point.",
               [&] { OPTCRV_cre_sec_csys(y, origin, behind, z, new_origin, first, second, old2, p2); });

  const double o1[3] = {0, 0, 0}, n1[3] = {1, 0, 0}, o2[3] = {10, 0, 0}, n2[3] = {0, 1, 0};
  struct Case {
    double p[3], n[3];
  } cases[] = {
      {{2, 1, 0}, {1, 0, 0}},                                 // positive side of both: the first
      {{-2, -1, 0}, {0, 1, 0}},                               // negative side of both: the second
      {{0, -1, 0}, {1, 0, 0}},                                // on the first plane
      {{5, 0, 0}, {0, 1, 0}},                                 // on the second plane
      {{1, -1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}},      // halfway by distance
  };
  for (const Case& c : cases) {
    double n[3], d1, d2;
    OPTCRV_interp_2_pl_normals(1e-9, o1, n1, o2, n2, c.p, n, &d1, &d2);
    EXPECT_VEC_NEAR(n, c.n, 1e-12);
  }
}

TEST_F(UtilsSectionSelection, CurveAndSectionPlaneSelectionMethods) {
  // Crossings of y = 0 at x -0.4 (z 3), 0.3 (z 3) and 1.9 (z 1.5).
  const tag_t zig = sections_entity(
      bcurve(2, {{-0.6, -1, 3}, {-0.2, 1, 3}, {0.8, -1, 3}, {3, 1, 0}}, {1.0 / 3, 2.0 / 3}));
  const double x[3] = {1, 0, 0}, n[3] = {0, 1, 0}, o[3] = {0, 0, 0};
  const double tols[5] = {0.001, 0.5, 0.01, 0.5, 0.0012};
  struct Case {
    int method;
    Point3 point;
  } cases[] = {{1, {-0.4, 0, 3}}, {2, {1.9, 0, 1.5}}, {3, {1.9, 0, 1.5}}, {4, {0.3, 0, 3}}};
  for (const Case& c : cases) {
    int count = 0, side = 9;
    double p[3], t[3], parm;
    OPTCRV_int_curve_sec_plane(x, n, o, zig, tols, c.method, &count, &side, p, t, &parm);
    EXPECT_GE(count, 1) << c.method;
    EXPECT_VEC_NEAR(p, c.point, 1e-7);
    EXPECT_EQ(side, -1);  // v runs along n x x = -z
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0, 1e-12);
    EXPECT_GT(parm, 0.0);
  }
  // An end on the plane counts; a curve that misses it gives nothing.
  const tag_t up = sections_entity(line_curve({5, 0, 0}, {5, 2, 0}));
  const tag_t away = sections_entity(line_curve({0, 1, 0}, {1, 2, 0}));
  int count, side;
  double p[3] = {7, 7, 7}, t[3], parm;
  OPTCRV_int_curve_sec_plane(x, n, o, up, tols, 3, &count, &side, p, t, &parm);
  EXPECT_EQ(count, 1);
  EXPECT_VEC_NEAR(p, (Point3{5, 0, 0}), 1e-9);
  EXPECT_NEAR(parm, 0.0, 1e-12);
  p[0] = 7;
  OPTCRV_int_curve_sec_plane(x, n, o, away, tols, 2, &count, &side, p, t, &parm);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(parm, -1.0);
  EXPECT_EQ(p[0], 7);
  // A touch at the point nearest the origin.
  const tag_t dip = sections_entity(bcurve(3, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}));
  OPTCRV_int_curve_sec_plane(x, n, o, dip, tols, 2, &count, &side, p, t, &parm);
  EXPECT_EQ(count, 1);
  EXPECT_VEC_NEAR(p, (Point3{0, 0, 0}), 1e-6);
  expect_raise("The curve is not input.", [&] { OPTCRV_int_curve_sec_plane(x, n, o, 0, tols, 2, &count, &side, p, t, &parm); });
  for (tag_t c : {zig, up, away, dip}) {
    tag_t d = c;
    EVM_free_wb_curve(&d);
  }
}
