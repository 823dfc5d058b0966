// Analytic data of kernel surfaces.

#include <gtest/gtest.h>

#include <functional>

#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

// A flat degree-1 B-surface over the unit square.
int BilinearPatch() {
  // Four poles of three coordinates each, none with a weight: (0,0,0), (1,0,0), (0,1,0), (1,1,0).
  // In each direction the two knots of multiplicity 2 make 4 knot values, which is the 2 poles
  // plus degree 1 plus 1 that a clamped B-spline needs.
  double poles[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}, knots[2] = {0.0, 1.0};
  int mult[2] = {2, 2};
  VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, poles, VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  return surf;
}

// Planes, cylinders, cones, spheres and tori give their kind, location, axis,
// radius and half angle; other surfaces are refused and the outputs keep
// their values.
TEST(SurfaceData, AnalyticSurfacesAndRefusals) {
  // The frame shared by the analytic surfaces: location, axis along +Y and a reference direction
  // along +X, perpendicular to it.
  const VX_AXIS2_sf_s b{{0.01, 0.02, 0.03}, {0, 1, 0}, {1, 0, 0}};
  const struct {
    const char* name;
    std::function<int()> make;
    int code, kind;
    // A -1 here means that the query must leave that output alone, as for the radius of a plane or
    // the half angle of a cylinder.
    double radius, half_angle;
  } cases[] = {
      {"plane", [&] { VX_PLANE_sf_s s{b}; int t = 0; EXPECT_EQ(VX_PLANE_create(&s, &t), 0); return t; }, 0, 4001, -1, -1},
      {"cylinder", [&] { VX_CYL_sf_s s{b, 0.005}; int t = 0; EXPECT_EQ(VX_CYL_create(&s, &t), 0); return t; }, 0, 4002,
       0.005, -1},
      {"cone", [&] { VX_CONE_sf_s s{b, 0.004, 0.3}; int t = 0; EXPECT_EQ(VX_CONE_create(&s, &t), 0); return t; }, 0,
       4003, 0.004, 0.3},
      {"sphere", [&] { VX_SPHERE_sf_s s{b, 0.005}; int t = 0; EXPECT_EQ(VX_SPHERE_create(&s, &t), 0); return t; }, 0,
       4004, 0.005, -1},
      {"torus", [&] { VX_TORUS_sf_s s{b, 0.02, 0.005}; int t = 0; EXPECT_EQ(VX_TORUS_create(&s, &t), 0); return t; },
       0, 4005, 0.005, -1},
      {"B-surface", [&] { return BilinearPatch(); }, KI_ERROR_wrong_type, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int surface = c.make();
    ASSERT_NE(surface, 0);
    int kind = -1;
    // The outputs start at the table's -1, so a value that is not written compares equal to the
    // expected one.
    double point[3] = {-1, -1, -1}, axis[3] = {-1, -1, -1}, radius = -1, half_angle = -1;
    EXPECT_EQ(KI_outsur(surface, &kind, point, axis, &radius, &half_angle), c.code);
    EXPECT_EQ(kind, c.kind);
    // For the torus, made with 0.02 and 0.005, the radius expected is the second one.
    EXPECT_DOUBLE_EQ(radius, c.radius);
    EXPECT_DOUBLE_EQ(half_angle, c.half_angle);
    const double want_point[3] = {0.01, 0.02, 0.03}, want_axis[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
      // A refused surface has a nonzero code, and its point and axis must then still hold -1.
      EXPECT_NEAR(point[i], c.code ? -1 : want_point[i], 1e-12) << i;
      EXPECT_NEAR(axis[i], c.code ? -1 : want_axis[i], 1e-12) << i;
    }
    EXPECT_EQ(VX_ENTITY_delete(1, &surface), 0);
  }
}

}  // namespace
