// Undo marks of the feature core over the ledger's part undo marks.

#include <vector>

#include "document/update.h"
#include "featurebase/cmerr.h"
#include "internal.h"
#include "ledger/ki.h"
#include "ledger/undo.h"

namespace {
// The vector is allocated on first use and never deleted, so it stays usable while other static
// objects are being destroyed.
std::vector<int>& ErrorBodies() {
  static auto* list = new std::vector<int>();
  return *list;
}

std::vector<int>& Printed() {
  static auto* list = new std::vector<int>();
  return *list;
}

int SetMark(int visibility, int* mark, const char* name) {
  if (mark == nullptr) return FEATBASE_ERR_bad_argument;
  int error = 0;
  *mark = UNDO_WB_set_mark(visibility, name, &error);
  // A zero mark without an error code is turned into an error, so a return of 0 means *mark is
  // nonzero.
  if (*mark == 0 && error == 0) error = UNDO_ERR_bad_mark;
  return error;
}
}  // namespace

extern "C" {

int CMERR_set_undo_mark(int* mark, const char* name) { return SetMark(UNDO_WB_visible, mark, name); }

int CMERR_set_temp_undo_mark(int* mark, const char* name) { return SetMark(UNDO_WB_invisible, mark, name); }

// The undo comes first because it needs the mark that the second call deletes. *mark is cleared
// only when both succeed; after a failure the caller still holds its value.
int CMERR_undo_and_delete_mark(int* mark, const char* name) {
  if (mark == nullptr) return FEATBASE_ERR_bad_argument;
  int code = UNDO_WB_undo_to_mark(*mark, name);
  if (code == 0) code = UNDO_WB_delete_mark(*mark, name);
  if (code == 0) *mark = 0;
  return code;
}

int CMERR_undo_to_mark(int mark) { return UNDO_WB_undo_to_mark(mark, nullptr); }

int CMERR_delete_to_mark(int mark, const char* name) { return UNDO_WB_delete_to_mark(mark, name); }

void CMERR_log_error_frec(Vorn::FEATURE_RECORD* record, int code) {
  if (!Vorn::fb::Record(record)) return;
  FREC_set_error(record, code);
  UPDATE_log_update_warning(record, code);
}

// Codes are kept in call order with duplicates, so index 0 is the oldest.
void CMERR_print_error(int code) { Printed().push_back(code); }

int CMERR_ask_printed_count(void) { return static_cast<int>(Printed().size()); }

int CMERR_ask_printed_error(int index) {
  return (index >= 0 && index < CMERR_ask_printed_count()) ? Printed()[index] : 0;
}

void CMERR_log_error_bodies(int n, const int* entities) {
  // A null array or a count below 1 gives an empty range of two null pointers, which clears the
  // list. Otherwise the new bodies replace the old ones.
  ErrorBodies().assign(entities && n > 0 ? entities : nullptr, entities && n > 0 ? entities + n : nullptr);
}

int CMERR_ask_error_body_count(void) { return static_cast<int>(ErrorBodies().size()); }

int CMERR_ask_error_body(int index) {
  return (index >= 0 && index < CMERR_ask_error_body_count()) ? ErrorBodies()[index] : 0;
}

namespace {
int g_kv_failure_code = 0, g_kv_failure_state = 0;
}

// Code and state are stored even when no list is given. The error bodies are replaced on each
// call, so an empty or unreadable list leaves none from an earlier failure.
void CMERR_set_kv_failure_reason(int code, int list, int state, int) {
  g_kv_failure_code = code;
  g_kv_failure_state = state;
  int n = 0;
  std::vector<int> tags;
  if (list && KI_colist(list, &n) == 0 && n > 0) {
    tags.resize(static_cast<size_t>(n));
    // Asks for n entries starting at position 1. If that fails, the zero-filled tags are dropped
    // rather than logged as bodies.
    if (KI_gttgli(list, 1, n, tags.data()) != 0) tags.clear();
  }
  CMERR_log_error_bodies(static_cast<int>(tags.size()), tags.data());
}

int CMERR_ask_kv_failure_code(void) { return g_kv_failure_code; }
int CMERR_ask_kv_failure_state(void) { return g_kv_failure_state; }

}  // extern "C"
