// Linked datum features: creation around a linked datum entity, queries on
// the link's source and the feature methods of linked planes and axes.

#include <cstring>
#include <typeinfo>

#include "curves/abc/abc_curves.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_journal.h"
#include "datums/datum_extract.h"
#include "datums/linked/datum_extract_common.h"
#include "datums/datum_extract_features.h"
#include "datums/common/datum_sole_reference.h"
#include "document/part.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "curves/common/part_module_utils.h"
#include "numerics/layouts.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/ip.h"
#include "shapes/xform.h"
#include "visual/display.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using Vorn::DATUM_extract_parms;
using Vorn::FEATURE_RECORD;

DATUM_extract_parms* ExtractParms(FEATURE_RECORD* record) {
  if (!record) return nullptr;
  Vorn::FEATURE_PARMS* p = FREC_ask_parms(record);
  if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::DATUM_extract_parmsClassId)) return nullptr;
  return static_cast<DATUM_extract_parms*>(static_cast<OM_object_t*>(p));
}

bool ParmsOfClass(FEATURE_RECORD* record, int classId) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), classId);
}

FEATURE_RECORD* RecordOfTag(tag_t tag) {
  if (tag == NULL_TAG) return nullptr;
  OM_object_t* o = TAG_ask_pointer_of_tag(tag);
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId)) return nullptr;
  return static_cast<FEATURE_RECORD*>(o);
}

using datum_extract::Datum;

// Source named by the definition of the record's body, any kind of record.
tag_t SourceOfBody(FEATURE_RECORD* record, bool plane) {
  if (!record) return NULL_TAG;
  OM_object_t* def = DATUM_extract_ask_so_parms(FREC_ask_body_eid_p(record));
  if (!def) return NULL_TAG;
  int cls = OM_ask_object_class(def);
  if (plane && OM_is_subclass(cls, Vorn::DPLANE_extract_parmsClassId))
    return OM_ask_tag(def, Vorn::DPLANE_extract_parms::dplaneAttId);
  if (!plane && OM_is_subclass(cls, Vorn::DAXIS_extract_parmsClassId))
    return OM_ask_tag(def, Vorn::DAXIS_extract_parms::daxisAttId);
  return NULL_TAG;
}

bool TypeContains(FEATURE_RECORD* record, const char* text) {
  const char* type = FREC_ask_type(record);
  return type && std::strstr(type, text) != nullptr;
}

tag_t SourceFrec(tag_t frec, bool plane) {
  tag_t source = SourceOfBody(RecordOfTag(frec), plane);
  if (source == NULL_TAG) return NULL_TAG;
  tag_t part = PART_ask_part_of_object(source);
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(part, &n, records.out());
  tag_t found = NULL_TAG;
  const char* kind = plane ? "DATUM_PLANE" : "DATUM_AXIS";
  for (int i = 0; i < n && found == NULL_TAG; ++i) {
    if (TypeContains(records[i], kind) && FREC_ask_body_eid_p(records[i]) == source)
      found = OM_ask_object_tag(records[i]);
  }
  return found;
}

void LinkSource(tag_t datum, tag_t* source, tag_t* xform) {
  IP_ask_data_of_extract_so(datum, source, xform);
  if (*source != NULL_TAG) return;
  OM_object_t* def = DATUM_extract_ask_so_parms(datum);
  if (!def) return;
  int cls = OM_ask_object_class(def);
  if (OM_is_subclass(cls, Vorn::DPLANE_extract_parmsClassId)) {
    *source = OM_ask_tag(def, Vorn::DPLANE_extract_parms::dplaneAttId);
    *xform = OM_ask_tag(def, Vorn::DPLANE_extract_parms::xformAttId);
  } else if (OM_is_subclass(cls, Vorn::DAXIS_extract_parmsClassId)) {
    *source = OM_ask_tag(def, Vorn::DAXIS_extract_parms::daxisAttId);
    *xform = OM_ask_tag(def, Vorn::DAXIS_extract_parms::xformAttId);
  }
}

// Evaluates the datum entity alone (a smart object without its dependants).
void EvaluateDatum(tag_t datum) {
  if (SO_is_so(datum)) {
    SO_evaluate(datum);
  } else if (DPLANE_is_dplane(datum)) {
    DPLANE_evaluate(datum);
  } else if (DAXIS_is_daxis(datum)) {
    DAXIS_evaluate(datum);
  }
}

FEATURE_RECORD* CreateLinked(tag_t datum, int classId, const char* type) {
  bool plane = classId == Vorn::DATUM_plane_extract_parmsClassId;
  if (plane ? !DPLANE_is_dplane(datum) : !DAXIS_is_daxis(datum)) return nullptr;
  FEATURE_RECORD* record = nullptr;
  if (CM_create_frec(classId, &record) != 0 || !record) return nullptr;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  OM_set_tag(parms, DATUM_extract_parms::datumAttId, datum);
  FREC_set_body_eid(record, datum);
  FREC_set_type(record, type);
  EXTRACT_set_ip_state(record);
  CM_process_rm_children(record);
  if (DATUM_extract_parms* p = ExtractParms(record)) p->FillCachedTethraLinkData();
  return record;
}

char* AskName(FEATURE_RECORD* record, bool plane) {
  bool within = DATUM_extract_is_extraction_within_part(ExtractParms(record));
  if (plane) return SM_string_copy(within ? "EXTRACTED_DATUM_PLANE" : "LINKED_DATUM_PLANE");
  return SM_string_copy(within ? "EXTRACTED_DATUM_AXIS" : "LINKED_DATUM_AXIS");
}

int ExtractDplaneAskName(FEATURE_RECORD* record, char** name) {
  if (name) *name = AskName(record, true);
  return 0;
}

int ExtractDaxisAskName(FEATURE_RECORD* record, char** name) {
  if (name) *name = AskName(record, false);
  return 0;
}

int ExtractDelete(FEATURE_RECORD* record, bool plane) {
  DATUM_extract_parms* p = ExtractParms(record);
  if (!p) return 0;
  OM_set_tag(p, DATUM_extract_parms::datumAttId, NULL_TAG);
  if (record->GetSlaveApplicationId() == 0) return 0;
  tag_t body = FREC_ask_body_eid_p(record);
  if (body == NULL_TAG) return 0;
  if (plane) {
    if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(body)) ASSO_set_wb_eid_of_fref(fref, NULL_TAG);
  } else {
    if (Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_daxis(body)) ASSO_set_wb_eid_of_eref(eref, NULL_TAG);
  }
  FREC_set_body_eid(record, NULL_TAG);
  RM_set_sleep_state(body, true);
  UPDATE_log_entity_to_delete(body);
  return 0;
}

int ExtractDplaneDelete(FEATURE_RECORD* record) { return ExtractDelete(record, true); }
int ExtractDaxisDelete(FEATURE_RECORD* record) { return ExtractDelete(record, false); }

int ExtractTransformGeometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  if (DATUM_extract_parms* p = ExtractParms(record)) p->set_transform(matrix);
  return 0;
}

int ExtractDerive(FEATURE_RECORD* record, FEATURE_RECORD* derived, Vorn::CMCP_closure* closure) {
  DATUM_extract_parms* p = ExtractParms(record);
  tag_t source = NULL_TAG, xform = NULL_TAG;
  if (p) LinkSource(Datum(p), &source, &xform);
  // The source stays where it is: the derived link names the same one.
  if (source != NULL_TAG && closure) OM_insert_into_tag_map(closure->TagMap(), source, source);
  return FMI_invoke_derive_as_class(record, Vorn::DATUM_PARMSClassId, derived, closure);
}

int ExtractUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (count) *count = 0;
  if (parents) *parents = nullptr;
  DATUM_extract_parms* p = ExtractParms(record);
  tag_t source = NULL_TAG, xform = NULL_TAG;
  if (p) LinkSource(Datum(p), &source, &xform);
  if (source == NULL_TAG || !parents || !count) return 0;
  bool axis = ParmsOfClass(record, Vorn::DATUM_axis_extract_parmsClassId);
  auto* entry = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select(entry);
  entry->tag = source;
  std::strncpy(entry->label, axis ? "Datum Axis" : "Datum Plane", sizeof(entry->label) - 1);
  auto* triple = static_cast<SEL_filter_triple_t*>(SM_alloc(sizeof(SEL_filter_triple_t)));
  triple->type = axis ? 196 : 197;
  triple->subtype = 0;
  triple->detail = -1;
  entry->triples = triple;
  entry->tripleCount = 1;
  // Inter-part selection is not offered.
  entry->partFlag = 1;
  tag_t body = FREC_ask_body_eid_p(record);
  if (DATUM_extract_is_so(body)) {
    entry->selection[0] = static_cast<int>(body);
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    if (SO_is_so(body) && SO_ask_parent_tags(body, 0, &n, tags.out()) == 0 && n > 0)
      entry->selection[1] = static_cast<int>(tags[0]);
  }
  *parents = entry;
  *count = 1;
  return 0;
}

int ExtractCopy(FEATURE_RECORD*, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(copy);
  if (parms && OM_ask_pointer(parms, DATUM_extract_parms::ip_parent_partname_setAttId))
    OM_set_pointer(parms, DATUM_extract_parms::ip_parent_partname_setAttId, nullptr);
  int error = CMCP_copy_subobject(parms, closure);
  if (error != 0) return error;
  // The copy may carry a new parameter object: the part names stay behind.
  DATUM_extract_parms* p = ExtractParms(copy);
  if (!p) return 0;
  if (OM_ask_pointer(p, DATUM_extract_parms::ip_parent_partname_setAttId))
    OM_set_pointer(p, DATUM_extract_parms::ip_parent_partname_setAttId, nullptr);
  FREC_set_body_eid(copy, Datum(p));
  return 0;
}

int ExtractLogRmDependencies(FEATURE_RECORD*) { return 0; }

int ExtractAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents) {
  DATUM_extract_parms* p = ExtractParms(record);
  if (!p) return 0;
  tag_t datum = Datum(p);
  int slave = record->GetSlaveApplicationId();
  if (!DATUM_extract_is_extract_dumb(p) && DATUM_extract_is_so(datum) && !SO_is_an_ip_so(datum, false) &&
      slave != 1 && slave != 5) {
    tag_t source = NULL_TAG, xform = NULL_TAG;
    LinkSource(datum, &source, &xform);
    tag_t defining = IP_ask_defining_entity_of_so(datum);
    if (defining == NULL_TAG) defining = source;
    tag_t part = PART_ask_part_of_object(defining);
    if (defining != NULL_TAG && part != NULL_TAG && !PART_partially_loaded(part)) OM_insert_into_tag_set(parents, defining);
    return 0;
  }
  if (SO_is_an_ip_so(datum, false)) return 0;
  bool plane = ParmsOfClass(record, Vorn::DATUM_plane_extract_parmsClassId);
  tag_t source = SourceOfBody(record, plane);
  if (source == NULL_TAG) return 0;
  if (!OM_is_member_of_set(parents, source)) OM_insert_into_tag_set(parents, source);
  if (FEATURE_RECORD* owner = DATUM_extract_frec_by_eid(source)) {
    tag_t t = OM_ask_object_tag(owner);
    if (!OM_is_member_of_set(parents, t)) OM_insert_into_tag_set(parents, t);
  }
  return FMI_invoke_ask_parents_as_class(record, Vorn::FEATURE_PARMSClassId, mode, parents);
}

int ExtractProcessDeleteLinks(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  tag_t datum = Datum(ExtractParms(record));
  if (datum == NULL_TAG || !deleted || !OM_is_member_of_set(deleted, OM_ask_object_tag(record))) return 0;
  OM_insert_into_tag_set(deleted, datum);
  if (deleting) UPDATE_log_entity_to_delete(datum);
  return 0;
}

// A record made for another application points its single datum reference
// at the linked datum.
void ReattachReferences(FEATURE_RECORD* record, tag_t datum, bool plane) {
  if (Vorn::CM_reference* ref = datum_sole_reference::sole_reference(record, plane))
    datum_sole_reference::bind_entity(ref, plane, datum);
  FREC_set_body_eid(record, datum);
}

int ExtractApplyFeature(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  DATUM_extract_parms* p = ExtractParms(record);
  if (!p) return 0;
  tag_t datum = Datum(p);
  bool plane = ParmsOfClass(record, Vorn::DATUM_plane_extract_parmsClassId);
  if (record->GetSlaveApplicationId() != 0) ReattachReferences(record, datum, plane);
  if (!EXTRACT_should_extract_frec_update(record)) return 0;
  if (SUP_is_feature_suppressed(record)) {
    if (RM_ask_sleep_state(datum) != 1) {
      CM_suppress_entity(datum);
      SUP_add_occurrences(datum);
    }
    p->FillCachedTethraLinkData();
    return 0;
  }
  if (RM_ask_sleep_state(datum) == 1) CM_wake_entity(datum);
  tag_t frec = OM_ask_object_tag(record);
  tag_t source =
      plane ? DATUM_plane_ask_extracted_source_datum_plane(frec) : DATUM_axis_ask_extracted_source_datum_axis(frec);
  const bool journalUpdate = datum_journal::update_flag();
  if (source != NULL_TAG && TAG_ask_tag_loaded(source)) {
    ES_cache_entity_attributes(source, datum, false);
    if (!journalUpdate && !IP_are_objects_in_same_part(source, frec))
      EXTRACT_apply_user_name_if_present(3, source, record);
    if (p->GetInheritDisplayPropertiesFlag()) ExtractSetColorAndTranslucency(source, datum);
  }
  if (UPDATE_is_object_logged(record) && !UPDATE_is_entity_logged(datum)) DSS_REGEN_regen_object(datum);
  int reason = 0;
  if (IP_is_extract_so_dumb(datum) || DATUM_extract_is_extract_dumb(p)) {
    if (!DATUM_extract_is_extract_acknowledged_dumb(p)) {
      if (CM_update_report_tethra_delete(record)) return DATUM_EXTRACT_ERR_broken_link;
      if (IP_report_broken_links() && record->GetSlaveApplicationId() == 0)
        UPDATE_log_update_warning(record, DATUM_EXTRACT_ERR_broken_link);
    }
  } else if (DATUM_extract_is_extract_inactive(p, &reason)) {
    if (IP_report_inactive_links() && !DATUM_extract_is_extract_acknowledged_inactive(p) && (reason & 0x4))
      UPDATE_log_update_warning(record, DATUM_EXTRACT_ERR_inactive_link);
  } else {
    // An active link: a later loss warns again.
    EXTRACT_set_ip_state(record);
    int state = OM_ask_int(p, DATUM_extract_parms::extract_stateAttId);
    int cleared = state & ~static_cast<int>(DATUM_EXTRACT_ACK_DUMB | DATUM_EXTRACT_ACK_INACTIVE);
    if (cleared != state) OM_set_int(p, DATUM_extract_parms::extract_stateAttId, cleared);
  }
  p->FillCachedTethraLinkData();
  return 0;
}

int ExtractAskRmChildren(FEATURE_RECORD*, Vorn::OM::Set** children) {
  if (children && !*children) *children = OM_create_tag_set();
  return 0;
}

int ExtractReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  DATUM_extract_parms* p = ExtractParms(record);
  tag_t datum = Datum(p);
  bool ip = p && EXTRACT_ask_has_ip_ref(record);
  tag_t source = NULL_TAG, xform = NULL_TAG;
  if (ip) {
    LinkSource(datum, &source, &xform);
    if (source != NULL_TAG && map && OM_lookup_in_tag_map(map, source) == source) return 0;
  }
  int error = FMI_invoke_replace_parents_as_class(record, Vorn::DATUM_PARMSClassId, map);
  if (error != 0) return error;
  if (source == NULL_TAG || !ip) return 0;
  tag_t replacement = map ? OM_lookup_in_tag_map(map, source) : NULL_TAG;
  if (replacement != NULL_TAG && xform != NULL_TAG &&
      IP_are_objects_in_same_part(replacement, OM_ask_object_tag(record)))
    UPDATE_log_entity_to_delete(xform);
  IP_log_for_change(datum);
  return 0;
}

// Rigid placement of a motion given as a placement: the origin is its
// translation, the axes the images of X and Y.
tag_t XformFromMotion(tag_t owner, const double m[16]) {
  const Vorn::Math::Placement motion = Vorn::Math::Placement::of(m);
  double origin[3], x[3], y[3];
  motion.translation(origin);
  motion.axis_image(0, x);
  motion.axis_image(1, y);
  return XFORM_create_doubles(owner, 1, origin, x, y, 1.0);
}

}  // namespace

extern "C" {

bool DATUM_is_plane_extract(FEATURE_RECORD* record) {
  return ParmsOfClass(record, Vorn::DATUM_plane_extract_parmsClassId);
}
bool DATUM_plane_is_extracted_frec(FEATURE_RECORD* record) { return DATUM_is_plane_extract(record); }
bool DATUM_is_axis_extract(FEATURE_RECORD* record) { return ParmsOfClass(record, Vorn::DATUM_axis_extract_parmsClassId); }
bool DATUM_axis_is_extracted_frec(FEATURE_RECORD* record) { return DATUM_is_axis_extract(record); }

tag_t DATUM_plane_ask_extracted_source_datum_plane(tag_t frec) {
  FEATURE_RECORD* record = RecordOfTag(frec);
  if (!DATUM_is_plane_extract(record)) return NULL_TAG;
  return SourceOfBody(record, true);
}

tag_t DATUM_axis_ask_extracted_source_datum_axis(tag_t frec) {
  FEATURE_RECORD* record = RecordOfTag(frec);
  if (!DATUM_is_axis_extract(record)) return NULL_TAG;
  return SourceOfBody(record, false);
}

tag_t DATUM_plane_ask_extracted_source_frec(tag_t frec) { return SourceFrec(frec, true); }
tag_t DATUM_axis_ask_extracted_source_frec(tag_t frec) { return SourceFrec(frec, false); }

FEATURE_RECORD* DATUM_extract_frec_by_eid(tag_t entity) {
  if (entity == NULL_TAG) return nullptr;
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(PART_ask_part_of_object(entity), &n, records.out());
  FEATURE_RECORD* found = nullptr;
  for (int i = 0; i < n && !found; ++i) {
    if (FREC_ask_body_eid_p(records[i]) == entity) found = records[i];
  }
  return found;
}

logical DATUM_extract_detect_broken_link(const DATUM_extract_parms* p, Vorn::OM::Set* deleted, Vorn::OM::Set* broken) {
  tag_t datum = Datum(p);
  if (datum == NULL_TAG || !SO_is_an_ip_so(datum, false) || DATUM_extract_is_extract_dumb(p)) return false;
  tag_t defining = IP_ask_defining_entity_of_so(datum);
  if (defining == NULL_TAG) return false;
  tag_t standIn = defining;
  tag_t part = PART_ask_part_of_object(defining);
  if (part != NULL_TAG && PART_ask_cm_part_of_part(part) != NULL_TAG) {
    if (FEATURE_RECORD* owner = DATUM_extract_frec_by_eid(defining)) standIn = OM_ask_object_tag(owner);
  }
  if (!deleted || !OM_is_member_of_set(deleted, standIn)) return false;
  if (broken) OM_insert_into_tag_set(broken, standIn);
  return true;
}

int DATUM_extract_unsuppress(DATUM_extract_parms* p) {
  tag_t datum = Datum(p);
  if (datum == NULL_TAG) return 0;
  if (SO_is_so(datum) && RM_ask_out_of_date_state(datum)) IP_log_for_change(datum);
  CM_wake_entity(datum);
  return 0;
}

FEATURE_RECORD* DATUM_plane_extract_create(tag_t datum) {
  return CreateLinked(datum, Vorn::DATUM_plane_extract_parmsClassId, "EXTRACT_DATUM_PLANE");
}

FEATURE_RECORD* DATUM_axis_extract_create(tag_t datum) {
  return CreateLinked(datum, Vorn::DATUM_axis_extract_parmsClassId, "EXTRACT_DATUM_AXIS");
}

void DATUM_extract_init_method(void) {
  const int plane = Vorn::DATUM_plane_extract_parmsClassId;
  const int axis = Vorn::DATUM_axis_extract_parmsClassId;
  const int base = Vorn::DATUM_extract_parmsClassId;
  for (int cls : {plane, axis}) {
    FMA_set_without_kv_tag(cls, true);
    FMA_set_can_be_moved(cls, true);
    FMA_set_update_on_wb_delete(cls, true);
    FMA_set_apply_when_suppressed(cls, true);
    if (cls == plane) {
      FMI_set_ask_name(cls, ExtractDplaneAskName);
      FMI_set_delete(cls, ExtractDplaneDelete);
      FMI_set_ui_parents(base, ExtractUiParents);
      FMI_set_copy(base, ExtractCopy);
    } else {
      FMI_set_ask_name(cls, ExtractDaxisAskName);
      FMI_set_delete(cls, ExtractDaxisDelete);
    }
    FMI_set_transform_geometry(cls, ExtractTransformGeometry);
    FMI_set_derive(cls, ExtractDerive);
  }
  FMI_set_log_rm_dependencies(base, ExtractLogRmDependencies);
  FMI_set_ask_parents(base, ExtractAskParents);
  FMI_set_process_delete_links(base, ExtractProcessDeleteLinks);
  FMI_set_apply_feature(base, ExtractApplyFeature);
  FMI_set_ask_rm_children(base, ExtractAskRmChildren);
  FMI_set_replace_parents(base, ExtractReplaceParents);
}

int ExtractDatumApplyMotion(FEATURE_RECORD*, FEATURE_RECORD* target, const double motion[16]) {
  DATUM_extract_parms* p = ExtractParms(target);
  tag_t datum = Datum(p);
  if (datum == NULL_TAG) return DATUM_EXTRACT_ERR_no_motion_target;
  FREC_set_body_eid(target, datum);
  OM_object_t* def = DATUM_extract_ask_so_parms(datum);
  if (!def) return DATUM_EXTRACT_ERR_no_motion_target;
  Vorn::OM::AttributeId att = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(def), "xform", true);
  tag_t old = OM_ask_tag(def, att);
  tag_t xform = XformFromMotion(OM_ask_object_tag(target), motion);
  if (xform == NULL_TAG) return FEATBASE_ERR_not_orthonormal;
  OM_set_tag(def, att, xform);
  if (old != NULL_TAG && old != xform) UPDATE_log_entity_to_delete(old);
  EvaluateDatum(datum);
  DSS_REGEN_regen_object(datum);
  return 0;
}

void DATUM_extract_modify_parms_for_part_module_repatriate(FEATURE_RECORD* record, FEATURE_RECORD* link) {
  if (!record || !link) return;
  Vorn::FEATURE_PARMS* from = FREC_ask_parms(link);
  if (!from) return;
  bool plane = DATUM_is_plane_extract(record);
  if (!plane && !DATUM_is_axis_extract(record)) return;
  int wanted = plane ? Vorn::DPLANE_CONSTR_PARMSClassId : Vorn::DAXIS_CONSTR_PARMSClassId;
  // The copy is checked before it stands in for constraint datum parameters.
  if (!OM_is_subclass(OM_ask_object_class(from), wanted)) return;
  OM_object_t* copy = OM_deep_copy_object(from, nullptr);
  if (!copy) return;
  if (!OM_is_subclass(OM_ask_object_class(copy), wanted)) {
    OM_delete_object(copy);
    return;
  }
  int error = 0;
  FEATURE_RECORD* target = record;
  assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(copy), &target, &error);
  if (error != 0) {
    OM_delete_object(copy);
    return;
  }
  RM_set_got_dumb_state(FREC_ask_body_eid_p(record), false);
  FREC_set_type(record, plane ? "DATUM_PLANE" : "DATUM_AXIS");
  UPDATE_log_object_to_be_updated(record);
}

void DATUM_extract_fixup_part_module_xfer(DATUM_extract_parms* parms, const Vorn::PartModule_xfer_s* xfer) {
  if (!parms || !xfer || xfer->mode != 1 || !parms->IsFromPartModule()) return;
  OM_object_t* target = TAG_ask_pointer_of_tag(xfer->target);
  if (!target) return;
  Vorn::ModlFeature::IPartModuleUtils* utils = ABC_ask_part_module_utils();
  if (!utils) return;
  FEATURE_RECORD* record = datum_class::as_kind<FEATURE_RECORD>(OM_ask_owner(parms));
  if (!record || !utils->IsRepatriated(OM_ask_top_object(parms), target)) return;
  DATUM_extract_modify_parms_for_part_module_repatriate(record, EXTRACT_UTILS_FindExtractOfLink(record));
}

}  // extern "C"
