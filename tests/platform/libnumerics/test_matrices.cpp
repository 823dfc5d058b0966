/*
 * Tests the construction and algebra of 3x3 frames and 4x4 transforms against closed forms and
 * against a plain reference calculation. In the 3x3 frames the rows are the X, Y and Z axes, and
 * expect_right_handed_frame is the shared check on results. The plain_ functions redo the unit
 * vector, the perpendicular and the z frame step by step, so that the library's answers can be
 * compared bit for bit. Status conventions differ between the builders: some return 0 for success
 * and others 1, so the expected value has to be looked up for each function.
 */
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/mtx4.h"
#include "numerics/types.h"
#include "numerics/vec.h"
#include "test_constants.h"

namespace {

using test_constants::kPi;

// Expands along the first row. For an orthonormal matrix the result is +1 when the rows are
// right-handed and -1 when they are left-handed.
double det3(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void expect_right_handed_frame(const double* m) {
  EXPECT_TRUE(MTX3_is_ortho_normal(m));
  EXPECT_NEAR(det3(m), 1.0, 1e-12);
}

TEST(Mtx3Frames, DefaultFrameAroundZ) {
  const double zs[][3] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {1, 2, 3}, {-1e-3, 5, 0.2}};
  for (const auto& z : zs) {
    double m[9], h[9];
    ASSERT_EQ(MTX3_init_z(z, m), 0);
    expect_right_handed_frame(m);
    const double n = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    const double u[3] = {z[0] / n, z[1] / n, z[2] / n};
    EXPECT_VEC_NEAR(m + 6, u, 1e-15) << "Z row";
    ASSERT_EQ(h099(z, h), 0);
    // h099 must agree with MTX3_init_z exactly, not just within a tolerance.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h[i], m[i]);
  }
  double m[9];
  const double z[3] = {0, 0, 1};
  // For z = (0, 0, 1) the x and y components tie as the smallest, and the lower index wins. X
  // becomes (1, 0, 0), Y = Z x X becomes (0, 1, 0), and the frame is the identity.
  MTX3_init_z(z, m);
  EXPECT_TRUE(MTX3_is_identity(m));
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(MTX3_init_z(zero, m), 1);
}

TEST(Mtx3Frames, DefaultFrameAlongX) {
  const double xs[][3] = {{1, 0, 0}, {-2, 0, 0}, {0, 0, 4}, {1, 2, 3}, {5, -1e-3, 0.2}};
  for (const auto& x : xs) {
    double m[9];
    ASSERT_EQ(MTX3_init_x(x, m), 0);
    expect_right_handed_frame(m);
    const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    const double u[3] = {x[0] / n, x[1] / n, x[2] / n};
    EXPECT_VEC_NEAR(m, u, 1e-15) << "X row";
  }
  double m[9];
  const double zero[3] = {0, 0, 0};
  // m has not been set before this call, so the identity checked next has to be written by the
  // failing call itself.
  EXPECT_EQ(MTX3_init_x(zero, m), 1);
  EXPECT_TRUE(MTX3_is_identity(m));
}

// The unit vector, perpendicular and z frame worked out the plain way: root,
// reciprocal, products, in this order.
bool plain_unit(const double* a, double tol, double* out) {
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // The comparison is strict, so a length equal to tol is refused, and the negated form refuses
  // NaN too. out is left alone on failure.
  if (!(n > tol)) return false;
  // Multiplying by the reciprocal can differ from dividing by n in the last bit, so this form must
  // stay for the bitwise comparisons to hold.
  const double s = 1.0 / n;
  for (int i = 0; i < 3; ++i) out[i] = a[i] * s;
  return true;
}

void plain_perpendicular(const double* v, double* perp) {
  double u[3];
  // A zero vector has no direction to be perpendicular to; the answer is then the x axis.
  if (!plain_unit(v, 0.0, u)) {
    perp[0] = 1, perp[1] = perp[2] = 0;
    return;
  }
  // Picks the coordinate axis that u leans on least, the lower index winning ties. The smallest
  // component squared is at most 1/3, so what remains of that axis after removing its part along u
  // has length at least about 0.816 and can be normalised without trouble. For u = (0.6, 0, 0.8),
  // k is 1 and the result is (0, 1, 0).
  int k = 0;
  if (std::fabs(u[1]) < std::fabs(u[k])) k = 1;
  if (std::fabs(u[2]) < std::fabs(u[k])) k = 2;
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = (i == k ? 1.0 : 0.0) + -u[k] * u[i];
  plain_unit(p, 0.0, perp);
}

// Needs z longer than 1e-10, because the result of plain_unit is not looked at. The caller first
// asserts that MTX3_init_z accepted the same vector. Y = Z x X is used as computed, without
// another normalisation.
void plain_init_z(const double* z, double* m) {
  double Z[3], X[3];
  plain_unit(z, 1e-10, Z);
  plain_perpendicular(Z, X);
  const double Y[3] = {Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
  for (int i = 0; i < 3; ++i) m[i] = X[i], m[3 + i] = Y[i], m[6 + i] = Z[i];
}

// Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
bool same_bits(const double* a, const double* b, int n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

// Unit inputs take a short way through the unit vector, the perpendicular and
// the z frame; every answer stays the plain formula's to the last bit, for
// unit vectors (axes, signed zeros, vectors unitised once) and others alike.
TEST(Mtx3Frames, FrameAroundZIsThePlainFormulaBitForBit) {
  std::vector<std::vector<double>> vs = {{0, 0, 1},  {0, 0, -1}, {-0.0, 0, 1}, {1, 0, 0},    {0, -1, 0},
                                         {0.6, 0, 0.8}, {3, 0, 4}, {1, 2, 3},  {1e-9, 0, 1}, {0, 0, 1 + 0x1p-52}};
  // The fixed seed makes the random engine give the same sequence on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    std::vector<double> v = {coordinate(random), coordinate(random), coordinate(random)};
    // The exponent cycles from -20 to 20, so coordinates are scaled by factors from about 1e-6 to
    // about 1e6.
    const double scale = std::ldexp(1.0, i % 41 - 20);
    for (double& c : v) c *= scale;
    vs.push_back(v);
    double u[3];
    // Feeds the normalised vector back in as a further input. Rounding often leaves its squared
    // length at exactly 1 or one step above, and those are the values counted below.
    if (plain_unit(v.data(), 0.0, u)) vs.push_back({u[0], u[1], u[2]});
  }
  int unit_squares = 0;
  for (const auto& v : vs) {
    const double dd = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    unit_squares += dd == 1.0 || dd == 1 + 0x1p-52;
    double m[9], want[9];
    ASSERT_EQ(MTX3_init_z(v.data(), m), 0);
    plain_init_z(v.data(), want);
    EXPECT_TRUE(same_bits(m, want, 9)) << v[0] << " " << v[1] << " " << v[2];
    double p[3], want_p[3];
    VEC3_ask_perpendicular(v.data(), p);
    plain_perpendicular(v.data(), want_p);
    EXPECT_TRUE(same_bits(p, want_p, 3)) << v[0] << " " << v[1] << " " << v[2];
    // With tolerance 1.0 a vector of length exactly 1 is refused, which exercises the strict
    // comparison on unit input.
    for (double tol : {0.0, 1e-10, 1.0}) {
      double length = -1, u[3] = {9, 9, 9}, want_u[3] = {0, 0, 0};
      const int status = VEC3_unitize(v.data(), tol, &length, u);
      EXPECT_EQ(status, plain_unit(v.data(), tol, want_u) ? 0 : 1);
      // On refusal want_u keeps its zeros while u started as nines, so VEC3_unitize has to write a
      // zero vector when it fails.
      EXPECT_TRUE(same_bits(u, want_u, 3)) << v[0] << " " << v[1] << " " << v[2] << " tol " << tol;
      const double n = std::sqrt(dd);
      // The length is reported on refusal as well, and must equal the plain square root.
      EXPECT_TRUE(same_bits(&length, &n, 1));
    }
  }
  EXPECT_GT(unit_squares, 500);  // the short way was taken
}

TEST(Mtx3Frames, FrameFromYAndZ) {
  double m[9];
  const double y[3] = {1, 1, 0}, z[3] = {0, 0, 2};
  ASSERT_EQ(MTX3_init_y_z(y, z, m), 1);  // 1 means built
  expect_right_handed_frame(m);
  const double s = 1 / std::sqrt(2.0);
  // X is Y x Z: (1, 1, 0) x (0, 0, 1) = (1, -1, 0), then scaled to unit length.
  const double X[3] = {s, -s, 0}, Y[3] = {s, s, 0};
  EXPECT_VEC_NEAR(m, X, 1e-15) << "X";
  EXPECT_VEC_NEAR(m + 3, Y, 1e-15) << "Y";
  // A y with a part along z keeps only its perpendicular part.
  const double y2[3] = {0, 1, 5};
  ASSERT_EQ(MTX3_init_y_z(y2, z, m), 1);
  const double e1[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(m, e1, 1e-15);
  const double ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1}, zero[3] = {0, 0, 0}, along[3] = {0, 0, -4};
  ASSERT_EQ(MTX3_init_y_z(ey, ez, m), 1);
  EXPECT_TRUE(MTX3_is_identity(m));
  // A y along z, against z or of zero length leaves no perpendicular part to build Y from.
  for (const double* bad_y : {along, zero, ez}) {
    double keep[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(MTX3_init_y_z(bad_y, z, keep), 0);
    EXPECT_EQ(keep[0], 7);  // untouched on failure
  }
  double keep[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(MTX3_init_y_z(ey, zero, keep), 0);
  EXPECT_EQ(keep[0], 7);
}

TEST(Mtx3Frames, FrameFromXAndY) {
  struct Case {
    const char* what;
    double x[3], y[3];
    double X[3], Y[3], Z[3];
  };
  const double s = 1 / std::sqrt(2.0);
  // X keeps the direction of x, Z follows x cross y, and Y is rebuilt as Z cross X. In the second
  // case (3, 0, 0) x (5, 2, 0) = (0, 0, 6), so Z is (0, 0, 1) and Y is (0, 1, 0); the part of y
  // along x drops out.
  const Case cases[] = {
      {"axes", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"y not perpendicular, neither unit", {3, 0, 0}, {5, 2, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"y below x turns the frame over", {1, 0, 0}, {1, -1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {"tilted", {1, 1, 0}, {0, 0, 4}, {s, s, 0}, {0, 0, 1}, {s, -s, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double m[9];
    MTX3_init(c.x, c.y, m);
    expect_right_handed_frame(m);
    EXPECT_VEC_NEAR(m, c.X, 1e-15) << "X";
    EXPECT_VEC_NEAR(m + 3, c.Y, 1e-15) << "Y";
    EXPECT_VEC_NEAR(m + 6, c.Z, 1e-15) << "Z";
  }
  // In place: the output may be the storage of x.
  double xy[9] = {0, 2, 0, -1, 0, 0, 9, 9, 9};
  // The row that receives Y is also where the input y is stored, so both inputs must be read
  // before anything is written.
  MTX3_init(xy, xy + 3, xy);
  const double ey[3] = {0, 1, 0}, mx[3] = {-1, 0, 0};
  EXPECT_VEC_NEAR(xy, ey, 1e-15) << "X in place";
  EXPECT_VEC_NEAR(xy + 3, mx, 1e-15) << "Y in place";
  // No plane: a matrix that the orthonormality test rejects, not an identity.
  const double x[3] = {1, 0, 0}, twice[3] = {2, 0, 0}, zero[3] = {0, 0, 0}, y[3] = {0, 1, 0};
  for (const auto& bad : {std::vector<const double*>{x, twice}, {zero, y}, {x, zero}}) {
    // Starting from the identity matters: a call that wrote nothing would leave a matrix that
    // passes the test below.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    MTX3_init(bad[0], bad[1], m);
    EXPECT_FALSE(MTX3_is_ortho_normal(m));
  }
}

TEST(Mtx3Frames, RowsAsGivenAndOrthonormalisation) {
  const double x[3] = {2, 0, 0}, y[3] = {0.1, 1, 0}, z[3] = {0, 0.2, 1};
  double m[9];
  EXPECT_EQ(MTX3_init_x_y_z(x, y, z, m), 0);  // written, but not a frame
  EXPECT_EQ(m[0], 2);
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  double e[9];
  EXPECT_EQ(MTX3_init_x_y_z(ex, ey, ez, e), 1);  // 1 means a frame, as MTX3_init_y_z
  // Success is 0 here, unlike the 1 of MTX3_init_x_y_z above.
  ASSERT_EQ(MTX3_ortho_normalize(m), 0);
  expect_right_handed_frame(m);
  const double n = std::sqrt(1.04);
  const double Z[3] = {0, 0.2 / n, 1 / n};
  EXPECT_VEC_NEAR(m + 6, Z, 1e-15) << "Z direction kept";
  // Y parallel to Z falls back on X.
  double m2[9] = {1, 0, 0, 0, 0, 1, 0, 0, 1};
  ASSERT_EQ(MTX3_ortho_normalize(m2), 0);
  EXPECT_TRUE(MTX3_is_identity(m2));
  // The zero Z row gives no direction to keep, so the call reports failure.
  double bad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(MTX3_ortho_normalize(bad), 1);
}

TEST(Mtx3Rotation, RotationsMatchClosedForms) {
  struct Case {
    double angle;
    double axis[3];
    double v[3];
    double want[3];
  };
  const double s = std::sqrt(0.5);
  // The axis need not be unit, and its sign sets the sense of the turn: a quarter turn about (0,
  // 0, -5) takes x to -y. The third of a turn about (1, 1, 1) cycles the axes x to y to z, and a
  // vector on the axis keeps both direction and length.
  const std::vector<Case> cases = {
      {kPi / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {kPi / 2, {0, 0, -5}, {1, 0, 0}, {0, -1, 0}},
      {kPi / 4, {0, 0, 1}, {1, 0, 0}, {s, s, 0}},
      {kPi, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {2 * kPi / 3, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {0.3, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    double m[9], out[3];
    ASSERT_EQ(MTX3_rot_about_axis(c.angle, c.axis, m), 0);
    expect_right_handed_frame(m);
    h100(c.v, m, out);
    EXPECT_VEC_NEAR(out, c.want, 1e-15);
  }
  double m[9];
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(MTX3_rot_about_axis(1.0, zero, m), 1);
  EXPECT_TRUE(MTX3_is_identity(m));
}

TEST(Mtx3Algebra, MultiplyTransposeInPlace) {
  const double z[3] = {0, 0, 1};
  double a[9], b[9], ab[9], t[9];
  // Turns about one axis add up, so 0.4 and 0.6 rad must give the matrix for 1.0 rad.
  MTX3_rot_about_axis(0.4, z, a);
  MTX3_rot_about_axis(0.6, z, b);
  MTX3_multiply(a, b, ab);
  MTX3_rot_about_axis(1.0, z, t);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ab[i], t[i], 1e-15);
  h110(ab, ab);  // transpose in place is the inverse rotation
  // The output is also the second factor, so the product must not overwrite entries it still has
  // to read.
  MTX3_multiply(ab, t, t);
  EXPECT_TRUE(MTX3_is_identity(t));
}

TEST(Mtx4, CsysToCsysCarriesFrameOntoFrame) {
  const double fo[3] = {1, 2, 3}, fx[3] = {1, 0, 0}, fy[3] = {0, 1, 0};
  const double to[3] = {10, 0, 0}, tx[3] = {0, 1, 0}, ty[3] = {0, 0, 1};
  MTX4_s m;
  ASSERT_EQ(MTX4_csys_to_csys(fo, fx, fy, to, tx, ty, m.m), 0);
  EXPECT_TRUE(Vorn::Math::RowMotion::of(m.m).is_rigid());
  // Row-vector convention: p' = (p, 1) M.
  auto map = [&](const double* p, double* out) {
    for (int j = 0; j < 3; ++j) out[j] = p[0] * m.m[j] + p[1] * m.m[4 + j] + p[2] * m.m[8 + j] + m.m[12 + j];
  };
  double out[3];
  map(fo, out);
  EXPECT_VEC_NEAR(out, to, 1e-15) << "origin";
  // One unit from the source origin along x must land one unit from the target origin along tx, at
  // (10, 1, 0). The z axes are derived: tx x ty = (1, 0, 0), which takes pz to (11, 0, 0).
  const double px[3] = {2, 2, 3}, pz[3] = {1, 2, 4};
  const double wx[3] = {10, 1, 0}, wz[3] = {11, 0, 0};
  map(px, out);
  EXPECT_VEC_NEAR(out, wx, 1e-15) << "x axis";
  map(pz, out);
  EXPECT_VEC_NEAR(out, wz, 1e-15) << "z axis";
  double keep[16] = {0};
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(MTX4_csys_to_csys(fo, fx, fx, to, tx, ty, keep), 1);
  EXPECT_EQ(MTX4_csys_to_csys(fo, zero, fy, to, tx, ty, keep), 1);
  // A rigid motion has 1 in this place, so the remaining 0 shows that the two refused calls stored
  // none.
  EXPECT_EQ(keep[15], 0.0);
}

TEST(Mtx4, OrthonormalityOfPlacementsAndPlacementOfVectors) {
  double m[16];
  MTX4_init(m);
  EXPECT_TRUE(MTX4_is_identity(m));
  m[3] = 5;  // translation in the fourth column
  EXPECT_TRUE(MTX4_is_ortho_normal(m));
  m[12] = 1;  // and a projective entry as well
  EXPECT_FALSE(MTX4_is_ortho_normal(m));
  m[3] = 0;  // a row-vector translation alone is not a placement
  EXPECT_FALSE(MTX4_is_ortho_normal(m));
  MTX4_init(m);
  m[0] = 2;
  EXPECT_FALSE(MTX4_is_ortho_normal(m));
  // h114 applies the placement's linear part to a column vector.
  const double rot[16] = {0, -1, 0, 7, 1, 0, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1};
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double out[3];
  h114(x, rot, out);
  EXPECT_VEC_NEAR(out, y, 0);
}

}  // namespace
