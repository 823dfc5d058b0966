// The help direction that orients a thicken (the side its first offset
// goes to) and its dimensions, kept up to date with the face collector,
// and the scan for reference-based labels of older records.

#include <vector>

#include "docshape/mod_ui_face_dir.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/bref.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "sheets/thicken/thicken_body.h"
#include "sheets/thicken/thicken_helpdir.h"

namespace thicken {

// Finds the face that a thicken's help direction sits on and keeps direction reference 0 of the
// parameters in step with it. THICKEN_SHEET_set_helpdir serves a request and falls back on
// THICKEN_SHEET__update_helpdir_data when no help face is given; the update picks its face with
// THICKEN_SHEET_find_helpdir_face, which searches the collector's references. Both take the axis
// from FaceAxis. The remaining functions walk a record's face references: one decides whether its
// labels are reference-based, the other gives new labels to references whose label value is 0.
std::vector<Vorn::FACE_REFERENCE*> CollectorFaceRefs(tag_t collector_tag) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  auto* collector = Vorn::OM::TagAs<Vorn::SC_collector>(collector_tag);
  if (!collector) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> objects;
  SC_collector_ask_objects(collector, &n, objects.out());
  for (int i = 0; i < n; ++i) {
    Vorn::FACE_REFERENCE* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(objects[i]);
    // An object that is not itself a face reference is taken as a face entity and looked up
    // through its kernel face; objects that yield neither are dropped, so the result can be
    // shorter than n.
    if (!fref) fref = FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(objects[i])));
    if (fref) out.push_back(fref);
  }
  return out;
}

// False for a zero face or a failed query. Callers that ignore the result fill in a default axis
// first.
bool FaceAxis(tag_t face, double origin[3], double direction[3]) {
  return face && MOD_UI_get_face_dir_at_mid_point(face, origin, direction) == 0;
}

// A null record means the feature does not exist yet, so the work part stands in.
tag_t HelpPart(Vorn::FEATURE_RECORD* record) {
  return record ? PART_ask_part_of_object(OM_ask_object_tag(record)) : CONTEXT_ask_work_part();
}

}  // namespace thicken

using namespace thicken;

extern "C" {

tag_t THICKEN_SHEET_find_helpdir_face(tag_t face, tag_t collector, Vorn::FEATURE_RECORD*) {
  const std::vector<Vorn::FACE_REFERENCE*> refs = CollectorFaceRefs(collector);
  // With nothing to choose from, the given face comes back unchanged, which may be 0.
  if (refs.empty()) return face;
  // A face still in the collector wins, so an unchanged selection keeps its help direction where
  // it is.
  for (Vorn::FACE_REFERENCE* r : refs)
    if (OM_ask_object_tag(r) == face) return face;
  if (auto* given = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(face)) {
    // The old face has left the collector: the first reference on the same body reference replaces
    // it. The null test keeps two references without a body from counting as a match.
    Vorn::BREF* bref = CM_reference_ask_bref(given);
    for (Vorn::FACE_REFERENCE* r : refs)
      if (bref && CM_reference_ask_bref(r) == bref) return OM_ask_object_tag(r);
  }
  tag_t implicit = 0;
  if (auto* c = Vorn::OM::TagAs<Vorn::SC_collector>(collector)) SC_collector_get_imp_entity(c, nullptr, &implicit);
  if (implicit)
    if (Vorn::FACE_REFERENCE* r = MOD_UI_ask_fref_of_disp_entity(implicit)) return OM_ask_object_tag(r);
  return OM_ask_object_tag(refs.front());
}

void THICKEN_SHEET__update_helpdir_data(Vorn::FEATURE_RECORD* record, Vorn::THICKEN_SHEET_feature_parms* parms) {
  Parms* p = parms ? parms : ParmsOf(record);
  if (!p) return;
  // An existing help direction is changed in place. Its flag and sense are read first and written
  // back, so moving it to another face does not flip the side.
  if (Vorn::HELPDIR* help = p->ask_direction_reference(0)) {
    tag_t face = 0;
    double origin[3], direction[3];
    int flag = 0, sense = 1;
    help->ask_help_direction(&face, origin, direction, &flag, &sense);
    const tag_t found = THICKEN_SHEET_find_helpdir_face(face, p->face_collector, record);
    if (!found) return;
    double o[3], d[3];
    // When the new face yields no axis, the old origin and direction are kept and just the face
    // changes.
    if (FaceAxis(found, o, d)) help->set_help_direction(found, o, d, flag, sense);
    else help->set_help_direction(found, origin, direction, flag, sense);
    return;
  }
  const tag_t found = THICKEN_SHEET_find_helpdir_face(0, p->face_collector, record);
  if (!found) return;
  // This axis, the part origin along X, is what gets stored if FaceAxis fails.
  double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  FaceAxis(found, origin, direction);
  Vorn::HELPDIR* made = Vorn::HELPDIRFactory::from_axis_in_part(origin, direction, found, HelpPart(record));
  p->set_direction_reference(0, made);
}

void THICKEN_SHEET_set_helpdir(THICKEN_SHEET_s* request, Vorn::THICKEN_SHEET_feature_parms* parms) {
  if (request->help_face) {
    Vorn::FACE_REFERENCE* fref = MOD_UI_ask_fref_of_disp_entity(request->help_face);
    // A face reference is preferred to the display entity; the entity itself is used when it has
    // none.
    const tag_t face = fref ? OM_ask_object_tag(fref) : request->help_face;
    double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
    FaceAxis(face, origin, direction);
    Vorn::HELPDIR* made = Vorn::HELPDIRFactory::from_axis_in_part(origin, direction, face, 0);
    // The sense carries the side: reverse gives -1, otherwise 1.
    made->set_help_direction(face, origin, direction, 0, request->reverse ? -1 : 1);
    parms->set_direction_reference(0, made);
    return;
  }
  // With a null record, a new help direction is made in the work part. The sense is set afterwards
  // because the update keeps or creates one without looking at the request.
  THICKEN_SHEET__update_helpdir_data(nullptr, parms);
  if (Vorn::HELPDIR* help = parms->ask_direction_reference(0)) help->set_sense(request->reverse ? -1 : 1);
}

bool THICKEN_SHEET_has_reference_labels(Vorn::FEATURE_RECORD* record) {
  // Generations 1, 2 and 3 answer directly; any other, such as 0 or 4, is settled by scanning the
  // record's references.
  const int generation = LabelGeneration(record ? FREC_ask_parms(record) : nullptr);
  if (generation == 1 || generation == 3) return true;
  if (generation == 2) return false;
  if (!record) return false;
  const Vorn::TagSetHolder set;
  FREC_traverse_frefs_of_frec(record, set.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(set.get(), &n, objects.out());
  // A reference whose label names a face reference: the labels were made
  // from references.
  for (int i = 0; i < n; ++i)
    if (auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(objects[i])) {
      FREF_face_label_s_t label{};
      FREF_ask_face_label_of_fref(fref, &label);
      if (label.label && Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(static_cast<tag_t>(label.label))) return true;
    }
  return false;
}

}  // extern "C"

extern "C" {

// References of the record whose labels name nothing (reference value 0)
// are relabelled after one stand-by reference, with running indices.
int THICKEN_SHEET_fix_corruption(Vorn::FEATURE_RECORD* record) {
  if (!record) return 0;
  const Vorn::TagSetHolder set;
  FREC_traverse_frefs_of_frec(record, set.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(set.get(), &n, objects.out());
  Vorn::FACE_REFERENCE* standby = nullptr;
  int index = 0;
  for (int i = 0; i < n; ++i) {
    auto* fref = Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(objects[i]);
    if (!fref) continue;
    FREF_face_label_s_t label{};
    FREF_ask_face_label_of_fref(fref, &label);
    // A nonzero label is left alone and uses up no index: labels 0, 7, 0 give the first reference
    // index 0 and the third index 1.
    if (label.label != 0) continue;
    if (!standby) {
      // The stand-by is looked up or created at the first zero label, so a record without one is
      // not changed. Its own label value is the record's tag.
      const FREF_face_label_s_t own{record, static_cast<int>(OM_ask_object_tag(record)), 0};
      standby = FREF_ask_fref_of_face_label(&own);
      if (!standby) standby = FREF_create_fref(&own);
      if (!standby) return 0;
    }
    OM_set_tag(fref, Vorn::CM_reference::owner1AttId, OM_ask_object_tag(record));
    OM_set_int(fref, Vorn::CM_reference::labelAAttId, static_cast<int>(OM_ask_object_tag(standby)));
    OM_set_int(fref, Vorn::CM_reference::labelBAttId, index++);
  }
  return 0;
}

}  // extern "C"
