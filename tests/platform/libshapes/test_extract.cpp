// Planes and axes copied from a source and moved by a transform.

#include <gtest/gtest.h>

#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "shapes_checks.h"
#include "test_constants.h"

using namespace shapestest;

namespace {

using test_constants::kIdentity;

// Placement turned a quarter about Z and moved to (1, 2, 3): (x, y, z) -> (1 - y, 2 + x, 3 + z).
tag_t QuarterTurnXform() {
  // x and y are where the X and Y axes end up. Z is not passed in: the cross product (0, 1, 0) x
  // (-1, 0, 0) is (0, 0, 1), so Z keeps its direction.
  const double o[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  return XFORM_create_doubles(1, 1, o, x, y, 1.0);
}

TEST(Extract, PlaneCopyFollowsSourceAndTransform) {
  const double p[3] = {10, 0, 0};
  tag_t source = DPLANE_create_doubles(1, 1, p, kIdentity);
  const double c0[3] = {0, 0, 0}, c1[3] = {4, 0, 0}, c2[3] = {4, 2, 0}, c3[3] = {0, 2, 0};
  ASSERT_EQ(DPLANE_set_end_points(source, c0, c1, c2, c3), 0);
  // Starts with the source's own point and frame, so a changed position below can come only from
  // the transform.
  tag_t copy = DPLANE_create_doubles(1, 1, p, kIdentity);
  tag_t xform = QuarterTurnXform();
  // The queries below run without a DPLANE_evaluate in between, so setting the definition must
  // itself place the copy.
  ASSERT_EQ(DPLANE_extract_set_definition(copy, 3, source, xform, 0), 0);

  OM_object_t* parms = DPLANE_ask_parms(copy);
  ASSERT_NE(parms, nullptr);
  // The definition holds the tags of its inputs, which is what lets a later evaluation follow the
  // source.
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::dplaneAttId), source);
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::xformAttId), xform);

  double q[3], m[9], e[4][3];
  DPLANE_ask_point(copy, q);
  DPLANE_ask_matrix(copy, m);
  DPLANE_ask_end_points(copy, e[0], e[1], e[2], e[3]);
  // Point (10, 0, 0) goes to (1 - 0, 2 + 10, 3 + 0). The rows of em are the turned X, Y and Z
  // axes.
  const double eq[3] = {1, 12, 3}, em[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // Corner (4, 0, 0) goes to (1, 2 + 4, 3), and (4, 2, 0) to (1 - 2, 2 + 4, 3).
  const double ec1[3] = {1, 6, 3}, ec2[3] = {-1, 6, 3};
  EXPECT_VEC_NEAR(q, eq, 1e-12);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], em[i], 1e-15) << i;
  ExpectOrthonormalFrame(m);
  EXPECT_VEC_NEAR(e[1], ec1, 1e-12);
  EXPECT_VEC_NEAR(e[2], ec2, 1e-12);

  // The source moves and tilts; evaluation brings the copy along.
  const double p2[3] = {0, 0, 5}, n2[3] = {1, 0, 0};
  ASSERT_EQ(DPLANE_set_point(source, p2), 0);
  ASSERT_EQ(DPLANE_set_direction(source, n2), 0);
  ASSERT_EQ(DPLANE_evaluate(copy), 0);
  double n[3];
  DPLANE_ask_point(copy, q);
  DPLANE_ask_direction(copy, n);
  // The point takes turn and shift: (0, 0, 5) becomes (1, 2, 8). The normal is only turned: (1, 0,
  // 0) becomes (0, 1, 0), without the shift.
  const double eq2[3] = {1, 2, 8}, en2[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(q, eq2, 1e-12);
  EXPECT_VEC_NEAR(n, en2, 1e-12);
}

TEST(Extract, AxisCopyWithoutTransformMatchesSource) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 7};
  tag_t source = DAXIS_create_doubles(1, 1, s, e);
  ASSERT_EQ(DAXIS_set_resized_distance_at_end(source, 1.5), 0);
  // Deliberately far from the source and along another direction, so a match below shows that the
  // copy was overwritten.
  const double s2[3] = {5, 5, 5}, e2[3] = {6, 5, 5};
  tag_t copy = DAXIS_create_doubles(1, 1, s2, e2);
  ASSERT_EQ(DAXIS_extract_set_definition(copy, 3, source, NULL_TAG, 0), 0);
  double a[3], b[3], shown[3], shownEnd[3];
  DAXIS_ask_end_points(copy, a, b);
  DAXIS_ask_display_points(copy, shown, shownEnd);
  // Tolerance 0 asks for equal values: without a transform the end points are carried over with no
  // arithmetic error.
  EXPECT_VEC_NEAR(a, s, 0);
  EXPECT_VEC_NEAR(b, e, 0);
  // The 1.5 extension lengthens what is displayed, 7 + 1.5 = 8.5 along Z, while the end point b
  // checked above stays at 7. The copy takes the extension over from the source.
  const double expectedEnd[3] = {0, 0, 8.5};
  EXPECT_VEC_NEAR(shownEnd, expectedEnd, 1e-12);
  // With a transform, then the source is moved.
  ASSERT_EQ(DAXIS_extract_set_definition(copy, 3, source, QuarterTurnXform(), 0), 0);
  // Under the quarter turn (1, 0, 0) becomes (1, 2 + 1, 3) and (2, 0, 0) becomes (1, 2 + 2, 3).
  const double s3[3] = {1, 0, 0}, e3[3] = {2, 0, 0};
  ASSERT_EQ(DAXIS_set_end_points(source, s3, e3), 0);
  ASSERT_EQ(DAXIS_evaluate(copy), 0);
  DAXIS_ask_end_points(copy, a, b);
  const double ea[3] = {1, 3, 3}, eb[3] = {1, 4, 3};
  EXPECT_VEC_NEAR(a, ea, 1e-12);
  EXPECT_VEC_NEAR(b, eb, 1e-12);
}

TEST(Extract, RefusedDefinitionsAndDeletedSources) {
  const double p[3] = {0, 0, 0}, q[3] = {0, 0, 1};
  tag_t plane = DPLANE_create_doubles(1, 1, p, kIdentity);
  tag_t other = DPLANE_create_doubles(1, 1, q, kIdentity);
  tag_t axis = DAXIS_create_doubles(1, 1, p, q);
  // A plane may not be its own source. The next three calls pass a live object of the wrong class
  // in each role, and the code names the class that was expected.
  EXPECT_EQ(DPLANE_extract_set_definition(plane, 3, plane, NULL_TAG, 0), SHAPES_ERR_bad_value);
  EXPECT_EQ(DPLANE_extract_set_definition(plane, 3, axis, NULL_TAG, 0), SHAPES_ERR_not_dplane);
  EXPECT_EQ(DPLANE_extract_set_definition(plane, 3, other, axis, 0), SHAPES_ERR_not_xform);
  EXPECT_EQ(DAXIS_extract_set_definition(axis, 3, plane, NULL_TAG, 0), SHAPES_ERR_not_daxis);
  // A refused call must leave no partial definition behind and, as checked next, must not move the
  // plane.
  EXPECT_EQ(DPLANE_ask_parms(plane), nullptr);
  EXPECT_EQ(DAXIS_ask_parms(axis), nullptr);
  double r[3];
  DPLANE_ask_point(plane, r);
  EXPECT_VEC_NEAR(r, p, 0);
  EXPECT_EQ(DPLANE_evaluate(plane), 0);  // a free plane: nothing to do

  ASSERT_EQ(DPLANE_extract_set_definition(plane, 3, other, NULL_TAG, 0), 0);
  OM_delete_object(TAG_ask_pointer_of_tag(other));
  // The definition outlives its source, so evaluation finds a tag that no longer names a plane. It
  // reports this and leaves the plane at (0, 0, 1), where the definition had put it.
  EXPECT_EQ(DPLANE_evaluate(plane), SHAPES_ERR_not_dplane);
  DPLANE_ask_point(plane, r);
  EXPECT_VEC_NEAR(r, q, 0);
}

TEST(Extract, UndoMarkRemovesTheDefinition) {
  const double p[3] = {0, 0, 0}, q[3] = {3, 0, 0};
  tag_t source = DPLANE_create_doubles(1, 1, q, kIdentity);
  tag_t plane = DPLANE_create_doubles(1, 1, p, kIdentity);
  {
    // Set after both planes exist and before the definition and its transform are made, so the
    // undo takes back the definition but leaves the planes.
    Mark mark;
    ASSERT_EQ(DPLANE_extract_set_definition(plane, 3, source, QuarterTurnXform(), 0), 0);
    ASSERT_NE(DPLANE_ask_parms(plane), nullptr);
    ASSERT_EQ(mark.Undo(), 0);
  }
  EXPECT_EQ(DPLANE_ask_parms(plane), nullptr);
  double r[3], m[9];
  DPLANE_ask_point(plane, r);
  DPLANE_ask_matrix(plane, m);
  // Compared exactly, because the undo has to restore the stored values rather than compute them
  // again by an inverse transform.
  EXPECT_VEC_NEAR(r, p, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], kIdentity[i]);
}

}  // namespace
