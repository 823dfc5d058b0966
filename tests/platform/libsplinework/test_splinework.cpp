// Knot vectors, B-spline curves, kernel wrappers and face locators.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "kernel_fixtures.h"
#include "splinework/locators.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"

namespace {

using namespace Vorn::ModlMath;

TEST(KnotVectors, AccessorsAndRoundTrip) {
  const std::vector<double> k = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  KnotVector kv(3, k, -1);
  EXPECT_DOUBLE_EQ(kv.getStartParameter(), 0.0);
  EXPECT_DOUBLE_EQ(kv.getEndParameter(), 1.0);
  EXPECT_EQ(kv.getSize(), 9);
  // Patches are the spans of nonzero length, here 0 to 0.5 and 0.5 to 1; the repeated end knots
  // add none.
  EXPECT_EQ(kv.getPatchCount(), 2);
  EXPECT_EQ(kv.getDistinctSize(), 3);
  EXPECT_EQ(kv.getMultiplicity(0), 4);
  EXPECT_TRUE(kv.selfCheck());
  KnotVector copy = kv;
  // The copy gets another degree and other knots, then its range 2 to 5 is mapped onto 0 to 1, so
  // the last knot goes from 5 to 1. Changes to the copy must not reach kv.
  copy.updateKnotVector(2, {2, 2, 2, 5, 5, 5}, -1);
  copy.transformKnots(0, 1);
  EXPECT_DOUBLE_EQ(copy.getKnot(5), 1.0);
  EXPECT_DOUBLE_EQ(kv.getKnot(4), 0.5);  // the original is untouched
  // The 0.5 after 1 breaks the ascending order. hasCondition reports the defect, and selfCure
  // changes the vector in place until it no longer does.
  KnotVector bad(2, {0, 1, 0.5, 1, 1, 1}, -1);
  EXPECT_TRUE(bad.hasCondition());
  EXPECT_FALSE(bad.selfCheck());
  bad.selfCure();
  EXPECT_FALSE(bad.hasCondition());
  // The factory is given 1 while the vector made from it reports 2, so the two numbers are not
  // interchangeable. The caller owns the result.
  std::unique_ptr<KnotVector> periodic(KnotVectorFactory::Create(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 1));
  EXPECT_EQ(periodic->getPeriodicity(), 2);
}

TEST(KnotVectors, BadVectorsAreRefusedAndEvaluateNothing) {
  const struct {
    const char* what;
    int degree;
    std::vector<double> knots;
  } cases[] = {
      {"degree 0", 0, {0, 1}},
      {"too few knots", 2, {0, 0, 1, 1}},
      {"a range of no length", 1, {0, 0, 0, 0}},
      {"knots out of order", 1, {0, 1, 0.5, 1}},
      {"no knots", 1, {}},
  };
  for (const auto& c : cases) {
    const KnotVector kv(c.degree, c.knots, -1);
    EXPECT_FALSE(kv.selfCheck()) << c.what;
    // The pole count is matched to the knots wherever possible, so the knot vector alone causes
    // the refusal. Without knots the formula gives 0 - 1 - 1 = -2, which is clamped to 0 before
    // the cast to an unsigned size.
    const int n = std::max(0, kv.getSize() - c.degree - 1);
    std::vector<std::vector<double>> points(static_cast<size_t>(n), std::vector<double>{0.0, 1.0});
    const BSplineCurve curve(kv, ControlPolygon(points));
    // Prefilled so that the check below proves a refused evaluation clears old results rather than
    // leaving them to be read as new.
    std::vector<std::vector<double>> out = {{7.0}};
    EXPECT_FALSE(curve.evaluate(1, 0.5, 0, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // A good vector with a pole count that does not match is refused too.
  const KnotVector good(1, {0, 0, 1, 1}, -1);
  // Four knots of degree 1 need 4 - 1 - 1 = 2 poles; the curve below gets one.
  EXPECT_TRUE(good.selfCheck());
  const BSplineCurve short_curve(good, ControlPolygon(std::vector<std::vector<double>>{{0.0, 0.0}}));
  std::vector<std::vector<double>> out;
  EXPECT_FALSE(short_curve.evaluate(0, 0.5, 0, out));
}

TEST(BSplineCurves, EvaluationInAnyDimensionRationalAndReversed) {
  // A quarter circle as a rational quadratic, and the same in 12 dimensions
  // as four copies side by side.
  const double w = std::sqrt(0.5);
  KnotVector kv(2, {0, 0, 0, 1, 1, 1});
  // The middle weight, the cosine of 45 degrees, is what turns the quadratic into an exact arc.
  // With equal weights it would be a parabola and miss the unit radius.
  BSplineCurve arc(kv, ControlPolygon({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, w, 1}));
  std::vector<std::vector<double>> out;
  for (double t : {0.0, 0.3, 0.7, 1.0}) {
    ASSERT_TRUE(arc.evaluate(2, t, 0, out));
    // Entry d of the result is the derivative of order d, so out[0] is the point and out[1] the
    // tangent.
    EXPECT_NEAR(std::hypot(out[0][0], out[0][1]), 1.0, 1e-14);
    // The tangent is perpendicular to the radius.
    EXPECT_NEAR(out[0][0] * out[1][0] + out[0][1] * out[1][1], 0.0, 1e-13);
  }
  std::vector<std::vector<double>> wide;
  for (const auto& p : arc.getControlPolygon().getControlPoints()) {
    std::vector<double> q;
    // Copy c is shifted by c along x. Different offsets reveal mixed-up coordinates, and the shift
    // survives the rational division unchanged because the weights are shared.
    for (int c = 0; c < 4; ++c) q.insert(q.end(), {p[0] + c, p[1], p[2]});
    wide.push_back(q);
  }
  BSplineCurve block(kv, ControlPolygon(wide, {1, w, 1}));
  ASSERT_TRUE(arc.evaluate(1, 0.4, 0, out));
  std::vector<std::vector<double>> bo;
  ASSERT_TRUE(block.evaluate(1, 0.4, 0, bo));
  for (int c = 0; c < 4; ++c) {
    // The shift appears in the position but not in the derivative, which is why the next line
    // compares against out[1][1] without an offset.
    EXPECT_NEAR(bo[0][3 * c], out[0][0] + c, 1e-14);
    EXPECT_NEAR(bo[1][3 * c + 1], out[1][1], 1e-14);
  }
  BSplineCurve back = arc;
  back.reverse();
  std::vector<std::vector<double>> r;
  // Reversal maps t to 1 - t on the same interval, so 0.25 on the reversed copy is 0.75 on the
  // arc.
  ASSERT_TRUE(back.evaluate(0, 0.25, 0, r));
  ASSERT_TRUE(arc.evaluate(0, 0.75, 0, out));
  EXPECT_NEAR(r[0][0], out[0][0], 1e-14);
  double a = 0, b = 0;
  back.GetInterval(a, b);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_FALSE(arc.IsClosed());
  // A polygon that does not fit its knots is not evaluated.
  BSplineCurve short_polygon(kv, ControlPolygon({{0, 0, 0}, {1, 0, 0}}));
  // Six knots of degree 2 call for three poles; two are given.
  EXPECT_FALSE(short_polygon.evaluate(0, 0.5, 0, out));
}

// Agreement with the kernel's own evaluation of a curve, derivatives included.
void ExpectSameAsKernel(int curve, const BSplineCurve& c) {
  double a = 0, b = 0;
  c.GetInterval(a, b);
  // Twenty-one parameters including both ends, where picking the wrong knot span would show first.
  for (int i = 0; i <= 20; ++i) {
    const double t = a + (b - a) * i / 20;
    VX_VECTOR_s k[3];
    // A fatal failure leaves only this helper; the calling test carries on.
    ASSERT_EQ(VX_CURVE_eval(curve, t, 2, k), 0);
    std::vector<std::vector<double>> out;
    ASSERT_TRUE(c.evaluate(2, t, 0, out));
    for (int d = 0; d < 3; ++d) {
      const double want[3] = {k[d].x, k[d].y, k[d].z};
      // The tolerance is relative with an absolute floor: 1e-9 for a value of 0, about 1e-7 for
      // one of 100. Second derivatives can be far larger than the positions.
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[d][j], want[j], 1e-9 * (1 + std::fabs(want[j]))) << t << " " << d;
    }
  }
}

TEST(BSplineCurves, FactoryCopiesKernelCurvesExactly) {
  std::vector<VX_VECTOR_s> pts;
  // Bends in y and z at once, so the curve does not lie in a coordinate plane and each coordinate
  // is really tested.
  for (int i = 0; i < 7; ++i) pts.push_back({0.01 * i, 0.02 * std::sin(i * 0.9), 0.005 * i * i});
  int open = 0;
  ASSERT_EQ(VX_BCURVE_create_spline(7, pts.data(), nullptr, nullptr, &open, nullptr), 0);
  std::unique_ptr<BSplineCurve> c(BSplineCurveFactory::Create(open));
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->IsPeriodic());
  ExpectSameAsKernel(open, *c);

  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  o.is_periodic = true;
  int closed = 0;
  // Only the first six points are used; the periodic option makes the kernel close the curve from
  // the last back to the first.
  ASSERT_EQ(VX_BCURVE_create_spline(6, pts.data(), nullptr, &o, &closed, nullptr), 0);
  std::unique_ptr<BSplineCurve> p(BSplineCurveFactory::Create(closed));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsPeriodic());
  // The usual count of poles plus degree plus one holds for the periodic copy as well, so its
  // wrapped poles are stored explicitly, and evaluation needs no special case for them.
  EXPECT_EQ(p->getNumCp() + p->getDegree() + 1, p->getKnotVector().getSize());
  ExpectSameAsKernel(closed, *p);

  // A line goes through the kernel's B-curve of it.
  VX_LINE_sf_s line{{0, 0, 0}, {1, 0, 0}};
  int l = 0;
  ASSERT_EQ(VX_LINE_create(&line, &l), 0);
  std::unique_ptr<BSplineCurve> lc(BSplineCurveFactory::Create(l));
  EXPECT_NE(lc, nullptr);
  EXPECT_EQ(BSplineCurveFactory::Create(0), nullptr);
  // The comparisons call the kernel curves, so these are deleted only after the last of them.
  int all[3] = {open, closed, l};
  VX_ENTITY_delete(3, all);

  // Three poles make a quadratic. At 0.5 its weights are 1/4, 1/2, 1/4, so y = 1/2 * 2 = 1.
  std::unique_ptr<BSplineCurve> bez(BSplineCurveFactory::CreateOpenBezierCurveWithPoles({{0, 0}, {1, 2}, {2, 0}}));
  std::vector<std::vector<double>> out;
  ASSERT_TRUE(bez->evaluate(0, 0.5, 0, out));
  EXPECT_DOUBLE_EQ(out[0][1], 1.0);
}

TEST(VxSurfaces, DerivativeRequestsInOrder) {
  // Marks how many bodies exist now, so that the cleanup at the end can remove those made after
  // this point.
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 30);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cyl.face("side"), &surf), 0);
  VxSurface s(surf);
  // Entry k of both lists together is one request, for example (2, 1) for Suuv. Results come back
  // in the same order, three numbers each, so request k starts at r[3 * k].
  const std::vector<int> u = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, v = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
  std::vector<double> r;
  double n[3];
  // The fixture takes 10 and 30, but the kernel surface has radius 0.010, so positions are given
  // and expected in the kernel's smaller numbers.
  ASSERT_TRUE(s.Eval(0.0, 0.005, u, v, r, n));
  ASSERT_EQ(r.size(), 30u);
  EXPECT_NEAR(r[0], 0.010, 1e-12);     // S at angle 0
  EXPECT_NEAR(r[4], 0.010, 1e-12);     // Su: r along y
  EXPECT_NEAR(r[8], 1.0, 1e-12);       // Sv: the axis
  EXPECT_NEAR(r[9], -0.010, 1e-12);    // Suu
  EXPECT_NEAR(r[19], -0.010, 1e-12);   // Suuu along -y
  // These are Suv, Svv, Suuv, Suvv and Svvv. A cylinder is linear in v with a constant axis
  // direction, so all five vanish.
  for (int k : {4, 5, 7, 8, 9}) EXPECT_NEAR(std::hypot(r[3 * k], r[3 * k + 1], r[3 * k + 2]), 0.0, 1e-12) << k;
  // Only the size is checked, since the normal may point inward or outward.
  EXPECT_NEAR(std::fabs(n[0]), 1.0, 1e-12);
  double ur[2], vr[2];
  EXPECT_TRUE(s.AskUvBox(ur, vr));
  EXPECT_FALSE(s.Eval(0, 0, {4}, {0}, r, nullptr));
  fixtures::delete_kernel_bodies(first);
  EXPECT_FALSE(s.Eval(0, 0, u, v, r, nullptr));  // the kernel no longer knows the surface
}

// Requests in any order, with and without a mixed derivative beyond the
// highest single order, on the twisted patch S(u, v) = (u, v, u v).
TEST(VxSurfaces, DerivativeRequestsOfATwistedPatch) {
  // Poles are stored with v running fastest: (0,0,0), (0,1,0), (1,0,0), (1,1,1). Only the last has
  // a nonzero z, which gives z = u v.
  double poles[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
  double knots[2] = {0, 1};
  // Degree 1 with each end knot doubled: a single bilinear span in both directions.
  int mult[2] = {2, 2};
  const VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, poles, VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                         VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                         VX_convexity_unset_c};
  int surf = 0;
  ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
  VxSurface s(surf);
  const double u = 0.25, v = 0.5;
  // The expected numbers follow the order of the requests. The third case asks for Suv while
  // neither single order exceeds 1, so the total order needed is 2; the last one puts the position
  // at the end.
  struct Case {
    std::vector<int> u_orders, v_orders;
    std::vector<double> expected;
  } cases[] = {
      {{0}, {0}, {u, v, u * v}},
      {{0, 1}, {1, 0}, {0, 1, u, 1, 0, v}},                       // Sv, then Su
      {{1, 0, 1}, {0, 1, 1}, {1, 0, v, 0, 1, u, 0, 0, 1}},        // Su, Sv, Suv
      {{2, 1, 0, 0}, {0, 1, 2, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0, u, v, u * v}},  // Suu, Suv, Svv, S
  };
  for (const Case& c : cases) {
    std::vector<double> r;
    ASSERT_TRUE(s.Eval(u, v, c.u_orders, c.v_orders, r, nullptr));
    ASSERT_EQ(r.size(), c.expected.size());
    // With u = 0.25 and v = 0.5 the z of Su is 0.5 and that of Sv 0.25, so exchanged derivatives
    // cannot pass.
    for (size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], c.expected[k], 1e-12) << k;
  }
  VX_ENTITY_delete(1, &surf);
}

TEST(Locators, PointsNearAnEdgeOfTwoFaces) {
  const size_t first = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const int top = block.face("top"), front = block.face("front"), edge = block.edge("top front");
  int curve = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(edge, &curve), 0);
  // Slightly above the top, at z = 0.0101 against 0.010, and close to the front edge at y = 0, so
  // that both faces are near.
  const double p[3] = {0.004, 0.0001, 0.0101};
  CrvBasedFaceClstPntLocator on_top(top, {curve});
  double uv[2], closest[3];
  int face = 0;
  ASSERT_EQ(on_top.Locate(p, uv, closest, &face), 0);
  EXPECT_NEAR(closest[2], 0.010, 1e-12);
  EXPECT_NEAR(closest[0], 0.004, 1e-12);
  EXPECT_EQ(face, top);
  // On the top's plane: inside the face the point itself; outside it the
  // nearest point of the face, not of its plane.
  for (const auto& [x, nearest_x] : {std::pair{0.004, 0.004}, std::pair{0.015, 0.010}}) {
    // x = 0.015 lies in the plane of the top but beyond the block, which ends at 0.010, so the
    // answer has to be clamped to the boundary.
    const double on_plane[3] = {x, 0.005, 0.010};
    ASSERT_EQ(on_top.Locate(on_plane, uv, closest), 0) << x;
    EXPECT_NEAR(closest[0], nearest_x, 1e-12) << x;
    EXPECT_NEAR(closest[1], 0.005, 1e-12) << x;
    int surf = 0;
    VX_VECTOR_s at_uv{};
    ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
    // Evaluates the face's surface at the returned (u, v), so that the parameters and the closest
    // point are shown to describe the same place.
    ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{uv[0], uv[1]}, 0, 0, false, &at_uv), 0);
    EXPECT_NEAR(at_uv.x, nearest_x, 1e-12) << x;
  }
  // On the edge curve itself: the point, at its (u, v) on the top.
  const double on_edge[3] = {0.007, 0.0, 0.010};
  ASSERT_EQ(on_top.Locate(on_edge, uv, closest), 0);
  EXPECT_NEAR(closest[0], 0.007, 1e-12);
  EXPECT_NEAR(closest[1], 0.0, 1e-12);
  // The zero tag ahead of the real curve must be passed over; the search still ends on the edge
  // curve.
  CosClstPntLocator on_front(front, {0, curve});
  double t = 0;
  int on = 0;
  bool found = false;
  ASSERT_EQ(on_front.Locate(p, &t, &on, uv, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(on, curve);
  VX_VECTOR_s at{};
  // The returned t is meaningful only on the curve reported with it; evaluating there gives back
  // the x of the query point.
  ASSERT_EQ(VX_CURVE_eval(curve, t, 0, &at), 0);
  EXPECT_NEAR(at.x, 0.004, 1e-12);
  CosClstPntLocator nowhere(front, {});
  // With no curves to search, the call returns 1 rather than 0. found is still true from the
  // previous search, so the next check shows that it is reset.
  EXPECT_EQ(nowhere.Locate(p, &t, &on, uv, &found), 1);
  EXPECT_FALSE(found);
  fixtures::delete_kernel_bodies(first);
}

}  // namespace
