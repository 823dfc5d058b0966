// The quilt's tolerance checks: distances positive, angles and the limit
// not negative, angles at most 90 degrees.

#include <gtest/gtest.h>

#include "sheets/shaping/quilt.h"

namespace {

TEST(QuiltTolerances, Table) {
  struct Row {
    double tols[5];
    int status;
  } rows[] = {
      {{0.01, 0.5, 0.02, 0.5, 10}, 0},  {{0.0, 0.5, 0.02, 0.5, 10}, 1},   {{0.01, -0.1, 0.02, 0.5, 10}, 1},
      {{0.01, 0.5, 0.0, 0.5, 10}, 1},   {{0.01, 0.5, 0.02, -1, 10}, 1},   {{0.01, 0.5, 0.02, 0.5, -1}, 1},
      {{0.01, 91, 0.02, 0.5, 10}, 2},   {{0.01, 0.5, 0.02, 90.5, 10}, 2}, {{0.01, 90, 0.02, 90, 0}, 0},
      // A bad distance is told before a wide angle.
      {{0.0, 91, 0.02, 0.5, 10}, 1},
  };
  for (const Row& r : rows) {
    int status = -1;
    QUILT_verify_tolerances(r.tols, &status);
    EXPECT_EQ(status, r.status) << r.tols[0] << " " << r.tols[1] << " " << r.tols[2] << " " << r.tols[3] << " "
                                << r.tols[4];
  }
}

}  // namespace
