/*
 * Surface records are compared with geometry worked out independently: closed forms and central
 * differences for the analytic kinds, the rational quarter cylinder for B-surfaces, and
 * hand-derived feet and derivatives for projections. A maker's SURF goes straight into own(),
 * which ties it to evsrff, and is then evaluated through evsrfe or handed to the operation under
 * test. The B-surface tests build a fresh patch from the same helper, so nothing one test changes
 * reaches another. The two derivative tests at the end need no surface at all: they fill the
 * evaluation records by hand and pass them in.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "reckon/projection.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/surface.h"

namespace {

using SurfPtr = std::unique_ptr<SURF, void (*)(SURF*)>;
// The deleter is a plain function pointer, so it has to be passed with the pointer. A maker that
// returned null can still be wrapped, since unique_ptr does not call its deleter on null.
SurfPtr own(SURF* s) { return SurfPtr(s, evsrff); }

// The surfaces' frame: origin kO, x direction kX, axis kZ; Y = Z x X = (-1, 0, 0).
const double kO[3] = {1, 2, 3}, kX[3] = {0, 1, 0}, kZ[3] = {0, 0, 2};

// One analytic surface and its reference formula. The meaning of s1 and s2 depends on the kind:
// radius for cylinder and sphere, radius at v = 0 and half angle for the cone, centre circle
// radius and tube radius for the torus, unused for the plane. The formulas take (u, v, s1, s2) and
// must stay lambdas without captures to convert to function pointers.
struct SurfCase {
  const char* name;
  int kind;
  double s1, s2;
  // Closed form of the point in the frame (X, Y, Z) about O.
  double (*fx)(double, double, double, double);
  double (*fy)(double, double, double, double);
  double (*fz)(double, double, double, double);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SurfCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SurfCase& c, std::ostream* os) { *os << c.name; }

// The names also become test name suffixes below, so they must be unique and free of spaces.
const std::vector<SurfCase> kSurfaces = {
    {"plane", SURF_PLANE, 0, 0, [](double u, double, double, double) { return u; },
     [](double, double v, double, double) { return v; }, [](double, double, double, double) { return 0.0; }},
    {"cylinder", SURF_CYLINDER, 2, 0, [](double u, double, double r, double) { return r * std::cos(u); },
     [](double u, double, double r, double) { return r * std::sin(u); },
     [](double, double v, double, double) { return v; }},
    {"cone", SURF_CONE, 2, 0.3,
     [](double u, double v, double r, double a) { return (r + v * std::tan(a)) * std::cos(u); },
     [](double u, double v, double r, double a) { return (r + v * std::tan(a)) * std::sin(u); },
     [](double, double v, double, double) { return v; }},
    {"sphere", SURF_SPHERE, 2, 0, [](double u, double v, double r, double) { return r * std::cos(v) * std::cos(u); },
     [](double u, double v, double r, double) { return r * std::cos(v) * std::sin(u); },
     [](double, double v, double r, double) { return r * std::sin(v); }},
    {"torus", SURF_TORUS, 5, 1,
     [](double u, double v, double R, double r) { return (R + r * std::cos(v)) * std::cos(u); },
     [](double u, double v, double R, double r) { return (R + r * std::cos(v)) * std::sin(u); },
     [](double, double v, double, double r) { return r * std::sin(v); }},
};

class AnalyticSurfaces : public ::testing::TestWithParam<SurfCase> {};

// Maps the local coordinates through O + lx X + ly Y + lz Z with a unit Z, although kZ has length
// 2: a maker that failed to normalise the axis would disagree here. For the plane at u = 0.3, v =
// 0.7 the result is (1 - 0.7, 2 + 0.3, 3) = (0.3, 2.3, 3).
void closed_form(const SurfCase& c, double u, double v, double* p) {
  const double lx = c.fx(u, v, c.s1, c.s2), ly = c.fy(u, v, c.s1, c.s2), lz = c.fz(u, v, c.s1, c.s2);
  // X = (0, 1, 0), Y = (-1, 0, 0), Z = (0, 0, 1).
  p[0] = kO[0] - ly;
  p[1] = kO[1] + lx;
  p[2] = kO[2] + lz;
}

TEST_P(AnalyticSurfaces, PointDerivativesAndNormal) {
  const SurfCase& c = GetParam();
  SurfPtr s = own(SURF_create_analytic(c.kind, kO, kX, kZ, c.s1, c.s2));
  ASSERT_NE(s, nullptr);
  // The step balances truncation, which falls with h squared, against rounding. Second differences
  // divide by h * h = 1e-8 and so magnify rounding much more than first ones, which is why they
  // get 1e-5 below instead of 1e-7.
  const double h = 1e-4;
  for (double u : {0.3, 2.0}) {
    for (double v : {-0.4, 0.7}) {
      EVM_surf_eval_data_s e;
      ASSERT_EQ(evsrfe(s.get(), u, v, 2, &e), 0);
      EXPECT_EQ(e.u, u);
      double p[3];
      closed_form(c, u, v, p);
      EXPECT_VEC_NEAR(e.point, p, 1e-14) << "point";
      // Derivatives against central differences of the closed form.
      double pu1[3], pu0[3], pv1[3], pv0[3], puv[4][3];
      closed_form(c, u + h, v, pu1);
      closed_form(c, u - h, v, pu0);
      closed_form(c, u, v + h, pv1);
      closed_form(c, u, v - h, pv0);
      closed_form(c, u + h, v + h, puv[0]);
      closed_form(c, u + h, v - h, puv[1]);
      closed_form(c, u - h, v + h, puv[2]);
      closed_form(c, u - h, v - h, puv[3]);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e.du[i], (pu1[i] - pu0[i]) / (2 * h), 1e-7);
        EXPECT_NEAR(e.dv[i], (pv1[i] - pv0[i]) / (2 * h), 1e-7);
        EXPECT_NEAR(e.duu[i], (pu1[i] - 2 * p[i] + pu0[i]) / (h * h), 1e-5);
        EXPECT_NEAR(e.dvv[i], (pv1[i] - 2 * p[i] + pv0[i]) / (h * h), 1e-5);
        // The mixed derivative takes the four diagonal neighbours in the order ++, +-, -+, --,
        // hence the signs + - - +. Reordering the puv calls above means changing the signs here.
        EXPECT_NEAR(e.duv[i], (puv[0][i] - puv[1][i] - puv[2][i] + puv[3][i]) / (4 * h * h), 1e-5);
      }
      // Unit length and a right angle to du leave the sign of the normal open; the sphere test
      // below fixes the sign for that kind.
      EXPECT_NEAR(len3(e.normal), 1.0, 1e-14);
      const double dn = e.normal[0] * e.du[0] + e.normal[1] * e.du[1] + e.normal[2] * e.du[2];
      EXPECT_NEAR(dn, 0.0, 1e-12);
      for (double x : e.reserved) EXPECT_EQ(x, 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnalyticSurfaces, ::testing::ValuesIn(kSurfaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticSurfaceRecords, SphereNormalPointsOutwardAndBadInput) {
  SurfPtr s = own(SURF_create_analytic(SURF_SPHERE, kO, kX, kZ, 2, 0));
  EVM_surf_eval_data_s e;
  ASSERT_EQ(evsrfe(s.get(), 0.4, 0.2, 1, &e), 0);
  double r[3];
  // Dividing the offset from the centre by the radius 2 gives the unit outward direction, the
  // value the normal must have, sign included.
  for (int i = 0; i < 3; ++i) r[i] = (e.point[i] - kO[i]) / 2;
  EXPECT_VEC_NEAR(e.normal, r, 1e-14);
  // With one order asked, second derivatives have to read zero. The true value here is 2 cos 0.2
  // sin 0.4, about 0.76, so the check cannot pass by coincidence.
  EXPECT_EQ(e.duu[0], 0.0);  // not asked
  // The pole is singular: no normal.
  ASSERT_EQ(evsrfe(s.get(), 0.0, kPi / 2, 1, &e), 0);
  // In doubles cos(kPi / 2) is about 6e-17, so du at the pole is tiny rather than exactly zero.
  // The evaluation must still succeed and give a zero normal instead of normalising that noise.
  EXPECT_EQ(len3(e.normal), 0.0);
  const double zero[3] = {0, 0, 0};
  // Refused in turn: an axis of no length, an x direction parallel to the axis, a zero radius, a
  // cone half angle of 90 degrees where the tangent has no finite value, a tube of zero radius,
  // and a kind that is not analytic.
  EXPECT_EQ(SURF_create_analytic(SURF_CYLINDER, kO, kX, zero, 1, 0), nullptr);
  EXPECT_EQ(SURF_create_analytic(SURF_CYLINDER, kO, kZ, kZ, 1, 0), nullptr);
  EXPECT_EQ(SURF_create_analytic(SURF_CYLINDER, kO, kX, kZ, 0, 0), nullptr);
  EXPECT_EQ(SURF_create_analytic(SURF_CONE, kO, kX, kZ, 1, kPi / 2), nullptr);
  EXPECT_EQ(SURF_create_analytic(SURF_TORUS, kO, kX, kZ, 5, 0), nullptr);
  EXPECT_EQ(SURF_create_analytic(SURF_BSURF, kO, kX, kZ, 1, 1), nullptr);
  EXPECT_EQ(evsrfe(s.get(), 0, 0, 3, &e), 1);
  EXPECT_EQ(evsrfe(nullptr, 0, 0, 0, &e), 1);
  evsrff(nullptr);
}

TEST(SurfaceRecords, RangesScalesAndPeriodicFlagsOfTheMakers) {
  struct Case {
    int kind;
    double size1, size2;
    int periodic_u, periodic_v;
  };
  const Case cases[] = {{SURF_PLANE, 0, 0, 0, 0},
                        {SURF_CYLINDER, 2, 0, 1, 0},
                        {SURF_CONE, 2, 0.3, 1, 0},
                        {SURF_SPHERE, 2, 0, 1, 0},
                        {SURF_TORUS, 5, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SurfPtr s = own(SURF_create_analytic(c.kind, kO, kX, kZ, c.size1, c.size2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->periodic[0], c.periodic_u);
    EXPECT_EQ(s->periodic[1], c.periodic_v);
    EXPECT_EQ(s->scale[0], 1.0);
    EXPECT_EQ(s->scale[1], 1.0);
    // Equal ends stand for an unbounded direction, so code reading u_range has to test for this
    // before using the difference as a length.
    EXPECT_EQ(s->u_range[1] - s->u_range[0], 0.0);  // unbounded: no range
  }
}

// Quarter of a cylinder of radius 1 along z, 0 <= z <= 2: the rational
// quarter circle in u times a line in v.
BSURF_DATA* quarter_cylinder() {
  const double w = std::sqrt(0.5);
  // Rows are weighted poles (w x, w y, w z, w). The middle one, (w, w, 0, w), is the corner point
  // (1, 1, 0) with weight sqrt(0.5), the weight that makes a quadratic an exact quarter circle.
  const double circle[3][4] = {{1, 0, 0, 1}, {w, w, 0, w}, {0, 1, 0, 1}};
  auto* poles = static_cast<double*>(SM_alloc(3 * 2 * 4 * sizeof(double)));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      // The v index runs fastest: pole (i, j) starts at 4 * (2 i + j), so pole (2, 1) starts at
      // 20.
      double* p = poles + 4 * (i * 2 + j);
      p[0] = circle[i][0];
      p[1] = circle[i][1];
      // Height has to be multiplied by the weight like x and y. For i = 1, j = 1 the stored value
      // is 2 * 0.7071 = 1.4142, which divides back to z = 2; a bare 2 would come out as 2.83.
      p[2] = 2.0 * j * circle[i][3];
      p[3] = circle[i][3];
    }
  return BSEV_from_nurb(3, 2, 3, 2, sm_array({0, 0, 0, 1, 1, 1}), sm_array({0, 0, 1, 1}), poles);
}

TEST(BSurface, RationalPatchLiesOnTheCylinder) {
  SurfPtr s = own(SURF_create_bsurf(quarter_cylinder()));
  ASSERT_NE(s, nullptr);
  // The record carries the data's ranges, unit scales and no periodic direction.
  EXPECT_EQ(s->u_range[0], 0.0);
  EXPECT_EQ(s->u_range[1], 1.0);
  EXPECT_EQ(s->v_range[0], 0.0);
  EXPECT_EQ(s->v_range[1], 1.0);
  EXPECT_EQ(s->scale[0], 1.0);
  EXPECT_EQ(s->periodic[0] + s->periodic[1], 0);
  for (double u : {0.0, 0.25, 0.5, 1.0}) {
    for (double v : {0.0, 0.5, 1.0}) {
      EVM_surf_eval_data_s e;
      ASSERT_EQ(evsrfe(s.get(), u, v, 2, &e), 0);
      EXPECT_NEAR(std::hypot(e.point[0], e.point[1]), 1.0, 1e-15);
      EXPECT_NEAR(e.point[2], 2 * v, 1e-15);
      const double dv[3] = {0, 0, 2}, zero[3] = {0, 0, 0};
      EXPECT_VEC_NEAR(e.dv, dv, 1e-14) << "dv";
      EXPECT_VEC_NEAR(e.dvv, zero, 1e-14) << "dvv";
      // Holds because x and y depend on u alone and z on v alone, even though the u weights vary.
      EXPECT_VEC_NEAR(e.duv, zero, 1e-13) << "duv";
      // Outward normal of the cylinder: the radial direction.
      const double radial[3] = {e.point[0], e.point[1], 0};
      EXPECT_VEC_NEAR(e.normal, radial, 1e-13) << "normal";
      // Curvature of the u section is 1.
      const double c = e.du[0] * e.duu[1] - e.du[1] * e.duu[0];
      // Dividing by the cube of the speed removes the effect of the parametrisation, which does
      // not run evenly in angle. The cross product keeps its sign, so the section must also turn
      // from +x towards +y.
      EXPECT_NEAR(c / std::pow(std::hypot(e.du[0], e.du[1]), 3), 1.0, 1e-12);
    }
  }
}

// A box inside the data's asks for the sub-surface over it.
TEST(BSurface, SubSurfaceOverABox) {
  SurfPtr s = own(SURF_create_bsurf(quarter_cylinder()));
  const BSURF_DATA* whole = static_cast<const BSURF_DATA*>(s->data);
  // A B-spline's valid range runs from knot order - 1 to knot num_poles. In u that is knots 2 and
  // 3 of {0, 0, 0, 1, 1, 1}, so 0 to 1, and the box below becomes 0.25 to 0.75.
  const double lo[4] = {whole->knots_u[whole->order_u - 1], whole->knots_u[whole->num_poles_u],
                        whole->knots_v[whole->order_v - 1], whole->knots_v[whole->num_poles_v]};
  const double u0 = lo[0] + 0.25 * (lo[1] - lo[0]), u1 = lo[0] + 0.75 * (lo[1] - lo[0]);
  double box[4] = {u0, u1, lo[2], lo[3]};
  BSURF_DATA* part = em4341(s.get(), box);
  ASSERT_NE(part, nullptr);
  EXPECT_NEAR(part->knots_u[part->order_u - 1], u0, 1e-12);
  EXPECT_NEAR(part->knots_u[part->num_poles_u], u1, 1e-12);
  // The part keeps the parameters of the whole instead of being stretched back to 0..1, so the
  // same (u, v) must give the same point on both.
  for (double u : {u0, u1})
    for (double v : {lo[2], lo[3]}) {
      double a[3], b[3];
      ASSERT_EQ(ev4300(whole, u, v, 0, a), 0);
      ASSERT_EQ(ev4300(part, u, v, 0, b), 0);
      EXPECT_VEC_NEAR(a, b, 1e-12);
    }
  BSEV_free(part);
}

TEST(BSurface, CopyWithParameterBoxAndRejectedData) {
  SurfPtr s = own(SURF_create_bsurf(quarter_cylinder()));
  // The box is read and written. Sevens lie outside the data's 0..1, so the call gives the full
  // surface and replaces them with the data's own limits.
  double box[4] = {7, 7, 7, 7};
  BSURF_DATA* copy = em4341(s.get(), box);
  ASSERT_NE(copy, nullptr);
  // The poles must be a separate array, because the copy is freed here while s still owns its own
  // data.
  EXPECT_NE(copy->poles, static_cast<BSURF_DATA*>(s->data)->poles);
  EXPECT_EQ(box[1], 1.0);
  EXPECT_EQ(box[3], 1.0);
  EXPECT_EQ(copy->rational, 1);
  BSEV_free(copy);
  SurfPtr plane = own(SURF_create_analytic(SURF_PLANE, kO, kX, kZ, 0, 0));
  EXPECT_EQ(em4341(plane.get(), box), nullptr);
  double* k = sm_array({0, 1, 1, 0});
  double* p = sm_array({0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
  double* kv = sm_array({0, 0, 1, 1});
  EXPECT_EQ(BSEV_from_nurb(2, 2, 2, 2, k, kv, p), nullptr);  // decreasing u knots
  // A refused call leaves the arrays with the caller, so they are freed here. After a successful
  // one, as in quarter_cylinder, the surface data owns them.
  SM_free(k);
  SM_free(kv);
  SM_free(p);
  EXPECT_EQ(SURF_create_bsurf(nullptr), nullptr);
}

// Iso curves are exact (also rational) in both directions; reversal and
// exchange of the directions keep the surface's points.
TEST(BSurface, IsoCurvesAndDirectionReversalKeepThePoints) {
  SurfPtr s = own(SURF_create_bsurf(quarter_cylinder()));
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(s->data);
  struct Iso {
    int direction;
    double t;
  };
  // Direction 1 fixes u at t and the curve runs in v; direction 2 fixes v. The last case lies
  // outside the range and must give the boundary curve at u = 0, which the clamp below reproduces.
  for (const Iso iso : {Iso{1, 0.3}, Iso{1, 1.0}, Iso{2, 0.0}, Iso{2, 0.7}, Iso{1, -5.0}}) {
    Vorn::BCurveData c(em0918(bs, iso.direction, iso.t));
    ASSERT_NE(c.get(), nullptr);
    const double t = std::clamp(iso.t, 0.0, 1.0);
    for (double x : {0.0, 0.4, 1.0}) {
      double a[3], b[6];
      ASSERT_EQ(ev4300(bs, iso.direction == 1 ? t : x, iso.direction == 1 ? x : t, 0, a), 0);
      ASSERT_EQ(BCEV_evaluate(c.get(), 0, x, b), 0);
      EXPECT_VEC_NEAR(a, b, 1e-14) << iso.direction << " " << iso.t << " " << x;
    }
  }
  EXPECT_EQ(em0918(bs, 3, 0.5), nullptr);
  EXPECT_EQ(em0918(nullptr, 1, 0.5), nullptr);
  for (int direction : {1, 2, 3}) {
    BSURF_DATA* r = bs_rev_dir(bs, direction);
    ASSERT_NE(r, nullptr);
    for (double u : {0.0, 0.3, 1.0})
      for (double v : {0.0, 0.6}) {
        // Where the old point lies on the new surface: 1 mirrors u, 2 mirrors v, 3 swaps them.
        // Writing 1 - u relies on the range being 0..1; u = 0.3 moves to 0.7 under direction 1.
        const double ru = direction == 1 ? 1.0 - u : direction == 3 ? v : u;
        const double rv = direction == 2 ? 1.0 - v : direction == 3 ? u : v;
        double a[3], b[3];
        ASSERT_EQ(ev4300(bs, u, v, 0, a), 0);
        ASSERT_EQ(ev4300(r, ru, rv, 0, b), 0);
        EXPECT_VEC_NEAR(a, b, 1e-14) << direction;
      }
    ev4350(r);
  }
  EXPECT_EQ(bs_rev_dir(bs, 4), nullptr);
}

// Feet from a guess: the search settles on the nearest point the guess leads
// to, never on a farthest point, and leaves a sphere's pole on the far meridian.
TEST(SurfaceFootFromAGuess, SettlesOnTheLocalMinimumTheGuessLeadsTo) {
  const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Z[3] = {0, 0, 1};
  SurfPtr sphere = own(SURF_create_analytic(SURF_SPHERE, O, X, Z, 5, 0));
  // A patch of it whose box holds both the near foot and the antipode.
  SurfPtr patch = own(SURF_create_analytic(SURF_SPHERE, O, X, Z, 5, 0));
  // The box is set directly on the record: u from 45 to 315 degrees, v within 60 degrees of the
  // equator. It leaves out u = 0, so the way from the antipode at 270 degrees to the foot at 90
  // leads over 180.
  patch->u_range[0] = kPi / 4;
  patch->u_range[1] = 7 * kPi / 4;
  patch->v_range[0] = -kPi / 3;
  patch->v_range[1] = kPi / 3;
  SurfPtr torus = own(SURF_create_analytic(SURF_TORUS, O, X, Z, 10, 3));
  SurfPtr cylinder = own(SURF_create_analytic(SURF_CYLINDER, O, X, Z, 2, 0));
  SurfPtr plane = own(SURF_create_analytic(SURF_PLANE, O, X, Z, 0, 0));
  SurfPtr quarter = own(SURF_create_bsurf(quarter_cylinder()));
  // far scales (0, -3, 10), of length about 10.44, down to the sphere's radius 5, which puts the
  // foot near (0, -1.44, 4.79).
  const double h = std::sqrt(0.5), far = 5 / std::hypot(3.0, 10.0);
  struct Case {
    const char* name;
    const SURF* surf;
    double point[3];
    double guess[2];
    double foot[3];
  };
  // The guesses start at or near places where the distance is stationary but not smallest. On the
  // near torus tube, v = 0.1 lies by the outer rim at x = 13, while the foot (7, 0, 0) is at v =
  // pi. The last case has its unbounded foot before u = 0, so the answer is held on the patch's
  // edge.
  const Case cases[] = {
      {"sphere, antipodal guess", sphere.get(), {0, 10, 0}, {3 * kPi / 2, 0}, {0, 5, 0}},
      {"sphere patch, antipodal guess", patch.get(), {0, 10, 0}, {3 * kPi / 2, 0}, {0, 5, 0}},
      {"sphere, point inside, antipodal guess", sphere.get(), {0, 1, 0}, {3 * kPi / 2, 0}, {0, 5, 0}},
      {"sphere, guess at the pole", sphere.get(), {0, 10, 0}, {0, kPi / 2}, {0, 5, 0}},
      {"sphere, over the pole", sphere.get(), {0, -3, 10}, {kPi / 2, 1.2}, {0, -3 * far, 10 * far}},
      {"torus, near tube", torus.get(), {2, 0, 0}, {0.1, 0.1}, {7, 0, 0}},
      // The far tube's nearest point is a saddle (farthest along u): left.
      {"torus, from the far tube", torus.get(), {2, 0, 0}, {3.0, 0.2}, {7, 0, 0}},
      {"cylinder, point inside, far guess", cylinder.get(), {0.5, 0, 1}, {kPi, 4}, {2, 0, 1}},
      {"plane", plane.get(), {1, 2, 3}, {-40, 7}, {1, 2, 0}},
      {"quarter cylinder", quarter.get(), {2, 2, 1}, {0.1, 0.9}, {h, h, 1}},
      {"quarter cylinder, beyond its edge", quarter.get(), {2, -1, 1}, {0.5, 0.5}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // uv carries the guess in and the foot's parameters out.
    double uv[2] = {c.guess[0], c.guess[1]}, foot[3], su[3], sv[3];
    int status = 0;
    ASSERT_EQ(em0158(c.surf, c.point, uv, foot, su, sv, &status), 0);
    ASSERT_EQ(status, 1);
    EXPECT_VEC_NEAR(foot, c.foot, 1e-9) << "foot";
    EVM_surf_eval_data_s e;
    // Evaluating afresh at the returned uv shows that foot, su and sv all belong to those same
    // parameters.
    ASSERT_EQ(evsrfe(c.surf, uv[0], uv[1], 1, &e), 0);
    EXPECT_VEC_NEAR(e.point, foot, 1e-12) << "point at uv";
    EXPECT_VEC_NEAR(su, e.du, 1e-12) << "su";
    EXPECT_VEC_NEAR(sv, e.dv, 1e-12) << "sv";
  }
  // Two crests of a wave seen from above: each guess keeps its own crest.
  auto* poles = static_cast<double*>(SM_alloc(5 * 2 * 4 * sizeof(double)));
  // The profile is symmetric about x = 2, where the valley between the crests has height 2/4 - 2/2
  // + 2/4 = 0. The query point stands right above that valley.
  const double profile[5][2] = {{0, 0}, {1, 2}, {2, -2}, {3, 2}, {4, 0}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) {
      double* q = poles + 4 * (i * 2 + j);
      q[0] = profile[i][0];
      q[1] = j;
      q[2] = profile[i][1];
      q[3] = 1;
    }
  SurfPtr wave = own(SURF_create_bsurf(BSEV_from_nurb(4, 2, 5, 2, sm_array({0, 0, 0, 0, 0.5, 1, 1, 1, 1}),
                                                      sm_array({0, 0, 1, 1}), poles)));
  ASSERT_NE(wave, nullptr);
  const double above[3] = {2, 0.5, 6};
  double crest[2][3];
  for (int side = 0; side < 2; ++side) {
    double uv[2] = {side == 0 ? 0.2 : 0.8, 0.5}, su[3], sv[3];
    int status = 0;
    ASSERT_EQ(em0158(wave.get(), above, uv, crest[side], su, sv, &status), 0);
    ASSERT_EQ(status, 1);
    const double d[3] = {above[0] - crest[side][0], above[1] - crest[side][1], above[2] - crest[side][2]};
    // The crests' feet have no simple closed form, so they are checked by the condition for a
    // foot: the offset is perpendicular to both tangents.
    EXPECT_NEAR(d[0] * su[0] + d[1] * su[1] + d[2] * su[2], 0.0, 1e-10);
    EXPECT_NEAR(d[0] * sv[0] + d[1] * sv[1] + d[2] * sv[2], 0.0, 1e-10);
  }
  EXPECT_LT(crest[0][0], 2.0);
  // Mirror images about x = 2 have x values adding to 4 and equal heights.
  EXPECT_NEAR(crest[0][0] + crest[1][0], 4.0, 1e-9);
  EXPECT_NEAR(crest[0][2], crest[1][2], 1e-9);
  // Bad input leaves the guess; a null status is refused.
  double uv[2] = {1, 2};
  int status = 0;
  EXPECT_EQ(em0158(nullptr, Z, uv, nullptr, nullptr, nullptr, &status), 1);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(em0158(sphere.get(), Z, uv, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(uv[0], 1.0);
  EXPECT_EQ(uv[1], 2.0);
}

TEST(ProjectionDerivatives, NormalProjectionOfAHelixOntoItsCylinder) {
  // C(t) = (3 cos t, 3 sin t, t) onto the cylinder of radius 2 about z: the
  // projection is (2 cos t, 2 sin t, t).
  const double R = 2.0;
  for (double t : {0.0, 0.7, 2.5}) {
    const double c = std::cos(t), s = std::sin(t);
    EVM_curv_eval_data_s curve{t, {3 * c, 3 * s, t}, {-3 * s, 3 * c, 1}, {-3 * c, -3 * s, 0}};
    // Zero initialisation supplies duv and dvv, which vanish on a cylinder whose v is the height.
    EVM_surf_eval_data_s surf{};
    surf.u = t;
    surf.v = t;
    const double pt[3] = {R * c, R * s, t}, du[3] = {-R * s, R * c, 0}, duu[3] = {-R * c, -R * s, 0},
                 dv[3] = {0, 0, 1}, n[3] = {c, s, 0};
    for (int k = 0; k < 3; ++k) {
      surf.point[k] = pt[k];
      surf.du[k] = du[k];
      surf.duu[k] = duu[k];
      surf.dv[k] = dv[k];
      surf.normal[k] = n[k];
    }
    double d1[3], d2[3];
    // The 1.0 is the gap 3 - 2 between curve and foot, with the normal pointing from foot to
    // curve. At t = 0 the curve's velocity (0, 3, 1) must become (0, 2, 1): the part around the
    // axis shrinks by 2/3, the part along it stays.
    ASSERT_EQ(EVM_impl_nrml_proj_drvs(2, &curve, &surf, 1.0, d1, d2), 0);
    const double w1[3] = {-R * s, R * c, 1}, w2[3] = {-R * c, -R * s, 0};
    EXPECT_VEC_NEAR(d1, w1, 1e-12) << "first";
    EXPECT_VEC_NEAR(d2, w2, 1e-12) << "second";
  }
  EXPECT_EQ(EVM_impl_nrml_proj_drvs(1, nullptr, nullptr, 0, nullptr, nullptr), 1);
}

TEST(ProjectionDerivatives, RayFireOfAParabolaOntoAPlane) {
  // C(t) = (t, t^2, 1 + t) along -z onto z = 0: (t, t^2, 0).
  const double t = 1.5;
  EVM_curv_eval_data_s curve{t, {t, t * t, 1 + t}, {1, 2 * t, 1}, {0, 2, 0}};
  EVM_surf_eval_data_s plane{};
  plane.u = t;
  plane.v = t * t;
  plane.point[0] = t;
  plane.point[1] = t * t;
  plane.du[0] = 1;
  plane.dv[1] = 1;
  plane.normal[2] = 1;
  const double down[3] = {0, 0, -1}, along[3] = {1, 0, 0};
  double d1[3], d2[3];
  // The ray length is the curve's height, 1 + t = 2.5. The tangent (1, 3, 1) loses its z part and
  // becomes (1, 3, 0).
  ASSERT_EQ(EVM_impl_rayfire_drvs(3, 2, down, &curve, &plane, 1 + t, d1, d2), 0);
  const double w1[3] = {1, 2 * t, 0}, w2[3] = {0, 2, 0};
  EXPECT_VEC_NEAR(d1, w1, 1e-12) << "first";
  EXPECT_VEC_NEAR(d2, w2, 1e-12) << "second";
  // A direction in the tangent plane hits nothing.
  EXPECT_EQ(EVM_impl_rayfire_drvs(3, 2, along, &curve, &plane, 1 + t, d1, d2), 1);
}

}  // namespace
