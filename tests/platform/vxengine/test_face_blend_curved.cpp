// The kernel's rolling ball between curved walls: at the foot of a cylinder
// standing on a plate, and between a plane and a bent B-surface wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_face_blend.h"

namespace curved_ball {

double Amount(int topol) {
  VX_mass_props_r_s mp{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &topol, 0.99, nullptr, &mp), 0);
  return mp.amount;
}

double Norm(VX_VECTOR_s a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
VX_VECTOR_s Cross(VX_VECTOR_s a, VX_VECTOR_s b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Distance from a point to a face, with the unit normal of its surface at
// the nearest point.
double RangeTo(int face, VX_VECTOR_s p, VX_VECTOR_s* normal = nullptr) {
  int result = 0;
  VX_range_1_r_s range{};
  EXPECT_EQ(VX_TOPOL_range_vector(face, &p, nullptr, &result, &range), 0);
  if (normal) {
    int surf = 0;
    logical sense = true;
    EXPECT_EQ(VX_FACE_ask_oriented_surf(face, &surf, &sense), 0);
    VX_VECTOR_s at[1];
    EXPECT_EQ(VX_SURF_eval_with_normal(surf, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0,
                                       false, at, normal),
              0);
  }
  return range.distance;
}

// Over a grid of the blend face's surface: the ball's centre, a radius off
// the surface along its normal, is a radius from both walls; and where the
// surface's box ends on a wall, the two surfaces share their tangent plane.
// Answers the number of box ends found on a wall.
int CheckBall(int blend, const int* walls, double radius) {
  int surf = 0;
  logical sense = true;
  EXPECT_EQ(VX_FACE_ask_oriented_surf(blend, &surf, &sense), 0);
  VX_UVBOX_s box{};
  EXPECT_EQ(VX_SURF_ask_uvbox(surf, &box), 0);
  const double* b = box.param;
  constexpr int kN = 7;
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) {
      const VX_UV_s uv{b[0] + (b[2] - b[0]) * i / (kN - 1), b[1] + (b[3] - b[1]) * j / (kN - 1)};
      VX_VECTOR_s p[1], n{};
      EXPECT_EQ(VX_SURF_eval_with_normal(surf, uv, 0, 0, false, p, &n), 0);
      double best = 1e300;
      for (double s : {1.0, -1.0}) {
        const VX_VECTOR_s c{p[0].x + s * radius * n.x, p[0].y + s * radius * n.y, p[0].z + s * radius * n.z};
        best = std::min(best, std::fabs(RangeTo(walls[0], c) - radius) + std::fabs(RangeTo(walls[1], c) - radius));
      }
      EXPECT_LT(best, 1e-3 * radius) << "at (" << uv.u << ", " << uv.v << ")";
    }
  int on_walls = 0;
  for (int dir = 0; dir < 2; ++dir)
    for (int end = 0; end < 2; ++end) {
      const double t = b[dir + 2 * end];
      auto at = [&](double s) {
        const double m = b[1 - dir] + s * (b[3 - dir] - b[1 - dir]);
        return dir == 0 ? VX_UV_s{t, m} : VX_UV_s{m, t};
      };
      VX_VECTOR_s mid[1], n{};
      EXPECT_EQ(VX_SURF_eval_with_normal(surf, at(0.5), 0, 0, false, mid, &n), 0);
      for (int k = 0; k < 2; ++k) {
        if (RangeTo(walls[k], mid[0]) > 1e-6) continue;
        ++on_walls;
        for (double s : {0.05, 0.3, 0.5, 0.7, 0.95}) {
          VX_VECTOR_s p[1], nb{}, nw{};
          EXPECT_EQ(VX_SURF_eval_with_normal(surf, at(s), 0, 0, false, p, &nb), 0);
          EXPECT_LT(RangeTo(walls[k], p[0], &nw), 1e-6);
          EXPECT_LT(Norm(Cross(nb, nw)), 1e-4) << "wall " << k << " at " << s;
        }
      }
    }
  return on_walls;
}

struct Made {
  int n_sheets = 0, n_blends = 0;
  int *sheets = nullptr, *blends = nullptr;
  VX_TOPOL_array_s* walls = nullptr;
  VX_fxf_error_s fault{};
  ~Made() {
    for (int i = 0; walls && i < n_blends; ++i) VX_MEMORY_free(walls[i].topols);
    VX_MEMORY_free(walls);
    VX_MEMORY_free(sheets);
    VX_MEMORY_free(blends);
    VX_fxf_error_r_f(&fault);
  }
};

int Blend(int left, int right, bool left_reversed, bool right_reversed, double radius, int walls, Made* m) {
  VX_FACE_make_blend_o_s options;
  VX_FACE_make_blend_o_init(&options);
  options.radius = radius;
  options.walls = walls;
  return VX_FACE_make_blend(1, &left, 1, &right, left_reversed, right_reversed, &options, &m->n_sheets, &m->sheets,
                            &m->n_blends, &m->blends, &m->walls, &m->fault);
}

// A ball of radius 2 at the foot of a cylinder of radius 10 standing on a
// plate: the quarter torus from the contact circle of radius 12 on the plate
// to the one 2 up the cylinder, its area and the material it adds those of
// the closed form; sewn in (attached) or a sheet of its own (unattached).
TEST(KernelBlendCurved, BallAtTheFootOfACylinderIsAQuarterTorus) {
  const double R = 0.010, r = 0.002;
  const double area = M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r;
  const double ring = 2 * M_PI * (r * r * (R + r / 2) - M_PI * r * r * (R + r) / 4 + r * r * r / 3);
  const double plate_volume = 0.06 * 0.06 * 0.01, cylinder_volume = M_PI * R * R * 0.02;
  const struct {
    int walls;
    bool united;  // the cylinder united with the plate first
  } cases[] = {{VX_blend_walls_attach_c, false}, {VX_blend_walls_unattached_c, false}, {VX_blend_walls_attach_c, true}};
  for (const auto& c : cases) {
    const int walls = c.walls;
    SCOPED_TRACE(testing::Message() << walls << (c.united ? " united" : ""));
    fixtures::KernelBody plate = fixtures::make_block(60, 60, 10);
    fixtures::Placement on_top;
    on_top.origin[0] = on_top.origin[1] = 30;
    on_top.origin[2] = 10;
    const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on_top);
    int wall_faces[2] = {plate.face("top"), cylinder.face("side")};
    if (c.united) {
      VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
      int n_bodies = 0;
      int* bodies = nullptr;
      ASSERT_EQ(VX_BODY_boolean_2(plate.body, 1, &cylinder.body, &unite, &n_bodies, &bodies, nullptr), 0);
      ASSERT_EQ(n_bodies, 1);
      plate.body = bodies[0];
      VX_MEMORY_free(bodies);
      const VX_VECTOR_s on[2] = {{0.005, 0.005, 0.01}, {0.03, 0.04, 0.02}};
      for (int k = 0; k < 2; ++k) {
        int result = 0;
        VX_range_1_r_s range{};
        ASSERT_EQ(VX_TOPOL_range_vector(plate.body, &on[k], nullptr, &result, &range), 0);
        wall_faces[k] = range.end.entity;
      }
    }
    Made m;
    ASSERT_EQ(Blend(wall_faces[0], wall_faces[1], false, false, r, walls, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    ASSERT_GE(m.n_blends, 1);
    double blend_area = 0;
    for (int i = 0; i < m.n_blends; ++i) {
      int cls = 0;
      ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
      if (cls == VX_CLASS_face) blend_area += Amount(m.blends[i]);
    }
    EXPECT_NEAR(blend_area, area, 1e-6 * area);
    if (walls == VX_blend_walls_attach_c) {
      EXPECT_EQ(m.sheets[0], plate.body);
      EXPECT_NEAR(Amount(plate.body), plate_volume + cylinder_volume + ring, 1e-3 * ring);
      EXPECT_EQ(fixtures::check_body(plate.body), "");
    } else {
      EXPECT_NE(m.sheets[0], plate.body);
      EXPECT_NEAR(Amount(plate.body), plate_volume, 1e-12);
      if (!c.united) {
        EXPECT_NEAR(Amount(cylinder.body), cylinder_volume, 1e-12);
      }
    }
    // The contact circles and the centre circle, round the axis.
    for (double a : {0.0, 1.0, 2.5, 4.0}) {
      const double cx = std::cos(a), cy = std::sin(a);
      auto ranged = [&](double rho, double z) {
        return RangeTo(m.blends[0], VX_VECTOR_s{0.03 + rho * cx, 0.03 + rho * cy, z});
      };
      EXPECT_NEAR(ranged(R + r, 0.01 + r), r, 1e-7);
      EXPECT_LT(ranged(R + r, 0.01), 1e-7);
      EXPECT_LT(ranged(R, 0.01 + r), 1e-7);
    }
    // The faces it meets are the plate's top and the cylinder's side (the
    // first wall body holds both when sewn).
    ASSERT_NE(m.walls, nullptr);
    ASSERT_EQ(m.walls[0].n_topols, 2);
    EXPECT_NE(std::find(m.walls[0].topols, m.walls[0].topols + 2, wall_faces[0]), m.walls[0].topols + 2);
    EXPECT_EQ(CheckBall(m.blends[0], m.walls[0].topols, r), 2);
    if (walls == VX_blend_walls_unattached_c) VX_ENTITY_delete(1, &m.sheets[0]);
    fixtures::delete_kernel_bodies(0);
  }
}

// A flat sheet and a wall standing on its edge that bends away as it rises,
// made as a B-surface: the ball rolls along the corner.
struct BentCorner {
  int plane_sheet = 0, wall_sheet = 0, plane = 0, wall = 0;
  BentCorner() {
    VX_PLANE_sf_s p{VX_AXIS2_sf_s{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    int surf = 0;
    EXPECT_EQ(VX_PLANE_create(&p, &surf), 0);
    EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.1, 0.06}}, &plane_sheet), 0);
    VX_ENTITY_delete(1, &surf);
    // Straight along x, bent in (y, z).
    const double yz[4][2] = {{0, 0}, {0, 0.013}, {-0.005, 0.027}, {-0.015, 0.04}};
    std::vector<double> v;
    for (double x : {0.0, 0.1})
      for (const auto& q : yz) v.insert(v.end(), {x, q[0], q[1]});
    int umult[2] = {2, 2}, vmult[2] = {4, 4};
    double knots[2] = {0.0, 1.0};
    VX_BSURF_sf_s sf{1, 3, 2, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, umult, vmult, knots, knots,
                     VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
    EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &wall_sheet), 0);
    VX_ENTITY_delete(1, &surf);
    plane = Only(plane_sheet);
    wall = Only(wall_sheet);
  }
  static int Only(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
    EXPECT_EQ(n, 1);
    const int f = n > 0 ? faces[0] : 0;
    VX_MEMORY_free(faces);
    return f;
  }
  ~BentCorner() {
    int alive[2] = {plane_sheet, wall_sheet};
    for (int b : alive) {
      int cls = 0;
      if (VX_ENTITY_ask_class(b, &cls) == 0) VX_ENTITY_delete(1, &b);
    }
  }
};

TEST(KernelBlendCurved, BallAlongABentBSurfaceWall) {
  const double r = 0.004;
  for (int walls : {VX_blend_walls_attach_c, VX_blend_walls_unattached_c}) {
    SCOPED_TRACE(walls);
    BentCorner corner;
    const int wall_faces[2] = {corner.plane, corner.wall};
    Made m;
    ASSERT_EQ(Blend(corner.plane, corner.wall, false, true, r, walls, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    ASSERT_GE(m.n_blends, 1);
    EXPECT_EQ(m.sheets[0] == corner.plane_sheet, walls == VX_blend_walls_attach_c);
    ASSERT_NE(m.walls, nullptr);
    ASSERT_EQ(m.walls[0].n_topols, 2);
    EXPECT_NE(std::find(m.walls[0].topols, m.walls[0].topols + 2, wall_faces[0]), m.walls[0].topols + 2);
    EXPECT_EQ(CheckBall(m.blends[0], m.walls[0].topols, r), 2);
    if (walls == VX_blend_walls_unattached_c) VX_ENTITY_delete(1, &m.sheets[0]);
  }
}

// Balls the walls cannot hold change nothing: too wide for the inside of a
// hole, a wall of a kind not rolled on.
TEST(KernelBlendCurved, RefusedBallsChangeNothing) {
  const fixtures::KernelBody block = fixtures::make_block(60, 60, 10);
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  const fixtures::KernelBody cone = fixtures::make_cone(10, 0.3, 20);
  const struct {
    int left, right;
    bool left_reversed, right_reversed;
    double radius;
    int fault;
  } cases[] = {
      // In a hole of radius 10: the cylinder's side turned inwards.
      {cylinder.face("side"), cylinder.face("bottom"), true, true, 0.012, VX_fxf_fault_large_c},
      {cone.face("surface"), block.face("top"), false, false, 0.002, VX_fxf_fault_unknown_c},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const double before = Amount(cylinder.body);
    Made m;
    ASSERT_EQ(Blend(c.left, c.right, c.left_reversed, c.right_reversed, c.radius, VX_blend_walls_attach_c, &m), 0);
    EXPECT_EQ(m.fault.fault, c.fault);
    EXPECT_EQ(m.n_sheets, 0);
    EXPECT_EQ(Amount(cylinder.body), before);
  }
  fixtures::delete_kernel_bodies(0);
}

// The plate united with the cylinder, its top then cut across the hole by a
// line through the axis: a side of two coplanar faces against the curved
// wall. The ball's feet are handed from one half to the other; sewn in, the
// material added is the ring's and the blend meets both halves.
TEST(KernelBlendCurved, BallAtTheFootOfACylinderOnATopOfTwoFaces) {
  const double R = 0.010, r = 0.002;
  const double area = M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r;
  const double ring = 2 * M_PI * (r * r * (R + r / 2) - M_PI * r * r * (R + r) / 4 + r * r * r / 3);
  const struct {
    int walls;
    bool two_blocks;  // the plate two blocks side by side: two planes
  } cases[] = {{VX_blend_walls_attach_c, false}, {VX_blend_walls_unattached_c, false}, {VX_blend_walls_attach_c, true}};
  for (const auto& c : cases) {
    const int walls = c.walls;
    SCOPED_TRACE(testing::Message() << walls << (c.two_blocks ? " two blocks" : ""));
    fixtures::KernelBody plate = fixtures::make_block(c.two_blocks ? 30 : 60, 60, 10);
    if (c.two_blocks) {
      fixtures::Placement beside;
      beside.origin[0] = 30;
      const fixtures::KernelBody other = fixtures::make_block(30, 60, 10, fixtures::kMillimetre, beside);
      VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
      int n_bodies = 0;
      int* bodies = nullptr;
      ASSERT_EQ(VX_BODY_boolean_2(plate.body, 1, &other.body, &unite, &n_bodies, &bodies, nullptr), 0);
      ASSERT_EQ(n_bodies, 1);
      plate.body = bodies[0];
      VX_MEMORY_free(bodies);
    }
    fixtures::Placement on_top;
    on_top.origin[0] = on_top.origin[1] = 30;
    on_top.origin[2] = 10;
    const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on_top);
    VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
    int n_bodies = 0;
    int* bodies = nullptr;
    ASSERT_EQ(VX_BODY_boolean_2(plate.body, 1, &cylinder.body, &unite, &n_bodies, &bodies, nullptr), 0);
    ASSERT_EQ(n_bodies, 1);
    plate.body = bodies[0];
    VX_MEMORY_free(bodies);
    auto face_at = [&](VX_VECTOR_s p) {
      int result = 0;
      VX_range_1_r_s range{};
      EXPECT_EQ(VX_TOPOL_range_vector(plate.body, &p, nullptr, &result, &range), 0);
      return range.end.entity;
    };
    // Both halves of the top: the line x = 30 mm across it, either side of
    // the hole.
    const int top = face_at({0.005, 0.005, 0.01});
    for (double y0 : {0.0, 0.04}) {
      if (c.two_blocks) break;
      VX_LINE_sf_s line{{0.03, y0, 0.01}, {0, 1, 0}};
      int curve = 0;
      ASSERT_EQ(VX_LINE_create(&line, &curve), 0);
      int n_new = 0, *edges = nullptr;
      const int on = face_at({0.03, y0 + 0.01, 0.01});
      ASSERT_EQ(VX_FACE_imprint_curve(on, curve, VX_INTERVAL_s{0.0, 0.02}, &n_new, &edges), 0);
      EXPECT_EQ(n_new, 1);
      VX_MEMORY_free(edges);
      VX_ENTITY_delete(1, &curve);
    }
    const int halves[2] = {face_at({0.005, 0.005, 0.01}), face_at({0.055, 0.005, 0.01})};
    ASSERT_NE(halves[0], halves[1]);
    EXPECT_EQ(halves[0], top);
    const int side = face_at({0.03, 0.04, 0.02});
    const double before = Amount(plate.body);
    VX_FACE_make_blend_o_s options;
    VX_FACE_make_blend_o_init(&options);
    options.radius = r;
    options.walls = walls;
    Made m;
    ASSERT_EQ(VX_FACE_make_blend(2, halves, 1, &side, false, false, &options, &m.n_sheets, &m.sheets, &m.n_blends,
                                 &m.blends, &m.walls, &m.fault),
              0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    double blend_area = 0;
    std::vector<int> met;
    for (int i = 0; i < m.n_blends; ++i) {
      int cls = 0;
      ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
      if (cls == VX_CLASS_face) blend_area += Amount(m.blends[i]);
      met.insert(met.end(), m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
    }
    EXPECT_NEAR(blend_area, area, 1e-4 * area);
    for (int f : {halves[0], halves[1], side}) EXPECT_NE(std::find(met.begin(), met.end(), f), met.end()) << f;
    if (walls == VX_blend_walls_attach_c) {
      EXPECT_EQ(m.sheets[0], plate.body);
      EXPECT_NEAR(Amount(plate.body) - before, ring, 1e-3 * ring);
      EXPECT_EQ(fixtures::check_body(plate.body), "");
    } else {
      EXPECT_EQ(Amount(plate.body), before);
      VX_ENTITY_delete(1, &m.sheets[0]);
    }
    fixtures::delete_kernel_bodies(0);
  }
}

// The same ball on a floor of two coplanar sheets of their own planes, the
// halves x < 30 and x > 30 mm, against the cylinder's side: the ball is
// rolled station by station, its feet handed from sheet to sheet, and the
// sheet it makes meets both.
TEST(KernelBlendCurved, BallAtTheFootOfACylinderOnTwoCoplanarSheets) {
  const double R = 0.010, r = 0.002;
  const double area = M_PI * M_PI * r * (R + r) - 2 * M_PI * r * r;
  fixtures::Placement at;
  at.origin[0] = at.origin[1] = 30;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, at);
  int sheets[2] = {0, 0}, halves[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    VX_PLANE_sf_s p{VX_AXIS2_sf_s{{0.03 * k, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    int surf = 0;
    ASSERT_EQ(VX_PLANE_create(&p, &surf), 0);
    ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.03, 0.06}}, &sheets[k]), 0);
    VX_ENTITY_delete(1, &surf);
    halves[k] = BentCorner::Only(sheets[k]);
  }
  const int side = cylinder.face("side");
  VX_FACE_make_blend_o_s options;
  VX_FACE_make_blend_o_init(&options);
  options.radius = r;
  options.walls = VX_blend_walls_unattached_c;
  Made m;
  ASSERT_EQ(VX_FACE_make_blend(2, halves, 1, &side, false, false, &options, &m.n_sheets, &m.sheets, &m.n_blends,
                               &m.blends, &m.walls, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  double blend_area = 0;
  std::vector<int> met;
  for (int i = 0; i < m.n_blends; ++i) {
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
    if (cls == VX_CLASS_face) blend_area += Amount(m.blends[i]);
    met.insert(met.end(), m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
  }
  EXPECT_NEAR(blend_area, area, 1e-3 * area);
  for (int f : {halves[0], halves[1], side}) EXPECT_NE(std::find(met.begin(), met.end(), f), met.end()) << f;
  for (double a : {0.5, 2.0, 3.5, 5.0}) {
    const double cx = std::cos(a), cy = std::sin(a);
    double nearest = 1e9;
    for (int i = 0; i < m.n_blends; ++i) {
      int cls = 0;
      ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
      if (cls == VX_CLASS_face)
        nearest = std::min(nearest, RangeTo(m.blends[i], VX_VECTOR_s{0.03 + (R + r) * cx, 0.03 + (R + r) * cy, r}));
    }
    EXPECT_NEAR(nearest, r, 1e-6) << a;
  }
  VX_ENTITY_delete(1, &m.sheets[0]);
  VX_ENTITY_delete(2, sheets);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace curved_ball
