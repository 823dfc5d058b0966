// The older offset-curve-on-face builder: its defaults and the record they
// fill, sections checked as they are attached, flips, deleting offsets, the
// handle point, previews, the commit (associative or not) of the top face's
// boundary offset into the face, and every kernel call of a commit failing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curves/offset/ocf/ocf.h"
#include "datum_fixtures.h"
#include "feature_fixtures.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/uicomp_list.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "legacy/aocs/aocs_builder.h"
#include "numerics/scale.h"
#include "presets/presets.h"
#include "visual/display.h"
#include "visual/temp_display.h"

using Vorn::AOCS_builder;
using Vorn::AOCS_builderFactory;
using Vorn::UICOMPJA_list;
using Vorn::UICOMPJA_sdlist_section_item;
using Vorn::UICOMPJA_sdlist_section_itemFactory;

namespace {

class AocsBuilder : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OCF_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  void TearDown() override {
    for (AOCS_builder* b : builders)
      if (TAG_ask_pointer_of_tag(b->GetTag())) b->destroy();
    for (tag_t f : features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  AOCS_builder* Builder() {
    builders.push_back(AOCS_builderFactory::Create(nullptr));
    return builders.back();
  }
  Vorn::SC_section* Section(const std::vector<tag_t>& inputs) {
    Vorn::SC_section* s = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : inputs) EXPECT_EQ(SC_section_add_input(s, t), 0);
    return s;
  }
  Vorn::SC_section* TopBoundary() {
    return Section({block.edge("top front")->GetTag(), block.edge("top right")->GetTag(),
                    block.edge("top back")->GetTag(), block.edge("top left")->GetTag()});
  }
  Vorn::SC_collector* TopFace() {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    EXPECT_EQ(SC_collector_add_input(c, block.face("top")->GetTag()), 0);
    return c;
  }
  UICOMPJA_sdlist_section_item* Add(AOCS_builder* b, Vorn::SC_section* section, const char* offset, int index,
                                    bool direction = true) {
    UICOMPJA_sdlist_section_item* item = UICOMPJA_sdlist_section_itemFactory::exp(nullptr, section, Exp(offset), index);
    item->SetDirection(direction);
    b->get_offset_strings_list()->Append(item);
    return item;
  }
  // A builder of the top face with its boundary offset by the distance.
  AOCS_builder* TopFaceBuilder(const char* offset, UICOMPJA_sdlist_section_item** item = nullptr) {
    AOCS_builder* b = Builder();
    b->set_face_collector(TopFace());
    Vorn::SC_section* s = TopBoundary();
    b->sync_section_data(s->GetTag());
    UICOMPJA_sdlist_section_item* it = Add(b, s, offset, 0);
    if (item) *item = it;
    return b;
  }
  static OCF_data_set_s* DataSet(AOCS_builder* b, size_t i) {
    return i < b->get_appl_data()->data_sets->size() ? (*b->get_appl_data()->data_sets)[i] : nullptr;
  }

  fixtures::ReferencedBody block;
  std::vector<AOCS_builder*> builders;
  std::vector<tag_t> features;
};

TEST_F(AocsBuilder, NewBuilderDefaultsAndTheRecordTheyFill) {
  int quintic = -1;
  cdUIaskoutput_quintic(0, &quintic);
  AOCS_builder* b = Builder();
  EXPECT_EQ(b->get_offset_method(), 0);
  EXPECT_EQ(b->GetTrimMethod(), 1);
  EXPECT_EQ(b->GetExtendMethod(), 1);
  EXPECT_EQ(b->get_cross_boundaries_options(), 0);
  EXPECT_EQ(b->get_spanning_option(), 0);
  EXPECT_EQ(b->get_quintic_option(), quintic);
  EXPECT_DOUBLE_EQ(b->get_dist_tolerance(), TOLER_ask_distance_tol());
  EXPECT_DOUBLE_EQ(b->get_ang_tolerance(), TOLER_ask_angular_tol());
  EXPECT_TRUE(b->get_associative_output());
  ASSERT_NE(b->get_offset_strings_list(), nullptr);
  EXPECT_EQ(b->get_offset_strings_list()->GetNumberOfItems(), 0);
  EXPECT_EQ(b->get_face_collector(), nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "Features.AOCSBuilder");
  SM_free(name);

  // The options as the record holds them.
  b->set_cross_boundaries_options(5);
  b->set_spanning_option(1);
  b->set_dist_tolerance(0.02);
  b->SetTrimMethod(2);  // the member alone
  const OCF_appl_data_s* r = b->get_appl_data();
  EXPECT_TRUE(r->cross_boundaries);
  EXPECT_EQ(r->spanning_option, 2);
  EXPECT_DOUBLE_EQ(r->distance_tol, 0.02);
  EXPECT_DOUBLE_EQ(r->string_tol, 0.02);
  EXPECT_EQ(r->trim_method, 1);
  EXPECT_EQ(b->GetTrimMethod(), 2);
  b->set_spanning_option(0);
  EXPECT_EQ(r->spanning_option, 0);
  // No faces, no sections: not valid.
  EXPECT_EQ(b->validate_nothrow(), Vorn::AOCS_ERR_invalid_input);
}

TEST_F(AocsBuilder, SectionsAreCheckedAsTheyAreAttached) {
  AOCS_builder* b = TopFaceBuilder("5");
  EXPECT_EQ(b->validate_nothrow(), 0);
  ASSERT_EQ(b->get_appl_data()->data_sets->size(), 1u);
  EXPECT_EQ(DataSet(b, 0)->state, 1);
  ASSERT_NE(b->AskReference(DataSet(b, 0)), nullptr);
  EXPECT_NE(b->AskReference(DataSet(b, 0))->nearest_curve, 0u);
  ASSERT_EQ(DataSet(b, 0)->results.size(), 1u);
  EXPECT_DOUBLE_EQ(DataSet(b, 0)->results[0]->distance, 5.0);

  // A new tolerance re-evaluates the section: chaining at 0.95 of it.
  b->set_dist_tolerance(0.02);
  double distance = 0, chaining = 0, angle = 0;
  SC_section_ask_tolerances(DataSet(b, 0)->section, &distance, &chaining, &angle);
  EXPECT_DOUBLE_EQ(distance, 0.02);
  EXPECT_DOUBLE_EQ(chaining, 0.019);
  EXPECT_EQ(DataSet(b, 0)->state, 1);
  // Queries of no item add no data set.
  Vorn::Math::Point3 point{1, 2, 3};
  Vorn::Math::Vector3 vector;
  b->compute_offset_pnt(nullptr, &point, &vector);
  b->preview_single_offset(nullptr);
  EXPECT_FALSE(b->is_item_valid(nullptr));
  b->get_default_offset(nullptr);
  EXPECT_EQ(b->get_appl_data()->data_sets->size(), 1u);
  EXPECT_EQ(point.x, 1.0);

  // A second section of two loops: reported with its position, kept invalid.
  Vorn::SC_section* two = Section({block.edge("bottom front")->GetTag(), block.edge("top back")->GetTag()});
  b->sync_section_data(two->GetTag());
  EXPECT_EQ(DISP_TEST_ask_status_text(), "Section2 is composed of multiple loops");
  ASSERT_EQ(b->get_appl_data()->data_sets->size(), 2u);
  EXPECT_EQ(DataSet(b, 1)->state, 3);
  EXPECT_EQ(b->validate_nothrow(), Vorn::AOCS_ERR_invalid_input);

  // A section off the faces.
  AOCS_builder* c = Builder();
  c->set_face_collector(TopFace());
  c->sync_section_data(Section({block.edge("bottom front")->GetTag()})->GetTag());
  EXPECT_EQ(DISP_TEST_ask_status_text(), "Section1 does not lie on selected set of faces");
  EXPECT_EQ(DataSet(c, 0)->state, 3);

  // Tag 0 does nothing; another class raises.
  c->sync_section_data(0);
  c->flip_all_offsets_of_section(0);
  EXPECT_EQ(c->get_flip_dir_of_sec(0), 0);
  EXPECT_EQ(c->get_appl_data()->data_sets->size(), 1u);
  EXPECT_ANY_THROW(c->sync_section_data(block.face("top")->GetTag()));
}

TEST_F(AocsBuilder, FlipsAndDeletingOffsets) {
  UICOMPJA_sdlist_section_item* item = nullptr;
  AOCS_builder* b = TopFaceBuilder("5", &item);
  b->update_appl_data_from_list();
  OCF_data_set_s* set = DataSet(b, 0);
  OCF_result_curves_s* offset = set->results[0];
  offset->state = 0;
  b->flip_offset(item);
  EXPECT_EQ(offset->direction, -1);
  b->flip_offset(item);
  EXPECT_EQ(offset->direction, 1);
  EXPECT_EQ(offset->state, 1);
  b->flip_offset(nullptr);
  b->delete_offset(nullptr);

  // The item's flag rules the offset's direction.
  item->SetDirection(false);
  b->update_appl_data_from_list();
  EXPECT_EQ(offset->direction, -1);

  const int side = b->get_flip_dir_of_sec(set->section->GetTag());
  b->flip_all_offsets_of_section(set->section->GetTag());
  EXPECT_EQ(b->get_flip_dir_of_sec(set->section->GetTag()), -side);

  // Deleting the computed offset keeps the section while another waits.
  UICOMPJA_sdlist_section_item* second = Add(b, set->section, "8", 1);
  b->update_appl_data_from_list();
  ASSERT_EQ(set->results.size(), 2u);
  offset->state = 0;
  set->results[1]->state = 1;
  b->delete_offset(item);
  EXPECT_EQ(offset->state, 2);
  EXPECT_EQ(offset->expression, nullptr);
  EXPECT_NE(set->section, nullptr);
  EXPECT_EQ(set->state, 1);
  // The last live offset takes the section with it.
  b->delete_offset(second);
  EXPECT_EQ(set->section, nullptr);
  EXPECT_EQ(set->state, 2);
}

TEST_F(AocsBuilder, HandlePointPreviewAndAssociativeCommit) {
  UICOMPJA_sdlist_section_item* item = nullptr;
  AOCS_builder* b = TopFaceBuilder("5", &item);
  ASSERT_EQ(b->validate_nothrow(), 0);
  Vorn::Math::Point3 point;
  Vorn::Math::Vector3 vector;
  b->compute_offset_pnt(item, &point, &vector);
  EXPECT_NEAR(point.z, 40.0, 1e-6);
  EXPECT_NEAR(std::hypot(vector.x, vector.y, vector.z), 1.0, 1e-9);

  // Nothing to preview without a usable section; then the offset is shown.
  AOCS_builder* empty = Builder();
  DSS_TEMP_erase_temp_display(0);
  empty->preview_all();
  b->preview_single_offset(item);
  OCF_result_curves_s* offset = DataSet(b, 0)->results[0];
  EXPECT_EQ(offset->state, 0);
  EXPECT_NE(b->AskPreviewLabel(offset), 0);
  EXPECT_EQ(offset->curves.size(), 4u);
  b->delete_preview();
  EXPECT_EQ(b->AskPreviewLabel(offset), 0);

  Vorn::FEATURE_RECORD* made = nullptr;
  ASSERT_EQ(b->commit(&made), 0);
  ASSERT_NE(made, nullptr);
  features.push_back(made->GetTag());
  EXPECT_NE(FREC_ask_parms_of_frec(made), nullptr);
  EXPECT_EQ(b->get_appl_data()->frec, nullptr);
}

// A committed feature loaded into a new builder: its sections and offsets
// become the list, its options the attributes, a stored trim 1 becomes 2.
TEST_F(AocsBuilder, LoadingAFeatureToEdit) {
  AOCS_builder* b = TopFaceBuilder("5");
  b->set_offset_method(1);
  Vorn::FEATURE_RECORD* made = nullptr;
  ASSERT_EQ(b->commit(&made), 0);
  ASSERT_NE(made, nullptr);
  features.push_back(made->GetTag());
  builders.push_back(AOCS_builderFactory::Create(made));
  AOCS_builder* edit = builders.back();
  EXPECT_EQ(edit->get_frec(), made);
  EXPECT_EQ(edit->get_offset_method(), 1);
  EXPECT_EQ(edit->GetTrimMethod(), 2);
  EXPECT_EQ(edit->get_appl_data()->trim_method, 2);
  EXPECT_TRUE(edit->get_associative_output());
  EXPECT_NE(edit->get_face_collector(), nullptr);
  UICOMPJA_list* list = edit->get_offset_strings_list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetNumberOfItems(), 1);
  EXPECT_EQ(list->GetItem(0)->GetIndex(), 0);
  EXPECT_EQ(list->GetItem(0)->GetFirstItem(), nullptr);
}

// The same feature loaded from its stored data (mode 1) and while it is
// redefined in place (mode 2): only the second evaluates its faces and checks
// its sections against them, and takes the handle from the engine.
TEST_F(AocsBuilder, AFeatureRedefinedInPlaceIsLoadedWithItsInputsEvaluated) {
  AOCS_builder* b = TopFaceBuilder("5");
  Vorn::FEATURE_RECORD* made = nullptr;
  ASSERT_EQ(b->commit(&made), 0);
  ASSERT_NE(made, nullptr);
  features.push_back(made->GetTag());
  struct Loaded {
    int mode = -1, sheet_state = -1;
    bool sheet = false;
    Vorn::Math::Point3 point{0, 0, 0};
    Vorn::Math::Vector3 vector{0, 0, 0};
  };
  auto load = [&](bool redefined) {
    if (redefined) CM_set_redef_frec(made);
    builders.push_back(AOCS_builderFactory::Create(made));
    CM_set_redef_frec(nullptr);
    AOCS_builder* edit = builders.back();
    Loaded l;
    l.mode = edit->get_mode();
    l.sheet_state = edit->get_appl_data()->face_data ? edit->get_appl_data()->face_data->sheet_state : -1;
    l.sheet = edit->get_appl_data()->face_data && edit->get_appl_data()->face_data->sheet;
    UICOMPJA_list* list = edit->get_offset_strings_list();
    EXPECT_EQ(list != nullptr ? list->GetNumberOfItems() : 0, 1);
    if (list != nullptr && list->GetNumberOfItems() == 1) edit->compute_offset_pnt(list->GetItem(0), &l.point, &l.vector);
    return l;
  };
  const Loaded stored = load(false);
  const Loaded evaluated = load(true);
  EXPECT_EQ(stored.mode, 1);
  EXPECT_EQ(evaluated.mode, 2);
  EXPECT_EQ(stored.sheet_state, 0) << "the stored faces are not evaluated";
  EXPECT_FALSE(stored.sheet);
  EXPECT_TRUE(evaluated.sheet) << "the sections were checked against the evaluated faces";
  EXPECT_EQ(CM_ask_redef_frec(), nullptr);
  EXPECT_NEAR(stored.point.z, 40.0, 1e-6);
  // From the engine: a point on the top face and a unit direction in it.
  EXPECT_NEAR(evaluated.point.z, 40.0, 1e-6);
  EXPECT_NEAR(std::hypot(evaluated.vector.x, evaluated.vector.y, evaluated.vector.z), 1.0, 1e-9);
  EXPECT_NEAR(evaluated.vector.z, 0.0, 1e-9);
  // The mode stays the builder's after the redefinition ends.
  EXPECT_EQ(builders.back()->get_mode(), 2);
}

TEST_F(AocsBuilder, CommitWithoutAssociativityLeavesNoParameters) {
  AOCS_builder* b = TopFaceBuilder("5");
  b->set_associative_output(false);
  Vorn::FEATURE_RECORD* made = nullptr;
  EXPECT_EQ(b->commit(&made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(b->get_appl_data()->frec, nullptr);
}

// The builder is set up once; each failing commit is rolled back to it.
TEST_F(AocsBuilder, KernelFaultsDuringCommitLeaveNoFeature) {
  AOCS_builder* b = TopFaceBuilder("5");
  ASSERT_EQ(b->validate_nothrow(), 0);
  Vorn::FEATURE_RECORD* made = nullptr;
  const int failed = fixtures::fail_each_kernel_call([&] {
    made = nullptr;
    const int code = b->commit(&made);
    if (code != 0) {
      EXPECT_EQ(made, nullptr);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
  ASSERT_NE(made, nullptr);
  features.push_back(made->GetTag());
}

}  // namespace
