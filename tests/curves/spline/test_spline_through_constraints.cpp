// Splines through points that honour tangents, curvatures and flows at their
// points: the values measured on the curve, the ends, and refusals.

#include <cmath>
#include <vector>

#include "abc/abc_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "fixtures/vector_checks.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/offset_curvature.h"

namespace abc_tests {
namespace {

// Measures splines at their defining points and compares position, tangent, curvature and change
// of curvature with the constraints asked for. Measure finds the parameter nearest to a point,
// evaluates three derivatives there and derives the geometric values with the small vector
// helpers. The fixture supplies four points, a circle and a curvature object, which the tests hand
// to Spline as kinds and a list of constraints. A tangent or flow that goes with an interior
// curvature is added afterwards with BCURVE_set_general_point_g1_g3, so the spline must exist
// first.
struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Scale(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(V3 a) { return std::sqrt(Dot(a, a)); }

// What the spline is at the parameter where it passes nearest a point.
struct Local {
  double distance;  // from the point
  V3 d1;            // first derivative
  V3 unitTangent;
  V3 curvature;     // vector towards the centre, length the curvature
  double rate;      // of the curvature's length by arc length
};

// The derivative at the point must not vanish, since its length is divided by. If no evaluator can
// be had, the failure is recorded and a result of zeros comes back.
Local Measure(tag_t spline, const double at[3]) {
  Local m{};
  OZ_CURVE_struct_s* c = evcrvu(spline);
  EXPECT_NE(c, nullptr);
  if (!c) return m;
  // The twelve doubles hold the position and the first, second and third derivative, three
  // components each.
  double t = 0, q[3], e[12];
  EXPECT_EQ(EVC_ask_closest_point(c, at, 0, &t, q), 0);
  EXPECT_EQ(evcrve(c, 3, t, e), 0);
  evcrvf(c);
  const V3 p{e[0], e[1], e[2]}, r1{e[3], e[4], e[5]}, r2{e[6], e[7], e[8]}, r3{e[9], e[10], e[11]};
  m.distance = Len(Sub(p, V3{at[0], at[1], at[2]}));
  m.d1 = r1;
  const double v = Len(r1);
  m.unitTangent = Scale(r1, 1 / v);
  const V3 b = Cross(r1, r2);
  // The length is |r1 x r2| / v^3 and the direction is square to the tangent. With r1 = (2, 0, 0)
  // and r2 = (0, -0.8, 0), b is (0, 0, -1.6), its product with r1 is (0, -3.2, 0), and divided by
  // 16 this gives (0, -0.2, 0).
  m.curvature = Scale(Cross(b, r1), 1 / (v * v * v * v));
  // d/dt (|b| / v^3), divided by the speed.
  const double nb = Len(b);
  // Quotient rule: the derivative of b is r1 x r3, because r2 x r2 vanishes, and the derivative of
  // v^3 is 3 v (r1 . r2). The rate has a meaning only where the curvature is not zero, since nb is
  // a divisor.
  const double dk = (Dot(b, Cross(r1, r3)) / nb * v * v * v - nb * 3 * v * Dot(r1, r2)) / std::pow(v, 6);
  m.rate = dk / v;
  return m;
}

class SplineThroughConstraints : public AbcPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    for (const auto& x : kAt) pts.push_back(Point(x[0], x[1], x[2]));
    // The radius of 5 gives the curvature 1/5 = 0.2 that the tests expect, and 0.25 of the full
    // turn leads to the top of the circle.
    const double values[6] = {0.0, 2 * M_PI, 0.0, 0.0, 0.0, 5.0};
    const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    circle = ARC__create(part, 1, values, columns);
    // Curvature 0.2 pointing down (-Y), at the top of the circle.
    bend = OFFSET_create_curve_cvtr(part, 1, circle, 0.25, false);
    ASSERT_NE(bend, 0u);
  }
  tag_t Dir(double x, double y, double z) {
    const double o[3] = {0, 0, 0}, v[3] = {x, y, z};
    return DIRR_create_doubles(part, 1, o, v);
  }
  // kinds has an entry for each of the four points, while constraints holds objects only for the
  // non-zero kinds, in point order. A refused creation returns tag 0.
  tag_t Spline(const int kinds[4], const std::vector<tag_t>& constraints) {
    return BCURVE_create_general(part, 1, 4, pts.data(), kinds, constraints.data(), false);
  }
  static constexpr double kAt[4][3] = {{0, 0, 0}, {10, 4, 0}, {20, 0, 0}, {30, -2, 0}};
  std::vector<tag_t> pts;
  tag_t circle = 0, bend = 0;
};

TEST_F(SplineThroughConstraints, AnInteriorCurvatureIsMetWithItsTangentFlowAndEndTangents) {
  // A flow from a curve whose curvature changes.
  std::vector<tag_t> src;
  for (const auto& x : {std::vector<double>{0, 0, 0}, {10, 3, 0}, {20, 8, 0}, {30, 20, 0}})
    src.push_back(Point(x[0], x[1], x[2]));
  const tag_t source = BCURVE_create_general(part, 1, 4, src.data(), nullptr, nullptr, false);
  // The last argument selects what is taken from the curve: false gave the curvature itself for
  // bend, true gives its change along the curve.
  const tag_t flow = OFFSET_create_curve_cvtr(part, 1, source, 0.4, true);
  ASSERT_NE(flow, 0u);
  double fp[3], fv[3];
  ASSERT_EQ(OFFSET_ask_cvtr(flow, fp, fv), 0);
  // With a flow of nearly zero, a spline that ignored it could still pass the comparison below.
  ASSERT_GT(std::hypot(fv[0], fv[1], fv[2]), 1e-5);

  const tag_t along = Dir(1, 0, 0), start = Dir(0, 1, 0), end = Dir(1, -1, 0);
  struct Case {
    const char* name;
    tag_t tangent, flow;
    bool ends;
  };
  const Case cases[] = {
      {"curvature with its tangent", along, 0, false},
      {"curvature alone", 0, 0, false},
      {"curvature, tangent and flow", along, flow, false},
      {"curvature and flow, end tangents", along, flow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With end tangents the kinds are {1, 3, 0, 1} and the objects start, bend, end; without them
    // only the second point is constrained and bend stands alone.
    const int kinds[4] = {c.ends ? 1 : 0, 3, 0, c.ends ? 1 : 0};
    const std::vector<tag_t> objects =
        c.ends ? std::vector<tag_t>{start, bend, end} : std::vector<tag_t>{bend};
    const tag_t spline = Spline(kinds, objects);
    ASSERT_NE(spline, 0u);
    if (c.tangent || c.flow) {
      // Points are counted from 0, so 1 is the second point, the one with the curvature. A tag of
      // 0 means that no tangent or no flow is given.
      ASSERT_EQ(BCURVE_set_general_point_g1_g3(spline, 1, c.tangent, c.flow), 0);
    }
    for (const auto& x : kAt) EXPECT_LT(Measure(spline, x).distance, 1e-7);
    const Local m = Measure(spline, kAt[1]);
    // The length is checked in every case, the direction only where a tangent is given as well.
    EXPECT_NEAR(Len(m.curvature), 0.2, 1e-7);
    if (c.tangent) {
      EXPECT_VEC_NEAR(m.unitTangent, (V3{1, 0, 0}), 1e-7);
      EXPECT_VEC_NEAR(m.curvature, (V3{0, -0.2, 0}), 1e-7);
    }
    if (c.flow) {
      // The flow object gives a vector but the measured rate is a number, so the vector is
      // projected onto the unit normal of the curve.
      const V3 normal = Scale(m.curvature, 1 / Len(m.curvature));
      EXPECT_NEAR(m.rate, Dot(V3{fv[0], fv[1], fv[2]}, normal), 1e-6);
    }
    if (c.ends) {
      EXPECT_VEC_NEAR(Measure(spline, kAt[0]).unitTangent, (V3{0, 1, 0}), 1e-7);
      EXPECT_VEC_NEAR(Measure(spline, kAt[3]).unitTangent, (V3{M_SQRT1_2, -M_SQRT1_2, 0}), 1e-7);
    }
  }
}

TEST_F(SplineThroughConstraints, TangentsAtAnyPointAndTheirLengthsAsSpeed) {
  const tag_t up = Dir(0, 1, 0), unit = Dir(1, 0, 0), twice = Dir(2, 0, 0);
  const int kinds[4] = {1, 1, 0, 2};
  // The two splines differ only in the length of the second tangent, 1 against 2, so any
  // difference in speed at that point comes from it.
  const tag_t a = Spline(kinds, {up, unit, up});
  const tag_t b = Spline(kinds, {up, twice, up});
  ASSERT_TRUE(a && b);
  for (tag_t s : {a, b}) {
    for (const auto& x : kAt) EXPECT_LT(Measure(s, x).distance, 1e-7);
    EXPECT_VEC_NEAR(Measure(s, kAt[0]).unitTangent, (V3{0, 1, 0}), 1e-7);
    EXPECT_VEC_NEAR(Measure(s, kAt[1]).unitTangent, (V3{1, 0, 0}), 1e-7);
    EXPECT_VEC_NEAR(Measure(s, kAt[3]).unitTangent, (V3{0, 1, 0}), 1e-7);
  }
  // Only the ratio is compared: doubling the tangent doubles the speed, whatever factor ties
  // length to speed.
  EXPECT_NEAR(Len(Measure(b, kAt[1]).d1) / Len(Measure(a, kAt[1]).d1), 2.0, 1e-7);
  // The same speed at both ends, where the tangents are alike.
  EXPECT_NEAR(Len(Measure(a, kAt[0]).d1), Len(Measure(b, kAt[0]).d1), 1e-7);
  // Two points with both end tangents.
  const int two[2] = {1, 1};
  const tag_t ends[2] = {up, Dir(1, -1, 0)};
  // Only the first two of the fixture's points are read, because the count is 2.
  const tag_t c = BCURVE_create_general(part, 1, 2, pts.data(), two, ends, false);
  ASSERT_NE(c, 0u);
  EXPECT_LT(Measure(c, kAt[1]).distance, 1e-7);
  EXPECT_VEC_NEAR(Measure(c, kAt[0]).unitTangent, (V3{0, 1, 0}), 1e-7);
  EXPECT_VEC_NEAR(Measure(c, kAt[1]).unitTangent, (V3{M_SQRT1_2, -M_SQRT1_2, 0}), 1e-7);
}

TEST_F(SplineThroughConstraints, ConstraintsNoCurveCanMeetAreRefusedAndChangeNothing) {
  const int kinds[4] = {0, 3, 0, 0};
  const tag_t spline = Spline(kinds, {bend});
  ASSERT_NE(spline, 0u);
  const Local before = Measure(spline, kAt[1]);
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  struct Case {
    const char* name;
    tag_t tangent, flow;
  };
  // The first tangent is parallel to the curvature (0, -0.2, 0), although a curvature vector is
  // square to its tangent. The third case pairs a good tangent with a bad flow, and then the
  // tangent must not be kept either.
  const Case cases[] = {
      {"tangent along the curvature", Dir(0, 1, 0), 0},
      {"tangent that is no direction", line, 0},
      {"flow that is no curvature object", Dir(1, 0, 0), line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BCURVE_set_general_point_g1_g3(spline, 1, c.tangent, c.flow), BCURVE_ERR_bad_constraint);
    BCURVE_GENERAL_data_s data;
    // The data is initialised before it is filled and freed after use, once for each case.
    BCURVE_init_general(&data);
    ASSERT_EQ(BCURVE_ask_general(spline, &data), 0);
    EXPECT_EQ(data.points[1].tangent, 0u);
    EXPECT_EQ(data.points[1].flow, 0u);
    BCURVE_free_general(&data);
    EXPECT_EQ(SO_ask_update_error_code(spline), 0);
    const Local after = Measure(spline, kAt[1]);
    // The tolerance is far tighter than elsewhere because the curve should be unchanged, not
    // merely fitted again to the same constraints.
    EXPECT_VEC_NEAR(after.curvature, before.curvature, 1e-12);
    EXPECT_VEC_NEAR(after.d1, before.d1, 1e-12);
  }
  // Points without a curvature constraint take no tangent or flow of one.
  const tag_t flow = OFFSET_create_curve_cvtr(part, 1, circle, 0.5, true);
  ASSERT_NE(flow, 0u);
  EXPECT_EQ(BCURVE_set_general_point_g1_g3(spline, 0, 0, flow), BCURVE_ERR_bad_constraint);
  EXPECT_EQ(BCURVE_set_general_point_g1_g3(spline, 2, Dir(1, 0, 0), 0), BCURVE_ERR_bad_constraint);
  // A creation whose curvature object is none makes nothing.
  int splines = 0;
  // Splines are counted before and after the refused creations, which shows that no half-made
  // entity stays in the part.
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_spline); t; t = RM_next_entity_of_type(part, RM_type_spline, t))
    ++splines;
  EXPECT_EQ(Spline(kinds, {line}), 0u);
  const int kinds2[4] = {1, 0, 0, 0};
  EXPECT_EQ(Spline(kinds2, {Dir(0, 0, 0)}), 0u);  // no direction made: tag 0
  int after = 0;
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_spline); t; t = RM_next_entity_of_type(part, RM_type_spline, t))
    ++after;
  EXPECT_EQ(after, splines);
}

}  // namespace
}  // namespace abc_tests
