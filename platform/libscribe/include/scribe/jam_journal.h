#pragma once
// The journal as a file, and its replay: the manager's own entry points,
// which tests and the host call (the library calls none of them). The file
// format is in docs/journal-format.md.

#include "foundry/types.h"

extern "C" {

void JAMX_journal_clear(void);
// Codes: 0; FOUNDRY_ERR_FILE_IO when the file cannot be written.
int JAMX_journal_save(const char* path);
// Replaces the journal by the file's records, with no runtime values bound.
// Codes: 0; FOUNDRY_ERR_FILE_IO; JAM_ERR_unbalanced_call for a damaged file
// (a bad line, count or id); JAM_ERR_no_replay_callback for a class no
// initializer knows. On failure the journal is left as it was.
int JAMX_journal_load(const char* path);
// Replays top-level records first..last (0-based, inclusive; last < 0 means
// to the end of the records there were when the replay began). Each replayed
// call is journaled again as a new record. Codes: 0;
// JAM_ERR_no_replay_callback, JAM_ERR_unresolved_object at the record that
// cannot be replayed; JAM_ERR_replay_differs when a code differs and
// stop_on_difference is set; a claimed code that stopped the replay.
// *stopped_at (may be null) gets the index of the record that stopped it, or -1.
int JAMX_journal_replay(int first, int last, logical stop_on_difference, int* stopped_at);
// Top-level records.
int JAMX_journal_count(void);
// The record's statements as the file holds them (a new text the caller
// frees with SM_free); null for a bad index.
char* JAMX_journal_record_text(int index);
// The replayed code of each record of the last replay (-1 when not replayed).
int JAMX_journal_replayed_code(int index);
// Test printing into a text buffer.
void JAMX_test_print_begin(void);
// The printed text (the manager's; valid until the next begin).
const char* JAMX_test_print_text(void);
void JAMX_test_print_end(void);
// Runs the class's initialisation function for the builder.
void JAMX_run_initialisation(const char* class_name, tag_t builder, logical defaults);
// Fault injection: the k-th recorder call from now raises
// FOUNDRY_ERR_FOREIGN as a severe error (0 stops). Answers how many recorder
// calls were made since the last setting.
int JAMX_fail_recorder_call(int k);
// A code JAM_had_exception claims besides the manager's control range;
// 0 forgets the added ones.
void JAMX_claim_code(int code);

}  // extern "C"
