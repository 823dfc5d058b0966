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
using fx::FaceAt;
using fx::Entities;

constexpr double kMm = 0.001, kR = 5 * kMm;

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

int Plane(VX_VECTOR_s origin, VX_VECTOR_s normal) {
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{origin, normal, {0, 0, 1}}};
  int surf = 0;
  EXPECT_EQ(VX_PLANE_create(&p, &surf), 0);
  return surf;
}

// A plate with a block of 40 x 30 x 20 mm on it at (30, 15) and a cylinder
// of radius 10 about (70, 30), the middle of the block's right side, all
// united. The plate's top is blended to the block's front, the right side's
// piece in front of the cylinder and the cylinder, mitered across their
// sharp edges (round the block's corner, into the corner where the cylinder
// leaves the side), between limits at x 50 mm and y 30 mm. On the cylinder
// the ball's centre runs on the circle of radius R + r about its axis, r
// over the top, from where the ball touches the side too.
TEST(KernelBlendUnited, PlateTopToBlockAndCylinderMitered) {
  const int entities = Entities();
  const double R = 10 * kMm, r = kR, top = 10 * kMm, ax = 0.07, ay = 0.03;
  const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
  fixtures::Placement on;
  on.origin[0] = 30;
  on.origin[1] = 15;
  on.origin[2] = 10;
  const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
  on.origin[0] = 70;
  on.origin[1] = 30;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on);
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int tools[2] = {block.body, cylinder.body}, n_bodies = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(plate.body, 2, tools, &unite, &n_bodies, &bodies, nullptr), 0);
  ASSERT_EQ(n_bodies, 1);
  const int body = bodies[0];
  VX_MEMORY_free(bodies);
  const int left = FaceAt(body, {0.005, 0.005, top});
  const std::vector<int> right{FaceAt(body, {0.05, 0.015, 0.02}), FaceAt(body, {ax, 0.017, 0.02}),
                               FaceAt(body, {ax + R * std::sqrt(0.5), ay - R * std::sqrt(0.5), 0.02})};
  const double before = fx::Amount(body);
  int planes[2] = {Plane({0.05, 0, 0}, {1, 0, 0}), Plane({0, ay, 0}, {0, -1, 0})};
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = r;
  o.sharp_edges = 22201;
  o.have_limit_planes = true;
  o.limit_planes[0] = planes[0];
  o.limit_planes[1] = planes[1];
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, int(right.size()), right.data(), false, false, &o, &m.n_sheets, &m.sheets,
                               &m.n_blends, &m.blends, &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], body);
  EXPECT_EQ(fixtures::check_body(body), "");
  // At least the front's spandrel between the limit and the corner is added.
  EXPECT_GT(fx::Amount(body) - before, (1 - M_PI / 4) * r * r * 0.02);
  // Where the ball touches the side and the cylinder, from the cylinder's axis.
  const double start = std::atan2(-std::sqrt((R + r) * (R + r) - r * r), r);
  const double q = std::sqrt(0.5);
  for (double f : {0.1, 0.5, 0.9}) {
    const double a = start * (1 - f), c = std::cos(a), s = std::sin(a);
    SCOPED_TRACE(a);
    EXPECT_LT(fx::RangeTo(body, {ax + (R + r) * c, ay + (R + r) * s, top}), 1e-7);
    EXPECT_LT(fx::RangeTo(body, {ax + R * c, ay + R * s, top + r}), 1e-7);
    EXPECT_LT(fx::RangeTo(body, {ax + (R + r - r * q) * c, ay + (R + r - r * q) * s, top + r - r * q}), 1e-6);
    // The foot of the cylinder is filled.
    EXPECT_GT(fx::RangeTo(body, {ax + R * c, ay + R * s, top}), 0.2 * r);
  }
  // Along the front too; short of the limits the feet stay sharp.
  EXPECT_LT(fx::RangeTo(body, {0.06, 0.015 - r + r * q, top + r - r * q}), 1e-6);
  EXPECT_GT(fx::RangeTo(body, {0.06, 0.015, top}), 0.2 * r);
  EXPECT_LT(fx::RangeTo(body, {0.04, 0.015, top}), 1e-7);
  EXPECT_LT(fx::RangeTo(body, {ax + R * 0.5, ay + R * std::sqrt(0.75), top}), 1e-7);
  fixtures::delete_kernel_bodies(0);
  VX_ENTITY_delete(2, planes);
  EXPECT_EQ(VXP_entity_count(), entities);
}

// The same boss, the plate's top blended to the cylinder alone: its side
// ends inside the solid where it leaves the block, so the walls leave the
// blend open (refused, nothing changed) unless limits close it. Between
// radial limits at 60 degrees before the axis's +x and at +x the ball rolls
// clear of the block: a sixth of the ring, of Pappus's volume.
TEST(KernelBlendUnited, PlateTopToABossCylinderBetweenLimits) {
  const int entities = Entities();
  const double R = 10 * kMm, r = kR, top = 10 * kMm, ax = 0.07, ay = 0.03;
  const double a0 = -M_PI / 3, q = std::sqrt(0.5);
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited);
    const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
    fixtures::Placement on;
    on.origin[0] = 30;
    on.origin[1] = 15;
    on.origin[2] = 10;
    const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
    on.origin[0] = 70;
    on.origin[1] = 30;
    const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on);
    VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
    int tools[2] = {block.body, cylinder.body}, n_bodies = 0, *bodies = nullptr;
    ASSERT_EQ(VX_BODY_boolean_2(plate.body, 2, tools, &unite, &n_bodies, &bodies, nullptr), 0);
    ASSERT_EQ(n_bodies, 1);
    const int body = bodies[0];
    VX_MEMORY_free(bodies);
    const int left = FaceAt(body, {0.005, 0.005, top});
    const int right = FaceAt(body, {ax + R * q, ay - R * q, 0.02});
    const double before = fx::Amount(body);
    int planes[2] = {Plane({ax, ay, 0}, {-std::sin(a0), std::cos(a0), 0}), Plane({ax, ay, 0}, {0, -1, 0})};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = r;
    o.have_limit_planes = limited;
    o.limit_planes[0] = limited ? planes[0] : 0;
    o.limit_planes[1] = limited ? planes[1] : 0;
    fx::Made m;
    ASSERT_EQ(VX_FACE_make_blend(1, &left, 1, &right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                                 &m.blends, &m.walls, &m.ribs, &m.fault),
              0);
    if (!limited) {
      EXPECT_EQ(m.fault.fault, VX_fxf_fault_wall_c);
      EXPECT_EQ(m.n_sheets, 0);
      EXPECT_EQ(fx::Amount(body), before);
    } else {
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      EXPECT_EQ(m.sheets[0], body);
      EXPECT_EQ(fixtures::check_body(body), "");
      const double spandrel = (1 - M_PI / 4) * r * r, centroid = r * (10 - 3 * M_PI) / (3 * (4 - M_PI));
      const double added = -a0 * (R + centroid) * spandrel;
      EXPECT_NEAR(fx::Amount(body) - before, added, 2e-3 * added);
      for (double f : {0.2, 0.5, 0.8}) {
        const double a = a0 * f, c = std::cos(a), s = std::sin(a);
        SCOPED_TRACE(a);
        EXPECT_LT(fx::RangeTo(body, {ax + (R + r) * c, ay + (R + r) * s, top}), 1e-7);
        EXPECT_LT(fx::RangeTo(body, {ax + R * c, ay + R * s, top + r}), 1e-7);
        EXPECT_LT(fx::RangeTo(body, {ax + (R + r - r * q) * c, ay + (R + r - r * q) * s, top + r - r * q}), 1e-6);
        EXPECT_GT(fx::RangeTo(body, {ax + R * c, ay + R * s, top}), 0.2 * r);
      }
      // Past the limits the foot stays sharp.
      for (double a : {a0 - 0.1, 0.1})
        EXPECT_LT(fx::RangeTo(body, {ax + R * std::cos(a), ay + R * std::sin(a), top}), 1e-7);
    }
    fixtures::delete_kernel_bodies(0);
    VX_ENTITY_delete(2, planes);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}

// A block of 40 x 30 x 20 mm united onto a plate at (30, 15), its front
// (y 15 mm) put on a bilinear B-surface over the same plane, or left planar.
// The plate's top is blended to the front and right (mitered round their
// corner, the B-surface grown with 24131) between limits at x 50 mm and
// y 30 mm, or to all four sides without limits: the spandrels along the
// sides and the corners' pieces under both rounds are added.
TEST(KernelBlendUnited, PlateTopToABSurfaceFrontMitered) {
  const int entities = Entities();
  const double r = kR, top = 10 * kMm, spandrel = (1 - M_PI / 4) * r * r;
  double corner = 0;
  constexpr int kN = 20000;
  for (int i = 0; i < kN; ++i) {
    const double t = (i + 0.5) * r / kN;
    corner += (r - std::sqrt(r * r - (r - t) * (r - t))) * 2 * t * r / kN;
  }
  const double q = std::sqrt(0.5);
  for (const bool bent : {true, false})
    for (const bool limited : {true, false}) {
      SCOPED_TRACE(testing::Message() << (bent ? "B-surface" : "plane") << (limited ? ", limited" : ", all round"));
      const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
      fixtures::Placement on;
      on.origin[0] = 30;
      on.origin[1] = 15;
      on.origin[2] = 10;
      const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
      const int body = Unite(plate.body, block.body);
      ASSERT_NE(body, 0);
      const int front = FaceAt(body, {0.05, 0.015, 0.02});
      if (bent) {
        std::vector<double> v;
        for (double x : {0.02, 0.08})
          for (double z : {0.0, 0.04}) v.insert(v.end(), {x, 0.015, z});
        int mult[2] = {2, 2};
        double knots[2] = {0.0, 1.0};
        VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                         VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                         VX_convexity_unset_c};
        int surf = 0;
        ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
        const logical sense = true;
        const VX_FACE_replace_surfs_o_s ro = VX_FACE_replace_surfs_o_m;
        VX_TOPOL_local_r_s res{};
        ASSERT_EQ(VX_FACE_replace_surfs_3(1, &front, &surf, &sense, 1e-6, &ro, nullptr, &res), 0);
        VX_TOPOL_local_r_f(&res);
        int now = 0, cls = 0;
        ASSERT_EQ(VX_FACE_ask_surf(front, &now), 0);
        ASSERT_EQ(VX_ENTITY_ask_class(now, &cls), 0);
        ASSERT_EQ(cls, VX_CLASS_bsurf);
        ASSERT_EQ(fixtures::check_body(body), "");
      }
      const int left = FaceAt(body, {0.005, 0.005, top});
      std::vector<int> right{front, FaceAt(body, {0.07, 0.03, 0.02})};
      if (!limited) right.insert(right.end(), {FaceAt(body, {0.05, 0.045, 0.02}), FaceAt(body, {0.03, 0.03, 0.02})});
      const double before = fx::Amount(body);
      int planes[2] = {Plane({0.05, 0, 0}, {1, 0, 0}), Plane({0, 0.03, 0}, {0, -1, 0})};
      VX_FACE_make_blend_o_s o;
      VX_FACE_make_blend_o_init(&o);
      o.radius = r;
      o.sharp_edges = 22201;
      o.overflow = 24131;
      o.have_limit_planes = limited;
      o.limit_planes[0] = limited ? planes[0] : 0;
      o.limit_planes[1] = limited ? planes[1] : 0;
      fx::Made m;
      ASSERT_EQ(VX_FACE_make_blend(1, &left, int(right.size()), right.data(), false, false, &o, &m.n_sheets,
                                   &m.sheets, &m.n_blends, &m.blends, &m.walls, &m.ribs, &m.fault),
                0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      EXPECT_EQ(m.sheets[0], body);
      EXPECT_EQ(fixtures::check_body(body), "");
      EXPECT_EQ(m.faces().size(), right.size());
      const double added = limited ? spandrel * 0.035 + corner : spandrel * 0.14 + 4 * corner;
      EXPECT_NEAR(fx::Amount(body) - before, added, 2e-3 * added);
      // The round along the front and the right, their feet filled.
      EXPECT_LT(fx::RangeTo(body, {0.06, 0.015 - r + r * q, top + r - r * q}), 1e-6);
      EXPECT_LT(fx::RangeTo(body, {0.07 + r - r * q, 0.025, top + r - r * q}), 1e-6);
      EXPECT_GT(fx::RangeTo(body, {0.06, 0.015, top}), 0.2 * r);
      EXPECT_GT(fx::RangeTo(body, {0.07, 0.025, top}), 0.2 * r);
      // Short of the limits the feet stay sharp.
      if (limited) {
        EXPECT_LT(fx::RangeTo(body, {0.04, 0.015, top}), 1e-7);
        EXPECT_LT(fx::RangeTo(body, {0.07, 0.04, top}), 1e-7);
      }
      fixtures::delete_kernel_bodies(0);
      VX_ENTITY_delete(2, planes);
    }
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace blend_united
