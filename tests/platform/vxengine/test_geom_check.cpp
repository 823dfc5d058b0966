// The kernel's geometry check of surfaces: the faults it finds, their count
// limit and the curves it still checks alongside.

#include <cmath>
#include <string>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx_offset_in_face.h"

using namespace vxtest;

namespace {

// A degree-1 B-surface; poles[iu][iv], u knots 0..1 with the interior ones given.
int bilinear(const std::vector<std::vector<VX_VECTOR_s>>& poles, std::vector<double> u_knots) {
  std::vector<double> v;
  for (const auto& row : poles)
    for (const VX_VECTOR_s& p : row) v.insert(v.end(), {p.x, p.y, p.z});
  std::vector<int> u_mult(u_knots.size(), 1);
  u_mult.front() = u_mult.back() = 2;
  double v_knots[2] = {0.0, 1.0};
  int v_mult[2] = {2, 2};
  VX_BSURF_sf_s sf{1, 1, static_cast<int>(poles.size()), 2, 3, false, v.data(), VX_BSURF_form_unset_c,
                   static_cast<int>(u_knots.size()), 2, u_mult.data(), v_mult, u_knots.data(), v_knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  return surf;
}

// A B-surface of u degree p over the distinct u knots and multiplicities
// given, straight in v (two rows of poles, z = 0 and z = 1 for a profile in
// x and y, or y = 0 and y = 1 for one in x and z); weights make it rational.
int profile_sheet(int p, const std::vector<VX_VECTOR_s>& profile, const std::vector<double>& weights,
                  std::vector<double> u_knots, std::vector<int> u_mult, bool along_z) {
  const bool rational = !weights.empty();
  std::vector<double> v;
  for (size_t i = 0; i < profile.size(); ++i)
    for (int row = 0; row < 2; ++row) {
      const double w = rational ? weights[i] : 1.0;
      VX_VECTOR_s q = profile[i];
      (along_z ? q.z : q.y) = row;
      v.insert(v.end(), {q.x * w, q.y * w, q.z * w});
      if (rational) v.push_back(w);
    }
  double v_knots[2] = {0.0, 1.0};
  int v_mult[2] = {2, 2};
  VX_BSURF_sf_s sf{p, 1, static_cast<int>(profile.size()), 2, rational ? 4 : 3, rational, v.data(),
                   VX_BSURF_form_unset_c, static_cast<int>(u_knots.size()), 2, u_mult.data(), v_mult, u_knots.data(),
                   v_knots, VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  return surf;
}

std::vector<int> faults_of(int geom, VX_GEOM_check_o_s options) {
  int n = 0;
  int* faults = nullptr;
  EXPECT_EQ(VX_GEOM_check(geom, &options, &n, &faults), 0);
  return take(n, faults);
}

}  // namespace

TEST(GeometryCheck, SurfacesAndCurves) {
  VX_PLANE_sf_s plane_sf{frame()};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&plane_sf, &plane), 0);
  const int flat = bilinear({{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}}, {0.0, 1.0});
  // All four poles on one line: the normal vanishes everywhere.
  const int collapsed = bilinear({{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}}, {0.0, 1.0});
  // A sheet folded by 90 degrees at the interior u knot.
  const int folded =
      bilinear({{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 0, 1}, {1, 1, 1}}}, {0.0, 0.5, 1.0});
  // A rational quadratic full cylinder, its quarters joined at double knots:
  // smooth, though not C1 in its parameters.
  const double h = std::sqrt(0.5);
  const int cylinder = profile_sheet(
      2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}},
      {1, h, 1, h, 1, h, 1, h, 1}, {0, 0.25, 0.5, 0.75, 1}, {3, 2, 2, 2, 3}, true);
  // A quadratic profile over three spans flat up to the double knot 2, then
  // rising at 90 degrees: one fold, at the middle interior knot only.
  const int kinked = profile_sheet(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 3}},
                                   {}, {0, 1, 2, 3, 4}, {3, 1, 2, 1, 3}, false);
  VX_LINE_sf_s line_sf{{0, 0, 0}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&line_sf, &line), 0);

  const VX_GEOM_check_o_s all{1, 0, VX_check_geom_c}, one{1, 1, VX_check_geom_c}, full{1, 5, VX_check_geom_full_c};
  struct Case {
    std::string name;
    int geom;
    VX_GEOM_check_o_s options;
    std::vector<int> expected;  // empty: no fault; else every fault is one of these
    int count;                  // -1: more than one
  } cases[] = {
      {"plane", plane, all, {}, 0},
      {"flat B-surface", flat, full, {}, 0},
      {"collapsed, all", collapsed, all, {VX_check_fault_degenerate_c}, -1},
      {"collapsed, one", collapsed, one, {VX_check_fault_degenerate_c}, 1},
      {"collapsed, full at most 5", collapsed, full, {VX_check_fault_degenerate_c}, 5},
      {"folded", folded, all, {VX_check_fault_discontinuous_c}, 1},
      {"rational cylinder, full", cylinder, full, {}, 0},
      {"kinked at one of three knots, full", kinked, full, {VX_check_fault_discontinuous_c}, 1},
      {"line", line, all, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> faults = faults_of(c.geom, c.options);
    if (c.count >= 0) {
      EXPECT_EQ(static_cast<int>(faults.size()), c.count);
    } else {
      EXPECT_GT(faults.size(), 1u);
    }
    for (int f : faults) EXPECT_EQ(f, c.expected.front());
  }

  const VX_VECTOR_s origin{0, 0, 0};
  int point = 0;
  ASSERT_EQ(VX_POINT_create(&origin, &point), 0);
  int n = 7;
  int* faults = nullptr;
  EXPECT_EQ(VX_GEOM_check(point, nullptr, &n, &faults), VX_ERROR_wrong_class);
  EXPECT_EQ(faults, nullptr);
  for (int tag : {plane, flat, collapsed, folded, cylinder, kinked, line, point}) remove(tag);
}
