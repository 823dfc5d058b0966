// The error kit: which codes pass each policy, what the firewall and the
// report-and-continue helper answer and report, and the owners of blocks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"

namespace {

using namespace Vorn::Error;

class ErrorKit : public ::testing::Test {
 protected:
  void SetUp() override { ERROR_clear_log(); }
  void TearDown() override { EXPECT_FALSE(ERROR_is_last_failure()) << "a failure was left pending"; }
  static std::vector<std::string> log() {
    std::vector<std::string> lines;
    for (int i = 0; i < ERROR_ask_log_count(); ++i) lines.push_back(ERROR_ask_log_line(i));
    return lines;
  }
};

// Runs a firewall over a raise of code under the policy: the code answered,
// or -1 when the error passed on.
int answer_of(int code, bool (*passes)(int)) {
  try {
    return firewall(
        __FILE__, __LINE__, [&]() -> int { ERROR_raise(__FILE__, __LINE__, code, "raised"); },
        CatchPolicy{passes, reports_none});
  } catch (const Exception& e) {
    EXPECT_EQ(e.askCode(), code);
    e.endHandling();
    return -1;
  }
}

TEST_F(ErrorKit, PoliciesNameWhatPasses) {
  struct Row {
    int code;
    bool house, severe, unless_kernel;
  };
  const Row rows[] = {
      {0, true, true, true},          {1, true, true, true},         {64, true, true, true},
      {65, false, false, true},       {66, true, false, true},       {903, true, true, true},
      {901, false, false, true},      {670156, false, false, true},  {820000, false, false, true},
      {820005, false, false, false},  {829999, false, false, false}, {830000, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(passes_house(r.code), r.house);
    EXPECT_EQ(passes_severe(r.code), r.severe);
    EXPECT_EQ(passes_unless_kernel(r.code), r.unless_kernel);
    // The firewall follows the policy it is given.
    EXPECT_EQ(answer_of(r.code, passes_house), r.house ? -1 : r.code);
    EXPECT_EQ(answer_of(r.code, passes_severe), r.severe ? -1 : r.code);
  }
}

TEST_F(ErrorKit, FirewallAnswersCodesAndReportsWhatEndsThere) {
  EXPECT_EQ(firewall(__FILE__, __LINE__, [] { return 7; }), 7);
  EXPECT_EQ(firewall(__FILE__, __LINE__, [] {}), 0);
  EXPECT_TRUE(log().empty()) << "answered codes are not reported";

  const int line = __LINE__ + 1;
  const int code = firewall("src/area/entry.cpp", line, [] { ERROR_raise("deep.cpp", 12, 670156, "step failed"); });
  EXPECT_EQ(code, 670156);
  ASSERT_EQ(log().size(), 1u);
  const std::string reported = log()[0];
  EXPECT_NE(reported.find("Error 670156"), std::string::npos) << reported;
  EXPECT_NE(reported.find("step failed"), std::string::npos) << reported;
  EXPECT_NE(reported.find("[deep.cpp:12 level 0]"), std::string::npos) << "the raising site: " << reported;
  EXPECT_NE(reported.find("[entry.cpp:" + std::to_string(line)), std::string::npos) << "the catch site: " << reported;

  // A foreign exception ends as a severe error with the foreign code.
  EXPECT_EQ(firewall(__FILE__, __LINE__, []() -> int { throw std::runtime_error("foreign"); }), FOUNDRY_ERR_FOREIGN);
  EXPECT_EQ(log().size(), 2u);
}

// What passes goes on as it was raised: its class and its code.
TEST_F(ErrorKit, PassedErrorsKeepTheirClass) {
  try {
    firewall(__FILE__, __LINE__, [] { ERROR_severe(__FILE__, __LINE__, 903, "virtual memory exhausted"); });
    ADD_FAILURE() << "903 ended at the firewall";
  } catch (const Severe& e) {
    EXPECT_EQ(e.askCode(), 903);
    e.endHandling();
  }
  try {
    report_and_continue(__FILE__, __LINE__, [] { ERROR_internal(__FILE__, __LINE__, "broken invariant"); });
    ADD_FAILURE() << "an internal error ended at the helper";
  } catch (const Exception& e) {
    EXPECT_EQ(e.askCode(), 0);
    e.endHandling();
  }
  EXPECT_TRUE(log().empty());
}

int g_reported = 0;
int g_last_reported = 0;
void count_report(int code) {
  ++g_reported;
  g_last_reported = code;
}

TEST_F(ErrorKit, ReportAndContinueReportsEveryFailure) {
  EXPECT_EQ(report_and_continue(__FILE__, __LINE__, [] {}), 0);
  EXPECT_EQ(report_and_continue(__FILE__, __LINE__, [] { return 0; }), 0);
  EXPECT_TRUE(log().empty());

  // An answered code is reported at the helper's site.
  EXPECT_EQ(report_and_continue("a/b/step.cpp", 40, [] { return 670156; }), 670156);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_NE(log()[0].find("Error 670156"), std::string::npos) << log()[0];
  EXPECT_NE(log()[0].find("[step.cpp:40 level 0]"), std::string::npos) << log()[0];

  // A reporter of the caller's own takes both kinds instead of the log, and
  // the reports predicate chooses which failures are reported at all.
  g_reported = 0;
  const CatchPolicy own{passes_unless_kernel, nullptr, count_report};
  EXPECT_EQ(report_and_continue(__FILE__, __LINE__, [] { return 12; }, own), 12);
  EXPECT_EQ(report_and_continue(
                __FILE__, __LINE__, []() -> int { ERROR_raise(__FILE__, __LINE__, 820015, "kernel"); }, own),
            820015);
  EXPECT_EQ(g_reported, 2);
  EXPECT_EQ(g_last_reported, 820015);
  bool passed = false;
  try {
    report_and_continue(
        __FILE__, __LINE__, [] { ERROR_raise(__FILE__, __LINE__, 670156, "not a kernel failure"); }, own);
  } catch (const Exception& e) {
    passed = true;
    e.endHandling();
  }
  EXPECT_TRUE(passed) << "only kernel failures end under this policy";
  const CatchPolicy quiet_kind{passes_house, [](int code) { return code != 670156; }};
  EXPECT_EQ(report_and_continue(
                __FILE__, __LINE__, [] { ERROR_raise(__FILE__, __LINE__, 670156, "quiet"); }, quiet_kind),
            670156);
  EXPECT_EQ(log().size(), 1u) << "neither the own reporter nor the quiet kind wrote to the log";
  ERROR_clear_log();
}

TEST_F(ErrorKit, WithSiteAddsTheSiteAndWrapsForeignExceptions) {
  try {
    with_site("caller.cpp", 5, [] { ERROR_raise("callee.cpp", 9, 670156, "inner"); });
  } catch (const Exception& e) {
    ASSERT_EQ(e.askSites().size(), 2u);
    EXPECT_EQ(e.askSites()[1].source, "caller.cpp");
    EXPECT_EQ(e.askSites()[1].line, 5);
    e.endHandling();
  }
  try {
    with_site("caller.cpp", 6, []() -> int { throw std::logic_error("foreign"); });
  } catch (const Severe& e) {
    EXPECT_EQ(e.askCode(), FOUNDRY_ERR_FOREIGN);
    EXPECT_EQ(e.askSites().back().line, 6);
    e.endHandling();
  }
  EXPECT_EQ(with_site(__FILE__, __LINE__, [] { return 3; }), 3);
}

// end_here serves a catch block that does more than the kit: the decision
// is the same.
TEST_F(ErrorKit, EndHereDecidesInsideACatchBlock) {
  int code = -1;
  try {
    ERROR_raise(__FILE__, __LINE__, 670156, "step");
  } catch (Exception& e) {
    code = end_here(e, __FILE__, __LINE__, CatchPolicy{passes_house, nullptr, nullptr, 1});
  }
  EXPECT_EQ(code, 670156);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_NE(log()[0].find("level 1]"), std::string::npos) << log()[0];
  bool passed = false;
  try {
    try {
      ERROR_raise(__FILE__, __LINE__, 66, "User aborted.");
    } catch (Exception& e) {
      end_here(e, __FILE__, __LINE__);
    }
  } catch (const Exception& e) {
    passed = e.askCode() == 66;
    e.endHandling();
  }
  EXPECT_TRUE(passed);
}

TEST_F(ErrorKit, KernelCodeTakesCallsWithoutAnAnswer) {
  bool ran = false;
  EXPECT_EQ(KernelCode([&] { ran = true; }), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(KernelCode([] { ERROR_raise(__FILE__, __LINE__, 820017, "kernel"); }), 17);
  bool passed = false;
  try {
    KernelCode([] { ERROR_raise(__FILE__, __LINE__, 670156, "other"); });
  } catch (const Exception& e) {
    passed = true;
    e.endHandling();
  }
  EXPECT_TRUE(passed);
}

int g_freed = 0;
void count_free(int* p) {
  if (p) ++g_freed;
  delete p;
}

TEST(Owned, FreesOnceAtScopeExitUnlessReleased) {
  g_freed = 0;
  int* kept = nullptr;
  {
    Vorn::Owned<int, count_free> a(new int(1));
    Vorn::Owned<int, count_free> b(new int(2));
    kept = b.release();
    Vorn::Owned<int, count_free> c = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(*c, 1);
    *c.out() = new int(3);  // out() frees what was held
    EXPECT_EQ(g_freed, 1);
    c.reset(new int(4));
    EXPECT_EQ(g_freed, 2);
  }
  EXPECT_EQ(g_freed, 3);
  delete kept;

  const int blocks = SM_ask_block_count();
  {
    struct Record {
      int a;
      double b;
    };
    Vorn::PoolArray<Record> r(static_cast<Record*>(SM_calloc(1, sizeof(Record))));
    r->b = 2.5;
    EXPECT_EQ((*r).b, 2.5);
    Vorn::PoolArray<char> text(SM_string_copy("pool"));
    EXPECT_EQ(text[3], 'l');
  }
  EXPECT_EQ(SM_ask_block_count(), blocks);
}

}  // namespace

namespace {

// A journal whose roll-back and removal raise: a mark holder going out of
// scope while an error passes must not raise a second one.
struct RaisingJournal {
  static int removed;
  static int set(const char*, int* error) {
    *error = 0;
    return 7;
  }
  static void roll_back(int, const char*) { ERROR_raise(__FILE__, __LINE__, 670156, "roll-back failed"); }
  static void remove(int, const char*) {
    ++removed;
    ERROR_raise(__FILE__, __LINE__, 670157, "removal failed");
  }
};
int RaisingJournal::removed = 0;

TEST_F(ErrorKit, AMarkHolderWhoseJournalFailsRaisesNothing) {
  RaisingJournal::removed = 0;
  int passed = 0;
  try {
    Vorn::MarkHolder<RaisingJournal> mark("Operation");
    ERROR_raise(__FILE__, __LINE__, 671000, "the step failed");
  } catch (const Exception& e) {
    passed = e.askCode();
    e.endHandling();
  }
  // The step's error reached the caller; the mark's failures were reported,
  // and the removal was tried although the roll-back failed.
  EXPECT_EQ(passed, 671000);
  EXPECT_EQ(RaisingJournal::removed, 1);
  const std::vector<std::string> lines = log();
  int reported = 0;
  for (const std::string& l : lines) reported += l.find("670156") != std::string::npos || l.find("670157") != std::string::npos;
  EXPECT_GE(reported, 2);
}

}  // namespace
