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

int IntsecAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (const int code = INTSEC_ask_references(record, &n, tags.out())) return code;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(tags[i]);
    if (!o) continue;
    const int cls = OM_ask_object_class(o);
    if (OM_is_subclass(cls, FEATURE_RECORD::ThisClassId) || cls == Vorn::FACE_REFERENCE::ThisClassId ||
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
  for (Vorn::OM::AttributeId attribute : {INTSEC_parms::bodiesAttId, INTSEC_parms::entitiesAttId})
    for (tag_t t : intsec::TagsOf(p, attribute))
      if (OM_object_t* bref = t ? BREF_ask_bref_of_eidbody(t) : nullptr) BREF_add_usedby_frec_to_bref(bref, record);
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
    if (!Lost(deleted, body, record) && TAG_ask_pointer_of_tag(body)) {
      objects_gone = false;
      ++i;
      continue;
    }
    if (!remove) {
      ++i;
      continue;
    }
    INTSEC_rm_body_table_entries(record, body, &error);
    if (error) return error;
    INTSEC_rm_entity_table_entry(record, body, &error);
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

// The role of a parent, for its label.
const char* RoleOf(INTSEC_parms* p, tag_t tag) {
  const int cls = p->GetClassId();
  if (intsec::Holds(intsec::TagsOf(p, INTSEC_parms::bodiesAttId), tag) ||
      intsec::Holds(intsec::TagsOf(p, INTSEC_parms::entitiesAttId), tag))
    return "Objects To Section";
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) return "Base Plane";
  if (cls == Vorn::INTSEC_radial_parms::ThisClassId)
    return tag == static_cast<Vorn::INTSEC_radial_parms*>(p)->base_axis ? "Radial Axis" : "Radial Plane Point";
  if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId)
    return tag == static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->curve ? "Curve" : "Plane";
  return "Section Plane";
}

// The parents for the dialog: the stored inputs, never the feature's own
// curves or an expression, with the selection filters of their roles.
int IntsecUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return 0;
  // The stored tags: the generating inputs, the planes, the objects.
  std::vector<tag_t> stored;
  const int cls = p->GetClassId();
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    stored.push_back(static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane);
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    stored.push_back(static_cast<Vorn::INTSEC_radial_parms*>(p)->base_axis);
    stored.push_back(static_cast<Vorn::INTSEC_radial_parms*>(p)->base_point);
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    stored.push_back(static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->curve);
    stored.push_back(static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->plane);
  }
  for (Vorn::OM::AttributeId a : {INTSEC_parms::planesAttId, INTSEC_parms::bodiesAttId, INTSEC_parms::entitiesAttId})
    for (tag_t t : intsec::TagsOf(p, a)) stored.push_back(t);
  const std::vector<tag_t> own = CurvesOf(record);
  std::vector<tag_t> kept;
  for (tag_t t : stored) {
    OM_object_t* o = TAG_ask_pointer_of_tag(t);
    if (o && !intsec::Holds(own, t) && !intsec::Holds(kept, t) &&
        !OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId))
      kept.push_back(t);
  }
  if (kept.empty()) return 0;
  auto* out = static_cast<CMCP_parent_select_c*>(SM_alloc(kept.size() * sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select_array(out, static_cast<int>(kept.size()));
  const tag_t home = PART_ask_part_of_object(record->GetTag());
  const std::vector<tag_t> objects = [&] {
    std::vector<tag_t> all = intsec::TagsOf(p, INTSEC_parms::bodiesAttId);
    for (tag_t t : intsec::TagsOf(p, INTSEC_parms::entitiesAttId)) all.push_back(t);
    return all;
  }();
  for (size_t i = 0; i < kept.size(); ++i) {
    CMCP_parent_select_c& e = out[i];
    const tag_t t = kept[i];
    CMCP_ask_triple_of_tag(t, &e);
    e.tag = t;
    std::snprintf(e.label, sizeof e.label, "%s", RoleOf(p, t));
    auto* triples = static_cast<SEL_filter_triple_t*>(e.triples);
    const bool object = intsec::Holds(objects, t);
    if (!object && (cls == Vorn::INTSEC_parallel_parms::ThisClassId || cls == Vorn::INTSEC_selected_parms::ThisClassId))
      for (int k = 0; k < e.tripleCount; ++k) triples[k].type = RM_type_datum_plane, triples[k].subtype = 0;
    OM_object_t* o = TAG_ask_pointer_of_tag(t);
    if (!object && cls == Vorn::INTSEC_perpcrv_parms::ThisClassId && o &&
        OM_ask_object_class(o) == Vorn::EDGE_REFERENCE::ThisClassId && e.tripleCount > 0) {
      triples[0] = {RM_type_solid, RM_solid_edge, 1};
      e.tripleCount = 1;
    }
    if (RM_ask_entity_type(t) == RM_type_section && SC_ask_sc_class(t) == 1) {
      e.selection[0] = 5, e.selection[1] = 5, e.selection[2] = 128;
      e.collectorClass = 1;
    }
    if (home && PART_ask_part_of_object(t) && PART_ask_part_of_object(t) != home) e.partFlag = 3;
  }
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
