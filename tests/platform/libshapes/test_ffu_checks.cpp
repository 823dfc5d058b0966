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

}  // namespace
