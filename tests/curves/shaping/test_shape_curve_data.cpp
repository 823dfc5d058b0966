// The shaping state of curves and points: registration of points on the
// curve, displacement and activity, the shaping records with and without
// the linear transition, rebasing after a deformation, and arc-length
// fractions; in a millimetre part.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/curve_shaping_data.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/ModlCurve/BCurveData.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vorn/ModlCurveJA/ShapeCurveData.h"
#include "vorn/ModlCurveJA/ShapeCurvePoint.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlCurve::CurveShapingData;
using Vorn::ModlCurveJA::CurveShapingBuilder;
using Vorn::ModlCurveJA::ShapeCurveData;
using Vorn::ModlCurveJA::ShapeCurveDataFactory;
using Vorn::ModlCurveJA::ShapeCurvePoint;

// Returns the code of a Vorn exception raised by f, or 0 when f returns normally, so comparing
// with a nonzero error code also proves that something was thrown. Exceptions of other types pass
// through to the test framework.
int ShapingRaised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// A straight cubic spline along x from 0 to 100 mm (uniform speed).
BCURVE_DATA* StraightCubic() {
  const int n = 4;
  // Order 4 with 4 poles needs 4 + 4 = 8 knots; the poles take four doubles each, x, y, z and
  // weight.
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 4)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  // Four equal knots at each end clamp the curve, so it is a single span on [0, 1] that starts at
  // the first pole and ends at the last.
  const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) knots[i] = k[i];
  for (int i = 0; i < n; ++i) {
    // Poles at x = 0, 33.3, 66.7 and 100 are evenly spaced, which makes x linear in the parameter:
    // x = 100u. The tests rely on this when they expect x = 25 at parameter 0.25.
    poles[4 * i] = 100.0 * i / 3.0;
    poles[4 * i + 1] = poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  return BCEV_from_nurb(4, n, knots, poles);
}

// Holds one curve, one builder and the shaping data created from both. Points made through Point
// are collected so that TearDown can delete them along with the curve.
class ShapeCurves : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    BCURVE_DATA* d = StraightCubic();
    curve = k0990c(d);
    ev0952(d);
    ASSERT_NE(curve, 0u);
    // The builder has to exist before the shaping data, since Create takes it along with the
    // curve.
    builder = static_cast<CurveShapingBuilder*>(
        Vorn::OM::ObjectFactory::CreateObject(Vorn::ModlCurveJA::CurveShapingBuilderClassId, 1, nullptr));
    data = ShapeCurveDataFactory::Create(curve, builder);
  }
  void TearDown() override {
    // Goes down in reverse order of dependence: the data before the builder it was created with,
    // then the points, then the curve they are defined on.
    OM_delete_object(data);
    OM_delete_object(builder);
    for (tag_t p : points) UPDATE_log_entity_to_delete(p);
    // The kernel geometry is deleted by its own tag, which is read from the entity, so this comes
    // before the curve itself is logged for deletion.
    if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0)) {
      int kernel = static_cast<int>(e->kernelTag);
      VX_ENTITY_delete(1, &kernel);
    }
    UPDATE_log_entity_to_delete(curve);
    fixtures::MillimetrePart::TearDown();
  }
  // On the curve (y = z = 0, 0 <= x <= 100) a smart point defined on it at
  // x / 100, as shaping points are; elsewhere a plain point.
  tag_t Point(double x, double y = 0, double z = 0) {
    tag_t p = 0;
    // The comparison with zero is exact and both ends count as on the curve, so Point(100) is a
    // smart point while Point(50, 3) is a plain one.
    if (y == 0 && z == 0 && x >= 0 && x <= 100) {
      const tag_t u = SCALAR_create_double(0, 1, x / 100.0, 0);
      p = POINT_create_on_curve(0, 1, curve, u);
      EXPECT_NE(p, 0u);
      // The scalar is an object of its own and must be recorded too; the point that uses it
      // follows it in the list.
      points.push_back(u);
    } else {
      const double at[3] = {x, y, z};
      EXPECT_EQ(ES_create_point(at, &p), 0);
    }
    points.push_back(p);
    return p;
  }
  // Shifts a point relative to where it is now, so a second call with the opposite offsets undoes
  // the first.
  static void Move(tag_t p, double dx, double dy, double dz) {
    double at[3];
    ES_ask_coordinates_of_point(p, at);
    at[0] += dx;
    at[1] += dy;
    at[2] += dz;
    ES_edit_point(p, at);
  }
  // The caller owns the record that GetShapingData hands out; the unique_ptr deletes it at the end
  // of the test or of the loop pass.
  std::unique_ptr<CurveShapingData> Record(bool onlyActive = false) {
    return std::unique_ptr<CurveShapingData>(data->GetShapingData(onlyActive));
  }
  tag_t curve = 0;
  CurveShapingBuilder* builder = nullptr;
  ShapeCurveData* data = nullptr;
  std::vector<tag_t> points;
};

TEST_F(ShapeCurves, PointsOnTheCurveAreRegisteredOnce) {
  ASSERT_NE(data->GetBaseCurve(), nullptr);
  EXPECT_EQ(data->GetBaseCurve()->GetDimension(), 4);
  const tag_t a = Point(25), b = Point(100), off = Point(50, 3);
  data->AddPoint(a);
  data->AddPoint(b);
  data->AddPoint(a);  // again: nothing changes
  EXPECT_EQ(data->GetNumberOfPoints(), 2);
  EXPECT_NEAR(data->GetParameter(a), 0.25, 1e-9);
  EXPECT_NEAR(data->GetParameter(b), 1.0, 1e-12);
  // A point that was not registered has parameter -1, a value outside the curve's range of 0 to 1.
  EXPECT_EQ(data->GetParameter(off), -1.0);
  EXPECT_EQ(data->GetNthPoint(0)->GetParent(), data);
  EXPECT_EQ(ShapingRaised([&] { data->AddPoint(off); }), Vorn::ModlCurve::CURVE_SHAPING_ERR_not_shaped);
  // A plain point lying on the curve is no point on a curve.
  const double onCurve[3] = {40, 0, 0};
  tag_t plain = 0;
  // Made directly rather than through Point(40), which would define the point on the curve and
  // make it a valid candidate.
  ASSERT_EQ(ES_create_point(onCurve, &plain), 0);
  points.push_back(plain);
  EXPECT_FALSE(data->IsCandidate(plain));
  EXPECT_EQ(ShapingRaised([&] { data->AddPoint(plain); }), Vorn::ModlCurve::CURVE_SHAPING_ERR_not_shaped);
  EXPECT_EQ(data->GetNumberOfPoints(), 2);
  // No second point within the length tolerance of a held one.
  EXPECT_FALSE(data->CanAddPoint(Vorn::Math::Point3{25.01, 0, 0}));
  // The refused location above is 0.01 mm from the point held at x = 25; this one is 1 mm away and
  // is accepted.
  EXPECT_TRUE(data->CanAddPoint(Vorn::Math::Point3{26, 0, 0}));
  std::vector<unsigned> held;
  data->GetPoints(held);
  // The points come back in the order they were added, and the repeated add of a has left no
  // second entry.
  EXPECT_EQ(held, (std::vector<unsigned>{a, b}));
  EXPECT_FALSE(data->DeletePoint(off));
  EXPECT_TRUE(data->DeletePoint(a));
  EXPECT_EQ(data->GetNumberOfPoints(), 1);
  EXPECT_EQ(data->GetPointData(a), nullptr);
  // With a deleted, b has moved up to index 0. Element 3 lies past its x, y and z and raises an
  // index error.
  EXPECT_EQ(ShapingRaised([&] { data->GetNthPoint(0)->GetLocationElement(3); }), FOUNDRY_ERR_INDEX_RANGE);
}

TEST_F(ShapeCurves, DisplacementActivityAndTheEndFlags) {
  const tag_t s = Point(0), m = Point(50), e = Point(100);
  for (tag_t p : {s, m, e}) data->AddPoint(p);
  Move(m, 0, 5e-11, 0);  // below the displacement threshold
  EXPECT_FALSE(data->GetPointData(m)->HasDisplacement());
  Move(m, 0, 4, 0);
  Move(e, 0, 0, 2);
  EXPECT_TRUE(data->GetPointData(m)->HasDisplacement());
  EXPECT_FALSE(data->HasActivePoints(nullptr));  // displaced but not active
  // The second tag belongs to no registered point; it must neither raise an error nor activate
  // anything.
  std::vector<unsigned> active = {e, 424242u};
  data->SetActivePoints(active);
  // The flags start as true, so the false values checked below show that HasActivePoints writes
  // them. They stand for start, interior and end.
  bool flags[3] = {true, true, true};
  EXPECT_TRUE(data->HasActivePoints(flags));
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  std::vector<unsigned> middle = {m};
  data->SetActivePoints(middle);  // adds to the set
  EXPECT_TRUE(data->HasActivePoints(flags));
  EXPECT_TRUE(flags[1]);
  EXPECT_TRUE(flags[2]);
  // Without the linear transition every point enters, displaced or not.
  OM_set_int(builder, CurveShapingBuilder::m_startContinuityAttId, 4);
  OM_set_int(builder, CurveShapingBuilder::m_endContinuityAttId, 2);
  // The continuities were set on the builder, so the data is updated from it before the record is
  // taken.
  data->UpdateParentData();
  auto record = Record(true);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_curve, curve);
  ASSERT_EQ(record->m_points.size(), 3u);
  // An entry holds the curve parameter first and then the displacement in x, y and z. The middle
  // point moved by 4 in y reads as {0.5, 0, 4, 0}, and the start point enters with no
  // displacement.
  EXPECT_DOUBLE_EQ(record->m_points[0][1], 0.0);
  EXPECT_NEAR(record->m_points[1][0], 0.5, 1e-9);
  EXPECT_NEAR(record->m_points[1][2], 4.0, 1e-9);
  EXPECT_NEAR(record->m_points[2][3], 2.0, 1e-9);
  // The builder asked for 4 at the start, yet the record carries -1; the start point is neither
  // displaced nor active here. The end point is both, and its continuity of 2 is kept.
  EXPECT_EQ(record->m_startContinuity, -1);
  EXPECT_EQ(record->m_endContinuity, 2);
  // This field is the inverse of the builder's linear transition option: 1 while the option is
  // off, 0 once it is on.
  EXPECT_EQ(record->m_noLinearTransition, 1);
  EXPECT_EQ(record->m_fixedValue, 50.0);
  ASSERT_NE(record->GetBaseBCurve(), nullptr);
  EXPECT_EQ(record->GetBaseBCurve()->num_poles, 4);
}

TEST_F(ShapeCurves, LinearTransitionKeepsAtMostTwoEntries) {
  const tag_t s = Point(0), i1 = Point(30), i2 = Point(60), e = Point(100);
  for (tag_t p : {s, i1, i2, e}) data->AddPoint(p);
  OM_set_logical(builder, CurveShapingBuilder::m_hasLinearTransitionAttId, true);
  data->UpdateParentData();
  // A master of 0 means none, and entries lists the points expected in the record, in order. In
  // the second case s, e and i2 are displaced without a master, so the record holds parameters 0
  // and 1 and leaves out i2 at 0.6.
  struct Case {
    const char* name;
    std::vector<tag_t> displaced;
    tag_t master;
    std::vector<tag_t> entries;
  } cases[] = {
      {"interior master alone", {i2, s, e}, i2, {i2}},
      {"ends before any interior", {s, e, i2}, 0, {s, e}},
      {"master at the start, end joins", {s, e, i1}, s, {s, e}},
      {"an undisplaced master at the start is not entered", {e}, s, {e}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the present positions as the reference, so displacements in one case are not measured
    // from the state of an earlier one.
    data->Rebase();
    for (tag_t p : c.displaced) Move(p, 0, 3, 0);
    builder->SetMasterPoint(c.master);
    auto record = Record();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_points.size(), c.entries.size());
    for (size_t k = 0; k < c.entries.size(); ++k)
      EXPECT_NEAR(record->m_points[k][0], data->GetParameter(c.entries[k]), 1e-12);
    EXPECT_EQ(record->m_noLinearTransition, 0);
    // Puts the points back on the curve before the next case rebases.
    for (tag_t p : c.displaced) Move(p, 0, -3, 0);
  }
  // A displaced interior point ahead of the ends in the point order is the only entry.
  data->Rebase();
  builder->SetMasterPoint(0);
  // Deleting the start point and adding a new one puts it last, giving the order i1, i2, e, s2.
  // The displaced i1 is then met before either end, and the record holds only its parameter 0.3.
  ASSERT_TRUE(data->DeletePoint(s));
  const tag_t s2 = Point(0);
  data->AddPoint(s2);
  for (tag_t p : {i1, s2, e}) Move(p, 0, 3, 0);
  auto first = Record();
  ASSERT_EQ(first->m_points.size(), 1u);
  EXPECT_NEAR(first->m_points[0][0], 0.3, 1e-9);
  bool atStart = false, atEnd = false, interior = false;
  builder->SetMasterPoint(e);
  EXPECT_EQ(data->GetMasterPoint(atStart, atEnd, interior), data->GetPointData(e));
  EXPECT_TRUE(atEnd);
  EXPECT_FALSE(atStart || interior);
  builder->SetMasterPoint(0);
  EXPECT_EQ(data->GetMasterPoint(atStart, atEnd, interior), nullptr);
}

TEST_F(ShapeCurves, DeformedCurveBecomesTheNewReference) {
  const tag_t a = Point(20), b = Point(70);
  data->AddPoint(a);
  data->AddPoint(b);
  Move(b, 0, 5, 0);
  std::vector<unsigned> active = {b};
  data->SetActivePoints(active);
  // The deformation translates the curve by the move (a linear field of one point).
  auto record = Record(true);
  OM_set_int(builder, CurveShapingBuilder::m_startContinuityAttId, 4);
  // Works on a copy, so the base curve owned by the record stays as it was.
  BCURVE_DATA* moved = BCEV_copy(record->GetBaseBCurve());
  // Four doubles per pole put y at index 4 * i + 1. With weights of 1, adding 5 to each one moves
  // the whole curve by 5 mm in y.
  for (int i = 0; i < moved->num_poles; ++i) moved->poles[4 * i + 1] += 5.0;
  data->SetDeformedCurve(moved);
  data->SetDeformedCurve(nullptr);  // nothing
  ev0952(moved);
  // The deformed curve has to be set before this call, which makes it the base curve, puts the
  // points onto it and clears their activity.
  data->Rebase();
  EXPECT_FALSE(data->HasActivePoints(nullptr));
  // The moved point lies on the new curve; the other is put back onto it.
  double at[3];
  ES_ask_coordinates_of_point(a, at);
  EXPECT_NEAR(at[1], 5.0, 1e-9);
  EXPECT_NEAR(at[0], 20.0, 1e-6);
  EXPECT_NEAR(data->GetParameter(b), 0.7, 1e-6);
  EXPECT_FALSE(data->GetPointData(a)->HasDisplacement());
  BCURVE_DATA* base = nullptr;
  data->GetBaseCurve()->GetBCurveData(&base);
  ASSERT_NE(base, nullptr);
  EXPECT_NEAR(base->poles[1], 5.0, 1e-9);
  ev0952(base);
  // Arc-length fractions on the straight curve equal the parameters.
  double fraction = 0.0, parameter = 0.0;
  EXPECT_TRUE(data->GetPercentArcLength(b, fraction));
  EXPECT_NEAR(fraction, 0.7, 1e-6);
  // A tag that is not a registered point gives false rather than an error.
  EXPECT_FALSE(data->GetPercentArcLength(4242u, fraction));
  EXPECT_TRUE(data->GetParameterAtPercentArcLength(0.35, parameter));
  EXPECT_NEAR(parameter, 0.35, 1e-6);
}

}  // namespace
