// Housekeeping of projected curve features: input lists cleaned of what a
// listed sketch or body already supplies and of kinds the projection does
// not take, and the removal of a feature's parameters (references let go,
// outputs unlinked and, by the mode, deleted with or without the feature).

#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "shapes/plane.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

bool InList(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t have : tags)
    if (have == t) return true;
  return false;
}

bool IsCurveType(int type) { return type == 3 || type == 5 || type == 6 || type == 9; }

bool IsExactlyBref(OM_object_t* o) {
  const int bref = OM_ask_class_id_of_name("Vorn::BREF");
  return o && bref && OM_ask_object_class(o) == bref;
}

// An output's link to the feature goes; in mode 1 the curve wakes and goes
// at the end of the update.
void Unlink(tag_t curve, int mode) {
  if (!curve || !RM_is_entity(curve) || es_dcurve_ask_num_links(curve) == 0) return;
  es_dcurve_delete_link_rec(curve);
  if (mode != 1) return;
  RM_set_sleep_state(curve, false);
  UPDATE_log_entity_to_delete(curve);
}

}  // namespace

extern "C" {

void CPROJ_remove_duplicate_curves(int count, tag_t* curves, int* out_count, tag_t** out) {
  std::vector<tag_t> sketches, kept;
  for (int i = 0; i < count && curves; ++i)
    if (curves[i] && RM_ask_entity_type(curves[i]) == 134) sketches.push_back(curves[i]);
  for (int i = 0; i < count && curves; ++i) {
    const tag_t t = curves[i];
    if (!t) continue;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(t, &type, &subtype) != 0) continue;
    bool pass = false;
    if (type == 2 || type == 134 || type == 205) {
      pass = true;
    } else if (IsCurveType(type)) {
      pass = true;
      if (!sketches.empty() && InList(sketches, ES_find_sketch_of_member(t))) {
        curves[i] = 0;
        pass = false;
      }
    } else if (type == 70) {
      pass = subtype == RM_solid_face || subtype == RM_solid_edge;
    }
    if (pass) kept.push_back(t);
  }
  cproj_kit::HandOut(kept, out_count, out);
}

void CPROJ_remove_duplicate_faces(int count, const tag_t* faces, int* out_count, tag_t** out) {
  struct Input {
    tag_t reference, entity;
    bool face;
  };
  std::vector<tag_t> all, covered;
  std::vector<Input> rest;
  for (int i = 0; i < count && faces; ++i) {
    tag_t reference = 0;
    CPROJ_entity_ask_om_tag(faces[i], &reference);
    int type = 0, subtype = 0;
    if (!reference || RM_ask_entity_type_and_subtype(faces[i], &type, &subtype) != 0) continue;
    if (type == 70 && subtype == RM_solid_body) {
      // A body goes first, with the faces of it that resolve to an entity.
      int n = 0;
      Vorn::PoolArray<OM_object_t*> frefs;
      BREF_ask_frefs_of_bref(TAG_ask_pointer_of_tag(reference), &n, frefs.out());
      bool any = false;
      for (int k = 0; k < n; ++k) {
        if (!frefs[k] || !CM_ask_eid_of_object(frefs[k])) continue;
        tag_t face = 0;
        CPROJ_ask_face_of_parent(OM_ask_object_tag(frefs[k]), &face);
        covered.push_back(face);
        any = true;
      }
      if (any) all.push_back(reference);
    } else if (type == 70 && subtype == RM_solid_face) {
      rest.push_back(Input{reference, faces[i], true});
    } else if (type == 46 || type == 197 || type == 139) {
      rest.push_back(Input{reference, faces[i], false});
    }
  }
  for (const Input& r : rest)
    if (!r.face || !InList(covered, r.entity)) all.push_back(r.reference);
  cproj_kit::HandOut(all, out_count, out);
}

void CPROJ_remove_parms(int mode, FEATURE_RECORD* frec) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  if (!p) return;
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    if (!o) continue;
    if (IsExactlyBref(o)) BREF_remove_usedby_frec_of_bref(o, frec);
    else if (cproj_kit::IsPlane(t) && RM_ask_condemned_state(t)) UPDATE_log_entity_to_delete(t);
  }
  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, 0);
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, 0);
  if (p->section) UPDATE_log_entity_to_delete(p->section);
  if (p->face_collector) UPDATE_log_entity_to_delete(p->face_collector);
  const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  for (Vorn::CPROJ_lookup_table* e : entries)
    for (tag_t curve : cproj_kit::Outputs(e)) Unlink(curve, mode);
  // Every entry goes: the table's elements first, then the entries they held.
  OM_set_array_length(p, CPROJ_feature_parms::lookup_tableAttId, 0);
  for (Vorn::CPROJ_lookup_table* e : entries) OM_delete_object(e);
  if (Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p)) {
    for (Vorn::TRACK_target_entity* t : table->Targets()) Unlink(t->OutputTag(), mode);
    for (int i = table->Count() - 1; i >= 0; --i) table->RemoveTarget(i);
  }
  if (mode == 2) CM_delete_frec(frec);
}

void CPROJ_remove_parms_and_delete_output(FEATURE_RECORD* frec) { CPROJ_remove_parms(1, frec); }

}  // extern "C"
