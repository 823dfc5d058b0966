// The silhouette flange's smaller feature callbacks: copy, deleted links,
// the dialog's parents, parents detached and attached, expressions, checks
// and the registration of the family.

#include "surfaces/section/flange/sflange_method.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_body.h"
#include "surfaces/section/flange/sflange_method_internal.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace sflange_method;

extern "C" {

// Supplies the feature callbacks that act on a flange's parameter object, which nearly all of them
// first fetch from the record with FlangeParmsOf. SFLANGE_init_method ties the callbacks to the
// flange's class id. Some walk the object's references to report parents and expressions or to cut
// links, while the copy, load and check callbacks keep those references complete.
// SFLANGE_detach_parents and SFLANGE_attach_parents are a pair that passes the removed references
// through an SFLANGE_parents_t.
static int SFLANGE_copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  P* from = FlangeParmsOf(source);
  if (!from || !copy) return SFLANGE_ERR_copy_parent;
  // The copy needs a parameter object of its own before the subobjects can be copied into it; one
  // that is already there is kept.
  if (!FREC_ask_parms_of_frec(copy))
    Vorn::OM::SetReferencedSubObject(copy, FEATURE_RECORD::parmsAttId, CM_create_object(P::ThisClassId));
  // The code is held back until the first control curve has been rebuilt, and is returned before
  // the parent is checked.
  const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure);
  P* to = FlangeParmsOf(copy);
  if (CM_profile* control = to ? Control(to, 0) : nullptr) {
    const tag_t builder = FirstCollector(control);
    if (builder && SC_ask_sc_class(builder) != 0) {
      // The tolerances come from the copy's own expressions, so this has to follow the copying of
      // the subobjects.
      const double tolerances[2] = {ExpValue(to, P::distance_tol_expAttId), ExpValue(to, P::angle_tol_expAttId)};
      CM_profile* slot = control;
      CMP_build_cm_profile_from_section_builder(builder, false, false, tolerances, false, 2, &slot);
    }
  }
  if (code != 0) return code;
  // A flange of nonzero type depends on a parent that is itself a flange; a missing parent or one
  // of another kind makes the copy fail.
  if (to && to->flange_type != 0 && !FlangeParmsOf(static_cast<FEATURE_RECORD*>(to->parent_frec)))
    return SFLANGE_ERR_copy_parent;
  return 0;
}

// Decides what happens to the flange when things it refers to are deleted. The outcome is whether
// the record joins the deleted set; the return value is 0 in every case.
static int SFLANGE_process_delete_links(FEATURE_RECORD* record, bool dumbify, Vorn::OM::Set* deleted) {
  P* p = FlangeParmsOf(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  // Level 0 means nothing needed is lost, 1 means the flange may survive as a plain body, and 2
  // means it is deleted with its input. The base collector is tested first, so losing it together
  // with the parent gives 1.
  int level = 0;
  if (p->base_collector && deleted->IsMember(p->base_collector))
    level = 1;
  else if ((p->ref_collector && deleted->IsMember(p->ref_collector)) ||
           (p->parent_frec && deleted->IsMember(p->parent_frec)))
    level = 2;
  if (level == 0)
    for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId) && level == 0; ++i)
      if (CM_profile* c = Control(p, i); c && MODL_law_is_cmp_dep_del(c, 1, deleted)) level = 1;
  if (level == 0 && p->smart_dir && SO_is_so(p->smart_dir)) {
    int n = 0;
    Vorn::PoolArray<tag_t> parents;
    CMCP_ask_so_ui_parents_2(p->smart_dir, OM_ask_object_tag(record), false, &n, parents.out());
    for (int i = 0; i < n && level == 0; ++i)
      if (parents[i] && deleted->IsMember(parents[i])) level = 2;
  }
  if (level == 0) return 0;
  // A converted record stays out of the deleted set. If the conversion reports an error, or one of
  // these conditions does not hold, control falls through to the insertion below.
  if (level == 1 && dumbify && !SUP_is_feature_suppressed(record) && DELETE_CM_dumbify_feature()) {
    int error = 0;
    convert_to_brep_feature(record, &error);
    if (error == 0) return 0;
  }
  deleted->Insert(record);
  return 0;
}

int SFLANGE_ask_ui_parent_list(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  P* p = FlangeParmsOf(record);
  if (!p) return 0;
  const tag_t part = PartOf(record);
  // The collector class is filled in only for face collectors, and a parent from another part than
  // the record's gets its own part flag.
  auto append = [&](const char* label, tag_t tag, bool collector) {
    CMCP_parent_select_c* e = CMCP_append_ui_parent(parents, count, tag, label);
    if (collector) e->collectorClass = SC_ask_sc_class(tag);
    if (PART_ask_part_of_object(tag) != part) e->partFlag = 3;
  };
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i))
      if (const int code = CMP_ask_section_ui_parents("Control curve", 0, false, c, 4, 5, 103, parents, count)) {
        // The whole list is freed, including entries added for earlier curves, and the outputs are
        // cleared so that the caller does not free it again.
        CMCP_free_cmcp_parent_select_array(*parents, *count);
        *parents = nullptr;
        *count = 0;
        return code;
      }
  if (p->base_collector) append("Base Face", p->base_collector, true);
  if (p->parent_frec) append("Parent feature", OM_ask_object_tag(p->parent_frec), false);
  if (p->ref_collector) append("Reference Face", p->ref_collector, true);
  // The direction is listed only when ref_dir is nonzero and the tag still names a smart object.
  if (p->ref_dir != 0 && p->smart_dir && SO_is_so(p->smart_dir))
    CMCP_ask_so_ui_parents(p->smart_dir, OM_ask_object_tag(record), false, "Smart Vector", false, 0, 0, parents,
                           count);
  return 0;
}

int SFLANGE_ask_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  // A list that fails is freed by the list itself.
  if (const int code = SFLANGE_ask_ui_parent_list(record, parents, count)) return code;
  const Vorn::SflangeParentsOut out(record);
  return 0;
}

// Takes the parent references off the parameter object and hands them to the caller, who must give
// them back with SFLANGE_attach_parents on the same record. That call also frees the profile array
// allocated here.
int SFLANGE_detach_parents(FEATURE_RECORD* record, SFLANGE_parents_t* parents) {
  if (!parents) return SFLANGE_ERR_read;
  *parents = SFLANGE_parents_t{};
  P* p = FlangeParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  // Set before anything is removed, because SFLANGE_attach_parents returns at once when it is 0
  // and the guard below could then restore nothing.
  parents->detached = 1;
  // Each parent is recorded before it leaves, so that a write that raises
  // part way puts back what had gone.
  struct PutBack {
    FEATURE_RECORD* record;
    SFLANGE_parents_t* parents;
    bool done = false;
    ~PutBack() {
      // Runs when the function is left before done is set, which includes leaving by an exception.
      if (!done) SFLANGE_attach_parents(record, parents);
    }
  } put_back{record, parents};
  const int n = OM_vask_array_length(p, P::control_curvesAttId);
  // The array starts out null, and a null slot tells SFLANGE_attach_parents that the curve never
  // left. Asking for at least one element avoids an allocation of size zero.
  parents->profiles = static_cast<CM_profile**>(SM_calloc(n > 0 ? n : 1, sizeof(CM_profile*)));
  parents->profile_count = n;
  for (int i = 0; i < n; ++i) {
    CM_profile* c = Control(p, i);
    const tag_t builder = c ? FirstCollector(c) : 0;
    // Only curves with a section builder behind them are detached; the others stay in their slots.
    if (!builder || SC_ask_sc_class(builder) == 0) continue;
    parents->profiles[i] = c;
    OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
  }
  parents->base_collector = p->base_collector;
  OM_set_tag(p, P::base_collectorAttId, 0);
  parents->ref_collector = p->ref_collector;
  OM_set_tag(p, P::ref_collectorAttId, 0);
  parents->parent_frec = static_cast<FEATURE_RECORD*>(p->parent_frec);
  OM_set_pointer(p, P::parent_frecAttId, nullptr);
  parents->smart_dir = p->smart_dir;
  OM_set_tag(p, P::smart_dirAttId, 0);
  // From here on the caller is responsible for putting the parents back, so the guard must no
  // longer do it.
  put_back.done = true;
  return 0;
}

// Writes back only what was recorded, so a curve that stayed in its slot is not overwritten with
// null. Clearing the structure afterwards makes a second call return 0 without doing anything.
int SFLANGE_attach_parents(FEATURE_RECORD* record, SFLANGE_parents_t* parents) {
  if (!parents || !parents->detached) return 0;
  P* p = FlangeParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  for (int i = 0; i < parents->profile_count; ++i)
    if (parents->profiles[i]) OM_set_pointer_elem(p, P::control_curvesAttId, i, parents->profiles[i]);
  if (parents->base_collector) OM_set_tag(p, P::base_collectorAttId, parents->base_collector);
  if (parents->ref_collector) OM_set_tag(p, P::ref_collectorAttId, parents->ref_collector);
  if (parents->parent_frec) OM_set_pointer(p, P::parent_frecAttId, parents->parent_frec);
  if (parents->smart_dir) OM_set_tag(p, P::smart_dirAttId, parents->smart_dir);
  // Only the array is freed; the profiles it pointed to belong to the parameter object again.
  SM_free(parents->profiles);
  *parents = SFLANGE_parents_t{};
  return 0;
}

// Adds to the caller's set the parent feature and whatever the control curves, the laws and the
// smart direction depend on. Nothing is removed from the set.
static int SFLANGE_ask_parents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  P* p = FlangeParmsOf(record);
  if (!p || !set) return 0;
  if (p->parent_frec) set->Insert(p->parent_frec);
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i)) MODL_law_cmp_dependency(c, mode, set);
  for (const LawSlot& l : kLaws)
    if (MODL_law* law = LawAt(p, *l.attribute)) MODL_law_dependency(law, mode, set);
  if (p->smart_dir && SO_is_so(p->smart_dir)) SO_ask_parent_frecs_1(p->smart_dir, true, record, set);
  return 0;
}

// A reference direction hanging on a feature that comes after the flange
// would make the history run backwards: it loses its smart parameters.
static int SFLANGE_fix_corruption(FEATURE_RECORD* record) {
  P* p = FlangeParmsOf(record);
  if (!p || !p->smart_dir || !SO_is_so(p->smart_dir)) return 0;
  // The holder keeps the set for the length of the call, and the flattened array is released by
  // its own wrapper.
  const Vorn::TagSetHolder parents;
  SO_ask_parent_frecs_1(p->smart_dir, true, record, parents.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(parents.get(), &n, objects.out());
  for (int i = 0; i < n; ++i) {
    auto* parent = static_cast<FEATURE_RECORD*>(objects[i]);
    // One parent that fails the order test is enough: deleting the direction's parameters acts on
    // the direction as a whole, so the search stops there.
    if (parent && !MODL_check_eid_time_stamp(record, parent, 1)) {
      SO_delete_parms(p->smart_dir);
      break;
    }
  }
  return 0;
}

// Takes the parameter object apart: curves first, then laws, then expressions. Each curve and law
// is unhooked from its attribute before it is freed, so no attribute is left pointing at freed
// memory.
static int SFLANGE_delete_parms(FEATURE_RECORD* record) {
  P* p = FlangeParmsOf(record);
  if (!p) return 0;
  FREC_delete_sections_of_frec(record);
  for (int i = OM_vask_array_length(p, P::control_curvesAttId) - 1; i >= 0; --i)
    if (CM_profile* c = Control(p, i)) {
      OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
      CMP_fix_up_links(2, record, c);
      CMP_delete_profile(0, record, c);
    }
  OM_vset_array_length(p, P::control_curvesAttId, 0, 0);
  for (const AttributeId* a : {&P::radius_lawAttId, &P::length_lawAttId, &P::angle_lawAttId})
    if (MODL_law* law = LawAt(p, *a)) {
      // The links are fixed up while the law still hangs on the parameter object; only then is it
      // unhooked and freed.
      MODL_law_fix_up_links(2, record, law);
      Vorn::OM::SetReferencedSubObject(p, *a, nullptr);
      MODL_law_pm_free(law);
    }
  // The expressions are merely let go of here, not deleted.
  for (const ExpSlot& e : kExps) Vorn::OM::SetReferencedObject(p, *e.attribute, nullptr);
  return 0;
}

// After loading, the curves and laws get their links to the record fixed up; empty slots are
// skipped.
static int SFLANGE_post_load(FEATURE_RECORD* record, int) {
  P* p = FlangeParmsOf(record);
  if (!p) return 0;
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i)) CMP_fix_up_links(4, record, c);
  for (const LawSlot& l : kLaws)
    if (MODL_law* law = LawAt(p, *l.attribute)) MODL_law_fix_up_links(3, record, law);
  return 0;
}

// Hands back two parallel arrays, expressions and their labels, which the caller has to free
// together with each label. The expressions themselves are only pointed to. With nothing to
// report, both arrays are null and the count is 0.
static int SFLANGE_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = FlangeParmsOf(record);
  if (!p) return 0;
  // The two vectors grow together, so that index i names the same expression in both.
  std::vector<Vorn::EXP_expression*> e;
  std::vector<char*> n;
  auto law_exps = [&](const AttributeId& a, const char* label) {
    MODL_law* law = LawAt(p, a);
    if (!law) return;
    Vorn::EXP_expression** x = nullptr;
    char** xn = nullptr;
    int k = 0;
    MODL_law_ask_pm_exp(law, &x, &xn, &k);
    for (int i = 0; i < k; ++i) {
      e.push_back(x[i]);
      // A law with two expressions labelled Radius gives "Radius 1" and "Radius 2" before
      // translation of the label. The names supplied by the law are not used and are freed.
      n.push_back(SM_sprintf("%s %d", nat110(label), i + 1));
      SM_free(xn[i]);
    }
    SM_free(x);
    SM_free(xn);
  };
  law_exps(P::radius_lawAttId, "Radius");
  law_exps(P::length_lawAttId, "Length");
  law_exps(P::angle_lawAttId, "Angle");
  auto single = [&](const AttributeId& a, const char* label) {
    if (Vorn::EXP_expression* x = ExpAt(p, a)) {
      e.push_back(x);
      n.push_back(SM_string_copy(nat110(label)));
    }
  };
  // The gap is listed only for flanges of nonzero type.
  if (p->flange_type != 0) single(P::gap_expAttId, "Gap");
  single(P::distance_tol_expAttId, "Distance Tolerance");
  single(P::angle_tol_expAttId, "Angle Tolerance");
  if (e.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * e.size()));
  *names = static_cast<char**>(SM_alloc(sizeof(char*) * n.size()));
  for (size_t i = 0; i < e.size(); ++i) (*exps)[i] = e[i], (*names)[i] = n[i];
  *count = static_cast<int>(e.size());
  return 0;
}

// A missing base collector, or a missing parent on a flange of nonzero type, ends the check with
// 5. The later findings are only written as messages, and the result stays 0.
static int SFLANGE_check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  P* p = FlangeParmsOf(record);
  if (!p) return 0;
  auto message = [&](const char* text) { OM_check_message(control, text, static_cast<void*>(record)); };
  if (!p->base_collector) {
    message("SFLANGE record &%p No base face collector");
    return 5;
  }
  if (p->flange_type != 0 && !p->parent_frec) {
    message("SFLANGE record &%p No parent feature");
    return 5;
  }
  // Gives the law's type and its first two values. The arrays start at zero, so a value the law
  // does not supply reads as 0.
  auto ends = [](MODL_law* law, double values[2]) {
    int type = 0;
    Vorn::EXP_expression* x[8] = {};
    double v[8] = {};
    MODL_law_read_pm_type(law, &type, x, v);
    values[0] = v[0];
    values[1] = v[1];
    return type;
  };
  double v[2];
  if (MODL_law* law = LawAt(p, P::radius_lawAttId)) {
    // The call to ends has to come first in the condition because it fills v. Law types from 4 on
    // are not range checked; for the others, values of 5 and 0 bring the message because the
    // second is not above 1e-10.
    if (ends(law, v) < 4 && (v[0] <= 1e-10 || v[1] <= 1e-10))
      message("SFLANGE record &%p RADIUS values are out of range");
  } else if (p->algorithm_version >= 40) {
    message("SFLANGE record &%p does NOT have a RADIUS law");
  }
  if (MODL_law* law = LawAt(p, P::length_lawAttId)) {
    // With output_type 1 neither the length values nor the angle values are judged, though a
    // missing law is still reported.
    if (ends(law, v) < 4 && p->output_type != 1 && (v[0] <= 1e-10 || v[1] <= 1e-10))
      message("SFLANGE record &%p LENGTH values are out of range");
  } else {
    message("SFLANGE record &%p does NOT have a LENGTH law");
  }
  if (MODL_law* law = LawAt(p, P::angle_lawAttId)) {
    if (ends(law, v) < 4 && p->output_type != 1 && !SECSRF_is_valid_angle(v))
      message("SFLANGE record &%p does NOT have a valid ANGLE law");
  } else {
    message("SFLANGE record &%p does NOT have an ANGLE law");
  }
  // Only a flange of type 0 must have a first control curve of its own; the other types were held
  // to having a parent feature above.
  if (p->flange_type == 0 && !Control(p, 0)) message("SFLANGE record &%p does NOT have base curves");
  return 0;
}

// The static callbacks above are reached through this registration, so a new one has no effect
// until it is added here.
void SFLANGE_init_method(void) {
  const int c = P::ThisClassId;
  FMI_set_create_body(c, SFLANGE_create_body);
  FMI_set_apply_feature(c, SFLANGE_apply_feature);
  FMI_set_ask_name(c, SFLANGE_ask_name);
  FMI_set_ask_parents(c, SFLANGE_ask_parents);
  FMI_set_delete(c, SFLANGE_delete_parms);
  FMI_set_post_load(c, SFLANGE_post_load);
  FMI_set_ask_exps(c, SFLANGE_ask_exps);
  FMI_set_check(c, SFLANGE_check);
  FMI_set_process_delete_links(c, SFLANGE_process_delete_links);
  FMI_set_ui_parents(c, SFLANGE_ask_ui_parents);
  FMI_set_copy(c, SFLANGE_copy);
  FMI_set_fix_corruption(c, SFLANGE_fix_corruption);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_can_be_moved(c, false);
}

}  // extern "C"
