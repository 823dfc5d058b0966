// Curves on faces: the stretches of a curve in a face found in the face's
// parameter space, and points of elementary surfaces parameterised in
// closed form.

#include "foundry/memory.h"
#include "vxengine/vx_face_curves.h"

#include "vx_test_util.h"

using namespace vxtest;

namespace {

std::vector<VX_INTERVAL_s> Stretches(int face, int curve, VX_INTERVAL_s interval, int* code) {
  int n = 0;
  VX_INTERVAL_s* found = nullptr;
  *code = VX_FACE_find_curve_stretches(face, curve, interval, &n, &found);
  std::vector<VX_INTERVAL_s> out(found, found + n);
  VX_MEMORY_free(found);
  return out;
}

int Line(VX_VECTOR_s at, VX_VECTOR_s direction) {
  const VX_LINE_sf_s sf{at, direction};
  int line = 0;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  return line;
}

// A line across a block's top reaching beyond it on both sides: one stretch,
// from edge to edge; a line above the top has no image on its surface; a
// line through the middle of a cylinder's top disc gives the diameter.
TEST(FaceCurves, StretchesOfLinesInFaces) {
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int across = Line({-0.05, 0.03, 0.04}, {1, 0, 0});
  int code = -1;
  std::vector<VX_INTERVAL_s> in = Stretches(block.face("top"), across, {0.0, 0.2}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].low, 0.05, 1e-9);
  EXPECT_NEAR(in[0].high, 0.15, 1e-9);
  in = Stretches(block.face("top"), across, {0.0, 0.04}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(in.empty()) << "before the face";
  EXPECT_EQ(VX_FACE_find_curve_stretches(block.face("top"), across, {0.1, 0.1}, nullptr, nullptr), VX_ERROR_bad_value);

  const int above = Line({-0.05, 0.03, 0.05}, {1, 0, 0});
  Stretches(block.face("top"), above, {0.0, 0.2}, &code);
  EXPECT_EQ(code, VX_ERROR_not_on_surf);

  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  const int diameter = Line({-0.02, 0.0, 0.03}, {1, 0, 0});
  in = Stretches(cylinder.face("top"), diameter, {0.0, 0.04}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_NEAR(in[0].high - in[0].low, 0.02, 1e-9);
  for (int t : {across, above, diameter}) remove(t);
  fixtures::delete_kernel_bodies(first_body);
}

// Points of a cylinder and a plane are parameterised exactly, periodic
// parameters in the surface's box; a point off the surface is refused.
TEST(FaceCurves, ElementaryParametersInClosedForm) {
  const VX_CYL_sf_s c{frame(), 0.01};
  int cyl = 0;
  ASSERT_EQ(VX_CYL_create(&c, &cyl), 0);
  for (double angle : {0.0, 1.0, 3.0, 6.0}) {
    const VX_VECTOR_s p{0.01 * std::cos(angle), 0.01 * std::sin(angle), 0.02};
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(cyl, &p, &uv), 0);
    EXPECT_NEAR(uv.u, angle, 1e-12);
    EXPECT_NEAR(uv.v, 0.02, 1e-12);
  }
  const VX_VECTOR_s off{0.02, 0.0, 0.0};
  VX_UV_s uv{};
  EXPECT_EQ(VX_SURF_parameterise_vector(cyl, &off, &uv), VX_ERROR_not_on_surf);
  remove(cyl);
}

}  // namespace
