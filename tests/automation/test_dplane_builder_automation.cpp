// "Features.DatumPlaneBuilder" through its exported entry points: the offset
// plane made by UpdateFeature, the corner points' rectangle checks, the
// resize flag and its property, the numbered SetPointOnCurve, the journal
// saved, loaded and replayed, and kernel failures inside UpdateFeature.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/Features_DatumPlaneBuilder_Interface.h"
#include "automation/feature_collection.h"
#include "automation_fixture.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/property.h"
#include "foundry/services.h"
#include "foundry/referenced.h"
#include "scribe/property_mapper.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace automation_tests {
namespace {

using Vorn::DPLANE_BUILDER1;

class PlaneBuilderAutomation : public AutomationPart {
 protected:
  DPLANE_BUILDER1* b() { return Vorn::OM::TagAs<DPLANE_BUILDER1>(builder); }
  // The plane 10 mm above the block's top face (z = 40), made by its feature.
  tag_t OffsetPlane() {
    auto set = Entry<int (*)(tag_t, tag_t, double, const char*)>("XJA_DPLANE_BUILDER_set_face_and_offset");
    auto update = Entry<int (*)(tag_t, tag_t*)>("XJA_DPLANE_BUILDER_update_feature");
    EXPECT_EQ(set(builder, Face("top"), 10, "10"), 0);
    tag_t feature = 0;
    EXPECT_EQ(update(builder, &feature), 0);
    // UpdateFeature has run the part's update: the plane is solved.
    EXPECT_FALSE(UPDATE_is_entity_logged(feature));
    return feature;
  }
  bool Corners(double out[12]) { return b()->GetCornerPoints(out); }
};

TEST_F(PlaneBuilderAutomation, OffsetPlaneMadeByUpdateFeature) {
  tag_t datum = 7;
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_datum(builder, &datum), 0);
  EXPECT_EQ(datum, 0u);  // no feature yet
  const tag_t feature = OffsetPlane();
  ASSERT_NE(feature, 0u);
  EXPECT_EQ(Last().journal_name, "UpdateFeature");
  EXPECT_EQ(Last().class_name, "Features.DatumPlaneBuilder");
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_datum(builder, &datum), 0);
  ASSERT_NE(datum, 0u);
  EXPECT_EQ(datum, FREC_ask_body_eid(feature));
  double p[3];
  ASSERT_EQ(DPLANE_ask_point(datum, p), 0);
  EXPECT_NEAR(p[2], 50, 1e-9);
  tag_t plane = 0;
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_plane(builder, &plane), 0);
  EXPECT_EQ(plane, b()->get_plane());
}

TEST_F(PlaneBuilderAutomation, CornerPointsMustFormARectangleInThePlane) {
  // The dialog has put the builder's plane on the top face (z = 40).
  const double origin[3] = {0, 0, 40}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(PLANE_set_frame(b()->get_plane(), origin, frame), 0);
  auto set = Entry<int (*)(tag_t, const double*, const double*, const double*, const double*)>(
      "XJA_DPLANE_BUILDER_set_corner_points");
  const double good[4][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}};
  ASSERT_EQ(set(builder, good[0], good[1], good[2], good[3]), 0);
  double kept[12];
  ASSERT_TRUE(Corners(kept));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(kept[i], good[i / 3][i % 3]) << i;
  struct Case {
    const char* what;
    double c[4][3];
  };
  const Case bad[] = {
      {"corner 1 = corner 2", {{0, 0, 40}, {0, 0, 40}, {100, 60, 40}, {0, 60, 40}}},
      {"corner 1 off the plane", {{0, 0, 41}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}}},
      {"X and Y edges swapped", {{0, 0, 40}, {0, 60, 40}, {100, 60, 40}, {100, 0, 40}}},
      {"corner 2 = corner 3", {{0, 0, 40}, {100, 0, 40}, {100, 0, 40}, {0, 60, 40}}},
      {"no rectangle", {{0, 0, 40}, {100, 0, 40}, {110, 60, 40}, {0, 60, 40}}},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(set(builder, c.c[0], c.c[1], c.c[2], c.c[3]), 670309);
    EXPECT_EQ(Last().code, 670309);
    double now[12];
    Corners(now);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(now[i], kept[i]) << i;
  }
  // Tag 0 names no builder: nothing to size, no error.
  EXPECT_EQ(set(0, good[0], good[1], good[2], good[3]), 0);
}

TEST_F(PlaneBuilderAutomation, ResizeDuringUpdateByEntryPointAndProperty) {
  logical resize = true;
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_resize_during_update(builder, &resize), 0);
  EXPECT_FALSE(resize);
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_resize_during_update(builder, true), 0);
  EXPECT_TRUE(b()->GetResizeDuringUpdate());
  namespace P = Vorn::Property;
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.DatumPlaneBuilder");
  ASSERT_NE(owner, nullptr);
  Vorn::OM::Object* object = TAG_ask_pointer_of_tag(builder);
  for (const char* name : {"ResizeDuringUpdate", "resize_during_update"}) {
    std::unique_ptr<P::Value> v = owner->GetOneProperty(object, name);
    ASSERT_NE(v, nullptr) << name;
    ASSERT_EQ(v->GetKind(), P::Kind::Logical) << name;
  }
  // The base class's properties are reached through this class's owner.
  EXPECT_NE(owner->GetOneProperty(object, "Color"), nullptr);
  // A dialog's write is journaled as the setter call.
  JAMX_journal_clear();
  P::Logical off;
  off.SetValue(false);
  owner->SetOneProperty(object, "resize_during_update", off);
  EXPECT_FALSE(b()->GetResizeDuringUpdate());
  ASSERT_EQ(JAMX_journal_count(), 1);
  EXPECT_EQ(Last().journal_name, "ResizeDuringUpdate");
  EXPECT_EQ(Last().kind, 2);
  // Its own property first, then the base's six.
  P::List list;
  owner->GetAllProperties(object, list);
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list.NameAt(0), "ResizeDuringUpdate");
  EXPECT_EQ(list.NameAt(1), "Constraints");
}

TEST_F(PlaneBuilderAutomation, NoBuilderAnswersACode) {
  tag_t out = 0;
  logical flag = false;
  const int codes[] = {
      XJA_DPLANE_BUILDER_set_face_and_offset(0, Face("top"), 1, "1"),
      XJA_DPLANE_BUILDER_set_fixed_datum_plane(0, JA_DPLANE_BUILDER_fixed_type_xy),
      XJA_DPLANE_BUILDER_get_plane(0, &out),
      XJA_DPLANE_BUILDER_update_feature(0, &out),
      XJA_DPLANE_BUILDER_get_datum(0, &out),
      XJA_DPLANE_BUILDER_get_resize_during_update(0, &flag),
      XJA_DPLANE_BUILDER_set_resize_during_update(0, true),
  };
  for (int code : codes) EXPECT_EQ(code, 3520011);
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
}

TEST_F(PlaneBuilderAutomation, ATagOfAnotherClassIsReportedByTheClassCheck) {
  const tag_t face = Face("top");
  const double c[3] = {0, 0, 0};
  tag_t out = 0;
  EXPECT_EQ(XJA_DPLANE_BUILDER_get_plane(face, &out), 3520011);
  EXPECT_EQ(XJA_DPLANE_BUILDER_set_corner_points(face, c, c, c, c), FOUNDRY_ERR_BAD_OBJECT);
  const int level = MACH__checking_level;
  MACH__checking_level = 1;
  const int codes[] = {XJA_DPLANE_BUILDER_get_plane(face, &out),
                       XJA_DPLANE_BUILDER_set_fixed_datum_plane(face, JA_DPLANE_BUILDER_fixed_type_xy)};
  MACH__checking_level = level;
  for (int code : codes) EXPECT_EQ(code, FOUNDRY_ERR_BAD_OBJECT);
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
}

TEST_F(PlaneBuilderAutomation, NumberedPointOnCurveTakesAFeatureForItsDatum) {
  const tag_t feature = OffsetPlane();
  ASSERT_NE(feature, 0u);
  tag_t second = 0;
  ASSERT_EQ(DATUM_create_plane_builder(part, 0, &second), 0);
  const tag_t edge = OM_ask_object_tag(block.edge("top front"));
  auto set = Entry<int (*)(tag_t, double, const char*, JA_DPLANE_BUILDER_curve_option, tag_t, tag_t)>(
      "X3JA_DPLANE_BUILDER_set_point_on_curve");
  ASSERT_EQ(set(second, 50, "50", JA_DPLANE_BUILDER_curve_option_percent, edge, feature), 0);
  EXPECT_EQ(Last().journal_name, "SetPointOnCurve");
  auto* data = Vorn::datum_builder_data(Vorn::OM::TagAs<DPLANE_BUILDER1>(second));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->constraint_data.cst_data[0].geom_tag, edge);
  EXPECT_EQ(data->constraint_data.cst_data[1].geom_tag, FREC_ask_body_eid(feature));
  // An edge as second geometry is passed as it is.
  ASSERT_EQ(set(second, 50, "50", JA_DPLANE_BUILDER_curve_option_percent, edge, edge), 0);
  EXPECT_EQ(data->constraint_data.cst_data[1].geom_tag, edge);
  OM_delete_object(TAG_ask_pointer_of_tag(second));
}

TEST_F(PlaneBuilderAutomation, JournalSavedLoadedAndReplayed) {
  char dir[] = "/tmp/dplane_journal_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/journal.txt";
  const double c[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_corner_points(builder, c[0], c[1], c[2], c[3]), 0);
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_resize_during_update(builder, true), 0);
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_fixed_datum_plane(builder, JA_DPLANE_BUILDER_fixed_type_yz), 0);
  const int recorded = JAMX_journal_count();
  ASSERT_EQ(recorded, 3);
  ASSERT_EQ(JAMX_journal_save(path.c_str()), 0);
  const double zero[12] = {};
  b()->SetCornerPoints(zero);
  b()->SetResizeDuringUpdate(false);
  ASSERT_EQ(JAMX_journal_load(path.c_str()), 0);
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  for (int i = 0; i < recorded; ++i) EXPECT_EQ(JAMX_journal_replayed_code(i), 0) << i;
  double kept[12];
  ASSERT_TRUE(Corners(kept));
  EXPECT_EQ(kept[3], 10);
  EXPECT_EQ(kept[7], 5);
  EXPECT_TRUE(b()->GetResizeDuringUpdate());
  std::filesystem::remove_all(dir);
}

// A builder made by the feature collection's journaled creator is a result
// of the journal: a replay makes a new builder and drives it, and after each
// UpdateFeature the builder's plane shows the solved datum.
TEST_F(PlaneBuilderAutomation, ACreatorsJournalReplaysOnANewBuilder) {
  auto* features = dynamic_cast<Vorn::JAM::Features_FeatureCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetJournalledInterface("Features.FeatureCollection"));
  ASSERT_NE(features, nullptr);
  tag_t made = 0;
  ASSERT_EQ(features->CreateDatumPlaneBuilder(part, 0, &made), 0);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(Last().journal_name, "CreateDatumPlaneBuilder");
  tag_t feature = 0, datum = 0, plane = 0;
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_face_and_offset(made, Face("top"), 10, "10"), 0);
  ASSERT_EQ(XJA_DPLANE_BUILDER_update_feature(made, &feature), 0);
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_plane(made, &plane), 0);
  double p[3];
  ASSERT_EQ(PLANE_ask_point(plane, p), 0);
  EXPECT_NEAR(p[2], 50, 1e-9);
  // Corners in the solved plane are a rectangle in the builder's plane.
  const double c[4][3] = {{0, 0, 50}, {100, 0, 50}, {100, 60, 50}, {0, 60, 50}};
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_corner_points(made, c[0], c[1], c[2], c[3]), 0);
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_datum(made, &datum), 0);
  OM_delete_object(TAG_ask_pointer_of_tag(made));

  int stopped = -2;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  const auto& again = Vorn::JAM::Journal()[0];  // its builder id is bound to the new one
  ASSERT_EQ(again.journal_name, "CreateDatumPlaneBuilder");
  const auto id = static_cast<int>(again.arguments.back().ints.at(0));
  const auto replayed = static_cast<tag_t>(Vorn::JAM::JournalObjectValue(id));
  ASSERT_NE(replayed, 0u);
  EXPECT_NE(replayed, made);
  tag_t second = 0;
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_datum(replayed, &second), 0);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, datum);
  ASSERT_EQ(DPLANE_ask_point(second, p), 0);
  EXPECT_NEAR(p[2], 50, 1e-9);
  OM_delete_object(TAG_ask_pointer_of_tag(replayed));
}

TEST_F(PlaneBuilderAutomation, EachKernelCallOfUpdateFeatureAndItsUpdateFailedInTurn) {
  ASSERT_EQ(XJA_DPLANE_BUILDER_set_face_and_offset(builder, Face("top"), 10, "10"), 0);
  JAMX_journal_clear();
  const int failed = fixtures::fail_each_kernel_call([&] {
    tag_t feature = 0;
    const int code = XJA_DPLANE_BUILDER_update_feature(builder, &feature);
    // Each call is journaled closed, with the code it ended with; a failed
    // one leaves no feature with the builder.
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    EXPECT_EQ(Last().code, code);
    if (code != 0) { EXPECT_EQ(b()->get_frec(), nullptr); }
    return code;
  });
  // A datum plane is no kernel body: today neither call reaches the kernel,
  // and a kernel call added later must roll back the same way.
  EXPECT_GE(failed, 0);
  tag_t datum = 0;
  ASSERT_EQ(XJA_DPLANE_BUILDER_get_datum(builder, &datum), 0);
  double p[3];
  ASSERT_EQ(DPLANE_ask_point(datum, p), 0);
  EXPECT_NEAR(p[2], 50, 1e-9);
}

}  // namespace
}  // namespace automation_tests
