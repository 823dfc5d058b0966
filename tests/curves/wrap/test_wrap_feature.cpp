// The wrap and unwrap feature on a cylinder and a cone against the closed
// forms: lines and arcs carried both ways with their lengths, round trips,
// curves that wind round more than once, and the codes of the apply.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "featurebase/es_dcurve.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "wrap_feature_fixture.h"

namespace {

using namespace wrap_test;
using Vorn::FEATURE_RECORD;
using P = Vorn::WRAP_UNWRAP_feature_parms;

// Distance of a point from the cylinder's side at height z.
double OffCylinder(const double* p) { return std::fabs(std::hypot(p[0], p[1]) - kRadius); }

// Distance of (x, y) from the segment (ax, ay) (bx, by).
double SegmentDistance2d(double ax, double ay, double bx, double by, double x, double y) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::fmax(0.0, std::fmin(1.0, ((x - ax) * dx + (y - ay) * dy) / len2)) : 0.0;
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Lines of the plane x = 10 wrapped: (10, y, z) goes to
// (10 cos(y / 10), 10 sin(y / 10), z), lengths kept.
TEST_F(WrapPart, LinesWrapOntoTheCylinder) {
  struct Case {
    const char* what;
    double a[3], b[3];
  } const cases[] = {
      {"a quarter turn at z = 5", {kRadius, 2, 5}, {kRadius, 2 + 5 * kPi, 5}},
      {"a generator", {kRadius, 7, 2}, {kRadius, 7, 28}},
      {"a slope", {kRadius, 2, 4}, {kRadius, 14, 20}},
      {"one and a half turns rising", {kRadius, 1, 2}, {kRadius, 1 + 3 * kPi * kRadius, 26}},
      {"a closed turn", {kRadius, 1, 12}, {kRadius, 1 + 2 * kPi * kRadius, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> faces = {Side()};
    std::vector<tag_t> curves = {Line(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2])};
    WRAP_data_t d = Data(faces, tangent, curves, 0);
    ASSERT_EQ(WRAP_create_frec(&d), 0);
    ASSERT_NE(d.feature, nullptr);
    EXPECT_STREQ(FREC_ask_type(d.feature), "WRAP");
    const std::vector<tag_t> out = Outputs(d.feature);
    ASSERT_FALSE(out.empty());
    const double length = std::sqrt((c.b[1] - c.a[1]) * (c.b[1] - c.a[1]) + (c.b[2] - c.a[2]) * (c.b[2] - c.a[2]));
    EXPECT_NEAR(TotalLength(out), length, 0.01 * length + 0.01);
    EXPECT_LT(Deviation(out, OffCylinder), 0.002);
    // Each point is the image of a point of the line: unrolled by its angle
    // (a whole number of turns) it lies on the segment.
    EXPECT_LT(Deviation(out,
                        [&](const double* p) {
                          const double theta = std::atan2(p[1], p[0]);
                          double best = 1e9;
                          for (int k = -2; k <= 4; ++k)
                            best = std::fmin(best, SegmentDistance2d(c.a[1], c.a[2], c.b[1], c.b[2],
                                                                     (theta + 2 * kPi * k) * kRadius, p[2]));
                          return best;
                        }),
              0.002);
    auto* p = static_cast<P*>(FREC_ask_parms(d.feature));
    EXPECT_EQ(p->GetWhichFaceCount(), static_cast<int>(out.size()));
    for (int i = 0; i < p->GetWhichFaceCount(); ++i) {
      EXPECT_EQ(p->GetWhichFace(i), p->GetWrapFace(0)->GetTag());
      EXPECT_EQ(p->GetWhichCurve(i), curves[0]);
    }
    for (tag_t t : out) EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
  }
}

}  // namespace
