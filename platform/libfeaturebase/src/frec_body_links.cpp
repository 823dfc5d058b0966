// A record's links to the bodies it modifies.

#include "featurebase/frec_body_links.h"

#include <vector>

#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"

extern "C" {

// Passes each reference in modify mode, with nothing to replace and no recipe. The three helper
// arrays run parallel to brefs and need count entries each. A count of zero or less succeeds
// without touching the record.
int CM_create_frec_mbf(Vorn::FEATURE_RECORD* record, int count, Vorn::BREF* const* brefs) {
  if (count <= 0) return 0;
  std::vector<int> modes(count, FREC_BREF_modify);
  std::vector<Vorn::BREF*> replacing(count, nullptr);
  std::vector<const void*> recipes(count, nullptr);
  return FREC_replace_brefs(record, count, brefs, replacing.data(), modes.data(), recipes.data(), 0, nullptr);
}

// Keeps the references whose root record is another one: of three, one rooted in this record, two
// are returned. Both outputs must be non-null; the caller receives an SM_alloc array, or null with
// count 0.
void FREC__ask_modify_brefs(Vorn::FEATURE_RECORD* record, int* count, Vorn::BREF*** brefs) {
  *count = 0;
  *brefs = nullptr;
  int n = 0;
  Vorn::BREF** all = nullptr;
  FREC_ask_brefs(record, &n, &all);
  std::vector<Vorn::BREF*> out;
  for (int i = 0; i < n; ++i)
    if (all[i] && BREF_ask_root_frec_of_bref(all[i]) != record) out.push_back(all[i]);
  // Freed before the empty check, so both ways out release it.
  SM_free(all);
  if (out.empty()) return;
  *brefs = static_cast<Vorn::BREF**>(SM_alloc(sizeof(Vorn::BREF*) * out.size()));
  for (size_t i = 0; i < out.size(); ++i) (*brefs)[i] = out[i];
  *count = int(out.size());
}

void FREC__ask_split_brefs(Vorn::FEATURE_RECORD*, int* count, Vorn::BREF*** brefs) {
  *count = 0;
  *brefs = nullptr;
}

Vorn::BREF* FREC_ask_parent_bref(Vorn::BREF*) { return nullptr; }

const void* FREC_ask_recipe_of_bref(Vorn::FEATURE_RECORD*, Vorn::BREF*) { return nullptr; }

void FREC_remove_tool_from_meta(Vorn::FEATURE_RECORD* record, Vorn::BREF* bref) {
  if (bref) BREF_remove_meta_frec_of_bref(bref, record);
}

}  // extern "C"
