#pragma once
// The replaced face pair feature ("FACEPAIR_SEL"): its sheet is a copy of a
// body, or a sheet of a face, that the user chose; and the registration of
// both kinds of pair.

#include "brenfold_export.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
class CMCP_closure;
namespace OM {
class Set;
}
}  // namespace Vorn

extern "C" {

enum {
  FACEPAIR_ERR_invalid_sel_input = 1395013,  // "Invalid FACEPAIR_SEL input data"
  FACEPAIR_ERR_no_kernel_entity = 670269,    // the replacing body or face has no kernel entity
};

// Both kinds of pair and their copy method.
BRENFOLD_API void FACEPAIR_init_method(void);
BRENFOLD_API void FACEPAIR_SEL_init_method(void);
// Creates, builds and applies a replaced pair in the work part (the body
// wins over the face when both are given); raises
// FACEPAIR_ERR_invalid_sel_input, the build's or the apply's code, after
// rolling the part back to its own mark.
BRENFOLD_API void FACEPAIR_SEL_create_frec(LL_tag_s* side1, LL_tag_s* side2, int mid_face, int mid_body,
                                           Vorn::FEATURE_RECORD** frec, int* status);
// The sheet: a copy of the replacing body, or the sheet of the replacing
// face; 0, or FACEPAIR_ERR_no_kernel_entity.
BRENFOLD_API int FACEPAIR_SEL_create_body(Vorn::FEATURE_RECORD* record, int mode, int* sheet);
BRENFOLD_API int FACEPAIR_SEL_name(Vorn::FEATURE_RECORD* record, char** name);
BRENFOLD_API int FACEPAIR_SEL_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* dependence);
BRENFOLD_API int FACEPAIR_SEL_delete_links(Vorn::FEATURE_RECORD* record, bool remove_links, Vorn::OM::Set* deleted);
BRENFOLD_API int FACEPAIR_SEL_delete(Vorn::FEATURE_RECORD* record);
// A replaced pair always goes with its parent.
BRENFOLD_API int FACEPAIR_SEL_delete_with_parent(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set, bool flag,
                                                 bool* remove);
// Redefines what the pair's sheet comes from: new defining faces of a
// computed pair, a replacing body or face (turning a computed pair into a
// replaced one), or, for a replaced pair given only defining faces, a
// computed pair again.
BRENFOLD_API void FACEPAIR_change_midsurface(Vorn::FEATURE_RECORD* record, int face1, int face2, int mid_face,
                                             int mid_body);
// Copies a pair's parameters; the copy has no midsurface.
BRENFOLD_API int FACEPAIR_copy(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy);

}  // extern "C"

extern "C" {

// Entities (of the part) of the list's tags, in list order: a new array.
BRENFOLD_API void FACEPAIR__ll_tag_get_eid_array(LL_tag_s* list, unsigned** eids, int* count);
BRENFOLD_API void FACEPAIR__add_array_to_om_set(const unsigned* eids, int count, Vorn::OM::Set* set);
// Appends the kernel tags of the entities, in array order.
BRENFOLD_API void FACEPAIR__add_array_to_tag_ll(const unsigned* eids, int count, LL_tag_s* list);
BRENFOLD_API void FACEPAIR__ll_to_om_tag_set(LL_tag_s* list, Vorn::OM::Set* set);
// The entities of both sides in the sets, and that of the replacement.
BRENFOLD_API void FACEPAIR__get_facepair_sets(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* side1, Vorn::OM::Set* side2,
                                              unsigned* replacement);

}  // extern "C"
