// Queries of midsurfaces: the face-pair midsurface's records and pairs, and
// whether a body is the sheet of a face pair or a user-defined midsurface,
// with the solid it came from.

#include "sheets/midsurface/midsrf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "docshape/divide_face.h"
#include "docshape/extract_midsrf.h"
#include "docshape/sfmidsrf.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "docutil/px_sections.h"
#include "featurebase/bref.h"
#include "featurebase/divideface.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "featurebase/time_stamps.h"
#include "foundry/services.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_internal.h"
#include "vorn/MIDSRF_userdef_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_feature_parms;
using Vorn::MIDSRF_userdef_parms;
using namespace Vorn::Midsurface;

namespace {

// The class id of the record's parameters, or 0 when either object is null or invalid. Callers
// compare it with ==, so a subclass does not match; ParmsOfClass below is the test that admits
// subclasses.
int ExactClass(FEATURE_RECORD* record) {
  if (!record || !OM_valid_pointer(record)) return 0;
  Vorn::FEATURE_PARMS* p = FREC_ask_parms(record);
  return p && OM_valid_pointer(p) ? p->GetClassId() : 0;
}

// The midsurface's pairs in array order. Empty slots are dropped, so the size can be less than the
// stored length: slots A, null, B give two pairs. A record without midsurface parameters gives an
// empty list, which callers can loop over without a test of their own.
std::vector<FEATURE_RECORD*> Pairs(FEATURE_RECORD* midsurface) {
  std::vector<FEATURE_RECORD*> out;
  MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface);
  if (!m) return out;
  const int n = OM_vask_array_length(m, MIDSRF_feature_parms::facepairsAttId);
  for (int i = 0; i < n; ++i)
    if (auto* r = Vorn::OM::AskPointerElemAs<FEATURE_RECORD>(m, MIDSRF_feature_parms::facepairsAttId, i))
      out.push_back(r);
  return out;
}

bool NameIs(FEATURE_RECORD* record, const char* name) {
  char* text = nullptr;
  FMI_invoke_ask_name(record, &text);
  const Vorn::PoolArray<char> held(text);
  return text && std::strcmp(text, name) == 0;
}

FEATURE_RECORD* FirstNamed(int n, FEATURE_RECORD** records, const char* name) {
  for (int i = 0; i < n; ++i)
    if (records[i] && NameIs(records[i], name)) return records[i];
  return nullptr;
}

// The record of the name among the users, then the owners, of the reference.
FEATURE_RECORD* NamedOfBref(Vorn::BREF* bref, const char* name) {
  FEATURE_RECORD* found = nullptr;
  int n = 0;
  FEATURE_RECORD** records = nullptr;
  BREF_ask_frecs_using_bref(bref, &n, &records);
  found = FirstNamed(n, records, name);
  SM_free(records);
  records = nullptr;
  BREF_ask_frecs_of_bref(bref, &n, &records);
  // An owner with the name replaces a user found above, so owners win although they are asked
  // second.
  if (FEATURE_RECORD* own = FirstNamed(n, records, name)) found = own;
  SM_free(records);
  return found;
}

template <class T>
T* ParmsOfClass(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), T::ThisClassId) ? static_cast<T*>(p) : nullptr;
}

// The kernel face of a live face entity (its prototype for an occurrence);
// 0 for none.
int LiveKernelFace(unsigned& face) {
  // The argument is a reference, so the caller's tag becomes the prototype's as well.
  // MIDSRF_face_ask_midsrf_parms relies on that when it asks for the face's part afterwards.
  if (OCC_is_occurrence(face)) face = OCC_ask_prototype_of_occ(face);
  const int kernel = face ? static_cast<int>(ES_solid_ask_kernvex_tag(face)) : 0;
  return kernel && RM_ask_alive_state(face) ? kernel : 0;
}

// The face references of a kernel face (a new array the holder frees).
std::vector<Vorn::FACE_REFERENCE*> ReferencesOf(int kernel) {
  int n = 0;
  Vorn::FACE_REFERENCE** frefs = nullptr;
  FREF_find_frefs_of_face(kernel, &n, &frefs);
  const Vorn::PoolArray<Vorn::FACE_REFERENCE*> held(frefs);
  return std::vector<Vorn::FACE_REFERENCE*>(frefs, frefs + n);
}

bool IsBody(tag_t tag) {
  int type = 0, subtype = 0;
  return tag && RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && type == 70 && subtype == 0;
}

}  // namespace

extern "C" {

bool MIDSRF_is_a(FEATURE_RECORD* record) { return ExactClass(record) == Vorn::MIDSRF_feature_parmsClassId; }

int MIDSRF_ask_type(FEATURE_RECORD* record) {
  const int cls = ExactClass(record);
  if (cls && cls == Vorn::MIDSRF_feature_parmsClassId) return MIDSRF_type_facepairs;
  if (cls && cls == Vorn::EXTRACT_midsrf_parmsClassId) return MIDSRF_type_offset;
  if (cls && cls == Vorn::MIDSRF_userdef_parmsClassId) return MIDSRF_type_userdef;
  return MIDSRF_type_none;
}

int MIDSRF_ask_facepair_count(FEATURE_RECORD* record) { return static_cast<int>(Pairs(record).size()); }

void MIDSRF_ask_data(FEATURE_RECORD* record, LL_ptr_s* list) {
  std::vector<FEATURE_RECORD*> pairs = Pairs(record);
  // std::sort needs a strict less-than, hence the < 0: equal records must not each count as before
  // the other. The sort works on the copy from Pairs, so the midsurface's stored order does not
  // change.
  std::sort(pairs.begin(), pairs.end(), [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) < 0; });
  for (FEATURE_RECORD* p : pairs) LL_PTR_add_after(list, nullptr, p);
}

int MIDSRF_check_face(FEATURE_RECORD* record, unsigned face) {
  for (FEATURE_RECORD* p : Pairs(record))
    if (FACEPAIR_check_face(p, face)) return 1;
  return 0;
}

int MIDSRF_ask_create_method(FEATURE_RECORD* record) {
  MIDSRF_feature_parms* m = MidsrfParmsOf(record);
  return m ? m->create_method : 0;
}

void MIDSRF_set_create_method(FEATURE_RECORD* record, int method) {
  MIDSRF_feature_parms* m = MidsrfParmsOf(record);
  if (!m) return;
  OM_set_int(m, MIDSRF_feature_parms::create_methodAttId, method);
  // The pairs carry their own copy of the method, so it is written to them too. This reaches the
  // pairs linked at the time of the call.
  for (FEATURE_RECORD* p : Pairs(record))
    if (Vorn::FACEPAIR_parms* fp = PairParmsOf(p)) OM_set_int(fp, Vorn::FACEPAIR_parms::create_methodAttId, method);
}

void MIDSRF_add_facepair_frec(FEATURE_RECORD* midsurface, FEATURE_RECORD* pair, int* status) {
  if (MACH__checking_level > 0 && !pair) ERROR_assertion_failed("midsrf", __LINE__, "facepair_frec != NULTAG");
  MIDSRF_feature_parms* m = MidsrfParmsOf(midsurface);
  Vorn::FACEPAIR_parms* fp = PairParmsOf(pair);
  // Both records are checked before anything is written, so a refusal leaves neither side half
  // linked.
  if (!m || !fp) {
    if (status) *status = FEATBASE_ERR_no_record;
    return;
  }
  // Appends at the end: with three slots the array grows to four and the pair goes in at index 3.
  // Existing entries are not compared, so a pair passed twice gets two slots.
  const int n = OM_vask_array_length(m, MIDSRF_feature_parms::facepairsAttId);
  OM_set_array_length(m, MIDSRF_feature_parms::facepairsAttId, n + 1);
  OM_object_t* value = pair;
  OM_set_pointers(m, MIDSRF_feature_parms::facepairsAttId, n, 1, &value);
  // The link back from the pair. The array slot and this pointer describe one relation and have to
  // change together.
  OM_set_pointer(fp, Vorn::FACEPAIR_parms::midsrf_frecAttId, midsurface);
  // The midsurface goes to insert_feature as a one-node list, built for this call and deleted
  // after it. Once both records have passed the check, status is whatever insert_feature leaves
  // there.
  Vorn::CM_LIST* list = nullptr;
  CM_add_node_to_tail(&list, midsurface);
  insert_feature(pair, list, 2, status);
  CM_delete_node_list(list);
}

unsigned MIDSRF_ask_body_tag(FEATURE_RECORD* record) {
  // The three kinds reach their solid differently: a face pair midsurface through its body
  // reference, an offset one through the body of its seed face, a user-defined one by asking its
  // parameters. Other records give 0.
  const int cls = ExactClass(record);
  if (cls && cls == Vorn::MIDSRF_feature_parmsClassId) {
    Vorn::BREF* bref = Vorn::OM::ObjectAs<Vorn::BREF>(MidsrfParmsOf(record)->body_bref);
    if (!bref) return 0;
    Vorn::BREF* top = BREF_ask_top_bref_of_bref(bref, record);
    return BREF_ask_wbeid_of_bref(top ? top : bref);
  }
  if (cls && cls == Vorn::EXTRACT_midsrf_parmsClassId) {
    const tag_t seed = SFMIDSRF_ask_seed_face(FREC_ask_parms(record));
    return seed ? PX_face_ask_body_sm(seed) : 0;
  }
  if (cls && cls == Vorn::MIDSRF_userdef_parmsClassId)
    return static_cast<MIDSRF_userdef_parms*>(FREC_ask_parms(record))->ask_body();
  return 0;
}

bool MIDSRF_is_midsrf_by_userdef(unsigned body, FEATURE_RECORD** frec) {
  *frec = nullptr;
  if (OCC_is_occurrence(body)) body = OCC_ask_prototype_of_occ(body);
  if (!IsBody(body)) return false;
  Vorn::BREF* bref = BREF_ask_bref_of_eidbody(body);
  if (!bref) return false;
  auto userdef = [](FEATURE_RECORD* r) {
    Vorn::FEATURE_PARMS* p = r ? FREC_ask_parms(r) : nullptr;
    return p && OM_is_subclass(p->GetClassId(), Vorn::MIDSRF_userdef_parmsClassId);
  };
  int n = 0;
  FEATURE_RECORD** users = nullptr;
  BREF_ask_frecs_using_bref(bref, &n, &users);
  for (int i = 0; i < n && !*frec; ++i)
    if (userdef(users[i])) *frec = users[i];
  SM_free(users);
  // The objects that refer to the reference are searched only when no using record matched. n is
  // reused for the new array's length, so the first array must be finished with by then.
  if (!*frec) {
    OM_object_t** objects = nullptr;
    OM_ask_referencing_top_objects(bref, FEATURE_RECORD::ThisClassId, &n, &objects);
    for (int i = 0; i < n && !*frec; ++i)
      if (auto* r = Vorn::OM::ObjectAs<FEATURE_RECORD>(objects[i]); userdef(r)) *frec = r;
    SM_free(objects);
  }
  return *frec != nullptr;
}

void MIDSRF_ask_frec_of_name(unsigned body, const char* name, FEATURE_RECORD** frec) {
  *frec = nullptr;
  // This one name is answered by parameter class, not by comparing feature names, so a
  // user-defined midsurface is found whatever its feature is called.
  if (std::strcmp(name, "MIDSRF_USER") == 0) {
    MIDSRF_is_midsrf_by_userdef(body, frec);
    return;
  }
  int kernel = 0;
  es7010_occ(body, &kernel);
  if (!kernel) return;
  Vorn::BREF* bref = BREF_ask_bref_of_target(kernel);
  if (!bref) return;
  // The body's own reference is tried first. The related references are asked for only if it has
  // no match, and the first of them to match ends the loop.
  if ((*frec = NamedOfBref(bref, name))) return;
  int n = 0;
  Vorn::BREF** all = nullptr;
  BREF_ask_all_brefs_of_bref(bref, &n, &all);
  for (int i = 0; i < n && !*frec; ++i) *frec = NamedOfBref(all[i], name);
  SM_free(all);
}

void FACEPAIR_midsrf_ask_facepair(unsigned body, FEATURE_RECORD** frec) {
  // A FACEPAIR_DEF record wins over a FACEPAIR_SEL one, which is looked for only after the first
  // search finds nothing.
  MIDSRF_ask_frec_of_name(body, "FACEPAIR_DEF", frec);
  if (!*frec) MIDSRF_ask_frec_of_name(body, "FACEPAIR_SEL", frec);
}

bool MIDSRF_midsurface_is_a(unsigned body) {
  FEATURE_RECORD* pair = nullptr;
  FACEPAIR_midsrf_ask_facepair(body, &pair);
  return pair != nullptr;
}

// Without a pair the four integers come back 0, but side1 and side2 are not written, so the caller
// must set those before the call.
void MIDSRF_midsrf_ask_facepair_data(unsigned body, int* type, int* face1, int* face2, LL_tag_s** side1,
                                     LL_tag_s** side2, int* replacement) {
  *type = *face1 = *face2 = *replacement = 0;
  FEATURE_RECORD* pair = nullptr;
  FACEPAIR_midsrf_ask_facepair(body, &pair);
  if (pair) FACEPAIR_ask_facepair_data(pair, type, face1, face2, side1, side2, replacement);
}

Vorn::EXP_expression* MIDSRF_ask_thickness(Vorn::FEATURE_PARMS* parms) {
  if (!parms || !OM_valid_pointer(parms)) return nullptr;
  const int cls = parms->GetClassId();
  if (cls == Vorn::MIDSRF_feature_parmsClassId)
    return Vorn::OM::ObjectAs<Vorn::EXP_expression>(static_cast<MIDSRF_feature_parms*>(parms)->thickness);
  if (cls == Vorn::EXTRACT_midsrf_parmsClassId) return static_cast<Vorn::EXTRACT_midsrf_parms*>(parms)->ask_thickness();
  if (cls == Vorn::MIDSRF_userdef_parmsClassId) return static_cast<MIDSRF_userdef_parms*>(parms)->ask_thickness();
  return nullptr;
}

void MIDSRF_set_thickness(Vorn::FEATURE_PARMS* parms, const char* text) {
  if (!parms || !OM_valid_pointer(parms)) return;
  const int cls = parms->GetClassId();
  if (cls != Vorn::MIDSRF_feature_parmsClassId && cls != Vorn::EXTRACT_midsrf_parmsClassId &&
      cls != Vorn::MIDSRF_userdef_parmsClassId)
    return;
  Vorn::EXP_expression* current = MIDSRF_ask_thickness(parms);
  Vorn::UNIT_type* unit = UNIT_ask_default_unit_obj_for_measure(0);
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(OM_ask_top_object(parms)));
  // Four cases follow. Text with an expression edits it in place, so no pointer is written; text
  // without one creates and stores a new expression; empty text with one clears the pointer and
  // deletes the expression; empty text without one does nothing. A null text counts as empty.
  const bool empty = !text || !*text;
  Vorn::EXP_expression* next = current;
  if (!empty && current) {
    EXP_edit_exp(part, current, text);
    return;
  }
  if (!empty) {
    if (EXP_create_sys_exp_with_units(part, text, unit, &next) != 0) return;
  } else if (current) {
    next = nullptr;
  } else {
    return;
  }
  if (cls == Vorn::MIDSRF_feature_parmsClassId)
    OM_set_pointer(parms, MIDSRF_feature_parms::thicknessAttId, next);
  else if (cls == Vorn::EXTRACT_midsrf_parmsClassId)
    static_cast<Vorn::EXTRACT_midsrf_parms*>(parms)->set_thickness(next);
  else
    static_cast<MIDSRF_userdef_parms*>(parms)->set_thickness(next);
  // The old expression goes only after the parameters have let go of it; in the other order they
  // would for a time point at a deleted expression.
  if (!next) EXP_delete_exp(current);
}

Vorn::EXTRACT_midsrf_parms* MIDSRF_face_ask_midsrf_parms(unsigned face) {
  const int kernel = LiveKernelFace(face);
  // By now face is the prototype's tag, so it is the prototype's part that must not be partially
  // loaded.
  if (!kernel || PART_partially_loaded(PART_ask_part_of_object(face))) return nullptr;
  for (Vorn::FACE_REFERENCE* fref : ReferencesOf(kernel)) {
    FEATURE_RECORD* record = fref ? FREF_ask_frec_of_fref(fref) : nullptr;
    FEATURE_RECORD* root = record ? FREC_ask_root_of_frec(record) : nullptr;
    if (!root || !FREC_ask_parms(root)) continue;
    if (auto* p = ParmsOfClass<Vorn::EXTRACT_midsrf_parms>(root)) {
      // An offset midsurface counts only when its root feature lives on its own body reference;
      // otherwise the next face reference is tried.
      if (BREF_frec_lives_on_bref(BREF_ask_bref_of_frec(root), root)) return p;
      continue;
    }
    // A face split of the midsurface's face: the feature of its input face.
    if (auto* split = ParmsOfClass<Vorn::MODL_divide_feature_parms>(root)) {
      // One step back only, to the feature of the input face itself and not to that feature's
      // root.
      Vorn::FACE_REFERENCE* input = split->ask_input_face();
      FEATURE_RECORD* made = input ? FREF_ask_frec_of_fref(input) : nullptr;
      if (auto* p = ParmsOfClass<Vorn::EXTRACT_midsrf_parms>(made)) return p;
    }
  }
  return nullptr;
}

bool MIDSRF_face_is_midsrf(unsigned face) { return MIDSRF_face_ask_midsrf_parms(face) != nullptr; }

// One offset midsurface face is enough to qualify the body. The tag is tested as given: no
// occurrence is replaced here, unlike in MIDSRF_is_midsrf_by_userdef.
bool MIDSRF_is_midsrf_by_offset(unsigned body) {
  if (!IsBody(body)) return false;
  int n = 0;
  tag_t* faces = nullptr;
  PX_body_ask_faces_sm(body, &n, &faces);
  const Vorn::PoolArray<tag_t> held(faces);
  for (int i = 0; i < n; ++i)
    if (MIDSRF_face_is_midsrf(faces[i])) return true;
  return false;
}

// Goes by the body's root feature, not by its faces; a root without offset midsurface parameters
// gives 0.
unsigned MIDSRF_get_body_tag(unsigned body) {
  if (!body) return 0;
  FEATURE_RECORD* root = FREC_ask_root_frec_of_body(body);
  auto* p = ParmsOfClass<Vorn::EXTRACT_midsrf_parms>(root);
  return p ? SFMIDSRF_ask_body_tag(p) : 0;
}

FEATURE_RECORD* MIDSRF_GetFacePairFeatureRecordFromMidFace(unsigned face) {
  const int kernel = LiveKernelFace(face);
  if (!kernel) return nullptr;
  for (Vorn::FACE_REFERENCE* fref : ReferencesOf(kernel)) {
    FEATURE_RECORD* record = fref ? FREF_ask_frec_of_fref(fref) : nullptr;
    // Back through the face splits to the feature that made the face; a
    // bounded walk, since a damaged part could link splits in a ring.
    for (int step = 0; record && step < 1000; ++step) {
      // If split 2 was made from split 1 and that from a pair, step 0 moves to split 1, step 1 to
      // the pair, and step 2 breaks with record at the pair.
      Vorn::FACE_REFERENCE* input = nullptr;
      if (auto* split = ParmsOfClass<Vorn::MODL_divide_feature_parms>(record))
        input = split->ask_input_face();
      else if (ParmsOfClass<Vorn::DIVIDEFACE_PARMS>(record))
        input = Vorn::GetInputFaceCorrespondingToOutputFace(fref);
      else
        break;
      // fref must move along with record, because a DIVIDEFACE_PARMS step finds its input from the
      // current output face.
      fref = input;
      record = input ? FREF_ask_frec_of_fref(input) : nullptr;
    }
    // record is null here when a split has no input face, and still a split when a ring used up
    // the steps. Both fail the test, and the next face reference is tried.
    if (ParmsOfClass<Vorn::FACEPAIR_parms>(record)) return record;
  }
  return nullptr;
}

// Tries face pair, offset and user-defined in that order. *solid is not written when no kind
// matches, so the caller must give it a value first.
void MIDSRF_get_solid_tag(unsigned sheet, unsigned* solid) {
  FEATURE_RECORD* pair = nullptr;
  FACEPAIR_midsrf_ask_facepair(sheet, &pair);
  if (pair) {
    FEATURE_RECORD* midsurface = nullptr;
    FACEPAIR_ask_midsrf_frec(pair, &midsurface);
    // A pair attached to no midsurface has no solid.
    if (midsurface) *solid = MIDSRF_ask_body_tag(midsurface);
    return;
  }
  if (MIDSRF_is_midsrf_by_offset(sheet)) {
    *solid = MIDSRF_get_body_tag(sheet);
    return;
  }
  FEATURE_RECORD* userdef = nullptr;
  if (MIDSRF_is_midsrf_by_userdef(sheet, &userdef)) *solid = MIDSRF_ask_body_tag(userdef);
}

}  // extern "C"
