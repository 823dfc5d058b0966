// The soft section geometry (the cross-section of a surface by a plane and
// the end geometry of a curve point) in closed form, and the flange section
// joiner's base and flange blends on a cylinder of radius 20: tangent,
// curvature and curvature-rate continuity with the base face and the
// flange line, refusals that leave the pieces as they were, and every
// kernel call of a blend failing in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/rho_sections.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "teardown_check.h"

namespace {

namespace M = Vorn::Math;

// Surface partials in the order of a triangular third-order evaluation.
struct Partials {
  double p[30] = {};
  double* at(int iu, int iv) {
    static const int index[4][4] = {{0, 4, 7, 9}, {1, 5, 8, -1}, {2, 6, -1, -1}, {3, -1, -1, -1}};
    return p + 3 * index[iu][iv];
  }
};

// The cylinder (R cos u, R sin u, v).
Partials Cylinder(double R, double u, double v) {
  Partials s;
  const double c = std::cos(u), n = std::sin(u);
  // d^k/du^k of (cos u, sin u) cycles through (c, n), (-n, c), (-c, -n), (n, -c).
  const double cyc[4][2] = {{c, n}, {-n, c}, {-c, -n}, {n, -c}};
  for (int k = 0; k < 4; ++k) {
    s.at(k, 0)[0] = R * cyc[k][0];
    s.at(k, 0)[1] = R * cyc[k][1];
  }
  s.at(0, 0)[2] = v;
  s.at(0, 1)[2] = 1.0;
  return s;
}

// The sphere R (cos v cos u, cos v sin u, sin v): every mixed partial from
// the product of the derivatives of its factors.
Partials Sphere(double R, double u, double v) {
  Partials s;
  auto d = [](double x, int k, bool sine) {
    const double c = std::cos(x), n = std::sin(x);
    const double cs[4] = {c, -n, -c, n}, sn[4] = {n, c, -n, -c};
    return sine ? sn[k % 4] : cs[k % 4];
  };
  for (int iu = 0; iu <= 3; ++iu)
    for (int iv = 0; iu + iv <= 3; ++iv) {
      double* o = s.at(iu, iv);
      o[0] = R * d(v, iv, false) * d(u, iu, false);
      o[1] = R * d(v, iv, false) * d(u, iu, true);
      o[2] = iu == 0 ? R * d(v, iv, true) : 0.0;
    }
  return s;
}

// A section of a cylinder or sphere that is a circle of radius r about c:
// the point, the unit tangent normal to the plane and to the surface, the
// curvature vector toward c of length 1 / r, and its arc-length derivative
// -t / r^2 (a circle's curvature does not change).
struct CircleCase {
  const char* what;
  Partials surface;
  double direction[3];
  double centre[3];
  double radius;
};

TEST(SoftSection, CircularSectionsInClosedForm) {
  const double a = 0.3, R = 20.0;
  // The sphere's plane through P tilted by a from the great circle's: its
  // circle lies d = R sin a from the centre.
  Partials sp = Sphere(R, 0.7, 0.4);
  const double* P = sp.at(0, 0);
  double e[3] = {-std::sin(0.7), std::cos(0.7), 0.0}, radial[3], tilted[3];
  M::scale(P, 1.0 / R, radial);
  M::scale(e, std::cos(a), tilted);
  M::add_scaled(tilted, std::sin(a), radial, tilted);
  double small_centre[3];
  M::scale(tilted, R * std::sin(a), small_centre);
  const std::vector<CircleCase> cases = {
      {"cylinder across its axis", Cylinder(R, 1.1, 7.0), {0, 0, 2}, {0, 0, 7.0}, R},
      {"sphere, plane through the centre", Sphere(R, 0.7, 0.4), {e[0], e[1], e[2]}, {0, 0, 0}, R},
      {"sphere, tilted plane", sp, {tilted[0], tilted[1], tilted[2]},
       {small_centre[0], small_centre[1], small_centre[2]}, R * std::cos(a)},
  };
  ASSERT_FALSE(cases.empty());
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Partials s = c.surface;
    double sec[12];
    ASSERT_EQ(bc_soft_section(s.p, c.direction, sec), 0);
    double n[3], normal[3];
    ASSERT_TRUE(M::unit(c.direction, 0.0, n));
    M::cross(s.at(1, 0), s.at(0, 1), normal);
    ASSERT_TRUE(M::unit(normal, 0.0, normal));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(sec[i], s.p[i]);
    const double* t = sec + 3;
    EXPECT_NEAR(M::length(t), 1.0, 1e-12);
    EXPECT_NEAR(M::dot(t, n), 0.0, 1e-12);
    EXPECT_NEAR(M::dot(t, normal), 0.0, 1e-12);
    double along[3];
    M::cross(normal, n, along);
    EXPECT_GT(M::dot(t, along), 0.0) << "runs along normal x direction";
    double to_centre[3];
    M::difference(c.centre, sec, to_centre);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(sec[6 + i], to_centre[i] / (c.radius * c.radius), 1e-12) << "curvature vector " << i;
      EXPECT_NEAR(sec[9 + i], -t[i] / (c.radius * c.radius), 1e-12) << "its rate " << i;
    }
  }
}

// The end geometry of a curve from derivatives by a parameter of varying
// speed: the helix (h cos w, h sin w, b w) at w = q^2 has curvature h /
// (h^2 + b^2), torsion b / (h^2 + b^2) and the curvature vector's arc-length
// derivative kappa (tau B - kappa T).
TEST(SoftSection, EndGeometryOfAHelixInClosedForm) {
  const double h = 4.0, b = 1.5, q = 0.9, w = q * q;
  // c(q) = f(w(q)) with w' = 2q, w'' = 2, w''' = 0.
  const double f1[3] = {-h * std::sin(w), h * std::cos(w), b}, f2[3] = {-h * std::cos(w), -h * std::sin(w), 0},
               f3[3] = {h * std::sin(w), -h * std::cos(w), 0};
  const double w1 = 2 * q, w2 = 2.0;
  double e[12] = {h * std::cos(w), h * std::sin(w), b * w};
  for (int i = 0; i < 3; ++i) {
    e[3 + i] = f1[i] * w1;
    e[6 + i] = f2[i] * w1 * w1 + f1[i] * w2;
    e[9 + i] = f3[i] * w1 * w1 * w1 + 3 * f2[i] * w1 * w2;
  }
  double g[13];
  ASSERT_EQ(bc_soft_geometry(e, g), 0);
  const double k = h / (h * h + b * b), tau = b / (h * h + b * b), speed = std::sqrt(h * h + b * b);
  double T[3], N[3] = {-std::cos(w), -std::sin(w), 0}, B[3];
  M::scale(f1, 1.0 / speed, T);
  M::cross(T, N, B);
  EXPECT_NEAR(g[12], k, 1e-12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(g[i], e[i]);
    EXPECT_NEAR(g[3 + i], T[i], 1e-12);
    EXPECT_NEAR(g[6 + i], N[i], 1e-12);
    EXPECT_NEAR(g[9 + i], k * (tau * B[i] - k * T[i]), 1e-12);
  }
  // A straight line: no normal, no curvature.
  const double line[12] = {1, 2, 3, 0, 0, 5, 0, 0, 7, 0, 0, 1};
  ASSERT_EQ(bc_soft_geometry(line, g), 0);
  for (int i = 6; i < 13; ++i) EXPECT_EQ(g[i], 0.0) << i;
}

// A section that is no circle, from both ends: the cylinder cut by a tilted
// plane (an ellipse) against the same curve given by its own parameter.
TEST(SoftSection, TiltedCutOfACylinderAgreesWithTheCurve) {
  const double R = 20.0, a = 0.6, u0 = 0.8;
  Partials s = Cylinder(R, u0, 0.0);
  const double n[3] = {0, std::sin(a), std::cos(a)};
  double sec[12];
  ASSERT_EQ(bc_soft_section(s.p, n, sec), 0);
  // The cut: (R cos u, R sin u, -tan a R (sin u - sin u0)) at u0.
  const double m = -std::tan(a) * R, c = std::cos(u0), sn = std::sin(u0);
  const double e[12] = {R * c, R * sn, 0, -R * sn, R * c, m * c, -R * c, -R * sn, -m * sn, R * sn, -R * c, -m * c};
  double g[13], geometry[13];
  ASSERT_EQ(bc_soft_geometry(e, g), 0);
  ASSERT_EQ(bc_soft_geometry(sec, geometry), 0);
  const double sense = M::dot(g + 3, sec + 3) > 0 ? 1.0 : -1.0;
  EXPECT_NEAR(std::fabs(M::dot(g + 3, sec + 3)), 1.0, 1e-12);
  EXPECT_NEAR(geometry[12], g[12], 1e-12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sec[6 + i], g[12] * g[6 + i], 1e-12) << "curvature vector " << i;
    EXPECT_NEAR(sec[9 + i], sense * g[9 + i], 1e-12) << "its rate " << i;
  }
  EXPECT_GT(std::fabs(M::dot(g + 9, g + 6)), 1e-6) << "the ellipse's curvature changes here";
}

TEST(SoftSection, Refusals) {
  Partials s = Cylinder(20, 0.3, 0);
  const Partials keep = s;
  double sec[12] = {42}, g[13] = {42};
  const double z[3] = {0, 0, 1}, zero[3] = {0, 0, 0}, radial[3] = {std::cos(0.3), std::sin(0.3), 0};
  Partials pole = s;  // a pole: Su vanishes
  std::fill(pole.at(1, 0), pole.at(1, 0) + 3, 0.0);
  struct Row {
    const char* what;
    const double* partials;
    const double* direction;
    double* out;
  } rows[] = {
      {"null partials", nullptr, z, sec},
      {"null direction", s.p, nullptr, sec},
      {"null output", s.p, z, nullptr},
      {"zero direction", s.p, zero, sec},
      {"plane tangent to the surface", s.p, radial, sec},
      {"no normal", pole.p, z, sec},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(bc_soft_section(r.partials, r.direction, r.out), 1) << r.what;
    EXPECT_EQ(sec[0], 42) << r.what << ": output untouched";
  }
  EXPECT_EQ(std::memcmp(s.p, keep.p, sizeof s.p), 0);
  const double still[12] = {1, 2, 3};
  EXPECT_EQ(bc_soft_geometry(nullptr, g), 1);
  EXPECT_EQ(bc_soft_geometry(still, nullptr), 1);
  EXPECT_EQ(bc_soft_geometry(still, g), 1) << "no tangent";
  EXPECT_EQ(g[0], 42);
}

// --- the joiner's blends ----------------------------------------------------

// Point, unit tangent, curvature and its arc-length rate of a B-curve at t.
struct Local {
  double p[3], t[3], k[3], rate;
};
Local At(const BCURVE_DATA* c, double t) {
  double e[12], g[13];
  Local l{};
  EXPECT_EQ(BCEV_evaluate(c, 3, t, e), 0);
  EXPECT_EQ(bc_soft_geometry(e, g), 0);
  M::copy(g, l.p);
  M::copy(g + 3, l.t);
  M::scale(g + 6, g[12], l.k);
  l.rate = M::dot(g + 9, g + 6);
  return l;
}
double StartOf(const BCURVE_DATA* c) { return c->knots[c->order - 1]; }
double EndOf(const BCURVE_DATA* c) { return c->knots[c->num_poles]; }

// A flange section on the side of a cylinder of radius 20 (axis z) at z =
// 20: the radius-3 arc about C = (0, 23, 20) from the touch point (0, 20,
// 20), where it leaves along -x, a quarter turn to (-3, 23, 20), and the
// flange line from there along +y. X is the arc's middle.
class SflangeSoftBlends : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    cylinder = fixtures::make_cylinder(20, 40);
    SFLANGE_init_api_data(0, &d);
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
    d->base_face_count = 1;
    d->base_faces = static_cast<int*>(SM_alloc(sizeof(int)));
    d->base_faces[0] = cylinder.face("side");
    BCURVE_DATA* arc = Arc();
    const double mid = 0.5 * (StartOf(arc) + EndOf(arc));
    double e[3];
    EXPECT_EQ(BCEV_evaluate(arc, 0, mid, e), 0);
    M::copy(e, xt);
    ev0952(arc);
  }
  void TearDown() override {
    SFLANGE_init_api_data(1, &d);
    cylinder = {};
    fixtures::MillimetrePart::TearDown();
  }
  BCURVE_DATA* Arc() const {
    int status = 0;
    return BSRF_crv_by_rho_pts(BSRF_RHO_arc, 1, 1, T, record, P1, P3, values, 0.01, &status);
  }
  static BCURVE_DATA* Line() {
    OZ_CURVE_struct_s* c = sampletest::line_curve({-3, 23, 20}, {-3, 38, 20});
    int error = 0;
    BCURVE_DATA* data = em0960(c, 1, &error);
    evcrvf(c);
    return data;
  }
  // Joins a fresh arc (and line) into *joined; the pieces left are handed
  // to kept, or freed (also when an error passes).
  int Join(bool with_line, BCURVE_DATA** joined, BCURVE_DATA* kept[4] = nullptr) {
    struct Pieces {
      BCURVE_DATA* p[4] = {nullptr, nullptr, nullptr, nullptr};
      ~Pieces() {
        for (BCURVE_DATA* c : p) ev0952(c);
      }
    } pieces;
    pieces.p[0] = Arc();
    pieces.p[1] = with_line ? Line() : nullptr;
    int error = -1;
    *joined = SFLANGE_join_section(d, nullptr, pieces.p, xt, values, record, 1, &error);
    if (kept)
      for (int i = 0; i < 4; ++i) kept[i] = std::exchange(pieces.p[i], nullptr);
    return error;
  }

  fixtures::KernelBody cylinder;
  SFLANGE_data_t* d = nullptr;
  const double T[3] = {0, 0, 1}, P1[3] = {0, 20, 20}, P3[3] = {-3, 23, 20}, values[2] = {3, 3};
  const double record[SFLANGE_SEC_size] = {0, 23, 20, 0, 20, 20, -3, 23, 20, -3, 23, 20, 3, 90, 15};
  double xt[6] = {0, 0, 0, 0, 0, 1};
};

// The base bridge of each continuity starts on the cylinder tangent to its
// section (the circle of radius 20) and reaches the kept arc with its
// tangent; from continuity 2 on it has the circle's curvature there and the
// arc's (1/3) at its end, and with 3 their rate too (0: both are circles).
TEST_F(SflangeSoftBlends, BaseBlendMeetsTheFaceAndTheArc) {
  d->base_scale = 50;
  for (int cont : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "base continuity " << cont);
    d->base_cont = cont;
    BCURVE_DATA* joined = nullptr;
    BCURVE_DATA* pieces[4] = {};
    ASSERT_EQ(Join(false, &joined, pieces), 0);
    ASSERT_NE(joined, nullptr);
    ASSERT_NE(pieces[0], nullptr) << "the bridge";
    ASSERT_NE(pieces[1], nullptr) << "the kept arc";
    EXPECT_EQ(pieces[2], nullptr);
    const Local b0 = At(pieces[0], StartOf(pieces[0])), b1 = At(pieces[0], EndOf(pieces[0]));
    const Local a0 = At(pieces[1], StartOf(pieces[1]));
    // The bridge starts where the line across the arc's start, 1.12 back
    // (0.475 x 0.5 of the arc's 3 pi / 2), meets the cylinder.
    const double l1 = 0.2375 * 0.5 * M_PI * 3.0;
    EXPECT_NEAR(std::hypot(b0.p[0], b0.p[1]), 20.0, 1e-6) << "on the cylinder";
    EXPECT_NEAR(b0.p[0], l1, 0.01);
    EXPECT_NEAR(b0.p[2], 20.0, 1e-9);
    const double radial[3] = {b0.p[0] / 20, b0.p[1] / 20, 0};
    EXPECT_NEAR(M::dot(b0.t, radial), 0.0, 1e-9) << "tangent to the face";
    EXPECT_NEAR(M::distance(b1.p, a0.p), 0.0, 1e-9) << "reaches the kept arc";
    EXPECT_NEAR(M::dot(b1.t, a0.t), 1.0, 1e-9) << "along the arc";
    EXPECT_NEAR(std::hypot(a0.p[0], a0.p[1] - 23), 3.0, 1e-6) << "the kept arc on its circle";
    if (cont >= 2) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b0.k[i], -radial[i] / 20, 1e-6) << "the face section's curvature " << i;
        EXPECT_NEAR(b1.k[i], a0.k[i], 1e-6) << "the arc's curvature " << i;
      }
      EXPECT_NEAR(M::length(a0.k), 1.0 / 3, 1e-6);
    }
    if (cont == 3) {
      EXPECT_NEAR(b0.rate, 0.0, 1e-6);
      EXPECT_NEAR(b1.rate, 0.0, 1e-6);
    }
    const Local j0 = At(joined, StartOf(joined)), j1 = At(joined, EndOf(joined));
    EXPECT_NEAR(M::distance(j0.p, b0.p), 0.0, 1e-9);
    EXPECT_NEAR(M::distance(j1.p, P3), 0.0, 1e-9);
    for (BCURVE_DATA* p : pieces) ev0952(p);
    ev0952(joined);
  }
}

// The flange bridge of each continuity leaves the kept arc with its
// tangent (and curvature from 2 on) and ends on the flange line along it,
// straight; the line runs on from there to its end.
TEST_F(SflangeSoftBlends, FlangeBlendMeetsTheArcAndTheLine) {
  d->flange_scale = 50;
  for (int cont : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "flange continuity " << cont);
    d->flange_cont = cont;
    BCURVE_DATA* joined = nullptr;
    BCURVE_DATA* pieces[4] = {};
    ASSERT_EQ(Join(true, &joined, pieces), 0);
    ASSERT_NE(joined, nullptr);
    ASSERT_NE(pieces[2], nullptr) << "arc, bridge, line";
    const Local a1 = At(pieces[0], EndOf(pieces[0]));
    const Local b0 = At(pieces[1], StartOf(pieces[1])), b1 = At(pieces[1], EndOf(pieces[1]));
    const Local l0 = At(pieces[2], StartOf(pieces[2])), l1 = At(pieces[2], EndOf(pieces[2]));
    EXPECT_NEAR(M::distance(a1.p, b0.p), 0.0, 1e-9);
    EXPECT_NEAR(M::dot(a1.t, b0.t), 1.0, 1e-9);
    EXPECT_NEAR(b1.p[0], -3.0, 1e-9) << "on the line";
    // The arc's end moved on along its tangent falls short of the line,
    // whose nearest point is then its start.
    EXPECT_NEAR(b1.p[1], 23.0, 1e-9) << "at the line's start";
    EXPECT_NEAR(M::distance(b1.p, l0.p), 0.0, 1e-9);
    EXPECT_NEAR(b1.t[1], 1.0, 1e-9) << "along the line";
    EXPECT_NEAR(l1.p[1], 38.0, 1e-9) << "the line to its end";
    if (cont >= 2) {
      EXPECT_NEAR(M::distance(b0.k, a1.k), 0.0, 1e-6) << "the arc's curvature";
      EXPECT_NEAR(M::length(b1.k), 0.0, 1e-6) << "straight into the line";
    }
    if (cont == 3) {
      EXPECT_NEAR(b1.rate, 0.0, 1e-6);
    }
    for (BCURVE_DATA* p : pieces) ev0952(p);
    ev0952(joined);
  }
}

// Both blends: four pieces, joined into one curve from the face to the
// line's end.
TEST_F(SflangeSoftBlends, BothBlends) {
  d->base_cont = d->flange_cont = 2;
  d->base_scale = d->flange_scale = 40;
  BCURVE_DATA* joined = nullptr;
  BCURVE_DATA* pieces[4] = {};
  ASSERT_EQ(Join(true, &joined, pieces), 0);
  for (BCURVE_DATA* p : pieces) EXPECT_NE(p, nullptr);
  const Local j0 = At(joined, StartOf(joined)), j1 = At(joined, EndOf(joined));
  EXPECT_NEAR(std::hypot(j0.p[0], j0.p[1]), 20.0, 1e-6);
  EXPECT_NEAR(j1.p[1], 38.0, 1e-9);
  for (BCURVE_DATA* p : pieces) ev0952(p);
  ev0952(joined);
}

// A blend that cannot be made: code 1, the caller's pieces as they were
// and nothing left behind.
TEST_F(SflangeSoftBlends, RefusedBlendsLeaveThePieces) {
  const fixtures::Holdings start = fixtures::holdings();
  const int side = cylinder.face("side"), bottom = cylinder.face("bottom");
  struct Row {
    const char* what;
    int face_count;
    int face;
    double centre_y;  // of the section record
    int base_cont, flange_cont;
  } rows[] = {
      {"no base faces", 0, side, 23, 2, 0},
      {"the line across the arc misses the faces", 1, bottom, 23, 3, 0},
      {"the arc's centre off its points", 1, side, 25, 2, 0},
      {"a flange blend on an arc that cannot be remade", 1, side, 25, 0, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    d->base_face_count = r.face_count;
    d->base_faces[0] = r.face;
    d->base_cont = r.base_cont;
    d->base_scale = r.base_cont ? 50 : 0;
    d->flange_cont = r.flange_cont;
    d->flange_scale = r.flange_cont ? 50 : 0;
    double rec[SFLANGE_SEC_size];
    std::copy(record, record + SFLANGE_SEC_size, rec);
    rec[SFLANGE_SEC_centre + 1] = r.centre_y;
    BCURVE_DATA* arc = Arc();
    BCURVE_DATA* line = Line();
    BCURVE_DATA* pieces[4] = {arc, line, nullptr, nullptr};
    int error = -1;
    EXPECT_EQ(SFLANGE_join_section(d, nullptr, pieces, xt, values, rec, 1, &error), nullptr);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(pieces[0], arc);
    EXPECT_EQ(pieces[1], line);
    EXPECT_EQ(pieces[2], nullptr);
    ev0952(arc);
    ev0952(line);
    EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
    EXPECT_EQ(fixtures::holdings().kernel_entities, start.kernel_entities);
  }
}

// Every kernel call of a base blend failing in turn: code 1 with the part
// and the kernel as they were; a raised user abort passes to the caller.
TEST_F(SflangeSoftBlends, EachKernelCallOfABaseBlendFailingInTurn) {
  d->base_cont = 3;
  d->base_scale = 50;
  const fixtures::Holdings start = fixtures::holdings();
  auto blend = [&] {
    BCURVE_DATA* joined = nullptr;
    const int error = Join(true, &joined);
    ev0952(joined);
    return error;
  };
  EXPECT_GT(fixtures::fail_each_kernel_call(blend), 0);
  EXPECT_GT(fixtures::raise_at_each_kernel_call(66, [&] { blend(); }), 0);
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  EXPECT_EQ(fixtures::holdings().kernel_entities, start.kernel_entities);
}

}  // namespace
