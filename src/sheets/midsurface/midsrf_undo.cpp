// Undo marks of midsurface operations and the list of those still held.

#include "sheets/midsurface/midsrf_undo.h"

#include "featurebase/cmerr.h"
#include "featurebase/lists.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "ledger/undo.h"

namespace {

// Keeps the integer ids of the undo marks set here in one file-wide list, so that they can be
// counted or read back later. Setting a mark appends its id, and both ways of deleting a mark take
// the id off the list before the mark itself goes. Each function tests the list pointer first, and
// one that fails the test is never walked or freed.
Vorn::CM_LIST* g_marks = nullptr;

bool ListValid() { return g_marks && OM_valid_pointer(g_marks); }

}  // namespace

extern "C" {

void MIDSRF_UNDO_init(void) {
  // A list still held is freed, not dropped.
  if (ListValid()) CM_delete_int_node_list(g_marks);
  g_marks = nullptr;
}

void MIDSRF_UNDO_reset(void) {
  if (ListValid()) CM_delete_int_node_list(g_marks);
  g_marks = nullptr;
}

int MIDSRF_UNDO_mark(const char* text) {
  int error = 0;
  const int mark = UNDO_WB_set_mark(UNDO_WB_visible, text, &error);
  if (error) ERROR_raise("midsrf_undo", __LINE__, error, "Failed to set mark - code  %d", error);
  UNDO_WB_set_mark_importance(mark, text);
  // A pointer that fails the test is nulled first, so the add starts a new list.
  if (!ListValid()) g_marks = nullptr;
  CM_add_int_node_to_tail(&g_marks, mark);
  return mark;
}

void MIDSRF_UNDO_delete_mark(int mark) {
  if (ListValid()) CM_delete_int_node(g_marks, mark, nullptr);
  UNDO_WB_delete_mark(mark, nullptr);
}

void MIDSRF_UNDO_undo_and_delete_mark(int* mark, const char* text) {
  if (ListValid()) CM_delete_int_node(g_marks, *mark, nullptr);
  int copy = *mark;
  CMERR_undo_and_delete_mark(&copy, text);
}

// Returns the full count even when it exceeds n: with 5 marks and n = 3, three are written and 5
// is returned.
int MIDSRF_UNDO_ask_marks(int n, int* marks) {
  int count = 0;
  if (!ListValid()) return 0;
  for (Vorn::CM_NODE* node = CM_LIST_ask_list_head(g_marks); node; node = CM_LIST_ask_next_node(node)) {
    if (marks && count < n) marks[count] = CM_LIST_ask_cm_node_int(node);
    ++count;
  }
  return count;
}

}  // extern "C"
