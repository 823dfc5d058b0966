#pragma once
// Shared steps of the measurement C interface: undo marks around a step,
// the guarded blocks, the update option rules and the input checks.

#include "foundry/error_kit.h"
#include "foundry/types.h"
#include "ledger/undo.h"

namespace Vorn {
namespace Measure {

constexpr Error::CatchPolicy kQuiet{Error::passes_house, Error::reports_none, nullptr, 0};

// Sets a visible undo mark named text (null: none); 0 and *error set when
// the kernel refuses it (its raised code, 820000 + n).
UNDO_WB_mark_t SetMark(const char* text, int* error);
// Deletes the mark; a refusal is an internal error.
void DeleteMark(UNDO_WB_mark_t mark, const char* text);

// Runs body (answering a code) under a visible undo mark: a raised error
// ends here (not reported) and its code is answered; on any failure the
// part goes back to the mark. The mark is deleted in every case. A mark the
// kernel refuses answers its code: nothing was done.
template <class Body>
int UnderMark(const char* source, int line, const char* text, Body&& body) {
  int error = 0;
  const UNDO_WB_mark_t mark = SetMark(text, &error);
  if (!mark) return error;
  const int code = Error::firewall(source, line, body, kQuiet);
  if (code != 0) UNDO_WB_undo_to_mark(mark, text);
  DeleteMark(mark, text);
  return code;
}

// A raised error of body ends here (not reported) and its code is answered.
template <class Body>
int Guarded(const char* source, int line, Body&& body) {
  return Error::firewall(source, line, body, kQuiet);
}

// The update option of a creation or edit: 2 in a work part of kind 3, 4
// or 6 (unless always is set), else the kind's own.
int UpdateOption(int own, bool always = false);
bool AnyNonZero(int count, const tag_t* tags);
bool AnyZero(int count, const tag_t* tags);
bool AnyOccurrence(int count, const tag_t* tags);

// The object is no newer than the feature: its own feature, when it has
// one, comes earlier in the history.
bool FeatureTimestampCheck(FEATURE_RECORD* frec, tag_t object);

}  // namespace Measure
}  // namespace Vorn
