// Datum plane entities: creation, frames, refused input and roll-back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes_checks.h"
#include "test_constants.h"

using namespace shapestest;

namespace {

// Datum planes and plane objects are created from an origin and a frame, then read back, changed
// and rolled back. A frame is nine numbers holding the X, Y and Z rows, and its last row is the
// plane's normal, so setting the direction must turn the frame and setting the matrix must change
// the direction. Snapshots taken before and after show that refused calls and undone marks leave
// no trace. Exact comparisons mark values that are stored as given, and small tolerances mark
// computed ones.
const double kPi = std::acos(-1.0);
using test_constants::kNaN;

// Frame with rows X, Y, Z turned about Z by a, then about X by b.
std::vector<double> Frame(double a, double b) {
  // With b = 0 the Z row stays (0, 0, 1) and a only turns X and Y; with a = 0 the normal becomes
  // (0, -sin b, cos b). For a = 30 degrees and b = 0 the X row is about (0.866, 0.5, 0).
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  return {ca, sa * cb, sa * sb, -sa, ca * cb, ca * sb, 0.0, -sb, cb};
}

struct PlaneState {
  double point[3], direction[3], matrix[9], corners[12];
  logical fixed;
  // Compares raw bytes, including any padding, so both sides must come from a reader that clears
  // the struct first. It also tells 0.0 from -0.0.
  bool operator==(const PlaneState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

PlaneState Read(tag_t plane) {
  PlaneState s;
  // Clears the padding bytes as well as the fields; the byte-wise comparison would otherwise
  // depend on whatever was on the stack.
  std::memset(&s, 0, sizeof s);
  EXPECT_EQ(DPLANE_ask_point(plane, s.point), 0);
  EXPECT_EQ(DPLANE_ask_direction(plane, s.direction), 0);
  EXPECT_EQ(DPLANE_ask_matrix(plane, s.matrix), 0);
  EXPECT_EQ(DPLANE_ask_end_points(plane, s.corners, s.corners + 3, s.corners + 6, s.corners + 9), 0);
  EXPECT_EQ(DPLANE_ask_fixed_flag(plane, &s.fixed), 0);
  return s;
}

const double kOrigin[3] = {10.0, -20.0, 5.0};
using test_constants::kIdentity;

TEST(DatumPlane, CreateKeepsFrameAndAnswersItsType) {
  // The last frame has cosines near 6e-17 where exact arithmetic would give 0. They must come back
  // unchanged.
  const std::vector<std::vector<double>> frames = {Frame(0, 0), Frame(kPi / 6, 0), Frame(1.1, -0.7),
                                                   Frame(kPi, kPi / 2)};
  for (const auto& m : frames) {
    tag_t plane = DPLANE_create_doubles(77, 1, kOrigin, m.data());
    ASSERT_NE(plane, NULL_TAG);
    EXPECT_TRUE(DPLANE_is_dplane(plane));
    EXPECT_EQ(SHAPES_ask_entity_type(plane), SHAPES_type_datum_plane);
    PlaneState s = Read(plane);
    EXPECT_VEC_NEAR(s.point, kOrigin, 0);
    // Exact equality: an accepted frame is kept as given, not normalised again.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.matrix[i], m[i]);
    EXPECT_VEC_NEAR(s.direction, m.data() + 6, 0);
    ExpectOrthonormalFrame(s.matrix);
    // A new plane has its four corners collapsed onto the origin, which is why the default size
    // below is 0 by 0.
    for (int c = 0; c < 4; ++c) EXPECT_VEC_NEAR(s.corners + 3 * c, kOrigin, 0);
    EXPECT_FALSE(s.fixed);
    // Starting from -1 shows that the zeros are written by the call.
    double w = -1, h = -1;
    EXPECT_EQ(PLANE_ask_default_size(plane, &w, &h), 0);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(h, 0.0);
  }
  EXPECT_EQ(SHAPES_ask_entity_type(NULL_TAG), -1);
}

TEST(DatumPlane, CreateRefusesBadFrames) {
  const double scaled[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  // Both X and Y have unit length here, but their dot product is 0.1, so a check of lengths alone
  // would let this frame through. The scaled frame is the opposite case: perpendicular rows, with
  // X of length 2.
  const double sheared[9] = {1, 0, 0, 0.1, 0.99498743710662, 0, 0, 0, 1};
  const double nan[9] = {kNaN, 0, 0, 0, 1, 0, 0, 0, 1};
  const double zero[9] = {};
  for (const double* m : {scaled, sheared, nan, zero}) EXPECT_EQ(DPLANE_create_doubles(1, 1, kOrigin, m), NULL_TAG);
  const double badOrigin[3] = {0, kNaN, 0};
  EXPECT_EQ(DPLANE_create_doubles(1, 1, badOrigin, kIdentity), NULL_TAG);
  EXPECT_EQ(DPLANE_create_doubles(1, 1, nullptr, kIdentity), NULL_TAG);
  EXPECT_EQ(DPLANE_create_doubles(1, 1, kOrigin, nullptr), NULL_TAG);
}

// An empty expected frame means the starting frame should survive unchanged.
struct NormalCase {
  const char* name;
  std::vector<double> frame;
  double normal[3];
  double expected[9];
};

TEST(DatumPlane, SetDirectionCarriesTheFrame) {
  const double h = std::sqrt(0.5);
  // A half turn from Z to -Z has no unique axis; the expected result turns about X, so the X row
  // stays and the Y row flips. In the quarter turn the Y row stays and the X row goes to -Z.
  const std::vector<NormalCase> cases = {
      {"same normal", Frame(0.3, 0), {0, 0, 1}, {}},
      {"reversed", Frame(0, 0), {0, 0, -1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      // Smallest rotation from Z to X is a quarter turn about Y.
      {"quarter turn", Frame(0, 0), {1, 0, 0}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
      // An eighth turn about X.
      {"eighth turn", Frame(0, 0), {0, -h, h}, {1, 0, 0, 0, h, h, 0, -h, h}},
  };
  ASSERT_FALSE(cases.empty());
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, c.frame.data());
    ASSERT_NE(plane, NULL_TAG);
    ASSERT_EQ(DPLANE_set_direction(plane, c.normal), 0);
    PlaneState s = Read(plane);
    EXPECT_VEC_NEAR(s.direction, c.normal, 1e-15);
    ExpectOrthonormalFrame(s.matrix);
    EXPECT_VEC_NEAR(s.matrix + 6, c.normal, 1e-15);
    // The empty initialiser in the first case leaves nine zeros in the table, so the frame itself
    // has to stand in for the expected values.
    const double* expected = std::string(c.name) == "same normal" ? c.frame.data() : c.expected;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(s.matrix[i], expected[i], 1e-15) << i;
    EXPECT_VEC_NEAR(s.point, kOrigin, 0);
  }
}

// Expands along the first row. For an orthonormal frame the result is 1 when right-handed and -1
// when left-handed.
double Determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

TEST(DatumPlane, SmallTiltsAndLeftHandedFramesStaySquare) {
  // Tilts from well inside the unit tolerance to a near half-turn.
  for (double angle : {1e-9, 1e-5, 0.3, kPi - 1e-6}) {
    SCOPED_TRACE(angle);
    tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, Frame(0.7, 0).data());
    // The plane starts with normal Z, so this tilts it by the angle about X. At 1e-9 the cosine
    // rounds to 1 and just the small Y component differs; near a half turn the old and new normals
    // are almost opposite, which leaves the turning axis poorly determined.
    const double n[3] = {0, -std::sin(angle), std::cos(angle)};
    ASSERT_EQ(DPLANE_set_direction(plane, n), 0);
    double m[9];
    DPLANE_ask_matrix(plane, m);
    ExpectOrthonormalFrame(m, 1e-14);
    EXPECT_VEC_NEAR(m + 6, n, 1e-15);
  }
  // Negating Z makes the frame left-handed, yet it is still orthonormal and so is accepted.
  const double left[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
  tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, left);
  ASSERT_NE(plane, NULL_TAG);
  const double n[3] = {0.6, 0, -0.8};
  ASSERT_EQ(DPLANE_set_direction(plane, n), 0);
  double m[9];
  DPLANE_ask_matrix(plane, m);
  // Turning a frame keeps its determinant, so -1 shows that the direction change did not mirror it
  // into a right-handed one.
  EXPECT_NEAR(Determinant(m), -1.0, 1e-14);
  EXPECT_VEC_NEAR(m + 6, n, 1e-15);
}

TEST(DatumPlane, SetMatrixSetsTheNormalAndCornersRoundTrip) {
  tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, kIdentity);
  const std::vector<double> m = Frame(0.4, 1.2);
  ASSERT_EQ(DPLANE_set_matrix(plane, m.data()), 0);
  PlaneState s = Read(plane);
  EXPECT_VEC_NEAR(s.direction, m.data() + 6, 0);
  const double p[3] = {1, 2, 3};
  ASSERT_EQ(DPLANE_set_point(plane, p), 0);
  // A 40 x 20 rectangle centred on p in the plane's frame.
  double c[4][3];
  const double* x = m.data();
  const double* y = m.data() + 3;
  // The corners go round the rectangle: (-20, -10), (20, -10), (20, 10), (-20, 10) in the plane's
  // X and Y. The first side gives width 40 and the second gives height 20.
  const double u[4] = {-20, 20, 20, -20}, v[4] = {-10, -10, 10, 10};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) c[k][i] = p[i] + u[k] * x[i] + v[k] * y[i];
  ASSERT_EQ(DPLANE_set_end_points(plane, c[0], c[1], c[2], c[3]), 0);
  s = Read(plane);
  for (int k = 0; k < 4; ++k) EXPECT_VEC_NEAR(s.corners + 3 * k, c[k], 0);
  double w = 0, h = 0;
  ASSERT_EQ(PLANE_ask_default_size(plane, &w, &h), 0);
  EXPECT_NEAR(w, 40.0, 1e-12);
  EXPECT_NEAR(h, 20.0, 1e-12);
  ASSERT_EQ(DPLANE_set_fixed_flag(plane, true), 0);
  EXPECT_TRUE(Read(plane).fixed);
}

TEST(DatumPlane, RefusedCallsWriteNothing) {
  tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, Frame(0.5, 0.25).data());
  // The axis needs just a second point, and the first three numbers of the identity serve as (1,
  // 0, 0).
  tag_t axis = DAXIS_create_doubles(1, 1, kOrigin, kIdentity);
  const PlaneState before = Read(plane);
  const double longNormal[3] = {0, 0, 2}, nanPoint[3] = {kNaN, 0, 0};
  const double sheared[9] = {1, 0, 0, 0.1, 0.99498743710662, 0, 0, 0, 1};
  const double p[3] = {0, 0, 0};
  struct Case {
    const char* name;
    int code;
    int expected;
  };
  // The setters run as this table is filled, between the two snapshots. One bad corner among four
  // must keep the other three from being stored too.
  const Case cases[] = {
      {"normal of length 2", DPLANE_set_direction(plane, longNormal), SHAPES_ERR_not_unit},
      {"NaN normal", DPLANE_set_direction(plane, nanPoint), SHAPES_ERR_not_finite},
      {"sheared frame", DPLANE_set_matrix(plane, sheared), SHAPES_ERR_not_orthonormal},
      {"NaN point", DPLANE_set_point(plane, nanPoint), SHAPES_ERR_not_finite},
      {"NaN corner", DPLANE_set_end_points(plane, p, p, nanPoint, p), SHAPES_ERR_not_finite},
      {"null corner", DPLANE_set_end_points(plane, p, nullptr, p, p), SHAPES_ERR_null_argument},
      {"null point", DPLANE_set_point(plane, nullptr), SHAPES_ERR_null_argument},
      {"axis tag", DPLANE_set_point(axis, p), SHAPES_ERR_not_dplane},
      {"null tag", DPLANE_set_point(NULL_TAG, p), SHAPES_ERR_not_dplane},
      {"unknown tag", DPLANE_set_fixed_flag(0x7ffffff0u, true), SHAPES_ERR_not_dplane},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected) << c.name;
  EXPECT_TRUE(Read(plane) == before);
  // The 7s show that a refused ask does not touch its output.
  double out[3] = {7, 7, 7};
  EXPECT_EQ(DPLANE_ask_point(axis, out), SHAPES_ERR_not_dplane);
  EXPECT_EQ(out[0], 7.0);
}

TEST(DatumPlane, UndoMarkRestoresEveryAttribute) {
  tag_t plane = DPLANE_create_doubles(1, 1, kOrigin, Frame(0.2, 0.1).data());
  const PlaneState before = Read(plane);
  tag_t made = NULL_TAG;
  {
    Mark mark;
    const double p[3] = {4, 5, 6}, n[3] = {1, 0, 0}, c[3] = {9, 9, 9};
    ASSERT_EQ(DPLANE_set_point(plane, p), 0);
    ASSERT_EQ(DPLANE_set_direction(plane, n), 0);
    ASSERT_EQ(DPLANE_set_matrix(plane, Frame(2.0, 1.0).data()), 0);
    ASSERT_EQ(DPLANE_set_end_points(plane, c, c, c, c), 0);
    ASSERT_EQ(DPLANE_set_fixed_flag(plane, true), 0);
    // A plane created after the mark must vanish with the undo, while the older plane gets its
    // values back.
    made = DPLANE_create_doubles(1, 1, p, kIdentity);
    ASSERT_TRUE(DPLANE_is_dplane(made));
    EXPECT_FALSE(Read(plane) == before);
    ASSERT_EQ(mark.Undo(), 0);
  }
  EXPECT_TRUE(Read(plane) == before);
  EXPECT_FALSE(DPLANE_is_dplane(made));
  // The tag of the undone plane names nothing any more, so its type is -1, the same answer as for
  // the null tag.
  EXPECT_EQ(SHAPES_ask_entity_type(made), -1);
}

}  // namespace

namespace {

TEST(PlaneObject, CreateAskAndRefuse) {
  const std::vector<double> m = Frame(0.9, -0.4);
  tag_t plane = PLANE_create_doubles(1, 1, kOrigin, m.data());
  ASSERT_NE(plane, NULL_TAG);
  EXPECT_TRUE(PLANE_is_plane(plane));
  // A plane object shares the frame layout and the frame checks of a datum plane but is a type of
  // its own, so neither accepts the other's calls.
  EXPECT_FALSE(DPLANE_is_dplane(plane));
  EXPECT_EQ(SHAPES_ask_entity_type(plane), SHAPES_type_plane);
  double p[3], n[3], f[9];
  ASSERT_EQ(PLANE_ask_point(plane, p), 0);
  ASSERT_EQ(PLANE_ask_direction(plane, n), 0);
  ASSERT_EQ(PLANE_ask_matrix(plane, f), 0);
  EXPECT_VEC_NEAR(p, kOrigin, 0);
  EXPECT_VEC_NEAR(n, m.data() + 6, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f[i], m[i]);

  const double sheared[9] = {1, 0, 0, 0.1, 0.99498743710662, 0, 0, 0, 1};
  EXPECT_EQ(PLANE_create_doubles(1, 1, kOrigin, sheared), NULL_TAG);
  tag_t datum = DPLANE_create_doubles(1, 1, kOrigin, kIdentity);
  EXPECT_EQ(PLANE_ask_point(datum, p), SHAPES_ERR_not_plane);
  EXPECT_EQ(PLANE_ask_matrix(plane, nullptr), SHAPES_ERR_null_argument);
  double w = 0, h = 0;
  // The default size can be asked of a datum plane but not of a plane object.
  EXPECT_EQ(PLANE_ask_default_size(plane, &w, &h), SHAPES_ERR_not_dplane);
}

}  // namespace
