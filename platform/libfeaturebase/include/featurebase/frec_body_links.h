#pragma once
// A record's links to the bodies it modifies, as a sewing or trimming
// feature asks for them when it is made or edited.

#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
class BREF;
class FEATURE_RECORD;
}  // namespace Vorn

extern "C" {

// Makes the record modify each of the bodies (FREC_replace_brefs with the
// modify mode); none given changes nothing. Codes: 0; those of
// FREC_replace_brefs.
int CM_create_frec_mbf(Vorn::FEATURE_RECORD* record, int count, Vorn::BREF* const* brefs);
// The references the record modifies (contributes to without being their
// root), in creation order; count and caller-freed array (SM_free; null when
// none).
void FREC__ask_modify_brefs(Vorn::FEATURE_RECORD* record, int* count, Vorn::BREF*** brefs);
// The references split off a body by the record. Bodies are not split into
// references of their own here: always none.
void FREC__ask_split_brefs(Vorn::FEATURE_RECORD* record, int* count, Vorn::BREF*** brefs);
// The reference a split reference came from: none (see above).
Vorn::BREF* FREC_ask_parent_bref(Vorn::BREF* bref);
// The recipe of the record's link to the reference: the core keeps none, so
// null, which FREC_replace_brefs takes.
const void* FREC_ask_recipe_of_bref(Vorn::FEATURE_RECORD* record, Vorn::BREF* bref);
// The tool body leaves the record's meta feature (BREF_remove_meta_frec_of_bref).
void FREC_remove_tool_from_meta(Vorn::FEATURE_RECORD* record, Vorn::BREF* bref);
}
