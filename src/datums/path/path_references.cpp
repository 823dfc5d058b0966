// References of the entities path datums make, and the plane of a placement
// face.

#include "datums/datum_path.h"
#include "docshape/mod_ui_face_dir.h"
#include "featurebase/datum_services.h"
#include "featurebase/references.h"
#include "foundry/om.h"

namespace {

// Finds or makes the reference of an entity. An entity that already has one gets it back
// unchanged, so a second call for the same entity makes no second reference. The function pointers
// supply the edge or face variant of each step.
template <class Ref, class Label>
Ref* Bind(tag_t entity, const Label* label, Ref* (*existing)(tag_t), Ref* (*by_label)(const Label*),
          Ref* (*make)(const Label*), void (*bind)(Ref*, tag_t), Vorn::FEATURE_RECORD* feature) {
  if (Ref* own = existing(entity)) return own;
  Ref* r = nullptr;
  // The search by label is limited to features this pattern test accepts; for others a reference
  // with the same label is not reused.
  if (label && Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(feature)) r = by_label(label);
  // Reached without a lookup or after one that found nothing; label may be null here.
  if (!r) r = make(label);
  if (!r) return nullptr;
  // The reference stands for a datum entity of the feature.
  OM_set_logical(r, Vorn::CM_reference::datumAttId, true);
  bind(r, entity);
  return r;
}

}  // namespace

extern "C" {

int PDATUM_ask_plane_data_from_placement_face(tag_t face, PLN3_s* plane) {
  double point[3], normal[3];
  // A nonzero code is returned before plane is touched, so the caller's plane keeps its contents
  // on failure.
  if (const int code = MOD_UI_get_face_dir_at_mid_point(face, point, normal)) return code;
  if (plane)
    for (int i = 0; i < 3; ++i) {
      plane->origin[i] = point[i];
      plane->normal[i] = normal[i];
    }
  return 0;
}

Vorn::EDGE_REFERENCE* PDATUM_create_eref(tag_t entity, EREF_edge_label_s_t* label) {
  // A null label gives a null feature, which Bind never tests because it checks the label first.
  return Bind<Vorn::EDGE_REFERENCE, EREF_edge_label_s_t>(entity, label, EREF_ask_eref_of_daxis,
                                                         EREF_ask_eref_of_edge_label, EREF_create_eref,
                                                         ASSO_set_wb_eid_of_eref, label ? label->frec1 : nullptr);
}

Vorn::FACE_REFERENCE* PDATUM_create_fref(tag_t entity, FREF_face_label_s_t* label) {
  return Bind<Vorn::FACE_REFERENCE, FREF_face_label_s_t>(entity, label, FREF_ask_fref_of_dplane,
                                                         FREF_ask_fref_of_face_label, FREF_create_fref,
                                                         ASSO_set_wb_eid_of_fref, label ? label->frec : nullptr);
}

}  // extern "C"
