// Holding lines and miters of hand-made blend sheets: planar strips between
// the top (left) and front (right) faces of the 100 x 60 x 40 mm block, on
// the plane z = y + 35, with notches, a collapsed side, a side off its wall
// and an uneven miter; the curvature ends of the advanced conic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_procedural_surface.h"
#include "surfaces/math/css_constraints.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "splinework/sections.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlMath;
using Vorn::Math::Vector3;

VX_VECTOR_s PointAt(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

// Curvature of a fitted section at a parameter.
double CurvatureAt(const BSplineCurve& curve, double t, int side) {
  std::vector<std::vector<double>> d;
  if (!curve.evaluate(2, t, side, d)) return -1;
  const Vector3 d1{d[1][0], d[1][1], d[1][2]}, d2{d[2][0], d[2][1], d[2][2]};
  const double l = Vorn::Math::length(d1);
  return Vorn::Math::length(Vorn::Math::cross(d1, d2)) / (l * l * l);
}

CurvePointGeomInfo SectionEnd(double x, double y, double dx, double dy, int order, double curvature) {
  CurvePointGeomInfo e;
  e.m_point[0] = x;
  e.m_point[1] = y;
  e.m_direction[0] = dx;
  e.m_direction[1] = dy;
  e.m_orderOfContact = order;
  e.m_curvature = curvature;
  return e;
}

// Curvature ends are met exactly and the ends and directions are kept; a
// tangent end keeps the conic's own shape there.
TEST(AfbSections, TheAdvancedConicMeetsItsEndCurvatures) {
  const struct {
    int order0, order1;
    double k0, k1;
  } rows[] = {{2, 2, 0.1, 0.1}, {2, 2, 0.0, 0.0}, {2, 3, 0.05, 0.2}, {1, 2, 0.0, 0.3}, {2, 1, 0.02, 0.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.order0 << " " << row.order1 << " " << row.k0 << " " << row.k1);
    const CurvePointGeomInfo a = SectionEnd(10, 0, 0, 1, row.order0, row.k0);
    const CurvePointGeomInfo b = SectionEnd(0, 10, -1, 0, row.order1, row.k1);
    AdvancedConicalSection conic(true, 6);
    conic.SetShoulderCurvature(0.1);
    std::unique_ptr<BSplineCurve> curve(conic.MakeSectionCurve(a, b));
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->isRational());
    EXPECT_EQ(curve->getDegree(), 5);
    double t0 = 0, t1 = 0;
    curve->GetInterval(t0, t1);
    if (row.order0 >= 2) { EXPECT_NEAR(CurvatureAt(*curve, t0, 0), row.k0, 1e-8); }
    if (row.order1 >= 2) { EXPECT_NEAR(CurvatureAt(*curve, t1, 1), row.k1, 1e-8); }
    std::vector<std::vector<double>> d;
    ASSERT_TRUE(curve->evaluate(1, t0, 0, d));
    EXPECT_NEAR(d[0][0], 10, 1e-12);
    EXPECT_NEAR(d[1][0] / std::hypot(d[1][0], d[1][1]), 0, 1e-12);
    ASSERT_TRUE(curve->evaluate(1, t1, 1, d));
    EXPECT_NEAR(d[0][1], 10, 1e-12);
    EXPECT_NEAR(d[1][1] / std::hypot(d[1][0], d[1][1]), 0, 1e-12);
    // The circle's own curvature at both ends keeps the circle.
    if (row.k0 == 0.1 && row.k1 == 0.1) {
      double worst = 0;
      for (int i = 0; i <= 40; ++i) {
        ASSERT_TRUE(curve->evaluate(0, t0 + (t1 - t0) * i / 40, 0, d));
        worst = std::max(worst, std::fabs(std::hypot(d[0][0], d[0][1]) - 10));
      }
      EXPECT_LT(worst, 1e-4);
    }
  }
}

// A law's centre radius is its value at its start, whatever the section;
// the law's arrays stay the caller's and its curve goes with the object.
TEST(AfbSections, ALawCentreRadiusIsItsStartValue) {
  double vertices[3] = {3, 4, 6}, knots[3] = {0, 0.5, 1};
  int multiplicities[3] = {2, 1, 2};
  VX_LAW_sf_s law{1, 3, 1, 0, vertices, 3, multiplicities, knots, VX_knot_unset_c, false, false};
  {
    AfbLawCenterRadius radius(law, 0);
    EXPECT_DOUBLE_EQ(radius.GetCenterRadius(0), 3.0);
    EXPECT_DOUBLE_EQ(radius.GetCenterRadius(12345), 3.0);
  }
  EXPECT_EQ(vertices[2], 6.0);
}

// The rate of curvature along the curve's direction at a parameter.
double CurvatureRateAt(const BSplineCurve& curve, double t, int side) {
  std::vector<std::vector<double>> d;
  if (!curve.evaluate(3, t, side, d)) return 1e9;
  const Vector3 d1{d[1][0], d[1][1], d[1][2]}, d2{d[2][0], d[2][1], d[2][2]}, d3{d[3][0], d[3][1], d[3][2]};
  const Vector3 b = Vorn::Math::cross(d1, d2);
  const double l = Vorn::Math::length(d1), lb = Vorn::Math::length(b);
  const double kappa = lb / (l * l * l);
  const double dkdt = Vorn::Math::dot(Vorn::Math::cross(d1, d3), b) / (lb * l * l * l) -
                      3 * kappa * Vorn::Math::dot(d1, d2) / (l * l);
  return dkdt / l;
}

// Ends asking for the rate of curvature too (degree 7) get it, with the
// curvature; on a degree too low for both, the rate gives way to the
// curvature alone.
TEST(AfbSections, TheAdvancedConicMeetsItsCurvatureRates) {
  const struct {
    int order;
    double k0, r0, k1, r1;
    bool rates;
  } rows[] = {{8, 0.1, 0.0, 0.1, 0.0, true}, {8, 0.08, 0.004, 0.12, -0.002, true}, {6, 0.08, 0.004, 0.12, -0.002, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.order << " " << row.k0 << " " << row.r0 << " " << row.k1 << " " << row.r1);
    CurvePointGeomInfo a = SectionEnd(10, 0, 0, 1, 3, row.k0), b = SectionEnd(0, 10, -1, 0, 3, row.k1);
    a.m_curvatureDerivative = row.r0;
    b.m_curvatureDerivative = row.r1;
    AdvancedConicalSection conic(false, row.order);
    conic.SetShoulderCurvature(0.1);
    std::unique_ptr<BSplineCurve> curve(conic.MakeSectionCurve(a, b));
    ASSERT_NE(curve, nullptr);
    double t0 = 0, t1 = 0;
    curve->GetInterval(t0, t1);
    EXPECT_NEAR(CurvatureAt(*curve, t0, 0), row.k0, 1e-8);
    EXPECT_NEAR(CurvatureAt(*curve, t1, 1), row.k1, 1e-8);
    if (row.rates) {
      EXPECT_NEAR(CurvatureRateAt(*curve, t0, 0), row.r0, 1e-7);
      EXPECT_NEAR(CurvatureRateAt(*curve, t1, 1), row.r1, 1e-7);
    }
  }
}

// Strips between the block's top and front faces.
class AfbStripSheet : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    walls.SetLeftWalls({block.face("top")});
    walls.SetRightWalls({block.face("front")});
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    tolerance.SetG0Tol(1e-6);
    tolerance.SetG1Tol(0.01);
    tolerance.SetG2Tol(0.1);
  }
  void TearDown() override {
    held.clear();
    fixtures::MillimetrePart::TearDown();
  }
  // A planar polygon sheet through the points (mm), in the plane of the
  // first three, u along the first edge.
  int Polygon(const std::vector<Vector3>& mm) {
    const double s = fixtures::kMillimetre;
    const Vector3 p0 = mm[0] * s;
    Vector3 x = mm[1] * s - p0;
    x = x * (1.0 / Vorn::Math::length(x));
    Vector3 z = Vorn::Math::cross(x, mm[2] * s - p0);
    z = z * (1.0 / Vorn::Math::length(z));
    const Vector3 y = Vorn::Math::cross(z, x);
    std::vector<VX_VECTOR_s> points;
    for (const Vector3& q : mm) {
      const Vector3 d = q * s - p0;
      points.push_back({Vorn::Math::dot(d, x), Vorn::Math::dot(d, y), 0});
    }
    const VX_AXIS2_sf_s basis{{p0.x, p0.y, p0.z}, {z.x, z.y, z.z}, {x.x, x.y, x.z}};
    int body = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(int(points.size()), points.data(), &basis, &body), 0);
    held.add(body);
    return body;
  }
  static std::vector<int> Faces(int body) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (VX_BODY_ask_faces(body, &n, faces.out()) != 0) return {};
    return std::vector<int>(faces.get(), faces.get() + n);
  }
  static std::vector<int> Edges(int face) {
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (VX_FACE_ask_edges(face, &n, edges.out()) != 0) return {};
    return std::vector<int>(edges.get(), edges.get() + n);
  }
  // The edge of the face between the two points (mm), 0 when none.
  static int EdgeBetween(int face, const Vector3& a, const Vector3& b) {
    for (int edge : Edges(face)) {
      int curve = 0, kind = 0;
      VX_VECTOR_s ends[2]{};
      VX_INTERVAL_s interval{};
      logical sense = true;
      if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense) != 0) continue;
      const auto at = [](const VX_VECTOR_s& p, const Vector3& q) {
        return Vorn::Math::length(Vector3{p.x, p.y, p.z} - q * fixtures::kMillimetre) < 1e-9;
      };
      if ((at(ends[0], a) && at(ends[1], b)) || (at(ends[0], b) && at(ends[1], a))) return edge;
    }
    return 0;
  }
  std::unique_ptr<AfbFaceBlendSheetAnalyzer> Analyzer(AfbFaceBlendSheet& sheet) {
    return std::make_unique<AfbFaceBlendSheetAnalyzer>(&walls, &line, &trim, &tolerance, &section, &continuity,
                                                       &sheet);
  }
  static std::vector<int> Left(const AfbBlendFaceTopology& r) {
    std::vector<int> l;
    r.GetLeftTangentHoldingLines(l);
    return l;
  }
  static std::vector<int> Right(const AfbBlendFaceTopology& r) {
    std::vector<int> l;
    r.GetRightTangentHoldingLines(l);
    return l;
  }
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  fixtures::KernelBody block;
  AfbWalls walls;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  Vorn::ScratchEntities held;
};

// A V-shaped notch in the left holding line joins it, with the iso edge
// past it; the ends of the strip, iso lines across, stay out.
TEST_F(AfbStripSheet, ANotchJoinsItsHoldingLine) {
  const Vector3 top0{0, 5, 40}, n0{50, 5, 40}, n1{51, 4, 39}, n2{52, 5, 40}, top1{100, 5, 40};
  const Vector3 bottom1{100, 0, 35}, bottom0{0, 0, 35};
  const int face = Faces(Polygon({top0, n0, n1, n2, top1, bottom1, bottom0}))[0];
  AfbFaceBlendSheet sheet;
  sheet.AddFace(face);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Sorted(Left(*record)), Sorted({EdgeBetween(face, top0, n0), EdgeBetween(face, n0, n1),
                                           EdgeBetween(face, n1, n2), EdgeBetween(face, n2, top1)}));
  EXPECT_EQ(Right(*record), std::vector<int>{EdgeBetween(face, bottom1, bottom0)});
  EXPECT_EQ(record->GetLeftWallFace(), block.face("top"));
  EXPECT_EQ(record->GetRightWallFace(), block.face("front"));
}

// A side that collapses to a vertex is one zero-length B-curve there, at
// the far end of the face across from the other side; the analyzer owns it
// (the tear-down finds no kernel entity left).
TEST_F(AfbStripSheet, ACollapsedSideIsAPointCurveOfTheAnalyzer) {
  const Vector3 top0{0, 5, 40}, top1{100, 5, 40}, tip{100, 0, 35};
  const int face = Faces(Polygon({top0, top1, tip}))[0];
  AfbFaceBlendSheet sheet;
  sheet.AddFace(face);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Left(*record), std::vector<int>{EdgeBetween(face, top0, top1)});
  const std::vector<int> right = Right(*record);
  ASSERT_EQ(right.size(), 1u);
  int kind = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(right[0], &kind), 0);
  ASSERT_EQ(kind, VX_CLASS_bcurve);
  EXPECT_TRUE(AfbHelper::IsVxCurveDegenerate(right[0], 1e-9));
  VX_INTERVAL_s interval{};
  VX_VECTOR_s p{};
  ASSERT_EQ(VX_CURVE_ask_interval(right[0], &interval), 0);
  ASSERT_EQ(VX_CURVE_eval(right[0], interval.low, 0, &p), 0);
  EXPECT_NEAR(p.x, 0.100, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  EXPECT_NEAR(p.z, 0.035, 1e-12);
  // The holding lines run along u; the right one sits at the box's far v.
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  EXPECT_EQ(record->GetLoftDirection(), AFB_loft_u);
  const double far = std::fabs(box.param[3] - record->GetLeftTangentHoldingLineParm()) >
                             std::fabs(box.param[1] - record->GetLeftTangentHoldingLineParm())
                         ? box.param[3]
                         : box.param[1];
  EXPECT_DOUBLE_EQ(record->GetRightTangentHoldingLineParm(), far);
  EXPECT_NE(record->GetRightTangentHoldingLineParm(), record->GetLeftTangentHoldingLineParm());
}

// A side lying on no right wall is still found: the iso edge at the other
// end of the face's box; it gets no wall face.
TEST_F(AfbStripSheet, ASideOffItsWallIsFoundAcrossTheBox) {
  walls.SetRightWalls({block.face("bottom")});
  const Vector3 top0{0, 5, 40}, top1{100, 5, 40}, bottom1{100, 0, 35}, bottom0{0, 0, 35};
  const int face = Faces(Polygon({top0, top1, bottom1, bottom0}))[0];
  AfbFaceBlendSheet sheet;
  sheet.AddFace(face);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Left(*record), std::vector<int>{EdgeBetween(face, top0, top1)});
  EXPECT_EQ(Right(*record), std::vector<int>{EdgeBetween(face, bottom1, bottom0)});
  EXPECT_EQ(record->GetLeftWallFace(), block.face("top"));
  EXPECT_EQ(record->GetRightWallFace(), 0);
}

// Two strips sewn along x = 50 where the first steps down by a short
// diagonal edge before the junction: an uneven miter whose short edge,
// touching the left holding line, takes slot 0, with its loft parameter at
// x = 48.
TEST_F(AfbStripSheet, AnUnevenMiterIsFoundAndSided) {
  const Vector3 a0{0, 5, 40}, a1{48, 5, 40}, v{50, 4, 39}, w{50, 0, 35}, a4{0, 0, 35};
  const Vector3 b1{100, 4, 39}, b2{100, 0, 35};
  std::vector<int> bodies{Polygon({a0, a1, v, w, a4}), Polygon({v, b1, b2, w})};
  ASSERT_EQ(AfbHelper::KnitWalls(bodies, 1e-7), 0);
  ASSERT_EQ(bodies.size(), 1u);
  held.add(bodies[0]);
  std::vector<int> faces = Faces(bodies[0]);
  ASSERT_EQ(faces.size(), 2u);
  if (Edges(faces[0]).size() != 5) std::swap(faces[0], faces[1]);
  const int first = faces[0];
  const int miter = EdgeBetween(first, v, w), shortEdge = EdgeBetween(first, a1, v);
  ASSERT_NE(miter, 0);
  ASSERT_NE(shortEdge, 0);
  AfbFaceBlendSheet sheet;
  sheet.AddFace(faces[0]);
  sheet.AddFace(faces[1]);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(first);
  ASSERT_NE(record, nullptr);
  const bool atStart = record->GetStartProcedureMiterEdge() == miter;
  ASSERT_TRUE(atStart || record->GetEndProcedureMiterEdge() == miter);
  EXPECT_EQ(atStart ? record->GetStartMiterFlag() : record->GetEndMiterFlag(), AFB_miter_uneven);
  int uneven[2] = {-1, -1};
  if (atStart)
    record->GetStartUnevenMiterEdges(uneven);
  else
    record->GetEndUnevenMiterEdges(uneven);
  EXPECT_EQ(uneven[0], shortEdge);
  EXPECT_EQ(uneven[1], 0);
  double q[4];
  record->GetUnevenMiterParms(q);
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(first, &surface), 0);
  VX_VECTOR_s p{};
  const double loft = q[atStart ? 0 : 2], across = record->GetLeftTangentHoldingLineParm();
  const VX_UV_s uv = record->GetLoftDirection() == AFB_loft_u ? VX_UV_s{loft, across} : VX_UV_s{across, loft};
  ASSERT_EQ(VX_SURF_eval(surface, uv, 0, 0, false, &p), 0);
  EXPECT_NEAR(p.x, 0.048, 1e-9);
  // The other face's iso edges are no uneven miter of the same junction.
  const AfbBlendFaceTopology* second = analyzer->GetBlendFaceTopology(faces[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Right(*second).size(), 1u);
  // The far section of the uneven miter: the miter parameter of the miter
  // edge's end away from the short edge; an edge that does not touch the
  // miter keeps the first.
  AfbBlendFaceTopology parms;
  double m[4] = {1, 2, 3, 4};
  parms.SetMiterParms(m);
  VX_VECTOR_s s{}, e{};
  ASSERT_TRUE(AfbHelper::FindSeedpointsFromVxEdge(miter, s, e));
  const bool endsAwayFromShort = std::fabs(e.z - 35) < 1e-9;  // product lengths
  EXPECT_EQ(GetUnevenMiterLoftParameter(true, shortEdge, miter, &parms), endsAwayFromShort ? 2.0 : 1.0);
  EXPECT_EQ(GetUnevenMiterLoftParameter(false, shortEdge, miter, &parms), endsAwayFromShort ? 4.0 : 3.0);
  EXPECT_EQ(GetUnevenMiterLoftParameter(true, EdgeBetween(first, a0, a1), miter, &parms), 1.0);
}

// A half disc, bounded by an arc and a diameter along x, has holding lines
// shrunk to the diameter's two ends, one per side, across the face's box.
TEST_F(AfbStripSheet, AFaceOfTwoEdgesHasPointLikeHoldingLines) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  const int disc = cylinder.face("top");
  const double a[3] = {-0.02, 0, 0.02}, b[3] = {0.02, 0, 0.02};
  Vorn::ScratchEntity diameter(AfbHelper::CreateLineBCurve(a, b, 3));
  int n = 0;
  Vorn::KernelArray<int> made;
  ASSERT_EQ(VX_FACE_imprint_curve(disc, diameter.get(), VX_INTERVAL_s{0.25, 0.75}, &n, made.out()), 0);
  int face = 0;
  for (int f : Faces(cylinder.body))
    if (Edges(f).size() == 2) face = f;
  ASSERT_NE(face, 0);
  walls.SetLeftWalls({cylinder.face("side")});
  walls.SetRightWalls({cylinder.face("bottom")});
  AfbFaceBlendSheet sheet;
  sheet.AddFace(face);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  ASSERT_NE(record, nullptr);
  const std::vector<int> sides[2] = {Left(*record), Right(*record)};
  double x[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(sides[k].size(), 1u) << k;
    int kind = 0;
    ASSERT_EQ(VX_ENTITY_ask_class(sides[k][0], &kind), 0);
    ASSERT_EQ(kind, VX_CLASS_bcurve);
    EXPECT_TRUE(AfbHelper::IsVxCurveDegenerate(sides[k][0], 1e-9));
    VX_INTERVAL_s interval{};
    ASSERT_EQ(VX_CURVE_ask_interval(sides[k][0], &interval), 0);
    const VX_VECTOR_s p = PointAt(sides[k][0], interval.low);
    EXPECT_NEAR(std::fabs(p.x), 0.010, 1e-9);
    EXPECT_NEAR(p.y, 0.0, 1e-9);
    EXPECT_NEAR(p.z, 0.020, 1e-9);
    x[k] = p.x;
  }
  EXPECT_NEAR(x[0], -x[1], 1e-9);
  // Across the box: the two ends of the face's extent along the diameter.
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  const int along = record->GetLoftDirection() == AFB_loft_u ? 1 : 0;
  const double ends[2] = {record->GetLeftTangentHoldingLineParm(), record->GetRightTangentHoldingLineParm()};
  EXPECT_DOUBLE_EQ(std::min(ends[0], ends[1]), box.param[along]);
  EXPECT_DOUBLE_EQ(std::max(ends[0], ends[1]), box.param[along + 2]);
}

// The chain on the two strips: where the junction is an uneven miter the
// surface there is pinned by sections through the short edge's far end,
// not at the junction itself.
TEST_F(AfbStripSheet, AnUnevenMiterPinsItsSurfaceAtTheShortEdge) {
  const Vector3 a0{0, 5, 40}, a1{48, 5, 40}, v{50, 4, 39}, w{50, 0, 35}, a4{0, 0, 35};
  std::vector<int> bodies{Polygon({a0, a1, v, w, a4}), Polygon({v, {100, 4, 39}, {100, 0, 35}, w})};
  ASSERT_EQ(AfbHelper::KnitWalls(bodies, 1e-7), 0);
  held.add(bodies[0]);
  std::vector<int> faces = Faces(bodies[0]);
  if (Edges(faces[0]).size() != 5) std::swap(faces[0], faces[1]);
  AfbFaceBlendSheet sheet;
  sheet.AddFace(faces[0]);
  sheet.AddFace(faces[1]);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  AfbSectionGenerator generator(6, false, AfbSectionGenerator::Arc);
  AfbAccProceduralCreator creator(analyzer.get());
  AfbAcceleratedProceduralSurf* head = nullptr;
  AfbConstraintMap constraints;
  ASSERT_EQ(creator.Create(&walls, &tolerance, &continuity, &trim, &generator, head, constraints), 0);
  ASSERT_NE(head, nullptr);
  int pinned = 0;
  for (IParameterizedBlendSurface* s = head; s;) {
    const auto* surf = dynamic_cast<const AfbAcceleratedProceduralSurf*>(s);
    ASSERT_NE(surf, nullptr);
    const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(surf->GetUnderFace());
    ASSERT_NE(record, nullptr);
    for (int end = 0; end < 2; ++end) {
      const bool joined = end == 0 ? s->GetPreConnector() != nullptr : s->GetNextConnector() != nullptr;
      if (!joined || (end == 0 ? record->GetStartMiterFlag() : record->GetEndMiterFlag()) != AFB_miter_uneven) continue;
      int uneven[2] = {0, 0};
      if (end == 0)
        record->GetStartUnevenMiterEdges(uneven);
      else
        record->GetEndUnevenMiterEdges(uneven);
      double q[4];
      record->GetUnevenMiterParms(q);
      const int slot = uneven[0] ? 0 : 1;
      // The face across the junction names the short edge too.
      if (!AfbHelper::ContainedInVXFace(uneven[slot], surf->GetUnderFace())) continue;
      const double x = surf->ConvertFromVxToProcedural(q[2 * end + slot]);
      bool found = false;
      for (ICSSConstraint* c : constraints[s])
        found = found || (dynamic_cast<CSSConstraintFixedSection*>(c) && std::fabs(c->GetOriginalParameter() - x) < 1e-12);
      EXPECT_TRUE(found) << x;
      // The section there runs through the short edge's far end, x = 48.
      int surface = 0;
      ASSERT_EQ(VX_FACE_ask_surf(surf->GetUnderFace(), &surface), 0);
      const double loft = q[2 * end + slot], across = record->GetLeftTangentHoldingLineParm();
      const VX_UV_s uv = record->GetLoftDirection() == AFB_loft_u ? VX_UV_s{loft, across} : VX_UV_s{across, loft};
      VX_VECTOR_s p{};
      ASSERT_EQ(VX_SURF_eval(surface, uv, 0, 0, false, &p), 0);
      EXPECT_NEAR(p.x, 0.048, 1e-9);
      ++pinned;
    }
    IBlendSurfaceConnector* c = s->GetNextConnector();
    s = c ? c->GetNextSurface() : nullptr;
    if (s == head) break;
  }
  EXPECT_EQ(pinned, 1);
  for (auto& [s, list] : constraints)
    for (ICSSConstraint* c : list) delete c;
  DeleteBlendSurfaceChain(head);
}

// The kernel's free geometry, of no body (the geometry an edge is given on
// first request is its body's), and the count of bodies.
std::string FreeEntities() {
  std::istringstream dump(fixtures::dump_all());
  std::string line, free;
  int bodies = 0;
  while (std::getline(dump, line)) {
    if (line.find(" body=0") == std::string::npos) continue;
    if (line.find(" class=5007 ") != std::string::npos)
      ++bodies;
    else if (line.find(" class=5301 ") == std::string::npos)
      free += line + "\n";
  }
  return free + std::to_string(bodies) + " bodies";
}

// Every kernel call of the analysis of a collapsed side and of an uneven
// miter failed in turn: a failure comes through as the kernel's error, and
// what the analysis made is gone with the analyzer.
TEST_F(AfbStripSheet, EveryKernelFailureOfTheAnalysisLeavesNothingBehind) {
  const Vector3 top0{0, 5, 40}, top1{100, 5, 40}, tip{100, 0, 35};
  const int triangle = Faces(Polygon({top0, top1, tip}))[0];
  const Vector3 a0{0, 5, 40}, a1{48, 5, 40}, v{50, 4, 39}, w{50, 0, 35}, a4{0, 0, 35};
  std::vector<int> bodies{Polygon({a0, a1, v, w, a4}), Polygon({v, {100, 4, 39}, {100, 0, 35}, w})};
  ASSERT_EQ(AfbHelper::KnitWalls(bodies, 1e-7), 0);
  held.add(bodies[0]);
  for (const std::vector<int>& faces : {std::vector<int>{triangle}, Faces(bodies[0])}) {
    const auto analyse = [&] {
      AfbFaceBlendSheet sheet;
      for (int face : faces) sheet.AddFace(face);
      Analyzer(sheet)->Create();
    };
    const long calls = fixtures::count_kernel_calls(analyse);
    ASSERT_GT(calls, 0);
    const std::string before = FreeEntities();
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, nullptr,
        [&] {
          try {
            analyse();
          } catch (const Vorn::Error::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Kernel error 999"), std::string::npos) << e.what();
          }
        },
        [&](long) { EXPECT_EQ(FreeEntities(), before); });
  }
}

// The wall contacts of a cross section of the strip: its ends on the top
// and the front face, in product lengths, the constraints one order above
// the continuity with their wall points.
TEST_F(AfbStripSheet, CrossSectionEndsMeetTheirWalls) {
  continuity.SetLeftContinuity(1);
  continuity.SetRightContinuity(2);
  const Vector3 top0{0, 5, 40}, top1{100, 5, 40}, bottom1{100, 0, 35}, bottom0{0, 0, 35};
  const int face = Faces(Polygon({top0, top1, bottom1, bottom0}))[0];
  AfbFaceBlendSheet sheet;
  sheet.AddFace(face);
  auto analyzer = Analyzer(sheet);
  ASSERT_EQ(analyzer->Create(), 0);
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  ASSERT_NE(record, nullptr);
  double range[2];
  record->GetLoftParameterRange(range);
  Vorn::ScratchEntity cross(analyzer->GetCrossSection(0.3 * range[0] + 0.7 * range[1], face, false));
  ASSERT_TRUE(cross);
  CrvDGSrfPntContactConstraint constraints[2];
  CurvePointGeomInfo ends[2];
  analyzer->GetEndingContactPointsFromWall(face, cross.get(), constraints, ends);
  EXPECT_NEAR(ends[0].m_point[1], 5, 1e-6);
  EXPECT_NEAR(ends[0].m_point[2], 40, 1e-6);
  EXPECT_NEAR(ends[1].m_point[1], 0, 1e-6);
  EXPECT_NEAR(ends[1].m_point[2], 35, 1e-6);
  EXPECT_NEAR(ends[0].m_point[0], ends[1].m_point[0], 1e-6);
  EXPECT_EQ(ends[0].m_orderOfContact, 1);
  EXPECT_EQ(ends[1].m_orderOfContact, 2);
  EXPECT_EQ(constraints[0].AskOrderOfContact(), 2);
  EXPECT_EQ(constraints[1].AskOrderOfContact(), 3);
  ASSERT_TRUE(constraints[0].HasContactPoint());
  ASSERT_TRUE(constraints[1].HasContactPoint());
  EXPECT_NEAR(constraints[0].GetContactPoint().GetPoint().z, 0.040, 1e-9);
  EXPECT_NEAR(constraints[1].GetContactPoint().GetPoint().y, 0.0, 1e-9);
  // The section's own end direction: down the strip from the top.
  EXPECT_NEAR(ends[0].m_direction[1], -M_SQRT1_2, 1e-9);
  EXPECT_NEAR(ends[0].m_direction[2], -M_SQRT1_2, 1e-9);
}

}  // namespace
