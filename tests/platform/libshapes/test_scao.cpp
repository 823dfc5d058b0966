// Deviations of a boundary curve from a face: a line on the block's top
// plane against the top face, lifted off it, against the perpendicular
// front face, and bad input by table.

#include <gtest/gtest.h>

#include <cmath>

#include "kernel_fixtures.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/scao.h"

namespace {

struct Records {
  OZ_CURVE_struct_s* curve = nullptr;
  SURF* surface = nullptr;
  ~Records() {
    if (curve) evcrvf(curve);
    if (surface) evsrff(surface);
  }
};

TEST(Scao, DeviationsOfABoundaryFromAFace) {
  const size_t first_body = fixtures::kernel_bodies_made();
  {
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top"), front = block.face("front");
    // The line y = 30 across the top, on the top's own plane.
    Records on;
    const double a[3] = {10, 30, 40}, b[3] = {90, 30, 40};
    on.curve = EVC_create_line(a, b);
    on.surface = EVC_surface_of_kernel_tag(top);
    ASSERT_NE(on.curve, nullptr);
    ASSERT_NE(on.surface, nullptr);
    double range[2];
    ASSERT_EQ(evcrvp(on.curve, range), 0);
    double dev[3] = {-1, -1, -1};
    ASSERT_EQ(SCAO_find_max_deviations_2edges_or_edge_face(on.curve, range, on.surface, top, 2, 10, dev), 0);
    EXPECT_NEAR(dev[0], 0.0, 1e-9);
    EXPECT_NEAR(dev[1], 0.0, 1e-6);
    EXPECT_NEAR(dev[2], 0.0, 1e-9);

    // The front face (y = 0) is 30 away from the line and at right angles.
    ASSERT_EQ(SCAO_find_max_deviations_2edges_or_edge_face(on.curve, range, on.surface, front, 1, 10, dev), 0);
    EXPECT_NEAR(dev[0], 30.0, 1e-6);
    EXPECT_NEAR(dev[1], 90.0, 1e-6);
    EXPECT_EQ(dev[2], 0.0) << "order 1 compares no curvature";

    // The same line 1 above the top, its surface the top's plane: only the
    // distance deviates.
    Records lifted;
    const double c[3] = {10, 30, 41}, d[3] = {90, 30, 41};
    lifted.curve = EVC_create_line(c, d);
    ASSERT_EQ(SCAO_find_max_deviations_2edges_or_edge_face(lifted.curve, range, on.surface, top, 2, 4, dev), 0);
    EXPECT_NEAR(dev[0], 1.0, 1e-9);
    EXPECT_NEAR(dev[1], 0.0, 1e-6);

    struct Case {
      const char* what;
      const OZ_CURVE_struct_s* curve;
      const SURF* surface;
      int face, order, samples;
    } cases[] = {
        {"no curve", nullptr, on.surface, top, 1, 10},
        {"no surface", on.curve, nullptr, top, 1, 10},
        {"order 3", on.curve, on.surface, top, 3, 10},
        {"order 0", on.curve, on.surface, top, 0, 10},
        {"no samples", on.curve, on.surface, top, 1, 0},
        {"a body, not a face", on.curve, on.surface, block.body, 1, 10},
        {"no entity", on.curve, on.surface, 0, 2, 10},
    };
    for (const Case& k : cases) {
      dev[0] = dev[1] = dev[2] = -1;
      EXPECT_EQ(SCAO_find_max_deviations_2edges_or_edge_face(k.curve, range, k.surface, static_cast<tag_t>(k.face),
                                                             k.order, k.samples, dev),
                1)
          << k.what;
      EXPECT_EQ(dev[0], 0.0) << k.what;
    }
    EXPECT_EQ(SCAO_find_max_deviations_2edges_or_edge_face(on.curve, nullptr, on.surface, top, 1, 10, dev), 1);
  }
  fixtures::delete_kernel_bodies(first_body);
}

}  // namespace
