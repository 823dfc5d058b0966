// Debug display of intermediate geometry.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "laws/ModlUtils_DebugDisplay.h"
#include "fixtures/datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "reckon/surface.h"
#include "splinework/vx_wrappers.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

using Vorn::ModlUtils::DebugDisplay;

// Both display records are emptied before and after each test, so indexes such as items[0] refer
// to the calls of that test alone.
class Debug : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    DISP_TEST_reset();
    DSS_TEMP_TEST_reset();
  }
  void TearDown() override {
    // Curve and body entities keep their kernel geometry: it goes with the test.
    for (int type : {RM_type_spline, RM_type_solid})
      for (tag_t e = 0; ES_cycle_entities_by_type(part, type, &e) == 0 && e != 0;)
        if (Vorn::RM_entity* r = RM_ask_entity_of_tag(e, 0))
          if (int k = static_cast<int>(r->kernelTag)) {
            // Two entities may name the same kernel tag, or it may be gone already, so only a tag
            // that is still alive is deleted.
            logical alive = false;
            if (VX_ENTITY_is(k, &alive) == 0 && alive) VX_ENTITY_delete(1, &k);
          }
    DSS_TEMP_TEST_reset();
    fixtures::MillimetrePart::TearDown();
  }
  // The cycle starts at tag 0 and stops when the call fails or hands back 0, so a part without
  // entities of the type counts 0.
  int Count(int type) {
    int n = 0;
    for (tag_t e = 0; ES_cycle_entities_by_type(part, type, &e) == 0 && e != 0;) ++n;
    return n;
  }
};

TEST_F(Debug, PointsAxesAndArrowsInModelUnits) {
  // The display calls take metres and the part is in millimetres: z = 0.003 has to be read back as
  // 3.0.
  DebugDisplay::DebugDisplayPoint(Vorn::Math::Point3{0.001, 0.002, 0.003});
  tag_t point = 0;
  ASSERT_EQ(ES_cycle_entities_by_type(part, RM_type_point, &point), 0);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(point, at), 0);
  EXPECT_DOUBLE_EQ(at[2], 3.0);
  EXPECT_TRUE(DISP_TEST_is_shown(point));
  DebugDisplay::DebugDisplayAxis(Vorn::Math::Point3{0, 0, 0}, Vorn::Math::Vector3{0, 0, 2});
  EXPECT_EQ(Count(RM_type_datum_axis), 1);
  // The direction of length 3 must come out with length 1, while 1e-11 is too short to normalise
  // and is passed on unchanged. In reals the position comes first and the direction starts at
  // index 3, so index 4 is the direction's y.
  DebugDisplay::DebugDisplayTempDisplayAxis(Vorn::Math::Point3{0.001, 0, 0}, Vorn::Math::Vector3{0, 3, 0});
  DebugDisplay::DebugDisplayTempDisplayAxis(Vorn::Math::Point3{0, 0, 0}, Vorn::Math::Vector3{1e-11, 0, 0});
  const auto& items = DSS_TEMP_TEST_ask_items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, "simple_conehead");
  EXPECT_EQ(items[0].viewOption, -3);
  EXPECT_EQ(items[0].context, 4);
  EXPECT_DOUBLE_EQ(items[0].reals[0], 1.0);  // at x = 1 mm
  EXPECT_DOUBLE_EQ(items[0].reals[4], 1.0);  // unit direction
  EXPECT_DOUBLE_EQ(items[1].reals[3], 1e-11);  // a tiny direction as given
  DebugDisplay::DebugDisplayPlane(Vorn::Math::Point3{0, 0, 0.01}, Vorn::Math::Vector3{0, 0, 1});
  EXPECT_EQ(Count(RM_type_plane), 1);
}

TEST_F(Debug, KernelCurvesBecomeSplineEntities) {
  VX_LINE_sf_s sf{{0, 0, 0}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
  // Counted once the line exists, so the line is not part of the difference checked below.
  const int before = VXP_entity_count();
  DebugDisplay::DebugDisplayVxCurveArray({0, line, 0});
  EXPECT_EQ(Count(RM_type_spline), 1);
  EXPECT_EQ(VXP_entity_count(), before + 1);  // the entity's own kernel curve, nothing else
  VX_ENTITY_delete(1, &line);
}

TEST_F(Debug, SurfacePointsStayInTheParameterRange) {
  // The log is the output under test: it is cleared first, and a null surface must add no line to
  // it.
  ERROR_clear_log();
  DebugDisplay::DisplayBSurfacePoints(nullptr);
  EXPECT_EQ(ERROR_ask_log_count(), 0);
  // A bilinear patch over u, v in [2, 3] x [5, 9] spanning x, y in [0, 10] mm.
  auto* ku = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  const double u[4] = {2, 2, 3, 3}, v[4] = {5, 5, 9, 9};
  for (int i = 0; i < 4; ++i) {
    ku[i] = u[i];
    kv[i] = v[i];
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double* p = poles + 4 * (2 * i + j);
      // Poles are x, y, z and weight, with v running fastest: i = 1, j = 0 starts at index 8 and
      // holds (10, 0, 1, 1).
      p[0] = 10.0 * i;
      p[1] = 10.0 * j;
      p[2] = 1.0;
      p[3] = 1.0;
    }
  BSURF_DATA* bs = BSEV_from_nurb(2, 2, 2, 2, ku, kv, poles);
  DebugDisplay::DisplayBSurfacePoints(bs);
  // One listed point per grid point, all on the patch.
  int listed = 0;
  for (int i = 0; i < ERROR_ask_log_count(); ++i) {
    double x = -1, y = -1, z = -1;
    if (std::sscanf(ERROR_ask_log_line(i), " (%lf, %lf, %lf),", &x, &y, &z) != 3) continue;
    ++listed;
    // On this patch x = 10 (u - 2), so sampling u over 0 to 1 instead of its knot range would list
    // x from -20 to -10 and fail here.
    ASSERT_GE(x, -1e-6);
    ASSERT_LE(x, 10.0 + 1e-6);
    ASSERT_LE(y, 10.0 + 1e-6);
  }
  EXPECT_EQ(listed, 2500);
  DebugDisplay::DebugDisplaySurface(bs);
  EXPECT_EQ(Count(RM_type_solid), 1);
  // The surface still belongs to the test after both display calls, so it is freed here, once.
  BSEV_free(bs);
}

}  // namespace
