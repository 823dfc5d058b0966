#pragma once
// Debug export of kernel bodies.

extern "C" {
// Writes the bodies (the list ends with 0) to "<name>.x_t" in the debug
// directory (CFI_ask_debug_directory): per body a line with its tag, face,
// edge and vertex counts and its box in kernel units. name must be a plain
// file name (no directory part). Returns 0, or 1 when the name is empty or
// holds a path separator, or the file cannot be written.
int CM_export_solids(const char* name, int body, ...);

// The kernel's debug log: "<folder>/<name>.log" (made anew, for the owner
// only) gets the kernel's state at the start and again at the stop. Only
// one log runs; starting another stops the first. name must be a plain
// file name. 0, or 1 when the log cannot be made.
int CM_start_debug_log(const char* folder, const char* name);
void CM_stop_debug_log(void);
// Removes an old debug log "<folder>/<name>.log" (never through a link); a
// log that runs under that name is stopped first. 0, or 1 for a bad name or
// a file that is there and cannot be removed.
int MODL_rm_debug_xml_log(const char* folder, const char* name);
}
