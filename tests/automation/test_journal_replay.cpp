// The journal of automation calls saved and replayed: in the same process
// against the same builder, and read back by another process, where the
// builder of the first is not there to be found.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "automation_fixture.h"
#include "fixtures/second_process.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "vorn/DATUM_BUILDER.h"

namespace automation_tests {
namespace {

constexpr const char* kJournalSetting = "BRENFOLD_TEST_JOURNAL";

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Replay : public AutomationPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AutomationPart::SetUp());
    char dir[] = "/tmp/automation_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/journal.txt";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    AutomationPart::TearDown();
  }
  Vorn::DATUM_BUILDER* b() { return Vorn::OM::TagAs<Vorn::DATUM_BUILDER>(builder); }
  // The block part's main job: colour and layer, two records, one a distance.
  void Record_calls() {
    ASSERT_EQ(XJA_DATUM_BUILDER_set_color(builder, 7), 0);
    ASSERT_EQ(XJA_DATUM_BUILDER_set_layer(builder, 3), 0);
    JA_DATUM_CONSTRAINT_s* two[2] = {Record(), Record()};
    ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_constraint_type(two[0], JA_DATUM_CONSTRAINT_type_distance), 0);
    ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_arc_length(two[0], "25"), 0);
    ASSERT_EQ(XJA_DATUM_CONSTRAINT_set_geometry(two[1], Face("top")), 0);
    ASSERT_EQ(XJA_DATUM_BUILDER_set_constraints(builder, 2, two), 0);
    ASSERT_EQ(XJA_DATUM_BUILDER_set_line_font(builder, static_cast<JA_DISPLAYABLE_OBJECT_object_font>(0)), 0);
    ASSERT_EQ(XJA_DATUM_BUILDER_set_color(0, 1), 3520011);  // a failure is journaled with its code
  }
  std::string dir_, path_;
};

TEST_F(Replay, SavedAndReplayedInTheSameProcess) {
  ASSERT_NO_FATAL_FAILURE(Record_calls());
  const int recorded = JAMX_journal_count();
  ASSERT_EQ(recorded, 10);
  ASSERT_EQ(JAMX_journal_save(path_.c_str()), 0);
  // Back to the start.
  b()->set_color(0);
  b()->set_layer(0);
  auto* data = Vorn::datum_builder_data(b());
  ASSERT_NE(data, nullptr);
  data->constraint_data.num_csts = data->constraint_data.num_geom = 0;
  data->constraint_data.cst_data[0].cst_type = data->constraint_data.cst_data[1].cst_type = -1;
  ASSERT_EQ(JAMX_journal_load(path_.c_str()), 0) << Text(path_);
  ASSERT_EQ(JAMX_journal_count(), recorded);
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 0);
  EXPECT_EQ(stopped, -1);
  EXPECT_EQ(b()->color, 7);
  EXPECT_EQ(b()->layer, 3);
  EXPECT_EQ(b()->get_num_constraints(), 2);
  EXPECT_EQ(b()->get_constraint_type(0), CONSTR_MNGMT_CONSTR_DISTANCE);
  EXPECT_EQ(b()->get_geometry(1), Face("top"));
  for (int i = 0; i < recorded; ++i) EXPECT_EQ(JAMX_journal_replayed_code(i), Vorn::JAM::Journal()[i].code) << i;
  // Replayed calls were journaled again; the replayed records are the
  // program's, disposed of with the others.
  EXPECT_EQ(JAMX_journal_count(), 2 * recorded);
  // The records the replay made stand for the same journal objects, and
  // are the program's to dispose of.
  const auto& j = Vorn::JAM::Journal();
  ASSERT_EQ(j[recorded + 2].journal_name, "CreateConstraint");
  EXPECT_EQ(j[recorded + 2].arguments[0].ints[0], j[2].arguments[0].ints[0]);
  for (int i = recorded; i < 2 * recorded; ++i) {
    if (j[i].journal_name != "CreateConstraint") continue;
    const unsigned long long value = Vorn::JAM::JournalObjectValue(static_cast<int>(j[i].arguments[0].ints[0]));
    ASSERT_NE(value, 0u);
    records.push_back(reinterpret_cast<JA_DATUM_CONSTRAINT_s*>(value));
  }
}

TEST_F(Replay, ReadBackByAnotherProcess) {
  ASSERT_NO_FATAL_FAILURE(Record_calls());
  ASSERT_EQ(JAMX_journal_save(path_.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("ReadBack.*", kJournalSetting, path_, false), 0);
}

// Runs only as the second process of ReadBackByAnotherProcess.
TEST(ReadBack, TheJournalOfAnotherProcess) {
  const char* path = std::getenv(kJournalSetting);
  if (path == nullptr) GTEST_SKIP() << "the second process of ReadBackByAnotherProcess";
  ASSERT_EQ(JAMX_journal_load(path), 0);
  ASSERT_EQ(JAMX_journal_count(), 10);
  char* first = JAMX_journal_record_text(0);
  ASSERT_NE(first, nullptr);
  const std::string text = first;
  SM_free(first);
  EXPECT_EQ(text.find("call 1 set \"Features.DatumBuilder\" \"Color\"\n"), text.find("call 1"));
  EXPECT_NE(text.find("in int \"\" \"color\" 7\n"), std::string::npos) << text;
  EXPECT_NE(text.find("obj @1 known \"Features.DatumBuilder\""), std::string::npos) << text;
  EXPECT_EQ(Vorn::JAM::Journal()[9].code, 3520011);
  // The builder was a transient object of the first process: refused at its
  // first record, never bound to an object of this one.
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), JAM_ERR_unresolved_object);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(JAMX_journal_count(), 10);
  // The records a stopped replay went through are the journal's as before.
  char* again = JAMX_journal_record_text(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, text);
  SM_free(again);
  JAMX_journal_clear();
}

}  // namespace
}  // namespace automation_tests

namespace automation_tests {
namespace {

TEST_F(Replay, EachRecorderCallFailedInTurnLeavesAWellFormedJournal) {
  JA_DATUM_CONSTRAINT_s* two[2] = {Record(), Record()};
  two[0]->constraint_type = JA_DATUM_CONSTRAINT_type_parallel;
  two[0]->geometry = Face("top");
  int failed = 0;
  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE(testing::Message() << "recorder call " << k);
    JAMX_journal_clear();
    JAMX_fail_recorder_call(k);
    const int code = XJA_DATUM_BUILDER_set_constraints(builder, 2, two);
    const int calls = JAMX_fail_recorder_call(0);
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    ASSERT_EQ(JAMX_journal_save(path_.c_str()), 0);
    EXPECT_EQ(JAMX_journal_load(path_.c_str()), 0) << Text(path_);
    if (code == 0) {
      EXPECT_LT(calls, k);
      break;
    }
    ++failed;
    EXPECT_TRUE(code == FOUNDRY_ERR_FOREIGN || code == 65) << code;
  }
  EXPECT_EQ(failed, 5);  // start, this, the array, end of arguments, end
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
}

}  // namespace
}  // namespace automation_tests
