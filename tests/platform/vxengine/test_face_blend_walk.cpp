// The kernel's ball walked face by face along a side of several surfaces:
// a floor against a wall that runs flat and then round (a plane, then a
// quarter cylinder tangent to it), the feet handed from face to face.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "face_blend_fixture.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_blend.h"

namespace blend_walk {

namespace fx = face_blend_fixture;
using fx::FaceAt;

constexpr double kMm = 0.001;
constexpr double kR = 30, kW = 40, kH = 30, kBall = 5;  // millimetres

// A planar sheet at z 0 that the wall stands on: from y -40 to the flat
// face at x 30, round the arc by chords just outside it (the wall's foot
// crosses the floor within 0.1 mm of its edge) and back along x 0.
int Floor() {
  std::vector<VX_VECTOR_s> corners{{0, -kW * kMm, 0}, {kR * kMm, -kW * kMm, 0}, {kR * kMm, 0, 0}};
  const int n = 20;
  const double out = kR / std::cos(0.25 * M_PI / n);
  for (int i = 0; i < n; ++i) {
    const double a = 0.5 * M_PI * (i + 0.5) / n;
    corners.push_back({out * std::cos(a) * kMm, out * std::sin(a) * kMm, 0});
  }
  corners.push_back({0, kR * kMm, 0});
  const VX_AXIS2_sf_s plane{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(int(corners.size()), corners.data(), &plane, &sheet), 0);
  return sheet;
}

double Nearest(const std::vector<int>& faces, VX_VECTOR_s p) {
  double d = 1e9;
  for (int f : faces) d = std::min(d, fx::RangeTo(f, p));
  return d;
}

// The ball of 5 rolls on the floor and inside the wall: along the flat the
// quarter cylinder about (25, y, 5), round the arc the torus about the
// circle of radius 25 at height 5; its feet on the floor and on each wall
// face where the ball puts them.
TEST(KernelBlendWalk, AFloorAgainstAFlatThenRoundWall) {
  const fixtures::KernelBody wall = fixtures::make_rounded_sheet(kR, kW, kH);
  const int floor = Floor();
  const int right[2] = {wall.face("flat"), wall.face("round")};
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.walls = VX_blend_walls_unattached_c;
  int floor_faces = 0, *ff = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(floor, &floor_faces, &ff), 0);
  const int left = ff[0];
  VX_MEMORY_free(ff);
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, true, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  EXPECT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  const std::vector<int> faces = m.faces();
  ASSERT_FALSE(faces.empty());
  const double c = kR - kBall, tol = 2e-5;
  for (double y : {-35.0, -20.0, -5.0}) {
    SCOPED_TRACE(y);
    EXPECT_NEAR(Nearest(faces, {c * kMm, y * kMm, kBall * kMm}), kBall * kMm, tol);
    EXPECT_LT(Nearest(faces, {c * kMm, y * kMm, 0}), tol);
    EXPECT_LT(Nearest(faces, {kR * kMm, y * kMm, kBall * kMm}), tol);
  }
  for (double a : {15.0, 45.0, 75.0}) {
    SCOPED_TRACE(a);
    const double ca = std::cos(a * M_PI / 180), sa = std::sin(a * M_PI / 180);
    EXPECT_NEAR(Nearest(faces, {c * ca * kMm, c * sa * kMm, kBall * kMm}), kBall * kMm, tol);
    EXPECT_LT(Nearest(faces, {c * ca * kMm, c * sa * kMm, 0}), tol);
    EXPECT_LT(Nearest(faces, {kR * ca * kMm, kR * sa * kMm, kBall * kMm}), tol);
  }
  // Cut to where the walls end: y -40 and x 0; the quarter cylinder over
  // 40 and the quarter torus round the quarter turn.
  for (int f : faces) {
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
    EXPECT_GT(box.coord[0], -1e-6);
    EXPECT_GT(box.coord[1], -kW * kMm - 1e-6);
  }
  const double torus = M_PI / 2 * kBall * (c * M_PI / 2 + kBall), flat = M_PI / 2 * kBall * kW;
  EXPECT_NEAR(m.area(), (torus + flat) * kMm * kMm, 1e-3 * (torus + flat) * kMm * kMm);
  // Each blend face comes from the floor and the wall faces it touches.
  for (int i = 0; i < m.n_blends; ++i) {
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(m.blends[i], &cls), 0);
    if (cls != VX_CLASS_face) continue;
    const std::vector<int> from(m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
    EXPECT_NE(std::find(from.begin(), from.end(), left), from.end());
  }
  for (int i = 0; i < m.n_sheets; ++i) VX_ENTITY_delete(1, &m.sheets[i]);
  int floor_body = floor;
  VX_ENTITY_delete(1, &floor_body);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// The block with its right front vertical edge rounded (radius 20 mm, the
// kernel's own blend): front, round and right make one side of three
// surfaces.
struct RoundedBlock {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int round = 0;
  RoundedBlock() {
    VX_FACE_make_blend_o_s o{};
    VX_FACE_make_blend_o_init(&o);
    o.radius = 20 * kMm;
    const int right = block.face("right"), front = block.face("front");
    fx::Made m;
    EXPECT_EQ(VX_FACE_make_blend(1, &right, 1, &front, true, true, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                                 &m.blends, &m.walls, &m.ribs, &m.fault),
              0);
    EXPECT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
    const std::vector<int> faces = m.faces();
    EXPECT_EQ(faces.size(), 1u);
    if (!faces.empty()) round = faces[0];
  }
  ~RoundedBlock() { fixtures::delete_kernel_bodies(0); }
};

// The top blended to front, round and right sewn into the solid: the ball
// takes the corner spandrel (1 - pi / 4) r^2 along the two straight runs
// and round the quarter turn at its centroid's radius; each blend face
// names the top and the side faces it meets.
TEST(KernelBlendWalk, TopAgainstASideOfThreeSurfacesSewnIntoTheSolid) {
  RoundedBlock rb;
  ASSERT_NE(rb.round, 0);
  const double before = fx::Amount(rb.block.body);
  const int top = rb.block.face("top");
  const int side[3] = {rb.block.face("front"), rb.round, rb.block.face("right")};
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &top, 3, side, true, true, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], rb.block.body);
  EXPECT_EQ(fixtures::check_body(rb.block.body), "");
  const double r = kBall, spandrel = (1 - M_PI / 4) * r * r, reach = r * (10 - 3 * M_PI) / (12 - 3 * M_PI);
  const double taken = spandrel * (80 + 40 + M_PI / 2 * (20 - reach));
  EXPECT_NEAR((before - fx::Amount(rb.block.body)) / (kMm * kMm * kMm), taken, 1e-3 * taken);
  // The blend runs 5 mm from its centre line (x, 5, 35) on the front and
  // (95, y, 35) on the right.
  const std::vector<int> faces = m.faces();
  ASSERT_FALSE(faces.empty());
  for (VX_VECTOR_s centre : {VX_VECTOR_s{40 * kMm, 5 * kMm, 35 * kMm}, VX_VECTOR_s{95 * kMm, 40 * kMm, 35 * kMm}})
    EXPECT_NEAR(Nearest(faces, centre), kBall * kMm, 2e-5);
  std::vector<int> met;
  for (int i = 0; i < m.n_blends; ++i)
    for (int j = 0; j < m.walls[i].n_topols; ++j) met.push_back(m.walls[i].topols[j]);
  for (int f : {top, side[0], side[1], side[2]}) EXPECT_NE(std::find(met.begin(), met.end(), f), met.end()) << f;
}

}  // namespace blend_walk

namespace blend_walk {

// A block standing on a floor sheet, the floor blended to the block's front
// and right across their sharp edge: the front's quarter cylinder about
// (x, -5, 5) and the right's about (45, y, 5) meet at the miter, in the
// plane through the edge that halves the walls (x + y = 40 mm), from the
// floor at (45, -5, 0) to the edge at (40, 0, 5). The miter edge comes from
// the block's edge. At the chain's ends each stops where its wall does.
// Ribs run on from one stretch to the next.
TEST(KernelBlendWalk, FloorToTwoFacesOfABlockMiteredAtTheirEdge) {
  const fixtures::KernelBody block = fixtures::make_block(40, 30, 20);
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{{-0.05, -0.05, 0}, {0, 0, 1}, {1, 0, 0}}};
  int surf = 0, floor = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &surf), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.15, 0.15}}, &floor), 0);
  VX_ENTITY_delete(1, &surf);
  int n = 0, *ff = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(floor, &n, &ff), 0);
  const int left = ff[0];
  VX_MEMORY_free(ff);
  const int right[2] = {block.face("front"), block.face("right")};
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.walls = VX_blend_walls_unattached_c;
  o.sharp_edges = 22201;
  o.angle_set = true;
  o.angle = M_PI - 0.1 * M_PI / 180;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  const std::vector<int> faces = m.faces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NEAR(fx::RangeTo(faces[0], {20 * kMm, -5 * kMm, 5 * kMm}), kBall * kMm, 1e-7);
  EXPECT_NEAR(fx::RangeTo(faces[1], {45 * kMm, 15 * kMm, 5 * kMm}), kBall * kMm, 1e-7);
  // Each ends where its wall does at the chain's ends: x 0 and y 30.
  VX_BOX_s boxes[2];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(VX_TOPOL_find_box(faces[i], &boxes[i]), 0);
  EXPECT_NEAR(boxes[0].coord[0], 0, 1e-6);
  EXPECT_NEAR(boxes[1].coord[4], 30 * kMm, 1e-6);
  // The faces' sources: the floor and their own wall.
  for (int i = 0; i < 2; ++i) {
    const std::vector<int> from(m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
    EXPECT_NE(std::find(from.begin(), from.end(), left), from.end());
    EXPECT_NE(std::find(from.begin(), from.end(), right[i]), from.end());
  }
  // The miter edge: between the two faces, from the block's edge.
  int miters = 0;
  for (int i = 2; i < m.n_blends; ++i) {
    if (m.walls[i].n_topols != 1 || m.walls[i].topols[0] != block.edge("front right")) continue;
    ++miters;
    VX_VECTOR_s ends[2];
    int curve = 0, kind = 0;
    VX_INTERVAL_s interval{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense), 0);
    for (const VX_VECTOR_s& e : ends) EXPECT_NEAR(e.x + e.y, 40 * kMm, 1e-6);
    const double lower = std::min(ends[0].z, ends[1].z), upper = std::max(ends[0].z, ends[1].z);
    EXPECT_NEAR(lower, 0, 1e-6);
    EXPECT_NEAR(upper, 5 * kMm, 1e-6);
  }
  EXPECT_EQ(miters, 1);
  EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  // Ribs spread along the centre line from stretch to stretch: 80 mm from
  // (0, -5, 5) to the miter at (45, -5, 5) and on to (45, 30, 5), by a
  // count or every 20 mm; their sections quarter circles of the ball.
  const VX_VECTOR_s centres[5] = {{0, -5, 5}, {20, -5, 5}, {40, -5, 5}, {45, 10, 5}, {45, 30, 5}};
  for (const VX_blend_rib_control_s ribs :
       {VX_blend_rib_control_s{VX_blend_rib_count_c, 5, 1, 1, 0.0},
        VX_blend_rib_control_s{VX_blend_rib_spacing_c, 0, 1, 1, 20 * kMm}}) {
    SCOPED_TRACE(ribs.kind);
    o.rib_control = ribs;
    fx::Made r;
    ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, false, &o, &r.n_sheets, &r.sheets, &r.n_blends,
                                 &r.blends, &r.walls, &r.ribs, &r.fault),
              0);
    ASSERT_EQ(r.fault.fault, VX_fxf_fault_no_fault_c);
    EXPECT_EQ(r.faces().size(), 2u);
    ASSERT_EQ(r.ribs.n_ribs, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(r.ribs.parameters[i], i / 4.0, 1e-5) << i;
      EXPECT_NEAR(r.ribs.centres[i].x, centres[i].x * kMm, 1e-6) << i;
      EXPECT_NEAR(r.ribs.centres[i].y, centres[i].y * kMm, 1e-6) << i;
      EXPECT_NEAR(r.ribs.centres[i].z, centres[i].z * kMm, 1e-6) << i;
      ASSERT_NE(r.ribs.curves[i], 0) << i;
      for (double t : {0.0, 0.5, 1.0}) {
        VX_INTERVAL_s range{};
        ASSERT_EQ(VX_CURVE_ask_interval(r.ribs.curves[i], &range), 0);
        VX_VECTOR_s p[1];
        ASSERT_EQ(VX_CURVE_eval(r.ribs.curves[i], range.low + t * (range.high - range.low), 0, p), 0);
        const double d = std::hypot(p[0].x - r.ribs.centres[i].x, p[0].y - r.ribs.centres[i].y,
                                    p[0].z - r.ribs.centres[i].z);
        EXPECT_NEAR(d, kBall * kMm, 1e-6) << i << " at " << t;
      }
    }
    EXPECT_EQ(VX_ENTITY_delete(1, &r.sheets[0]), 0);
  }
  EXPECT_EQ(VX_ENTITY_delete(1, &floor), 0);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// The block united with a standing cylinder of radius 15 about (40, 0): its
// front meets the cylinder's side at a sharp edge at x 25 mm. The floor's
// blend along the front (centre line (x, -5, 5)) and round the cylinder
// (centre circle of radius 20 at height 5) meet where the two cross; the
// miter edge between them comes from the sharp edge.
TEST(KernelBlendWalk, FloorToAPlaneAndACylinderMiteredWhereTheirBlendsCross) {
  fixtures::KernelBody block = fixtures::make_block(40, 30, 20);
  fixtures::Placement at;
  at.origin[0] = 40;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(15, 20, fixtures::kMillimetre, at);
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n_bodies = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(block.body, 1, &cylinder.body, &unite, &n_bodies, &bodies, nullptr), 0);
  ASSERT_EQ(n_bodies, 1);
  VX_MEMORY_free(bodies);
  auto face_at = [&](VX_VECTOR_s p) {
    int result = 0;
    VX_range_1_r_s range{};
    EXPECT_EQ(VX_TOPOL_range_vector(block.body, &p, nullptr, &result, &range), 0);
    return range.end.entity;
  };
  const int right[2] = {face_at({10 * kMm, 0, 10 * kMm}), face_at({40 * kMm, -15 * kMm, 10 * kMm})};
  ASSERT_NE(right[0], right[1]);
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{{-0.05, -0.05, 0}, {0, 0, 1}, {1, 0, 0}}};
  int surf = 0, floor = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &surf), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.15, 0.15}}, &floor), 0);
  VX_ENTITY_delete(1, &surf);
  int n = 0, *ff = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(floor, &n, &ff), 0);
  const int left = ff[0];
  VX_MEMORY_free(ff);
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.walls = VX_blend_walls_unattached_c;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  const std::vector<int> faces = m.faces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NEAR(fx::RangeTo(faces[0], {10 * kMm, -5 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
  EXPECT_NEAR(fx::RangeTo(faces[1], {40 * kMm, -20 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
  int miters = 0;
  for (int i = 2; i < m.n_blends; ++i) {
    if (m.walls[i].n_topols != 1) continue;
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(m.walls[i].topols[0], &cls), 0);
    if (cls != VX_CLASS_edge) continue;
    ++miters;
    int nf = 0, *ef = nullptr;
    ASSERT_EQ(VX_EDGE_ask_faces(m.walls[i].topols[0], &nf, &ef), 0);
    std::vector<int> around(ef, ef + nf);
    VX_MEMORY_free(ef);
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (std::vector<int>{std::min(right[0], right[1]), std::max(right[0], right[1])}));
    // The miter edge is on both blend faces.
    VX_VECTOR_s ends[2];
    int curve = 0, kind = 0;
    VX_INTERVAL_s interval{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense), 0);
    for (const VX_VECTOR_s& e : ends)
      for (int f : faces) EXPECT_LT(fx::RangeTo(f, e), 1e-5);
  }
  EXPECT_EQ(miters, 1);
  EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  EXPECT_EQ(VX_ENTITY_delete(1, &floor), 0);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// The same corner with the front a B-surface (bilinear over the block's
// front) sewn to the planar right wall at their sharp edge. The front's
// ball needs the B-surface past the edge: without 24131 it ends there and
// no miter is made; with it the wall is grown by its end spans and the
// miter lies in x + y = 40 mm.
// A rational front (weights 1 and 3 along x: the same plane, other
// parameters) is grown alike.
TEST(KernelBlendWalk, FloorToABSurfaceAndAPlaneMiteredAtTheirEdge) {
  for (const bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    std::vector<double> v;
    for (double x : {0.0, 0.04})
      for (double z : {0.0, 0.02}) {
        const double w = rational && x > 0 ? 3.0 : 1.0;
        v.insert(v.end(), {x * w, 0.0, z * w});
        if (rational) v.push_back(w);
      }
    int mult[2] = {2, 2};
    double knots[2] = {0.0, 1.0};
    VX_BSURF_sf_s sf{1, 1, 2, 2, rational ? 4 : 3, rational, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult,
                     knots, knots, VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    int surf = 0, sheets[2] = {0, 0};
    ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
    ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &sheets[0]), 0);
    VX_ENTITY_delete(1, &surf);
    const VX_AXIS2_sf_s side{{0.04, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.03, 0, 0}, {0.03, 0.02, 0}, {0, 0.02, 0}};
    ASSERT_EQ(VX_BODY_create_sheet_planar(4, corners, &side, &sheets[1]), 0);
    int ns = 0, nu = 0, np = 0, *sewn = nullptr, *unsewn = nullptr;
    VX_TOPOL_array_s* problems = nullptr;
    ASSERT_EQ(VX_BODY_sew_bodies(2, sheets, 1e-9, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
    ASSERT_EQ(ns, 1);
    const int wall = sewn[0];
    VX_MEMORY_free(sewn);
    VX_MEMORY_free(unsewn);
    for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
    VX_MEMORY_free(problems);
    auto face_at = [&](int body, VX_VECTOR_s p) {
      int result = 0;
      VX_range_1_r_s range{};
      EXPECT_EQ(VX_TOPOL_range_vector(body, &p, nullptr, &result, &range), 0);
      return range.end.entity;
    };
    const int right[2] = {face_at(wall, {0.02, 0, 0.01}), face_at(wall, {0.04, 0.015, 0.01})};
    ASSERT_NE(right[0], right[1]);
    int surface = 0, cls = 0;
    ASSERT_EQ(VX_FACE_ask_surf(right[0], &surface), 0);
    ASSERT_EQ(VX_ENTITY_ask_class(surface, &cls), 0);
    EXPECT_EQ(cls, VX_CLASS_bsurf);
    VX_PLANE_sf_s p{VX_AXIS2_sf_s{{-0.05, -0.05, 0}, {0, 0, 1}, {1, 0, 0}}};
    int plane = 0, floor = 0;
    ASSERT_EQ(VX_PLANE_create(&p, &plane), 0);
    ASSERT_EQ(VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{0.0, 0.0, 0.15, 0.15}}, &floor), 0);
    VX_ENTITY_delete(1, &plane);
    const int left = face_at(floor, {0, 0, 0});
    VX_FACE_make_blend_o_s o{};
    VX_FACE_make_blend_o_init(&o);
    o.radius = kBall * kMm;
    o.walls = VX_blend_walls_unattached_c;
    o.sharp_edges = 22201;
    for (int overflow : {24130, 24131}) {
      SCOPED_TRACE(overflow);
      o.overflow = overflow;
      fx::Made m;
      ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                                   &m.blends, &m.walls, &m.ribs, &m.fault),
                0);
      ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
      const std::vector<int> faces = m.faces();
      ASSERT_EQ(faces.size(), 2u);
      EXPECT_NEAR(fx::RangeTo(faces[0], {20 * kMm, -5 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
      EXPECT_NEAR(fx::RangeTo(faces[1], {45 * kMm, 15 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
      int miters = 0;
      for (int i = 2; i < m.n_blends; ++i) {
        if (m.walls[i].n_topols != 1) continue;
        int c = 0;
        ASSERT_EQ(VX_ENTITY_ask_class(m.walls[i].topols[0], &c), 0);
        if (c != VX_CLASS_edge) continue;
        ++miters;
        VX_VECTOR_s ends[2];
        int curve = 0, kind = 0;
        VX_INTERVAL_s interval{};
        logical sense = true;
        ASSERT_EQ(VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense), 0);
        for (const VX_VECTOR_s& e : ends) EXPECT_NEAR(e.x + e.y, 40 * kMm, 1e-5);
      }
      EXPECT_EQ(miters, overflow == 24131 ? 1 : 0);
      EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
    }
    int bodies[2] = {floor, wall};
    EXPECT_EQ(VX_ENTITY_delete(2, bodies), 0);
  }
}

}  // namespace blend_walk

namespace blend_walk {

// A half cylinder of radius 15 standing on a floor sheet: its round side
// and its flat side (y = 0) meet at two sharp edges, a ring of two
// stretches. The floor's blend along the flat (centre line (x, 5, 5)) and
// round the side (centre circle of radius 20 at height 5) close the ring
// with a miter at each edge, each miter edge from its own edge.
TEST(KernelBlendWalk, FloorRoundAHalfCylinderARingOfTwoStretches) {
  const fixtures::KernelBody round = fixtures::make_cylinder(15, 20);
  fixtures::Placement at;
  at.origin[0] = -20;
  at.origin[2] = -1;
  const fixtures::KernelBody half = fixtures::make_block(40, 20, 22, fixtures::kMillimetre, at);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n_bodies = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(round.body, 1, &half.body, &subtract, &n_bodies, &bodies, nullptr), 0);
  ASSERT_EQ(n_bodies, 1);
  VX_MEMORY_free(bodies);
  auto face_at = [&](int body, VX_VECTOR_s p) {
    int result = 0;
    VX_range_1_r_s range{};
    EXPECT_EQ(VX_TOPOL_range_vector(body, &p, nullptr, &result, &range), 0);
    return range.end.entity;
  };
  const int right[2] = {face_at(round.body, {0, -15 * kMm, 10 * kMm}), face_at(round.body, {0, 0, 10 * kMm})};
  ASSERT_NE(right[0], right[1]);
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{{-0.05, -0.05, 0}, {0, 0, 1}, {1, 0, 0}}};
  int surf = 0, floor = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &surf), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 0.1, 0.1}}, &floor), 0);
  VX_ENTITY_delete(1, &surf);
  const int left = face_at(floor, {0, 0, 0});
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.walls = VX_blend_walls_unattached_c;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  std::vector<int> faces = m.faces();
  ASSERT_EQ(faces.size(), 2u);
  // One face round the side, one along the flat, whichever comes first.
  if (fx::RangeTo(faces[0], {0, 5 * kMm, 5 * kMm}) < fx::RangeTo(faces[1], {0, 5 * kMm, 5 * kMm}))
    std::swap(faces[0], faces[1]);
  EXPECT_NEAR(fx::RangeTo(faces[0], {0, -20 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
  EXPECT_NEAR(fx::RangeTo(faces[1], {0, 5 * kMm, 5 * kMm}), kBall * kMm, 1e-6);
  // The round one spans the half turn: its ends at x = -+20 mm past the
  // edges, mitered there.
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(faces[0], &box), 0);
  EXPECT_NEAR(box.coord[1], -20 * kMm, 1e-5);
  EXPECT_LT(box.coord[0], -15 * kMm);
  EXPECT_GT(box.coord[3], 15 * kMm);
  // Two miter edges, one from each sharp edge, each on both faces.
  std::vector<int> crossed;
  for (int i = 2; i < m.n_blends; ++i) {
    if (m.walls[i].n_topols != 1) continue;
    int cls = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(m.walls[i].topols[0], &cls), 0);
    if (cls != VX_CLASS_edge) continue;
    crossed.push_back(m.walls[i].topols[0]);
    VX_VECTOR_s ends[2];
    int curve = 0, kind = 0;
    VX_INTERVAL_s interval{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense), 0);
    for (const VX_VECTOR_s& e : ends)
      for (int f : faces) EXPECT_LT(fx::RangeTo(f, e), 1e-5);
  }
  ASSERT_EQ(crossed.size(), 2u);
  EXPECT_NE(crossed[0], crossed[1]);
  // The sheet closes round: no free edge runs across it at a ring's end.
  int n_edges = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(m.sheets[0], &n_edges, &edges), 0);
  int free_edges = 0;
  for (int i = 0; i < n_edges; ++i) {
    int nf = 0, *ef = nullptr;
    ASSERT_EQ(VX_EDGE_ask_faces(edges[i], &nf, &ef), 0);
    free_edges += nf == 1;
    VX_MEMORY_free(ef);
  }
  VX_MEMORY_free(edges);
  EXPECT_EQ(free_edges, 4);  // the two contact lines of each face
  EXPECT_EQ(VX_ENTITY_delete(1, &m.sheets[0]), 0);
  EXPECT_EQ(VX_ENTITY_delete(1, &floor), 0);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// The block's top blended to its front and right across their sharp edge,
// sewn into the block: the rounds along the top front edge (centre line
// (x, 5, 35)) and the top right edge ((95, y, 35)) meet at the miter in
// the plane x + y = 100 mm through the corner. Each round's sliver is the
// corner's square less the ball's quarter, of area A = (1 - pi/4) r^2 and
// centroid 0.2234 r from the walls, cut back at the miter: the block loses
// (100 + 60) A less twice A times that.
TEST(KernelBlendWalk, TopToFrontAndRightMiteredSewnIntoTheBlock) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int left = block.face("top");
  const int right[2] = {block.face("front"), block.face("right")};
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, true, true, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], block.body);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  std::vector<int> faces = m.faces();
  ASSERT_EQ(faces.size(), 2u);
  if (fx::RangeTo(faces[0], {50 * kMm, 5 * kMm, 35 * kMm}) > fx::RangeTo(faces[1], {50 * kMm, 5 * kMm, 35 * kMm}))
    std::swap(faces[0], faces[1]);
  EXPECT_NEAR(fx::RangeTo(faces[0], {50 * kMm, 5 * kMm, 35 * kMm}), kBall * kMm, 1e-7);
  EXPECT_NEAR(fx::RangeTo(faces[1], {95 * kMm, 30 * kMm, 35 * kMm}), kBall * kMm, 1e-7);
  const double r = kBall * kMm, area = (1 - M_PI / 4) * r * r;
  const double centroid = r * (10 - 3 * M_PI) / (3 * (4 - M_PI));
  // (The miter's curve is approximated: the faces it bounds come out to a
  // few 1e-4 of the slivers' volume.)
  EXPECT_NEAR(fx::Amount(block.body), 0.1 * 0.06 * 0.04 - (0.16 * area - 2 * area * centroid), 1e-9);
  // Each face comes from the top and its own wall; the miter edge from the
  // front right edge, on the plane x + y = 100 mm.
  for (int i = 0; i < 2; ++i) {
    const std::vector<int> from(m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
    EXPECT_NE(std::find(from.begin(), from.end(), left), from.end());
    EXPECT_NE(std::find(from.begin(), from.end(), right[i]), from.end());
  }
  int miters = 0;
  for (int i = 2; i < m.n_blends; ++i) {
    if (m.walls[i].n_topols != 1 || m.walls[i].topols[0] != block.edge("front right")) continue;
    ++miters;
    VX_VECTOR_s ends[2];
    int curve = 0, kind = 0;
    VX_INTERVAL_s interval{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense), 0);
    for (const VX_VECTOR_s& e : ends) EXPECT_NEAR(e.x + e.y, 100 * kMm, 1e-6);
  }
  EXPECT_EQ(miters, 1);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// The face of a sheet nearest the point.
// The blend edges in the plane x + y = 100 mm: the miter edges, each from
// a live wall edge.
int MiterEdges(const fx::Made& m) {
  int n = 0;
  for (int i = 0; i < m.n_blends; ++i) {
    int cls = 0;
    if (VX_ENTITY_ask_class(m.blends[i], &cls) != 0 || cls != VX_CLASS_edge) continue;
    VX_VECTOR_s ends[2];
    int curve = 0, kind = 0;
    VX_INTERVAL_s interval{};
    logical sense = true;
    if (VX_EDGE_ask_geometry(m.blends[i], true, &curve, &kind, ends, &interval, &sense) != 0) continue;
    if (std::fabs(ends[0].x + ends[0].y - 0.1) > 1e-6 || std::fabs(ends[1].x + ends[1].y - 0.1) > 1e-6) continue;
    // Its source: the sheet's sharp edge, alive in the sewn sheet.
    EXPECT_EQ(m.walls[i].n_topols, 1);
    EXPECT_EQ(VX_ENTITY_ask_class(m.walls[i].topols[0], &cls), 0);
    EXPECT_EQ(cls, VX_CLASS_edge);
    ++n;
  }
  return n;
}

// The same corner as sheets: the block's top, and its front and right as
// one sheet. The mitered blend sewn in makes one sheet: the top loses the
// strips along both edges (less their square at the corner), the front and
// the right the strips below the top, and the rounds take their place.
TEST(KernelBlendWalk, TopToFrontAndRightMiteredSewnIntoSheets) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int top_sheet = 0, side_sheet = 0;
  const int top_face = block.face("top"), side_faces[2] = {block.face("front"), block.face("right")};
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top_face, &top_sheet), 0);
  ASSERT_EQ(VX_FACE_make_sheet_body(2, side_faces, &side_sheet), 0);
  const int left = FaceAt(top_sheet, {0.05, 0.03, 0.04});
  const int right[2] = {FaceAt(side_sheet, {0.05, 0, 0.02}), FaceAt(side_sheet, {0.1, 0.03, 0.02})};
  ASSERT_NE(right[0], right[1]);
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, true, true, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
  ASSERT_EQ(m.faces().size(), 2u);
  EXPECT_EQ(MiterEdges(m), 1);
  const double r = kBall * kMm;
  const double walls = 0.1 * 0.06 + 0.1 * 0.04 + 0.06 * 0.04;
  // (The miter's approximated curve: within a few 1e-3 of the corner's square.)
  EXPECT_NEAR(fx::Amount(m.sheets[0]), walls - (0.16 * r - r * r) - 0.16 * r + m.area(), 4e-3 * r * r);
  // The old edges are gone, the walls away from them stay.
  EXPECT_GT(fx::RangeTo(m.sheets[0], {0.05, 0, 0.04}), 0.2 * r);
  EXPECT_GT(fx::RangeTo(m.sheets[0], {0.1, 0.03, 0.04}), 0.2 * r);
  EXPECT_LT(fx::RangeTo(m.sheets[0], {0.05, 0.03, 0.04}), 1e-7);
  EXPECT_LT(fx::RangeTo(m.sheets[0], {0.05, 0, 0.02}), 1e-7);
  for (int i = 0; i < 2; ++i) {
    const std::vector<int> from(m.walls[i].topols, m.walls[i].topols + m.walls[i].n_topols);
    EXPECT_NE(std::find(from.begin(), from.end(), left), from.end());
  }
  int kill[1] = {m.sheets[0]};
  EXPECT_EQ(VX_ENTITY_delete(1, kill), 0);
  fixtures::delete_kernel_bodies(0);
}

// The same between a limit plane at x 30 mm (its normal along x): the
// round, the strips and the top's corner square only past it; short of it
// the top still meets the front at their edge.
TEST(KernelBlendWalk, TopToFrontAndRightMiteredSewnIntoSheetsWithALimit) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int top_sheet = 0, side_sheet = 0;
  const int top_face = block.face("top"), side_faces[2] = {block.face("front"), block.face("right")};
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top_face, &top_sheet), 0);
  ASSERT_EQ(VX_FACE_make_sheet_body(2, side_faces, &side_sheet), 0);
  const int left = FaceAt(top_sheet, {0.05, 0.03, 0.04});
  const int right[2] = {FaceAt(side_sheet, {0.05, 0, 0.02}), FaceAt(side_sheet, {0.1, 0.03, 0.02})};
  VX_PLANE_sf_s p{VX_AXIS2_sf_s{{0.03, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &plane), 0);
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.sharp_edges = 22201;
  o.have_limit_planes = true;
  o.limit_planes[0] = plane;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &left, 2, right, true, true, &o, &m.n_sheets, &m.sheets, &m.n_blends, &m.blends,
                               &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(fixtures::check_body(m.sheets[0]), "");
  ASSERT_EQ(m.faces().size(), 2u);
  EXPECT_EQ(MiterEdges(m), 1);
  const double r = kBall * kMm;
  const double walls = 0.1 * 0.06 + 0.1 * 0.04 + 0.06 * 0.04;
  EXPECT_NEAR(fx::Amount(m.sheets[0]), walls - (0.13 * r - r * r) - 0.13 * r + m.area(), 4e-3 * r * r);
  EXPECT_LT(fx::RangeTo(m.sheets[0], {0.01, 0, 0.04}), 1e-7);
  EXPECT_GT(fx::RangeTo(m.sheets[0], {0.05, 0, 0.04}), 0.2 * r);
  EXPECT_GT(fx::RangeTo(m.sheets[0], {0.1, 0.03, 0.04}), 0.2 * r);
  int kill[2] = {m.sheets[0], plane};
  EXPECT_EQ(VX_ENTITY_delete(2, kill), 0);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk

namespace blend_walk {

// A block of 40 by 30 by 20 mm united onto a plate at (30, 15), the plate's
// top blended to the block's four sides: a ring of four stretches mitered
// at the outer edges, the balls outside the solid. The spandrels are added:
// (1 - pi/4) r^2 along the 140 mm of sides and, past each corner under both
// rounds, the integral of h(t) 2t over t in [0, r] (h the height of the
// round t from its wall).
TEST(KernelBlendWalk, FloorRoundABlockMiteredSewnInAddsMaterial) {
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
  const int sides[4] = {FaceAt(body, {0.05, 0.015, 0.02}), FaceAt(body, {0.07, 0.03, 0.02}),
                        FaceAt(body, {0.05, 0.045, 0.02}), FaceAt(body, {0.03, 0.03, 0.02})};
  const double before = fx::Amount(body);
  VX_FACE_make_blend_o_s o{};
  VX_FACE_make_blend_o_init(&o);
  o.radius = kBall * kMm;
  o.sharp_edges = 22201;
  fx::Made m;
  ASSERT_EQ(VX_FACE_make_blend(1, &floor, 4, sides, false, false, &o, &m.n_sheets, &m.sheets, &m.n_blends,
                               &m.blends, &m.walls, &m.ribs, &m.fault),
            0);
  ASSERT_EQ(m.fault.fault, VX_fxf_fault_no_fault_c);
  ASSERT_EQ(m.n_sheets, 1);
  EXPECT_EQ(m.sheets[0], body);
  EXPECT_EQ(fixtures::check_body(body), "");
  EXPECT_EQ(m.faces().size(), 4u);
  const double r = kBall * kMm;
  double corner = 0;
  constexpr int kN = 20000;
  for (int i = 0; i < kN; ++i) {
    const double t = (i + 0.5) * r / kN;
    corner += (r - std::sqrt(r * r - (r - t) * (r - t))) * 2 * t * r / kN;
  }
  EXPECT_NEAR(fx::Amount(body) - before, (1 - M_PI / 4) * r * r * 0.14 + 4 * corner, 2e-3 * (1 - M_PI / 4) * r * r * 0.14);
  // The corner at the block's foot is filled.
  EXPECT_GT(fx::RangeTo(body, {0.05, 0.015, 0.01}), 0.2 * r);
  fixtures::delete_kernel_bodies(0);
}

}  // namespace blend_walk
