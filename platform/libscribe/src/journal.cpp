// The record of journaled calls: a stack of open calls, top-level records in
// order, pauses that keep calls out of the record.

#include <set>

#include "scribe/jam.h"

namespace Vorn::JAM {

namespace {

struct State {
  std::vector<CallRecord> journal;
  std::vector<CallRecord> open;  // innermost last
  int depth = 0;                 // open calls, stored or not
  std::vector<bool> stored;      // per open call: it is in `open`
  int pauses = 0;
  std::set<tag_t> excluded;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void JournalPauser::AddPause() { ++S().pauses; }

void JournalPauser::RemovePause() {
  if (S().pauses > 0) --S().pauses;
}

const std::vector<CallRecord>& Journal() { return S().journal; }

void ClearJournal() { S().journal.clear(); }

}  // namespace Vorn::JAM

using namespace Vorn::JAM;

extern "C" {

logical JAM_is_in_wrapped_call(void) { return S().depth > 0; }

void JAM_start_call(const char* class_name, const char* journal_name) {
  State& s = S();
  ++s.depth;
  const bool store = s.pauses == 0;
  s.stored.push_back(store);
  if (!store) return;
  CallRecord record;
  record.class_name = class_name != nullptr ? class_name : "";
  record.journal_name = journal_name != nullptr ? journal_name : "";
  s.open.push_back(std::move(record));
}

int JAM_end_call(int code) {
  State& s = S();
  if (s.depth == 0) return JAM_ERR_unbalanced_call;
  --s.depth;
  const bool store = s.stored.back();
  s.stored.pop_back();
  if (!store) return 0;
  CallRecord record = std::move(s.open.back());
  s.open.pop_back();
  record.code = code;
  record.closed = true;
  if (s.open.empty())
    s.journal.push_back(std::move(record));
  else
    s.open.back().children.push_back(std::move(record));
  return 0;
}

void JAM_exclude_from_autotest_print(tag_t tag) { S().excluded.insert(tag); }

logical JAM_is_excluded_from_autotest_print(tag_t tag) { return S().excluded.count(tag) != 0; }

}  // extern "C"
