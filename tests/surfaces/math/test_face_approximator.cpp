// Kernel faces as B-spline surfaces: the treatment each kind of face gets,
// degrees, poles, corners, areas and deviations, the start edge of a
// trimmed refit, and the kernel's check of every result.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "surface_math_fixture.h"
#include "numerics/scale.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

struct VXFaceApproximatorAccess {
  static int StartEdge(const VXFaceApproximator& a) { return a.GetStartEdge(); }
  static int StartEdgeAlongU(const VXFaceApproximator& a) { return a.GetStartEdgeAlongUDir(); }
  static bool Trimmed(const VXFaceApproximator& a) { return a.IsFaceTrimmed(); }
};

}  // namespace Vorn::ModlSurface

namespace {

using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlSurface::VXFaceApproximator;
using Vorn::ModlSurface::VXFaceApproximatorAccess;
using Type = VXFaceApproximator::TrimmedFaceApproximationType;

class FaceApproximation : public surface_math_tests::SurfaceMathPart {
 protected:
  // A sheet of the B-spline sheet's surface over part of its box.
  int CutSheet(int face, const VX_UVBOX_s& box) {
    int surface = 0, body = 0;
    EXPECT_EQ(VX_FACE_ask_surf(face, &surface), 0);
    EXPECT_EQ(VX_SURF_make_sheet_body(surface, box, &body), 0);
    scratch.emplace_back(body);
    return FirstFace(body);
  }
};

// Area of a surface over its box (midpoint rule).
double Area(const BSplineSurface& s) {
  double ur[2], vr[2];
  s.AskUvBox(ur, vr);
  const int n = 60;
  double area = 0;
  std::vector<double> r;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = ur[0] + (i + 0.5) * (ur[1] - ur[0]) / n, v = vr[0] + (j + 0.5) * (vr[1] - vr[0]) / n;
      s.Eval(u, v, {1, 0}, {0, 1}, r, nullptr);
      const double x = r[1] * r[5] - r[2] * r[4], y = r[2] * r[3] - r[0] * r[5], z = r[0] * r[4] - r[1] * r[3];
      area += std::sqrt(x * x + y * y + z * z) * (ur[1] - ur[0]) * (vr[1] - vr[0]) / (n * n);
    }
  return area;
}

// Largest distance of the surface's points (part units) from the face's
// kernel surface, by the kernel's closest-point search.
double Deviation(const BSplineSurface& s, int face) {
  int surface = 0;
  VX_FACE_ask_surf(face, &surface);
  double ur[2], vr[2];
  s.AskUvBox(ur, vr);
  double worst = 0;
  std::vector<double> p;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      s.Eval(ur[0] + i * (ur[1] - ur[0]) / 8, vr[0] + j * (vr[1] - vr[0]) / 8, {0}, {0}, p, nullptr);
      const VX_VECTOR_s k{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
      int result = 0;
      VX_range_1_r_s range{};
      EXPECT_EQ(VX_GEOM_range_vector(surface, &k, nullptr, &result, &range), 0);
      worst = std::max(worst, range.distance * pxsfac[1]);
    }
  return worst;
}

std::vector<double> Corner(const BSplineSurface& s, int iu, int iv) {
  double ur[2], vr[2];
  s.AskUvBox(ur, vr);
  std::vector<double> p;
  s.Eval(ur[iu], vr[iv], {0}, {0}, p, nullptr);
  return p;
}

// The table of faces: what each is made into, with its degrees, poles,
// area, corners and deviation.
TEST_F(FaceApproximation, TableOfFaces) {
  struct Row {
    const char* name;
    std::function<int()> face;
    double tolerance;
    Type type_in, type_out;
    int u_degree, v_degree, u_poles, v_poles;
    double area;
    std::vector<double> corner00;
    double largest_error;  // reported, at most
  };
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const fixtures::KernelBody cone = fixtures::make_cone(10, 0.3, 15);
  const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(40, 5);
  const std::vector<Row> rows = {
      {"box face", [&] { return block.face("top"); }, 0.01, VXFaceApproximator::RefitTrimmedFace,
       VXFaceApproximator::RefitTrimmedFace, 1, 1, 2, 2, 6000, {0, 0, 40}, 0},
      {"trapezoid sheet", [&] { return PlanarSheet({{0, 0, 0}, {40, 0, 0}, {30, 20, 0}, {10, 20, 0}}); }, 0.01,
       VXFaceApproximator::ApproximateFaceBox, VXFaceApproximator::ApproximateFaceBox, 1, 1, 2, 2, 800, {0, 0, 0}, 0},
      {"cylinder, ratio 1e-3", [&] { return cyl.face("side"); }, 0.01, VXFaceApproximator::ApproximateFaceBox,
       VXFaceApproximator::ApproximateFaceBox, 3, 1, 13, 2, 2 * M_PI * 10 * 20, {10, 0, 0}, 1e-9},
      {"cylinder, ratio 9e-4", [&] { return cyl.face("side"); }, 0.009, VXFaceApproximator::ApproximateFaceBox,
       VXFaceApproximator::ApproximateFaceBox, 5, 1, 21, 2, 2 * M_PI * 10 * 20, {10, 0, 0}, 1e-9},
      {"cylinder, ratio 1e-7", [&] { return cyl.face("side"); }, 1e-6, VXFaceApproximator::ApproximateFaceBox,
       VXFaceApproximator::ApproximateFaceBox, 7, 1, 29, 2, 2 * M_PI * 10 * 20, {10, 0, 0}, 1e-9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int face = row.face();
    VXFaceApproximator approximator(face);
    EXPECT_EQ(approximator.m_algorithmVersion, 75);
    Type type = row.type_in;
    double error = -1;
    const std::unique_ptr<BSplineSurface> s(approximator.Approximate(type, 0, row.tolerance, &error));
    ASSERT_TRUE(s);
    EXPECT_EQ(type, row.type_out);
    EXPECT_EQ(s->getUDegree(), row.u_degree);
    EXPECT_EQ(s->getVDegree(), row.v_degree);
    EXPECT_EQ(s->getControlPolyhedron().getUNumCp(), row.u_poles);
    EXPECT_EQ(s->getControlPolyhedron().getVNumCp(), row.v_poles);
    EXPECT_NEAR(Area(*s), row.area, 1e-3 * row.area);
    const std::vector<double> c = Corner(*s, 0, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[static_cast<size_t>(k)], row.corner00[static_cast<size_t>(k)], 1e-9);
    EXPECT_LE(error, row.largest_error + 1e-15);
    EXPECT_LT(Deviation(*s, face), 1e-6);
  }

  // A full cone: its section radii at both ends of the face.
  {
    const int face = cone.face("surface");
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
    VXFaceApproximator approximator(face);
    double error = -1;
    // Tolerance over the larger section radius (14.64) above 1e-3: level 3.
    const std::unique_ptr<BSplineSurface> s(approximator.Approximate(0.02, &error));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getUDegree(), 3);
    EXPECT_LT(error, 1e-9);
    EXPECT_LT(Deviation(*s, face), 1e-6);
    const std::vector<double> bottom = Corner(*s, 0, 0), top = Corner(*s, 0, 1);
    EXPECT_NEAR(std::hypot(bottom[0], bottom[1]), 10.0, 1e-9);
    EXPECT_GT(std::fabs(std::hypot(top[0], top[1]) - 10.0), 1.0);
  }

  // A B-surface cut to its face's box keeps the surface's parameters there.
  {
    VX_UVBOX_s part_box{{0.25, 0.2, 0.75, 0.9}};
    int surface = 0;
    ASSERT_EQ(VX_FACE_ask_surf(sheet.face("surface"), &surface), 0);
    VX_UVBOX_s whole{};
    ASSERT_EQ(VX_SURF_ask_uvbox(surface, &whole), 0);
    for (int k = 0; k < 4; ++k) part_box.param[k] = whole.param[k % 2] + part_box.param[k] * (whole.param[k % 2 + 2] - whole.param[k % 2]);
    const int face = CutSheet(sheet.face("surface"), part_box);
    VXFaceApproximator approximator(face);
    EXPECT_TRUE(VXFaceApproximatorAccess::Trimmed(approximator));
    Type type = VXFaceApproximator::ApproximateFaceBox;
    double error = -1;
    const std::unique_ptr<BSplineSurface> s(approximator.Approximate(type, 0, 0.01, &error));
    ASSERT_TRUE(s);
    EXPECT_EQ(type, VXFaceApproximator::ApproximateFaceBox);
    EXPECT_EQ(s->getUDegree(), 3);
    double ur[2], vr[2];
    s->AskUvBox(ur, vr);
    EXPECT_NEAR(ur[0], part_box.param[0], 1e-12);
    EXPECT_NEAR(vr[1], part_box.param[3], 1e-12);
    std::vector<double> p;
    for (double f : {0.0, 0.3, 1.0}) {
      const double u = ur[0] + f * (ur[1] - ur[0]), v = vr[0] + (1 - f) * (vr[1] - vr[0]);
      s->Eval(u, v, {0}, {0}, p, nullptr);
      VX_VECTOR_s k{};
      ASSERT_EQ(VX_SURF_eval(surface, VX_UV_s{u, v}, 0, 0, false, &k), 0);
      EXPECT_NEAR(p[0], k.x * pxsfac[1], 1e-9);
      EXPECT_NEAR(p[2], k.z * pxsfac[1], 1e-9);
    }
    // The underlying surface whole.
    type = VXFaceApproximator::ApproximateUnderlyingSurface;
    const std::unique_ptr<BSplineSurface> all(approximator.Approximate(type, 0, 0.01, &error));
    ASSERT_TRUE(all);
    all->AskUvBox(ur, vr);
    EXPECT_NEAR(ur[0], whole.param[0], 1e-12);
    EXPECT_NEAR(ur[1], whole.param[2], 1e-12);
  }
}

// A trimmed face asked for a refit whose sides cannot be fitted falls back
// to the face box and says so; without part entities the same.
TEST_F(FaceApproximation, RefitFallsBackToTheFaceBox) {
  const int face = PlanarSheet({{0, 0, 0}, {40, 0, 0}, {30, 20, 0}, {10, 20, 0}});
  Entities(face);
  for (int version : {75, 90}) {
    VXFaceApproximator approximator(face);
    approximator.m_algorithmVersion = version;
    Type type = VXFaceApproximator::RefitTrimmedFace;
    double error = -1;
    const std::unique_ptr<BSplineSurface> s(approximator.Approximate(type, 0, 0.01, &error));
    ASSERT_TRUE(s);
    EXPECT_EQ(type, VXFaceApproximator::ApproximateFaceBox);
    EXPECT_EQ(error, 0.0);
  }
  VXFaceApproximator approximator(face);
  double error = -1;
  EXPECT_TRUE(std::unique_ptr<BSplineSurface>(approximator.Approximate(0.01, &error)));
  EXPECT_FALSE(std::unique_ptr<BSplineSurface>(VXFaceApproximator(0).Approximate(0.01, &error)));
  EXPECT_EQ(error, 0.0);
}

// The start edge: the smallest coordinate sum (version 75), the bottom side
// along u (version 90); a ring edge, or a loop with other than four
// corners, gives none.
TEST_F(FaceApproximation, StartEdges) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const VXFaceApproximator top(block.face("top"));
  EXPECT_EQ(VXFaceApproximatorAccess::StartEdge(top), block.edge("top left"));  // (0, 0, 40) + (0, 60, 40)
  const int along = VXFaceApproximatorAccess::StartEdgeAlongU(top);
  ASSERT_TRUE(along);
  // The side along u at the lowest v of the top's plane.
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(block.face("top"), &surface), 0);
  int vertices[2];
  ASSERT_EQ(VX_EDGE_ask_vertices(along, vertices), 0);
  double v_low = 1e300, v_high = -1e300;
  for (int vertex : vertices) {
    int point = 0;
    VX_VECTOR_s p{};
    VX_VERTEX_ask_point(vertex, &point);
    VX_POINT_ask(point, &p);
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(surface, &p, &uv), 0);
    v_low = std::min(v_low, uv.v);
    v_high = std::max(v_high, uv.v);
  }
  EXPECT_NEAR(v_low, v_high, 1e-12);  // runs along u
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(block.face("top"), &box), 0);
  EXPECT_NEAR(v_low, box.param[1], 1e-12);

  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const VXFaceApproximator ring(cyl.face("top"));
  EXPECT_EQ(VXFaceApproximatorAccess::StartEdge(ring), 0);
  EXPECT_EQ(VXFaceApproximatorAccess::StartEdgeAlongU(ring), 0);
  const VXFaceApproximator triangle(PlanarSheet({{0, 0, 0}, {40, 0, 0}, {10, 20, 0}}));
  EXPECT_EQ(VXFaceApproximatorAccess::StartEdgeAlongU(triangle), 0);
  EXPECT_TRUE(VXFaceApproximatorAccess::StartEdge(triangle));
}

// With each kernel call failing in turn the approximation gives a surface
// the kernel checked, or none; a failed check gives none.
TEST_F(FaceApproximation, KernelFaults) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const int failed = fixtures::fail_each_kernel_call([&] {
    VXFaceApproximator approximator(cyl.face("side"));
    double error = -1;
    BSplineSurface* made = nullptr;
    // The kernel's raised failures pass the approximator, as its callers expect.
    if (Vorn::Error::KernelCode([&] { made = approximator.Approximate(0.01, &error); }) != 0) return 1;
    const std::unique_ptr<BSplineSurface> s(made);
    return s ? 0 : 1;
  });
  EXPECT_GE(failed, 1);
  double point[3];
  int status = -1;
  VXFaceApproximator::EvaluateBSurfacePosition(nullptr, 0, 0, point, &status);
  EXPECT_EQ(status, 1);
}

// Each kernel call of an approximation failing once, the failed check
// among them: every surface that comes back is sound, some runs give none,
// and no mark is left open.
TEST_F(FaceApproximation, EveryKernelCallFailsOnce) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const int face = cyl.face("side");
  auto run = [&] {
    VXFaceApproximator approximator(face);
    double error = -1;
    BSplineSurface* made = nullptr;
    Vorn::Error::KernelCode([&] { made = approximator.Approximate(0.01, &error); });
    return std::unique_ptr<BSplineSurface>(made);
  };
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_TRUE(run()); });
  int none = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr,
                                   [&] {
                                     const std::unique_ptr<BSplineSurface> s = run();
                                     if (!s) {
                                       ++none;
                                     } else {
                                       EXPECT_TRUE(s->selfCheck());
                                     }
                                   },
                                   nullptr);
  EXPECT_GT(none, 0);
}

}  // namespace
