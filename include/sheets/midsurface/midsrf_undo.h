#pragma once
// Undo marks of midsurface operations, and the list of those set and not
// yet released.

#include "brenfold_export.h"

extern "C" {

// The list starts empty (a list still held is freed).
BRENFOLD_API void MIDSRF_UNDO_init(void);
// Frees the list of marks (they stay set) and empties it.
BRENFOLD_API void MIDSRF_UNDO_reset(void);
// A visible, important undo mark of the text, kept in the list; a mark that
// cannot be set raises the refusal's code ("Failed to set mark - code  %d").
BRENFOLD_API int MIDSRF_UNDO_mark(const char* text);
// The mark leaves the list and is deleted, the changes since it kept.
BRENFOLD_API void MIDSRF_UNDO_delete_mark(int mark);
// The mark leaves the list; everything since it is undone and it is deleted
// (*mark keeps its value).
BRENFOLD_API void MIDSRF_UNDO_undo_and_delete_mark(int* mark, const char* text);
// The marks in the list, oldest first (for tests).
BRENFOLD_API int MIDSRF_UNDO_ask_marks(int n, int* marks);

}  // extern "C"
