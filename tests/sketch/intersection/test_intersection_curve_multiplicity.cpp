// The loop choice by help points: a help point's nearest loop (none when
// two are about as near), trajectories of help points recorded along a path,
// and the owned kernel curves given back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "numerics/scale.h"
#include "railplane/quilt_mapping.h"
#include "sketch/sketch_intersection_multiplicity.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxengine/vx.h"
#include "vxplus/loops.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Sketch::IntersectionCurveMultiplicityHelper;

// Squares in the plane z = 0 (part units), their kernel segments deleted with them.
class Loops : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }
  void TearDown() override {
    loops.clear();
    for (int c : curves) VX_ENTITY_delete(1, &c);
    MillimetrePart::TearDown();
  }
  Vorn::VXPlus::Loop* Square(double x0, double size) {
    const double c[5][2] = {{x0, 0}, {x0 + size, 0}, {x0 + size, size}, {x0, size}, {x0, 0}};
    std::vector<int> sides;
    for (int i = 0; i < 4; ++i) {
      VX_VECTOR_s p[2] = {{c[i][0] * pxsfac[0], c[i][1] * pxsfac[0], 0}, {c[i + 1][0] * pxsfac[0], c[i + 1][1] * pxsfac[0], 0}};
      const double t[2] = {0, 1};
      VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
      o.degree = 1;
      int curve = 0, fault = 0;
      EXPECT_EQ(VX_BCURVE_create_spline(2, p, t, &o, &curve, &fault), 0);
      sides.push_back(curve);
      curves.push_back(curve);
    }
    loops.emplace_back(Vorn::VXPlus::LoopFactory::CreateFromCurves(4, sides.data(), true));
    return loops.back().get();
  }
  static PLN3_s Plane() { return PLN3_s{{0, 0, 0}, {0, 0, 1}}; }
  std::vector<int> curves;
  std::vector<std::unique_ptr<Vorn::VXPlus::Loop>> loops;
};

TEST_F(Loops, AHelpPointTakesItsNearestLoopUnlessAnotherIsAsNear) {
  Vorn::VXPlus::Loop* a = Square(0, 10);
  Vorn::VXPlus::Loop* b = Square(20, 10);
  IntersectionCurveMultiplicityHelper helper;
  struct Case {
    double x, y;
    Vorn::VXPlus::Loop* want;
  } cases[] = {{25, 5, b}, {2, 5, a}, {10.5, 5, a}, {15, 5, nullptr}, {15 + 1e-9, 5, nullptr}};
  for (const Case& c : cases) {
    Point3 closest{};
    EXPECT_EQ(helper.ChooseLoopFromArray({a, b}, Point3{c.x, c.y, 0}, 0.01 * pxsfac[0], &closest), c.want) << c.x;
  }
  Point3 closest{};
  ASSERT_EQ(helper.ChooseLoopFromArray({a, b}, Point3{25, 4, 0}, 0.01 * pxsfac[0], &closest), b);
  EXPECT_NEAR(closest.x, 25, 1e-9);
  EXPECT_NEAR(closest.y, 0, 1e-9);
  // A sketch on no path: every help point must name the same loop.
  Vorn::PGS::AILoopsData question(nullptr, Plane(), false);
  question.SetCandidates({a, b});
  std::vector<Point3> points = {{21, 1, 0}, {29, 9, 0}};
  helper.SetHelpPoints(points);
  EXPECT_EQ(helper.IdentifyALoop(question), 1);
  points.push_back({1, 1, 0});  // the last help point's loop is the answer
  helper.SetHelpPoints(points);
  EXPECT_EQ(helper.IdentifyALoop(question), 0);
  points.clear();
  helper.SetHelpPoints(points);
  EXPECT_EQ(helper.IdentifyALoop(question), -1);
}

// The plane moved along its path in a dialog: the help points recorded at
// each position make one trajectory per constraint, and the loop all of them
// run closest to is taken.
TEST_F(Loops, TrajectoriesOfTheHelpPointsChooseTheLoop) {
  Vorn::VXPlus::Loop* a = Square(0, 10);
  Vorn::VXPlus::Loop* b = Square(20, 10);
  Vorn::Sketch::IntersectionCurveServices* services = Vorn::Sketch::IntersectionCurveServicesFactory::Create(nullptr);
  ASSERT_NE(services, nullptr);
  auto helper_ = std::make_unique<IntersectionCurveMultiplicityHelper>(*services, true);
  IntersectionCurveMultiplicityHelper& helper = *helper_;
  Vorn::PGS::AILoopsData question(nullptr, 0.3, Plane(), false);
  question.SetCandidates({a, b});
  EXPECT_EQ(helper.IdentifyALoop(question), -1);  // no help data
  // One help point per constraint: matched at once.
  helper.AddHelpPoint(7, 0.1, Point3{25, -3, 0});
  EXPECT_EQ(helper.IdentifyALoop(question), 1);
  EXPECT_TRUE(helper.Trajectories().empty());
  // Two positions each: straight trajectories heading into b.
  helper.AddHelpPoint(7, 0.2, Point3{25, -1, 0});
  helper.AddHelpPoint(9, 0.1, Point3{32, 5, 0});
  helper.AddHelpPoint(9, 0.2, Point3{31, 5, 0});
  EXPECT_EQ(helper.IdentifyALoop(question), 1);
  ASSERT_EQ(helper.Trajectories().size(), 2u);
  // A third constraint heading into a: the trajectories disagree.
  helper.AddHelpPoint(11, 0.1, Point3{-3, 5, 0});
  helper.AddHelpPoint(11, 0.2, Point3{-2, 5, 0});
  EXPECT_EQ(helper.IdentifyALoop(question), -1);
  EXPECT_EQ(helper.Trajectories().size(), 3u);
  std::vector<Point3> points;
  helper.GetHelpPointsForAConstraint(9, points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[1].x, 31);
  helper_.reset();  // its trajectories go with it
  OM_delete_object(services);
}

TEST_F(Loops, AConstraintWithoutHelpDataIsRefused) {
  IntersectionCurveMultiplicityHelper helper;
  std::vector<Point3> points;
  EXPECT_EQ(fixtures::raised_code([&] { helper.GetHelpPointsForAConstraint(5, points); }), 674351);
}

}  // namespace
