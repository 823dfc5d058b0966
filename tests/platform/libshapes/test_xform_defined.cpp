// Xforms defined by three planes, by an offset from another xform, or by
// absolute values; evaluation after their references move.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/xform.h"
#include "shapes_checks.h"

using namespace shapestest;

namespace {

// Frame whose Z row is the unit normal n (X and Y any completion).
std::vector<double> FrameOfNormal(const double* n) {
  // The helper is the X axis unless n lies close to it, because a helper nearly parallel to n
  // would give a cross product near zero and an unusable X. For n = (1, 0, 0) the Y axis is taken,
  // which leads to x = (0, 0, -1) and y = (0, 1, 0).
  const double helper[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  double x[3] = {helper[1] * n[2] - helper[2] * n[1], helper[2] * n[0] - helper[0] * n[2],
                 helper[0] * n[1] - helper[1] * n[0]};
  // The cross product of two unit vectors that are not perpendicular is shorter than one, so X has
  // to be scaled. Y then needs no scaling, being the product of two perpendicular unit vectors,
  // and the three rows come out right-handed, provided n itself has unit length.
  const double len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v /= len;
  const double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
  return {x[0], x[1], x[2], y[0], y[1], y[2], n[0], n[1], n[2]};
}

// The normal must already be of unit length: it goes unchanged into the third row of the frame
// handed to the datum plane.
tag_t Plane(const double* point, const double* normal) {
  return DPLANE_create_doubles(1, 1, point, FrameOfNormal(normal).data());
}

// Reads the placement back through the three ask calls and compares it within tol. A failed ASSERT
// in here leaves only this helper, so the calling test still runs on to its next statement.
void ExpectPlacement(tag_t xform, const double* origin, const double* x, const double* y, double tol = 1e-12) {
  double o[3], ax[3], ay[3];
  ASSERT_EQ(XFORM_ask_point(xform, o), 0);
  ASSERT_EQ(XFORM_ask_x_direction(xform, ax), 0);
  ASSERT_EQ(XFORM_ask_y_direction(xform, ay), 0);
  EXPECT_VEC_NEAR(o, origin, tol);
  EXPECT_VEC_NEAR(ax, x, tol);
  EXPECT_VEC_NEAR(ay, y, tol);
}

TEST(XformDefined, ThreePlanesGiveTheirCommonPointAndNormals) {
  // With h = sqrt(0.5), the vector (h, h, 0) is a unit normal at 45 degrees to X.
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    double p[3][3], n[3][3];
    double origin[3], x[3], y[3];
  };
  // The expected X is the first normal, Y comes from the second, and the origin solves the three
  // plane equations together. In the permuted case the planes are y = 5, z = -2 and x = 4, so the
  // point is (4, 5, -2). In the oblique case the second plane is h x + h y = 1, which at x = 0
  // gives y = 1 / h, and taking the X part off its normal leaves (0, h, 0), so Y is (0, 1, 0).
  const std::vector<Case> cases = {
      {"coordinate planes", {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {1, 2, 3}, {1, 0, 0}, {0, 1, 0}},
      {"permuted", {{0, 5, 0}, {0, 0, -2}, {4, 0, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
       {4, 5, -2}, {0, 1, 0}, {0, 0, 1}},
      // Second normal at 45 degrees to the first: Y is its perpendicular part.
      {"oblique second plane", {{0, 0, 0}, {0, 2 * h, 0}, {0, 0, 7}}, {{1, 0, 0}, {h, h, 0}, {0, 0, 1}},
       {0, 1 / h, 7}, {1, 0, 0}, {0, 1, 0}},
  };
  // An empty table would let the loop pass without having checked a single placement.
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t planes[3];
    for (int i = 0; i < 3; ++i) planes[i] = Plane(c.p[i], c.n[i]);
    tag_t xform = XFORM_three_planes_parms_create(1, 1, planes[0], planes[1], planes[2]);
    ASSERT_NE(xform, NULL_TAG);
    ExpectPlacement(xform, c.origin, c.x, c.y);
  }
}

TEST(XformDefined, ThreePlanesFollowAMovedPlaneAndRefuseDegenerateSets) {
  const double o[3] = {0, 0, 0}, nx[3] = {1, 0, 0}, ny[3] = {0, 1, 0}, nz[3] = {0, 0, 1};
  tag_t px = Plane(o, nx), py = Plane(o, ny), pz = Plane(o, nz);
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The third reference is deliberately a plain plane and not a datum plane: the definition takes
  // both kinds, and the attribute check below shows that the plane's own tag is stored. The plane
  // attributes count from zero, so plane2 is the third one.
  tag_t plainZ = PLANE_create_doubles(1, 1, o, frame);
  tag_t xform = XFORM_three_planes_parms_create(1, 1, px, py, plainZ);
  ASSERT_NE(xform, NULL_TAG);
  OM_object_t* parms = OM_ask_pointer(TAG_ask_pointer_of_tag(xform), Vorn::XFORM::parmsAttId);
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(OM_ask_object_class(parms), Vorn::XFORM_three_planes_parmsClassId);
  EXPECT_EQ(OM_ask_tag(parms, Vorn::XFORM_three_planes_parms::plane2AttId), plainZ);

  const double moved[3] = {6, 0, 0};
  // Only the plane is moved here; the xform is brought up to date by the evaluation that follows.
  // The planes are then x = 6, y = 0 and z = 0, which meet at (6, 0, 0), while the normals and so
  // the axes stay the same.
  ASSERT_EQ(DPLANE_set_point(px, moved), 0);
  ASSERT_EQ(XFORM_evaluate(xform), 0);
  ExpectPlacement(xform, moved, nx, ny);

  // Two parallel planes, or three sharing a line, have no single common point.
  const double tilted[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
  // This normal has no Z part, and neither have those of px and py. Three planes that all run
  // parallel to Z cannot fix a height, so no single point comes out of them.
  tag_t pxy = Plane(o, tilted);
  EXPECT_EQ(XFORM_three_planes_parms_create(1, 1, px, px, pz), NULL_TAG);
  EXPECT_EQ(XFORM_three_planes_parms_create(1, 1, px, py, pxy), NULL_TAG);
  // The tag of an xform is a valid tag of the wrong kind for a plane reference, and it is refused
  // with NULL_TAG as well.
  EXPECT_EQ(XFORM_three_planes_parms_create(1, 1, px, py, xform), NULL_TAG);

  // A deleted plane leaves the placement as it was.
  OM_delete_object(TAG_ask_pointer_of_tag(py));
  // The failure has to be reported and must not leave a half-changed result: origin and axes are
  // still those of the last good evaluation, at (6, 0, 0).
  EXPECT_EQ(XFORM_evaluate(xform), SHAPES_ERR_not_dplane);
  ExpectPlacement(xform, moved, nx, ny);
}

TEST(XformDefined, DynamicOffsetComposesWithItsBase) {
  // Base: a quarter turn about Z at (1, 2, 3).
  const double o[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  tag_t base = XFORM_create_doubles(1, 1, o, x, y, 1.0);
  // The matrix is stored row by row with the translation in the fourth column, so this is a shift
  // of 10 along X. It is applied in the base's frame, whose X points along the absolute Y, and so
  // (1, 2, 3) becomes (1, 12, 3) and not (11, 2, 3).
  const double offset[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tag_t xform = XFORM_dynamic_offset_parms_create(1, 1, base, offset);
  ASSERT_NE(xform, NULL_TAG);
  const double e1[3] = {1, 12, 3};
  ExpectPlacement(xform, e1, x, y);

  // The base moves by (0, 0, 5); evaluation follows.
  const double lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1};
  // The lift acts in absolute space, its 5 standing in the Z row of the translation column. The
  // stored offset is unchanged, so the result rises from (1, 12, 3) to (1, 12, 8).
  ASSERT_EQ(XFORM_transform(base, lift), 0);
  ASSERT_EQ(XFORM_evaluate(xform), 0);
  const double e2[3] = {1, 12, 8};
  ExpectPlacement(xform, e2, x, y);

  // The second column of this matrix is (1, 1, 0), neither of unit length nor perpendicular to the
  // first, so the result could not be a frame with perpendicular unit axes. Such an offset is
  // refused, as are a null base and a null matrix.
  const double shear[16] = {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(XFORM_dynamic_offset_parms_create(1, 1, base, shear), NULL_TAG);
  EXPECT_EQ(XFORM_dynamic_offset_parms_create(1, 1, NULL_TAG, offset), NULL_TAG);
  EXPECT_EQ(XFORM_dynamic_offset_parms_create(1, 1, base, nullptr), NULL_TAG);
}

TEST(XformDefined, FromAbsoluteKeepsItsPlacementAndUndoRemovesDefinedXforms) {
  // X is given with length 2 on purpose: the placement must hold the unit vector (0, 0, 1), which
  // is what ux checks.
  const double o[3] = {1, 2, 3}, x[3] = {0, 0, 2}, y[3] = {1, 0, 0};
  tag_t fixed = XFORM_from_absolute_parms_create(1, 1, o, x, y, 1.0);
  ASSERT_NE(fixed, NULL_TAG);
  OM_object_t* parms = OM_ask_pointer(TAG_ask_pointer_of_tag(fixed), Vorn::XFORM::parmsAttId);
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(OM_ask_object_class(parms), Vorn::XFORM_from_absolute_parmsClassId);
  const double ux[3] = {0, 0, 1};
  // This definition refers to no other entity, so evaluating it succeeds and has to give back the
  // same placement.
  EXPECT_EQ(XFORM_evaluate(fixed), 0);
  ExpectPlacement(fixed, o, ux, y);
  // Passing the same vector as X and Y leaves the plane of the two axes undetermined, so creation
  // fails.
  EXPECT_EQ(XFORM_from_absolute_parms_create(1, 1, o, x, x, 1.0), NULL_TAG);

  const double zero[3] = {0, 0, 0}, nx[3] = {1, 0, 0}, ny[3] = {0, 1, 0}, nz[3] = {0, 0, 1};
  tag_t px = Plane(zero, nx), py = Plane(zero, ny), pz = Plane(zero, nz);
  // Declared outside the block so that the tag can still be asked about once the mark is gone.
  tag_t made = NULL_TAG;
  {
    // The mark is set after the three planes exist, so undoing to it takes back the xform but not
    // its references.
    Mark mark;
    made = XFORM_three_planes_parms_create(1, 1, px, py, pz);
    ASSERT_TRUE(XFORM_is_xform(made));
    ASSERT_EQ(mark.Undo(), 0);
  }
  EXPECT_FALSE(XFORM_is_xform(made));
}

}  // namespace
