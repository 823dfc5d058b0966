// A B-curve fitted to the points of a callback: within the distance at and
// between the samples, along the end tangents asked for, light where an
// approximation serves, and the callback's failure passed on.

#include <gtest/gtest.h>

#include <cmath>

#include "reckon/bcurve.h"
#include "shapes/bcurve_fit.h"

namespace {

// The curve (radius cos t, radius sin t, rise t); rise 0 makes it a circle. The call count lives
// in the record, so one Helix used for several fits keeps counting.
struct Helix {
  double radius, rise;  // rise a radian
  int fail_at = -1;     // the call that answers a code, -1 none
  int calls = 0;
};

// Gives equally spaced points with both ends included: range 0 to 1 and number 5 give t = 0, 0.25,
// 0.5, 0.75, 1. The last one takes range[1] itself, which avoids rounding at the end and a
// division by zero when number is 1. A failure is both stored in status and returned.
int HelixPoints(void* record, const double range[2], int number, int, double* points, double*, int* status) {
  auto* h = static_cast<Helix*>(record);
  *status = h->calls++ == h->fail_at ? 77 : 0;
  if (*status) return *status;
  for (int i = 0; i < number; ++i) {
    const double t = i == number - 1 ? range[1] : range[0] + (range[1] - range[0]) * i / (number - 1);
    points[3 * i] = h->radius * std::cos(t);
    points[3 * i + 1] = h->radius * std::sin(t);
    points[3 * i + 2] = h->rise * t;
  }
  return 0;
}

// The vector must not be zero, as its length is the divisor.
void Unit(double x, double y, double z, double out[3]) {
  const double l = std::sqrt(x * x + y * y + z * z);
  out[0] = x / l, out[1] = y / l, out[2] = z / l;
}

TEST(BcurveFit, FromACallbackWithItsEndTangents) {
  struct Case {
    const char* what;
    double radius, rise, t1;
    int most_poles;
  } const cases[] = {
      {"a quarter circle", 10, 0, M_PI / 2, 40},
      {"two turns of a helix", 10, 1, 4 * M_PI, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Helix h{c.radius, c.rise};
    const double window[2] = {0, c.t1};
    double t0[3], t1[3];
    // The end tangents are the derivative (-r sin t, r cos t, rise) at each end; at t = 0 that is
    // (0, r, rise).
    Unit(0, c.radius, c.rise, t0);
    Unit(-c.radius * std::sin(c.t1), c.radius * std::cos(c.t1), c.rise, t1);
    int status = -1;
    BCURVE_DATA* fit = BCURVE_fit_from_curve(&h, HelixPoints, window, 1e-4, 1e-3, t0, t1, 4097, &status);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_LE(fit->num_poles, c.most_poles);
    for (int i = 0; i <= 200; ++i) {
      const double t = c.t1 * i / 200;
      // Room for the point in p[0..2] and the first derivative in p[3..5].
      double p[6];
      ASSERT_EQ(BCEV_evaluate(fit, 1, t, p), 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), c.radius, 1e-4) << t;
      // Height is compared at the same t, so the helix must keep the callback's parameter and not
      // just its shape.
      EXPECT_NEAR(p[2], c.rise * t, 1e-4) << t;
      if (i == 0 || i == 200) {
        const double* want = i == 0 ? t0 : t1;
        const double len = std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]);
        // The wanted tangent has unit length, so dividing by len alone gives the cosine of the
        // angle; above cos(1e-3) means within 0.001 radian and not reversed.
        EXPECT_GT((p[3] * want[0] + p[4] * want[1] + p[5] * want[2]) / len, std::cos(1e-3));
      }
    }
    ev0952(fit);
  }
}

TEST(BcurveFit, FailuresComeBackAsStatus) {
  // The third value is fail_at: 0 makes the very first call answer 77, which must come back
  // unchanged as the status.
  Helix failing{10, 0, 0};
  const double window[2] = {0, 1}, empty[2] = {1, 1};
  int status = 0;
  EXPECT_EQ(BCURVE_fit_from_curve(&failing, HelixPoints, window, 1e-4, 1e-3, nullptr, nullptr, 4097, &status),
            nullptr);
  EXPECT_EQ(status, 77);
  Helix h{10, 0};
  EXPECT_EQ(BCURVE_fit_from_curve(&h, HelixPoints, empty, 1e-4, 1e-3, nullptr, nullptr, 4097, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BCURVE_fit_from_curve(&h, nullptr, window, 1e-4, 1e-3, nullptr, nullptr, 4097, &status), nullptr);
  EXPECT_EQ(status, 1);
  // Too few points allowed for the tolerance: no fit.
  EXPECT_EQ(BCURVE_fit_from_curve(&h, HelixPoints, window, 1e-12, 1e-3, nullptr, nullptr, 9, &status), nullptr);
  EXPECT_EQ(status, 1);
}

}  // namespace
