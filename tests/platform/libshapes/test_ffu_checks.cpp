// Relative curvature deviations and the heap sort with companion indices.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/ffu_checks.h"

namespace {

TEST(FfuChecks, RelativeDeviations) {
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation(0.5, 0.25, 1e-6), 0.5);
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation(-0.5, 0.5, 1e-6), 2.0);
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation(0.2, 0.0, 1e-6), 1.0);
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation(3e-7, 1e-7, 1e-6), 2e-7);  // both flat
  EXPECT_EQ(FFU_compute_relative_G2G3_deviation(0.3, 0.3, 1e-6), 0.0);
  const double a[3] = {0, 3, 4}, b[3] = {0, 0, 5}, tiny[3] = {0, 0, 1e-7}, none[3] = {0, 0, 0};
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation_vectors(a, b, 1e-6), std::sqrt(10.0) / 5);
  EXPECT_DOUBLE_EQ(FFU_compute_relative_G2G3_deviation_vectors(tiny, none, 1e-6), 1e-7);
  EXPECT_EQ(FFU_compute_relative_G2G3_deviation_vectors(a, a, 1e-6), 0.0);
}

TEST(FfuChecks, HeapSortCarriesTheIndices) {
  std::vector<double> v = {0.5, -1, 3, 0.25, 3, 2};
  std::vector<int> i = {0, 1, 2, 3, 4, 5};
  FFU_heap_sort(static_cast<int>(v.size()), v.data(), i.data());
  EXPECT_EQ(v, (std::vector<double>{-1, 0.25, 0.5, 2, 3, 3}));
  EXPECT_EQ(i[0], 1);
  EXPECT_EQ(i[1], 3);
  EXPECT_EQ(i[2], 0);
  EXPECT_EQ(i[3], 5);
  EXPECT_TRUE((i[4] == 2 && i[5] == 4) || (i[4] == 4 && i[5] == 2));
  std::vector<double> w = {2, 1};
  FFU_heap_sort_double_int(2, w.data(), nullptr);
  EXPECT_EQ(w, (std::vector<double>{1, 2}));
  FFU_heap_sort(0, nullptr, nullptr);
}

// Section curvature of a cylinder of radius 2 about z at (2, 0, 0), with
// S(u, v) = (2 cos u, 2 sin u, v): 1/2 towards the axis across it whichever
// way the normal points, none along it, a quarter at 45 degrees.
TEST(FfuChecks, PlaneCutWallCurvature) {
  const double su[3] = {0, 2, 0}, sv[3] = {0, 0, 1}, suu[3] = {-2, 0, 0}, suv[3] = {0, 0, 0}, svv[3] = {0, 0, 0};
  const double outward[3] = {1, 0, 0}, inward[3] = {-1, 0, 0};
  const double r = std::sqrt(0.5);
  struct Case {
    const double* normal;
    double tangent[3];
    double expected[3];
  };
  const Case cases[] = {
      {outward, {0, 1, 0}, {-0.5, 0, 0}},    // across
      {inward, {0, 1, 0}, {-0.5, 0, 0}},     // the other normal: the same vector
      {outward, {0, 0, 1}, {0, 0, 0}},       // along the axis: straight
      {outward, {0, r, r}, {-0.25, 0, 0}},   // half-way
      {outward, {0.3, 1, 0}, {-0.5, 0, 0}},  // a tangent off the tangent plane is taken in it
  };
  for (const Case& c : cases) {
    double k[3];
    ASSERT_EQ(FFU_compute_plane_cut_wall_curvature(su, sv, suu, suv, svv, c.normal, c.tangent, k), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(k[i], c.expected[i], 1e-12);
  }
  double k[3] = {9, 9, 9};
  EXPECT_EQ(FFU_compute_plane_cut_wall_curvature(su, sv, suu, suv, svv, outward, outward, k), 1);
  EXPECT_EQ(k[0], 0.0);
}

}  // namespace
