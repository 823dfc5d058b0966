// The path framework over sections of block and cylinder edges: plane and
// frame evaluators, the plane interceptor, ribbons of the faces along an
// edge, and rail-plane crossings with their choice after the rail changes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "section_fixtures.h"
#include "curves_support.h"
#include "curvefab/tolerances.h"
#include "docshape/partmodl.h"
#include "document/es.h"
#include "railplane/factory.h"
#include "railplane/rail_plane.h"

namespace {

using csf::Vector3d;
using section_tests::BlockPart;

// The tests make sections from block edges, cylinder edges or free lines, wrap each one in a path,
// and hand its loop and curve to evaluators, interceptors and crossing engines. Results are
// compared with positions known from the shapes: the block spans 100 by 60 by 40 mm from the
// origin, so its top edges lie at z = 40. Part input is in millimetres while evaluated points are
// in metres, hence the factor on expected points. Where an edge's direction is up to the kernel,
// checks accept either sign or find the side first.
constexpr double kMm = 0.001;

// A section made into its framework path: the wrapper and an arc-length
// composite over its first loop.
struct Path {
  // The wrapper must exist before the body runs, because the loop is a reference into it. Only
  // loop 0 is used, so a section given here should form a single chain.
  explicit Path(Vorn::SC_section* section) : wrapper(std::make_unique<PartModl::Section>(section)) {
    const PartModl::Loop& loop = wrapper->GetLoop(0);
    // The factory returns a raw pointer; the path owns it from here on.
    curve.reset(Vorn::PGS::ICseFactory::Instance().CreateSmartCompositeCurve(
        loop, Vorn::PGS::CompositeConstraintFromLoop(loop), true, nullptr));
  }
  // Declared before the curve, so it is destroyed after the curve that was built from its loop.
  std::unique_ptr<PartModl::Section> wrapper;
  std::unique_ptr<csf::SmartCompositeCurve> curve;
};

class Paths : public BlockPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp leaves only that function; the macro makes this one stop
    // as well, before a missing part is used.
    ASSERT_NO_FATAL_FAILURE(BlockPart::SetUp());
    CSF_init_tolerances();
  }
  Vorn::PGS::ICseFactory& factory = Vorn::PGS::ICseFactory::Instance();
};

TEST_F(Paths, PlaneEvaluatorsFollowTheirRules) {
  // Start point, then end point: the line rises at 45 degrees in the xz plane, with direction (s,
  // 0, s).
  const double ends[6] = {0, 0, 0, 100, 0, 100};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, line), 0);
  Path along(Section({"top front"}));
  Path slanted(section);
  const double s = std::sqrt(0.5);
  struct Row {
    const char* rule;
    std::unique_ptr<Vorn::PGS::IPlaneEvaluator> planes;
    Vector3d normal;  // up to sign for the edge, whose direction is the kernel's
  };
  // The evaluators are asked for their curves later, so both paths are declared first and outlive
  // the table. The vector (0, 0, 2) has length 2, yet a unit normal is expected. For the slanted
  // path, taking the z part out of (s, 0, s) leaves (s, 0, 0), which normalizes to (1, 0, 0).
  Row rows[] = {
      {"normal to path", std::unique_ptr<Vorn::PGS::IPlaneEvaluator>(factory.CreateNormalToPath(*along.curve)), {1, 0, 0}},
      {"normal to vector", std::unique_ptr<Vorn::PGS::IPlaneEvaluator>(factory.CreateNormalToVector(*along.curve, {0, 0, 2})),
       {0, 0, 1}},
      {"containing a vector",
       std::unique_ptr<Vorn::PGS::IPlaneEvaluator>(factory.CreateNormalToPlane(*slanted.curve, {0, 0, 1})), {1, 0, 0}},
      {"normal to path, slanted", std::unique_ptr<Vorn::PGS::IPlaneEvaluator>(factory.CreateNormalToPath(*slanted.curve)),
       {s, 0, s}},
  };
  for (const Row& row : rows) {
    const csf::Plane p = row.planes->Evaluate(0.5);
    // A cosine within 1e-12 of 1 allows an angle of about 1.4e-6 radians.
    EXPECT_NEAR(std::fabs(p.Normal().Dot(row.normal)), 1.0, 1e-12) << row.rule;
    EXPECT_NEAR((p.Origin() - row.planes->GetCurve().Point(0.5)).Length(), 0.0, 1e-15) << row.rule;
  }
  // Planes through the z axis: the normal is axis x radius, on the side of the tangent.
  Path back(Section({"top back"}));
  // The axis passes through the origin, so the plane at the edge's middle (50, 60, 40) mm must
  // hold both z and that position vector. The two zero dot products below check this; the last
  // check fixes the sign, whichever way the edge runs.
  std::unique_ptr<Vorn::PGS::IPlaneEvaluator> revolve(factory.CreateRevolve(*back.curve, {0, 0, 0}, {0, 0, 1}));
  const Vector3d at = back.curve->Point(0.5), tangent = back.curve->Derivative(0.5);
  const csf::Plane p = revolve->Evaluate(0.5);
  EXPECT_NEAR(p.Normal().Dot(Vector3d(0, 0, 1)), 0.0, 1e-12);
  EXPECT_NEAR(p.Normal().Dot(at), 0.0, 1e-12);
  EXPECT_GT(p.Normal().Dot(tangent), 0.0);
}

TEST_F(Paths, InterceptorFindsEveryPlaneThroughAPointAndSortsByDistance) {
  Path square(Section({"top front", "top right", "top back", "top left"}));
  std::unique_ptr<Vorn::PGS::IPlaneEvaluator> planes(factory.CreateNormalToPath(*square.curve));
  Vorn::PGS::PlaneInterceptor interceptor(*planes);
  // Level with the top edges and over the middle of the block, so the normal plane at the middle
  // of each of the four edges passes through it.
  const Vector3d centre = Vector3d(50, 30, 40) * kMm;
  std::vector<double> roots;
  ASSERT_TRUE(interceptor.interceptAllPointsInSpace(centre, false, 1e-9, &roots));
  ASSERT_EQ(roots.size(), 4u);
  // Before sorting, the roots come in rising order along the path, without duplicates.
  for (size_t i = 1; i < roots.size(); ++i) EXPECT_LT(roots[i - 1], roots[i]);
  // Front and back middles are 30 mm from the centre, left and right ones 50 mm, so the first and
  // last entries are known although each distance occurs twice.
  Vorn::PGS::PlaneEvaluationComparator(*planes, 1e-12).SortByDistanceFromOrigin(centre, &roots);
  EXPECT_NEAR((planes->Evaluate(roots[0]).Origin() - centre).Length(), 0.030, 1e-9);
  EXPECT_NEAR((planes->Evaluate(roots[3]).Origin() - centre).Length(), 0.050, 1e-9);
  // Near a guess on the front edge: the middle of that edge.
  double t = 0.0;
  // The perimeter is 320 mm, so the middle of the front edge is at 50 / 320, about 0.156, and the
  // next root along the path is at 130 / 320, about 0.406.
  ASSERT_TRUE(interceptor.interceptPointInSpace(0.1, centre, &t, 1e-9));
  EXPECT_VEC_NEAR(planes->Evaluate(t).Origin(), Vector3d(50, 0, 40) * kMm, 1e-9);
  // A guess far before the path takes its first plane through the point, one
  // far after it its last.
  std::vector<double> all;
  // Fetched afresh because the sort above left the first list in order of distance, where front
  // and back no longer mean first and last along the path.
  ASSERT_TRUE(interceptor.interceptAllPointsInSpace(centre, false, 1e-9, &all));
  for (double guess : {-1.0, -5.0, 2.0}) {
    ASSERT_TRUE(interceptor.interceptPointInSpace(guess, centre, &t, 1e-9)) << guess;
    // Compared exactly: both calls must give the very same root. The guess is not wrapped round,
    // although the path is closed.
    EXPECT_EQ(t, guess < 0 ? all.front() : all.back()) << guess;
  }
  // Beyond the end of an open straight path no plane passes.
  Path front(Section({"top front"}));
  std::unique_ptr<Vorn::PGS::IPlaneEvaluator> straight(factory.CreateNormalToPath(*front.curve));
  // The planes of this edge are x = constant with x from 0 to 100 mm; the point would need x =
  // 150.
  EXPECT_FALSE(Vorn::PGS::PlaneInterceptor(*straight).interceptAllPointsInSpace(Vector3d(150, 0, 40) * kMm, false,
                                                                                 1e-9, &roots));
  EXPECT_FALSE(Vorn::PGS::PlaneInterceptor(*straight).interceptPointInSpace(0.5, Vector3d(150, 0, 40) * kMm, &t, 1e-9));
}

TEST_F(Paths, RibbonsOfAnEdgeRunIntoItsTwoFaces) {
  Path front(Section({"top front"}));
  std::unique_ptr<Vorn::PGS::Rail> rail(factory.CreateRail(front.wrapper->GetLoop(0), *front.curve));
  std::unique_ptr<Vorn::PGS::MosaicExtension> mosaic(factory.CreateMosaic(*rail));
  ASSERT_NE(mosaic, nullptr);
  std::vector<Vector3d> tangents, normals;
  for (bool left : {true, false}) {
    // The ribbon is only borrowed from the mosaic, which must stay alive while the cut uses it.
    const Vorn::PGS::Ribbon* ribbon = mosaic->GetRibbonFromSide(left);
    ASSERT_NE(ribbon, nullptr);
    Vorn::PGS::RibbonPlaneIntersect cut(ribbon, true);
    // A single straight edge has no joints at which the face normal could jump.
    EXPECT_TRUE(cut.GetNormalEvaluator().GetG0Discontinuities().empty());
    Vector3d tangent, normal;
    // The derivative carries the speed of the path, so it is normalized before it serves as the
    // normal of the cutting plane.
    cut.Evaluate(0.5, front.curve->Derivative(0.5).Normalized(), &tangent, &normal);
    EXPECT_NEAR(tangent.Length(), 1.0, 1e-12);
    EXPECT_NEAR(normal.Dot(tangent), 0.0, 1e-12);
    tangents.push_back(tangent);
    normals.push_back(normal);
  }
  // One ribbon is the top face (+y into it, normal +z), the other the front face (-z, normal -y).
  const bool top_left = tangents[0].y > 0.5;
  // Which face is on the left depends on the edge's direction. The y part of a tangent is 1 on the
  // top face and 0 on the front face, so 0.5 tells them apart.
  EXPECT_VEC_NEAR(tangents[top_left ? 0 : 1], (Vector3d{0, 1, 0}), 1e-12);
  EXPECT_VEC_NEAR(normals[top_left ? 0 : 1], (Vector3d{0, 0, 1}), 1e-12);
  EXPECT_VEC_NEAR(tangents[top_left ? 1 : 0], (Vector3d{0, 0, -1}), 1e-12);
  EXPECT_VEC_NEAR(normals[top_left ? 1 : 0], (Vector3d{0, -1, 0}), 1e-12);
  // A line of no body has no faces: no mosaic.
  const double ends[6] = {0, 0, 0, 0, 0, 100};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  Vorn::SC_section* wire = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(wire, line), 0);
  Path lone(wire);
  std::unique_ptr<Vorn::PGS::Rail> bare(factory.CreateRail(lone.wrapper->GetLoop(0), *lone.curve));
  // The result is null rather than an empty mosaic, so callers have to test it.
  EXPECT_EQ(factory.CreateMosaic(*bare), nullptr);
}

TEST_F(Paths, FramesCarryTheirXAxisWithoutTwist) {
  fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(50, 20));
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, Tag(cylinder.edge("top circle"))), 0);
  Path circle(section);
  ASSERT_TRUE(circle.curve->IsClosed());
  std::unique_ptr<Vorn::PGS::IPlaneEvaluator> planes(factory.CreateNormalToPath(*circle.curve));
  // Unit vector from the z axis to the path point; dropping z is enough because the cylinder
  // stands on that axis.
  const auto radial = [&](double t) {
    Vector3d p = circle.curve->Point(t);
    p.z = 0;
    return p.Normalized();
  };
  std::unique_ptr<Vorn::PGS::ICoordinateSystemEvaluator> carried(
      factory.CreateCoordinateSystemEvaluator(*planes, *circle.wrapper, radial(0.2), 0.2, true));
  // The start is at 0.2, so 0.0 tests carrying backwards and 1.0 a whole turn up to the seam. On a
  // flat circle the radius turns exactly with the tangent, so an axis without twist stays radial.
  // The tolerance is on the cosine: 1e-4 is about 0.8 degrees.
  for (double t : {0.0, 0.2, 0.45, 0.7, 1.0}) {
    const Vorn::PGS::Frame f = carried->Evaluate(t);
    EXPECT_NEAR(f.x.Dot(radial(t)), 1.0, 1e-4) << t;
    EXPECT_NEAR(f.y.Dot(f.z.Cross(f.x)), 1.0, 1e-12);
  }
  // The z direction lies in every normal plane of this horizontal circle, so the given axis needs
  // no projection and comes back unchanged.
  std::unique_ptr<Vorn::PGS::ICoordinateSystemEvaluator> fixed(
      factory.CreateCoordinateSystemEvaluator(*planes, Vector3d(0, 0, 1), true));
  EXPECT_VEC_NEAR(fixed->Evaluate(0.3).x, (Vector3d{0, 0, 1}), 1e-12);
}

TEST_F(Paths, CrossingsOfAClosedRailAreChosenAgainByTheirState) {
  Path square(Section({"top front", "top right", "top back", "top left"}));
  Vorn::PGS::HeavyDutyRailPlaneIntersect engine(*square.wrapper, *square.curve,
                                                csf::Plane(Vector3d(50, 0, 0) * kMm, {1, 0, 0}));
  // The plane x = 50 crosses the front and back edges; the left and right edges run parallel to
  // it.
  ASSERT_EQ(engine.ComputeAllIntersections(), 2);
  EXPECT_EQ(engine.GetDiagnostic(), Vorn::PGS::RAIL_PLANE_FOUND);
  Vorn::PGS::RailCrossing at_back;
  int back = -1;
  for (int i = 0; i < 2; ++i) {
    Vorn::PGS::RailCrossing c;
    ASSERT_TRUE(engine.GetIntersectionAt(i, &c));
    // The crossings lie at y = 0 and y = 60 mm, so 30 mm separates them whatever their order.
    if (c.point.y > 0.03) back = i, at_back = c;
  }
  ASSERT_GE(back, 0);
  EXPECT_VEC_NEAR(at_back.point, Vector3d(50, 60, 40) * kMm, 1e-9);
  // The caller owns the returned state; it does not depend on the index staying the same in
  // another engine.
  std::unique_ptr<Vorn::PGS::PointOnRailState> state(engine.GetCurrentPointOnRailState(back, false));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->NumberOfChainableCurves(), 4);
  EXPECT_TRUE(state->IsRailClosed());
  // The key is the tag of the edge under the crossing, held as a double.
  EXPECT_EQ(state->ZipKey(), static_cast<double>(Tag(block.edge("top back"))));
  EXPECT_FALSE(engine.GetIntersectionAt(2, &at_back));
  EXPECT_EQ(engine.GetCurrentPointOnRailState(2, false), nullptr);

  // The plane moves; the crossing on the back edge is chosen, not the first along the rail.
  Vorn::PGS::HeavyDutyRailPlaneIntersect moved(*square.wrapper, *square.curve,
                                               csf::Plane(Vector3d(70, 0, 0) * kMm, {1, 0, 0}));
  // The engine gets a plain pointer and ownership stays here, so the state must live through the
  // computation that follows.
  moved.SetPreviousPointOnRailState(state.get());
  int index = -1;
  const auto chosen = moved.ComputeOneIntersection(&index);
  ASSERT_TRUE(chosen);
  EXPECT_VEC_NEAR(chosen->point, Vector3d(70, 60, 40) * kMm, 1e-9);
  // Null clears the earlier choice, and the crossing with index 0 is taken again.
  moved.SetPreviousPointOnRailState(nullptr);
  const auto first = moved.ComputeOneIntersection(&index);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(first->point.y, square.curve->Point(first->t).y, 1e-12);
}

TEST_F(Paths, ACircularRailRebuiltBiggerWithItsSeamTurnedKeepsTheChosenSide) {
  // The reference direction sets where the circle's seam lies. EXPECT is used inside because
  // ASSERT cannot return from a function that has a result.
  const auto circle_path = [&](double radius, const double ref[3]) {
    fixtures::Placement at;
    for (int i = 0; i < 3; ++i) at.ref[i] = ref[i];
    fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(radius, 20, fixtures::kMillimetre, at));
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(section, Tag(cylinder.edge("top circle"))), 0);
    return std::make_unique<Path>(section);
  };
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  auto small = circle_path(50, x);
  Vorn::PGS::HeavyDutyRailPlaneIntersect first(*small->wrapper, *small->curve, csf::Plane({0, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(first.ComputeAllIntersections(), 2);
  int below = -1;
  for (int i = 0; i < 2; ++i) {
    Vorn::PGS::RailCrossing c;
    first.GetIntersectionAt(i, &c);
    if (c.point.y < 0) below = i;
  }
  std::unique_ptr<Vorn::PGS::PointOnRailState> state(first.GetCurrentPointOnRailState(below, false));
  // A new body with another edge tag, radius and seam, so neither the tag, the position nor the
  // fraction along the rail carries over unchanged. The point at -y is a quarter turn from the
  // small circle's seam but half a turn from this one's.
  auto big = circle_path(60, y);
  Vorn::PGS::HeavyDutyRailPlaneIntersect again(*big->wrapper, *big->curve, csf::Plane({0, 0, 0}, {1, 0, 0}));
  again.SetPreviousPointOnRailState(state.get());
  const auto chosen = again.ComputeOneIntersection(nullptr);
  ASSERT_TRUE(chosen);
  EXPECT_VEC_NEAR(chosen->point, Vector3d(0, -60, 20) * kMm, 1e-9);
}

TEST_F(Paths, AnOpenRailIsExtendedUntilThePlaneCutsIt) {
  Path front(Section({"top front"}));
  const csf::Plane beyond(Vector3d(150, 0, 0) * kMm, {1, 0, 0});
  Vorn::PGS::HeavyDutyRailPlaneIntersect plain(*front.wrapper, *front.curve, beyond);
  EXPECT_EQ(plain.ComputeAllIntersections(), 0);
  EXPECT_EQ(plain.GetDiagnostic(), Vorn::PGS::RAIL_PLANE_MISSED);
  // Without extension there is nothing to report, and null outputs are accepted.
  EXPECT_FALSE(plain.GetRailExtensions(nullptr, nullptr));

  Vorn::PGS::HeavyDutyRailPlaneIntersect extended(*front.wrapper, *front.curve, beyond);
  // Must be switched on before the crossing is computed; the same rail and plane gave none above.
  extended.SetAutomaticRailExtension(true);
  int index = -1;
  const auto c = extended.ComputeOneIntersection(&index);
  ASSERT_TRUE(c);
  EXPECT_VEC_NEAR(c->point, Vector3d(150, 0, 40) * kMm, 1e-9);
  const csf::IParametricCurve *start = nullptr, *end = nullptr;
  ASSERT_TRUE(extended.GetRailExtensions(&start, &end));
  ASSERT_NE(extended.GetExtendedRailCurve(), nullptr);
  EXPECT_NE(end->KernelTag(), 0);  // an extension shows as a kernel line
  std::unique_ptr<Vorn::PGS::PointOnRailState> state(extended.GetCurrentPointOnRailState(index, false));
  // The crossing is 50 mm past the end of a 100 mm rail: fraction 1.5, or -0.5 if the edge runs
  // towards -x.
  EXPECT_TRUE(state->ArcLengthFraction() < -0.4 || state->ArcLengthFraction() > 1.4);

  // A rail lying in the plane: no crossing, the diagnostic says so.
  Vorn::PGS::HeavyDutyRailPlaneIntersect flat(*front.wrapper, *front.curve, csf::Plane(Vector3d(0, 0, 40) * kMm, {0, 0, 1}));
  // Also a count of zero, so only the diagnostic tells this case from a plane that misses the
  // rail.
  EXPECT_EQ(flat.ComputeAllIntersections(), 0);
  EXPECT_EQ(flat.GetDiagnostic(), Vorn::PGS::RAIL_PLANE_IN_PLANE);
}

}  // namespace
