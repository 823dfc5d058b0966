// Listing window, dialogs and the abort flag as a recorder.

#include "toolbox/toolbox.h"

#include <cstdarg>
#include <cstdio>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "recorder.h"

namespace {

// Records calls instead of showing anything: one static state holds the call log, the listing
// lines and the abort settings. The output functions add a log entry through record and, for text
// lines, a listing entry too, while the TBX_TEST_ functions read, set or reset that state without
// logging. An abort is a flag that a test raises and that ABORT_abort_if_pending turns into an
// error.
struct ToolboxState {
  std::vector<Vorn::Toolbox::Call> calls;
  std::vector<std::string> listing;
  bool abortPending = false;
  int lockLevel = 0;
  bool kvInterrupt = false;
};

ToolboxState& state() {
  static ToolboxState s;
  return s;
}

// The returned reference points into the log vector and may dangle once another call is recorded,
// so fill the entry in at once.
Vorn::Toolbox::Call& record(const char* name) {
  Vorn::Toolbox::Call call;
  call.name = name;
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

constexpr int kUserAborted = 66;

}  // namespace

namespace Vorn::Toolbox {
Call& RecordCall(const char* name) { return record(name); }
}  // namespace Vorn::Toolbox

extern "C" {

void base_ListWin_OutputLine(const char* line) {
  std::string text = line != nullptr ? line : "";
  record("base_ListWin_OutputLine").text = text;
  state().listing.push_back(text);
}

void listUIprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* formatted = SM_vsprintf(format, args);
  va_end(args);
  const std::string text = formatted;
  SM_free(formatted);
  record("listUIprintf").text = text;
  state().listing.push_back(text);
}

void base_ListWin_OutputSep(int kind) { record("base_ListWin_OutputSep").ints.push_back(kind); }

void tserr(const char* message) { record("tserr").text = message != nullptr ? message : ""; }

logical ABORT_ask_flag_status(void) { return state().abortPending; }

void ABORT_clear_abort(void) {
  record("ABORT_clear_abort");
  state().abortPending = false;
}

void ABORT_abort_if_pending(void) {
  if (!state().abortPending) return;
  // Lowered before raising, so one request raises one error even if ERROR_raise does not come back
  // here.
  state().abortPending = false;
  ERROR_raise(__FILE__, __LINE__, kUserAborted, "User aborted.");
}

}  // extern "C"

bool ABORT_enable_kv_interrupt(bool enable) {
  record("ABORT_enable_kv_interrupt").ints.push_back(enable ? 1 : 0);
  const bool before = state().kvInterrupt;
  state().kvInterrupt = enable;
  return before;
}

bool ABORT_ask_kv_interrupt(void) { return state().kvInterrupt; }

int ABORT_set_lock_level(int level) {
  record("ABORT_set_lock_level").ints.push_back(level);
  const int before = state().lockLevel;
  state().lockLevel = level;
  return before;
}

const std::vector<Vorn::Toolbox::Call>& TBX_TEST_ask_calls() { return state().calls; }
const std::vector<std::string>& TBX_TEST_ask_listing() { return state().listing; }
void TBX_TEST_set_abort_pending(bool pending) { state().abortPending = pending; }
int TBX_TEST_ask_lock_level() { return state().lockLevel; }
void TBX_TEST_set_lock_level(int level) { state().lockLevel = level; }
// Assigns over the same static object, so references to the log and listing stay valid and now see
// empty vectors.
void TBX_TEST_reset() { state() = ToolboxState(); }
