// Named preferences of the session.

#include "vault/pman.h"

#include <map>
#include <string>

namespace {

struct Value {
  double number = 0.0;
  bool set = false;
  int reads = 0;
};

std::map<std::string, Value>& Values() {
  static std::map<std::string, Value> values;
  return values;
}

template <class T>
int Ask(const char* name, T* value) {
  if (!name || !*name) return PMAN_ERR_no_name;
  if (!value) return PMAN_ERR_no_value;
  Value& v = Values()[name];
  ++v.reads;
  *value = static_cast<T>(v.set ? v.number : 0.0);
  return 0;
}

int Set(const char* name, double value) {
  if (!name || !*name) return PMAN_ERR_no_name;
  Value& v = Values()[name];
  v.number = value;
  v.set = true;
  return 0;
}

}  // namespace

extern "C" {

int PMAN_ask_logical(const char* name, logical* value) {
  double d = 0.0;
  const int code = Ask(name, &d);
  if (code == 0) *value = d != 0.0;
  return code;
}
int PMAN_ask_int(const char* name, int* value) { return Ask(name, value); }
int PMAN_ask_real(const char* name, double* value) { return Ask(name, value); }
int PMAN_set_logical(const char* name, logical value) { return Set(name, value ? 1.0 : 0.0); }
int PMAN_set_int(const char* name, int value) { return Set(name, value); }
int PMAN_set_real(const char* name, double value) { return Set(name, value); }

void PMAN_unset(const char* name) {
  if (name) Values().erase(name);
}

int PMAN_TEST_ask_read_count(const char* name) {
  const auto it = name ? Values().find(name) : Values().end();
  return it == Values().end() ? 0 : it->second.reads;
}

double MODL_AskDatumCsysScaleFactorPreference(void) {
  const auto it = Values().find("DatumCsys_scaleFactor");
  return it != Values().end() && it->second.set && it->second.number > 0 ? it->second.number : 1.0;
}

}  // extern "C"
