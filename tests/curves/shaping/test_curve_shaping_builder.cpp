// The curve-shaping builder as a dialog drives it: curve selection, point
// insertion by the three methods, dragging and deformation by the driving
// party, the events it leaves and the observer calls, and bad input; in a
// millimetre part.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/shaping/curve_shaping_builder_observer.h"
#include "curves/shaping/curve_shaping_evaluator.h"
#include "datum_fixtures.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "docshape/quick_aim_builder.h"
#include "docshape/smart_constraint.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/curve.h"
#include "reckon/curve_shaping_data.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vorn/ModlCurveJA/ShapeCurveData.h"
#include "vorn/ModlCurveJA/ShapeCurvePoint.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlCurve::CurveShapingData;
using Vorn::ModlCurveJA::CurveShapingBuilder;
using Vorn::ModlCurveJA::CurveShapingBuilderFactory;

int BuilderRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// A straight cubic Bezier from `from` to `to` (uniform speed).
BCURVE_DATA* StraightBezier(const double from[3], const double to[3]) {
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 8));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 16));
  const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) knots[i] = k[i];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) poles[4 * i + j] = from[j] + (to[j] - from[j]) * i / 3.0;
    poles[4 * i + 3] = 1.0;
  }
  return BCEV_from_nurb(4, 4, knots, poles);
}

// The driving party: records its calls.
class RecordingObserver : public Vorn::ModlCurveJA::ICurveShapingBuilderObserver {
 public:
  void PreEvaluate() override { calls.push_back("pre"); }
  void Evaluate(unsigned int curve) override { calls.push_back("evaluate " + std::to_string(curve)); }
  std::vector<std::string> calls;
};

// The driving party's evaluator: deforms a cubic Bezier so that it passes
// through each moved point, moving only the inner poles.
class BezierEvaluator : public Vorn::ModlCurve::ICurveShapingEvaluator {
 public:
  BCURVE_DATA* Evaluate(const CurveShapingData& record) override {
    const BCURVE_DATA* base = record.GetBaseBCurve();
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 8));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 16));
    for (int i = 0; i < 8; ++i) knots[i] = base->knots[i];
    for (int i = 0; i < 16; ++i) poles[i] = base->poles[i];
    for (const auto& p : record.m_points) {
      const double u = p[0], v = 1.0 - u;
      const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
      double at[3] = {0, 0, 0};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) at[j] += b[i] * poles[4 * i + j];
      const double share = b[1] * b[1] + b[2] * b[2];
      if (share < 1e-12) continue;  // the ends stay
      for (int j = 0; j < 3; ++j) {
        const double d = p[1 + j] - at[j];
        poles[4 + j] += d * b[1] / share;
        poles[8 + j] += d * b[2] / share;
      }
    }
    return BCEV_from_nurb(4, 4, knots, poles);
  }
};

class ShapingBuilder : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    const double o[3] = {0, 0, 0}, x[3] = {100, 0, 0}, a[3] = {0, 50, 0}, b[3] = {200, 50, 0};
    curveA = Curve(o, x);
    curveB = Curve(a, b);
    builder = CurveShapingBuilderFactory::Create(CONTEXT_ask_work_part_p());
    ASSERT_NE(builder, nullptr);
    builder->SetObserver(&observer);
  }
  void TearDown() override {
    OM_delete_object(builder);
    for (tag_t p : points) UPDATE_log_entity_to_delete(p);
    for (tag_t c : curves) {
      if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(c, 0)) {
        int kernel = static_cast<int>(e->kernelTag);
        VX_ENTITY_delete(1, &kernel);
      }
      UPDATE_log_entity_to_delete(c);
    }
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Curve(const double from[3], const double to[3]) {
    BCURVE_DATA* d = StraightBezier(from, to);
    const tag_t c = k0990c(d);
    ev0952(d);
    EXPECT_NE(c, 0u);
    curves.push_back(c);
    return c;
  }
  tag_t Point(double x, double y = 0, double z = 0) {
    const double at[3] = {x, y, z};
    tag_t p = 0;
    EXPECT_EQ(ES_create_point(at, &p), 0);
    points.push_back(p);
    return p;
  }
  // A smart point defined on the curve at the normalised parameter.
  tag_t SmartOn(tag_t curve, double u) {
    const tag_t s = SCALAR_create_double(0, 1, u, 0);
    const tag_t p = POINT_create_on_curve(0, 1, curve, s);
    EXPECT_NE(p, 0u);
    points.push_back(s);
    points.push_back(p);
    return p;
  }
  // Translates the curve's geometry and runs the update.
  void Shift(tag_t curve, double dy) {
    BCURVE_DATA* moved = ev091u(curve);
    ASSERT_NE(moved, nullptr);
    for (int i = 0; i < moved->num_poles; ++i) moved->poles[4 * i + 1] += dy * moved->poles[4 * i + 3];
    builder->SetDeformedCurve(curve, moved);
    ev0952(moved);
    ASSERT_EQ(UPDATE_do_update(), 0);
  }
  // The shaping points' coordinates, in the constraint list's order.
  std::vector<std::array<double, 3>> Shown() const {
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < builder->GetConstraintManager()->Count(); ++i) {
      Vorn::Math::Point3 p;
      EXPECT_TRUE(builder->GetPointLocation(i, p));
      out.push_back({p.x, p.y, p.z});
    }
    return out;
  }
  static std::array<double, 3> At(tag_t curve, double u) {
    std::unique_ptr<OZ_CURVE_struct_s, void (*)(OZ_CURVE_struct_s*)> r(evcrvu(curve), evcrvf);
    double lim[2], p[3] = {0, 0, 0};
    evcrvp(r.get(), lim);
    evcrve(r.get(), 0, lim[0] + u * (lim[1] - lim[0]), p);
    return {p[0], p[1], p[2]};
  }
  tag_t curveA = 0, curveB = 0;
  CurveShapingBuilder* builder = nullptr;
  RecordingObserver observer;
  std::vector<tag_t> curves, points;
};

void ExpectXs(const std::vector<std::array<double, 3>>& shown, const std::vector<double>& xs, double y = 0) {
  ASSERT_EQ(shown.size(), xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    EXPECT_NEAR(shown[i][0], xs[i], 1e-6) << i;
    EXPECT_NEAR(shown[i][1], y, 1e-6) << i;
  }
}

TEST_F(ShapingBuilder, SelectInsertDragDeformAndRebase) {
  EXPECT_EQ(std::string(std::unique_ptr<char, void (*)(void*)>(builder->ask_journal_class_name(), SM_free).get()),
            "GeometricUtilities.CurveShapingBuilder");
  builder->SetNumberPrivate(3);
  builder->AddCurve(curveA, true);
  EXPECT_EQ(builder->GetEvent(), 7);
  EXPECT_TRUE(builder->IsMember(curveA));
  ExpectXs(Shown(), {0, 50, 100});
  // Selecting the curve inserts again: the same three points, made anew.
  const tag_t firstMiddle = builder->GetConstraintManager()->ItemAt(1);
  builder->GetSelectCurves()->Add(curveA);
  EXPECT_EQ(builder->GetEvent(), 5);
  ExpectXs(Shown(), {0, 50, 100});
  const tag_t middle = builder->GetConstraintManager()->ItemAt(1);
  EXPECT_NE(middle, firstMiddle);
  double s = -1;
  EXPECT_EQ(builder->GetCurve(middle, &s), curveA);
  EXPECT_NEAR(s, 0.5, 1e-9);
  EXPECT_TRUE(builder->HasPoints());

  // Drag the middle point 10 mm up and make it the active one.
  const double dragged[3] = {50, 10, 0};
  ASSERT_EQ(ES_edit_point(middle, dragged), 0);
  builder->SetActivePoints(1, &middle, 0);
  EXPECT_EQ(builder->GetEvent(), 1);
  bool flags[3];
  EXPECT_TRUE(builder->IsActive(curveA, flags));
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags[1]);
  EXPECT_FALSE(flags[2]);
  builder->Deform();
  EXPECT_EQ(builder->GetEvent(), 4);

  // The driving party deforms the curve from the shaping records.
  std::vector<CurveShapingData*> records;
  builder->GetShapingData(records, true);
  ASSERT_EQ(records.size(), 1u);
  std::unique_ptr<CurveShapingData> record(records[0]);
  EXPECT_EQ(record->m_curve, curveA);
  std::unique_ptr<Vorn::ModlCurve::ICurveShapingEvaluator> evaluator = std::make_unique<BezierEvaluator>();
  BCURVE_DATA* deformed = evaluator->Evaluate(*record);
  builder->SetDeformedCurve(curveA, deformed);
  ev0952(deformed);
  const auto mid = At(curveA, 0.5), start = At(curveA, 0), end = At(curveA, 1);
  EXPECT_NEAR(mid[0], 50, 1e-9);
  EXPECT_NEAR(mid[1], 10, 1e-9);
  EXPECT_NEAR(start[0], 0, 1e-9);
  EXPECT_NEAR(start[1], 0, 1e-9);
  EXPECT_NEAR(end[0], 100, 1e-9);
  EXPECT_NEAR(end[1], 0, 1e-9);

  // Rebasing makes the deformed curve and the moved point the reference.
  observer.calls.clear();
  builder->Rebase();
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"pre", "evaluate " + std::to_string(curveA)}));
  EXPECT_FALSE(builder->IsActive(curveA, nullptr));
  EXPECT_FALSE(builder->GetCurveData(curveA)->GetPointData(middle)->HasDisplacement());
  records.clear();
  builder->GetShapingData(records, true);
  EXPECT_TRUE(records.empty());
}

TEST_F(ShapingBuilder, HoldsAnOrientationBuilderAndEachCurveASmartPointUtility) {
  Vorn::ModlUtilsJA::QuickAimBuilder* aim = builder->GetQuickAim();
  ASSERT_NE(aim, nullptr);
  EXPECT_NE(aim->GetTag(), 0u);
  builder->AddCurve(curveA, false);
  const Vorn::ModlUtils::SmartConstraint* smart = builder->GetCurveData(curveA)->GetSmartConstraint();
  ASSERT_NE(smart, nullptr);
  EXPECT_EQ(smart->m_updateOption, 1);
  // The utility makes points on any curve; a plain point is no definition to take over.
  const tag_t p = smart->CreatePointOnCurve(curveB, 0.5);
  ASSERT_NE(p, 0u);
  points.push_back(p);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(p, at), 0);
  EXPECT_NEAR(at[0], 100, 1e-6);
  EXPECT_NEAR(at[1], 50, 1e-6);
  const tag_t plain = Point(3);
  EXPECT_FALSE(smart->RedefinePoint(p, plain));
  EXPECT_FALSE(smart->UpdatePoint(plain));
  EXPECT_EQ(POINT_on_curve_ask_curve(p), curveB);
  EXPECT_EQ(smart->CreatePointOnCurve(0, 0.5), 0u);
}

TEST_F(ShapingBuilder, InsertedPointsAreSmartPointsThatFollowTheirCurve) {
  builder->SetNumberPrivate(3);
  builder->AddCurve(curveA, true);
  auto* manager = builder->GetConstraintManager();
  ASSERT_EQ(manager->Count(), 3);
  const double expected[3] = {0.0, 0.5, 1.0};
  for (int i = 0; i < 3; ++i) {
    const tag_t p = manager->ItemAt(i);
    double u = -1;
    EXPECT_TRUE(POINT_is_on_curve(p)) << i;
    EXPECT_EQ(POINT_on_curve_ask_curve(p), curveA) << i;
    ASSERT_EQ(POINT_ask_curve_u_value(p, &u), 0);
    EXPECT_NEAR(u, expected[i], 1e-9) << i;
  }
  // The curve moves: the update carries the points with it, at their parameters.
  Shift(curveA, 7);
  ExpectXs(Shown(), {0, 50, 100}, 7);
  // A shaping point made dumb and left off the curve is defined on it again.
  const tag_t middle = manager->ItemAt(1);
  ASSERT_EQ(SO_delete_parms(middle), 0);
  const double away[3] = {40, 30, 0};
  ASSERT_EQ(ES_edit_point(middle, away), 0);
  builder->UpdatePostDeformation();
  EXPECT_EQ(POINT_on_curve_ask_curve(middle), curveA);
  ExpectXs(Shown(), {0, 50, 100}, 7);
}

TEST_F(ShapingBuilder, InsertionByMethodAndNumber) {
  struct Case {
    const char* name;
    int method, number;
    std::vector<double> specified;  // x of points picked on curve A
    std::vector<double> xs;         // shaping points of curve A, in order
  };
  const std::vector<Case> cases = {
      {"uniform, one point: the middle", 0, 1, {}, {50}},
      {"uniform, four points with both ends", 0, 4, {}, {0, 100.0 / 3, 200.0 / 3, 100}},
      {"between two points, three", 2, 3, {80, 20}, {20, 50, 80}},
      {"between two points, one: their middle", 2, 1, {20, 80}, {50}},
      {"through a point", 1, 5, {30}, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    builder->Refresh();
    builder->SetNumberPrivate(c.number);
    builder->SetInsertionMethodPrivate(c.method);
    builder->AddCurve(curveA, false);
    for (double x : c.specified) builder->GetSpecifyPoints()->Add(Point(x), false);
    if (c.specified.empty()) builder->InsertPoints();
    EXPECT_EQ(builder->GetEvent(), 5);
    ExpectXs(Shown(), c.xs);
  }
}

TEST_F(ShapingBuilder, ThroughAPointCarriesItsArcLengthFractionToSelectedCurves) {
  builder->SetInsertionMethodPrivate(1);
  builder->AddCurve(curveA, false);
  builder->AddCurve(curveB, false);
  builder->GetSelectCurves()->Add(curveB);
  EXPECT_EQ(builder->GetConstraintManager()->Count(), 0);  // selection alone inserts nothing here
  builder->GetSpecifyPoints()->Add(Point(30), false);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[0][0], 30, 1e-6);
  EXPECT_NEAR(shown[1][0], 60, 1e-6);  // 30% of curve B's 200 mm
  EXPECT_NEAR(shown[1][1], 50, 1e-6);
  // A second point keeps the first ones.
  builder->GetSpecifyPoints()->Add(Point(90), false);
  EXPECT_EQ(builder->GetConstraintManager()->Count(), 4);
}

TEST_F(ShapingBuilder, BetweenPointsWithAThirdPickKeepsTheNewestAndClears) {
  builder->SetNumberPrivate(3);
  builder->SetInsertionMethodPrivate(2);
  builder->AddCurve(curveA, false);
  Vorn::SELECT_OBJECT_list* picks = builder->GetSpecifyPoints();
  const tag_t a = Point(10), b = Point(40), c = Point(70);
  picks->Add(a, false);
  picks->Add(b, false);
  ExpectXs(Shown(), {10, 25, 40});
  picks->Add(c, false);
  EXPECT_EQ(picks->Tags(), (std::vector<tag_t>{c}));
  EXPECT_EQ(builder->GetConstraintManager()->Count(), 0);
  EXPECT_EQ(builder->GetCurveData(curveA)->GetNumberOfPoints(), 0);
  EXPECT_EQ(builder->GetEvent(), 5);
}

TEST_F(ShapingBuilder, OnlyPointsMadeByPickingAreDeletedWithTheirPick) {
  builder->SetInsertionMethodPrivate(1);
  builder->AddCurve(curveA, false);
  const tag_t outside = Point(20);
  double at[3] = {60, 0, 0};
  tag_t picked = 0;
  ASSERT_EQ(ES_create_point(at, &picked), 0);
  builder->GetSpecifyPoints()->Add(outside, false);
  builder->GetSpecifyPoints()->Add(picked, true);
  builder->DeleteSpecifiedPoints(false);
  EXPECT_EQ(builder->GetSpecifyPoints()->Count(), 0);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(ES_ask_coordinates_of_point(outside, at), 0);
  EXPECT_EQ(at[0], 20.0);
  EXPECT_EQ(RM_ask_entity_of_tag(picked, 0), nullptr);
}

TEST_F(ShapingBuilder, EventsAndObserverCallsInOrder) {
  builder->SetNumberPrivate(2);
  builder->AddCurve(curveA, true);
  builder->AddCurve(curveA, true);  // already shaped: nothing, no event
  EXPECT_EQ(builder->GetNumberOfCurves(), 1);
  EXPECT_EQ(builder->GetEvent(), 7);
  EXPECT_EQ(builder->GetEvent(), 0);
  builder->AddCurve(curveA, true);
  EXPECT_EQ(builder->GetEvent(), 0);

  const std::string a = "evaluate " + std::to_string(curveA);
  struct Step {
    const char* name;
    std::function<void()> run;
    int event;
    std::vector<std::string> calls;
  };
  const std::vector<Step> steps = {
      {"movement method stores only", [&] { builder->SetMovementMethod(4); }, 0, {}},
      {"number inserts after a rebase", [&] { builder->SetNumber(3); }, 5, {"pre", a}},
      {"moving along the curve rebases", [&] { builder->SetCanMoveAlongCurve(true); }, 0, {"pre", a}},
      {"deform along the curve", [&] { builder->Deform(); }, 2, {}},
      {"a second operation overwrites", [&] { builder->Deform(), builder->SetCanMoveAlongCurvePrivate(false),
                                              builder->Deform(); }, 4, {}},
      {"linear transition rebases", [&] { builder->SetHasLinearTransition(true); }, 9, {"pre", a}},
      {"deleting all points", [&] { builder->DeleteAllPoints(0); }, 6, {}},
      {"removing the curve", [&] { builder->DeleteCurve(curveA); }, 8, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    observer.calls.clear();
    s.run();
    EXPECT_EQ(builder->GetEvent(), s.event);
    EXPECT_EQ(observer.calls, s.calls);
  }
  EXPECT_EQ(builder->GetNumberOfCurves(), 0);
  EXPECT_FALSE(builder->IsMember(curveA));
  EXPECT_EQ(builder->GetConstraintManager()->Count(), 0);

  // Without an observer a rebase changes nothing.
  builder->SetObserver(nullptr);
  builder->AddCurve(curveA, true);
  const tag_t p = builder->GetConstraintManager()->ItemAt(0);
  const double moved[3] = {0, 5, 0};
  ES_edit_point(p, moved);
  builder->Rebase();
  EXPECT_TRUE(builder->GetCurveData(curveA)->GetPointData(p)->HasDisplacement());
}

TEST_F(ShapingBuilder, ApplyParameterValueMovesDestinationsToTheSourceFraction) {
  builder->SetNumberPrivate(5);
  builder->AddCurve(curveA, true);  // 0, 25, 50, 75, 100
  builder->AddCurve(curveB, true);  // 0, 50, ..., 200 at y 50
  auto* manager = builder->GetConstraintManager();
  ASSERT_EQ(manager->Count(), 10);
  const tag_t source = manager->ItemAt(1), destination = manager->ItemAt(8);
  const tag_t stranger = Point(7);
  const tag_t targets[2] = {stranger, destination};
  builder->GetEvent();
  builder->ApplyParameterValue(source, 2, targets);
  EXPECT_EQ(builder->GetEvent(), 3);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(destination, at), 0);
  EXPECT_NEAR(at[0], 50, 1e-6);
  EXPECT_NEAR(at[1], 50, 1e-6);
  ASSERT_EQ(ES_ask_coordinates_of_point(stranger, at), 0);
  EXPECT_EQ(at[0], 7.0);
  // The destination keeps its tag and is now defined on its curve at the same fraction.
  double u = -1;
  EXPECT_EQ(POINT_on_curve_ask_curve(destination), curveB);
  ASSERT_EQ(POINT_ask_curve_u_value(destination, &u), 0);
  EXPECT_NEAR(u, 0.25, 1e-6);
  EXPECT_NEAR(builder->GetCurveData(curveB)->GetParameter(destination), 0.25, 1e-6);
  EXPECT_EQ(manager->ItemAt(8), destination);
  Shift(curveB, -4);
  ASSERT_EQ(ES_ask_coordinates_of_point(destination, at), 0);
  EXPECT_NEAR(at[0], 50, 1e-6);
  EXPECT_NEAR(at[1], 46, 1e-6);
}

TEST_F(ShapingBuilder, MovementDirections) {
  builder->SetNumberPrivate(1);
  builder->AddCurve(curveA, true);
  tag_t curve = 99;
  Vorn::Math::Point3 origin;
  Vorn::Math::Vector3 d;
  bool normal = true;
  builder->SetCanMoveAlongCurvePrivate(true);
  EXPECT_TRUE(builder->EvaluateMoveData(0, 0, &curve, &origin, &d, normal));
  EXPECT_EQ(curve, curveA);
  builder->SetCanMoveAlongCurvePrivate(false);
  struct Case {
    int wcs;
    bool ok, plane;
    double x, y, z;
  };
  builder->SetMovementMethod(0);
  for (const Case& c : {Case{0, true, false, 1, 0, 0}, Case{2, true, false, 0, 0, 1}, Case{4, true, true, 0, 1, 0},
                        Case{6, false, false, 0, 0, 0}}) {
    SCOPED_TRACE(c.wcs);
    builder->SetWCSOption(c.wcs);
    ASSERT_EQ(builder->EvaluateMoveData(0, 0, &curve, &origin, &d, normal), c.ok);
    EXPECT_EQ(curve, 0u);
    if (!c.ok) continue;
    EXPECT_NEAR(origin.x, 50, 1e-6);
    EXPECT_EQ(normal, c.plane);
    EXPECT_NEAR(d.x, c.x, 1e-12);
    EXPECT_NEAR(d.y, c.y, 1e-12);
    EXPECT_NEAR(d.z, c.z, 1e-12);
  }
  // No vector or plane object: no direction.
  builder->SetMovementMethod(2);
  EXPECT_FALSE(builder->EvaluateMoveData(0, 0, &curve, &origin, &d, normal));
  builder->SetMovementMethod(3);
  EXPECT_FALSE(builder->EvaluateMoveData(0, 0, &curve, &origin, &d, normal));
  // Display orientation: x along the tangent.
  std::vector<Vorn::Math::Frame> frames;
  builder->GetDisplayOrientation({builder->GetConstraintManager()->ItemAt(0)}, frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0].x()[0], 1, 1e-9);
  EXPECT_TRUE(frames[0].is_orthonormal());
}

TEST_F(ShapingBuilder, BadInputChangesNothing) {
  builder->AddCurve(curveA, false);
  EXPECT_EQ(BuilderRaised([&] { builder->AddPoints(curveB, {0.5}); }), Vorn::ModlCurve::CURVE_SHAPING_ERR_not_shaped);
  // A dialog's item on a curve not shaped here is refused and taken out again.
  const tag_t onB = SmartOn(curveB, 0.5);
  auto* manager = builder->GetConstraintManager();
  EXPECT_EQ(BuilderRaised([&] { manager->Append(onB, curveB); }), Vorn::ModlCurve::CURVE_SHAPING_ERR_not_shaped);
  EXPECT_EQ(manager->Count(), 0);
  // Plain points are no shaping points, even lying on a shaped curve.
  manager->Append(Point(10), 0);
  manager->Append(Point(20), curveA);
  EXPECT_EQ(builder->GetCurveData(curveA)->GetNumberOfPoints(), 0);
  EXPECT_EQ(builder->GetCurve(Point(30), nullptr), 0u);
  builder->GetEvent();
  // Tags the builder does not hold are ignored.
  builder->DeleteCurve(curveB);
  builder->DeleteAllPoints(curveB);
  const tag_t none = onB;
  builder->ApplyParameterValue(none, 1, &none);
  EXPECT_EQ(builder->GetEvent(), 6);  // only the delete-all leaves its event
  EXPECT_FALSE(builder->IsActive(curveB, nullptr));
  EXPECT_EQ(builder->GetCurveData(curveB), nullptr);
  EXPECT_EQ(builder->GetCurve(onB, nullptr), 0u);
  EXPECT_EQ(builder->GetNumberOfCurves(), 1);
  EXPECT_EQ(builder->validate_nothrow(), 0);
}

}  // namespace
