// The journal file: what is saved reads back to the same statements, and a
// damaged file is refused with a code, leaving the journal as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "probe_class.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"

namespace {

// Takes journals through real files: save, load, refuse and replay. SetUp makes a new directory
// and empties the journal and the probe's state, so each test starts from a known count. The
// journal is filled either by calling the probe's wrappers or by loading text that Write put into
// a file. Loading replaces the journal when the whole text is accepted and otherwise leaves it
// alone. Replay then runs the callbacks the manager learned when the wrappers were called in this
// process.
class JournalFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/scribe_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    JAMX_journal_clear();
    probe::Reset();
  }
  void TearDown() override {
    JAMX_journal_clear();
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& text) {
    const std::string path = dir_ + "/j" + std::to_string(++files_) + ".txt";
    // The stream is a temporary, destroyed at the end of the statement, so the text is written out
    // before the path is used. Each text gets its own numbered file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
  int files_ = 0;
};

TEST_F(JournalFile, SavedTextReadsBackToTheSameStatements) {
  probe::Thing* t = nullptr;
  ASSERT_EQ(probe::Outer(&t), 0);
  // The line break inside the string has to be escaped in the file, where statements are one to a
  // line.
  ASSERT_EQ(probe::EchoString("x\ny"), 0);
  ASSERT_EQ(probe::DropThing(t), 0);
  const std::string first = dir_ + "/a.txt", second = dir_ + "/b.txt";
  ASSERT_EQ(JAMX_journal_save(first.c_str()), 0);
  ASSERT_EQ(JAMX_journal_load(first.c_str()), 0);
  // Three, not four: MakeThing ran inside Outer and is stored as its child. Not six either,
  // because loading replaces the journal in memory.
  EXPECT_EQ(JAMX_journal_count(), 3);
  ASSERT_EQ(JAMX_journal_save(second.c_str()), 0);
  EXPECT_EQ(Read(first), Read(second));
  char* text = JAMX_journal_record_text(0);
  ASSERT_NE(text, nullptr);
  // The child's statements stand inside the parent's, before its end. Both results are @1 because
  // Outer and MakeThing wrote the same address.
  EXPECT_EQ(std::string(text),
            "call 1 method \"Test.Probe\" \"Outer\"\n"
            "result ptr \"Test.Thing\" \"made\" @1\n"
            "call 2 method \"Test.Probe\" \"MakeThing\"\n"
            "result ptr \"Test.Thing\" \"thing\" @1\n"
            "end 0\n"
            "end 0\n");
  // The returned text belongs to the caller.
  SM_free(text);
  EXPECT_EQ(JAMX_journal_record_text(3), nullptr);
}

TEST_F(JournalFile, DamagedFilesAreRefusedAndTheJournalKept) {
  // Gives the journal one known record, so the loop below can tell whether a refused file
  // disturbed it.
  ASSERT_EQ(probe::EchoInt(4), 0);
  const std::string head = "SCRIBE-JOURNAL 1\n";
  const std::string good = "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 4\nend 0\n";
  // Each row spoils one thing. For example, 4294967296 is 2 to the power 32 and would become 0 if
  // cut to 32 bits, so the range must be checked before narrowing. A count of 3 with two values
  // must fail before a third is read. The class that is not known has a code of its own.
  const struct {
    const char* what;
    std::string text;
    int code;
  } rows[] = {
      {"no header", good, JAM_ERR_unbalanced_call},
      {"other version", "SCRIBE-JOURNAL 2\n" + good, JAM_ERR_unbalanced_call},
      {"truncated line", head + "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"val", JAM_ERR_unbalanced_call},
      {"no end", head + "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 4\n", JAM_ERR_unbalanced_call},
      {"unknown class", head + "call 1 method \"No.Such\" \"EchoInt\"\nend 0\n", JAM_ERR_no_replay_callback},
      {"negative count", head + "call 1 method \"Test.Probe\" \"EchoDoubles\"\nin doubles \"\" \"values\" -1 [ ]\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"count above values", head + "call 1 method \"Test.Probe\" \"EchoDoubles\"\nin doubles \"\" \"values\" 3 [ 1 2 ]\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"huge count", head + "call 1 method \"Test.Probe\" \"EchoTags\"\nin tags \"Test.Probe\" \"tags\" 99999999999 [ ]\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"input of no object", head + "call 1 method \"Test.Probe\" \"UseThing\"\nin ptr \"Test.Thing\" \"thing\" @9\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"raw address", head + "call 1 method \"Test.Probe\" \"UseThing\"\nin ptr \"Test.Thing\" \"thing\" 140737\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"short structure", head + "call 1 method \"Test.Probe\" \"EchoPoint\"\nin struct \"Point3d\" \"point\" [ 1 2 ]\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"structures of another size", head + "call 1 method \"Test.Probe\" \"EchoPoints\"\n"
                                            "in structs \"Point3d\" \"points\" 1 2 [ 1 2 ]\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"bad escape", head + "call 1 method \"Test.Probe\" \"EchoString\"\nin string \"\" \"text\" \"a\\q\"\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"not a number", head + "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 4x\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"int out of range", head + "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 4294967296\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"unknown statement", head + "call 1 method \"Test.Probe\" \"EchoInt\"\nrun \"/bin/sh\"\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"statement outside a call", head + "in int \"\" \"value\" 4\n", JAM_ERR_unbalanced_call},
      {"object defined twice", head + "obj @1 unknown ptr \"Test.Thing\"\nobj @1 unknown ptr \"Test.Thing\"\n",
       JAM_ERR_unbalanced_call},
      {"object of another class", head + "call 1 method \"Test.Probe\" \"MakeThing\"\n"
                                         "result ptr \"Test.Thing\" \"thing\" @1\nend 0\n"
                                         "call 2 method \"Test.Probe\" \"UseThing\"\n"
                                         "in ptr \"Test.Probe\" \"thing\" @1\nend 0\n",
       JAM_ERR_unbalanced_call},
      {"a pointer as a tag", head + "call 1 method \"Test.Probe\" \"MakeThing\"\n"
                                    "result ptr \"Test.Thing\" \"thing\" @1\nend 0\n"
                                    "call 2 method \"Test.Probe\" \"EchoTag\"\n"
                                    "in tag \"Test.Thing\" \"tag\" @1\nend 0\n",
       JAM_ERR_unbalanced_call},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(JAMX_journal_load(Write(row.text).c_str()), row.code) << row.what;
    // An assertion that ends the test, because the next line reads record 0.
    ASSERT_EQ(JAMX_journal_count(), 1) << row.what;
    EXPECT_EQ(Vorn::JAM::Journal()[0].journal_name, "EchoInt") << row.what;
  }
  // A file that cannot be opened is told apart from one with damaged contents.
  EXPECT_EQ(JAMX_journal_load((dir_ + "/missing.txt").c_str()), FOUNDRY_ERR_FILE_IO);
  // The same statements under the right header load, so the rows above were refused for their
  // damage and not for the text they share.
  EXPECT_EQ(JAMX_journal_load(Write(head + good).c_str()), 0);
}

TEST_F(JournalFile, ARecordWithoutAKnownCallbackStopsTheReplayThere) {
  // A class the manager knows, but a call no one made in this process.
  const std::string text = "SCRIBE-JOURNAL 1\n"
                           "call 1 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 4\nend 0\n"
                           "call 2 method \"Test.Probe\" \"Vanish\"\nend 0\n"
                           "call 3 method \"Test.Probe\" \"EchoInt\"\nin int \"\" \"value\" 5\nend 0\n";
  ASSERT_EQ(probe::EchoInt(1), 0);  // teaches the manager EchoInt's callback
  // Drops the line of the teaching call, so that what is found later comes from the replay alone.
  probe::Seen().clear();
  ASSERT_EQ(JAMX_journal_load(Write(text).c_str()), 0);
  // A value that is no record index, so a replay that leaves it unset is noticed.
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, -1, true, &stopped), JAM_ERR_no_replay_callback);
  // Records count from 0, so this is "Vanish". The third call has a known callback, but it comes
  // after the stop and "int 5" is not seen.
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(probe::Seen(), std::vector<std::string>{"int 4"});
  EXPECT_EQ(JAMX_journal_replayed_code(0), 0);
}

TEST_F(JournalFile, ADifferentCodeStopsTheReplayWhenAsked) {
  ASSERT_EQ(probe::EchoInt(1), 0);
  ASSERT_EQ(probe::EchoInt(2), 0);
  // Both calls were recorded with code 0. The failure hits the replay of the first one, whose code
  // then differs.
  probe::FailNext(3520001);
  int stopped = -2;
  EXPECT_EQ(JAMX_journal_replay(0, 1, true, &stopped), JAM_ERR_replay_differs);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(JAMX_journal_replayed_code(0), 3520001);
  // The first request was used up by the replay above, so it is made again.
  probe::FailNext(3520001);
  // Without the stop, the first record still differs but the replay goes on to the second and
  // reports success as a whole.
  EXPECT_EQ(JAMX_journal_replay(0, 1, false, &stopped), 0);
  EXPECT_EQ(JAMX_journal_replayed_code(1), 0);
}

}  // namespace
