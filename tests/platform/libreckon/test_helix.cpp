// The helix builder: the closed form within the tolerance, both hands, a
// radius law, the refusals by their numbers and the rebuild of a given
// kernel curve under its tag.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/helix.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"

namespace {

struct HelixLaw {
  static int reg(void*) { return 7; }
  // r(s) = 1 + s, scaled by the builder's radii (0, 1).
  static int value(int, double s, double* v) {
    *v = 3.0 + 2.0 * s;
    return 0;
  }
  static void release(int) { ++released; }
  static inline int released = 0;
};

// The curve against base + r (cos t X + h sin t Y) + n p s Z.
void ExpectClosedForm(tag_t curve, double r0, double r1, double n, double p, double h, double tol) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  ASSERT_NE(c, nullptr);
  double lim[2];
  ASSERT_EQ(evcrvp(c, lim), 0);
  EXPECT_NEAR(lim[0], 0.0, 1e-12);
  EXPECT_NEAR(lim[1], 1.0, 1e-12);
  for (int i = 0; i <= 50; ++i) {
    const double s = i / 50.0, t = 2 * kPi * n * s, r = r0 + (r1 - r0) * s;
    double got[3];
    ASSERT_EQ(evcrve(c, 0, s, got), 0);
    const double want[3] = {1 + r * std::cos(t), 2 + h * r * std::sin(t), 3 + n * p * s};
    const double d[3] = {got[0] - want[0], got[1] - want[1], got[2] - want[2]};
    EXPECT_LT(len3(d), tol) << "s = " << s;
  }
  evcrvf(c);
}

TEST(Helix, ClosedFormHandsLawAndRebuild) {
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  const double base[3] = {1, 2, 3}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double tolerances[2] = {1e-4, 0}, radii[3] = {5, 5, 0};
  const double turns = 2.5, pitch = 4;
  for (int direction : {0, 1}) {
    tag_t curve = 0;
    int error = -1;
    bc_helix(base, frame, &turns, &pitch, nullptr, radii, tolerances, &direction, &curve, &error);
    ASSERT_EQ(error, 0);
    ExpectClosedForm(curve, 5, 5, turns, pitch, direction == 1 ? -1 : 1, 1e-4);
    EVM_free_wb_curve(&curve);
  }

  // A tapered radius from 5 to 8, rebuilt into the same curve with a law.
  const double taper[3] = {5, 8, 0};
  const int right = 0;
  tag_t curve = 0;
  int error = -1;
  bc_helix(base, frame, &turns, &pitch, nullptr, taper, tolerances, &right, &curve, &error);
  ASSERT_EQ(error, 0);
  ExpectClosedForm(curve, 5, 8, turns, pitch, 1, 1e-4);
  const tag_t kept = curve;
  const EVC_law_services_s services{nullptr, HelixLaw::reg, HelixLaw::value, nullptr, HelixLaw::release};
  EVC_set_law_services(&services);
  double law = 0;
  const double scaled[3] = {0, 1, 0};
  bc_helix(base, frame, &turns, &pitch, &law, scaled, tolerances, &right, &curve, &error);
  EVC_set_law_services(nullptr);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(curve, kept);
  EXPECT_EQ(HelixLaw::released, 1);
  ExpectClosedForm(curve, 3, 5, turns, pitch, 1, 1e-4);

  // The refusals leave the curve as it was.
  struct Case {
    double turns, pitch, radius;
    double frame[9];
    int error;
  } const cases[] = {
      {0, 4, 5, {1, 0, 0, 0, 1, 0, 0, 0, 1}, BC_HELIX_ERR_turns},
      {2, -1, 5, {1, 0, 0, 0, 1, 0, 0, 0, 1}, BC_HELIX_ERR_pitch},
      {2, 4, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, BC_HELIX_ERR_radius},
      {2, 4, 5, {1, 0, 0, 0, 1, 0, 0, 0, -1}, BC_HELIX_ERR_frame},
      {2, 4, 5, {1, 0, 0, 1, 1, 0, 0, 0, 1}, BC_HELIX_ERR_frame},
  };
  for (const Case& k : cases) {
    const double r[3] = {k.radius, k.radius, 0};
    tag_t same = curve;
    bc_helix(base, k.frame, &k.turns, &k.pitch, nullptr, r, tolerances, &right, &same, &error);
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(same, curve);
  }
  ExpectClosedForm(curve, 3, 5, turns, pitch, 1, 1e-4);
  // A law without services is a builder failure.
  bc_helix(base, frame, &turns, &pitch, &law, scaled, tolerances, &right, &curve, &error);
  EXPECT_EQ(error, BC_HELIX_ERR_fit);
  EVM_free_wb_curve(&curve);
}

}  // namespace
