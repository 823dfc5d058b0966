// Moving frame of a curve from one evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "datums/datum_frenet.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

// Exercises the moving frame of a curve at four levels: from a bare evaluation, from kernel edges,
// from feature records that name a curve and a percentage along it, and as a direction from a
// point towards a reference. The frame comes back as separate vectors T, N, B and as a matrix
// whose rows are N, B, T, with N x B = T. The fixture class builds plane, axis and reference
// features, and the feature tests pass these to the functions under test. Where the direction of
// an edge is left open, the expectations compare absolute values.
struct FrameCase {
  const char* what;
  double eval[9];  // point, first and second derivative
  int is_line;
  // When false, the evaluation is called with a null plane normal and the curvature or the
  // perpendicular rule decides N.
  bool has_plane;
  double plane_normal[3];
  double t[3], n[3], b[3];
};

TEST(DatumFrenet, FrameOfEvaluation) {
  const double r = 1.0 / std::sqrt(2.0);
  // The perpendicular rows fit one rule: with i the index of the largest component of T and j the
  // next one cyclically, N has -T[j] at i and T[i] at j. T = (0, 0, 1) gives (1, 0, 0). For the
  // tie (r, r, 0), i = 0 gives (-r, r, 0), while i = 1 would give a normal along z. In the general
  // row D1 = (2, 0, 0) and D2 = (5, 0, 4): taking 10 / 4 of D1 from D2 leaves (0, 0, 4), so N is
  // (0, 0, 1) and T x N is (0, -1, 0).
  const FrameCase cases[] = {
      {"line along z", {0, 0, 0, 0, 0, 3, 0, 0, 0}, 1, false, {}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"line ignores a plane", {0, 0, 0, 0, 0, 3, 0, 0, 0}, 1, true, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      // Circle of radius 10 about z at angle 0: the curvature normal points to the centre.
      {"circle, curvature", {10, 0, 0, 0, 10, 0, -10, 0, 0}, 0, false, {}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      // The planar frame takes the plane normal as binormal, whichever way it points.
      {"circle, plane", {10, 0, 0, 0, 10, 0, -10, 0, 0}, 0, true, {0, 0, -2}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      // y = x^3 at 0: no curvature, so a perpendicular of D1 by its largest component.
      {"inflection", {0, 0, 0, 1, 0, 0, 0, 0, 0}, 0, false, {}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Equal largest components: the lower index decides.
      {"tie", {0, 0, 0, 1, 1, 0, 2, 2, 0}, 0, false, {}, {r, r, 0}, {-r, r, 0}, {0, 0, 1}},
      // A general curve: D2 has a part along D1 that must be removed.
      {"general", {1, 2, 3, 2, 0, 0, 5, 0, 4}, 0, false, {}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double o[3], t[3], n[3], b[3], m[9];
    EXPECT_EQ(DATUM_frenet_frame_from_evaluation(c.eval, c.is_line, c.has_plane ? c.plane_normal : nullptr, o, t,
                                                 n, b, m),
              0);
    // Compares the first three of the nine values, as the origin is the evaluated point unchanged.
    EXPECT_VEC_NEAR(o, c.eval, 1e-12);
    EXPECT_VEC_NEAR(t, c.t, 1e-12);
    EXPECT_VEC_NEAR(n, c.n, 1e-12);
    EXPECT_VEC_NEAR(b, c.b, 1e-12);
    // Pins the row order N, B, T; the tangent is the third row, the place a plane's normal takes
    // in its matrix.
    EXPECT_VEC_NEAR(m, n, 1e-12);
    EXPECT_VEC_NEAR(m + 3, b, 1e-12);
    EXPECT_VEC_NEAR(m + 6, t, 1e-12);
  }
}

TEST(DatumFrenet, StationaryPointIsAnError) {
  // The first derivative is zero although the second is not, so there is no tangent to divide by
  // its length.
  const double eval[9] = {4, 5, 6, 0, 0, 0, 1, 0, 0};
  double o[3], t[3], n[3], b[3], m[9];
  EXPECT_EQ(DATUM_frenet_frame_from_evaluation(eval, 0, nullptr, o, t, n, b, m), 670844);
  // Even on failure the matrix must hold a usable rotation, here the identity, so a caller that
  // goes on with it gets no NaN from a division by zero.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m[i], identity[i]);
  for (double v : m) EXPECT_TRUE(std::isfinite(v));
}

TEST(DatumFrenet, CurvatureNormalIsNotUnitised) {
  // The function takes the whole evaluation of nine values, with D1 = (0, 3, 0) and D2 = (1, 6,
  // 0). Their product is 18 and D1 squared is 9, so 2 D1 = (0, 6, 0) is removed.
  const double eval[9] = {0, 0, 0, 0, 3, 0, 1, 6, 0};
  double n[3];
  curve_normal_from_derivatives(n, eval);
  const double want[3] = {1, 0, 0};  // D2 - (18 / 9) D1
  EXPECT_VEC_NEAR(n, want, 1e-12);
}

}  // namespace

namespace {


TEST(DatumFrenet, FrameOnKernelEdgesInPartUnits) {
  // The lengths below, such as radius 20 and height 50, hold only with these units, so they are
  // set before any geometry is made.
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  const auto cyl = fixtures::make_cylinder(20.0, 50.0);
  const int circle = cyl.edge("top circle");
  ASSERT_NE(circle, 0);
  double o[3], t[3], n[3], b[3], m[9];
  int failure = -1;
  // The parameter 0.7 puts the point at no special place on the circle, so the checks use the
  // returned point and not fixed coordinates.
  DATUM_ask_frenet_of_curve(static_cast<unsigned>(circle), 0.7, false, o, t, n, b, m, &failure);
  ASSERT_EQ(failure, 0);
  // On the top circle, in millimetres, with the normal towards the centre.
  EXPECT_NEAR(std::hypot(o[0], o[1]), 20.0, 1e-9);
  EXPECT_NEAR(o[2], 50.0, 1e-9);
  // Dividing by the radius makes this a unit vector; z is 0 because the centre lies at the same
  // height as the point.
  const double to_centre[3] = {-o[0] / 20.0, -o[1] / 20.0, 0.0};
  EXPECT_VEC_NEAR(n, to_centre, 1e-9);
  EXPECT_NEAR(fixtures::dot(t, n), 0.0, 1e-12);
  // The binormal is along the cylinder axis, but its sign depends on which way the circle runs.
  EXPECT_NEAR(std::fabs(b[2]), 1.0, 1e-9);
  EXPECT_VEC_NEAR(m + 6, t, 1e-12);

  const auto block = fixtures::make_block(100.0, 60.0, 40.0);
  const int line = block.edge("top front");
  ASSERT_NE(line, 0);
  // The same output arrays are reused; the failure check that follows keeps values left from the
  // circle from being compared.
  DATUM_ask_frenet_of_curve(static_cast<unsigned>(line), 0.0, true, o, t, n, b, m, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(o[1], 0.0, 1e-9);
  EXPECT_NEAR(o[2], 40.0, 1e-9);
  EXPECT_NEAR(std::fabs(t[0]), 1.0, 1e-12);
  // A line takes the perpendicular of its tangent: (0, +-1, 0) for a tangent along x.
  EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(b[2]), 1.0, 1e-12);
}

}  // namespace

namespace {

using Vorn::FEATURE_RECORD;

// The output must not overlap an input, as out[0] is written before a[0] and b[0] are read for the
// other components.
void cross3(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Rows N, B, T orthonormal and right-handed (N x B = T), and the separate
// vectors the same as the rows.
void expect_frame(const double t[3], const double n[3], const double b[3], const double m[9]) {
  // Views into the matrix, not copies: each row starts three values after the one before.
  const double* rows[3] = {m, m + 3, m + 6};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(fixtures::dot(rows[i], rows[j]), i == j ? 1.0 : 0.0, 1e-12) << i << j;
  double nb[3];
  cross3(m, m + 3, nb);
  EXPECT_VEC_NEAR(nb, m + 6, 1e-12);
  // Tolerance 0 asks for identical values, so the vectors and the matrix rows must hold the same
  // numbers and not be computed apart with different rounding.
  EXPECT_VEC_NEAR(n, m, 0.0);
  EXPECT_VEC_NEAR(b, m + 3, 0.0);
  EXPECT_VEC_NEAR(t, m + 6, 0.0);
}

class DatumFrames : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal assertion in the base set-up returns only from that function. This wrapper stops
    // here as well, so the units are not set on a part that failed to open.
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }

  // Builds a plane record on the curve with the given tag. The percentage is passed as text
  // because the parameter is held as an expression. EXPECT is used since ASSERT cannot appear in a
  // function that returns a value.
  FEATURE_RECORD* PlaneOnCurve(tag_t gref, const char* percent, int algo_version) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::FRENET_DPLANE_PARMS::ThisClassId, &record), 0);
    auto* parms = static_cast<Vorn::FRENET_DPLANE_PARMS*>(FREC_ask_parms(record));
    OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::grefAttId, gref);
    OM_set_pointer(parms, Vorn::FRENET_DPLANE_PARMS::curve_parameterAttId, Exp(percent));
    // The cast goes to the field's own declared type, so this line keeps compiling if that type
    // changes.
    parms->algo_version = static_cast<decltype(parms->algo_version)>(algo_version);
    return record;
  }

  // An axis record does not hold its curve directly: the record's parameters point to a transform,
  // and the transform points to the on-curve parameters with the curve, the reference and the
  // percentage. A line_face of 0 means no reference to aim at.
  FEATURE_RECORD* AxisOnCurve(tag_t gref, const char* percent, tag_t line_face) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &record), 0);
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    OM_object_t* method = OM_create_object(Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId);
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, method);
    OM_set_pointer(FREC_ask_parms(record), Vorn::DATUM_AXIS_PARMS::transform_tagAttId, transform);
    OM_set_tag(method, Vorn::FRENET_DAXIS_XFORM_PARMS::grefAttId, gref);
    OM_set_tag(method, Vorn::FRENET_DAXIS_XFORM_PARMS::line_faceAttId, line_face);
    OM_set_pointer(method, Vorn::FRENET_DAXIS_XFORM_PARMS::curve_parameterAttId, Exp(percent));
    return record;
  }

  // A datum axis feature along z through (x, y, 0), and its reference.
  Vorn::EDGE_REFERENCE* DatumAxis(double x, double y) {
    // The two ends differ only in z, by 10, which makes the axis parallel to z at the given x and
    // y.
    const double s[3] = {x, y, 0}, e[3] = {x, y, 10};
    return fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, s, e);
  }

  // A datum plane feature through origin with the frame, and its reference.
  Vorn::FACE_REFERENCE* DatumPlane(const double origin[3], const double frame[9]) {
    return FREF_create_dplane_fref(fixtures::datum_plane_record(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE",
                                                                origin, frame, {.in_history = false}));
  }
};

// The feature parameters and the functions under test take references as tags, while the fixtures
// hand out object pointers.
tag_t tag_of(OM_object_t* object) { return OM_ask_object_tag(object); }

TEST_F(DatumFrames, PlaneFramesOnACircle) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const tag_t circle = tag_of(cyl.edge("top circle"));
  // Both algorithm versions must give the same frame on a circle, since its curvature normal and
  // its plane normal describe the same plane.
  for (int version : {0, 3}) {
    SCOPED_TRACE(version);
    double o[3], t[3], n[3], b[3], m[9];
    int failure = -1;
    frenet_dplane_ask_frame(PlaneOnCurve(circle, "40", version), o, t, n, b, m, &failure);
    ASSERT_EQ(failure, 0);
    expect_frame(t, n, b, m);
    // On the circle, tangent to it, the normal towards the centre and the
    // binormal along the axis, both as the curvature and as the plane frame.
    EXPECT_NEAR(std::hypot(o[0], o[1]), 20.0, 1e-9);
    EXPECT_NEAR(o[2], 50.0, 1e-9);
    const double to_centre[3] = {-o[0] / 20, -o[1] / 20, 0};
    EXPECT_VEC_NEAR(n, to_centre, 1e-9);
    EXPECT_NEAR(std::fabs(b[2]), 1.0, 1e-9);
  }
}

TEST_F(DatumFrames, PercentagesAlongALine) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t edge = tag_of(block.edge("top front"));
  // Kept past the loop: the ends found at 0 and 100 percent are the base for the 25 percent check.
  double ends[2][3];
  for (int k = 0; k < 2; ++k) {
    double t[3], n[3], b[3], m[9];
    int failure = -1;
    frenet_dplane_ask_frame(PlaneOnCurve(edge, k ? "100" : "0", 3), ends[k], t, n, b, m, &failure);
    ASSERT_EQ(failure, 0);
    expect_frame(t, n, b, m);
  }
  // The two ends of the edge, whichever way it runs.
  EXPECT_NEAR(std::fabs(ends[1][0] - ends[0][0]), 100.0, 1e-9);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(ends[k][1], 0.0, 1e-9);
    EXPECT_NEAR(ends[k][2], 40.0, 1e-9);
  }
  double o[3], t[3], n[3], b[3], m[9];
  int failure = -1;
  frenet_dplane_ask_frame(PlaneOnCurve(edge, "25", 3), o, t, n, b, m, &failure);
  ASSERT_EQ(failure, 0);
  // Interpolating between the measured ends works for either direction of the edge: x is 25 if it
  // runs from 0 to 100 and 75 if it runs from 100 to 0.
  EXPECT_NEAR(o[0], ends[0][0] + 0.25 * (ends[1][0] - ends[0][0]), 1e-9);
  // A line along x: tangent +-x, the normal by the perpendicular rule.
  EXPECT_NEAR(std::fabs(t[0]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-12);
}

TEST_F(DatumFrames, FrameErrors) {
  // A label that matches no edge in the part, so a reference can be created from it but not
  // resolved to a curve.
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 9, 9, 0};
  const tag_t lost = tag_of(EREF_create_eref(&nowhere));
  const tag_t axis = tag_of(DatumAxis(0, 0));
  // A record of class 0 has no on-curve parameters, which lets the same record serve both the
  // plane and the axis row.
  FEATURE_RECORD* bare = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &bare), 0);
  struct Case {
    const char* what;
    FEATURE_RECORD* record;
    bool plane;
    // A lost edge and missing parameters give the same codes for planes and axes; a datum axis
    // used as the curve of a plane has its own code.
    int code;
  } cases[] = {
      {"plane on a lost edge", PlaneOnCurve(lost, "10", 3), true, 670305},
      {"plane on a datum axis", PlaneOnCurve(axis, "10", 3), true, 670019},
      {"plane without on-curve parameters", bare, true, 670845},
      {"axis on a lost edge", AxisOnCurve(lost, "10", 0), false, 670305},
      {"axis without on-curve parameters", bare, false, 670845},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double o[3], t[3], n[3], b[3], m[9];
    int failure = -1;
    if (c.plane)
      frenet_dplane_ask_frame(c.record, o, t, n, b, m, &failure);
    else
      frenet_daxis_ask_frame(c.record, o, t, n, b, m, &failure);
    EXPECT_EQ(failure, c.code);
  }
}

TEST_F(DatumFrames, DirectionTowardsReferences) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  FEATURE_RECORD* plain = nullptr;
  FEATURE_RECORD* signed_normal = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &plain), 0);
  ASSERT_EQ(FREC_create_frec(0, &signed_normal), 0);
  // Setting bit 0x20 switches off the turning of a planar face's normal towards the face.
  FREC_set_frec_version(signed_normal, 0x20);
  // The plane lies at z = 80 and its normal is the third row of the identity, +z.
  const double origin[3] = {0, 0, 80}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t line = 0;
  const double line_ends[6] = {0, 30, 0, 10, 30, 0};
  ASSERT_EQ(ES_create_line_in_part(part, line_ends, &line), 0);
  // Linear references give the full vector from the point to its foot, not a unit vector. Datum
  // axis: from (5, 7, 3) to (1, 2, 3) is (-4, -5, 0). Edge at y = 0, z = 40: from (50, 10, 30) to
  // (50, 0, 40) is (0, -10, 10). Faces give a unit normal instead; the cylinder row expects (1, 0,
  // 0) although the point lies outside at x = 40, so there it points away from the face.
  struct Case {
    const char* what;
    double point[3];
    tag_t reference;
    FEATURE_RECORD* record;
    double want[3];
  } cases[] = {
      // Block top z = 40, outward normal +z, seen from above: turned down.
      {"planar face from its outer side", {5, 5, 50}, tag_of(block.face("top")), plain, {0, 0, -1}},
      {"planar face from inside", {5, 5, 10}, tag_of(block.face("top")), plain, {0, 0, 1}},
      {"planar face, version bit", {5, 5, 50}, tag_of(block.face("top")), signed_normal, {0, 0, 1}},
      {"no record counts as the bit", {5, 5, 50}, tag_of(block.face("top")), nullptr, {0, 0, 1}},
      {"datum plane above", {5, 5, 10}, tag_of(DatumPlane(origin, identity)), plain, {0, 0, 1}},
      {"datum axis", {5, 7, 3}, tag_of(DatumAxis(1, 2)), plain, {-4, -5, 0}},
      {"linear edge", {50, 10, 30}, tag_of(block.edge("top front")), plain, {0, -10, 10}},
      {"line entity", {4, 0, 5}, line, plain, {0, 30, -5}},
      // On a curved face: the face's outward normal at the closest point.
      {"cylinder side", {40, 0, 25}, tag_of(cyl.face("side")), plain, {1, 0, 0}},
      {"a circle gives nothing", {0, 0, 0}, tag_of(cyl.edge("top circle")), plain, {0, 0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with 9 so that the circle row, which expects zeros, shows that the function writes
    // them and does not merely leave the array alone.
    double direction[3] = {9, 9, 9};
    DATUM_ask_proj_from_point(c.point, c.reference, direction, c.record);
    EXPECT_VEC_NEAR(direction, c.want, 1e-12);
  }

  // A reference tag of 0 is an error raised by exception, unlike the circle, which quietly gives a
  // zero direction.
  double point[3] = {0, 0, 0}, direction[3];
  EXPECT_THROW(DATUM_ask_proj_from_point(point, 0, direction, plain), Vorn::Error::Exception);
}

TEST_F(DatumFrames, OnCurveAxisTowardsAReference) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t edge = tag_of(block.edge("top front"));  // along x at y = 0, z = 40
  double point[3], direction[3];
  int failure = -1;
  // 50 percent of the edge is (50, 0, 40). The foot on the axis through (50, 60) is (50, 60, 40),
  // so the direction is (0, 60, 0), with its length kept.
  frenet_daxis_ask_direction_to_reference(AxisOnCurve(edge, "50", tag_of(DatumAxis(50, 60))), point, direction,
                                          &failure);
  ASSERT_EQ(failure, 0);
  const double middle[3] = {50, 0, 40}, across[3] = {0, 60, 0};
  EXPECT_VEC_NEAR(point, middle, 1e-12);
  EXPECT_VEC_NEAR(direction, across, 1e-12);

  // An axis through the curve point: no direction.
  frenet_daxis_ask_direction_to_reference(AxisOnCurve(edge, "50", tag_of(DatumAxis(50, 0))), point, direction,
                                          &failure);
  // Point and foot coincide at (50, 0, 40), and the zero vector between them is reported as a
  // failure.
  EXPECT_EQ(failure, 671238);
}

TEST_F(DatumFrames, CurveReferenceResolves) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 4, 4, 0};
  // Of these five inputs only the edge reference with no matching edge is refused. Datum axes,
  // faces and the tag 0 pass, so a true result does not prove that there is a curve to evaluate.
  EXPECT_TRUE(curve_reference_resolves(tag_of(block.edge("top front"))));
  EXPECT_FALSE(curve_reference_resolves(tag_of(EREF_create_eref(&nowhere))));
  EXPECT_TRUE(curve_reference_resolves(tag_of(DatumAxis(0, 0))));
  EXPECT_TRUE(curve_reference_resolves(tag_of(block.face("top"))));
  EXPECT_TRUE(curve_reference_resolves(0));
}

}  // namespace
