// The constrained curve fitter, the loft knot makers and refiners, the
// contact records, iso curves of surfaces and the kernel spline factories.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "splinework/constrained_fitter.h"
#include "splinework/contact.h"
#include "splinework/loft_knots.h"
#include "splinework/surface.h"
#include "splinework/vx_factories.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"

namespace {

using namespace Vorn::ModlMath;

// Clamped, evenly spaced knots: degree copies of a, the spans + 1 breakpoints from a to b, then
// degree copies of b, so each end has multiplicity degree + 1. Uniform(3, 2) gives 0 0 0 0 0.5 1 1
// 1 1. spans must be at least 1, since it is the divisor.
KnotVector Uniform(int degree, int spans, double a = 0, double b = 1) {
  std::vector<double> k(static_cast<size_t>(degree), a);
  for (int i = 0; i <= spans; ++i) k.push_back(a + (b - a) * i / spans);
  k.insert(k.end(), static_cast<size_t>(degree), b);
  return KnotVector(degree, k, -1);
}

// A start curve carries only knots and dimension into a fit, so its poles can all be zero. The
// pole count follows from the knots: Uniform(3, 5) has 12 knots, hence 12 - 3 - 1 = 8 poles.
BSplineCurve Zero(const KnotVector& k, int dimension) {
  const int n = k.getSize() - k.getDegree() - 1;
  return BSplineCurve(k, ControlPolygon(std::vector<std::vector<double>>(static_cast<size_t>(n),
                                                                         std::vector<double>(static_cast<size_t>(dimension), 0.0))));
}

// Owns the fit points and keeps a parallel list of raw pointers, the form the proxies and knot
// makers take. Each point sits in its own heap block, so the pointers in list survive growth of
// owned, but not the end of the Data object.
struct Data {
  std::vector<std::unique_ptr<CurveFitPnt>> owned;
  std::vector<CurveFitPnt*> list;
  void Add(std::vector<double> p, double t, double influence = 1.0) {
    owned.push_back(std::make_unique<CurveFitPnt>(p));
    owned.back()->m_parameter = t;
    owned.back()->m_influence = influence;
    list.push_back(owned.back().get());
  }
};

// Position on the curve at t. A failed evaluation is recorded with EXPECT_TRUE because the fatal
// ASSERT macros work only in functions returning void; the result is then empty if evaluate left
// nothing behind.
std::vector<double> At(const BSplineCurve& c, double t) {
  std::vector<std::vector<double>> e;
  EXPECT_TRUE(c.evaluate(0, t, 0, e));
  return e.empty() ? std::vector<double>{} : e[0];
}

TEST(ConstrainedFitter, ReproducesWhatTheSplinesHoldAndMeetsItsPointConstraints) {
  // Data from y = x^2 (inside the cubic space): the spring alone gives it back.
  Data d;
  // The parameter equals x, so both coordinates, t and t squared, are polynomials the cubic spline
  // can hold exactly.
  for (int i = 0; i <= 20; ++i) {
    const double x = i / 20.0;
    d.Add({x, x * x}, x);
  }
  // Eight poles against 21 points: the system is overdetermined, yet its least-squares residual is
  // zero, which justifies the 1e-12 below.
  const BSplineCurve start = Zero(Uniform(3, 5), 2);
  CurveEnergySpringProxy spring(1.0);
  spring.SetDataPoints(d.list);
  CurveConstrainedFitter fitter(&start);
  fitter.AddQuadraticEnergy(&spring);
  std::unique_ptr<BSplineCurve> exact(fitter.Fit());
  ASSERT_TRUE(exact);
  for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) EXPECT_NEAR(At(*exact, t)[1], t * t, 1e-12);
  // Smoothing pulls it off; points constrained (the first twice) still hold.
  CurveEnergyStretchProxy stretch(0.1);
  CurveEnergyBendProxy bend(0.1);
  // Energies accumulate in the fitter. The spring added before the first fit still counts, so the
  // second fit balances all three terms.
  fitter.AddQuadraticEnergy(&stretch);
  fitter.AddQuadraticEnergy(&bend);
  // The constraints contradict the data, which has y = 0 at t = 0 and y = 1 at t = 1, so meeting
  // them cannot come from the spring. The repeated point adds a dependent equation that the solve
  // has to tolerate.
  const CurveConstraintPoint first({0.0, 0.5}, 0.0), again({0.0, 0.5}, 0.0), last({1.0, 2.0}, 1.0);
  fitter.AddConstraint(&first);
  fitter.AddConstraint(&again);
  fitter.AddConstraint(&last);
  std::unique_ptr<BSplineCurve> held(fitter.Fit());
  ASSERT_TRUE(held);
  EXPECT_NEAR(At(*held, 0)[1], 0.5, 1e-12);
  EXPECT_NEAR(At(*held, 1)[1], 2.0, 1e-12);
  // Data and exact fit both give 0.25 at the middle; a visible departure proves that the smoothing
  // terms and constraints took part.
  EXPECT_GT(std::fabs(At(*held, 0.5)[1] - 0.25), 1e-3);
  // Removal goes by the object's address, not its values: first holds the same point as again, yet
  // the second call finds nothing and two constraints remain.
  EXPECT_TRUE(fitter.RemoveConstraint(&again));
  EXPECT_FALSE(fitter.RemoveConstraint(&again));
  EXPECT_EQ(fitter.GetConstraintCount(), 2);
}

TEST(ConstrainedFitter, AllCoordinatesInOneSolveAndSameControlPoints) {
  // Twelve coordinates: four 3D curves side by side fit as four fits do.
  Data wide, narrow;
  // Influences cycle through 1, 2, 3, so a solve that ignored the weights in only one of the two
  // fits would show up as different poles.
  for (int i = 0; i <= 30; ++i) {
    const double t = i / 30.0;
    std::vector<double> p;
    for (int c = 0; c < 4; ++c) p.insert(p.end(), {std::sin(t + c), std::cos(2 * t * c), t * c});
    wide.Add(p, t, 1.0 + (i % 3));
    // Coordinates 3 to 5 are the block written for c = 1, so narrow holds the second of the four
    // curves with the same parameters and influences.
    narrow.Add({p[3], p[4], p[5]}, t, 1.0 + (i % 3));
  }
  const KnotVector k = Uniform(3, 4);
  const BSplineCurve start12 = Zero(k, 12), start3 = Zero(k, 3);
  CurveEnergySpringProxy spring12(1.0), spring3(1.0);
  CurveEnergyBendProxy bend(1e-4);
  spring12.SetDataPoints(wide.list);
  spring3.SetDataPoints(narrow.list);
  CurveConstrainedFitter f12(&start12), f3(&start3);
  f12.AddQuadraticEnergy(&spring12);
  f12.AddQuadraticEnergy(&bend);
  f3.AddQuadraticEnergy(&spring3);
  f3.AddQuadraticEnergy(&bend);
  std::unique_ptr<BSplineCurve> a(f12.Fit()), b(f3.Fit());
  ASSERT_TRUE(a && b);
  // Coordinate 3 + c of the wide fit lines up with coordinate c of the narrow one. Agreement means
  // the coordinates do not influence each other when they share one solve.
  for (int i = 0; i < a->getNumCp(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a->getControlPoint(i)[static_cast<size_t>(3 + c)], b->getControlPoint(i)[static_cast<size_t>(c)], 1e-12);
  // The wrapped poles of a periodic cubic made equal.
  std::vector<double> pk;
  // Thirteen simple knots from -3 to 9 give 13 - 3 - 1 = 9 poles and the valid range 0 to 6.
  for (int j = -3; j <= 9; ++j) pk.push_back(j);
  const KnotVector periodic(3, pk, 2);
  const BSplineCurve loop = Zero(periodic, 2);
  Data round;
  // The samples stop at 5.75. The data does not close up over a length of 6 (cos 0 is 1, cos 6
  // about 0.96), so equal end poles must come from the constraints.
  for (int i = 0; i < 24; ++i) {
    const double t = 6.0 * i / 24;
    round.Add({std::cos(t), std::sin(2 * t)}, t);
  }
  CurveEnergySpringProxy spring(1.0);
  spring.SetDataPoints(round.list);
  CurveConstrainedFitter f(&loop);
  f.AddQuadraticEnergy(&spring);
  // The fitter is handed raw pointers, so this vector keeps the constraints alive until after Fit.
  std::vector<std::unique_ptr<CurveConstraintSameControlPoint>> same;
  for (int i = 0; i < 3; ++i) {
    // Pairs pole i with pole 6 + i, that is 0 with 6, 1 with 7 and 2 with 8. The last argument is
    // the dimension of the curve.
    same.push_back(std::make_unique<CurveConstraintSameControlPoint>(i, 9 - 3 + i, 2));
    f.AddConstraint(same.back().get());
  }
  std::unique_ptr<BSplineCurve> closed(f.Fit());
  ASSERT_TRUE(closed);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 2; ++c)
      EXPECT_NEAR(closed->getControlPoint(i)[static_cast<size_t>(c)], closed->getControlPoint(6 + i)[static_cast<size_t>(c)], 1e-12);
}

TEST(ConstrainedFitter, RefusedFitsGiveNull) {
  Data d;
  d.Add({0, 0}, 0);
  d.Add({1, 1}, 1);
  // Degree 1 with one span has just two poles, 0 and 1, in two coordinates; the refusals below
  // depend on both numbers.
  const BSplineCurve start = Zero(Uniform(1, 1), 2);
  CurveEnergySpringProxy spring(1.0);
  spring.SetDataPoints(d.list);
  CurveConstrainedFitter none;
  none.AddQuadraticEnergy(&spring);
  EXPECT_EQ(none.Fit(), nullptr);  // no start curve
  CurveConstrainedFitter empty(&start);
  EXPECT_EQ(empty.Fit(), nullptr);  // no energy
  CurveConstrainedFitter f(&start);
  f.AddQuadraticEnergy(&spring);
  const CurveConstraintPoint wide({0, 0, 0}, 0.5);
  f.AddConstraint(&wide);
  EXPECT_EQ(f.Fit(), nullptr);  // another dimension
  // Each offending constraint is taken out before the next is tried, so every null has a single
  // cause.
  f.RemoveConstraint(&wide);
  const CurveConstraintSameControlPoint out(0, 5, 2);
  f.AddConstraint(&out);
  EXPECT_EQ(f.Fit(), nullptr);  // no control point 5
  f.RemoveConstraint(&out);
  // Only stretch: a constant is free along the curve.
  CurveEnergyStretchProxy stretch(1.0);
  CurveConstrainedFitter loose(&start);
  loose.AddQuadraticEnergy(&stretch);
  EXPECT_EQ(loose.Fit(), nullptr);
  // The same fitter works again once the bad constraints are gone: a refused fit leaves nothing
  // behind that blocks a later one.
  std::unique_ptr<BSplineCurve> ok(f.Fit());
  EXPECT_TRUE(ok);
}

TEST(LoftKnots, RefinersAddTheKnotsAsked) {
  const KnotVector k = Uniform(3, 2);
  Data d;
  for (int i = 0; i <= 10; ++i) d.Add({0.0}, i / 10.0);
  // Failing points at 0.2 (worst), 0.3 and 0.8; a knot wanted twice at 0.6.
  for (int i : {2, 3, 8}) {
    // Deviation and tolerance get two components but only index 1 is set, so a failure in any one
    // component has to be enough.
    d.list[static_cast<size_t>(i)]->SetDeviationDimension(2);
    d.list[static_cast<size_t>(i)]->SetToleranceDimension(2);
    d.list[static_cast<size_t>(i)]->SetDeviationValue(1, i == 2 ? 5.0 : 2.0);
    d.list[static_cast<size_t>(i)]->SetToleranceValue(1, 1.0);
  }
  LoftKnotVectorRefinerErrorLocations errors(0.05, 1);
  // The refiner takes a non-const reference, hence the cast. The result is a new vector owned by
  // the caller, and k serves again as the base of the later calls.
  std::unique_ptr<KnotVector> r(errors.RefineKnotVector(0, const_cast<KnotVector&>(k), 0, 3, d.list));
  ASSERT_TRUE(r);
  // A span takes one knot per call: 0.3 shares the span of 0.2.
  EXPECT_EQ(r->getSize(), k.getSize() + 2);
  EXPECT_EQ(r->getDistinctKnots(), (std::vector<double>{0, 0.2, 0.5, 0.8, 1}));
  // With two knots allowed per span, 0.2 and 0.3 both go into the span from 0 to 0.5, and 0.8 into
  // the other.
  LoftKnotVectorRefinerErrorLocations two(0.05, 2);
  r.reset(two.RefineKnotVector(0, const_cast<KnotVector&>(k), 0, 3, d.list));
  EXPECT_EQ(r->getDistinctKnots(), (std::vector<double>{0, 0.2, 0.3, 0.5, 0.8, 1}));
  // A requested multiplicity goes ahead of the failing points. With a limit of 1 the double knot
  // at 0.6 is inserted, both copies counting as one, and 0.2 is not. The distinct knots are then
  // 0, 0.5, 0.6, 1, which puts 0.6 at index 2.
  d.list[6]->SetKnotMultiplicity(2);
  r.reset(errors.RefineKnotVector(0, const_cast<KnotVector&>(k), 0, 1, d.list));
  EXPECT_EQ(r->getSize(), k.getSize() + 2);
  EXPECT_EQ(r->getMultiplicity(2), 2);
  LoftKnotVectorRefinerLargestSpan largest;
  // Each step halves the longest span: two steps split 0 to 0.5 at 0.25 and 0.5 to 1 at 0.75.
  r.reset(largest.RefineKnotVector(0, const_cast<KnotVector&>(k), 0, 2, d.list));
  EXPECT_EQ(r->getDistinctKnots(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // Unsorted on purpose: -1 and 3 lie outside the range and 0.5 is already a knot, so only 0.4 and
  // 0.9 are added.
  std::vector<double> at = {-1, 0.4, 0.5, 3, 0.9};
  r.reset(KnotVectorRefinerGivenLocations::RefineKnotVector(const_cast<KnotVector&>(k), 0, 5, at));
  EXPECT_EQ(r->getDistinctKnots(), (std::vector<double>{0, 0.4, 0.5, 0.9, 1}));
  // Two knots cannot carry degree 3, so the refiners return null instead of refining.
  KnotVector bad(3, {0, 1}, -1);
  EXPECT_EQ(KnotVectorRefinerGivenLocations::RefineKnotVector(bad, 0, 1, at), nullptr);
  EXPECT_EQ(largest.RefineKnotVector(0, bad, 0, 1, d.list), nullptr);
}

TEST(LoftKnots, AveragedKnotsFollowTheParameters) {
  Data d;
  for (double t : {0.0, 0.1, 0.2, 0.3, 0.7, 1.0}) d.Add({0.0}, t);
  // Three spans of degree 3 repeat the start knot at indices 0 to 3, so the two interior knots are
  // at 4 and 5.
  std::unique_ptr<KnotVector> k(KnotVectorMakerAverage::MakeKnotVector(3, 3, d.list));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->getPatchCount(), 3);
  EXPECT_EQ(k->getStartParameter(), 0.0);
  EXPECT_EQ(k->getEndParameter(), 1.0);
  EXPECT_NEAR(k->getKnot(4), 0.1, 1e-15);  // between the 2nd and 3rd parameters
  EXPECT_NEAR(k->getKnot(5), 0.3, 1e-15);
  // More spans than points: spread evenly.
  k.reset(KnotVectorMakerAverage::MakeKnotVector(2, 10, d.list));
  EXPECT_EQ(k->getPatchCount(), 10);
  Data one;
  // A single parameter spans no range, so no knot vector can be made from it.
  one.Add({0.0}, 0.0);
  EXPECT_EQ(KnotVectorMakerAverage::MakeKnotVector(3, 2, one.list), nullptr);
}

TEST(ContactRecords, DerivativesAndOrder) {
  const CrvDGSrfPntContactConstraint none;
  // Starts nonzero to show that an empty record overwrites the count.
  int count = 5;
  SURF_DERIVATIVES d;
  none.AskContactDerivatives(count, d);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(none.AskOrderOfContact(), 0);
  DG3SrfPnt p;
  // The order is point, Su, Sv, Suu, Suv, Svv, six vectors in all. Suu and Svv carry different
  // values so that a swap would be noticed.
  p.SetDG2SurfDers({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 3});
  const CrvDGSrfPntContactConstraint c(p, 3);
  const CrvDGSrfPntContactConstraint copy(c);
  copy.AskContactDerivatives(count, d);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(copy.AskOrderOfContact(), 3);
  EXPECT_EQ(d.point[2], 3.0);
  EXPECT_EQ(d.Suu[2], 2.0);
  EXPECT_EQ(d.Svv[2], 3.0);
}

TEST(SplineSurfaces, IsoCurvesAndKernelCopiesKeepTheSplines) {
  // A rational bi-quadratic-by-cubic patch.
  ControlPolyhedron::Grid grid(4);
  std::vector<std::vector<double>> weights(4);
  for (int iv = 0; iv < 4; ++iv)
    for (int iu = 0; iu < 3; ++iu) {
      // Rows run along v and entries along u: four rows of three poles. The uneven z and the
      // middle weight of 0.7 keep the patch from being flat or polynomial.
      grid[static_cast<size_t>(iv)].push_back({0.01 * iu, 0.01 * iv, 0.002 * ((iu + iv) % 3)});
      weights[static_cast<size_t>(iv)].push_back(iu == 1 ? 0.7 : 1.0);
    }
  const BSplineSurface s(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1), Uniform(3, 1), ControlPolyhedron(grid, weights));
  // Fixing u leaves a curve in v, so its parameter can be compared directly with the surface's v.
  std::unique_ptr<BSplineCurve> iso(s.makeUIsoParams(0.3));
  ASSERT_TRUE(iso);
  EXPECT_TRUE(iso->isRational());
  const int tag = VxSurfaceFactory::CreateVxBSurface(&s);
  ASSERT_NE(tag, 0);
  for (double v : {0.0, 0.4, 1.0}) {
    std::vector<double> p;
    ASSERT_TRUE(s.Eval(0.3, v, {0}, {0}, p, nullptr));
    const std::vector<double> q = At(*iso, v);
    VX_VECTOR_s k[1];
    ASSERT_EQ(VX_SURF_eval(tag, VX_UV_s{0.3, v}, 0, 0, false, k), 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[static_cast<size_t>(c)], p[static_cast<size_t>(c)], 1e-15);
    EXPECT_NEAR(k[0].x, p[0], 1e-15);  // no scale
    EXPECT_NEAR(k[0].z, p[2], 1e-15);
  }
  // The iso line u = 0.3 as an SP-curve of a (u, v) line on the kernel copy.
  const int entities = VXP_entity_count();
  // The line keeps u at 0.3 and runs v from 0 to 1 at unit speed, so the SP-curve's parameter is v
  // as well and matches that of iso.
  const BSplineCurve uvLine(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0.3, 0.0}, {0.3, 1.0}}));
  const int sp = VxSpCurveCreate(tag, &uvLine);
  ASSERT_NE(sp, 0);
  EXPECT_EQ(VXP_entity_count(), entities + 1);
  VX_INTERVAL_s range{};
  ASSERT_EQ(VX_CURVE_ask_interval(sp, &range), 0);
  EXPECT_NEAR(range.low, 0.0, 1e-12);
  EXPECT_NEAR(range.high, 1.0, 1e-12);
  // The ends come from the kernel's own interval, which may differ from 0 and 1 by rounding;
  // evaluating exactly at 0 or 1 could then fall outside it.
  for (double v : {range.low, 0.4, range.high}) {
    VX_VECTOR_s k[1];
    ASSERT_EQ(VX_CURVE_eval(sp, v, 0, k), 0) << v;
    const std::vector<double> q = At(*iso, v);
    EXPECT_NEAR(k[0].x, q[0], 1e-9);
    EXPECT_NEAR(k[0].y, q[1], 1e-9);
    EXPECT_NEAR(k[0].z, q[2], 1e-9);
  }
  int surf = 0, uvCopy = 0;
  ASSERT_EQ(VX_SPCURVE_ask(sp, &surf, &uvCopy), 0);
  EXPECT_EQ(surf, tag);
  // The (u, v) curve handed out by the query is a separate entity for the caller to delete.
  // Without this the count further down would not return to its value before the SP-curve.
  EXPECT_EQ(VX_ENTITY_delete(1, &uvCopy), 0);
  EXPECT_EQ(VX_GEOM_delete_single(sp), 0);
  // No curve, a curve of one coordinate, or no surface: nothing made.
  const BSplineCurve line1d(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon(std::vector<std::vector<double>>{{0.3}, {0.5}}));
  EXPECT_EQ(VxSpCurveCreate(tag, nullptr), 0);
  EXPECT_EQ(VxSpCurveCreate(tag, &line1d), 0);
  EXPECT_EQ(VxSpCurveCreate(0, &uvLine), 0);
  // Back to the count taken before the SP-curve: the deletions were complete and the refused calls
  // left no partial entities.
  EXPECT_EQ(VXP_entity_count(), entities);
  EXPECT_EQ(VX_GEOM_delete_single(tag), 0);
  EXPECT_EQ(VxSurfaceFactory::CreateVxBSurface(nullptr), 0);
  EXPECT_EQ(VxCurveFactory::CreateVxBCurve(nullptr), 0);
  // The rational iso curve is copied to the kernel too, weights included; dropping them would move
  // the point at 0.4.
  const int curve = VxCurveFactory::CreateVxBCurve(iso.get());
  ASSERT_NE(curve, 0);
  VX_VECTOR_s k[1];
  ASSERT_EQ(VX_CURVE_eval(curve, 0.4, 0, k), 0);
  EXPECT_NEAR(k[0].y, At(*iso, 0.4)[1], 1e-15);
  EXPECT_EQ(VX_ENTITY_delete(1, &curve), 0);
}

}  // namespace
