// Two-dimensional constraint systems: tangent and radius solves with least
// change, the alternate tangent, drags, status and refusals, re-reading
// references and geometry whose type changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "drafter/cs2.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "vxengine/vx.h"

namespace {

constexpr double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kO[3] = {0, 0, 0};
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Cs2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PART_create("drafter", PART_units_millimetres, &part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    CS2_prefs_t prefs;
    ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
    ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &cs), 0);
  }
  void TearDown() override { CS2_delete_cs(cs); }

  tag_t Line(double x0, double y0, double x1, double y1) {
    const double e[6] = {x0, y0, 0, x1, y1, 0};
    return LINE__create(part, 1, e);
  }
  // A full-sweep-less arc of the circle: 0 to 300 degrees.
  tag_t Circle(double cx, double cy, double r) {
    const double v[6] = {0, 300 * M_PI / 180, cx, cy, 0, r};
    return ARC__create(part, 1, v, kIdentity);
  }
  tag_t Point(double x, double y) {
    const double p[3] = {x, y, 0};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }
  void Fix(tag_t geom) {
    ASSERT_EQ(CS2_add_geom(cs, geom), 0);
    int n = 0;
    tag_t* cons = nullptr;
    ASSERT_EQ(CS2_util_fully_fix(cs, geom, true, &n, &cons), 0);
    SM_free(cons);
  }
  std::vector<tag_t> Vertices(tag_t geom) {
    int n = 0;
    tag_t* v = nullptr;
    CS2_ask_assoc_vertex(geom, &n, &v);
    std::vector<tag_t> out(v, v + n);
    SM_free(v);
    return out;
  }
  // Distance from a point to the infinite line through a line entity.
  static double LineDistance(tag_t line, const double p[2]) {
    double e[6];
    ES_ask_coordinates_of_line(line, e);
    const double dx = e[3] - e[0], dy = e[4] - e[1];
    return std::fabs((p[0] - e[0]) * dy - (p[1] - e[1]) * dx) / std::hypot(dx, dy);
  }

  tag_t part = 0, cs = 0;
};

TEST_F(Cs2, TangentLineFromAPointTakesTheNearerSideAndItsAlternate) {
  const tag_t circle = Circle(10, 0, 3), from = Point(0, 0);
  Fix(circle);
  Fix(from);
  // The free line starts at the point and leans above the circle.
  const tag_t line = Line(0, 0, 10, 4);
  ASSERT_EQ(CS2_add_geom(cs, line), 0);
  const std::vector<tag_t> v = Vertices(line);
  ASSERT_EQ(v.size(), 2u);
  ASSERT_EQ(CS2_create_coincident_con(cs, v[0], from, 0, nullptr, false, nullptr), 0);
  const double help[6] = {0, 0, 0, 10, 3, 0};
  tag_t tangent = 0;
  ASSERT_EQ(CS2_create_tangent_con(cs, line, circle, 2, help, false, &tangent), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  const double centre[2] = {10, 0};
  EXPECT_NEAR(LineDistance(line, centre), 3.0, 1e-8);
  double e[6];
  ES_ask_coordinates_of_line(line, e);
  EXPECT_NEAR(e[0], 0.0, 1e-8);
  EXPECT_GT(e[4], 0.0);  // the upper tangent, nearer to where the line was
  int status = -1;
  EXPECT_EQ(CS2_ask_con_status(tangent, &status), 0);
  EXPECT_EQ(status, 0);
  // The contact the tangent settled on: on the circle and on the line.
  int hasPoint = -1, hasParameter = -1;
  double contact[6], parameter[2];
  ASSERT_EQ(CS2_ask_help_data(tangent, &hasPoint, contact, &hasParameter, parameter), 0);
  EXPECT_EQ(hasPoint, 3);
  EXPECT_EQ(hasParameter, 0);
  EXPECT_NEAR(std::hypot(contact[0] - 10, contact[1]), 3.0, 1e-8);
  EXPECT_NEAR(LineDistance(line, contact), 0.0, 1e-8);
  EXPECT_EQ(std::memcmp(contact, contact + 3, 3 * sizeof(double)), 0);
  // A point held at a point reports no help point; constraints without help
  // data have none to give.
  tag_t coincident = 0, fixed = 0;
  ASSERT_TRUE(CS2_con_exist(cs, v[0], from, CS2_CON_coincident, &coincident));
  ASSERT_EQ(CS2_ask_help_data(coincident, &hasPoint, contact, nullptr, nullptr), 0);
  EXPECT_EQ(hasPoint, 0);
  EXPECT_NEAR(contact[0], 0.0, 1e-8);  // where the line starts
  ASSERT_TRUE(CS2_con_exist(cs, circle, 0, CS2_CON_fixed, &fixed));
  EXPECT_EQ(CS2_ask_help_data(fixed, &hasPoint, contact, nullptr, nullptr), CS2_ERR_bad_constraint);
  EXPECT_EQ(CS2_ask_help_data(0, &hasPoint, contact, nullptr, nullptr), CS2_ERR_bad_constraint);
  // The alternate puts the contact on the other side.
  ASSERT_EQ(CS2_switch_tangent_alternate(tangent), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  ES_ask_coordinates_of_line(line, e);
  EXPECT_NEAR(LineDistance(line, centre), 3.0, 1e-8);
  EXPECT_LT(e[4], 0.0);
  ASSERT_EQ(CS2_ask_help_data(tangent, &hasPoint, contact, nullptr, nullptr), 0);
  EXPECT_LT(contact[1], 0.0);
  EXPECT_NEAR(LineDistance(line, contact), 0.0, 1e-8);
}

// A line held at a point at one end and tangent to a circle at the other
// ends at the tangency nearest its help point, whichever end the tangent
// binds, and is fully defined; from inside the circle there is none.
TEST_F(Cs2, TangentLineEndsAtTheTangencyNearestItsHelpPoint) {
  struct Case {
    double cx, cy, r, px, py;  // circle, fixed point
    double hx, hy;             // help point
    int tangentEnd;            // the end the tangent binds
    int side;                  // the contact's angle about the centre: the point's, +1 or -1 times
                               // the angle whose cosine is r over the distance; 0: not solved
  };
  const Case cases[] = {
      {0, 0, 5, 10, 0, 2, 5, 0, +1},       {0, 0, 5, 10, 0, 2, -5, 0, -1},
      {0, 0, 5, 10, 0, 2, 5, 1, +1},       {3, -2, 1.5, -4, 6, 4.5, -1, 1, -1},
      {3, -2, 1.5, -4, 6, 1.5, -3, 0, +1}, {0, 0, 5, 3, 1, 0, 5, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.px << "," << k.py << " help " << k.hx << "," << k.hy << " end " << k.tangentEnd);
    CS2_prefs_t prefs;
    ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
    tag_t system = 0;
    ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &system), 0);
    const tag_t circle = Circle(k.cx, k.cy, k.r), from = Point(k.px, k.py);
    for (tag_t g : {circle, from}) {
      ASSERT_EQ(CS2_add_geom(system, g), 0);
      ASSERT_EQ(CS2_util_fully_fix(system, g, true, nullptr, nullptr), 0);
    }
    // The line starts from the help point towards the fixed point.
    const double a[2] = {k.hx, k.hy}, b[2] = {k.px, k.py};
    const tag_t line = k.tangentEnd == 0 ? Line(a[0], a[1], b[0], b[1]) : Line(b[0], b[1], a[0], a[1]);
    ASSERT_EQ(CS2_add_geom(system, line), 0);
    const std::vector<tag_t> v = Vertices(line);
    ASSERT_EQ(v.size(), 2u);
    ASSERT_EQ(CS2_create_coincident_con(system, v[1 - k.tangentEnd], from, 0, nullptr, false, nullptr), 0);
    const double help[6] = {k.hx, k.hy, 0, k.hx, k.hy, 0};
    ASSERT_EQ(CS2_create_tangent_con(system, line, circle, 1, help, false, nullptr), 0);
    const int code = CS2_evaluate_cs(system);
    if (k.side == 0) {
      EXPECT_EQ(code, CS2_ERR_not_solved);
      EXPECT_NE(CS2_ask_geom_status(line), CS2_GEOM_fully_defined);
    } else {
      ASSERT_EQ(code, 0);
      EXPECT_EQ(CS2_ask_geom_status(line), CS2_GEOM_fully_defined);
      double T[3], P[3];
      ASSERT_EQ(CS2_ask_coords_of_vertex(v[k.tangentEnd], T), 0);
      ASSERT_EQ(CS2_ask_coords_of_vertex(v[1 - k.tangentEnd], P), 0);
      EXPECT_NEAR(P[0], k.px, 1e-9);
      EXPECT_NEAR(P[1], k.py, 1e-9);
      // The contact: on the circle, square to the radius, on the expected side.
      const double d = std::hypot(k.px - k.cx, k.py - k.cy), alpha = std::acos(k.r / d);
      const double phi = std::atan2(k.py - k.cy, k.px - k.cx) + k.side * alpha;
      EXPECT_NEAR(T[0], k.cx + k.r * std::cos(phi), 1e-9);
      EXPECT_NEAR(T[1], k.cy + k.r * std::sin(phi), 1e-9);
    }
    CS2_delete_cs(system);
  }
}

// Lines and arcs come into a system at the vertices their curve records
// give: clockwise arcs, full circles and a frame off the origin included.
TEST_F(Cs2, LinesAndArcsComeInAtTheirCurvesEnds) {
  const double origin[3] = {2, -1, 0};
  tag_t shifted = 0;
  CS2_prefs_t prefs;
  ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
  ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, origin, &shifted), 0);
  const double clockwise[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  const double turned[9] = {0.6, -0.8, 0, 0.8, 0.6, 0, 0, 0, 1};
  const double a1[6] = {0.3, 2.5, 1, 2, 0, 4}, a2[6] = {0, 2 * M_PI, -3, 1, 0, 2}, a3[6] = {1, 4, 0, 0, 0, 1.5};
  const tag_t curves[] = {ARC__create(part, 1, a1, kIdentity), ARC__create(part, 1, a1, clockwise),
                          ARC__create(part, 1, a2, kIdentity), ARC__create(part, 1, a3, turned),
                          Line(1, 2, -4, 7)};
  for (tag_t system : {cs, shifted})
    for (tag_t curve : curves) {
      SCOPED_TRACE(testing::Message() << "system " << (system == cs ? 0 : 1) << " curve " << curve);
      ASSERT_EQ(CS2_add_geom(system, curve), 0);
      OZ_CURVE_struct_s* record = evcrvu(curve);
      ASSERT_NE(record, nullptr);
      double range[2], ends[2][3];
      ASSERT_EQ(evcrvp(record, range), 0);
      evcrve(record, 0, range[0], ends[0]);
      evcrve(record, 0, range[1], ends[1]);
      const bool arc = RM_ask_entity_type(curve) == RM_type_arc;
      const std::vector<tag_t> v = Vertices(curve);
      ASSERT_EQ(v.size(), arc ? 3u : 2u);
      for (int k = 0; k < 2; ++k) {
        double p[3];
        ASSERT_EQ(CS2_ask_coords_of_vertex(v[k + (arc ? 1 : 0)], p), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], ends[k][i], 1e-12) << k << " " << i;
      }
      if (arc) {
        EVC_arc_data_s data;
        ASSERT_EQ(EVC_ask_arc_data(record, &data), 0);
        double c[3];
        ASSERT_EQ(CS2_ask_coords_of_vertex(v[0], c), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], data.centre[i], 1e-12);
      }
      evcrvf(record);
      ASSERT_EQ(CS2_remove_geom(system, curve), 0);
    }
  CS2_delete_cs(shifted);
}

TEST_F(Cs2, ArcOfARadiusTangentToTwoLinesTakesTheNearestCorner) {
  for (bool diameter : {false, true}) {
    SCOPED_TRACE(diameter);
    tag_t system = 0;
    CS2_prefs_t prefs;
    ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
    ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &system), 0);
    const tag_t a = Line(0, 0, 20, 0), b = Line(20, 0, 20, 20);
    for (tag_t g : {a, b}) {
      ASSERT_EQ(CS2_add_geom(system, g), 0);
      int n = 0;
      tag_t* fixed = nullptr;
      ASSERT_EQ(CS2_util_fully_fix(system, g, true, &n, &fixed), 0);
      SM_free(fixed);
    }
    const double v[6] = {0, M_PI / 2, 14, 4, 0, 3};
    const tag_t arc = ARC__create(part, 1, v, kIdentity);
    ASSERT_EQ(CS2_add_geom(system, arc), 0);
    ASSERT_EQ(CS2_create_tangent_con(system, arc, a, 0, nullptr, false, nullptr), 0);
    ASSERT_EQ(CS2_create_tangent_con(system, arc, b, 0, nullptr, false, nullptr), 0);
    if (diameter) { ASSERT_EQ(CS2_create_diameter_con(system, 8, arc, 0, 5.0, 0, false, nullptr), 0); }
    else ASSERT_EQ(CS2_create_radius_con(system, 7, arc, 0, 2.5, 0, false, nullptr), 0);
    ASSERT_EQ(CS2_evaluate_cs(system), 0);
    EXPECT_EQ(CS2_ask_geom_status(arc), 2);  // its end angles are still free
    EXPECT_EQ(CS2_ask_geom_status(a), 0);
    ASSERT_EQ(CS2_synchronize_cs(system, 1, nullptr, nullptr), 0);
    double got[6];
    ES_ask_data_of_arc(arc, got);
    EXPECT_NEAR(got[5], 2.5, 1e-8);
    // The corner circle inside the lines, nearest to the start.
    EXPECT_NEAR(got[2], 17.5, 1e-8);
    EXPECT_NEAR(got[3], 2.5, 1e-8);
    CS2_delete_cs(system);
  }
}

// A line tangent to a circle at 30 degrees to a fixed line, or parallel to
// another: it touches on the side of its help point.
TEST_F(Cs2, TangentLinesAtAnAngleOrParallelToALine) {
  const struct {
    double angle;                    // degrees; < 0: parallel to the diagonal
    double start[2], end[2], contact[2];
  } cases[] = {{30, {8.8, 7}, {14, 10}, {9, 5 + 2 * std::sqrt(0.75)}},
               {-1, {8.5, 6.5}, {12, 10}, {10 - std::sqrt(2.0), 5 + std::sqrt(2.0)}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    tag_t system = 0;
    CS2_prefs_t prefs;
    ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
    ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &system), 0);
    const tag_t circle = Circle(10, 5, 2), reference = c.angle < 0 ? Line(0, 0, 10, 10) : Line(0, 0, 20, 0);
    for (tag_t g : {circle, reference}) {
      ASSERT_EQ(CS2_add_geom(system, g), 0);
      int n = 0;
      tag_t* fixed = nullptr;
      ASSERT_EQ(CS2_util_fully_fix(system, g, true, &n, &fixed), 0);
      SM_free(fixed);
    }
    const tag_t line = Line(c.start[0], c.start[1], c.end[0], c.end[1]);
    ASSERT_EQ(CS2_add_geom(system, line), 0);
    const double help[6] = {c.start[0], c.start[1], 0, c.start[0], c.start[1], 0};
    ASSERT_EQ(CS2_create_tangent_con(system, line, circle, 1, help, false, nullptr), 0);
    if (c.angle < 0) { ASSERT_EQ(CS2_create_parallel_con(system, reference, line, nullptr), 0); }
    else ASSERT_EQ(CS2_create_angle_con(system, reference, line, 0, c.angle, 0, false, nullptr), 0);
    ASSERT_EQ(CS2_evaluate_cs(system), 0);
    ASSERT_EQ(CS2_synchronize_cs(system, 1, nullptr, nullptr), 0);
    double e[6];
    ES_ask_coordinates_of_line(line, e);
    const double centre[2] = {10, 5};
    EXPECT_NEAR(LineDistance(line, centre), 2.0, 1e-8);
    const double want = c.angle < 0 ? 45.0 : c.angle;
    EXPECT_NEAR(std::remainder(std::atan2(e[4] - e[1], e[3] - e[0]) * 180 / M_PI - want, 180.0), 0.0, 1e-7);
    // The start, the end nearest the help point, is where it touches.
    EXPECT_NEAR(e[0], c.contact[0], 1e-8);
    EXPECT_NEAR(e[1], c.contact[1], 1e-8);
    CS2_delete_cs(system);
  }
}

// A line from a point left of an arch and above it touches the far slope,
// where the curve runs along the line, its end on the curve.
TEST_F(Cs2, ALineFromAPointTouchesASpline) {
  // An arch through five points, in kernel metres.
  const VX_VECTOR_s points[5] = {{0, 0, 0}, {0.005, 0.003, 0}, {0.010, 0.004, 0}, {0.015, 0.003, 0}, {0.020, 0, 0}};
  VX_BCURVE_create_spline_o_s options = VX_BCURVE_create_spline_o_m;
  int spline = 0, fault = -1;
  ASSERT_EQ(VX_BCURVE_create_spline(5, points, nullptr, &options, &spline, &fault), 0);
  const tag_t curve = static_cast<tag_t>(spline), from = Point(-5, 10);
  Fix(curve);
  Fix(from);
  const tag_t line = Line(-5, 10, 12, 3.5);
  ASSERT_EQ(CS2_add_geom(cs, line), 0);
  const std::vector<tag_t> v = Vertices(line);
  ASSERT_EQ(v.size(), 2u);
  ASSERT_EQ(CS2_create_coincident_con(cs, v[0], Vertices(from)[0], 0, nullptr, false, nullptr), 0);
  const double help[6] = {12, 3.5, 0, 12, 3.5, 0};
  ASSERT_EQ(CS2_create_tangent_con(cs, line, curve, 1, help, false, nullptr), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  EXPECT_EQ(CS2_ask_geom_status(line), CS2_GEOM_fully_defined);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  double e[6];
  ES_ask_coordinates_of_line(line, e);
  EXPECT_NEAR(e[0], -5.0, 1e-8);
  EXPECT_NEAR(e[1], 10.0, 1e-8);
  OZ_CURVE_struct_s* record = evcrvu(curve);
  ASSERT_NE(record, nullptr);
  double t = 0.0, foot[3], d[6];
  EVC_ask_closest_point(record, e + 3, 1, &t, foot);
  evcrve(record, 1, t, d);
  evcrvf(record);
  EXPECT_NEAR(std::hypot(foot[0] - e[3], foot[1] - e[4]), 0.0, 1e-6);
  const double along[2] = {e[3] - e[0], e[4] - e[1]};
  EXPECT_NEAR((along[0] * d[4] - along[1] * d[3]) / (std::hypot(along[0], along[1]) * std::hypot(d[3], d[4])), 0.0,
              1e-6);
  EXPECT_GT(e[3], 10.0);  // beyond the top
  CS2_delete_cs(cs);
  cs = 0;
  VX_ENTITY_delete(1, &spline);
}

// Ends put on the lines they are tangent to meet them in a double root:
// the corner arc is still fully defined. Between parallel lines the same
// constraints leave it free to slide.
TEST_F(Cs2, EndsOnTheTangentLinesCountNoFreedom) {
  const struct {
    double bx0, by0, bx1, by1;
    int status;
  } cases[] = {{20, 0, 20, 20, CS2_GEOM_fully_defined}, {0, 5, 20, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    tag_t system = 0;
    CS2_prefs_t prefs;
    ASSERT_EQ(CS2_ask_cs_prefs(&prefs), 0);
    ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &system), 0);
    const tag_t a = Line(0, 0, 20, 0), b = Line(c.bx0, c.by0, c.bx1, c.by1);
    for (tag_t g : {a, b}) {
      ASSERT_EQ(CS2_add_geom(system, g), 0);
      int n = 0;
      tag_t* fixed = nullptr;
      ASSERT_EQ(CS2_util_fully_fix(system, g, true, &n, &fixed), 0);
      SM_free(fixed);
    }
    const double v[6] = {-M_PI / 2, 0, 17, 3, 0, 2.5};
    const tag_t arc = ARC__create(part, 1, v, kIdentity);
    ASSERT_EQ(CS2_add_geom(system, arc), 0);
    const std::vector<tag_t> ends = Vertices(arc);
    ASSERT_EQ(ends.size(), 3u);
    double ha[6] = {17, 0, 0, 17, 0, 0}, hb[6] = {19.5, 3, 0, 19.5, 3, 0};
    if (c.by0 == c.by1) hb[0] = hb[3] = 17, hb[1] = hb[4] = 5;
    ASSERT_EQ(CS2_create_tangent_con(system, arc, a, 3, ha, false, nullptr), 0);
    ASSERT_EQ(CS2_create_coincident_con(system, ends[1], a, 2, ha, false, nullptr), 0);
    ASSERT_EQ(CS2_create_tangent_con(system, arc, b, 3, hb, false, nullptr), 0);
    ASSERT_EQ(CS2_create_coincident_con(system, ends[2], b, 2, hb, false, nullptr), 0);
    ASSERT_EQ(CS2_create_radius_con(system, 7, arc, 0, 2.5, 0, false, nullptr), 0);
    ASSERT_EQ(CS2_evaluate_cs(system), 0);
    EXPECT_EQ(CS2_ask_geom_status(arc), c.status);
    CS2_delete_cs(system);
  }
}

TEST_F(Cs2, UnsatisfiableSystemsAndBadInputsAreRefused) {
  const tag_t p = Point(0, 0), q = Point(10, 0);
  Fix(p);
  Fix(q);
  const double v[6] = {0, M_PI, 5, 1, 0, 5};
  const tag_t arc = ARC__create(part, 1, v, kIdentity);
  ASSERT_EQ(CS2_add_geom(cs, arc), 0);
  const std::vector<tag_t> ends = Vertices(arc);
  ASSERT_EQ(ends.size(), 3u);  // centre, start, end
  ASSERT_EQ(CS2_create_coincident_con(cs, ends[1], q, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_create_coincident_con(cs, ends[2], p, 0, nullptr, false, nullptr), 0);
  tag_t radius = 0;
  ASSERT_EQ(CS2_create_radius_con(cs, 7, arc, 0, 2.0, 0, false, &radius), 0);  // the points are 10 apart
  EXPECT_EQ(CS2_evaluate_cs(cs), CS2_ERR_not_solved);
  int status = 0;
  ASSERT_EQ(CS2_ask_con_status(radius, &status), 0);
  EXPECT_NE(status, 0);

  EXPECT_EQ(CS2_evaluate_cs(0), CS2_ERR_bad_system);
  EXPECT_EQ(CS2_add_geom(cs, part), CS2_ERR_bad_geometry);
  const double skew[3] = {1, 1, 0};
  CS2_prefs_t prefs;
  CS2_ask_cs_prefs(&prefs);
  tag_t other = 0;
  EXPECT_EQ(CS2_create_cs(&prefs, part, kX, skew, kO, &other), CS2_ERR_bad_frame);
  EXPECT_EQ(other, 0u);
}

// A geometry leaves with the constraints on it and on its vertices, also
// after one of its vertices went: the others' constraints stay.
TEST_F(Cs2, RemovingAGeometryTakesOnlyItsOwnConstraints) {
  const tag_t circle = Circle(10, 0, 3), from = Point(0, 0);
  ASSERT_EQ(CS2_add_geom(cs, circle), 0);
  int n = 0;
  tag_t* fixed = nullptr;
  ASSERT_EQ(CS2_util_fully_fix(cs, circle, true, &n, &fixed), 0);
  ASSERT_EQ(n, 1);
  const tag_t circleFix = fixed[0];
  SM_free(fixed);
  Fix(from);
  const tag_t line = Line(0, 0, 10, 4);
  ASSERT_EQ(CS2_add_geom(cs, line), 0);
  const std::vector<tag_t> v = Vertices(line);
  ASSERT_EQ(v.size(), 2u);
  tag_t on = 0, tangent = 0;
  ASSERT_EQ(CS2_create_coincident_con(cs, v[0], from, 0, nullptr, false, &on), 0);
  ASSERT_EQ(CS2_create_tangent_con(cs, line, circle, 0, nullptr, false, &tangent), 0);
  ASSERT_EQ(CS2_remove_vertex(v[1]), 0);
  EXPECT_EQ(Vertices(line), std::vector<tag_t>{v[0]});
  ASSERT_EQ(CS2_remove_geom(cs, line), 0);
  int type = 0;
  EXPECT_EQ(CS2_ask_con_types_of_con(on, &type), CS2_ERR_bad_constraint);
  EXPECT_EQ(CS2_ask_con_types_of_con(tangent, &type), CS2_ERR_bad_constraint);
  ASSERT_EQ(CS2_ask_con_types_of_con(circleFix, &type), 0);
  EXPECT_EQ(type, CS2_CON_fixed);
  // The vertex left behind stays until it is removed.
  EXPECT_EQ(CS2_remove_vertex(v[0]), 0);
  EXPECT_EQ(CS2_remove_vertex(v[0]), CS2_ERR_bad_geometry);
}

TEST_F(Cs2, ADraggedPointStaysOnItsCircle) {
  const tag_t circle = Circle(0, 0, 5);
  Fix(circle);
  const tag_t p = Point(5, 0);
  ASSERT_EQ(CS2_add_geom(cs, p), 0);
  const std::vector<tag_t> v = Vertices(p);
  ASSERT_FALSE(v.empty());
  ASSERT_EQ(CS2_create_coincident_con(cs, v[0], circle, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  EXPECT_EQ(CS2_drag_geom(cs, 0, kO), CS2_ERR_not_dragging);
  ASSERT_EQ(CS2_init_drag_geom(cs, p), 0);
  const double up[2] = {0, 3};
  ASSERT_EQ(CS2_drag_geom(cs, 0, up), 0);
  ASSERT_EQ(CS2_exit_drag_geom(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  double at[3];
  ES_ask_coordinates_of_point(p, at);
  EXPECT_NEAR(std::hypot(at[0], at[1]), 5.0, 1e-8);
  EXPECT_GT(at[1], 1.0);  // moved up along the circle
}

// Accepts the one geometry a test names.
tag_t g_accepted = 0;
bool AcceptsNamed(tag_t geom) { return geom != 0 && geom == g_accepted; }

std::vector<tag_t> AssocGeoms(tag_t con) {
  int n = 0;
  tag_t* g = nullptr;
  if (CS2_ask_assoc_geom(con, &n, &g) != 0) return {};
  std::vector<tag_t> out(g, g + n);
  SM_free(g);
  return out;
}

// A fixed line that becomes an arc: found, replaced with three new vertices,
// the tangent and the coincidence on its end carried over, the parallel
// dropped, and fixed again by the apply call; the solve then matches a
// system that held the arc from the start.
TEST_F(Cs2, AFixedLineThatBecameAnArcIsReplacedWithItsConstraints) {
  const tag_t object = Line(0, 0, 20, 0), wall = Line(20, -10, 20, 20);
  Fix(object);
  Fix(wall);
  const std::vector<tag_t> lineEnds = Vertices(object);
  ASSERT_EQ(lineEnds.size(), 2u);
  const double start[6] = {0, M_PI / 2, 16, 4, 0, 3};
  const tag_t arc = ARC__create(part, 1, start, kIdentity);
  const tag_t follower = Point(19, 1), slider = Line(0, 5, 10, 6);
  for (tag_t g : {arc, follower, slider}) ASSERT_EQ(CS2_add_geom(cs, g), 0);
  tag_t tangent = 0, onEnd = 0, parallel = 0;
  ASSERT_EQ(CS2_create_tangent_con(cs, arc, object, 0, nullptr, false, &tangent), 0);
  ASSERT_EQ(CS2_create_tangent_con(cs, arc, wall, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_create_radius_con(cs, 7, arc, 0, 3.0, 0, false, nullptr), 0);
  ASSERT_EQ(CS2_create_coincident_con(cs, Vertices(follower)[0], lineEnds[1], 0, nullptr, false, &onEnd), 0);
  ASSERT_EQ(CS2_create_parallel_con(cs, object, slider, &parallel), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);

  // The line's entity now holds an arc of the circle about (10, -17) through
  // (10, 3), from 30 to 150 degrees.
  const double circle[6] = {M_PI / 6, 5 * M_PI / 6, 10, -17, 0, 20};
  ASSERT_EQ(RM_replace_object_data(object, ARC__create(part, 1, circle, kIdentity)), 0);
  int n = -1;
  tag_t* changed = nullptr;
  g_accepted = object;
  ASSERT_EQ(CS2_xg_ask_all_type_changed_geoms(cs, AcceptsNamed, &n, &changed), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(changed, nullptr);
  g_accepted = 0;
  ASSERT_EQ(CS2_xg_ask_all_type_changed_geoms(cs, AcceptsNamed, &n, &changed), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(changed[0], object);
  // Until it is adjusted the system keeps the line it has.
  ASSERT_EQ(CS2_synchronize_cs(cs, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Vertices(object), lineEnds);

  ASSERT_EQ(CS2_xg_adjust_geoms_and_cons(cs, n, changed), 0);
  SM_free(changed);
  const std::vector<tag_t> arcVertices = Vertices(object);
  ASSERT_EQ(arcVertices.size(), 3u);  // centre, start, end
  for (tag_t v : lineEnds) EXPECT_EQ(std::count(arcVertices.begin(), arcVertices.end(), v), 0);
  EXPECT_EQ(CS2_remove_vertex(lineEnds[0]), CS2_ERR_bad_geometry);
  int type = 0;
  ASSERT_EQ(CS2_ask_con_types_of_con(tangent, &type), 0);
  EXPECT_EQ(type, CS2_CON_tangent);
  EXPECT_EQ(AssocGeoms(onEnd), (std::vector<tag_t>{Vertices(follower)[0], arcVertices[2]}));
  EXPECT_EQ(CS2_ask_con_types_of_con(parallel, &type), CS2_ERR_bad_constraint);
  EXPECT_FALSE(CS2_con_exist(cs, object, 0, CS2_CON_fixed, nullptr));
  ASSERT_EQ(CS2_xg_apply_cs2_created_cons(cs), 0);
  EXPECT_TRUE(CS2_con_exist(cs, object, 0, CS2_CON_fixed, nullptr));
  ASSERT_EQ(CS2_xg_ask_all_type_changed_geoms(cs, nullptr, &n, &changed), 0);
  EXPECT_EQ(n, 0);

  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  double got[6], at[3];
  ES_ask_data_of_arc(arc, got);
  EXPECT_NEAR(got[5], 3.0, 1e-8);
  EXPECT_NEAR(got[2], 17.0, 1e-8);
  EXPECT_NEAR(std::hypot(got[2] - 10, got[3] + 17), 23.0, 1e-8);  // outside the circle, touching it
  ES_ask_coordinates_of_point(follower, at);
  EXPECT_NEAR(at[0], 10 - 20 * std::cos(M_PI / 6), 1e-8);  // the arc's end
  EXPECT_NEAR(at[1], -7.0, 1e-8);

  // The same arc solved against the circle from the start.
  tag_t fresh = 0;
  CS2_prefs_t prefs;
  CS2_ask_cs_prefs(&prefs);
  ASSERT_EQ(CS2_create_cs(&prefs, part, kX, kY, kO, &fresh), 0);
  const tag_t round = ARC__create(part, 1, circle, kIdentity), wall2 = Line(20, -10, 20, 20);
  for (tag_t g : {round, wall2}) {
    ASSERT_EQ(CS2_add_geom(fresh, g), 0);
    int k = 0;
    tag_t* fixed = nullptr;
    ASSERT_EQ(CS2_util_fully_fix(fresh, g, true, &k, &fixed), 0);
    SM_free(fixed);
  }
  const tag_t arc2 = ARC__create(part, 1, start, kIdentity);
  ASSERT_EQ(CS2_add_geom(fresh, arc2), 0);
  ASSERT_EQ(CS2_create_tangent_con(fresh, arc2, round, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_create_tangent_con(fresh, arc2, wall2, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_create_radius_con(fresh, 7, arc2, 0, 3.0, 0, false, nullptr), 0);
  ASSERT_EQ(CS2_evaluate_cs(fresh), 0);
  ASSERT_EQ(CS2_synchronize_cs(fresh, 1, nullptr, nullptr), 0);
  double want[6];
  ES_ask_data_of_arc(arc2, want);
  for (int k = 2; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;  // centre and radius: the ends are free
  EXPECT_EQ(CS2_ask_geom_status(arc), CS2_ask_geom_status(arc2));
  CS2_delete_cs(fresh);
}

// A fixed arc that becomes a line keeps what a line can hold: a point on its
// start goes to the line's start, one on its centre is let go, a tangent
// lies along the line.
TEST_F(Cs2, AFixedArcThatBecameALineDropsWhatALineCannotHold) {
  const double values[6] = {0, M_PI, 10, 0, 0, 5};
  const tag_t object = ARC__create(part, 1, values, kIdentity);
  Fix(object);
  const std::vector<tag_t> arcVertices = Vertices(object);
  ASSERT_EQ(arcVertices.size(), 3u);
  const tag_t atCentre = Point(9, 1), atStart = Point(14, 1), touching = Line(2, 6, 18, 6);
  for (tag_t g : {atCentre, atStart, touching}) ASSERT_EQ(CS2_add_geom(cs, g), 0);
  tag_t onCentre = 0, onStart = 0, tangent = 0;
  ASSERT_EQ(CS2_create_coincident_con(cs, Vertices(atCentre)[0], arcVertices[0], 0, nullptr, false, &onCentre), 0);
  ASSERT_EQ(CS2_create_coincident_con(cs, Vertices(atStart)[0], arcVertices[1], 0, nullptr, false, &onStart), 0);
  ASSERT_EQ(CS2_create_tangent_con(cs, touching, object, 0, nullptr, false, &tangent), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);

  const double ends[6] = {0, -5, 0, 20, -5, 0};
  ASSERT_EQ(RM_replace_object_data(object, LINE__create(part, 1, ends)), 0);
  int n = 0;
  tag_t* changed = nullptr;
  ASSERT_EQ(CS2_xg_ask_all_type_changed_geoms(cs, nullptr, &n, &changed), 0);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(CS2_xg_adjust_geoms_and_cons(cs, n, changed), 0);
  SM_free(changed);
  ASSERT_EQ(CS2_xg_apply_cs2_created_cons(cs), 0);
  const std::vector<tag_t> lineEnds = Vertices(object);
  ASSERT_EQ(lineEnds.size(), 2u);
  int type = 0;
  EXPECT_EQ(CS2_ask_con_types_of_con(onCentre, &type), CS2_ERR_bad_constraint);
  EXPECT_EQ(AssocGeoms(onStart), (std::vector<tag_t>{Vertices(atStart)[0], lineEnds[0]}));
  ASSERT_EQ(CS2_ask_con_types_of_con(tangent, &type), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  double at[3], e[6];
  ES_ask_coordinates_of_point(atStart, at);
  EXPECT_NEAR(at[0], 0.0, 1e-8);
  EXPECT_NEAR(at[1], -5.0, 1e-8);
  ES_ask_coordinates_of_point(atCentre, at);
  EXPECT_NEAR(at[0], 10.0, 1e-8);  // free now: stays on the old centre
  EXPECT_NEAR(at[1], 0.0, 1e-8);
  ES_ask_coordinates_of_line(touching, e);
  EXPECT_NEAR(e[1], -5.0, 1e-8);
  EXPECT_NEAR(e[4], -5.0, 1e-8);
}

// Reading the references: every geometry but the solved one and those the
// test accepts takes its entity's geometry; a point sliding on a reference
// follows it from where the system had it.
TEST_F(Cs2, TheReferencesAreReadAndTheMembersKept) {
  const tag_t read = Line(0, 0, 20, 0), kept = Line(0, 10, 20, 10);
  Fix(read);
  Fix(kept);
  const tag_t onRead = Point(5, 0), onKept = Point(8, 10);
  for (tag_t g : {onRead, onKept}) ASSERT_EQ(CS2_add_geom(cs, g), 0);
  ASSERT_EQ(CS2_create_coincident_con(cs, Vertices(onRead)[0], read, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_create_coincident_con(cs, Vertices(onKept)[0], kept, 0, nullptr, false, nullptr), 0);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  // Both lines and the first point move behind the system's back.
  const double up[6] = {0, 3, 0, 20, 3, 0}, upper[6] = {0, 13, 0, 20, 13, 0}, far[3] = {100, 100, 0};
  ASSERT_EQ(ES_edit_line(read, up), 0);
  ASSERT_EQ(ES_edit_line(kept, upper), 0);
  ASSERT_EQ(ES_edit_point(onRead, far), 0);
  g_accepted = kept;
  ASSERT_EQ(CS2_synchronize_cs_ref_member(cs, AcceptsNamed, onRead), 0);
  g_accepted = 0;
  EXPECT_EQ(CS2_synchronize_cs_ref_member(0, nullptr, 0), CS2_ERR_bad_system);
  ASSERT_EQ(CS2_evaluate_cs(cs), 0);
  ASSERT_EQ(CS2_synchronize_cs(cs, 1, nullptr, nullptr), 0);
  double at[3];
  ES_ask_coordinates_of_point(onRead, at);
  EXPECT_NEAR(at[0], 5.0, 1e-8);
  EXPECT_NEAR(at[1], 3.0, 1e-8);
  ES_ask_coordinates_of_point(onKept, at);
  EXPECT_NEAR(at[0], 8.0, 1e-8);
  EXPECT_NEAR(at[1], 10.0, 1e-8);
}

}  // namespace

namespace {

TEST_F(Cs2, ConstraintsOfAGeometryIncludeThoseOnItsVertices) {
  const tag_t line = Line(0, 0, 10, 0), point = Point(10, 0);
  Fix(point);
  ASSERT_EQ(CS2_add_geom(cs, line), 0);
  int n = 0;
  tag_t* cons = nullptr;
  ASSERT_EQ(CS2__ask_assoc_con_of_geom(cs, line, 0, 1, &n, &cons), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(cons, nullptr);
  const std::vector<tag_t> v = Vertices(line);
  ASSERT_EQ(v.size(), 2u);
  tag_t con = 0;
  const double help[6] = {10, 0, 0, 10, 0, 0};
  ASSERT_EQ(CS2_create_coincident_con(cs, v[1], point, 0, help, false, &con), 0);
  ASSERT_EQ(CS2__ask_assoc_con_of_geom(cs, line, 0, 1, &n, &cons), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(cons[0], con);
  SM_free(cons);
  EXPECT_EQ(CS2_adnode(con), con);
  double xyz[3];
  ASSERT_EQ(CS2__ask_coords_of_vertex(v[1], xyz), 0);
  EXPECT_NEAR(xyz[0], 10, 1e-9);
  EXPECT_EQ(CS2__ask_assoc_con_of_geom(cs, point + 1000, 0, 1, &n, &cons), CS2_ERR_bad_geometry);
  ASSERT_EQ(CS2_delete_con(con), 0);
  EXPECT_EQ(CS2_adnode(con), 0u);
}

}  // namespace
