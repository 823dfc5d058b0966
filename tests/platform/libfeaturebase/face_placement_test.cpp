// Alignment of face coordinate systems to a reference direction.

#include <gtest/gtest.h>

#include "featurebase/face_placement.h"
#include "featurebase/feature_record.h"

namespace {

TEST(AlignCsys, XFollowsTheReferenceDirectionInThePlane) {
  struct Case {
    const char* name;
    double refDir[3];
    double x[3], y[3];
    int error;
  } cases[] = {
      // Tilted out of the plane: only its in-plane part counts.
      {"in-plane part", {0, 2, 5}, {0, 1, 0}, {-1, 0, 0}, 0},
      {"opposite", {-3, 0, 0}, {-1, 0, 0}, {0, -1, 0}, 0},
      {"none keeps the system", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0},
      {"along the normal", {0, 0, 4}, {1, 0, 0}, {0, 1, 0}, FEATBASE_ERR_bad_argument},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the same frame, world axes with origin (7, 8, 9),
    // because align_csys writes its answer into the array it is given.
    double csys[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9};
    int error = -1;
    align_csys(nullptr, nullptr, c.refDir, csys, &error);
    EXPECT_EQ(error, c.error) << c.name;
    // Reference (0, 2, 5) loses its z part, so x becomes (0, 1, 0); y is then z cross x = (-1, 0,
    // 0), which keeps the frame right-handed.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(csys[i], c.x[i], 1e-12) << c.name;
      EXPECT_NEAR(csys[3 + i], c.y[i], 1e-12) << c.name;
      EXPECT_EQ(csys[6 + i], i == 2 ? 1.0 : 0.0) << c.name;
      EXPECT_EQ(csys[9 + i], 7.0 + i) << c.name;
    }
  }
}

}  // namespace
