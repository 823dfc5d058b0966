// The shared core: vector operations, the orientation layout, the dense
// solvers and the knot span search.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

namespace {

using namespace Vorn::Math;

TEST(VectorCore, OutputsMayBeInputs) {
  double a[3] = {1.0, 2.0, 3.0};
  const double b[3] = {-2.0, 0.5, 4.0};
  double want[3];
  cross(a, b, want);
  cross(a, b, a);
  EXPECT_VEC_NEAR(a, want, 0.0) << "cross into a";
  double c[3] = {1.0, 2.0, 3.0};
  add_scaled(c, 2.0, c, c);
  const double tripled[3] = {3.0, 6.0, 9.0};
  EXPECT_VEC_NEAR(c, tripled, 0.0) << "a + 2 a into a";
}

TEST(VectorCore, CrossIsPerpendicularAndRightHanded) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  double xy[3];
  cross(x, y, xy);
  EXPECT_VEC_NEAR(xy, z, 0.0);
  const double a[3] = {0.3, -1.7, 2.2}, b[3] = {4.1, 0.2, -0.9};
  double n[3];
  cross(a, b, n);
  EXPECT_NEAR(dot(n, a), 0.0, 1e-14);
  EXPECT_NEAR(dot(n, b), 0.0, 1e-14);
  // |a x b|^2 = |a|^2 |b|^2 - (a . b)^2
  EXPECT_NEAR(dot(n, n), dot(a, a) * dot(b, b) - dot(a, b) * dot(a, b), 1e-12);
}

// Unit copies: the tolerance is strict, a short or non-finite vector leaves
// the output as it was, and the result matches VEC3_unitize bit for bit.
TEST(VectorCore, UnitHonoursTheToleranceAndLeavesTheOutputOnFailure) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    double v[3];
    double tol;
    bool ok;
  };
  const Case cases[] = {
      {{3.0, 4.0, 0.0}, 0.0, true},   {{3.0, 4.0, 0.0}, 5.0, false}, {{3.0, 4.0, 0.0}, 4.999, true},
      {{0.0, 0.0, 0.0}, 0.0, false},  {{1e-12, 0, 0}, 1e-10, false}, {{inf, 0.0, 0.0}, 0.0, false},
      {{nan, 1.0, 0.0}, 0.0, false},  {{0.0, 0.0, 1.0}, 0.5, true},  {{0.0, 0.0, 1.0}, 1.0, false},
  };
  for (const Case& c : cases) {
    double out[3] = {7.0, 8.0, 9.0};
    EXPECT_EQ(unit(c.v, c.tol, out), c.ok) << c.v[0] << " " << c.v[1] << " tol " << c.tol;
    if (!c.ok) {
      const double kept[3] = {7.0, 8.0, 9.0};
      EXPECT_VEC_NEAR(out, kept, 0.0) << "untouched";
      continue;
    }
    EXPECT_NEAR(length(out), 1.0, 1e-15);
    double c_form[3];
    ASSERT_EQ(VEC3_unitize(c.v, c.tol, nullptr, c_form), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c_form[i]);
  }
}

TEST(VectorCore, PointsAndVectorsFollowTheArrayForms) {
  const Point3 p{1.0, -2.0, 0.5}, q{4.0, 2.0, 0.5};
  const Vector3 d = q - p;
  EXPECT_EQ(d.x, 3.0);
  EXPECT_EQ(d.y, 4.0);
  EXPECT_EQ(distance(p, q), 5.0);
  EXPECT_EQ(length(d), 5.0);
  const Point3 back = p + d;
  EXPECT_EQ(distance(back, q), 0.0);
  const Vector3 e{0.0, 0.0, 2.0};
  const Vector3 n = cross(d, e);
  double na[3];
  cross(xyz(d), xyz(e), na);
  EXPECT_VEC_NEAR(xyz(n), na, 0.0);
  EXPECT_EQ(dot(d, n), 0.0);
  Vector3 u = 2.0 * d;
  ASSERT_TRUE(unit(u, 1e-10, &u));
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
}

// The orientation's maps against the C routines and each other.
TEST(OrientationLayout, AppliesRowsAndTheirTranspose) {
  double m[9];
  const double x[3] = {1.0, 1.0, 0.0}, y[3] = {-1.0, 2.0, 0.5};
  MTX3_init(x, y, m);
  const Orientation o = Orientation::of(m);
  ASSERT_TRUE(o.is_orthonormal());
  const double v[3] = {0.3, -2.0, 5.0};
  double local[3], want[3];
  o.apply(v, local);
  h100(v, m, want);
  EXPECT_VEC_NEAR(local, want, 0.0) << "apply is h100";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(local[i], dot(o.row(i), v), 1e-15);
  double world[3];
  o.apply_transpose(local, world);
  EXPECT_VEC_NEAR(world, v, 1e-14) << "the transpose undoes it";
  // In place, and the transposed layout applies the transpose.
  double w[3] = {local[0], local[1], local[2]};
  o.transposed().apply(w, w);
  EXPECT_VEC_NEAR(w, world, 1e-15) << "transposed().apply";
  double raw[9];
  o.store(raw);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(raw[i], m[i]);
}

TEST(OrientationLayout, OrthonormalWithinTheTolerance) {
  Orientation o = Orientation::identity();
  EXPECT_TRUE(o.is_orthonormal());
  o.m[1] = 1e-8;  // rows X and Y off perpendicular by 1e-8
  EXPECT_FALSE(o.is_orthonormal());
  EXPECT_TRUE(o.is_orthonormal(1e-7));
  EXPECT_EQ(MTX3_is_ortho_normal(o.m), o.is_orthonormal());
  Orientation scaled = Orientation::identity();
  scaled.m[8] = 2.0;
  EXPECT_FALSE(scaled.is_orthonormal(0.5));
}

// A random well-conditioned system with several right-hand columns.
std::vector<double> random_matrix(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (double& e : a) e = u(g);
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i) * n + i] += 0.5;  // keep it away from singular
  return a;
}

std::vector<double> multiply(int n, const std::vector<double>& a, int m, const std::vector<double>& x) {
  std::vector<double> b(static_cast<size_t>(n) * m, 0.0);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < m; ++c) b[i * m + c] += a[i * n + k] * x[k * m + c];
  return b;
}

TEST(DenseSolver, SolvesInvertsAndTakesTheDeterminant) {
  for (int n : {1, 2, 3, 7, 40, 90}) {
    const std::vector<double> a = random_matrix(n, 17u + n);
    const int m = 3;
    std::vector<double> x(static_cast<size_t>(n) * m);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(1.0 + i);
    std::vector<double> b = multiply(n, a, m, x);
    std::vector<double> lu = a;
    ASSERT_TRUE(lu_solve_system(n, lu.data(), m, b.data(), PivotTolerance{1e-14, 0.0})) << n;
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(b[i], x[i], 1e-10) << "n " << n << " entry " << i;

    std::vector<int> piv(n);
    lu = a;
    ASSERT_TRUE(lu_factor(n, lu.data(), piv.data(), PivotTolerance{}));
    std::vector<double> inv(static_cast<size_t>(n) * n);
    lu_inverse(n, lu.data(), piv.data(), inv.data());
    const std::vector<double> id = multiply(n, a, n, inv);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(id[i * n + j], i == j ? 1.0 : 0.0, 1e-10) << n;
  }
  // Row exchanges change the sign: det [[0 1 0] [1 0 0] [0 0 2]] = -2.
  double p[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};
  int piv[3];
  ASSERT_TRUE(lu_factor(3, p, piv, PivotTolerance{}));
  EXPECT_DOUBLE_EQ(lu_determinant(3, p, piv), -2.0);
}

// Singular is relative to the matrix's size: a tiny matrix is regular, a
// rank-deficient one is not, and the absolute floor works on its own.
TEST(DenseSolver, SingularIsJudgedRelativeToTheMatrix) {
  struct Case {
    double a[4];
    PivotTolerance tol;
    bool regular;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{1e-200, 0.0, 0.0, 1e-200}, {1e-14, 0.0}, true},
      {{1.0, 2.0, 2.0, 4.0}, {1e-14, 0.0}, false},
      {{1.0, 2.0, 2.0, 4.0 + 1e-15}, {1e-14, 0.0}, false},
      {{1.0, 2.0, 2.0, 4.0 + 1e-12}, {1e-14, 0.0}, true},
      {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0}, false},
      {{1e-13, 0.0, 0.0, 1e-13}, {0.0, 1e-12}, false},
      {{1.0, 0.0, 0.0, inf}, {0.0, 0.0}, false},
  };
  for (const Case& c : cases) {
    double a[4] = {c.a[0], c.a[1], c.a[2], c.a[3]};
    double b[2] = {1.0, 1.0};
    EXPECT_EQ(lu_solve_system(2, a, 1, b, c.tol), c.regular) << c.a[0] << " " << c.a[3];
  }
}

// A banded symmetric positive definite system: the banded factor solves it
// as the dense LU does, and an indefinite matrix is refused.
TEST(DenseSolver, BandedCholeskyMatchesLu) {
  const int n = 12, band = 2;
  std::vector<double> a(n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    a[i * n + i] = 6.0 + i;
    if (i + 1 < n) a[i * n + i + 1] = a[(i + 1) * n + i] = -1.5;
    if (i + 2 < n) a[i * n + i + 2] = a[(i + 2) * n + i] = 0.25;
  }
  std::vector<double> b(n);
  for (int i = 0; i < n; ++i) b[i] = std::cos(0.3 * i);
  for (int used_band : {band, n - 1}) {
    std::vector<double> l = a, x = b;
    ASSERT_TRUE(cholesky_factor(n, l.data(), used_band, 1e-300));
    cholesky_solve(n, l.data(), used_band, x.data());
    std::vector<double> lu = a, y = b;
    ASSERT_TRUE(lu_solve_system(n, lu.data(), 1, y.data(), PivotTolerance{}));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], y[i], 1e-13) << "band " << used_band << " row " << i;
  }
  double indefinite[4] = {1.0, 2.0, 2.0, 1.0};
  EXPECT_FALSE(cholesky_factor(2, indefinite, 1, 1e-300));
}

// Spans of a cubic with a double interior knot: interior parameters, knots
// from either side, and parameters at and beyond the ends.
TEST(KnotSpans, FindsTheSpanFromEitherSide) {
  const int order = 4, n_poles = 7;
  const double knots[] = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
  struct Case {
    double t;
    int right;  // knots[i] <= t < knots[i + 1]
    int left;   // knots[i] < t <= knots[i + 1]
  };
  const Case cases[] = {
      {-1.0, 3, 3}, {0.0, 3, 3}, {0.5, 3, 3}, {1.0, 4, 3}, {1.5, 4, 4},
      {2.0, 6, 4},  {2.5, 6, 6}, {3.0, 6, 6}, {4.0, 6, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NUM_bspline_find_span(n_poles, order, knots, c.t, false), c.right) << "t " << c.t;
    EXPECT_EQ(NUM_bspline_find_span(n_poles, order, knots, c.t, true), c.left) << "t " << c.t << " from the left";
  }
  // The basis of every span found is a partition of unity at t.
  for (double t = 0.0; t <= 3.0; t += 0.125) {
    const int span = NUM_bspline_find_span(n_poles, order, knots, t, false);
    double ders[order];
    NUM_bspline_basis_derivs(span, t, order, knots, 0, ders);
    double sum = 0.0;
    for (double d : ders) sum += d;
    EXPECT_NEAR(sum, 1.0, 1e-14) << "t " << t;
  }
}

}  // namespace
