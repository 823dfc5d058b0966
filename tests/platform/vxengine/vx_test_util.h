#pragma once
// Small helpers shared by the kernel tests.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"

namespace vxtest {

inline std::vector<int> take(int n, int* a) {
  std::vector<int> v(a, a + n);
  VX_MEMORY_free(a);
  return v;
}

inline double dist(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

inline double norm(const VX_VECTOR_s& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

inline VX_AXIS2_sf_s frame(VX_VECTOR_s at = {0, 0, 0}, VX_VECTOR_s axis = {0, 0, 1}, VX_VECTOR_s ref = {1, 0, 0}) {
  return VX_AXIS2_sf_s{at, axis, ref};
}

inline bool alive(int tag) {
  logical is = false;
  EXPECT_EQ(VX_ENTITY_is(tag, &is), 0);
  return is;
}

inline void remove(int tag) {
  int t[1] = {tag};
  EXPECT_EQ(VX_ENTITY_delete(1, t), 0);
}

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_LT(::vxtest::dist((a), (b)), (tol))

}  // namespace vxtest
