#pragma once
// Texts: user-visible strings held as UTF-8 in SM_ memory. A text is made
// from UTF-8 bytes, copied, read back and freed; TEXT_to_locale gives it in
// the encoding of the process's locale for services that take locale
// strings (a character the locale cannot hold becomes '?').

#include "foundry/types.h"

extern "C" {

typedef struct TEXT_s TEXT_s;

// A new text of the UTF-8 bytes (copied); null gives null.
TEXT_s* TEXT_create(const char* utf8);
// A copy; null gives null.
TEXT_s* TEXT_copy(const TEXT_s* text);
// The UTF-8 bytes; "" for null. The bytes belong to the text.
const char* TEXT_ask_utf8(const TEXT_s* text);
// Frees a text; null is ignored.
void TEXT_free(TEXT_s* text);
// The text in the locale's encoding, a new string the caller frees with
// SM_free; null for null.
char* TEXT_to_locale(const TEXT_s* text);
// The code points of the UTF-8 text (a malformed byte reads as U+FFFD),
// in a new array the caller frees with SM_free; *count their number. Null
// with *count 0 for null or an empty text.
unsigned* TEXT_to_code_points(const TEXT_s* text, int* count);

}  // extern "C"
