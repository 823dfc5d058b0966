// Two surfaces met over their boxes: planes, cylinders and B-surfaces; the
// curve nearest a start point first; touching, coincident and parallel pairs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_surf_intersect.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace surf_intersect_test {

using vxtest::frame;

int Plane(VX_VECTOR_s at, VX_VECTOR_s normal) {
  VX_PLANE_sf_s sf{frame(at, normal, {0, 0, 0})};
  int p = 0;
  EXPECT_EQ(VX_PLANE_create(&sf, &p), 0);
  return p;
}

int Cylinder(VX_VECTOR_s at, VX_VECTOR_s axis, double radius) {
  VX_CYL_sf_s sf{frame(at, axis, axis.x != 0 ? VX_VECTOR_s{0, 1, 0} : VX_VECTOR_s{1, 0, 0}), radius};
  int c = 0;
  EXPECT_EQ(VX_CYL_create(&sf, &c), 0);
  return c;
}

// A bicubic-in-u, linear-in-v patch over [0, 0.1] x [0, 0.06] rising in z
// from 0 to 0.03 along x: z(x) = 0.03 (x / 0.1)^2 roughly.
int Arch() {
  std::vector<double> v;
  const double xs[4] = {0, 0.1 / 3, 0.2 / 3, 0.1}, zs[4] = {0, 0, 0.01, 0.03};
  for (int i = 0; i < 4; ++i)
    for (double y : {0.0, 0.06}) v.insert(v.end(), {xs[i], y, zs[i]});
  int umult[2] = {4, 4}, vmult[2] = {2, 2};
  double knots[2] = {0, 1};
  VX_BSURF_sf_s sf{};
  sf.u_degree = 3;
  sf.v_degree = 1;
  sf.n_u_vertices = 4;
  sf.n_v_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = v.data();
  sf.form = VX_BSURF_form_unset_c;
  sf.n_u_knots = 2;
  sf.n_v_knots = 2;
  sf.u_knot_mult = umult;
  sf.v_knot_mult = vmult;
  sf.u_knot = knots;
  sf.v_knot = knots;
  int s = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &s), 0);
  return s;
}

struct Found {
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> ranges;
  std::vector<int> kinds;
  std::vector<double> tolerances;
};

int Intersect(int a, int b, const VX_VECTOR_s* start, Found* found) {
  VX_SURF_intersect_surf_o_s o = VX_SURF_intersect_surf_o_m;
  if (start) o.have_start = true, o.start = *start;
  int n = 0, *c = nullptr, *k = nullptr;
  VX_INTERVAL_s* r = nullptr;
  double* t = nullptr;
  const int code = VX_SURF_intersect_surf(a, b, &o, &n, &c, &r, &k, &t);
  if (code == 0) {
    found->curves.assign(c, c + n);
    found->ranges.assign(r, r + n);
    found->kinds.assign(k, k + n);
    found->tolerances.assign(t, t + n);
    VX_MEMORY_free(c);
    VX_MEMORY_free(r);
    VX_MEMORY_free(k);
    VX_MEMORY_free(t);
  } else {
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(n, 0);
  }
  return code;
}

VX_VECTOR_s At(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

double DistanceToSurface(int surf, VX_VECTOR_s p) {
  VX_UV_s uv{};
  if (VX_SURF_parameterise_vector(surf, &p, &uv) == 0) return 0.0;
  return 1.0;  // farther than the precision
}

// Every curve runs on both surfaces over its interval, which the curve keeps.
void ExpectOnBoth(const Found& f, int a, int b) {
  for (size_t i = 0; i < f.curves.size(); ++i) {
    VX_INTERVAL_s kept{};
    ASSERT_EQ(VX_CURVE_ask_interval(f.curves[i], &kept), 0);
    EXPECT_DOUBLE_EQ(kept.low, f.ranges[i].low);
    EXPECT_DOUBLE_EQ(kept.high, f.ranges[i].high);
    for (int k = 0; k <= 8; ++k) {
      const VX_VECTOR_s p = At(f.curves[i], f.ranges[i].low + (f.ranges[i].high - f.ranges[i].low) * k / 8);
      EXPECT_EQ(DistanceToSurface(a, p), 0.0) << "curve " << i << " step " << k;
      EXPECT_EQ(DistanceToSurface(b, p), 0.0) << "curve " << i << " step " << k;
    }
  }
}

void Delete(const std::vector<int>& tags) {
  for (int t : tags) EXPECT_EQ(VX_GEOM_delete_single(t), 0) << t;
}

TEST(SurfIntersect, PlanesMeetInTheLineAcrossTheirBoxes) {
  const int top = Plane({0, 0, 0.04}, {0, 0, 1}), front = Plane({0, 0, 0}, {0, -1, 0});
  const int entities = VXP_entity_count();
  Found f;
  ASSERT_EQ(Intersect(top, front, nullptr, &f), 0);
  ASSERT_EQ(f.curves.size(), 1u);
  ExpectOnBoth(f, top, front);
  EXPECT_EQ(f.kinds[0], VX_intersect_transverse_c);
  EXPECT_LT(f.tolerances[0], 1e-6);
  // The line spans the planes' common boxes (the modelling space, 2 km).
  const VX_VECTOR_s p = At(f.curves[0], f.ranges[0].low), q = At(f.curves[0], f.ranges[0].high);
  EXPECT_NEAR(std::fabs(q.x - p.x), 2000.0, 1e-6);
  EXPECT_NEAR(p.z, 0.04, 1e-12);
  Delete(f.curves);
  EXPECT_EQ(VXP_entity_count(), entities);
  Delete({top, front});
}

TEST(SurfIntersect, CylinderCutByPlanes) {
  const int cyl = Cylinder({0, 0, 0}, {0, 0, 1}, 0.01);
  // Across the axis: one full circle of radius 0.01.
  const int across = Plane({0, 0, 0.02}, {0, 0, 1});
  Found circle;
  ASSERT_EQ(Intersect(cyl, across, nullptr, &circle), 0);
  ASSERT_EQ(circle.curves.size(), 1u);
  ExpectOnBoth(circle, cyl, across);
  double length = 0;
  ASSERT_EQ(VX_CURVE_find_length(circle.curves[0], circle.ranges[0], &length), 0);
  EXPECT_NEAR(length, 2 * M_PI * 0.01, 1e-9);
  // Along the axis at 0.006 from it: two lines at y = +-0.008; the start
  // point picks the one it lies on first, whichever that is.
  const int along = Plane({0.006, 0, 0}, {1, 0, 0});
  for (double y : {0.008, -0.008}) {
    SCOPED_TRACE(y);
    const VX_VECTOR_s start{0.006, y, 0.3};
    Found lines;
    ASSERT_EQ(Intersect(cyl, along, &start, &lines), 0);
    ASSERT_EQ(lines.curves.size(), 2u);
    ExpectOnBoth(lines, cyl, along);
    EXPECT_NEAR(At(lines.curves[0], lines.ranges[0].low).y, y, 1e-9);
    EXPECT_NEAR(At(lines.curves[1], lines.ranges[1].low).y, -y, 1e-9);
    Delete(lines.curves);
  }
  // Touching along x = 0.01: one tangent line; beyond the radius: none.
  const int touching = Plane({0.01, 0, 0}, {1, 0, 0}), apart = Plane({0.02, 0, 0}, {1, 0, 0});
  Found touch, none;
  ASSERT_EQ(Intersect(cyl, touching, nullptr, &touch), 0);
  ASSERT_GE(touch.curves.size(), 1u);
  for (int k : touch.kinds) EXPECT_EQ(k, VX_intersect_tangent_c);
  ASSERT_EQ(Intersect(cyl, apart, nullptr, &none), 0);
  EXPECT_TRUE(none.curves.empty());
  Delete(circle.curves);
  Delete(touch.curves);
  Delete({cyl, across, along, touching, apart});
}

TEST(SurfIntersect, BsurfaceCurveStaysInItsDomain) {
  const int arch = Arch();
  // The plane z = 0.01 cuts the arch once, across its whole v range.
  const int level = Plane({0, 0, 0.01}, {0, 0, 1});
  Found f;
  ASSERT_EQ(Intersect(arch, level, nullptr, &f), 0);
  ASSERT_EQ(f.curves.size(), 1u);
  ExpectOnBoth(f, arch, level);
  const VX_VECTOR_s p = At(f.curves[0], f.ranges[0].low), q = At(f.curves[0], f.ranges[0].high);
  EXPECT_NEAR(std::fabs(q.y - p.y), 0.06, 1e-6);
  EXPECT_NEAR(p.x, q.x, 1e-6);  // the arch is straight along y
  // A cylinder about the y axis through the arch's low end meets it in the
  // one stretch inside the patch (x >= 0).
  const int tube = Cylinder({0, 0, 0}, {0, 1, 0}, 0.05);
  Found g;
  ASSERT_EQ(Intersect(tube, arch, nullptr, &g), 0);
  ASSERT_EQ(g.curves.size(), 1u);
  ExpectOnBoth(g, tube, arch);
  for (double t : {g.ranges[0].low, g.ranges[0].high}) {
    const VX_VECTOR_s e = At(g.curves[0], t);
    EXPECT_GT(e.x, 0.0);
    EXPECT_TRUE(std::fabs(e.y) < 1e-6 || std::fabs(e.y - 0.06) < 1e-6) << e.y;
  }
  Delete(f.curves);
  Delete(g.curves);
  Delete({arch, level, tube});
}

TEST(SurfIntersect, RefusalsLeaveNothing) {
  const int a = Plane({0, 0, 0}, {0, 0, 1}), same = Plane({0, 0, 0}, {0, 0, 1});
  int line = 0;
  VX_LINE_sf_s lsf{{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(VX_LINE_create(&lsf, &line), 0);
  const int entities = VXP_entity_count();
  Found f;
  EXPECT_EQ(Intersect(a, same, nullptr, &f), VX_ERROR_general_failure);
  EXPECT_EQ(Intersect(a, line, nullptr, &f), VX_ERROR_wrong_class);
  VX_SURF_intersect_surf_o_s bad = VX_SURF_intersect_surf_o_m;
  bad.o_t_version = 2;
  int n = 7;
  EXPECT_EQ(VX_SURF_intersect_surf(a, same, &bad, &n, nullptr, nullptr, nullptr, nullptr), VX_ERROR_bad_value);
  EXPECT_EQ(n, 0);
  // An injected failure of the call itself.
  const int other = Plane({0, 0, 0}, {1, 0, 0});
  const int before = VXP_entity_count();
  VXT_fail_call(1, VX_ERROR_general_failure);
  EXPECT_NE(Intersect(a, other, nullptr, &f), 0);
  VXT_fail_call(0, 0);
  EXPECT_EQ(VXP_entity_count(), before);
  EXPECT_EQ(before, entities + 1);
  Delete({a, same, line, other});
}

}  // namespace
