// Wrap and unwrap maps on a cylinder and a cone against their closed forms:
// frames and their codes, lines and arcs carried both ways, lengths kept,
// curves that wind round more than once and the cut line of closed curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "curves/wrap/wrap_curves.h"
#include "reckon/curve.h"
#include "reckon/evc_evaluate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Curve = std::unique_ptr<OZ_CURVE_struct_s, void (*)(OZ_CURVE_struct_s*)>;

Curve Line(const double a[3], const double b[3]) { return Curve(EVC_create_line(a, b), evcrvf); }

double Dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void ExpectNear3(const double* got, const double* want, double tol) {
  EXPECT_NEAR(got[0], want[0], tol);
  EXPECT_NEAR(got[1], want[1], tol);
  EXPECT_NEAR(got[2], want[2], tol);
}

// Cylinder of radius 10 about z through the origin, touched by the plane x = 10.
const WRAP_surface_t kCylinder = {WRAP_CYLINDER, {0, 0, 0}, {0, 0, 1}, 10.0, 0.0, 0, 0};

WRAP_work_data_t CylinderWork(const WRAP_surface_t* faces = &kCylinder, int count = 1) {
  WRAP_work_data_t w{};
  w.face_count = count;
  w.faces = faces;
  w.plane_point[0] = 10;
  w.plane_normal[0] = 2;  // unitized by the frames
  w.cut_line_angle = kPi;
  w.distance_tolerance = 1e-4;
  w.angle_tolerance = 0.5;
  w.algorithm_version = 3;
  return w;
}

// Cone about z, radius 5 at the origin, half angle 30 degrees: apex at
// (0, 0, 5 / tan 30), opening towards -z; touched along the generator
// through (5, 0, 0) by the plane with normal (cos a, 0, sin a).
constexpr double kAlpha = kPi / 6;
const WRAP_surface_t kCone = {WRAP_CONE, {0, 0, 0}, {0, 0, 1}, 5.0, kAlpha, 0, 0};
const double kApex[3] = {0, 0, 5.0 / std::tan(kAlpha)};

WRAP_work_data_t ConeWork() {
  WRAP_work_data_t w{};
  w.face_count = 1;
  w.faces = &kCone;
  w.plane_point[0] = 5;
  w.plane_normal[0] = std::cos(kAlpha);
  w.plane_normal[2] = std::sin(kAlpha);
  w.cut_line_angle = kPi;
  w.distance_tolerance = 1e-4;
  w.angle_tolerance = 0.5;
  w.algorithm_version = 3;
  return w;
}

// Generator direction of the touching line (away from the apex) and the
// in-plane direction across it.
const double kGen[3] = {std::sin(kAlpha), 0, -std::cos(kAlpha)};

// The point at distance rho from the apex and angle phi from the touching
// line in the plane, and its closed-form image on the cone.
void ConePlanePoint(double rho, double phi, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = kApex[i] + rho * (std::cos(phi) * kGen[i] + std::sin(phi) * (i == 1 ? 1 : 0));
}
void ConeImage(double rho, double phi, double out[3]) {
  const double th = phi / std::sin(kAlpha), r = rho * std::sin(kAlpha);
  out[0] = kApex[0] + r * std::cos(th);
  out[1] = kApex[1] + r * std::sin(th);
  out[2] = kApex[2] - rho * std::cos(kAlpha);
}

// A line through the apex: the touching generator and its continuation on
// the other nappe, its middle on the axis.
Curve ThroughApex() {
  double far[3], beyond[3];
  ConePlanePoint(10, 0, far);
  for (int i = 0; i < 3; ++i) beyond[i] = 2 * kApex[i] - far[i];
  return Line(far, beyond);
}

// A curve given by a wrap (or unwrap) of another: its points are the map's.
struct Mapped {
  WRAP_work_data_t work;
  bool unwrap;
};
void MappedEval(void* data, const double* t, void*, int order, double point[3], double derivative[3]) {
  auto* m = static_cast<Mapped*>(data);
  if (m->unwrap) {
    WRAP_map_unwrap(&m->work, *t, point, nullptr);
  } else {
    WRAP_map_wrap(&m->work, *t, point, nullptr);
  }
  if (order > 0) {
    // Central difference: the tests only read its direction.
    double a[3], b[3];
    const double h = 1e-6;
    if (m->unwrap) {
      WRAP_map_unwrap(&m->work, *t - h, a, nullptr);
      WRAP_map_unwrap(&m->work, *t + h, b, nullptr);
    } else {
      WRAP_map_wrap(&m->work, *t - h, a, nullptr);
      WRAP_map_wrap(&m->work, *t + h, b, nullptr);
    }
    for (int i = 0; i < 3; ++i) derivative[i] = (b[i] - a[i]) / (2 * h);
  }
}

// Helix on the cylinder: `turns` turns over t in [0, 1], rising 6 a turn.
void HelixEval(void* data, const double* t, void*, int order, double point[3], double derivative[3]) {
  const double turns = *static_cast<double*>(data), a = 2 * kPi * turns * *t;
  point[0] = 10 * std::cos(a);
  point[1] = 10 * std::sin(a);
  point[2] = 6 * turns * *t;
  if (order > 0) {
    derivative[0] = -10 * 2 * kPi * turns * std::sin(a);
    derivative[1] = 10 * 2 * kPi * turns * std::cos(a);
    derivative[2] = 6 * turns;
  }
}

TEST(WrapFrames, CodesOfFacesAndPlanes) {
  const WRAP_surface_t wide = {WRAP_CYLINDER, {0, 0, 0}, {0, 0, 1}, 12.0, 0.0, 0, 0};
  const WRAP_surface_t shifted = {WRAP_CYLINDER, {1, 0, 0}, {0, 0, 1}, 10.0, 0.0, 0, 0};
  const WRAP_surface_t same_higher = {WRAP_CYLINDER, {0, 0, 7}, {0, 0, 1}, 10.0, 0.0, 0, 0};
  const WRAP_surface_t reversed = {WRAP_CYLINDER, {0, 0, 7}, {0, 0, -1}, 10.0, 0.0, 0, 0};
  const WRAP_surface_t same_lower = {WRAP_CYLINDER, {0, 0, -7}, {0, 0, 1}, 10.0, 0.0, 0, 0};
  const WRAP_surface_t sphere = {4004, {0, 0, 0}, {0, 0, 1}, 10.0, 0.0, 0, 0};
  const WRAP_surface_t gone = {WRAP_CYLINDER, {0, 0, 0}, {0, 0, 1}, 10.0, 0.0, 1, 0};
  const WRAP_surface_t no_radius = {WRAP_CYLINDER, {0, 0, 0}, {0, 0, 1}, 0.0, 0.0, 0, 0};
  const WRAP_surface_t flat_cone = {WRAP_CONE, {0, 0, 0}, {0, 0, 1}, 5.0, 0.0, 0, 0};
  const WRAP_surface_t cone_other_apex = {WRAP_CONE, {0, 0, 1}, {0, 0, 1}, 5.0, kAlpha, 0, 0};
  const struct {
    const char* what;
    WRAP_surface_t faces[2];
    int count;
    double plane_x;  // plane x = plane_x, normal +x
    int code;
  } cases[] = {
      {"one cylinder", {kCylinder}, 1, 10, 0},
      {"plane on the far side", {kCylinder}, 1, -10, 0},
      {"two faces of one cylinder, axis point below", {kCylinder, same_lower}, 2, 10, 0},
      {"two faces of one cylinder, axis point above", {kCylinder, same_higher}, 2, 10, 0},
      {"axis direction reversed", {kCylinder, reversed}, 2, 10, WRAP_ERR_not_one_surface},
      {"radii differ", {kCylinder, wide}, 2, 10, WRAP_ERR_not_one_surface},
      {"axes apart", {kCylinder, shifted}, 2, 10, WRAP_ERR_not_one_surface},
      {"plane away from the radius", {kCylinder}, 1, 10.5, WRAP_ERR_plane_not_tangent},
      {"sphere", {sphere}, 1, 10, WRAP_ERR_not_cone_or_cylinder},
      {"no usable face", {gone}, 1, 10, WRAP_ERR_wrap_face_missing},
      {"missing face skipped", {gone, kCylinder}, 2, 10, 0},
      {"cylinder then cone", {kCylinder, kCone}, 2, 10, WRAP_ERR_not_one_surface},
      {"zero radius", {no_radius}, 1, 0, WRAP_ERR_not_cone_or_cylinder},
      {"cone of half angle 0", {flat_cone}, 1, 10, WRAP_ERR_not_cone_or_cylinder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WRAP_work_data_t w = CylinderWork(c.faces, c.count);
    w.plane_point[0] = c.plane_x;
    EXPECT_EQ(WRAP__set_frames(&w), c.code);
  }
  // Cones: tangent plane, a plane through the apex at the wrong angle, a
  // plane at the right angle off the apex, a second cone with another apex.
  {
    WRAP_work_data_t w = ConeWork();
    EXPECT_EQ(WRAP__set_frames(&w), 0);
    EXPECT_NEAR(w.development_factor, 0.5, 1e-12);
    w = ConeWork();
    w.plane_normal[0] = std::cos(kAlpha + 0.01);
    w.plane_normal[2] = std::sin(kAlpha + 0.01);
    w.plane_point[0] = 0;
    w.plane_point[2] = kApex[2];
    EXPECT_EQ(WRAP__set_frames(&w), WRAP_ERR_plane_not_tangent);
    w = ConeWork();
    w.plane_point[0] = 5.2;
    EXPECT_EQ(WRAP__set_frames(&w), WRAP_ERR_plane_not_tangent);
    const WRAP_surface_t two[2] = {kCone, cone_other_apex};
    w = ConeWork();
    w.faces = two;
    w.face_count = 2;
    EXPECT_EQ(WRAP__set_frames(&w), WRAP_ERR_not_one_surface);
  }
}

TEST(WrapMaps, LinesAndArcsOntoTheCylinderInClosedForm) {
  // Plane coordinates on x = 10: x = -z, y = y; the image of (10, y, z) is
  // (10 cos(y / 10), 10 sin(y / 10), z), tangents follow.
  const double a[3] = {10, -4, 2}, b[3] = {10, 50, 9};
  Curve line = Line(a, b);
  const double c[3] = {10, 1, 5}, ax[3] = {0, 1, 0}, ay[3] = {0, 0, 1};
  Curve arc(EVC_create_arc(c, ax, ay, 3.0, 0.0, 2 * kPi), evcrvf);
  const struct {
    const char* what;
    const OZ_CURVE_struct_s* curve;
    double t0, t1;
  } curves[] = {{"line", line.get(), 0, 1}, {"arc", arc.get(), 0, 2 * kPi}};
  for (const auto& k : curves) {
    SCOPED_TRACE(k.what);
    WRAP_work_data_t w = CylinderWork();
    ASSERT_EQ(WRAP__set_frames(&w), 0);
    w.current_curve = k.curve;
    w.window_start = k.t0;
    w.window_end = k.t1;
    double length = 0, prev[3] = {0, 0, 0};
    for (int i = 0; i <= 400; ++i) {
      const double t = k.t0 + (k.t1 - k.t0) * i / 400.0;
      double p[3], d[3], got[3], tan[3];
      ASSERT_EQ(EVC_evaluate(k.curve, t, p, d), 0);
      ASSERT_EQ(WRAP_map_wrap(&w, t, got, tan), 0);
      const double th = p[1] / 10;
      const double want[3] = {10 * std::cos(th), 10 * std::sin(th), p[2]};
      ExpectNear3(got, want, 1e-9);
      double wt[3] = {-d[1] * std::sin(th), d[1] * std::cos(th), d[2]};
      const double n = std::sqrt(wt[0] * wt[0] + wt[1] * wt[1] + wt[2] * wt[2]);
      for (double& v : wt) v /= n;
      ExpectNear3(tan, wt, 1e-9);
      if (i > 0) length += Dist(prev, got);
      for (int j = 0; j < 3; ++j) prev[j] = got[j];
    }
    const double planar = k.curve == line.get() ? Dist(a, b) : 2 * kPi * 3;
    EXPECT_NEAR(length, planar, 1e-3 * planar) << "length along the surface";
  }
}

TEST(WrapMaps, ALineOfOneTurnClosesAndALongerOneGoesOn) {
  WRAP_work_data_t w = CylinderWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  for (double turns : {1.0, 2.5}) {
    SCOPED_TRACE(turns);
    const double a[3] = {10, 0, 3}, b[3] = {10, turns * 2 * kPi * 10, 3};
    Curve line = Line(a, b);
    w.current_curve = line.get();
    w.window_start = 0;
    w.window_end = 1;
    double s[3], e[3];
    ASSERT_EQ(WRAP_map_wrap(&w, 0, s, nullptr), 0);
    ASSERT_EQ(WRAP_map_wrap(&w, 1, e, nullptr), 0);
    const double want[3] = {10 * std::cos(turns * 2 * kPi), 10 * std::sin(turns * 2 * kPi), 3};
    ExpectNear3(e, want, 1e-9);
    if (turns == 1.0) {
      EXPECT_LT(Dist(s, e), 1e-9);
    }
  }
}

TEST(WrapMaps, LinesAndArcsOntoTheConeInClosedForm) {
  WRAP_work_data_t w = ConeWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  double window[2];
  WRAP_cut_line_window(&w, 0, window);
  EXPECT_NEAR(window[0], -kPi, 1e-15);
  // A line across the touching line at distance 8 from the apex, and an arc
  // about the apex of radius 6 over the angles that make one full turn.
  double a[3], b[3];
  ConePlanePoint(8 / std::cos(0.7), -0.7, a);
  ConePlanePoint(8 / std::cos(0.7), 0.7, b);
  Curve line = Line(a, b);
  const double ay[3] = {0, 1, 0};
  const double half = kPi * std::sin(kAlpha);
  Curve arc(EVC_create_arc(kApex, kGen, ay, 6.0, -half, half), evcrvf);
  const struct {
    const char* what;
    const OZ_CURVE_struct_s* curve;
    double t0, t1;
  } curves[] = {{"line", line.get(), 0, 1}, {"arc of one turn", arc.get(), -half, half}};
  for (const auto& k : curves) {
    SCOPED_TRACE(k.what);
    w.current_curve = k.curve;
    w.window_start = k.t0;
    w.window_end = k.t1;
    ASSERT_EQ(WRAP__angle_range(&w, &w.plane_frame, k.t0, k.t1, window[0], window[1], 1, 0, nullptr, nullptr), 0);
    EXPECT_NEAR(w.reference_angle, 0.0, 1e-9);
    EXPECT_EQ(w.sense, 1);
    for (int i = 0; i <= 50; ++i) {
      const double t = k.t0 + (k.t1 - k.t0) * i / 50.0;
      double p[3], d[3], got[3];
      ASSERT_EQ(EVC_evaluate(k.curve, t, p, d), 0);
      double rel[3] = {p[0] - kApex[0], p[1] - kApex[1], p[2] - kApex[2]};
      const double x = rel[0] * kGen[0] + rel[2] * kGen[2], y = rel[1];
      double want[3];
      ConeImage(std::hypot(x, y), std::atan2(y, x), want);
      ASSERT_EQ(WRAP_map_wrap(&w, t, got, nullptr), 0);
      ExpectNear3(got, want, 1e-9);
    }
  }
  // The arc of angle 2 pi sin(a) closes round the cone.
  w.current_curve = arc.get();
  double s[3], e[3];
  WRAP_map_wrap(&w, -half, s, nullptr);
  WRAP_map_wrap(&w, half, e, nullptr);
  EXPECT_LT(Dist(s, e), 1e-9);
}

// Wraps the planar curve, then unwraps the wrapped one: the plane points come back.
void ExpectRoundTrip(WRAP_work_data_t w, const OZ_CURVE_struct_s* planar, double t0, double t1, bool cone) {
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  double window[2];
  WRAP_cut_line_window(&w, 0, window);
  w.current_curve = planar;
  w.window_start = t0;
  w.window_end = t1;
  if (cone) {
    ASSERT_EQ(WRAP__angle_range(&w, &w.plane_frame, t0, t1, window[0], window[1], 1, 0, nullptr, nullptr), 0);
  }
  Mapped m{w, false};
  Curve wrapped(EVC_create_callback_curve(&m, MappedEval, t0, t1, 0), evcrvf);
  ASSERT_TRUE(wrapped);
  WRAP_work_data_t u = w;
  u.current_curve = wrapped.get();
  WRAP_cut_line_window(&u, 1, window);
  ASSERT_EQ(WRAP__angle_range(&u, &u.surface_frame, t0, t1, window[0], window[1], 1, 0, nullptr, nullptr), 0);
  for (int i = 0; i <= 40; ++i) {
    const double t = t0 + (t1 - t0) * i / 40.0;
    double p[3], d[3], got[3], tan[3];
    ASSERT_EQ(EVC_evaluate(planar, t, p, d), 0);
    ASSERT_EQ(WRAP_map_unwrap(&u, t, got, tan), 0);
    ExpectNear3(got, p, 1e-8);
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_NEAR(tan[0] * d[0] + tan[1] * d[1] + tan[2] * d[2], n, 1e-5 * n) << "tangent along the planar one";
  }
}

TEST(WrapMaps, WrapThenUnwrapGivesThePlanarCurveBack) {
  const double a[3] = {10, -20, 1}, b[3] = {10, 25, 14};
  Curve line = Line(a, b);
  ExpectRoundTrip(CylinderWork(), line.get(), 0, 1, false);
  const double c[3] = {10, 4, 5}, ax[3] = {0, 1, 0}, ay[3] = {0, 0, 1};
  Curve arc(EVC_create_arc(c, ax, ay, 7.0, 0.3, 2.9), evcrvf);
  ExpectRoundTrip(CylinderWork(), arc.get(), 0.3, 2.9, false);
  double p[3], q[3];
  ConePlanePoint(9, -0.9, p);
  ConePlanePoint(4, 1.1, q);
  Curve cone_line = Line(p, q);
  ExpectRoundTrip(ConeWork(), cone_line.get(), 0, 1, true);
}

TEST(UnwrapMaps, ACurveMayEndAtTheApexButNotPassThroughIt) {
  WRAP_work_data_t w = ConeWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  // A generator from the apex: lies on the cone, ends at the apex.
  double far[3];
  ConePlanePoint(10, 0, far);
  Curve ending = Line(kApex, far);
  Curve through = ThroughApex();
  w.angle_tolerance = 0.5;
  w.current_curve = ending.get();
  w.window_start = 0;
  w.window_end = 1;
  double got[3];
  EXPECT_EQ(WRAP_map_unwrap(&w, 0, got, nullptr), 0);
  ExpectNear3(got, kApex, 1e-12);
  w.current_curve = through.get();
  EXPECT_EQ(WRAP_map_unwrap(&w, 0.5, got, nullptr), WRAP_ERR_crosses_axis);
}

TEST(UnwrapMaps, AHelixOfTwoTurnsIsCutAndItsPiecesJoinIntoOneLine) {
  double turns = 2;
  Curve helix(EVC_create_callback_curve(&turns, HelixEval, 0, 1, 0), evcrvf);
  WRAP_work_data_t w = CylinderWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  w.current_curve = helix.get();
  double window[2], splits[4];
  int nsplit = 0;
  WRAP_cut_line_window(&w, 1, window);
  ASSERT_EQ(WRAP__angle_range(&w, &w.surface_frame, 0, 1, window[0], window[1], 1, 4, splits, &nsplit),
            WRAP_ERR_winds_more_than_once);
  // Each piece winds at most once: the 30 samples cut a two-turn helix
  // into pieces that each span at most a full turn.
  ASSERT_GE(nsplit, 1);
  ASSERT_LE(nsplit, 3);
  EXPECT_GT(splits[0], 0.4);
  EXPECT_LE(splits[0], 0.5) << "the first cut comes before the span passes a full turn";
  // Develop each piece in its own window and move each onto the end of the
  // one before: all points lie on one straight line of the helix's length.
  double cuts[5] = {0};
  for (int i = 0; i < nsplit; ++i) cuts[i + 1] = splits[i];
  cuts[nsplit + 1] = 1;
  const int pieces = nsplit + 1;
  constexpr int kPts = 21;
  double pts[4][kPts * 3], start_tan[4][3], end_tan[4][3];
  for (int k = 0; k < pieces; ++k) {
    w.window_start = cuts[k];
    w.window_end = cuts[k + 1];
    ASSERT_EQ(WRAP__angle_range(&w, &w.surface_frame, cuts[k], cuts[k + 1], window[0], window[1], 1, 0, nullptr,
                                nullptr),
              0);
    for (int i = 0; i < kPts; ++i) {
      const double t = cuts[k] + (cuts[k + 1] - cuts[k]) * i / (kPts - 1);
      double tan[3];
      ASSERT_EQ(WRAP_map_unwrap(&w, t, pts[k] + 3 * i, tan), 0);
      if (i == 0) std::copy(tan, tan + 3, start_tan[k]);
      if (i == kPts - 1) std::copy(tan, tan + 3, end_tan[k]);
    }
    if (k > 0) WRAP_place_piece(&w, pts[k - 1] + 3 * (kPts - 1), end_tan[k - 1], start_tan[k], kPts, pts[k]);
  }
  const double* s = pts[0];
  const double* e = pts[pieces - 1] + 3 * (kPts - 1);
  EXPECT_NEAR(Dist(s, e), 2 * std::hypot(2 * kPi * 10, 6), 1e-6) << "length kept";
  for (int k = 0; k < pieces; ++k)
    for (int i = 0; i < kPts; ++i) {
      const double* p = pts[k] + 3 * i;
      // Distance from the chord s-e.
      double u[3], v[3];
      for (int j = 0; j < 3; ++j) {
        u[j] = e[j] - s[j];
        v[j] = p[j] - s[j];
      }
      const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2], cz = u[0] * v[1] - u[1] * v[0];
      EXPECT_LT(std::sqrt(cx * cx + cy * cy + cz * cz) / Dist(s, e), 1e-6);
    }
}

TEST(UnwrapMaps, APieceIsTurnedOntoTheDirectionOfTheOneBefore) {
  WRAP_work_data_t w = CylinderWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  // Pieces in the plane x = 10 leaving at 30 degrees either side of the
  // previous end direction (0, 1, 0): both are turned onto it.
  const double end[3] = {10, 5, 0}, dir[3] = {0, 1, 0};
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const double c = std::cos(kPi / 6), s = sign * std::sin(kPi / 6);
    const double tan[3] = {0, c, s};
    double pts[4 * 3];
    for (int i = 0; i < 4; ++i) {
      pts[3 * i] = 10;
      pts[3 * i + 1] = -2 + i * c;
      pts[3 * i + 2] = 7 + i * s;
    }
    WRAP_place_piece(&w, end, dir, tan, 4, pts);
    for (int i = 0; i < 4; ++i) {
      const double want[3] = {10, 5.0 + i, 0};
      ExpectNear3(pts + 3 * i, want, 1e-12);
    }
  }
  // Within a tenth of the angle tolerance only the move is made.
  const double tan[3] = {0, 1, 0};
  double pts[2 * 3] = {10, 0, 0, 10, 1, 0.001};
  WRAP_place_piece(&w, end, dir, tan, 2, pts);
  const double want[3] = {10, 6, 0.001};
  ExpectNear3(pts + 3, want, 1e-12);
}

TEST(UnwrapMaps, AClosedCurveIsOpenedAtTheCutLine) {
  // A circle round the cylinder at height 4, starting at angle 0.
  const double c[3] = {0, 0, 4}, ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0};
  Curve circle(EVC_create_arc(c, ax, ay, 10.0, 0.0, 2 * kPi), evcrvf);
  for (double kappa : {kPi / 2, kPi, -1.0}) {
    SCOPED_TRACE(kappa);
    WRAP_work_data_t w = CylinderWork();
    w.cut_line_angle = kappa;
    ASSERT_EQ(WRAP__set_frames(&w), 0);
    w.current_curve = circle.get();
    double window[2];
    WRAP_cut_line_window(&w, 1, window);
    w.window_start = 0;
    w.window_end = 2 * kPi;
    ASSERT_EQ(WRAP__angle_range(&w, &w.surface_frame, 0, 2 * kPi, window[0], window[1], 1, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(w.full_turn);
    ASSERT_EQ(WRAP_align_cut_line(&w, 0, 2 * kPi, 1), 0);
    EXPECT_NEAR(w.reference_angle, kappa - kPi, 1e-12);
    EXPECT_NEAR(w.window_end - w.window_start, 2 * kPi, 1e-12);
    // The developed circle runs from the cut line round once: y from
    // R (k - 2 pi) to R k on the plane x = 10.
    double lo = 1e30, hi = -1e30;
    for (int i = 0; i <= 200; ++i) {
      const double t = w.window_start + (w.window_end - w.window_start) * i / 200.0;
      double p[3];
      ASSERT_EQ(WRAP_map_unwrap(&w, t, p, nullptr), 0);
      EXPECT_NEAR(p[0], 10, 1e-9);
      EXPECT_NEAR(p[2], 4, 1e-9);
      lo = std::fmin(lo, p[1]);
      hi = std::fmax(hi, p[1]);
    }
    const double tau = 0.5 * kPi / 180 * 10;
    EXPECT_NEAR(lo, 10 * (kappa - 2 * kPi), tau);
    EXPECT_NEAR(hi, 10 * kappa, tau);
  }
}

}  // namespace

namespace {

TEST(WrapFit, FitsStayOnTheSurfaceAndInThePlaneWithinTolerance) {
  // A line wrapped onto the cylinder: a helix of radius 10 from the image
  // of its start to the image of its end.
  const double a[3] = {10, -4, 2}, b[3] = {10, 40, 9};
  Curve line = Line(a, b);
  WRAP_work_data_t w = CylinderWork();
  ASSERT_EQ(WRAP__set_frames(&w), 0);
  w.current_curve = line.get();
  w.window_start = 0;
  w.window_end = 1;
  int status = -1;
  Curve fit(EVC_create_bcurve(WRAP_fit_mapped(&w, 0, 0, 1, &status)), evcrvf);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fit);
  const double t0 = fit->range[0], t1 = fit->range[0] + fit->range[1];
  double s[3], e[3], want[3], d[3];
  WRAP_map_wrap(&w, 0, want, nullptr);
  EVC_evaluate(fit.get(), t0, s, d);
  ExpectNear3(s, want, w.distance_tolerance / 2);
  WRAP_map_wrap(&w, 1, want, nullptr);
  EVC_evaluate(fit.get(), t1, e, d);
  ExpectNear3(e, want, w.distance_tolerance / 2);
  for (int i = 0; i <= 100; ++i) {
    double p[3];
    EVC_evaluate(fit.get(), t0 + (t1 - t0) * i / 100.0, p, d);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, w.distance_tolerance / 2);
    // On the helix: the height follows the angle.
    double th = std::atan2(p[1], p[0]);
    if (th < -0.5) th += 2 * kPi;  // the helix turns on past pi, y = 10 th in [-4, 40]
    EXPECT_NEAR(p[2], 2 + (th * 10 + 4) * 7 / 44, w.distance_tolerance);
  }

  // A cone generator through the apex cannot be developed.
  WRAP_work_data_t c = ConeWork();
  ASSERT_EQ(WRAP__set_frames(&c), 0);
  Curve through = ThroughApex();
  c.current_curve = through.get();
  c.window_start = 0;
  c.window_end = 1;
  EXPECT_EQ(WRAP_fit_mapped(&c, 1, 0, 1, &status), nullptr);
  EXPECT_EQ(status, WRAP_ERR_crosses_axis);
}

}  // namespace

namespace {

TEST(WrapFit, AHelixOfTwoTurnsDevelopsIntoOneStraightCurve) {
  for (double turns : {0.75, 2.0}) {
    SCOPED_TRACE(turns);
    Curve helix(EVC_create_callback_curve(&turns, HelixEval, 0, 1, 0), evcrvf);
    WRAP_work_data_t w = CylinderWork();
    ASSERT_EQ(WRAP__set_frames(&w), 0);
    w.current_curve = helix.get();
    int status = -1;
    Curve flat(EVC_create_bcurve(WRAP_unwrap_curve(&w, 0, 1, 0, &status)), evcrvf);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(flat);
    EXPECT_EQ(w.window_start, 0.0);
    EXPECT_EQ(w.window_end, 1.0);
    const double t0 = flat->range[0], t1 = flat->range[0] + flat->range[1];
    double s[3], e[3], d[3], start[3];
    EVC_evaluate(flat.get(), t0, s, d);
    EVC_evaluate(flat.get(), t1, e, d);
    ASSERT_EQ(WRAP_map_unwrap(&w, 0, start, nullptr), 0);
    ExpectNear3(s, start, w.distance_tolerance);
    EXPECT_NEAR(Dist(s, e), turns * std::hypot(2 * kPi * 10, 6), 1e-3) << "length kept";
    for (int i = 0; i <= 200; ++i) {
      double p[3];
      EVC_evaluate(flat.get(), t0 + (t1 - t0) * i / 200.0, p, d);
      EXPECT_NEAR(p[0], 10, w.distance_tolerance) << "in the tangent plane";
      // On the line from s to e.
      const double u[2] = {e[1] - s[1], e[2] - s[2]}, v[2] = {p[1] - s[1], p[2] - s[2]};
      EXPECT_LT(std::fabs(u[0] * v[1] - u[1] * v[0]) / std::hypot(u[0], u[1]), w.distance_tolerance);
    }
  }
}

}  // namespace
