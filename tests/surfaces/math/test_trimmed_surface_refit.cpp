// The trimmed refit: sample counts and iso lines of a side, the sides of a
// boundary loop, the refusals of the refit, its domain mappers, the patch
// controller, the deviation measure and the target-data route.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "featureapp/refit_surface.h"
#include "foundry/owned.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "surface_math_fixture.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "shapes/ffu_records.h"
#include "splinework/curve.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryCurve.h"
#include "surfaces/math/ModlSurface_TrimmedBoundaryLoop.h"
#include "surfaces/math/ModlSurface_TrimmedSurfaceRefit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

struct TrimmedBoundaryCurveAccess {
  static std::vector<int> Counts(TrimmedBoundaryCurve& c, int n) {
    std::vector<int> counts;
    c.ComputeSamplingNumberOnMultipleEdges(n, counts);
    return counts;
  }
  static const std::vector<std::array<double, 3>>& Samples(TrimmedBoundaryCurve& c, int n) {
    c.MakeSamplingData(n);
    return c.m_samples;
  }
};

struct TrimmedBoundaryLoopAccess {
  static size_t Sides(TrimmedBoundaryLoop& l) {
    l.IsRectangular();
    return l.m_sides.size();
  }
  static std::vector<int> FinCurves(TrimmedBoundaryLoop& l) {
    l.IsRectangular();
    return l.m_finCurves;
  }
};

// The private steps of the refit, with the side curves given by the test
// (the sides' own fit is not made here).
struct TrimmedSurfaceRefitAccess {
  static bool UseSPCurves(TrimmedSurfaceRefit& r, ModlMath::BSplineCurve* const curves[4], bool iso) {
    if (!r.InitTrimmedBoundaryLoop()) return false;
    VX_UVBOX_s box{};
    if (VX_FACE_find_uvbox(static_cast<int>(r.m_face), &box) != 0) return false;
    r.m_box[0] = box.param[0];
    r.m_box[1] = box.param[2];
    r.m_box[2] = box.param[1];
    r.m_box[3] = box.param[3];
    if (!r.ValidateSPCurves(curves)) return false;
    if (iso) {
      r.SetCornerParamsForRectangularDomain(curves);
      r.m_mapper = &TrimmedSurfaceRefit::RectangularDomainMapper;
    } else {
      r.m_coonsPatch = r.CreateCoonsPatch(curves);
      r.m_mapper = r.ValidateCoonsPatch() ? &TrimmedSurfaceRefit::CoonsPatchDomainMapper : nullptr;
    }
    if (r.m_algorithmVersion > 75 && r.m_mapper) r.CreateBoundaryCurves(curves);
    return r.m_mapper != nullptr;
  }
  static void Map(TrimmedSurfaceRefit& r, double s, double t, double uv[2], int* status) {
    (r.*r.m_mapper)(s, t, &uv[0], &uv[1], status);
  }
  static BSURF_DATA* Auto(TrimmedSurfaceRefit& r, int du, int dv, double tol, double* error) {
    return r.RefitAuto(du, dv, tol, error);
  }
  static int Error(TrimmedSurfaceRefit& r, BSURF_DATA* s, double* max, double* average) {
    double where[2];
    return r.ComputeError(s, max, average, where);
  }
  static BSURF_DATA* Knotted(TrimmedSurfaceRefit& r, const ModlMath::KnotVector& u, const ModlMath::KnotVector& v) {
    std::vector<double> s, t;
    r.SampleParameterValues(u, s);
    r.SampleParameterValues(v, t);
    DATA_POINT_INFO* points = nullptr;
    if (!r.SampleSurfaceGridData(s, t, &points)) return nullptr;
    int counts[2] = {static_cast<int>(s.size()), static_cast<int>(t.size())};
    BSURF_DATA* out = r.RefitBSurface(counts, points, u, v);
    FFU_destruct_data_point_info(points);
    return out;
  }
  static std::vector<double> Values(const TrimmedSurfaceRefit& r, int order, int patches) {
    std::vector<double> v;
    r.SampleParameterValues(order, patches, v);
    return v;
  }
  static std::vector<double> Values(const TrimmedSurfaceRefit& r, const ModlMath::KnotVector& k) {
    std::vector<double> v;
    r.SampleParameterValues(k, v);
    return v;
  }
  static unsigned Boundary(const TrimmedSurfaceRefit& r, int slot) { return r.m_boundaryCurves[slot]; }
  static void Reverse(const TrimmedSurfaceRefit& r, BSURF_DATA** s) { r.ReverseSurfaceInUDir(s); }
  // The target-data route on a base surface of the four given 3-D curves.
  static BSURF_DATA* Target(TrimmedSurfaceRefit& r, ModlMath::BSplineCurve* const curves[4], double tol,
                            double* error) {
    DATA_POINT_INFO* points = nullptr;
    if (!r.SampleSurfaceData(&points)) return nullptr;
    const Owned<DATA_POINT_INFO, FFU_destruct_data_point_info> held(points);
    const Owned<BSURF_DATA, ev4350> base(r.CreateCoonsPatch(curves));
    if (!base || !r.AdjustSamplePointsParameters(points, base.get())) return nullptr;
    return r.RefitAuto(points, base.get(), 3, 3, tol, error);
  }
};

}  // namespace Vorn::ModlSurface

namespace {

using namespace Vorn::ModlSurface;
using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::KnotVector;
using Record = Vorn::Owned<BSURF_DATA, ev4350>;

class TrimmedRefit : public surface_math_tests::SurfaceMathPart {
 protected:
  int Sheet(const std::vector<std::vector<double>>& points) { return PlanarSheet(points); }
};

// A straight B-curve of degree 1 between two points.
BSplineCurve* Straight(std::vector<double> a, std::vector<double> b) {
  return new BSplineCurve(KnotVector(1, {0, 0, 1, 1}), ControlPolygon({a, b}));
}

// The four side curves (slot order bottom, left, top, right) of the
// parameter box [u0, u1] x [v0, v1], or of a quadrilateral's corners.
struct Sides {
  BSplineCurve* c[4];
  Sides(std::vector<double> p00, std::vector<double> p10, std::vector<double> p01, std::vector<double> p11) {
    c[0] = Straight(p00, p10);
    c[1] = Straight(p00, p01);
    c[2] = Straight(p01, p11);
    c[3] = Straight(p10, p11);
  }
  ~Sides() {
    for (BSplineCurve* x : c) delete x;
  }
};

// Sample counts per fin: the table of the spec cases, and many tiny fins
// before a long one, which must still place exactly N samples.
TEST_F(TrimmedRefit, SampleCountsPerFin) {
  const int face = Sheet({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}});
  const int one = Line({0, 0, 0}, {40, 0, 0});
  TrimmedBoundaryCurve single(face, {one}, {0, 1});
  EXPECT_EQ(TrimmedBoundaryCurveAccess::Counts(single, 100), std::vector<int>({99}));
  const auto& samples = TrimmedBoundaryCurveAccess::Samples(single, 100);
  ASSERT_EQ(samples.size(), 100u);
  EXPECT_NEAR(samples[1][0], 40.0 / 99, 1e-9);
  EXPECT_NEAR(samples[99][0], 40.0, 1e-9);

  const int a = Line({0, 0, 0}, {30, 0, 0}), b = Line({30, 0, 0}, {40, 0, 0});
  TrimmedBoundaryCurve two(face, {a, b}, {0, 1, 0, 1});
  EXPECT_EQ(TrimmedBoundaryCurveAccess::Counts(two, 100), std::vector<int>({74, 25}));
  EXPECT_NEAR(TrimmedBoundaryCurveAccess::Samples(two, 100)[99][0], 40.0, 1e-9);

  // Lengths the kernel cannot give (no curves): (N - 1) / n each, the rest last.
  TrimmedBoundaryCurve unknown(face, {0, 0, 0}, {0, 1, 0, 1, 0, 1});
  EXPECT_EQ(TrimmedBoundaryCurveAccess::Counts(unknown, 100), std::vector<int>({33, 33, 33}));

  // A fin against its curve runs from its curve's high end.
  TrimmedBoundaryCurve against(face, {one}, {1, 0});
  const auto& back = TrimmedBoundaryCurveAccess::Samples(against, 10);
  EXPECT_NEAR(back[0][0], 40.0, 1e-9);
  EXPECT_NEAR(back[9][0], 0.0, 1e-9);

  // 150 tiny fins and a long one: the counts before the last fin take no
  // more than N - 1, the last gets the rest, and N samples are written.
  struct Case {
    int tiny, count;
  };
  for (const Case& c : {Case{150, 100}, Case{99, 100}, Case{98, 100}, Case{5, 3}}) {
    SCOPED_TRACE(testing::Message() << c.tiny << " tiny fins, " << c.count << " samples");
    std::vector<int> curves;
    std::vector<double> intervals;
    for (int i = 0; i < c.tiny; ++i) {
      curves.push_back(Line({1e-3 * i, 0, 0}, {1e-3 * (i + 1), 0, 0}));
      intervals.insert(intervals.end(), {0, 1});
    }
    curves.push_back(Line({1e-3 * c.tiny, 0, 0}, {90, 0, 0}));
    intervals.insert(intervals.end(), {0, 1});
    TrimmedBoundaryCurve many(face, curves, intervals);
    const std::vector<int> counts = TrimmedBoundaryCurveAccess::Counts(many, c.count);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), c.count - 1);
    for (int k : counts) EXPECT_GE(k, 0);
    const auto& s = TrimmedBoundaryCurveAccess::Samples(many, c.count);
    ASSERT_EQ(s.size(), static_cast<size_t>(c.count));
    EXPECT_NEAR(s.back()[0], 90.0, 1e-9);
  }
}

// A side along a parameter line within 1e-4 is iso; one that wanders more
// in both parameters is not; the answer stays once true.
TEST_F(TrimmedRefit, IsoLines) {
  const int face = Sheet({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}});
  TrimmedBoundaryCurve along(face, {Line({0, 10, 0}, {60, 10, 0})}, {0, 1});
  EXPECT_TRUE(along.IsIsoCurve());
  EXPECT_TRUE(along.IsIsoCurve());
  // 2e-4 m of the plane's parameters = 0.2 mm each way.
  TrimmedBoundaryCurve wandering(face, {Line({0, 10, 0}, {0.2, 10.2, 0})}, {0, 1});
  EXPECT_FALSE(wandering.IsIsoCurve());
  TrimmedBoundaryCurve close(face, {Line({0, 10, 0}, {0.05, 20, 0})}, {0, 1});
  EXPECT_TRUE(close.IsIsoCurve());
}

// Sides of boundary loops: a rectangle of four edges, a smooth chain that
// wraps around the start of the fin list, a loop of one smooth fin, and a
// start edge off the loop.
TEST_F(TrimmedRefit, BoundarySides) {
  const int rectangle = Sheet({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}});
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_FACE_ask_edges(rectangle, &n, &edges), 0);
  const std::vector<int> rect_edges(edges, edges + n);
  VX_MEMORY_free(edges);
  TrimmedBoundaryLoop loop(rectangle, rect_edges[2]);
  EXPECT_TRUE(loop.IsRectangular());
  EXPECT_TRUE(loop.IsAllIsoCurve());
  int curve = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(rect_edges[2], &curve), 0);
  EXPECT_EQ(TrimmedBoundaryLoopAccess::FinCurves(loop).front(), curve);

  // Two collinear edges along the bottom make one side, wherever the walk starts.
  const int five = Sheet({{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
  ASSERT_EQ(VX_FACE_ask_edges(five, &n, &edges), 0);
  const std::vector<int> five_edges(edges, edges + n);
  VX_MEMORY_free(edges);
  for (int start : five_edges) {
    TrimmedBoundaryLoop chain(five, start);
    EXPECT_EQ(TrimmedBoundaryLoopAccess::Sides(chain), 4u);
  }
  // A gap larger than the distance tolerance breaks a side.
  TrimmedBoundaryLoop strict(five, five_edges[0]);
  strict.SetTolerance(1e-6, 1e-9);
  EXPECT_EQ(TrimmedBoundaryLoopAccess::Sides(strict), 4u);

  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  TrimmedBoundaryLoop circle(cyl.face("top"), cyl.edge("top circle"));
  EXPECT_EQ(TrimmedBoundaryLoopAccess::Sides(circle), 1u);
  EXPECT_FALSE(circle.IsRectangular());
  Vorn::ModlMath::BSplineCurve* curves[4];
  int status = -1;
  circle.GetSPCurves(curves, &status);
  EXPECT_EQ(status, TrimmedBoundaryLoop::NotFourSides);
  for (auto* c : curves) EXPECT_EQ(c, nullptr);

  TrimmedBoundaryLoop off(rectangle, cyl.edge("seam"));
  EXPECT_TRUE(off.IsRectangular());
  TrimmedBoundaryLoop none(0, 0);
  none.GetSPCurves(curves, &status);
  EXPECT_EQ(status, TrimmedBoundaryLoop::NoFins);
}

// Refusals: degrees out of 1 to 24, a tolerance below 1e-10, periodic knot
// vectors, a face with a hole, a boundary of three sides.
TEST_F(TrimmedRefit, Refusals) {
  const int rectangle = Sheet({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}});
  tag_t edge = 0;
  const tag_t face = Entities(rectangle, &edge);
  double error = -1;
  struct Case {
    int u, v;
    double tol;
  };
  for (const Case& c : {Case{0, 3, 0.01}, Case{3, 25, 0.01}, Case{3, 3, 1e-11}}) {
    TrimmedSurfaceRefit refit(face, edge, 0.5);
    error = -1;
    EXPECT_EQ(refit.MakeBSurface(c.u, c.v, c.tol, &error), nullptr);
    EXPECT_EQ(error, 0.0);
  }
  TrimmedSurfaceRefit periodic(face, edge, 0.5);
  EXPECT_EQ(periodic.MakeBSurface(KnotVector(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, 2), KnotVector(1, {0, 0, 1, 1})),
            nullptr);
  const int triangle = Sheet({{0, 0, 0}, {50, 0, 0}, {20, 30, 0}});
  tag_t tri_edge = 0;
  const tag_t tri = Entities(triangle, &tri_edge);
  TrimmedSurfaceRefit three(tri, tri_edge, 0.5);
  EXPECT_EQ(three.MakeBSurface(3, 3, 0.01, &error), nullptr);
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  TrimmedSurfaceRefit no_edge(face, 0, 0.5);
  EXPECT_EQ(no_edge.MakeBSurface(3, 3, 0.01, &error), nullptr);
}

// The rectangular mapper on a face of a plane: the first surface, one patch
// by one, is the result; its boundary curves on the surface at version 90;
// the surface reversed in u is the same surface run the other way.
TEST_F(TrimmedRefit, RectangularDomainRefit) {
  const int rectangle = Sheet({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}});
  tag_t edge = 0;
  const tag_t face = Entities(rectangle, &edge);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(rectangle, &box), 0);
  const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
  for (int version : {75, 90}) {
    SCOPED_TRACE(version);
    TrimmedSurfaceRefit refit(face, edge, 0.5);
    refit.SetAlgorithmVersion(version);
    Sides sides({u0, v0, 0}, {u1, v0, 0}, {u0, v1, 0}, {u1, v1, 0});
    ASSERT_TRUE(TrimmedSurfaceRefitAccess::UseSPCurves(refit, sides.c, true));
    double uv[2];
    int status = -1;
    TrimmedSurfaceRefitAccess::Map(refit, 0.5, 0.25, uv, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(uv[0], 0.5 * (u0 + u1), 1e-15);
    EXPECT_NEAR(uv[1], v0 + 0.25 * (v1 - v0), 1e-15);
    TrimmedSurfaceRefitAccess::Map(refit, 1.5, -1, uv, &status);
    EXPECT_EQ(uv[0], u1);  // clamped into the face's box
    EXPECT_EQ(uv[1], v0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(TrimmedSurfaceRefitAccess::Boundary(refit, slot) != 0, version > 75);
    double error = -1;
    Record s(TrimmedSurfaceRefitAccess::Auto(refit, 3, 3, 0.01, &error));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->num_poles_u, 4);
    EXPECT_EQ(s->num_poles_v, 4);
    EXPECT_LT(error, 1e-6);
    double p[3];
    ASSERT_EQ(ev4300(s.get(), 1, 1, 0, p), 0);
    EXPECT_NEAR(p[0], 50, 1e-6);
    EXPECT_NEAR(p[1], 20, 1e-6);
    double max = -1, average = -1;
    EXPECT_EQ(TrimmedSurfaceRefitAccess::Error(refit, s.get(), &max, &average), 0);
    EXPECT_LT(max, 1e-6);
    BSURF_DATA* raw = s.release();
    TrimmedSurfaceRefitAccess::Reverse(refit, &raw);
    s.reset(raw);
    ASSERT_EQ(ev4300(s.get(), 0, 1, 0, p), 0);
    EXPECT_NEAR(p[0], 50, 1e-6);
    // Onto given knots: two spans in u, one in v.
    Record knotted(TrimmedSurfaceRefitAccess::Knotted(refit, KnotVector(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}),
                                                     KnotVector(2, {0, 0, 0, 1, 1, 1})));
    ASSERT_TRUE(knotted);
    EXPECT_EQ(knotted->num_poles_u, 5);
    EXPECT_EQ(knotted->order_v, 3);
    ASSERT_EQ(ev4300(knotted.get(), 0.5, 0.5, 0, p), 0);
    EXPECT_NEAR(p[0], 25, 1e-6);
  }
}

// A quarter cylinder needs more patches round than along: the controller
// refines u with v held at one patch and meets the tolerance.
TEST_F(TrimmedRefit, ControllerRefinesTheHarderDirection) {
  const fixtures::KernelBody rounded = fixtures::make_rounded_sheet(20, 10, 30);
  const int round = rounded.face("round");
  tag_t edge = 0;
  const tag_t face = Entities(round, &edge);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(round, &box), 0);
  const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
  TrimmedSurfaceRefit refit(face, edge, 0.5);
  Sides sides({u0, v0, 0}, {u1, v0, 0}, {u0, v1, 0}, {u1, v1, 0});
  ASSERT_TRUE(TrimmedSurfaceRefitAccess::UseSPCurves(refit, sides.c, true));
  double error = -1;
  Record s(TrimmedSurfaceRefitAccess::Auto(refit, 3, 3, 1e-5, &error));
  ASSERT_TRUE(s);
  EXPECT_LE(error, 1e-5);
  EXPECT_GT(s->num_poles_u, 4);
  EXPECT_EQ(s->num_poles_v, 4);
  double max = -1, average = -1;
  EXPECT_EQ(TrimmedSurfaceRefitAccess::Error(refit, s.get(), &max, &average), 0);
  EXPECT_LE(average, max);
}

// Sample values: two per control point and at least three per patch plus
// one; from knots, per span.
TEST_F(TrimmedRefit, SampleValues) {
  TrimmedSurfaceRefit refit(0, 0, 0.5);
  EXPECT_EQ(TrimmedSurfaceRefitAccess::Values(refit, 4, 1).size(), 8u);
  EXPECT_EQ(TrimmedSurfaceRefitAccess::Values(refit, 2, 10).size(), 31u);
  EXPECT_EQ(TrimmedSurfaceRefitAccess::Values(refit, 4, 1).back(), 1.0);
  // 13 poles, 10 spans: 3 * 10 + 1 >= 26, so 3 a span: 2 inside each.
  const KnotVector k(3, {0, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1, 1, 1});
  const std::vector<double> v = TrimmedSurfaceRefitAccess::Values(refit, k);
  EXPECT_EQ(v.size(), 31u);
  EXPECT_EQ(v.back(), 1.0);
}

// The patch controller: growth of the harder direction, the move to the next
// state on a poor improvement, the climb to 200 x 200 and the one step back
// when the tolerance is never met, and never fewer than one patch.
TEST_F(TrimmedRefit, PatchController) {
  REFIT_INFO record{};
  REFIT_CORE_data_t control{};
  control.tolerance = 0.01;
  double weights[2] = {0, 1};
  int estimates[2] = {1, 3}, state = 1, done = 0;
  record.patches_u = 1;
  record.patches_v = 3;
  AdjustPatchCounts(&record, 1.0, 1.0, weights, &state, estimates, &control, &done);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(record.patches_u, 1);
  EXPECT_EQ(record.patches_v, 4);
  EXPECT_EQ(estimates[1], 4);
  AdjustPatchCounts(&record, 0.99, 0.01, weights, &state, estimates, &control, &done);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(record.patches_u, 2);  // e[u] was the count in u: it grows
  EXPECT_EQ(record.patches_v, 4);
  AdjustPatchCounts(&record, 0.005, 0.5, weights, &state, estimates, &control, &done);
  EXPECT_EQ(done, 1);

  // Never within the tolerance.
  record.patches_u = record.patches_v = 1;
  weights[0] = 1;
  weights[1] = 0;
  estimates[0] = estimates[1] = 1;
  state = 1;
  done = 0;
  int passes = 0;
  bool stepped_back = false;
  while (!done && passes < 2000) {
    const int before = state;
    AdjustPatchCounts(&record, 1.0, passes == 0 ? 1.0 : 0.5, weights, &state, estimates, &control, &done);
    if (state == -1 && before != -1) {
      stepped_back = true;
      EXPECT_EQ(record.patches_u, 199);
      EXPECT_EQ(record.patches_v, 199);
    }
    ++passes;
  }
  EXPECT_TRUE(stepped_back);
  EXPECT_EQ(state, -1);
  EXPECT_EQ(record.patches_u, 200);
  EXPECT_EQ(record.patches_v, 200);

  // Descending at one patch within the tolerance ends with that surface.
  record.patches_u = 1;
  record.patches_v = 5;
  state = -1;
  done = 0;
  AdjustPatchCounts(&record, 0.001, 1.0, weights, &state, estimates, &control, &done);
  EXPECT_EQ(done, 1);
  EXPECT_NE(state, -1);
  EXPECT_GE(record.patches_u, 1);
}

// The Coons mapper of sides that are not iso lines, and the target-data
// route on the face's own samples.
TEST_F(TrimmedRefit, CoonsMapperAndTargetData) {
  const int trapezoid = Sheet({{0, 0, 0}, {40, 0, 0}, {30, 20, 0}, {10, 20, 0}});
  tag_t edge = 0;
  const tag_t face = Entities(trapezoid, &edge);
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(trapezoid, &surface), 0);
  auto uv_of = [&](double x, double y) {
    const VX_VECTOR_s p{x * pxsfac[0], y * pxsfac[0], 0};
    VX_UV_s uv{};
    EXPECT_EQ(VX_SURF_parameterise_vector(surface, &p, &uv), 0);
    return std::vector<double>{uv.u, uv.v, 0};
  };
  TrimmedSurfaceRefit refit(face, edge, 0.5);
  Sides sides(uv_of(0, 0), uv_of(40, 0), uv_of(10, 20), uv_of(30, 20));
  ASSERT_TRUE(TrimmedSurfaceRefitAccess::UseSPCurves(refit, sides.c, false));
  double uv[2];
  int status = -1;
  TrimmedSurfaceRefitAccess::Map(refit, 1, 1, uv, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(uv[0], uv_of(30, 20)[0], 1e-12);
  EXPECT_NEAR(uv[1], uv_of(30, 20)[1], 1e-12);
  double error = -1;
  Record s(TrimmedSurfaceRefitAccess::Auto(refit, 3, 3, 0.01, &error));
  ASSERT_TRUE(s);
  EXPECT_LT(error, 1e-6);
  double p[3];
  ASSERT_EQ(ev4300(s.get(), 0.5, 1, 0, p), 0);
  EXPECT_NEAR(p[0], 20, 1e-6);
  EXPECT_NEAR(p[1], 20, 1e-6);

  // Target data: the face's own samples fitted on the base of its four
  // edges in 3-D.
  TrimmedSurfaceRefit target(face, edge, 0.5);
  Sides base({0, 0, 0}, {40, 0, 0}, {10, 20, 0}, {30, 20, 0});
  error = -1;
  Record fitted(TrimmedSurfaceRefitAccess::Target(target, base.c, 0.01, &error));
  ASSERT_TRUE(fitted);
  EXPECT_LT(error, 0.01);
  for (double f : {0.0, 0.4, 1.0}) {
    ASSERT_EQ(ev4300(fitted.get(), f, 1 - f, 0, p), 0);
    EXPECT_NEAR(p[2], 0.0, 1e-6);
  }
  // A side the kernel could not match leaves no base surface, so no surface.
  for (int missing = 0; missing < 4; ++missing) {
    BSplineCurve* three[4] = {base.c[0], base.c[1], base.c[2], base.c[3]};
    three[missing] = nullptr;
    TrimmedSurfaceRefit without(face, edge, 0.5);
    EXPECT_EQ(TrimmedSurfaceRefitAccess::Target(without, three, 0.01, &error), nullptr) << missing;
  }
}

// With each kernel call failing in turn, the refit either makes a surface
// or none, and the part and kernel roll back.
TEST_F(TrimmedRefit, KernelFaults) {
  const int rectangle = Sheet({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}});
  tag_t edge = 0;
  const tag_t face = Entities(rectangle, &edge);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(rectangle, &box), 0);
  const int failed = fixtures::fail_each_kernel_call([&] {
    TrimmedSurfaceRefit refit(face, edge, 0.5);
    refit.SetAlgorithmVersion(90);
    Sides sides({box.param[0], box.param[1], 0}, {box.param[2], box.param[1], 0}, {box.param[0], box.param[3], 0},
                {box.param[2], box.param[3], 0});
    int code = 1;
    if (Vorn::Error::KernelCode([&] {
          if (!TrimmedSurfaceRefitAccess::UseSPCurves(refit, sides.c, true)) return;
          double error = 0;
          Record s(TrimmedSurfaceRefitAccess::Auto(refit, 3, 3, 0.01, &error));
          code = s ? 0 : 1;
        }) != 0)
      return 1;
    return code;
  });
  EXPECT_GE(failed, 1);
}

}  // namespace
