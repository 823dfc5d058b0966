// Plane spanned by two lines.
#include <gtest/gtest.h>

#include "datums/datum_line_planes.h"
#include "docutil/px.h"
#include "ledger/ki.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_types.h"

namespace {

struct TwoLines {
  const char* what;
  unsigned char strict;
  double line1[6], line2[6];
  int result;
  double origin[3], normal[3];
};

TEST(DatumLinePlanes, TwoLines) {
  const TwoLines cases[] = {
      {"same line", 1, {0, 0, 0, 100, 0, 0}, {20, 0, 0, 300, 0, 0}, -1, {}, {}},
      {"shared start", 1, {0, 0, 0, 10, 0, 0}, {0, 0, 0, 0, 10, 0}, 1, {0, 0, 0}, {0, 0, 1}},
      {"end meets start", 1, {0, 0, 0, 10, 0, 0}, {10, 0, 0, 10, 0, 5}, 1, {10, 0, 0}, {0, 1, 0}},
      {"start on line 1", 1, {0, 0, 0, 10, 0, 0}, {5, 0, 0, 5, 7, 0}, 1, {5, 0, 0}, {0, 0, -1}},
      {"end on line 1", 1, {0, 0, 0, 10, 0, 0}, {5, 7, 0, 5, 0, 0}, 1, {5, 0, 0}, {0, 0, -1}},
      {"parallel", 1, {0, 0, 0, 10, 0, 0}, {0, 5, 0, 10, 5, 0}, 1, {0, 0, 0}, {0, 0, 1}},
      {"crossing apart", 1, {0, 0, 0, 10, 0, 0}, {3, -4, 0, 3, 4, 0}, 1, {0, 0, 0}, {0, 0, -1}},
      {"skew", 0, {0, 0, 0, 10, 0, 0}, {0, 5, 3, 0, 6, 3}, 0, {}, {}},
      // The far point is 2e-10 off the plane of line 1 and the near point.
      {"slightly off, strict", 1, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 2e-10}, 0, {}, {}},
      {"slightly off, lenient", 0, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 2e-10}, 1, {0, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 9;
    double origin[3] = {-1, -1, -1}, normal[3] = {-1, -1, -1};
    check_two_lines_dplane(c.strict, c.line1, c.line2, &result, origin, normal);
    ASSERT_EQ(result, c.result);
    if (result != 1) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(origin[i], c.origin[i], 1e-12);
      EXPECT_NEAR(normal[i], c.normal[i], 1e-9);
    }
  }
}

}  // namespace

namespace {

// A kernel failure while the curve data are read is reported; the check goes
// on with what it has instead of raising.
TEST(DatumLinePlanes, KernelFailureOfTheCurveIsReported) {
  const double e0[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, point[3] = {5, 5, 0}, direction[3] = {0, 1, 0};
  // The curve tag names no entity: the kernel returns 68, or raises 820068
  // under the host's handler; either way the failure is reported.
  for (bool handler : {false, true}) {
    SCOPED_TRACE(handler ? "host handler" : "no handler");
    if (handler) KI_install_error_handler();
    PX_TEST_reset();
    double origin[3], normal[3];
    int failure = 0;
    EXPECT_NO_THROW(check_curve_line_dplane(0, 1, VX_CLASS_circle, e0, e1, point, direction, origin, normal, &failure));
    ASSERT_FALSE(PX_TEST_ask_reported_errors().empty());
    for (int code : PX_TEST_ask_reported_errors()) EXPECT_EQ(code, VX_ERROR_not_an_entity);
  }
  VXP_set_error_handler(nullptr);
}

}  // namespace
