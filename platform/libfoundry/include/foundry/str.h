#pragma once
// Text comparison without regard to case (ASCII letters).

extern "C" {
// 0 when equal ignoring case, else negative or positive as strcmp; null
// reads as "".
int STR_compare_i(const char* a, const char* b);
}
