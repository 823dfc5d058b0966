// Holes of sheets filled by faces tangent to their neighbours: a hole cut in
// a planar, a cylindrical and a B-surface sheet is found, filled and sewn in,
// and what the operation cannot take is refused with the sheet unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_fill_hole.h"
#include "vxengine/vx_testing.h"

namespace {

using vxtest::faces_of;
using vxtest::frame;
using vxtest::take;

constexpr double kPi = 3.141592653589793;

// A sheet of the surface over the box with a round hole of radius 0.01 m
// through the point along the axis.
int Holed(int surf, VX_UVBOX_s box, VX_VECTOR_s at, VX_VECTOR_s axis) {
  int sheet = 0, tool = 0;
  EXPECT_EQ(VX_SURF_make_sheet_body(surf, box, &sheet), 0);
  const VX_VECTOR_s base{at.x - 0.1 * axis.x, at.y - 0.1 * axis.y, at.z - 0.1 * axis.z};
  const VX_VECTOR_s ref = std::fabs(axis.z) > 0.5 ? VX_VECTOR_s{1, 0, 0} : VX_VECTOR_s{0, 0, 1};
  const VX_AXIS2_sf_s basis = frame(base, axis, ref);
  EXPECT_EQ(VX_BODY_create_solid_cyl(0.01, 0.2, &basis, &tool), 0);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int n = 0, *bodies = nullptr;
  EXPECT_EQ(VX_BODY_boolean_2(sheet, 1, &tool, &options, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  return sheet;
}

int FreeEdges(int body) {
  int n = 0, *edges = nullptr;
  EXPECT_EQ(VX_BODY_ask_edges(body, &n, &edges), 0);
  int free = 0;
  for (int e : take(n, edges)) {
    int m = 0, *faces = nullptr;
    EXPECT_EQ(VX_EDGE_ask_faces(e, &m, &faces), 0);
    VX_MEMORY_free(faces);
    free += m == 1 ? 1 : 0;
  }
  return free;
}

struct Hole {
  std::vector<int> edges;
};
std::vector<Hole> HolesOf(int sheet) {
  int n = 0, *counts = nullptr, *edges = nullptr;
  EXPECT_EQ(VX_SHEET_ask_holes(sheet, &n, &counts, &edges), 0);
  std::vector<Hole> out;
  int at = 0;
  for (int i = 0; i < n; ++i) {
    out.push_back({std::vector<int>(edges + at, edges + at + counts[i])});
    at += counts[i];
  }
  VX_MEMORY_free(counts);
  VX_MEMORY_free(edges);
  return out;
}

int Cylinder() {
  VX_CYL_sf_s c{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 0.05};
  int cyl = 0;
  EXPECT_EQ(VX_CYL_create(&c, &cyl), 0);
  return cyl;
}

// A bicubic patch over [0, 0.1]^2, bulging up in the middle.
int Bulge() {
  std::vector<double> v;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
      v.insert(v.end(), {0.1 * i / 3.0, 0.1 * j / 3.0, inner ? 0.02 : 0.0});
    }
  int mults[2] = {4, 4};
  double knots[2] = {0, 1};
  VX_BSURF_sf_s sf{};
  sf.u_degree = sf.v_degree = 3;
  sf.n_u_vertices = sf.n_v_vertices = 4;
  sf.vertex_dim = 3;
  sf.vertex = v.data();
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = sf.v_knot_mult = mults;
  sf.u_knot = sf.v_knot = knots;
  int bsurf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &bsurf), 0);
  return bsurf;
}

// A hole in each kind of sheet: found as one inner loop of free edges,
// filled by one face that closes it, the fill running on tangent across
// every edge of the hole.
TEST(VxFillHole, HolesOfPlanarCylindricalAndBSurfaceSheets) {
  VX_PLANE_sf_s p{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0})};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &plane), 0);
  struct Case {
    const char* what;
    int surf;
    VX_UVBOX_s box;
    VX_VECTOR_s at, axis;
  } cases[] = {
      {"plane", plane, {{0, 0, 0.1, 0.1}}, {0.05, 0.05, 0}, {0, 0, 1}},
      {"cylinder", Cylinder(), {{0, 0, kPi, 0.1}}, {0, 0.05, 0.05}, {0, 1, 0}},
      {"B-surface", Bulge(), {{0, 0, 1, 1}}, {0.05, 0.05, 0.015}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int sheet = Holed(c.surf, c.box, c.at, c.axis);
    ASSERT_NE(sheet, 0);
    const size_t faces = faces_of(sheet).size();
    const int free_before = FreeEdges(sheet);
    const std::vector<Hole> holes = HolesOf(sheet);
    ASSERT_EQ(holes.size(), 1u);
    const std::vector<int> edges = holes[0].edges;
    ASSERT_FALSE(edges.empty());
    int face = 0;
    ASSERT_EQ(VX_SHEET_fill_hole(sheet, static_cast<int>(edges.size()), edges.data(), &face), 0);
    ASSERT_NE(face, 0);
    EXPECT_EQ(faces_of(sheet).size(), faces + 1);
    EXPECT_EQ(FreeEdges(sheet), free_before - static_cast<int>(edges.size())) << "the hole is closed";
    EXPECT_TRUE(HolesOf(sheet).empty());
    int n = 0, *around = nullptr;
    ASSERT_EQ(VX_FACE_ask_edges(face, &n, &around), 0);
    const std::vector<int> rim = take(n, around);
    EXPECT_EQ(rim.size(), edges.size());
    for (int e : rim) {
      logical smooth = false;
      ASSERT_EQ(VX_EDGE_is_smooth(e, 2.0 * kPi / 180.0, &smooth), 0);
      EXPECT_TRUE(smooth) << "the fill runs on tangent across edge " << e;
    }
    vxtest::remove(sheet);
    if (c.surf != plane) vxtest::remove(c.surf);
  }
  vxtest::remove(plane);
}

// A hole across the seam of two faces of one sheet is a hole too; a sheet's
// boundary is none: neither the rim of an open box nor the two rims of a
// tube.
TEST(VxFillHole, HolesAcrossFacesAndBoundaries) {
  const VX_VECTOR_s square[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}};
  int sheets[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const VX_AXIS2_sf_s at = frame({0.1 * i, 0, 0});
    ASSERT_EQ(VX_BODY_create_sheet_planar(4, square, &at, &sheets[i]), 0);
  }
  int n_sewn = 0, n_unsewn = 0, n_problems = 0, *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  ASSERT_EQ(VX_BODY_sew_bodies(2, sheets, 1e-6, nullptr, &n_sewn, &sewn, &n_unsewn, &unsewn, &n_problems, &problems), 0);
  ASSERT_EQ(n_sewn, 1);
  const int sheet = sewn[0];
  VX_MEMORY_free(sewn);
  VX_MEMORY_free(unsewn);
  VX_MEMORY_free(problems);
  int tool = 0;
  const VX_AXIS2_sf_s basis = frame({0.1, 0.05, -0.1});
  ASSERT_EQ(VX_BODY_create_solid_cyl(0.02, 0.2, &basis, &tool), 0);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int nb = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(sheet, 1, &tool, &options, &nb, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  ASSERT_EQ(faces_of(sheet).size(), 2u);
  const std::vector<Hole> holes = HolesOf(sheet);
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_GE(holes[0].edges.size(), 2u) << "arcs on both faces";
  int face = 0;
  ASSERT_EQ(VX_SHEET_fill_hole(sheet, static_cast<int>(holes[0].edges.size()), holes[0].edges.data(), &face), 0);
  EXPECT_TRUE(HolesOf(sheet).empty());
  EXPECT_EQ(faces_of(sheet).size(), 3u);
  vxtest::remove(sheet);

  int block = 0;
  const VX_AXIS2_sf_s corner = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &corner, &block), 0);
  const std::vector<int> all = faces_of(block);
  const int top = vxtest::face_at_max(block, 2);
  std::vector<int> open, tube;
  for (int f : all)
    if (f != top) open.push_back(f);
  int bottom = 0;
  for (int f : all) {
    VX_BOX_s box;
    ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
    if (box.coord[5] < 1e-9) bottom = f;
  }
  for (int f : open)
    if (f != bottom) tube.push_back(f);
  for (const auto* faces : {&open, &tube}) {
    int copy = 0;
    ASSERT_EQ(VX_FACE_make_sheet_body(static_cast<int>(faces->size()), faces->data(), &copy), 0);
    EXPECT_TRUE(HolesOf(copy).empty()) << faces->size() << " faces";
    vxtest::remove(copy);
  }
  vxtest::remove(block);
}

// Refusals leave the sheet as it was: edges that close no loop, an edge
// that is not free, a hole beside a sphere, a body that is no sheet.
TEST(VxFillHole, RefusalsLeaveTheSheet) {
  VX_PLANE_sf_s p{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0})};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &plane), 0);
  const int sheet = Holed(plane, {{0, 0, 0.1, 0.1}}, {0.05, 0.05, 0}, {0, 0, 1});
  const std::vector<Hole> holes = HolesOf(sheet);
  ASSERT_EQ(holes.size(), 1u);
  const size_t faces = faces_of(sheet).size();
  int face = 7;
  if (holes[0].edges.size() > 1) {
    EXPECT_EQ(VX_SHEET_fill_hole(sheet, 1, holes[0].edges.data(), &face), VX_ERROR_open_loop);
  }
  int n = 0, *all = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(sheet, &n, &all), 0);
  const std::vector<int> edges = take(n, all);
  EXPECT_EQ(VX_SHEET_fill_hole(sheet, 0, edges.data(), &face), VX_ERROR_bad_value);
  EXPECT_EQ(VX_SHEET_fill_hole(sheet, 1, nullptr, &face), VX_ERROR_bad_value);
  EXPECT_EQ(faces_of(sheet).size(), faces);
  EXPECT_EQ(HolesOf(sheet).size(), 1u);

  VX_SPHERE_sf_s s{};
  s.basis_set = frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  s.radius = 0.05;
  int sphere = 0;
  ASSERT_EQ(VX_SPHERE_create(&s, &sphere), 0);
  const int round = Holed(sphere, {{0, -0.5, kPi / 2, 0.5}}, {0.035, 0.035, 0}, {0.7071067811865476, 0.7071067811865476, 0});
  const std::vector<Hole> on_sphere = HolesOf(round);
  ASSERT_EQ(on_sphere.size(), 1u);
  EXPECT_EQ(VX_SHEET_fill_hole(round, static_cast<int>(on_sphere[0].edges.size()), on_sphere[0].edges.data(), &face),
            VX_ERROR_wrong_class);
  int filled = 0, *made = nullptr;
  EXPECT_EQ(VX_SHEET_fill_holes(round, &filled, &made), VX_ERROR_wrong_class);
  EXPECT_EQ(HolesOf(round).size(), 1u);

  int block = 0;
  const VX_AXIS2_sf_s basis = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.1, 0.1, &basis, &block), 0);
  EXPECT_EQ(VX_SHEET_fill_holes(block, &filled, &made), VX_ERROR_not_sheet);
  for (int t : {sheet, round, block, plane, sphere}) vxtest::remove(t);
}

// Every hole of a sheet filled at once; every kernel call of the filling
// failed in turn leaves the sheet with its holes.
TEST(VxFillHole, AllHolesAtOnceAndFailedCalls) {
  VX_PLANE_sf_s p{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0})};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&p, &plane), 0);
  const int sheet = Holed(plane, {{0, 0, 0.2, 0.1}}, {0.05, 0.05, 0}, {0, 0, 1});
  int tool = 0;
  const VX_AXIS2_sf_s basis = frame({0.15, 0.05, -0.1});
  ASSERT_EQ(VX_BODY_create_solid_cyl(0.02, 0.2, &basis, &tool), 0);
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int nb = 0, *bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(sheet, 1, &tool, &options, &nb, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  ASSERT_EQ(HolesOf(sheet).size(), 2u);
  const size_t faces = faces_of(sheet).size();
  int n = 0, *made = nullptr;
  for (int k = 1; k < 200; ++k) {
    VXT_fail_call(k, 999);
    const int code = VX_SHEET_fill_holes(sheet, &n, &made);
    VXT_fail_call(0, 0);
    if (code == 0) break;
    EXPECT_EQ(HolesOf(sheet).size(), 2u) << "call " << k;
    EXPECT_EQ(faces_of(sheet).size(), faces);
  }
  EXPECT_EQ(n, 2);
  VX_MEMORY_free(made);
  EXPECT_TRUE(HolesOf(sheet).empty());
  EXPECT_EQ(faces_of(sheet).size(), faces + 2);
  vxtest::remove(sheet);
  vxtest::remove(plane);
}

}  // namespace
