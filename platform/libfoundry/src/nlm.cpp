// Message keys.

#include "foundry/nlm.h"

#include <cctype>

extern "C" const char* NLM_translate_string(const char* key) {
  if (!key) return "";
  if (key[0] != '#' || key[1] != '#') return key;
  const char* p = key + 2;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  return p;
}
