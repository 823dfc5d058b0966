// Fit-point parameterizers on product curves and the end contact builders
// of refits, in a millimetre part.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "curves/fit/curve_fit_constraint_builders.h"
#include "datum_fixtures.h"
#include "curves/fit/fit_point_parameterizers.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "shapes/ffu_records.h"
#include "splinework/fit.h"
#include "splinework/vx_curves.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::Vector3;
using Vorn::ModlCurve::VxEdgeConstraintBuilder;
using Vorn::ModlCurve::VxFaceClosestPtConstraintBuilder;
using Vorn::ModlCurve::WBCurveClstPntParameterizer;
using Vorn::ModlCurve::WBCurveVecParameterizer;
using Vorn::ModlMath::CurveFitPnt;
using Vorn::ModlMath::FixedCurveG1Contact;
using Vorn::ModlMath::ICurveContactConstraint;
using Vorn::ModlMath::ICurveFitParameterizer;

static_assert(!std::is_copy_constructible_v<WBCurveClstPntParameterizer>);
static_assert(!std::is_copy_constructible_v<WBCurveVecParameterizer>);
static_assert(!std::is_copy_constructible_v<VxEdgeConstraintBuilder>);
static_assert(std::is_nothrow_move_constructible_v<VxEdgeConstraintBuilder>);

// A product curve record from homogeneous-1 poles (part units).
OZ_CURVE_struct_s* ProductCurve(int order, const std::vector<double>& knots,
                                const std::vector<std::array<double, 3>>& pts, bool periodic = false) {
  BCURVE_DATA* d = FFU_create_empty_BCURVE_DATA(static_cast<int>(pts.size()), order, 0);
  if (!d) return nullptr;
  for (size_t i = 0; i < knots.size(); ++i) d->knots[i] = knots[i];
  for (size_t i = 0; i < pts.size(); ++i)
    for (int c = 0; c < 3; ++c) d->poles[4 * i + static_cast<size_t>(c)] = pts[i][static_cast<size_t>(c)];
  d->periodic = periodic ? 1 : 0;
  return ev09p1(d);
}

// Straight product curve along x from 0 to 100 mm over [0, 1].
OZ_CURVE_struct_s* XLine() { return ProductCurve(2, {0, 0, 1, 1}, {{0, 0, 0}, {100, 0, 0}}); }

// Periodic cubic loop of radius 40 mm over [0, 4].
OZ_CURVE_struct_s* Loop() {
  std::vector<std::array<double, 3>> pts;
  for (int i = 0; i < 7; ++i) pts.push_back({40 * std::cos((i % 4) * M_PI / 2), 40 * std::sin((i % 4) * M_PI / 2), 0});
  return ProductCurve(4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, pts, true);
}

struct FitPoints {
  std::vector<std::unique_ptr<CurveFitPnt>> owned;
  std::vector<CurveFitPnt*> list;
  explicit FitPoints(const std::vector<std::array<double, 3>>& pts, double scale = 1.0) {
    for (const auto& p : pts) {
      owned.push_back(std::make_unique<CurveFitPnt>(std::vector<double>{p[0] * scale, p[1] * scale, p[2] * scale}));
      owned.back()->m_parameter = -7.0;
      list.push_back(owned.back().get());
    }
  }
  std::vector<double> Parameters() const {
    std::vector<double> t;
    for (auto* p : list) t.push_back(p->m_parameter);
    return t;
  }
};

void ExpectParameters(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "point " << i;
}

class FitParameterizers : public fixtures::MillimetrePart {};

TEST_F(FitParameterizers, ClosestPointParametersRunOneWay) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> points;  // millimetres
    int status;
    std::vector<double> parameters;  // when written
  } cases[] = {
      {"one point", {{50, 3, 0}}, 0, {-7.0}},
      {"increasing", {{10, 2, 0}, {40, -1, 1}, {90, 0, 3}}, 0, {0.1, 0.4, 0.9}},
      {"decreasing", {{80, 2, 0}, {30, 0, 0}, {5, 0, 0}}, 0, {0.8, 0.3, 0.05}},
      {"equal feet", {{30, 2, 0}, {30, -2, 0}, {60, 0, 0}}, 1, {-7, -7, -7}},
      {"back and forth", {{10, 0, 0}, {50, 0, 0}, {20, 0, 0}}, 1, {-7, -7, -7}},
  };
  WBCurveClstPntParameterizer p(XLine(), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitPoints pts(c.points, 0.001);  // kernel units, scaled back by the flag
    EXPECT_EQ(p.Parameterize(0, nullptr, pts.list), c.status);
    ExpectParameters(pts.Parameters(), c.parameters, 1e-9);
  }
}

TEST_F(FitParameterizers, ClosedRunsGetTheirEndsAtTheSeam) {
  // Around the loop and back to the start: the last parameter goes to the
  // range end beside the second-to-last, so the run rises throughout.
  OZ_CURVE_struct_s* loop = Loop();
  double start[3], q[3], h[3], tq[3];
  evcrve(loop, 0, 0.0, start);
  evcrve(loop, 0, 1.0, q);
  evcrve(loop, 0, 2.0, h);
  evcrve(loop, 0, 3.0, tq);
  WBCurveClstPntParameterizer p(loop, false);
  FitPoints closed({{start[0], start[1], start[2]}, {q[0], q[1], q[2]}, {h[0], h[1], h[2]}, {tq[0], tq[1], tq[2]},
                    {start[0], start[1], start[2]}});
  EXPECT_EQ(p.Parameterize(0, nullptr, closed.list), 0);
  ExpectParameters(closed.Parameters(), {0, 1, 2, 3, 4}, 1e-7);
  // Ends that meet on an open curve are not moved: the run doubles back.
  WBCurveClstPntParameterizer line(XLine(), false);
  FitPoints back({{10, 1, 0}, {50, 0, 0}, {90, 0, 0}, {10, 1, 0}});
  EXPECT_EQ(line.Parameterize(0, nullptr, back.list), 1);
  ExpectParameters(back.Parameters(), {-7, -7, -7, -7}, 0);
}

TEST_F(FitParameterizers, VectorParametersAlongDirections) {
  // Points above the line (part units, no scaling) along -y and -z.
  WBCurveVecParameterizer one(XLine(), Vector3{0, 1, 0}, false);
  FitPoints pts({{20, 7, 0}, {45, -3, 0}, {70, 12, 0}});
  EXPECT_EQ(one.Parameterize(0, nullptr, pts.list), 0);
  ExpectParameters(pts.Parameters(), {0.2, 0.45, 0.7}, 1e-9);
  WBCurveVecParameterizer each(XLine(), {Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{0, 0.6, 0.8}}, false);
  FitPoints mixed({{80, 7, 0}, {60, 0, 5}, {15, 3, 4}});
  EXPECT_EQ(each.Parameterize(0, nullptr, mixed.list), 0);
  ExpectParameters(mixed.Parameters(), {0.8, 0.6, 0.15}, 1e-9);
  // Equal parameters at the start count as decreasing.
  FitPoints same({{30, 2, 0}, {30, -5, 0}});
  EXPECT_EQ(one.Parameterize(0, nullptr, same.list), 0);
  ExpectParameters(same.Parameters(), {0.3, 0.3}, 1e-9);
  // Three directions for five points, and a line that misses the curve.
  FitPoints five({{10, 1, 0}, {20, 1, 0}, {30, 1, 0}, {40, 1, 0}, {50, 1, 0}});
  EXPECT_EQ(each.Parameterize(0, nullptr, five.list), 1);
  WBCurveVecParameterizer parallel(XLine(), Vector3{1, 0, 0}, false);
  FitPoints off({{10, 5, 0}, {20, 5, 0}});
  EXPECT_EQ(parallel.Parameterize(0, nullptr, off.list), 1);
  ExpectParameters(off.Parameters(), {-7, -7}, 0);
  // Kernel-unit points with the scale flag meet the part-unit curve too.
  WBCurveVecParameterizer scaled(XLine(), Vector3{0, 1, 0}, true);
  FitPoints metres({{20, 7, 0}, {70, 12, 0}}, 0.001);
  EXPECT_EQ(scaled.Parameterize(0, nullptr, metres.list), 0);
  ExpectParameters(metres.Parameters(), {0.2, 0.7}, 1e-9);
  // A moved parameterizer keeps the curve; the moved-from one owns none.
  WBCurveVecParameterizer taken(std::move(one));
  EXPECT_EQ(taken.Parameterize(0, nullptr, pts.list), 0);
}

class FitConstraintBuilders : public fixtures::MillimetrePart {
 protected:
  fixtures::KernelBody block = fixtures::make_block(100, 50, 20);
};

TEST_F(FitConstraintBuilders, EdgeEndsAsPointsOrPointsWithTangents) {
  const int edge = block.edge("top front");
  Vorn::ModlMath::VxTrimmedCurve trimmed(edge);
  ASSERT_TRUE(trimmed.IsValid());
  double t0 = 0, t1 = 0;
  trimmed.GetInterval(t0, t1);
  std::vector<std::vector<double>> a, b;
  ASSERT_TRUE(trimmed.evaluate(0, t0, 0, a));
  ASSERT_TRUE(trimmed.evaluate(0, t1, 0, b));
  // The product curve along the edge, in part units.
  auto edgeCurve = [&] {
    return ProductCurve(2, {0, 0, 1, 1}, {{a[0][0] * 1000, a[0][1] * 1000, a[0][2] * 1000},
                                          {b[0][0] * 1000, b[0][1] * 1000, b[0][2] * 1000}});
  };
  std::vector<ICurveContactConstraint*> points;
  VxEdgeConstraintBuilder fixed(edgeCurve(), edge, &trimmed, nullptr, 0);
  fixed.GetConstraints(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->GetParameter(), 0.0);
  EXPECT_EQ(points[1]->GetParameter(), 1.0);
  EXPECT_EQ(points[0]->GetPoint(), a[0]);
  for (auto* c : points) delete c;

  int fin = 0;
  logical positive = true;
  ASSERT_EQ(VX_EDGE_ask_first_fin(edge, &fin), 0);
  ASSERT_EQ(VX_FIN_is_positive(fin, &positive), 0);
  std::vector<ICurveContactConstraint*> tangents;
  VxEdgeConstraintBuilder builder(edgeCurve(), edge, &trimmed, nullptr, 1);
  VxEdgeConstraintBuilder moved(std::move(builder));
  moved.GetConstraints(tangents);
  ASSERT_EQ(tangents.size(), 2u);
  // The edge's run from t0 to t1, in the fin's sense.
  double run[3] = {b[0][0] - a[0][0], b[0][1] - a[0][1], b[0][2] - a[0][2]};
  const double len = std::sqrt(run[0] * run[0] + run[1] * run[1] + run[2] * run[2]);
  for (double& r : run) r /= len;
  for (auto* c : tangents) {
    auto* g1 = dynamic_cast<FixedCurveG1Contact*>(c);
    ASSERT_NE(g1, nullptr);
    const auto& d = g1->GetTangent();
    const double along = d[0] * run[0] + d[1] * run[1] + d[2] * run[2];
    EXPECT_NEAR(along, positive ? 1.0 : -1.0, 1e-9);
    // At the end of the interval nearer the contact's point.
    const auto& p = g1->GetPoint();
    const bool atStart = std::fabs(p[0] - a[0][0]) + std::fabs(p[1] - a[0][1]) + std::fabs(p[2] - a[0][2]) < 1e-9;
    EXPECT_EQ(g1->GetParameter(), atStart ? t0 : t1);
    delete c;
  }
  // A projection direction in the plane normal to the face normal moves no
  // tangent into it: those ends get no contact (no NaN tangents).
  int face = 0;
  ASSERT_EQ(VX_FIN_ask_face(fin, &face), 0);
  const Vector3 normal = face == block.face("top") ? Vector3{0, 0, 1} : Vector3{0, -1, 0};
  Vector3 across{run[1] * normal.z - run[2] * normal.y, run[2] * normal.x - run[0] * normal.z,
                 run[0] * normal.y - run[1] * normal.x};
  std::vector<ICurveContactConstraint*> none;
  VxEdgeConstraintBuilder inPlane(edgeCurve(), edge, &trimmed, &across, 1);
  inPlane.GetConstraints(none);
  EXPECT_TRUE(none.empty());
  for (auto* c : none) delete c;
}

TEST_F(FitConstraintBuilders, FaceFaceEndsExceptWhereTheFacesAreTangent) {
  Vorn::ModlMath::VxTrimmedCurve curve(block.edge("top front"));
  double t0 = 0, t1 = 0;
  curve.GetInterval(t0, t1);
  struct Case {
    const char* name;
    int first, second, continuity;
    size_t count;
    int order;
  } cases[] = {
      {"points", block.face("top"), block.face("front"), 0, 2, 0},
      {"points and tangents", block.face("top"), block.face("front"), 1, 2, 1},
      {"tangent faces", block.face("top"), block.face("top"), 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxFaceClosestPtConstraintBuilder builder(c.first, c.second, &curve, c.continuity);
    VxFaceClosestPtConstraintBuilder copy = builder;
    std::vector<ICurveContactConstraint*> out;
    copy.GetConstraints(out);
    ASSERT_EQ(out.size(), c.count);
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i]->GetOrderOfContact(), c.order);
      EXPECT_EQ(out[i]->GetParameter(), i == 0 ? t0 : t1);
      delete out[i];
    }
  }
}

}  // namespace
