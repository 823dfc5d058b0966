// Environment variables of the session.

#include "document/env.h"

#include <cstdlib>

extern "C" const char* ENV_translate_variable(const char* name) {
  return name != nullptr ? std::getenv(name) : nullptr;
}
