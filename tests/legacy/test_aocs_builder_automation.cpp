// "Features.AOCSBuilder" in the older frame: the journal's enumerations as
// the builder stores them, the null-builder refusals, a journal of settings
// replayed onto the builder, and sections and offsets appended to its list,
// saved, loaded and replayed onto a new builder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "automation/Features_AOCSBuilder_Interface.h"
#include "curves/offset/ocf/ocf.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "feature_fixtures.h"
#include "document/uicomp_list.h"
#include "document/update.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "legacy/aocs/aocs_builder.h"
#include "legacy/aocs/aocs_creator.h"
#include "legacy/aocs/aocs_offset_list.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"

using Vorn::AOCS_builder;

namespace {

// Gives each test an empty journal and one new builder. The builder comes straight from its
// factory, not from the journaled creator, so it leaves no record and a test can count its own
// calls from index 0. Tests drive it through the tag, as a journal would, and read the outcome
// through the pointer.
class AocsBuilderAutomation : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function; the wrapper makes
    // this one stop too, before a builder is made without a part.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    JAMX_journal_clear();
    OCF_init_method();
    builder = Vorn::AOCS_builderFactory::Create(nullptr);
    tag = builder->GetTag();
  }
  void TearDown() override {
    // The builder is destroyed before the base fixture's TearDown, and the pending deletes are
    // carried out without an update in between.
    builder->destroy();
    JAMX_journal_clear();
    UPDATE_do_delete_no_update();
    // Checked after each test, so a call that returns early and leaves the journal's depth raised
    // fails the test that made it.
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    fixtures::MillimetrePart::TearDown();
  }
  AOCS_builder* builder = nullptr;
  tag_t tag = 0;
};

// The journal's numbers are not the builder's. Trim 1 is stored as 2, yet both a stored 1 and a
// stored 2 read back as TrimExtend 1, so a value written and the value held have to be checked
// apart.
TEST_F(AocsBuilderAutomation, EnumerationsAsTheBuilderStoresThem) {
  JA_AOCS_BUILDER_trim trim{};
  JA_AOCS_BUILDER_trim_extend trim_extend{};
  ASSERT_EQ(XJA_AOCS_BUILDER_get_trim_method(tag, &trim), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_get_trim_extend_method(tag, &trim_extend), 0);
  EXPECT_EQ(trim, 1) << "a new builder's trim 1 reads WithinSection";
  EXPECT_EQ(trim_extend, 1) << "and Tangent";

  // The value is the journal's number; the four after it are what the builder must hold once it is
  // set. The lambdas capture nothing, so they convert to plain function pointers, and they cast
  // the int to each setter's own enumeration so that one column fits all of them.
  const struct {
    const char* what;
    int (*set)(tag_t, int);
    int value;
    int trim, extend, spanning, offset;
  } cases[] = {
      {"Trim WithinSection", [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_trim_method(t, JA_AOCS_BUILDER_trim(v)); },
       1, 2, 1, 0, 0},
      {"Trim None", [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_trim_method(t, JA_AOCS_BUILDER_trim(v)); }, 0, 0,
       1, 0, 0},
      {"TrimExtend Tangent",
       [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_trim_extend_method(t, JA_AOCS_BUILDER_trim_extend(v)); }, 1, 1,
       1, 0, 0},
      {"ExtendToFace 2",
       [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_extend_to_face_option(t, JA_AOCS_BUILDER_extend_to_face(v)); },
       2, 1, 1, 0, 0},
      {"ExtendToFace Boundary",
       [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_extend_to_face_option(t, JA_AOCS_BUILDER_extend_to_face(v)); },
       1, 1, 1, 1, 0},
      {"OffsetMode 7",
       [](tag_t t, int v) { return XJA_AOCS_BUILDER_set_offset_mode(t, JA_AOCS_BUILDER_offset_type(v)); }, 7, 1, 1, 1,
       7},
  };
  // The rows share one builder and depend on their order. Trim goes 2, 0, 1 and then stays 1,
  // since the later setters don't touch it. Spanning becomes 1 with ExtendToFace Boundary, and the
  // OffsetMode row still expects that 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.set(tag, c.value), 0);
    EXPECT_EQ(builder->GetTrimMethod(), c.trim);
    EXPECT_EQ(builder->GetExtendMethod(), c.extend);
    EXPECT_EQ(builder->get_spanning_option(), c.spanning);
    EXPECT_EQ(builder->get_offset_method(), c.offset);
    // The builder's own SetTrimMethod changes the member alone. The journal's setter has to bring
    // the record along as well, so both are compared.
    EXPECT_EQ(builder->get_appl_data()->trim_method, c.trim);
  }
  // The loop leaves trim at 1. Setting WithinSection again stores 2, which is then read through
  // the other enumeration.
  ASSERT_EQ(XJA_AOCS_BUILDER_set_trim_method(tag, JA_AOCS_BUILDER_trim(1)), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_get_trim_extend_method(tag, &trim_extend), 0);
  EXPECT_EQ(trim_extend, 1) << "a stored 2 reads Tangent";
}

TEST_F(AocsBuilderAutomation, NullTagsAndEmptyResults) {
  // The 99 is a marker no call here would return: if it is still there afterwards, the getter did
  // not write its result.
  tag_t collector = 99;
  ASSERT_EQ(XJA_AOCS_BUILDER_get_face_collector(tag, &collector), 0);
  EXPECT_EQ(collector, 99u) << "no collector leaves the result";
  tag_t list = 99;
  ASSERT_EQ(XJA_AOCS_BUILDER_get_offsets(tag, &list), 0);
  EXPECT_EQ(list, builder->get_offset_strings_list()->GetTag());
  // Here the builder is good and the item is null; the refusal carries the same code as a null
  // builder in the two calls below.
  EXPECT_EQ(XJA_AOCS_BUILDER_flip_offset(tag, 0), 3520011);
  EXPECT_EQ(XJA_AOCS_BUILDER_set_offset_mode(0, JA_AOCS_BUILDER_offset_type(1)), 3520011);
  logical associative = false;
  EXPECT_EQ(XJA_AOCS_BUILDER_get_associative_output_option(0, &associative), 3520011);
}

// Five values are set through the journal, overwritten by the builder's own setters, and must come
// back by replay. Each overwriting value differs from the journaled one, so a record that is
// skipped shows up in the checks at the end.
TEST_F(AocsBuilderAutomation, AJournalOfSettingsReplays) {
  ASSERT_EQ(XJA_AOCS_BUILDER_set_distance_tolerance(tag, 0.025), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_angular_tolerance(tag, 0.25), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_trim_to_face_edges_option(tag, true), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_associative_output_option(tag, false), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_offset_mode(tag, JA_AOCS_BUILDER_offset_type(3)), 0);
  const auto& journal = Vorn::JAM::Journal();
  // Fatal on a wrong count, because the lines below index into the journal.
  ASSERT_EQ(journal.size(), 5u);
  EXPECT_EQ(journal[0].class_name, "Features.AOCSBuilder");
  EXPECT_EQ(journal[0].journal_name, "DistanceTolerance");
  builder->set_dist_tolerance(0.01);
  builder->set_ang_tolerance(0.5);
  builder->set_cross_boundaries_options(0);
  builder->set_associative_output(true);
  builder->set_offset_method(0);
  int stopped = -1;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  EXPECT_DOUBLE_EQ(builder->get_dist_tolerance(), 0.025);
  EXPECT_DOUBLE_EQ(builder->get_ang_tolerance(), 0.25);
  // The journal's trim-to-face-edges flag is kept as the cross-boundaries option, so true reads
  // back as 1.
  EXPECT_EQ(builder->get_cross_boundaries_options(), 1);
  EXPECT_FALSE(builder->get_associative_output());
  EXPECT_EQ(builder->get_offset_method(), 3);
}

TEST_F(AocsBuilderAutomation, TheTestPrintListsEveryGetterThenTheFeatureBuilder) {
  // Mode 9 lies outside the enumeration but is still stored, which lets the print show how it
  // reports a value it has no name for.
  ASSERT_EQ(XJA_AOCS_BUILDER_set_offset_mode(tag, JA_AOCS_BUILDER_offset_type(9)), 0);
  // Counted after the setter above, so any growth found at the end comes from the printing, which
  // calls the getters.
  const size_t journaled = Vorn::JAM::Journal().size();
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.AOCSBuilder", &tag, "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const char* order[] = {"GetFaceCollector():", "GetOffsetStringsList():", "GetOffsets():", "GetOffsetMode():",
                         "offset_mode = invalid enumeration value 9", "GetTrimExtendMethod():",
                         "extend_method = TrimExtend.Tangent", "GetTrimMethod():", "trim_method = Trim.WithinSection",
                         "GetExtendMethod():", "GetTrimToFaceEdgesOption():", "GetExtendToFaceOption():",
                         "extend_to_face_option = ExtendToFace.None", "GetDistanceTolerance():",
                         "GetAngularTolerance():", "GetAssociativeOutputOption():", "FeatureBuilder"};
  // Each search starts where the last one matched. A line that is printed, but before its
  // predecessor, is therefore not found and fails the test.
  size_t at = 0;
  for (const char* line : order) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    at = found;
  }
  EXPECT_EQ(Vorn::JAM::Journal().size(), journaled) << "printing journals nothing";
}


// The creator on the part's feature collection: journaled with its result,
// the builder it makes given its defaults; a replay makes another builder.
TEST_F(AocsBuilderAutomation, TheCreatorJournalsItsBuilderAndAReplayMakesANewOne) {
  tag_t made = 0;
  ASSERT_EQ(JA_FEATURE_COLLECTION_create_aocs_builder(part, 0, &made), 0);
  auto* first = Vorn::OM::TagAs<AOCS_builder>(made);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_distance_tolerance(made, 0.02), 0);
  // A reference to the live journal, not a copy: the same name sees two records here and four
  // after the replay, which journals the calls it repeats.
  const auto& journal = Vorn::JAM::Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].class_name, "Features.FeatureCollection");
  EXPECT_EQ(journal[0].journal_name, "CreateAocsBuilder");
  EXPECT_EQ(journal[0].code, 0);
  int stopped = -1;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  ASSERT_EQ(journal.size(), 4u);
  // Records 0 and 1 are the creation and the tolerance, so the replay adds 2 and 3, and record 2
  // is the repeated creation. Its last argument is the result, held as a journal object number
  // that must be looked up to get the tag.
  const tag_t again = static_cast<tag_t>(
      Vorn::JAM::JournalObjectValue(static_cast<int>(journal[2].arguments.back().ints[0])));
  auto* second = Vorn::OM::TagAs<AOCS_builder>(again);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  double tolerance = 0;
  // The replayed setter was recorded against the first builder; it has to follow the result of the
  // replayed creation and land on the second.
  ASSERT_EQ(XJA_AOCS_BUILDER_get_distance_tolerance(again, &tolerance), 0);
  EXPECT_DOUBLE_EQ(tolerance, 0.02);
  // The fixture destroys only the builder it made itself, so both of these must go here.
  second->destroy();
  first->destroy();
  // Without a part, or with a tag that is no feature, nothing is made.
  tag_t none = 7;
  EXPECT_EQ(JA_FEATURE_COLLECTION_create_aocs_builder(0, 0, &none), 3520011);
  // A part's tag is not null but names the wrong class, hence a different code. After the two
  // refusals the result is 0, not the 7 it started with.
  EXPECT_EQ(JA_FEATURE_COLLECTION_create_aocs_builder(part, part, &none), 3520001);
  EXPECT_EQ(none, 0u);
}

// A block's top face and its boundary: offsets appended to a builder's list
// through the journal reach the builder, and a saved journal loaded again
// gives a new builder the same sections and offsets.
class AocsOffsetList : public AocsBuilderAutomation {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AocsBuilderAutomation::SetUp());
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    // The second tolerance is 0.95 of the first, 0.0095 for 0.01, the same ratio the builder
    // applies when its distance tolerance changes.
    boundary = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    // The four edges close one loop round the top face. A section of several loops would be held
    // invalid.
    for (const char* edge : {"top front", "top right", "top back", "top left"})
      ASSERT_EQ(SC_section_add_input(boundary, block.edge(edge)->GetTag()), 0);
    faces = Vorn::SC_collectorFactory::object(part);
    ASSERT_EQ(SC_collector_add_input(faces, block.face("top")->GetTag()), 0);
  }
  void TearDown() override {
    // Goes before the base TearDown, while the part is still there. The list may hold a null tag,
    // pushed when a replay made no builder, or the tag of one already gone; the test passes over
    // both.
    for (tag_t t : made)
      if (auto* b = Vorn::OM::TagAs<AOCS_builder>(t)) b->destroy();
    AocsBuilderAutomation::TearDown();
  }
  // The builder the record at the index made (its last result).
  static tag_t MadeBy(size_t index) {
    // Gives the null tag for an index past the end or a record without arguments, so a replay that
    // stopped early fails a check and does not read out of range.
    const auto& journal = Vorn::JAM::Journal();
    if (index >= journal.size() || journal[index].arguments.empty()) return NULL_TAG;
    return static_cast<tag_t>(
        Vorn::JAM::JournalObjectValue(static_cast<int>(journal[index].arguments.back().ints[0])));
  }
  // A data set stays in the builder's vector after its last offset is deleted, with its section
  // cleared, so the vector's size alone does not tell how many sections are in use.
  static std::vector<OCF_data_set_s*> LiveSets(AOCS_builder* b) {
    std::vector<OCF_data_set_s*> live;
    for (OCF_data_set_s* set : *b->get_appl_data()->data_sets)
      if (set != nullptr && set->section != nullptr) live.push_back(set);
    return live;
  }
  fixtures::ReferencedBody block;
  Vorn::SC_section* boundary = nullptr;
  Vorn::SC_collector* faces = nullptr;
  std::vector<tag_t> made;
};

TEST_F(AocsOffsetList, AppendedOffsetsReachTheBuilderAndAreIndexedPerSection) {
  // The faces come first, because a section is checked against them as it is attached.
  ASSERT_EQ(XJA_AOCS_BUILDER_set_face_collector(tag, faces->GetTag()), 0);
  tag_t list = 0, first = 0, second = 0;
  ASSERT_EQ(XJA_AOCS_BUILDER_get_offsets(tag, &list), 0);
  ASSERT_EQ(JA_EXPRESSION_SECTION_SET_LIST_append(list, boundary->GetTag(), Exp("5")->GetTag(), true, &first), 0);
  ASSERT_EQ(JA_EXPRESSION_SECTION_SET_LIST_append(list, boundary->GetTag(), Exp("8")->GetTag(), false, &second), 0);
  Vorn::UICOMPJA_list* items = builder->get_offset_strings_list();
  ASSERT_EQ(items->GetNumberOfItems(), 2);
  EXPECT_EQ(items->GetItem(0)->GetTag(), first);
  // The index counts offsets within one section, not within the list. The section's first offset
  // has index 0 and no first item; the next has index 1 and points back to it.
  EXPECT_EQ(items->GetItem(0)->GetIndex(), 0);
  EXPECT_EQ(items->GetItem(0)->GetFirstItem(), nullptr);
  EXPECT_EQ(items->GetItem(1)->GetIndex(), 1);
  EXPECT_EQ(items->GetItem(1)->GetFirstItem(), items->GetItem(0));
  EXPECT_FALSE(items->GetItem(1)->GetDirection());
  // The section attached and checked, one data set with both offsets.
  const std::vector<OCF_data_set_s*> sets = LiveSets(builder);
  // Both appends name the same section, so they share one data set; the false direction of the
  // second becomes -1 in its result.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]->section, boundary);
  EXPECT_EQ(sets[0]->state, 1);
  EXPECT_NE(builder->AskReference(sets[0]), nullptr);
  ASSERT_EQ(sets[0]->results.size(), 2u);
  EXPECT_DOUBLE_EQ(sets[0]->results[0]->distance, 5.0);
  EXPECT_EQ(sets[0]->results[0]->direction, 1);
  EXPECT_DOUBLE_EQ(sets[0]->results[1]->distance, 8.0);
  EXPECT_EQ(sets[0]->results[1]->direction, -1);
  EXPECT_EQ(builder->validate_nothrow(), 0);
  const auto& journal = Vorn::JAM::Journal();
  // Setting the collector, asking for the list and the two appends make four records, so index 2
  // is the first append. Making the expressions adds none.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[2].class_name, "ExpressionSectionSetList");
  EXPECT_EQ(journal[2].journal_name, "Append");
  EXPECT_EQ(journal[2].code, 0);
}

TEST_F(AocsOffsetList, AnAppendRefusedLeavesTheListAsItWas) {
  tag_t list = builder->get_offset_strings_list()->GetTag();
  const tag_t section = boundary->GetTag(), five = Exp("5")->GetTag();
  // Only a null list gives 3520011. A null section is refused with 3520001, the code for an object
  // of the wrong class.
  const struct {
    const char* what;
    tag_t list, section, expression;
    int code;
  } cases[] = {
      {"no list", 0, section, five, 3520011},
      {"a builder for the list", tag, section, five, 3520001},
      {"no section", list, 0, five, 3520001},
      {"a collector for the section", list, faces->GetTag(), five, 3520001},
      {"a section for the expression", list, section, section, 3520001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t item = 7;
    EXPECT_EQ(JA_EXPRESSION_SECTION_SET_LIST_append(c.list, c.section, c.expression, true, &item), c.code);
    // Each row finds the list as the one before left it, so an item or section kept by a refused
    // append would fail every later row too.
    EXPECT_EQ(builder->get_offset_strings_list()->GetNumberOfItems(), 0);
    EXPECT_TRUE(LiveSets(builder).empty());
  }
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
}

TEST_F(AocsOffsetList, ASavedJournalGivesANewBuilderTheSameSectionsAndOffsets) {
  tag_t builder_tag = 0, list = 0, first = 0, second = 0;
  ASSERT_EQ(JA_FEATURE_COLLECTION_create_aocs_builder(part, 0, &builder_tag), 0);
  // Registered at once, so that TearDown destroys the builder even if a later assertion ends the
  // test.
  made.push_back(builder_tag);
  ASSERT_EQ(XJA_AOCS_BUILDER_set_face_collector(builder_tag, faces->GetTag()), 0);
  ASSERT_EQ(XJA_AOCS_BUILDER_get_offsets(builder_tag, &list), 0);
  ASSERT_EQ(JA_EXPRESSION_SECTION_SET_LIST_append(list, boundary->GetTag(), Exp("5")->GetTag(), true, &first), 0);
  ASSERT_EQ(JA_EXPRESSION_SECTION_SET_LIST_append(list, boundary->GetTag(), Exp("8")->GetTag(), true, &second), 0);
  // Appended with direction true and then flipped, so the -1 expected after the replay can come
  // only from the flip record.
  ASSERT_EQ(XJA_AOCS_BUILDER_flip_offset(builder_tag, second), 0);
  // Set last, with the section already attached: a new tolerance re-evaluates the section, and the
  // offsets and the flip have to survive that.
  ASSERT_EQ(XJA_AOCS_BUILDER_set_distance_tolerance(builder_tag, 0.02), 0);
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("brenfold_aocs_list_" + std::to_string(getpid()) + ".journal"))
                               .string();
  ASSERT_EQ(JAMX_journal_save(path.c_str()), 0);
  // Emptied first, so that the records counted below come from the file alone.
  JAMX_journal_clear();
  const int loaded = JAMX_journal_load(path.c_str());
  // Removed before the result is checked, so a failed load leaves no file behind.
  std::remove(path.c_str());
  ASSERT_EQ(loaded, 0);
  // The creation, the collector, the list, two appends, the flip and the tolerance make seven
  // records, 0 to 6. The replay journals its calls after them, so the new builder's creation is
  // record 7.
  ASSERT_EQ(JAMX_journal_count(), 7);
  int stopped = -1;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  const tag_t again = MadeBy(7);
  made.push_back(again);
  auto* replayed = Vorn::OM::TagAs<AOCS_builder>(again);
  ASSERT_NE(replayed, nullptr);
  ASSERT_NE(again, builder_tag);
  // The collector and the section were not made by journaled calls, so the loaded journal must
  // find the same objects again in the part, not copies of them.
  EXPECT_EQ(replayed->get_face_collector(), faces);
  EXPECT_DOUBLE_EQ(replayed->get_dist_tolerance(), 0.02);
  ASSERT_EQ(replayed->get_offset_strings_list()->GetNumberOfItems(), 2);
  EXPECT_NE(replayed->get_offset_strings_list(), builder->get_offset_strings_list());
  const std::vector<OCF_data_set_s*> sets = LiveSets(replayed);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]->section, boundary);
  ASSERT_EQ(sets[0]->results.size(), 2u);
  EXPECT_DOUBLE_EQ(sets[0]->results[0]->distance, 5.0);
  EXPECT_EQ(sets[0]->results[0]->direction, 1);
  EXPECT_DOUBLE_EQ(sets[0]->results[1]->distance, 8.0);
  EXPECT_EQ(sets[0]->results[1]->direction, -1) << "the replayed flip";
  EXPECT_EQ(replayed->validate_nothrow(), 0);
}

}  // namespace
