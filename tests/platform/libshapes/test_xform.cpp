// Transforms: matrices from frames, composition with rigid motions, roll-back;
// the single-part answers of the inter-part queries.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "shapes/ip.h"
#include "shapes/xform.h"
#include "shapes_checks.h"
#include "test_constants.h"

using namespace shapestest;

namespace {

using test_constants::kNaN;

// Fills the matrix with -99 first, so an element the query leaves unwritten shows up in the
// comparison.
std::vector<double> Ask(tag_t xform) {
  std::vector<double> m(16, -99.0);
  EXPECT_EQ(XFORM_ask_xform(xform, m.data()), 0);
  return m;
}

// Product of two row-major 4 by 4 matrices, with a on the left. For column vectors this means b
// acts first and a after it. It is the independent reference for XFORM_transform.
std::vector<double> Multiply(const double* a, const double* b) {
  std::vector<double> r(16, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  return r;
}

void ExpectMatrix(const std::vector<double>& got, const double* expected, double tol = 1e-12) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], tol) << "element " << i;
}

// The first three columns of the expected matrix are the X, Y and Z directions times the scale,
// and the last column is the origin. The input directions need be neither unit length nor square
// to one another.
TEST(Xform, MatrixFromOriginDirectionsAndScale) {
  struct Case {
    const char* name;
    double origin[3], x[3], y[3], scale;
    double matrix[16];
  };
  const double h = std::sqrt(0.5);
  // In the first case X keeps its direction, (2, 0, 0) becoming (1, 0, 0), and Y loses its part
  // along X, so (1, 3, 0) becomes (0, 1, 0). In the eighth turn Y becomes (0, h, h) and Z, the
  // cross product of X and Y, is (0, -h, h); scale 2 doubles them.
  const std::vector<Case> cases = {
      {"translation, directions squared up", {1, 2, 3}, {2, 0, 0}, {1, 3, 0}, 1.0,
       {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
      {"quarter turn about Z", {5, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1.0,
       {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"eighth turn about X, scale 2", {0, 0, -1}, {1, 0, 0}, {0, 1, 1}, 2.0,
       {2, 0, 0, 0, 0, 2 * h, -2 * h, 0, 0, 2 * h, 2 * h, -1, 0, 0, 0, 1}},
      {"Z up from X and Y swapped", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0,
       {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t xform = XFORM_create_doubles(1, 0, c.origin, c.x, c.y, c.scale);
    ASSERT_NE(xform, NULL_TAG);
    ExpectMatrix(Ask(xform), c.matrix);
    double p[3], x[3], y[3], z[3], frame[9];
    ASSERT_EQ(XFORM_ask_point(xform, p), 0);
    ASSERT_EQ(XFORM_ask_x_direction(xform, x), 0);
    ASSERT_EQ(XFORM_ask_y_direction(xform, y), 0);
    ASSERT_EQ(XFORM_ask_z_direction(xform, z), 0);
    // The tolerance is 0 because the origin is stored as given, without being computed.
    EXPECT_VEC_NEAR(p, c.origin, 0);
    for (int i = 0; i < 3; ++i) {
      // The direction queries return unit vectors, so the scale is multiplied back in before
      // comparing with the matrix. Index 4 * i walks down a column.
      EXPECT_NEAR(x[i] * c.scale, c.matrix[4 * i], 1e-12);
      EXPECT_NEAR(y[i] * c.scale, c.matrix[4 * i + 1], 1e-12);
      EXPECT_NEAR(z[i] * c.scale, c.matrix[4 * i + 2], 1e-12);
      // Packs the directions as rows, X then Y then Z, for the orthonormal check.
      frame[i] = x[i], frame[3 + i] = y[i], frame[6 + i] = z[i];
    }
    ExpectOrthonormalFrame(frame);
  }
}

TEST(Xform, CreateRefusesDegenerateInput) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // alongX is opposite to X but for 1e-12, so the test for parallel directions needs a tolerance;
  // a comparison with exactly zero would let it through.
  const double alongX[3] = {-3, 1e-12, 0}, zero[3] = {0, 0, 0}, nan[3] = {0, kNaN, 0};
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, x, alongX, 1.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, zero, y, 1.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, x, zero, 1.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, nan, x, y, 1.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, x, y, 0.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, x, y, -1.0), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, x, y, kNaN), NULL_TAG);
  EXPECT_EQ(XFORM_create_doubles(1, 0, o, nullptr, y, 1.0), NULL_TAG);
}

TEST(Xform, TransformComposesOnTheLeft) {
  // An angle with no simple sine or cosine, so that swapped or negated terms show up.
  const double c = std::cos(0.7), s = std::sin(0.7);
  struct Case {
    const char* name;
    double m[16];
    double scale;  // factor the placement's scale gains
  };
  const std::vector<Case> cases = {
      {"quarter turn about Z and move", {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}, 1.0},
      {"turn about X", {1, 0, 0, 0, 0, c, -s, 4, 0, s, c, 0, 0, 0, 0, 1}, 1.0},
      {"uniform scale 2 and move", {2, 0, 0, -1, 0, 2, 0, 0, 0, 0, 2, 7, 0, 0, 0, 1}, 2.0},
  };
  ASSERT_FALSE(cases.empty());
  const double o[3] = {3, -1, 2}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new placement for each case, since the transform changes it in place.
    tag_t xform = XFORM_create_doubles(1, 0, o, x, y, 1.5);
    const std::vector<double> before = Ask(xform);
    ASSERT_EQ(XFORM_transform(xform, k.m), 0);
    // The motion is applied after the existing placement, so it stands on the left. The other
    // order would move the origin along the placement's own axes.
    ExpectMatrix(Ask(xform), Multiply(k.m, before.data()).data());
    double scale = 0;
    ASSERT_EQ(XFORM_ask_scale(xform, &scale), 0);
    // Rigid motions leave the scale at 1.5, and the uniform scale of 2 makes it 3.
    EXPECT_NEAR(scale, 1.5 * k.scale, 1e-12);
  }
}

TEST(Xform, RefusedTransformsWriteNothing) {
  const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t xform = XFORM_create_doubles(1, 0, o, x, y, 1.0);
  const std::vector<double> before = Ask(xform);
  // The first three matrices fail in different ways: mirror changes handedness, shear makes the
  // axes oblique, and stretch scales one axis only. The zero matrix has no axes at all. Uniform
  // scaling is not refused, as the composition test shows.
  const double mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double shear[16] = {1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double flat[16] = {};
  const double nan[16] = {kNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const double* m : {mirror, shear, stretch, flat}) EXPECT_EQ(XFORM_transform(xform, m), SHAPES_ERR_not_orthonormal);
  EXPECT_EQ(XFORM_transform(xform, nan), SHAPES_ERR_not_finite);
  EXPECT_EQ(XFORM_transform(xform, nullptr), SHAPES_ERR_null_argument);
  // The tag is checked before the matrix, so the mirror's own error does not appear.
  EXPECT_EQ(XFORM_transform(NULL_TAG, mirror), SHAPES_ERR_not_xform);
  double out[16];
  EXPECT_EQ(XFORM_ask_xform(NULL_TAG, out), SHAPES_ERR_not_xform);
  // Compared with tolerance 0: a refused transform must not even rewrite the placement with
  // rounded values.
  ExpectMatrix(Ask(xform), before.data(), 0);
}

TEST(Xform, UndoMarkRestoresThePlacement) {
  const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  tag_t xform = XFORM_create_doubles(1, 0, o, x, y, 1.0);
  const std::vector<double> before = Ask(xform);
  // Declared outside the block so that the tag can still be asked about after the undo.
  tag_t made = NULL_TAG;
  {
    Mark mark;
    const double m[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    ASSERT_EQ(XFORM_transform(xform, m), 0);
    // Made after the mark, so the undo has to remove it, while the earlier transform lives on with
    // its old matrix.
    made = XFORM_create_doubles(1, 0, o, x, y, 1.0);
    ASSERT_TRUE(XFORM_is_xform(made));
    ASSERT_EQ(mark.Undo(), 0);
  }
  ExpectMatrix(Ask(xform), before.data(), 0);
  EXPECT_FALSE(XFORM_is_xform(made));
  EXPECT_FALSE(XFORM_is_pilo_xform(xform));
  EXPECT_FALSE(XFORM_is_smart_assy_context_xform(xform));
}

TEST(InterPart, SinglePartAnswersAndRecorders) {
  // The logs outlive a single call, so they are emptied first and the later checks depend on this
  // test's entries alone.
  IP_clear_logs();
  // The outputs start with values that differ from the expected answers, so each query has to
  // write them.
  tag_t source = 7, xform = 7;
  IP_ask_data_of_extract_so(5, &source, &xform);
  EXPECT_EQ(source, NULL_TAG);
  EXPECT_EQ(xform, NULL_TAG);
  int reason = -1;
  EXPECT_FALSE(IP_is_extract_so_inactive(5, &reason));
  EXPECT_EQ(reason, 0);
  EXPECT_FALSE(IP_is_extract_so_dumb(5));
  // A pointer that is not null and is not followed here. It shows that the query sets the list to
  // null itself when there are no parent parts.
  char** names = reinterpret_cast<char**>(&reason);
  EXPECT_EQ(IP_ask_ip_parent_partnames(5, &names), 0);
  EXPECT_EQ(names, nullptr);
  EXPECT_FALSE(IP_logged_for_change(5));
  // Changes and definition sets are recorded apart: 5 goes into one log and 6 into the other, and
  // 6 does not appear as a change.
  IP_log_for_change(5);
  IP_log_definition_set(6);
  EXPECT_TRUE(IP_logged_for_change(5));
  EXPECT_FALSE(IP_logged_for_change(6));
  EXPECT_TRUE(IP_ask_definition_set_logged(6));
  IP_clear_logs();
  EXPECT_FALSE(IP_logged_for_change(5));
}

}  // namespace
