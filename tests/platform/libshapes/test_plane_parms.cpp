// Smart plane objects: a frame moved along its normal by an offset
// expression, following the expression, the flip and motions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/so.h"
#include "document/update.h"
#include "fixtures/vector_checks.h"
#include "foundry/memory.h"
#include "shapes/dirr_on_geometry.h"
#include "shapes/plane.h"
#include "shapes/plane_expressions.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

// Frames are nine numbers by rows: the two axes in the plane, then the normal. This one has its
// normal along z.
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Helpers that compare the point a plane reports, with its offset included, against an expected
// one. The point starts as NaN, so a failed query cannot match.
class SmartPlane : public SmartPart {
 protected:
  static std::vector<double> At(tag_t plane) {
    double p[3] = {NAN, NAN, NAN};
    EXPECT_EQ(PLANE_ask_point(plane, p), 0);
    return {p[0], p[1], p[2]};
  }
  static void ExpectAt(tag_t plane, std::vector<double> want) {
    const std::vector<double> got = At(plane);
    EXPECT_VEC_NEAR(got.data(), want.data(), 1e-12);
  }
};

// The plane's point is the origin plus the offset along the normal, here x. From x = 1 the offset
// 5 gives 6, flipped -4, and flipped with 7 it gives -6.
TEST_F(SmartPlane, OffsetExpressionAndFlipMoveThePlaneAlongItsNormal) {
  const double origin[3] = {1, 2, 3};
  const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // normal along X
  const tag_t d = Exp("d", "5");
  // Runs the same steps for three definition classes. They share the expression d, so each pass
  // has to leave it at 5 for the next one.
  for (int cls : {Vorn::PLANE_parms::ThisClassId, Vorn::PLANE_CONSTR_parms::ThisClassId,
                  Vorn::PLANE_CAE_parms::ThisClassId}) {
    SCOPED_TRACE(cls);
    const tag_t plane = PLANE_create_smart(part, 1, cls, origin, turned, 21, d, false);
    ASSERT_NE(plane, 0u);
    Vorn::PLANE_parms* def = PLANE_ask_parms(plane);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(OM_ask_object_class(def), cls);
    EXPECT_EQ(def->GetOffset(), d);
    ExpectAt(plane, {6, 2, 3});
    double m[9];
    ASSERT_EQ(PLANE_ask_matrix(plane, m), 0);
    // The offset moves the plane without turning it, so the frame must come back exactly as it was
    // given.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], turned[i]);
    // The expression is the plane's parent: the flip and an edit reach it at the update.
    int n = 0;
    tag_t* parents = nullptr;
    ASSERT_EQ(SO_ask_parent_tags(plane, 0, &n, &parents), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(parents[0], d);
    SM_free(parents);
    def->SetOffsetFlip(true);
    EXPECT_TRUE(def->GetOffsetFlip());
    ASSERT_EQ(UPDATE_do_update(), 0);
    ExpectAt(plane, {-4, 2, 3});
    ASSERT_EQ(Edit(d, "7"), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ExpectAt(plane, {-6, 2, 3});
    // Without an offset expression the plane returns to its origin, although the flip is still on.
    def->SetOffset(0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ExpectAt(plane, {1, 2, 3});
    def->SetOffset(d);
    def->SetOffsetFlip(false);
    // Puts d back to 5, since the next pass expects its new plane at x = 6.
    ASSERT_EQ(Edit(d, "5"), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
  }
  const tag_t plain = PLANE_create_doubles(part, 1, origin, kIdentity);
  // Only a plane made with a definition has one to return. A plane made of plain numbers gives
  // null, and so does a tag that is no plane.
  EXPECT_EQ(PLANE_ask_parms(plain), nullptr);
  EXPECT_EQ(PLANE_ask_parms(d), nullptr);
}

TEST_F(SmartPlane, AMotionMovesTheFrameItStandsOn) {
  const double origin[3] = {0, 0, 0};
  const tag_t plane = PLANE_create_smart(part, 1, Vorn::PLANE_parms::ThisClassId, origin, kIdentity, 0,
                                         Exp("h", "2"), false);
  ASSERT_NE(plane, 0u);
  // A quarter turn about X, then up 10: the normal turns to -Y.
  const double motion[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 10, 0, 0, 0, 1};
  ASSERT_EQ(SO_transform(plane, motion), 0);
  ExpectAt(plane, {0, -2, 10});
  double n[3];
  ASSERT_EQ(PLANE_ask_direction(plane, n), 0);
  EXPECT_NEAR(n[1], -1, 1e-12);
  const Vorn::PLANE_parms* def = PLANE_ask_parms(plane);
  // The stored origin is that of the frame before the offset: (0, 0, 0) moves to (0, 0, 10), and
  // the offset of 2 is then applied along the turned normal.
  EXPECT_NEAR(def->origin[2], 10, 1e-12);
}

TEST_F(SmartPlane, UiExpressionsListTheOffsetOfTheDefinition) {
  const double origin[3] = {0, 0, 0};
  const tag_t h = Exp("h", "2");
  const tag_t plane = PLANE_create_smart(part, 1, Vorn::PLANE_CONSTR_parms::ThisClassId, origin, kIdentity, 5, h,
                                         false);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  PLANE_ask_ui_exp(plane, &exps, &names, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(OM_ask_object_tag(exps[0]), h);
  EXPECT_STREQ(names[0], "Plane Offset");
  // The caller frees each name and then both arrays. The expressions themselves are not freed
  // here; the array only points to them.
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(SmartPlane, BadInputMakesNothing) {
  // The first two rows of skew, (1, 0, 0) and (1, 1, 0), are not perpendicular, so it is no valid
  // frame.
  const double origin[3] = {0, 0, 0}, skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1}, bad[3] = {NAN, 0, 0};
  const tag_t h = Exp("h", "2");
  const int plane = Vorn::PLANE_parms::ThisClassId;
  // Refusals in turn: a class that defines no plane, no class at all, a skewed frame, a NaN
  // origin, a null origin and an offset tag that is not an expression.
  EXPECT_EQ(PLANE_create_smart(part, 1, Vorn::DIRR_on_curve_parms::ThisClassId, origin, kIdentity, 0, h, false), 0u);
  EXPECT_EQ(PLANE_create_smart(part, 1, 0, origin, kIdentity, 0, h, false), 0u);
  EXPECT_EQ(PLANE_create_smart(part, 1, plane, origin, skew, 0, h, false), 0u);
  EXPECT_EQ(PLANE_create_smart(part, 1, plane, bad, kIdentity, 0, h, false), 0u);
  EXPECT_EQ(PLANE_create_smart(part, 1, plane, nullptr, kIdentity, 0, h, false), 0u);
  EXPECT_EQ(PLANE_create_smart(part, 1, plane, origin, kIdentity, 0, part, false), 0u);  // no expression
}

}  // namespace
