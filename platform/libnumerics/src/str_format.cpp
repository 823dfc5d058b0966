// Bounded formatting into a caller's buffer.

#include "numerics/str_format.h"

#include <cstdarg>
#include <cstdio>

extern "C" {

int STR_snprintf(char* buffer, size_t size, const char* format, ...) {
  if (!buffer || size == 0) return -1;
  // Terminated before the format is checked, so a null format still leaves an empty string.
  buffer[0] = '\0';
  if (!format) return -1;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  // Truncated output reports what was stored: 20 characters into size 8 return 7.
  return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

}  // extern "C"
