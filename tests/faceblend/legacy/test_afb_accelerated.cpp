// The accelerated surface of the block blend's segment: circular sections
// of radius 5 make the quarter cylinder about (x, 5, 35), touching the top
// and the front; the segment's ranges and creation status.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../feature/afb_block_blend.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_procedure_face.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/sheet/afb_helper.h"
#include "numerics/scale.h"
#include "fixtures/kernel_faults.h"
#include "vxengine/vx.h"
#include "splinework/surface.h"
#include "splinework/vx_factories.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

// The wall forms read for evaluation without the kernel.
struct AFBAcceleratedSurfaceProbe {
  using Wall = AFBAcceleratedSurface::WallSurface;
  static void Read(Wall& w) { AFBAcceleratedSurface::ReadWallForm(w); }
  static bool Local(const Wall& w, double u, double v, Math::Vector3* out) {
    return AFBAcceleratedSurface::EvalWallForm(w, u, v, 3, out);
  }
  static bool Kernel(int surface, double u, double v, Math::Vector3* out) {
    return AFBAcceleratedSurface::EvalDerivatives(surface, u, v, 3, out);
  }
  static bool Iso(const AFBAcceleratedSurface& a, const AFBSegment* s, double h,
                  std::unique_ptr<ModlMath::BSplineCurve>& base, VX_VECTOR_s ends[3]) {
    return a.IsoSection(s, h, base, ends);
  }
};

}  // namespace Vorn::ModlSurface

namespace {

using Vorn::ModlSurface::AFBFeatureData;
using Vorn::ModlSurface::AFBProcedureFace;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;

class AfbLegacyAccelerated : public afbtest::AfbBlockBlend {
 protected:
  void SetUp() override {
    afbtest::AfbBlockBlend::SetUp();
    if (HasFatalFailure()) return;
    p->SetAlgorithmVersion(89);
    p->SetG0Tolerance(0.01);
    p->SetG1Tolerance(0.5);
    ASSERT_EQ(data->PopulateParmsData(r), 0);
  }
  void TearDown() override {
    for (AFBSegment* s : segments) {
      int sheet = 0;
      if (s->GetAcceleratedFace() && VX_FACE_ask_body(s->GetAcceleratedFace(), &sheet) == 0)
        Vorn::DeleteScratchEntity(sheet);
    }
    manager.reset();
    face.reset();
    data.reset();
    afbtest::AfbBlockBlend::TearDown();
  }
  void Build() {
    ASSERT_EQ(face->Create(&*data), 0);
    ASSERT_EQ(manager->CreateSegments(&*data, &*face), 0);
    manager->GetAllSegments(segments);
    ASSERT_EQ(segments.size(), 1u);
  }
  // Largest distance from the axis's circle of radius 5 and the largest
  // angle (degrees) between the surface's and the walls' normals along the
  // two long sides, over 11 stations along and across.
  void Deviations(int face, double& distance, double& angle) {
    distance = angle = 0;
    int surface = 0;
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_ask_surf(face, &surface), 0);
    ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * i / 10.0,
                         box.param[1] + (box.param[3] - box.param[1]) * j / 10.0};
        VX_VECTOR_s d[3]{};
        ASSERT_EQ(VX_SURF_eval(surface, uv, 1, 1, true, d), 0);
        const double r = std::hypot(d[0].y - 0.005, d[0].z - 0.035);
        distance = std::max(distance, std::fabs(r - 0.005));
        // At the sides the surface's normal is the wall's: +z on the top
        // (y = 5), -y on the front (z = 35).
        const double n[3] = {d[1].y * d[2].z - d[1].z * d[2].y, d[1].z * d[2].x - d[1].x * d[2].z,
                             d[1].x * d[2].y - d[1].y * d[2].x};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (std::fabs(d[0].y - 0.005) < 1e-7) angle = std::max(angle, std::acos(std::fabs(n[2]) / l) * 57.29577951308232);
        if (std::fabs(d[0].z - 0.035) < 1e-7) angle = std::max(angle, std::acos(std::fabs(n[1]) / l) * 57.29577951308232);
      }
  }
  std::optional<AFBFeatureData> data{std::in_place};
  std::optional<AFBProcedureFace> face{std::in_place};
  std::optional<AFBSegmentManager> manager{std::in_place};
  std::vector<AFBSegment*> segments;
};

TEST_F(AfbLegacyAccelerated, CircularSectionsMakeTheQuarterCylinder) {
  data->SetSectionShape(Vorn::ModlSurface::AFB_cross_section_tangent_magnitude);
  data->SetLeftContinuity(1);
  data->SetTrimBlendOption(Vorn::ModlSurface::AFB_trim_options(3));
  Build();
  AFBSegment* s = segments[0];
  ASSERT_NE(s->GetAcceleratedSurface(), nullptr);
  ASSERT_NE(s->GetAcceleratedFace(), 0);
  EXPECT_EQ(s->GetSurfaceCreationStatus(), 0);
  double distance = 1, angle = 90;
  Deviations(s->GetAcceleratedFace(), distance, angle);
  EXPECT_LT(distance, data->GetG0Tolerance());
  EXPECT_LT(angle, data->GetG1Tolerance());
  // No miters, no end trim: the old range is the procedure face's loft
  // interval, and the new one starts at it (it is not negative).
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(s->GetProcedureFace(), &box), 0);
  const int k = s->GetLoftDirection() == 1 ? 0 : 1;
  double o[2], n[2];
  s->GetOldParameterRange(o);
  s->GetNewParameterRange(n);
  EXPECT_NEAR(o[0], box.param[k], 1e-12);
  EXPECT_NEAR(o[1], box.param[k + 2], 1e-12);
  EXPECT_NEAR(n[1] - n[0], o[1] - o[0], 1e-12);
}

// Centre-law sections with curvature contact: the quintic leaves the
// planar walls with their normals, within the angle tolerance, and keeps
// within half a millimetre of the quarter cylinder (it is flatter at its
// ends, where the walls have no curvature).
TEST_F(AfbLegacyAccelerated, CentreLawSectionsTouchTheWalls) {
  data->SetSectionShape(Vorn::ModlSurface::AFB_cross_section_center_law);
  data->SetLeftContinuity(2);
  data->SetTrimBlendOption(Vorn::ModlSurface::AFB_trim_options(3));
  Build();
  AFBSegment* s = segments[0];
  ASSERT_NE(s->GetAcceleratedFace(), 0);
  EXPECT_NE(s->GetSurfaceCreationStatus(), 4015322);
  double distance = 1, angle = 90;
  Deviations(s->GetAcceleratedFace(), distance, angle);
  EXPECT_LT(angle, data->GetG1Tolerance());
  EXPECT_LT(distance, 0.0005);
}

// With trim option 0 the ends run a fifth of the face further each way,
// clamped to the procedure surface's box.
TEST_F(AfbLegacyAccelerated, ATrimmedBlendRunsPastItsEnds) {
  data->SetTrimBlendOption(Vorn::ModlSurface::AFB_trim_options(0));
  Build();
  AFBSegment* s = segments[0];
  VX_UVBOX_s box{}, own{};
  int surface = 0;
  ASSERT_EQ(VX_FACE_find_uvbox(s->GetProcedureFace(), &box), 0);
  ASSERT_EQ(VX_FACE_ask_surf(s->GetProcedureFace(), &surface), 0);
  ASSERT_EQ(VX_SURF_ask_uvbox(surface, &own), 0);
  const int k = s->GetLoftDirection() == 1 ? 0 : 1;
  const double grow = 0.2 * (box.param[k + 2] - box.param[k]);
  double o[2];
  s->GetOldParameterRange(o);
  EXPECT_NEAR(o[0], std::max(box.param[k] - grow, own.param[k]), 1e-12);
  EXPECT_NEAR(o[1], std::min(box.param[k + 2] + grow, own.param[k + 2]), 1e-12);
  EXPECT_NE(s->GetAcceleratedFace(), 0);
}

// Planes, cylinders and B-surfaces in general position are read once and
// give the kernel's derivatives up to order 3 anywhere; a cone is left to
// the kernel.
TEST(AfbLegacyWallForms, ReadFormsGiveTheKernelsDerivatives) {
  using Probe = Vorn::ModlSurface::AFBAcceleratedSurfaceProbe;
  const VX_AXIS2_sf_s frame{{3, -2, 7}, {0.48, 0.6, 0.64}, {0.6 / 0.768375, -0.48 / 0.768375, 0}};
  std::vector<Vorn::ScratchEntity> surfaces;
  int tag = 0;
  const VX_PLANE_sf_s plane{frame};
  ASSERT_EQ(VX_PLANE_create(&plane, &tag), 0);
  surfaces.emplace_back(tag);
  const VX_CYL_sf_s cylinder{frame, 4.5};
  ASSERT_EQ(VX_CYL_create(&cylinder, &tag), 0);
  surfaces.emplace_back(tag);
  Vorn::ModlMath::ControlPolyhedron::Grid net(4, std::vector<std::vector<double>>(3));
  for (int iv = 0; iv < 4; ++iv)
    for (int iu = 0; iu < 3; ++iu) net[size_t(iv)][size_t(iu)] = {2.0 * iu, 3.0 * iv, (iu - 1) * (iu - 1) + 0.5 * iv * iv};
  const Vorn::ModlMath::KnotVector ku(2, {0, 0, 0, 1, 1, 1}, -1), kv(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1);
  const Vorn::ModlMath::BSplineSurface spline(ku, kv, Vorn::ModlMath::ControlPolyhedron(net));
  ASSERT_NE(tag = Vorn::ModlMath::VxSurfaceFactory::CreateVxBSurface(&spline), 0);
  surfaces.emplace_back(tag);
  const VX_CONE_sf_s cone{frame, 2, 0.3};
  ASSERT_EQ(VX_CONE_create(&cone, &tag), 0);
  surfaces.emplace_back(tag);
  const bool read[] = {true, true, true, false};
  const double at[][2] = {{0, 0}, {0.25, 0.75}, {2.5, -3}, {-4, 11}, {0.9, 0.1}};
  for (size_t k = 0; k < surfaces.size(); ++k) {
    SCOPED_TRACE(k);
    Probe::Wall wall;
    wall.surface = surfaces[k].get();
    Probe::Read(wall);
    EXPECT_EQ(wall.kind != 0, read[k]);
    if (!wall.kind) continue;
    const bool spline_wall = wall.kind == VX_CLASS_bsurf;
    for (const auto& uv : at) {
      if (spline_wall && (uv[0] < 0 || uv[0] > 1 || uv[1] < 0 || uv[1] > 1)) continue;
      Vorn::Math::Vector3 local[10]{}, kernel[10]{};
      ASSERT_TRUE(Probe::Local(wall, uv[0], uv[1], local));
      ASSERT_TRUE(Probe::Kernel(wall.surface, uv[0], uv[1], kernel));
      for (int d = 0; d < 10; ++d) EXPECT_LT(Vorn::Math::length(local[d] - kernel[d]), 1e-9) << uv[0] << " " << uv[1] << " " << d;
    }
  }
}

// A rational bicubic-by-quadratic patch over the unit square with an inner
// knot in v.
Vorn::ModlMath::BSplineSurface RationalPatch() {
  Vorn::ModlMath::ControlPolyhedron::Grid net(4, std::vector<std::vector<double>>(3));
  std::vector<std::vector<double>> weights(4, std::vector<double>(3, 1.0));
  for (int iv = 0; iv < 4; ++iv)
    for (int iu = 0; iu < 3; ++iu) {
      net[size_t(iv)][size_t(iu)] = {2.0 * iu, 3.0 * iv, (iu - 1) * (iu - 1) + 0.5 * iv * iv};
      weights[size_t(iv)][size_t(iu)] = 1.0 + 0.25 * ((iu + iv) % 2);
    }
  const Vorn::ModlMath::KnotVector ku(2, {0, 0, 0, 1, 1, 1}, -1), kv(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, -1);
  net.push_back({{0, 10, 9}, {2, 10, 9.5}, {4, 10, 10}});
  weights.push_back({1, 1, 1});
  return Vorn::ModlMath::BSplineSurface(ku, kv, Vorn::ModlMath::ControlPolyhedron(net, weights));
}

// The section across a B-surface procedure face taken from its read form
// is the kernel's iso curve of the face: the same ends and middle, every
// point on the kernel's curve, along u and along v, on a face as large as
// its surface and on one cut from it.
TEST(AfbLegacyWallForms, AnIsoLineFromTheFormIsTheKernelsIsoCurve) {
  using Probe = Vorn::ModlSurface::AFBAcceleratedSurfaceProbe;
  const Vorn::ModlMath::BSplineSurface spline = RationalPatch();
  Vorn::ScratchEntity surface(Vorn::ModlMath::VxSurfaceFactory::CreateVxBSurface(&spline));
  ASSERT_NE(surface.get(), 0);
  AFBFeatureData data;
  data.SetG0Tolerance(1e-5);
  for (const VX_UVBOX_s box : {VX_UVBOX_s{{0, 0, 1, 1}}, VX_UVBOX_s{{0.2, 0.1, 0.7, 0.8}}}) {
    int body = 0;
    ASSERT_EQ(VX_SURF_make_sheet_body(surface.get(), box, &body), 0);
    Vorn::ScratchEntity sheet(body);
    const std::vector<int> faces = Vorn::ModlSurface::AFBUtility::KernelList(VX_BODY_ask_faces, body);
    ASSERT_EQ(faces.size(), 1u);
    for (int direction : {1, 2})
      for (double h : {0.3, 0.55}) {
        SCOPED_TRACE(testing::Message() << box.param[2] << " direction " << direction << " at " << h);
        Vorn::ModlSurface::AFBAcceleratedSurface accelerated;
        accelerated.SetFeatureData(&data);
        AFBSegment segment;
        segment.SetProcedureFace(faces[0]);
        segment.SetLoftDirection(direction);
        std::unique_ptr<Vorn::ModlMath::BSplineCurve> base;
        VX_VECTOR_s ends[3]{};
        ASSERT_TRUE(Probe::Iso(accelerated, &segment, h, base, ends));
        Vorn::ScratchEntity iso(
            Vorn::ModlMath::AfbHelper::CreateIsoCurveFromVXFace(faces[0], direction == 1, h, 1e-5));
        ASSERT_NE(iso.get(), 0);
        VX_INTERVAL_s range{};
        ASSERT_EQ(VX_CURVE_ask_interval(iso.get(), &range), 0);
        const double t[3] = {range.low, 0.5 * (range.low + range.high), range.high};
        for (int i = 0; i < 3; ++i) {
          VX_VECTOR_s p{};
          ASSERT_EQ(VX_CURVE_eval(iso.get(), t[i], 0, &p), 0);
          EXPECT_LT(std::hypot(p.x - ends[i].x, p.y - ends[i].y, p.z - ends[i].z), 1e-9) << i;
        }
        double a = 0, b = 0;
        base->GetInterval(a, b);
        for (double f : {0.1, 0.37, 0.8}) {
          std::vector<std::vector<double>> at;
          ASSERT_TRUE(base->evaluate(0, a + f * (b - a), 0, at));
          const VX_VECTOR_s q{at[0][0] * pxsfac[0], at[0][1] * pxsfac[0], at[0][2] * pxsfac[0]};
          int result = 0;
          VX_range_1_r_s found{};
          ASSERT_EQ(VX_GEOM_range_vector(iso.get(), &q, nullptr, &result, &found), 0);
          EXPECT_LT(found.distance, 1e-9) << f;
        }
      }
  }
}

// The loft's scope of local evaluation: inside it a kernel B-surface is
// read at its first evaluation and then answers as the kernel does with no
// kernel call, until the kernel changes; a parameter outside its knots, a
// deleted surface and evaluations after the scope go to the kernel.
TEST(AfbLegacyWallForms, TheLoftsScopeEvaluatesAHeldSurfaceUntilTheKernelChanges) {
  using Vorn::ModlMath::VxSurface;
  const Vorn::ModlMath::BSplineSurface spline = RationalPatch();
  Vorn::ScratchEntity surface(Vorn::ModlMath::VxSurfaceFactory::CreateVxBSurface(&spline));
  ASSERT_NE(surface.get(), 0);
  const std::vector<int> us{0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, vs{0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
  const double at[][2] = {{0.2, 0.3}, {0.9, 0.45}, {0.5, 0.05}, {1.0, 1.0}};
  const VxSurface evaluator(surface.get());
  std::vector<std::vector<double>> kernel;
  std::vector<std::array<double, 3>> normals;
  for (const auto& uv : at) {
    std::vector<double> r;
    std::array<double, 3> n{};
    ASSERT_TRUE(evaluator.Eval(uv[0], uv[1], us, vs, r, n.data()));
    kernel.push_back(r);
    normals.push_back(n);
  }
  const auto same = [&](size_t k) {
    std::vector<double> r;
    std::array<double, 3> n{};
    if (!evaluator.Eval(at[k][0], at[k][1], us, vs, r, n.data()) || r.size() != kernel[k].size()) return false;
    for (size_t i = 0; i < r.size(); ++i)
      if (std::fabs(r[i] - kernel[k][i]) > 1e-9 * (1 + std::fabs(kernel[k][i]))) return false;
    for (int c = 0; c < 3; ++c)
      if (std::fabs(n[size_t(c)] - normals[k][size_t(c)]) > 1e-9) return false;
    return true;
  };
  const auto calls = [](const std::function<void()>& f) { return fixtures::count_kernel_calls(f); };
  {
    const VxSurface::LocalScope scope;
    EXPECT_GT(calls([&] { EXPECT_TRUE(same(0)); }), 0);
    EXPECT_EQ(calls([&] {
      for (size_t k = 0; k < kernel.size(); ++k) EXPECT_TRUE(same(k)) << k;
    }), 0);
    double u[2], v[2];
    EXPECT_EQ(calls([&] { EXPECT_TRUE(evaluator.AskUvBox(u, v)); }), 0);
    EXPECT_EQ(u[1], 1.0);
    EXPECT_EQ(v[1], 1.0);
    std::vector<double> r;
    // The kernel refuses it, with its error raised where a handler raises.
    EXPECT_GT(calls([&] {
      try {
        EXPECT_FALSE(evaluator.Eval(1.5, 0.5, {0}, {0}, r, nullptr));
      } catch (const Vorn::Error::Exception& e) {
        e.endHandling();
      }
    }), 0);
    // A kernel change: read again at the next evaluation.
    Vorn::ScratchEntity other(Vorn::ModlMath::VxSurfaceFactory::CreateVxBSurface(&spline));
    EXPECT_GT(calls([&] { EXPECT_TRUE(same(1)); }), 0);
    EXPECT_EQ(calls([&] { EXPECT_TRUE(same(2)); }), 0);
    other.reset();
    surface.reset();
    EXPECT_FALSE(evaluator.Eval(0.2, 0.3, {0}, {0}, r, nullptr));
    surface.reset(Vorn::ModlMath::VxSurfaceFactory::CreateVxBSurface(&spline));
  }
  const VxSurface again(surface.get());
  std::vector<double> r;
  EXPECT_GT(calls([&] { EXPECT_TRUE(again.Eval(0.2, 0.3, us, vs, r, nullptr)); }), 0);
  EXPECT_GT(calls([&] { EXPECT_TRUE(again.Eval(0.2, 0.3, us, vs, r, nullptr)); }), 0);
}

}  // namespace
