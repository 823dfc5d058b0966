// Conversions between math-library surfaces, B-surface records and kernel
// B-surfaces: knots, poles, weights, periodicity and the unit factors.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundry/owned.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

// Wraps the conversion test for the cases at the end. The knot count is taken from the vector's
// own size, so count and multiplicities cannot disagree, and a fresh factory for each call carries
// nothing from one case to the next.
struct SurfaceFactoriesAccess {
  static bool Conversion(int degree, std::vector<int> multiplicities, int* continuity) {
    return FFMBsplineSurfaceFactory().IsConversionToPeriodicNeeded(
        degree, static_cast<int>(multiplicities.size()), multiplicities.data(), continuity);
  }
};

}  // namespace Vorn::ModlSurface

namespace {

using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::ControlPolyhedron;
using Vorn::ModlMath::KnotVector;
using namespace Vorn::ModlSurface;
using Record = Vorn::Owned<BSURF_DATA, ev4350>;

class SurfaceFactories : public ::testing::Test {
 protected:
  // Runs after the test body's locals are destroyed, so records and kernel entities must be held
  // by local owners there to be gone before this check.
  void TearDown() override { check.expect_back(); }
  fixtures::TearDownCheck check;
};

// A bicubic-by-quadratic net (4 x 3 poles), rational with varying weights
// when asked.
BSplineSurface Net(bool rational) {
  // Rows run along v and columns along u, so an entry is [iv][iu]; the record and the kernel store
  // the same net with v running fastest.
  ControlPolyhedron::Grid points(3, std::vector<std::vector<double>>(4));
  std::vector<std::vector<double>> weights;
  if (rational) weights.assign(3, std::vector<double>(4));
  for (int iv = 0; iv < 3; ++iv)
    for (int iu = 0; iu < 4; ++iu) {
      points[iv][iu] = {10.0 * iu, 8.0 * iv, 1.0 * ((iu + iv) % 2)};
      // The weight differs from pole to pole, so a swapped index shows up: (iu = 1, iv = 2) gives
      // 1 + 0.25 + 0.2 = 1.45 and (iu = 3, iv = 0) gives 1.75.
      if (rational) weights[iv][iu] = 1.0 + 0.25 * iu + 0.1 * iv;
    }
  // The domains are [0, 2] in u and [1, 3] in v, neither of them [0, 1], so a conversion that
  // rescales the knots cannot pass for one that keeps them. An empty weight grid makes the surface
  // polynomial.
  return BSplineSurface(KnotVector(3, {0, 0, 0, 0, 2, 2, 2, 2}), KnotVector(2, {1, 1, 1, 3, 3, 3}),
                        ControlPolyhedron(points, weights));
}

// Knots must match exactly, while shape is compared by position only, with a's coordinates
// multiplied by scale first. A failed ASSERT leaves just this helper; the calling test goes on.
void ExpectSameSurface(const BSplineSurface& a, const BSplineSurface& b, double scale, double tol) {
  EXPECT_EQ(a.getUKnotVector().getKnots(), b.getUKnotVector().getKnots());
  EXPECT_EQ(a.getVKnotVector().getKnots(), b.getVKnotVector().getKnots());
  EXPECT_EQ(a.isRational(), b.isRational());
  std::vector<double> pa, pb;
  for (double u : {0.0, 0.7, 2.0})
    for (double v : {1.0, 1.9, 3.0}) {
      ASSERT_TRUE(a.Eval(u, v, {0}, {0}, pa, nullptr));
      ASSERT_TRUE(b.Eval(u, v, {0}, {0}, pb, nullptr));
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(pa[c] * scale, pb[c], tol);
    }
}

// Math surface to record and back keeps knots, poles and weights; through
// the kernel the coordinates are scaled there and back, the weights kept.
TEST_F(SurfaceFactories, RoundTripsKeepTheSurface) {
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    BSplineSurface s = Net(rational);
    const Record record(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(&s));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->num_poles_u, 4);
    EXPECT_EQ(record->order_v, 3);
    EXPECT_EQ(record->periodic_u, 0);
    const std::unique_ptr<BSplineSurface> back(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(record.get()));
    ASSERT_TRUE(back);
    ExpectSameSurface(s, *back, 1.0, 1e-12);
    EXPECT_EQ(back->getUKnotVector().getPeriodicity(), -1);

    Vorn::ScratchEntity kernel(VXBsplineSurfaceFactory().CreateAbsBsplineSurface(&s));
    ASSERT_TRUE(kernel.get());
    VX_BSURF_sf_s form{};
    ASSERT_EQ(VX_BSURF_ask(kernel.get(), &form), 0);
    // These owners take over the arrays the kernel returned, so they must outlive the reads
    // through form.vertex below.
    const Vorn::KernelArray<double> vertices(form.vertex), uk(form.u_knot), vk(form.v_knot);
    const Vorn::KernelArray<int> um(form.u_knot_mult), vm(form.v_knot_mult);
    EXPECT_EQ(static_cast<bool>(form.is_rational), rational);
    // Vertex (iu = 1, iv = 2): u-major in the kernel.
    const double* x = form.vertex + (1 * 3 + 2) * form.vertex_dim;
    const double w = rational ? 1.45 : 1.0;
    // Rational vertices are homogeneous, with coordinates already multiplied by the weight: x is
    // 10 * 1.45 in kernel units, not 10.
    EXPECT_NEAR(x[0], 10.0 * pxsfac[0] * w, 1e-15);
    if (rational) {
      EXPECT_NEAR(x[3], w, 1e-15);
    }
    const std::unique_ptr<BSplineSurface> again(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(kernel.get()));
    ASSERT_TRUE(again);
    // Looser than the record's 1e-12, because the coordinates have been scaled to kernel units and
    // back.
    ExpectSameSurface(s, *again, 1.0, 1e-9);
  }
  EXPECT_EQ(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(nullptr), nullptr);
  // The cast selects the record overload; the 0 below stands for a null kernel tag.
  EXPECT_EQ(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(static_cast<BSURF_DATA*>(nullptr)), nullptr);
  EXPECT_EQ(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(0), nullptr);
  EXPECT_EQ(VXBsplineSurfaceFactory().CreateAbsBsplineSurface(nullptr), 0);
}

// Equal weights are no weights (the points are the homogeneous coordinates
// divided by them); a flagged periodic record with clamped knots stays open;
// TqSurfaceFactory maps the knots onto [0, 1] and scales to part units.
TEST_F(SurfaceFactories, WeightsPeriodicityAndPartUnits) {
  BSplineSurface s = Net(false);
  Record record(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(&s));
  ASSERT_TRUE(record);
  // Scaling all four homogeneous components leaves each point where it was and the weights equal,
  // so the reader has to divide before dropping them.
  for (int i = 0; i < 12; ++i)
    for (int c = 0; c < 4; ++c) record->poles[4 * i + c] *= 3.0;
  // The u knots still have multiplicity 4 at both ends, so the flag contradicts them and the knots
  // must win.
  record->periodic_u = 1;
  const std::unique_ptr<BSplineSurface> flat(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(record.get()));
  ASSERT_TRUE(flat);
  EXPECT_FALSE(flat->isRational());
  EXPECT_EQ(flat->getUKnotVector().getPeriodicity(), -1);
  ExpectSameSurface(s, *flat, 1.0, 1e-12);

  // An unclamped uniform sequence with its three wrapped poles.
  ControlPolyhedron::Grid points(2, std::vector<std::vector<double>>(6));
  // Steps of 120 degrees make poles 3, 4 and 5 repeat poles 0, 1 and 2.
  for (int iv = 0; iv < 2; ++iv)
    for (int iu = 0; iu < 6; ++iu) points[iv][iu] = {std::cos(iu * 2 * M_PI / 3), std::sin(iu * 2 * M_PI / 3), 1.0 * iv};
  // Six poles of degree 3 need ten knots, and the domain runs from knot 3 to knot 6, that is [0,
  // 3]. Periodicity 2 is the degree less one; -1 means open.
  BSplineSurface closed(KnotVector(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, 2), KnotVector(1, {0, 0, 1, 1}),
                        ControlPolyhedron(points));
  const Record wrapped(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(&closed));
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->periodic_u, 1);
  EXPECT_EQ(wrapped->periodic_v, 0);
  const std::unique_ptr<BSplineSurface> reread(FFMBsplineSurfaceFactory().CreateAbsBsplineSurface(wrapped.get()));
  EXPECT_EQ(reread->getUKnotVector().getPeriodicity(), 2);
  EXPECT_EQ(reread->getVKnotVector().getPeriodicity(), -1);

  const Record unit(TqSurfaceFactory::Create(Net(true)));
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->knots_u[0], 0.0);
  EXPECT_EQ(unit->knots_u[7], 1.0);
  EXPECT_EQ(unit->knots_v[5], 1.0);
  // Pole (iu = 3, iv = 0) of the record: u-major, homogeneous.
  const double* h = unit->poles + 4 * (3 * 3 + 0);
  // Pole 3 * 3 + 0 = 9 starts at offset 36. Dividing by its weight 1.75 recovers x = 30 before the
  // unit factor is compared.
  EXPECT_NEAR(h[0] / h[3], 30.0 * pxsfac[1], 1e-9);
  EXPECT_NEAR(h[3], 1.75, 1e-15);
}

// The conversion test of a clamped sequence the kernel calls periodic.
TEST_F(SurfaceFactories, ConversionToPeriodic) {
  struct Case {
    int degree;
    std::vector<int> multiplicities;
    bool converts;
    int continuity;
  };
  // The table converts only sequences with multiplicity degree + 1 at both ends and an interior
  // knot of at most the degree. Continuity is the degree less the highest interior multiplicity:
  // {4, 1, 2, 4} gives 3 - 2 = 1.
  const Case cases[] = {
      {3, {4, 1, 4}, true, 2},    {3, {4, 1, 2, 4}, true, 1}, {3, {4, 3, 4}, true, 0},
      {3, {4, 4}, false, -1},     {3, {4, 4, 4}, false, -1},  {3, {3, 1, 4}, false, -1},
      {2, {3, 1, 1, 3}, true, 1},
  };
  for (const Case& c : cases) {
    // Starting from 99 proves that the refused cases write -1 too, instead of leaving the output
    // alone.
    int continuity = 99;
    EXPECT_EQ(SurfaceFactoriesAccess::Conversion(c.degree, c.multiplicities, &continuity), c.converts);
    EXPECT_EQ(continuity, c.continuity);
  }
}

}  // namespace
