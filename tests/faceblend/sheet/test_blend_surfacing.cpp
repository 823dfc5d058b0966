// Sections, the chain of parameterized blend surfaces and their surfacing:
// closed forms, knot vectors and the block blend's fitted surface against
// the exact quarter cylinder.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_blend_segmentation.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "splinework/blend_patch.h"
#include "splinework/curve_searches.h"
#include "numerics/dgeom.h"
#include "splinework/knot_vector.h"
#include "splinework/sections.h"
#include "splinework/vx_curves.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlMath;

// A quarter circle of radius r in the plane z = 0 from (r, 0) to (0, r), as
// a rational kernel B-curve.
int QuarterCircle(double r) {
  // The x, y and z of each vertex are already multiplied by its weight, the fourth number. The
  // middle vertex is the corner (r, r) times cos 45° = 0.7071, so for r = 8 it is stored as
  // (5.657, 5.657, 0, 0.7071). An unweighted corner here would bend the curve off the circle.
  double vertices[12] = {r, 0, 0, 1, r * M_SQRT1_2, r * M_SQRT1_2, 0, M_SQRT1_2, 0, r, 0, 1};
  int mult[2] = {3, 3};
  // Multiplicity 3 at both ends clamps a degree 2 curve to its first and last vertex. The count
  // has to fit: 3 + 3 = 6 knots for 3 vertices + degree 2 + 1.
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{2, 3, 4, true, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int curve = 0;
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
  // the tag is still returned.
  EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
  return curve;
}

// Both directions are given in the sense of travel from the first end to the second. At the far
// end of a quarter circle that is (-1, 0), pointing onward and not back along the curve.
CurvePointGeomInfo End(double x, double y, double dx, double dy, int order) {
  CurvePointGeomInfo e;
  e.m_point[0] = x;
  e.m_point[1] = y;
  e.m_direction[0] = dx;
  e.m_direction[1] = dy;
  e.m_orderOfContact = order;
  return e;
}

TEST(AfbSections, SymmetricConicRadiusAndRho) {
  Vorn::ScratchEntity circle(QuarterCircle(8));
  EXPECT_NEAR(AfbSectionCurveCenterRadius::CalculateCenterRadiusBySymConic(circle.get()), 8.0, 1e-9);
  // Parallel end tangents: unbounded.
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0};
  // The end tangents of a straight line never meet in a corner, so no symmetric conic has a finite
  // radius here. The answer is a fixed large number rather than infinity, which is why it is
  // compared exactly.
  Vorn::ScratchEntity line(AfbHelper::CreateLineBCurve(p0, p1, 3));
  EXPECT_EQ(AfbSectionCurveCenterRadius::CalculateCenterRadiusBySymConic(line.get()), 1e19);
  // Rho 0.5 of type 0 between the ends of a quarter circle of radius 10 is
  // rho sqrt(2) - 1 of that circle: the shoulder curvature 1/10.
  const CurvePointGeomInfo a = End(10, 0, 0, 1, 1), b = End(0, 10, -1, 0, 1);
  // Rho places the shoulder between the chord's middle and the corner of the tangents. Measured
  // from the centre of the radius 10 circle these lie at 7.071 and 14.142 and the arc at 10, so
  // rho is 2.929 / 7.071 = 0.4142, or sqrt(2) - 1.
  AfbRhoSectionGenerator type0(4, false, false, 0.5), type1(4, false, true, M_SQRT2 - 1);
  EXPECT_NEAR(type0.ShoulderCurvature(a, b, 0), 0.1, 1e-12);
  EXPECT_NEAR(type1.ShoulderCurvature(a, b, 0), 0.1, 1e-12);
  // At rho 0 the conic would collapse onto its chord and have curvature 0, so a strictly positive
  // result proves the lower limit is applied. With rho 1e-4 between these ends the curvature comes
  // to about 1.4e-5.
  AfbRhoSectionGenerator clamped(4, false, true, 0.0);
  EXPECT_GT(clamped.ShoulderCurvature(a, b, 0), 0.0);  // rho 0 is taken as 1e-4
}

// Arc sections are the circle between symmetric ends: exactly when
// rational, within a small fraction of the radius when fitted.
TEST(AfbSections, ArcsAndConicsThroughTheEnds) {
  const CurvePointGeomInfo a = End(5, 0, 0, 1, 1), b = End(0, 5, -1, 0, 1);
  for (bool rational : {true, false}) {
    // The second argument is the order, one more than the degree: 6 gives the degree 5 checked
    // below for the rational and the fitted form alike.
    ArcSection arc(rational, 6);
    std::unique_ptr<BSplineCurve> curve(arc.MakeSectionCurve(a, b));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getDegree(), 5);
    EXPECT_EQ(curve->isRational(), rational);
    double t0 = 0, t1 = 0;
    curve->GetInterval(t0, t1);
    double worst = 0;
    for (int i = 0; i <= 50; ++i) {
      std::vector<std::vector<double>> out;
      // The first argument is the highest derivative wanted and out[0] is the point itself. The 51
      // samples include both ends of the interval, so the end conditions are covered as well as
      // the inside.
      ASSERT_TRUE(curve->evaluate(0, t0 + (t1 - t0) * i / 50, 0, out));
      worst = std::max(worst, std::fabs(std::hypot(out[0][0], out[0][1]) - 5));
    }
    // The rational form may differ from the circle by rounding alone. The fitted one is allowed 5
    // * 2e-6 = 1e-5, a bound that grows with the radius.
    EXPECT_LT(worst, rational ? 1e-12 : 5 * 2e-6) << rational;  // a quintic within 2e-6 of the radius
  }
  // The conic of shoulder curvature 1/5 between these ends is the same arc.
  EXPECT_NEAR(ConicalSection::WeightForShoulderCurvature(a, b, 0.2), M_SQRT1_2, 1e-12);
}

// The searches over curves: a Gaussian solve, two kernel lines joined, the
// nearest point on a circle, the point a chord away, and a circle's
// curvature as a curve point.
TEST(AfbCurveSearches, SolvesJoinsAndFinds) {
  GeneralMatrix m(2, 2);
  // By Cramer's rule the determinant is 2 * 3 - 1 * 1 = 5, so x = (3 * 3 - 1 * 5) / 5 = 0.8 and y
  // = (2 * 5 - 1 * 3) / 5 = 1.4.
  m(0, 0) = 2, m(0, 1) = 1, m(1, 0) = 1, m(1, 1) = 3;
  std::vector<double> x;
  ASSERT_TRUE(m.GaussSolve({3, 5}, x));
  EXPECT_NEAR(x[0], 0.8, 1e-12);
  EXPECT_NEAR(x[1], 1.4, 1e-12);
  // A matrix that is not square has no unique solution and is refused by the return value, not by
  // an exception.
  EXPECT_FALSE(GeneralMatrix(2, 3).GaussSolve({1, 2}, x));
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {2, 4, 0};
  Vorn::ScratchEntity first(AfbHelper::CreateLineBCurve(a, b, 3)), second(AfbHelper::CreateLineBCurve(b, c, 3));
  // Each curve takes one unit of the joined parameter whatever its length. Parameter 1.5 is
  // therefore halfway along the second line, at y = 2, although that line is twice as long as the
  // first.
  const VxConnectedCurves joined({first.get(), second.get()});
  std::vector<std::vector<double>> out;
  ASSERT_TRUE(joined.evaluate(1, 1.5, 0, out));
  EXPECT_NEAR(out[0][1], 2.0, 1e-12);
  EXPECT_NEAR(out[1][1], 4.0, 1e-12);  // the second line's speed over its unit of the joined parameter
  ChordLengthFinder chord(&joined);
  double t = 0;
  // The search starts at parameter 0 and looks for a point at distance 1. The first line is 2 long
  // over one unit of parameter, so the answer is 0.5.
  ASSERT_TRUE(chord.QuickSearching(0.0, 1.0, t));
  EXPECT_NEAR(t, 0.5, 1e-9);
  Vorn::ScratchEntity circle(QuarterCircle(8));
  const VxCurve arc(circle.get());
  // The point lies above the arc's diagonal, so its nearest point is inside the arc and not at an
  // end. In the plane the gap is 28.284 - 8 = 20.284; with the height of 3 the distance is about
  // 20.505.
  const double p[3] = {20, 20, 3};
  double distance = 0;
  ASSERT_TRUE(CrvClosestPntRefiner(&arc).QuickSearching(p, t, &distance));
  EXPECT_NEAR(distance, std::sqrt(std::pow(20 * M_SQRT2 - 8, 2) + 9), 1e-9);
  DG2CrvPnt point;
  // Curvature is the length of the cross product of the first and second derivative over the cube
  // of the first one's length: 64 / 512 = 0.125, the inverse of the radius 8.
  point.SetDG2CrvDers(Vorn::Math::Point3{8, 0, 0}, Vorn::Math::Vector3{0, 8, 0}, Vorn::Math::Vector3{-8, 0, 0});
  EXPECT_NEAR(point.GetCurvature(), 0.125, 1e-12);
  std::vector<ICurveContactConstraint*> ends;
  // The constraints are allocated by the call and belong to the caller, hence the loop that
  // deletes them.
  CreateCurveEndpointConstraints(&arc, 1, ends);
  EXPECT_FALSE(ends.empty());
  for (ICurveContactConstraint* e : ends) delete e;
}

// A chain of fake surfaces of the given lengths and connector continuities
// (closed when asked); the chain is deleted with the holder.
class FakeSurface : public IParameterizedBlendSurface {
 public:
  FakeSurface(double length, double r0, double r1) : m_length(length), m_range{r0, r1} {}
  void GetParameterRange(double range[2]) const override {
    range[0] = m_range[0];
    range[1] = m_range[1];
  }
  // No section is on offer, so these fakes suit code that works from lengths, parameter ranges and
  // connectors alone.
  CrossSectionGeoInfo* GetCrossSection(double) const override { return nullptr; }
  // The same length is reported for both sides, so a test cannot tell from it which holding line
  // was asked for.
  double AskTangentHoldlineLength(Side) const override { return m_length; }

 private:
  double m_length;
  double m_range[2];
};

// Surfaces and connectors are allocated one by one and released together through the first
// surface. The vector is for looking them up, and it must not be empty because the destructor
// reads its front.
struct Chain {
  std::vector<FakeSurface*> surfaces;
  Chain(const std::vector<double>& lengths, const std::vector<int>& continuity, bool closed) {
    for (double l : lengths) surfaces.push_back(new FakeSurface(l, 0, 1));
    for (size_t i = 0; i < continuity.size(); ++i) {
      auto* c = new IBlendSurfaceConnector(IBlendSurfaceConnector::ConnectorContinuity(continuity[i]));
      FakeSurface* pre = surfaces[i];
      // The remainder wraps the last surface round to the first: with three surfaces, connector 2
      // leads from surface 2 to surface 0. A closed chain thus takes as many connectors as
      // surfaces, an open one takes one fewer.
      FakeSurface* next = surfaces[(i + 1) % surfaces.size()];
      if (i + 1 == surfaces.size() && !closed) break;
      c->SetPreSurface(pre);
      c->SetNextSurface(next);
      // Connector and surfaces point at each other, so the chain can be walked in either
      // direction. Setting just one side would leave a chain that ends early when followed the
      // other way.
      pre->SetNextConnector(c);
      next->SetPreConnector(c);
    }
  }
  ~Chain() { DeleteBlendSurfaceChain(surfaces.front()); }
};

TEST(AfbLoftKnots, OpenClosedSmoothAndPeriodic) {
  // A vector that is not periodic has a single span: order zeros, then order ones. A periodic one
  // adds order - 2 evenly spaced inner knots, so order 4 gives 1/3 and 2/3, 10 knots in total, and
  // order 6 gives 0.2 to 0.8, 16 in total.
  const struct {
    int order;
    std::vector<int> continuity;
    // A closed chain becomes periodic by itself when its connectors are smooth; a connector of
    // continuity 0 prevents that. The periodic flag forces it in either case, even for the open
    // chain in the fifth row.
    bool closed, periodic;
    std::vector<double> knots;
    // This is order - 2 for a periodic vector, so 2 for order 4 and 4 for order 6, and -1 for one
    // that is not periodic.
    int periodicity;
  } rows[] = {
      {4, {1, 1}, false, false, {0, 0, 0, 0, 1, 1, 1, 1}, -1},
      {4, {1, 1, 1}, true, false, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}, 2},
      {4, {1, 0, 1}, true, false, {0, 0, 0, 0, 1, 1, 1, 1}, -1},
      {4, {1, 0, 1}, true, true, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}, 2},
      {6, {1, 1}, false, true, {0, 0, 0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1, 1, 1}, 4},
      {6, {2, 2, 2}, true, false, {0, 0, 0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1, 1, 1}, 4},
      {6, {1, 1}, false, false, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.order << " closed " << row.closed << " periodic " << row.periodic);
    Chain chain({1, 1, 1}, row.continuity, row.closed);
    bool closed = false, smooth = false;
    CheckBlendSurfaceChain(chain.surfaces.front(), &closed, &smooth);
    EXPECT_EQ(closed, row.closed);
    KnotVector knots;
    CreateLoftKnotVector(row.order, chain.surfaces.front(), row.periodic, knots);
    EXPECT_EQ(knots.getDegree(), row.order - 1);
    EXPECT_EQ(knots.getPeriodicity(), row.periodicity);
    // The sizes must agree before the loop below, which indexes both vectors up to the expected
    // size.
    ASSERT_EQ(knots.getKnots().size(), row.knots.size());
    for (size_t i = 0; i < row.knots.size(); ++i) EXPECT_NEAR(knots.getKnots()[i], row.knots[i], 1e-15);
  }
}

TEST(AfbReparameterization, IntervalsByLengthAndBack) {
  // Each surface gets a share of the new interval in proportion to its holding line length.
  // Lengths 1 and 3 divide [0, 1] at 1 / 4 = 0.25.
  Chain chain({1, 3}, {1}, false);
  BlendSurfaceReparamUnion map;
  std::vector<const IParameterizedBlendSurface*> run(chain.surfaces.begin(), chain.surfaces.end());
  ASSERT_EQ(map.BuildReparameterizationMap(run, 0, 1), 0);
  double a[2], b[2];
  ASSERT_TRUE(map.GetInterval(run[0], a));
  ASSERT_TRUE(map.GetInterval(run[1], b));
  EXPECT_DOUBLE_EQ(a[0], 0);
  EXPECT_DOUBLE_EQ(a[1], 0.25);
  EXPECT_DOUBLE_EQ(b[0], 0.25);
  EXPECT_DOUBLE_EQ(b[1], 1.0);
  const IParameterizedBlendSurface* s = nullptr;
  double t = -1;
  // The second surface covers [0.25, 1], so 0.625 maps back to (0.625 - 0.25) / 0.75 = 0.5 in its
  // own range [0, 1].
  map.MapNewToOriginal(0.625, &s, &t);
  EXPECT_EQ(s, run[1]);
  EXPECT_DOUBLE_EQ(t, 0.5);
  map.MapNewToOriginal(1.0, &s, &t);  // x1 belongs to no half-open interval
  EXPECT_EQ(s, run[1]);
  EXPECT_DOUBLE_EQ(t, 1.0);
  double x = -1;
  // The way back for the first surface: half of its range is half of [0, 0.25], which is 0.125.
  map.MapOriginalToNew(run[0], 0.5, &x);
  EXPECT_DOUBLE_EQ(x, 0.125);
  // An empty run and, below, an interval of no width are both refused, since neither leaves a
  // length to divide by.
  EXPECT_EQ(map.BuildReparameterizationMap({}, 0, 1), 4015001);
  EXPECT_EQ(map.BuildReparameterizationMap(run, 0, 0), 4015001);
  // The runs of a chain with a break at its connector.
  EXPECT_EQ(ParameterizedBlendFaceSurfacer::AskBlendSurfaces(run[0]).size(), 2u);
  // A run goes on across a connector while the surfaces join smoothly. Lowering this one to Meet
  // cuts the chain there, so the run from the first surface holds that surface alone.
  run[0]->GetNextConnector()->SetContinuity(IBlendSurfaceConnector::Meet);
  EXPECT_EQ(ParameterizedBlendFaceSurfacer::AskBlendSurfaces(run[0]).size(), 1u);
  ParameterizedBlendSurfacer surfacer;
  AfbPatchMap patches;
  EXPECT_EQ(surfacer.PerformSurfacing(nullptr, {}, KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}), patches), 4015001);
  EXPECT_TRUE(patches.empty());
}

TEST(AfbReparameterization, LoftingParameterInterpolation) {
  const LoftingParameterizationMap map{{0.0, 0.0}, {0.5, 0.4}, {1.0, 1.0}};
  // Between two pairs the map is linear: 0.75 is halfway from 0.5 to 1.0 and gives 0.4 + 0.3 =
  // 0.7. Beyond the last pair the input comes back as it is: 1.5 stays 1.5, where extending the
  // last slope of 1.2 would give 1.6.
  const double rows[][2] = {{0.25, 0.2}, {0.75, 0.7}, {1.0, 1.0}, {1.5, 1.5}, {0.0, 0.0}};
  for (const auto& row : rows) EXPECT_NEAR(InterpolateLoftingParameter(map, row[0]), row[1], 1e-15) << row[0];
}

// Segments of a sheet of fake faces whose holding lines are straight
// B-curves of the given lengths, by rule.
class AfbSegments : public fixtures::MillimetrePart {
 protected:
  struct Face {
    double left, right;
    int leftWall;
  };
  std::vector<std::vector<int>> Group(int type, double minimum, const std::vector<Face>& faces) {
    AfbFaceBlendSheet sheet;
    AfbWalls walls;
    AfbTangentLine line;
    AfbTrimAndSewOptions trim;
    AfbTolerance tolerance;
    AfbCrossSection section;
    AfbContinuity continuity;
    AfbFaceBlendSheetAnalyzer analyzer(&walls, &line, &trim, &tolerance, &section, &continuity, &sheet);
    std::vector<int> tags;
    for (size_t i = 0; i < faces.size(); ++i) {
      // The tags are made up and name no kernel faces. The grouping has to work from the topology
      // records alone; the holding lines are the real kernel curves.
      const int tag = 101 + int(i);
      tags.push_back(tag);
      sheet.AddFace(tag);
      auto* record = new AfbBlendFaceTopology;
      for (int side = 0; side < 2; ++side) {
        const double a[3] = {0, 0, 0}, b[3] = {side == 0 ? faces[i].left : faces[i].right, 0, 0};
        // A length of 0 stands for a side without a holding line. No curve is made, and the
        // placeholder 0 is cleared so that the record gets an empty list and not a null tag.
        std::vector<int> lines{b[0] > 0 ? held.add(AfbHelper::CreateLineBCurve(a, b, 3)) : 0};
        if (!lines[0]) lines.clear();
        if (side == 0)
          record->SetLeftTangentHoldingLines(lines);
        else
          record->SetRightTangentHoldingLines(lines);
      }
      record->SetLeftWallFace(faces[i].leftWall);
      analyzer.SetBlendFaceTopology(tag, record);
    }
    AfbBlendSegmentation segmentation;
    segmentation.SetSegmentationType(type);
    segmentation.SetMinimumEdgeLength(minimum);
    segmentation.SetDistanceTolerance(kD);
    std::vector<std::vector<int>> groups;
    segmentation.GroupFacesBySegmentation(analyzer, tags, groups);
    for (auto& g : groups)
      for (int& f : g) f -= 100;  // faces by their place, from 1
    return groups;
  }
  void TearDown() override {
    // Fixture members are destroyed after TearDown has finished, so without this line the curves
    // would be deleted after the base class had done its own cleanup.
    held.clear();
    fixtures::MillimetrePart::TearDown();
  }
  static constexpr double kD = 1e-3;
  Vorn::ScratchEntities held;
};

TEST_F(AfbSegments, RulesAndSlivers) {
  using Groups = std::vector<std::vector<int>>;
  // The two small faces differ on the right side only: 1.9 times the tolerance still counts as a
  // sliver, 2 times no longer does.
  const Face a{0.01, 0.01, 1}, sliver{0.9 * kD, 1.9 * kD, 1}, notSliver{0.9 * kD, 2 * kD, 1};
  // Type 0 makes a segment of every face, except that a sliver joins the segment before it.
  EXPECT_EQ(Group(0, 0, {a, sliver, a}), (Groups{{1, 2}, {3}}));
  EXPECT_EQ(Group(0, 0, {a, notSliver, a}), (Groups{{1}, {2}, {3}}));
  // Left walls 1, 1, 2; a sliver on a third wall still starts its own.
  EXPECT_EQ(Group(1, 0, {a, a, Face{0.01, 0.01, 2}}), (Groups{{1, 2}, {3}}));
  EXPECT_EQ(Group(1, 0, {a, Face{0.9 * kD, 1.9 * kD, 3}, a}), (Groups{{1}, {2}, {3}}));
  EXPECT_EQ(Group(2, 0, {a, a, a}), (Groups{{1, 2, 3}}));  // no right walls set: all equal
  // By length: a minimum above every holding line keeps one segment; a
  // short last face joins the one before.
  EXPECT_EQ(Group(3, 1.0, {a, a, a}), (Groups{{1, 2, 3}}));
  // The first face reaches the minimum with 0.02 and closes its segment, and the second opens the
  // next. The last, at 0.005, is below 0.015 and is too short to stand alone.
  EXPECT_EQ(Group(3, 0.015, {Face{0.02, 0.02, 1}, Face{0.02, 0.02, 1}, Face{0.005, 0.005, 1}}),
            (Groups{{1}, {2, 3}}));
}

// A portion of a surface is the same surface over the smaller box.
TEST(AfbSegmentsPortion, APortionAgreesWithItsSurface) {
  // The outer index runs along v, the inner along u. The height 0.1 * iu * iv * iv treats the two
  // differently, so a portion with u and v exchanged would not match.
  ControlPolyhedron::Grid grid;
  for (int iv = 0; iv < 4; ++iv) {
    grid.emplace_back();
    for (int iu = 0; iu < 4; ++iu) grid.back().push_back({double(iu), double(iv), 0.1 * iu * iv * iv});
  }
  const BSplineSurface surface(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}), KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}),
                               ControlPolyhedron(grid));
  const double u[2] = {0.25, 0.75}, v[2] = {0.2, 0.6};
  std::unique_ptr<BSplineSurface> piece(surface.ExtractPortion(u, v));
  ASSERT_NE(piece, nullptr);
  double pu[2], pv[2];
  ASSERT_TRUE(piece->AskUvBox(pu, pv));
  // The piece keeps the parameters of the whole surface and is not rescaled to [0, 1]. That is
  // what allows both to be evaluated at the same s and t below.
  EXPECT_DOUBLE_EQ(pu[0], 0.25);
  EXPECT_DOUBLE_EQ(pv[1], 0.6);
  for (double s : {0.25, 0.4, 0.75})
    for (double t : {0.2, 0.33, 0.6}) {
      std::vector<double> a, b;
      ASSERT_TRUE(surface.Eval(s, t, {0}, {0}, a, nullptr));
      ASSERT_TRUE(piece->Eval(s, t, {0}, {0}, b, nullptr));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[size_t(k)], b[size_t(k)], 1e-12);
    }
  // A box without width in one direction gives null and not a degenerate surface.
  const double empty[2] = {0.5, 0.5};
  EXPECT_EQ(surface.ExtractPortion(empty, v), nullptr);
}

// The block blend of radius 5: the analysed sheet's chain, surfaced into
// one run, every fitted point within G0 of the quarter cylinder about
// (x, 5, 35).
class AfbBlockSurfacing : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    walls.SetLeftWalls({block.face("top")});
    walls.SetRightWalls({block.face("front")});
    // Face normals of a solid point outwards. Reversed, they point into the block, where the
    // blend's axis lies at y = 0.005 and z = 0.035, 5 mm inside both walls.
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    // Kernel lengths are in metres, so the radius of 5 mm is 0.005, while make_block takes
    // millimetres.
    line.AskLaw()->SetConstant(true, 0.005);
    tolerance.SetG0Tol(1e-6);
    tolerance.SetG1Tol(0.01);
    continuity.SetLeftContinuity(1);
    continuity.SetRightContinuity(1);
  }
  void TearDown() override {
    held.clear();
    fixtures::MillimetrePart::TearDown();
  }
  fixtures::KernelBody block;
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  Vorn::ScratchEntities held;
};

TEST_F(AfbBlockSurfacing, TheFittedSurfaceIsTheQuarterCylinder) {
  AfbFaceBlendSheetFactory factory;
  factory.SetWalls(&walls);
  factory.SetSectionOrientation(&orientation);
  factory.SetTangentLine(&line);
  factory.SetTrimAndSewOptions(&trim);
  factory.SetCrossSection(&section);
  factory.SetTolerance(&tolerance);
  int error = -1;
  std::unique_ptr<IAfbBlendSheet> sheet(factory.Create(&error));
  ASSERT_EQ(error, 0);
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  // The sheet's body is looked up through one of its faces and held, so that TearDown deletes it
  // even when a later ASSERT ends the test.
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(faces[0], &body), 0);
  held.add(body);
  AfbFaceBlendSheetAnalyzer analyzer(&walls, &line, &trim, &tolerance, &section, &continuity, sheet.get());
  ASSERT_EQ(analyzer.Create(), 0);
  // Order 6 and not rational: the sections are fitted quintics, so the surface can come close to
  // the cylinder but is not expected to equal it.
  AfbSectionGenerator generator(6, false, AfbSectionGenerator::Arc);
  AfbAccProceduralCreator creator(&analyzer);
  AfbAcceleratedProceduralSurf* first = nullptr;
  AfbConstraintMap constraints;
  ASSERT_EQ(creator.Create(&walls, &tolerance, &continuity, &trim, &generator, first, constraints), 0);
  ASSERT_NE(first, nullptr);
  // The blended edge is a single straight one, so the chain has one surface and no connector. Both
  // holding lines run the block's full 100 mm.
  EXPECT_EQ(first->GetNextConnector(), nullptr);
  EXPECT_NEAR(first->AskTangentHoldlineLength(IParameterizedBlendSurface::Left), 0.1, 1e-9);
  EXPECT_NEAR(first->AskTangentHoldlineLength(IParameterizedBlendSurface::Right), 0.1, 1e-9);
  ASSERT_EQ(constraints[first].size(), 4u);  // the free ends, on both sides
  KnotVector loft;
  CreateLoftKnotVector(6, first, analyzer.IsPeriodic(), loft);
  ParameterizedBlendSurfacer surfacer;
  AfbPatchMap patches;
  EXPECT_EQ(surfacer.PerformSurfacing(first, constraints, loft, patches), 0);
  ASSERT_EQ(patches.size(), 1u);
  const BSplineSurface* fitted = patches.begin()->second->GetSurface();
  double u[2], v[2];
  ASSERT_TRUE(fitted->AskUvBox(u, v));
  double worst = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 20; ++j) {
      std::vector<double> p;
      ASSERT_TRUE(fitted->Eval(u[0] + (u[1] - u[0]) * i / 10, v[0] + (v[1] - v[0]) * j / 20, {0}, {0}, p, nullptr));
      // The cylinder's axis runs along x, so the distance to it is taken from y and z alone;
      // subtracting the radius 0.005 leaves the error.
      worst = std::max(worst, std::fabs(std::hypot(p[1] - 0.005, p[2] - 0.035) - 0.005));
    }
  EXPECT_LT(worst, 1e-6);
  // Its centre line runs the block's length at the middle of the sections.
  std::vector<BSplineCurve*> lines;
  CreateBlendCenterlines(patches, lines, 1e-6);
  ASSERT_EQ(lines.size(), 1u);
  double t0 = 0, t1 = 0;
  lines[0]->GetInterval(t0, t1);
  std::vector<std::vector<double>> a, b;
  ASSERT_TRUE(lines[0]->evaluate(0, t0, 0, a));
  ASSERT_TRUE(lines[0]->evaluate(0, t1, 0, b));
  // The absolute value is taken because the direction in which the centre line runs is not part of
  // what is tested.
  EXPECT_NEAR(std::fabs(b[0][0] - a[0][0]), 0.1, 1e-6);
  delete lines[0];
  // One face: the segmentation hands out a copy, never the fitted surface.
  AfbBlendSegmentation segmentation;
  std::map<int, BSplineSurface*> surfaces;
  segmentation.PerformSegmentation(analyzer, patches, surfaces);
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_NE(surfaces.begin()->second, fitted);
  delete surfaces.begin()->second;
  // A patch does not release its surface, so the surface goes first, while the patch can still be
  // asked for it. The pointer in fitted is dead from here on.
  for (auto& [s, patch] : patches) {
    delete patch->GetSurface();
    delete patch;
  }
  for (auto& [s, list] : constraints)
    for (ICSSConstraint* c : list) delete c;
  DeleteBlendSurfaceChain(first);
}

}  // namespace
