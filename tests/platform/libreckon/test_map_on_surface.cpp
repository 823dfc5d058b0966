// Curves developed onto surfaces, iso curves with their arc lengths, and
// curves swept along a tilted vector, against closed forms.
#include <cmath>
#include <memory>

#include "fixtures.h"
#include "reckon/bcurve_ops.h"
#include "reckon/map_on_surface.h"

namespace {

using MapSurf = std::unique_ptr<SURF, void (*)(SURF*)>;
using MapCurve = std::unique_ptr<OZ_CURVE_struct_s, void (*)(OZ_CURVE_struct_s*)>;

double Dist(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Cylinder of radius 20 about z: P = 20 (cos u, sin u, 0) + v z.
MapSurf Cylinder() {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  return MapSurf(SURF_create_analytic(SURF_CYLINDER, o, x, z, 20.0, 0.0), evsrff);
}

double Length(BCURVE_DATA* data) {
  MapCurve rec(EVC_create_bcurve(data), evcrvf);
  double lim[2], len = -1;
  evcrvp(rec.get(), lim);
  ev_crv_length(rec.get(), lim, &len);
  return len;
}

TEST(MapCurveOnSurface, LineOnCylinderKeepsLengthAndLandsOnTheHelix) {
  MapSurf cyl = Cylinder();
  // A line from the origin of the plane to (30, 40): length 50. The plane's
  // origin sits at (u, v) = (0, 5), the surface point (20, 0, 5).
  const double origin[3] = {7, 8, 9}, a[3] = {7, 8, 9}, b[3] = {37, 48, 9};
  MapCurve line(EVC_create_line(a, b), evcrvf);
  const double uv[2] = {0, 5}, tol[2] = {1e-6, 0};
  const struct {
    int orient[2];
    int option;
    double su, sv;
  } cases[] = {{{1, 2}, 1, 1, 1}, {{-1, 2}, 2, -1, 1}, {{1, -2}, 3, 1, -1}, {{-1, -2}, 4, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    int status = -1;
    BCURVE_DATA* data = BSRF_map_cv_on_sf(line.get(), cyl.get(), origin, uv, c.orient, c.option, tol, 80, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(data, nullptr);
    // Every point at arc length s along the line is the helix point
    // u = su 30 s / (50 r), v = 5 + sv 40 s / 50.
    for (double f : {0.0, 0.25, 0.6, 1.0}) {
      double on[3], t = 0;
      MapCurve probe(EVC_create_bcurve(BCEV_copy(data)), evcrvf);
      const double u = c.su * 30 * f / 20.0, v = 5 + c.sv * 40 * f;
      const double want[3] = {20 * std::cos(u), 20 * std::sin(u), v};
      EVC_ask_closest_point(probe.get(), want, 1, &t, on);
      EXPECT_LT(Dist(on, want), 1e-5) << f;
    }
    EXPECT_NEAR(Length(data), 50.0, 1e-5);
  }
}

TEST(MapCurveOnSurface, RefusesBadInputAndDegeneratePoints) {
  MapSurf cyl = Cylinder();
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, uv[2] = {0, 0};
  MapCurve line(EVC_create_line(a, b), evcrvf);
  const int good[2] = {1, 2}, bad[2] = {2, 1};
  int status = -1;
  EXPECT_EQ(BSRF_map_cv_on_sf(line.get(), cyl.get(), a, uv, bad, 1, nullptr, 80, &status), nullptr);
  EXPECT_EQ(status, BSRF_MAP_bad_input);
  EXPECT_EQ(BSRF_map_cv_on_sf(line.get(), cyl.get(), a, uv, good, 1, nullptr, 7, &status), nullptr);
  EXPECT_EQ(status, BSRF_MAP_bad_input);
  EXPECT_EQ(BSRF_map_cv_on_sf(nullptr, cyl.get(), a, uv, good, 1, nullptr, 1, &status), nullptr);
  EXPECT_EQ(status, BSRF_MAP_bad_input);

  // From the pole of a sphere the u iso curve has no length: nothing is carried.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  MapSurf sphere(SURF_create_analytic(SURF_SPHERE, o, x, z, 10.0, 0.0), evsrff);
  const double pole[2] = {0, kPi / 2};
  EXPECT_EQ(BSRF_map_cv_on_sf(line.get(), sphere.get(), a, pole, good, 1, nullptr, 2, &status), nullptr);
  EXPECT_EQ(status, BSRF_MAP_off_surface);
}

TEST(MapCurveOnSurface, SphereKeepsTheLengthAlongTheEquator) {
  // Along the equator (the u iso curve through v = 0) the development is
  // exact: 10 mm of line is 1 radian of a radius 10 equator.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  MapSurf sphere(SURF_create_analytic(SURF_SPHERE, o, x, z, 10.0, 0.0), evsrff);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, uv[2] = {0, 0}, tol[2] = {1e-7, 0};
  const int orient[2] = {1, 2};
  MapCurve line(EVC_create_line(a, b), evcrvf);
  int status = -1;
  BCURVE_DATA* data = BSRF_map_cv_on_sf(line.get(), sphere.get(), a, uv, orient, 1, tol, 1, &status);
  ASSERT_EQ(status, 0);
  double end[3];
  BCEV_evaluate(data, 0, 1.0, end);
  const double want[3] = {10 * std::cos(1.0), 10 * std::sin(1.0), 0};
  EXPECT_LT(Dist(end, want), 1e-6);
  EXPECT_NEAR(Length(data), 10.0, 1e-5);
}

TEST(MapIsoCurve, ArcLengthsOfTheIsoCurvesThroughAPoint) {
  // A cylinder face of radius 20, u in [0, pi], v in [-10, 30].
  MapSurf cyl = Cylinder();
  cyl->u_range[0] = 0;
  cyl->u_range[1] = kPi;
  cyl->v_range[0] = -10;
  cyl->v_range[1] = 30;
  const double uv[2] = {kPi / 4, 5};
  const struct {
    int direction;
    double before, after;
  } cases[] = {{1, 20 * kPi / 4, 20 * 3 * kPi / 4}, {2, 15, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    OZ_CURVE_struct_s* iso = nullptr;
    EV_arclrepar_s repar{};
    double range[2];
    ASSERT_EQ(BSRF_get_map_iso_cv(cyl.get(), uv, c.direction, &iso, &repar, range), 0);
    EXPECT_NEAR(range[0], -c.before, 1e-6);
    EXPECT_NEAR(range[1], c.after, 1e-6);
    EXPECT_NEAR(repar.total, c.before + c.after, 1e-6);
    // The curve passes through the point at the arc length before it.
    double t = 0, p[3];
    ASSERT_EQ(ev_cv_par_by_arcl(iso, &repar, c.before, &t), 0);
    evcrve(iso, 0, t, p);
    const double want[3] = {20 * std::cos(kPi / 4), 20 * std::sin(kPi / 4), 5};
    EXPECT_LT(Dist(p, want), 1e-5);  // the fit's tolerance, 1e-7 of the length
    SM_free(repar.params);
    SM_free(repar.lengths);
    evcrvf(iso);
  }

  // The bare cylinder is periodic in u (a full circle) and has no v range.
  MapSurf bare = Cylinder();
  OZ_CURVE_struct_s* iso = nullptr;
  EV_arclrepar_s repar{};
  double range[2];
  ASSERT_EQ(BSRF_get_map_iso_cv(bare.get(), uv, 1, &iso, &repar, range), 0);
  EXPECT_NEAR(repar.total, 40 * kPi, 1e-5);
  SM_free(repar.params);
  SM_free(repar.lengths);
  evcrvf(iso);
  EXPECT_EQ(BSRF_get_map_iso_cv(bare.get(), uv, 2, &iso, &repar, range), 1);
  EXPECT_EQ(iso, nullptr);
  EXPECT_EQ(BSRF_get_map_iso_cv(bare.get(), uv, 3, &iso, &repar, range), 1);
}

TEST(SweepAlongTiltedVector, LineCopiesAtAnAngle) {
  const double a[3] = {0, 0, 0}, b[3] = {50, 0, 0}, down[3] = {0, 0, -2}, tol[2] = {1e-7, 0};
  MapCurve line(EVC_create_line(a, b), evcrvf);
  // T x V for T = x, V = -z is +y: a positive angle leans toward +y.
  const struct {
    double angle, distance;
    double shift[3];
  } cases[] = {{0.0, 10, {0, 0, -10}},
               {kPi / 6, 10, {0, 5, -10 * std::cos(kPi / 6)}},
               {-kPi / 4, 4, {0, -4 * std::sin(kPi / 4), -4 * std::cos(kPi / 4)}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    int flag = -1;
    BCURVE_DATA* data = bc_angvec(line.get(), down, c.angle, c.distance, tol, &flag);
    ASSERT_EQ(flag, 0);
    ASSERT_NE(data, nullptr);
    for (double f : {0.0, 0.5, 1.0}) {
      double p[3];
      BCEV_evaluate(data, 0, f, p);
      const double want[3] = {50 * f + c.shift[0], c.shift[1], c.shift[2]};
      EXPECT_LT(Dist(p, want), 1e-6) << f;
    }
    ev0952(data);
  }
  // A tangent along the vector leaves no side to lean to.
  const double up[3] = {0, 0, 10};
  MapCurve vertical(EVC_create_line(a, up), evcrvf);
  int flag = -1;
  EXPECT_EQ(bc_angvec(vertical.get(), down, 0.3, 5, tol, &flag), nullptr);
  EXPECT_EQ(flag, 1);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(bc_angvec(line.get(), zero, 0.3, 5, tol, &flag), nullptr);
  EXPECT_EQ(flag, 1);
}

TEST(SweepAlongTiltedVector, ArcLeansInward) {
  // A circle of radius 10 in z = 0 run counter-clockwise, swept down (-z) at
  // 45 degrees: T x V points to the centre, so the copy is a circle of
  // radius 10 - d sin 45 at depth d cos 45.
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, down[3] = {0, 0, -1}, tol[2] = {1e-6, 0};
  MapCurve arc(EVC_create_arc(c, x, y, 10, 0, kPi), evcrvf);
  int flag = -1;
  BCURVE_DATA* data = bc_angvec(arc.get(), down, kPi / 4, 6, tol, &flag);
  ASSERT_EQ(flag, 0);
  const double r = 10 - 6 * std::sin(kPi / 4), depth = -6 * std::cos(kPi / 4);
  for (double f : {0.0, 0.3, 0.7, 1.0}) {
    double p[3];
    BCEV_evaluate(data, 0, f, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-5) << f;
    EXPECT_NEAR(p[2], depth, 1e-6) << f;
  }
  ev0952(data);
}

}  // namespace
