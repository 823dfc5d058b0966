// The section problem: arc, straight, arc between end points with tangents,
// with given radii, a given straight length or a given section angle; its
// B-curve and chain.

#include <cmath>

#include "arc_splines/arc_chain_fixture.h"
#include "arc_splines/arc_spline_section.h"
#include "numerics/arcseg.h"
#include "numerics/layouts.h"
#include "reckon/bcurve.h"

using namespace sampletest;
using namespace arctest;

using ArcSplineSection = ArcSplineTest;

namespace {

ARC_SPLINE_section_settings_s section_settings() {
  const double rmin = 0.5;
  return {0.001, 0.5, std::cos(0.5 * kPi / 180), 0.01, rmin, ARC_SPLINE_ask_min_central_angle(rmin, 0.001) * kPi / 180,
          5.0, 0.5};
}

// The solver's settings of those, as the solver hands them on.
ARC_SPLINE_section_solver_settings_s solver_settings() {
  const ARC_SPLINE_section_settings_s S = section_settings();
  return {S.tol,          S.angle_tol,      S.cos_angle_tol, S.min_straight,          S.min_radius,
          S.wall_clearance, S.parallel_angle, S.tol,           -90 + S.wall_clearance, 90 - S.wall_clearance};
}

// From (0, 4) along x down to (6, 0) along x: with unit radii the straight
// is the inner tangent of the circles about (0, 3) and (6, 1), of length 6
// at -36.87 degrees (slope -3/4).
ARC_SPLINE_section_problem_s s_problem(const Vorn::Math::RowMotion& m, double r1, double r2) {
  ARC_SPLINE_section_problem_s p;
  auto point = [&](double x, double y, double* out) {
    const double v[3] = {x, y, 0};
    m.apply_point(v, out);
  };
  auto vec = [&](double x, double y, double z, double* out) {
    const double v[3] = {x, y, z};
    m.apply_vector(v, out);
  };
  vec(0, 0, 1, p.normal);
  vec(0, 1, 0, p.axis_hint);
  point(0, 4, p.start);
  vec(1, 0, 0, p.start_tangent);
  p.start_radius = r1;
  point(6, 0, p.end);
  vec(1, 0, 0, p.end_tangent);
  p.end_radius = r2;
  p.section_angle = p.join1 = p.join2 = p.straight_length = p.straight_projection = -1;
  return p;
}

const double kSlope = std::atan(0.75) * 180 / kPi;  // 36.87 degrees

// Solves, checks the status and that the B-curve and the chain agree.
void solve_and_check(const ARC_SPLINE_section_problem_s& p, int flag, ARC_SPLINE_section_solution_s* sol,
                     int expected_status) {
  const ARC_SPLINE_section_settings_s S = section_settings();
  BCURVE_DATA* curve = nullptr;
  double joins[6];
  int status = 0;
  ARC_SPLINE_solve_section_problem(&S, &p, 1, flag, 7.5, sol, &curve, joins, &status);
  ASSERT_EQ(status, expected_status);
  if (status < 0) {
    EXPECT_EQ(curve, nullptr);
    return;
  }
  EXPECT_EQ(sol->caller_value, 7.5);
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  const double tols[2] = {0.001, 0.5};
  ARC_SPLINE_cre_seg_chain_3d_from_section(sol, 0, tols, &chain);
  Chain3 owner(chain);
  expect_valid_chain(chain->seg_chain_2d);
  expect_same_shape(curve, chain, 1e-6);
  ev0952(curve);
}

}  // namespace

TEST_F(ArcSplineSection, GivenRadiiInAnyPlacement) {
  const Vorn::Math::RowMotion flat = Vorn::Math::RowMotion::identity();
  const double origin[3] = {2, -3, 1};
  const Vorn::Math::RowMotion tilted = Vorn::Math::RowMotion::of(tilted_section(origin, 50).m);
  for (const Vorn::Math::RowMotion* m : {&flat, &tilted}) {
    ARC_SPLINE_section_solution_s sol;
    solve_and_check(s_problem(*m, 1, 1), 0, &sol, 1111);
    EXPECT_EQ(sol.section_type, 12);
    EXPECT_NEAR(sol.L, 6, 1e-9);
    EXPECT_NEAR(sol.section_angle, -kSlope, 1e-9);
    EXPECT_NEAR(sol.A1, kSlope, 1e-9);
    EXPECT_NEAR(sol.A2, kSlope, 1e-9);
    EXPECT_NEAR(sol.J1[0], 0.6, 1e-9);
    EXPECT_NEAR(sol.J1[1], 3.8, 1e-9);
    EXPECT_NEAR(sol.J2[0], 5.4, 1e-9);
    EXPECT_NEAR(sol.J2[1], 0.2, 1e-9);
  }
}

TEST_F(ArcSplineSection, EitherAxisHintGivesTheSameFrame) {
  // The hint's sense is chosen so that the end lies ahead on the frame's x.
  ARC_SPLINE_section_problem_s p = s_problem(Vorn::Math::RowMotion::identity(), 1, 1);
  ARC_SPLINE_section_solution_s a, b;
  solve_and_check(p, 0, &a, 1111);
  for (double& h : p.axis_hint) h = -h;
  solve_and_check(p, 0, &b, 1111);
  EXPECT_NEAR(b.L, a.L, 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.x_axis[k], a.x_axis[k], 1e-12);
}

TEST_F(ArcSplineSection, GivenStraightLengthOrSectionAngle) {
  // The straight of length 6 with R1 = 1 asks for R2 = 1.
  ARC_SPLINE_section_problem_s p = s_problem(Vorn::Math::RowMotion::identity(), 1, -1);
  p.straight_length = 6;
  ARC_SPLINE_section_solution_s sol;
  solve_and_check(p, 0, &sol, 1111);
  EXPECT_NEAR(sol.R2, 1, 1e-9);
  EXPECT_NEAR(sol.section_angle, -kSlope, 1e-9);

  // The section angle with R1 = 1 gives R2 = 1 too.
  ARC_SPLINE_section_problem_s q = s_problem(Vorn::Math::RowMotion::identity(), 1, -1);
  q.section_angle = kSlope;
  solve_and_check(q, 0, &sol, 1111);
  EXPECT_NEAR(sol.R2, 1, 1e-9);
  EXPECT_NEAR(sol.L, 6, 1e-9);

  // Both radii free at a steeper angle: the arcs close on the straight.
  ARC_SPLINE_section_problem_s r = s_problem(Vorn::Math::RowMotion::identity(), -1, -1);
  r.section_angle = 60;
  solve_and_check(r, 3, &sol, 1111);
  EXPECT_NEAR(sol.section_angle, -60, 1e-9);
  EXPECT_GE(sol.R1, 0.5);
  EXPECT_GE(sol.R2, 0.5);
  EXPECT_NEAR(std::hypot(sol.J1[0] - sol.C1[0], sol.J1[1] - sol.C1[1]), sol.R1, 1e-9);
  EXPECT_NEAR(std::hypot(sol.J2[0] - sol.C2[0], sol.J2[1] - sol.C2[1]), sol.R2, 1e-9);
}

TEST_F(ArcSplineSection, StraightAndInfeasibleSections) {
  ARC_SPLINE_section_solution_s sol;
  ARC_SPLINE_section_problem_s line = s_problem(Vorn::Math::RowMotion::identity(), -1, -1);
  line.start[1] = 0;
  solve_and_check(line, 0, &sol, 1010);
  EXPECT_EQ(sol.section_type, 0);
  EXPECT_NEAR(sol.L, 6, 1e-12);
  // Radii whose circles overlap leave no straight between them.
  solve_and_check(s_problem(Vorn::Math::RowMotion::identity(), 3.5, 3.5), 0, &sol, -12);
  // A radius below the minimum.
  solve_and_check(s_problem(Vorn::Math::RowMotion::identity(), 0.2, 1), 0, &sol, -6);
  // No room along x between the ends.
  ARC_SPLINE_section_problem_s point = s_problem(Vorn::Math::RowMotion::identity(), 1, 1);
  point.end[0] = point.start[0], point.end[1] = point.start[1];
  solve_and_check(point, 0, &sol, -1);
}

TEST_F(ArcSplineSection, OrientationsOfSectionTypes) {
  struct Case {
    int type, first, second;
  } cases[] = {{0, 0, 0}, {1, 0, -1}, {2, 0, 1}, {10, -1, 0}, {11, -1, -1}, {12, -1, 1}, {20, 1, 0}, {21, 1, -1},
               {22, 1, 1}};
  for (const Case& c : cases) {
    int a = 9, b = 9;
    ARC_SPLINE_ask_orientations_of_section_type(c.type, &a, &b);
    EXPECT_EQ(a, c.first) << c.type;
    EXPECT_EQ(b, c.second) << c.type;
  }
  int a, b;
  expect_raise("Unexpected input value for section_type.", [&] { ARC_SPLINE_ask_orientations_of_section_type(13, &a, &b); });
}

namespace {

// The straight at angle x tangent to both circles (centre end + rho (T.y,
// -T.x)): its joins lie on the line along x and in order.
void expect_closed_steep_section(const double p0[2], const double t0[2], double rho0, const double p1[2],
                                 const double t1[2], double rho1, double x) {
  const double D[2] = {std::cos(x * kPi / 180), std::sin(x * kPi / 180)};
  const double c0[2] = {p0[0] + rho0 * t0[1], p0[1] - rho0 * t0[0]};
  const double c1[2] = {p1[0] + rho1 * t1[1], p1[1] - rho1 * t1[0]};
  const double j0[2] = {c0[0] - rho0 * D[1], c0[1] + rho0 * D[0]};
  const double j1[2] = {c1[0] - rho1 * D[1], c1[1] + rho1 * D[0]};
  const double v[2] = {j1[0] - j0[0], j1[1] - j0[1]};
  EXPECT_NEAR(D[0] * v[1] - D[1] * v[0], 0.0, 1e-9);
  EXPECT_GE(D[0] * v[0] + D[1] * v[1], 0.0);
}

}  // namespace

// Down a wall at x = 0 onto the floor, turning left: no arc tangent to the
// given one reaches the end turning the asked way, so the one-sided solver
// takes the steep straight just inside the wall clearance.
TEST_F(ArcSplineSection, OneSidedRadiusFallsBackToTheSteepStraight) {
  ARC_SPLINE_section_solver_settings_s S{};
  S.tol = 0.001, S.angle_tol = 0.5, S.cos_angle_tol = std::cos(0.5 * kPi / 180), S.min_straight = 0.01;
  S.min_radius = 0.5, S.wall_clearance = 5.0, S.parallel_angle = 0.5;
  const double steep = -(90.0 - 1.01 * S.wall_clearance);
  const struct {
    double y0, x1, end_incl, radius;
  } cases[] = {{2, 1, 0, 1.0}, {2, 1, 45, 3.0}, {6, 1, -45, 8.0}};
  for (const auto& c : cases) {
    ARC_SPLINE_section_problem_s p{};
    const double p0[2] = {0, c.y0}, t0[2] = {0, -1}, p1[2] = {c.x1, 0};
    const double t1[2] = {std::cos(c.end_incl * kPi / 180), std::sin(c.end_incl * kPi / 180)};
    p.start[1] = c.y0, p.end[0] = c.x1;
    int angle_sign = 9, status = 9, collapse = 9;
    double other = 0;
    ARC_SPLINE_ask_other_section_radius(&p, 1, c.radius, p0, t0, -1, p1, t1, -1, &S, &angle_sign, &status, &collapse,
                                        &other);
    ASSERT_EQ(status, 1) << c.y0 << " " << c.end_incl;
    EXPECT_EQ(collapse, 0);
    EXPECT_EQ(angle_sign, -1);
    EXPECT_GE(other, S.min_radius);
    expect_closed_steep_section(p0, t0, -c.radius, p1, t1, -other, steep);
    // The other arc cannot turn right there either way.
    ARC_SPLINE_ask_other_section_radius(&p, 1, c.radius, p0, t0, -1, p1, t1, 1, &S, &angle_sign, &status, &collapse,
                                        &other);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(other, -1.0);
  }
}

namespace {

// Two arcs meeting at a join of inclination x, or joined by a straight of
// that inclination and the given length: from (0, y0) along the inclination
// theta0 on the signed radius s1 (clockwise positive; centre at end + s (T.y,
// -T.x)), then on s2 to (x1, 0) along theta1. y0 and x1 follow from the arcs;
// the centres and joins are kept in the frame of the ends.
struct TouchingArcs {
  double p0[2], t0[2], p1[2], t1[2], c1[2], j1[2], j2[2], c2[2];
  TouchingArcs(double theta0, double s1, double x, double s2, double theta1, double length = 0) {
    auto dir = [](double a, double* t) { t[0] = std::cos(a * kPi / 180), t[1] = std::sin(a * kPi / 180); };
    double d[2];
    dir(theta0, t0), dir(x, d), dir(theta1, t1);
    c1[0] = s1 * t0[1], c1[1] = -s1 * t0[0];
    j1[0] = c1[0] - s1 * d[1], j1[1] = c1[1] + s1 * d[0];
    j2[0] = j1[0] + length * d[0], j2[1] = j1[1] + length * d[1];
    c2[0] = j2[0] + s2 * d[1], c2[1] = j2[1] - s2 * d[0];
    const double end[2] = {c2[0] - s2 * t1[1], c2[1] + s2 * t1[0]};
    for (double* q : {c1, j1, j2, c2}) q[1] -= end[1];
    p0[0] = 0, p0[1] = -end[1];
    p1[0] = end[0], p1[1] = 0;
  }
};

}  // namespace

// The one-sided solver accepts the arcs that turn the way their signs say,
// by at least the angle tolerance, without sweeping through the backward
// direction (inclination 180), over either given side.
TEST_F(ArcSplineSection, OneSidedRadiusKeepsEachArcInItsSector) {
  ARC_SPLINE_section_solver_settings_s S{};
  S.tol = 0.001, S.angle_tol = 0.5, S.cos_angle_tol = std::cos(0.5 * kPi / 180), S.min_straight = 0.01;
  S.min_radius = 0.5, S.wall_clearance = 5.0, S.parallel_angle = 0.5;
  enum Outcome { kAccepted, kCollapsed, kRefused };
  const struct Case {
    const char* name;
    double theta0, s1, x, s2, theta1;
    Outcome given_start, given_end;
  } cases[] = {
      {"down the wall, left onto the floor", -90, -1, -45, -2, 0, kAccepted, kAccepted},
      // 210 degrees clockwise from 150 through up and forward to -60: past a
      // half turn, yet it never heads backwards.
      {"a start arc beyond a half turn", 150, 1, -60, -4, 0, kAccepted, kAccepted},
      // Each arc turns less than a half turn, but the end arc sweeps from 120
      // through the backward direction to -150.
      {"an end arc sweeping backwards", 0, -4, 120, -1, -150, kRefused, kRefused},
      // The start arc turns 0.2 degrees, less than the margin: given, it is
      // refused; sought, it collapses.
      {"a start arc within the margin", -90, -2, -89.8, -1, 0, kRefused, kCollapsed},
  };
  for (const Case& c : cases) {
    const TouchingArcs a(c.theta0, c.s1, c.x, c.s2, c.theta1);
    ASSERT_GT(a.p1[0], 0.0) << c.name;
    ARC_SPLINE_section_problem_s p{};
    p.start[1] = a.p0[1], p.end[0] = a.p1[0];
    const int M = c.s1 > 0 ? 1 : -1, N = c.s2 > 0 ? 1 : -1;
    for (const int side : {1, 2}) {
      const Outcome want = side == 1 ? c.given_start : c.given_end;
      int angle_sign = 9, status = 9, collapse = 9;
      double other = 0;
      if (side == 1)
        ARC_SPLINE_ask_other_section_radius(&p, 1, std::fabs(c.s1), a.p0, a.t0, M, a.p1, a.t1, N, &S, &angle_sign,
                                            &status, &collapse, &other);
      else
        ARC_SPLINE_ask_other_section_radius(&p, 2, std::fabs(c.s2), a.p1, a.t1, N, a.p0, a.t0, M, &S, &angle_sign,
                                            &status, &collapse, &other);
      const double sought = std::fabs(side == 1 ? c.s2 : c.s1);
      switch (want) {
        case kAccepted:
          ASSERT_EQ(status, 1) << c.name << " side " << side;
          EXPECT_EQ(collapse, 0) << c.name;
          EXPECT_NEAR(other, sought, 1e-9) << c.name << " side " << side;
          EXPECT_EQ(angle_sign, c.x > 0 ? 1 : -1) << c.name;
          break;
        case kCollapsed:
          ASSERT_EQ(status, 1) << c.name << " side " << side;
          EXPECT_EQ(collapse, side == 1 ? 2 : 1) << c.name;
          EXPECT_EQ(other, -1.0) << c.name;
          break;
        case kRefused:
          // Not at the join; at most the steep straight inside the wall
          // clearance closes the section.
          if (status == 1) {
            EXPECT_EQ(collapse, 0) << c.name;
            EXPECT_GT(std::fabs(other - sought), 1e-3) << c.name << " side " << side;
            const double steep = (a.p0[1] > 0 ? -1 : 1) * (90.0 - 1.01 * S.wall_clearance);
            const double ro = (side == 1 ? N : M) * other;
            expect_closed_steep_section(a.p0, a.t0, side == 1 ? c.s1 : ro, a.p1, a.t1, side == 1 ? ro : c.s2, steep);
          } else {
            EXPECT_EQ(status, 0) << c.name;
            EXPECT_EQ(other, -1.0) << c.name;
          }
          break;
      }
    }
  }
}

// The arc angle check over its sectors: the start's clockwise sector runs
// from the margin to its bound and the counter-clockwise one from the bound
// to 360 less the margin; the end's clockwise sector from its bound to 180
// less the margin, the counter-clockwise one from 180 plus the margin to
// its bound. A sign of 0 always passes.
TEST_F(ArcSplineSection, ArcAngleCheckSectors) {
  const struct Case {
    int start_sign, end_sign;
    double start_bound, start_angle, end_angle, end_bound;
    int result;
  } cases[] = {
      {1, 0, 200, 0.5, 0, 0, 1},     {1, 0, 200, 0.4, 0, 0, -1},   {1, 0, 200, 200, 0, 0, 1},
      {1, 0, 200, 201, 0, 0, -1},    {-1, 0, 200, 200, 0, 0, 1},   {-1, 0, 200, 199, 0, 0, -1},
      {-1, 0, 200, 359.5, 0, 0, 1},  {-1, 0, 200, 359.6, 0, 0, -1}, {0, 1, 0, 0, 179.5, 30, 1},
      {0, 1, 0, 0, 179.6, 30, -1},   {0, 1, 0, 0, 29, 30, -1},     {0, -1, 0, 0, 180.5, 300, 1},
      {0, -1, 0, 0, 180.4, 300, -1}, {0, -1, 0, 0, 301, 300, -1},  {1, -1, 200, 90, 250, 300, 1},
      {1, -1, 200, 90, 350, 300, -1},
  };
  for (const Case& c : cases) {
    int result = 0;
    ARC_SPLINE_check_section_arc_angles(0.5, c.start_sign, c.end_sign, c.start_bound, c.start_angle, c.end_angle,
                                        c.end_bound, &result);
    EXPECT_EQ(result, c.result) << c.start_sign << " " << c.start_angle << " " << c.end_sign << " " << c.end_angle;
  }
}

namespace {

// The arcs above joined by a straight of the given length whose end arc
// ends where its tangent runs back through the start: the end wall lies
// along the chord. With c2 the end centre seen from the start, the end
// inclination solves cross(T1, c2) = -s2.
TouchingArcs chord_ended_arcs(double theta0, double s1, double x, double s2, double length) {
  const TouchingArcs probe(theta0, s1, x, s2, 0, length);
  const double c2[2] = {probe.c2[0] - probe.p0[0], probe.c2[1] - probe.p0[1]};
  const double theta1 = (std::atan2(c2[1], c2[0]) + std::asin(s2 / std::hypot(c2[0], c2[1]))) * 180 / kPi;
  return TouchingArcs(theta0, s1, x, s2, theta1, length);
}

}  // namespace

// Through the whole solver a start arc may turn past a half turn: the
// central angles are A1 = (theta0 - x) M and A2 = (x - theta1) N over
// inclinations in (-180, 180], not wrapped, so a clockwise arc from 135 down
// to -80 turns 215 degrees. No single rational quadratic holds an arc of a
// half turn or more, so the B-curve then holds it in pieces: it still
// follows the chain, has its joins at the knots asked for (the frame x or
// the arc length) and keeps its speed across a join onto the straight. A
// half turn's tangents are parallel without the arc vanishing.
TEST_F(ArcSplineSection, StartArcBeyondAHalfTurnThroughTheSolver) {
  const struct Case {
    const char* name;
    double theta0, s1, x, s2, length;
    int flag;  // 0 both radii given, 2 the end radius sought (largest)
    int degeneracies;
    double tol;  // the minimum straight may shrink a sought radius
  } cases[] = {
      {"215 degrees, then a straight down", 135, 10, -80, -5, 10, 0, 1111, 1e-9},
      {"210 degrees onto a touching end arc", 150, 1, -60, -4, 0, 2, 1101, 0.02},
      {"a half turn, then a straight down", 120, 10, -60, -5, 10, 0, 1111, 1e-9},
      {"175 degrees", 135, 10, -40, -5, 25, 0, 1111, 1e-9},
  };
  const ARC_SPLINE_section_settings_s S = section_settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TouchingArcs a = chord_ended_arcs(c.theta0, c.s1, c.x, c.s2, c.length);
    ASSERT_GT(a.p0[1], 0.0) << c.name;
    ARC_SPLINE_section_problem_s p =
        s_problem(Vorn::Math::RowMotion::identity(), std::fabs(c.s1), c.flag == 2 ? -1 : std::fabs(c.s2));
    p.start[1] = a.p0[1], p.end[0] = a.p1[0];
    p.start_tangent[0] = a.t0[0], p.start_tangent[1] = a.t0[1];
    p.end_tangent[0] = a.t1[0], p.end_tangent[1] = a.t1[1];
    const double A1 = c.theta0 - c.x, A2 = std::atan2(a.t1[1], a.t1[0]) * 180 / kPi - c.x;
    ARC_SPLINE_section_solution_s sol{};
    solve_and_check(p, c.flag, &sol, c.degeneracies);
    EXPECT_EQ(sol.section_type, 12) << c.name;
    EXPECT_NEAR(sol.section_angle, c.x, c.tol) << c.name;
    EXPECT_NEAR(sol.A1, A1, c.tol) << c.name;
    EXPECT_NEAR(sol.A2, A2, c.tol) << c.name;
    EXPECT_NEAR(sol.R1, std::fabs(c.s1), 1e-12) << c.name;
    EXPECT_NEAR(sol.R2, std::fabs(c.s2), c.tol) << c.name;
    EXPECT_NEAR(sol.L, c.length, c.tol) << c.name;
    const double* got[4] = {sol.C1, sol.J1, sol.J2, sol.C2};
    const double* want[4] = {a.c1, a.j1, a.j2, a.c2};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(got[k][i], want[k][i], c.tol) << c.name << " point " << k;

    const double span = sol.P1[0] - sol.P0[0], s1 = sol.A1 * kPi / 180 * sol.R1, s2 = s1 + sol.L;
    const double total = s2 + sol.A2 * kPi / 180 * sol.R2;
    const struct {
      int type;
      double u1, u2;
    } params[] = {{2, (sol.J1[0] - sol.P0[0]) / span, (sol.J2[0] - sol.P0[0]) / span}, {12, s1 / total, s2 / total}};
    for (const auto& q : params) {
      BCURVE_DATA* curve = nullptr;
      ARC_SPLINE_cre_bcurve_of_section(&S, &sol, q.type, &curve);
      ASSERT_NE(curve, nullptr) << c.name;
      EXPECT_EQ(curve->knots[0], 0.0);
      EXPECT_NEAR(curve->knots[curve->num_poles], 1.0, 1e-15);
      const double* joins[2] = {sol.J1, sol.J2};
      const double us[2] = {q.u1, q.u2};
      for (int k = 0; k < 2; ++k) {
        double at[12], before[12], after[12];
        BCEV_evaluate(curve, 1, us[k], at);
        BCEV_evaluate(curve, 1, us[k] - 1e-9, before);
        BCEV_evaluate(curve, 1, us[k] + 1e-9, after);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(at[i], joins[k][i], 1e-9) << c.name << " " << q.type << " join " << k;
        const double v0 = std::hypot(before[3], before[4], before[5]), v1 = std::hypot(after[3], after[4], after[5]);
        if (sol.L > 0) { EXPECT_NEAR(v1 / v0, 1.0, 1e-6) << c.name << " " << q.type << " join " << k; }
      }
      ev0952(curve);
    }
  }
}

// The section angle or the straight length given in place of the end radius:
// the radius solvers take the same unwrapped central angles, so they find the
// end arc after a start arc past a half turn too, and the radii for the
// angle with both radii free hold the section's pair on their closure line.
TEST_F(ArcSplineSection, RadiiOfAStartArcBeyondAHalfTurn) {
  const struct Case {
    const char* name;
    double theta0, s1, x, s2, length;
  } cases[] = {
      {"215 degrees", 135, 10, -80, -5, 10},
      {"a half turn", 120, 10, -60, -5, 10},
      {"175 degrees", 135, 10, -40, -5, 25},
  };
  const ARC_SPLINE_section_solver_settings_s SS = solver_settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TouchingArcs a = chord_ended_arcs(c.theta0, c.s1, c.x, c.s2, c.length);
    ARC_SPLINE_section_problem_s p = s_problem(Vorn::Math::RowMotion::identity(), c.s1, -1);
    p.start[1] = a.p0[1], p.end[0] = a.p1[0];
    p.start_tangent[0] = a.t0[0], p.start_tangent[1] = a.t0[1];
    p.end_tangent[0] = a.t1[0], p.end_tangent[1] = a.t1[1];
    for (int given = 0; given < 2; ++given) {
      ARC_SPLINE_section_problem_s q = p;
      (given == 0 ? q.section_angle : q.straight_length) = given == 0 ? std::fabs(c.x) : c.length;
      ARC_SPLINE_section_solution_s sol{};
      solve_and_check(q, 0, &sol, 1111);
      EXPECT_NEAR(sol.section_angle, c.x, 1e-9) << given;
      EXPECT_NEAR(sol.R2, -c.s2, 1e-9) << given;
      EXPECT_NEAR(sol.L, c.length, 1e-9) << given;
    }
    ARC_SPLINE_section_problem_s f = p;
    f.start_radius = -1, f.section_angle = std::fabs(c.x);
    ARC_SPLINE_section_class_s k{1, 1, -1, -1, 0};
    ARC_SPLINE_section_radii_s r{};
    ARC_SPLINE_ask_section_radii_for_angle(&SS, 1, &f, &k, &r);
    ASSERT_TRUE(r.code == 1 || r.code == 2) << r.code;
    EXPECT_NEAR(r.coefficients[0] * c.s1 - r.coefficients[1] * c.s2 + r.coefficients[2], 0.0, 1e-9);
    EXPECT_EQ(k.angle_sign, -1);
  }
}

// The classification takes the chord for an end tangent only when the
// tangent lines meet on the chord within the angle tolerance (seen from the
// farther end); tangent lines that meet off it keep both tangents, so the
// solver closes the section on the given ones.
TEST_F(ArcSplineSection, TangentLinesMeetingOffTheChordKeepTheTangents) {
  const ARC_SPLINE_section_solver_settings_s SS = solver_settings();
  // From (0, 3) to (4, 0); the tangent lines meet 4.7 along the start
  // tangent, which leaves the chord at the given angle, and the end tangent
  // runs from there through the end.
  const double chord = std::atan2(-3.0, 4.0) * 180 / kPi;
  const struct {
    double off;  // degrees between the start tangent and the chord
    bool replaced;
  } cases[] = {{0.2, true}, {-0.2, true}, {3, false}, {-3, false}, {20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.off);
    ARC_SPLINE_section_problem_s p{};
    p.start[1] = 3, p.end[0] = 4;
    const double a = (chord + c.off) * kPi / 180;
    p.start_tangent[0] = std::cos(a), p.start_tangent[1] = std::sin(a);
    const double X[2] = {4.7 * std::cos(a), 3 + 4.7 * std::sin(a)};
    const double d[2] = {4 - X[0], -X[1]}, l = std::hypot(d[0], d[1]);
    p.end_tangent[0] = d[0] / l, p.end_tangent[1] = d[1] / l;
    p.start_radius = p.end_radius = p.section_angle = p.straight_length = -1;
    const ARC_SPLINE_section_problem_s given = p;
    ARC_SPLINE_section_class_s cls{};
    double r1 = 0, r2 = 0;
    int status = 0;
    ARC_SPLINE_classify_section_problem(&SS, 0, &p, &cls, &r1, &r2, &status);
    EXPECT_NEAR(p.start_tangent[0], c.replaced ? 0.8 : given.start_tangent[0], 1e-12);
    EXPECT_NEAR(p.start_tangent[1], c.replaced ? -0.6 : given.start_tangent[1], 1e-12);
    EXPECT_EQ(p.end_tangent[0], given.end_tangent[0]);
    EXPECT_EQ(p.end_tangent[1], given.end_tangent[1]);
    if (c.replaced) { EXPECT_EQ(cls.M, -cls.N); }
  }

  // Two arcs of radius 5 about a straight of 3 at -50 degrees between end
  // tangents at -20 and 10 degrees, whose lines meet between the ends.
  const TouchingArcs t(-20, 5, -50, -5, 10, 3);
  ASSERT_GT(t.p0[1], 0.0);
  ARC_SPLINE_section_problem_s q = s_problem(Vorn::Math::RowMotion::identity(), 5, 5);
  q.start[1] = t.p0[1], q.end[0] = t.p1[0];
  q.start_tangent[0] = t.t0[0], q.start_tangent[1] = t.t0[1];
  q.end_tangent[0] = t.t1[0], q.end_tangent[1] = t.t1[1];
  ARC_SPLINE_section_solution_s sol{};
  solve_and_check(q, 0, &sol, 1111);
  EXPECT_EQ(sol.section_type, 12);
  EXPECT_NEAR(sol.section_angle, -50, 1e-9);
  EXPECT_NEAR(sol.L, 3, 1e-9);
  EXPECT_NEAR(sol.A1, 30, 1e-9);
  EXPECT_NEAR(sol.A2, 60, 1e-9);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(sol.T0[i], t.t0[i], 1e-12);
    EXPECT_NEAR(sol.T1[i], t.t1[i], 1e-12);
    EXPECT_NEAR(sol.J1[i], t.j1[i], 1e-9);
    EXPECT_NEAR(sol.J2[i], t.j2[i], 1e-9);
  }
}

namespace {

// The solution record of touching arcs in the plane frame at the origin:
// signed radii clockwise positive, as the solver writes it.
ARC_SPLINE_section_solution_s touching_solution(const TouchingArcs& a, double theta0, double s1, double x, double s2,
                                                double theta1, double length, int degeneracies) {
  ARC_SPLINE_section_solution_s s{};
  s.section_type = 10 * (s1 > 0 ? 1 : 2) + (s2 > 0 ? 1 : 2);
  s.degeneracies_type = degeneracies;
  s.x_axis[0] = 1, s.y_axis[1] = 1;
  auto put = [](const double* from, double* to) { to[0] = from[0], to[1] = from[1]; };
  put(a.p0, s.P0), put(a.t0, s.T0), put(a.c1, s.C1), put(a.j1, s.J1), put(a.j2, s.J2);
  put(a.p1, s.P1), put(a.t1, s.T1), put(a.c2, s.C2);
  s.R1 = std::fabs(s1), s.R2 = std::fabs(s2);
  s.A1 = s1 > 0 ? theta0 - x : x - theta0;
  s.A2 = s2 > 0 ? x - theta1 : theta1 - x;
  s.section_angle = x;
  s.D[0] = std::cos(x * kPi / 180), s.D[1] = std::sin(x * kPi / 180);
  s.L = length;
  return s;
}

// The 3D chain of a solution, checked for gaps and kinks.
ARC_SPLINE_seg_chain_3d_s* section_chain(const ARC_SPLINE_section_solution_s& s, double tol) {
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  const double tols[2] = {tol, 0.5};
  ARC_SPLINE_cre_seg_chain_3d_from_section(&s, 0, tols, &chain);
  return chain;
}

}  // namespace

// An arc whose join lies within the tolerance of its end point is dropped
// by the B-curve maker: the straight then runs from that end point to the
// other join and gives the end its tangent, or goes too when there is none.
TEST_F(ArcSplineSection, BCurveDropsAnArcWhoseJoinMeetsItsEnd) {
  const struct Case {
    const char* name;
    double theta0, s1, x, s2, theta1, length;
    int before, after;
  } cases[] = {
      {"first arc", -10, 0.002, -30, -2, 0, 5, 1111, 1011},
      {"last arc", 0, 2, -30, -0.002, -10, 5, 1111, 1110},
      {"first arc touching the last", -10, 0.002, -30, -2, 0, 0, 1101, 1001},
  };
  const ARC_SPLINE_section_settings_s S = section_settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TouchingArcs a(c.theta0, c.s1, c.x, c.s2, c.theta1, c.length);
    ARC_SPLINE_section_solution_s sol =
        touching_solution(a, c.theta0, c.s1, c.x, c.s2, c.theta1, c.length, c.before);
    const ARC_SPLINE_section_solution_s given = sol;
    for (int type : {2, 12}) {
      sol = given;
      BCURVE_DATA* curve = nullptr;
      ARC_SPLINE_cre_bcurve_of_section(&S, &sol, type, &curve);
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(sol.degeneracies_type, c.after);
      const bool first = c.after % 10 == 1;
      const double* end = first ? sol.P0 : sol.P1;
      const double* join = first ? sol.J1 : sol.J2;
      EXPECT_EQ(first ? sol.A1 : sol.A2, 0.0);
      EXPECT_EQ(join[0], end[0]);
      EXPECT_EQ(join[1], end[1]);
      if (c.after == 1001) {
        EXPECT_EQ(sol.L, 0.0);
        EXPECT_EQ(sol.J2[0], sol.P0[0]);
        EXPECT_EQ(sol.J2[1], sol.P0[1]);
      } else {
        const double v[2] = {sol.J2[0] - sol.J1[0], sol.J2[1] - sol.J1[1]}, l = std::hypot(v[0], v[1]);
        EXPECT_NEAR(sol.L, l, 1e-12);
        const double* tangent = first ? sol.T0 : sol.T1;
        for (int i = 0; i < 2; ++i) {
          EXPECT_NEAR(sol.D[i], v[i] / l, 1e-12);
          EXPECT_EQ(tangent[i], sol.D[i]);
        }
      }
      // The chain keeps a kink where the arc went: at the other join the
      // straight turns by the arc's chord offset over its length (below
      // 1e-4 here), and with the straight gone the end arc leaves the end
      // point along its own tangent.
      Chain3 chain(section_chain(sol, S.tol));
      expect_same_shape(curve, chain.c, 1e-3);
      ev0952(curve);
    }
  }
}

// The degeneracy test drops an arc that turns no more than the minimum
// central angle (83.5 degrees for the minimum radius 0.1 at the tolerance
// 0.0254), lowered for a wider arc to the angle at which that arc leaves
// its chord by the tolerance: a 44-degree arc of radius 13.85 stays (it is
// 1.01 off its chord); a 60-degree arc of radius 0.1 (0.013 off) goes, and
// the straight runs from the start point to the second join.
TEST_F(ArcSplineSection, ArcsNarrowerThanTheirChordToleranceVanish) {
  const double rmin = 0.1, tol = 0.0254;
  const ARC_SPLINE_section_settings_s S{
      tol, 0.5, std::cos(0.5 * kPi / 180), 0, rmin, ARC_SPLINE_ask_min_central_angle(rmin, tol) * kPi / 180, 5, 0.5};
  const struct Case {
    const char* name;
    double theta0, s1, x, s2, theta1, length;
    int degeneracies;
  } cases[] = {
      {"a wide arc of 44 degrees", 0, 13.85, -44, 1, -134, 2, 1111},
      {"an arc of the minimum radius under the minimum angle", 0, 0.1, -60, 1, -120, 5, 1011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TouchingArcs a(c.theta0, c.s1, c.x, c.s2, c.theta1, c.length);
    ASSERT_GT(a.p0[1], 0.0);
    ASSERT_GT(a.p1[0], 0.0);
    ARC_SPLINE_section_problem_s p = s_problem(Vorn::Math::RowMotion::identity(), c.s1, c.s2);
    p.start[1] = a.p0[1], p.end[0] = a.p1[0];
    p.start_tangent[0] = a.t0[0], p.start_tangent[1] = a.t0[1];
    p.end_tangent[0] = a.t1[0], p.end_tangent[1] = a.t1[1];
    ARC_SPLINE_section_solution_s sol{};
    BCURVE_DATA* curve = nullptr;
    double joins[6];
    int status = 0;
    // By arc length: the end arc turns back over its x span.
    ARC_SPLINE_solve_section_problem(&S, &p, 11, 0, 0.0, &sol, &curve, joins, &status);
    ASSERT_EQ(status, c.degeneracies);
    Chain3 chain(section_chain(sol, tol));
    expect_valid_chain(chain->seg_chain_2d);
    if (c.degeneracies == 1111) {
      EXPECT_NEAR(sol.A1, c.theta0 - c.x, 1e-9);
      expect_same_shape(curve, chain.c, 1e-6);
    } else {
      EXPECT_EQ(sol.A1, 0.0);
      EXPECT_EQ(sol.J1[0], sol.P0[0]);
      EXPECT_EQ(sol.J1[1], sol.P0[1]);
      const double v[2] = {sol.J2[0] - sol.P0[0], sol.J2[1] - sol.P0[1]}, l = std::hypot(v[0], v[1]);
      EXPECT_NEAR(sol.L, l, 1e-12);
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(sol.D[i], v[i] / l, 1e-12);
      // The end arc keeps its radius and turn from the turned straight.
      expect_same_shape(curve, chain.c, tol);
    }
    ev0952(curve);
  }
}
