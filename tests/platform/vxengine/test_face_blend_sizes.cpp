// The kernel's rolling ball with the sizes of the options: sides of their
// own radius, radius laws along a spine, chords, conic sections, sections
// normal to the spine; the trims, limits and ribs of the sheet; the faults.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "face_blend_fixture.h"
#include "vxengine/vx_face_blend.h"

namespace blend_sizes {

namespace fx = face_blend_fixture;

constexpr double kMm = 0.001;

// The 100 x 60 x 40 mm block, blended between its top (left) and front
// (right), both normals turned so the ball rolls inside; the options start
// from the defaults, radius 5 mm.
struct Block {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int top = block.face("top"), front = block.face("front");
  int spine = fx::Segment({0, 0, 0.04}, {0.1, 0, 0.04});
  VX_FACE_make_blend_o_s options{};
  Block() {
    VX_FACE_make_blend_o_init(&options);
    options.radius = 5 * kMm;
  }
  int Run(fx::Made* m) {
    return VX_FACE_make_blend(1, &top, 1, &front, true, true, &options, &m->n_sheets, &m->sheets, &m->n_blends,
                              &m->blends, &m->walls, &m->ribs, &m->fault);
  }
  ~Block() {
    VX_ENTITY_delete(1, &spine);
    fixtures::delete_kernel_bodies(0);
  }
};

// Sizes and sections with closed forms on the block: the material the
// blend takes off ((1 - pi/4) r1 r2 per length for an elliptic quarter, a
// third of the corner's triangle for the parabola), and the distance of the
// face from the centre line where the section is a circle.
TEST(KernelBlendSizes, ClosedFormsOnTheBlock) {
  const double L = 0.1, r = 5 * kMm, block_volume = 0.1 * 0.06 * 0.04;
  const double quarter = (1 - M_PI / 4) * r * r * L;
  const fx::Linear five_to_ten(5 * kMm, 10 * kMm);
  const fx::Linear five(5 * kMm, 5 * kMm);
  const struct {
    const char* name;
    std::function<void(Block&)> set;
    double removed;      // material off the block
    double axis_radius;  // the face's distance from (x, r, 40 - r), 0: not checked
  } cases[] = {
      {"constant, sections normal to the spine",
       [](Block& b) {
         b.options.xsection = VX_blend_xsection_spine_c;
         b.options.spine = b.spine;
       },
       quarter, r},
      {"constant size token",
       [](Block& b) {
         b.options.size = VX_blend_size_set_c;
         b.options.shape = VX_blend_shape_constant_c;
         b.options.constant_size = 5 * kMm;
         b.options.xsection = VX_blend_xsection_spine_c;
       },
       quarter, r},
      {"chord of 5 root 2",
       [](Block& b) {
         b.options.size = VX_blend_size_set_c;
         b.options.tangent_line_size = 5 * std::sqrt(2.0) * kMm;
       },
       quarter, r},
      {"left 5, right 8",
       [](Block& b) {
         b.options.size = VX_blend_size_set_c;
         b.options.left_size = 5 * kMm;
         b.options.right_size = 8 * kMm;
       },
       (1 - M_PI / 4) * 5 * 8 * kMm * kMm * L, 0},
      {"law from 5 to 10 on the spine",
       [&](Block& b) {
         b.options.size = VX_blend_size_set_c;
         b.options.shape = VX_blend_shape_law_c;
         b.options.size_laws[0] = b.options.size_laws[1] = five_to_ten.law;
         b.options.spine = b.spine;
         b.options.xsection = VX_blend_xsection_spine_c;
       },
       // (1 - pi/4) times the integral of r^2 over the length.
       (1 - M_PI / 4) * L * (25 + 50 + 100) / 3 * kMm * kMm, 0},
      {"parabola by rho 0.5",
       [](Block& b) { b.options.rho = 0.5; }, r * r / 6 * L, 0},
      {"parabola by tangent magnitudes 2 and 2",
       [](Block& b) {
         b.options.tangent_magnitudes[0] = b.options.tangent_magnitudes[1] = 2.0;
       },
       r * r / 6 * L, 0},
      {"circle by its middle radius",
       [&](Block& b) {
         b.options.centre_radius = VX_blend_centre_radius_law_c;
         b.options.centre_radius_law = five.law;
         b.options.spine = b.spine;
       },
       quarter, r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Block b;
    c.set(b);
    fx::Made m;
    ASSERT_EQ(b.Run(&m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(m.sheets[0], b.block.body);
    EXPECT_NEAR(fx::Amount(b.block.body), block_volume - c.removed, 2e-4 * c.removed);
    EXPECT_EQ(fixtures::check_body(b.block.body), "");
    const std::vector<int> faces = m.faces();
    ASSERT_EQ(faces.size(), 1u);
    if (c.axis_radius > 0) {
      for (double x : {0.025, 0.05, 0.075}) EXPECT_NEAR(fx::RangeTo(faces[0], {x, r, 0.04 - r}), r, 1e-7) << x;
    }
  }
}

// The law from 5 to 10 runs along the spine, whether the sections stand
// normal to it or are the ball's (walked again along the centre line, past
// the spine's ends): the contact lines and, normal to the spine, the
// section's middle are where the radius at each x puts them. A ball's
// contact leans along x by r r', within a few hundredths of a millimetre.
TEST(KernelBlendSizes, RadiusLawFollowsTheSpine) {
  const fx::Linear five_to_ten(5 * kMm, 10 * kMm);
  for (int xsection : {VX_blend_xsection_spine_c, VX_blend_xsection_ball_c}) {
    SCOPED_TRACE(xsection);
    Block b;
    b.options.size = VX_blend_size_set_c;
    b.options.shape = VX_blend_shape_law_c;
    b.options.size_laws[0] = b.options.size_laws[1] = five_to_ten.law;
    b.options.spine = b.spine;
    b.options.xsection = xsection;
    b.options.walls = VX_blend_walls_unattached_c;
    fx::Made m;
    ASSERT_EQ(b.Run(&m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    const std::vector<int> faces = m.faces();
    ASSERT_EQ(faces.size(), 1u);
    const bool normal = xsection == VX_blend_xsection_spine_c;
    const double off = normal ? 1e-7 : 3e-5;
    for (double x : {0.0, 0.03, 0.05, 0.08, 0.1}) {
      const double r = (5 + 5 * x / 0.1) * kMm;
      EXPECT_LT(fx::RangeTo(faces[0], {x, r, 0.04}), off) << x;
      EXPECT_LT(fx::RangeTo(faces[0], {x, 0, 0.04 - r}), off) << x;
      // The section in the plane across x is the circle of radius r.
      if (normal) {
        EXPECT_LT(fx::RangeTo(faces[0], {x, r * (1 - M_SQRT1_2), 0.04 - r * (1 - M_SQRT1_2)}), 1e-6) << x;
      }
    }
    EXPECT_NEAR(fx::Amount(b.block.body), 0.1 * 0.06 * 0.04, 1e-12);
    VX_ENTITY_delete(1, &m.sheets[0]);
  }
}

// Solved station by station round the foot of a cylinder standing on a
// plate (the walls' intersection, a closed guide): the quarter torus of the
// exact path, by area and by the material it adds.
TEST(KernelBlendSizes, StationsRoundTheFootOfACylinder) {
  const double R = 0.010, r = 0.002;
  const double area = M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r;
  const double ring = 2 * M_PI * (r * r * (R + r / 2) - M_PI * r * r * (R + r) / 4 + r * r * r / 3);
  fixtures::KernelBody plate = fixtures::make_block(60, 60, 10);
  fixtures::Placement on_top;
  on_top.origin[0] = on_top.origin[1] = 30;
  on_top.origin[2] = 10;
  const fixtures::KernelBody post = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on_top);
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n_bodies = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(plate.body, 1, &post.body, &unite, &n_bodies, &bodies, nullptr), 0);
  ASSERT_EQ(n_bodies, 1);
  const int body = bodies[0];
  VX_MEMORY_free(bodies);
  int walls[2] = {0, 0};
  const VX_VECTOR_s on[2] = {{0.005, 0.005, 0.01}, {0.03, 0.04, 0.02}};
  for (int k = 0; k < 2; ++k) {
    int result = 0;
    VX_range_1_r_s range{};
    ASSERT_EQ(VX_TOPOL_range_vector(body, &on[k], nullptr, &result, &range), 0);
    walls[k] = range.end.entity;
  }
  const double before = fx::Amount(body);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = r;
  o.xsection = VX_blend_xsection_spine_c;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &walls[0], 1, &walls[1], false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                               &m.blends, &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  EXPECT_NEAR(m.area(), area, 1e-4 * area);
  EXPECT_NEAR(fx::Amount(body), before + ring, 1e-3 * ring);
  EXPECT_EQ(fixtures::check_body(body), "");
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_sizes
