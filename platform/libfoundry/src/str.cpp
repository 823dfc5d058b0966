// Case-insensitive comparison.

#include "foundry/str.h"

#include <cctype>

// Compares byte by byte after tolower in the current C locale; null counts as empty, and "a" sorts
// before "AB".
extern "C" int STR_compare_i(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}
