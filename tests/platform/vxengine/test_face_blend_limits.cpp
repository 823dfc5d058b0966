// The kernel's rolling-ball sheet cut to its contact runs, by limit planes,
// caps and limit topologies; its ribs; the faults that leave all as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "face_blend_fixture.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_wire.h"

namespace blend_limits {

namespace fx = face_blend_fixture;

constexpr double kMm = 0.001, kR = 0.005;

// A plane (origin, normal, reference direction) as a surface.
int Plane(VX_VECTOR_s origin, VX_VECTOR_s normal, VX_VECTOR_s ref) {
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{origin, normal, ref}};
  int surf = 0;
  EXPECT_EQ(VX_PLANE_create(&p, &surf), 0);
  return surf;
}

// A sheet of one face on the plane over the box.
int PlaneSheet(VX_VECTOR_s origin, VX_VECTOR_s normal, VX_VECTOR_s ref, VX_UVBOX_s box, int* face) {
  int surf = Plane(origin, normal, ref);
  int sheet = 0;
  EXPECT_EQ(VX_SURF_make_sheet_body(surf, box, &sheet), 0);
  VX_ENTITY_delete(1, &surf);
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  *face = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return sheet;
}

int block_partition(int body) {
  int partition = 0;
  EXPECT_EQ(VX_ENTITY_ask_partition(body, &partition), 0);
  return partition;
}

int Blend(int left, int right, bool lr, bool rr, const VX_FACE_make_blend_o_s& o, fx::Made* m) {
  return VX_FACE_make_blend(1, &left, 1, &right, lr, rr, &o, &m->n_sheets, &m->sheets, &m->n_blends, &m->blends,
                            &m->walls, &m->ribs, &m->fault);
}

// A plate 100 mm along x and a wall standing on it along y = 0 from x = 20
// to 80 mm: the sheet alone runs along the shorter or the longer contact,
// or the shorter and on by the run-out length.
TEST(KernelBlendLimits, SheetAloneToTheShorterOrLongerContact) {
  const struct {
    int trim;
    double runout_angle;  // 0: no runout
    double length;
  } cases[] = {{VX_blend_trim_short_c, 0, 0.06},
               {VX_blend_trim_long_c, 0, 0.1},
               {VX_blend_trim_short_c, std::atan(0.5), 0.08}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trim << " " << c.runout_angle);
    int plate = 0, wall = 0;
    const int plate_sheet = PlaneSheet({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 0.1, 0.06}}, &plate);
    const int wall_sheet = PlaneSheet({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {{0.02, 0, 0.08, 0.04}}, &wall);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.walls = VX_blend_walls_unattached_c;
    o.trim = c.trim;
    if (c.runout_angle > 0) {
      o.runout = VX_blend_runout_c;
      o.runout_angle = c.runout_angle;
    }
    fx::Made m;
    ASSERT_EQ(Blend(plate, wall, false, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    // The run ends are found to the walls' edge tolerances.
    EXPECT_NEAR(m.area(), M_PI / 2 * kR * c.length, 1e-5 * kR * c.length);
    // The face comes from both walls.
    ASSERT_NE(m.walls, nullptr);
    EXPECT_EQ(m.walls[0].n_topols, 2);
    int kill[3] = {m.sheets[0], plate_sheet, wall_sheet};
    EXPECT_EQ(VX_ENTITY_delete(3, kill), 0);
  }
}

// The block's blend sheet alone between limits: planes keep their normal's
// side, a cap its own (or the other, reversed), a limit topology the piece
// at the sheet's middle.
TEST(KernelBlendLimits, LimitsCutTheSheet) {
  int plane_a = Plane({0.03, 0, 0}, {1, 0, 0}, {0, 1, 0});
  int plane_b = Plane({0.08, 0, 0}, {-1, 0, 0}, {0, 1, 0});
  int cap_face = 0, cut_face = 0;
  const int cap_sheet = PlaneSheet({0.07, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{-0.01, -0.05, 0.07, 0.05}}, &cap_face);
  int cut_sheet = PlaneSheet({0.02, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{-0.01, -0.05, 0.07, 0.05}}, &cut_face);
  // The round's section at x = 20 mm, an arc about (20, 5, 35) from the top
  // to the front: an edge on the blend.
  int arc = 0, wire = 0, *wire_edges = nullptr;
  const VX_CIRCLE_sf_s circle{VX_AXIS2_sf_s{{0.02, 0.005, 0.035}, {1, 0, 0}, {0, 0, 1}}, kR};
  ASSERT_EQ(VX_CIRCLE_create(&circle, &arc), 0);
  const VX_INTERVAL_s quarter{0.0, M_PI / 2};
  ASSERT_EQ(VX_CURVE_make_wire_body_2(1, &arc, &quarter, 0.0, &wire, &wire_edges), 0);
  int arc_edge = wire_edges[0];
  VX_MEMORY_free(wire_edges);
  char reverse[1] = {1}, keep[1] = {0};
  const struct {
    const char* name;
    std::function<void(VX_FACE_make_blend_o_s&)> set;
    double length;
    int steps = 1;  // sewn: the limits the round ends on inside the block
  } cases[] = {
      {"one plane", [&](VX_FACE_make_blend_o_s& o) { o.have_limit_planes = true, o.limit_planes[0] = plane_a; },
       0.07},
      {"two planes",
       [&](VX_FACE_make_blend_o_s& o) {
         o.have_limit_planes = true, o.limit_planes[0] = plane_a, o.limit_planes[1] = plane_b;
       },
       0.05, 2},
      {"cap reversed", [&](VX_FACE_make_blend_o_s& o) { o.n_caps = 1, o.caps = &cap_face, o.reverse_caps = reverse; },
       0.07},
      {"cap", [&](VX_FACE_make_blend_o_s& o) { o.n_caps = 1, o.caps = &cap_face, o.reverse_caps = keep; }, 0.03},
      {"topology", [&](VX_FACE_make_blend_o_s& o) { o.n_limit_topols = 1, o.limit_topols = &cut_sheet; }, 0.08},
      {"edge", [&](VX_FACE_make_blend_o_s& o) { o.n_limit_topols = 1, o.limit_topols = &arc_edge; }, 0.08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top"), front = block.face("front");
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.walls = VX_blend_walls_unattached_c;
    c.set(o);
    fx::Made m;
    ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_NEAR(m.area(), M_PI / 2 * kR * c.length, 1e-6 * kR * c.length);
    EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
    // Sewn into the block, planes and caps keep the round on their kept
    // sides and the sharp edge elsewhere, a limit topology the round's
    // piece at the middle.
    o.walls = VX_blend_walls_attach_c;
    fx::Made sewn;
    {
      ASSERT_EQ(Blend(top, front, true, true, o, &sewn), 0);
      ASSERT_EQ(sewn.fault.fault, VX_fxf_fault_no_fault_c);
      EXPECT_NEAR(sewn.area(), M_PI / 2 * kR * c.length, 1e-6 * kR * c.length);
      EXPECT_NEAR(fx::Amount(block.body), 0.1 * 0.06 * 0.04 - (1 - M_PI / 4) * kR * kR * c.length, 1e-12);
      EXPECT_EQ(fixtures::check_body(block.body), "");
      int n_faces = 0, *faces = nullptr;
      ASSERT_EQ(VX_BODY_ask_faces(block.body, &n_faces, &faces), 0);
      VX_MEMORY_free(faces);
      // The six walls, the round and the step at each limit it ends on.
      EXPECT_EQ(n_faces, 7 + c.steps);
    }
    fixtures::delete_kernel_bodies(0);
  }
  int kill[6] = {plane_a, plane_b, cap_sheet, cut_sheet, wire, arc};
  EXPECT_EQ(VX_ENTITY_delete(6, kill), 0);
}

// A plate and a wall sheet standing on it (100 by 60 and 100 by 40 mm)
// blended with the walls attached: the round ends where the walls do, and
// between limit planes, within them the round and the walls cut back to
// it, beyond them the walls as they were, all one sheet; a limit topology
// the same, on its side at the round's middle.
TEST(KernelBlendLimits, LimitsOnAttachedSheetWalls) {
  int plane_a = Plane({0.03, 0, 0}, {1, 0, 0}, {0, 1, 0});
  int plane_b = Plane({0.08, 0, 0}, {-1, 0, 0}, {0, 1, 0});
  const struct {
    const char* name;
    int planes[2];
    double length;
  } cases[] = {{"none", {0, 0}, 0.1}, {"one plane", {plane_a, 0}, 0.07}, {"two planes", {plane_a, plane_b}, 0.05}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int plate = 0, wall = 0;
    PlaneSheet({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 0.1, 0.06}}, &plate);
    PlaneSheet({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {{0, 0, 0.1, 0.04}}, &wall);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.have_limit_planes = c.planes[0] != 0;
    o.limit_planes[0] = c.planes[0];
    o.limit_planes[1] = c.planes[1];
    fx::Made m;
    ASSERT_EQ(Blend(plate, wall, false, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_NEAR(m.area(), M_PI / 2 * kR * c.length, 1e-6 * kR * c.length);
    // The walls lose a strip of the radius each along the round.
    EXPECT_NEAR(fx::Amount(m.sheets[0]), 0.006 + 0.004 - 2 * kR * c.length + M_PI / 2 * kR * c.length, 1e-9);
    EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
    int n_faces = 0, *faces = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(m.sheets[0], &n_faces, &faces), 0);
    VX_MEMORY_free(faces);
    EXPECT_EQ(n_faces, 3);  // the plate, the wall, the round
    // The round comes from both walls.
    ASSERT_NE(m.walls, nullptr);
    EXPECT_EQ(m.walls[0].n_topols, 2);
    // Beyond the limit the walls still meet at the corner.
    if (c.planes[0]) {
      EXPECT_LT(fx::RangeTo(m.sheets[0], {0.01, 0, 0}), 1e-7);
    }
    EXPECT_NEAR(fx::RangeTo(m.sheets[0], {0.05, 0, 0}), kR * (std::sqrt(2.0) - 1), 1e-7);
    fixtures::delete_kernel_bodies(0);
    int kill[1] = {m.sheets[0]};
    EXPECT_EQ(VX_ENTITY_delete(1, kill), 0);
  }
  {
    // A sheet across the walls at x 20: the side at the round's middle
    // keeps the round, the other keeps the corner.
    int plate = 0, wall = 0, cut = 0;
    PlaneSheet({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 0.1, 0.06}}, &plate);
    PlaneSheet({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {{0, 0, 0.1, 0.04}}, &wall);
    int cut_sheet = PlaneSheet({0.02, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{-0.01, -0.05, 0.07, 0.05}}, &cut);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.n_limit_topols = 1;
    o.limit_topols = &cut_sheet;
    fx::Made m;
    ASSERT_EQ(Blend(plate, wall, false, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_NEAR(m.area(), M_PI / 2 * kR * 0.08, 1e-6 * kR * 0.08);
    EXPECT_NEAR(fx::Amount(m.sheets[0]), 0.006 + 0.004 - 2 * kR * 0.08 + M_PI / 2 * kR * 0.08, 1e-9);
    EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
    EXPECT_LT(fx::RangeTo(m.sheets[0], {0.01, 0, 0}), 1e-7);
    EXPECT_NEAR(fx::RangeTo(m.sheets[0], {0.05, 0, 0}), kR * (std::sqrt(2.0) - 1), 1e-7);
    fixtures::delete_kernel_bodies(0);
    int kill[2] = {m.sheets[0], cut_sheet};
    EXPECT_EQ(VX_ENTITY_delete(2, kill), 0);
  }
  int kill[2] = {plane_a, plane_b};
  EXPECT_EQ(VX_ENTITY_delete(2, kill), 0);
}

// The only face of a sheet.
int OnlyFace(int sheet) {
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  const int f = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return f;
}

// A floor with a plane wall sheet along y = 0 standing on it: a plane, the
// inside of a cylinder of 50 mm along x (meeting the wall 10 mm up), or a
// plane wall bent in (y, z) as a B-surface on a plane floor.
struct WallOnFloor {
  int floor_sheet = 0, wall_sheet = 0, floor = 0, wall = 0;
  bool floor_reversed = false;
  explicit WallOnFloor(int kind) {
    int surf = 0;
    if (kind == 1) {
      const VX_CYL_sf_s c{VX_AXIS2_sf_s{{0, 0.03, 0.05}, {1, 0, 0}, {0, 0, -1}}, 0.05};
      EXPECT_EQ(VX_CYL_create(&c, &surf), 0);
      EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{-1.0, 0.0, 1.0, 0.1}}, &floor_sheet), 0);
      VX_ENTITY_delete(1, &surf);
      floor = OnlyFace(floor_sheet);
      floor_reversed = true;
    } else {
      floor_sheet = PlaneSheet({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 0.1, 0.06}}, &floor);
    }
    if (kind != 2) {
      wall_sheet = PlaneSheet({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {{0, 0, 0.1, 0.04}}, &wall);
      return;
    }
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
    wall = OnlyFace(wall_sheet);
  }
};

// A limit topology on attached plane, cylinder and B-surface walls: a
// sheet across the walls at x 20 keeps the round on the side of its middle
// (four fifths of the whole round: the walls run alike along x), beyond it
// the walls meet at their corner as they did; a sheet the round does not
// cross is the fault limit and changes nothing.
TEST(KernelBlendLimits, LimitTopologyOnAttachedSheetWallsOfEachSurface) {
  const struct {
    const char* name;
    int kind;
    VX_VECTOR_s corner;  // where floor and wall meet, past the cut
  } cases[] = {{"plane", 0, {0.01, 0, 0}}, {"cylinder", 1, {0.01, 0, 0.01}}, {"B-surface", 2, {0.01, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    double whole = 0;
    {
      WallOnFloor walls(c.kind);
      fx::Made m;
      ASSERT_EQ(Blend(walls.floor, walls.wall, walls.floor_reversed, true, o, &m), 0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      whole = m.area();
      EXPECT_GT(whole, 0.0);
      int kill[1] = {m.sheets[0]};
      EXPECT_EQ(VX_ENTITY_delete(1, kill), 0);
    }
    for (const double x : {0.02, 0.2}) {
      WallOnFloor walls(c.kind);
      int cut = 0;
      int cut_sheet = PlaneSheet({x, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{-0.01, -0.05, 0.07, 0.05}}, &cut);
      o.n_limit_topols = 1;
      o.limit_topols = &cut_sheet;
      const double floor_area = fx::Amount(walls.floor_sheet);
      fx::Made m;
      ASSERT_EQ(Blend(walls.floor, walls.wall, walls.floor_reversed, true, o, &m), 0);
      o.n_limit_topols = 0;
      o.limit_topols = nullptr;
      if (x > 0.1) {
        EXPECT_EQ(m.fault.fault, VX_fxf_fault_limit_c);
        EXPECT_EQ(m.n_sheets, 0);
        EXPECT_EQ(fx::Amount(walls.floor_sheet), floor_area);
        int kill[3] = {walls.floor_sheet, walls.wall_sheet, cut_sheet};
        EXPECT_EQ(VX_ENTITY_delete(3, kill), 0);
        continue;
      }
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      EXPECT_NEAR(m.area(), 0.8 * whole, 2e-3 * whole);
      EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
      EXPECT_LT(fx::RangeTo(m.sheets[0], c.corner), 1e-7);
      EXPECT_GT(fx::RangeTo(m.sheets[0], {0.05, c.corner.y, c.corner.z}), 0.1 * kR);
      int kill[2] = {m.sheets[0], cut_sheet};
      EXPECT_EQ(VX_ENTITY_delete(2, kill), 0);
    }
  }
  fixtures::delete_kernel_bodies(0);
}

// Ribs along the block's blend: at the asked fractions of the spine, their
// centres on the centre line, their sections quarter circles.
TEST(KernelBlendLimits, RibsAlongTheBlend) {
  const struct {
    VX_blend_rib_control_s control;
    std::vector<double> at;
  } cases[] = {{{VX_blend_rib_count_c, 5, 1, 1, 0.0}, {0, 0.25, 0.5, 0.75, 1}},
               {{VX_blend_rib_count_c, 3, 0, 1, 0.0}, {0.25, 0.5, 0.75}},
               {{VX_blend_rib_spacing_c, 0, 1, 0, 0.025}, {0, 0.25, 0.5, 0.75, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.size());
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int top = block.face("top"), front = block.face("front");
    int spine = fx::Segment({0, 0, 0.04}, {0.1, 0, 0.04});
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.spine = spine;
    o.xsection = VX_blend_xsection_spine_c;
    o.rib_control = c.control;
    fx::Made m;
    ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.ribs.n_ribs, static_cast<int>(c.at.size()));
    for (int i = 0; i < m.ribs.n_ribs; ++i) {
      EXPECT_NEAR(m.ribs.parameters[i], c.at[i], 1e-6);
      const VX_VECTOR_s centre = m.ribs.centres[i];
      EXPECT_NEAR(centre.x, 0.1 * c.at[i], 1e-6);
      EXPECT_NEAR(centre.y, kR, 1e-9);
      EXPECT_NEAR(centre.z, 0.04 - kR, 1e-9);
      if (!c.control.int_3) {
        EXPECT_EQ(m.ribs.curves[i], 0);
        continue;
      }
      double length = 0;
      VX_INTERVAL_s range{};
      ASSERT_EQ(VX_CURVE_ask_interval(m.ribs.curves[i], &range), 0);
      ASSERT_EQ(VX_CURVE_find_length(m.ribs.curves[i], range, &length), 0);
      EXPECT_NEAR(length, M_PI / 2 * kR, 1e-8);
    }
    VX_ENTITY_delete(1, &spine);
    fixtures::delete_kernel_bodies(0);
  }
}

// Faults: the block (or a hole in a cylinder) is as it was and nothing is
// handed back.
TEST(KernelBlendLimits, FaultsChangeNothing) {
  const fx::Linear zero_law(0.0, 0.0);
  const fx::Linear five_to_ten(5 * kMm, 10 * kMm);
  int far_spine = fx::Segment({0.3, 0, 0.04}, {0.4, 0, 0.04});
  int plane_past = Plane({0.2, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const struct {
    const char* name;
    bool hole;
    std::function<void(VX_FACE_make_blend_o_s&)> set;
    int fault;
    std::vector<double> values = {};  // the first fault values, when checked
  } cases[] = {
      {"size at the tolerance", false,
       [](VX_FACE_make_blend_o_s& o) {
         o.size = VX_blend_size_set_c, o.shape = VX_blend_shape_constant_c, o.constant_size = 1e-6;
       },
       VX_fxf_fault_small_c},
      {"law without a spine", false,
       [&](VX_FACE_make_blend_o_s& o) {
         o.size = VX_blend_size_set_c, o.shape = VX_blend_shape_law_c, o.size_laws[0] = five_to_ten.law;
       },
       VX_fxf_fault_bad_spine_c},
      {"spine away from the walls", false,
       [&](VX_FACE_make_blend_o_s& o) { o.spine = far_spine, o.xsection = VX_blend_xsection_spine_c; },
       VX_fxf_fault_bad_spine_c},
      {"rho past 1", false, [](VX_FACE_make_blend_o_s& o) { o.rho = 1.5; }, VX_fxf_fault_rho_value_c},
      {"middle radius 0", false,
       [&](VX_FACE_make_blend_o_s& o) {
         o.centre_radius = VX_blend_centre_radius_law_c, o.centre_radius_law = zero_law.law, o.spine = far_spine;
       },
       VX_fxf_fault_range_c},
      {"one rib with its ends", false,
       [](VX_FACE_make_blend_o_s& o) { o.rib_control = {VX_blend_rib_count_c, 1, 1, 0, 0.0}; },
       VX_fxf_fault_bad_ribs_c},
      {"limit plane past the sheet", false,
       [&](VX_FACE_make_blend_o_s& o) {
         o.walls = VX_blend_walls_unattached_c, o.have_limit_planes = true, o.limit_planes[0] = plane_past;
       },
       VX_fxf_fault_limit_c},
      {"limit plane past the sewn blend", false,
       [&](VX_FACE_make_blend_o_s& o) { o.have_limit_planes = true, o.limit_planes[0] = plane_past; },
       VX_fxf_fault_limit_c},
      {"ball too large for the front", false,
       [](VX_FACE_make_blend_o_s& o) {
         o.size = VX_blend_size_set_c, o.left_size = o.right_size = 50 * kMm;
         o.xsection = VX_blend_xsection_spine_c;
       },
       VX_fxf_fault_large_c},
      {"centre line in a hole tighter than the ball", true,
       [](VX_FACE_make_blend_o_s& o) { o.radius = 6 * kMm, o.xsection = VX_blend_xsection_spine_c; },
       VX_fxf_fault_self_int_c, {6 * kMm, 4 * kMm}},
      {"hole wall tighter than the ball", true,
       [](VX_FACE_make_blend_o_s& o) { o.radius = 12 * kMm, o.xsection = VX_blend_xsection_spine_c; },
       VX_fxf_fault_curved_c, {12 * kMm, 10 * kMm}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody body = c.hole ? fixtures::make_cylinder(10, 20) : fixtures::make_block(100, 60, 40);
    const int left = c.hole ? body.face("side") : body.face("top");
    const int right = c.hole ? body.face("bottom") : body.face("front");
    const double volume = fx::Amount(body.body);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    c.set(o);
    fx::Made m;
    const int entities = VXP_entity_count();
    ASSERT_EQ(Blend(left, right, true, true, o, &m), 0);
    EXPECT_EQ(VXP_entity_count(), entities);
    EXPECT_EQ(m.fault.fault, c.fault);
    ASSERT_GE(m.fault.n_values, static_cast<int>(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(m.fault.values[i], c.values[i], 1e-6) << i;
    EXPECT_EQ(m.n_sheets, 0);
    EXPECT_EQ(m.n_blends, 0);
    EXPECT_EQ(fx::Amount(body.body), volume);
    int n = 0;
    int* faces = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(body.body, &n, &faces), 0);
    EXPECT_EQ(n, c.hole ? 3 : 6);
    VX_MEMORY_free(faces);
    fixtures::delete_kernel_bodies(0);
  }
  // Tokens out of their domain are bad values.
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  for (auto bad : std::vector<std::function<void(VX_FACE_make_blend_o_s&)>>{
           [](VX_FACE_make_blend_o_s& o) { o.xsection = 1; }, [](VX_FACE_make_blend_o_s& o) { o.shape = 5; },
           [](VX_FACE_make_blend_o_s& o) { o.size = VX_blend_size_set_c, o.shape = 5; },
           [](VX_FACE_make_blend_o_s& o) { o.runout = VX_blend_runout_c, o.runout_angle = 2.0; },
           [](VX_FACE_make_blend_o_s& o) { o.n_caps = 1; }}) {
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    bad(o);
    fx::Made m;
    EXPECT_EQ(Blend(block.face("top"), block.face("front"), true, true, o, &m), VX_ERROR_bad_value);
  }
  // Walls of two partitions.
  {
    const fixtures::KernelBody other = fixtures::make_block(100, 60, 40);
    int partition = 0;
    ASSERT_EQ(VXP_partition_create(&partition), 0);
    ASSERT_EQ(VX_BODY_change_partition(other.body, partition), 0);
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    fx::Made m;
    EXPECT_EQ(Blend(block.face("top"), other.face("front"), true, true, o, &m), VX_ERROR_partition_mismatch);
    EXPECT_EQ(m.n_sheets, 0);
    ASSERT_EQ(VX_BODY_change_partition(other.body, block_partition(block.body)), 0);
    EXPECT_EQ(VXP_partition_delete(partition, block_partition(block.body)), 0);
  }
  fixtures::delete_kernel_bodies(0);
  int kill[2] = {far_spine, plane_past};
  EXPECT_EQ(VX_ENTITY_delete(2, kill), 0);
}

// A spine that runs along the block's edge and back: the sheet is made, but
// its sections far apart along the spine lie on one another, and the fault
// lists its faces.
TEST(KernelBlendLimits, SheetThatMeetsItselfIsListed) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  double v[9] = {0.01, 0, 0.04, 0.09, 0, 0.04, 0.02, 0, 0.04};
  int mult[3] = {2, 1, 2};
  double knots[3] = {0.0, 0.5, 1.0};
  VX_BCURVE_sf_s sf{1, 3, 3, false, v, VX_BCURVE_form_unset_c, 3, mult, knots, VX_knot_unset_c, false, false,
                    VX_self_int_unset_c};
  int spine = 0;
  ASSERT_EQ(VX_BCURVE_create(&sf, &spine), 0);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = kR;
  o.spine = spine;
  o.xsection = VX_blend_xsection_spine_c;
  o.walls = VX_blend_walls_unattached_c;
  o.trim = VX_blend_trim_long_c;
  fx::Made m;
  ASSERT_EQ(Blend(block.face("top"), block.face("front"), true, true, o, &m), 0);
  EXPECT_EQ(m.fault.fault, VX_fxf_fault_self_faces_c);
  ASSERT_EQ(m.n_sheets, 1);
  const std::vector<int> faces = m.faces();
  EXPECT_EQ(std::vector<int>(m.fault.entities, m.fault.entities + m.fault.n_entities), faces);
  EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  VX_ENTITY_delete(1, &spine);
  fixtures::delete_kernel_bodies(0);
}

// A given partition takes the sheet, its faces and rib curves, and the
// current partition stays; sewn walls cannot move there, and a tag that is
// no partition is refused.
TEST(KernelBlendLimits, TheSheetGoesIntoTheGivenPartition) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), front = block.face("front"), home = block_partition(block.body);
  const int current = VXP_ask_current_partition();
  int preview = 0;
  ASSERT_EQ(VXP_partition_create(&preview), 0);
  ASSERT_EQ(VXP_ask_current_partition(), current);
  const double volume = fx::Amount(block.body);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  EXPECT_EQ(o.partition, 0);
  o.radius = kR;
  o.walls = VX_blend_walls_unattached_c;
  o.partition = preview;
  o.rib_control = {VX_blend_rib_count_c, 3, 1, 1, 0.0};
  {
    fx::Made m;
    ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(block_partition(m.sheets[0]), preview);
    for (int i = 0; i < m.n_blends; ++i) EXPECT_EQ(block_partition(m.blends[i]), preview);
    ASSERT_EQ(m.ribs.n_ribs, 3);
    for (int i = 0; i < m.ribs.n_ribs; ++i) EXPECT_EQ(block_partition(m.ribs.curves[i]), preview);
    EXPECT_EQ(block_partition(block.body), home);
    EXPECT_EQ(block_partition(top), home);
    EXPECT_EQ(VXP_ask_current_partition(), current);
    EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  }
  const struct {
    int walls, partition, code;
  } refused[] = {{VX_blend_walls_attach_c, preview, VX_ERROR_partition_mismatch},
                 {VX_blend_walls_unattached_c, top, VX_ERROR_wrong_class},
                 {VX_blend_walls_unattached_c, 987654, VX_ERROR_not_an_entity}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.code);
    o.walls = c.walls;
    o.partition = c.partition;
    o.rib_control = {VX_blend_rib_none_c, 0, 0, 0, 0.0};
    fx::Made m;
    EXPECT_EQ(Blend(top, front, true, true, o, &m), c.code);
    EXPECT_EQ(m.n_sheets, 0);
    EXPECT_EQ(fx::Amount(block.body), volume);
  }
  // Sewn walls may name their own partition.
  o.walls = VX_blend_walls_attach_c;
  o.partition = home;
  fx::Made m;
  ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
  EXPECT_EQ(m.sheets[0], block.body);
  EXPECT_LT(fx::Amount(block.body), volume);
  EXPECT_EQ(VXP_partition_delete(preview, home), 0);
  fixtures::delete_kernel_bodies(0);
}

// The block's top and front cut at x = 30 mm, the blend between their first
// parts alone: their faces do not close the sheet off at x 30 (the walls
// run on in their body). By default that is the fault range; with 24091 the
// sheet ends where the shorter contact run does, over x 0 to 30.
TEST(KernelBlendLimits, WallsEndingInsideTheirBodyEndTheSheetWithTheEndSetting) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const VX_LINE_sf_s across[2] = {{{0.03, 0, 0.04}, {0, 1, 0}}, {{0.03, 0, 0}, {0, 0, 1}}};
  const int faces[2] = {block.face("top"), block.face("front")};
  for (int k = 0; k < 2; ++k) {
    int line = 0, n = 0, *edges = nullptr;
    ASSERT_EQ(VX_LINE_create(&across[k], &line), 0);
    ASSERT_EQ(VX_FACE_imprint_curve(faces[k], line, VX_INTERVAL_s{0.0, k == 0 ? 0.06 : 0.04}, &n, &edges), 0);
    VX_MEMORY_free(edges);
    VX_ENTITY_delete(1, &line);
  }
  auto face_at = [&](VX_VECTOR_s p) {
    int result = 0;
    VX_range_1_r_s range{};
    EXPECT_EQ(VX_TOPOL_range_vector(block.body, &p, nullptr, &result, &range), 0);
    return range.end.entity;
  };
  const int top = face_at({0.01, 0.03, 0.04}), front = face_at({0.01, 0, 0.02});
  ASSERT_NE(top, face_at({0.06, 0.03, 0.04}));
  const double volume = fx::Amount(block.body);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = kR;
  o.walls = VX_blend_walls_unattached_c;
  {
    fx::Made m;
    ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
    EXPECT_EQ(m.fault.fault, VX_fxf_fault_range_c);
    EXPECT_EQ(m.n_sheets, 0);
  }
  o.end_mode = 24091;
  fx::Made m;
  ASSERT_EQ(Blend(top, front, true, true, o, &m), 0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_NEAR(m.area(), M_PI / 2 * kR * 0.03, 1e-8);
  for (int f : m.faces()) {
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
    EXPECT_NEAR(box.coord[0], 0, 1e-6);
    EXPECT_NEAR(box.coord[3], 0.03, 1e-6);
    EXPECT_NEAR(fx::RangeTo(f, {0.015, kR, 0.04 - kR}), kR, 1e-9);
  }
  EXPECT_EQ(fx::Amount(block.body), volume);
  EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_limits
