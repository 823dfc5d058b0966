/*
 * Wraps the kernel calls that tests repeat, turning returned arrays into vectors and checking
 * status codes with non-fatal expectations, so a failed call marks the test and lets it run on.
 * The array queries pass their result through one helper that copies and frees it.
 */
#pragma once
// Small helpers shared by the kernel tests.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"

namespace vxtest {

// Takes over the array: it is freed once copied, so the caller must not touch it again. A count of
// 0 gives an empty vector.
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

inline std::vector<int> faces_of(int body) {
  int n = 0, *f = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &f), 0);
  return take(n, f);
}

// Members of a group.
inline std::vector<int> members(int group) {
  int n = 0, *m = nullptr;
  EXPECT_EQ(VX_GROUP_ask_entities(group, &n, &m), 0);
  return take(n, m);
}

// The face of the body whose box centre has the largest coordinate k.
inline int face_at_max(int body, int k) {
  int best = 0;
  // Lies below any model coordinate, so the first face is accepted. On a tie the earlier face
  // wins, and a body without faces gives 0.
  double at = -1e9;
  for (int f : faces_of(body)) {
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(f, &box), 0);
    const double c = 0.5 * (box.coord[k] + box.coord[k + 3]);
    if (c > at) at = c, best = f;
  }
  return best;
}

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_LT(::vxtest::dist((a), (b)), (tol))

}  // namespace vxtest
