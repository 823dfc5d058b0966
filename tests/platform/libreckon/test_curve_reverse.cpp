// Reversed curve records: each kind run the other way traces the same
// points (lines, arcs and B-curves over the same range, conics over the
// negated one), and a kernel curve has no reversal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/curve_reverse.h"

namespace {

// Reverses the curve and compares both at nine parameters, ends included. The reversed record is
// freed here, and the curve stays with the caller.
void ExpectReversed(const OZ_CURVE_struct_s* curve, bool same_range) {
  OZ_CURVE_struct_s* r = ev_rev_dir(curve);
  ASSERT_NE(r, nullptr);
  double a[2], b[2];
  ASSERT_EQ(evcrvp(curve, a), 0);
  ASSERT_EQ(evcrvp(r, b), 0);
  if (same_range) {
    EXPECT_NEAR(b[0], a[0], 1e-12);
    EXPECT_NEAR(b[1], a[1], 1e-12);
  } else {
    EXPECT_NEAR(b[0], -a[1], 1e-12);
    EXPECT_NEAR(b[1], -a[0], 1e-12);
  }
  for (int k = 0; k <= 8; ++k) {
    const double t = b[0] + (b[1] - b[0]) * k / 8;
    // Over the same range 0.3 to 2.0, t = 0.3 reads the original at 2.0. Over a negated range, 0.2
    // to 2.5 becomes -2.5 to -0.2, and t = -2.5 reads it at 2.5.
    const double s = same_range ? a[0] + a[1] - t : -t;
    double p[6], q[6];
    ASSERT_EQ(evcrve(r, 1, t, p), 0);
    ASSERT_EQ(evcrve(curve, 1, s, q), 0);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(p[c], q[c], 1e-9) << "point at " << t;
      // Both parameter maps have slope -1, so the derivative changes sign but keeps its length.
      EXPECT_NEAR(p[3 + c], -q[3 + c], 1e-9) << "derivative at " << t;
    }
  }
  evcrvf(r);
}

TEST(CurveReverse, EveryKindTracesTheSamePoints) {
  const double s[3] = {1, 2, 3}, e[3] = {4, -2, 5};
  OZ_CURVE_struct_s* line = EVC_create_line(s, e);
  ExpectReversed(line, true);
  evcrvf(line);

  const double centre[3] = {1, 2, 3}, x[3] = {0.6, 0.8, 0}, y[3] = {-0.8, 0.6, 0};
  OZ_CURVE_struct_s* arc = EVC_create_arc(centre, x, y, 2.0, 0.3, 2.0);
  ExpectReversed(arc, true);
  evcrvf(arc);

  // No range is symmetric about zero, so an unnegated range would be noticed: the parabola's -1 to
  // 2 must become -2 to 1.
  const struct {
    int kind;
    double size1, size2, t0, t1;
  } conics[] = {{EVC_CONIC_ELLIPSE, 3, 1, 0.2, 2.5}, {EVC_CONIC_PARABOLA, 1.5, 0, -1, 2}, {EVC_CONIC_HYPERBOLA, 2, 1, -0.5, 1}};
  for (const auto& c : conics) {
    SCOPED_TRACE(c.kind);
    OZ_CURVE_struct_s* conic = EVC_create_conic(c.kind, centre, x, y, c.size1, c.size2, c.t0, c.t1);
    ASSERT_NE(conic, nullptr);
    ExpectReversed(conic, false);
    evcrvf(conic);
  }

  // The knots run from 0 to 2, so the reversed parameter is 2 - t; a reversal that assumed a unit
  // range would fail.
  const double k[8] = {0, 0, 0, 0, 2, 2, 2, 2}, poles[16] = {0, 0, 0, 1, 1, 2, 0, 1, 3, -1, 1, 1, 4, 0, 2, 1};
  // The arrays pass through the B-curve data into the record, and evcrvf on the record is their
  // only release.
  auto* kk = static_cast<double*>(SM_alloc(sizeof k));
  auto* pp = static_cast<double*>(SM_alloc(sizeof poles));
  std::memcpy(kk, k, sizeof k);
  std::memcpy(pp, poles, sizeof poles);
  OZ_CURVE_struct_s* bcurve = EVC_create_bcurve(BCEV_from_nurb(4, 4, kk, pp));
  ASSERT_NE(bcurve, nullptr);
  ExpectReversed(bcurve, true);
  evcrvf(bcurve);

  OZ_CURVE_struct_s* kernel = EVC_create_kernel_curve(1, 0.0, 1.0, 0);
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(ev_rev_dir(kernel), nullptr);
  evcrvf(kernel);
  EXPECT_EQ(ev_rev_dir(nullptr), nullptr);
}

}  // namespace
