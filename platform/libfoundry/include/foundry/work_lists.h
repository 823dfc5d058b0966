#pragma once
// Named sequential work lists: lists of ints, doubles and tags that one
// routine writes and another reads back, found by name. Each list has one
// position, where the next read or write happens; writing at a position
// replaces what followed it (the list ends after the last value written).
// Handles are positive; routines answer 0, or one of the codes below.

#include "foundry/types.h"

extern "C" {

enum WF_error_e {
  WF_ERR_no_list = 1,       // no open list of that name or handle
  WF_ERR_exists = 2,        // a list of that name exists already
  WF_ERR_past_end = 3,      // a read or skip past the end of the list
  WF_ERR_wrong_kind = 4,    // a read of ints where doubles stand, or the reverse
  WF_ERR_bad_argument = 5,  // a null name or array, or a negative count
};

// Creates an empty list by name (a and b: the layout parameters callers
// pass, kept with the list); wf103 also answers its handle (0 on failure).
int wf100(const char* name, int a, int b);
int wf103(const char* name, int a, int b);
// Deletes the list of the name; its handle goes out of use.
int wf110(const char* name);
// Opens the list of the name: *handle its handle, the position at its start.
int wf120(const char* name, int* handle);
// Closes a list and clears its contents (it stays, empty, under its name).
int wf130(int handle);
// Frees a list's contents and its name (as wf110, by handle).
int wf131(int handle);
// 1 when a list of the name exists, else 0; its handle, or 0.
int wf140(const char* name);
int wf142(const char* name);

// Reads n values at the position and moves past them.
int wf212(int handle, int n, int* values);
int wf213(int handle, int n, double* values);
int wf215(int handle, int n, tag_t* values);
// The index-th (1-based) pair of a tag and a double, the position unmoved.
int wf214(int handle, int index, tag_t* tag, double* value);
// Writes n values at the position and moves past them; tags are written
// as ints.
int wf222(int handle, int n, const int* values);
int wf223(int handle, int n, const double* values);
// Skips n ints or n doubles.
int wf232(int handle, int n);
int wf233(int handle, int n);
// Sets the position (0-based index of a value) or asks it; rewinds to 0.
int wf241(int handle, int position);
int wf242(int handle, int* position);
int wf243(int handle);

// Values in a list, and the number of lists that exist (for checks).
int WF_ask_length(int handle, int* length);
int WF_ask_list_count(void);

}  // extern "C"
