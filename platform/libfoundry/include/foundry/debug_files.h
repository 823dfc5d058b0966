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
// A new directory that only this user may enter, made with mkdtemp in the
// debug directory as "<prefix>XXXXXX"; a new string (SM_free), or null.
char* CFI_create_private_directory(const char* prefix);
// Opens a text file for writing, made anew (mode 0600, never through a
// link). The file must lie in a private directory: one of this user's that
// no one else may write to or enter. mode, record_length and format are the
// callers' (3, 79, 2) and not read. 0 with *channel set, else 1.
int CFI_open_file(const char* file, int mode, int record_length, int format, int* channel);
// Writes text and a line end. 0, or 1 for a channel that is not open or a
// failed write.
int CFI_write_line(int channel, const char* text);
// Closes the channel (*channel becomes 0); keep is not read. 0, or 1 when
// it was not open or the data could not be written.
int CFI_close_file(int* channel, int keep);
}
