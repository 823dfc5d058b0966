// The washout's curve services: the nearest point of a face's boundary on
// a block's top face, trims against walls and spheres, deletion and refits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "datum_fixtures.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "splinework/curve.h"
#include "splinework/contact.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace washoututiltest {
namespace {

using Vorn::ModlMath::AfbWashoutUtility;
using Vorn::ScratchEntity;

class WashoutUtility : public fixtures::MillimetrePart {};

// A straight kernel B-curve from a to b (kernel units).
int Segment(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  double vertices[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
  int mult[2] = {2, 2};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int curve = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
  return curve;
}

double Length(int curve) {
  VX_INTERVAL_s i{};
  double length = -1;
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  EXPECT_EQ(VX_CURVE_find_length(curve, i, &length), 0);
  return length;
}

VX_VECTOR_s End(int curve, bool high, int derivative = 0) {
  VX_INTERVAL_s i{};
  VX_VECTOR_s p[3]{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  EXPECT_EQ(VX_CURVE_eval(curve, high ? i.high : i.low, derivative, p), 0);
  return p[derivative];
}

// A 100 mm line along x from the origin, cut by spheres: the part inside
// is kept, the whole line copied when the sphere does not reach it, and
// with both ends equally far the part from the crossing on.
TEST_F(WashoutUtility, ASphereKeepsThePartInsideIt) {
  ScratchEntity line(Segment({0, 0, 0}, {0.1, 0, 0}));
  struct Case {
    const char* what;
    Vorn::Math::Point3 centre;
    double radius, length, startX;
  } cases[] = {
      {"about its start", {0, 0, 0}, 0.03, 0.03, 0.0},
      {"about its end", {0.1, 0, 0}, 0.03, 0.03, 0.07},
      {"never reached", {0, 0, 0}, 0.2, 0.1, 0.0},
      {"both ends equally far", {0.05, 0, 0}, 0.03, 0.08, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchEntity kept(AfbWashoutUtility::TrimCurveWithSphere(line.get(), c.centre, c.radius, 1e-7));
    ASSERT_NE(kept.get(), 0);
    EXPECT_NE(kept.get(), line.get());
    EXPECT_NEAR(Length(kept.get()), c.length, 1e-7);
    EXPECT_NEAR(End(kept.get(), false).x, c.startX, 1e-7);
  }
}

// A vertical line through the top face: the part on the side the face's
// normal points to, the other part when reversed; a point at the line's
// end keeps the whole line or nothing, never a sliver.
TEST_F(WashoutUtility, AWallKeepsThePartOnItsNormalsSide) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const std::vector<int> walls{block.face("top")};
  ScratchEntity line(Segment({0.05, 0.03, 0.02}, {0.05, 0.03, 0.06}));
  struct Case {
    const char* what;
    VX_VECTOR_s point;
    bool reverse;
    double length, lowZ;
  } cases[] = {
      {"above", {0.05, 0.03, 0.04}, false, 0.02, 0.04},
      {"below", {0.05, 0.03, 0.04}, true, 0.02, 0.02},
      {"from the start", {0.05, 0.03, 0.02}, false, 0.04, 0.02},
      {"up to the start", {0.05, 0.03, 0.02}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchEntity kept(AfbWashoutUtility::TrimCurveWithFaces(line.get(), walls, c.reverse, c.point, 0));
    if (c.length == 0) {
      EXPECT_EQ(kept.get(), 0);
      continue;
    }
    ASSERT_NE(kept.get(), 0);
    EXPECT_NEAR(Length(kept.get()), c.length, 1e-7);
    EXPECT_NEAR(End(kept.get(), false).z, c.lowZ, 1e-7);
  }
  EXPECT_EQ(AfbWashoutUtility::TrimCurveWithFaces(line.get(), {}, false, {0.05, 0.03, 0.04}, 0), 0);
  EXPECT_EQ(AfbWashoutUtility::TrimCurveWithFaces(0, walls, false, {0.05, 0.03, 0.04}, 0), 0);
}

TEST_F(WashoutUtility, GeometryDeletedTwiceOnlyZeroesTheSecondReference) {
  int a = Segment({0, 0, 0}, {0.1, 0, 0});
  int b = a;
  std::vector<int> list{Segment({0, 0, 0}, {0, 0.1, 0}), a, 0};
  AfbWashoutUtility::VxGeomDeleteSingle(a);
  EXPECT_EQ(a, 0);
  AfbWashoutUtility::VxGeomDeleteSingle(b);
  EXPECT_EQ(b, 0);
  const int first = list[0];
  AfbWashoutUtility::FreeTempVXCurveArray(list);
  EXPECT_TRUE(list.empty());
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(first, &alive), 0);
  EXPECT_FALSE(alive);
}

// Refits: the end tangents given are taken, a chain starts in curvature
// contact with a quarter circle's start and ends at the point; a start
// condition short of curvature gives no curve.
TEST_F(WashoutUtility, RefitsHoldTheirEndConditions) {
  ScratchEntity line(Segment({0, 0, 0}, {0.1, 0, 0}));
  std::unique_ptr<Vorn::ModlMath::BSplineCurve> fit(AfbWashoutUtility::ApproximateVXCurve(line.get(), 3, 1e-7));
  ASSERT_NE(fit, nullptr);
  const Vorn::Math::Vector3 along{1, 0, 0};
  ScratchEntity bent(AfbWashoutUtility::RebuildVXCurveWithEndConstraints(line.get(), along, along, 3, 1e-7));
  ASSERT_NE(bent.get(), 0);
  const VX_VECTOR_s t0 = End(bent.get(), false, 1), t1 = End(bent.get(), true, 1);
  EXPECT_NEAR(t0.y / t0.x, 0.0, 1e-9);
  EXPECT_NEAR(t1.y / t1.x, 0.0, 1e-9);
  EXPECT_NEAR(End(bent.get(), true).x, 0.1, 1e-7);

  const double r = 0.02;
  VX_CIRCLE_sf_s circle{{{0, r, 0}, {0, 0, 1}, {0, -1, 0}}, r};
  int arc = 0;
  ASSERT_EQ(VX_CIRCLE_create(&circle, &arc), 0);
  ScratchEntity arcHeld(arc);
  int quarter = 0;
  logical exact = false;
  ASSERT_EQ(VX_CURVE_make_bcurve(arc, VX_INTERVAL_s{0, M_PI / 2}, false, false, 1e-8, &quarter, &exact), 0);
  ScratchEntity quarterHeld(quarter);
  Vorn::ModlMath::CurvePointGeomInfo start;
  start.m_point[0] = 0, start.m_point[1] = 0, start.m_point[2] = 0;
  start.m_direction[0] = 1;
  start.m_normal[1] = 1;
  start.m_curvature = 1 / r;
  start.m_orderOfContact = 2;
  std::vector<int> chain{quarter};
  ScratchEntity refit(AfbWashoutUtility::G2G0ApproximateVXCurveList(start, {r, r, 0}, chain, 5, 1e-6));
  ASSERT_NE(refit.get(), 0);
  const VX_VECTOR_s p = End(refit.get(), false), e = End(refit.get(), true);
  EXPECT_NEAR(std::hypot(p.x, p.y), 0.0, 1e-7);
  EXPECT_NEAR(std::hypot(e.x - r, e.y - r), 0.0, 1e-7);
  const VX_VECTOR_s d1 = End(refit.get(), false, 1), d2 = End(refit.get(), false, 2);
  const double speed = std::hypot(d1.x, d1.y);
  EXPECT_NEAR(std::fabs(d1.x * d2.y - d1.y * d2.x) / (speed * speed * speed), 1 / r, 1e-3 / r);
  start.m_orderOfContact = 1;
  EXPECT_EQ(AfbWashoutUtility::G2G0ApproximateVXCurveList(start, {r, r, 0}, chain, 5, 1e-6), 0);
  chain.push_back(0);
  start.m_orderOfContact = 2;
  EXPECT_EQ(AfbWashoutUtility::G2G0ApproximateVXCurveList(start, {r, r, 0}, chain, 5, 1e-6), 0);
}

TEST_F(WashoutUtility, NearestBoundaryPointsOfTheTopFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  VX_VECTOR_s nearest{};
  int boundary = -1;
  double distance = 0;
  // Above the face, nearest to its front edge.
  ASSERT_TRUE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({0.05, 0.02, 0.05}, top, nearest, boundary, distance));
  EXPECT_EQ(boundary, block.edge("top front"));
  EXPECT_NEAR(nearest.x, 0.05, 1e-9);
  EXPECT_NEAR(nearest.y, 0.0, 1e-9);
  EXPECT_NEAR(nearest.z, 0.04, 1e-9);
  EXPECT_NEAR(distance, std::hypot(0.02, 0.01), 1e-9);
  // Beyond a corner: the vertex there.
  ASSERT_TRUE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({-0.01, -0.01, 0.05}, top, nearest, boundary, distance));
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(boundary, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_vertex);
  EXPECT_NEAR(distance, std::sqrt(3e-4), 1e-9);
}

TEST_F(WashoutUtility, NoFaceOrAFailingKernelAnswersFalseWithThePresets) {
  VX_VECTOR_s nearest{1, 2, 3};
  int boundary = 7;
  double distance = 0;
  EXPECT_FALSE(AfbWashoutUtility::GetClosestPointOnFaceBoundary({0, 0, 0}, 0, nearest, boundary, distance));
  EXPECT_EQ(nearest.x, 0.0);
  EXPECT_EQ(boundary, 0);
  EXPECT_EQ(distance, 1e10);
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const int blocks = SM_ask_block_count();
  auto query = [&] {
    return AfbWashoutUtility::GetClosestPointOnFaceBoundary({0.05, 0.02, 0.05}, top, nearest, boundary, distance);
  };
  VXP_set_error_handler(nullptr);
  const long calls = fixtures::count_kernel_calls([&] { query(); });
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] {
    EXPECT_FALSE(query());
    EXPECT_EQ(distance, 1e10);
  }, [&](long) { EXPECT_EQ(SM_ask_block_count(), blocks); });
  KI_install_error_handler();
}

}  // namespace
}  // namespace washoututiltest
