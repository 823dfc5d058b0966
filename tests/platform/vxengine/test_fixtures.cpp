// The shared fixtures: sizes in part units become the right kernel sizes for
// every part unit, and every fixture is a sound body.

#include <functional>
#include <string>

#include "vx_test_util.h"

using namespace vxtest;
using fixtures::KernelBody;

namespace {

// A fixture with its exact size worked out by formula. make takes the metres in one part unit, and
// the test multiplies amount by that scale to the power of dimension, so one figure serves both
// millimetres and inches.
struct FixtureCase {
  std::string name;
  std::function<KernelBody(double scale)> make;
  // Volume of solids, area of sheets, in part units.
  double amount;
  int dimension;  // 3 for volume, 2 for area
};

std::vector<FixtureCase> fixture_cases() {
  // Half angle of the cone in radians, captured by value because the makers run after this
  // function has returned. The cone's expected area is its side without the ends: radii 4 and 4 +
  // 10 tan 0.4 = 8.23, slant 10 / cos 0.4 = 10.86, about 417 in all.
  const double a = 0.4;
  return {
      {"block", [](double s) { return fixtures::make_block(30, 20, 10, s); }, 6000.0, 3},
      {"cylinder", [](double s) { return fixtures::make_cylinder(5, 12, s); }, M_PI * 25 * 12, 3},
      {"cone", [=](double s) { return fixtures::make_cone(4, a, 10, s); },
       M_PI * (4 + (4 + 10 * std::tan(a))) * (10 / std::cos(a)), 2},
      {"sphere", [](double s) { return fixtures::make_sphere(7, s); }, 4 * M_PI * 49, 2},
      {"torus", [](double s) { return fixtures::make_torus(20, 3, s); }, 4 * M_PI * M_PI * 20 * 3, 2},
      {"flat_bspline_sheet", [](double s) { return fixtures::make_bspline_sheet(50, 0, s); }, 2500.0, 2},
  };
}

struct ScaleCase {
  FixtureCase fixture;
  double scale;
  std::string unit;
};

std::vector<ScaleCase> scale_cases() {
  std::vector<ScaleCase> out;
  for (const FixtureCase& f : fixture_cases()) {
    out.push_back({f, fixtures::kMillimetre, "mm"});
    out.push_back({f, fixtures::kInch, "inch"});
  }
  return out;
}

class FixtureScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FixtureScales, KernelSizeFollowsThePartUnit) {
  const ScaleCase& c = GetParam();
  KernelBody b = c.fixture.make(c.scale);
  ASSERT_NE(b.body, 0);
  EXPECT_EQ(fixtures::check_body(b.body), "");
  VX_mass_props_r_s mp{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &b.body, 0.99, nullptr, &mp), 0);
  // The 30 x 20 x 10 block's 6000 becomes 6e-6 cubic metres in millimetres and about 0.0983 in
  // inches, which is why the tolerance below is relative to the wanted size.
  double want = c.fixture.amount * std::pow(c.scale, c.fixture.dimension);
  EXPECT_NEAR(mp.amount, want, 1e-7 * want);
  remove(b.body);
}

// Gives names such as block_mm. GoogleTest needs them unique and made of letters, digits and
// underscores, which binds every fixture name and unit above.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureScales, ::testing::ValuesIn(scale_cases()),
                         [](const auto& info) { return info.param.fixture.name + "_" + info.param.unit; });

TEST(Fixtures, BumpedSheetIsLargerAndCurved) {
  KernelBody flat = fixtures::make_bspline_sheet(50, 0);
  KernelBody bump = fixtures::make_bspline_sheet(50, 10);
  VX_mass_props_r_s a{}, b{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &flat.body, 0.99, nullptr, &a), 0);
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &bump.body, 0.99, nullptr, &b), 0);
  EXPECT_GT(b.amount, a.amount * 1.01);
  // The surface passes through its corner poles and is a B-surface.
  int surf = 0, cls = 0;
  ASSERT_EQ(VX_FACE_ask_surf(bump.face("surface"), &surf), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_bsurf);
  VX_VECTOR_s p[1];
  ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{1, 1}, 0, 0, false, p), 0);
  EXPECT_VEC_NEAR(p[0], (VX_VECTOR_s{0.05, 0.05, 0}), 1e-15);
  VX_BSURF_sf_s sf{};
  ASSERT_EQ(VX_BSURF_ask(surf, &sf), 0);
  EXPECT_EQ(sf.u_degree, 3);
  EXPECT_EQ(sf.n_u_vertices * sf.n_v_vertices, 16);
  // Vertices are stored with v running fastest and three coordinates each, so z of vertex (1, 2)
  // in the 4 x 4 net is at 6 * 3 + 2 = 20.
  EXPECT_NEAR(sf.vertex[(1 * 4 + 2) * 3 + 2], 0.010, 1e-15);  // vertex (1, 2) is raised
  // The arrays filled in by VX_BSURF_ask are the caller's to free.
  for (void* arr : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult),
                    static_cast<void*>(sf.v_knot_mult), static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)})
    VX_MEMORY_free(arr);
  int del[2] = {flat.body, bump.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

}  // namespace
