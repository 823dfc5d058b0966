// Extension of a free B-surface by lengths in each parameter direction.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_surface_extend.h"

namespace {

// A flat bicubic patch over [0, 2] x [0, 1] in z = 0 (kernel lengths).
int flat_patch() {
  std::vector<double> v;
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 4; ++iv) {
      v.push_back(2.0 * iu / 3.0);
      v.push_back(1.0 * iv / 3.0);
      v.push_back(0.0);
    }
  int mult[2] = {4, 4};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
  return surf;
}

VX_VECTOR_s point(int surf, double u, double v) {
  VX_VECTOR_s p[1];
  EXPECT_EQ(VX_SURF_eval(surf, VX_UV_s{u, v}, 0, 0, false, p), 0);
  return p[0];
}

TEST(SurfaceExtend, GrowsTheBoundedDirectionsByTheirLengths) {
  int surf = flat_patch();
  const int before = VXP_entity_count() - 1;  // a first kernel call may start the session's partition
  VX_SURF_extend_o_s options{3, VX_SURF_extend_shape_natural_c, VX_SURF_extend_cont_c2_c,
                             VX_SURF_extend_update_default_c, {VX_PARAM_bound_bounded_c, VX_PARAM_bound_unbounded_c},
                             {0.01, 0.01}};
  ASSERT_EQ(VX_SURF_extend(surf, &options), 0);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_SURF_ask_uvbox(surf, &box), 0);
  // The u ends moved out by 0.01 along the surface; v stayed.
  const VX_VECTOR_s lo = point(surf, box.param[0], 0.5 * (box.param[1] + box.param[3]));
  const VX_VECTOR_s hi = point(surf, box.param[2], 0.5 * (box.param[1] + box.param[3]));
  EXPECT_NEAR(lo.x, -0.01, 1e-9);
  EXPECT_NEAR(hi.x, 2.01, 1e-9);
  EXPECT_NEAR(lo.z, 0.0, 1e-12);
  EXPECT_NEAR(point(surf, box.param[2], box.param[3]).y, 1.0, 1e-9);

  // Refusals: other options, a negative length, another class, a face's surface.
  VX_SURF_extend_o_s bad = options;
  bad.shape = 22035;
  EXPECT_EQ(VX_SURF_extend(surf, &bad), VX_ERROR_bad_value);
  bad = options;
  bad.extension[0] = -1.0;
  EXPECT_EQ(VX_SURF_extend(surf, &bad), VX_ERROR_bad_value);
  EXPECT_EQ(VX_SURF_extend(surf, nullptr), VX_ERROR_bad_value);
  VX_PLANE_sf_s pl{};
  pl.basis_set.axis = VX_VECTOR_s{0, 0, 1};
  pl.basis_set.ref_direction = VX_VECTOR_s{1, 0, 0};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&pl, &plane), 0);
  EXPECT_EQ(VX_SURF_extend(plane, &options), VX_ERROR_wrong_class);
  int sheet = 0;
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &sheet), 0);
  int n = 0, *faces = nullptr, face_surf = 0;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  ASSERT_EQ(VX_FACE_ask_surf(faces[0], &face_surf), 0);
  VX_MEMORY_free(faces);
  EXPECT_EQ(VX_SURF_extend(face_surf, &options), VX_ERROR_attached_geom);
  EXPECT_EQ(VX_ENTITY_delete(1, &sheet), 0);
  int dead[2] = {plane, surf};
  EXPECT_EQ(VX_ENTITY_delete(2, dead), 0);
  EXPECT_EQ(VXP_entity_count(), before);
}

// The parabolic sheet (u, v, u^2) in two quadratic spans across u, linear
// in v, extended by its spans: each end grows by the polynomial of its own span, so every point of
// the extension still lies on z = x^2, and by the length along the surface
// (0.2 at u = 0, where it runs at speed 1; at u = 1 at speed sqrt 5).
TEST(SurfaceExtend, ThePolynomialOfTheEndSpansGoesOn) {
  double v[24];
  const double pu[4][2] = {{0, 0}, {0.25, 0}, {0.75, 0.5}, {1, 1}};
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 2; ++iv) {
      double* p = v + 3 * (iu * 2 + iv);
      p[0] = pu[iu][0], p[1] = iv, p[2] = pu[iu][1];
    }
  int umult[3] = {3, 1, 3}, vmult[2] = {2, 2};
  double uknots[3] = {0.0, 0.5, 1.0}, vknots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{2, 1, 4, 2, 3, false, v, VX_BSURF_form_unset_c, 3, 2, umult, vmult, uknots, vknots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0;
  ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
  VX_SURF_extend_o_s options{3, VX_SURF_extend_shape_spans_c, VX_SURF_extend_cont_c2_c,
                             VX_SURF_extend_update_default_c, {VX_PARAM_bound_bounded_c, VX_PARAM_bound_unbounded_c},
                             {0.2, 0.0}};
  ASSERT_EQ(VX_SURF_extend(surf, &options), 0);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_SURF_ask_uvbox(surf, &box), 0);
  EXPECT_NEAR(point(surf, box.param[0], 0.5).x, -0.2, 1e-9);
  EXPECT_NEAR(point(surf, box.param[2], 0.5).x, 1.0 + 0.2 / std::sqrt(5.0), 1e-9);
  for (int i = 0; i <= 20; ++i) {
    const double u = box.param[0] + (box.param[2] - box.param[0]) * i / 20.0;
    const VX_VECTOR_s p = point(surf, u, 0.25);
    EXPECT_NEAR(p.z, p.x * p.x, 1e-9) << u;
    EXPECT_NEAR(p.y, 0.25, 1e-12);
  }
  EXPECT_EQ(VX_ENTITY_delete(1, &surf), 0);
}

}  // namespace
