// The wrap and unwrap feature on a cylinder and a cone against the closed
// forms: lines and arcs carried both ways with their lengths, round trips,
// curves that wind round more than once, and the codes of the apply.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "featurebase/es_dcurve.h"
#include "reckon/crvfit_points.h"
#include "sheets/sheets.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "wrap_feature_fixture.h"

// Inside the fixture's namespace, so that its names come before those of
// the other test files of this program.
namespace wrap_test {
namespace {

using Vorn::FEATURE_RECORD;
using P = Vorn::WRAP_UNWRAP_feature_parms;

// Distance of a point from the cylinder's side at height z.
double OffCylinder(const double* p) { return std::fabs(std::hypot(p[0], p[1]) - kRadius); }

// Distance of (x, y) from the segment (ax, ay) (bx, by).
double SegmentDistance2d(double ax, double ay, double bx, double by, double x, double y) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::fmax(0.0, std::fmin(1.0, ((x - ax) * dx + (y - ay) * dy) / len2)) : 0.0;
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Lines of the plane x = 10 wrapped: (10, y, z) goes to
// (10 cos(y / 10), 10 sin(y / 10), z), lengths kept.
TEST_F(WrapPart, LinesWrapOntoTheCylinder) {
  struct Case {
    const char* what;
    double a[3], b[3];
  } const cases[] = {
      {"a quarter turn at z = 5", {kRadius, 2, 5}, {kRadius, 2 + 5 * kPi, 5}},
      {"a generator", {kRadius, 7, 2}, {kRadius, 7, 28}},
      {"a slope", {kRadius, 2, 4}, {kRadius, 14, 20}},
      {"one and a half turns rising", {kRadius, 1, 2}, {kRadius, 1 + 3 * kPi * kRadius, 26}},
      {"a closed turn", {kRadius, 1, 12}, {kRadius, 1 + 2 * kPi * kRadius, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = {Side()};
    std::vector<tag_t> curves = {Line(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2])};
    WRAP_data_t d = Data(faces, tangent, curves, 0);
    ES0025_TEST_reset();
    ASSERT_EQ(WRAP_create_frec(&d), 0);
    ASSERT_NE(d.feature, nullptr);
    EXPECT_STREQ(FREC_ask_type(d.feature), "WRAP");
    const std::vector<tag_t> out = Outputs(d.feature);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(ES0025_TEST_ask_calls(), out) << "each output is handed to the drawing sheets once";
    const double length = std::sqrt((c.b[1] - c.a[1]) * (c.b[1] - c.a[1]) + (c.b[2] - c.a[2]) * (c.b[2] - c.a[2]));
    EXPECT_NEAR(TotalLength(out), length, 0.01 * length + 0.01);
    EXPECT_LT(Deviation(out, OffCylinder), 0.002);
    // Each point is the image of a point of the line: unrolled by its angle
    // (a whole number of turns) it lies on the segment.
    EXPECT_LT(Deviation(out,
                        [&](const double* p) {
                          const double theta = std::atan2(p[1], p[0]);
                          double best = 1e9;
                          for (int k = -2; k <= 4; ++k)
                            best = std::fmin(best, SegmentDistance2d(c.a[1], c.a[2], c.b[1], c.b[2],
                                                                     (theta + 2 * kPi * k) * kRadius, p[2]));
                          return best;
                        }),
              0.002);
    auto* p = static_cast<P*>(FREC_ask_parms(d.feature));
    EXPECT_EQ(p->GetWhichFaceCount(), static_cast<int>(out.size()));
    for (int i = 0; i < p->GetWhichFaceCount(); ++i) {
      EXPECT_EQ(p->GetWhichFace(i), p->GetWrapFace(0)->GetTag());
      EXPECT_EQ(p->GetWhichCurve(i), curves[0]);
    }
    for (tag_t t : out) EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
  }
}

// A helix on the cylinder: turns turns from angle 0.3 at z = 2, rising
// pitch a turn, as a spline entity.
int HelixPoints(void* record, const double range[2], int number, int derivatives, double* points, double* derivs,
                int* status) {
  const double* h = static_cast<const double*>(record);  // turns, pitch
  *status = 0;
  for (int i = 0; i < number; ++i) {
    const double t = range[0] + (range[1] - range[0]) * i / (number - 1);
    const double a = 0.3 + 2 * kPi * h[0] * t;
    points[3 * i] = kRadius * std::cos(a);
    points[3 * i + 1] = kRadius * std::sin(a);
    points[3 * i + 2] = 2 + h[1] * h[0] * t;
    const bool wanted = derivatives == 2 || (derivatives == 1 && (i == 0 || i == number - 1));
    if (!wanted || !derivs) continue;
    const int at = derivatives == 2 ? i : (i == 0 ? 0 : 1);
    derivs[3 * at] = -kRadius * 2 * kPi * h[0] * std::sin(a);
    derivs[3 * at + 1] = kRadius * 2 * kPi * h[0] * std::cos(a);
    derivs[3 * at + 2] = h[1] * h[0];
  }
  return 0;
}

tag_t Helix(double turns, double pitch) {
  double h[2] = {turns, pitch};
  const double range[2] = {0, 1}, tolerances[2] = {1e-5, 0.01};
  int status = 0;
  const Vorn::BCurveData data(BSRF_crvfit_p(h, HelixPoints, range, tolerances, 0, 4097, &status));
  EXPECT_EQ(status, 0);
  return data ? k0990c(data.get()) : 0;
}

// The distance of a point from the segment a b.
double OffSegment(const double* a, const double* b, const double* p) {
  double d[3], q[3];
  for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i], q[i] = p[i] - a[i];
  const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double t = std::fmax(0.0, std::fmin(1.0, (q[0] * d[0] + q[1] * d[1] + q[2] * d[2]) / len2));
  return std::sqrt(std::pow(q[0] - t * d[0], 2) + std::pow(q[1] - t * d[1], 2) + std::pow(q[2] - t * d[2], 2));
}

// Curves on the cylinder developed into the plane x = 10 with the cut line
// opposite the touching line: an arc at z = 5 becomes the segment of its
// arc length; a helix of two turns one straight segment joined from its
// pieces, each placed on the end of the one before.
TEST_F(WrapPart, CurvesOnTheCylinderUnwrap) {
  const double centre[3] = {0, 0, 5};
  struct Case {
    const char* what;
    tag_t curve;
    double a[3], b[3];
  } const cases[] = {
      {"an arc", fixtures::arc_entity(part, centre, kRadius, 0.2, 1.7), {kRadius, 2, 5}, {kRadius, 17, 5}},
      {"a helix of two turns", Helix(2, 6), {kRadius, 3, 2}, {kRadius, 3 + 4 * kPi * kRadius, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.curve, 0u);
    std::vector<tag_t> faces = {Side()};
    std::vector<tag_t> curves = {c.curve};
    WRAP_data_t d = Data(faces, tangent, curves, 1);
    ES0025_TEST_reset();
    ASSERT_EQ(WRAP_create_frec(&d), 0);
    EXPECT_STREQ(FREC_ask_type(d.feature), "UNWRAP");
    const std::vector<tag_t> out = Outputs(d.feature);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(ES0025_TEST_ask_calls(), out);
    double start[3], end[3];
    fixtures::curve_at(out[0], 0, start);
    fixtures::curve_at(out[0], 1, end);
    // The development is placed by the middle of the first piece's angular
    // range: a whole number of turns along y from the touching line.
    const double turn = 2 * kPi * kRadius;
    const double shift = std::round((start[1] - c.a[1]) / turn) * turn;
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) a[i] = c.a[i] + (i == 1 ? shift : 0), b[i] = c.b[i] + (i == 1 ? shift : 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(start[i], a[i], 0.01) << i;
      EXPECT_NEAR(end[i], b[i], 0.01) << i;
    }
    EXPECT_LT(Deviation(out, [&](const double* p) { return OffSegment(a, b, p); }), 0.01);
    EXPECT_NEAR(TotalLength(out), fixtures::curve_length(c.curve), 0.01);
  }
  for (const Case& c : cases) UPDATE_log_entity_to_delete(c.curve);
}

// Wrapped and developed again, a curve comes back where it was.
TEST_F(WrapPart, WrapThenUnwrapGivesTheCurveBack) {
  const double a[3] = {kRadius, 3, 4}, b[3] = {kRadius, 21, 25};
  std::vector<tag_t> faces = {Side()};
  std::vector<tag_t> curves = {Line(a[0], a[1], a[2], b[0], b[1], b[2])};
  WRAP_data_t d = Data(faces, tangent, curves, 0);
  ASSERT_EQ(WRAP_create_frec(&d), 0);
  std::vector<tag_t> wrapped = Outputs(d.feature);
  ASSERT_EQ(wrapped.size(), 1u);
  WRAP_data_t e = Data(faces, tangent, wrapped, 1);
  ASSERT_EQ(WRAP_create_frec(&e), 0);
  const std::vector<tag_t> back = Outputs(e.feature);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_LT(Deviation(back, [&](const double* p) { return OffSegment(a, b, p); }), 0.005);
  EXPECT_NEAR(TotalLength(back), fixtures::curve_length(curves[0]), 0.01);
}

// A circle of the plane wraps to a closed curve on the cylinder, closed
// periodic, and develops back to the circle.
TEST_F(WrapPart, AClosedCurveStaysClosed) {
  const double centre[3] = {kRadius, 10, 15}, rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t circle = fixtures::arc_entity(part, centre, 5, 0, 2 * kPi, rows);
  std::vector<tag_t> faces = {Side()};
  std::vector<tag_t> curves = {circle};
  WRAP_data_t d = Data(faces, tangent, curves, 0);
  ASSERT_EQ(WRAP_create_frec(&d), 0);
  std::vector<tag_t> out = Outputs(d.feature);
  ASSERT_FALSE(out.empty());
  EXPECT_NEAR(TotalLength(out), 2 * kPi * 5, 0.02);
  EXPECT_LT(Deviation(out, OffCylinder), 0.002);
  double s[3], e[3];
  fixtures::curve_at(out.front(), 0, s);
  fixtures::curve_at(out.back(), 1, e);
  EXPECT_LT(std::hypot(std::hypot(s[0] - e[0], s[1] - e[1]), s[2] - e[2]), 0.002);

  WRAP_data_t u = Data(faces, tangent, out, 1);
  ASSERT_EQ(WRAP_create_frec(&u), 0);
  const std::vector<tag_t> back = Outputs(u.feature);
  ASSERT_EQ(back.size(), out.size());
  EXPECT_LT(Deviation(back,
                      [&](const double* q) {
                        return std::fabs(q[0] - kRadius) +
                               std::fabs(std::hypot(q[1] - centre[1], q[2] - centre[2]) - 5);
                      }),
            0.005);
  EXPECT_NEAR(TotalLength(back), 2 * kPi * 5, 0.02);
}

// On the cone a point at distance rho from the apex and angle phi in the
// plane goes to distance rho from the apex, angle phi / sin(alpha) about the
// axis (lengths kept); developing gives the curves back. The curves keep off
// the cone's seam, which lies along the touching generator.
TEST_F(WrapPart, ConeWrapsAndUnwrapsByTheDevelopment) {
  // An arc about the apex in the plane, 12 from it, over phi in [0.1, 0.5],
  // and a ray from the apex at phi = 0.3, from 11 to 25.
  const double rows[9] = {kGenerator[0], kGenerator[1], kGenerator[2], 0, 1, 0,
                          -kConeNormal[0], -kConeNormal[1], -kConeNormal[2]};
  const tag_t arc = fixtures::arc_entity(part, kApex, 12, 0.1, 0.5, rows);
  double g0[3], g1[3];
  ConePlanePoint(11, 0.3, g0);
  ConePlanePoint(25, 0.3, g1);
  const tag_t ray = Line(g0[0], g0[1], g0[2], g1[0], g1[1], g1[2]);
  auto from_apex = [](const double* p) {
    return std::sqrt(std::pow(p[0] - kApex[0], 2) + std::pow(p[1] - kApex[1], 2) + std::pow(p[2] - kApex[2], 2));
  };
  std::vector<tag_t> faces = {ConeSide()};
  std::vector<tag_t> curves = {arc, ray};
  WRAP_data_t d = Data(faces, cone_tangent, curves, 0);
  ASSERT_EQ(WRAP_create_frec(&d), 0);
  const std::vector<tag_t> out = Outputs(d.feature);
  ASSERT_EQ(out.size(), 2u);
  auto* p = static_cast<P*>(FREC_ask_parms(d.feature));
  ASSERT_EQ(p->GetWhichCurve(0), arc);
  ASSERT_EQ(p->GetWhichCurve(1), ray);
  // The arc: 12 from the apex, 12 sin(alpha) from the axis, over 0.4 / sin(alpha).
  EXPECT_LT(Deviation({out[0]}, [&](const double* q) { return std::fabs(from_apex(q) - 12); }), 0.002);
  EXPECT_LT(Deviation({out[0]}, [&](const double* q) { return std::fabs(std::hypot(q[0], q[1]) - 6); }), 0.002);
  EXPECT_NEAR(fixtures::curve_length(out[0]), 12 * 0.4, 0.005);
  double s[3], e[3];
  fixtures::curve_at(out[0], 0, s);
  fixtures::curve_at(out[0], 1, e);
  EXPECT_NEAR(std::fabs(std::atan2(s[1], s[0])), 0.1 / std::sin(kAlpha), 1e-3);
  EXPECT_NEAR(std::fabs(std::atan2(e[1], e[0])), 0.5 / std::sin(kAlpha), 1e-3);
  // The ray: the generator at 0.3 / sin(alpha) about the axis, 11 to 25 from
  // the apex.
  EXPECT_LT(Deviation({out[1]}, [&](const double* q) { return std::fabs(std::fabs(std::atan2(q[1], q[0])) - 0.6); }),
            1e-3);
  EXPECT_LT(Deviation({out[1]},
                      [&](const double* q) { return std::fabs(std::hypot(q[0], q[1]) - from_apex(q) * std::sin(kAlpha)); }),
            0.002);
  EXPECT_NEAR(fixtures::curve_length(out[1]), 14, 0.005);

  std::vector<tag_t> wrapped = out;
  WRAP_data_t u = Data(faces, cone_tangent, wrapped, 1);
  ASSERT_EQ(WRAP_create_frec(&u), 0);
  const std::vector<tag_t> back = Outputs(u.feature);
  ASSERT_EQ(back.size(), 2u);
  double a0[3], a1[3];
  ConePlanePoint(12, 0.1, a0);
  ConePlanePoint(12, 0.5, a1);
  EXPECT_LT(Deviation({back[0]},
                      [&](const double* q) {
                        double in_plane = 0;
                        for (int i = 0; i < 3; ++i) in_plane += (q[i] - kApex[i]) * kConeNormal[i];
                        return std::fabs(from_apex(q) - 12) + std::fabs(in_plane);
                      }),
            0.003);
  double b0[3], b1[3];
  fixtures::curve_at(back[0], 0, b0);
  fixtures::curve_at(back[0], 1, b1);
  auto dist = [](const double* x, const double* y) {
    return std::sqrt(std::pow(x[0] - y[0], 2) + std::pow(x[1] - y[1], 2) + std::pow(x[2] - y[2], 2));
  };
  EXPECT_LT(dist(b0, a0) + dist(b1, a1), 0.01);
  EXPECT_LT(Deviation({back[1]}, [&](const double* q) { return OffSegment(g0, g1, q); }), 0.003);
}

// A curve on the cone that ends at the apex develops; one through it fails.
TEST_F(WrapPart, TheConeApex) {
  double far[3], beyond[3];
  ConePlanePoint(10, 0, far);
  for (int i = 0; i < 3; ++i) beyond[i] = 2 * kApex[i] - far[i];
  std::vector<tag_t> faces = {ConeSide()};
  std::vector<tag_t> ending = {Line(kApex[0], kApex[1], kApex[2], far[0], far[1], far[2])};
  WRAP_data_t d = Data(faces, cone_tangent, ending, 1);
  ASSERT_EQ(WRAP_create_frec(&d), 0);
  const std::vector<tag_t> out = Outputs(d.feature);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_LT(Deviation(out, [&](const double* q) { return OffSegment(kApex, far, q); }), 0.002);

  std::vector<tag_t> through = {Line(far[0], far[1], far[2], beyond[0], beyond[1], beyond[2])};
  WRAP_data_t e = Data(faces, cone_tangent, through, 1);
  const int features = WrapFeatureCount(part);
  EXPECT_EQ(WRAP_create_frec(&e), WRAP_ERR_crosses_axis);
  EXPECT_EQ(e.feature, nullptr);
  EXPECT_EQ(WrapFeatureCount(part), features);
}

// The apply's codes: a creation refused leaves no feature and no curve.
TEST_F(WrapPart, CodesOfTheApply) {
  const fixtures::ReferencedBody wide = fixtures::reference_body(fixtures::make_cylinder(12, kHeight));
  const fixtures::ReferencedBody sphere = fixtures::reference_body(fixtures::make_sphere(10));
  const std::map<std::string, tag_t> wide_faces = OwnFaces(wide.kernel);
  const std::map<std::string, tag_t> sphere_faces = OwnFaces(sphere.kernel);
  const double o[3] = {12, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  FEATURE_RECORD* off = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(off, nullptr);
  struct Case {
    const char* what;
    std::vector<tag_t> faces;
    tag_t plane;
    double z;
    int code;
  } const cases[] = {
      {"a sphere", {sphere_faces.at("surface")}, tangent, 5, WRAP_ERR_not_cone_or_cylinder},
      {"cylinders of two radii", {Side(), wide_faces.at("side")}, tangent, 5, WRAP_ERR_not_one_surface},
      {"a plane 12 from the axis", {Side()}, FREC_ask_body_eid_p(off), 5, WRAP_ERR_plane_not_tangent},
      {"a line above the face", {Side()}, tangent, 45, WRAP_ERR_no_output},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = c.faces;
    std::vector<tag_t> curves = {Line(kRadius, 2, c.z, kRadius, 12, c.z)};
    WRAP_data_t d = Data(faces, c.plane, curves, 0);
    const int features = WrapFeatureCount(part);
    EXPECT_EQ(WRAP_create_frec(&d), c.code);
    EXPECT_EQ(d.feature, nullptr);
    EXPECT_EQ(WrapFeatureCount(part), features);
  }
  CM_delete_frec(off);
}

}  // namespace
}  // namespace wrap_test
