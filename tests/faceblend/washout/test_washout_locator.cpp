// The washout locator's wall angle searches and spine positions: planes
// crossing at set angles, the saddle's tangency at the origin with its
// closed-form start-angle positions, and relative positions on a line.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "block_blend_fixture.h"
#include "datum_fixtures.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_patch_queries.h"

namespace Vorn::ModlMath {
// Reaches the locator's private steps.
struct AfbWashoutLocatorProbe {
  const AfbWashoutLocator& l;
  bool Angle(const AfbWashoutICurve& p, double t, double& a) const { return l.ComputeWallAngle(p, t, a); }
  bool Normal(int surface, const VX_VECTOR_s& p, Vorn::Math::Vector3& n) const {
    return l.ComputeSurfaceNormalAt(surface, p, n);
  }
  bool Candidates(const AfbWashoutICurve& p, double target, std::vector<double>& out) const {
    return l.FindWallAngleCandidates(p, p.interval.low, p.interval.high, target, l.m_angleTolerance, out);
  }
  bool Scan(const AfbWashoutICurve& p, int samples, double target, double& x) const {
    return l.ScanForWallAngle(p, p.interval.low, p.interval.high, samples, target, l.m_angleTolerance, x);
  }
  double Search(const AfbWashoutICurve* p, double from, bool backward, double target, int& curve) const {
    double x = 0;
    l.SearchChainForWallAngle(p, from, backward, target, l.m_angleTolerance, x, curve);
    return x;
  }
  int Spine(int curve, double q[4]) const { return l.CreateWashoutSpine(curve, q, 1e-6); }
  void Relative(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1, const VX_VECTOR_s& p0,
                const VX_VECTOR_s& p1, double out[2]) const {
    l.RelativePositionsFromPoints(curve, r0, r1, p0, p1, out);
  }
  void Parameters(int curve, const VX_VECTOR_s& r0, const VX_VECTOR_s& r1, const double in[2], double out[2]) const {
    l.ParametersFromRelativePositions(curve, r0, r1, in, out);
  }
  int Continuity(const DG2CrvPnt& a, const DG2CrvPnt& b, const double tol[3]) const {
    return l.GetContinuityLevel(a, b, tol);
  }
  void Sides(const Math::Point3 p[2], bool left[2]) const { l.ClassifyWallSides(p, 1e-6, left); }
  bool WallPoints(int curve, double t, Math::Point3 p[2], double width, int curves[2]) const {
    return l.FindWashoutWallPoints(curve, t, p, width, curves);
  }
  int Cross(const int curves[2], const Math::Point3 p[2], const Math::Point3& centre, int& level) const {
    const double tol[3] = {l.m_distanceTolerance, l.m_angleTolerance, l.m_curvatureTolerance};
    return l.CreateWashoutCrossCurve(curves, p, centre, tol, level);
  }
  int EndCurve(const AfbFaceBlendSheetAnalyzer& a, const VX_VECTOR_s& p, bool atStart, std::vector<int>& edges,
               double& width) const {
    bool limit = true;
    VX_VECTOR_s ends[2];
    return l.CreateBlendEndCurve(&a, p, atStart, edges, limit, ends, width);
  }
  void EndEdges(const AfbFaceBlendSheetAnalyzer& a, std::vector<int> edges[2]) const {
    int faces[2] = {0, 0};
    l.FindBlendEndEdges(a, faces, edges);
  }
  bool Corners(const AfbWashoutICurve& p, double t, int curves[2]) const {
    double q[2] = {0, 0};
    return l.FindWallCornerCurves(p, t, l.m_distanceTolerance, l.m_angleTolerance, q, curves);
  }
};
}  // namespace Vorn::ModlMath

namespace washoutlocatortest {
namespace {

using namespace Vorn::ModlMath;
using Vorn::ScratchEntity;

constexpr double kPi = 3.14159265358979323846;

int Line(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  double vertices[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
  int mult[2] = {2, 2};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int curve = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
  return curve;
}

int Plane(const VX_VECTOR_s& normal, const VX_VECTOR_s& ref) {
  const VX_PLANE_sf_s sf{{{0, 0, 0}, normal, ref}};
  int plane = 0;
  EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
  return plane;
}

VX_INTERVAL_s afbtest_interval(int curve) {
  VX_INTERVAL_s i{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  return i;
}

VX_VECTOR_s At(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

class WashoutLocator : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    tolerance.SetG0Tol(1e-7);
    tolerance.SetG1Tol(1e-5);  // radians: the angle searches solve to 0.0006 degrees
  }
  AfbTolerance tolerance;
  AfbWashoutOption option;
};

// Two planes along the x axis crossing at the angle, the right one turned
// about +x: the angle comes back folded into [-90, 90].
TEST_F(WashoutLocator, WallAnglesAreSignedAndFolded) {
  AfbWashoutLocator locator(nullptr, &option, nullptr, &tolerance, nullptr);
  const AfbWashoutLocatorProbe probe{locator};
  ScratchEntity line(Line({0, 0, 0}, {0.1, 0, 0}));
  ScratchEntity left(Plane({0, 0, 1}, {1, 0, 0}));
  const struct {
    double crossing, angle;
  } cases[] = {{30, 30}, {-30, -30}, {100, 80}, {-100, -80}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crossing);
    const double r = c.crossing * kPi / 180;
    ScratchEntity right(Plane({0, -std::sin(r), std::cos(r)}, {1, 0, 0}));
    AfbWashoutICurve piece;
    piece.curve = line.get();
    piece.interval = {0, 1};
    piece.leftSurface = left.get();
    piece.rightSurface = right.get();
    double angle = 1e9;
    ASSERT_TRUE(probe.Angle(piece, 0.5, angle));
    EXPECT_NEAR(angle, c.angle, 1e-9);
  }
}

// The plane z = 0 beside the saddle z = x y / 100 over x -50..100 mm: their
// intersection curve along y = 0 has its tangency at the origin, the wall
// angle atan(x / 100): 10 degrees at x = 17.633 mm, 30 at 57.735 mm, and
// -10 (found for the target 10) at x = -17.633 mm.
class SaddleWashout : public WashoutLocator {
 protected:
  void SetUp() override {
    WashoutLocator::SetUp();
    fixtures::Placement below;
    below.origin[0] = -50;
    below.origin[1] = -150;
    plane = fixtures::make_bspline_sheet(150, 0, fixtures::kMillimetre, below);
    saddle = fixtures::make_saddle_sheet(-50, 100, 50);
    ASSERT_EQ(CreateWashoutInterCurves({plane.face("surface")}, {saddle.face("surface")}, chains, 1e-6), 0);
    ASSERT_EQ(chains.size(), 1u);
    piece = chains[0];
    ASSERT_EQ(piece->next, nullptr);
  }
  void TearDown() override {
    FreeWashoutInterCurveList(chains);
    chains.clear();
    WashoutLocator::TearDown();
  }
  // The x (mm) of the point of the chain's curve at t.
  double X(double t) const { return At(piece->curve, t).x * 1000; }
  fixtures::KernelBody plane, saddle;
  AfbWashoutICurveList chains;
  const AfbWashoutICurve* piece = nullptr;
};

TEST_F(SaddleWashout, TheTangencyAndTheStartAnglesLieWhereTheAngleSays) {
  AfbWashoutLocator locator(nullptr, &option, nullptr, &tolerance, &chains);
  const AfbWashoutLocatorProbe probe{locator};
  std::vector<double> tangency;
  ASSERT_TRUE(probe.Candidates(*piece, 0, tangency));
  const VX_VECTOR_s origin = At(piece->curve, tangency[0]);
  EXPECT_NEAR(std::hypot(origin.x, origin.y, origin.z), 0.0, 1e-6);
  const bool forward = X(piece->interval.high) > X(piece->interval.low);
  const struct {
    double target;
    bool ahead;
    double x;
  } cases[] = {{10, true, 17.633}, {30, true, 57.735}, {10, false, -17.633}, {30, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << (c.ahead ? " ahead" : " behind"));
    int curve = 0;
    const double x = probe.Search(piece, tangency[0], c.ahead != forward, c.target, curve);
    if (c.x == 0) {
      EXPECT_EQ(curve, 0) << "the angle never reaches -30 before x = -50";
      continue;
    }
    EXPECT_EQ(curve, piece->curve);
    EXPECT_NEAR(X(x), c.x, 1e-3);
  }
  double x = 0;
  EXPECT_FALSE(probe.Scan(*piece, 0, 10, x)) << "no samples, nothing found";
  // The spine over the stretch from the 10 degree position to the
  // tangency runs from the washout start toward the tangency point.
  int curve = 0;
  const double start = probe.Search(piece, tangency[0], !forward, 10, curve);
  double q[4] = {start, tangency[0], start, tangency[0]};
  ScratchEntity spine(probe.Spine(piece->curve, q));
  ASSERT_TRUE(spine);
  EXPECT_LT(q[0], q[1]);
  EXPECT_NEAR(At(spine.get(), q[0]).x * 1000, 17.633, 1e-3);
  EXPECT_NEAR(At(spine.get(), q[1]).x * 1000, 0.0, 1e-3);
}

// Every kernel call of a short scan for the tangency failed in turn: a
// failed evaluation gives no angle, never a false tangency.
// Normals projected from the last foot on the wall are the kernel's own
// projection's, also after a jump across the wall and for a point off it
// (where the foot's steps are refused).
TEST_F(SaddleWashout, NormalsFromTheLastFootAreTheProjections) {
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(saddle.face("surface"), &surface), 0);
  struct Case {
    double x, y, above;  // mm
  } cases[] = {{40, 10, 0}, {41, 10, 0}, {-40, 45, 0}, {20, 10, 1}, {20, 10.5, 0}, {95, 2, 0}};
  AfbWashoutLocator walking(nullptr, &option, nullptr, &tolerance, &chains);
  const VxSurface::LocalScope local;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.above);
    const VX_VECTOR_s p{c.x / 1000, c.y / 1000, (c.x * c.y / 100 + c.above) / 1000};
    AfbWashoutLocator fresh(nullptr, &option, nullptr, &tolerance, &chains);
    Vorn::Math::Vector3 a, b;
    ASSERT_TRUE(AfbWashoutLocatorProbe{walking}.Normal(surface, p, a));
    ASSERT_TRUE(AfbWashoutLocatorProbe{fresh}.Normal(surface, p, b));
    EXPECT_NEAR(Vorn::Math::length(a - b), 0, 1e-9);
    if (c.above == 0) {  // z = x y / 100: the normal along (-y / 100, -x / 100, 1)
      const Vorn::Math::Vector3 n{-c.y / 100, -c.x / 100, 1};
      EXPECT_NEAR(std::fabs(Vorn::Math::dot(a, n)) / Vorn::Math::length(n), 1, 1e-9);
    }
  }
}

TEST_F(SaddleWashout, AFailedEvaluationIsNoTangency) {
  AfbWashoutLocator locator(nullptr, &option, nullptr, &tolerance, &chains);
  const AfbWashoutLocatorProbe probe{locator};
  double x = 0;
  const long calls = fixtures::count_kernel_calls([&] { ASSERT_TRUE(probe.Scan(*piece, 3, 0, x)); });
  ASSERT_NEAR(X(x), 0.0, 2e-3);
  const std::string before = fixtures::dump_all();
  int found = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        double at = piece->interval.low;
        if (!probe.Scan(*piece, 3, 0, at)) return;
        ++found;
        EXPECT_NEAR(X(at), 0.0, 2e-3);
      },
      [&](long) { ASSERT_EQ(fixtures::dump_all(), before); });
  EXPECT_GT(found, 0);
}

// The walls cut across the intersection at x = 40 mm: the plane's and the
// saddle's sections through the point, wall points 20 mm apart on them and
// the cross curve from the left one to the right one through the point.
TEST_F(SaddleWashout, WallPointsAndTheCrossCurveAtAStation) {
  AfbWalls walls;
  walls.SetLeftWalls({plane.face("surface")});
  walls.SetRightWalls({saddle.face("surface")});
  option.SetCreateWashout(AfbWashoutOption::Given);
  AfbWashoutLocator locator(&walls, &option, nullptr, &tolerance, &chains);
  const AfbWashoutLocatorProbe probe{locator};
  double t = 0;
  const VX_VECTOR_s station{0.04, 0, 0};
  ASSERT_EQ(VX_CURVE_parameterise_vector(piece->curve, &station, &t), 0);
  int curves[2] = {0, 0};
  Vorn::Math::Point3 points[2];
  ASSERT_TRUE(probe.WallPoints(piece->curve, t, points, 0.02, curves));
  ScratchEntity left(curves[0]), right(curves[1]);
  EXPECT_NEAR(Vorn::Math::distance(points[0], points[1]), 0.02, 1e-6);
  EXPECT_LT(points[0].y, 0) << "on the plane";
  EXPECT_GT(points[1].y, 0) << "on the saddle";
  EXPECT_NEAR(points[1].z, 0.4 * points[1].y, 1e-7) << "the saddle at x = 40: z = 0.4 y";
  bool sides[2] = {false, true};
  probe.Sides(points, sides);
  EXPECT_TRUE(sides[0]);
  EXPECT_FALSE(sides[1]);
  const Vorn::Math::Point3 both[2] = {points[0], {0.04, -0.001, 0}};
  probe.Sides(both, sides);
  EXPECT_TRUE(sides[0] && sides[1]);
  const Vorn::Math::Point3 off[2] = {points[1], {0.04, 0, 0.5}};
  probe.Sides(off, sides);
  EXPECT_FALSE(sides[0] || sides[1]) << "a point off the walls copies the other's side";
  int level = -1;
  ScratchEntity cross(probe.Cross(curves, points, {0.04, 0, 0}, level));
  ASSERT_TRUE(cross);
  EXPECT_EQ(level, 1) << "the walls meet at 21.8 degrees there";
  const VX_INTERVAL_s i = afbtest_interval(cross.get());
  const VX_VECTOR_s from = At(cross.get(), i.low), to = At(cross.get(), i.high);
  EXPECT_NEAR(Vorn::Math::distance(points[0], {from.x, from.y, from.z}), 0.0, 1e-6) << "from the left point";
  EXPECT_NEAR(Vorn::Math::distance(points[1], {to.x, to.y, to.z}), 0.0, 1e-6) << "to the right one";
  // Too narrow for a user's washout 200 mm wide: no wall points, no curves.
  int narrow[2] = {0, 0};
  EXPECT_FALSE(probe.WallPoints(piece->curve, t, points, 0.2, narrow));
  EXPECT_EQ(narrow[0], 0);
  EXPECT_EQ(narrow[1], 0);
  // The walls end at no corner beside the tangency.
  int corners[2] = {-1, -1};
  std::vector<double> tangency;
  ASSERT_TRUE(probe.Candidates(*piece, 0, tangency));
  EXPECT_FALSE(probe.Corners(*piece, tangency[0], corners));
}

// Curve ends meeting with their curvature, turned, bent, or apart.
TEST_F(WashoutLocator, ContinuityLevelsOfTwoCurveEnds) {
  AfbWashoutLocator locator(nullptr, &option, nullptr, &tolerance, nullptr);
  const AfbWashoutLocatorProbe probe{locator};
  const double tol[3] = {1e-6, 0.1, 0.5};
  using V = Vorn::Math::Vector3;
  const struct {
    const char* what;
    Vorn::Math::Point3 at;
    V d1, d2;
    int level;
  } cases[] = {
      {"apart", {0.001, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 0},
      {"turned", {0, 0, 0}, {-1, 0.1, 0}, {0, 0, 0}, 1},
      {"bent", {0, 0, 0}, {-1, 0, 0}, {0, 10, 0}, 2},
      {"smooth", {0, 0, 0}, {-2, 0, 0}, {0, 0, 0}, 3},
  };
  DG2CrvPnt a;
  a.SetDG2CrvDers({0, 0, 0}, V{1, 0, 0}, V{0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DG2CrvPnt b;
    b.SetDG2CrvDers(c.at, c.d1, c.d2);
    EXPECT_EQ(probe.Continuity(a, b, tol), c.level);
  }
}

// A 100 mm line with reference points at 25 and 75 mm: relative positions
// -1, 0, 1, 2 at its start, the references and its end, linear in length
// between; back from positions to parameters, 2.5 stays 0.
TEST_F(WashoutLocator, RelativePositionsFollowTheArcLength) {
  AfbWashoutLocator locator(nullptr, &option, nullptr, &tolerance, nullptr);
  const AfbWashoutLocatorProbe probe{locator};
  ScratchEntity line(Line({0, 0, 0}, {0.1, 0, 0}));
  const VX_VECTOR_s r0{0.025, 0, 0}, r1{0.075, 0, 0};
  const struct {
    double x, relative;
  } cases[] = {{0, -1}, {0.0125, -0.5}, {0.025, 0}, {0.05, 0.5}, {0.075, 1}, {0.1, 2}, {0.0875, 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    double r[2] = {0, 0};
    probe.Relative(line.get(), r0, r1, {c.x, 0.01, 0}, {c.x, 0, 0}, r);
    EXPECT_NEAR(r[0], c.relative, 1e-9);
    EXPECT_NEAR(r[1], c.relative, 1e-9);
    const double in[2] = {c.relative, 2.5};
    double t[2] = {-1, -1};
    probe.Parameters(line.get(), r0, r1, in, t);
    EXPECT_NEAR(At(line.get(), t[0]).x, c.x, 1e-9);
    EXPECT_EQ(t[1], 0.0) << "outside -1..2";
  }
}

// On the block's top/front blend the walls meet at 90 degrees all along:
// user relative positions out of range are refused, the others accepted,
// and no washout is found; the block stays as it was.
class BlockWashout : public washouttest::BlockBlend {
 protected:
  void SetUp() override {
    BlockBlend::SetUp();
    ASSERT_EQ(CreateWashoutInterCurves({block.face("top")}, {block.face("front")}, chains, 1e-6), 0);
  }
  void TearDown() override {
    FreeWashoutInterCurveList(chains);
    chains.clear();
    BlockBlend::TearDown();
  }
  AfbWashoutICurveList chains;
  AfbWashoutOption option;
};

TEST_F(BlockWashout, UserPositionsOutOfRangeAreRefused) {
  const std::string before = fixtures::dump_all();
  const struct {
    double r0, r1;
    int code;
  } cases[] = {{-1.5, 1, 4015001}, {0, 2.0000001, 4015001}, {2, 0, 0}, {-1, 0, 0}, {2.5, 0.5, 4015001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r0 << ", " << c.r1);
    option.SetCreateWashout(AfbWashoutOption::Given);
    option.SetIsRelativeInput(true);
    const double r[2] = {c.r0, c.r1};
    option.SetWashoutRelativePositions(r);
    AfbWashoutLocator locator(&walls, &option, &orientation, &tolerance, &chains);
    EXPECT_EQ(locator.Locate(analyzer.get(), true), c.code);
    EXPECT_EQ(locator.GetWashoutSpine(), 0);
    EXPECT_EQ(option.GetCreateWashout(), AfbWashoutOption::Given) << "the type is put back";
  }
  for (auto type : {AfbWashoutOption::NoWashout, AfbWashoutOption::Found}) {
    option.SetCreateWashout(type);
    AfbWashoutLocator locator(&walls, &option, &orientation, &tolerance, &chains);
    EXPECT_EQ(locator.Locate(analyzer.get(), false), 0);
    EXPECT_EQ(locator.Locate(nullptr, false), 0);
    EXPECT_EQ(locator.GetWashoutSpine(), 0) << "no tangency along the block's edge";
  }
  EXPECT_EQ(fixtures::dump_all(), before);
}

// The one blend face's free edges split into a start and an end group; the
// end cross section at either end is the quarter arc 7.071 mm across, and
// none is found for a point in the middle.
TEST_F(BlockWashout, TheBlendEndsAreItsQuarterArcs) {
  option.SetCreateWashout(AfbWashoutOption::Found);
  AfbWashoutLocator locator(&walls, &option, &orientation, &tolerance, &chains);
  const AfbWashoutLocatorProbe probe{locator};
  std::vector<int> groups[2];
  probe.EndEdges(*analyzer, groups);
  ASSERT_FALSE(groups[0].empty());
  ASSERT_FALSE(groups[1].empty());
  for (int end = 0; end < 2; ++end) {
    SCOPED_TRACE(end);
    std::vector<int> edges;
    double width = 0;
    // A point of the end arc's own group.
    int curve = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s i{};
    logical sense = true;
    int kind = 0;
    ASSERT_EQ(VX_EDGE_ask_geometry(groups[end][0], true, &curve, &kind, ends, &i, &sense), 0);
    ScratchEntity arc(probe.EndCurve(*analyzer, ends[0], end == 0, edges, width));
    ASSERT_TRUE(arc);
    EXPECT_EQ(edges, groups[end]);
    EXPECT_NEAR(width, 0.005 * std::sqrt(2.0), 1e-7);
  }
  std::vector<int> edges;
  double width = 0;
  EXPECT_EQ(probe.EndCurve(*analyzer, {0.05, 0.0015, 0.0385}, true, edges, width), 0) << "mid-blend";
}

}  // namespace
}  // namespace washoutlocatortest
