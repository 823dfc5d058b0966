// The run-time environment switches of the session.

#include "toolbox/rtenv.h"

namespace {

// Keeps the two session switches in one static object that the C functions read and write through
// Environment.
struct RunTimeEnvironment {
  int env = 0;
  logical wbmanager_active = false;
};

RunTimeEnvironment& Environment() {
  // Built on first use, with both switches at their zero defaults.
  static RunTimeEnvironment environment;
  return environment;
}

}  // namespace

extern "C" {

int RTENV_ask_env(void) { return Environment().env; }
void RTENV_set_env(int env) { Environment().env = env; }
logical RTENV_ask_wbmanager_active(void) { return Environment().wbmanager_active; }
void RTENV_set_wbmanager_active(logical active) { Environment().wbmanager_active = active; }
}
