// Procedural displacement surfaces: the shape each curve gets in the bell,
// blend and hybrid variants, the sorting of the hybrid's curves, the
// displaced surface itself, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundry/errors.h"
#include "foundry/owned.h"
#include "reckon/bsurface_ops.h"
#include "splinework/displacement.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_ProceduralDisplacementSurfaceFactory.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "teardown_check.h"

namespace {

using namespace Vorn::ModlMath;
using Vorn::ModlSurface::ProceduralDisplacementSurfaceFactory;
using Vorn::ModlSurface::SurfaceShapingData;
using Record = Vorn::Owned<BSURF_DATA, ev4350>;

class DisplacementFactory : public ::testing::Test {
 protected:
  void TearDown() override {
    for (ProceduralDisplacementCurve* c : curves) delete c;
    curves.clear();
    check.expect_back();
  }
  // A curve whose displacement is the constant vector.
  ProceduralDisplacementCurve* Curve(double z) {
    const double d[3] = {0, 0, z};
    auto* field = new Scodef1DDisplacement({new IsoDisplacementConstraint(0.5, d)}, {new LinearTranslationShape()});
    auto* base = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}), ControlPolygon({{0, 0, 0}, {1, 0, 0}}));
    curves.push_back(new ProceduralDisplacementCurve(field, base));
    return curves.back();
  }
  fixtures::TearDownCheck check;
  std::vector<ProceduralDisplacementCurve*> curves;
};

// A flat 10 x 10 base, bicubic by quadratic; periodic in u when asked.
Record Base(bool periodic_u) {
  ControlPolyhedron::Grid points(3, std::vector<std::vector<double>>(periodic_u ? 6 : 4));
  for (int iv = 0; iv < 3; ++iv)
    for (size_t iu = 0; iu < points[0].size(); ++iu) points[iv][iu] = {10.0 * iu / 3, 5.0 * iv, 0};
  BSplineSurface s(periodic_u ? KnotVector(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, 2) : KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}),
                   KnotVector(2, {0, 0, 0, 1, 1, 1}), ControlPolyhedron(points));
  return Record(Vorn::ModlSurface::TQBsplineSurfaceFactory().CreateAbsBsplineSurface(&s));
}

template <class T>
bool Is(const I1DShapeFunction* s) {
  return dynamic_cast<const T*>(s) != nullptr;
}

// Bell and blend on a periodic direction use cubic shapes only; blend on an
// open one puts fall-offs at exactly 0 and 1; the displaced surface moves by
// the curves' displacement at their parameters.
TEST_F(DisplacementFactory, BellAndBlend) {
  const ProceduralDisplacementSurfaceFactory factory;
  Record periodic = Base(true);
  std::vector<ProceduralDisplacementCurve*> two = {Curve(1), Curve(2)};
  // The flag set: the curves sit at v values, the bell looks at v (open).
  std::unique_ptr<ProceduralDisplacementSurface> bell(
      factory.GetBellShapedProceduralSurface(periodic.get(), two, {0.3, 0.7}, 0.5, false));
  ASSERT_TRUE(bell);
  EXPECT_TRUE(bell->GetDisplacement()->GetShape(0)->m_isPeriodic);
  EXPECT_TRUE(Is<CubicUniformBsplineBasis>(bell->GetDisplacement()->GetShape(1)));
  std::unique_ptr<ProceduralDisplacementSurface> blend(
      factory.GetBlendProceduralSurface(periodic.get(), two, {0.0, 1.0}, 0.5, true, 3.0));
  ASSERT_TRUE(blend);
  EXPECT_TRUE(Is<CubicUniformBsplineBasis>(blend->GetDisplacement()->GetShape(0)));

  Record open = Base(false);
  std::vector<ProceduralDisplacementCurve*> four = {Curve(1), Curve(1), Curve(1), Curve(1)};
  std::unique_ptr<ProceduralDisplacementSurface> s(
      factory.GetBlendProceduralSurface(open.get(), four, {0.0, 0.5, 1.0, 1e-12}, 0.4, true, 3.0));
  ASSERT_TRUE(s);
  const Scodef2DDisplacement* d = s->GetDisplacement();
  ASSERT_TRUE(Is<Basic3DConcaveConvexFalloff>(d->GetShape(0)));
  EXPECT_EQ(static_cast<const Basic3DConcaveConvexFalloff*>(d->GetShape(0))->GetK(), 3.0);
  EXPECT_TRUE(Is<BlendUsingCubicBsplineBasis>(d->GetShape(1)));
  EXPECT_TRUE(Is<Basic3DConcaveConvexFalloff>(d->GetShape(2)));
  EXPECT_TRUE(Is<BlendUsingCubicBsplineBasis>(d->GetShape(3)));
  EXPECT_FALSE(d->GetShape(1)->m_isPeriodic);

  // One curve of displacement 2 at v = 0.5: the surface rises by 2 there.
  std::vector<ProceduralDisplacementCurve*> one = {Curve(2)};
  std::unique_ptr<ProceduralDisplacementSurface> raised(
      factory.GetBellShapedProceduralSurface(open.get(), one, {0.5}, 0.5, true));
  ASSERT_TRUE(raised);
  std::vector<double> p;
  double ur[2], vr[2];
  ASSERT_TRUE(raised->AskUvBox(ur, vr));
  ASSERT_TRUE(raised->Eval(0.5 * (ur[0] + ur[1]), 0.5 * (vr[0] + vr[1]), {0, 1, 0}, {0, 0, 1}, p, nullptr));
  ASSERT_EQ(p.size(), 9u);
  EXPECT_NEAR(p[2], 2.0, 1e-9);
  EXPECT_NEAR(p[0], 5.0, 1e-9);
  EXPECT_NEAR(p[8], 0.0, 1e-9);  // the top of the bell: flat across
  ASSERT_TRUE(raised->Eval(ur[0], vr[0], {0}, {0}, p, nullptr));
  EXPECT_NEAR(p[2], 0.0, 1e-9);  // beyond the bell's width
}

// Hybrid shapes: two boundary curves take fall-offs from the conditions of
// the other end; three inner curves take asymmetric shapes; curves come back
// sorted.
TEST_F(DisplacementFactory, Hybrid) {
  const ProceduralDisplacementSurfaceFactory factory;
  Record open = Base(false);
  SurfaceShapingData shaping;
  shaping.uStartCondition = 2;
  shaping.uEndCondition = 1;
  ProceduralDisplacementCurve* at0 = Curve(1);
  ProceduralDisplacementCurve* at1 = Curve(1);
  std::vector<ProceduralDisplacementCurve*> ends = {at1, at0};
  std::vector<double> parameters = {1.0, 0.0};
  std::unique_ptr<ProceduralDisplacementSurface> s(
      factory.GetHybridProceduralSurface(open.get(), ends, parameters, 99, false, &shaping));
  ASSERT_TRUE(s);
  EXPECT_EQ(parameters, std::vector<double>({0.0, 1.0}));
  EXPECT_EQ(ends[0], at0);
  EXPECT_EQ(static_cast<const Basic3DConcaveConvexFalloff*>(s->GetDisplacement()->GetShape(0))->GetK(), 5.0);
  EXPECT_EQ(static_cast<const Basic3DConcaveConvexFalloff*>(s->GetDisplacement()->GetShape(1))->GetK(), 7.5);

  shaping.uStartCondition = 0;
  shaping.uEndCondition = 1;
  std::vector<ProceduralDisplacementCurve*> three = {Curve(1), Curve(1), Curve(1)};
  parameters = {0.8, 0.2, 0.5};
  std::unique_ptr<ProceduralDisplacementSurface> h(
      factory.GetHybridProceduralSurface(open.get(), three, parameters, 0, false, &shaping));
  ASSERT_TRUE(h);
  EXPECT_EQ(parameters, std::vector<double>({0.2, 0.5, 0.8}));
  for (int i = 0; i < 3; ++i) {
    const auto* shape = dynamic_cast<const HybridAsymmetricalShape*>(h->GetDisplacement()->GetShape(i));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(Is<BlendUsingCubicBsplineBasis>(shape->GetStartShape()));
    EXPECT_TRUE(Is<CubicUniformBsplineBasis>(shape->GetEndShape()));
  }
}

// A base that makes no surface, counts that differ and a boundary condition
// above 2 raise 670156, and nothing is left behind.
TEST_F(DisplacementFactory, Refusals) {
  const ProceduralDisplacementSurfaceFactory factory;
  auto code_of = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
      return e.askCode();
    }
    return 0;
  };
  std::vector<ProceduralDisplacementCurve*> two = {Curve(1), Curve(1)};
  std::vector<double> parameters = {0.0, 1.0};
  EXPECT_EQ(code_of([&] { factory.GetBellShapedProceduralSurface(nullptr, two, parameters, 0.5, true); }), 670156);
  Record open = Base(false);
  EXPECT_EQ(code_of([&] { factory.GetBlendProceduralSurface(open.get(), two, {0.5}, 0.5, true, 1); }), 670156);
  SurfaceShapingData shaping;
  shaping.vStartCondition = 3;
  EXPECT_EQ(code_of([&] { factory.GetHybridProceduralSurface(open.get(), two, parameters, 0, true, &shaping); }),
            670156);
}

}  // namespace
