// Mirror curves: the apply callback, the feature methods, the output curves,
// the selection filter and the removal of the parameters.

#include <cstdio>
#include <cstring>

#include "curves/derived/mirror/mirror_crv_internal.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "docshape/redef.h"
#include "docshape/section.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "shapes/plane.h"
#include "shapes/plane_expressions.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/MIRROR_CRV_lookup_table.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIRROR_CRV_feature_parms;
using Vorn::MIRROR_CRV_lookup_table;
using mirror_crv::ParmsOf;


namespace {

// Connects the mirror curve feature to the feature framework. MIRROR_CRV_init_method registers the
// callbacks for the parameters' class; after that, apply type 1 runs the create path and type 2
// the edit path, which the update callback reuses. The other callbacks work on shared state,
// namely the section, the plane and the lookup table, to report parents, children and expressions,
// to copy the feature or to take it apart. Except in the copy callback, a record without these
// parameters is answered with 0.
int MirrorApply(FEATURE_RECORD* record, int type, int, int, Vorn::OM::Set*) {
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  int error = 0;
  if (type == 1) {
    FREC_set_type(record, "MIRROR_CURVE");
    MIRROR_CRV_create_mirror_crv_feature(p, record, &error);
  } else if (type == 2) {
    // The timestamp is tested before the edit starts, so a refused record keeps its entries and
    // output curves as they were.
    if (!MODL_REDEF_check_frec_timestamp(record)) return MIRROR_CRV_ERR_time_stamp;
    MIRROR_CRV_edit_feature(record, &error);
  }
  return error;
}

// The update: the edit path.
int MirrorCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  // The feature yields curves and no body, so the body is 0 in every mode, and modes other than 2
  // do no work.
  if (body) *body = 0;
  return mode == 2 ? MirrorApply(record, 2, 0, 0, nullptr) : 0;
}

int MirrorDelete(FEATURE_RECORD* record) {
  // Mode 1 also logs the output curves for deletion, where other modes only unlink them.
  MIRROR_CRV_remove_parms(1, record);
  return 0;
}

int MirrorProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* set) {
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  // Losing any one of the three inputs puts the record itself in the set; one hit is enough, hence
  // the break.
  for (tag_t t : {p->input, p->plane, p->m_planeOnTheFly})
    if (t && OM_is_member_of_set(set, t)) {
      OM_insert_into_set(set, record);
      break;
    }
  return 0;
}

int MirrorAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  OM_object_t* plane = p->plane ? TAG_ask_pointer_of_tag(p->plane) : nullptr;
  // One plane source is reported, in the order PlaneMatrix uses. A face reference also brings in
  // the feature it belongs to, while a plane object adds just its own tag.
  if (mirror_crv::IsA(plane, Vorn::FACE_REFERENCE::ThisClassId)) {
    OM_insert_into_tag_set(set, p->plane);
    if (FEATURE_RECORD* parent = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(plane)))
      OM_insert_into_set(set, parent);
  } else if (p->m_planeOnTheFly) {
    OM_insert_into_tag_set(set, p->m_planeOnTheFly);
  }
  return 0;
}

int MirrorAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("MIRROR_CURVE");
  return 0;
}

int MirrorCopy(FEATURE_RECORD*, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The copy can arrive without parameters, and the sub-object copy below needs an object to fill.
  if (!FREC_ask_parms_of_frec(copy)) {
    int error = 0;
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(MIRROR_CRV_feature_parms::ThisClassId)),
                          &copy, &error);
    if (error) return error;
  }
  if (const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure)) return code;
  MIRROR_CRV_feature_parms* p = ParmsOf(copy);
  // The copied feature must still have a plane it can mirror in: a face reference if plane is set,
  // otherwise a real plane object.
  if (!p || (!p->plane && !p->m_planeOnTheFly)) return MIRROR_CRV_ERR_bad_copy;
  if (p->plane && !mirror_crv::IsA(TAG_ask_pointer_of_tag(p->plane), Vorn::FACE_REFERENCE::ThisClassId))
    return MIRROR_CRV_ERR_bad_copy;
  if (!p->plane && !PLANE_is_plane(p->m_planeOnTheFly)) return MIRROR_CRV_ERR_bad_copy;
  // Link records name the feature by tag, so the copied table's outputs need links to the new
  // record.
  for (int i = 0; i < mirror_crv::EntryCount(p); ++i)
    if (const tag_t out = mirror_crv::Entry(p, i)->output_curve) es_dcurve_create_link_rec(out, copy->GetTag());
  return 0;
}

int MirrorAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  // A set passed in is added to; one is created only when the caller has none, and it is handed
  // back through the pointer.
  if (!*children) *children = OM_create_tag_set();
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  MIRROR_CRV_ask_developed_curves(record, &n, curves.out());
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(*children, curves[i]);
  return 0;
}

// The list grows in up to three steps: the section, then whatever the plane object exposes, then
// the plane reference. Each step appends to the array and count left by the one before.
int MirrorUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  if (p->input) {
    auto* e = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
    CMCP_init_cmcp_parent_select(e);
    CMCP_ask_triple_of_tag(p->input, e);
    e->tag = p->input;
    std::snprintf(e->label, sizeof e->label, "%s", "Section");
    e->selection[0] = 239, e->selection[1] = 5, e->selection[2] = 128;
    if (PART_ask_part_of_object(p->input) != PART_ask_part_of_object(record->GetTag())) e->partFlag = 3;
    e->collectorClass = SC_ask_sc_class(p->input);
    e->filter = MirrorCrvPointFilter;
    e->flag = 1;
    *parents = e;
    *count = 1;
  }
  if (p->m_planeOnTheFly && CMCP_IsValidSoToExposeInUi(p->m_planeOnTheFly))
    CMCP_ask_so_ui_parents(p->m_planeOnTheFly, record->GetTag(), false, "Plane", SO_IsSoInternal(p->m_planeOnTheFly),
                           -1, -1, parents, count);
  if (p->plane) {
    // The array may be null or already filled, hence the two allocation calls. With one parent
    // present, room for two is requested and the new element is index 1. Growing can move the
    // block, so *parents has to take the new address.
    auto* grown = static_cast<CMCP_parent_select_c*>(
        *parents ? SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c))
                 : SM_alloc(sizeof(CMCP_parent_select_c)));
    CMCP_parent_select_c* e = &grown[*count];
    CMCP_init_cmcp_parent_select(e);
    CMCP_ask_triple_of_tag(p->plane, e);
    e->tag = p->plane;
    std::snprintf(e->label, sizeof e->label, "%s", "Plane");
    *parents = grown;
    ++*count;
  }
  return 0;
}

int MirrorAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  // Only a plane object carries expressions to show; with a face reference the results stay null
  // and 0.
  if (p && p->m_planeOnTheFly && PLANE_is_plane(p->m_planeOnTheFly))
    PLANE_ask_ui_exp(p->m_planeOnTheFly, exps, names, count);
  return 0;
}

// Parts of version 45 and older: entries of points go.
int MirrorPartConvert(FEATURE_RECORD* record, int version) {
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p || version > 45) return 0;
  // Walking from the end keeps the indices still to be visited valid: removing entry 2 of 4 moves
  // entry 3 down, and that one has been seen already.
  for (int i = mirror_crv::EntryCount(p) - 1; i >= 0; --i) {
    MIRROR_CRV_lookup_table* entry = mirror_crv::Entry(p, i);
    if (RM_ask_entity_type(entry->input_curve) != RM_type_point) continue;
    // The entry leaves the table before it is deleted, so the table does not point to a deleted
    // object.
    OM_remove_elems(p, MIRROR_CRV_feature_parms::lookup_tableAttId, i, 1);
    OM_delete_object(entry);
  }
  return 0;
}

}  // namespace

extern "C" {

// The curves are counted first and then copied into an array of exactly that size, which the
// caller frees. Entries without output are left out, and with no outputs at all the array stays
// null.
int MIRROR_CRV_ask_developed_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  const char* type = record ? FREC_ask_type(record) : nullptr;
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p || !type || std::strcmp(type, "MIRROR_CURVE") != 0) return 0;
  const int n = mirror_crv::EntryCount(p);
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (mirror_crv::Entry(p, i)->output_curve) ++k;
  if (k == 0) return 0;
  auto* out = static_cast<tag_t*>(SM_alloc(k * sizeof(tag_t)));
  k = 0;
  for (int i = 0; i < n; ++i)
    if (const tag_t c = mirror_crv::Entry(p, i)->output_curve) out[k++] = c;
  *count = k;
  *curves = out;
  return 0;
}

bool MirrorCrvPointFilter(tag_t object) {
  if (!object) return false;
  // An occurrence is judged by its prototype, whose type and class are the ones tested below.
  if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
  const int type = RM_ask_entity_type(object);
  if (type == RM_type_point) return false;
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  if (mirror_crv::IsA(o, FEATURE_RECORD::ThisClassId)) {
    auto* record = static_cast<FEATURE_RECORD*>(o);
    // The holder owns the set; the plain pointer exists because the call takes the address of one.
    Vorn::TagSetHolder children(OM_create_tag_set());
    Vorn::OM::Set* set = children.get();
    FMI_invoke_ask_rm_children(record, &set);
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    OM_flatten_tag_set(set, &n, curves.out());
    // A feature is selectable as soon as one of its curves can be mirrored. Objects that are
    // neither points nor features are accepted without a look at their type.
    for (int i = 0; i < n; ++i)
      if (mirror_crv::IsMirrorable(curves[i])) return true;
    return false;
  }
  return true;
}

int MIRROR_CRV_remove_parms(int mode, FEATURE_RECORD* record) {
  MIRROR_CRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  if (p->m_planeOnTheFly && RM_ask_condemned_state(p->m_planeOnTheFly))
    UPDATE_log_entity_to_delete(p->m_planeOnTheFly);
  OM_object_t* plane = p->plane ? TAG_ask_pointer_of_tag(p->plane) : nullptr;
  // A plane that is neither a face nor an edge reference is handled as a body reference, which
  // keeps a list of the records using it.
  if (plane && !mirror_crv::IsA(plane, Vorn::FACE_REFERENCE::ThisClassId) && !mirror_crv::IsA(plane, Vorn::EDGE_REFERENCE::ThisClassId))
    BREF_remove_usedby_frec_of_bref(plane, record);
  // The section is logged for deletion in every mode; mode decides only about the output curves.
  if (p->input) UPDATE_log_entity_to_delete(p->input);
  // Entry 0 is taken each time because the rest move down after a removal, and the loop ends when
  // the table is empty.
  while (mirror_crv::EntryCount(p) > 0) {
    MIRROR_CRV_lookup_table* entry = mirror_crv::Entry(p, 0);
    mirror_crv::ReleaseOutput(entry->output_curve, mode == 1);
    OM_remove_elems(p, MIRROR_CRV_feature_parms::lookup_tableAttId, 0, 1);
    OM_delete_object(entry);
  }
  return 0;
}

// Callbacks and flags are both registered under the class id of the parameters, so this has to run
// before such a feature is applied.
int MIRROR_CRV_init_method(void) {
  const int c = MIRROR_CRV_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, MirrorApply);
  FMI_set_create_body(c, MirrorCreateBody);
  FMI_set_delete(c, MirrorDelete);
  FMI_set_process_delete_links(c, MirrorProcessDeleteLinks);
  FMI_set_ask_parents(c, MirrorAskParents);
  FMI_set_ask_name(c, MirrorAskName);
  FMI_set_copy(c, MirrorCopy);
  FMI_set_ask_rm_children(c, MirrorAskRmChildren);
  FMI_set_ui_parents(c, MirrorUiParents);
  FMI_set_ask_exps(c, MirrorAskExps);
  FMI_set_part_convert(c, MirrorPartConvert);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  // Apply is also called for a suppressed feature; the edit path then returns before it touches
  // any entry or output.
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  return 0;
}

}  // extern "C"
