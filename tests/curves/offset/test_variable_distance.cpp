// The variable offset distance of a law in a millimetre part: values in
// kernel units, the interval, the closed-spine check, the arc-length
// remapping of spine points, single ownership and the bad input.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "curvefab/composite.h"
#include "datum_fixtures.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_method.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "curves/offset/variable_distance_function.h"

namespace {

using Vorn::ModlCurve::VariableDistanceFunction;

static_assert(!std::is_copy_constructible_v<VariableDistanceFunction>);
static_assert(!std::is_copy_assignable_v<VariableDistanceFunction>);
static_assert(std::is_nothrow_move_constructible_v<VariableDistanceFunction>);

int DistanceRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// Polynomial B-curve record of order k through the given homogeneous-1 poles.
OZ_CURVE_struct_s* Curve(int order, const std::vector<double>& knots, const std::vector<std::array<double, 3>>& pts,
                         bool periodic = false) {
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * pts.size()));
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (size_t i = 0; i < pts.size(); ++i) {
    for (int c = 0; c < 3; ++c) p[4 * i + static_cast<size_t>(c)] = pts[i][static_cast<size_t>(c)];
    p[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* d = BCEV_from_nurb(order, static_cast<int>(pts.size()), k, p);
  if (!d) return nullptr;
  d->periodic = periodic ? 1 : 0;
  return ev09p1(d);
}

// Spine along x from 0 to 100 mm over [0, 1].
OZ_CURVE_struct_s* Spine() { return Curve(2, {0, 0, 1, 1}, {{0, 0, 0}, {100, 0, 0}}); }

// A run-time law record of the type with its points (SM pool, freed by MODL_law_rd_free).
MODL_law_r_data* Law(int type, OZ_CURVE_struct_s* spine, const std::vector<double>& params,
                     const std::vector<double>& values) {
  auto* r = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
  r->type = type;
  r->scale = 1.0;
  r->spine = spine;
  r->n_points = static_cast<int>(values.size());
  if (!params.empty()) {
    r->params = static_cast<double*>(SM_alloc(sizeof(double) * params.size()));
    for (size_t i = 0; i < params.size(); ++i) r->params[i] = params[i];
  }
  r->values = static_cast<double*>(SM_alloc(sizeof(double) * values.size()));
  for (size_t i = 0; i < values.size(); ++i) r->values[i] = values[i];
  return r;
}

class VariableDistance : public fixtures::MillimetrePart {};

TEST_F(VariableDistance, ConstantLawBecomesAKernelUnitLawCurveAtOnce) {
  ASSERT_DOUBLE_EQ(pxsfac[0], 0.001);
  int error = 0;
  const double seven[4] = {7, 7, 0, 0};
  MODL_law_r_data* record = MODL_law_mk_smp_rd(1, nullptr, seven, &error);
  ASSERT_EQ(error, 0);
  // A law registered by someone else outlives the function's own registration.
  int other_error = 0;
  MODL_law_r_data* other_record = MODL_law_mk_smp_rd(1, nullptr, seven, &other_error);
  const int other = MODL_law_rd_ini(other_record, &other_error);
  ASSERT_GT(other, 0);
  VariableDistanceFunction f(record, true, 0.01, 0.5);
  EXPECT_GT(MODL_law_id_type(other), 0);
  EXPECT_EQ(f.GetLaw(), nullptr);  // released
  EXPECT_TRUE(f.HasLawCurve());
  EXPECT_FALSE(f.isClosed(0, false));
  EXPECT_LT(f.startParameter(), f.endParameter());
  const double mid = 0.5 * (f.startParameter() + f.endParameter());
  EXPECT_NEAR(f.value(mid), 0.007, 1e-12);
  std::vector<double> out = {42.0};
  f.evaluate(mid, -1, csf::CONTINUITY_SIDE_NONE, out);
  EXPECT_EQ(out, std::vector<double>{42.0});
  f.evaluate(mid, 2, csf::CONTINUITY_SIDE_NONE, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[0], 0.007, 1e-12);
  EXPECT_NEAR(out[1], 0.0, 1e-12);
  std::vector<std::vector<double>> rows;
  f.evaluate(1, mid, csf::CONTINUITY_SIDE_NONE, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0][0], 0.007, 1e-12);
  f.point(mid, out);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(f.getDimension(), 1);
  EXPECT_EQ(f.maxComputationOrder(), 2);
  EXPECT_TRUE(f.getDerivativeDiscontinuities(0, out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(f.getDerivativeDiscontinuities(1, out));
  EXPECT_TRUE(f.CanComputeDerivativeDiscontinuities(0));
  EXPECT_FALSE(f.CanComputeDerivativeDiscontinuities(1));
  MODL_law_id_free(other);
  MODL_law_rd_free(other_record);
}

TEST_F(VariableDistance, SpinePointsAreRemappedOntoTheCompositeOnce) {
  MODL_law_r_data* record = Law(4, Spine(), {0.25, 0.3}, {2, 6});
  record->param_exp = reinterpret_cast<Vorn::EXP_expression*>(record);  // only cleared, never read
  VariableDistanceFunction f(record, true, 0.01, 0.5);
  EXPECT_EQ(f.GetLaw(), record);
  EXPECT_EQ(record->param_exp, nullptr);
  EXPECT_FALSE(f.HasLawCurve());
  EXPECT_DOUBLE_EQ(f.startParameter(), 0.0);
  EXPECT_DOUBLE_EQ(f.endParameter(), 1.0);
  EXPECT_FALSE(f.isClosed(0, false));
  // Members in kernel units: 30 mm along x, then back from 80 mm to 10 mm.
  // The law point at 0.25 lies inside the first; the one at 0.3, at the
  // joint, is nearer the second, which decides.
  auto* first = new csf::LineCurve(csf::LineCurve::Between({0.05, 0, 0}, {0.08, 0, 0}));
  auto* second = new csf::LineCurve(csf::LineCurve::Between({0.08, 0, 0}, {0.01, 0, 0}));
  csf::SmartCompositeCurve composite({first, second}, true, csf::CompositeConstraint{}, true);
  f.RemapArclength(&composite);
  EXPECT_TRUE(f.IsRemapped());
  EXPECT_NEAR(record->params[0], 0.0, 1e-9);  // foot of x = 25 mm: the first member's start
  EXPECT_NEAR(record->params[1], 0.8, 1e-9);  // x = 30 mm on the second member
  // Once only.
  record->params[0] = 0.25;
  f.RemapArclength(&composite);
  EXPECT_EQ(record->params[0], 0.25);
}

TEST_F(VariableDistance, AJointTieTakesTheFirstMemberAndALawCurveStopsTheRemap) {
  MODL_law_r_data* record = Law(4, Spine(), {0.5, 1.0}, {2, 6});
  VariableDistanceFunction f(record, false, 0.01, 0.5);
  auto* first = new csf::LineCurve(csf::LineCurve::Between({0, 0, 0}, {0.05, 0, 0}));
  auto* second = new csf::LineCurve(csf::LineCurve::Between({0.05, 0, 0}, {0.1, 0, 0}));
  csf::SmartCompositeCurve composite({first, second}, true, csf::CompositeConstraint{}, true);
  // After the law curve exists the record is no longer changed.
  EXPECT_GT(f.value(0.5 * (f.startParameter() + f.endParameter())), 0.0);
  EXPECT_TRUE(f.HasLawCurve());
  f.RemapArclength(&composite);
  EXPECT_FALSE(f.IsRemapped());
  EXPECT_EQ(record->params[0], 0.5);
  // A second function on the same record remaps; the tie at the joint goes to the first member.
  VariableDistanceFunction g(record, false, 0.01, 0.5);
  g.RemapArclength(&composite);
  EXPECT_NEAR(record->params[0], 0.5, 1e-12);
  EXPECT_NEAR(record->params[1], 1.0, 1e-12);
  MODL_law_rd_free(record);  // not owned by either function
}

TEST_F(VariableDistance, ClosedSpineIsCheckedOnACopy) {
  // Periodic cubic square-ish loop of 40 mm.
  std::vector<std::array<double, 3>> pts;
  for (int i = 0; i < 7; ++i) {
    const double a = (i % 4) * M_PI / 2;
    pts.push_back({40 * std::cos(a), 40 * std::sin(a), 0});
  }
  OZ_CURVE_struct_s* loop = Curve(4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, pts, true);
  ASSERT_NE(loop, nullptr);
  MODL_law_r_data* record = Law(6, loop, {0.0, 2.0}, {1, 3});
  VariableDistanceFunction f(record, true, 0.01, 0.5);
  EXPECT_TRUE(f.isClosed(0, false));
  EXPECT_EQ(record->spine, loop);
  double p[3];
  EXPECT_EQ(evcrve(record->spine, 0, 0.5, p), 0);
}

TEST_F(VariableDistance, MovedFunctionsOwnOnceAndBadInputRaises) {
  int error = 0;
  const double five[4] = {5, 5, 0, 0};
  VariableDistanceFunction a(MODL_law_mk_smp_rd(1, nullptr, five, &error), true, 0.01, 0.5);
  VariableDistanceFunction b(std::move(a));
  EXPECT_FALSE(a.HasLawCurve());
  EXPECT_FALSE(a.OwnsLaw());
  EXPECT_NEAR(b.value(0.5 * (b.startParameter() + b.endParameter())), 0.005, 1e-12);
  VariableDistanceFunction c(Law(4, Spine(), {0, 1}, {1, 2}), true, 0.01, 0.5);
  c = std::move(b);  // c's own law is released, b's taken over
  EXPECT_TRUE(c.HasLawCurve());
  EXPECT_EQ(c.GetLaw(), nullptr);
  // A curve the function does not own stays the caller's.
  OZ_CURVE_struct_s* curve = Curve(2, {0, 0, 1, 1}, {{3, 3, 0.5}, {3, 3, 0.5}});
  { VariableDistanceFunction borrowed(curve, false); }
  double p[3];
  EXPECT_EQ(evcrve(curve, 0, 0.5, p), 0);
  evcrvf(curve);
  EXPECT_EQ(DistanceRaised([] { VariableDistanceFunction f(static_cast<MODL_law_r_data*>(nullptr), true, 0.01, 0.5); }),
            MODL_LAW_ERR_no_curve);
  EXPECT_EQ(DistanceRaised([] { VariableDistanceFunction f(static_cast<OZ_CURVE_struct_s*>(nullptr), true); }),
            MODL_LAW_ERR_no_curve);
  // A law of type 7 without its law curve: no law curve, the record stays the caller's.
  MODL_law_r_data* broken = Law(7, nullptr, {}, {1});
  EXPECT_EQ(DistanceRaised([&] { VariableDistanceFunction f(broken, true, 0.01, 0.5); }), MODL_LAW_ERR_no_curve);
  EXPECT_EQ(broken->type, 7);
  MODL_law_rd_free(broken);
}

}  // namespace
