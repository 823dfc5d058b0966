// Face blend utilities on points, faces and curves: miters, seed points,
// normals and tangents, loop neighbours, gaps in face chains, holding line
// ends, end trim points, curves from edges, corners rounded, curve ends
// matched, the straight spine along a direction and plane sections.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "datum_fixtures.h"
#include "document/update.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using Vorn::ModlSurface::AFBUtility;

// Most tests measure against this block, which fills x 0 to 100, y 0 to 60 and z 0 to 40 mm. Two
// units are in play: kernel entities and Point3 arguments are in metres, while plain double
// triples and curve records are in millimetres. The top front left corner is therefore {0, 0, 40}
// in one call and Point3{0, 0, 0.04} in another.
class AfbGeometry : public fixtures::MillimetrePart {
 protected:
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // An edge's ends in part lengths.
  void Ends(int edge, double s[3], double e[3]) {
    // The kernel answers in metres, so both ends are scaled by 1000. ASSERT_EQ needs a function
    // that returns void, so the ends come back through the parameters.
    int curve = 0, kind = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s range{};
    logical sense = true;
    ASSERT_EQ(VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &range, &sense), 0);
    for (int i = 0; i < 3; ++i) {
      s[i] = 1000 * (&ends[0].x)[i];
      e[i] = 1000 * (&ends[1].x)[i];
    }
  }
  static double Length(const OZ_CURVE_struct_s* record) {
    // The length starts at -1 so that a failed measurement cannot pass for an expected length. The
    // limits must be asked first, as the length is taken between them.
    double limits[2], length = -1;
    EXPECT_EQ(evcrvp(record, limits), 0);
    EXPECT_EQ(ev_crv_length(record, limits, &length), 0);
    return length;
  }
  int Curve(const char* edge) {
    // Stays 0 when the kernel gives no curve. The id is the edge's own curve, so callers that need
    // only the edge's stretch must ask for its interval separately.
    int curve = 0;
    EXPECT_EQ(VX_EDGE_ask_curve(block.edge(edge), &curve), 0);
    return curve;
  }
};

TEST_F(AfbGeometry, MitersMeetAtBothEnds) {
  // The second block starts at x 100, where the first one ends, so its top left edge runs between
  // the same two corners as the first block's top right edge.
  fixtures::Placement beside;
  beside.origin[0] = 100;
  const fixtures::KernelBody next = fixtures::make_block(100, 60, 40, 0.001, beside);
  const double tolerance = 1e-7;
  EXPECT_TRUE(AFBUtility::IsMiterValid(block.edge("top right"), next.edge("top left"), tolerance));
  EXPECT_TRUE(AFBUtility::IsMiterValid(block.edge("top right"), block.edge("top right"), tolerance));
  // These two edges share only the corner at x 100. One common end is not enough for a miter.
  EXPECT_FALSE(AFBUtility::IsMiterValid(block.edge("top front"), block.edge("top right"), tolerance));
  EXPECT_FALSE(AFBUtility::IsMiterValid(block.edge("top front"), 0, tolerance));
  double s[3], e[3], off[3] = {50, 10, 40};
  Ends(block.edge("top front"), s, e);
  // The line is built in metres from the edge's millimetre ends, which gives a kernel curve that
  // really stops at the two corners.
  const double ks[3] = {s[0] / 1000, s[1] / 1000, s[2] / 1000}, ke[3] = {e[0] / 1000, e[1] / 1000, e[2] / 1000};
  Vorn::ScratchEntity bounded(Vorn::ModlMath::AfbHelper::CreateLineBCurve(ks, ke, 3));
  const int curve = bounded.get();
  // The kernel curve's two ends in either order; the record holds both
  // points wherever they lie on it.
  struct Row {
    // The rows separate the two overloads. For {s, s} the kernel curve answers false because its
    // other end is not matched, while the record answers true because the point lies on it. The
    // point off is 10 mm away from the edge, so both answer false.
    double* p;
    double* q;
    bool ends, onRecord;
  } rows[] = {{s, e, true, true}, {e, s, true, true}, {s, s, false, true}, {s, off, false, false}};
  OZ_CURVE_struct_s* edgeRecord = nullptr;
  double interval[2];
  int sense = 0;
  ASSERT_EQ(kfp_kv_edge_ev(block.edge("top front"), nullptr, &edgeRecord, interval, &sense), 0);
  Vorn::CurveRecord record(edgeRecord);
  for (const Row& row : rows) {
    EXPECT_EQ(AFBUtility::IsMiterValid(curve, row.p, row.q, tolerance), row.ends);
    EXPECT_EQ(AFBUtility::IsMiterValid(record.get(), row.p, row.q, tolerance), row.onRecord);
  }
  EXPECT_FALSE(AFBUtility::IsMiterValid(0, s, e, tolerance));
}

TEST_F(AfbGeometry, SeedPointsOnTheFaceOrItsSurface) {
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(block.face("top"), &surface), 0);
  // On the face, on its plane beyond the face, above it.
  double points[9] = {50, 30, 40, 150, 30, 40, 50, 30, 41};
  // Each flag starts as the opposite of the expected answer, so a flag the call fails to write
  // shows up as a failure.
  bool onFace[3] = {false, true, true}, onSurface[3] = {false, false, true};
  AFBUtility::CheckSeedPointsOnFaceStatus(block.face("top"), 3, points, onFace);
  AFBUtility::CheckSeedPointsOnSurfaceStatus(surface, 3, points, onSurface);
  EXPECT_TRUE(onFace[0] && !onFace[1] && !onFace[2]);
  EXPECT_TRUE(onSurface[0] && onSurface[1] && !onSurface[2]);
  // A curve starts on the first face's surface or not.
  EXPECT_TRUE(AFBUtility::CheckVXEdgeSenseWithWallSense(Curve("top front"), block.face("top"), block.face("front")));
  // The bottom back edge lies at z 0, which is 40 mm below the plane of the top face.
  EXPECT_FALSE(
      AFBUtility::CheckVXEdgeSenseWithWallSense(Curve("bottom back"), block.face("top"), block.face("front")));
  EXPECT_FALSE(AFBUtility::CheckVXEdgeSenseWithWallSense(Curve("top front"), 0, block.face("front")));
}

TEST_F(AfbGeometry, NormalsAndTangents) {
  double P[3], N[3];
  bool reversed = true;
  // The normal and the reversed flag belong together: the normal points out of the block only once
  // it is turned by the flag. The point is the middle of the face, in millimetres.
  AFBUtility::FindFaceNormal(block.face("front"), P, N, &reversed);
  EXPECT_NEAR(P[0], 50, 1e-9);
  EXPECT_NEAR(P[1], 0, 1e-9);
  EXPECT_NEAR(P[2], 20, 1e-9);
  // As the face points: out of the block.
  EXPECT_NEAR(N[1] * (reversed ? -1 : 1), -1, 1e-12);
  // Without a face the outputs are still written: the origin, a normal along z and no reversal.
  AFBUtility::FindFaceNormal(0, P, N, &reversed);
  EXPECT_TRUE(P[0] == 0 && N[2] == 1 && !reversed);
  Vector3 normal{7, 7, 7};
  // The point is 10 mm above the top face, so it need not lie on the face. The sign of the normal
  // is left open here, hence fabs below.
  AFBUtility::FindFaceNormal(block.face("top"), Point3{0.02, 0.01, 0.05}, normal);
  EXPECT_NEAR(std::fabs(normal.z), 1, 1e-12);
  // Tangents at the corner (0, 0, 40): front edge along x, left edge along y.
  const Point3 corner{0, 0, 0.04};
  Vector3 t{};
  AFBUtility::FindEdgeTangent(block.edge("top front"), corner, t);
  // Only the direction is checked, not the length or the sense of the tangent, so callers should
  // not count on a unit vector from this test.
  EXPECT_GT(std::fabs(t.x), 0);
  EXPECT_NEAR(t.y, 0, 1e-12);
  const int a = block.edge("top front"), b = block.edge("top left");
  EXPECT_EQ(AFBUtility::FindEdgeAlongBlend(a, b, corner, Vector3{1, 0, 0}), a);
  EXPECT_EQ(AFBUtility::FindEdgeAlongBlend(a, b, corner, Vector3{0, 1, 0}), b);
  // The z direction is perpendicular to both edges, so neither fits better and the second edge is
  // returned.
  EXPECT_EQ(AFBUtility::FindEdgeAlongBlend(a, b, corner, Vector3{0, 0, 1}), b);  // a tie
  // With only one edge given, that edge is returned even though it is perpendicular to the
  // direction.
  EXPECT_EQ(AFBUtility::FindEdgeAlongBlend(a, 0, corner, Vector3{0, 1, 0}), a);
}

// The loop neighbour at either end shares that end's vertex.
TEST_F(AfbGeometry, TheAdjacentEdgeMeetsTheEndNearerThePoint) {
  const int edge = block.edge("top front");
  int vertices[2] = {0, 0};
  ASSERT_EQ(VX_EDGE_ask_vertices(edge, vertices), 0);
  // The query point is 1 mm from the chosen vertex along x and 99 or 101 mm from the other,
  // depending on which way the edge runs. The nearer vertex is therefore clear in either case.
  for (int end = 0; end < 2; ++end) {
    SCOPED_TRACE(end);
    int point = 0;
    VX_VECTOR_s at{};
    ASSERT_EQ(VX_VERTEX_ask_point(vertices[end], &point), 0);
    ASSERT_EQ(VX_POINT_ask(point, &at), 0);
    // Near the vertex, not on it.
    const int next = AFBUtility::GetAdjacentEdge(edge, Point3{at.x + (end ? -0.001 : 0.001), at.y, at.z});
    ASSERT_NE(next, 0);
    EXPECT_NE(next, edge);
    int theirs[2] = {0, 0};
    ASSERT_EQ(VX_EDGE_ask_vertices(next, theirs), 0);
    EXPECT_TRUE(theirs[0] == vertices[end] || theirs[1] == vertices[end]);
  }
  EXPECT_EQ(AFBUtility::GetAdjacentEdge(0, Point3{}), 0);
}

TEST_F(AfbGeometry, GapsInChainsOfFaces) {
  fixtures::Placement away;
  away.origin[0] = 300;
  const fixtures::KernelBody other = fixtures::make_block(100, 60, 40, 0.001, away);
  // The twin occupies the same space as the block, so the nearest face to the block's top is its
  // own top.
  const fixtures::KernelBody twin = fixtures::make_block(100, 60, 40);
  const auto f = [&](const char* name) { return block.face(name); };
  // An open chain has two end faces and a closed ring has none, and both pass. In the last row
  // each face has a neighbour, yet the two separate pairs have four ends in total, so looking for
  // lonely faces alone would miss that gap.
  struct Row {
    const char* what;
    std::vector<int> faces;
    bool gaps;
  } rows[] = {
      {"one face", {f("top")}, false},
      {"a chain", {f("front"), f("top"), f("back")}, false},
      {"a closed ring", {f("front"), f("right"), f("back"), f("left")}, false},
      {"a face alone", {f("top"), f("bottom")}, true},
      {"two chains: four ends", {f("top"), f("front"), other.face("top"), other.face("front")}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(AFBUtility::CheckGapsInBlendFaces(row.faces), row.gaps);
  }
  // The one body face, or the body face nearest the face's corners.
  int found = -1;
  AFBUtility::FindOneTrimmedFace(twin.body, block.face("top"), &found);
  EXPECT_EQ(found, twin.face("top"));
  AFBUtility::FindOneTrimmedFace(other.body, block.face("top"), &found);
  // The other block starts at x 300, so its left face is the side turned towards this block.
  EXPECT_EQ(found, other.face("left"));
  int sheet = 0;
  const int top = block.face("top");
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  Vorn::ScratchEntity owned(sheet);
  AFBUtility::FindOneTrimmedFace(sheet, block.face("bottom"), &found);
  EXPECT_NE(found, 0);
  // A missing body resets the result to 0 and does not leave the face found by the call before.
  AFBUtility::FindOneTrimmedFace(0, top, &found);
  EXPECT_EQ(found, 0);
}

TEST_F(AfbGeometry, TheFreeEndOfAHoldingLine) {
  const int front = block.edge("top front"), right = block.edge("top right");
  double s[3], e[3], P[3];
  Ends(front, s, e);
  // Alone: its start.
  AFBUtility::GetEndPointFromTangentHoldingLine(front, {front}, 1e-3, P);
  // The distance is compared with exactly 0 because a lone edge should hand back its start
  // unchanged.
  EXPECT_EQ(Vorn::Math::distance(P, s), 0);
  // Chained to the right edge at x = 100: the end at x = 0.
  AFBUtility::GetEndPointFromTangentHoldingLine(front, {front, right}, 1e-3, P);
  EXPECT_NEAR(P[0], 0, 1e-9);
  AFBUtility::GetEndPointFromTangentHoldingLine(0, {front}, 1e-3, P);
  // P held the free end at z 40 before this call, so the z check is the one that proves the point
  // was reset.
  EXPECT_TRUE(P[0] == 0 && P[1] == 0 && P[2] == 0);
}

// Clamped into the box, the cross coordinate on the face's two bounds in
// the pair's order.
TEST_F(AfbGeometry, EndTrimPointsLandOnTheFaceBounds) {
  const int face = block.face("top");
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  // The box is stored as low u, low v, high u, high v.
  const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
  const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
  struct Row {
    // End 0 adjusts the first two points and end 1 the last two. The 0.001 offsets only set which
    // point of the pair comes first: in the second row the first point has the larger v, so it
    // goes to v1 and its partner to v0.
    int end, loft;
    double first[2], second[2];
    double wantFirst[2], wantSecond[2];
  } rows[] = {
      // Loft along u: v goes to the bounds.
      {0, 1, {um, vm - 0.001}, {um, vm + 0.001}, {um, v0}, {um, v1}},
      {1, 1, {um, vm + 0.001}, {um, vm - 0.001}, {um, v1}, {um, v0}},
      // Loft along v: u goes to the bounds; u beyond the box is clamped first.
      {0, 2, {u0 - 5, v1 + 5}, {u1 + 5, vm}, {u0, v1}, {u1, vm}},
  };
  for (const Row& row : rows) {
    double pts[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const int i = row.end == 0 ? 0 : 2;
    pts[i][0] = row.first[0], pts[i][1] = row.first[1];
    pts[i + 1][0] = row.second[0], pts[i + 1][1] = row.second[1];
    AFBUtility::AdjustEndTrimUvPoints(face, row.end, row.loft, pts[0], pts[1], pts[2], pts[3]);
    for (int k = 0; k < 2; ++k) {
      EXPECT_DOUBLE_EQ(pts[i][k], row.wantFirst[k]);
      EXPECT_DOUBLE_EQ(pts[i + 1][k], row.wantSecond[k]);
    }
  }
}

TEST_F(AfbGeometry, ALineRunsOverZeroToOneWithTheSamePoints) {
  const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
  Vorn::CurveRecord line(EVC_create_line(a, b));
  ASSERT_NE(line.get(), nullptr);
  line.get()->type = OZ_CURVE_LINE_2;
  // The range is read as a start of 2 and a span of 3, so a quarter of the way along is 2 + 3 *
  // 0.25 = 2.75. After the call the same point must be found at 0.25.
  line.get()->range[0] = 2;
  line.get()->range[1] = 3;
  double before[3], after[3];
  ASSERT_EQ(evcrve(line.get(), 0, 2 + 3 * 0.25, before), 0);
  AFBUtility::ReparametrizeLine(line.get());
  EXPECT_EQ(line.get()->range[0], 0);
  EXPECT_EQ(line.get()->range[1], 1);
  ASSERT_EQ(evcrve(line.get(), 0, 0.25, after), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], 1e-12);
}

TEST_F(AfbGeometry, OneCurveFromAnEdgeChain) {
  const int front = block.edge("top front"), right = block.edge("top right"), back = block.edge("top back");
  const int detached = block.edge("bottom left");
  const Point3 start{0, 0, 0.04};
  // The top edges measure 100, 60 and 100 mm and are listed out of order. In the last row front
  // and right join to 160 mm, which beats the detached edge of 60 mm.
  struct Row {
    const char* what;
    std::vector<int> edges;
    bool throughPoint;
    double length;
  } rows[] = {
      {"one edge", {front}, false, 100},
      {"joined", {back, front, right}, false, 260},
      {"chained from the point", {right, front, back}, true, 260},
      {"the longest of what the join gives", {front, detached, right}, false, 160},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Vorn::CurveRecord curve(AFBUtility::CreateCurveFromEdges(row.edges, row.throughPoint, start, 1e-7, 0.5));
    ASSERT_NE(curve.get(), nullptr);
    EXPECT_NEAR(Length(curve.get()), row.length, 1e-6);
  }
  EXPECT_EQ(AFBUtility::CreateCurveFromEdges({}, false, start, 1e-7, 0.5), nullptr);
  // The miter curve between the chain's ends, none to a point off it.
  double s[3], e[3], f[3], g[3], off[3] = {50, 10, 40};
  Ends(front, s, e);
  Ends(right, f, g);
  // The end e is taken as the corner shared by both edges, so far is the other end of the right
  // edge. From s to far the chain measures 100 + 60 = 160 mm.
  double* far = Vorn::Math::distance(g, e) < 1e-9 ? f : g;
  double tolerances[2] = {1e-7, 0.5};
  OZ_CURVE_struct_s* miter = nullptr;
  EXPECT_EQ(AFBUtility::CreateMiterCurve({front, right}, s, far, tolerances, &miter), 0);
  ASSERT_NE(miter, nullptr);
  EXPECT_NEAR(Length(miter), 160, 1e-6);
  evcrvf(miter);
  // Cleared after freeing, so that the null check below speaks for the second call alone. That
  // call reports success even though it makes no curve, so callers must test the pointer as well
  // as the code.
  miter = nullptr;
  EXPECT_EQ(AFBUtility::CreateMiterCurve({front, right}, s, off, tolerances, &miter), 0);
  EXPECT_EQ(miter, nullptr);
  // EXPECT_EQ does not stop the test, so a curve made against expectation is still freed.
  if (miter) evcrvf(miter);
}

// The L round the block's top front right corner keeps its ends, loses
// its corner and is shorter by the cut; a straight curve is not refitted.
TEST_F(AfbGeometry, ASpinesCornersAreRounded) {
  double tolerances[2] = {1e-4, 0.5};
  const Point3 start{0, 0, 0.04};
  Vorn::CurveRecord l(AFBUtility::CreateCurveFromEdges({block.edge("top front"), block.edge("top right")}, true,
                                                       start, 1e-7, 0.5));
  ASSERT_NE(l.get(), nullptr);
  Vorn::CurveRecord rounded(AFBUtility::RefitSpineCurve(l.get(), tolerances));
  ASSERT_NE(rounded.get(), nullptr);
  double a[2], b[2], p[3], q[3];
  ASSERT_EQ(evcrvp(l.get(), a), 0);
  ASSERT_EQ(evcrvp(rounded.get(), b), 0);
  // The two records may have different parameter ranges, so each is evaluated at its own limits.
  for (int end = 0; end < 2; ++end) {
    ASSERT_EQ(evcrve(l.get(), 0, a[end], p), 0);
    ASSERT_EQ(evcrve(rounded.get(), 0, b[end], q), 0);
    EXPECT_NEAR(Vorn::Math::distance(p, q), 0, 1e-4);
  }
  const double length = Length(rounded.get());
  // The bridge leaves the corner 6 mm before it on each side.
  EXPECT_LT(length, 160 - 1);
  // The cut removes 6 mm on each side, 12 in total, and the shortest possible bridge is the
  // straight chord of sqrt(36 + 36) = 8.49 mm. The result must therefore be longer than 156.49 mm.
  EXPECT_GT(length, 160 - 12 + std::sqrt(72.0));
  const double corner[3] = {100, 0, 40};
  double t = 0, nearest[3];
  ASSERT_EQ(EVC_ask_closest_point(rounded.get(), corner, 0, &t, nearest), 0);
  EXPECT_GT(Vorn::Math::distance(corner, nearest), 1.0);
  Vorn::CurveRecord straight(AFBUtility::CreateCurveFromEdges({block.edge("top front")}, false, start, 1e-7, 0.5));
  // Null means there was nothing to round, so the caller goes on with the curve it already has.
  EXPECT_EQ(AFBUtility::RefitSpineCurve(straight.get(), tolerances), nullptr);
}

TEST_F(AfbGeometry, CurveEndsMatchedByAStraightPiece) {
  for (bool atStart : {false, true}) {
    SCOPED_TRACE(atStart);
    const double a[3] = {0, 0, 0}, b[3] = {0.01, 0, 0}, c[3] = {0.02, 0, 0}, d[3] = {0.03, 0, 0};
    const double m[3] = {-0.02, 0, 0}, n[3] = {-0.01, 0, 0};
    Vorn::ScratchEntity other(Vorn::ModlMath::AfbHelper::CreateLineBCurve(a, b, 3));
    Vorn::ScratchEntity curve(atStart ? Vorn::ModlMath::AfbHelper::CreateLineBCurve(m, n, 3)
                                      : Vorn::ModlMath::AfbHelper::CreateLineBCurve(c, d, 3));
    // The id is released first because the call takes it by pointer and may put another curve in
    // its place. The owner below then holds whichever curve comes back.
    int matched = other.release();
    AFBUtility::MatchCurveEnds(curve.get(), &matched, atStart);
    Vorn::ScratchEntity result(matched);
    VX_INTERVAL_s range{};
    double length = 0;
    VX_VECTOR_s first{};
    ASSERT_EQ(VX_CURVE_ask_interval(matched, &range), 0);
    ASSERT_EQ(VX_CURVE_find_length(matched, range, &length), 0);
    ASSERT_EQ(VX_CURVE_eval(matched, range.low, 0, &first), 0);
    // The gap is 10 mm in both cases. At the end, 0 to 10 mm grows to reach 20; at the start, it
    // grows back to -10. Either way the result is 20 mm long.
    EXPECT_NEAR(length, 0.02, 1e-9);
    EXPECT_NEAR(first.x, atStart ? -0.01 : 0.0, 1e-9);
  }
}

TEST_F(AfbGeometry, AStraightSpineAcrossTheFacesAlongADirection) {
  const double origin[3] = {0, 0, 0}, along[3] = {-1, 0, 0};
  const tag_t direction = DIRR_create_doubles(0, 1, origin, along);
  ASSERT_NE(direction, 0u);
  Vorn::CurveRecord spine(AFBUtility::CreateLinearSpineFromVector({block.face("top"), block.face("front")}, direction));
  ASSERT_NE(spine.get(), nullptr);
  double limits[2], p[3], q[3];
  ASSERT_EQ(evcrvp(spine.get(), limits), 0);
  ASSERT_EQ(evcrve(spine.get(), 0, limits[0], p), 0);
  ASSERT_EQ(evcrve(spine.get(), 0, limits[1], q), 0);
  // Through the faces' middle, along x: against a direction that runs
  // against the faces' extent. As long as the longest diagonal.
  EXPECT_NEAR(0.5 * (p[0] + q[0]), 50, 1e-6);
  EXPECT_NEAR(q[1] - p[1], 0, 1e-9);
  EXPECT_GT(q[0], p[0]);
  // The top's diagonal, about 116.6 mm, is longer than the front's. Centred on x 50, the spine
  // runs past the faces by at least 8.3 mm at each end.
  EXPECT_GE(Length(spine.get()), std::hypot(100.0, 60.0) - 1e-6);
  EXPECT_EQ(AFBUtility::CreateLinearSpineFromVector({block.face("top")}, 0), nullptr);
  tag_t made = direction;
  UPDATE_delete_objects_immediately(1, &made);
}

TEST_F(AfbGeometry, APlaneCutsAFaceAndACurve) {
  const VX_PLANE_sf_s sf{{{0.05, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  Vorn::ScratchEntity plane;
  ASSERT_EQ(VX_PLANE_create(&sf, plane.out()), 0);
  int count = 0;
  int* curves = nullptr;
  AFBUtility::PlaneFaceIntersection(block.face("top"), plane.get(), 1e-7, &count, &curves);
  ASSERT_EQ(count, 1);
  // The array and the curves in it are released separately: the owner takes the curve, and SM_free
  // gives back only the array.
  Vorn::ScratchEntity cut(curves[0]);
  SM_free(curves);
  VX_INTERVAL_s range{};
  double length = 0;
  ASSERT_EQ(VX_CURVE_ask_interval(cut.get(), &range), 0);
  ASSERT_EQ(VX_CURVE_find_length(cut.get(), range, &length), 0);
  EXPECT_NEAR(length, 0.06, 1e-9);
  VX_VECTOR_s* points = nullptr;
  // The edge's curve is cut only within this interval, so the edge must be asked for it before the
  // call.
  ASSERT_EQ(VX_EDGE_find_interval(block.edge("top front"), &range), 0);
  AFBUtility::PlaneCurveIntersection(plane.get(), Curve("top front"), &range, &count, &points);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(points[0].x, 0.05, 1e-12);
  EXPECT_NEAR(points[0].z, 0.04, 1e-12);
  SM_free(points);
  // Each laminar edge's curve keys its edge.
  int sheet = 0;
  const int top = block.face("top");
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  Vorn::ScratchEntity owned(sheet);
  int loops = 0;
  VX_EDGE_array_s* arrays = nullptr;
  ASSERT_EQ(VX_BODY_find_laminar_edges(sheet, &loops, &arrays), 0);
  // The entry put in beforehand must be gone afterwards. The sheet of one rectangular face has
  // four open edges, so a leftover entry would make five.
  std::map<int, int> map{{1, 1}};
  AFBUtility::CreateCurveEdgeMap(map, loops, arrays);
  EXPECT_EQ(map.size(), 4u);
  for (const auto& [curve, edge] : map) {
    int own = 0;
    ASSERT_EQ(VX_EDGE_ask_curve(edge, &own), 0);
    EXPECT_EQ(own, curve);
  }
  // Each loop's edge list is its own allocation and has to be freed before the array that points
  // to it.
  for (int i = 0; i < loops; ++i) SM_free(arrays[i].edges);
  SM_free(arrays);
}

}  // namespace
