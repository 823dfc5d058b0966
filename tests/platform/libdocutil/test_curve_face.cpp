// A curve meeting a face: over the curve's own range, and with the curve
// extended; trimmed faces, two crossings chosen by the help point, planes
// and datum planes, and the refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <utility>

#include "datum_fixtures.h"
#include "docutil/crv.h"
#include "docutil/px.h"
#include "document/es.h"
#include "fixtures/vector_checks.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vxengine/vx_testing.h"
#include "vxengine/vx_types.h"

namespace {

using Vorn::Math::Point3;

class CurveFace : public fixtures::MillimetrePart {
 protected:
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
    return t;
  }
  // An arc about the origin in the xy plane, angles in degrees.
  tag_t Arc(double radius, double from, double to) {
    const double arc[6] = {from * M_PI / 180, to * M_PI / 180, 0, 0, 0, radius};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return ARC__create(part, 1, arc, frame);
  }
  tag_t FaceEntity(int kernel_face) {
    tag_t t = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &t), 0);
    return t;
  }
};

struct Hit {
  int code = -1;
  double point[3] = {0, 0, 0};
  double t = 0;
  double uv[2] = {0, 0};
};

Hit Within(tag_t curve, tag_t face, const double help[3]) {
  Hit h;
  h.code = PX_intersect_edge_and_face(curve, face, help, h.point, &h.t, h.uv);
  return h;
}

Hit Extended(tag_t curve, tag_t face, const double help[3]) {
  Hit h;
  h.code = CRV_int_ext_curve_and_face(curve, face, help, h.point, &h.t, h.uv);
  return h;
}

// The face's surface record at the returned parameters gives the point.
void ExpectOnFaceAt(tag_t face, const Hit& h) {
  SURF* s = evsrfu_01(face);
  ASSERT_NE(s, nullptr);
  EVM_surf_eval_data_s e{};
  ASSERT_EQ(evsrfe(s, h.uv[0], h.uv[1], 0, &e), 0);
  evsrff(s);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(e.point[i], h.point[i], 1e-7);
}

// The +x face of a block 10 on a side lies in x = 10 over y and z in
// [-5, 5]; the line runs along x at y = 1.
TEST_F(CurveFace, TrimmedPlanarFaceMeetsTheCurveOnlyWithinItsBoundary) {
  fixtures::Placement at;
  at.origin[1] = at.origin[2] = -5;
  const tag_t right = FaceEntity(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, at).face("right"));
  fixtures::Placement aside;
  aside.origin[1] = 3, aside.origin[2] = -5;  // y in [3, 13]: the line passes beside it
  const tag_t beside = FaceEntity(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, aside).face("right"));
  const double help[3] = {0, 0, 0};
  struct Case {
    const char* what;
    tag_t face;
    double x1;               // end of the line from (0, 1, 0)
    int within, extended;    // codes
    double t;                // parameter of the extended hit
  } cases[] = {
      {"the line crosses the face", right, 20, 0, 0, 0.5},
      {"only its extension reaches the face", right, 5, 1, 0, 2.0},
      {"its extension meets the plane beside the face", beside, 5, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t line = Line(0, 1, 0, c.x1, 1, 0);
    const Hit a = Within(line, c.face, help), b = Extended(line, c.face, help);
    EXPECT_EQ(a.code, c.within);
    EXPECT_EQ(b.code, c.extended);
    if (b.code != 0) continue;
    EXPECT_VEC_NEAR(b.point, (Point3{10, 1, 0}), 1e-7);
    EXPECT_NEAR(b.t, c.t, 1e-9);
    ExpectOnFaceAt(c.face, b);
  }
}

// A cylinder of radius 10 about z from z = -5 to 5; the line along x at y = 6
// crosses its side at x = -8 and x = 8.
TEST_F(CurveFace, TwoCrossingsOfACurvedFaceAreChosenByTheHelpPoint) {
  fixtures::Placement at;
  at.origin[2] = -5;
  const int side = fixtures::make_cylinder(10, 10, fixtures::kMillimetre, at).face("side");
  const tag_t inside = Line(-2, 6, 0, 2, 6, 0), across = Line(0, 6, 0, 20, 6, 0);
  const double left[3] = {-9, 0, 0}, right[3] = {9, 0, 0};
  struct Case {
    const char* what;
    tag_t line;
    const double* help;
    bool extended;
    double x;
  } cases[] = {
      {"extended, near the left crossing", inside, left, true, -8},
      {"extended, near the right crossing", inside, right, true, 8},
      // Over its own range the line meets the side once, wherever the help point is.
      {"within the line's range", across, left, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kernel face itself and its solid entity alike.
    for (tag_t face : {static_cast<tag_t>(side), FaceEntity(side)}) {
      const Hit h = c.extended ? Extended(c.line, face, c.help) : Within(c.line, face, c.help);
      ASSERT_EQ(h.code, 0);
      EXPECT_VEC_NEAR(h.point, (Point3{c.x, 6, 0}), 1e-7);
      ExpectOnFaceAt(face, h);
    }
  }
  EXPECT_EQ(Within(inside, static_cast<tag_t>(side), left).code, 1);
}

// An arc of radius 5 from 0 to 30 degrees; its circle crosses x = 3 at
// 53.13 and 306.87 degrees. A plane entity and a datum plane count as their
// whole planes, with their parameters along the frame.
TEST_F(CurveFace, ArcsExtendToTheirCircleAndPlanesAreUnbounded) {
  const double origin[3] = {3, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  tag_t entity = 0;
  ASSERT_EQ(ES_create_plane(part, origin, frame, &entity), 0);
  const tag_t plane = PLANE_create_doubles(part, 1, origin, frame);
  const tag_t datum = DPLANE_create_doubles(part, 1, origin, frame);
  ASSERT_NE(plane, 0u);
  ASSERT_NE(datum, 0u);
  const tag_t arc = Arc(5, 0, 30);
  const double up[3] = {3, 5, 0}, down[3] = {3, -5, 0};
  for (tag_t flat : {entity, plane, datum}) {
    EXPECT_EQ(Within(arc, flat, up).code, 1);
    const Hit a = Extended(arc, flat, up), b = Extended(arc, flat, down);
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    EXPECT_VEC_NEAR(a.point, (Point3{3, 4, 0}), 1e-7);
    EXPECT_VEC_NEAR(b.point, (Point3{3, -4, 0}), 1e-7);
    EXPECT_NEAR(a.t, std::atan2(4.0, 3.0), 1e-9);
    EXPECT_NEAR(b.t, 2 * M_PI - std::atan2(4.0, 3.0), 1e-9);
    EXPECT_NEAR(a.uv[0], 4, 1e-9);  // along the frame's X, the model's y
    EXPECT_NEAR(a.uv[1], 0, 1e-9);
  }
  // A line far from the origin reaches the plane across the modelling space.
  const Hit far = Extended(Line(5000, 7, 2, 4000, 7, 2), plane, up);
  ASSERT_EQ(far.code, 0);
  EXPECT_VEC_NEAR(far.point, (Point3{3, 7, 2}), 1e-7);
}

TEST_F(CurveFace, ObjectsThatAreNoCurveOrNoFaceAreRefused) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0);
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t face = static_cast<tag_t>(block.face("top")), edge = static_cast<tag_t>(block.edge("top front"));
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  double p[3] = {7, 7, 7}, t = 7, uv[2] = {7, 7};
  for (auto* call : {PX_intersect_edge_and_face, CRV_int_ext_curve_and_face}) {
    EXPECT_EQ(call(line, line, at, p, &t, uv), VX_ERROR_wrong_class);  // no face
    EXPECT_EQ(call(line, edge, at, p, &t, uv), VX_ERROR_wrong_class);
    EXPECT_EQ(call(line, 0, at, p, &t, uv), VX_ERROR_wrong_class);
    EXPECT_EQ(call(point, face, at, p, &t, uv), VX_ERROR_wrong_class);  // no curve
    EXPECT_EQ(call(0, face, at, p, &t, uv), VX_ERROR_wrong_class);
    EXPECT_EQ(call(line, face, nullptr, p, &t, uv), VX_ERROR_bad_value);
    EXPECT_EQ(call(line, face, at, nullptr, &t, uv), VX_ERROR_bad_value);
  }
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(t, 7);
}

// Each kernel call failing in turn comes back as a code, with the search's
// temporary curves and planes gone.
TEST_F(CurveFace, KernelFailuresComeBackAsCodesAndLeaveNothing) {
  fixtures::Placement at;
  at.origin[2] = -5;
  const tag_t side = FaceEntity(fixtures::make_cylinder(10, 10, fixtures::kMillimetre, at).face("side"));
  const double origin[3] = {3, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  tag_t plane = 0;
  ASSERT_EQ(ES_create_plane(part, origin, frame, &plane), 0);
  const tag_t line = Line(-2, 6, 0, 2, 6, 0), arc = Arc(5, 0, 30);
  const double help[3] = {9, 0, 0};
  for (auto [curve, face] : {std::pair{line, side}, std::pair{arc, plane}}) {
    const int kernel = fixtures::holdings().kernel_entities;
    int k = 1;
    for (; k < 100; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k);
      VXT_fail_call(k, 999);
      double p[3];
      int code = -1;
      try {
        code = CRV_int_ext_curve_and_face(curve, face, help, p, nullptr, nullptr);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "raised: " << e.what();
      }
      VXT_fail_call(0, 0);
      EXPECT_EQ(fixtures::holdings().kernel_entities, kernel);
      if (code == 0) break;
      EXPECT_NE(code, 1);
    }
    EXPECT_GT(k, 2);
    EXPECT_LT(k, 100);
  }
}

}  // namespace
