#pragma once
// Shared checks of the geometry-library tests.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/vector_checks.h"
#include "ledger/undo.h"

namespace shapestest {

// Rows unit, mutually perpendicular and right-handed (Z = X x Y).
inline void ExpectOrthonormalFrame(const double* m, double tol = 1e-12) {
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) {
      const double d = m[3 * r] * m[3 * s] + m[3 * r + 1] * m[3 * s + 1] + m[3 * r + 2] * m[3 * s + 2];
      EXPECT_NEAR(d, r == s ? 1.0 : 0.0, tol) << "rows " << r << "," << s;
    }
  const double z[3] = {m[1] * m[5] - m[2] * m[4], m[2] * m[3] - m[0] * m[5], m[0] * m[4] - m[1] * m[3]};
  EXPECT_VEC_NEAR(z, m + 6, tol);
}

// An undo mark set on construction and dropped at the end of the scope.
struct Mark {
  UNDO_WB_mark_t id = 0;
  Mark() {
    int error = -1;
    id = UNDO_WB_set_mark(UNDO_WB_invisible, "shapes test", &error);
    EXPECT_EQ(error, 0);
    EXPECT_NE(id, 0);
  }
  int Undo() const { return UNDO_WB_undo_to_mark(id, "shapes test"); }
  ~Mark() {
    if (UNDO_WB_ask_mark_exist(id)) UNDO_WB_delete_mark(id, "shapes test");
  }
};

}  // namespace shapestest
