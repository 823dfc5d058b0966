// The midsurface material callback, registered once per process.

#include "sheets/midsurface/midsrf_material_callback.h"

#include "foundry/callback.h"

namespace {

bool g_registered = false;
CALLBACK_registered_fn_t* g_handle = nullptr;

// Midsurface features are not built yet, so no sheet can be one of theirs:
// the query is cleared and left unanswered.
void materialCallback(void*, void* callData) {
  auto* query = static_cast<MIDSRF_material_query_s*>(callData);
  if (!query) return;
  query->solid = NULL_TAG;
  query->answered = 0;
}

}  // namespace

extern "C" void MIDSRF_register_material_callback(void) {
  if (g_registered) return;
  if (!g_handle) g_handle = CALLBACK_add_function(CALLBACK_add_reason(MIDSRF_REASON_MATERIAL_QUERY), materialCallback, nullptr);
  g_registered = true;
}
