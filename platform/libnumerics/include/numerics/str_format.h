#pragma once
// Bounded formatting into a caller's buffer.

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

// printf formatting into buffer of size bytes, always ended by a null
// character (truncated when longer). Answers the length written, or -1 for
// a null or empty buffer or a format error (buffer then empty when it has room).
int STR_snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif
