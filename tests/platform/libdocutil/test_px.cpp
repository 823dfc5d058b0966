// Face intersections, plane surfaces and model curves of the part document's
// kernel helpers, on millimetre fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "foundry/errors.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

class Px : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PART_create("px", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }

  // The curves of a result list, deleted with the list.
  std::vector<int> Take(int n, int list) {
    std::vector<int> curves(n);
    if (n > 0) {
      EXPECT_EQ(KI_gttgli(list, 1, n, curves.data()), 0);
    }
    for (int c : curves) EXPECT_EQ(KI_delent(c), 0);
    EXPECT_EQ(KI_delent(list), 0);
    return curves;
  }

  tag_t part = 0;
};

TEST_F(Px, PlaneSurfaceInKernelUnits) {
  const double point[3] = {10, 20, 30}, normal[3] = {0, 0, 2};
  int plane = 0;
  ASSERT_EQ(pxplsu(point, normal, &plane), 0);
  VX_PLANE_sf_s sf{};
  ASSERT_EQ(VX_PLANE_ask(plane, &sf), 0);
  EXPECT_NEAR(sf.basis_set.location.x, 0.010, 1e-15);
  EXPECT_NEAR(sf.basis_set.location.z, 0.030, 1e-15);
  EXPECT_NEAR(sf.basis_set.axis.z, 1.0, 1e-15);
  EXPECT_EQ(VX_ENTITY_delete(1, &plane), 0);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(pxplsu(point, zero, &plane), VX_ERROR_bad_value);
  EXPECT_EQ(plane, 0);
}

TEST_F(Px, CylinderAgainstPlanes) {
  const auto cyl = fixtures::make_cylinder(20, 50);
  struct Case {
    const char* what;
    double point[3], normal[3];
    int curves;
  } cases[] = {
      {"through the axis", {0, 0, 0}, {0, 1, 0}, 2},
      {"across the axis", {0, 0, 25}, {0, 0, 1}, -1},  // one circle, possibly split at the seam
      {"beside it", {100, 0, 0}, {1, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int plane = 0, n = -1, list = 0;
    ASSERT_EQ(pxplsu(c.point, c.normal, &plane), 0);
    ASSERT_EQ(PX_int_face_and_surf(static_cast<tag_t>(cyl.face("side")), plane, 0, nullptr, &n, &list), 0);
    if (c.curves >= 0) {
      EXPECT_EQ(n, c.curves);
    } else {
      EXPECT_GE(n, 1);
    }
    Take(n, list);
    EXPECT_EQ(VX_ENTITY_delete(1, &plane), 0);
  }
}

TEST_F(Px, FacesOfTwoBodies) {
  const auto cyl = fixtures::make_cylinder(20, 50);
  fixtures::Placement beside;
  beside.origin[0] = 10;  // the block's left face x = 10 cuts the cylinder
  const auto block = fixtures::make_block(100, 60, 40, fixtures::kMillimetre, beside);
  fixtures::Placement away;
  away.origin[0] = 500;
  const auto far = fixtures::make_cylinder(5, 10, fixtures::kMillimetre, away);
  int n = -1, list = 0;
  ASSERT_EQ(PX_int_face_and_face(cyl.face("side"), block.face("left"), 0, nullptr, &n, &list), 0);
  // x = 10 meets the side at y = sqrt(300); the block face keeps y >= 0 and z <= 40.
  ASSERT_EQ(n, 1);
  int curve = 0;
  ASSERT_EQ(KI_gttgli(list, 1, 1, &curve), 0);
  tag_t line = 0;
  int status = -1;
  pxtccu(curve, 0.01, &line, &status);
  ASSERT_EQ(status, 0);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(ends[3 * k], 10.0, 1e-6);
    EXPECT_NEAR(ends[3 * k + 1], std::sqrt(300.0), 1e-6);
  }
  EXPECT_NEAR(std::fabs(ends[5] - ends[2]), 40.0, 1e-6);
  Take(n, list);

  ASSERT_EQ(PX_int_face_and_face(cyl.face("side"), far.face("side"), 0, nullptr, &n, &list), 0);
  EXPECT_EQ(n, 0);
  Take(n, list);
  EXPECT_EQ(PX_int_face_and_face(cyl.face("side"), 0, 0, nullptr, &n, &list), VX_ERROR_wrong_class);
}

TEST_F(Px, NormalAtTheMiddleOfAFace) {
  // The surface's normal at the middle of the face's parameter box; with the
  // sense applied it points out of the solid.
  const auto block = fixtures::make_block(100, 60, 40);
  const auto cyl = fixtures::make_cylinder(5, 20);
  auto entity = [&](int kernel_face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &e), 0);
    return e;
  };
  struct Case {
    const char* what;
    tag_t face;
    double point[3], outward[3];
  } cases[] = {
      {"top", entity(block.face("top")), {50, 30, 40}, {0, 0, 1}},
      {"bottom", entity(block.face("bottom")), {50, 30, 0}, {0, 0, -1}},
      {"front", entity(block.face("front")), {50, 0, 20}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double p[3], n[3];
    logical reversed = true;
    ASSERT_EQ(PX_face_ask_normal_at_midpoint(c.face, p, n, &reversed), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i], c.point[i], 1e-9) << i;
      EXPECT_NEAR(reversed ? -n[i] : n[i], c.outward[i], 1e-12) << i;
    }
  }
  double p[3], n[3];
  ASSERT_EQ(PX_face_ask_normal_at_midpoint(entity(cyl.face("side")), p, n, nullptr), 0);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-9);
  EXPECT_NEAR(p[2], 10, 1e-9);
  EXPECT_NEAR(std::fabs(n[0] * p[0] + n[1] * p[1]), 5, 1e-9);  // radial, unit
  EXPECT_NEAR(n[2], 0, 1e-12);
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  EXPECT_EQ(PX_face_ask_normal_at_midpoint(point, p, n, nullptr), PX_ERR_no_face);
  EXPECT_EQ(PX_face_ask_normal_at_midpoint(0, p, n, nullptr), PX_ERR_no_face);
  int del[2] = {block.body, cyl.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST_F(Px, ModelCurves) {
  VX_LINE_sf_s sf{{0.001, 0.002, 0.003}, {1, 0, 0}};
  int kernel_line = 0;
  ASSERT_EQ(VX_LINE_create(&sf, &kernel_line), 0);
  tag_t curve = 0;
  int status = -1;
  pxtccu(kernel_line, 0.01, &curve, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RM_ask_entity_type(curve), RM_type_line);

  // A circle edge: a spline entity that names the kernel curve.
  const auto cyl = fixtures::make_cylinder(20, 50);
  int circle = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(cyl.edge("top circle"), &circle), 0);
  pxtccu(circle, 0.01, &curve, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RM_ask_entity_type(curve), RM_type_spline);
  EXPECT_EQ(RM_ask_entity_of_tag(curve, 0)->kernelTag, static_cast<tag_t>(circle));

  pxtccu(cyl.face("side"), 0.01, &curve, &status);
  EXPECT_EQ(status, VX_ERROR_wrong_class);
  EXPECT_EQ(curve, 0u);

  // Back to the kernel: a line entity gives a new kernel curve along the
  // line; no tag gives none.
  pxtccu(kernel_line, 0.01, &curve, &status);
  ASSERT_EQ(status, 0);
  const int back = pxcvpr(curve);
  ASSERT_NE(back, 0);
  VX_VECTOR_s ends[2]{};
  ASSERT_TRUE(fixtures::curve_ends(back, ends));
  EXPECT_NEAR(ends[0].y, 0.002, 1e-12);
  EXPECT_NEAR(ends[1].z, 0.003, 1e-12);
  EXPECT_EQ(VX_ENTITY_delete(1, &back), 0);
  EXPECT_EQ(pxcvpr(0), 0);
}

// A failed kernel call handed to pxerr goes to the error log with the
// failing kernel function, in either form of its code, and raises nothing.
TEST_F(Px, ReportedKernelFailuresAreLoggedAndNeverRaise) {
  PX_TEST_reset();
  ERROR_clear_log();
  // The failure comes straight from the kernel, whatever handler an earlier
  // test left installed.
  VXP_set_error_handler(nullptr);
  int cls = 0;
  const int code = VX_ENTITY_ask_class(0, &cls);
  ASSERT_EQ(code, VX_ERROR_not_an_entity);
  KI_install_error_handler();
  EXPECT_NO_THROW(pxerr(code));
  EXPECT_NO_THROW(pxerr(820000 + code));
  pxerr(0);
  VXP_set_error_handler(nullptr);
  EXPECT_EQ(PX_TEST_ask_reported_errors(), (std::vector<int>{code, code}));
  ASSERT_EQ(ERROR_ask_log_count(), 2);
  EXPECT_STREQ(ERROR_ask_log_line(0), "Kernel error 68 in VX_ENTITY_ask_class");
}

}  // namespace
