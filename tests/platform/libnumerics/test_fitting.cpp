/*
 * Checks least-squares plane fits, symmetric eigenvectors, mean directions, interpolation
 * parameters, small linear solvers and principal axes of inertia against results worked out by
 * hand or rebuilt from the inputs. Matrices and point lists are flat, row after row, except for
 * the 3 by 3 arrays of the eigen and inertia routines. Degenerate input is reported through a
 * status or return value, and several tests fill the outputs with a marker such as 7 first to show
 * that a failure leaves them unwritten.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/lsfit.h"
#include "numerics/lsfit_inertia.h"

namespace {

TEST(PlaneFit, PlanarAndNoisyPointsAndDegenerateSets) {
  // Counter-clockwise square in z = 2 seen from +z.
  const double square[] = {0, 0, 2, 4, 0, 2, 4, 4, 2, 0, 4, 2};
  double c[3], n[3], dev[3];
  int status = -1;
  LSFIT_plane_to_points(square, 4, c, n, &status, dev);
  ASSERT_EQ(status, 0);
  // The points' order fixes the sign of this normal: counter-clockwise seen from +z gives +z. The
  // later fits compare only its absolute value.
  const double cw[3] = {2, 2, 2}, z[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(c, cw, 1e-15);
  EXPECT_VEC_NEAR(n, z, 1e-15);
  for (double d : dev) EXPECT_NEAR(d, 0.0, 1e-15);
  // Alternating heights +-h: the plane z = 0 with every point h away.
  const double h = 0.01;
  // The heights sum to zero and do not correlate with x or y, so the best plane has no tilt.
  const double wavy[] = {0, 0, h, 4, 0, -h, 4, 4, h, 0, 4, -h};
  LSFIT_plane_to_points(wavy, 4, c, n, &status, dev);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  EXPECT_NEAR(dev[0], h, 1e-12);
  EXPECT_NEAR(dev[1], h, 1e-12);
  EXPECT_NEAR(dev[2], h, 1e-12);
  // Points on one line, or all in one place, do not determine a plane.
  const double line[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 5, 5, 5};
  const double same[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (const auto& pts : {std::vector<double>(line, line + 12), std::vector<double>(same, same + 9)}) {
    // Starts at 0 so that the 1 expected below must come from this call.
    status = 0;
    LSFIT_plane_to_points(pts.data(), int(pts.size() / 3), c, n, &status, dev);
    EXPECT_EQ(status, 1);
  }
  // Two points are too few for a plane, even though they differ.
  LSFIT_plane_to_points(square, 2, c, n, &status, dev);
  EXPECT_EQ(status, 1);
}

TEST(PlaneFit, DeviationsAreLargestLargestMean) {
  // The unit square's corners and one point above its middle.
  const double pts[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 0.1};
  double c[3], n[3], dev[3];
  int status = -1;
  LSFIT_plane_to_points(pts, 5, c, n, &status, dev);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  // The plane z = 0.02 through the centroid: corners 0.02 away, the top point 0.08.
  EXPECT_NEAR(c[2], 0.02, 1e-15);
  // Both of the first two values are the largest distance on either side; a separate maximum for
  // the side below would be 0.02.
  EXPECT_NEAR(dev[0], 0.08, 1e-12);
  EXPECT_NEAR(dev[1], 0.08, 1e-12);
  // The mean of the absolute distances: (0.08 + 0.08) / 5 = 0.032.
  EXPECT_NEAR(dev[2], (4 * 0.02 + 0.08) / 5, 1e-12);
}

TEST(SymmetricEigen, DecomposesFullDiagonalAndRepeatedMatrices) {
  const double full[3][3] = {{4, 1, -2}, {1, 2, 0}, {-2, 0, 3}};
  const double diagonal[3][3] = {{5, 0, 0}, {0, -1, 0}, {0, 0, 2}};
  // Its eigenvalues are 1, 1 and 4. The two vectors for 1 are not unique, so the loop tests the
  // defining equations instead of fixed vectors.
  const double repeated[3][3] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}};
  for (const auto* m : {&full, &diagonal, &repeated}) {
    // The solver gets a copy, so the products below use the matrix as it was given.
    double a[3][3], w[3], v[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = (*m)[i][j];
    LSFIT_sym3_eigen(a, w, v, 0.0, 1e-30);
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) {
        double mv = 0.0;
        // Eigenvectors are the columns of v: column c belongs to w[c].
        for (int k = 0; k < 3; ++k) mv += (*m)[r][k] * v[k][c];
        EXPECT_NEAR(mv, w[c] * v[r][c], 1e-12);
      }
      // The columns must be of unit length and perpendicular to each other, also for the repeated
      // eigenvalue.
      for (int d = 0; d < 3; ++d) {
        double vv = 0.0;
        for (int k = 0; k < 3; ++k) vv += v[k][c] * v[k][d];
        EXPECT_NEAR(vv, c == d ? 1.0 : 0.0, 1e-12);
      }
    }
  }
  // A diagonal matrix's values stay in place.
  double a[3][3] = {{5, 0, 0}, {0, -1, 0}, {0, 0, 2}}, w[3], v[3][3];
  // The values come back as 5, -1, 2, which shows that the routine does not sort them.
  LSFIT_sym3_eigen(a, w, v, 1e-30, 1e-300);
  EXPECT_EQ(w[0], 5.0);
  EXPECT_EQ(w[1], -1.0);
  EXPECT_EQ(w[2], 2.0);
}

TEST(MeanVector, MeanOfUnitDirectionsAndLargestAngle) {
  // Each vector counts by direction only, so the length 10 has no extra weight, and the zero
  // vector is left out: the mean is ((1,0,0) + (0,1,0)) / 2, not a third of the sum. Either
  // direction is 45 degrees from it.
  const double vs[] = {10, 0, 0, 0, 1, 0, 0, 0, 0};
  double mean[3], dev = -1;
  ASSERT_EQ(LSFIT_ask_mean_vec(3, vs, mean, &dev), 0);
  const double want[3] = {0.5, 0.5, 0};
  EXPECT_VEC_NEAR(mean, want, 1e-15);
  EXPECT_NEAR(dev, 45.0, 1e-12);
  // Opposite directions cancel, which leaves no mean direction to measure from.
  const double opposite[] = {1, 0, 0, -1, 0, 0};
  double keep[3] = {7, 7, 7};
  EXPECT_EQ(LSFIT_ask_mean_vec(2, opposite, keep, &dev), 1);
  EXPECT_EQ(keep[0], 7);
}

TEST(InterpolationParameters, UniformCentripetalChordAndClosed) {
  // Each step is proportional to the chord length raised to the exponent: 0 gives equal steps, 0.5
  // weighs them 1 to 2 and so puts the middle at 1/3, and 1 weighs them 1 to 4 and puts it at 1/5.
  const double pts[] = {0, 0, 0, 1, 0, 0, 1, 4, 0};  // chords 1 and 4
  struct Case {
    double exponent;
    bool closed;
    std::vector<double> want;
  };
  // The chord from (1,4,0) back to the origin. A closed curve counts it as a further step, so the
  // total is 5 + sqrt(17).
  const double closing = std::sqrt(17.0);
  const std::vector<Case> cases = {
      {0.0, false, {0, 0.5, 1}},
      {0.5, false, {0, 1.0 / 3, 1}},
      {1.0, false, {0, 0.2, 1}},
      {1.0, true, {0, 1 / (5 + closing), 5 / (5 + closing), 1}},
  };
  for (const Case& c : cases) {
    // Room for four values, as a closed curve of three points has one parameter more than it has
    // points.
    std::vector<double> out(4, -1);
    ASSERT_EQ(BCDF_CALC_parameters(3, 3, pts, c.exponent, c.closed, out.data()), 0);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(out[i], c.want[i], 1e-15) << c.exponent << " " << i;
  }
  // Coincident points have a total chord length of zero, so there is nothing to scale the
  // parameters by.
  const double same[] = {1, 1, 1, 1, 1, 1};
  double out[2] = {7, 7};
  EXPECT_EQ(BCDF_CALC_parameters(2, 3, same, 1.0, false, out), 1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(BCDF_CALC_parameters(1, 3, pts, 1.0, false, out), 1);
}

TEST(LinearSolvers, LuWithPivotingAndTwoByTwoOutcomes) {
  // Needs a row swap: the first pivot is zero.
  const double a[9] = {0, 2, 1, 1, 1, 1, 2, 1, 3};
  const double x_true[3] = {1, -2, 3};
  double b[3];
  // Building the right-hand side from a known solution gives b = (-1, 2, 9).
  for (int i = 0; i < 3; ++i) b[i] = a[3 * i] * x_true[0] + a[3 * i + 1] * x_true[1] + a[3 * i + 2] * x_true[2];
  double x[3];
  ASSERT_EQ(SOLVE_lu_solver(3, a, 1, b, x), 0);
  EXPECT_VEC_NEAR(x, x_true, 1e-14);
  ASSERT_EQ(SOLVE_solve_3equations(a, b, x), 0);
  EXPECT_VEC_NEAR(x, x_true, 1e-14);
  // The second row is twice the first.
  const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  double keep[3] = {7, 7, 7};
  EXPECT_EQ(SOLVE_lu_solver(3, singular, 1, b, keep), 1);
  EXPECT_EQ(keep[0], 7);
  // Zero right-hand columns are refused even though the matrix is regular.
  EXPECT_EQ(SOLVE_lu_solver(3, a, 0, b, keep), 1);
  EXPECT_EQ(keep[0], 7);
  struct Case {
    double a[4];
    double b[2];
    // 0 is a single solution, 1 a contradiction and 2 dependent equations that agree. With rows
    // (1,2) and (2,4), the right side (1,3) contradicts itself, while (1,2) states one equation
    // twice.
    int result;
    double x[2];
  };
  const std::vector<Case> cases = {
      {{2, 0, 0, 4}, {2, 8}, 0, {1, 2}},
      {{1, 1, 1, -1}, {3, 1}, 0, {2, 1}},
      {{1, 2, 2, 4}, {1, 3}, 1, {0, 0}},
      {{1, 2, 2, 4}, {1, 2}, 2, {0, 0}},
      {{0, 0, 0, 0}, {0, 0}, 2, {0, 0}},
      {{0, 0, 0, 0}, {1, 0}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    double y[2] = {0, 0};
    EXPECT_EQ(h601(c.a, c.b, y), c.result);
    EXPECT_NEAR(y[0], c.x[0], 1e-15);
    EXPECT_NEAR(y[1], c.x[1], 1e-15);
  }
}

TEST(LinearSolvers, SeveralRightHandColumnsAtOnce) {
  // Three points as rows, solved in their three coordinates together; the
  // matrix needs row swaps.
  const double a[16] = {0, 1, 0, 2, 3, 0, 1, 0, 1, 1, 1, 1, 0, 2, 5, 1};
  const double X[12] = {1, 2, 3, -1, 0, 4, 2, -3, 0.5, 0, 1, -2};
  // Must start at zero, because the loop adds into it. Each row holds one equation's three
  // right-hand values, so column k is B[3 * i + k].
  double B[12] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j) B[3 * i + k] += a[4 * i + j] * X[3 * j + k];
  double got[12];
  ASSERT_EQ(SOLVE_lu_solver(4, a, 3, B, got), 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], X[i], 1e-13) << i;
  // In place, and each column alone gives the same column.
  double inplace[12];
  std::copy(B, B + 12, inplace);
  // The right-hand side and the result may be the same array.
  ASSERT_EQ(SOLVE_lu_solver(4, a, 3, inplace, inplace), 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(inplace[i], X[i], 1e-13) << i;
  for (int k = 0; k < 3; ++k) {
    double col[4], x[4];
    for (int i = 0; i < 4; ++i) col[i] = B[3 * i + k];
    ASSERT_EQ(SOLVE_lu_solver(4, a, 1, col, x), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], X[3 * i + k], 1e-13) << k << " " << i;
  }
  // Singular: no column is written.
  const double singular[16] = {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Has room for all three columns, so a partly written result would show as well.
  double keep[12];
  std::fill(keep, keep + 12, 7.0);
  EXPECT_EQ(SOLVE_lu_solver(4, singular, 3, B, keep), 1);
  for (double v : keep) EXPECT_EQ(v, 7.0);
}

}  // namespace

namespace {

// A tensor with moments 1, 2, 5 about axes turned 30 degrees about z (the
// 5-axis along z): moments ascending, axes unit, orthogonal, right-handed
// and along the turned axes.
TEST(InertiaAxes, PrincipalMomentsAndAxesOfATurnedTensor) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double R[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};  // rows: the axes
  // Listed in the order of the rows of R and deliberately not ascending, so the routine has to
  // reorder them.
  const double m[3] = {2, 1, 5};
  double tensor[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      tensor[3 * i + j] = 0;
      // Sums moment times axis times axis over the three axes, which gives a symmetric tensor with
      // the rows of R as eigenvectors.
      for (int k = 0; k < 3; ++k) tensor[3 * i + j] += R[k][i] * m[k] * R[k][j];
    }
  const double cg[3] = {1, 2, 3};
  double centroid[3], moments[3], axes[3][3];
  LSFIT_ask_principle_axes_of_inertia_from_2(cg, tensor, centroid, moments, axes);
  EXPECT_VEC_NEAR(centroid, cg, 0.0);
  EXPECT_NEAR(moments[0], 1, 1e-12);
  EXPECT_NEAR(moments[1], 2, 1e-12);
  EXPECT_NEAR(moments[2], 5, 1e-12);
  // Maps each ascending moment to its row of R: moment 1 belongs to row 1, moment 2 to row 0 and
  // moment 5 to row 2.
  const int along[3] = {1, 0, 2};
  for (int i = 0; i < 3; ++i) {
    const double* a = axes[i];
    const double* r = R[along[i]];
    // An axis may point either way along its line, so only the size of the dot product is
    // compared.
    EXPECT_NEAR(std::fabs(a[0] * r[0] + a[1] * r[1] + a[2] * r[2]), 1.0, 1e-12) << i;
  }
  // The first axis crossed with the second must equal the third, sign included, which is what
  // makes the set right-handed.
  const double cross[3] = {axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1],
                           axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2],
                           axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0]};
  EXPECT_VEC_NEAR(cross, axes[2], 1e-12);
}

}  // namespace
