// Foundation services: SM_ memory and its marks, raised errors and the error
// log, debug flags, run-time interface lookup and the callback registry.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundry/callback.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/services.h"

using namespace Vorn;

TEST(Memory, MarksReclaimTemporaryBlocksOnlyAndBadFreesAreReported) {
  int blocks = SM_ask_block_count();
  int bad = SM_ask_bad_free_count();
  void* before = SM_alloc(16);
  int mark = SM_set_mark();
  void* a = SM_alloc(32);
  char* s = SM_string_copy("text");
  void* p = SM_alloc_persistent(64);
  std::vector<int, Memory::SMAlloc<int>> v(1000, 7);
  int inner = SM_set_mark();
  void* b = SM_calloc(4, 8);
  SM_free_to_mark(mark);
  EXPECT_FALSE(SM_is_allocated(a));
  EXPECT_FALSE(SM_is_allocated(s));
  EXPECT_FALSE(SM_is_allocated(b));
  EXPECT_TRUE(SM_is_allocated(before));
  EXPECT_TRUE(SM_is_allocated(p));
  EXPECT_EQ(v[999], 7);
  // A free after the reclaim, a double free and a foreign free are reported, never carried out.
  SM_free(a);
  SM_free(before);
  SM_free(before);
  int local = 0;
  SM_free(&local);
  SM_free(nullptr);
  EXPECT_EQ(SM_ask_bad_free_count(), bad + 3);
  SM_free_to_mark(inner);  // dropped with the outer reclaim: reported in the log, harmless
  SM_free_to_mark(mark);   // the mark itself stays usable
  SM_free(p);
  EXPECT_EQ(SM_ask_block_count(), blocks);
}

TEST(Memory, ReallocGrowsFromNullZeroFillsAndShrinksToNothing) {
  int* a = static_cast<int*>(SM_realloc(nullptr, 4 * sizeof(int)));
  for (int i = 0; i < 4; ++i) a[i] = i;
  a = static_cast<int*>(SM_crealloc(a, 1000 * sizeof(int)));
  EXPECT_EQ(a[3], 3);
  EXPECT_EQ(a[999], 0);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(SM_realloc(a, 0), nullptr);
  EXPECT_FALSE(SM_is_allocated(a));
  char* text = SM_sprintf("%s#%s", "Vorn::DATUM_PARMS", "IEditUIInvoker");
  EXPECT_STREQ(text, "Vorn::DATUM_PARMS#IEditUIInvoker");
  SM_free(text);
  // A persistent block keeps its pool through a realloc and survives marks.
  int mark = SM_set_mark();
  void* p = SM_realloc_persistent(SM_alloc_persistent(8), 4096);
  char* kept = SM_string_copy_persistent("kept");
  SM_free_to_mark(mark);
  EXPECT_TRUE(SM_is_allocated(p));
  EXPECT_STREQ(kept, "kept");
  SM_free(p);
  SM_free(kept);
}

// A block keeps its number through a move; a freed address and a foreign
// one answer 0, and later blocks get greater numbers.
TEST(Memory, BlockNumbersFollowTheBlockAndAreNeverReused) {
  void* a = SM_alloc(8);
  const unsigned long long n = SM_ask_block_sequence(a);
  EXPECT_NE(n, 0u);
  void* b = SM_realloc(a, 1 << 16);
  EXPECT_EQ(SM_ask_block_sequence(b), n);
  const int mark = SM_set_mark();
  void* c = SM_alloc(8);
  EXPECT_GT(SM_ask_block_sequence(c), n);
  SM_free_to_mark(mark);
  EXPECT_EQ(SM_ask_block_sequence(c), 0u);
  int local = 0;
  EXPECT_EQ(SM_ask_block_sequence(&local), 0u);
  EXPECT_EQ(SM_ask_block_sequence(nullptr), 0u);
  SM_free(b);
  EXPECT_EQ(SM_ask_block_sequence(b), 0u);
}

// Many blocks freed out of order, grown and moved: the registry keeps
// exactly the live ones, and a mark reclaims exactly those made after it.
TEST(Memory, ManyBlocksFreedOutOfOrderAndMovedStayTracked) {
  const int blocks = SM_ask_block_count();
  std::vector<void*> early, late;
  for (int i = 0; i < 300; ++i) early.push_back(SM_alloc(8 + i % 5));
  for (size_t i = 0; i < early.size(); i += 3) SM_free(early[i]), early[i] = nullptr;
  const int mark = SM_set_mark();
  for (int i = 0; i < 300; ++i) late.push_back(SM_alloc(16));
  for (size_t i = 1; i < late.size(); i += 2) SM_free(late[i]), late[i] = nullptr;
  for (size_t i = 0; i < late.size(); i += 4)
    if (late[i]) late[i] = SM_realloc(late[i], 1 << 16);  // moves
  for (void*& e : early)
    if (e) e = SM_realloc(e, 4096);
  SM_free_to_mark(mark);
  for (void* l : late) {
    if (l) {
      EXPECT_FALSE(SM_is_allocated(l));
    }
  }
  int live = 0;
  for (void* e : early) {
    if (!e) continue;
    EXPECT_TRUE(SM_is_allocated(e));
    ++live;
  }
  EXPECT_EQ(SM_ask_block_count(), blocks + live);
  const int bad = SM_ask_bad_free_count();
  for (void* e : early) SM_free(e);
  EXPECT_EQ(SM_ask_bad_free_count(), bad);
  EXPECT_EQ(SM_ask_block_count(), blocks);
}

TEST(Errors, RaisedErrorsCarryCodeSitesAndReportOnce) {
  ERROR_clear_log();
  try {
    try {
      ERROR_raise("src/numerics/fit.cpp", 10, 670156, "step %d failed", 3);
    } catch (Error::Exception& e) {
      e.addSite("src/measure/caller.cpp", 20, 0);
      e.report();
      e.report();
      EXPECT_EQ(ERROR_ask_last_failure_code(), 670156);
      EXPECT_TRUE(ERROR_is_last_failure());
      e.endHandling();
      EXPECT_FALSE(ERROR_is_last_failure());
      e.Rethrow();
    }
  } catch (const Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 670156);
    EXPECT_EQ(e.askText(), "step 3 failed");
    ASSERT_EQ(e.askSites().size(), 2u);
    EXPECT_EQ(e.askSites()[0].source, "fit.cpp");
    EXPECT_EQ(e.askSites()[1].line, 20);
  }
  ASSERT_EQ(ERROR_ask_log_count(), 1);
  std::string line = ERROR_ask_log_line(0);
  EXPECT_NE(line.find("670156"), std::string::npos);
  EXPECT_NE(line.find("fit.cpp:10"), std::string::npos);
  EXPECT_NE(line.find("caller.cpp:20"), std::string::npos);
  EXPECT_EQ(ERROR_ask_last_failure_code(), 670156);  // kept after handling ended
  EXPECT_EQ(ERROR_ask_log_line(1), nullptr);
}

TEST(Errors, KindsAndConversion) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    int code;
    bool severe;
  };
  const std::vector<Case> cases = {
      {"internal", [] { ERROR_internal(__FILE__, __LINE__, "Unrecognized object &%p", nullptr); }, 0, false},
      {"exception", [] { ERROR_exception(1720048, "path"); }, 1720048, false},
      {"severe", [] { ERROR_severe(__FILE__, __LINE__, 660019, "refused"); }, 660019, true},
      {"assertion", [] { ERROR_assertion_failed(__FILE__, __LINE__, "%s", "num_faces != 0"); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
      ADD_FAILURE() << "did not raise";
    } catch (const Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code);
      EXPECT_EQ(dynamic_cast<const Error::Severe*>(&e) != nullptr, c.severe);
    }
  }
  Error::Severe foreign = Error::Severe::Convert(std::runtime_error("boom"));
  EXPECT_EQ(foreign.askCode(), FOUNDRY_ERR_FOREIGN);
  EXPECT_EQ(foreign.askText(), "boom");
  EXPECT_EQ(Error::Severe::Convert(Error::Exception(42, "own", "", 0)).askCode(), 42);
}

TEST(Errors, DecodeTableAndRegisteredRanges) {
  EXPECT_STREQ(ERROR_decode(66), "User aborted.");
  EXPECT_STREQ(ERROR_decode(903), "virtual memory exhausted");
  EXPECT_STREQ(ERROR_decode(1234567), "Error 1234567");
  static const ERROR_decode_table_t table[] = {{1800001, "Curve is degenerate."}, {0, nullptr}};
  ERROR_register_decoder_fn(1800000, 5000, ERROR_decode_in_table, table);
  EXPECT_STREQ(ERROR_decode(1800001), "Curve is degenerate.");
  EXPECT_STREQ(ERROR_decode(1800002), "Error 1800002");  // in range, not in the table
  EXPECT_TRUE(ERROR_should_be_reraised(66));
  EXPECT_TRUE(ERROR_should_be_reraised(903));
  EXPECT_FALSE(ERROR_should_be_reraised(670156));
  ERROR_clear_log();
  ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", 5);
  ERROR_lprintf("listing %s", "line");
  ASSERT_EQ(ERROR_ask_log_count(), 2);
  EXPECT_NE(std::string(ERROR_ask_log_line(0)).find("Failed to set mark = code 5"), std::string::npos);
  EXPECT_STREQ(ERROR_ask_log_line(1), "listing line");
}

TEST(Services, DebugFlagsRecordAndTheTestHookForcesOn) {
  EXPECT_EQ(MACH__checking_level, 0);
  EXPECT_EQ(RDEBUG_ask_flag("FT_unknown", 1), 0);
  RDEBUG_register_token("BRENFOLD_IntersectionCurves");
  RDEBUG_register_token("BRENFOLD_IntersectionCurves");
  EXPECT_EQ(RDEBUG_ask_registration_count("BRENFOLD_IntersectionCurves"), 2);
  RDEBUG_set_flag("BRENFOLD_IntersectionCurves", 1);
  EXPECT_EQ(RDEBUG_ask_flag("BRENFOLD_IntersectionCurves", 1), 1);
  RDEBUG_force_flag("BRENFOLD_IntersectionCurves", 1);
  RDEBUG_set_flag("BRENFOLD_IntersectionCurves", 0);
  EXPECT_EQ(RDEBUG_ask_flag("BRENFOLD_IntersectionCurves", 1), 1);  // reads on nevertheless
  RDEBUG_force_flag("BRENFOLD_IntersectionCurves", 0);
  EXPECT_EQ(RDEBUG_ask_flag("BRENFOLD_IntersectionCurves", 1), 0);
  RDEBUG_clear_messages();
  RDEBUG_print_message("trace %d", 7);
  ASSERT_EQ(RDEBUG_ask_message_count(), 1);
  EXPECT_STREQ(RDEBUG_ask_message(0), "trace 7");
}

TEST(Services, TranslationDropsOnlyTheKeyPrefix) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"##98Constant", "Constant"}, {"##08Surface", "Surface"}, {"POINT:", "POINT:"}, {"", ""},
      {"##", "##"}, {"##9", "##9"}, {"##9x", "##9x"}, {"#12ab", "#12ab"},
  };
  for (const Case& c : cases) EXPECT_STREQ(nat110(c.text), c.want) << c.text;
  EXPECT_EQ(nat110(nullptr), nullptr);
}

TEST(Services, InterfaceLookupAnswersNullForMissingModules) {
  using System::LibraryCallbackRegistrant;
  EXPECT_EQ(LibraryCallbackRegistrant::GetInterfaceInternal("libeditpanels", "X#Y"), nullptr);
  EXPECT_EQ(LibraryCallbackRegistrant::GetInterfaceInternal(nullptr, nullptr), nullptr);
  int invoker = 0;
  LibraryCallbackRegistrant::RegisterInterface("libeditpanels", "X#Y", &invoker);
  EXPECT_EQ(LibraryCallbackRegistrant::GetInterfaceInternal("libeditpanels", "X#Y"), &invoker);
  EXPECT_EQ(LibraryCallbackRegistrant::GetInterfaceInternal("libdochost", "X#Y"), nullptr);
  LibraryCallbackRegistrant::UnregisterInterface("libeditpanels", "X#Y");
  EXPECT_EQ(LibraryCallbackRegistrant::GetInterfaceInternal("libeditpanels", "X#Y"), nullptr);
}

namespace {
struct Calls {
  std::vector<std::string> order;
};
void First(void* client, void* call) {
  static_cast<Calls*>(client)->order.push_back("first:" + std::to_string(*static_cast<int*>(call)));
}
void Second(void* client, void* call) {
  static_cast<Calls*>(client)->order.push_back("second:" + std::to_string(*static_cast<int*>(call)));
}
}  // namespace

TEST(Services, CallbacksRunInRegistrationOrderUntilRemoved) {
  int reason = CALLBACK_add_reason("QUILT: return tol achieved");
  EXPECT_EQ(CALLBACK_add_reason("QUILT: return tol achieved"), reason);
  EXPECT_NE(CALLBACK_add_reason("another"), reason);
  EXPECT_STREQ(CALLBACK_ask_reason_name(reason), "QUILT: return tol achieved");
  Calls calls;
  CALLBACK_registered_fn_t* h1 = CALLBACK_add_function(reason, First, &calls);
  CALLBACK_registered_fn_t* h2 = CALLBACK_add_function(reason, Second, &calls);
  CALLBACK_add_function(21, Second, &calls);  // a reason number from elsewhere
  EXPECT_EQ(CALLBACK_add_function(reason, nullptr, nullptr), nullptr);
  int data = 3;
  CALLBACK_call_list(reason, &data);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"first:3", "second:3"}));
  CALLBACK_remove_function(h1);
  CALLBACK_remove_function(h1);  // twice: ignored
  calls.order.clear();
  CALLBACK_call_list(reason, &data);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"second:3"}));
  EXPECT_EQ(CALLBACK_ask_function_count(reason), 1);
  EXPECT_EQ(CALLBACK_ask_registration_count(reason), 2);
  EXPECT_EQ(CALLBACK_ask_function_count(21), 1);
  CALLBACK_remove_function(h2);
  CALLBACK_call_list(999999, &data);  // unknown reason: nothing
}
