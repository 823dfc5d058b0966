// Surface parameters and properties of faces at a point: the nearest point,
// the face normal with the face's sense, the first derivative in u and the
// principal radii, in part units on kernel bodies made in metres.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docshape/modl.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"
#include "vxplus/vxp.h"

namespace {

class FaceProps : public fixtures::MillimetrePart {
 protected:
  struct Props {
    int code = -1;
    double point[3] = {0, 0, 0}, du[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, radii[2] = {-1, -1};
  };
  static Props At(tag_t face, double x, double y, double z) {
    Props p;
    const double q[3] = {x, y, z};
    double uv[2] = {0, 0};
    p.code = MODL_ask_face_parm(face, q, uv);
    if (p.code == 0) p.code = MODL_ask_face_props(face, uv, p.point, p.du, p.normal, p.radii);
    return p;
  }
};

TEST_F(FaceProps, NearestPointNormalAndRadii) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const fixtures::ReferencedBody ball = fixtures::reference_body(fixtures::make_sphere(4));
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  struct Case {
    const char* what;
    tag_t face;
    double at[3], point[3], normal[3], radii[2];
  };
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  const Case cases[] = {
      {"cylinder reference", side, {10, 0, 7}, {5, 0, 7}, {1, 0, 0}, {5, 0}},
      {"cylinder entity", MOD_UI_disp_entity_of_ref(side), {0, -2, 3}, {0, -5, 3}, {0, -1, 0}, {5, 0}},
      {"sphere", OM_ask_object_tag(ball.face("surface")), {0, 0, 10}, {0, 0, 4}, {0, 0, 1}, {4, 4}},
      {"plane", OM_ask_object_tag(block.face("top")), {30, 20, 70}, {30, 20, 40}, {0, 0, 1}, {0, 0}},
      {"plane below", OM_ask_object_tag(block.face("bottom")), {30, 20, 10}, {30, 20, 0}, {0, 0, -1}, {0, 0}},
      // The plane's foot (9.5, 9.5, 20) lies off the disc: the nearest point
      // is on its rim.
      {"disc beyond its rim", OM_ask_object_tag(cyl.face("top")), {9.5, 9.5, 25},
       {5 * M_SQRT1_2, 5 * M_SQRT1_2, 20}, {0, 0, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Props p = At(c.face, c.at[0], c.at[1], c.at[2]);
    ASSERT_EQ(p.code, 0);
    EXPECT_VEC_NEAR(p.point, c.point, 1e-6);
    EXPECT_VEC_NEAR(p.normal, c.normal, 1e-9);
    EXPECT_NEAR(p.radii[0], c.radii[0], 1e-6);
    EXPECT_NEAR(p.radii[1], c.radii[1], 1e-6);
    // The u derivative lies in the tangent plane.
    EXPECT_NEAR(p.du[0] * p.normal[0] + p.du[1] * p.normal[1] + p.du[2] * p.normal[2], 0, 1e-9);
    EXPECT_GT(std::sqrt(p.du[0] * p.du[0] + p.du[1] * p.du[1] + p.du[2] * p.du[2]), 0);
  }
  // Only the outputs asked for are written.
  double uv[2];
  const double q[3] = {10, 0, 7};
  ASSERT_EQ(MODL_ask_face_parm(side, q, uv), 0);
  double normal[3] = {0, 0, 0};
  EXPECT_EQ(MODL_ask_face_props(side, uv, nullptr, nullptr, normal, nullptr), 0);
  EXPECT_NEAR(normal[0], 1, 1e-9);
}

// The nearest point of a face lies on the face: inside it where the surface's
// foot is there, else on its boundary. Kernel units (metres).
TEST_F(FaceProps, NearestPointStaysOnTheFace) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  // Trimmed plane: the triangle (0, 0), (10, 0), (0, 10) mm of z = 0.
  const VX_VECTOR_s corners[3] = {{0, 0, 0}, {0.010, 0, 0}, {0, 0.010, 0}};
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  struct Sheet {
    int body = 0;
    ~Sheet() {
      if (body) VX_ENTITY_delete(1, &body);
    }
  } triangle;
  ASSERT_EQ(VX_BODY_create_sheet_planar(3, corners, &frame, &triangle.body), 0);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(triangle.body, &n, &faces), 0);
  ASSERT_EQ(n, 1);
  const int tri = faces[0];
  VX_MEMORY_free(faces);
  // The triangle's normal, whichever sense the sheet has, at a point on it.
  const double on[3] = {0.002, 0.003, 0};
  double n_tri[3] = {0, 0, 0};
  ASSERT_EQ(VXP_FACE_evaluate_normal(tri, on, n_tri), 0);
  EXPECT_NEAR(std::fabs(n_tri[2]), 1, 1e-12);
  struct Case {
    const char* what;
    int face;
    double at[3], nearest[3];  // mm
    double normal[3];
  };
  const double rim = 10 * M_SQRT1_2;
  const Case cases[] = {
      {"disc, foot inside", cyl.face("top"), {3, 4, 30}, {3, 4, 20}, {0, 0, 1}},
      {"disc, foot beyond the rim", cyl.face("top"), {9.5, 9.5, 25}, {rim, rim, 20}, {0, 0, 1}},
      {"disc, below it", cyl.face("bottom"), {-12, 0, -3}, {-10, 0, 0}, {0, 0, -1}},
      {"triangle, foot inside", tri, {2, 3, 5}, {2, 3, 0}, {n_tri[0], n_tri[1], n_tri[2]}},
      {"triangle, foot beyond its long side", tri, {8, 8, 5}, {5, 5, 0}, {n_tri[0], n_tri[1], n_tri[2]}},
      {"triangle, foot beyond a corner", tri, {-2, -3, 1}, {0, 0, 0}, {n_tri[0], n_tri[1], n_tri[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double p[3] = {c.at[0] * 1e-3, c.at[1] * 1e-3, c.at[2] * 1e-3};
    double q[3] = {0, 0, 0}, distance = -1, normal[3] = {0, 0, 0};
    ASSERT_EQ(VXP_FACE_closest_point(c.face, p, q, &distance), 0);
    const double want[3] = {c.nearest[0] * 1e-3, c.nearest[1] * 1e-3, c.nearest[2] * 1e-3};
    EXPECT_VEC_NEAR(q, want, 1e-9);
    EXPECT_NEAR(distance, std::hypot(p[0] - want[0], p[1] - want[1], p[2] - want[2]), 1e-9);
    ASSERT_EQ(VXP_FACE_evaluate_normal(c.face, p, normal), 0);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-9);
  }
  // A kernel failure in any call gives a code or raises the kernel's error,
  // never another point.
  const double beyond[3] = {0.0095, 0.0095, 0.025}, rim_point[3] = {rim * 1e-3, rim * 1e-3, 0.020};
  for (int k = 1;; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    const long calls = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    int code = -1;
    double got[3] = {0, 0, 0};
    try {
      code = VXP_FACE_closest_point(cyl.face("top"), beyond, got, nullptr);
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 820000 + fixtures::kInjectedKernelFailure);
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    if (code == 0) { EXPECT_VEC_NEAR(got, rim_point, 1e-9); }
    if (VXT_call_count() - calls < k) {
      EXPECT_EQ(code, 0);
      break;
    }
  }
  double q[3];
  EXPECT_EQ(VXP_FACE_closest_point(cyl.body, on, q, nullptr), VXP_ERR_no_face);
  EXPECT_EQ(VXP_FACE_closest_point(cyl.edge("seam"), on, q, nullptr), VXP_ERR_no_face);
}

// Faces of the target that an imprint of the tool leaves with a hole (two loops).
std::vector<int> HoledFaces(int target, int tool) {
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s r{};
  EXPECT_EQ(VX_BODY_imprint_body(target, tool, &options, &r), 0);
  VX_imprint_r_f(&r);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(target, &n, &faces), 0);
  std::vector<int> holed;
  for (int i = 0; i < n; ++i) {
    int k = 0, *loops = nullptr;
    EXPECT_EQ(VX_FACE_ask_loops(faces[i], &k, &loops), 0);
    VX_MEMORY_free(loops);
    if (k == 2) holed.push_back(faces[i]);
  }
  VX_MEMORY_free(faces);
  return holed;
}

// The mid-face point lies inside the face, also when the middle of the
// face's parameter box falls in a hole: then it keeps clear of the hole's
// rim. Kernel units (metres).
TEST_F(FaceProps, MidFaceNormalIsOnTheFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody drilled = fixtures::make_block(100, 60, 40);
  fixtures::Placement through;
  through.origin[0] = 50, through.origin[1] = 30, through.origin[2] = -10;
  const std::vector<int> drilled_faces =
      HoledFaces(drilled.body, fixtures::make_cylinder(5, 60, fixtures::kMillimetre, through).body);
  const fixtures::KernelBody disc = fixtures::make_cylinder(10, 20);
  fixtures::Placement below;
  below.origin[2] = -5;
  const std::vector<int> rings =
      HoledFaces(disc.body, fixtures::make_cylinder(4, 30, fixtures::kMillimetre, below).body);
  ASSERT_EQ(drilled_faces.size(), 2u);  // top and bottom
  ASSERT_EQ(rings.size(), 2u);
  struct Case {
    const char* what;
    int face;
    double centre[2];  // mm: of the hole, or the expected point on a plain face
    double rim[2];     // mm: the point's distance from the centre lies within
  };
  const Case cases[] = {
      {"plain block top", block.face("top"), {50, 30}, {0, 0}},
      {"plain disc", fixtures::make_cylinder(10, 20).face("bottom"), {0, 0}, {0, 0}},
      {"drilled block face", drilled_faces[0], {50, 30}, {5, 50}},
      {"the other drilled face", drilled_faces[1], {50, 30}, {5, 50}},
      {"annulus", rings[0], {0, 0}, {4, 10}},
      {"the other annulus", rings[1], {0, 0}, {4, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double point[3] = {NAN, NAN, NAN}, normal[3] = {0, 0, 0};
    ASSERT_EQ(VXP_FACE_GetMidFaceNormal(c.face, point, normal), 0);
    // On the face: its own nearest point, with the normal there.
    double q[3], distance = -1, there[3];
    ASSERT_EQ(VXP_FACE_closest_point(c.face, point, q, &distance), 0);
    EXPECT_NEAR(distance, 0, 1e-12);
    ASSERT_EQ(VXP_FACE_evaluate_normal(c.face, point, there), 0);
    EXPECT_VEC_NEAR(normal, there, 1e-12);
    EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-12);
    const double r = std::hypot(point[0] * 1e3 - c.centre[0], point[1] * 1e3 - c.centre[1]);
    if (c.rim[1] == 0) {
      EXPECT_NEAR(r, 0, 1e-9);
    } else {
      // Well clear of the hole's rim, within the face.
      EXPECT_GT(r, c.rim[0] + 0.5);
      EXPECT_LT(r, c.rim[1]);
    }
  }
  // On the annulus the point lies half-way across the ring.
  double point[3], normal[3];
  ASSERT_EQ(VXP_FACE_GetMidFaceNormal(rings[0], point, normal), 0);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 0.007, 0.0005);
  // A kernel failure in any call gives a code or raises the kernel's error,
  // never another point.
  for (int k = 1;; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    const long calls = VXT_call_count();
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    int code = -1;
    double got[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    try {
      code = VXP_FACE_GetMidFaceNormal(rings[0], got, n);
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 820000 + fixtures::kInjectedKernelFailure);
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    if (code == 0) {
      EXPECT_VEC_NEAR(got, point, 0);
      EXPECT_VEC_NEAR(n, normal, 0);
    } else if (code != -1) {
      EXPECT_TRUE(code == VXP_ERR_no_face || code == VXP_ERR_no_solution) << code;
    }
    if (VXT_call_count() - calls < k) {
      EXPECT_EQ(code, 0);
      break;
    }
  }
  EXPECT_EQ(VXP_FACE_GetMidFaceNormal(block.body, point, normal), VXP_ERR_no_face);
}

TEST_F(FaceProps, NoFace) {
  const double p[3] = {0, 0, 0};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  double uv[2] = {7, 7}, out[3];
  EXPECT_EQ(MODL_ask_face_parm(point, p, uv), MODL_ERR_no_face);
  EXPECT_EQ(MODL_ask_face_parm(0, p, uv), MODL_ERR_no_face);
  EXPECT_EQ(MODL_ask_face_props(point, uv, out, nullptr, nullptr, nullptr), MODL_ERR_no_face);
  EXPECT_EQ(uv[0], 7);
}

}  // namespace
