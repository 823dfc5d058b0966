#pragma once
// A fresh millimetre work part per test, no display, and helpers to read
// rectangles and segments.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/es.h"
#include "document/part.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/teardown_check.h"
#include "fixtures/vector_checks.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"

namespace sizingtest {

inline const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

using fixtures::distance;

// Midpoint of the rectangle's diagonal c0 c2.
inline void Centre(const double c[12], double m[3]) {
  for (int i = 0; i < 3; ++i) m[i] = 0.5 * (c[i] + c[6 + i]);
}

// The rectangle has sides along_x (c0 to c1) and along_y (c0 to c3) and its
// centre at centre, each within tol.
inline void ExpectRectangle(const double c[12], double along_x, double along_y, const double centre[3],
                            double tol = 1e-9) {
  EXPECT_NEAR(distance(c, c + 3), along_x, tol);
  EXPECT_NEAR(distance(c, c + 9), along_y, tol);
  double m[3];
  Centre(c, m);
  EXPECT_VEC_NEAR(m, centre, tol);
}

inline void Corners(tag_t plane, double c[12]) { ASSERT_EQ(DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9), 0); }

// Rectangle of sides w (along X) and h (along Y) centred on the point in the
// plane of the identity frame.
inline void SetRectangle(tag_t plane, const double centre[3], double w, double h) {
  const double c0[3] = {centre[0] - w / 2, centre[1] - h / 2, centre[2]};
  const double c1[3] = {centre[0] + w / 2, centre[1] - h / 2, centre[2]};
  const double c2[3] = {centre[0] + w / 2, centre[1] + h / 2, centre[2]};
  const double c3[3] = {centre[0] - w / 2, centre[1] + h / 2, centre[2]};
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
}

class SizingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    KI_install_error_handler();  // as the host does at start-up
    DISP_TEST_reset();
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    const std::string name = "sizing_" + std::to_string(++serial);
    ASSERT_EQ(PART_create(name.c_str(), 0, &part_), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part_), 0);
    check_.watch_writes();
  }
  void TearDown() override {
    DISP_TEST_reset();
    fixtures::delete_kernel_bodies(first_body_);
    check_.expect_back();
  }

  // A block of the work part (sizes in mm, kernel in metres).
  tag_t AddBlock(double x, double y, double z, const fixtures::Placement& at = {}) {
    fixtures::KernelBody b = fixtures::make_block(x, y, z, fixtures::kMillimetre, at);
    tag_t entity = NULL_TAG;
    EXPECT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(b.body), 0, &entity), 0);
    return entity;
  }
  // A display whose active and work view have the given clipping rectangle
  // (xmin, xmax, ymin, ymax) and screen scale.
  void SetView(double lo, double hi, double scale = 1.0) {
    DISP_TEST_set_display(true);
    const double clip[4] = {lo, hi, lo, hi};
    DISP_TEST_set_view(view_, clip, scale);
    DISP_TEST_set_active_view(view_);
    DISP_TEST_set_work_view(view_);
  }

  fixtures::TearDownCheck check_;
  size_t first_body_ = fixtures::kernel_bodies_made();
  tag_t part_ = NULL_TAG;
  tag_t view_ = 9001;
};

}  // namespace sizingtest
