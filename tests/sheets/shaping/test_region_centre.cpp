// The die module's boundary analysis: a closed planar loop gives its
// region's centroid and normal (status 1), planar open curves the points'
// mean (2), curves off one plane nothing (0).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/module_roots.h"

namespace {

// A module root with the analysis it inherits.
struct Module : Vorn::Part::DieModuleRoot {
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
};

class RegionCentre : public fixtures::MillimetrePart {
 protected:
  tag_t Line(std::initializer_list<double> a, std::initializer_list<double> b) {
    const std::vector<double> pa(a), pb(b);
    return fixtures::line_entity(part, pa.data(), pb.data());
  }
};

TEST_F(RegionCentre, ByTheLoopsPlane) {
  Module module;
  // An L-shaped loop: its centroid is not the points' mean.
  const tag_t loop[6] = {Line({0, 0, 40}, {100, 0, 40}),  Line({100, 0, 40}, {100, 20, 40}),
                         Line({100, 20, 40}, {20, 20, 40}), Line({20, 20, 40}, {20, 60, 40}),
                         Line({20, 60, 40}, {0, 60, 40}),   Line({0, 0, 40}, {0, 60, 40})};
  double p[3], n[3];
  ASSERT_EQ(module.AskRegionCentre(6, loop, 0.0254, p, n), 1);
  // Areas 2000 (centre 50, 10) and 800 (centre 10, 40).
  EXPECT_NEAR(p[0], (2000 * 50 + 800 * 10) / 2800.0, 1e-6);
  EXPECT_NEAR(p[1], (2000 * 10 + 800 * 40) / 2800.0, 1e-6);
  EXPECT_NEAR(p[2], 40.0, 1e-9);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  ASSERT_EQ(module.AskRegionCentre(2, loop, 0.0254, p, n), 2);
  EXPECT_NEAR(p[2], 40.0, 1e-9);
  const tag_t bent[3] = {Line({0, 0, 40}, {100, 0, 40}), Line({100, 0, 40}, {100, 60, 70}),
                         Line({100, 60, 70}, {0, 60, 40})};
  p[0] = -1;
  EXPECT_EQ(module.AskRegionCentre(3, bent, 0.0254, p, n), 0);
  EXPECT_EQ(p[0], -1.0);
}

}  // namespace

