// Shared pieces of the automation units.

#include "automation/ja_support.h"

#include "document/part.h"
#include "featurebase/builders.h"
#include "foundry/referenced.h"

// Answers two questions about defaults: a feature builder needs them while it has no feature
// record, any other builder decides for itself, and an unrecognised tag needs none.
bool ja_builder_needs_defaults(tag_t builder) {
  if (const auto* f = Vorn::OM::TagAs<Vorn::JAX_FEAT_BUILDER>(builder)) return f->get_frec() == nullptr;
  auto* b = Vorn::OM::TagAs<Vorn::JAX_BUILDER>(builder);
  return b != nullptr && b->needs_defaults();
}

bool ja_work_part_in_inches() {
  const tag_t part = CONTEXT_ask_work_part();
  return part != NULL_TAG && PART_ask_units(part) == 1;
}
