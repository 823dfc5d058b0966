// Three-point, projection and parallelism helpers; the line where two planes meet.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_axis_calc.h"
#include "datums/datum_vectors.h"
#include "datum_fixtures.h"

namespace {

struct ThreePoints {
  double p0[3], p1[3], p2[3];
  int collinear;
};

TEST(DatumVectors, ThreePointsCollinearity) {
  const ThreePoints cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 0},
      {{1, 2, 3}, {11, 22, 33}, {-9, -18, -27}, 1},   // opposite sides of p0
      {{5, 5, 5}, {5, 5, 5}, {9, 1, 0}, 1},           // p1 on p0
      {{5, 5, 5}, {9, 1, 0}, {5, 5, 5 + 1e-11}, 1},   // p2 within 1e-10 of p0
      {{0, 0, 0}, {100, 0, 0}, {200, 1e-2, 0}, 0},    // off the line by 50 microradians
      {{0, 0, 0}, {100, 0, 0}, {200, 1e-4, 0}, 1},    // within the angle tolerance
  };
  for (const auto& c : cases) EXPECT_EQ(are_three_points_collinear(c.p0, c.p1, c.p2), c.collinear);
}

TEST(DatumVectors, NormalOfThreePointsFollowsTheirOrder) {
  const double a[3] = {0, 0, 7}, b[3] = {250, 0, 7}, c[3] = {0, 0.5, 7};
  double n[3];
  ASSERT_EQ(ask_normal_of_three_points(a, b, c, n), 0);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(n, up, 1e-12);
  ASSERT_EQ(ask_normal_of_three_points(a, c, b, n), 0);
  const double down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(n, down, 1e-12);

  const double on_line[3] = {500, 0, 7};
  EXPECT_NE(ask_normal_of_three_points(a, b, on_line, n), 0);
}

TEST(DatumVectors, Projections) {
  const double base[3] = {1, 2, 3}, dir[3] = {0, 0, 1}, point[3] = {5, 6, 10};
  double foot[3];
  project_point_on_line(base, dir, point, foot);
  const double want_foot[3] = {1, 2, 10};
  EXPECT_VEC_NEAR(foot, want_foot, 1e-12);

  const double d[3] = {0.6, 0.8, 0}, p[3] = {10, 0, 4};
  project_point_on_line(base, d, p, foot);
  // base + ((p - base).d) d with (p - base).d = 9 * 0.6 - 2 * 0.8 = 3.8
  const double want_slanted[3] = {1 + 3.8 * 0.6, 2 + 3.8 * 0.8, 3};
  EXPECT_VEC_NEAR(foot, want_slanted, 1e-12);

  const double v[3] = {3, 4, 5}, n[3] = {0, 0, 1};
  double out[3];
  project_vector_onto_plane(v, n, out);
  const double want_v[3] = {3, 4, 0};
  EXPECT_VEC_NEAR(out, want_v, 1e-12);
}

struct Pair {
  double a[3], b[3];
  int parallel, perpendicular;
};

TEST(DatumVectors, ParallelAndPerpendicularNormals) {
  const Pair cases[] = {
      {{0, 0, 2}, {0, 0, -5}, 1, 0},
      {{1, 0, 0}, {0, 3, 0}, 0, 1},
      {{1, 0, 0}, {1, 1e-5, 0}, 1, 0},   // 1 - cos is 5e-11
      {{1, 0, 0}, {1, 1e-3, 0}, 0, 0},
      {{1, 0, 0}, {1e-8, 1, 0}, 0, 1},
  };
  for (const auto& c : cases) {
    double a[3] = {c.a[0], c.a[1], c.a[2]}, b[3] = {c.b[0], c.b[1], c.b[2]};
    EXPECT_EQ(are_parallel_normals(a, b), c.parallel);
    double a2[3] = {c.a[0], c.a[1], c.a[2]}, b2[3] = {c.b[0], c.b[1], c.b[2]};
    EXPECT_EQ(are_perpendicular_normals(a2, b2), c.perpendicular);
  }
}

TEST(DatumVectors, NormalPredicatesUnitiseTheirArguments) {
  // Callers rely on getting unit vectors back, also when the answer is no.
  double a[3] = {0, 3, 4}, b[3] = {10, 0, 0};
  EXPECT_EQ(are_parallel_normals(a, b), 0);
  const double ua[3] = {0, 0.6, 0.8}, ub[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(a, ua, 1e-12);
  EXPECT_VEC_NEAR(b, ub, 1e-12);
  double c[3] = {0, 0, -7}, d[3] = {0, 0, 0.5};
  EXPECT_EQ(are_perpendicular_normals(c, d), 0);
  EXPECT_EQ(c[2], -1.0);
  EXPECT_EQ(d[2], 1.0);
}

struct TwoPlanes {
  double p[3], n[3], q[3], m[3];
  int version;
  double start[3], dir[3];
};

TEST(DatumVectors, LineOfTwoPlanes) {
  const double r = 1.0 / std::sqrt(2.0);
  const TwoPlanes cases[] = {
      // z = 5 and x = 3: the line runs along +Y through (3, 0, 5).
      {{0, 0, 5}, {0, 0, 1}, {3, 0, 0}, {1, 0, 0}, 16, {3, 0, 5}, {0, 1, 0}},
      {{0, 0, 5}, {0, 0, 1}, {3, 0, 0}, {1, 0, 0}, 3, {3, 0, 5}, {0, 1, 0}},
      // x = 2 and y = 7 (normals not unit): along +Z, met on z = 0.
      {{2, 50, 50}, {4, 0, 0}, {-8, 7, 1}, {0, 0.5, 0}, 16, {2, 7, 0}, {0, 0, 1}},
      // y = 3 and x - z = 5: the direction is equally along X and Z; newer
      // versions cut it with x = 0, older ones with z = 0.
      {{0, 3, 0}, {0, 1, 0}, {5, 0, 0}, {1, 0, -1}, 16, {0, 3, -5}, {-r, 0, -r}},
      {{0, 3, 0}, {0, 1, 0}, {5, 0, 0}, {1, 0, -1}, 15, {5, 3, 0}, {-r, 0, -r}},
  };
  for (const auto& c : cases) {
    double start[3], end[3], dir[3];
    int error = -1;
    calculate_int_2pl_data(1, 4001, 2, 4001, c.p, c.q, c.n, c.m, start, end, dir, c.version, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(start, c.start, 1e-12);
    EXPECT_VEC_NEAR(dir, c.dir, 1e-12);
    const double want_end[3] = {c.start[0] + c.dir[0], c.start[1] + c.dir[1], c.start[2] + c.dir[2]};
    EXPECT_VEC_NEAR(end, want_end, 1e-12);
  }
}

TEST(DatumVectors, LineOfTwoPlanesErrors) {
  const double p[3] = {0, 0, 0}, q[3] = {0, 0, 10}, n[3] = {0, 0, 1}, m[3] = {0, 0, -1};
  double start[3], end[3], dir[3];
  int error = 0;
  calculate_int_2pl_data(1, 4001, 2, 4001, p, q, n, m, start, end, dir, 16, &error);
  EXPECT_EQ(error, 670294);
}

}  // namespace
