#pragma once
// What the face blend tests share: the results of one call, released at
// tear-down, a linear law and a straight spine.

#include <gtest/gtest.h>

#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_platform.h"

namespace face_blend_fixture {

inline double Amount(int topol) {
  VX_mass_props_r_s mp{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &topol, 0.99, nullptr, &mp), 0);
  return mp.amount;
}

inline double RangeTo(int topol, VX_VECTOR_s p) {
  int result = 0;
  VX_range_1_r_s range{};
  EXPECT_EQ(VX_TOPOL_range_vector(topol, &p, nullptr, &result, &range), 0);
  return range.distance;
}

// The face of a body nearest the point.
inline int FaceAt(int body, VX_VECTOR_s p) {
  int result = 0;
  VX_range_1_r_s range{};
  EXPECT_EQ(VX_TOPOL_range_vector(body, &p, nullptr, &result, &range), 0);
  return range.end.entity;
}

// The kernel's entities, the session's first partition made.
inline int Entities() {
  VXP_ask_current_partition();
  return VXP_entity_count();
}

inline bool Alive(int tag) {
  int cls = 0;
  return VX_ENTITY_ask_class(tag, &cls) == 0;
}

// The results of one blend; rib curves, when made, are deleted with it.
struct Made {
  int n_sheets = 0, n_blends = 0;
  int *sheets = nullptr, *blends = nullptr;
  VX_TOPOL_array_s* walls = nullptr;
  VX_blend_rib_r_s ribs{};
  VX_fxf_error_s fault{};
  std::vector<int> faces() const {
    std::vector<int> out;
    for (int i = 0; i < n_blends; ++i) {
      int cls = 0;
      EXPECT_EQ(VX_ENTITY_ask_class(blends[i], &cls), 0);
      if (cls == VX_CLASS_face) out.push_back(blends[i]);
    }
    return out;
  }
  double area() const {
    double a = 0;
    for (int f : faces()) a += Amount(f);
    return a;
  }
  ~Made() {
    for (int i = 0; walls && i < n_blends; ++i) VX_MEMORY_free(walls[i].topols);
    VX_MEMORY_free(walls);
    for (int i = 0; i < ribs.n_ribs; ++i)
      if (ribs.curves[i]) VX_ENTITY_delete(1, &ribs.curves[i]);
    VX_blend_rib_r_f(&ribs);
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    VX_fxf_error_r_f(&fault);
  }
};

// A law of one dimension, linear from a to b.
struct Linear {
  double vertex[2];
  int mult[2] = {2, 2};
  double knot[2] = {0.0, 1.0};
  VX_LAW_sf_s law{};
  Linear(double a, double b) : vertex{a, b} { law = VX_LAW_sf_s{1, 2, 1, false, vertex, 2, mult, knot, 0, false, false}; }
};

// A straight B-curve from p to q.
inline int Segment(VX_VECTOR_s p, VX_VECTOR_s q) {
  double v[6] = {p.x, p.y, p.z, q.x, q.y, q.z};
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BCURVE_sf_s sf{1, 2, 3, false, v, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_unset_c, false, false,
                    VX_self_int_unset_c};
  int c = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &c), 0);
  return c;
}

}  // namespace face_blend_fixture
