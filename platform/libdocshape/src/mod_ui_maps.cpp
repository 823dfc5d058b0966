// Display entities and the references that stand for them.

#include "docshape/mod_ui_maps.h"

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "foundry/memory.h"
#include "foundry/om.h"

namespace {

// Translates between what is displayed and the references or feature records that stand for it.
// From a reference, the kernel face or edge on the top target is looked up first and its display
// entity returned. From an entity, faces and edges go through their kernel tag, datums through
// lookups of their own, and bodies through the part's feature records. Results of the wrong kind
// come back as null rather than as an error.
template <class T>
T* ModUiAs(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), T::ThisClassId) ? static_cast<T*>(o) : nullptr;
}

// 0 stands for no kernel counterpart, and callers stop on it.
int ModUiKernelOf(tag_t entity) {
  return RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_solid
             ? static_cast<int>(ES_solid_ask_kernvex_tag(entity))
             : 0;
}

}  // namespace

extern "C" {

tag_t MOD_UI_disp_entity_of_ref(tag_t reference) {
  if (auto* fref = ModUiAs<Vorn::FACE_REFERENCE>(reference)) {
    int face = 0, target = 0;
    // For a reference that is not solid, face stays 0 and the answer comes from the stored entity
    // id below.
    if (FREF_is_solid_fref(fref)) FREF_ask_face_on_top_target(fref, &face, &target);
    const tag_t shown = face ? pxlook(face) : NULL_TAG;
    // The stored id also serves when the kernel face has no display entity.
    return shown ? shown : FREF_ask_wb_eid_of_fref(fref);
  }
  if (auto* eref = ModUiAs<Vorn::EDGE_REFERENCE>(reference)) {
    int edge = 0, target = 0;
    if (EREF_is_solid_eref(eref)) EREF_ask_edge_on_top_target(eref, &edge, &target);
    const tag_t shown = edge ? pxlook(edge) : NULL_TAG;
    return shown ? shown : EREF_ask_wb_eid_of_eref(eref);
  }
  return NULL_TAG;
}

Vorn::FACE_REFERENCE* MOD_UI_ask_fref_of_disp_entity(tag_t entity) {
  // A datum plane is no solid, so ModUiKernelOf would give 0 for it; it has to be caught first.
  if (RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_datum_plane) return FREF_ask_fref_of_dplane(entity);
  const int kernel = ModUiKernelOf(entity);
  return kernel && ES_solid_is_a_face(entity) ? FREF_find_fref_of_face(kernel) : nullptr;
}

Vorn::EDGE_REFERENCE* MOD_UI_ask_eref_of_disp_entity(tag_t entity) {
  if (RM_is_entity(entity) && RM_ask_entity_type(entity) == RM_type_datum_axis) return EREF_ask_eref_of_daxis(entity);
  const int kernel = ModUiKernelOf(entity);
  return kernel && ES_solid_is_an_edge(entity) ? EREF_find_eref_of_edge(kernel) : nullptr;
}

Vorn::FEATURE_RECORD* MOD_UI_ask_frec_of_disp_entity(tag_t entity) {
  if (!RM_is_entity(entity)) return nullptr;
  int n = 0;
  Vorn::FEATURE_RECORD** records = nullptr;
  FREC_ask_frecs_of_part(PART_ask_part_of_object(entity), &n, &records);
  Vorn::FEATURE_RECORD* found = nullptr;
  // The search ends at the first record whose body is this entity.
  for (int i = 0; i < n && !found; ++i)
    if (FREC_ask_body_eid_p(records[i]) == entity) found = records[i];
  // Only the array is released; the records stay in the part, so found remains usable.
  SM_free(records);
  return found;
}

tag_t MOD_UI_ask_ref_of_disp_entity(tag_t entity) {
  // The record search comes last because it walks the feature records of the whole part, while
  // faces and edges are found from their own tag.
  if (Vorn::FACE_REFERENCE* fref = MOD_UI_ask_fref_of_disp_entity(entity)) return OM_ask_object_tag(fref);
  if (Vorn::EDGE_REFERENCE* eref = MOD_UI_ask_eref_of_disp_entity(entity)) return OM_ask_object_tag(eref);
  Vorn::FEATURE_RECORD* record = MOD_UI_ask_frec_of_disp_entity(entity);
  return record ? OM_ask_object_tag(record) : NULL_TAG;
}

tag_t MOD_UI_ask_disp_entity_of_frec(Vorn::FEATURE_RECORD* record) {
  return record ? FREC_ask_body_eid_p(record) : NULL_TAG;
}

}  // extern "C"
