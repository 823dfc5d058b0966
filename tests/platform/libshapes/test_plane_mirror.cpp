// The reflection through a plane object, and spline entities moved in place
// by it.
#include <gtest/gtest.h>

#include <cmath>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/plane.h"
#include "shapes/plane_mirror.h"
#include "smart_fixture.h"

namespace {

using PlaneMirror = shapestest::SmartPart;

TEST_F(PlaneMirror, ReflectionOfAPlaneMovesASplineEntity) {
  const double s = std::sqrt(0.5);
  // The plane through (0, 0, 5) with normal (s, 0, s).
  const double origin[3] = {0, 0, 5}, frame[9] = {s, 0, -s, 0, 1, 0, s, 0, s};
  const tag_t plane = PLANE_create_doubles(part, 0, origin, frame);
  ASSERT_NE(plane, 0u);
  double m[16];
  ASSERT_EQ(DM_ask_mirror_matrix_plane(plane, m), 0);
  const double expected[16] = {0, 0, -1, 5, 0, 1, 0, 0, -1, 0, 0, 5, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
  EXPECT_NE(DM_ask_mirror_matrix_plane(part, m), 0);

  // A cubic spline entity of its own numbers: order, poles, periodic flag,
  // knots, homogeneous poles (one of weight 2).
  const double data[3 + 8 + 16] = {4, 4, 0, 0, 0, 0, 0, 1, 1, 1, 1,
                                   0, 0, 0, 1, 2, 4, 2, 2, 10, 0, 0, 1, 12, 3, 1, 1};
  tag_t spline = 0;
  ASSERT_EQ(ES_create_entity_of_class(Vorn::RM_displayable_entityClassId, part, RM_type_spline, data, 27, &spline), 0);
  double before[5][3];
  {
    OZ_CURVE_struct_s* c = evcrvu(spline);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 5; ++i) evcrve(c, 0, i / 4.0, before[i]);
    evcrvf(c);
  }
  double packed[16] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) packed[3 * i + j] = m[4 * i + j];
    packed[9 + i] = m[4 * i + 3];
  }
  packed[12] = 1;
  tag_t moved = spline;
  ASSERT_EQ(em2000(&moved, packed), 0);
  EXPECT_EQ(moved, spline);
  OZ_CURVE_struct_s* c = evcrvu(spline);
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 5; ++i) {
    double p[3];
    evcrve(c, 0, i / 4.0, p);
    const double* q = before[i];
    const double want[3] = {5 - q[2], q[1], 5 - q[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], want[k], 1e-9) << i;
  }
  evcrvf(c);
}

}  // namespace
