// "DatumAxisConstraint" in the older frame: its entry points journal each
// call on the caller's record, Dispose records the destruction and frees
// it, a replay goes through the older call accessors, and the full test
// print is switched by the class's custom print function and option.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "automation/DatumAxisConstraint_Interface.h"
#include "foundry/memory.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_legacy.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"

namespace {

int g_custom_calls = 0;
void CustomPrint(void*, const char*, int) {
  ++g_custom_calls;
  JAM_test_print_param_string("custom", "printed", 0);
}

class DatumAxisConstraintFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    JAMX_journal_clear();
    blocks_ = SM_ask_block_count();
    record_ = static_cast<JA_DATUM_AXIS_CONSTRAINT_s*>(SM_alloc(sizeof(JA_DATUM_AXIS_CONSTRAINT_s)));
    std::memset(record_, 0, sizeof *record_);
    g_custom_calls = 0;
  }
  void TearDown() override {
    JAM_test_register_custom_print_fn("DatumAxisConstraint", nullptr, 0);
    if (record_ != nullptr) SM_free(record_);
    JAMX_journal_clear();
    EXPECT_EQ(SM_ask_block_count(), blocks_);
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
  }
  std::string Print() {
    JAMX_test_print_begin();
    JAMX_test_print_object("DatumAxisConstraint", &record_, "constraint");
    JAMX_test_print_end();
    return JAMX_test_print_text();
  }
  JA_DATUM_AXIS_CONSTRAINT_s* record_ = nullptr;
  int blocks_ = 0;
};

TEST_F(DatumAxisConstraintFrame, EntryPointsJournalEachCallAndDisposeFrees) {
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_constraint_type(record_, static_cast<JA_DATUM_AXIS_CONSTRAINT_type>(12)), 0);
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, "25"), 0);
  JA_DATUM_AXIS_CONSTRAINT_type type{};
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_get_constraint_type(record_, &type), 0);
  EXPECT_EQ(type, 12);
  EXPECT_STREQ(record_->arc_length_text, "25");
  // A text beyond the field is the adapter's refusal, journaled with its code.
  EXPECT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, std::string(136, '8').c_str()), 3520001);
  EXPECT_STREQ(record_->arc_length_text, "25");
  const auto& journal = Vorn::JAM::Journal();
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0].class_name, "DatumAxisConstraint");
  EXPECT_EQ(journal[0].journal_name, "ConstraintType");
  EXPECT_EQ(journal[1].journal_name, "SetArcLength");
  EXPECT_EQ(journal[3].code, 3520001);
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_dispose(record_), 0);
  record_ = nullptr;
  ASSERT_EQ(journal.size(), 5u);
  EXPECT_EQ(journal.back().journal_name, "Dispose");
  EXPECT_EQ(journal.back().destroyed.size(), 1u);
}

TEST_F(DatumAxisConstraintFrame, AReplayGoesThroughTheOlderCallRecord) {
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_arc_length(record_, "40"), 0);
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_geometry(record_, 77u), 0);
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_alternate_solution(record_, JA_DATUM_AXIS_CONSTRAINT_solution_normal), 0);
  tag_t geometry = 0;
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_get_geometry(record_, &geometry), 0);
  std::strcpy(record_->arc_length_text, "x");
  record_->geometry = 0;
  record_->alternate_solution = 0;
  int stopped = -1;
  ASSERT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  EXPECT_STREQ(record_->arc_length_text, "40");
  EXPECT_EQ(record_->geometry, 77u);
  EXPECT_EQ(record_->alternate_solution, JA_DATUM_AXIS_CONSTRAINT_solution_normal);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(JAMX_journal_replayed_code(i), 0) << i;
  EXPECT_EQ(JAMX_journal_count(), 8);  // the replay is journaled again
}

TEST_F(DatumAxisConstraintFrame, TheTestPrintIsSwitchedByTheCustomPrintOption) {
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_constraint_type(record_, static_cast<JA_DATUM_AXIS_CONSTRAINT_type>(12)), 0);
  ASSERT_EQ(XJA_DATUM_AXIS_CONSTRAINT_set_arc_length_type(record_, JA_DATUM_AXIS_CONSTRAINT_curve_option_percent), 0);
  const size_t journaled = Vorn::JAM::Journal().size();
  std::string text = Print();
  const char* order[] = {"GetConstraintType():", "constraint_type = invalid enumeration value 12", "GetGeometry():",
                         "GetArcLengthType():", "option = CurveOption.Percent", "GetArcLength():",
                         "GetAlternateSolution():", "solution = Solution.Undefined"};
  size_t at = 0;
  for (const char* line : order) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    at = found;
  }
  EXPECT_EQ(text.find("TransientObject"), std::string::npos) << text;  // no superclass part
  EXPECT_EQ(Vorn::JAM::Journal().size(), journaled);
  struct Case {
    int option;
    bool generated;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    g_custom_calls = 0;
    JAM_test_register_custom_print_fn("DatumAxisConstraint", &CustomPrint, c.option);
    text = Print();
    EXPECT_EQ(g_custom_calls, 1);
    EXPECT_EQ(text.find("GetConstraintType") != std::string::npos, c.generated) << text;
    const size_t custom = text.find("printed = \"custom\"");
    ASSERT_NE(custom, std::string::npos) << text;
    if (c.generated) {
      EXPECT_LT(text.find("GetAlternateSolution"), custom) << text;
    }
  }
}

}  // namespace
