// Body-reference queries of a host without body references.

#include "featurebase/bref.h"

extern "C" {

tag_t BREF_ask_wbeid_of_bref(OM_object_t*) { return 0; }
Vorn::FEATURE_RECORD* BREF_ask_root_frec_of_bref(OM_object_t*) { return nullptr; }
void BREF_add_usedby_frec_to_bref(OM_object_t*, Vorn::FEATURE_RECORD*) {}
void BREF_remove_usedby_frec_of_bref(OM_object_t*, Vorn::FEATURE_RECORD*) {}
logical BREF_is_bref_usedby_frec(OM_object_t*, Vorn::FEATURE_RECORD*) { return false; }

}  // extern "C"
