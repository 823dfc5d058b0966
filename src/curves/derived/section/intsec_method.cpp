// Section curve feature methods: the callbacks the feature core calls for a
// section curves feature (check, repair, apply, highlight, delete, deleted
// inputs, parents, name, copy, children, load, unused references, part
// conversion, expressions) and their registration.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "curves/derived/section/section_curve.h"
#include "datums/datum_queries.h"
#include "docshape/curve_copy.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "intsec_internal.h"
#include "reckon/rebuild.h"
#include "document/exp.h"
#include "shapes/plane.h"
#include "shapes/plane_expressions.h"
#include "visual/display.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vorn/INTSEC_selected_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::INTSEC_lookup_table;
using Vorn::INTSEC_parms;

namespace {

constexpr const char* kIntsecMethodSource = "intsec_method";
constexpr const char* kIntsecFeatureName = "SECTION_CURVES";

bool InSet(const Vorn::OM::Set* set, tag_t tag) { return tag && set && OM_is_member_of_set(set, tag); }

// The feature that made an entity; null when none did or when this one did.
FEATURE_RECORD* OwnerOf(tag_t entity, FEATURE_RECORD* record) {
  FEATURE_RECORD* owner = RM_is_entity(entity) ? MODL_ask_feature_of_rm_entity(entity) : nullptr;
  return owner == record ? nullptr : owner;
}

// An input is lost when it, or the feature that owns it, is in the set.
bool Lost(const Vorn::OM::Set* set, tag_t tag, FEATURE_RECORD* record) {
  if (InSet(set, tag)) return true;
  FEATURE_RECORD* owner = OwnerOf(tag, record);
  return owner && InSet(set, owner->GetTag());
}

// A body held by its reference is lost with the reference, or when every
// feature of the body before this one goes; any other as any input.
bool BodyLost(const Vorn::OM::Set* set, tag_t body, FEATURE_RECORD* record) {
  OM_object_t* bref = intsec::BrefOf(body);
  if (!bref) return Lost(set, body, record);
  if (InSet(set, body)) return true;
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> features;
  BREF_ask_frecs_of_bref(bref, &n, features.out());
  bool earlier = false;
  for (int k = 0; k < n; ++k) {
    FEATURE_RECORD* f = features[k];
    if (!f || f == record || FREC_sort_frecs(record, f) != 1) continue;
    earlier = true;
    if (!InSet(set, f->GetTag())) return false;
  }
  return earlier;
}

std::vector<tag_t> CurvesOf(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  INTSEC_ask_curves(record, &n, curves.out());
  std::vector<tag_t> out;
  for (int i = 0; i < n; ++i)
    if (curves[i]) out.push_back(curves[i]);
  return out;
}

int IntsecCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p || INTSEC_check_parms(p) == 0 || SUP_ask_suppress_frec(record)) return 0;
  OM_check_message_with_severity(control, record, Vorn::OM::AttributeId{}, 5,
                                 "Feature record &%p, SECTION_CURVES(%u) Invalid parameters",
                                 static_cast<void*>(record), static_cast<unsigned>(FREC_ask_time_stamp(record)));
  return 5;
}

int IntsecFixCorruption(FEATURE_RECORD* record) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  const int code = INTSEC_check_parms(p);
  if (code == INTSEC_ERR_curve_is_edge) {
    auto* pp = static_cast<Vorn::INTSEC_perpcrv_parms*>(p);
    tag_t ref = 0;
    INTSEC_entity_ask_om_tag(pp->curve, &ref);
    OM_set_tag(pp, Vorn::INTSEC_perpcrv_parms::curveAttId, ref);
  } else if (code != 0 && !SUP_ask_suppress_frec(record)) {
    INTSEC_remove_parms(1, record);
    UPDATE_log_object_to_delete(record);
  }
  return 0;
}

int IntsecApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Vorn::Error::firewall(kIntsecMethodSource, __LINE__, [&]() -> int {
    INTSEC_parms* p = intsec::ParmsOf(record);
    if (!p) return INTSEC_ERR_bad_step;
    int error = 0;
    if (mode == 1) {
      FREC_set_type(record, kIntsecFeatureName);
      INTSEC_create_intsec_feature(p, record, &error);
    } else if (mode == 2) {
      INTSEC_update_feature(record, &error);
      if (p->out_quintic_type == 2 && !SUP_ask_suppress_frec(record))
        bc_rebuild_check_status(1, "Section: Edit", error, record);
    }
    return error;
  });
}

// The update rebuilds through create-body in mode 2.
int IntsecCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? IntsecApply(record, 2, 0, 0, nullptr) : 0;
}

int IntsecHighlight(FEATURE_RECORD* record, bool on) {
  for (tag_t c : CurvesOf(record)) on ? DSS_HILT_highlight_object(c) : DSS_HILT_unhighlight_object(c);
  return 0;
}

int IntsecDelete(FEATURE_RECORD* record) {
  INTSEC_remove_parms(1, record);
  return 0;
}

int IntsecAskName(FEATURE_RECORD*, char** name) {
  if (!name) return 0;
  *name = static_cast<char*>(SM_alloc(16));
  std::memcpy(*name, kIntsecFeatureName, std::strlen(kIntsecFeatureName) + 1);
  return 0;
}

// The feature record a tag names; null for anything else.
FEATURE_RECORD* CmRecordOf(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId) ? static_cast<FEATURE_RECORD*>(o)
                                                                                   : nullptr;
}

int IntsecAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (const int code = INTSEC_ask_references(record, &n, tags.out())) return code;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(tags[i]);
    if (!o) continue;
    const int cls = OM_ask_object_class(o);
    if (cls == Vorn::BREF::ThisClassId) {
      // A body: its root feature; in mode 1 every earlier feature of it too.
      FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(o);
      if (root && root != record) OM_insert_into_set(set, root);
      if (mode != 1) continue;
      int m = 0;
      Vorn::PoolArray<FEATURE_RECORD*> features;
      BREF_ask_frecs_of_bref(o, &m, features.out());
      for (int k = 0; k < m; ++k)
        if (features[k] && features[k] != root && FREC_sort_frecs(record, features[k]) == 1)
          OM_insert_into_set(set, features[k]);
    } else if (OM_is_subclass(cls, FEATURE_RECORD::ThisClassId) || cls == Vorn::FACE_REFERENCE::ThisClassId ||
        cls == Vorn::EDGE_REFERENCE::ThisClassId) {
      OM_insert_into_set(set, o);
    } else if (RM_is_entity(tags[i])) {
      FEATURE_RECORD* owner = OwnerOf(tags[i], record);
      OM_insert_into_set(set, owner ? static_cast<OM_object_t*>(owner) : o);
    }
  }
  return 0;
}

int IntsecCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (const int code = INTSEC_ask_references(source, &n, tags.out())) {
    CMCP_register_paste_failed_feature(__LINE__, source, copy, INTSEC_ERR_copy_references);
    return code;
  }
  // A referenced feature whose first face reference the paste copied is
  // mapped to the feature of that copy.
  Vorn::OM_tag_map* map = closure ? closure->TagMap() : nullptr;
  for (int i = 0; i < n && map; ++i) {
    FEATURE_RECORD* referenced = CmRecordOf(tags[i]);
    if (!referenced || OM_vask_array_length(referenced, FEATURE_RECORD::face_reference_listAttId) < 1) continue;
    const tag_t first = OM_ask_tag_elem(referenced, FEATURE_RECORD::face_reference_listAttId, 0);
    const tag_t copied = first ? OM_lookup_in_tag_map(map, first) : 0;
    OM_object_t* c = copied ? TAG_ask_pointer_of_tag(copied) : nullptr;
    if (!c || OM_ask_object_class(c) != Vorn::FACE_REFERENCE::ThisClassId) continue;
    if (FEATURE_RECORD* target = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(c)))
      OM_insert_into_tag_map(map, referenced->GetTag(), target->GetTag());
  }
  // A record made bare for the copy gets parameters of the source's class
  // to copy into.
  if (!FREC_ask_parms_of_frec(copy)) {
    Vorn::FEATURE_PARMS* source_parms = FREC_ask_parms_of_frec(source);
    auto* fresh = source_parms ? static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(source_parms->GetClassId()))
                               : nullptr;
    int error = fresh ? 0 : INTSEC_ERR_copy_failed;
    if (fresh) assign_feature_record(0, 0, fresh, &copy, &error);
    if (error) return INTSEC_ERR_copy_failed;
  }
  if (CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure) != 0) return INTSEC_ERR_copy_failed;
  const int code = INTSEC_check_parms(intsec::ParmsOf(copy));
  if (code == 0) {
    // The source's curves stay the source's: an output the closure did not
    // map is copied, and the copy owns the copy.
    const std::vector<tag_t> own = CurvesOf(source);
    INTSEC_parms* p = intsec::ParmsOf(copy);
    for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId); ++i) {
      INTSEC_lookup_table* e = intsec::EntryAt(p, i);
      if (!e) continue;
      for (int k = 0; k < OM_vask_array_length(e, INTSEC_lookup_table::output_curvesAttId); ++k) {
        const tag_t c = OM_ask_tag_elem(e, INTSEC_lookup_table::output_curvesAttId, k);
        if (std::find(own.begin(), own.end(), c) == own.end()) continue;
        OM_set_tag_elem(e, INTSEC_lookup_table::output_curvesAttId, k, GEN_VXTPAD_curve_copy(c));
      }
    }
    const tag_t feature = CM_ask_eid_of_object(copy);
    for (tag_t c : CurvesOf(copy))
      if (c) es_dcurve_create_link_rec(c, feature);
    return 0;
  }
  if (code != INTSEC_ERR_copy_failed) CMCP_register_paste_failed_feature(__LINE__, source, copy, code);
  return INTSEC_ERR_copy_failed;
}

int IntsecAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  for (tag_t c : CurvesOf(record)) OM_insert_into_tag_set(*children, c);
  return 0;
}

int IntsecPostLoad(FEATURE_RECORD* record, int) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  for (tag_t t : intsec::TagsOf(p, INTSEC_parms::bodiesAttId))
    if (OM_object_t* bref = intsec::BodyBrefOf(t)) BREF_add_usedby_frec_to_bref(bref, record);
  return 0;
}

// Removes every element of the array whose object is in the set.
void RemoveInSet(INTSEC_parms* p, Vorn::OM::AttributeId attribute, const Vorn::OM::Set* set) {
  for (int i = OM_vask_array_length(p, attribute) - 1; i >= 0; --i)
    if (InSet(set, OM_ask_tag_elem(p, attribute, i))) OM_remove_elems(p, attribute, i, 1);
}

int IntsecRemoveUnusedRefs(FEATURE_RECORD* record, Vorn::OM::Set* set) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  const int cls = p->GetClassId();
  auto clear = [&](Vorn::OM::AttributeId attribute) {
    if (InSet(set, OM_ask_tag(p, attribute))) OM_set_tag(p, attribute, 0);
  };
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    clear(Vorn::INTSEC_parallel_parms::base_planeAttId);
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    clear(Vorn::INTSEC_radial_parms::base_axisAttId);
    clear(Vorn::INTSEC_radial_parms::base_pointAttId);
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    clear(Vorn::INTSEC_perpcrv_parms::curveAttId);
    clear(Vorn::INTSEC_perpcrv_parms::planeAttId);
  } else {
    RemoveInSet(p, INTSEC_parms::planesAttId, set);
  }
  RemoveInSet(p, INTSEC_parms::bodiesAttId, set);
  RemoveInSet(p, INTSEC_parms::entitiesAttId, set);
  return 0;
}

// A datum feature stands for its plane's face reference.
tag_t DatumPlaneOf(tag_t tag) {
  OM_object_t* o = TAG_ask_pointer_of_tag(tag);
  if (!o || OM_ask_object_class(o) != FEATURE_RECORD::ThisClassId) return 0;
  auto* f = static_cast<FEATURE_RECORD*>(o);
  if (!DATUM_is_frec_a_datum(f)) return 0;
  Vorn::FACE_REFERENCE* ref = FREF_ask_fref_of_dplane(FREC_ask_body_eid_p(f));
  return ref ? CM_ask_eid_of_object(ref) : 0;
}

int IntsecPartConvert(FEATURE_RECORD* record, int version) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  if (version <= 38) OM_set_int(p, INTSEC_parms::version_numAttId, 18);
  if (version > 37) return 0;
  for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::planesAttId); ++i)
    if (const tag_t t = DatumPlaneOf(OM_ask_tag_elem(p, INTSEC_parms::planesAttId, i)))
      OM_set_tag_elem(p, INTSEC_parms::planesAttId, i, t);
  for (int i = 0; i < intsec::EntryCount(p); ++i)
    if (INTSEC_lookup_table* e = intsec::EntryAt(p, i))
      if (const tag_t t = DatumPlaneOf(e->input_plane)) OM_set_tag(e, INTSEC_lookup_table::input_planeAttId, t);
  return 0;
}

int IntsecParallelPartConvert(FEATURE_RECORD* record, int version) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (p && version <= 37 && p->GetClassId() == Vorn::INTSEC_parallel_parms::ThisClassId)
    if (const tag_t t = DatumPlaneOf(static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane))
      OM_set_tag(p, Vorn::INTSEC_parallel_parms::base_planeAttId, t);
  return IntsecPartConvert(record, version);
}

int IntsecAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  auto add = [&](tag_t plane) {
    OM_object_t* o = TAG_ask_pointer_of_tag(plane);
    if (o && OM_ask_object_class(o) == Vorn::PLANE::ThisClassId && RM_ask_condemned_state(plane))
      PLANE_ask_ui_exp(plane, exps, names, count);
  };
  if (p->GetClassId() == Vorn::INTSEC_parallel_parms::ThisClassId)
    add(static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane);
  else if (p->GetClassId() == Vorn::INTSEC_selected_parms::ThisClassId)
    for (tag_t t : intsec::TagsOf(p, INTSEC_parms::planesAttId)) add(t);
  return 0;
}

// Inputs lost with the deleted objects: their entries go (when remove is
// set), and the feature joins the set when all its objects or all its
// planes are lost.
int IntsecDeleteLinks(FEATURE_RECORD* record, bool remove, Vorn::OM::Set* deleted) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  int error = 0;
  bool objects_gone = true;
  for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::bodiesAttId);) {
    const tag_t body = OM_ask_tag_elem(p, INTSEC_parms::bodiesAttId, i);
    if (!BodyLost(deleted, body, record) && TAG_ask_pointer_of_tag(body)) {
      objects_gone = false;
      // Without a join type a body is cut face by face: the entries of its
      // deleted faces go; with all its faces gone, the body goes too.
      if (p->join_type != 0 || !intsec::BrefOf(body)) {
        ++i;
        continue;
      }
      int n = 0;
      Vorn::PoolArray<tag_t> frefs;
      INTSEC_get_fref0_of_bref(body, record, &n, frefs.out());
      bool faces_gone = true;
      for (int k = 0; k < n; ++k) {
        if (!frefs[k]) continue;
        if (!InSet(deleted, frefs[k])) {
          faces_gone = false;
          continue;
        }
        if (remove) INTSEC_rm_entity_table_entry(record, frefs[k], &error);
        if (error) return error;
      }
      if (!(faces_gone && remove)) {
        ++i;
        continue;
      }
      INTSEC_rm_body_table_entries(record, body, &error);
      if (error) return error;
      BREF_remove_usedby_frec_of_bref(intsec::BrefOf(body), record);
      OM_remove_elems(p, INTSEC_parms::bodiesAttId, i, 1);
      continue;
    }
    if (!remove) {
      ++i;
      continue;
    }
    INTSEC_rm_body_table_entries(record, body, &error);
    if (error) return error;
    INTSEC_rm_entity_table_entry(record, body, &error);
    if (OM_object_t* bref = intsec::BodyBrefOf(body)) BREF_remove_usedby_frec_of_bref(bref, record);
    OM_remove_elems(p, INTSEC_parms::bodiesAttId, i, 1);
  }
  for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::entitiesAttId);) {
    const tag_t t = OM_ask_tag_elem(p, INTSEC_parms::entitiesAttId, i);
    if (t && !Lost(deleted, t, record)) {
      objects_gone = false;
      ++i;
      continue;
    }
    if (!t || remove) {
      if (t) INTSEC_rm_entity_table_entry(record, t, &error);
      if (error) return error;
      OM_remove_elems(p, INTSEC_parms::entitiesAttId, i, 1);
    } else {
      ++i;
    }
  }
  if (!objects_gone) {
    const bool generated = OM_vask_array_length(p, INTSEC_parms::planesAttId) == 0;
    bool planes_gone = true;
    for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::planesAttId);) {
      const tag_t t = OM_ask_tag_elem(p, INTSEC_parms::planesAttId, i);
      if (t && !Lost(deleted, t, record)) {
        planes_gone = false;
        ++i;
        continue;
      }
      if (!t || remove) {
        if (t) INTSEC_rm_plane_table_entry(record, t, &error);
        if (error) return error;
        OM_remove_elems(p, INTSEC_parms::planesAttId, i, 1);
      } else {
        ++i;
      }
    }
    if (generated && p->GetClassId() != Vorn::INTSEC_selected_parms::ThisClassId) {
      std::vector<tag_t> inputs;
      const int cls = p->GetClassId();
      if (cls == Vorn::INTSEC_parallel_parms::ThisClassId)
        inputs.push_back(static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane);
      else if (cls == Vorn::INTSEC_radial_parms::ThisClassId)
        inputs = {static_cast<Vorn::INTSEC_radial_parms*>(p)->base_axis,
                  static_cast<Vorn::INTSEC_radial_parms*>(p)->base_point};
      else
        inputs.push_back(static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->curve);
      bool lost = false;
      for (tag_t t : inputs) lost = lost || (t && Lost(deleted, t, record));
      if (!lost) planes_gone = false;
      if (lost && remove) INTSEC_rm_plane_table_entry(record, inputs[0], &error);
      if (error) return error;
    }
    if (!planes_gone) return 0;
  }
  OM_insert_into_set(deleted, record);
  return 0;
}

// The dialog's parents: the core's named parents of the record less the
// faces of its selected bodies, expressions and its own curves, with the
// selection filters of their roles.
int IntsecUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  Vorn::PoolArray<char*> names;
  Vorn::OM::Set* asked = nullptr;
  if (const int code = CMCP_ask_parent_of_frec(record, &n, tags.out(), names.out(), &asked)) return code;
  if (asked) OM_delete_object(asked);
  const auto free_names = [&] {
    for (int i = 0; i < n; ++i) SM_free(names[i]);
  };
  std::vector<tag_t> dropped;
  for (tag_t body : intsec::TagsOf(p, INTSEC_parms::bodiesAttId)) {
    if (OM_object_t* bref = intsec::BrefOf(body)) {
      int m = 0;
      Vorn::PoolArray<OM_object_t*> frefs;
      BREF_ask_frefs_of_bref(bref, &m, frefs.out());
      for (int i = 0; i < m; ++i)
        if (frefs[i]) dropped.push_back(CM_ask_eid_of_object(frefs[i]));
    }
    int m = 0;
    Vorn::PoolArray<tag_t> faces;
    INTSEC_get_fref0_of_bref(body, record, &m, faces.out());
    for (int i = 0; i < m; ++i) dropped.push_back(faces[i]);
  }
  int n_curves = 0;
  Vorn::PoolArray<tag_t> own;
  FREC_collect_all_dcurve(record, &n_curves, own.out());
  for (int i = 0; i < n_curves; ++i) dropped.push_back(own[i]);
  std::vector<int> kept;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(tags[i]);
    if (!o || intsec::Holds(dropped, tags[i]) || OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId))
      continue;
    kept.push_back(i);
  }
  if (kept.empty()) {
    free_names();
    return 0;
  }
  auto* out = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select_array(out, static_cast<int>(kept.size()));
  const tag_t home = PART_ask_part_of_object(record->GetTag());
  const int cls = p->GetClassId();
  const auto* parallel = cls == Vorn::INTSEC_parallel_parms::ThisClassId ? static_cast<Vorn::INTSEC_parallel_parms*>(p)
                                                                          : nullptr;
  const auto* perp = cls == Vorn::INTSEC_perpcrv_parms::ThisClassId ? static_cast<Vorn::INTSEC_perpcrv_parms*>(p)
                                                                     : nullptr;
  const std::vector<tag_t> planes = intsec::TagsOf(p, INTSEC_parms::planesAttId);
  for (size_t k = 0; k < kept.size(); ++k) {
    CMCP_parent_select_c& e = out[k];
    const tag_t t = tags[kept[k]];
    CMCP_ask_triple_of_tag(t, &e);
    e.tag = t;
    std::snprintf(e.label, sizeof e.label, "%s", names[kept[k]] ? names[kept[k]] : "");
    auto* triples = static_cast<SEL_filter_triple_t*>(e.triples);
    const bool plane = (parallel && t == parallel->base_plane) ||
                       (cls == Vorn::INTSEC_selected_parms::ThisClassId && intsec::Holds(planes, t));
    if (plane)
      for (int i = 0; i < e.tripleCount; ++i) triples[i].type = RM_type_datum_plane, triples[i].subtype = 0;
    OM_object_t* o = TAG_ask_pointer_of_tag(t);
    if (perp && t == perp->curve && o && OM_ask_object_class(o) == Vorn::EDGE_REFERENCE::ThisClassId &&
        e.tripleCount > 0) {
      triples[0] = {RM_type_solid, RM_solid_edge, 1};
      e.tripleCount = 1;
    }
    if (RM_ask_entity_type(t) == RM_type_section && SC_ask_sc_class(t) == 1) {
      e.selection[0] = 5, e.selection[1] = 5, e.selection[2] = 128;
      e.collectorClass = 1;
    }
    if (home && PART_ask_part_of_object(t) && PART_ask_part_of_object(t) != home) e.partFlag = 3;
  }
  free_names();
  *parents = out;
  *count = static_cast<int>(kept.size());
  return 0;
}

// The labelling entities: each output curve with the inputs that name it
// (its entry's input and the plane input, or a smart plane's parents).
int IntsecAskLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  *count = 0;
  *entities = nullptr;
  *sets = nullptr;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  std::vector<tag_t> curves;
  std::vector<Vorn::OM::Set*> labels;
  for (int i = 0; i < intsec::EntryCount(p); ++i) {
    INTSEC_lookup_table* e = intsec::EntryAt(p, i);
    if (!e) continue;
    tag_t plane_label = 0;
    const tag_t plane = e->input_plane;
    OM_object_t* o = TAG_ask_pointer_of_tag(plane);
    const bool smart = plane && SO_is_so(plane);
    if (o && OM_ask_object_class(o) == FEATURE_RECORD::ThisClassId)
      plane_label = DatumPlaneOf(plane);
    else if (o && OM_ask_object_class(o) == Vorn::FACE_REFERENCE::ThisClassId)
      plane_label = plane;
    for (tag_t c : intsec::TagsOf(e, INTSEC_lookup_table::output_curvesAttId)) {
      if (!c) continue;
      Vorn::OM::Set* set = OM_create_tag_set();
      OM_insert_into_tag_set(set, e->input_entity);
      if (plane_label)
        OM_insert_into_tag_set(set, plane_label);
      else if (smart)
        SO_ask_parents(plane, 20, set);
      curves.push_back(c);
      labels.push_back(set);
    }
  }
  if (curves.empty()) return 0;
  *entities = static_cast<unsigned int*>(SM_alloc(curves.size() * sizeof(unsigned int)));
  *sets = static_cast<Vorn::OM::Set**>(SM_alloc(labels.size() * sizeof(Vorn::OM::Set*)));
  for (size_t i = 0; i < curves.size(); ++i) (*entities)[i] = curves[i], (*sets)[i] = labels[i];
  *count = static_cast<int>(curves.size());
  return 0;
}

}  // namespace

void INTSEC_init_method(void) {
  const int c = INTSEC_parms::ThisClassId;
  FMI_set_check(c, IntsecCheck);
  FMI_set_fix_corruption(c, IntsecFixCorruption);
  FMI_set_apply_feature(c, IntsecApply);
  FMI_set_create_body(c, IntsecCreateBody);
  FMI_set_highlight(c, IntsecHighlight);
  FMI_set_delete(c, IntsecDelete);
  FMI_set_process_delete_links(c, IntsecDeleteLinks);
  FMI_set_ask_parents(c, IntsecAskParents);
  FMI_set_ask_name(c, IntsecAskName);
  FMI_set_copy(c, IntsecCopy);
  FMI_set_ask_rm_children(c, IntsecAskChildren);
  FMI_set_post_load(c, IntsecPostLoad);
  FMI_set_rm_unused_refs(c, IntsecRemoveUnusedRefs);
  FMI_set_part_convert(c, IntsecPartConvert);
  FMI_set_part_convert(Vorn::INTSEC_parallel_parms::ThisClassId, IntsecParallelPartConvert);
  FMI_set_ui_parents(c, IntsecUiParents);
  FMI_set_ask_exps(c, IntsecAskExps);
  FMI_set_ask_labeling_entites(c, IntsecAskLabelingEntities);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
}
