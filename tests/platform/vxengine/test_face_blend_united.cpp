// The kernel's blend sewn into one solid made of walls united: a plate and
// a cylinder standing on it, a block whose front is a B-surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_platform.h"

namespace blend_united {

namespace fx = face_blend_fixture;

constexpr double kMm = 0.001, kR = 5 * kMm;

int FaceAt(int body, VX_VECTOR_s p) {
  int result = 0;
  VX_range_1_r_s range{};
  EXPECT_EQ(VX_TOPOL_range_vector(body, &p, nullptr, &result, &range), 0);
  return range.end.entity;
}

int Entities() {
  VXP_ask_current_partition();
  return VXP_entity_count();
}

int Unite(int a, int b) {
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n_bodies = 0, *bodies = nullptr;
  EXPECT_EQ(VX_BODY_boolean_2(a, 1, &b, &unite, &n_bodies, &bodies, nullptr), 0);
  EXPECT_EQ(n_bodies, 1);
  const int body = n_bodies == 1 ? bodies[0] : 0;
  VX_MEMORY_free(bodies);
  return body;
}

// A plate of 60 x 60 x 10 mm and a cylinder of radius 10 and height 20
// standing on it about (30, 30), united: the plate's top blended to the
// cylinder's side all round. The ball of radius r rolls with its centre on
// the circle of radius R + r at height r over the top; it touches the top
// on the circle of radius R + r, the side at height r.
TEST(KernelBlendUnited, PlateTopToCylinderSide) {
  const int entities = Entities();
  const double R = 10 * kMm, r = kR, top = 10 * kMm;
  const fixtures::KernelBody plate = fixtures::make_block(60, 60, 10);
  fixtures::Placement on;
  on.origin[0] = on.origin[1] = 30;
  on.origin[2] = 10;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on);
  const int body = Unite(plate.body, cylinder.body);
  ASSERT_NE(body, 0);
  const int left = FaceAt(body, {0.005, 0.005, top}), right = FaceAt(body, {0.03, 0.03 + R, top + 0.01});
  const double before = fx::Amount(body);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = r;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 1, &right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                               &m.blends, &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], body);
  EXPECT_EQ(fixtures::check_body(body), "");
  EXPECT_NEAR(m.area(), M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r, 1e-4 * r * R);
  const double spandrel = (1 - M_PI / 4) * r * r, centroid = r * (10 - 3 * M_PI) / (3 * (4 - M_PI));
  EXPECT_NEAR(fx::Amount(body) - before, 2 * M_PI * (R + centroid) * spandrel, 1e-3 * 2 * M_PI * R * spandrel);
  for (double a : {0.0, 1.0, 2.5, 4.0}) {
    SCOPED_TRACE(a);
    const double c = std::cos(a), s = std::sin(a);
    // The contact lines lie on the body.
    EXPECT_LT(fx::RangeTo(body, {0.03 + (R + r) * c, 0.03 + (R + r) * s, top}), 1e-7);
    EXPECT_LT(fx::RangeTo(body, {0.03 + R * c, 0.03 + R * s, top + r}), 1e-7);
  }
  // The round lies at r from the circle of the ball's centres.
  const std::vector<int> faces = m.faces();
  ASSERT_EQ(faces.size(), 1u);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(faces[0], &box), 0);
  double worst = 0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 16; ++j) {
      const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * i / 8,
                        box.param[1] + (box.param[3] - box.param[1]) * j / 16};
      VX_VECTOR_s p{};
      ASSERT_EQ(VX_SURF_eval(surf, uv, 0, 0, false, &p), 0);
      const double rho = std::hypot(p.x - 0.03, p.y - 0.03);
      worst = std::max(worst, std::fabs(std::hypot(rho - (R + r), p.z - (top + r)) - r));
      EXPECT_GE(rho, R - 1e-7);
      EXPECT_GE(p.z, top - 1e-7);
    }
  EXPECT_LT(worst, 1e-6);
  fixtures::delete_kernel_bodies(0);
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace blend_united
