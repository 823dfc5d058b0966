// An expression text split at its assignment: "name = rhs" or a bare formula.

#include <cctype>
#include <cstring>
#include <string>

#include "document/exp.h"
#include "foundry/memory.h"

namespace {

std::string Trimmed(const char* begin, const char* end) {
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
  return std::string(begin, end);
}

bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace

extern "C" int EXP_dissect_assignment(const char* text, char** name, char** rhs) {
  if (name) *name = nullptr;
  if (rhs) *rhs = nullptr;
  if (!text || !name || !rhs) return EXP_ERR_syntax;
  const char* end = text + std::strlen(text);
  std::string left, right = Trimmed(text, end);
  // The first "=" is the assignment when a name stands before it and it is
  // no comparison ("==", "<=", ">=", "!=").
  if (const char* eq = std::strchr(text, '=')) {
    const std::string before = Trimmed(text, eq);
    if (IsName(before) && eq[1] != '=') {
      left = before;
      right = Trimmed(eq + 1, end);
    }
  }
  *name = SM_string_copy(left.c_str());
  *rhs = SM_string_copy(right.c_str());
  return 0;
}
