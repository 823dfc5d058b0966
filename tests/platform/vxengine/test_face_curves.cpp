// Curves on faces: the stretches of a curve in a face found in the face's
// parameter space, points of elementary surfaces parameterised in closed
// form, and a face cut by surfaces.

#include "foundry/memory.h"
#include "vxengine/vx_face_curves.h"
#include "vxengine/vx_face_surf.h"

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

namespace {

struct Cuts {
  int code = -1;
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> ranges;
};

Cuts CutFace(int face, int surf) {
  Cuts out;
  int n = 0;
  int* curves = nullptr;
  VX_INTERVAL_s* ranges = nullptr;
  const VX_FACE_intersect_surf_o_s options = VX_FACE_intersect_surf_o_m;
  out.code = VX_FACE_intersect_surf(face, surf, &options, &n, &curves, &ranges);
  out.curves.assign(curves, curves + n);
  out.ranges.assign(ranges, ranges + n);
  VX_MEMORY_free(curves);
  VX_MEMORY_free(ranges);
  return out;
}

VX_VECTOR_s PointOf(int curve, double t) {
  VX_VECTOR_s p[1];
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, p), 0);
  return p[0];
}

}  // namespace

// The block's top face (z 0.04 over [0, 0.1] x [0, 0.06]) cut by surfaces:
// an unbounded plane across it gives the one line from edge to edge, a
// cylinder about the corner's vertical edge the quarter circle inside the
// face, a plane above it nothing; its own plane (met over the whole face)
// is cut by the section and fails nothing.
TEST(FaceCurves, AFaceCutBySurfacesKeepsThePiecesInIt) {
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  std::vector<int> made;
  auto plane = [&](VX_VECTOR_s at, VX_VECTOR_s normal) {
    VX_PLANE_sf_s sf{};
    sf.basis_set = frame(at, normal, {0, 0, 0});
    int p = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &p), 0);
    made.push_back(p);
    return p;
  };
  Cuts across = CutFace(top, plane({0.03, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(across.code, 0);
  ASSERT_EQ(across.curves.size(), 1u);
  const VX_VECTOR_s a = PointOf(across.curves[0], across.ranges[0].low);
  const VX_VECTOR_s b = PointOf(across.curves[0], across.ranges[0].high);
  EXPECT_NEAR(a.x, 0.03, 1e-9);
  EXPECT_NEAR(std::fabs(b.y - a.y), 0.06, 1e-9) << "from edge to edge";
  EXPECT_NEAR(std::min(a.y, b.y), 0.0, 1e-9);

  VX_CYL_sf_s cyl_sf{frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 0.02};
  int cyl = 0;
  ASSERT_EQ(VX_CYL_create(&cyl_sf, &cyl), 0);
  made.push_back(cyl);
  Cuts round = CutFace(top, cyl);
  ASSERT_EQ(round.code, 0);
  ASSERT_EQ(round.curves.size(), 1u) << "the quarter in the face only";
  for (int k = 0; k <= 4; ++k) {
    const VX_INTERVAL_s& r = round.ranges[0];
    const VX_VECTOR_s p = PointOf(round.curves[0], r.low + (r.high - r.low) * k / 4);
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.02, 1e-9);
    EXPECT_GT(p.x, -1e-9);
    EXPECT_GT(p.y, -1e-9);
    EXPECT_NEAR(p.z, 0.04, 1e-9);
  }

  Cuts above = CutFace(top, plane({0, 0, 0.05}, {0, 0, 1}));
  EXPECT_EQ(above.code, 0);
  EXPECT_TRUE(above.curves.empty());
  Cuts own = CutFace(top, plane({0, 0, 0.04}, {0, 0, 1}));
  EXPECT_EQ(own.code, 0);

  for (const Cuts* c : {&across, &round, &above, &own}) made.insert(made.end(), c->curves.begin(), c->curves.end());
  for (int t : made) remove(t);
  fixtures::delete_kernel_bodies(first_body);
}
