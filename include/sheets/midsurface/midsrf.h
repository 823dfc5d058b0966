#pragma once
// Midsurface queries: a face-pair midsurface's records and pairs, and
// whether a body is the sheet of a face pair or a user-defined midsurface,
// with the solid it came from. Bodies are entity tags of the part.

#include "brenfold_export.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum MIDSRF_type_e {
  MIDSRF_type_none = -1,
  MIDSRF_type_facepairs = 0,
  MIDSRF_type_offset = 1,
  MIDSRF_type_userdef = 2,
};

// The parameters are exactly the face-pair midsurface's (no subclass).
BRENFOLD_API bool MIDSRF_is_a(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MIDSRF_ask_type(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MIDSRF_ask_facepair_count(Vorn::FEATURE_RECORD* record);
// The pairs, in history order, appended to the list.
BRENFOLD_API void MIDSRF_ask_data(Vorn::FEATURE_RECORD* record, LL_ptr_s* list);
// 1 when a pair refers to the face.
BRENFOLD_API int MIDSRF_check_face(Vorn::FEATURE_RECORD* record, unsigned face);
BRENFOLD_API int MIDSRF_ask_create_method(Vorn::FEATURE_RECORD* record);
// Writes the construction of the midsurface and of every pair.
BRENFOLD_API void MIDSRF_set_create_method(Vorn::FEATURE_RECORD* record, int method);
// The solid of the midsurface feature (0 for another kind).
BRENFOLD_API unsigned MIDSRF_ask_body_tag(Vorn::FEATURE_RECORD* record);
// The feature of the name that made or uses the body ("MIDSRF_USER": the
// user-defined midsurface of it).
BRENFOLD_API void MIDSRF_ask_frec_of_name(unsigned body, const char* name, Vorn::FEATURE_RECORD** frec);
BRENFOLD_API void FACEPAIR_midsrf_ask_facepair(unsigned body, Vorn::FEATURE_RECORD** frec);
BRENFOLD_API bool MIDSRF_midsurface_is_a(unsigned body);
BRENFOLD_API void MIDSRF_midsrf_ask_facepair_data(unsigned body, int* type, int* face1, int* face2, LL_tag_s** side1,
                                                  LL_tag_s** side2, int* replacement);
BRENFOLD_API bool MIDSRF_is_midsrf_by_userdef(unsigned body, Vorn::FEATURE_RECORD** frec);
// The solid a midsurface sheet was made from; *solid untouched otherwise.
BRENFOLD_API void MIDSRF_get_solid_tag(unsigned sheet, unsigned* solid);

}  // extern "C"
