// The sketch-along-a-path builder: location along the path, its checks,
// commit of the datum on path and the sketch on its plane, edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datums/datum_on_path.h"
#include "datums/datum_methods.h"
#include "docshape/section.h"
#include "document/sketch.h"
#include "document/update.h"
#include "document/exp.h"
#include "document/link_repository.h"
#include "foundry/memory.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/part_observers.h"
#include "shapeutil/on_path.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/error_kit.h"
#include "sketch_builder_fixture.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"

namespace {

using fixtures::raised_code;
using Vorn::SketchJA::SketchAlongPathBuilder;

class SketchAlongPath : public fixtures::SketchBlockPart {
 protected:
  static void SetUpTestSuite() {
    SketchBlockPart::SetUpTestSuite();
    DOP_init_method();
  }
  void TearDown() override {
    for (SketchAlongPathBuilder* b : paths) OM_delete_object(b);
    SketchBlockPart::TearDown();
  }
  SketchAlongPathBuilder* PathBuilder(tag_t sketch = 0) {
    auto* s = static_cast<Vorn::SKETCH_new_sketch*>(TAG_ask_pointer_of_tag(sketch));
    SketchAlongPathBuilder* b = Vorn::SketchJA::SketchAlongPathBuilderFactory::Create(CONTEXT_ask_work_part_p(), s);
    if (b) paths.push_back(b);
    return b;
  }
  // The builder's path over the edge; the location set to the text.
  SketchAlongPathBuilder* Along(const char* edge, const char* value) {
    SketchAlongPathBuilder* b = PathBuilder();
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    EXPECT_EQ(SC_section_add_input(b->GetSection(), OM_ask_object_tag(block.edge(edge))), 0);
    EXPECT_EQ(EXP_edit_exp(part, b->GetPlaneLocation()->GetExp(), value), 0);
    b->EvaluatePath();
    return b;
  }
  std::vector<SketchAlongPathBuilder*> paths;
};

TEST_F(SketchAlongPath, AQuarterAlongTheTopFrontEdge) {
  SketchAlongPathBuilder* b = Along("top front", "25");
  ASSERT_NE(b, nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "SketchAlongPathBuilder");
  SM_free(name);
  EXPECT_EQ(b->validate_nothrow(), 0);
  const tag_t sketch = b->commit();
  ASSERT_TRUE(SKET_is_sketch(sketch));
  EXPECT_TRUE(SKET_is_sop(sketch));
  Vorn::FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  ASSERT_NE(dop, nullptr);
  EXPECT_EQ(dop, b->AskDopFrec());
  const fixtures::SketchPlacement p = fixtures::placement_of(sketch);
  // The edge may run either way: the plane lies a quarter from one end.
  EXPECT_NEAR(std::fabs(p.z[0]), 1.0, 1e-9);
  EXPECT_TRUE(std::fabs(p.origin[0] - 25) < 1e-6 || std::fabs(p.origin[0] - 75) < 1e-6) << p.origin[0];
  EXPECT_NEAR(p.origin[1], 0, 1e-9);
  EXPECT_NEAR(p.origin[2], 40, 1e-9);
  // The point on the path is a fixed member of the sketch.
  auto* parms = static_cast<Vorn::DOP_parms*>(FREC_ask_parms(dop));
  EXPECT_EQ(SKET_ask_sketch_of_member(parms->ask_point_on_path()), sketch);
}

// The builder stands registered twice with the part's feature model while it
// lives; its commit takes the second registration from an in-place builder
// open on the same part, and keeps both of its own.
TEST_F(SketchAlongPath, CommitTakesTheSecondRegistrationOfAnOpenInPlaceBuilder) {
  const int before = CM_part_count_observers(part, nullptr);
  Vorn::SketchJA::SketchInPlaceBuilder* open = Builder();
  ASSERT_NE(open, nullptr);
  SketchAlongPathBuilder* b = Along("top front", "25");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before + 4);
  ASSERT_TRUE(SKET_is_sketch(b->commit()));
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before + 3);
  paths.erase(std::remove(paths.begin(), paths.end(), b), paths.end());
  OM_delete_object(b);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before + 1);
  Drop(open);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before);
}

// A link the builder made to another part goes into the datum on the path
// its commit makes; the builder's end leaves it there.
TEST_F(SketchAlongPath, ItsLinksGoIntoTheDatumOnThePath) {
  tag_t other = 0;
  ASSERT_EQ(PART_create("linked part", PART_units_millimetres, &other), 0);
  Vorn::EXP_expression* source = nullptr;
  ASSERT_EQ(EXP_create_system_exp(other, "5", &source), 0);
  SketchAlongPathBuilder* b = Along("top front", "25");
  ASSERT_NE(b, nullptr);
  tag_t link = 0;
  ASSERT_NE(Vorn::Part::LinkRepository::Of(b), nullptr);
  ASSERT_EQ(Vorn::Part::LinkRepository::Of(b)->CreateLink(source->GetTag(), &link), 0);
  ASSERT_TRUE(SKET_is_sketch(b->commit()));
  EXPECT_EQ(LINK_ask_feature(link), OM_ask_object_tag(b->AskDopFrec()));
  paths.erase(std::remove(paths.begin(), paths.end(), b), paths.end());
  OM_delete_object(b);
  EXPECT_NE(TAG_ask_pointer_of_tag(link), nullptr);
  EXPECT_EQ(Vorn::Part::LinkRepository::Of(b), nullptr);
}

// Every kernel call of a commit failed in turn: the code comes back and the
// part and kernel are as they were; the last run makes the sketch.
TEST_F(SketchAlongPath, EachKernelFailureOfACommitComesBackAsACode) {
  SketchAlongPathBuilder* b = Along("top front", "25");
  ASSERT_NE(b, nullptr);
  // The dialog has shown the preview: the path's evaluation caches exist
  // before the first mark (a cache made inside a mark is not freed by its
  // roll-back).
  ASSERT_EQ(b->validate_nothrow(), 0);
  b->EvaluateData();
  tag_t sketch = 0;
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__, [&] { sketch = b->commit(); });
  });
  EXPECT_GT(failed, 0);
  ASSERT_TRUE(SKET_is_sketch(sketch));
  EXPECT_TRUE(SKET_is_sop(sketch));
}

TEST_F(SketchAlongPath, LocationsArePercentOrArcLength) {
  SketchAlongPathBuilder* b = Along("top front", "50");
  ASSERT_NE(b, nullptr);
  Vorn::PDATUM_csys_evaluator* evaluator = b->GetUiServices()->ask_evaluator();
  ASSERT_NE(evaluator, nullptr);
  EXPECT_NEAR(b->GetPathLocation(evaluator), 0.5, 1e-12);
  b->GetPlaneLocation()->SetPercent(false);
  ASSERT_EQ(EXP_edit_exp(part, b->GetPlaneLocation()->GetExp(), "25"), 0);
  EXPECT_NEAR(b->GetPathLocation(evaluator), 0.25, 1e-12);
  EXPECT_STREQ(b->AskValueExp().c_str(), "25");
}

TEST_F(SketchAlongPath, ChecksAnswerTheirCodes) {
  SketchAlongPathBuilder* empty = PathBuilder();
  EXPECT_EQ(empty->validate_nothrow(), 1720049);
  EXPECT_EQ(raised_code([&] { empty->commit(); }), 1720049);
  SketchAlongPathBuilder* b = Along("top front", "25");
  b->SetPlaneOrientation(1);
  EXPECT_EQ(b->GetPlaneOrientation(), 1);
  EXPECT_EQ(b->validate_nothrow(), 1720052);
  // No datum on path yet: the placement questions refuse.
  EXPECT_EQ(raised_code([&] { b->AskNewPlacementPlane(); }), 1720044);
  EXPECT_EQ(raised_code([&] { b->AskNewDirectionAxis(); }), 1720044);
  EXPECT_TRUE(SketchAlongPathBuilder::IsErrorAcknowledgeable(1720054));
  EXPECT_TRUE(SketchAlongPathBuilder::IsErrorAcknowledgeable(3680011));
  EXPECT_FALSE(SketchAlongPathBuilder::IsErrorAcknowledgeable(1720044));
}

TEST_F(SketchAlongPath, SolutionIndexStaysAtTheFirst) {
  SketchAlongPathBuilder* b = Along("top front", "25");
  b->SetValueIndex(2);
  EXPECT_EQ(b->GetUiServices()->ask_thru_pt_index(), 0);
  EXPECT_EQ(b->AskValueIndex(), 0);
  // Without a through point there is nothing to cycle.
  EXPECT_EQ(raised_code([&] { b->CycleSolutions(); }), 1720044);
}

TEST_F(SketchAlongPath, EditMovesTheSketchAlongThePath) {
  SketchAlongPathBuilder* b = Along("top front", "25");
  const tag_t sketch = b->commit();
  const double first = fixtures::placement_of(sketch).origin[0];
  SketchAlongPathBuilder* edit = PathBuilder(sketch);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->AskDopInEdit());
  EXPECT_EQ(edit->AskDopSketchTag(), sketch);
  EXPECT_NEAR(EXP_ask_value_of_exp(edit->GetPlaneLocation()->GetExp()), 25, 1e-9);
  ASSERT_EQ(EXP_edit_exp(part, edit->GetPlaneLocation()->GetExp(), "50"), 0);
  EXPECT_EQ(edit->commit(), sketch);
  UPDATE_do_update();
  EXPECT_NEAR(fixtures::placement_of(sketch).origin[0], 50, 1e-6) << "was " << first;
}

// The datum on the path deleted: the edit makes a new one on the path it is
// given, puts it before the sketch in the history and makes it the
// sketch's, with its point on the path fixed in the sketch.
TEST_F(SketchAlongPath, EditRecreatesADeletedDatumBeforeTheSketch) {
  SketchAlongPathBuilder* b = Along("top front", "25");
  const tag_t sketch = b->commit();
  Vorn::FEATURE_RECORD* first = b->AskDopFrec();
  ASSERT_NE(first, nullptr);
  paths.erase(std::find(paths.begin(), paths.end(), b));
  OM_delete_object(b);
  SKET_set_slave_dop(sketch, nullptr);
  ASSERT_EQ(CM_delete_frec(first), 0);
  SketchAlongPathBuilder* edit = PathBuilder(sketch);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->AskDopInEdit());
  EXPECT_EQ(edit->AskDopFrec(), nullptr);
  ASSERT_EQ(SC_section_add_input(edit->GetSection(), OM_ask_object_tag(block.edge("top front"))), 0);
  ASSERT_EQ(EXP_edit_exp(part, edit->GetPlaneLocation()->GetExp(), "50"), 0);
  edit->EvaluatePath();
  EXPECT_EQ(edit->commit(), sketch);
  Vorn::FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  ASSERT_NE(dop, nullptr);
  EXPECT_EQ(dop, edit->AskDopFrec());
  Vorn::FEATURE_RECORD* sketchFeature = MODL_ask_feature_of_rm_entity(sketch);
  ASSERT_NE(sketchFeature, nullptr);
  EXPECT_LT(FREC_ask_time_stamp(dop), FREC_ask_time_stamp(sketchFeature));
  EXPECT_EQ(SKET_ask_sketch_of_member(static_cast<Vorn::DOP_parms*>(FREC_ask_parms(dop))->ask_point_on_path()), sketch);
  UPDATE_do_update();
  EXPECT_NEAR(fixtures::placement_of(sketch).origin[0], 50, 1e-6);
}

}  // namespace

namespace {

const char* const kSketchReadBackFile = "SKETCH_ALONG_PATH_READ_BACK_FILE";

class SketchReadBack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DATUM_init_method();
    DOP_init_method();
  }
};

// The reading process: both sketches, their features, names, placements,
// the datum on path and its point came back; the sketch on the path moves
// along it when edited.
TEST_F(SketchReadBack, InANewProcess) {
  const char* path = std::getenv(kSketchReadBackFile);
  if (!path) GTEST_SKIP() << "run by SketchAlongPath.SavedAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::DOP_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  std::vector<tag_t> sketches;
  for (tag_t t = RM_cycle_entities_by_type(saved.part, SKETCH_entity_type); t;
       t = RM_next_entity_of_type(saved.part, SKETCH_entity_type, t))
    sketches.push_back(t);
  ASSERT_EQ(sketches.size(), 2u);
  EXPECT_STREQ(SKET_ask_name(sketches[0]), "SKETCH_000");
  EXPECT_STREQ(SKET_ask_name(sketches[1]), "SKETCH_001");
  const tag_t onPath = sketches[1];
  for (tag_t s : sketches) EXPECT_TRUE(SKET_is_a_sketch_frec(MODL_ask_feature_of_rm_entity(s)));
  ASSERT_TRUE(SKET_is_sop(onPath));
  Vorn::FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(onPath, &dop, nullptr);
  EXPECT_EQ(dop, saved.feature);
  const tag_t point = static_cast<Vorn::DOP_parms*>(FREC_ask_parms(dop))->ask_point_on_path();
  EXPECT_EQ(ES_read_sketch_member(onPath, 1), point);
  const fixtures::SketchPlacement top = fixtures::placement_of(sketches[0]);
  EXPECT_NEAR(top.origin[2], 40, 1e-9);
  const double before = fixtures::placement_of(onPath).origin[0];
  SketchAlongPathBuilder* edit =
      Vorn::SketchJA::SketchAlongPathBuilderFactory::Create(nullptr, static_cast<Vorn::SKETCH_new_sketch*>(
                                                                         TAG_ask_pointer_of_tag(onPath)));
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(EXP_edit_exp(saved.part, edit->GetPlaneLocation()->GetExp(), "50"), 0);
  EXPECT_EQ(edit->commit(), onPath);
  UPDATE_do_update();
  EXPECT_NEAR(fixtures::placement_of(onPath).origin[0], 50, 1e-6) << "was " << before;
  OM_delete_object(edit);
}

TEST_F(SketchAlongPath, SavedAndReadBackInANewProcess) {
  Vorn::SketchJA::SketchInPlaceBuilder* inPlace = Builder();
  Select(inPlace, faces["top"], AxisX());
  inPlace->commit();
  SketchAlongPathBuilder* b = Along("top front", "25");
  ASSERT_NE(b, nullptr);
  b->commit();
  char folder[] = "/tmp/sketch_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/sketches.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("SketchReadBack.InANewProcess", kSketchReadBackFile, path,
                                                           false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
