// Track label tables: labels follow originations through a labelling run,
// exact one-to-one matching, removed targets, the owner's save and read-back
// in a fresh process, and undo of a table's changes with its owner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/length/curve_length.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "part_file_bytes.h"
#include "vorn/CURVELENGTH_parms.h"

namespace {

using namespace Vorn;

class TrackLabelTables : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (OM_object_t* o : made) OM_delete_object(o);
    fixtures::MillimetrePart::TearDown();
  }
  TRACK_label_table* Table() {
    auto* t = static_cast<TRACK_label_table*>(OM_create_object(TRACK_label_tableClassId));
    made.push_back(t);
    return t;
  }
  // A curve target whose one origination holds the given tag sources.
  static TRACK_curve_target_entity* Target(tag_t curve, std::vector<tag_t> sources) {
    auto* o = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
    for (tag_t s : sources) o->AddTagSource(s);
    return TRACK_curve_target_entityFactory::object(curve, o);
  }
  static std::vector<int> Labels(const TRACK_label_table* t) {
    std::vector<int> out;
    for (TRACK_target_entity* e : t->Targets()) out.push_back(e->Label());
    return out;
  }
  // Runs a labelling of fresh against previous; answers the matches.
  static int Label(TRACK_label_table* fresh, TRACK_label_table* previous, bool exact = false) {
    auto* matcher = static_cast<TRACK_match_maker*>(OM_create_object(TRACK_match_makerClassId));
    if (previous) previous->PrepareForMatching();
    TRACK_labeling_manager* manager = TRACK_labeling_managerFactory::object(fresh, previous, matcher);
    manager->SetExactMatchForOneToOneTarget(exact);
    const int matched = manager->Run(nullptr);
    delete manager;
    OM_delete_object(matcher);
    return matched;
  }
  // A line of the part from (x0, y0, z0) to (x1, y1, z1).
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return fixtures::line_entity(part, a, b);
  }
  std::vector<OM_object_t*> made;
};

// Labels follow the originations, not the positions; a new origination gets
// a new label; the previous table takes the new labels over.
TEST_F(TrackLabelTables, LabelsFollowOriginations) {
  const tag_t f1 = Line(0, 0, 0, 1, 0, 0);
  const tag_t f2 = Line(0, 1, 0, 1, 1, 0);
  const tag_t f3 = Line(0, 2, 0, 1, 2, 0);
  TRACK_label_table* previous = Table();
  previous->Append(Target(f1, {f1}));
  previous->Append(Target(f2, {f2}));
  EXPECT_EQ(Label(previous, nullptr), 0);
  EXPECT_EQ(Labels(previous), (std::vector<int>{1, 2}));

  TRACK_label_table* fresh = Table();
  fresh->Append(Target(f2, {f2}));
  fresh->Append(Target(f3, {f3}));
  fresh->Append(Target(f1, {f1}));
  EXPECT_EQ(Label(fresh, previous), 2);
  EXPECT_EQ(Labels(fresh), (std::vector<int>{2, 3, 1}));
  EXPECT_TRUE(fresh->Target(0)->IsMatched());
  EXPECT_FALSE(fresh->Target(1)->IsMatched());
  previous->TakeOverLabels(fresh);
  EXPECT_EQ(fresh->Count(), 0);
  EXPECT_EQ(Labels(previous), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(previous->Target(1)->OutputTag(), f3);
  EXPECT_EQ(previous->NextLabel(), 4);

  // A shared origination matches too, after the exact ones, in table order.
  TRACK_label_table* again = Table();
  TRACK_curve_target_entity* two = Target(f1, {f1});
  auto* o3 = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
  o3->AddTagSource(f3);
  two->AddOrigination(o3);
  again->Append(two);
  again->Append(Target(f2, {f2}));
  EXPECT_EQ(Label(again, previous), 2);
  EXPECT_EQ(Labels(again), (std::vector<int>{3, 2})) << "{f3} comes before {f1} in the previous table";
  for (tag_t t : {f1, f2, f3}) UPDATE_log_entity_to_delete(t);
  UPDATE_do_update();
}

// With exact one-to-one matching, an ambiguous pair is not matched; without
// it, the pair is matched in table order, or by output when loosened.
TEST_F(TrackLabelTables, ExactOneToOneAndLoosenedOrder) {
  const tag_t a = 101, b = 102, c = 103;
  TRACK_label_table* previous = Table();
  previous->Append(Target(a, {7}));
  previous->Append(Target(b, {7}));
  previous->Append(Target(c, {8}));
  Label(previous, nullptr);
  ASSERT_EQ(Labels(previous), (std::vector<int>{1, 2, 3}));

  struct Case {
    bool exact, loosen;
    std::vector<int> labels;
  } cases[] = {
      {true, false, {4, 5, 3}},   // {7} twice on both sides: no match; {8} one to one
      {false, false, {1, 2, 3}},  // in table order
      {false, true, {2, 1, 3}},   // by output: b first, then a
  };
  for (const Case& k : cases) {
    TRACK_label_table* fresh = Table();
    fresh->Append(Target(b, {7}));
    fresh->Append(Target(a, {7}));
    fresh->Append(Target(c, {8}));
    fresh->SetLoosenMatchOrderFlag(k.loosen);
    Label(fresh, previous, k.exact);
    EXPECT_EQ(Labels(fresh), k.labels) << k.exact << k.loosen;
  }
}

// A removed target takes its label away; the clean-up drops targets whose
// output is gone, and the delete-links processing those in the set.
TEST_F(TrackLabelTables, RemovedTargetsAndCleanUp) {
  const tag_t keep = Line(0, 0, 0, 1, 0, 0);
  const tag_t gone = Line(0, 1, 0, 1, 1, 0);
  const tag_t dropped = Line(0, 2, 0, 1, 2, 0);
  TRACK_label_table* previous = Table();
  for (tag_t t : {keep, gone, dropped, keep}) previous->Append(Target(t, {t}));
  Label(previous, nullptr);
  previous->RemoveTarget(3);
  EXPECT_THROW(previous->RemoveTarget(3), std::exception);
  EXPECT_EQ(previous->Count(), 3);

  UPDATE_log_entity_to_delete(gone);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(previous->cleanup_tracking_data(), 1);
  EXPECT_EQ(Labels(previous), (std::vector<int>{1, 3}));
  OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_tag_set(deleted, dropped);
  EXPECT_EQ(previous->ProcessDeleteLinks(deleted), 1);
  OM_delete_object(deleted);
  EXPECT_EQ(Labels(previous), (std::vector<int>{1}));

  // The next run hands out a label never used before.
  TRACK_label_table* fresh = Table();
  fresh->Append(Target(keep, {keep}));
  fresh->Append(Target(dropped, {dropped}));
  Label(fresh, previous);
  EXPECT_EQ(Labels(fresh), (std::vector<int>{1, 5}));
  UPDATE_log_entity_to_delete(keep);
  UPDATE_log_entity_to_delete(dropped);
  UPDATE_do_update();
}

class TrackLabelOwner : public TrackLabelTables {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TrackLabelTables::SetUp());
    CURVELENGTH_init_method();
    line = Line(0, 0, 0, 100, 0, 0);
    SC_section* section = SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    ASSERT_EQ(SC_section_add_input(section, line), 0);
    CURVELENGTH_s d{};
    d.section = section->GetTag();
    d.extension_side = 2;
    d.extension_method = CURVELENGTH_total;
    d.total_length = Exp("150");
    d.distance_tol = 0.01;
    ASSERT_EQ(CURVELENGTH_create_frec(&d), 0);
    frec = d.frec;
    parms = static_cast<CURVELENGTH_parms*>(FREC_ask_parms(frec));
  }
  void TearDown() override {
    if (frec) {
      EXPECT_EQ(CM_delete_frec(frec), 0);
    }
    UPDATE_do_update();
    TrackLabelTables::TearDown();
  }
  TRACK_label_table* Owned() { return static_cast<TRACK_label_table*>(parms->get_curve_track_label_table()); }
  tag_t line = 0;
  FEATURE_RECORD* frec = nullptr;
  CURVELENGTH_parms* parms = nullptr;
};

// Undo of a mark rolls the owner's table back: targets, labels and the
// next label as they were.
TEST_F(TrackLabelOwner, UndoRollsATableBack) {
  TRACK_label_table* table = Owned();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(table), TRACK_label_tableClassId));
  const std::vector<int> before = Labels(table);
  const int next = table->NextLabel();
  const tag_t output = table->Target(0)->OutputTag();
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "labels", &error);
  ASSERT_EQ(error, 0);
  table->Append(Target(line, {42}));
  table->Target(0)->SetLabel(77);
  table->SetNextLabel(99);
  TRACK_label_table* other = static_cast<TRACK_label_table*>(OM_create_object(TRACK_label_tableClassId));
  other->Append(Target(line, {43}));
  table->TakeOverLabels(other);
  OM_delete_object(other);
  EXPECT_EQ(table->Count(), 1);
  UNDO_WB_undo_to_mark(mark, "labels");
  UNDO_WB_delete_mark(mark, "labels");
  ASSERT_EQ(Owned(), table);
  EXPECT_EQ(Labels(table), before);
  EXPECT_EQ(table->NextLabel(), next);
  EXPECT_EQ(table->Target(0)->OutputTag(), output);
}

// The owner saved and read back in a fresh process: the table's targets,
// labels, originations and next label come back.
TEST_F(TrackLabelOwner, SavedAndReadBack) {
  TRACK_label_table* table = Owned();
  ASSERT_NE(table, nullptr);
  TRACK_target_entity* first = table->Target(0);
  auto* o = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
  o->AddIntSource(5, 2);
  o->SetIndex(3);
  first->AddOrigination(o);
  first->SetExcludedFromMerge(true);
  table->SetLoosenMatchOrderFlag(true);
  const int label = first->Label();
  ASSERT_NEAR(fixtures::curve_length(first->OutputTag()), 150, 1e-9);
  const int next = table->NextLabel();
  const std::string path = fixtures::temp_part_path("track-labels");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OM_file_t* read = nullptr;
        if (OM_read_file(path.c_str(), &read) != 0) std::_Exit(2);
        TRACK_label_table* t = nullptr;
        for (OM_object_t* x : OM::FileObjects(read)) {
          if (!OM_is_subclass(OM_ask_object_class(x), FEATURE_RECORD::ThisClassId)) continue;
          FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(x));
          if (p && OM_is_subclass(p->GetClassId(), CURVELENGTH_parms::ThisClassId))
            t = static_cast<TRACK_label_table*>(static_cast<CURVELENGTH_parms*>(p)->get_curve_track_label_table());
        }
        if (!t || !OM_is_subclass(OM_ask_object_class(t), TRACK_label_tableClassId)) std::_Exit(3);
        if (t->Count() != 1 || t->NextLabel() != next || !t->LoosenMatchOrder()) std::_Exit(4);
        TRACK_target_entity* e = t->Target(0);
        if (e->Label() != label) std::_Exit(5);
        // Tags are handed out afresh on reading: the output is the curve of 150.
        if (!e->OutputAlive() || std::fabs(fixtures::curve_length(e->OutputTag()) - 150) > 1e-9) std::_Exit(8);
        if (!e->IsExcludedFromMerge()) std::_Exit(9);
        if (e->OriginationCount() != 2) std::_Exit(6);
        TRACK_origination* back = e->Origination(1);
        const auto sources = back->Sources(2);
        if (back->Index() != 3 || sources.size() != 1 ||
            static_cast<TRACK_int_source_entity*>(sources[0])->Value() != 5)
          std::_Exit(7);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

}  // namespace
