#pragma once
// Integer options of the list-based kernel interface (same conventions as
// ki.h). Their meaning is the kernel's: the interface keeps each value for
// the operations that read it.

extern "C" {

enum { KI_INTEGER_options = 16 };

// The value of integer option n (0 until set). Codes: 0;
// KI_ERROR_bad_position for a null output or n outside 1..KI_INTEGER_options.
int KI_ouintp(int n, int* value);
// Sets integer option n; real is accepted as callers pass it. Codes: 0;
// KI_ERROR_bad_position for n outside 1..KI_INTEGER_options.
int KI_seintp(int n, int value, double real);

}  // extern "C"
