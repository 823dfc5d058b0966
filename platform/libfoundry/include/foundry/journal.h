#pragma once
// Undo journal of the object manager. A mark opens a journal segment; every
// logged write first saves the object's (or storage object's) state once per
// segment; going back to a mark restores those states, removes what was
// created after it and brings back what was deleted, at the same address and
// tag. Marks nest, ids are never reused, and a stale id answers a code.

#include <cstddef>
#include <cstdint>

#include "foundry/om.h"

extern "C" {
// Opens a mark. Code 0; *mark receives the new id.
int OM_journal_set_mark(int* mark);
// Rolls back to the mark and keeps it; every later mark is dropped.
// Codes: 0; FOUNDRY_ERR_BAD_MARK for an unknown, deleted or dropped mark.
int OM_journal_goto_mark(int mark);
// Drops the mark and keeps the changes: its journal merges into the enclosing
// mark's (the older state of an object logged in both wins). Codes as above.
int OM_journal_delete_mark(int mark);
// Drops the mark and every later one, keeping the changes. Codes as above.
int OM_journal_delete_to_mark(int mark);
logical OM_journal_mark_exists(int mark);
int OM_journal_ask_mark_count(void);  // open marks
// Saves bytes outside any object; a roll-back past this point restores them.
// Nothing is saved while no mark is open.
void OM_journal_save_bytes(void* address, size_t size);
// Journal entries of an open mark (saved states, creations, saved bytes); -1 for a bad mark.
int OM_journal_ask_entry_count(int mark);
// Change epoch of the object store: it moves on with every logged write,
// creation, deletion, storage change, saved bytes and roll-back, whether a
// mark is open or not, so a fact read while it stays the same still holds.
// It moves when the change is logged, just before it is made.
uint64_t OM_ask_change_epoch(void);
// Called after a roll-back for every object it removed (created after the
// mark), while its memory is still readable; one listener, null removes it.
typedef void (*OM_journal_removed_fn_t)(OM_object_t* object, void* data);
void OM_journal_set_removed_callback(OM_journal_removed_fn_t function, void* data);

// Check of unlogged writes, for test runs. While it is on, every mark
// operation, and OM_journal_check_writes, first compares the attribute bytes
// of every live object with those taken at the previous check: an object
// written while a mark was open, without being logged before the write, would
// not be restored by a roll-back, and is counted and described. Each check
// costs a pass over every object. Turning it on takes the first bytes.
void OM_journal_set_write_check(logical on);
// Checks now; the number of unlogged writes found since the session began.
int OM_journal_check_writes(void);
// "<class> <tag>: <attribute> written without logging", null out of range.
const char* OM_journal_ask_unlogged_write(int index);
}
