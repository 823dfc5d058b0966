// The feature methods of the projected curve family: the apply that runs
// the update, highlight, delete, parents, children, expressions, moved
// directions, references no longer needed, post-load, deleted links and the
// object check.

#include <cstring>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/dcurve_highlight.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/plane_expressions.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_gap.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"

using cproj_kit::As;
using cproj_kit::AsTag;
using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kMethodSource = "cproj_method";

int CprojApply(FEATURE_RECORD* record, int kind, int, int, Vorn::OM::Set*) {
  if (kind != 1) return 0;
  return Vorn::Error::firewall(kMethodSource, __LINE__, [&] {
    Vorn::PoolArray<char> name;
    CPROJ_ask_feature_name(record, name.out());
    FREC_set_type(record, name.get());
    int code = 0;
    CPROJ_create_cproj_feature(cproj_kit::ParmsOf(record), record, &code);
    return code;
  });
}

// The update's call: the projection made again (creation applied already).
int CprojCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 1 ? 0 : CprojApply(record, 1, 0, 0, nullptr);
}

int CprojHighlight(FEATURE_RECORD* record, bool on) {
  hilight_dcurve_feature(on, record);
  return 0;
}

int CprojDelete(FEATURE_RECORD* record) {
  CPROJ_remove_parms_and_delete_output(record);
  return 0;
}

void CprojAddParent(FEATURE_RECORD* record, tag_t reference, Vorn::OM::Set* set) {
  OM_object_t* o = reference ? TAG_ask_pointer_of_tag(reference) : nullptr;
  if (!o) return;
  if (auto* fref = As<Vorn::FACE_REFERENCE>(o)) {
    set->Insert(reference);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref))
      if (owner != record) set->Insert(owner);
  } else if (auto* eref = As<Vorn::EDGE_REFERENCE>(o)) {
    set->Insert(reference);
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    EREF_ask_frecs_of_eref(eref, &first, &second);
    for (FEATURE_RECORD* owner : {first, second})
      if (owner && owner != record) set->Insert(owner);
  } else if (As<FEATURE_RECORD>(o)) {
    set->Insert(reference);
  } else if (RM_is_entity(reference)) {
    FEATURE_RECORD* maker = MODL_ask_feature_of_rm_entity(reference);
    if (maker && maker != record) set->Insert(maker);
    else set->Insert(reference);
  }
}

int CprojAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  if (!set) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> refs;
  CPROJ_ask_references(record, &n, refs.out());
  for (int i = 0; i < n; ++i) CprojAddParent(record, refs[i], set);
  return 0;
}

int CprojAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(record, &n, curves.out());
  if (!*children) *children = OM_create_tag_set();
  for (int i = 0; i < n; ++i)
    if (curves[i]) OM_insert_into_tag_set(*children, curves[i]);
  return 0;
}

int CprojAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = nullptr;
  *names = nullptr;
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> all;
  std::vector<char*> labels;
  if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p)) {
    all.push_back(q->ask_angle_exp());
    char* label = static_cast<char*>(SM_alloc(1024));
    std::strncpy(label, "Angle to Vector", 1024);
    labels.push_back(label);
  }
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    if (!cproj_kit::IsPlane(t)) continue;
    Vorn::PoolArray<Vorn::EXP_expression*> plane_exps;
    Vorn::PoolArray<char*> plane_names;
    int k = 0;
    PLANE_ask_ui_exp(t, plane_exps.out(), plane_names.out(), &k);
    for (int i = 0; i < k; ++i) {
      all.push_back(plane_exps[i]);
      labels.push_back(plane_names[i]);
    }
  }
  if (all.empty()) return 0;
  *count = static_cast<int>(all.size());
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(all.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(labels.size() * sizeof(char*)));
  for (size_t i = 0; i < all.size(); ++i) {
    (*exps)[i] = all[i];
    (*names)[i] = labels[i];
  }
  return 0;
}

// A stored direction follows its direction object, or turns with the motion.
void CprojMoveDirection(Vorn::OM::Object* p, tag_t direction, Vorn::OM::AttributeId stored,
                        const Vorn::Math::Placement& motion) {
  double v[3];
  if (direction && DIRR_ask_direction(direction, v) == 0) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(p, stored, i, v[i]);
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] = OM_ask_real_elem(p, stored, i);
  double turned[3], unit[3], length = 0.0;
  motion.apply_vector(v, turned);
  if (VEC3_unitize(turned, 1e-10, &length, unit) != 0) return;
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, stored, i, unit[i]);
}

int CprojTransformGeometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p || !matrix) return 0;
  const Vorn::Math::Placement motion = Vorn::Math::Placement::of(matrix);
  if (auto* q = As<Vorn::CPROJ_vector_feature_parms>(p))
    CprojMoveDirection(q, q->proj_vector, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, motion);
  if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p))
    CprojMoveDirection(q, q->proj_vector, Vorn::CPROJ_angvec_feature_parms::proj_vecAttId, motion);
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) {
    CprojMoveDirection(q, q->proj_vector, Vorn::CPROJ_arclen_feature_parms::proj_vecAttId, motion);
    CprojMoveDirection(q, q->x_vector, Vorn::CPROJ_arclen_feature_parms::xvecAttId, motion);
  }
  return 0;
}

// Elements of a tag array that are 0 or in the set go, the others keep their order.
void CprojDropTags(Vorn::OM::Object* p, Vorn::OM::AttributeId attribute, const Vorn::OM::Set* drop,
                   bool zeros_only = false) {
  std::vector<tag_t> kept;
  const std::vector<tag_t> all = cproj_kit::Tags(p, attribute);
  for (tag_t t : all)
    if (t && (zeros_only || !drop || !drop->IsMember(t))) kept.push_back(t);
  if (kept.size() == all.size()) return;
  OM_set_array_length(p, attribute, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_tag_elem(p, attribute, static_cast<int>(i), kept[i]);
}

int CprojRmUnusedRefs(FEATURE_RECORD* record, Vorn::OM::Set* refs) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p || !refs) return 0;
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p))
    if (refs->IsMember(q->proj_pnt)) OM_set_tag(q, Vorn::CPROJ_point_feature_parms::proj_pntAttId, 0);
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p))
    if (refs->IsMember(q->proj_pnt)) OM_set_tag(q, Vorn::CPROJ_arclen_feature_parms::proj_pntAttId, 0);
  if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p))
    if (refs->IsMember(q->proj_line)) OM_set_tag(q, Vorn::CPROJ_line_feature_parms::proj_lineAttId, 0);
  CprojDropTags(p, CPROJ_feature_parms::curvesAttId, refs);
  CprojDropTags(p, CPROJ_feature_parms::facesAttId, refs);
  return 0;
}

int CprojPostLoad(FEATURE_RECORD* record, int) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return 0;
  const int bref = OM_ask_class_id_of_name("Vorn::BREF");
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    if (o && bref && OM_is_subclass(OM_ask_object_class(o), bref)) BREF_add_usedby_frec_to_bref(o, record);
  }
  CPROJ_join_output_curves(record);
  return 0;
}

// Whether the entity, or the feature that made it, is among the deleted.
bool CprojGoneWith(tag_t t, const Vorn::OM::Set* deleted) {
  if (!t) return false;
  if (deleted->IsMember(t)) return true;
  FEATURE_RECORD* maker = RM_is_entity(t) ? MODL_ask_feature_of_rm_entity(t) : nullptr;
  return maker && deleted->IsMember(maker);
}

int CprojProcessDeleteLinks(FEATURE_RECORD* record, bool repair, Vorn::OM::Set* deleted) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  bool goes = false;
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p)) goes = CprojGoneWith(q->proj_pnt, deleted);
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) goes = goes || CprojGoneWith(q->proj_pnt, deleted);
  if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p)) goes = goes || CprojGoneWith(q->proj_line, deleted);
  if (p->section) {
    if (deleted->IsMember(p->section)) deleted->Insert(record);
    else if (goes) deleted->Insert(record);
    return 0;
  }
  CprojDropTags(p, CPROJ_feature_parms::curvesAttId, nullptr, true);
  std::vector<tag_t> curves = cproj_kit::Tags(p, CPROJ_feature_parms::curvesAttId);
  for (tag_t t : curves) {
    if (!CprojGoneWith(t, deleted)) continue;
    if (!repair) {
      goes = true;
      break;
    }
  }
  if (repair) CprojDropTags(p, CPROJ_feature_parms::curvesAttId, deleted);
  if (!cproj_kit::IsHidden(p) && OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId) == 0) goes = true;
  if (p->face_collector && deleted->IsMember(p->face_collector)) {
    goes = true;
    if (repair) OM_set_tag(p, CPROJ_feature_parms::face_collectorAttId, 0);
  }
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId))
    if (t && deleted->IsMember(t)) goes = true;
  if (goes) deleted->Insert(record);
  if (repair) CprojDropTags(p, CPROJ_feature_parms::facesAttId, deleted, false);
  return 0;
}

int CprojCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return 0;
  int severity = 0;
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    if (!o) continue;
    const int bref = OM_ask_class_id_of_name("Vorn::BREF");
    const bool good = As<Vorn::FACE_REFERENCE>(o) || cproj_kit::IsPlane(t) || DPLANE_is_dplane(t) ||
                      (bref && OM_is_subclass(OM_ask_object_class(o), bref));
    if (good) continue;
    OM_check_message_with_severity(
        control, p, CPROJ_feature_parms::facesAttId, 5,
        "Reference &%p in attribute \"%s\" of object &%p of class \"%s\" is of invalid class (%s)",
        static_cast<void*>(o), "faces", static_cast<void*>(p), OM_ask_class_name(OM_ask_object_class(p)),
        OM_ask_class_name(OM_ask_object_class(o)));
    severity = 5;
  }
  return severity;
}

}  // namespace

extern "C" void CPROJ_init_method(void) {
  const int c = CPROJ_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, CprojApply);
  FMI_set_create_body(c, CprojCreateBody);
  FMI_set_highlight(c, CprojHighlight);
  FMI_set_delete(c, CprojDelete);
  FMI_set_process_delete_links(c, CprojProcessDeleteLinks);
  FMI_set_ask_exps(c, CprojAskExps);
  FMI_set_ask_parents(c, CprojAskParents);
  FMI_set_ask_name(c, CPROJ_ask_feature_name);
  FMI_set_transform_geometry(c, CprojTransformGeometry);
  FMI_set_ask_rm_children(c, CprojAskChildren);
  FMI_set_rm_unused_refs(c, CprojRmUnusedRefs);
  FMI_set_post_load(c, CprojPostLoad);
  FMI_set_check(c, CprojCheck);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  CPROJ__init_error_table();
}
