// The kernel's blend sewn into walls that leave its ends open (separate
// solids, a wall ending inside its body), closed off by the limits' faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_thicken.h"

namespace blend_solids {

namespace fx = face_blend_fixture;
using fx::FaceAt;
using fx::Entities;
using fx::Alive;

constexpr double kMm = 0.001, kR = 5 * kMm;
// The section between a quarter round of radius r and its square corner.
const double kSpandrel = (1 - M_PI / 4) * kR * kR;

int Plane(VX_VECTOR_s origin, VX_VECTOR_s normal) {
  const VX_VECTOR_s ref = std::fabs(normal.z) > 0.9 ? VX_VECTOR_s{1, 0, 0} : VX_VECTOR_s{0, 0, 1};
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{origin, normal, ref}};
  int surf = 0;
  EXPECT_EQ(VX_PLANE_create(&p, &surf), 0);
  return surf;
}

int Blend(const std::vector<int>& left, const std::vector<int>& right, bool reversed,
          const VX_FACE_make_blend_o_s& o, fx::Made* m) {
  return VX_FACE_make_blend(int(left.size()), left.data(), int(right.size()), right.data(), reversed, reversed, &o,
                            &m->n_sheets, &m->sheets, &m->n_blends, &m->blends, &m->walls, &m->ribs, &m->fault);
}

// Separate solids and the walls between them.
struct Walls {
  std::vector<int> bodies, left, right;
  bool reversed = false;
  VX_VECTOR_s centre{}, corner{};  // on the ball's centre line inside the limits (x 0: not known); a corner past them
  VX_VECTOR_s on_left{};           // on the left wall next to the blend
};

// A block of 40 x 30 x 20 mm standing on a plate at (30, 15): the plate's
// top against the block's front, the ball outside both.
Walls BlockOnPlate() {
  const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
  fixtures::Placement on;
  on.origin[0] = 30;
  on.origin[1] = 15;
  on.origin[2] = 10;
  const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
  return {{plate.body, block.body}, {plate.face("top")}, {block.face("front")}, false,
          {0.05, 0.01, 0.015}, {0.035, 0.015, 0.01}, {0.05, 0.005, 0.01}};
}

// Two blocks of 50 x 60 x 40 mm side by side: their tops against their
// fronts, the ball inside both.
Walls BlocksSideBySide() {
  const fixtures::KernelBody a = fixtures::make_block(50, 60, 40);
  fixtures::Placement on;
  on.origin[0] = 50;
  const fixtures::KernelBody b = fixtures::make_block(50, 60, 40, fixtures::kMillimetre, on);
  return {{a.body, b.body}, {a.face("top"), b.face("top")}, {a.face("front"), b.face("front")}, true,
          {0.05, 0.005, 0.035}, {0.02, 0, 0.04}, {0.05, 0.03, 0.04}};
}

// A cylinder of radius 10 and height 20 standing on a plate at (30, 30).
Walls CylinderOnPlate() {
  const fixtures::KernelBody plate = fixtures::make_block(60, 60, 10);
  fixtures::Placement on;
  on.origin[0] = on.origin[1] = 30;
  on.origin[2] = 10;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20, fixtures::kMillimetre, on);
  return {{plate.body, cylinder.body}, {plate.face("top")}, {cylinder.face("side")}, false,
          {0.045, 0.03, 0.015}, {0.02, 0.03, 0.01}, {0.05, 0.05, 0.01}};
}

// A wall 5 mm thick standing on a plate along y = 0, its face towards +y a
// B-surface that bends away from the plate as it rises.
Walls BentWallOnPlate() {
  fixtures::Placement under;
  under.origin[1] = -30;
  under.origin[2] = -10;
  const fixtures::KernelBody plate = fixtures::make_block(100, 90, 10, fixtures::kMillimetre, under);
  const double yz[4][2] = {{0, 0}, {0, 0.013}, {-0.005, 0.027}, {-0.015, 0.04}};
  std::vector<double> v;
  for (double x : {0.0, 0.1})
    for (const auto& q : yz) v.insert(v.end(), {x, q[0], q[1]});
  int umult[2] = {2, 2}, vmult[2] = {4, 4};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{1, 3, 2, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, umult, vmult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0, wall = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &wall), 0);
  VX_ENTITY_delete(1, &surf);
  const int face = FaceAt(wall, {0.05, 0, 0.001});
  // Thickened along its normal (towards -y): the bent face keeps its tag.
  const VX_BODY_thicken_o_s options = VX_BODY_thicken_o_m;
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s results{};
  EXPECT_EQ(VX_BODY_thicken_3(wall, 0.005, 0.0, 1e-6, &options, &tracking, &results), 0);
  VX_TOPOL_track_r_f(&tracking);
  VX_TOPOL_local_r_f(&results);
  EXPECT_EQ(Alive(face), true);
  return {{plate.body, wall}, {plate.face("top")}, {face}, false, {0, 0, 0}, {0.02, 0, 0}, {0.05, 0.03, 0}};
}

double Volume(const std::vector<int>& bodies) {
  double v = 0;
  for (int b : bodies) v += fx::Amount(b);
  return v;
}

// Sewn between two limit planes (or one, for the ring round the cylinder),
// the blend joins the solids into the first one's body: the material
// between the ball and the walls is added (or, the ball inside, taken off)
// between the limits only; past them the walls still meet at their corner.
// Each case's change is its closed form; the B-surface's section does not
// change along x, so its change grows with the limits' distance.
TEST(KernelBlendSolids, LimitPlanesCloseABlendBetweenSeparateSolids) {
  const struct {
    const char* name;
    std::function<Walls()> walls;
    double limits[2];  // x of the limit planes keeping what lies between (0: none)
    double change;     // volume added (taken off below 0)
  } cases[] = {
      {"plane, space filled", BlockOnPlate, {0.04, 0.06}, kSpandrel * 0.02},
      {"plane, material taken off", BlocksSideBySide, {0.03, 0.07}, -kSpandrel * 0.04},
      {"cylinder, half the ring", CylinderOnPlate, {0.03, 0}, 0.5 * 2 * M_PI *
           (kR * kR * (0.01 + kR / 2) - M_PI * kR * kR * (0.01 + kR) / 4 + kR * kR * kR / 3)},
      {"B-surface, 40 mm", BentWallOnPlate, {0.03, 0.07}, 0},
      {"B-surface, 60 mm", BentWallOnPlate, {0.02, 0.08}, 0},
  };
  double bent[2] = {0, 0};
  const int entities = Entities();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Walls w = c.walls();
    int planes[2] = {Plane({c.limits[0], 0, 0}, {1, 0, 0}), c.limits[1] ? Plane({c.limits[1], 0, 0}, {-1, 0, 0}) : 0};
    const double before = Volume(w.bodies);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.have_limit_planes = true;
    o.limit_planes[0] = planes[0];
    o.limit_planes[1] = planes[1];
    fx::Made m;
    ASSERT_EQ(Blend(w.left, w.right, w.reversed, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(m.sheets[0], w.bodies[0]);
    EXPECT_FALSE(Alive(w.bodies[1]));
    EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(m.sheets[0], &type), 0);
    EXPECT_EQ(type, VX_BODY_type_solid_c);
    const double change = fx::Amount(m.sheets[0]) - before;
    if (c.change != 0) {
      EXPECT_NEAR(change, c.change, 2e-3 * std::fabs(c.change));
    } else {
      // The wall leans away from the plate: less than a right angle's.
      EXPECT_GT(change, 0.5 * kSpandrel * (c.limits[1] - c.limits[0]));
      EXPECT_LT(change, kSpandrel * (c.limits[1] - c.limits[0]));
      bent[c.limits[0] < 0.025] = change;
    }
    // The ball rolls between the limits; past them the corner is left.
    const std::vector<int> faces = m.faces();
    ASSERT_FALSE(faces.empty());
    if (w.centre.x != 0) {
      double nearest = 1e9;
      for (int f : faces) nearest = std::min(nearest, fx::RangeTo(f, w.centre));
      EXPECT_NEAR(nearest, kR, 1e-3 * kR);
    }
    EXPECT_LT(fx::RangeTo(m.sheets[0], w.corner), 1e-7);
    // The blend face comes from a wall face of each side: the first body's
    // as the result holds it.
    const std::vector<int> from(m.walls[0].topols, m.walls[0].topols + m.walls[0].n_topols);
    EXPECT_EQ(from.size(), 2u);
    EXPECT_NE(std::find(from.begin(), from.end(), FaceAt(m.sheets[0], w.on_left)), from.end());
    // It keeps its tag, but where the bent wall's foot cuts the plate's top
    // in two (the tag goes with the other piece).
    if (c.change != 0) {
      EXPECT_NE(std::find(from.begin(), from.end(), w.left[0]), from.end());
    }
    for (int b : w.bodies)
      if (Alive(b)) VX_ENTITY_delete(1, &b);
    fixtures::delete_kernel_bodies(0);
    VX_ENTITY_delete(c.limits[1] ? 2 : 1, planes);
  }
  EXPECT_NEAR(bent[0] / bent[1], 40.0 / 60.0, 2e-3);
  EXPECT_EQ(VXP_entity_count(), entities);
}

// Faults leave both solids as they were: limits that keep none of the
// blend, one plane that leaves an end open, none at all.
TEST(KernelBlendSolids, BlendsTheLimitsDoNotCloseChangeNothing) {
  const struct {
    const char* name;
    double limits[2];
    int fault;
  } cases[] = {
      {"limit past the walls", {0.08, 0}, VX_fxf_fault_limit_c},
      {"one end left open", {0.04, 0}, VX_fxf_fault_range_c},
      {"no limits", {0, 0}, VX_fxf_fault_range_c},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Walls w = BlockOnPlate();
    int plane = c.limits[0] ? Plane({c.limits[0], 0, 0}, {1, 0, 0}) : 0;
    const double volumes[2] = {fx::Amount(w.bodies[0]), fx::Amount(w.bodies[1])};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.have_limit_planes = plane != 0;
    o.limit_planes[0] = plane;
    const int entities = Entities();
    fx::Made m;
    ASSERT_EQ(Blend(w.left, w.right, w.reversed, o, &m), 0);
    EXPECT_EQ(m.fault.fault, c.fault);
    EXPECT_EQ(m.n_sheets, 0);
    EXPECT_EQ(VXP_entity_count(), entities);
    EXPECT_EQ(fx::Amount(w.bodies[0]), volumes[0]);
    EXPECT_EQ(fx::Amount(w.bodies[1]), volumes[1]);
    fixtures::delete_kernel_bodies(0);
    if (plane) VX_ENTITY_delete(1, &plane);
  }
}

// A sheet's face across the walls as a cap or a limit topology: a cap at
// x 40 (its normal side, or with the reverse byte the other) or a topology
// at x 60, with a limit plane at the other end, keeps the stretch between
// them as two planes do; a topology that misses the blend is the fault
// limit.
TEST(KernelBlendSolids, CapsAndLimitTopologiesBetweenSeparateSolids) {
  const struct {
    const char* name;
    double at, normal;  // the sheet's x and its normal's x
    bool cap, reverse;
    double plane;       // x of the limit plane, its normal towards the sheet
    int fault;
  } cases[] = {
      {"cap", 0.04, 1, true, false, 0.06, VX_fxf_fault_no_fault_c},
      {"cap reversed", 0.04, -1, true, true, 0.06, VX_fxf_fault_no_fault_c},
      {"topology", 0.06, 1, false, false, 0.04, VX_fxf_fault_no_fault_c},
      {"topology past the walls", 0.2, 1, false, false, 0.04, VX_fxf_fault_limit_c},
  };
  const int entities = Entities();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Walls w = BlockOnPlate();
    const double before = Volume(w.bodies);
    int plane = Plane({c.plane, 0, 0}, {c.plane < c.at ? 1.0 : -1.0, 0, 0});
    int sheet_surf = Plane({c.at, 0, 0}, {c.normal, 0, 0}), sheet = 0;
    ASSERT_EQ(VX_SURF_make_sheet_body(sheet_surf, VX_UVBOX_s{{-0.07, -0.07, 0.07, 0.07}}, &sheet), 0);
    int face = FaceAt(sheet, {c.at, 0, 0});
    char reverse = c.reverse ? 1 : 0;
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.have_limit_planes = true;
    o.limit_planes[0] = plane;
    if (c.cap) {
      o.n_caps = 1;
      o.caps = &face;
      o.reverse_caps = &reverse;
    } else {
      o.n_limit_topols = 1;
      o.limit_topols = &sheet;
    }
    fx::Made m;
    ASSERT_EQ(Blend(w.left, w.right, w.reversed, o, &m), 0);
    EXPECT_EQ(m.fault.fault, c.fault);
    if (c.fault == VX_fxf_fault_no_fault_c) {
      EXPECT_EQ(m.n_sheets, 1);
      EXPECT_EQ(fixtures::check_body(w.bodies[0]), "");
      EXPECT_NEAR(fx::Amount(w.bodies[0]) - before, kSpandrel * 0.02, 2e-3 * kSpandrel * 0.02);
      EXPECT_NEAR(m.area(), M_PI / 2 * kR * 0.02, 1e-3 * kR * 0.02);
    } else {
      EXPECT_EQ(m.n_sheets, 0);
      EXPECT_EQ(Volume(w.bodies), before);
    }
    fixtures::delete_kernel_bodies(0);
    int kill[3] = {plane, sheet_surf, sheet};
    VX_ENTITY_delete(3, kill);
  }
  EXPECT_EQ(Entities(), entities);
}

// One solid whose wall ends inside it (a block united onto a plate, the
// plate's top against the block's front): the walls leave the blend open,
// the limit planes close it as between separate solids.
TEST(KernelBlendSolids, LimitPlanesCloseABlendOnOneSolid) {
  const int entities = Entities();
  const Walls w = BlockOnPlate();
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n_bodies = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(w.bodies[0], 1, &w.bodies[1], &unite, &n_bodies, &bodies, nullptr), 0);
  ASSERT_EQ(n_bodies, 1);
  const int body = bodies[0];
  VX_MEMORY_free(bodies);
  const int left = FaceAt(body, {0.01, 0.01, 0.01}), right = FaceAt(body, {0.05, 0.015, 0.02});
  const double before = fx::Amount(body);
  int planes[2] = {Plane({0.04, 0, 0}, {1, 0, 0}), Plane({0.06, 0, 0}, {-1, 0, 0})};
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = kR;
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited);
    o.have_limit_planes = limited;
    o.limit_planes[0] = limited ? planes[0] : 0;
    o.limit_planes[1] = limited ? planes[1] : 0;
    fx::Made m;
    ASSERT_EQ(Blend({left}, {right}, false, o, &m), 0);
    if (!limited) {
      EXPECT_EQ(m.fault.fault, VX_fxf_fault_range_c);
      EXPECT_EQ(fx::Amount(body), before);
      continue;
    }
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(m.sheets[0], body);
    EXPECT_EQ(fixtures::check_body(body), "");
    EXPECT_NEAR(fx::Amount(body) - before, kSpandrel * 0.02, 2e-3 * kSpandrel * 0.02);
    const std::vector<int> from(m.walls[0].topols, m.walls[0].topols + m.walls[0].n_topols);
    EXPECT_NE(std::find(from.begin(), from.end(), left), from.end());
    EXPECT_NE(std::find(from.begin(), from.end(), right), from.end());
  }
  fixtures::delete_kernel_bodies(0);
  VX_ENTITY_delete(2, planes);
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace blend_solids

namespace blend_solids {

// The block's top blended to its front and right across their sharp edge,
// sewn in, between a limit plane at x 30 mm (its normal along x): the round
// along the front only past the plane, then round the miter and along the
// right; short of the plane the top still meets the front at their edge.
// A block on a plate, the plate's top blended to the block's four sides
// (the balls outside), keeps past the plane at x 50 mm half the front and
// the back, all the right and its two corners' spandrels.
TEST(KernelBlendSolids, MiteredBlendSewnIntoASolidKeepsTheStretchBetweenTheLimits) {
  const int entities = Entities();
  const double r = kR, area = (1 - M_PI / 4) * r * r;
  double corner = 0;  // the spandrel past a corner of the block, under both rounds
  constexpr int kN = 20000;
  for (int i = 0; i < kN; ++i) {
    const double t = (i + 0.5) * r / kN;
    corner += (r - std::sqrt(r * r - (r - t) * (r - t))) * 2 * t * r / kN;
  }
  {
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int left = block.face("top"), right[2] = {block.face("front"), block.face("right")};
    int plane = Plane({0.03, 0, 0}, {1, 0, 0});
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = r;
    o.sharp_edges = 22201;
    o.have_limit_planes = true;
    o.limit_planes[0] = plane;
    fx::Made m;
    ASSERT_EQ(Blend({left}, {right[0], right[1]}, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(m.sheets[0], block.body);
    EXPECT_EQ(fixtures::check_body(block.body), "");
    EXPECT_EQ(m.faces().size(), 2u);
    const double centroid = r * (10 - 3 * M_PI) / (3 * (4 - M_PI));
    EXPECT_NEAR(fx::Amount(block.body), 0.1 * 0.06 * 0.04 - (0.13 * area - 2 * area * centroid), 1e-9);
    EXPECT_LT(fx::RangeTo(block.body, {0.01, 0, 0.04}), 1e-7);
    EXPECT_GT(fx::RangeTo(block.body, {0.05, 0, 0.04}), 0.2 * r);
    EXPECT_GT(fx::RangeTo(block.body, {0.1, 0.03, 0.04}), 0.2 * r);
    // The miter edge is still listed from the front right edge.
    int miters = 0;
    for (int i = 0; i < m.n_blends; ++i)
      if (m.walls[i].n_topols == 1 && m.walls[i].topols[0] == block.edge("front right")) ++miters;
    EXPECT_EQ(miters, 1);
    fixtures::delete_kernel_bodies(0);
    VX_ENTITY_delete(1, &plane);
  }
  {
    const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
    fixtures::Placement on;
    on.origin[0] = 30;
    on.origin[1] = 15;
    on.origin[2] = 10;
    const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
    VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
    int n_bodies = 0, *bodies = nullptr;
    ASSERT_EQ(VX_BODY_boolean_2(plate.body, 1, &block.body, &unite, &n_bodies, &bodies, nullptr), 0);
    ASSERT_EQ(n_bodies, 1);
    const int body = bodies[0];
    VX_MEMORY_free(bodies);
    const int floor = FaceAt(body, {0.005, 0.005, 0.01});
    const std::vector<int> sides{FaceAt(body, {0.05, 0.015, 0.02}), FaceAt(body, {0.07, 0.03, 0.02}),
                                 FaceAt(body, {0.05, 0.045, 0.02}), FaceAt(body, {0.03, 0.03, 0.02})};
    const double before = fx::Amount(body);
    int plane = Plane({0.05, 0, 0}, {1, 0, 0});
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = r;
    o.sharp_edges = 22201;
    o.have_limit_planes = true;
    o.limit_planes[0] = plane;
    fx::Made m;
    ASSERT_EQ(Blend({floor}, sides, false, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(fixtures::check_body(body), "");
    EXPECT_NEAR(fx::Amount(body) - before, area * 0.07 + 2 * corner, 2e-3 * area * 0.07);
    // The foot of the front is filled past the plane, left short of it.
    EXPECT_GT(fx::RangeTo(body, {0.06, 0.015, 0.01}), 0.2 * r);
    EXPECT_LT(fx::RangeTo(body, {0.04, 0.015, 0.01}), 1e-7);
    fixtures::delete_kernel_bodies(0);
    VX_ENTITY_delete(1, &plane);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace blend_solids
namespace blend_solids {

// A plate with a sheet wall standing on it: a plane along y = 20 mm, the
// side of a cylinder of radius 10 about (30, 30) (a tube), or a plane wall
// bent away from the plate as it rises (a B-surface along y = 0).
struct SheetOnPlate {
  int plate = 0, sheet = 0, top = 0, wall = 0;
  bool reversed = false;
  explicit SheetOnPlate(int kind) {
    fixtures::Placement under;
    under.origin[1] = kind == 2 ? -30 : 0;
    under.origin[2] = kind == 2 ? -10 : 0;
    const fixtures::KernelBody p = fixtures::make_block(100, 90, 10, fixtures::kMillimetre, under);
    plate = p.body;
    top = p.face("top");
    int surf = 0;
    if (kind == 0) {
      surf = Plane({0, 0.02, 0.01}, {0, 1, 0});
      EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.03, 0.1}}, &sheet), 0);
    } else if (kind == 1) {
      const VX_CYL_sf_s c{VX_AXIS2_sf_s{{0.03, 0.03, 0.01}, {0, 0, 1}, {1, 0, 0}}, 0.01};
      EXPECT_EQ(VX_CYL_create(&c, &surf), 0);
      EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 2 * M_PI, 0.02}}, &sheet), 0);
    } else {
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
      EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &sheet), 0);
      reversed = true;  // its normal faces -y, away from the ball
    }
    VX_ENTITY_delete(1, &surf);
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
    wall = n == 1 ? faces[0] : 0;
    VX_MEMORY_free(faces);
  }
};

// Sewn between limit planes into a plate and a sheet wall, the blend is one
// body of a solid and a sheet: the material between the ball, the plate and
// the wall is the plate's between the limits, the wall is cut back to the
// blend there and stays whole past them. The plane's faces add up to the
// closed form (the plate's top loses the strip under the round, the wall's
// strip below it bounds the solid now); the tube keeps half its ring; the
// B-surface's round grows with the limits' distance.
TEST(KernelBlendSolids, LimitPlanesJoinASolidAndASheetWall) {
  const int entities = Entities();
  const struct {
    const char* name;
    int kind;
    double limits[2];
    VX_VECTOR_s past;  // on the wall past the limits, at the plate
  } cases[] = {
      {"plane", 0, {0.04, 0.06}, {0.03, 0.02, 0.01}},
      {"cylinder", 1, {0.03, 0}, {0.02, 0.03, 0.01}},
      {"B-surface, 40 mm", 2, {0.03, 0.07}, {0.02, 0, 0}},
      {"B-surface, 60 mm", 2, {0.02, 0.08}, {0.01, 0, 0}},
  };
  double bent[2] = {0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SheetOnPlate w(c.kind);
    const double areas[2] = {2 * (0.1 * 0.09 + 0.1 * 0.01 + 0.09 * 0.01), fx::Amount(w.sheet)};
    int planes[2] = {Plane({c.limits[0], 0, 0}, {1, 0, 0}), c.limits[1] ? Plane({c.limits[1], 0, 0}, {-1, 0, 0}) : 0};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.have_limit_planes = true;
    o.limit_planes[0] = planes[0];
    o.limit_planes[1] = planes[1];
    fx::Made m;
    const int left = w.top, right = w.wall;
    ASSERT_EQ(VX_FACE_make_blend(1, &left, 1, &right, false, w.reversed, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                                 &m.blends, &m.walls, &m.ribs, &m.fault),
              0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    const int body = m.sheets[0];
    EXPECT_TRUE(body == w.plate || body == w.sheet);
    EXPECT_FALSE(Alive(body == w.plate ? w.sheet : w.plate));
    EXPECT_EQ(fixtures::check_body(body), "");
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, VX_BODY_type_general_c);
    const double length = c.limits[1] - c.limits[0];
    if (c.kind == 0) {
      EXPECT_NEAR(m.area(), M_PI / 2 * kR * length, 1e-6 * kR * length);
      int n = 0, *faces = nullptr;
      ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
      double total = 0;
      for (int i = 0; i < n; ++i) total += fx::Amount(faces[i]);
      VX_MEMORY_free(faces);
      EXPECT_NEAR(total, areas[0] + areas[1] - kR * length + m.area() + 2 * kSpandrel, 1e-9);
      // The wall's strip below the round is a face of its own (the solid's).
      const int strip = FaceAt(body, {0.05, 0.02, 0.012});
      EXPECT_NEAR(fx::Amount(strip), kR * length, 1e-9);
      EXPECT_NE(FaceAt(body, {0.05, 0.02, 0.03}), strip);
    } else if (c.kind == 1) {
      const double R = 0.01;
      EXPECT_NEAR(m.area(), 0.5 * (M_PI * M_PI * kR * (R + kR) - 2 * M_PI * kR * kR), 1e-3 * kR * R);
    } else {
      bent[c.limits[0] < 0.025] = m.area();
    }
    // Past the limits the wall still stands on the plate.
    EXPECT_LT(fx::RangeTo(body, c.past), 1e-7);
    const std::vector<int> from(m.walls[0].topols, m.walls[0].topols + m.walls[0].n_topols);
    EXPECT_EQ(from.size(), 2u);
    int kill[3] = {body, planes[0], planes[1]};
    VX_ENTITY_delete(c.limits[1] ? 3 : 2, kill);
    fixtures::delete_kernel_bodies(0);
  }
  EXPECT_NEAR(bent[0] / bent[1], 40.0 / 60.0, 2e-3);
  EXPECT_EQ(Entities(), entities);
}

}  // namespace blend_solids
