// The curve on surface feature's apply and creation against the services
// they ask: the rebuild options of older curves and the part's file head.
#include <gtest/gtest.h>

#include <vector>

#include "curves/derived/curve_on_surface.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/file_head.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "reckon/cos_rebuild.h"
#include "reckon/rebuild.h"
#include "shapes/curve_on_surface.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/COS_feature_parms.h"

namespace {

class CosApplyServices : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    COS_init_method();
  }
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<tag_t> made;
};

// Older curves hand in no refit data, so they hold no rebuild options: the
// apply, on creation and on update, reports no rebuild status and leaves a
// pending one (of another feature's rebuild) to its owner. Nor has the part
// a file head to take the new record.
TEST_F(CosApplyServices, OlderCurvesReportNoRebuildStatusAndThePartHasNoFileHead) {
  int options[2] = {7, 9};
  EXPECT_EQ(bc_rebuild_ask_cos_parm(options, nullptr), 2);
  EXPECT_EQ(options[0], 7);
  EXPECT_EQ(options[1], 9);

  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  std::vector<tag_t> points;
  for (double u : {0.1, 0.5, 0.9}) {
    const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, 0.5, 0);
    const tag_t point = POINT_create_on_surf(part, 1, top, su, sv);
    ASSERT_NE(point, 0u);
    made.insert(made.end(), {su, sv, point});
    points.push_back(point);
  }
  const tag_t curves[2] = {BCURVE_create_cos(part, 1, top, 3, points.data()),
                           BCURVE_create_cos(part, 1, top, 2, points.data())};
  for (tag_t c : curves) {
    ASSERT_TRUE(COS_is_v18_cos_curve(c));
    made.push_back(c);
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &record), 0);
  OM_object_t* p = FREC_ask_parms(record);
  for (int i = 0; i < 2; ++i) OM_set_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, i, curves[i]);
  ASSERT_EQ(CM_include_frec(record, true), 0);
  EXPECT_EQ(OM_ask_file_head(record), nullptr);

  // A failed rebuild leaves its status pending.
  bc_rebuild_clear_reports();
  BC_rebuild_s rebuild{};
  EXPECT_EQ(bc_rebuild_a_curve(nullptr, 3, 1, 0.01, 0.0, &rebuild), nullptr);
  ASSERT_NE(bc_rebuild_ask_last_status(), 0);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(FMI_invoke_apply_feature(record, mode, 0, 0, nullptr), 0);
    EXPECT_EQ(bc_rebuild_ask_report_count(), 0);
    EXPECT_NE(bc_rebuild_ask_last_status(), 0);
  }
  bc_rebuild_check_status(0, "cleanup", 0, nullptr);
  bc_rebuild_clear_reports();
  EXPECT_EQ(CM_delete_frec(record), 0);
}

}  // namespace
