// Rebuild options of the older curve-on-surface definitions.

#include "reckon/cos_rebuild.h"

// Returns 2 with options untouched if either pointer is null or max_degree is below 1;
// max_segments is passed on unchecked.
extern "C" int bc_rebuild_ask_cos_parm(int options[2], const void* refit_data) {
  const auto* refit = static_cast<const BC_rebuild_cos_refit_s*>(refit_data);
  if (!refit || refit->max_degree < 1 || !options) return 2;
  options[0] = refit->max_degree;
  options[1] = refit->max_segments;
  return 0;
}
