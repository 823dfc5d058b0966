// Displacement curves of shaping records: curves through moved points, the
// fixed ends, the shapes chosen per operation and the bad input.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/vector_checks.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/bcurve.h"
#include "reckon/curve_shaping_data.h"
#include "reckon/entity.h"
#include "splinework/displacement.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlCurve::CurveShapingData;
using Vorn::ModlCurve::ProceduralDisplacementCurveFactory;
using Vorn::ModlMath::ProceduralDisplacementCurve;
using Vorn::ModlMath::Scodef1DDisplacement;
namespace mm = Vorn::ModlMath;

int DisplacementRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

using RecordHolder = std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)>;

// A clamped cubic with n poles, polynomial, over [0, 2]; y bent by bend.
RecordHolder OpenCubic(int n, double bend = 0.0) {
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n + 4)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(4 * n)));
  for (int i = 0; i < n + 4; ++i) knots[i] = i < 4 ? 0.0 : (i >= n ? 2.0 : 2.0 * (i - 3) / (n - 3));
  for (int i = 0; i < n; ++i) {
    poles[4 * i] = 10.0 * i / (n - 1);
    poles[4 * i + 1] = bend * std::sin(3.0 * i / (n - 1));
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  return RecordHolder(BCEV_from_nurb(4, n, knots, poles), ev0952);
}

// A periodic cubic circle-like loop of 4 distinct poles (7 with the wrap).
RecordHolder PeriodicCubic() {
  const int n = 7;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 4)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n + 4; ++i) knots[i] = i - 3.0;
  for (int i = 0; i < n; ++i) {
    const double a = (i % 4) * M_PI / 2;
    poles[4 * i] = 5 * std::cos(a);
    poles[4 * i + 1] = 5 * std::sin(a);
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* d = BCEV_from_nurb(4, n, knots, poles);
  if (d) d->periodic = 1;
  return RecordHolder(d, ev0952);
}

// Point of the record at the normalised parameter.
std::array<double, 3> RecordPoint(const BCURVE_DATA* d, double s) {
  const double t0 = d->knots[d->order - 1], t1 = d->knots[d->num_poles];
  double p[3];
  EXPECT_EQ(BCEV_evaluate(d, 0, t0 + s * (t1 - t0), p), 0);
  return {p[0], p[1], p[2]};
}

std::array<double, 3> CurvePoint(const ProceduralDisplacementCurve& c, double s) {
  double a = 0, b = 0;
  c.GetInterval(a, b);
  std::vector<std::vector<double>> out;
  EXPECT_TRUE(c.evaluate(0, a + s * (b - a), 0, out));
  return {out[0][0], out[0][1], out[0][2]};
}

// A record of base with the given points (parameter, x, y, z) and continuities.
std::unique_ptr<CurveShapingData> Record(const BCURVE_DATA* base, std::vector<std::array<double, 4>> points,
                                         int start = 0, int end = 0) {
  auto data = std::make_unique<CurveShapingData>();
  data->SetBaseBCurve(BCEV_copy(base));
  data->m_points = std::move(points);
  data->m_startContinuity = start;
  data->m_endContinuity = end;
  return data;
}

const Scodef1DDisplacement& Field(const ProceduralDisplacementCurve& c) {
  return *dynamic_cast<const Scodef1DDisplacement*>(c.GetDisplacementField());
}

using Operation = std::function<ProceduralDisplacementCurve*(BCURVE_DATA*, CurveShapingData*)>;

struct OperationCase {
  const char* name;
  Operation make;
};

std::vector<OperationCase> RecordOperations() {
  ProceduralDisplacementCurveFactory f;
  return {
      {"bell", [f](BCURVE_DATA* b, CurveShapingData* d) mutable { return f.GetBellShapedCurve(b, d, 0.4); }},
      {"blend", [f](BCURVE_DATA* b, CurveShapingData* d) mutable { return f.GetBlendCurve(b, d, 0.4); }},
      {"linear", [f](BCURVE_DATA* b, CurveShapingData* d) mutable { return f.GetLinearCurve(b, d, 0.4); }},
      {"hybrid", [f](BCURVE_DATA* b, CurveShapingData* d) mutable { return f.GetHybridCurve(b, d, 0.0); }},
      {"scodef", [f](BCURVE_DATA* b, CurveShapingData* d) mutable { return f.GetCubicScodefCurve(b, d, 0.0); }},
  };
}

TEST(DisplacementCurves, EveryOperationPassesThroughMovedPointsAndKeepsTheEnds) {
  RecordHolder base = OpenCubic(8, 0.5);
  ASSERT_TRUE(base);
  const auto at3 = RecordPoint(base.get(), 0.3), at7 = RecordPoint(base.get(), 0.7);
  const std::array<double, 4> moved3 = {0.3, at3[0], at3[1] + 2.0, at3[2] - 1.0};
  const std::array<double, 4> moved7 = {0.7, at7[0] + 0.5, at7[1] - 1.5, at7[2]};
  for (const OperationCase& op : RecordOperations()) {
    for (int continuity : {0, 1, 2}) {
      SCOPED_TRACE(std::string(op.name) + " continuity " + std::to_string(continuity));
      auto data = Record(base.get(), {moved3, moved7}, continuity, continuity);
      std::unique_ptr<ProceduralDisplacementCurve> curve(op.make(base.get(), data.get()));
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(Field(*curve).GetNumberOfConstraints(), 4);
      EXPECT_VEC_NEAR(CurvePoint(*curve, 0.3), (std::array<double, 3>{moved3[1], moved3[2], moved3[3]}), 1e-9);
      EXPECT_VEC_NEAR(CurvePoint(*curve, 0.7), (std::array<double, 3>{moved7[1], moved7[2], moved7[3]}), 1e-9);
      EXPECT_VEC_NEAR(CurvePoint(*curve, 0.0), RecordPoint(base.get(), 0.0), 1e-9);
      EXPECT_VEC_NEAR(CurvePoint(*curve, 1.0), RecordPoint(base.get(), 1.0), 1e-9);
      const bool global = std::string(op.name) == "hybrid" || std::string(op.name) == "scodef";
      EXPECT_EQ(curve->IsGlobal(), global);
    }
  }
}

TEST(DisplacementCurves, EndConstraintsFollowContinuityNearnessAndPeriodicity) {
  RecordHolder open = OpenCubic(6);
  RecordHolder loop = PeriodicCubic();
  ASSERT_TRUE(open && loop);
  const auto e = RecordPoint(open.get(), 0.995);
  struct Case {
    const char* name;
    const BCURVE_DATA* base;
    std::vector<std::array<double, 4>> points;
    int start, end, constraints;
  } cases[] = {
      {"both ends fixed", open.get(), {{0.5, 5, 3, 0}}, 0, 0, 3},
      {"no end conditions", open.get(), {{0.5, 5, 3, 0}}, -1, -1, 1},
      {"start only", open.get(), {{0.5, 5, 3, 0}}, 2, -1, 2},
      {"a point near the end frees it", open.get(), {{0.995, e[0], e[1] + 1, e[2]}}, 0, 0, 2},
      {"a periodic curve has no fixed ends", loop.get(), {{0.25, 0, 7, 0}}, 0, 0, 1},
  };
  ProceduralDisplacementCurveFactory f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = Record(c.base, c.points, c.start, c.end);
    std::unique_ptr<ProceduralDisplacementCurve> curve(f.GetBellShapedCurve(const_cast<BCURVE_DATA*>(c.base), data.get(), 0.3));
    ASSERT_NE(curve, nullptr);
    const Scodef1DDisplacement& field = Field(*curve);
    EXPECT_EQ(field.GetNumberOfConstraints(), c.constraints);
    const bool periodic = c.base == loop.get();
    for (int i = 0; i < field.GetNumberOfConstraints(); ++i) EXPECT_EQ(field.GetShape(i)->m_isPeriodic, periodic);
    EXPECT_VEC_NEAR(CurvePoint(*curve, c.points[0][0]),
                    (std::array<double, 3>{c.points[0][1], c.points[0][2], c.points[0][3]}), 1e-9);
  }
  // The freed end moves with the point next to it.
  auto data = Record(open.get(), {{0.995, e[0], e[1] + 1, e[2]}});
  std::unique_ptr<ProceduralDisplacementCurve> curve(f.GetBellShapedCurve(open.get(), data.get(), 0.3));
  EXPECT_GT(CurvePoint(*curve, 1.0)[1] - RecordPoint(open.get(), 1.0)[1], 0.5);
}

TEST(DisplacementCurves, HybridAndScodefShapesByContinuity) {
  RecordHolder open = OpenCubic(6);
  RecordHolder loop = PeriodicCubic();
  ProceduralDisplacementCurveFactory f;
  const auto s0 = RecordPoint(open.get(), 0.0), s1 = RecordPoint(open.get(), 1.0);
  const std::vector<std::array<double, 4>> ends = {{1.0, s1[0], s1[1] + 1, 0}, {0.0, s0[0], s0[1] - 1, 0}};
  // Two end points: each end's fall-off follows the other end's continuity;
  // above 2 there is no fall-off and the first-pass shape stays.
  struct Case {
    int start, end;
    double k_at_end, k_at_start;  // -1: first-pass shape kept
  } cases[] = {{0, 0, 0.0, 0.0}, {1, 2, 5.0, 7.0}, {2, 1, 7.0, 5.0}, {3, 1, -1.0, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.end));
    for (bool scodef : {false, true}) {
      auto data = Record(open.get(), ends, c.start, c.end);
      std::unique_ptr<ProceduralDisplacementCurve> curve(scodef ? f.GetCubicScodefCurve(open.get(), data.get(), 0)
                                                                : f.GetHybridCurve(open.get(), data.get(), 0));
      const Scodef1DDisplacement& field = Field(*curve);
      ASSERT_EQ(field.GetNumberOfConstraints(), 2);
      EXPECT_EQ(field.GetConstraint(0)->GetParam(), 0.0);  // sorted
      const double want[2] = {c.k_at_start, c.k_at_end};
      for (int i = 0; i < 2; ++i) {
        auto* falloff = dynamic_cast<const mm::Basic3DConcaveConvexFalloff*>(field.GetShape(i));
        if (want[i] < 0) {
          EXPECT_EQ(falloff, nullptr);
        } else {
          ASSERT_NE(falloff, nullptr);
          EXPECT_EQ(falloff->GetK(), want[i]);
        }
      }
      EXPECT_VEC_NEAR(CurvePoint(*curve, 1.0), (std::array<double, 3>{ends[0][1], ends[0][2], ends[0][3]}), 1e-9);
      EXPECT_VEC_NEAR(CurvePoint(*curve, 0.0), (std::array<double, 3>{ends[1][1], ends[1][2], ends[1][3]}), 1e-9);
    }
  }
  // Interior points with end conditions: hybrid shapes with one-sided widths.
  auto data = Record(open.get(), {{0.25, 2, 1, 0}, {0.6, 6, -1, 0}}, 1, 0);
  std::unique_ptr<ProceduralDisplacementCurve> hybrid(f.GetHybridCurve(open.get(), data.get(), 0));
  const Scodef1DDisplacement& hf = Field(*hybrid);
  ASSERT_EQ(hf.GetNumberOfConstraints(), 4);
  auto* h = dynamic_cast<const mm::HybridAsymmetricalShape*>(hf.GetShape(1));
  ASSERT_NE(h, nullptr);
  EXPECT_NE(dynamic_cast<const mm::CubicUniformBsplineBasis*>(h->GetStartShape()), nullptr);
  EXPECT_NE(dynamic_cast<const mm::BlendUsingCubicBsplineBasis*>(h->GetEndShape()), nullptr);
  EXPECT_DOUBLE_EQ(h->GetStartShape()->m_startWidth, 0.25);
  EXPECT_DOUBLE_EQ(h->GetEndShape()->m_endWidth, 0.75);
  // The scodef's interior bases reach two constraints to each side.
  std::unique_ptr<ProceduralDisplacementCurve> scodef(f.GetCubicScodefCurve(open.get(), data.get(), 0));
  const Scodef1DDisplacement& sf = Field(*scodef);
  EXPECT_DOUBLE_EQ(sf.GetShape(1)->m_startWidth, 0.25);
  EXPECT_DOUBLE_EQ(sf.GetShape(1)->m_endWidth, 0.75);
  EXPECT_DOUBLE_EQ(sf.GetShape(2)->m_startWidth, 0.6);
  EXPECT_DOUBLE_EQ(sf.GetShape(2)->m_endWidth, 0.4);
  EXPECT_DOUBLE_EQ(sf.GetShape(0)->m_endWidth, 1.0);
  // No end conditions: the first-pass shapes stay.
  auto free_ends = Record(open.get(), {{0.25, 2, 1, 0}, {0.6, 6, -1, 0}}, -1, -1);
  std::unique_ptr<ProceduralDisplacementCurve> plain(f.GetHybridCurve(open.get(), free_ends.get(), 0));
  EXPECT_NE(dynamic_cast<const mm::BlendUsingCubicBsplineBasis*>(Field(*plain).GetShape(0)), nullptr);
  // A periodic curve keeps its periodic bases.
  auto around = Record(loop.get(), {{0.25, 0, 7, 0}, {0.75, 0, -6, 0}}, 1, 1);
  std::unique_ptr<ProceduralDisplacementCurve> closed(f.GetHybridCurve(loop.get(), around.get(), 0));
  for (int i = 0; i < 2; ++i) {
    auto* basis = dynamic_cast<const mm::CubicUniformBsplineBasis*>(Field(*closed).GetShape(i));
    ASSERT_NE(basis, nullptr);
    EXPECT_TRUE(basis->m_isPeriodic);
  }
  EXPECT_VEC_NEAR(CurvePoint(*closed, 0.25), (std::array<double, 3>{0, 7, 0}), 1e-9);
}

TEST(DisplacementCurves, RecordBlendWidthAndLinearTranslation) {
  RecordHolder open = OpenCubic(6, 0.3);
  ProceduralDisplacementCurveFactory f;
  auto data = Record(open.get(), {{0.5, 5, 2, 0}});
  // The record form of the blend takes width 1 on an open curve.
  std::unique_ptr<ProceduralDisplacementCurve> blend(f.GetBlendCurve(open.get(), data.get(), 0.2));
  EXPECT_DOUBLE_EQ(Field(*blend).GetShape(0)->m_endWidth, 1.0);
  // One constraint and no ends: the linear operation translates the curve.
  auto lone = Record(open.get(), {{0.4, 0, 0, 0}}, -1, -1);
  const auto p4 = RecordPoint(open.get(), 0.4);
  lone->m_points[0] = {0.4, p4[0] + 1, p4[1] + 2, p4[2] + 3};
  std::unique_ptr<ProceduralDisplacementCurve> moved(f.GetLinearCurve(open.get(), lone.get(), 0.1));
  EXPECT_NE(dynamic_cast<const mm::LinearTranslationShape*>(Field(*moved).GetShape(0)), nullptr);
  for (double s : {0.0, 0.9, 1.0}) {
    const auto b = RecordPoint(open.get(), s);
    EXPECT_VEC_NEAR(CurvePoint(*moved, s), (std::array<double, 3>{b[0] + 1, b[1] + 2, b[2] + 3}), 1e-9);
  }
}

class DisplacementCurveEntities : public fixtures::MillimetrePart {};

TEST_F(DisplacementCurveEntities, EntityFormsReadTheCurveAndBadInputRaises) {
  RecordHolder open = OpenCubic(6, 0.3);
  const tag_t curve = k0990c(open.get());
  ASSERT_NE(curve, 0u);
  ProceduralDisplacementCurveFactory f;
  auto data = Record(open.get(), {{0.5, 5, 2, 0}});
  std::unique_ptr<ProceduralDisplacementCurve> bell(f.GetBellShapedCurve(curve, data.get(), 0.3));
  std::unique_ptr<ProceduralDisplacementCurve> blend(f.GetBlendCurve(curve, data.get(), 0.3));
  for (const auto* c : {bell.get(), blend.get()}) {
    EXPECT_VEC_NEAR(CurvePoint(*c, 0.5), (std::array<double, 3>{5, 2, 0}), 1e-6);
    EXPECT_VEC_NEAR(CurvePoint(*c, 0.0), RecordPoint(open.get(), 0.0), 1e-6);
  }
  // The entity form of the blend keeps the width given.
  EXPECT_DOUBLE_EQ(Field(*blend).GetShape(0)->m_endWidth, 0.3);
  const struct {
    const char* name;
    std::function<void()> call;
  } bad[] = {
      {"no record", [&] { delete f.GetBellShapedCurve(open.get(), nullptr, 0.3); }},
      {"no base", [&] { delete f.GetHybridCurve(nullptr, data.get(), 0); }},
      {"no curve", [&] { delete f.GetBlendCurve(0u, data.get(), 0.3); }},
      {"not a B-curve", [&] { delete f.GetBellShapedCurve(part, data.get(), 0.3); }},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(DisplacementRaised(b.call), Vorn::ModlCurve::CURVE_SHAPING_ERR_not_bcurve);
  }
  const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
  ASSERT_NE(e, nullptr);
  int kernel = static_cast<int>(e->kernelTag);
  VX_ENTITY_delete(1, &kernel);
  UPDATE_log_entity_to_delete(curve);
}

}  // namespace
