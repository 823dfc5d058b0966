// The kernel's mitered blend sewn into walls of several bodies: two blocks
// side by side, a block standing apart on a plate (its front planar or a
// B-surface), a sheet wall standing on a plate.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"
#include "vxengine/vx_platform.h"

namespace blend_miters_solids {

namespace fx = face_blend_fixture;
using fx::FaceAt;
using fx::Entities;
using fx::Alive;

constexpr double kMm = 0.001, kR = 5 * kMm;
const double kSpandrel = (1 - M_PI / 4) * kR * kR;
// The spandrel's centroid from either wall.
const double kCentroid = kR * (10 - 3 * M_PI) / (3 * (4 - M_PI));

int Plane(VX_VECTOR_s origin, VX_VECTOR_s normal) {
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{origin, normal, {0, 0, 1}}};
  int surf = 0;
  EXPECT_EQ(VX_PLANE_create(&p, &surf), 0);
  return surf;
}

int Blend(const std::vector<int>& left, const std::vector<int>& right, bool reversed,
          const VX_FACE_make_blend_o_s& o, fx::Made* m) {
  return VX_FACE_make_blend(int(left.size()), left.data(), int(right.size()), right.data(), reversed, reversed, &o,
                            &m->n_sheets, &m->sheets, &m->n_blends, &m->blends, &m->walls, &m->ribs, &m->fault);
}

// The edges of the blend entities that a wall edge is the source of: the
// miter edges, with their lengths.
std::vector<double> MiterLengths(const fx::Made& m) {
  std::vector<double> lengths;
  for (int i = 0; i < m.n_blends; ++i) {
    int cls = 0;
    EXPECT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
    if (cls != VX_CLASS_edge || m.walls[i].n_topols != 1) continue;
    int source = 0;
    EXPECT_EQ(VX_ENTITY_ask_class(m.walls[i].topols[0], &source), 0);
    if (source == VX_CLASS_edge) lengths.push_back(fx::Amount(m.blends[i]));
  }
  return lengths;
}

// A quarter of the ellipse in which a plane at 45 degrees to its axis cuts
// a round of radius r.
double QuarterEllipse(double r) {
  constexpr int kN = 20000;
  double length = 0;
  for (int i = 0; i < kN; ++i) {
    const double t = (i + 0.5) * M_PI / 2 / kN;
    length += std::sqrt(2 * r * r * std::sin(t) * std::sin(t) + r * r * std::cos(t) * std::cos(t)) * M_PI / 2 / kN;
  }
  return length;
}

// Blocks A (x 0 to 50 mm) and B (x 50 to 100 mm), 60 x 40 mm, side by side:
// both tops blended to both fronts and B's right, normals reversed (the
// ball inside), mitered round B's corner. The walls close the blend off at
// A's left and B's back: the union loses the spandrels along the front and
// the right, each cut at the plane x + y = 100 mm.
TEST(KernelBlendMitersSolids, TwoBlocksSideBySideAreRoundedAsOne) {
  const int entities = Entities();
  const fixtures::KernelBody a = fixtures::make_block(50, 60, 40);
  fixtures::Placement on;
  on.origin[0] = 50;
  const fixtures::KernelBody b = fixtures::make_block(50, 60, 40, fixtures::kMillimetre, on);
  VX_FACE_make_blend_o_s o;
  VX_FACE_make_blend_o_init(&o);
  o.radius = kR;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(Blend({a.face("top"), b.face("top")}, {a.face("front"), b.face("front"), b.face("right")}, true, o, &m),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], a.body);
  EXPECT_FALSE(Alive(b.body));
  EXPECT_EQ(fixtures::check_body(a.body), "");
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(a.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  const double lengths[2] = {0.1, 0.06};
  const double taken = kSpandrel * (lengths[0] - kCentroid) + kSpandrel * (lengths[1] - kCentroid);
  EXPECT_NEAR(fx::Amount(a.body), 0.1 * 0.06 * 0.04 - taken, 2e-3 * taken);
  // One face per stretch: quarter rounds up to the miter plane.
  ASSERT_EQ(m.faces().size(), 2u);
  const double area = kR * M_PI / 2 * (lengths[0] + lengths[1]) - 2 * kR * kR * (M_PI / 2 - 1);
  EXPECT_NEAR(m.area(), area, 1e-4 * area);
  const std::vector<double> miters = MiterLengths(m);
  ASSERT_EQ(miters.size(), 1u);
  EXPECT_NEAR(miters[0], QuarterEllipse(kR), 1e-4 * kR);
  // The round runs on over A: its section at x 25 mm.
  const double q = std::sqrt(0.5);
  EXPECT_LT(fx::RangeTo(a.body, {0.025, kR - kR * q, 0.04 - kR + kR * q}), 1e-7);
  EXPECT_LT(fx::RangeTo(a.body, {0.1 - kR + kR * q, 0.03, 0.04 - kR + kR * q}), 1e-7);
  EXPECT_GT(fx::RangeTo(a.body, {0.025, 0, 0.04}), 0.2 * kR);
  fixtures::delete_kernel_bodies(0);
  EXPECT_EQ(VXP_entity_count(), entities);
}

// A block of 40 x 30 x 20 mm standing apart on a plate at (30, 15), its
// front (y 15 mm) left planar or put on a bilinear B-surface over the same
// plane. The plate's top is blended to the front and the right, mitered
// round their corner, between limits at x 50 mm and y 30 mm: the spandrels
// along the sides and the corner's pieces under both rounds are added to
// the plate and the block united, as for the walls of one solid.
TEST(KernelBlendMitersSolids, ABlockOnAPlateIsJoinedToItBetweenTheLimits) {
  const int entities = Entities();
  const double r = kR, top = 10 * kMm, q = std::sqrt(0.5);
  double corner = 0;
  constexpr int kN = 20000;
  for (int i = 0; i < kN; ++i) {
    const double t = (i + 0.5) * r / kN;
    corner += (r - std::sqrt(r * r - (r - t) * (r - t))) * 2 * t * r / kN;
  }
  for (const bool bent : {false, true}) {
    SCOPED_TRACE(bent ? "B-surface" : "plane");
    const fixtures::KernelBody plate = fixtures::make_block(100, 60, 10);
    fixtures::Placement on;
    on.origin[0] = 30;
    on.origin[1] = 15;
    on.origin[2] = 10;
    const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
    int front = block.face("front");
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
      front = FaceAt(block.body, {0.05, 0.015, 0.02});
      int now = 0, cls = 0;
      ASSERT_EQ(VX_FACE_ask_surf(front, &now), 0);
      ASSERT_EQ(VX_ENTITY_ask_class(now, &cls), 0);
      ASSERT_EQ(cls, VX_CLASS_bsurf);
    }
    const int right = FaceAt(block.body, {0.07, 0.03, 0.02});
    const double before = fx::Amount(plate.body) + fx::Amount(block.body);
    int planes[2] = {Plane({0.05, 0, 0}, {1, 0, 0}), Plane({0, 0.03, 0}, {0, -1, 0})};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = r;
    o.sharp_edges = 22201;
    o.overflow = 24131;
    o.have_limit_planes = true;
    o.limit_planes[0] = planes[0];
    o.limit_planes[1] = planes[1];
    fx::Made m;
    ASSERT_EQ(Blend({plate.face("top")}, {front, right}, false, o, &m), 0);
    ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    ASSERT_EQ(m.n_sheets, 1);
    EXPECT_EQ(m.sheets[0], plate.body);
    EXPECT_FALSE(Alive(block.body));
    EXPECT_EQ(fixtures::check_body(plate.body), "");
    EXPECT_EQ(m.faces().size(), 2u);
    const double added = kSpandrel * 0.035 + corner;
    EXPECT_NEAR(fx::Amount(plate.body) - before, added, 2e-3 * added);
    EXPECT_EQ(MiterLengths(m).size(), 1u);
    // The rounds along the front and the right, their feet filled; short of
    // the limits the feet stay sharp.
    EXPECT_LT(fx::RangeTo(plate.body, {0.06, 0.015 - r + r * q, top + r - r * q}), 1e-6);
    EXPECT_LT(fx::RangeTo(plate.body, {0.07 + r - r * q, 0.025, top + r - r * q}), 1e-6);
    EXPECT_GT(fx::RangeTo(plate.body, {0.06, 0.015, top}), 0.2 * r);
    EXPECT_LT(fx::RangeTo(plate.body, {0.04, 0.015, top}), 1e-7);
    EXPECT_LT(fx::RangeTo(plate.body, {0.07, 0.04, top}), 1e-7);
    fixtures::delete_kernel_bodies(0);
    VX_ENTITY_delete(2, planes);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}

// The block's front and right as a sheet standing on the plate: the same
// blend makes one body of the plate and the sheet. Its rounds run from the
// limit x 50 mm to the miter plane x + y = 85 mm and from there to y 30 mm;
// the sheet is cut back to the round's contact, the strip below it bounds
// the solid. Limit topologies there (a solid's face across the front, a
// sheet's across the right) keep the same. On a plate too short for the
// right's round the contact runs off it: the fault range, nothing changed.
TEST(KernelBlendMitersSolids, ASheetWallOnAPlateIsMiteredIntoIt) {
  const int entities = Entities();
  const double r = kR, top = 10 * kMm;
  const struct {
    double depth;
    bool topologies;  // limit topologies at x 50 mm (a solid's face) and y 30 mm (a sheet's), else planes
  } cases[] = {{60, false}, {60, true}, {20, false}};
  for (const auto& c : cases) {
    const double depth = c.depth;
    SCOPED_TRACE(testing::Message() << depth << (c.topologies ? ", topologies" : ", planes"));
    const fixtures::KernelBody plate = fixtures::make_block(100, depth, 10);
    fixtures::Placement on;
    on.origin[0] = 30;
    on.origin[1] = 15;
    on.origin[2] = 10;
    const fixtures::KernelBody block = fixtures::make_block(40, 30, 20, fixtures::kMillimetre, on);
    const int faces[2] = {block.face("front"), block.face("right")};
    int sheet = 0;
    ASSERT_EQ(VX_FACE_make_sheet_body(2, faces, &sheet), 0);
    VX_ENTITY_delete(1, &block.body);
    const int front = FaceAt(sheet, {0.05, 0.015, 0.02}), right = FaceAt(sheet, {0.07, 0.03, 0.02});
    int planes[2] = {Plane({0.05, 0, 0}, {1, 0, 0}), Plane({0, 0.03, 0}, {0, -1, 0})};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = r;
    o.sharp_edges = 22201;
    fixtures::Placement at;
    at.origin[0] = 50;
    const fixtures::KernelBody cutter = fixtures::make_block(10, 20, 30, fixtures::kMillimetre, at);
    int cut_surf = Plane({0, 0.03, 0}, {0, 1, 0}), cut_sheet = 0;
    ASSERT_EQ(VX_SURF_make_sheet_body(cut_surf, VX_UVBOX_s{{-0.03, 0.06, 0.03, 0.09}}, &cut_sheet), 0);
    int topols[2] = {cutter.face("left"), FaceAt(cut_sheet, {0.075, 0.03, 0.01})};
    if (c.topologies) {
      o.n_limit_topols = 2;
      o.limit_topols = topols;
    } else {
      o.have_limit_planes = true;
      o.limit_planes[0] = planes[0];
      o.limit_planes[1] = planes[1];
    }
    const double volume = fx::Amount(plate.body);
    const int before = Entities();
    fx::Made m;
    ASSERT_EQ(Blend({plate.face("top")}, {front, right}, false, o, &m), 0);
    if (depth < 30) {
      EXPECT_EQ(m.fault.fault, VX_fxf_fault_range_c);
      EXPECT_EQ(m.n_sheets, 0);
      EXPECT_EQ(Entities(), before);
      EXPECT_EQ(fx::Amount(plate.body), volume);
    } else {
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      ASSERT_EQ(m.n_sheets, 1);
      const int body = m.sheets[0];
      EXPECT_EQ(fixtures::check_body(body), "");
      int type = 0;
      ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
      EXPECT_EQ(type, VX_BODY_type_general_c);
      EXPECT_EQ(m.faces().size(), 2u);
      // Each round r (L pi / 2 + r (pi / 2 - 1)) over its wall contact's
      // length L: 20 and 15 mm.
      const double area = r * (0.035 * M_PI / 2 + 2 * r * (M_PI / 2 - 1));
      EXPECT_NEAR(m.area(), area, 1e-4 * area);
      const std::vector<double> miters = MiterLengths(m);
      ASSERT_EQ(miters.size(), 1u);
      EXPECT_NEAR(miters[0], QuarterEllipse(r), 1e-4 * r);
      // The wall's strip below the round is gone from the sheet.
      EXPECT_LT(fx::RangeTo(body, {0.06, 0.015, top + r}), 1e-7);
      EXPECT_LT(fx::RangeTo(body, {0.04, 0.015, top}), 1e-7);
      const int strip = FaceAt(body, {0.06, 0.015, top + 0.5 * r});
      EXPECT_NE(strip, FaceAt(body, {0.06, 0.015, 0.02}));
    }
    fixtures::delete_kernel_bodies(0);
    for (int b : {plate.body, sheet, cut_sheet, cut_surf})
      if (Alive(b)) VX_ENTITY_delete(1, &b);
    VX_ENTITY_delete(2, planes);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}


// A plate (100 x 90 x 10 mm) with a sheet wall standing on it along
// y = 20 mm, both open at x = 0 and 100 mm. Limit topologies, the face
// x = 20 mm of a solid block and a sheet's face at x = 80 mm, each keep the
// piece at the middle of the blend within the limit planes: the solid's
// face with a plane at 60 mm keeps 20 to 60 mm, the sheet's with a plane at
// 40 mm 40 to 80 mm, the two 20 to 80 mm; one alone leaves the walls' open
// end (the fault range). One body of the solid and the sheet, the round
// between the limits, the corner past them.
TEST(KernelBlendMitersSolids, LimitTopologiesOnASolidAndASheetWall) {
  const int entities = Entities();
  const struct {
    const char* name;
    bool solid_face, sheet_face, planes;
    double from, to;  // the round's stretch
    int fault;
  } cases[] = {
      {"a solid's face", true, false, true, 0.02, 0.06, VX_fxf_fault_no_fault_c},
      {"a sheet's face", false, true, true, 0.04, 0.08, VX_fxf_fault_no_fault_c},
      {"one of each", true, true, false, 0.02, 0.08, VX_fxf_fault_no_fault_c},
      {"a solid's face alone", true, false, false, 0, 0, VX_fxf_fault_range_c},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody plate = fixtures::make_block(100, 90, 10);
    int surf = Plane({0, 0.02, 0.01}, {0, 1, 0}), wall = 0;
    ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.03, 0.1}}, &wall), 0);
    fixtures::Placement at;
    at.origin[0] = 20;
    const fixtures::KernelBody cutter = fixtures::make_block(10, 60, 60, fixtures::kMillimetre, at);
    int sheet_surf = Plane({0.08, 0, 0}, {1, 0, 0}), sheet = 0;
    ASSERT_EQ(VX_SURF_make_sheet_body(sheet_surf, VX_UVBOX_s{{-0.07, -0.07, 0.07, 0.07}}, &sheet), 0);
    std::vector<int> topols;
    if (c.solid_face) topols.push_back(cutter.face("left"));
    if (c.sheet_face) topols.push_back(FaceAt(sheet, {0.08, 0.03, 0.02}));
    const int face = FaceAt(wall, {0.05, 0.02, 0.02});
    // A plane keeps the side of the other limit.
    int planes[2] = {Plane({0.04, 0, 0}, {1, 0, 0}), Plane({0.06, 0, 0}, {-1, 0, 0})};
    VX_FACE_make_blend_o_s o;
    VX_FACE_make_blend_o_init(&o);
    o.radius = kR;
    o.n_limit_topols = int(topols.size());
    o.limit_topols = topols.data();
    o.have_limit_planes = c.planes;
    o.limit_planes[0] = !c.planes ? 0 : c.solid_face ? planes[1] : planes[0];
    const int before = Entities();
    fx::Made m;
    ASSERT_EQ(Blend({plate.face("top")}, {face}, false, o, &m), 0);
    EXPECT_EQ(m.fault.fault, c.fault);
    if (m.fault.fault != VX_fxf_fault_no_fault_c) {
      EXPECT_EQ(m.n_sheets, 0);
      EXPECT_EQ(Entities(), before);
    } else {
      ASSERT_EQ(m.n_sheets, 1);
      const int body = m.sheets[0];
      EXPECT_EQ(fixtures::check_body(body), "");
      int type = 0;
      ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
      EXPECT_EQ(type, VX_BODY_type_general_c);
      const double length = c.to - c.from;
      EXPECT_NEAR(m.area(), M_PI / 2 * kR * length, 1e-6 * kR * length);
      // The round about its axis between the limits; past them the wall
      // still stands on the plate.
      EXPECT_NEAR(fx::RangeTo(body, {0.05, 0.02 + kR, 0.01 + kR}), kR, 1e-7);
      EXPECT_LT(fx::RangeTo(body, {c.from - 0.005, 0.02, 0.01}), 1e-7);
      EXPECT_LT(fx::RangeTo(body, {c.to + 0.005, 0.02, 0.01}), 1e-7);
    }
    fixtures::delete_kernel_bodies(0);
    for (int b : {plate.body, wall, sheet, surf, sheet_surf, planes[0], planes[1]})
      if (Alive(b)) VX_ENTITY_delete(1, &b);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace blend_miters_solids
