// Records of kernel geometry by tag, on fixture bodies in millimetre parts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

// Checks curve and surface records read by tag against the kernel geometry behind them: points,
// derivatives, ranges and ends must agree once kernel metres become part millimetres. A test
// builds bodies, picks an edge or face by name, reads its record and asks the kernel the same
// question directly. Bodies go through keep() so that TearDown can delete them, while records and
// free curves are released by the test itself. Two tests also install entity services that answer
// a made-up tag, and take them out again when done.
constexpr double kToPart = 1000.0;  // kernel metres to part millimetres

// Bodies made through keep() are deleted after the test.
struct MillimetrePart : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
  // Asks first whether the body still exists, because a test may have deleted it itself. EXPECT
  // lets the loop go on to the remaining bodies after a failed delete.
  void TearDown() override {
    for (int b : bodies) {
      logical alive = false;
      VX_ENTITY_is(b, &alive);
      if (alive) {
        EXPECT_EQ(VX_ENTITY_delete(1, &b), 0);
      }
    }
  }
  // Notes the body tag and hands the fixture back, so that making and registering a body fit in
  // one expression. Edges and faces are not noted, as they go with their body.
  fixtures::KernelBody keep(fixtures::KernelBody b) {
    bodies.push_back(b.body);
    return b;
  }
  std::vector<int> bodies;
};

// Evaluates a kernel curve and writes the point and its derivatives in part units, three numbers
// each. derivs may be at most 3, since p has room for four vectors, and out needs 3 * (derivs + 1)
// numbers. The derivatives take the same factor as the point because the parameter itself is not
// scaled.
void kernel_point(int curve, double t, int derivs, double* out) {
  VX_VECTOR_s p[4];
  ASSERT_EQ(VX_CURVE_eval(curve, t, derivs, p), 0);
  for (int k = 0; k <= derivs; ++k) {
    out[3 * k] = p[k].x * kToPart;
    out[3 * k + 1] = p[k].y * kToPart;
    out[3 * k + 2] = p[k].z * kToPart;
  }
}

// An edge as the kernel describes it, in kernel units. The ends are the edge's own start and end,
// while the interval belongs to the basis curve; when sense is false the edge runs against that
// curve, and its start lies at interval.high.
struct EdgeGeometry {
  int curve = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
};

// Failures are recorded with EXPECT and the defaults returned, as a function with a result cannot
// use ASSERT.
EdgeGeometry edge_geometry(int edge) {
  EdgeGeometry g;
  int cls = 0;
  EXPECT_EQ(VX_EDGE_ask_geometry(edge, true, &g.curve, &cls, g.ends, &g.interval, &g.sense), 0);
  return g;
}

void part(const VX_VECTOR_s& v, double* out) {
  out[0] = v.x * kToPart;
  out[1] = v.y * kToPart;
  out[2] = v.z * kToPart;
}

using KernelCurves = MillimetrePart;

TEST_F(KernelCurves, CircularEdgeOfCylinderIsAnArcInPartUnits) {
  fixtures::Placement at;
  at.origin[0] = 5.0;
  at.origin[1] = -3.0;
  const auto cyl = keep(fixtures::make_cylinder(12.5, 40.0, fixtures::kMillimetre, at));
  const int edge = cyl.edge("top circle");
  OZ_CURVE_struct_s* c = evcrvu(static_cast<tag_t>(edge));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(EVC_ask_curve_type(c), EVC_TYPE_ARC);
  EXPECT_TRUE(EVC_is_curve_periodic(c));

  EVC_arc_data_s arc{};
  ASSERT_EQ(EVC_ask_arc_data(c, &arc), 0);
  EXPECT_NEAR(arc.radius, 12.5, 1e-9);
  // The placement moves the base to (5, -3, 0), and the top circle lies 40 mm above it.
  const double centre[3] = {5.0, -3.0, 40.0};
  EXPECT_VEC_NEAR(arc.centre, centre, 1e-9) << "centre";
  EXPECT_EQ(arc.full_circle, 1);

  // The kernel's parameter is kept: record and kernel agree point for point.
  const EdgeGeometry g = edge_geometry(edge);
  double limits[2];
  ASSERT_EQ(evcrvp(c, limits), 0);
  EXPECT_NEAR(limits[0], g.interval.low, 1e-12);
  EXPECT_NEAR(limits[1], g.interval.high, 1e-12);
  for (double f : {0.0, 0.3, 0.77, 1.0}) {
    const double t = limits[0] + f * (limits[1] - limits[0]);
    double got[12], want[12];
    // Twelve numbers: the point and three derivatives.
    ASSERT_EQ(evcrve(c, 3, t, got), 0);
    kernel_point(g.curve, t, 3, want);
    // Equal derivatives up to the third show that the record keeps the kernel's speed along the
    // circle and not just its shape.
    for (int k = 0; k < 4; ++k) EXPECT_VEC_NEAR(got + 3 * k, want + 3 * k, 1e-8) << "derivative";
  }
  evcrvf(c);
}

TEST_F(KernelCurves, EdgeRecordsAndEdgeCurvesFollowTheEdges) {
  // Every edge of a block and of a cylinder: the record of the edge runs with
  // its basis curve over the edge's interval; the curve entity made of it
  // runs from the edge's start to its end.
  const auto block = keep(fixtures::make_block(30.0, 20.0, 10.0));
  const auto cyl = keep(fixtures::make_cylinder(8.0, 15.0));
  std::vector<std::pair<std::string, int>> edges;
  for (auto& kv : block.edges) edges.push_back({"block " + kv.first, kv.second});
  for (auto& kv : cyl.edges) edges.push_back({"cylinder " + kv.first, kv.second});
  // Twelve edges of the block, and two circles and a seam of the cylinder. The count guards
  // against a loop that passes because it has little to visit.
  ASSERT_EQ(edges.size(), 15u);
  for (auto& [name, edge] : edges) {
    SCOPED_TRACE(name);
    const EdgeGeometry g = edge_geometry(edge);
    OZ_CURVE_struct_s* rec = nullptr;
    double interval[2];
    int sense = -1;
    ASSERT_EQ(kfp_kv_edge_ev(edge, nullptr, &rec, interval, &sense), 0);
    EXPECT_EQ(sense, g.sense ? 1 : 0);
    EXPECT_DOUBLE_EQ(interval[0], g.interval.low);
    EXPECT_DOUBLE_EQ(interval[1], g.interval.high);
    double a[3], b[3], s[3], e[3];
    part(g.ends[0], s);
    part(g.ends[1], e);
    ASSERT_EQ(evcrve(rec, 0, interval[0], a), 0);
    ASSERT_EQ(evcrve(rec, 0, interval[1], b), 0);
    // The record follows the basis curve, so for an edge of reversed sense the low end of the
    // interval is the edge's end and the two points change places.
    EXPECT_VEC_NEAR(g.sense ? a : b, s, 1e-8) << "edge start";
    EXPECT_VEC_NEAR(g.sense ? b : a, e, 1e-8) << "edge end";
    evcrvf(rec);

    tag_t made = 0;
    const double tols[2] = {0.01, 0.5};
    ASSERT_EQ(kfp_kv_edge(edge, tols, &made), 0);
    ASSERT_NE(made, 0u);
    double ms[3], me[3];
    ASSERT_EQ(em20(made, ms, me), 0);
    // No swap here: kfp_kv_edge has already turned the curve to run with the edge.
    EXPECT_VEC_NEAR(ms, s, 1e-7) << "curve start";
    EXPECT_VEC_NEAR(me, e, 1e-7) << "curve end";
    EVM_free_wb_curve(&made);
    // Freeing also clears the caller's tag.
    EXPECT_EQ(made, 0u);
  }
}

// Every kernel call of an edge's curve failing in turn: a failure answers 1
// and leaves no kernel entity behind.
TEST_F(KernelCurves, EdgeCurvesLeaveNothingWhenAKernelCallFails) {
  // A first, undisturbed run counts the kernel calls that one conversion makes. The conversion is
  // then repeated with the first call failing, then the second, and so on up to that count, so
  // each place where it could stop half-way is tried.
  const auto block = keep(fixtures::make_block(30.0, 20.0, 10.0));
  const auto cyl = keep(fixtures::make_cylinder(8.0, 15.0));
  const double tols[2] = {0.01, 0.5};
  for (const auto* edges : {&block.edges, &cyl.edges}) {
    for (const auto& [name, edge] : *edges) {
      SCOPED_TRACE(name);
      // The counter runs on from earlier calls, so the difference is what counts.
      const long start = VXT_call_count();
      tag_t made = 0;
      ASSERT_EQ(kfp_kv_edge(edge, tols, &made), 0);
      const long calls = VXT_call_count() - start;
      EVM_free_wb_curve(&made);
      for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE(testing::Message() << "kernel call " << k);
        // Taken before the failure is armed, so that anything left behind shows up as a higher
        // count at the end of the pass.
        const int entities = VXP_entity_count();
        VXT_fail_call(static_cast<int>(k), 999);
        made = 0;
        const int code = kfp_kv_edge(edge, tols, &made);
        // Switched off before the clean-up, so that a failure not yet used up cannot strike
        // EVM_free_wb_curve or a later pass.
        VXT_fail_call(0, 0);
        // A conversion may get over a failed call and still succeed. Its curve is then freed, and
        // the entity count must match all the same.
        if (code == 0) {
          EVM_free_wb_curve(&made);
        } else {
          EXPECT_EQ(code, 1);
          EXPECT_EQ(made, 0u);
        }
        EXPECT_EQ(VXP_entity_count(), entities);
      }
    }
  }
}

TEST_F(KernelCurves, LinesKeepTheKernelParameter) {
  const auto block = keep(fixtures::make_block(30.0, 20.0, 10.0));
  const int edge = block.edge("top front");
  const EdgeGeometry g = edge_geometry(edge);
  OZ_CURVE_struct_s* c = EVC_initialize(static_cast<tag_t>(edge));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(EVC_ask_curve_type(c), EVC_TYPE_LINE);
  const double t = 0.5 * (g.interval.low + g.interval.high);
  double got[6] = {}, want[6] = {};
  ASSERT_EQ(evcrve(c, 1, t, got), 0);
  // kernel_point multiplies the derivative by 1000 as well, so the record must move in millimetres
  // per unit of the kernel's parameter.
  kernel_point(g.curve, t, 1, want);
  EXPECT_VEC_NEAR(got, want, 1e-9) << "point";
  EXPECT_VEC_NEAR(got + 3, want + 3, 1e-9) << "derivative";
  double s[3], e[3], d[3];
  ASSERT_EQ(EVC_ask_line_data(c, s, e, d), 0);
  EXPECT_NEAR(std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]), 30.0, 1e-9);
  // The direction given by EVC_ask_line_data has unit length, unlike the derivative above.
  EXPECT_NEAR(len3(d), 1.0, 1e-12);
  EVC_free(c);
}

TEST_F(KernelCurves, TagsWithoutCurvesGiveNothing) {
  const auto block = keep(fixtures::make_block(10.0, 10.0, 10.0));
  const tag_t face = static_cast<tag_t>(block.face("top"));
  EXPECT_EQ(evcrvu(0), nullptr);
  EXPECT_EQ(evcrvu(face), nullptr);
  EXPECT_EQ(evcrvu(static_cast<tag_t>(block.body)), nullptr);
  EXPECT_EQ(evcrvu(999999), nullptr);
  EXPECT_EQ(EVC_initialize(face), nullptr);
  EXPECT_EQ(EVC_initialize_as_bcurve(face), nullptr);
  // The sevens show that em20 leaves its outputs alone when it fails.
  double s[3] = {7, 7, 7}, e[3] = {7, 7, 7};
  EXPECT_EQ(em20(face, s, e), 1);
  EXPECT_EQ(s[0], 7.0);
  // Unlike em20, kfp_kv_edge clears its output on failure, so the 5 must become 0.
  tag_t made = 5;
  EXPECT_EQ(kfp_kv_edge(block.face("top"), nullptr, &made), 1);
  EXPECT_EQ(made, 0u);
  OZ_CURVE_struct_s* rec = nullptr;
  double iv[2];
  // Starts at 1 to show that the failed call resets it.
  int sense = 1;
  EXPECT_EQ(kfp_kv_edge_ev(block.face("top"), nullptr, &rec, iv, &sense), 1);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(sense, 0);
}

TEST_F(KernelCurves, PrototypeRecordsBelongToTheCaller) {
  const auto cyl = keep(fixtures::make_cylinder(5.0, 5.0));
  const tag_t edge = static_cast<tag_t>(cyl.edge("bottom circle"));
  // Each call hands out a record of its own; freeing one leaves the other whole.
  OZ_CURVE_struct_s* a = evcrvu_p(edge);
  ASSERT_NE(a, nullptr);
  OZ_CURVE_struct_s* b = evcrvu_p(edge);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  evcrvf(a);
  double p[3];
  EXPECT_EQ(evcrve(b, 0, 0.0, p), 0);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0, 1e-9);
  // A record outlives the edge it was read from.
  ASSERT_EQ(VX_ENTITY_delete(1, &cyl.body), 0);
  // The tag is dead by now and a new read gives nothing, yet b still evaluates below because it
  // does not go back to the edge. TearDown finds the body gone and skips it.
  EXPECT_EQ(evcrvu_p(edge), nullptr);
  EXPECT_EQ(evcrve(b, 0, 0.0, p), 0);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0, 1e-9);
  evcrvf(b);
}

TEST_F(KernelCurves, NearestPointAndIntersectionByTag) {
  const auto cyl = keep(fixtures::make_cylinder(10.0, 20.0));
  const tag_t circle = static_cast<tag_t>(cyl.edge("bottom circle"));
  // In plan the point is 50 mm from the axis, so its nearest point on the circle of radius 10 is
  // (30, 40) * 10 / 50 = (6, 8), at the circle's own height 0.
  const double p[3] = {30.0, 40.0, 7.0};
  double t = 0.0, q[3];
  int status = 0;
  ASSERT_EQ(em0150(circle, p, &t, q, &status), 0);
  EXPECT_EQ(status, 1);
  const double want[3] = {6.0, 8.0, 0.0};
  EXPECT_VEC_NEAR(q, want, 1e-7) << "nearest";

  // A free kernel line across the circle (kernel units) meets it twice; the
  // help point picks the meeting on its side.
  VX_LINE_sf_s l{{-0.05, 0.0, 0.0}, {1.0, 0.0, 0.0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  double point[3], t1 = 0, t2 = 0;
  for (double side : {-1.0, 1.0}) {
    // The help point (12, 1, 0) lies nearest the meeting at (10, 0, 0), and its mirror image
    // nearest the one at (-10, 0, 0).
    const double help[3] = {side * 12.0, 1.0, 0.0};
    ASSERT_EQ(em10(circle, static_cast<tag_t>(line), help, &status, point, &t1, &t2), 0);
    ASSERT_EQ(status, 1) << side;
    const double at[3] = {side * 10.0, 0.0, 0.0};
    EXPECT_VEC_NEAR(point, at, 1e-6) << "meeting";
    double on[3];
    // t2 is a parameter of the second curve, the kernel line, so the kernel can evaluate it
    // directly; the result is in metres.
    ASSERT_EQ(VX_CURVE_eval(line, t2, 0, reinterpret_cast<VX_VECTOR_s*>(on)), 0);
    EXPECT_NEAR(on[0] * kToPart, side * 10.0, 1e-6);
  }
  // A line that passes the circle by does not meet it.
  VX_LINE_sf_s far{{-0.05, 0.0, 0.005}, {1.0, 0.0, 0.0}};
  int far_line = 0;
  ASSERT_EQ(VX_LINE_create(&far, &far_line), 0);
  const double help[3] = {10.0, 0.0, 0.0};
  // A miss is not a failure: the call returns 0 and the status alone tells that there is no
  // meeting.
  ASSERT_EQ(em10(circle, static_cast<tag_t>(far_line), help, &status, point, &t1, &t2), 0);
  EXPECT_EQ(status, 0);
  tag_t lines[2] = {static_cast<tag_t>(line), static_cast<tag_t>(far_line)};
  // The array itself is given up along with the curves, as the null pointer afterwards shows, so
  // it comes from SM_alloc and not from the stack.
  auto* array = static_cast<tag_t*>(SM_alloc(sizeof(lines)));
  array[0] = lines[0];
  array[1] = lines[1];
  EVM_free_wb_curves(2, &array);
  EXPECT_EQ(array, nullptr);
  logical alive = true;
  VX_ENTITY_is(line, &alive);
  EXPECT_FALSE(alive);
}

TEST_F(KernelCurves, TransformReplacesTheCurve) {
  const auto cyl = keep(fixtures::make_cylinder(10.0, 20.0));
  tag_t curve = 0;
  ASSERT_EQ(kfp_kv_edge(cyl.edge("top circle"), nullptr, &curve), 0);
  double s0[3], e0[3];
  ASSERT_EQ(em20(curve, s0, e0), 0);
  // Quarter turn about z, then a shift of (1, 2, 3) mm.
  const double m[16] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 3, 1, 0, 0, 0};
  // The transform makes a new curve and deletes the old one, so the old tag has to be noted before
  // the call.
  const tag_t old = curve;
  ASSERT_EQ(em2000(&curve, m), 0);
  EXPECT_NE(curve, old);
  logical alive = true;
  VX_ENTITY_is(static_cast<int>(old), &alive);
  EXPECT_FALSE(alive);
  double s1[3], e1[3];
  ASSERT_EQ(em20(curve, s1, e1), 0);
  // The first nine entries of m are the rotation by rows and the next three the shift, giving x' =
  // -y + 1, y' = x + 2 and z' = z + 3. A start at (10, 0, 20) would land on (1, 12, 23).
  const double want[3] = {-s0[1] + 1, s0[0] + 2, s0[2] + 3};
  EXPECT_VEC_NEAR(s1, want, 1e-7) << "moved start";
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double l[2], p[3];
  ASSERT_EQ(evcrvp(c, l), 0);
  // A point inside the range as well, since a curve with the right ends could still bulge wrongly
  // between them.
  ASSERT_EQ(evcrve(c, 0, 0.4 * l[0] + 0.6 * l[1], p), 0);
  EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2), 10.0, 1e-7);
  EXPECT_NEAR(p[2], 23.0, 1e-7);
  evcrvf(c);
  // A singular transform changes nothing.
  const double flat[16] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  // The third row of flat is zero, so it would press the curve into the plane z = 0 and cannot be
  // undone. The refusal must leave the tag as it was, and the curve is freed through it at the
  // end.
  const tag_t kept = curve;
  EXPECT_EQ(em2000(&curve, flat), 1);
  EXPECT_EQ(curve, kept);
  // The curve of an edge is the body's: it is not moved alone.
  int basis = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(cyl.edge("top circle"), &basis), 0);
  tag_t attached = static_cast<tag_t>(basis);
  EXPECT_EQ(em2000(&attached, m), 1);
  EXPECT_EQ(attached, static_cast<tag_t>(basis));
  EVM_free_wb_curve(&curve);
}

TEST_F(KernelCurves, WrappedKernelCurveEvaluatesInKernelUnits) {
  const auto cyl = keep(fixtures::make_cylinder(10.0, 20.0));
  const EdgeGeometry g = edge_geometry(cyl.edge("top circle"));
  OZ_CURVE_struct_s* c = EVC_create_kernel_curve(g.curve, 0.5, 2.0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(EVC_ask_curve_type(c), EVC_TYPE_KERNEL);
  double l[2], got[6];
  ASSERT_EQ(evcrvp(c, l), 0);
  EXPECT_DOUBLE_EQ(l[1], 2.0);
  ASSERT_EQ(evcrve(c, 1, 1.0, got), 0);
  VX_VECTOR_s want[2];
  ASSERT_EQ(VX_CURVE_eval(g.curve, 1.0, 1, want), 0);
  // Compared without kToPart: this wrapper passes the kernel's metres through, unlike a record
  // read by an edge tag.
  EXPECT_DOUBLE_EQ(got[0], want[0].x);
  // Index 4 is the y part of the first derivative.
  EXPECT_DOUBLE_EQ(got[4], want[1].y);
  // A range of no length is refused.
  EXPECT_EQ(EVC_create_kernel_curve(g.curve, 1.0, 1.0, 0), nullptr);
  // As a B-curve over the same range, still in kernel units.
  EVC_entity_services_s host{};
  // Static because the callback is a plain function pointer: its lambda cannot capture a local,
  // but it can read a static.
  static OZ_CURVE_struct_s* handed;
  handed = c;
  // The tag 77 is just a number that this host answers to; other tags give null.
  host.read_curve = [](tag_t t) -> OZ_CURVE_struct_s* { return t == 77u ? handed : nullptr; };
  EVC_set_entity_services(&host);
  OZ_CURVE_struct_s* b = EVC_initialize_as_bcurve(77u);  // takes the record over and frees it
  ASSERT_NE(b, nullptr);
  EVC_set_entity_services(nullptr);
  ASSERT_EQ(b->type, OZ_CURVE_BCURVE);
  double lb[2], pb[3];
  ASSERT_EQ(evcrvp(b, lb), 0);
  EXPECT_NEAR(lb[0], 0.5, 1e-12);
  EXPECT_NEAR(lb[1], 2.0, 1e-12);
  ASSERT_EQ(evcrve(b, 0, 1.3, pb), 0);
  // The radius of 10 mm is 0.010 in kernel metres.
  EXPECT_NEAR(std::hypot(pb[0], pb[1]), 0.010, 1e-9);
  evcrvf(b);
}

// Conic records handed in by the host come back as B-curves on the same conic
// and with the same ends.
TEST_F(KernelCurves, ConicsAsBcurvesStayOnTheirConics) {
  // One conic and the part of it to convert, from t0 to t1. a and b are the semi-axes; for the
  // parabola a is the focal length and b is not used.
  struct Case {
    const char* name;
    int kind;
    double a, b, t0, t1;
  };
  const Case cases[] = {
      {"quarter ellipse", EVC_CONIC_ELLIPSE, 5.0, 2.0, 0.0, kPi / 2},
      {"whole ellipse", EVC_CONIC_ELLIPSE, 5.0, 2.0, 0.0, 2 * kPi},
      {"hyperbola", EVC_CONIC_HYPERBOLA, 3.0, 1.5, -1.2, 0.7},
      {"parabola", EVC_CONIC_PARABOLA, 2.0, 0.0, -3.0, 4.0},
  };
  // The axes put the conic in the plane x = 1, with its first axis along world y and its second
  // along world z.
  const double centre[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  static OZ_CURVE_struct_s* handed;
  EVC_entity_services_s host{};
  host.read_curve = [](tag_t t) -> OZ_CURVE_struct_s* { return t == 42u ? handed : nullptr; };
  EVC_set_entity_services(&host);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OZ_CURVE_struct_s* conic = EVC_create_conic(k.kind, centre, x, y, k.a, k.b, k.t0, k.t1);
    ASSERT_NE(conic, nullptr);
    double ends[6];
    // The ends are read now because the conversion below takes the conic over and frees it.
    ASSERT_EQ(evcrve(conic, 0, k.t0, ends), 0);
    ASSERT_EQ(evcrve(conic, 0, k.t1, ends + 3), 0);
    handed = conic;
    OZ_CURVE_struct_s* b = EVC_initialize_as_bcurve(42u);
    ASSERT_NE(b, nullptr);
    double l[2];
    ASSERT_EQ(evcrvp(b, l), 0);
    EXPECT_NEAR(l[0], k.t0, 1e-12);
    EXPECT_NEAR(l[1], k.t1, 1e-12);
    double p[3];
    ASSERT_EQ(evcrve(b, 0, l[0], p), 0);
    EXPECT_VEC_NEAR(p, ends, 1e-12) << "start";
    ASSERT_EQ(evcrve(b, 0, l[1], p), 0);
    EXPECT_VEC_NEAR(p, ends + 3, 1e-12) << "end";
    // The inner points are put into the conic's own equation and not compared at equal parameters,
    // as the B-curve may run at another speed between its ends.
    for (int i = 1; i < 40; ++i) {
      ASSERT_EQ(evcrve(b, 0, l[0] + (l[1] - l[0]) * i / 40, p), 0);
      // Coordinates within the conic's plane, measured from its centre: world y less 2 and world z
      // less 3.
      const double u = p[1] - centre[1], v = p[2] - centre[2];
      double residual = 0.0;
      if (k.kind == EVC_CONIC_ELLIPSE) residual = u * u / (k.a * k.a) + v * v / (k.b * k.b) - 1;
      if (k.kind == EVC_CONIC_HYPERBOLA) residual = u * u / (k.a * k.a) - v * v / (k.b * k.b) - 1;
      // v * v = 4 * a * u is the parabola with focal length a and its vertex at the centre.
      if (k.kind == EVC_CONIC_PARABOLA) residual = v * v - 4 * k.a * u;
      EXPECT_NEAR(residual, 0.0, 1e-9) << i;
      // The x coordinate must not leave the plane of the conic.
      EXPECT_NEAR(p[0], centre[0], 1e-12);
    }
    evcrvf(b);
  }
  // Taken out so that later tests do not have their tags answered by this callback.
  EVC_set_entity_services(nullptr);
}

TEST(CurveData, ConicAskersGiveUnitAxesAndSizes) {
  const double c[3] = {0, 0, 0}, x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
  // The given axes have lengths 2 and 3, and the larger size, 4, goes with the second one. The
  // asker must therefore name y as the major axis and return both axes with unit length.
  OZ_CURVE_struct_s* e = EVC_create_conic(EVC_CONIC_ELLIPSE, c, x, y, 1.0, 4.0, 0.0, 1.0);
  double centre[3], major, minor, a1[3], a2[3];
  ASSERT_EQ(EVC_ask_ellipse_data(e, centre, &major, &minor, a1, a2), 0);
  EXPECT_EQ(major, 4.0);
  EXPECT_EQ(minor, 1.0);
  const double ey[3] = {0, 1, 0}, ex[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(a1, ey, 1e-15) << "major axis";
  EXPECT_VEC_NEAR(a2, ex, 1e-15) << "minor axis";
  double v[3], f, ax[3], tg[3];
  // Asking a record for data of another kind answers 1.
  EXPECT_EQ(EVC_ask_parabola_data(e, v, &f, ax, tg), 1);
  EXPECT_EQ(EVC_ask_line_data(e, v, ax, tg), 1);
  EVC_arc_data_s arc;
  EXPECT_EQ(EVC_ask_arc_data(e, &arc), 1);
  evcrvf(e);
  OZ_CURVE_struct_s* h = EVC_create_conic(EVC_CONIC_HYPERBOLA, c, x, y, 2.0, 0.5, -1.0, 1.0);
  double re, im;
  ASSERT_EQ(EVC_ask_hyperbola_data(h, centre, &re, &im, a1, a2), 0);
  EXPECT_EQ(re, 2.0);
  EXPECT_EQ(im, 0.5);
  evcrvf(h);
}

using KernelSurfaces = MillimetrePart;

TEST_F(KernelSurfaces, BsplineSheetByTagMatchesTheKernel) {
  const auto sheet = keep(fixtures::make_bspline_sheet(50.0, 6.0));
  const int face = sheet.face("surface");
  SURF* s = evsrfu_01(static_cast<tag_t>(face));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->kind, SURF_BSURF);
  // The box lists low u, low v, high u, high v, so the u range is entries 0 and 2 and the v range
  // entries 1 and 3.
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  EXPECT_NEAR(s->u_range[0], box.param[0], 1e-12);
  EXPECT_NEAR(s->u_range[1], box.param[2], 1e-12);
  EXPECT_NEAR(s->v_range[0], box.param[1], 1e-12);
  EXPECT_NEAR(s->v_range[1], box.param[3], 1e-12);
  EXPECT_EQ(s->scale[0], 1.0);  // B-surface parameters are not lengths
  EXPECT_EQ(s->scale[1], 1.0);
  EXPECT_EQ(s->periodic[0], 0);
  EXPECT_EQ(s->periodic[1], 0);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
  for (double fu : {0.0, 0.25, 0.5, 0.9})
    for (double fv : {0.1, 0.5, 1.0}) {
      const double u = s->u_range[0] + fu * (s->u_range[1] - s->u_range[0]),
                   v = s->v_range[0] + fv * (s->v_range[1] - s->v_range[0]);
      EVM_surf_eval_data_s e;
      ASSERT_EQ(evsrfe(s, u, v, 2, &e), 0);
      VX_VECTOR_s k[6];
      ASSERT_EQ(VX_SURF_eval(surf, VX_UV_s{u, v}, 2, 2, true, k), 0);  // P, Su, Suu, Sv, Suv, Svv
      double want[3];
      part(k[0], want);
      EXPECT_VEC_NEAR(e.point, want, 1e-9) << "point";
      // The B-surface record shares the kernel's parameters, so the derivatives differ from the
      // kernel's by the length factor alone.
      part(k[1], want);
      EXPECT_VEC_NEAR(e.du, want, 1e-8) << "du";
      part(k[3], want);
      EXPECT_VEC_NEAR(e.dv, want, 1e-8) << "dv";
      // Entry 4 is the mixed derivative; entries 2 and 5, the pure second ones, are not compared
      // here.
      part(k[4], want);
      EXPECT_VEC_NEAR(e.duv, want, 1e-7) << "duv";
      // The bump's peak is 6 mm high in the middle.
      if (fu == 0.5 && fv == 0.5) {
        EXPECT_GT(e.point[2], 1.0);
      }
    }
  evsrff(s);
}

TEST_F(KernelSurfaces, FaceRecordsLieOnTheKernelSurfacesAndInvert) {
  fixtures::Placement at;
  // The bodies stand off the origin with their axis along y and their reference direction along z,
  // so a record that ignored the placement or mixed up the axes would not pass.
  at.origin[0] = 3.0;
  at.axis[0] = 0.0;
  at.axis[1] = 1.0;
  at.axis[2] = 0.0;
  at.ref[0] = 0.0;
  at.ref[1] = 0.0;
  at.ref[2] = 1.0;
  const auto block = keep(fixtures::make_block(20.0, 10.0, 5.0, fixtures::kMillimetre, at));
  const auto cyl = keep(fixtures::make_cylinder(7.0, 12.0, fixtures::kMillimetre, at));
  const auto cone = keep(fixtures::make_cone(9.0, 0.4, 10.0, fixtures::kMillimetre, at));
  const auto sphere = keep(fixtures::make_sphere(6.0, fixtures::kMillimetre, at));
  const auto torus = keep(fixtures::make_torus(10.0, 3.0, fixtures::kMillimetre, at));
  const auto sheet = keep(fixtures::make_bspline_sheet(40.0, 5.0, fixtures::kMillimetre, at));
  struct Case {
    const char* name;
    int face;
    int kind;
  };
  const Case cases[] = {
      {"block top", block.face("top"), SURF_PLANE},     {"cylinder side", cyl.face("side"), SURF_CYLINDER},
      {"cone", cone.face("surface"), SURF_CONE},      {"sphere", sphere.face("surface"), SURF_SPHERE},
      {"torus", torus.face("surface"), SURF_TORUS},     {"bspline sheet", sheet.face("surface"), SURF_BSURF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SURF* s = nullptr;
    ASSERT_EQ(kfp_srf(k.face, &s, 0.01), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, k.kind);
    int surf = 0;
    ASSERT_EQ(VX_FACE_ask_surf(k.face, &surf), 0);
    // The fractions stay away from the ends of the ranges, where a seam or a pole could give one
    // point more than one pair of parameters.
    for (double fu : {0.15, 0.5, 0.8})
      for (double fv : {0.2, 0.6}) {
        const double u = s->u_range[0] + fu * (s->u_range[1] - s->u_range[0]),
                   v = s->v_range[0] + fv * (s->v_range[1] - s->v_range[0]);
        EVM_surf_eval_data_s e;
        ASSERT_EQ(evsrfe(s, u, v, 1, &e), 0);
        // On the kernel surface.
        VX_VECTOR_s kp{e.point[0] / kToPart, e.point[1] / kToPart, e.point[2] / kToPart};
        VX_UV_s kuv{};
        ASSERT_EQ(VX_SURF_parameterise_vector(surf, &kp, &kuv), 0);
        // Inversion round trip, also from a point off the surface along the normal.
        for (double off : {0.0, 0.5}) {
          double q[3];
          for (int i = 0; i < 3; ++i) q[i] = e.point[i] + off * e.normal[i];
          double uv[2];
          // Moving a point along the normal does not change its foot, so the same u and v must
          // come back from half a millimetre off the surface.
          ASSERT_EQ(em76b(s, q, uv), 0);
          EXPECT_NEAR(uv[0], u, 1e-8);
          EXPECT_NEAR(uv[1], v, 1e-8);
          int status = -1;
          double du[3], dv[3], foot[3];
          ASSERT_EQ(em700p(static_cast<tag_t>(k.face), q, &status, uv, du, dv, foot), 0);
          // The status is 1 for a point on the surface and 0 for one beside it, though the foot
          // and the derivatives are given in both cases.
          EXPECT_EQ(status, off == 0.0 ? 1 : 0);
          EXPECT_VEC_NEAR(foot, e.point, 1e-7) << "foot";
          EXPECT_VEC_NEAR(du, e.du, 1e-6) << "du";
          // A search seeded beside the foot comes back to it.
          double seeded[2] = {u + 0.03 * (s->u_range[1] - s->u_range[0]), v - 0.03 * (s->v_range[1] - s->v_range[0])};
          double again[3];
          // The pair in seeded is both the start of the search and its result. It begins 3 percent
          // of the range away in u and in v, and the call overwrites it with the foot's
          // parameters.
          ASSERT_EQ(em0158(s, q, seeded, again, nullptr, nullptr, &status), 0);
          EXPECT_EQ(status, 1);
          EXPECT_NEAR(seeded[0], u, 1e-8);
          EXPECT_NEAR(seeded[1], v, 1e-8);
          EXPECT_VEC_NEAR(again, e.point, 1e-7) << "seeded foot";
        }
      }
    evsrff(s);
  }
}

TEST_F(KernelSurfaces, ConeHeightIsThePartLengthAlongTheAxis) {
  const auto cone = keep(fixtures::make_cone(9.0, 0.4, 10.0));
  SURF* s = evsrfu_01(static_cast<tag_t>(cone.face("surface")));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->kind, SURF_CONE);
  // The record's v is height along the axis. The slanted generator is longer, 10 / cos 0.4, or
  // about 10.86 mm.
  EXPECT_NEAR(s->v_range[1] - s->v_range[0], 10.0, 1e-9);
  EXPECT_EQ(s->scale[0], 1.0);  // angles are not scaled
  // One kernel metre along the generator is 1000 * cos 0.4, about 921 mm, of height.
  EXPECT_NEAR(s->scale[1], 1000.0 * std::cos(0.4), 1e-9);  // kernel generator metres to millimetres of height
  EXPECT_EQ(s->periodic[0], 1);
  EXPECT_EQ(s->periodic[1], 0);
  EVM_surf_eval_data_s lo, hi;
  ASSERT_EQ(evsrfe(s, 0.0, s->v_range[0], 0, &lo), 0);
  ASSERT_EQ(evsrfe(s, 0.0, s->v_range[1], 0, &hi), 0);
  // Over 10 mm of height the radius changes by 10 * tan 0.4, about 4.23 mm. The absolute value
  // leaves open which end is the wider.
  EXPECT_NEAR(std::fabs(std::hypot(lo.point[0], lo.point[1]) - std::hypot(hi.point[0], hi.point[1])),
              10.0 * std::tan(0.4), 1e-9);
  evsrff(s);
}

TEST_F(KernelSurfaces, IsoparametricCurvesOfASheetFollowTheSurface) {
  const auto sheet = keep(fixtures::make_bspline_sheet(50.0, 6.0));
  const tag_t face = static_cast<tag_t>(sheet.face("surface"));
  // Stays with the test for comparison; the curves below get surfaces of their own.
  SURF* ref = evsrfu_01(face);
  ASSERT_NE(ref, nullptr);
  const double u0 = ref->u_range[0], u1 = ref->u_range[1], v0 = ref->v_range[0], v1 = ref->v_range[1];
  for (int direction : {1, 0}) {
    SCOPED_TRACE(direction);
    // Direction 1 holds u fixed and runs along v; direction 0 holds v fixed and runs along u.
    const double fixed = direction == 1 ? 0.3 * u0 + 0.7 * u1 : 0.6 * v0 + 0.4 * v1;
    // The curve takes over the surface it is made from, so a new one is read for each direction.
    // Passing ref here would leave the test with a surface it no longer owns.
    OZ_CURVE_struct_s* c = EVC_create_iso_curve(evsrfu_01(face), direction, fixed);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(EVC_ask_curve_type(c), EVC_TYPE_BCURVE);  // free-form, as a B-curve
    double l[2];
    ASSERT_EQ(evcrvp(c, l), 0);
    EXPECT_NEAR(l[0], direction == 1 ? v0 : u0, 1e-12);
    EXPECT_NEAR(l[1], direction == 1 ? v1 : u1, 1e-12);
    for (double f : {0.0, 0.45, 1.0}) {
      const double t = l[0] + f * (l[1] - l[0]);
      double got[9];
      ASSERT_EQ(evcrve(c, 2, t, got), 0);
      EVM_surf_eval_data_s e;
      // The curve's parameter t takes the place of the surface parameter that is left free.
      ASSERT_EQ(direction == 1 ? evsrfe(ref, fixed, t, 2, &e) : evsrfe(ref, t, fixed, 2, &e), 0);
      EXPECT_VEC_NEAR(got, e.point, 1e-9) << "point";
      EXPECT_VEC_NEAR(got + 3, direction == 1 ? e.dv : e.du, 1e-8) << "first";
      EXPECT_VEC_NEAR(got + 6, direction == 1 ? e.dvv : e.duu, 1e-7) << "second";
    }
    evcrvf(c);
  }
  // A value outside the box leaves the surface with the caller.
  EXPECT_EQ(EVC_create_iso_curve(ref, 1, u1 + 1.0), nullptr);
  EXPECT_EQ(EVC_create_iso_curve(nullptr, 1, 0.0), nullptr);
  // The refused call did not take ref over, so it is still freed here.
  evsrff(ref);
}

TEST_F(KernelSurfaces, TagsWithoutSurfacesGiveNothing) {
  const auto block = keep(fixtures::make_block(10.0, 10.0, 10.0));
  EXPECT_EQ(evsrfu_01(0), nullptr);
  EXPECT_EQ(evsrfu_01(static_cast<tag_t>(block.edge("top front"))), nullptr);
  // A non-null start value, not to be followed, shows that the failed call clears the pointer.
  SURF* s = reinterpret_cast<SURF*>(1);
  EXPECT_NE(kfp_srf(block.edge("top front"), &s, 0.0), 0);
  EXPECT_EQ(s, nullptr);
  int status = 5;
  const double p[3] = {0, 0, 0};
  double uv[2];
  EXPECT_EQ(em700p(static_cast<tag_t>(block.edge("top front")), p, &status, uv, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(em76b(nullptr, p, uv), 1);
}

}  // namespace

namespace {

// Iso curves of faces at record parameters: a cylinder's at constant angle
// is a generator over the face's height, at constant height an arc over the
// face's angle; a value off the surface or a tag that is no face gives none.
TEST_F(KernelCurves, IsoCurvesOfFacesInRecordParameters) {
  const auto cyl = keep(fixtures::make_cylinder(5.0, 8.0));
  const int side = cyl.face("side");
  SURF* s = nullptr;
  ASSERT_EQ(kfp_srf(side, &s, 1e-8), 0);
  const double u = 0.5 * (s->u_range[0] + s->u_range[1]);
  // Three quarters of the way up the range, so that mistaking v for a fraction from the other end
  // would show.
  const double v = 0.25 * s->v_range[0] + 0.75 * s->v_range[1];
  EVM_surf_eval_data_s at{};
  ASSERT_EQ(evsrfe(s, u, v, 0, &at), 0);
  struct Case {
    int direction;
    double value;
    double length;  // part units
  };
  // Here direction 1 holds u and direction 2 holds v, unlike the 1 and 0 of EVC_create_iso_curve.
  // The lengths are the height of 8 mm and the full circle 2 * pi * 5, about 31.4 mm.
  const Case cases[] = {{1, u, 8.0}, {2, v, 2.0 * M_PI * 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    OZ_CURVE_struct_s* iso = kfp_iso(side, c.direction, c.value, 1e-8);
    ASSERT_NE(iso, nullptr);
    double len = 0.0;
    // The record stores the start and the length of its range, while ev_crv_length wants the two
    // limits, so the second one is the sum.
    const double range[2] = {iso->range[0], iso->range[0] + iso->range[1]};
    ASSERT_EQ(ev_crv_length(iso, range, &len), 0);
    EXPECT_NEAR(len, c.length, 1e-6);
    // The iso passes through the surface point at (u, v).
    double t = 0.0, foot[3];
    // The surface point has both u and v in common with the curves, so each of the two must pass
    // through it.
    ASSERT_EQ(EVC_ask_closest_point(iso, at.point, 0, &t, foot), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(foot[i], at.point[i], 1e-7);
    evcrvf(iso);
  }
  // A direction other than 1 or 2, an edge in place of a face, and a height far beyond the
  // cylinder are refused one by one.
  EXPECT_EQ(kfp_iso(side, 3, u, 1e-8), nullptr);
  EXPECT_EQ(kfp_iso(cyl.edge("seam"), 1, u, 1e-8), nullptr);
  EXPECT_EQ(kfp_iso(side, 2, 1e9, 1e-8), nullptr);
  evsrff(s);
}

}  // namespace
