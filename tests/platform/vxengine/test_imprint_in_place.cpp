// Curves and bodies imprinted on a face of a body: the face is split where
// the imprint crosses it, one piece keeps its tag, and the rest of the body
// is left as it was; a mark taken before gives the body back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_rectangle_nabox.h"
#include "vxengine/vx_testing.h"

namespace inplacetest {

using vxtest::alive;
using vxtest::faces_of;
using vxtest::frame;
using vxtest::remove;
using vxtest::take;

double area(int face) {
  VX_mass_props_r_s mp{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &face, 0.99, nullptr, &mp), 0);
  return mp.amount;
}

std::map<int, double> areas(int body) {
  std::map<int, double> out;
  for (int f : faces_of(body)) out[f] = area(f);
  return out;
}

int line(VX_VECTOR_s from, VX_VECTOR_s to) {
  VX_BCURVE_sf_s sf{};
  double poles[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  sf.degree = 1;
  sf.n_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = poles;
  sf.form = VX_BCURVE_form_unset_c;
  sf.n_knots = 2;
  sf.knot_mult = mult;
  sf.knot = knots;
  sf.knot_type = VX_knot_unset_c;
  sf.self_intersecting = VX_self_int_unset_c;
  int curve = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
  return curve;
}

struct Case {
  std::string name;
  std::function<int()> body;     // the body made
  VX_VECTOR_s from, to;          // the curve imprinted along the face normals
  double low, high;              // the pieces' areas, smaller first
};

// Each case: the face under the curve split in two by one new edge between
// them, the other faces untouched, the body sound; the mark's goto gives the
// faces, their tags and areas back, with the new edge gone.
TEST(InPlaceImprints, CurveAlongTheNormalsSplitsOneFace) {
  const double r = 0.02, h = 0.05, quarter = 0.5 * M_PI * r * h;
  const double s = 0.05;  // the B-sheet's side
  const Case cases[] = {
      {"rectangle",
       [] {
         int b = 0;
         const VX_AXIS2_sf_s at = frame({0.05, 0.03, 0.04});
         EXPECT_EQ(VX_BODY_create_sheet_rectangle(0.1, 0.06, &at, &b), 0);
         return b;
       },
       {0.0, 0.02, 0.041}, {0.1, 0.02, 0.041}, 0.1 * 0.02, 0.1 * 0.04},
      {"cylinder side",
       [&] {
         int b = 0;
         const VX_AXIS2_sf_s at = frame();
         EXPECT_EQ(VX_BODY_create_solid_cyl(r, h, &at, &b), 0);
         return b;
       },
       {0.0, r + 0.001, 0.0}, {0.0, r + 0.001, h}, quarter, 3 * quarter},
      {"B-sheet",
       [] { return fixtures::make_bspline_sheet(50, 0).body; },
       {0.0, 0.015, 0.002}, {s, 0.015, 0.002}, s * 0.015, s * 0.035},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int body = c.body();
    ASSERT_NE(body, 0);
    const std::map<int, double> before = areas(body);
    const int curve = line(c.from, c.to);
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    int n = 0, *made = nullptr;
    ASSERT_EQ(VX_BODY_imprint_curves_normal(body, 1, &curve, 1e-5, &n, &made), 0);
    const std::vector<int> edges = take(n, made);
    ASSERT_EQ(edges.size(), 1u);
    int n_faces = 0, *sides = nullptr;
    ASSERT_EQ(VX_EDGE_ask_faces(edges[0], &n_faces, &sides), 0);
    const std::vector<int> split = take(n_faces, sides);
    ASSERT_EQ(split.size(), 2u);
    ASSERT_NE(split[0], split[1]);
    const std::map<int, double> after = areas(body);
    EXPECT_EQ(after.size(), before.size() + 1);
    std::vector<double> pieces;
    int kept = 0;
    for (int f : split) {
      pieces.push_back(after.at(f));
      if (before.count(f)) kept = f;
    }
    std::sort(pieces.begin(), pieces.end());
    EXPECT_NEAR(pieces[0], c.low, 1e-6 * c.high);
    EXPECT_NEAR(pieces[1], c.high, 1e-6 * c.high);
    ASSERT_NE(kept, 0) << "one piece keeps the split face's tag";
    for (const auto& [f, a] : before) {
      if (f == kept) continue;
      ASSERT_TRUE(after.count(f)) << "face " << f << " untouched";
      EXPECT_NEAR(after.at(f), a, 1e-9);
    }
    EXPECT_EQ(fixtures::check_body(body), "");
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    const std::map<int, double> back = areas(body);
    ASSERT_EQ(back.size(), before.size());
    for (const auto& [f, a] : before) EXPECT_NEAR(back.at(f), a, 1e-9);
    EXPECT_FALSE(alive(edges[0]));
    remove(curve);
    remove(body);
  }
}

// A sheet standing across the block's top imprints three faces of the block:
// the top is cut in two, the two ends keep an edge hanging down into them
// (one face on either side of it); the sheet is cut along the same U. A
// failed call leaves both bodies as they were.
TEST(InPlaceImprints, BodyOnBodySplitsTheFacesUnderTheSection) {
  int block = 0, sheet = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  // A 0.2 x 0.04 rectangle in the plane y = 0.02, from z = 0.02 up to 0.06.
  const VX_AXIS2_sf_s wall = frame({0.05, 0.02, 0.04}, {0, 1, 0}, {1, 0, 0});
  ASSERT_EQ(VX_BODY_create_sheet_rectangle(0.2, 0.04, &wall, &sheet), 0);
  const std::map<int, double> before = areas(block);
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  options.imprint_tool = true;
  VX_imprint_r_s result{};
  VXT_fail_call(1, 999);
  EXPECT_NE(VX_BODY_imprint_body(block, sheet, &options, &result), 0);
  VXT_fail_call(0, 0);
  EXPECT_EQ(areas(block), before);
  ASSERT_EQ(VX_BODY_imprint_body(block, sheet, &options, &result), 0);
  EXPECT_EQ(result.n_target_edges, 3);
  EXPECT_EQ(result.n_tool_edges, 3);
  const std::map<int, double> after = areas(block);
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(faces_of(sheet).size(), 2u);
  double total = 0.0;
  for (const auto& [f, a] : after) total += a;
  double whole = 0.0;
  for (const auto& [f, a] : before) {
    whole += a;
    EXPECT_TRUE(after.count(f)) << "face " << f << " keeps its tag";
  }
  EXPECT_NEAR(total, whole, 1e-9);
  std::vector<size_t> sides;
  for (int i = 0; i < result.n_target_edges; ++i) {
    int n = 0, *faces = nullptr;
    ASSERT_EQ(VX_EDGE_ask_faces(result.target_edges[i], &n, &faces), 0);
    sides.push_back(take(n, faces).size());
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<size_t>{1, 1, 2}));
  EXPECT_EQ(fixtures::check_body(block), "");
  EXPECT_EQ(fixtures::check_body(sheet), "");
  VX_imprint_r_f(&result);
  remove(block);
  remove(sheet);
}

}  // namespace inplacetest

