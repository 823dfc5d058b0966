#pragma once
// Undo marks of the feature core: the part undo marks of the ledger (object
// manager and kernel together), so they mix freely with UNDO_WB_ calls.

#include "featurebase/types.h"

extern "C" {

// Visible and temporary marks named after the operation ("Edit DATUM PLANE
// feature"). Codes: 0 with *mark set; the ledger's code (*mark 0).
int CMERR_set_undo_mark(int* mark, const char* name);
int CMERR_set_temp_undo_mark(int* mark, const char* name);
// Rolls part and kernel back to the mark and deletes it; *mark becomes 0.
// Codes: 0; UNDO_ERR_bad_mark for a stale mark.
int CMERR_undo_and_delete_mark(int* mark, const char* name);
// Rolls back and keeps the mark.
int CMERR_undo_to_mark(int mark);
// Keeps every change and drops the mark and every later one.
int CMERR_delete_to_mark(int mark, const char* name);
// Reports an error against a record: stored as its error and in its warnings.
void CMERR_log_error_frec(Vorn::FEATURE_RECORD* record, int code);
// Reported errors, oldest first (recorder).
void CMERR_print_error(int code);
int CMERR_ask_printed_count(void);
int CMERR_ask_printed_error(int index);  // 0 out of range
// Logs the kernel entities (bodies or their faces) of a failed kernel
// operation for the user to see (recorder: the last call's entities).
void CMERR_log_error_bodies(int n, const int* entities);
int CMERR_ask_error_body_count(void);
int CMERR_ask_error_body(int index);  // 0 out of range
// The reason of a failed kernel operation: its code, the kernel-interface
// list of the entities it failed at (0 for none), its state and a detail;
// kept as the last reason (the entities also as CMERR_log_error_bodies).
void CMERR_set_kv_failure_reason(int code, int list, int state, int detail);
int CMERR_ask_kv_failure_code(void);
int CMERR_ask_kv_failure_state(void);

}  // extern "C"
