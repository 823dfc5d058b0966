// Integer options of the list-based kernel interface.

#include "ledger/ki.h"
#include "ledger/ki_options.h"

namespace {

int g_ki_integer_options[KI_INTEGER_options + 1] = {};

}  // namespace

extern "C" {

int KI_ouintp(int n, int* value) {
  if (!value || n < 1 || n > KI_INTEGER_options) return KI_ERROR_bad_position;
  *value = g_ki_integer_options[n];
  return 0;
}

int KI_seintp(int n, int value, double) {
  if (n < 1 || n > KI_INTEGER_options) return KI_ERROR_bad_position;
  g_ki_integer_options[n] = value;
  return 0;
}

}  // extern "C"
