// The check of unlogged writes, the holders of pool arrays and tag sets, and
// the tear-down check of the shared fixtures, which rests on both.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "ft_classes.h"
#include "teardown_check.h"

using namespace Vorn;

namespace {

// Unlogged writes the check reports from now on, as texts.
class WritesFound {
 public:
  // The number of reports so far is the starting point, so reports made by earlier cases or tests
  // stay out of now().
  WritesFound() : m_first(OM_journal_check_writes()) {}
  std::vector<std::string> now() const {
    std::vector<std::string> out;
    for (int i = m_first; i < OM_journal_check_writes(); ++i) out.emplace_back(OM_journal_ask_unlogged_write(i));
    return out;
  }

 private:
  int m_first;
};

// Runs each way of writing under a mark of its own and compares the whole list of reports, so a
// missing, extra or misplaced report fails the case.
TEST(WriteCheck, ReportsWritesUnderAMarkThatDidNotLogFirst) {
  RegisterTestClasses();
  OM_journal_set_write_check(true);
  FT_PART* part = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  FT_PART* other = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  const std::string tag = std::to_string(OM_ask_object_tag(part));
  struct Case {
    const char* what;
    void (*write)(FT_PART* part);
    const char* report;  // null: nothing to report
  };
  const Case cases[] = {
      {"a logged write", [](FT_PART* p) { OM_set_int(p, FT_PART::countAttId, 4); }, nullptr},
      {"log, then write", [](FT_PART* p) {
         OM::OM__log(p);
         p->count = 5;
       },
       nullptr},
      {"write without logging", [](FT_PART* p) { p->count = 6; }, "count written without logging"},
      {"write, then log", [](FT_PART* p) {
         p->mass = 7.25;
         OM::OM__log(p);
       },
       "mass written before it was logged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritesFound found;
    int mark = 0;
    ASSERT_EQ(OM_journal_set_mark(&mark), 0);
    c.write(part);
    // The same unlogged write happens in each case, which shows that the check is working even
    // where the write to part should report nothing.
    other->count = 1;  // made before the mark and written unlogged alike: reported too
    ASSERT_EQ(OM_journal_goto_mark(mark), 0);
    ASSERT_EQ(OM_journal_delete_mark(mark), 0);
    std::vector<std::string> want;
    if (c.report) want.push_back("Vorn::FT_PART " + tag + ": " + c.report);
    // The report on part is expected before the one on other. For "write, then log" that makes two
    // texts, mass for part and count for other; for a logged write it is the second text alone.
    want.push_back("Vorn::FT_PART " + std::to_string(OM_ask_object_tag(other)) + ": count written without logging");
    EXPECT_EQ(found.now(), want);
    // Done with no mark open, so it is not reported, and the next case's write of 1 changes the
    // value again.
    other->count = 0;
  }
  // No mark open, or an object made under the mark: nothing to log against.
  WritesFound found;
  part->count = 7;
  int mark = 0;
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  FT_PART* fresh = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  fresh->count = 8;
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  EXPECT_EQ(found.now(), std::vector<std::string>{});
  OM_delete_object(fresh);
  OM_delete_object(other);
  OM_delete_object(part);
  OM_journal_set_write_check(false);
}

TEST(Holders, PoolArraysAndTagSetsAreFreedOnEveryWayOut) {
  RegisterTestClasses();
  const int blocks = SM_ask_block_count();
  const int transients = OM_ask_live_transient_object_count();
  {
    PoolArray<char> text(SM_string_copy("kept"));
    PoolArray<tag_t> tags;
    TagSetHolder set;
    OM_insert_into_tag_set(set.get(), 11);
    OM_insert_into_tag_set(set.get(), 12);
    int n = 0;
    OM_flatten_tag_set(set.get(), &n, tags.out());
    ASSERT_EQ(n, 2);
    EXPECT_EQ(tags[1], 12u);
    OM_flatten_tag_set(set.get(), &n, tags.out());  // the first array is freed first
    // The two blocks are the text and the second tag array. If out() had not freed the first
    // array, the count would be three above the start.
    EXPECT_EQ(SM_ask_block_count(), blocks + 2);
    EXPECT_EQ(OM_ask_live_transient_object_count(), transients + 1);
    PoolArray<char> moved(std::move(text));
    EXPECT_FALSE(text);
    EXPECT_STREQ(moved.get(), "kept");
    char* handed = moved.release();
    // release() gives up the block without freeing it, so the count stays the same and the caller
    // has to free it.
    EXPECT_EQ(SM_ask_block_count(), blocks + 2);
    SM_free(handed);
  }
  EXPECT_EQ(SM_ask_block_count(), blocks);
  EXPECT_EQ(OM_ask_live_transient_object_count(), transients);
  // The exception leaves the block while both holders are alive, so only their destructors can
  // bring the two counts back.
  EXPECT_THROW(
      {
        PoolArray<int> ints(static_cast<int*>(SM_alloc(4 * sizeof(int))));
        TagSetHolder set(OM_create_tag_set());
        throw std::runtime_error("raised through the holders");
      },
      std::runtime_error);
  EXPECT_EQ(SM_ask_block_count(), blocks);
  EXPECT_EQ(OM_ask_live_transient_object_count(), transients);
}

TEST(TearDownCheck, NamesWhatATestLeftBehind) {
  RegisterTestClasses();
  {
    fixtures::TearDownCheck check;
    void* block = SM_alloc(16);
    // The macro swallows the one failure it expects and fails the test if none comes, or if the
    // text differs. The block is freed afterwards so that it does not count against the later
    // checks.
    EXPECT_NONFATAL_FAILURE(check.expect_back(), "SM_ blocks left allocated");
    SM_free(block);
  }
  {
    fixtures::TearDownCheck check;
    OM::Set* set = OM_create_tag_set();
    EXPECT_NONFATAL_FAILURE(check.expect_back(), "transient objects left alive");
    OM_delete_object(set);
  }
  FT_PART* part = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  {
    // Under the mark the check opens for the test; what is made after it is
    // watched from the next call on.
    fixtures::TearDownCheck check;
    check.watch_writes();
    part->count = 3;
    EXPECT_NONFATAL_FAILURE(check.expect_back(), "count written without logging");
    // expect_back() also closes the mark that watch_writes() opened, even when it reports a
    // failure.
    EXPECT_EQ(OM_journal_ask_mark_count(), 0);
  }
  {
    fixtures::TearDownCheck check;
    check.watch_writes();
    FT_PART* made = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
    made->count = 1;
    // The object was made under the first mark, so its count is not reported. This second call
    // makes it older than the newest mark, and the unlogged write of mass is then the single
    // failure expected below.
    fixtures::watch_writes();
    made->mass = 4.0;
    EXPECT_NONFATAL_FAILURE(check.expect_back(), "mass written without logging");
    EXPECT_EQ(OM_journal_ask_mark_count(), 0);
    OM_delete_object(made);
  }
  OM_delete_object(part);
  // A check made after the deletions has to pass without a failure, the counterpart to the
  // failures provoked above.
  fixtures::TearDownCheck clean;
  clean.expect_back();
  OM_journal_set_write_check(false);
}

}  // namespace
