// Directions on curves and faces whose parameters are held by scalars: they
// follow the scalars' expressions and answer those expressions back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "kernel_fixtures.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/scalar.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

// Directions are built on a line and on a cylinder's side face from scalar parameters, some of
// them driven by expressions. Each test checks the point and vector, edits the expression, runs
// the document update and checks that the direction has followed. It also asks the direction for
// its driving expression, where a plain number must answer 0. The edit alone is not relied on: the
// update comes before the new geometry is read.
class DirectionOnGeometry : public SmartBodyPart {
 protected:
  // The outputs start as NaN, so a value the ask leaves unwritten fails the comparison. A failed
  // ASSERT here leaves this helper but not the calling test.
  static void ExpectDirection(tag_t d, std::vector<double> point, std::vector<double> vector) {
    double p[3] = {NAN, NAN, NAN}, v[3] = {NAN, NAN, NAN};
    ASSERT_EQ(DIRR_ask_point(d, p), 0);
    ASSERT_EQ(DIRR_ask_direction(d, v), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i], point[i], 1e-9) << "point " << i;
      EXPECT_NEAR(v[i], vector[i], 1e-9) << "vector " << i;
    }
  }
};

TEST_F(DirectionOnGeometry, CurveParameterFollowsItsExpressionAndAnswersIt) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t line = LINE__create(part, 1, ends);
  const tag_t t = Exp("t", "0.25");
  // The parameter is a fraction of the line's length: 0.25 of 10 puts the point at x = 2.5.
  const tag_t by_exp = DIRR_create_on_curve(part, 1, line, SCALAR_create_exp(part, 1, t, 0), DIRR_ON_CURVE_tangent,
                                            false);
  // The last argument reverses the vector and leaves the point alone: 0.5 gives x = 5 with
  // direction (-1, 0, 0).
  const tag_t plain =
      DIRR_create_on_curve(part, 1, line, SCALAR_create_double(part, 1, 0.5, 0), DIRR_ON_CURVE_tangent, true);
  ExpectDirection(by_exp, {2.5, 0, 0}, {1, 0, 0});
  ExpectDirection(plain, {5, 0, 0}, {-1, 0, 0});
  EXPECT_EQ(DIRR_ask_curve_u_param_exp(by_exp), t);
  // A constant scalar, an object that is not a direction and a null tag all answer 0 rather than
  // an error code.
  EXPECT_EQ(DIRR_ask_curve_u_param_exp(plain), 0u);
  EXPECT_EQ(DIRR_ask_curve_u_param_exp(line), 0u);
  EXPECT_EQ(DIRR_ask_curve_u_param_exp(0), 0u);
  // The scalar is a parent: an edit of the expression moves the direction.
  ASSERT_EQ(Edit(t, "0.75"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectDirection(by_exp, {7.5, 0, 0}, {1, 0, 0});
  // An at-point direction has no parameter of its own.
  const double at[3] = {3, 4, 0};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  EXPECT_EQ(DIRR_ask_curve_u_param_exp(DIRR_create_on_curve_at_point(part, 1, line, point, 0, false)), 0u);
}

TEST_F(DirectionOnGeometry, SurfaceParametersFollowTheirExpressionsAndAnswerThem) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 10));
  const tag_t face = OM_ask_object_tag(cyl.face("side"));
  const tag_t u = Exp("u", "0.25");
  const tag_t d = DIRR_create_on_surface(part, 1, face, SCALAR_create_exp(part, 1, u, 0),
                                         SCALAR_create_double(part, 1, 0.5, 0), DIRR_ON_SURF_normal, 0, false);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(DIRR_ask_on_surface_type(d), DIRR_ON_SURF_normal);
  // On a cylinder of radius 5 and height 10, u = 0.25 is a quarter turn, giving (0, 5), and v =
  // 0.5 is half the height, giving z = 5. The normal points outward.
  ExpectDirection(d, {0, 5, 5}, {0, 1, 0});
  // Starting at 1 shows that the 0 for v is really written.
  tag_t eu = 1, ev = 1;
  ASSERT_EQ(DIRR_ask_surf_uv_param_exp(d, &eu, &ev), 0);
  EXPECT_EQ(eu, u);
  EXPECT_EQ(ev, 0u);
  ASSERT_EQ(Edit(u, "0.5"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // u = 0.5 is half a turn, so the point moves to (-5, 0, 5) and the normal turns with it.
  ExpectDirection(d, {-5, 0, 5}, {-1, 0, 0});
  // Wrong objects and missing outputs.
  tag_t keep_u = 7, keep_v = 7;
  EXPECT_EQ(DIRR_ask_surf_uv_param_exp(face, &keep_u, &keep_v), SHAPES_ERR_wrong_definition);
  // A refused ask must leave both outputs as they were.
  EXPECT_EQ(keep_u, 7u);
  EXPECT_EQ(keep_v, 7u);
  EXPECT_EQ(DIRR_ask_surf_uv_param_exp(d, nullptr, &keep_v), SHAPES_ERR_null_argument);
  // Without scalars nothing is made.
  EXPECT_EQ(DIRR_create_on_surface(part, 1, face, 0, SCALAR_create_double(part, 1, 0.5, 0), DIRR_ON_SURF_normal, 0,
                                   false),
            0u);
}

}  // namespace
