#pragma once
// Debug files: the performance checking level, the one directory debug
// files go to, and unique base names for them.

extern "C" {
// Performance checking level; debug output is asked for from 1 on.
extern int MACH__checking_performance;
// The directory debug files are written in (null or empty: a directory
// "brenfold-debug" under the system's temporary directory).
void CFI_set_debug_directory(const char* directory);
// The directory in force, created when missing; a new string (SM_free).
char* CFI_ask_debug_directory(void);
// A base name no earlier call of the process gave ("dbg<pid>_<n>"); a new
// string (SM_free).
char* CFI_create_unique_filename(void);
}
