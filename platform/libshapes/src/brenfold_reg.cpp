// Recorder of the distance callback record.

#include "shapes/brenfold_reg.h"

namespace {
// Keeps a copy of the latest registered record and counts the calls that brought one; a null
// registration changes neither.
int g_registrations = 0;
bool g_kept = false;
BRENFOLD_REG_data_s g_data{};
}  // namespace

extern "C" {

void BRENFOLD_REG_register(const BRENFOLD_REG_data_s* data) {
  if (!data) return;
  ++g_registrations;
  g_data = *data;
  g_kept = true;
}

int BRENFOLD_REG_ask_registration_count(void) { return g_registrations; }

// Before the first registration this copies a zeroed record and returns false.
logical BRENFOLD_REG_ask_registered(BRENFOLD_REG_data_s* data) {
  if (!data) return g_kept;
  *data = g_data;
  return g_kept;
}
}
