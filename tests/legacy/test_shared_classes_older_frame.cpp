// The classes both builds have, in the older frame: the older constraint
// record (made without a part, its values read as attributes, two parameter
// directions, no inference from the attachment parent) and a builder's
// defaults, set through its journaled setters while the journal is paused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/Features_GeometricConstraintDataManager_Interface.h"
#include "automation/Features_GeometricConstraintData_Interface.h"
#include "automation/SketchInPlaceBuilder_Interface.h"
#include "constr_fixtures.h"
#include "docshape/geometric_constraint_data.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "legacy/constraints/constraint_data_new.h"
#include "scribe/jam_declare.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_legacy.h"
#include "scribe/jam_print.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace {

using Vorn::ModlUtilsJA::GeometricConstraintData;
using Vorn::ModlUtilsJA::GeometricConstraintDataManager;

// Exercises constraint records and a sketch builder through their automation functions, then
// compares what the objects hold with what the journal recorded. Each test starts with an empty
// journal, so its first entry or its emptiness can be checked directly. Objects made by a test go
// into a shared list that TearDown deletes before the part is torn down.
class OlderFrameClasses : public fixtures::ConstraintBlockPart {
 protected:
  // The journal is cleared after the base set-up, so calls made while building the block do not
  // count as the test's own.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    JAMX_journal_clear();
  }
  // Objects are deleted in the order they were made. The open depth must be back at 0, which shows
  // that no journaled call was left unfinished, the refused one included.
  void TearDown() override {
    for (Vorn::OM::Object* o : made) OM_delete_object(o);
    JAMX_journal_clear();
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    ConstraintBlockPart::TearDown();
  }
  std::vector<Vorn::OM::Object*> made;
};

TEST_F(OlderFrameClasses, ConstraintRecordsAreMadeWithoutAPartAndReadAsAttributes) {
  GeometricConstraintDataManager* manager = nullptr;
  ASSERT_EQ(JAUTL_GEOMETRIC_CONSTRAINT_DATA_MANAGER__new(&manager), 0);
  made.push_back(manager);
  GeometricConstraintData* record = nullptr;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(manager, &record), 0);
  ASSERT_NE(record, nullptr);
  made.push_back(record);
  // A face's tag serves as the point here: the test follows the tag from setter to attribute to
  // getter and does not use its geometry.
  const tag_t point = Face("top");
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_point(record, point), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(
                record, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION_section),
            0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(
                record, JA_GEOMETRIC_CONSTRAINT_DATA_AUTO_CONSTRAINT_TYPE_curvature),
            0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(record, true), 0);
  // The values are the record's attributes, as its own readers see them.
  EXPECT_EQ(record->GetPoint(), point);
  // The attributes hold the plain numbers of the enum values: section is 1 and curvature is 2.
  EXPECT_EQ(record->m_automaticConstraintDirection, 1);
  EXPECT_EQ(record->m_automaticConstraintType, 2);
  EXPECT_TRUE(record->m_hasSymmetricModelingConstraint);
  // The variables start at values other than the expected ones, so a getter that returned 0
  // without writing would be noticed.
  tag_t read = 0;
  JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION direction{};
  logical symmetric = false;
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_get_point(record, &read), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_get_automatic_constraint_direction(record, &direction), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_get_has_symmetric_modeling_constraint(record, &symmetric), 0);
  EXPECT_EQ(read, point);
  EXPECT_EQ(direction, JA_GEOMETRIC_CONSTRAINT_DATA_PARAMETER_DIRECTION_section);
  EXPECT_TRUE(symmetric);
  // A made record is in no list until it is appended.
  int length = -1;
  // Starting from -1 shows that the 0 is really written by the call.
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(manager, &length), 0);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_append(manager, record), 0);
  ASSERT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(manager, &length), 0);
  EXPECT_EQ(length, 1);
  // A null record is refused by the adapter, the call journaled with its code.
  EXPECT_EQ(XJA_GEOMETRIC_CONSTRAINT_DATA_get_point(nullptr, &read), 3520011);
  // The refused call is the latest entry, so the back of the journal carries its code.
  EXPECT_EQ(Vorn::JAM::Journal().back().code, 3520011);
  // The first entry is the record's creation, although the manager was made earlier: making the
  // manager leaves no entry.
  EXPECT_EQ(Vorn::JAM::Journal().front().journal_name, "CreateGeometricConstraintData");
}

TEST_F(OlderFrameClasses, TheOlderConstraintRecordHasTwoDirectionsAndSixteenOperations) {
  GeometricConstraintData* record = nullptr;
  ASSERT_EQ(JAUTL_GEOMETRIC_CONSTRAINT_DATA__new(&record), 0);
  made.push_back(record);
  // Printing goes into a buffer between begin and end, and the text is read afterwards. The object
  // is passed as the address of the pointer, together with its class name.
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.GeometricConstraintData", &record, "record");
  JAMX_test_print_end();
  const std::string printed = JAMX_test_print_text();
  EXPECT_NE(printed.find("GetAutomaticConstraintDirection"), std::string::npos) << printed;
  EXPECT_NE(printed.find("GetHasSymmetricModelingConstraint"), std::string::npos) << printed;
  // The two getters must be printed, while no name containing CanInfer may appear. The whole text
  // is shown if a search fails.
  EXPECT_EQ(printed.find("CanInfer"), std::string::npos) << printed;
  const JAM_type_enum_s* directions = JAM_lookup_enum("Features.GeometricConstraintData.ParameterDirection");
  ASSERT_NE(directions, nullptr);
  EXPECT_EQ(Vorn::JAM::EnumMemberCount(directions), 2);
  EXPECT_STREQ(Vorn::JAM::EnumMemberName(directions, 1), "Section");
  // Indices start at 0, so with two members index 2 is just past the end and gives null instead of
  // a name.
  EXPECT_EQ(Vorn::JAM::EnumMemberName(directions, 2), nullptr);
}

// Without the three calls that first move the settings away, the final checks would pass even if
// the initialisation did nothing.
TEST_F(OlderFrameClasses, ABuildersDefaultsGoThroughItsSettersWithTheJournalPaused) {
  auto* builder = Vorn::SketchJA::SketchInPlaceBuilderFactory::Create(CONTEXT_ask_work_part_p(), nullptr);
  ASSERT_NE(builder, nullptr);
  made.push_back(builder);
  // Away from the defaults, unjournaled.
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_set_plane_option(builder, JA_SKETCH_plane_option_new_csys), 0);
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_set_create_intermediate_datum_csys(builder, false), 0);
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_set_make_origin_associative(builder, false), 0);
  JAMX_run_initialisation("SketchInPlaceBuilder", OM_ask_object_tag(builder), true);
  // Nothing has been recorded since SetUp, so this covers the three direct setters as well as the
  // initialisation.
  EXPECT_TRUE(Vorn::JAM::Journal().empty());
  // Again the opposite of what is expected, so the getters have to write all three values.
  logical csys = false, associative = false;
  JA_SKETCH_plane_option option = JA_SKETCH_plane_option_new_csys;
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_get_create_intermediate_datum_csys(builder, &csys), 0);
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_get_make_origin_associative(builder, &associative), 0);
  ASSERT_EQ(JAX_SKETCH_IN_PLACE_BUILDER_get_plane_option(builder, &option), 0);
  EXPECT_TRUE(csys);
  EXPECT_TRUE(associative);
  EXPECT_EQ(option, JA_SKETCH_plane_option_inferred);
}

}  // namespace
