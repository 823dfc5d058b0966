// "Features.SketchOnPathBuilder" in the older frame: orientation and value
// type through the journal's enumerations, the fixed answers, the builder's
// errors as the calls' codes, and a journal of a placement replayed.
#include <gtest/gtest.h>

#include <vector>

#include "automation/Features_SketchOnPathBuilder_Interface.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "foundry/om.h"
#include "legacy/sketch_on_path/sop_builder.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"
#include "shapes/dplane.h"

namespace {

class SopBuilderAutomation : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // Cleared before the test's own calls, as the replay test counts journal entries from zero.
    JAMX_journal_clear();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    builder = Vorn::SOP_BUILDERFactory::sop_data(0);
    tag = builder->GetTag();
  }
  void TearDown() override {
    // The builder goes first, then the deletes it leaves pending, and only then the base
    // tear-down. The depth check between them shows that each journalled call was closed, refused
    // ones included.
    builder->destroy();
    JAMX_journal_clear();
    UPDATE_do_delete_no_update();
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    fixtures::MillimetrePart::TearDown();
  }
  // Hands back a tag, as the journalled calls take tags and not pointers. The section is made
  // directly and so adds no journal entry.
  tag_t TopFront() {
    Vorn::SC_section* s = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(s, block.edge("top front")->GetTag()), 0);
    return s->GetTag();
  }
  fixtures::ReferencedBody block;
  Vorn::SOP_BUILDER* builder = nullptr;
  tag_t tag = 0;
};

TEST_F(SopBuilderAutomation, EnumerationsAndFixedAnswers) {
  // 4 is outside the enumeration and is refused before it reaches the builder, so the orientation
  // still reads 0. The valid 2 then goes in and comes back.
  EXPECT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_plane_orientation(tag, JA_SKETCH_ON_PATH_BUILDER_orientation_type(4)),
            3520001);
  JA_SKETCH_ON_PATH_BUILDER_orientation_type type{};
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_plane_orientation(tag, &type), 0);
  EXPECT_EQ(type, 0) << "unchanged";
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_plane_orientation(tag, JA_SKETCH_ON_PATH_BUILDER_orientation_type(2)), 0);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_plane_orientation(tag, &type), 0);
  EXPECT_EQ(type, 2);

  // The builder keeps only arc length or percent, so through point, being non-zero, reads back as
  // percent.
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_value_type(tag, JA_TYPE_curve_parameter_type_through_point), 0);
  JA_TYPE_curve_parameter_type value_type{};
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_value_type(tag, &value_type), 0);
  EXPECT_EQ(value_type, JA_TYPE_curve_parameter_type_percent_arc_length);

  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_value(tag, "30"), 0);
  // Starts at 99 so that the 0 is seen to be written by the call. The getter answers with no tag
  // even though the text "30" was just set.
  tag_t value = 99;
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_value(tag, &value), 0);
  EXPECT_EQ(value, 0u);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_value_index(tag, 3), 0);
  // Both start at -1 for the same reason; the index of 3 is not kept, as there are no solutions.
  int index = -1, count = -1;
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_value_index(tag, &index), 0);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_value_count(tag, &count), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 0);
}

TEST_F(SopBuilderAutomation, TheBuilderErrorsAreTheCallsCodes) {
  tag_t plane = 0;
  // The path is checked before the value: with neither set the code is for the path, and once the
  // path is in, the same call reports the missing value. The builder raises these errors, and the
  // call returns them as codes.
  EXPECT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_plane(tag, &plane), Vorn::SOP_ERR_no_path);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_path(tag, TopFront()), 0);
  EXPECT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_plane(tag, &plane), Vorn::SOP_ERR_no_value);
  EXPECT_EQ(plane, 0u);
}

TEST_F(SopBuilderAutomation, AJournalOfAPlacementReplays) {
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_path(tag, TopFront()), 0);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_value_type(tag, JA_TYPE_curve_parameter_type_percent_arc_length), 0);
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_set_value(tag, "50"), 0);
  tag_t plane = 0;
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_plane(tag, &plane), 0);
  double p[3] = {0, 0, 0};
  DPLANE_ask_point(plane, p);
  EXPECT_NEAR(p[0], 50.0, 1e-6);
  EXPECT_NEAR(p[2], 40.0, 1e-6);
  const auto& journal = Vorn::JAM::Journal();
  // Four calls, four entries: path, value type, value and the plane getter, so getters are
  // recorded as well. SetValue is therefore entry 2.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0].class_name, "Features.SketchOnPathBuilder");
  EXPECT_EQ(journal[2].journal_name, "SetValue");

  // Set on the builder directly, so it is not journalled. It spoils the value, so the 50 read back
  // below can only come from the replay.
  builder->set_value("10");
  int stopped = -1;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  // Still -1, so no entry stopped the replay.
  EXPECT_EQ(stopped, -1);
  EXPECT_STREQ(builder->ask_value_exp(), "50");
  // Evaluated afresh after the replay: 50 percent of the 100 mm edge is x = 50 again.
  DPLANE_ask_point(builder->ask_plane_tag(), p);
  EXPECT_NEAR(p[0], 50.0, 1e-6);
}

// Printing evaluates the placement: without a path the datums' getters
// print the path error and the printing goes on.
TEST_F(SopBuilderAutomation, TheTestPrintShowsTheEvaluationsErrors) {
  int count = -1;
  ASSERT_EQ(XJA_SKETCH_ON_PATH_BUILDER_get_value_count(tag, &count), 0);  // declares the class
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.SketchOnPathBuilder", &tag, "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  // The three datum getters each print the path error, while the getters after them still answer,
  // which shows that an error does not end the printing.
  const char* order[] = {"GetPath():", "GetAxis():", "GetPlaneOrientation():", "type = OrientationType.NormalToPath",
                         "GetThruPoint():", "GetValue():", "GetValueType():", "GetPlane():", "error 1720048",
                         "GetPrimaryTangentAxis():", "error 1720048", "GetPointOnPath():", "error 1720048",
                         "GetValueCount():", "number_of_solutions = 0", "GetValueIndex():", "FeatureBuilder:"};
  size_t at = 0;
  for (const char* line : order) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    // The next search starts at this match, so the lines must come in this order, with other text
    // allowed between them. Two equal neighbours in the list would both match the same place; here
    // a getter's name stands between the repeated errors.
    at = found;
  }
}

}  // namespace
