#pragma once
// Face pairs: the opposite faces of a thin wall, each pair a feature of its
// own owned by one face-pair midsurface feature. Queries and edits of a pair's
// record, shared by both kinds (computed pairs "FACEPAIR_DEF" and replaced
// pairs "FACEPAIR_SEL").
//
// A pair's wall thickness is kept on its feature record in kernel lengths.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
class FACEPAIR_DEF_parms;
}  // namespace Vorn
struct INQUIRE_PARAMETERS;

extern "C" {

// Kinds answered by FACEPAIR_type.
enum FACEPAIR_kind_e {
  FACEPAIR_kind_none = 0,
  FACEPAIR_kind_def = 1,  // automatic or manual pair
  FACEPAIR_kind_sel = 2,  // replaced pair
};

// Reasons of FACEPAIR_is_valid.
enum FACEPAIR_reason_e {
  FACEPAIR_valid = 0,
  FACEPAIR_no_defining_face = 1,  // a computed pair lacks a defining face
  FACEPAIR_no_replacement = 2,    // a replaced pair has neither body nor face
  FACEPAIR_no_side1 = 3,
  FACEPAIR_no_side2 = 4,
};

// 1 for "FACEPAIR_DEF", 2 for "FACEPAIR_SEL" (the whole name), else 0.
BRENFOLD_API int FACEPAIR_type(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool FACEPAIR_is_a(Vorn::FEATURE_RECORD* record);
// The pair's sheet body (the record's own body).
BRENFOLD_API void FACEPAIR_ask_midsurface(Vorn::FEATURE_RECORD* record, int* body);
BRENFOLD_API void FACEPAIR_ask_midsrf_frec(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD** midsurface);
// The wall thickness the last build measured (kernel lengths), 0 before.
BRENFOLD_API double FACEPAIR_ask_average_thickness(Vorn::FEATURE_RECORD* record);
// The kernel faces of both sides in two new lists the caller deletes (0 for
// a reference without a face); the defining faces of a computed pair; the
// replacing body or face of a replaced pair.
BRENFOLD_API void FACEPAIR_ask_facepair_data(Vorn::FEATURE_RECORD* record, int* type, int* face1, int* face2,
                                             LL_tag_s** side1, LL_tag_s** side2, int* replacement);
// 1 when a side refers to the face (an occurrence counts as its prototype,
// a promoted side face as its base too).
BRENFOLD_API int FACEPAIR_check_face(Vorn::FEATURE_RECORD* record, unsigned face);
// 1 and reason 0 for a usable pair, else 0 and the first FACEPAIR_reason_e.
BRENFOLD_API int FACEPAIR_is_valid(Vorn::FEATURE_RECORD* record, int* reason);
// Exchanges the sides (and defining faces): the pair becomes a manual pair of
// the same construction.
BRENFOLD_API void FACEPAIR_flip_frec(Vorn::FEATURE_RECORD* record);
// Appends the faces of the list (up to its first 0) to side 1 (side 0) or 2.
BRENFOLD_API void FACEPAIR_add_side_face(Vorn::FEATURE_RECORD* record, int side, LL_tag_s* faces);
// Removes the face's first reference from side 1, else from side 2.
BRENFOLD_API void FACEPAIR_remove_side_face(Vorn::FEATURE_RECORD* record, int face);
// Labels every face of the sheet {record, 1}; 0 or the first error.
BRENFOLD_API int FACEPAIR_label_body(int sheet, Vorn::FEATURE_RECORD* record);
// The pair leaves its midsurface's list; the sides are emptied.
BRENFOLD_API void FACEPAIR_delete_facepair_links(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void FACEPAIR_delete_side_fref_links(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool FACEPAIR_DEF_ask_simple_face(Vorn::FACEPAIR_DEF_parms* parms);
BRENFOLD_API void FACEPAIR_DEF_set_simple_face(Vorn::FACEPAIR_DEF_parms* parms, bool simple);
// Inquire method of both kinds: the side lengths in the listing window.
BRENFOLD_API int FACEPAIR_inquire(Vorn::FEATURE_RECORD* record, unsigned what, INQUIRE_PARAMETERS* parameters,
                                  int* out);
// Highlight methods: sides, defining faces and the sheet in the customer
// default colours through the display module; nothing when it is absent.
BRENFOLD_API int FACEPAIR_DEF_highlight(Vorn::FEATURE_RECORD* record, bool on);
BRENFOLD_API int FACEPAIR_SEL_highlight(Vorn::FEATURE_RECORD* record, bool on);

}  // extern "C"
