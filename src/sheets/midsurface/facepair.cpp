// Face pair records: kinds, side lists, validity, the flip and the side
// edits, for both kinds of pair.

#include "sheets/midsurface/facepair.h"

#include <vector>

#include <cstring>

#include "docutil/px.h"
#include "document/es.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "instances/prom.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/facepair_sel.h"

using Vorn::FACEPAIR_DEF_parms;
using Vorn::FACEPAIR_parms;
using Vorn::FACEPAIR_SEL_parms;
using Vorn::FEATURE_RECORD;
using Vorn::OM::Object;

namespace Vorn::Midsurface {

namespace {

// Keeps the two side lists of a face pair with the data of its kind, and turns them into lists and
// sets for callers. A pair is a feature record whose parms object holds the lists; the kind is
// read from the record's name and decides which typed parms are used. The flip does not edit the
// parms in place: it builds a new object, moves the sides across and replaces the old one. The
// last group converts between kernel tags and ids, and some of its arrays and lists must be freed
// by the receiver.
template <class T>
T* ParmsAs(FEATURE_RECORD* record) {
  return record ? OM::ObjectAs<T>(FREC_ask_parms(record)) : nullptr;
}

}  // namespace

FACEPAIR_parms* PairParmsOf(FEATURE_RECORD* record) { return ParmsAs<FACEPAIR_parms>(record); }
FACEPAIR_DEF_parms* DefParmsOf(FEATURE_RECORD* record) { return ParmsAs<FACEPAIR_DEF_parms>(record); }
FACEPAIR_SEL_parms* SelParmsOf(FEATURE_RECORD* record) { return ParmsAs<FACEPAIR_SEL_parms>(record); }
MIDSRF_feature_parms* MidsrfParmsOf(FEATURE_RECORD* record) { return ParmsAs<MIDSRF_feature_parms>(record); }

// Returns a copy of the pointers, so callers can change the stored array while going through them.
// Null parms give an empty result.
std::vector<Object*> SideRefs(FACEPAIR_parms* parms, OM::AttributeId side) {
  std::vector<Object*> refs;
  if (!parms) return refs;
  const int n = OM_vask_array_length(parms, side);
  for (int i = 0; i < n; ++i) refs.push_back(OM_ask_pointer_elem(parms, side, i));
  return refs;
}

void AppendRef(Object* owner, OM::AttributeId attribute, Object* value) {
  const int n = OM_vask_array_length(owner, attribute);
  // The old length n is the index of the new element: an array of 3 grows to 4 and is written at
  // 3.
  OM_vset_array_length(owner, attribute, n + 1, 0);
  OM_set_pointer_elem(owner, attribute, n, value);
}

// The thickness is kept in the sew_tol field of the record, where FACEPAIR_ask_average_thickness
// reads it, so a pair record cannot use that field for anything else.
void SetAverageThickness(FEATURE_RECORD* record, double thickness) {
  if (record) OM_set_real(record, FEATURE_RECORD::sew_tolAttId, thickness);
}

}  // namespace Vorn::Midsurface

using namespace Vorn::Midsurface;

namespace {

constexpr const char* kSource = "facepair";

Vorn::FACE_REFERENCE* FrefOf(Object* object) { return Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(object); }

// The kernel face of a reference in its top target, 0 when it has none.
int FaceOfRef(Object* object) {
  Vorn::FACE_REFERENCE* fref = FrefOf(object);
  if (!fref) return 0;
  int target = 0, face = 0;
  FREF_ask_top_target_of_fref(fref, &target);
  FREF_ask_face_of_fref_1(fref, 1, target, &face);
  return face;
}

LL_tag_s* FacesOfSide(FACEPAIR_parms* parms, Vorn::OM::AttributeId side) {
  // The faces are found before the list is made: a raise leaves nothing.
  std::vector<tag_t> faces;
  // One entry is made for each reference, with 0 for one that has no face, so the list is as long
  // as the side.
  for (Object* ref : SideRefs(parms, side)) faces.push_back(static_cast<tag_t>(FaceOfRef(ref)));
  LL_tag_s* list = LL_TAG_create();
  for (tag_t f : faces) LL_TAG_add_after(list, nullptr, f);
  return list;
}

bool SideHasFace(FACEPAIR_parms* parms, Vorn::OM::AttributeId side, tag_t face) {
  // An occurrence is replaced by its prototype before the comparison. A promoted face on the side
  // matches both as itself and through its base.
  if (OCC_is_occurrence(face)) face = OCC_ask_prototype_of_occ(face);
  for (Object* ref : SideRefs(parms, side)) {
    Vorn::FACE_REFERENCE* fref = FrefOf(ref);
    if (!fref) continue;
    const tag_t entity = FREF_ask_wb_eid_of_fref(fref);
    if (!entity) continue;
    const tag_t base = PROM_is_object_a_promotion(entity) ? PROM_find_base_of_prom(entity) : 0;
    if (face == entity || (base && face == base)) return true;
  }
  return false;
}

// Moves every reference of the old side to the end of the new one and
// empties the old side.
void MoveSide(FACEPAIR_parms* from, Vorn::OM::AttributeId from_side, FACEPAIR_parms* to,
              Vorn::OM::AttributeId to_side) {
  // The pointers are copied first, because setting the length to 0 drops them from the array.
  const std::vector<Object*> refs = SideRefs(from, from_side);
  OM_vset_array_length(from, from_side, 0, 0);
  for (Object* ref : refs) AppendRef(to, to_side, ref);
}

}  // namespace

extern "C" {

// The kind rests on an exact match of the feature name; a null record, a missing name or any other
// name gives FACEPAIR_kind_none.
int FACEPAIR_type(FEATURE_RECORD* record) {
  if (!record) return FACEPAIR_kind_none;
  char* name = nullptr;
  FMI_invoke_ask_name(record, &name);
  const Vorn::PoolArray<char> held(name);
  if (!name) return FACEPAIR_kind_none;
  if (std::strcmp(name, "FACEPAIR_DEF") == 0) return FACEPAIR_kind_def;
  if (std::strcmp(name, "FACEPAIR_SEL") == 0) return FACEPAIR_kind_sel;
  return FACEPAIR_kind_none;
}

bool FACEPAIR_is_a(FEATURE_RECORD* record) { return FACEPAIR_type(record) != FACEPAIR_kind_none; }

void FACEPAIR_ask_midsurface(FEATURE_RECORD* record, int* body) { FREC_ask_bottom_target_of_frec(record, body); }

void FACEPAIR_ask_midsrf_frec(FEATURE_RECORD* record, FEATURE_RECORD** midsurface) {
  if (!midsurface) return;
  FACEPAIR_parms* p = PairParmsOf(record);
  *midsurface = p ? Vorn::OM::AskPointerAs<FEATURE_RECORD>(p, FACEPAIR_parms::midsrf_frecAttId) : nullptr;
}

double FACEPAIR_ask_average_thickness(FEATURE_RECORD* record) { return record ? record->sew_tol : 0.0; }

// Each output may be null. face1 and face2 are filled only for a DEF pair and replacement only for
// a SEL pair; elsewhere they are 0. The side lists are new ones that the caller deletes with
// LL_TAG_delete, and a record without pair parms gives empty lists.
void FACEPAIR_ask_facepair_data(FEATURE_RECORD* record, int* type, int* face1, int* face2, LL_tag_s** side1,
                                LL_tag_s** side2, int* replacement) {
  if (face1) *face1 = 0;
  if (face2) *face2 = 0;
  if (replacement) *replacement = 0;
  FACEPAIR_parms* p = PairParmsOf(record);
  const int kind = FACEPAIR_type(record);
  if (type) *type = kind;
  // The defining faces first: the lists are made last, so a raise leaves none.
  if (FACEPAIR_DEF_parms* d = kind == FACEPAIR_kind_def ? DefParmsOf(record) : nullptr) {
    if (face1) *face1 = FaceOfRef(d->defining_face1);
    if (face2) *face2 = FaceOfRef(d->defining_face2);
  }
  LL_tag_s* first = side1 ? FacesOfSide(p, FACEPAIR_parms::side1AttId) : nullptr;
  try {
    if (side2) *side2 = FacesOfSide(p, FACEPAIR_parms::side2AttId);
  } catch (...) {  // the first list goes with the raise, which passes on
    LL_TAG_delete(first);
    throw;
  }
  // Stored only once the second list exists, so a raise does not leave the caller a pointer to a
  // deleted list.
  if (side1) *side1 = first;
  if (FACEPAIR_SEL_parms* s = kind == FACEPAIR_kind_sel ? SelParmsOf(record) : nullptr) {
    if (!replacement) return;
    // midsrf_bref has precedence over midsrf_fref; FACEPAIR_flip_frec keeps the same order.
    if (Object* bref = Vorn::OM::ObjectAs<Vorn::BREF>(s->midsrf_bref))
      *replacement = BREF_ask_kvtag_of_bref(bref);
    else if (Vorn::FACE_REFERENCE* fref = FrefOf(s->midsrf_fref))
      *replacement = ASSO_ask_kv_tag_of_fref(fref);
  }
}

int FACEPAIR_check_face(FEATURE_RECORD* record, unsigned face) {
  FACEPAIR_parms* p = PairParmsOf(record);
  if (!p || !face) return 0;
  return SideHasFace(p, FACEPAIR_parms::side1AttId, face) || SideHasFace(p, FACEPAIR_parms::side2AttId, face) ? 1 : 0;
}

// Only one reason is reported: the data of the kind comes first, then side 1, then side 2. A DEF
// pair that lacks a defining face and has empty sides gives FACEPAIR_no_defining_face, and a
// record without pair parms gives FACEPAIR_no_side1.
int FACEPAIR_is_valid(FEATURE_RECORD* record, int* reason) {
  int why = FACEPAIR_valid;
  FACEPAIR_parms* p = PairParmsOf(record);
  const int kind = FACEPAIR_type(record);
  if (FACEPAIR_DEF_parms* d = kind == FACEPAIR_kind_def ? DefParmsOf(record) : nullptr) {
    if (!d->defining_face1 || !d->defining_face2) why = FACEPAIR_no_defining_face;
  } else if (FACEPAIR_SEL_parms* s = kind == FACEPAIR_kind_sel ? SelParmsOf(record) : nullptr) {
    if (!s->midsrf_bref && !s->midsrf_fref) why = FACEPAIR_no_replacement;
  }
  if (why == FACEPAIR_valid) {
    if (!p || OM_vask_array_length(p, FACEPAIR_parms::side1AttId) == 0)
      why = FACEPAIR_no_side1;
    else if (OM_vask_array_length(p, FACEPAIR_parms::side2AttId) == 0)
      why = FACEPAIR_no_side2;
  }
  if (reason) *reason = why;
  return why == FACEPAIR_valid ? 1 : 0;
}

// With side 1 {A, B} and side 2 {C} the result is side 1 {C} and side 2 {A, B}; the defining faces
// of a DEF pair change places as well. The early returns come before the record is touched, so it
// then stays as it was.
void FACEPAIR_flip_frec(FEATURE_RECORD* record) {
  const int kind = FACEPAIR_type(record);
  FACEPAIR_parms* old = PairParmsOf(record);
  if (!old || kind == FACEPAIR_kind_none) return;
  FACEPAIR_parms* made = nullptr;
  if (kind == FACEPAIR_kind_def) {
    FACEPAIR_DEF_parms* d = DefParmsOf(record);
    if (!d) return;
    auto* n = Vorn::OM::ObjectAs<FACEPAIR_DEF_parms>(CM_create_object(FACEPAIR_DEF_parms::ThisClassId));
    if (!n) return;
    OM__log(n);
    OM_set_real(n, FACEPAIR_DEF_parms::parameterAttId, d->parameter);
    OM_set_logical(n, FACEPAIR_DEF_parms::simple_faceAttId, d->simple_face);
    // auto_flag is cleared and not copied, unlike the fields around it.
    OM_set_int(n, FACEPAIR_DEF_parms::auto_flagAttId, 0);
    OM_set_pointer(n, FACEPAIR_DEF_parms::distol_expAttId, d->distol_exp);
    OM_set_pointer(n, FACEPAIR_DEF_parms::angtol_expAttId, d->angtol_exp);
    OM_set_pointer(n, FACEPAIR_DEF_parms::defining_face1AttId, d->defining_face2);
    OM_set_pointer(n, FACEPAIR_DEF_parms::defining_face2AttId, d->defining_face1);
    made = n;
  } else {
    FACEPAIR_SEL_parms* s = SelParmsOf(record);
    if (!s) return;
    auto* n = Vorn::OM::ObjectAs<FACEPAIR_SEL_parms>(CM_create_object(FACEPAIR_SEL_parms::ThisClassId));
    if (!n) return;
    OM__log(n);
    if (s->midsrf_bref)
      OM_set_pointer(n, FACEPAIR_SEL_parms::midsrf_brefAttId, s->midsrf_bref);
    else if (s->midsrf_fref)
      OM_set_pointer(n, FACEPAIR_SEL_parms::midsrf_frefAttId, s->midsrf_fref);
    made = n;
  }
  OM_set_pointer(made, FACEPAIR_parms::midsrf_frecAttId, old->midsrf_frec);
  // The pair keeps its construction and its place in the trimming: only the
  // sides change over.
  OM_set_int(made, FACEPAIR_parms::create_methodAttId, old->create_method);
  OM_set_int(made, FACEPAIR_parms::trimming_freezAttId, old->trimming_freez);
  OM_set_int(made, FACEPAIR_parms::neutral_sheet_typeAttId, old->neutral_sheet_type);
  MoveSide(old, FACEPAIR_parms::side1AttId, made, FACEPAIR_parms::side2AttId);
  MoveSide(old, FACEPAIR_parms::side2AttId, made, FACEPAIR_parms::side1AttId);
  // This has to follow the last use of old and come before the new pointer is set, because it
  // works on whatever parms refers to at that moment.
  OM_delete_referenced_object(record, FEATURE_RECORD::parmsAttId);
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, made);
}

// Side 0 is side 1 of the pair and any other number is side 2. Faces are appended without a test
// for duplicates, so adding one twice stores it twice.
void FACEPAIR_add_side_face(FEATURE_RECORD* record, int side, LL_tag_s* faces) {
  FACEPAIR_parms* p = PairParmsOf(record);
  if (!p || !faces) return;
  const Vorn::OM::AttributeId attribute = side == 0 ? FACEPAIR_parms::side1AttId : FACEPAIR_parms::side2AttId;
  if (MACH__checking_level > 0 && faces->head && faces->head->value == 0)
    ERROR_assertion_failed(kSource, __LINE__, "face_tag != NULTAG");
  // The walk ends at the first 0 in the list, so faces after it are not added.
  for (LL_tag_element_t* e = faces->head; e && e->value; e = e->next) {
    Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(static_cast<int>(e->value));
    // With checking off, a face that has no reference is left out and the walk goes on.
    if (!fref) {
      if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "fref != NULTAG");
      continue;
    }
    AppendRef(p, attribute, fref);
  }
}

// Removes one entry: side 1 is searched before side 2, and a face stored twice keeps its second
// entry.
void FACEPAIR_remove_side_face(FEATURE_RECORD* record, int face) {
  FACEPAIR_parms* p = PairParmsOf(record);
  if (!p) return;
  Vorn::FACE_REFERENCE* fref = face ? FREF_find_fref_of_face(face) : nullptr;
  if (!fref) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "remove_fref != NULTAG");
    return;
  }
  for (const Vorn::OM::AttributeId side : {FACEPAIR_parms::side1AttId, FACEPAIR_parms::side2AttId}) {
    const std::vector<Object*> refs = SideRefs(p, side);
    for (size_t i = 0; i < refs.size(); ++i)
      if (refs[i] == fref) {
        OM_remove_elems(p, side, static_cast<int>(i), 1);
        return;
      }
  }
}

bool FACEPAIR_DEF_ask_simple_face(FACEPAIR_DEF_parms* parms) {
  return parms && OM_ask_logical(parms, FACEPAIR_DEF_parms::simple_faceAttId);
}

void FACEPAIR_DEF_set_simple_face(FACEPAIR_DEF_parms* parms, bool simple) {
  if (parms) OM_set_logical(parms, FACEPAIR_DEF_parms::simple_faceAttId, simple);
}

}  // extern "C"

// --- sets and lists of a pair's faces -----------------------------------------

extern "C" {

// The array is allocated with SM_alloc and passes to the caller, who frees it with SM_free. An
// empty list gives null and 0.
void FACEPAIR__ll_tag_get_eid_array(LL_tag_s* list, unsigned** eids, int* count) {
  *count = LL_TAG_count(list);
  *eids = nullptr;
  if (*count <= 0) {
    *count = 0;
    return;
  }
  *eids = static_cast<unsigned*>(SM_alloc(static_cast<size_t>(*count) * sizeof(unsigned)));
  int i = 0;
  for (LL_tag_element_t* e = list->head; e && i < *count; e = e->next) (*eids)[i++] = pxlook(static_cast<int>(e->value));
}

void FACEPAIR__add_array_to_om_set(const unsigned* eids, int count, Vorn::OM::Set* set) {
  for (int i = 0; eids && i < count; ++i) OM_insert_into_tag_set(set, eids[i]);
}

void FACEPAIR__add_array_to_tag_ll(const unsigned* eids, int count, LL_tag_s* list) {
  LL_tag_element_t* last = nullptr;
  for (int i = 0; eids && i < count; ++i) {
    const tag_t kernel = ES_solid_ask_kernvex_tag(eids[i]);
    // Each later face goes in after the element just added, which keeps the faces in array order.
    last = i == 0 ? LL_TAG_add_before(list, nullptr, kernel) : LL_TAG_add_after(list, last, kernel);
  }
}

void FACEPAIR__ll_to_om_tag_set(LL_tag_s* list, Vorn::OM::Set* set) {
  unsigned* eids = nullptr;
  int n = 0;
  FACEPAIR__ll_tag_get_eid_array(list, &eids, &n);
  FACEPAIR__add_array_to_om_set(eids, n, set);
  SM_free(eids);
}

// The sets are added to, not cleared, so the caller passes them empty if they are to hold this
// pair alone. The lists exist only to be converted and are deleted at the end.
void FACEPAIR__get_facepair_sets(FEATURE_RECORD* record, Vorn::OM::Set* side1, Vorn::OM::Set* side2,
                                 unsigned* replacement) {
  int type = 0, face1 = 0, face2 = 0, replaced = 0;
  LL_tag_s *s1 = nullptr, *s2 = nullptr;
  FACEPAIR_ask_facepair_data(record, &type, &face1, &face2, &s1, &s2, &replaced);
  FACEPAIR__ll_to_om_tag_set(s1, side1);
  FACEPAIR__ll_to_om_tag_set(s2, side2);
  if (replacement) *replacement = replaced ? pxlook(replaced) : 0;
  LL_TAG_delete(s1);
  LL_TAG_delete(s2);
}

}  // extern "C"
