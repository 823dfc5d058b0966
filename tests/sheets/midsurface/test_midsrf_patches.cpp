// Hermite patches of evaluated mid surfaces: an exact plane in one patch, a
// half cylinder refined across its round, a box of no width.

#include <gtest/gtest.h>

#include <cmath>

#include "foundry/memory.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/midsrf_patches.h"

namespace midsurface_tests {
namespace {

// Divides a mid surface, given as a callback, into a grid of Hermite patches and checks how many
// are needed and how well they fit. midsrf_h7101 calls the evaluator over a parameter box and
// returns the knots and patches. h7109 turns a patch into control points and e8024 evaluates it.
// The caller's data pointer reaches the evaluators unchanged, here as a call counter.
struct Counted {
  int calls = 0;
};

// Fills the 18 results in threes: the point, the u derivative, the v derivative and the normal,
// with the last six left at zero.
void Plane(void* data, int, double uv[2], double* r) {
  ++static_cast<Counted*>(data)->calls;
  for (int i = 0; i < 18; ++i) r[i] = 0;
  r[0] = uv[0];
  r[1] = uv[1];
  r[2] = 0.02;
  r[3] = 1;
  r[7] = 1;
  r[11] = 1;
}

constexpr double kRadius = 0.0175;

// u is the angle and v the height, so the u derivative has length kRadius and the normal points
// away from the axis.
void HalfCylinder(void* data, int, double uv[2], double* r) {
  ++static_cast<Counted*>(data)->calls;
  for (int i = 0; i < 18; ++i) r[i] = 0;
  const double c = std::cos(uv[0]), s = std::sin(uv[0]);
  r[0] = kRadius * c;
  r[1] = kRadius * s;
  r[2] = uv[1];
  r[3] = -kRadius * s;
  r[4] = kRadius * c;
  r[8] = 1;
  r[9] = c;
  r[10] = s;
}

// Owns the arrays the division returns and frees them, also when an assertion ends the test early.
struct Grid {
  int status = -1, n_u = 0, n_v = 0;
  double *us = nullptr, *vs = nullptr;
  HPATCH* patches = nullptr;
  ~Grid() {
    SM_free(us);
    SM_free(vs);
    SM_free(patches);
  }
};

using HermitePatches = BlockPart;  // a millimetre part: the unit factors the tolerances use

TEST_F(HermitePatches, AnExactPlaneIsOnePatch) {
  Counted counted;
  // The box is read as lowest and highest u, then lowest and highest v.
  const double box[4] = {0, 0.1, 0, 0.06}, tol[2] = {1e-6, 0.01};
  Grid g;
  midsrf_h7101(&counted, Plane, box, tol, &g.status, &g.n_u, &g.us, &g.n_v, &g.vs, &g.patches);
  EXPECT_EQ(g.status, 1);
  EXPECT_EQ(g.n_u, 1);
  EXPECT_EQ(g.n_v, 1);
  ASSERT_NE(g.patches, nullptr);
  EXPECT_DOUBLE_EQ(g.patches[0].corner[3][0], 0.1);
  EXPECT_DOUBLE_EQ(g.patches[0].corner[3][1], 0.06);
  EXPECT_DOUBLE_EQ(g.patches[0].corner[0][3], 0.1) << "the u derivative scaled by the interval";
  double rows[4][4][3];
  h7109(1, 1, &g.patches[0].corner[0][0], rows);
  EXPECT_DOUBLE_EQ(rows[3][3][0], 0.1) << "the far corner is a control point";
  // Control points lie a third of the scaled derivative from the corner, in rows indexed by v,
  // then u.
  EXPECT_NEAR(rows[0][1][0], 0.1 / 3, 1e-15) << "a row runs along u";
  EXPECT_NEAR(rows[1][0][1], 0.06 / 3, 1e-15);
}

TEST_F(HermitePatches, AHalfCylinderIsRefinedAcrossItsRound) {
  Counted counted;
  const double box[4] = {0, 3.14159265358979, 0, 0.05}, tol[2] = {1e-6, 0.01};
  Grid g;
  midsrf_h7101(&counted, HalfCylinder, box, tol, &g.status, &g.n_u, &g.us, &g.n_v, &g.vs, &g.patches);
  ASSERT_EQ(g.status, 1);
  EXPECT_GT(g.n_u, 2);
  EXPECT_EQ(g.n_v, 1) << "straight along v";
  // Every patch follows the surface within the tolerance at its middle.
  for (int i = 0; i < g.n_u; ++i) {
    const double s = 0.5, t = 0.5;
    const int one = 1;
    double out[9];
    e8024(&g.patches[i], &s, &t, &one, out);
    // The knots number one more than the patches, so us[i + 1] exists for the last patch.
    const double u = 0.5 * (g.us[i] + g.us[i + 1]);
    EXPECT_NEAR(std::hypot(out[0], out[1]), kRadius, 1e-6);
    EXPECT_NEAR(std::atan2(out[1], out[0]), u, 1e-3);
  }
}

TEST_F(HermitePatches, ABoxOfNoWidthIsNoDivision) {
  Counted counted;
  const double box[4] = {0.5, 0.5, 0, 0.05}, tol[2] = {1e-6, 0.01};
  Grid g;
  midsrf_h7101(&counted, Plane, box, tol, &g.status, &g.n_u, &g.us, &g.n_v, &g.vs, &g.patches);
  EXPECT_EQ(g.n_u, 1);
  ASSERT_NE(g.patches, nullptr);
  EXPECT_TRUE(std::isfinite(g.patches[0].corner[0][3]));
  // The zero width is replaced by 1e-10, which scales the unit derivative and keeps it finite.
  EXPECT_NEAR(g.patches[0].corner[0][3], 1e-10, 1e-20);
}

}  // namespace
}  // namespace midsurface_tests
