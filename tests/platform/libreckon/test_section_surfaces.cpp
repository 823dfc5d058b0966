// Section makers on a millimetre block: the fillets against their closed
// forms, tangent surfaces, law extensions, lofts and bridges, the
// segmentation on faces, the makers' refusals and kernel faults.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <functional>
#include <map>
#include <vector>

#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/foot_search.h"
#include "reckon/section_curves.h"
#include "reckon/section_surface.h"
#include "splinework/law_extension_curve.h"
#include "vxengine/vx.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Run-time laws of the tests: id -> f(s).
std::map<int, std::function<double(double)>> g_laws;
int law_value(int id, double s, double* value) {
  auto it = g_laws.find(id);
  if (it == g_laws.end()) return 1;
  *value = it->second(s);
  return 0;
}

struct Owned {
  BSURF_DATA* bs = nullptr;
  ~Owned() { ev4350(bs); }
};

struct Point {
  double p[3];
  double du[3];
  double dv[3];
};
Point at(const BSURF_DATA* bs, double u, double v) {
  double out[9];
  EXPECT_EQ(ev4300(bs, u, v, 1, out), 0);
  Point r{};
  for (int k = 0; k < 3; ++k) {
    r.p[k] = out[k];
    r.du[k] = out[3 + k];
    r.dv[k] = out[6 + k];
  }
  return r;
}
double u_lo(const BSURF_DATA* bs) { return bs->knots_u[bs->order_u - 1]; }
double u_hi(const BSURF_DATA* bs) { return bs->knots_u[bs->num_poles_u]; }
double v_lo(const BSURF_DATA* bs) { return bs->knots_v[bs->order_v - 1]; }
double v_hi(const BSURF_DATA* bs) { return bs->knots_v[bs->num_poles_v]; }

// Unit normal Su x Sv.
void normal_of(const Point& q, double n[3]) {
  n[0] = q.du[1] * q.dv[2] - q.du[2] * q.dv[1];
  n[1] = q.du[2] * q.dv[0] - q.du[0] * q.dv[2];
  n[2] = q.du[0] * q.dv[1] - q.du[1] * q.dv[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) n[k] /= l;
}

// Area by Gauss quadrature over the knot box.
double area(const BSURF_DATA* bs) {
  const double g[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
  const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                       0.2369268850561891};
  const int cells = 8;
  double sum = 0.0;
  const double du = (u_hi(bs) - u_lo(bs)) / cells, dv = (v_hi(bs) - v_lo(bs)) / cells;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j)
      for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b) {
          const double u = u_lo(bs) + du * (i + 0.5 + 0.5 * g[a]), v = v_lo(bs) + dv * (j + 0.5 + 0.5 * g[b]);
          const Point q = at(bs, u, v);
          const double c[3] = {q.du[1] * q.dv[2] - q.du[2] * q.dv[1], q.du[2] * q.dv[0] - q.du[0] * q.dv[2],
                               q.du[0] * q.dv[1] - q.du[1] * q.dv[0]};
          sum += w[a] * w[b] * 0.25 * du * dv * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        }
  return sum;
}

class SectionMakers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    check = std::make_unique<fixtures::TearDownCheck>();
    first_body = fixtures::kernel_bodies_made();
    block = fixtures::make_block(100, 60, 40);
    const EVC_law_services_s services{nullptr, nullptr, law_value, nullptr, nullptr};
    EVC_set_law_services(&services);
    // Seed sheets of the top and front faces.
    const int top = block.face("top"), front = block.face("front");
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &top_sheet), 0);
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &front, &front_sheet), 0);
  }
  void TearDown() override {
    g_laws.clear();
    EVC_set_law_services(nullptr);
    int sheets[2] = {top_sheet, front_sheet};
    EXPECT_EQ(VX_ENTITY_delete(2, sheets), 0);
    fixtures::delete_kernel_bodies(first_body);
    records.clear();
    check->expect_back();
  }
  OZ_CURVE_struct_s* line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    OZ_CURVE_struct_s* c = EVC_create_line(a, b);
    records.push_back(Vorn::CurveRecord(c));
    return c;
  }
  // The fillet of radius 10 between the top and front faces along the top
  // front edge, with the rho of the bundle or of the rho law.
  BSURF_DATA* fillet(double rho, int rho_law, int* status, double* out_area = nullptr, int method = 2,
                     const OZ_CURVE_struct_s* third = nullptr, const OZ_CURVE_struct_s* fourth = nullptr) {
    const OZ_CURVE_struct_s* curves[6] = {line(0, 10, 40, 100, 10, 40), line(0, 0, 30, 100, 0, 30), third, fourth,
                                          nullptr, nullptr};
    const OZ_CURVE_struct_s* spine = line(0, 0, 40, 100, 0, 40);
    double reals[BSRF_CONIC_REALS] = {rho};
    int ints[BSRF_CONIC_INTS] = {rho_law, 0, 0, 0, 90, 0, 0, 0, 0, 0};
    const double tol[2] = {0.001, 0.5};
    return BSRF_cre_conic_bsurf(2, method, 0, curves, tag_t(top_sheet), tag_t(front_sheet), spine, 1, tol, 0, 1,
                                reals, ints, status, nullptr, out_area);
  }

  size_t first_body = 0;
  fixtures::KernelBody block;
  int top_sheet = 0, front_sheet = 0;
  std::vector<Vorn::CurveRecord> records;
  std::unique_ptr<fixtures::TearDownCheck> check;
};

// The rho of a circle: every section is the quarter circle of radius 10
// about the line y = 10, z = 30, meeting both walls with their normals.
TEST_F(SectionMakers, FilletRhoOfACircleIsAQuarterCircle) {
  int status = -1;
  double out[BSRF_CONIC_AREA] = {};
  Owned s{fillet(std::sqrt(2.0) - 1.0, 0, &status, out)};
  ASSERT_EQ(status, 0);
  ASSERT_NE(s.bs, nullptr);
  EXPECT_NEAR(u_lo(s.bs), 0.0, 1e-12);
  EXPECT_NEAR(u_hi(s.bs), 1.0, 1e-12);
  EXPECT_NEAR(out[BSRF_AREA_RHO_MIN], std::sqrt(2.0) - 1.0, 1e-12);
  EXPECT_LE(out[BSRF_AREA_DEVIATION], 0.001);
  for (double u : {0.0, 0.3, 0.5, 0.9, 1.0})
    for (int j = 0; j <= 10; ++j) {
      const Point q = at(s.bs, u, j / 10.0);
      EXPECT_NEAR(q.p[0], 100.0 * u, 1e-4);
      EXPECT_NEAR(std::hypot(q.p[1] - 10.0, q.p[2] - 30.0), 10.0, 1e-6) << u << " " << j;
    }
  // G1 on both walls: the normals at the contacts are the walls' (z, -y).
  double n0[3], n1[3];
  normal_of(at(s.bs, 0.4, 0.0), n0);
  normal_of(at(s.bs, 0.4, 1.0), n1);
  EXPECT_NEAR(std::fabs(n0[2]), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(n1[1]), 1.0, 1e-9);
  EXPECT_NEAR(at(s.bs, 0.4, 0.0).p[2], 40.0, 1e-9);
  EXPECT_NEAR(at(s.bs, 0.4, 1.0).p[1], 0.0, 1e-9);
  // A quarter of the cylinder's area: 100 x 10 pi / 2.
  EXPECT_NEAR(area(s.bs), 100.0 * 10.0 * kPi / 2.0, 1e-3);
}

// rho 0.5, constant or by law: the section's middle is the shoulder halfway
// from the chord's middle to the corner.
TEST_F(SectionMakers, FilletRhoHalfPutsTheShoulderHalfway) {
  g_laws[7] = [](double) { return 0.5; };
  for (int law : {0, 7}) {
    int status = -1;
    Owned s{fillet(0.5, law, &status)};
    ASSERT_EQ(status, 0) << law;
    for (double u : {0.0, 0.5, 1.0}) {
      const Point q = at(s.bs, u, 0.5);
      EXPECT_NEAR(q.p[1], 2.5, 1e-9);
      EXPECT_NEAR(q.p[2], 37.5, 1e-9);
    }
  }
  // A rho law that grows along the spine reaches each value at its station.
  g_laws[8] = [](double s) { return 0.3 + 0.4 * s; };
  int status = -1;
  Owned s{fillet(0.0, 8, &status)};
  ASSERT_EQ(status, 0);
  for (double u : {0.0, 0.25, 1.0}) {
    const double rho = 0.3 + 0.4 * u;
    const Point q = at(s.bs, u, 0.5);
    EXPECT_NEAR(q.p[1], 5.0 - 5.0 * rho, 2e-3) << u;
  }
}

// The shoulder and hilite fillets find the rho the circle has from a
// shoulder curve through the circle's middle and from its tangent there.
TEST_F(SectionMakers, ShoulderAndHiliteFilletsFindTheCircle) {
  const double c = 10.0 - 10.0 * std::sqrt(0.5);
  int status = -1;
  Owned shoulder{fillet(0, 0, &status, nullptr, 1, line(0, c, 40 - c, 100, c, 40 - c))};
  ASSERT_EQ(status, 0);
  // Hilite line: the circle's tangent at 45 degrees through that point.
  Owned hilite{fillet(0, 0, &status, nullptr, 3, line(0, c + 5, 40 - c + 5, 100, c + 5, 40 - c + 5),
                      line(0, c - 5, 40 - c - 5, 100, c - 5, 40 - c - 5))};
  ASSERT_EQ(status, 0);
  for (const BSURF_DATA* bs : {shoulder.bs, hilite.bs})
    for (int j = 0; j <= 8; ++j) {
      const Point q = at(bs, 0.5, j / 8.0);
      EXPECT_NEAR(std::hypot(q.p[1] - 10.0, q.p[2] - 30.0), 10.0, 1e-6);
    }
}

// The bridges: a cubic leaving each wall along it; the curvature-matched
// quintic between planes has straight end legs.
TEST_F(SectionMakers, BridgesLeaveTheWallsTangentially) {
  for (int method : {4, 8}) {
    const OZ_CURVE_struct_s* curves[6] = {line(0, 10, 40, 100, 10, 40), line(0, 0, 30, 100, 0, 30)};
    const double tol[2] = {0.001, 0.5};
    double reals[BSRF_CONIC_REALS] = {};
    int ints[BSRF_CONIC_INTS] = {};
    int status = -1;
    Owned s{BSRF_cre_conic_bsurf(2, method, method == 4 ? 1 : 2, curves, tag_t(top_sheet), tag_t(front_sheet),
                                 nullptr, 1, tol, 0, 0, reals, ints, &status, nullptr, nullptr)};
    ASSERT_EQ(status, 0) << method;
    EXPECT_EQ(s.bs->order_v, method == 4 ? 4 : 6);
    double n0[3], n1[3];
    normal_of(at(s.bs, 0.5, 0.0), n0);
    normal_of(at(s.bs, 0.5, 1.0), n1);
    EXPECT_NEAR(std::fabs(n0[2]), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(n1[1]), 1.0, 1e-9);
    // The tangent legs are as long as the chord (10 sqrt 2).
    const Point q = at(s.bs, 0.5, 0.0);
    EXPECT_NEAR(std::hypot(q.dv[1], q.dv[2]), 10.0 * std::sqrt(2.0), 1e-6);
    // Soft scaling to depth 0.25 halves both legs.
    BSURF_DATA* scaled = nullptr;
    const int kinds[2] = {method == 4 ? -1 : 1, 3}, signs[2] = {1, 1};
    const double values[6] = {0.25, 0.5, 0, 0, 0, 0};
    ASSERT_EQ(bs_scale_soft_c2(s.bs, 1, kinds, 1, signs, values, &scaled), 0);
    Owned sc{scaled};
    const Point r = at(scaled, 0.5, 0.0);
    EXPECT_NEAR(std::hypot(r.dv[1], r.dv[2]), 5.0 * std::sqrt(2.0), 1e-6);
  }
  EXPECT_EQ(bs_pre_scale_soft(nullptr, 1, 1), 0);
  EXPECT_EQ(bs_pre_scale_soft(nullptr, 1, 0), 1);
}

// Law-scaled soft scaling: each row takes its depth from the law at its
// share of the rows; a law that cannot be evaluated gives no surface.
TEST_F(SectionMakers, SoftScalingFollowsTheDepthLaw) {
  const OZ_CURVE_struct_s* curves[6] = {line(0, 10, 40, 100, 10, 40), line(0, 0, 30, 100, 0, 30)};
  const double tol[2] = {0.001, 0.5};
  double reals[BSRF_CONIC_REALS] = {};
  int ints[BSRF_CONIC_INTS] = {};
  int status = -1;
  Owned s{BSRF_cre_conic_bsurf(2, 4, 1, curves, tag_t(top_sheet), tag_t(front_sheet), nullptr, 1, tol, 0, 0, reals,
                               ints, &status, nullptr, nullptr)};
  ASSERT_EQ(status, 0);
  g_laws[21] = [](double t) { return 0.25 + 0.25 * t; };
  const int kinds[2] = {-1, 3}, signs[2] = {1, 1}, laws[2] = {21, 0};
  const double values[6] = {0, 0, 0, 0, 0, 0};
  BSURF_DATA* scaled = nullptr;
  ASSERT_EQ(bs_scale_law_soft_c2(s.bs, 1, kinds, 1, signs, laws, values, &scaled), 0);
  Owned sc{scaled};
  // The first tangent leg of the first and last rows: 4 depth skew chords
  // over the degree, the chord 10 sqrt 2, skew 0.5.
  const int nu = scaled->num_poles_u, nv = scaled->num_poles_v;
  auto leg = [&](int row) {
    const double* p0 = scaled->poles + 4 * size_t(row) * size_t(nv);
    const double* p1 = p0 + 4;
    return 3.0 * std::hypot(p1[1] / p1[3] - p0[1] / p0[3], p1[2] / p1[3] - p0[2] / p0[3]);
  };
  EXPECT_NEAR(leg(0), 4.0 * 0.25 * 0.5 * 10.0 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(leg(nu - 1), 4.0 * 0.5 * 0.5 * 10.0 * std::sqrt(2.0), 1e-9);
  const int unknown[2] = {99, 0};
  EXPECT_EQ(bs_scale_law_soft_c2(s.bs, 1, kinds, 1, signs, unknown, values, &scaled), 1);
  EXPECT_EQ(scaled, nullptr);
  // No other mode or option of the scaling.
  for (const auto& [mode, option] : {std::pair{2, 1}, std::pair{1, 0}}) {
    scaled = reinterpret_cast<BSURF_DATA*>(1);
    EXPECT_EQ(bs_scale_law_soft_c2(s.bs, mode, kinds, option, signs, laws, values, &scaled), 1);
    EXPECT_EQ(scaled, nullptr);
    scaled = reinterpret_cast<BSURF_DATA*>(1);
    EXPECT_EQ(bs_scale_soft_c2(s.bs, mode, kinds, option, signs, values, &scaled), 1);
    EXPECT_EQ(scaled, nullptr);
  }
}

// The inherited-shape bridge takes its legs from the third and fourth
// curves: three times their distance from the walls' points, or the third's
// for both ends when there is no fourth.
TEST_F(SectionMakers, InheritedBridgeLegsComeFromTheShapeCurves) {
  struct Case {
    bool fourth;
    double start_leg, end_leg;
  } const cases[] = {{true, 12.0, 12.0}, {false, 12.0, 3.0 * std::sqrt(136.0)}};
  for (const Case& k : cases) {
    const OZ_CURVE_struct_s* curves[6] = {line(0, 10, 40, 100, 10, 40), line(0, 0, 30, 100, 0, 30),
                                          line(0, 6, 40, 100, 6, 40), k.fourth ? line(0, 0, 34, 100, 0, 34) : nullptr};
    const double tol[2] = {0.001, 0.5};
    double reals[BSRF_CONIC_REALS] = {};
    int ints[BSRF_CONIC_INTS] = {};
    int status = -1;
    Owned s{BSRF_cre_conic_bsurf(2, 9, 1, curves, tag_t(top_sheet), tag_t(front_sheet), nullptr, 1, tol, 0, 0,
                                 reals, ints, &status, nullptr, nullptr)};
    ASSERT_EQ(status, 0) << k.fourth;
    for (double u : {0.1, 0.5, 0.9}) {
      const Point a = at(s.bs, u, 0.0), b = at(s.bs, u, 1.0);
      EXPECT_NEAR(a.p[1], 10.0, 1e-9);
      EXPECT_NEAR(a.p[2], 40.0, 1e-9);
      EXPECT_NEAR(b.p[1], 0.0, 1e-9);
      EXPECT_NEAR(b.p[2], 30.0, 1e-9);
      EXPECT_NEAR(std::hypot(a.dv[1], a.dv[2]), k.start_leg, 1e-6) << u;
      EXPECT_NEAR(std::hypot(b.dv[1], b.dv[2]), k.end_leg, 1e-6) << u;
      EXPECT_NEAR(a.dv[2], 0.0, 1e-9);  // along the top wall
      EXPECT_NEAR(b.dv[1], 0.0, 1e-9);  // along the front wall
    }
  }
}

// The flange arc of radius 8 over 90 degrees and the slope arc of kind 7.
TEST_F(SectionMakers, FlangeArcsTurnAboutTheirCentres) {
  g_laws[1] = [](double) { return 8.0; };
  g_laws[2] = [](double) { return 90.0; };
  const OZ_CURVE_struct_s* curves[6] = {line(0, 0, 40, 100, 0, 40)};
  const OZ_CURVE_struct_s* spine = line(0, 0, 40, 100, 0, 40);
  const double tol[2] = {0.001, 0.5};
  double reals[BSRF_CONIC_REALS] = {};
  int ints[BSRF_CONIC_INTS] = {0, 1, 2, 0, 90, 0, 0, 0, 0, 0};
  double out[BSRF_CONIC_AREA] = {};
  for (int direction : {1, -1}) {
    int status = -1;
    Owned s{BSRF_cre_conic_bsurf(2, 5, 0, curves, tag_t(top_sheet), 0, spine, direction, tol, 0, 0, reals, ints,
                                 &status, nullptr, out)};
    ASSERT_EQ(status, 0);
    const double cz = direction == 1 ? 48.0 : 32.0;
    for (int j = 0; j <= 8; ++j) {
      const Point q = at(s.bs, 0.5, j / 8.0);
      EXPECT_NEAR(std::hypot(q.p[1], q.p[2] - cz), 8.0, 1e-6);
    }
    // It leaves the top face outwards (-y) and ends a quarter turn on.
    const Point e = at(s.bs, 0.5, 1.0);
    EXPECT_NEAR(e.p[1], -8.0, 1e-6);
    EXPECT_NEAR(e.p[2], cz, 1e-6);
    EXPECT_NEAR(out[BSRF_AREA_RADIUS_MAX], 8.0, 1e-12);
  }
  // Ends, slope (the top face), arc through the line z = 30 on the front.
  const OZ_CURVE_struct_s* two[6] = {line(0, 10, 40, 100, 10, 40), line(0, 0, 30, 100, 0, 30)};
  int status = -1;
  Owned arc{BSRF_cre_conic_bsurf(2, 7, 0, two, tag_t(top_sheet), 0, spine, 0, tol, 0, 0, reals, ints, &status,
                                 nullptr, nullptr)};
  ASSERT_EQ(status, 0);
  for (int j = 0; j <= 8; ++j) {
    const Point q = at(arc.bs, 0.2, j / 8.0);
    EXPECT_NEAR(std::hypot(q.p[1] - 10.0, q.p[2] - 30.0), 10.0, 1e-6);
  }
}

// Linear and circular tangent surfaces off the top face at its front edge.
TEST_F(SectionMakers, TangentSurfacesOffTheTopFace) {
  g_laws[1] = [](double) { return 15.0; };
  const OZ_CURVE_struct_s* curve = line(0, 0, 40, 100, 0, 40);
  const tag_t faces[1] = {tag_t(block.face("top"))};
  const double tol[2] = {0.001, 0.5};
  int ints[BSRF_CONIC_INTS] = {0, 1, 0, 0, 90, 0, 0, 0, 0, 0};
  int status = -1;
  Owned linear{BSRF_cre_tan_to_bsurf(curve, curve, nullptr, 1, faces, 0, 0, ints, tol, &status)};
  ASSERT_EQ(status, 0);
  const Point far = at(linear.bs, 0.5, 1.0);
  EXPECT_NEAR(far.p[1], -15.0, 1e-9);
  EXPECT_NEAR(far.p[2], 40.0, 1e-9);
  EXPECT_NEAR(area(linear.bs), 1500.0, 1e-6);
  for (int mode : {1, 2}) {
    Owned round{BSRF_cre_tan_to_bsurf(curve, curve, nullptr, 1, faces, mode, 0, ints, tol, &status)};
    ASSERT_EQ(status, 0) << mode;
    const double cz = mode == 1 ? 55.0 : 25.0;
    for (int j = 0; j <= 8; ++j) {
      const Point q = at(round.bs, 0.7, j / 8.0);
      EXPECT_NEAR(std::hypot(q.p[1], q.p[2] - cz), 15.0, 1e-6);
    }
    EXPECT_NEAR(area(round.bs), 100.0 * 15.0 * kPi / 2.0, 1e-3);
  }
}

// Constant-length extensions of the block's top front edge line against the
// direction +z: extents and areas in closed form.
TEST_F(SectionMakers, LawExtensionsAtZeroAndHalfATurn) {
  g_laws[1] = [](double) { return 10.0; };
  g_laws[2] = [](double) { return 180.0; };
  g_laws[3] = [](double) { return 5.0; };
  const OZ_CURVE_struct_s* curve = line(0, 0, 0, 100, 0, 0);
  const double plane[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  const double tol[2] = {0.001, 0.5};
  struct Case {
    int second, angle;
    double near_z, far_z;
  } const cases[] = {{0, 0, 0.0, 10.0}, {0, 2, 0.0, -10.0}, {3, 0, -5.0, 10.0}, {3, 2, 5.0, -10.0}};
  for (const Case& k : cases) {
    const int laws[2] = {1, k.second};
    int status = -1;
    Owned s{BSRF_exten_angle_law(nullptr, curve, nullptr, plane, laws, k.angle, tol, 0, &status)};
    ASSERT_EQ(status, 0) << k.second << " " << k.angle;
    EXPECT_EQ(s.bs->order_v, 2);
    EXPECT_EQ(s.bs->num_poles_v, 2);
    EXPECT_NEAR(at(s.bs, 0.5, 0.0).p[2], k.near_z, 1e-9);
    EXPECT_NEAR(at(s.bs, 0.5, 1.0).p[2], k.far_z, 1e-9);
    EXPECT_NEAR(area(s.bs), 100.0 * std::fabs(k.far_z - k.near_z), 1e-6);
  }
  // The record's evaluators: the far side at angle 0, the symmetric near
  // side, the constant modes along the plane's normal, and 90 degrees.
  EVM_surf_law_extension_s ext{};
  ASSERT_EQ(EVM_init_surf_law_extension(&ext), 0);
  ext.base = const_cast<OZ_CURVE_struct_s*>(curve);
  ext.direction[2] = 1.0;
  ext.length_law = 1;
  double out[9];
  ASSERT_EQ(EVM_eval_far_side_of_linear_extension_surf(&ext, 0.5, 1, out), 0);
  EXPECT_NEAR(out[0], 50.0, 1e-9);
  EXPECT_NEAR(out[2], 10.0, 1e-9);
  EXPECT_NEAR(out[3], 100.0, 1e-6);  // d/dt of the far side: the line's own derivative
  ext.near_side = 1;
  ASSERT_EQ(EVM_eval_far_side_of_linear_extension_surf(&ext, 0.5, 0, out), 0);
  EXPECT_NEAR(out[2], -10.0, 1e-9);
  ext.near_side = 0;
  ext.angle = 90.0;
  ASSERT_EQ(EVM_eval_far_side_of_linear_extension_surf(&ext, 0.5, 0, out), 0);
  EXPECT_NEAR(out[1], -10.0, 1e-9);  // x cross z = -y
  EXPECT_NEAR(out[2], 0.0, 1e-9);
  ext.mode = 0;
  ext.plane[5] = -1.0;
  ASSERT_EQ(EVM_eval_far_side_of_linear_extension_surf(&ext, 0.25, 0, out), 0);
  EXPECT_NEAR(out[2], -10.0, 1e-9);
  EXPECT_EQ(EVM_eval_far_side_of_linear_extension_surf(&ext, 1.5, 0, out), 2);
  EXPECT_EQ(EVM_eval_far_side_of_linear_extension_surf_along_spine(&ext, 0.5, 0, out), 1);
  // The far side as a curve for the tolerance approximator.
  Vorn::ModlMath::LawExtensionFarSideCurve far(
      &ext,
      [](const void* r, double t, int n, double* o) {
        return EVM_eval_far_side_of_linear_extension_surf(static_cast<const EVM_surf_law_extension_s*>(r), t, n, o);
      },
      0.0, 1.0);
  std::vector<std::vector<double>> d;
  ASSERT_TRUE(far.evaluate(2, 0.5, 0, d));
  EXPECT_NEAR(d[0][2], -10.0, 1e-9);
  EXPECT_NEAR(d[1][0], 100.0, 1e-6);
  EXPECT_NEAR(d[2][0], 0.0, 1e-3);
  EXPECT_FALSE(far.evaluate(0, 1.5, 0, d));  // beyond the record's range
  EXPECT_FALSE(Vorn::ModlMath::LawExtensionFarSideCurve(&ext, nullptr, 0.0, 1.0).evaluate(0, 0.5, 0, d));
  EXPECT_FALSE(EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(&ext));
  // Projection onto the constant-normal plane: only against a seed sheet of
  // constant normal, at angle 0 throughout.
  struct Adjust {
    int seed_sheet, constant_normal, mode, angle_law;
    double angle;
    bool adjust;
  } const adjusts[] = {{7, 1, 0, 0, 0.0, true},  {7, 1, 3, 0, 0.0, true},  {7, 1, 3, 0, 30.0, false},
                       {7, 1, 3, 2, 0.0, false}, {7, 0, 0, 0, 0.0, false}, {0, 1, 0, 0, 0.0, false}};
  for (const Adjust& k : adjusts) {
    EVM_surf_law_extension_s e{};
    ASSERT_EQ(EVM_init_surf_law_extension(&e), 0);
    e.seed_sheet = k.seed_sheet;
    e.constant_normal = k.constant_normal;
    e.mode = k.mode;
    e.angle_law = k.angle_law;
    e.angle = k.angle;
    EXPECT_EQ(EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(&e), k.adjust)
        << k.seed_sheet << k.constant_normal << k.mode << k.angle_law << k.angle;
  }
  EXPECT_FALSE(EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(nullptr));
}

// Against the top face's sheet: angle 0 continues the face beyond its front
// edge, 90 rises along its normal.
TEST_F(SectionMakers, LawExtensionAgainstTheFace) {
  g_laws[1] = [](double) { return 10.0; };
  g_laws[2] = [](double) { return 90.0; };
  const OZ_CURVE_struct_s* curve = line(0, 0, 40, 100, 0, 40);
  const double plane[6] = {1.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  const double tol[2] = {0.001, 0.5};
  const int laws[2] = {1, 0};
  BSRF_ext_law_set_smart(90, 0);
  for (int angle : {0, 2}) {
    int status = -1, used = -1;
    Owned s{BSRF_law_exten_sheet(tag_t(top_sheet), curve, nullptr, plane, 0, nullptr, laws, angle, tol, 0, &used,
                                 &status)};
    ASSERT_EQ(status, 0);
    EXPECT_EQ(used, 1);
    const Point f = at(s.bs, 0.5, 1.0);
    EXPECT_NEAR(f.p[1], angle == 0 ? -10.0 : 0.0, 1e-9);
    EXPECT_NEAR(f.p[2], angle == 0 ? 40.0 : 50.0, 1e-9);
  }
  // The one-face maker with the face registered: the same extension.
  const tag_t top = tag_t(block.face("top"));
  ASSERT_EQ(e8023_set_f(1, 1, &top), 0);
  SURF* seed = EVC_surface_of_kernel_tag(int(top));
  int status = -1;
  Owned one{BSRF_exten_angle_law(seed, curve, nullptr, plane, laws, 0, tol, 0, &status)};
  evsrff(seed);
  EXPECT_EQ(e8023_set_f(2, 0, nullptr), 0);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(one.bs, 0.1, 1.0).p[1], -10.0, 1e-9);
  BSRF_ext_law_set_smart(0, 0);
}

// Lofts and bridges of B-curves.
TEST_F(SectionMakers, LoftAndBridgeOfBCurves) {
  auto bline = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    auto* k = static_cast<double*>(SM_alloc(4 * sizeof(double)));
    auto* p = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    const double v[8] = {x0, y0, z0, 1, x1, y1, z1, 1}, kk[4] = {0, 0, 2, 2};
    for (int i = 0; i < 8; ++i) p[i] = v[i];
    for (int i = 0; i < 4; ++i) k[i] = kk[i];
    return BCEV_from_nurb(2, 2, k, p);
  };
  BCURVE_DATA* a = bline(0, 0, 0, 10, 0, 0);
  BCURVE_DATA* b = bline(0, 5, 3, 10, 5, 3);
  Owned loft{em4328(a, b, 2)};
  ASSERT_NE(loft.bs, nullptr);
  const Point m = at(loft.bs, 0.5 * (u_lo(loft.bs) + u_hi(loft.bs)), 0.5 * (v_lo(loft.bs) + v_hi(loft.bs)));
  EXPECT_NEAR(m.p[0], 5.0, 1e-9);
  EXPECT_NEAR(m.p[1], 2.5, 1e-9);
  EXPECT_NEAR(m.p[2], 1.5, 1e-9);
  EXPECT_EQ(em4328(a, nullptr, 2), nullptr);
  ev0952(a);
  ev0952(b);
  const double p0[3] = {0, 0, 0}, l0[3] = {1, 0, 0}, p1[3] = {9, 3, 0}, l1[3] = {0, 2, 0};
  const int senses[2] = {1, -1};
  BCURVE_DATA* bridge = bc_bridge_pts(p0, l0, p1, l1, senses, 1);
  ASSERT_NE(bridge, nullptr);
  EXPECT_NEAR(bridge->poles[4], std::sqrt(90.0) / 3.0, 1e-12);  // the start leg: a third of the chord
  EXPECT_NEAR(bridge->poles[9], 3.0 - std::sqrt(90.0) / 3.0, 1e-12);
  ev0952(bridge);
  EXPECT_EQ(bc_bridge_pts(p0, l0, p0, l1, senses, 1), nullptr);
  const int bad[2] = {1, 0};
  EXPECT_EQ(bc_bridge_pts(p0, l0, p1, l1, bad, 1), nullptr);
}

// A line from x = -20 to 120 over the top face: off, on, off.
TEST_F(SectionMakers, SegmentsOfAProfileOnFaces) {
  const OZ_CURVE_struct_s* curve = line(-20, 30, 40, 120, 30, 40);
  const tag_t faces[2] = {tag_t(block.face("top")), tag_t(block.face("front"))};
  BSRF_seg_data_t* seg = nullptr;
  ASSERT_EQ(BSRF_seg_prof_on_faces(curve, 2, faces, 0.001, &seg), 0);
  ASSERT_EQ(seg->num_segments, 3);
  EXPECT_NEAR(seg->breaks[1], 20.0 / 140.0, 1e-5);  // within the tolerance off the face
  EXPECT_NEAR(seg->breaks[2], 120.0 / 140.0, 1e-5);
  EXPECT_EQ(seg->faces[2], 0u);
  EXPECT_EQ(seg->faces[3], faces[0]);
  EXPECT_EQ(seg->faces[4], 0u);
  EXPECT_EQ(seg->one_body, 1);
  // The line cuts the top face alone.
  ASSERT_EQ(seg->num_cut_faces, 1);
  EXPECT_EQ(seg->cut_faces[0], faces[0]);
  BSRF_seg_prof_free_data(seg);
  BSRF_seg_prof_free_data(nullptr);
  EXPECT_EQ(BSRF_seg_prof_on_faces(nullptr, 2, faces, 0.001, &seg), 1);
  EXPECT_EQ(seg, nullptr);

  const double point[3] = {30, 20, 55};
  double foot[3], normal[3];
  tag_t face = 0;
  ASSERT_EQ(BSRF__get_near_nor(point, 1, faces, 0, foot, normal, nullptr, nullptr, &face), 0);
  EXPECT_EQ(face, faces[0]);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
  EXPECT_NEAR(foot[2], 40.0, 1e-9);
  const tag_t body[1] = {tag_t(block.body)};
  ASSERT_EQ(BSRF__get_near_nor(point, 1, body, 0, foot, normal, nullptr, nullptr, &face), 0);
  EXPECT_EQ(face, faces[0]);
  EXPECT_EQ(BSRF__get_near_nor(point, 0, faces, 0, foot, normal, nullptr, nullptr, &face), 1);
}

// Half sections of faces by a plane: of the block's top face by x = 50 a
// straight cubic whose point moves evenly from end to end; of a cylinder's
// side by z = 15 the circle.
TEST_F(SectionMakers, HalfSectionsOfFacesByAPlane) {
  const double n[3] = {1, 0, 0}, tolerance = 0.001;
  auto section = [&](const double point[3], double size, int count, const tag_t* faces) {
    int made = 0;
    OZ_CURVE_struct_s** curves = nullptr;
    EXPECT_EQ(BSRF_cre_half_int_crv(n, point, 0, nullptr, nullptr, size, count, faces, 1, 0, &tolerance, &made,
                                    &curves),
              0);
    EXPECT_EQ(made, 1);
    Vorn::CurveRecord first(made > 0 ? curves[0] : nullptr);
    SM_free(curves);
    return first;
  };
  const tag_t top = tag_t(block.face("top"));
  const double middle[3] = {50, 30, 40};
  const Vorn::CurveRecord flat = section(middle, 13, 1, &top);
  ASSERT_TRUE(flat);
  double ends[2][3], limits[2];
  ASSERT_EQ(evcrvp(flat.get(), limits), 0);
  ASSERT_EQ(evcrve(flat.get(), 0, limits[0], ends[0]), 0);
  ASSERT_EQ(evcrve(flat.get(), 0, limits[1], ends[1]), 0);
  for (const double* e : ends) {
    EXPECT_NEAR(e[0], 50, 1e-9);
    EXPECT_NEAR(e[2], 40, 1e-9);
    EXPECT_LE(std::fabs(e[1] - 30), 13 + 1e-9);
    EXPECT_GT(std::fabs(e[1] - 30), 6);  // well along the face on either side
  }
  EXPECT_LT((ends[0][1] - 30) * (ends[1][1] - 30), 0);
  for (int i = 0; i <= 10; ++i) {
    const double f = i / 10.0;
    double e[6];
    ASSERT_EQ(evcrve(flat.get(), 1, limits[0] + f * (limits[1] - limits[0]), e), 0);
    const double lerp[3] = {50, ends[0][1] + f * (ends[1][1] - ends[0][1]), 40};
    EXPECT_NEAR(e[1], lerp[1], 1e-9) << f;
    EXPECT_NEAR(e[0], 50, 1e-9);
    EXPECT_NEAR(e[2], 40, 1e-9);
    EXPECT_NEAR(e[4] * (limits[1] - limits[0]), ends[1][1] - ends[0][1], 1e-7) << f;
  }
  // Round a cylinder of radius 10 by the plane z = 15: points of the circle,
  // not of the chord between the ends.
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  const tag_t side = tag_t(cylinder.face("side"));
  const double on_side[3] = {10, 0, 15}, up[3] = {0, 0, 1};
  int made = 0;
  OZ_CURVE_struct_s** curves = nullptr;
  ASSERT_EQ(BSRF_cre_half_int_crv(up, on_side, 0, nullptr, nullptr, 13, 1, &side, 1, 0, &tolerance, &made, &curves), 0);
  ASSERT_EQ(made, 1);
  const Vorn::CurveRecord round(curves[0]);
  SM_free(curves);
  ASSERT_EQ(evcrvp(round.get(), limits), 0);
  for (int i = 0; i <= 10; ++i) {
    double e[3];
    ASSERT_EQ(evcrve(round.get(), 0, limits[0] + i / 10.0 * (limits[1] - limits[0]), e), 0);
    EXPECT_NEAR(std::hypot(e[0], e[1]), 10, 1e-3) << i;
    EXPECT_NEAR(e[2], 15, 1e-9);
  }
  double nearest[7];
  ASSERT_EQ(em015c(round.get(), on_side, nearest), 0);
  EXPECT_LT(std::hypot(nearest[1] - 10, nearest[2]), 1e-6);
}

// Half circles about a line spine from x = 0 to 10, of radius 1 + x / 10,
// as two rational quarters: the swept surface is the cone they sweep.
BCURVE_DATA* HalfCircleSection(void*, double x, const double point[3], const double*, int, const double*,
                               int* error) {
  *error = 0;
  const double r = 1 + x, w = std::sqrt(0.5);
  const double yz[5][3] = {{0, r, 1}, {r, r, w}, {r, 0, 1}, {r, -r, w}, {0, -r, 1}};
  auto* poles = static_cast<double*>(SM_alloc(20 * sizeof(double)));
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double k[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
  std::copy(k, k + 8, knots);
  for (int i = 0; i < 5; ++i) {
    const double q = yz[i][2];
    poles[4 * i] = q * point[0];
    poles[4 * i + 1] = q * yz[i][0];
    poles[4 * i + 2] = q * yz[i][1];
    poles[4 * i + 3] = q;
  }
  return BCEV_from_nurb(3, 5, knots, poles);
}

TEST_F(SectionMakers, CallbackSectionsSweptAlongALine) {
  const OZ_CURVE_struct_s* spine = line(0, 0, 0, 10, 0, 0);
  const double tolerances[3] = {1e-4, 0.5, 0.5};
  const BSRF_sec_options_t options{{0, 0}, 0, 0, 0, 90};
  const int pair[2] = {0, 0};
  double range[2] = {0, 0};
  int status = -1;
  Owned made;
  made.bs = BSRF_cre_sec_bsurf(nullptr, HalfCircleSection, spine, 0, nullptr, tolerances, &options, pair, range,
                               &status);
  ASSERT_NE(made.bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(range[0], 0, 1e-12);
  EXPECT_NEAR(range[1], 1, 1e-12);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double u = u_lo(made.bs) + (u_hi(made.bs) - u_lo(made.bs)) * i / 8.0;
      const double v = v_lo(made.bs) + (v_hi(made.bs) - v_lo(made.bs)) * j / 8.0;
      const Point q = at(made.bs, u, v);
      EXPECT_NEAR(std::hypot(q.p[1], q.p[2]), 1 + q.p[0] / 10, 2e-4) << u << " " << v;
      EXPECT_GT(q.p[1], -1e-6);
      EXPECT_NEAR(q.p[0], 10 * v, 2e-4);  // v along the spine
    }
}

// Half circles of radius 1 + x^5 along the line spine.
BCURVE_DATA* QuinticRadiusSection(void* record, double x, const double point[3], const double* tangent, int n,
                                  const double* points, int* error) {
  return HalfCircleSection(record, std::pow(x, 5), point, tangent, n, points, error);
}

// The integer pair caps the degree along the spine: 3 gives a cubic
// approximation of the quintic radius (more segments, joined tangent
// continuously, the same surface); without it the maker takes a higher
// degree.
TEST_F(SectionMakers, CallbackSweepDegreeAlongTheSpineByThePair) {
  const OZ_CURVE_struct_s* spine = line(0, 0, 0, 10, 0, 0);
  const double tolerances[3] = {1e-4, 0.5, 0.5};
  const BSRF_sec_options_t options{{0, 0}, 0, 11, 11, 90};
  int orders[2] = {0, 0};
  for (const int cap : {0, 3}) {
    SCOPED_TRACE(cap);
    const int pair[2] = {cap, 0};
    double range[2] = {0, 0};
    int status = -1;
    Owned made;
    made.bs = BSRF_cre_sec_bsurf(nullptr, QuinticRadiusSection, spine, 0, nullptr, tolerances, &options, pair, range,
                                 &status);
    ASSERT_NE(made.bs, nullptr);
    EXPECT_EQ(status, 0);
    orders[cap ? 1 : 0] = made.bs->order_v;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 16; ++j) {
        const double u = u_lo(made.bs) + (u_hi(made.bs) - u_lo(made.bs)) * i / 8.0;
        const double v = v_lo(made.bs) + (v_hi(made.bs) - v_lo(made.bs)) * j / 16.0;
        const Point q = at(made.bs, u, v);
        EXPECT_NEAR(std::hypot(q.p[1], q.p[2]), 1 + std::pow(q.p[0] / 10, 5), 2e-4) << u << " " << v;
      }
  }
  EXPECT_LE(orders[1], 4);
  EXPECT_GT(orders[0], 4);
}

// Every maker's refusals: the status and no surface.
TEST_F(SectionMakers, MakersRefuseBadInput) {
  g_laws[1] = [](double) { return 10.0; };
  g_laws[4] = [](double) { return 0.0; };
  const OZ_CURVE_struct_s* c0 = line(0, 10, 40, 100, 10, 40);
  const OZ_CURVE_struct_s* c1 = line(0, 0, 30, 100, 0, 30);
  const OZ_CURVE_struct_s* far = line(0, 0, 130, 5, 0, 130);  // the stations beyond x = 5 miss it
  const OZ_CURVE_struct_s* spine = line(0, 0, 40, 100, 0, 40);
  const OZ_CURVE_struct_s* point_spine = line(0, 0, 40, 0, 0, 40);
  const double tol[2] = {0.001, 0.5}, no_tol[2] = {0.0, 0.5};
  const int bottom = block.face("bottom");
  int bottom_sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &bottom, &bottom_sheet), 0);
  double reals[BSRF_CONIC_REALS] = {0.5};
  double bad_rho[BSRF_CONIC_REALS] = {1.2};
  int ints[BSRF_CONIC_INTS] = {};
  int failing_law[BSRF_CONIC_INTS] = {99};
  struct Case {
    const char* what;
    int family, method;
    const OZ_CURVE_struct_s* a;
    const OZ_CURVE_struct_s* b;
    int sheet_1, sheet_2;
    const OZ_CURVE_struct_s* spine;
    const double* tol;
    const double* reals;
    const int* ints;
    int status;
  } const cases[] = {
      {"family 3", 3, 2, c0, c1, top_sheet, front_sheet, spine, tol, reals, ints, 9},
      {"tangent method", 2, 6, c0, c1, top_sheet, front_sheet, spine, tol, reals, ints, 9},
      {"no second curve", 2, 2, c0, nullptr, top_sheet, front_sheet, spine, tol, reals, ints, 1},
      {"no tolerance", 2, 2, c0, c1, top_sheet, front_sheet, spine, no_tol, reals, ints, 1},
      {"no sheet", 2, 2, c0, c1, top_sheet, 0, spine, tol, reals, ints, 1},
      {"dead sheet", 2, 2, c0, c1, top_sheet, 999999, spine, tol, reals, ints, 6},
      {"no spine", 2, 2, c0, c1, top_sheet, front_sheet, nullptr, tol, reals, ints, 2},
      {"point spine", 2, 2, c0, c1, top_sheet, front_sheet, point_spine, tol, reals, ints, 2},
      {"missed curve", 2, 2, c0, far, top_sheet, front_sheet, spine, tol, reals, ints, 3},
      {"parallel walls", 2, 2, c0, line(0, 10, 0, 100, 10, 0), top_sheet, bottom_sheet, spine, tol, reals, ints, 4},
      {"bridge without its shape curve", 2, 9, c0, c1, top_sheet, front_sheet, nullptr, tol, reals, ints, 1},
      {"rho 1.2", 2, 2, c0, c1, top_sheet, front_sheet, spine, tol, bad_rho, ints, 5},
      {"failing law", 2, 2, c0, c1, top_sheet, front_sheet, spine, tol, reals, failing_law, 5},
  };
  for (const Case& k : cases) {
    const OZ_CURVE_struct_s* curves[6] = {k.a, k.b};
    int status = -1;
    BCURVE_DATA* bc = reinterpret_cast<BCURVE_DATA*>(&status);
    BSURF_DATA* bs = BSRF_cre_conic_bsurf(k.family, k.method, 0, curves, tag_t(k.sheet_1), tag_t(k.sheet_2),
                                          k.spine, 1, k.tol, 0, 1, k.reals, k.ints, &status, &bc, nullptr);
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(bs, nullptr) << k.what;
    EXPECT_EQ(bc, nullptr) << k.what;
    ev4350(bs);
  }
  int status = -1;
  const tag_t faces[1] = {tag_t(block.face("top"))};
  EXPECT_EQ(BSRF_cre_tan_to_bsurf(c0, spine, nullptr, 0, faces, 0, 0, ints, tol, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BSRF_cre_tan_to_bsurf(c0, nullptr, nullptr, 1, faces, 0, 0, ints, tol, &status), nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(BSRF_cre_tan_to_bsurf(c0, spine, nullptr, 1, faces, 3, 0, ints, tol, &status), nullptr);
  EXPECT_EQ(status, 1);
  const OZ_CURVE_struct_s* three[6] = {c0, c1, nullptr};
  EXPECT_EQ(BSRF_cre_clay_sweeper(three, spine, ints, tol, &status), nullptr);
  EXPECT_EQ(status, 1);
  const int swoop_ints[5] = {0, 90, 0, 0, 0};
  const double frame[14] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0};
  const double shape[25] = {10};
  EXPECT_EQ(BSRF_cre_swoop_sf(swoop_ints, frame, shape, &status), nullptr);
  EXPECT_EQ(status, 4);
  const double plane[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, no_plane[6] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const int laws[2] = {1, 0}, no_laws[2] = {0, 0}, zero[2] = {4, 0};
  EXPECT_EQ(BSRF_exten_angle_law(nullptr, nullptr, nullptr, plane, laws, 0, tol, 0, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BSRF_exten_angle_law(nullptr, c0, nullptr, plane, no_laws, 0, tol, 0, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BSRF_exten_angle_law(nullptr, c0, nullptr, no_plane, laws, 0, tol, 0, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BSRF_exten_angle_law(nullptr, c0, nullptr, plane, zero, 0, tol, 0, &status), nullptr);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(BSRF_law_exten_sheet(0, c0, nullptr, no_plane, 0, nullptr, laws, 0, tol, 0, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  BSURF_DATA* scaled = reinterpret_cast<BSURF_DATA*>(&status);
  const double values[6] = {0.5, 0.5};
  EXPECT_EQ(bs_scale_soft_c2(nullptr, 1, nullptr, 1, nullptr, values, &scaled), 1);
  EXPECT_EQ(scaled, nullptr);
  EXPECT_EQ(e8023_set_f(3, 0, nullptr), 1);
  EXPECT_EQ(EVM_init_surf_law_extension(nullptr), 1);
  double out[3];
  EXPECT_EQ(EVM_eval_far_side_of_linear_extension_surf(nullptr, 0.0, 0, out), 1);
  EXPECT_EQ(VX_ENTITY_delete(1, &bottom_sheet), 0);
}

// Each kernel call of each maker that reads faces fails in turn: a status,
// no surface, the kernel as it was; the user's abort passes through.
TEST_F(SectionMakers, KernelFaultsGiveStatuses) {
  g_laws[1] = [](double) { return 10.0; };
  const OZ_CURVE_struct_s* edge = line(0, 0, 40, 100, 0, 40);
  const double plane[6] = {1.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  const double tol[2] = {0.001, 0.5};
  const int laws[2] = {1, 0};
  const tag_t top[1] = {tag_t(block.face("top"))};
  int ints[BSRF_CONIC_INTS] = {0, 1, 0, 0, 90, 0, 0, 0, 0, 0};
  auto surface = [](BSURF_DATA* bs, int status) {
    if (status != 0) {
      EXPECT_EQ(bs, nullptr);
    }
    ev4350(bs);
    return status;
  };
  const std::function<int()> operations[] = {
      [&]() {
        int status = -1;
        BSURF_DATA* bs = fillet(std::sqrt(2.0) - 1.0, 0, &status);
        return surface(bs, status);
      },
      [&]() {
        int status = -1;
        BSURF_DATA* bs = BSRF_cre_tan_to_bsurf(edge, edge, nullptr, 1, top, 1, 0, ints, tol, &status);
        return surface(bs, status);
      },
      [&]() {
        int status = -1;
        BSURF_DATA* bs =
            BSRF_law_exten_sheet(tag_t(top_sheet), edge, nullptr, plane, 0, nullptr, laws, 0, tol, 0, nullptr, &status);
        return surface(bs, status);
      },
      [&]() {
        BSRF_seg_data_t* seg = nullptr;
        const int rc = BSRF_seg_prof_on_faces(edge, 1, top, 0.001, &seg);
        BSRF_seg_prof_free_data(seg);
        return rc;
      },
      [&]() {
        const double point[3] = {30, 20, 55};
        double normal[3];
        return BSRF__get_near_nor(point, 1, top, 0, nullptr, normal, nullptr, nullptr, nullptr);
      },
  };
  for (const auto& operation : operations) {
    EXPECT_GT(fixtures::fail_each_kernel_call(operation), 0);
    EXPECT_GT(fixtures::raise_at_each_kernel_call(66, [&]() { operation(); }), 0);
  }
}

}  // namespace

namespace {

// The clay sweeper's parabolas through their crown points, and the swoop's
// tapered sections across its frame.
TEST(SectionSweeps, ClaySweeperAndSwoop) {
  fixtures::TearDownCheck check;
  auto line = [](double y, double z) {
    const double a[3] = {0, y, z}, b[3] = {50, y, z};
    return EVC_create_line(a, b);
  };
  {  // the records go before the check
    Vorn::CurveRecord start(line(0, 0)), end(line(20, 0)), crown(line(10, 5)), spine(line(0, 0));
    const OZ_CURVE_struct_s* curves[6] = {start.get(), end.get(), crown.get()};
    const double tol[2] = {1e-4, 0.5};
    int ints[BSRF_CONIC_INTS] = {};
    int status = -1;
    BSURF_DATA* clay = BSRF_cre_clay_sweeper(curves, spine.get(), ints, tol, &status);
    ASSERT_EQ(status, 0);
    for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double p[3];
      ASSERT_EQ(ev4300(clay, 0.5, v, 0, p), 0);
      // The parabola z = 5 (1 - ((y - 10) / 10)^2).
      EXPECT_NEAR(p[2], 5.0 * (1.0 - std::pow((p[1] - 10.0) / 10.0, 2)), 1e-9) << v;
    }
    ev4350(clay);
  }

  int status = -1;
  const int swoop_ints[5] = {0, 90, 0, 0, 0};
  const double frame[14] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 40};
  const double shape[25] = {8, 0.5, 0.5};
  BSURF_DATA* swoop = BSRF_cre_swoop_sf(swoop_ints, frame, shape, &status);
  ASSERT_EQ(status, 0);
  double p[3];
  ASSERT_EQ(ev4300(swoop, 0.0, 0.0, 0, p), 0);
  EXPECT_NEAR(p[1], -20.0, 1e-6);
  ASSERT_EQ(ev4300(swoop, 1.0, 1.0, 0, p), 0);
  EXPECT_NEAR(p[0], 100.0, 1e-6);
  EXPECT_NEAR(p[1], 10.0, 1e-6);  // tapered to half the width
  ASSERT_EQ(ev4300(swoop, 0.5, 0.5, 0, p), 0);
  EXPECT_NEAR(p[2], 8.0, 1e-6);
  ev4350(swoop);
  check.expect_back();
}

}  // namespace
