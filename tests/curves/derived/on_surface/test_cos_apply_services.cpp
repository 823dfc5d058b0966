// The curve on surface feature's apply and creation against the services
// they ask: the rebuild options of older curves and the part's file head.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "curves/derived/on_surface/curve_on_surface.h"
#include "document/so.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/file_head.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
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
  // Points on the face at normalised (u, v), each on two scalars; the
  // list stops at the first the face refuses.
  std::vector<tag_t> PointsOn(tag_t face, const std::vector<std::pair<double, double>>& uvs) {
    std::vector<tag_t> points;
    for (const auto& [u, v] : uvs) {
      const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, v, 0);
      const tag_t point = POINT_create_on_surf(part, 1, face, su, sv);
      made.insert(made.end(), {su, sv});
      if (!point) break;
      made.push_back(point);
      points.push_back(point);
    }
    return points;
  }
  std::vector<tag_t> made;
};

// Older curves without rebuild options hand in no refit data: the apply,
// on creation and on update, reports no rebuild status and leaves a
// pending one (of another feature's rebuild) to its owner. The part file's
// head takes the new record into the part's history; an object in no file
// has no head.
TEST_F(CosApplyServices, OlderCurvesReportNoRebuildStatusAndThePartsFileHeadTakesTheRecord) {
  int options[2] = {7, 9};
  EXPECT_EQ(bc_rebuild_ask_cos_parm(options, nullptr), 2);
  EXPECT_EQ(options[0], 7);
  EXPECT_EQ(options[1], 9);

  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  const std::vector<tag_t> points = PointsOn(top, {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
  ASSERT_EQ(points.size(), 3u);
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
  Vorn::OM_file_head* head = OM_ask_file_head(record);
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(record->included);
  head->AddNewFeatureRecord(record);
  EXPECT_TRUE(record->included) << "the record is in its part's history";
  ASSERT_EQ(CM_include_frec(record, true), 0);
  EXPECT_EQ(OM_ask_file_head(nullptr), nullptr);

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

// Older curves with rebuild options are rebuilt at most of that degree and
// segment count; the apply reports the rebuild's status once, with the text
// of its mode, however many older curves the feature holds. Refused options
// leave the definition as it was.
TEST_F(CosApplyServices, OlderCurvesWithRebuildOptionsReportTheirStatusOnce) {
  int options[2] = {0, 0};
  const BC_rebuild_cos_refit_s none{0, 1}, some{3, 2};
  EXPECT_EQ(bc_rebuild_ask_cos_parm(options, &none), 2);
  ASSERT_EQ(bc_rebuild_ask_cos_parm(options, &some), 0);
  EXPECT_EQ(options[0], 3);
  EXPECT_EQ(options[1], 2);

  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top = OM_ask_object_tag(block.face("top"));
  // A wave no single cubic meets within the modelling tolerance.
  std::vector<std::pair<double, double>> wave;
  for (int i = 0; i <= 6; ++i) wave.emplace_back(0.05 + 0.15 * i, i % 2 ? 0.8 : 0.2);
  const std::vector<tag_t> points = PointsOn(top, wave);
  ASSERT_EQ(points.size(), 7u);
  const tag_t curves[2] = {BCURVE_create_cos(part, 1, top, 7, points.data()),
                           BCURVE_create_cos(part, 1, top, 3, points.data())};
  for (tag_t c : curves) {
    ASSERT_TRUE(COS_is_v18_cos_curve(c));
    made.push_back(c);
  }
  auto* parms = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(curves[0]));
  EXPECT_EQ(parms->RefitData(), nullptr);
  EXPECT_EQ(BCURVE_set_cos_rebuild(curves[0], 10, 1), CURVE_COS_ERR_bad_input);
  EXPECT_EQ(BCURVE_set_cos_rebuild(curves[0], 3, 0), CURVE_COS_ERR_bad_input);
  EXPECT_EQ(BCURVE_set_cos_rebuild(top, 3, 1), CURVE_COS_ERR_bad_input);
  EXPECT_EQ(parms->RefitData(), nullptr);
  for (tag_t c : curves) ASSERT_EQ(BCURVE_set_cos_rebuild(c, 3, 1), 0);
  ASSERT_NE(parms->RefitData(), nullptr);
  ASSERT_EQ(bc_rebuild_ask_cos_parm(options, parms->RefitData()), 0);
  EXPECT_EQ(options[0], 3);
  EXPECT_EQ(options[1], 1);
  {
    Vorn::BCurveData data(ev091u(curves[0]));
    ASSERT_TRUE(data);
    EXPECT_LE(data->order, 4);
    EXPECT_EQ(data->num_poles, data->order) << "one segment";
  }

  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::COS_feature_parms::ThisClassId, &record), 0);
  OM_object_t* p = FREC_ask_parms(record);
  for (int i = 0; i < 2; ++i) OM_set_tag_elem(p, Vorn::COS_feature_parms::cos_curvesAttId, i, curves[i]);
  ASSERT_EQ(CM_include_frec(record, true), 0);
  struct Case {
    int mode;
    const char* text;
  } const cases[] = {{1, "Curve On Surface: Creation"}, {2, "Curve On Surface: Edit / Update"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    bc_rebuild_clear_reports();
    ASSERT_EQ(SO_evaluate(curves[0]), 0);
    ASSERT_NE(bc_rebuild_ask_last_status(), 0) << "the rebuild reached its limits";
    const int lines = ERROR_ask_log_count();
    EXPECT_EQ(FMI_invoke_apply_feature(record, c.mode, 0, 0, nullptr), 0);
    EXPECT_EQ(bc_rebuild_ask_report_count(), 1);
    int reported = 0;
    for (int i = lines; i < ERROR_ask_log_count(); ++i)
      reported += std::string(ERROR_ask_log_line(i)).find(c.text) != std::string::npos;
    EXPECT_EQ(reported, 1);
  }
  bc_rebuild_clear_reports();
  // Taken away, the options leave a curve through every point again.
  ASSERT_EQ(BCURVE_set_cos_rebuild(curves[0], 0, 0), 0);
  EXPECT_EQ(parms->RefitData(), nullptr);
  EXPECT_EQ(CM_delete_frec(record), 0);
}

}  // namespace
