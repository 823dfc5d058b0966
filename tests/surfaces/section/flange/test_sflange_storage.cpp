// B-curves stored as arrays and read back (plain, with one common weight,
// rational; arrays that do not agree), and the bodies of a list of faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve.h"
#include "surfaces/section/flange/sflange_storage.h"

namespace {

// Builds a small quadratic B-curve, stores it as an integer header plus one array of doubles (mode
// 0), rebuilds it (mode 1) and compares the two by evaluated points. The same header and array
// serve both directions, so each row stores before it reads back. A separate test reduces a face
// list to its distinct bodies.
class SflangeStorage : public fixtures::MillimetrePart {};

// Poles are homogeneous: each point is multiplied by its weight, so equal weights leave the
// curve's shape unchanged. Nothing here frees the two arrays once they are passed on.
BCURVE_DATA* Quadratic(const double weights[3]) {
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(12 * sizeof(double)));
  const double k[6] = {0, 0, 0, 1, 1, 1}, p[9] = {0, 0, 0, 10, 10, 0, 20, 0, 5};
  std::copy(k, k + 6, knots);
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = p[3 * i + c] * weights[i];
    poles[4 * i + 3] = weights[i];
  }
  return BCEV_from_nurb(3, 3, knots, poles);
}

TEST_F(SflangeStorage, CurvesThereAndBack) {
  const struct {
    const char* what;
    double weights[3];
    // Six knots plus three poles, of three coordinates when plain or four with the weight.
    int plain, doubles;
  } rows[] = {
      {"weights 1", {1, 1, 1}, 1, 6 + 9},
      {"all weights 2: stored plain", {2, 2, 2}, 1, 6 + 9},
      {"rational", {1, 0.5, 1}, 0, 6 + 12},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BCURVE_DATA* bc = Quadratic(row.weights);
    ASSERT_NE(bc, nullptr);
    double before[4][3];
    for (int i = 0; i < 4; ++i) ASSERT_EQ(BCEV_evaluate(bc, 0, i / 3.0, before[i]), 0);
    int ints[5] = {-1, -1, -1, -1, -1};
    double* doubles = nullptr;
    SFLANGE_convert_bc_2_data(0, &bc, ints, &doubles);
    ASSERT_NE(doubles, nullptr);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[1], 3);
    EXPECT_EQ(ints[3], row.plain);
    EXPECT_EQ(ints[4], row.doubles);
    if (row.plain) {
      // Index 9 skips six knots and the first pole's three coordinates; with weights of 2 the
      // homogeneous 20 must come back as 10.
      EXPECT_DOUBLE_EQ(doubles[6 + 3], 10) << "the second pole divided by its weight";
    }
    BCURVE_DATA* back = nullptr;
    SFLANGE_convert_bc_2_data(1, &back, ints, &doubles);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 4; ++i) {
      double p[3];
      ASSERT_EQ(BCEV_evaluate(back, 0, i / 3.0, p), 0);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], before[i][c], 1e-12);
    }
    ints[4] += 1;
    // Starts non-null so that the null result must have been written by the call; bc still holds
    // the curve for freeing.
    BCURVE_DATA* refused = bc;
    SFLANGE_convert_bc_2_data(1, &refused, ints, &doubles);
    EXPECT_EQ(refused, nullptr) << "a count that does not agree";
    ev0952(back);
    ev0952(bc);
    SM_free(doubles);
  }
  int ints[5] = {9, 9, 9, 9, 9};
  // Junk values show that a null curve resets the outputs.
  double* doubles = reinterpret_cast<double*>(1);
  BCURVE_DATA* none = nullptr;
  SFLANGE_convert_bc_2_data(0, &none, ints, &doubles);
  EXPECT_EQ(doubles, nullptr);
  EXPECT_EQ(ints[0] + ints[4], 0);
}

TEST_F(SflangeStorage, BodiesOfFaces) {
  const fixtures::KernelBody a = fixtures::make_block(10, 10, 10), b = fixtures::make_block(5, 5, 5);
  // The third face repeats the first one's body and the 0 has none, so two bodies remain, in order
  // of first appearance.
  const int faces[4] = {a.face("top"), b.face("top"), a.face("front"), 0};
  int* bodies = nullptr;
  int n = 0;
  SFLANGE_bodies_of_faces(faces, 4, &bodies, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(bodies[0], a.body);
  EXPECT_EQ(bodies[1], b.body);
  SM_free(bodies);
  SFLANGE_bodies_of_faces(faces + 3, 1, &bodies, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(bodies, nullptr);
}

}  // namespace
