// "Features.ResizePlaneBuilder", "GeometricAnalysis.DupinBuilder" and
// "Features.EditDimensionBuilder": the offset plane's corners moved and its
// resize flag set by a commit, also for a builder made for the feature; the
// Dupin defaults by units and its reset; the edit dimension builder's flag.

#include <memory>

#include "automation/Features_DatumPlaneBuilder_Interface.h"
#include "automation/Features_EditDimensionBuilder_Interface.h"
#include "automation/Features_ResizePlaneBuilder_Interface.h"
#include "automation/GeometricAnalysis_DupinBuilder_Interface.h"
#include "automation_fixture.h"
#include "document/part.h"
#include "featureapp/edit_dimension_builder.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "scribe/jam_print.h"
#include "scribe/property_mapper.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/ModlAO/DupinBuilder.h"
#include "vorn/ModlDatumJA/ResizePlaneBuilder.h"

namespace automation_tests {
namespace {

using Vorn::ModlDatumJA::ResizePlaneBuilder;
namespace P = Vorn::Property;

const double kCorners[12] = {-10, -10, 50, 110, -10, 50, 110, 70, 50, -10, 70, 50};

class ResizePlane : public AutomationPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AutomationPart::SetUp());
    ASSERT_EQ(XJA_DPLANE_BUILDER_set_face_and_offset(builder, Face("top"), 10, "10"), 0);
    tag_t record = 0;
    ASSERT_EQ(XJA_DPLANE_BUILDER_update_feature(builder, &record), 0);
    feature = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(record);
    ASSERT_NE(feature, nullptr);
    plane = FREC_ask_body_eid(record);
  }
  void TearDown() override {
    for (ResizePlaneBuilder* r : made) OM_delete_object(r);
    AutomationPart::TearDown();
  }
  ResizePlaneBuilder* New(Vorn::FEATURE_RECORD* record = nullptr) {
    auto* cm = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part));
    ResizePlaneBuilder* r = Vorn::ModlDatumJA::ResizePlaneBuilderFactory::Create(cm, record);
    made.push_back(r);
    return r;
  }
  void ExpectCorners(const double* want) {
    double c[4][3];
    ASSERT_EQ(DPLANE_ask_end_points(plane, c[0], c[1], c[2], c[3]), 0);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i / 3][i % 3], want[i], 1e-9) << i;
  }
  bool ResizeFlag() { return dynamic_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(feature))->ask_resize_during_update(); }

  Vorn::FEATURE_RECORD* feature = nullptr;
  tag_t plane = 0;
  std::vector<ResizePlaneBuilder*> made;
};

TEST_F(ResizePlane, ACommitMovesTheSelectedPlanesCorners) {
  ResizePlaneBuilder* r = New();
  Vorn::OM::Object* selection = nullptr;
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_get_plane(r, &selection), 0);
  auto* one = dynamic_cast<Vorn::SELECT_OBJECT*>(selection);
  ASSERT_NE(one, nullptr);
  one->SetValue(plane);
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_set_corner_points(r, 4, kCorners), 0);
  int count = 0;
  double* back = nullptr;
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_get_corner_points(r, &count, &back), 0);
  ASSERT_EQ(count, 4);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], kCorners[i]) << i;
  SM_free(back);
  // Not four points: refused, the corners kept.
  const double three[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  EXPECT_EQ(XJA_RESIZE_PLANE_BUILDER_set_corner_points(r, 3, three), 3520001);
  double five[15] = {};
  for (int i = 0; i < 12; ++i) five[i] = kCorners[i];
  EXPECT_EQ(XJA_RESIZE_PLANE_BUILDER_set_corner_points(r, 5, five), 3520001);
  Vorn::Math::Point3 kept[4];
  r->GetCorners(kept);
  EXPECT_EQ(kept[1].x, 110);
  Vorn::FEATURE_RECORD* committed = nullptr;
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_set_resize_during_update(r, false), 0);
  ASSERT_EQ(r->commit(&committed), 0);
  EXPECT_FALSE(ResizeFlag());
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_set_resize_during_update(r, true), 0);
  ASSERT_EQ(r->commit(&committed), 0);
  EXPECT_EQ(committed, feature);
  ExpectCorners(kCorners);
  EXPECT_TRUE(ResizeFlag());
  double p[3];
  ASSERT_EQ(DPLANE_ask_point(plane, p), 0);
  EXPECT_NEAR(p[2], 50, 1e-9);
  // Nothing selected and no record: nothing changes.
  ResizePlaneBuilder* idle = New();
  EXPECT_EQ(idle->commit(&committed), 0);
  EXPECT_EQ(committed, nullptr);
}

TEST_F(ResizePlane, ABuilderMadeForTheFeatureWorksOnIt) {
  ResizePlaneBuilder* r = New(feature);
  Vorn::OM::Object* selection = reinterpret_cast<Vorn::OM::Object*>(1);
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_get_plane(r, &selection), 0);
  EXPECT_EQ(selection, nullptr);
  const double corners[12] = {0, 0, 50, 10, 0, 50, 10, 5, 50, 0, 5, 50};
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_set_corner_points(r, 4, corners), 0);
  Vorn::FEATURE_RECORD* committed = nullptr;
  ASSERT_EQ(r->commit(&committed), 0);
  EXPECT_EQ(committed, feature);
  ExpectCorners(corners);
  // The owner: "ResizeDuringUpdate" by both names, a write journaled.
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.ResizePlaneBuilder");
  ASSERT_NE(owner, nullptr);
  JAMX_journal_clear();
  P::Logical on;
  on.SetValue(true);
  owner->SetOneProperty(r, "resize_during_update", on);
  EXPECT_TRUE(r->GetResizeDuringUpdate());
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().arguments.at(0).name, "resizeduringupdate");
  // The test print: the corner points' block prints no points, then the flag.
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.ResizePlaneBuilder", &r, "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const size_t block = text.find("GetCornerPoints"), flag = text.find("resizedDuringUpdate");
  ASSERT_NE(block, std::string::npos) << text;
  EXPECT_LT(block, flag) << text;
  EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(ResizePlane, EachKernelCallOfTheCommitFailedInTurn) {
  ResizePlaneBuilder* r = New(feature);
  ASSERT_EQ(XJA_RESIZE_PLANE_BUILDER_set_corner_points(r, 4, kCorners), 0);
  const int failed = fixtures::fail_each_kernel_call([&] {
    Vorn::FEATURE_RECORD* committed = nullptr;
    return r->commit(&committed);
  });
  EXPECT_GE(failed, 0);
  ExpectCorners(kCorners);
}

TEST_F(ResizePlane, DupinDefaultsByUnitsAndItsReset) {
  Vorn::ModlAO::DupinBuilder* d = Vorn::ModlAO::DupinBuilderFactory::Create(CONTEXT_ask_work_part_p());
  ASSERT_NE(d, nullptr);
  double flat = 0, scale = 0, angle = 7;
  ASSERT_EQ(XJA_DUPIN_BUILDER_get_FlatnessTolerance(d, &flat), 0);
  EXPECT_EQ(flat, 10000.0);  // before the initialisation function
  const tag_t tag = OM_ask_object_tag(d);
  JAMX_journal_clear();
  JAMX_run_initialisation("GeometricAnalysis.DupinBuilder", tag, false);
  EXPECT_EQ(d->GetFlatnessTolerance(), 10000.0);
  JAMX_run_initialisation("GeometricAnalysis.DupinBuilder", tag, true);
  EXPECT_EQ(JAMX_journal_count(), 0);
  ASSERT_EQ(XJA_DUPIN_BUILDER_get_FlatnessTolerance(d, &flat), 0);
  ASSERT_EQ(XJA_DUPIN_BUILDER_get_Scale(d, &scale), 0);
  ASSERT_EQ(XJA_DUPIN_BUILDER_get_Angle(d, &angle), 0);
  EXPECT_EQ(flat, 3500);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(angle, 0.0);
  tag_t inch = 0;
  ASSERT_EQ(PART_create("inch", 1, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  JAMX_run_initialisation("GeometricAnalysis.DupinBuilder", tag, true);
  EXPECT_EQ(d->GetFlatnessTolerance(), 137.8);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  // ResetAnalysisPoint takes the builder's tag, journaled as a tag.
  EXPECT_EQ(XJA_DUPIN_BUILDER_ResetAnalysisPoint(tag), 0);
  EXPECT_FALSE(Last().this_is_ptr);
  EXPECT_EQ(XJA_DUPIN_BUILDER_ResetAnalysisPoint(0), 3520011);
  EXPECT_EQ(XJA_DUPIN_BUILDER_ResetAnalysisPoint(Face("top")), FOUNDRY_ERR_BAD_OBJECT);
  ASSERT_EQ(XJA_DUPIN_BUILDER_set_AnalysisPoint(d, plane), 0);
  EXPECT_EQ(d->GetAnalysisPoint(), plane);
  OM_delete_object(d);
}

TEST_F(ResizePlane, EditDimensionBuilderKeepsItsFlag) {
  auto* e = Vorn::ModlFeatureJA::EditDimensionBuilderFactory::Create(CONTEXT_ask_work_part_p());
  JAMX_journal_clear();
  JAMX_run_initialisation("Features.EditDimensionBuilder", OM_ask_object_tag(e), true);
  EXPECT_EQ(JAMX_journal_count(), 0);
  logical pmi = true;
  ASSERT_EQ(XJA_EDIT_DIMENSION_BUILDER_get_display_as_pmi(e, &pmi), 0);
  EXPECT_FALSE(pmi);
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.EditDimensionBuilder");
  ASSERT_NE(owner, nullptr);
  JAMX_journal_clear();
  P::Logical on;
  on.SetValue(true);
  owner->SetOneProperty(e, "display_as_pmi", on);
  EXPECT_TRUE(e->m_displayAsPmi);
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().kind, 2);
  std::unique_ptr<P::Value> set = owner->GetOneProperty(e, "feature_set");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(static_cast<P::Subobject&>(*set).GetSubobject(), static_cast<void*>(e->GetFeatureSet()));
  EXPECT_EQ(JAMX_journal_count(), 1);  // reading is not journaled
  Vorn::SELECT_OBJECT* dimension = nullptr;
  ASSERT_EQ(XJA_EDIT_DIMENSION_BUILDER_get_dimension(e, &dimension), 0);
  EXPECT_EQ(dimension, e->GetDimension());
  e->dispose();
}

}  // namespace
}  // namespace automation_tests
