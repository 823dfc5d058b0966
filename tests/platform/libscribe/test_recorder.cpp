// The recorder: every argument kind recorded, saved, loaded and replayed
// gives the value recorded; objects by journal id across a destroy;
// nesting; pauses; the failure protocol of the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/text.h"
#include "probe_class.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"

namespace {

using probe::Thing;

// mkdtemp replaces the X's inside the array it is given, so the template is a writable local array
// and the result is copied into a string before that array goes away. Each call makes a new
// directory; if none can be made the result is empty.
std::string TempPath(const char* name) {
  char dir[] = "/tmp/scribe_XXXXXX";
  const char* made = mkdtemp(dir);
  return made != nullptr ? std::string(made) + "/" + name : std::string();
}

// The journal, the probe's state, the pause count and the claimed code outlive a single test, so
// they are reset or checked around each one. A test that ends with a call open or a pause standing
// fails in its tear-down, not in some later test.
class Recorder : public testing::Test {
 protected:
  void SetUp() override {
    JAMX_journal_clear();
    probe::Reset();
    // Takes back a claim left by an earlier test: the claimed-code test ends with 3520099 still
    // claimed, and a claimed code is thrown through the wrapper instead of being returned.
    JAMX_claim_code(0);
  }
  void TearDown() override {
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    EXPECT_EQ(Vorn::JAM::JournalPauser::PauseCount(), 0);
    JAMX_journal_clear();
    // The journal file sits alone in a directory made by TempPath, so its parent is what gets
    // removed. Tests that save nothing leave the path empty and skip this.
    if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
  }
  // Saves, clears what the adapters saw, loads and replays everything.
  int SaveLoadReplay() {
    // Kept in the fixture so that the tear-down can find the directory. Only the last path is
    // remembered, so call this once a test, or the first directory stays behind.
    path_ = TempPath("journal.txt");
    EXPECT_EQ(JAMX_journal_save(path_.c_str()), 0);
    probe::Seen().clear();
    EXPECT_EQ(JAMX_journal_load(path_.c_str()), 0);
    // Loading replaced the records in memory, so the replay starts from what the file holds. Its
    // code is handed back for the caller to check.
    return JAMX_journal_replay(0, -1, true, nullptr);
  }
  std::string path_;
};

TEST_F(Recorder, EveryArgumentKindReplaysTheValueRecorded) {
  const double point[3] = {1.5, -2.25, 1e-300};
  const double reals[4] = {0.1, 1.0 / 3.0, -7, 6.02e23};
  const double points[6] = {1, 2, 3, 4, 5, 6};
  tag_t made = 0;
  // The literal is split after \xBC because a hex escape takes every hex digit that follows: the c
  // of "ck" would otherwise become part of the escape.
  TEXT_s* text = TEXT_create("dr\xC3\xBC" "ck \"quoted\"\n");
  // The rows run in order and that order matters: "tag result" fills made through its reference
  // capture, and "tag made" then reads it. Moved ahead of it, "tag made" would only repeat the "no
  // tag" case.
  const std::vector<std::pair<const char*, std::function<int()>>> rows = {
      {"int", [] { return probe::EchoInt(-42); }},
      {"double", [] { return probe::EchoDouble(0.1 + 0.2); }},
      {"logical", [] { return probe::EchoLogical(true); }},
      {"enum", [] { return probe::EchoEnum(2); }},
      {"enum outside", [] { return probe::EchoEnum(9); }},
      {"string", [] { return probe::EchoString("a \\ b \"c\"\t\x01"); }},
      {"null string", [] { return probe::EchoString(nullptr); }},
      {"utf8", [&] { return probe::EchoUtf8(text); }},
      {"struct", [&] { return probe::EchoPoint(point); }},
      {"doubles", [&] { return probe::EchoDoubles(4, reals); }},
      {"no doubles", [&] { return probe::EchoDoubles(0, reals); }},
      {"structs", [&] { return probe::EchoPoints(2, points); }},
      {"tag result", [&] { return probe::MakeTag(&made); }},
      {"tag made", [&] { return probe::EchoTag(made); }},
      {"no tag", [] { return probe::EchoTag(0); }},
  };
  for (const auto& row : rows) EXPECT_EQ(row.second(), 0) << row.first;
  const tag_t both[2] = {made, 0};
  EXPECT_EQ(probe::EchoTags(2, both), 0);
  Thing* thing = nullptr;
  ASSERT_EQ(probe::MakeThing(&thing), 0);
  EXPECT_EQ(probe::EchoThings(1, &thing), 0);
  EXPECT_EQ(probe::UseThing(thing), 0);
  // A copy, because the list behind Seen() is cleared before the replay fills it again.
  const std::vector<std::string> recorded = probe::Seen();
  // The 15 rows plus EchoTags, MakeThing, EchoThings and UseThing make 19 records. The replay
  // below adds 19 more to the 19 loaded, giving 38.
  EXPECT_EQ(JAMX_journal_count(), static_cast<int>(rows.size()) + 4);

  probe::Reset();
  EXPECT_EQ(SaveLoadReplay(), 0);
  std::vector<std::string> replayed = probe::Seen();
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(replayed[i], recorded[i]) << i;
  // Replayed calls are journaled again.
  EXPECT_EQ(JAMX_journal_count(), 2 * (static_cast<int>(rows.size()) + 4));
  TEXT_free(text);
}

TEST_F(Recorder, EveryResultKindIsReadAtTheEndAndReplaysAlike) {
  // The results start at zero or null, so the values found in the record, such as 5 and
  // 1.6666666666666667, can only have been read after the adapter wrote them.
  int i = 0, e = 0, count = 0, points = 0;
  double d = 0, p[3] = {0, 0, 0};
  logical l = false;
  char *s = nullptr, *out = nullptr;
  tag_t* tags = nullptr;
  double* values = nullptr;
  ASSERT_EQ(probe::Report(5, &i, &d, &l, &e, &s, p, &count, &tags, &out, &points, &values), 0);
  // The caller owns the two strings and the two arrays handed out, and frees them before the
  // replay, which gets its own.
  SM_free(s), SM_free(out), SM_free(tags), SM_free(values);
  char* recorded = JAMX_journal_record_text(0);
  ASSERT_NE(recorded, nullptr);
  const std::string text = recorded;
  SM_free(recorded);
  for (const char* line : {"result int \"\" \"i\" 5\n", "result double \"\" \"d\" 1.6666666666666667\n",
                           "result logical \"\" \"l\" true\n", "result enum \"Test.Probe.Colour\" \"e\" 2\n",
                           "result string \"\" \"s\" \"s5\"\n", "result struct \"Point3d\" \"p\" [ 5 -5 0.5 ]\n",
                           "result tags \"Test.Probe\" \"tags\" 2 [ @1 0 ]\n", "out string \"\" \"out\" \"out\"\n",
                           "in int \"\" \"late\" 5\n", "out structs \"Point3d\" \"points\" 1 3 [ 1 2 5 ]\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  // The replay writes the results into the callback's own slots, frees what
  // the adapter handed out and binds the tag again.
  EXPECT_EQ(SaveLoadReplay(), 0);
  ASSERT_EQ(JAMX_journal_count(), 2);
  char* replayed = JAMX_journal_record_text(1);
  ASSERT_NE(replayed, nullptr);
  // The comparison starts at the first newline, leaving out the heading line of both records.
  // Since the rest must be equal, the replayed tag has to come back as @1 too.
  EXPECT_EQ(std::string(replayed).substr(std::string(replayed).find('\n')), text.substr(text.find('\n')));
  SM_free(replayed);
}

TEST_F(Recorder, AnIdDiesWithItsObjectAndTheAddressGetsANewOne) {
  Thing* first = nullptr;
  ASSERT_EQ(probe::MakeThing(&first), 0);
  ASSERT_EQ(probe::DropThing(first), 0);
  Thing* second = nullptr;
  ASSERT_EQ(probe::MakeThing(&second), 0);
  // The precondition of the whole test: only when the second object sits at the first one's
  // address can a stale address-to-id entry show itself.
  ASSERT_EQ(second, first);  // the same address
  // A reference to the live journal, not a copy: the record added by UseThing further down is read
  // through it as j[3].
  const auto& j = Vorn::JAM::Journal();
  ASSERT_EQ(j.size(), 3u);
  // For an object argument ints[0] holds the journal id, not the address.
  const int id1 = static_cast<int>(j[0].arguments[0].ints[0]);
  EXPECT_EQ(j[1].destroyed, std::vector<int>{id1});
  const int id2 = static_cast<int>(j[2].arguments[0].ints[0]);
  EXPECT_NE(id2, id1);
  EXPECT_EQ(probe::UseThing(second), 0);
  EXPECT_EQ(j[3].arguments[0].ints[0], id2);
}

TEST_F(Recorder, NestedCallsAreChildrenAndReplayRunsTheParentOnce) {
  Thing* made = nullptr;
  ASSERT_EQ(probe::Outer(&made), 0);
  ASSERT_EQ(JAMX_journal_count(), 1);
  const auto& outer = Vorn::JAM::Journal()[0];
  ASSERT_EQ(outer.children.size(), 1u);
  EXPECT_EQ(outer.children[0].journal_name, "MakeThing");
  // The parent's result and its child's are one journal object.
  EXPECT_EQ(outer.arguments[0].ints[0], outer.children[0].arguments[0].ints[0]);
  EXPECT_EQ(probe::UseThing(made), 0);
  probe::Reset();
  EXPECT_EQ(SaveLoadReplay(), 0);
  // "make" appears once: the child runs inside its parent's replay and is not replayed again as a
  // record of its own.
  EXPECT_EQ(probe::Seen(), (std::vector<std::string>{"outer", "make", "use 1"}));
  // Two loaded records and two from the replay, so index 2 is the replayed Outer.
  ASSERT_EQ(JAMX_journal_count(), 4);
  // The replayed child bound the object the next record uses.
  EXPECT_EQ(Vorn::JAM::Journal()[2].children.size(), 1u);
}

TEST_F(Recorder, PausedCallsRunUnrecorded) {
  Vorn::JAM::JournalPauser::AddPause();
  Vorn::JAM::JournalPauser::AddPause();
  EXPECT_EQ(probe::EchoInt(1), 0);
  Vorn::JAM::JournalPauser::RemovePause();
  // Pauses are counted: two added and one removed leave one, so this call is still unrecorded.
  EXPECT_EQ(probe::EchoInt(2), 0);
  EXPECT_EQ(JAMX_journal_count(), 0);
  Vorn::JAM::JournalPauser::RemovePause();
  Vorn::JAM::JournalPauser::RemovePause();  // below 0 is ignored
  EXPECT_EQ(probe::EchoInt(3), 0);
  EXPECT_EQ(JAMX_journal_count(), 1);
  // All three calls reached the adapter; a pause stops the recording, not the work.
  EXPECT_EQ(probe::Seen().size(), 3u);
  // A scope pause ends when an exception leaves the scope.
  try {
    Vorn::JAM::JournalPauser pause;
    throw std::runtime_error("leaves");
  } catch (const std::exception&) {  // the pause is gone with its scope
  }
  EXPECT_EQ(Vorn::JAM::JournalPauser::PauseCount(), 0);
}

TEST_F(Recorder, FailuresOfTheAdapter) {
  ERROR_clear_log();
  probe::FailNext(3520011);
  EXPECT_EQ(probe::EchoInt(1), 3520011);
  EXPECT_EQ(ERROR_ask_log_count(), 1);  // reported once: above 65
  probe::FailNext(40);
  EXPECT_EQ(probe::EchoInt(1), 40);
  EXPECT_EQ(ERROR_ask_log_count(), 1);  // up to 65: returned silently
  probe::FailNext(-1);
  EXPECT_EQ(probe::EchoInt(1), FOUNDRY_ERR_FOREIGN);
  const auto& j = Vorn::JAM::Journal();
  // A failed call is still recorded and closed, with the code its caller got.
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0].code, 3520011);
  EXPECT_TRUE(j[0].closed);
  EXPECT_EQ(j[2].code, FOUNDRY_ERR_FOREIGN);
}

TEST_F(Recorder, AClaimedCodeLeavesTheCallOpenUntilTheNextStart) {
  JAMX_claim_code(3520099);
  probe::FailNext(3520099);
  bool passed = false;
  try {
    probe::EchoInt(1);
  } catch (const Vorn::Error::Exception& e) {  // the claimed code passes the wrapper
    passed = e.askCode() == 3520099;
    // The filter looks at the exception in flight, so it has to be called inside the handler. 0
    // lets the exception pass on, 1 takes it.
    EXPECT_EQ(JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr), 0);
  }
  EXPECT_TRUE(passed);
  // The throw skipped the end of the call, so its frame is still open and nothing has reached the
  // journal yet.
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 1);
  EXPECT_EQ(JAMX_journal_count(), 0);
  // The next top-level start ends it as abandoned: not a parent of what follows.
  EXPECT_EQ(probe::EchoInt(2), 0);
  ASSERT_EQ(JAMX_journal_count(), 2);
  EXPECT_TRUE(Vorn::JAM::Journal()[0].abandoned);
  EXPECT_TRUE(Vorn::JAM::Journal()[1].children.empty());
  // The replay loop ends a claimed replay where it lands.
  JAMX_journal_clear();
  ASSERT_EQ(probe::EchoInt(5), 0);
  probe::FailNext(3520099);
  // Starts at -2, so the 0 checked below must have been written by the replay as the index of the
  // record it stopped at.
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), 3520099);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
  EXPECT_TRUE(Vorn::JAM::Journal().back().abandoned);
}

TEST_F(Recorder, FilterOfTheEntryPoints) {
  EXPECT_EQ(JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr), 1);  // nothing in flight
  try {
    throw 5;
  } catch (...) {  // a foreign throw is taken
    EXPECT_EQ(JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr), 1);
  }
  try {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_claimed_stop, "%s", "stop");
  } catch (...) {  // the manager's own control code passes
    EXPECT_EQ(JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr), 0);
  }
  EXPECT_TRUE(JAM_had_exception(JAM_ERR_claimed_stop));
  EXPECT_FALSE(JAM_had_exception(3520011));
}

TEST_F(Recorder, OutOfOrderArgumentsMarkTheRecord) {
  EXPECT_EQ(probe::OutOfOrder(), 0);
  ASSERT_EQ(JAMX_journal_count(), 1);
  // The misuse is kept in the record alone: the call itself returned 0 above.
  EXPECT_EQ(Vorn::JAM::Journal()[0].protocol_error, JAM_ERR_unbalanced_call);
  EXPECT_TRUE(Vorn::JAM::Journal()[0].arguments.empty());
  EXPECT_EQ(JAM_end_call(0), JAM_ERR_unbalanced_call);  // nothing open
}

TEST_F(Recorder, ResultArraysBindEachObject) {
  int count = 0;
  Thing** things = nullptr;
  ASSERT_EQ(probe::MakePair(&count, &things), 0);
  ASSERT_EQ(count, 2);
  // Uses the second element, so a binding of only the first object would make the replay fail or
  // give another serial than 101.
  EXPECT_EQ(probe::UseThing(things[1]), 0);
  SM_free(things);
  probe::Reset();
  EXPECT_EQ(SaveLoadReplay(), 0);
  EXPECT_EQ(probe::Seen(), (std::vector<std::string>{"pair", "use 101"}));
}

TEST_F(Recorder, AnObjectFromOutsideTheJournalIsNeverGuessedAtReplay) {
  static Thing outside;
  outside.serial = 55;
  // A good record first, so the stop is expected at index 1 and the replay is seen to run what
  // comes before it.
  ASSERT_EQ(probe::EchoInt(1), 0);
  ASSERT_EQ(probe::UseThing(&outside), 0);  // not made by a recorded call
  path_ = TempPath("journal.txt");
  ASSERT_EQ(JAMX_journal_save(path_.c_str()), 0);
  ASSERT_EQ(JAMX_journal_load(path_.c_str()), 0);
  probe::Seen().clear();
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), JAM_ERR_unresolved_object);
  EXPECT_EQ(stopped, 1);
  // Only the first adapter ran: the unresolved object stops the replay before UseThing is entered.
  EXPECT_EQ(probe::Seen(), std::vector<std::string>{"int 1"});
}

}  // namespace

namespace {

TEST_F(Recorder, TextsGoThroughTheSubstitutionOfTheClassNamed) {
  JAM_type_class_s* expression = JAM_create_class("Test.Expression", "TaggedObject");
  // The function answers with a newly allocated string, or null to leave the text as it is: "p1"
  // is recorded as "length", while "p2" gets null and stays "p2".
  JAM_register_substitution_fn("Test.Expression", [](const char* in, int direction, char** out) {
    *out = direction == 0 && std::string(in) == "p1" ? SM_string_copy("length") : nullptr;
  });
  const char* texts[] = {"p1", "p2"};
  for (const char* text : texts) {
    JAM_start_call(JAM_lookup_or_create_class("Test.Probe"), "SetText", nullptr);
    // Named after the call starts and before the string it applies to. It is named anew in each
    // pass, as each pass is a call of its own.
    JAM_use_string_substitution_fn(expression);
    JAM_in_string(text, "text");
    JAM_end_of_arguments();
    JAM_end_call(0);
  }
  ASSERT_EQ(JAMX_journal_count(), 2);
  EXPECT_EQ(Vorn::JAM::Journal()[0].substitution, "Test.Expression");
  EXPECT_EQ(Vorn::JAM::Journal()[0].arguments[0].text, "length");
  EXPECT_EQ(Vorn::JAM::Journal()[1].arguments[0].text, "p2");  // unchanged
}

}  // namespace
