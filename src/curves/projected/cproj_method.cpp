// The feature methods of the projected curve family: the apply that runs
// the update, highlight, delete, parents, children, expressions, moved
// directions, references no longer needed, post-load, deleted links, the
// object check, part conversion, copy, labelling entities, faces from a
// collector, the edit dialog's parents and the corruption fix-up.

#include <cstdio>
#include <cstring>
#include <vector>

#include "curves/projected/cproj_convert.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden_internal.h"
#include "curves/projected/cproj_internal.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/dcurve_highlight.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "docutil/crv_copy.h"
#include "document/part.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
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
#include "vorn/CPROJ_table_entry.h"
#include "vorn/CPROJ_vector_feature_parms.h"

using cproj_kit::As;
using cproj_kit::AsTag;
using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kMethodSource = "cproj_method";
constexpr int kExtraLinksVersionBit = 0x800;  // record version: outputs may carry extra links

// Only kind 1 does any work; other kinds return 0. The type is set from the feature name before
// the projection is made, and the code returned is that of the projection. The work runs inside
// the error firewall, whose result is passed on.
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
  // Mode 1 returns at once with body already 0. Any other mode runs CprojApply with kind 1, the
  // one kind that projects.
  return mode == 1 ? 0 : CprojApply(record, 1, 0, 0, nullptr);
}

int CprojHighlight(FEATURE_RECORD* record, bool on) { return CPROJ_highlight_feature(record, on); }

int CprojDelete(FEATURE_RECORD* record) {
  CPROJ_remove_parms_and_delete_output(record);
  return 0;
}

// Adds what one reference depends on. A face or edge reference goes in together with the features
// that own it, a feature goes in itself, and an entity is replaced by the feature that made it.
// The record is left out as owner or maker, so that the feature does not become its own parent
// that way.
void CprojAddParent(FEATURE_RECORD* record, tag_t reference, Vorn::OM::Set* set) {
  OM_object_t* o = reference ? TAG_ask_pointer_of_tag(reference) : nullptr;
  if (!o) return;
  if (auto* fref = As<Vorn::FACE_REFERENCE>(o)) {
    set->Insert(reference);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref))
      if (owner != record) set->Insert(owner);
  } else if (auto* eref = As<Vorn::EDGE_REFERENCE>(o)) {
    set->Insert(reference);
    // An edge reference can have two owners; either may be null and is then passed over.
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    EREF_ask_frecs_of_eref(eref, &first, &second);
    for (FEATURE_RECORD* owner : {first, second})
      if (owner && owner != record) set->Insert(owner);
  } else if (As<FEATURE_RECORD>(o)) {
    set->Insert(reference);
  } else if (RM_is_entity(reference)) {
    FEATURE_RECORD* maker = MODL_ask_feature_of_rm_entity(reference);
    // An entity with no maker, or made by this very feature, goes in itself.
    if (maker && maker != record) set->Insert(maker);
    else set->Insert(reference);
  }
}

// Goes through the references of the feature one by one; the set takes care of a parent reached
// twice.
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
  // The caller may pass in a set to be added to; a new one is made only when the pointer is null.
  // Zero tags are left out below.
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
  // The two vectors grow together, so that names[i] belongs to exps[i]. An angle expression comes
  // first, followed by the expressions of each plane target in target order: an angle and a plane
  // with two expressions give a count of 3.
  std::vector<Vorn::EXP_expression*> all;
  std::vector<char*> labels;
  if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p)) {
    all.push_back(q->ask_angle_exp());
    char* label = static_cast<char*>(SM_alloc(1024));
    // strncpy fills the rest of the 1024 bytes with zeros, so the label is terminated.
    std::strncpy(label, "Angle to Vector", 1024);
    labels.push_back(label);
  }
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    if (!cproj_kit::IsPlane(t)) continue;
    // These hold the arrays of one plane only. The expression pointers and label strings in them
    // are passed on to the caller as they are, not duplicated.
    Vorn::PoolArray<Vorn::EXP_expression*> plane_exps;
    Vorn::PoolArray<char*> plane_names;
    int k = 0;
    PLANE_ask_ui_exp(t, plane_exps.out(), plane_names.out(), &k);
    for (int i = 0; i < k; ++i) {
      all.push_back(plane_exps[i]);
      labels.push_back(plane_names[i]);
    }
  }
  // With nothing to report the count stays 0 and both arrays stay null.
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
  // When the direction object gives a direction, that value is stored as it is and the motion is
  // not applied on top of it.
  if (direction && DIRR_ask_direction(direction, v) == 0) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(p, stored, i, v[i]);
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] = OM_ask_real_elem(p, stored, i);
  double turned[3], unit[3], length = 0.0;
  motion.apply_vector(v, turned);
  // A turned vector that cannot be brought to unit length leaves the stored direction as it was.
  // Otherwise the unit vector is stored, so a length changed by the motion does not get into the
  // parameters.
  if (VEC3_unitize(turned, 1e-10, &length, unit) != 0) return;
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, stored, i, unit[i]);
}

// Only parameter classes with stored directions have anything to do here: one for the vector and
// angle kinds, two for the arc length kind. Other kinds, missing parameters and a null matrix
// return 0 with nothing changed.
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
  // The kept list is the old one with elements left out, so equal sizes mean nothing was dropped
  // and the array need not be written.
  if (kept.size() == all.size()) return;
  OM_set_array_length(p, attribute, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_tag_elem(p, attribute, static_cast<int>(i), kept[i]);
}

// A single reference in the set becomes 0, while the input curves and targets in it leave their
// arrays and the arrays get shorter. Zero elements of both arrays go at the same time.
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
  // The class is looked up by name, and a result of 0 means that no target is treated as one.
  const int bref = OM_ask_class_id_of_name("Vorn::BREF");
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    // Registers this feature with each such target as one of its users. Other targets and tags
    // without an object are passed over.
    if (o && bref && OM_is_subclass(OM_ask_object_class(o), bref)) BREF_add_usedby_frec_to_bref(o, record);
  }
  return 0;
}

// Whether the entity, or the feature that made it, is among the deleted.
bool CprojGoneWith(tag_t t, const Vorn::OM::Set* deleted) {
  if (!t) return false;
  if (deleted->IsMember(t)) return true;
  FEATURE_RECORD* maker = RM_is_entity(t) ? MODL_ask_feature_of_rm_entity(t) : nullptr;
  return maker && deleted->IsMember(maker);
}

// The set is both input and output: the record is inserted into it when the feature cannot go on
// without what is deleted. Without repair the call mostly decides this; with repair it also takes
// the deleted objects out of the parameters and the label table. A record already in the set is
// left as it is.
int CprojProcessDeleteLinks(FEATURE_RECORD* record, bool repair, Vorn::OM::Set* deleted) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  bool goes = false;
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p)) goes = CprojGoneWith(q->proj_pnt, deleted);
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) goes = goes || CprojGoneWith(q->proj_pnt, deleted);
  if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p)) goes = goes || CprojGoneWith(q->proj_line, deleted);
  // With a section, the feature goes when the section or its projection point or line goes. The
  // method returns here, so the curve and target arrays below matter only to features without a
  // section.
  if (p->section) {
    if (deleted->IsMember(p->section)) deleted->Insert(record);
    else if (goes) deleted->Insert(record);
    return 0;
  }
  // Zeros go first, in both modes, so that the length tested below counts real curves only.
  CprojDropTags(p, CPROJ_feature_parms::curvesAttId, nullptr, true);
  std::vector<tag_t> curves = cproj_kit::Tags(p, CPROJ_feature_parms::curvesAttId);
  for (tag_t t : curves) {
    if (!CprojGoneWith(t, deleted)) continue;
    // Without repair one lost curve is enough for the feature to go, and the search can stop. With
    // repair the loss is left to the array: of three curves with one in the set, two remain and
    // the feature can stay.
    if (!repair) {
      goes = true;
      break;
    }
  }
  if (repair) CprojDropTags(p, CPROJ_feature_parms::curvesAttId, deleted);
  // A hidden feature may have no input curves; any other kind goes when none is left.
  if (!cproj_kit::IsHidden(p) && OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId) == 0) goes = true;
  if (p->face_collector && deleted->IsMember(p->face_collector)) {
    goes = true;
    // The reference is cleared only on repair; the feature goes in either case.
    if (repair) OM_set_tag(p, CPROJ_feature_parms::face_collectorAttId, 0);
  }
  // One deleted target is enough for the feature to go, with or without repair.
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId))
    if (t && deleted->IsMember(t)) goes = true;
  if (goes) deleted->Insert(record);
  if (!repair) return 0;
  // Runs after the record may have joined the set, so the label table works with the final set.
  if (Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p)) {
    table->ProcessDeleteLinks(deleted);
    table->cleanup_tracking_data();
  }
  CprojDropTags(p, CPROJ_feature_parms::facesAttId, deleted, false);
  return 0;
}

// Returns 0 when every target is of an accepted class, else 5. Accepted are face references,
// planes, datum planes and objects of the class looked up by name. Each other target gets its own
// message, so the loop does not stop at the first.
int CprojCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return 0;
  int severity = 0;
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    // A zero tag, or one without an object, is not reported.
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

// An output with more than one developed-curve link keeps its first.
void CprojKeepOneLink(tag_t curve) {
  // With no link or one link there is nothing to do. Otherwise the links are deleted together and
  // the first one is made again, so its feature has to be read before the deletion.
  if (!curve || !RM_is_entity(curve) || es_dcurve_ask_num_links(curve) <= 1) return;
  FEATURE_RECORD* first = es_dcurve_ask_link_rec(curve, 0);
  es_dcurve_delete_link_rec(curve);
  if (first) es_dcurve_create_link_rec(curve, CM_ask_eid_of_object(first));
}

// The lookup entries of an older part become the curve track label table:
// one target per output, labelled by its position, input curve and target.
void CprojEntriesToLabels(FEATURE_RECORD* record, CPROJ_feature_parms* p) {
  const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  // Without entries an existing label table is left in place.
  if (entries.empty()) return;
  auto* table = static_cast<Vorn::TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
  // The old table is taken off the parameters before it is deleted, so that they do not refer to a
  // deleted object.
  if (OM_object_t* old = p->get_curve_track_label_table()) {
    p->set_curve_track_label_table(nullptr);
    OM_delete_object(old);
  }
  p->set_curve_track_label_table(table);
  for (Vorn::CPROJ_lookup_table* e : entries) {
    const std::vector<tag_t> outputs = cproj_kit::Outputs(e);
    for (size_t j = 0; j < outputs.size(); ++j) {
      if (!outputs[j]) continue;
      auto* origination = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
      // The index is the position in the entry, and skipped zeros still count: outputs a, 0, b get
      // the indices 0 and 2.
      origination->SetIndex(static_cast<int>(j));
      // The sources are made from the entry's own attributes, so the entries have to exist until
      // all targets are built.
      origination->AddSource(Vorn::TRACK_tag_source_entityFactory::object(e, Vorn::CPROJ_lookup_table::input_curveAttId));
      origination->AddSource(Vorn::TRACK_tag_source_entityFactory::object(e, Vorn::CPROJ_lookup_table::input_faceAttId));
      table->Append(Vorn::TRACK_curve_target_entityFactory::object(outputs[j], origination));
    }
  }
  // The table is emptied before its entries are deleted. They are deleted directly and not through
  // CPROJ_remove_lookup_entry, which may delete the output curves that the label table now names.
  OM_set_array_length(p, CPROJ_feature_parms::lookup_tableAttId, 0);
  for (Vorn::CPROJ_lookup_table* e : entries) OM_delete_object(e);
  (void)record;
}

// Targets without an output go; a table left empty goes with them.
void CprojDropEmptyTargets(CPROJ_feature_parms* p) {
  Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p);
  if (!table) return;
  // Goes from the back, so that a removal does not shift the targets still to be tested.
  for (int i = table->Count() - 1; i >= 0; --i)
    if (!table->Target(i) || !table->Target(i)->OutputTag()) table->RemoveTarget(i);
  if (table->Count() > 0) return;
  // The table is taken off the parameters before it is deleted.
  p->set_curve_track_label_table(nullptr);
  OM_delete_object(table);
}

// --- part conversion, copy, labelling, collectors, edit-dialog parents,
// corruption fix-up ------------------------------------------------------------

// A target that is a datum feature becomes the face reference of its datum plane.
tag_t CprojDatumFref(tag_t target) {
  auto* feature = cproj_kit::AsTag<FEATURE_RECORD>(target);
  // Gives 0 for anything that is not a feature whose body is a datum plane. Callers take 0 as a
  // sign to keep the tag they have.
  if (!feature || !feature->body_eid || !DPLANE_is_dplane(feature->body_eid)) return 0;
  Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(feature->body_eid);
  return fref ? fref->GetTag() : 0;
}

// The old node list of table entries becomes lookup entries.
void CprojConvertOldTable(FEATURE_RECORD* record, CPROJ_feature_parms* p, int version) {
  auto* list = Vorn::OM::AskPointerAs<Vorn::CM_LIST>(p, CPROJ_feature_parms::look_upAttId);
  if (!list || CM_LIST_ask_count(list) == 0) return;
  std::vector<Vorn::CPROJ_table_entry*> old;
  // The entries are collected first, so the loop that empties them does not depend on the list.
  // Nodes holding objects of another class are left out.
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
    if (auto* e = As<Vorn::CPROJ_table_entry>(CM_LIST_ask_cm_node_object(n))) old.push_back(e);
  for (Vorn::CPROJ_table_entry* e : old) {
    tag_t face = e->input_face;
    // Up to version 37 a target may be the datum feature itself and is stored as its face
    // reference; from 38 on the tag is taken as it stands.
    if (version <= 37)
      if (const tag_t fref = CprojDatumFref(face)) face = fref;
    const std::vector<tag_t> outputs = cproj_kit::Tags(e, Vorn::CPROJ_table_entry::output_curvesAttId);
    int code = 0;
    CPROJ_create_lookup_entry(record, p, e->input_curve, face, outputs, nullptr, &code);
    // The output curves now belong to the new lookup entry. The old entry lets go of its tags
    // before the list is deleted.
    OM_set_tag(e, Vorn::CPROJ_table_entry::input_curveAttId, 0);
    OM_set_tag(e, Vorn::CPROJ_table_entry::input_faceAttId, 0);
    OM_set_array_length(e, Vorn::CPROJ_table_entry::output_curvesAttId, 0);
  }
  // The parameters let go of the list before it is deleted.
  OM_set_pointer(p, CPROJ_feature_parms::look_upAttId, nullptr);
  CM_delete_node_list(list);
}

// Brings the parameters of an older part up to date in steps whose order matters: the node list
// becomes lookup entries first, and only then can these become the label table. A visible feature
// of version 30 goes through both; one of version 40 normally needs only the second.
int CprojPartConvert(FEATURE_RECORD* record, int version) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return 0;
  CprojConvertOldTable(record, p, version);
  if (version < 32) CPROJ_convert_v120_instances(record);
  if (version <= 37) {
    // The same exchange as for the table entries, so that the target array and the entries name
    // the same face reference.
    const std::vector<tag_t> faces = cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId);
    for (size_t i = 0; i < faces.size(); ++i)
      if (const tag_t fref = CprojDatumFref(faces[i]))
        OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, static_cast<int>(i), fref);
  }
  // Hidden features keep their lookup entries, which are cleaned up further down.
  if (version <= 43 && !cproj_kit::IsHidden(p)) CprojEntriesToLabels(record, p);
  CprojDropEmptyTargets(p);
  // Only version 44 with the extra links bit in the record version needs this. Features with
  // neither a label table nor the bit are passed over.
  if (version == 44 && (FREC_ask_frec_version(record) & kExtraLinksVersionBit))
    if (Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p))
      for (Vorn::TRACK_target_entity* t : table->Targets()) CprojKeepOneLink(t->OutputTag());
  if (cproj_kit::IsHidden(p)) {
    const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
    // The vector was filled before the loop, so entries can leave the table while it runs.
    for (size_t i = entries.size(); i-- > 0;) {
      const std::vector<tag_t> outputs = cproj_kit::Outputs(entries[i]);
      std::vector<tag_t> kept;
      for (tag_t t : outputs)
        if (t) kept.push_back(t);
      // No zero was found. An entry whose list was empty from the start also ends up here and
      // stays.
      if (kept.size() == outputs.size()) continue;
      if (kept.empty()) {
        // Every output was zero, so no curve is left to delete and the whole entry can go.
        CPROJ_remove_lookup_entry(record, entries[i]->input_curve, entries[i]->input_face);
        continue;
      }
      OM_set_array_length(entries[i], Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(kept.size()));
      for (size_t k = 0; k < kept.size(); ++k)
        OM_set_tag_elem(entries[i], Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(k), kept[k]);
    }
  }
  return 0;
}

// Outputs the copy holds that are the source's own leave the copy's entries
// (an entry left empty goes): the copy makes its own at its first update.
void CprojDropSharedOutputs(FEATURE_RECORD* source, CPROJ_feature_parms* c) {
  int n = 0;
  Vorn::PoolArray<tag_t> theirs;
  CPROJ_ask_all_output_curves(source, &n, theirs.out());
  const std::vector<tag_t> shared(theirs.get(), theirs.get() + n);
  const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(c);
  std::vector<OM_object_t*> kept_entries;
  for (Vorn::CPROJ_lookup_table* e : entries) {
    std::vector<tag_t> kept;
    for (tag_t t : cproj_kit::Outputs(e)) {
      bool theirs_too = false;
      for (tag_t s : shared) theirs_too = theirs_too || s == t;
      if (t && !theirs_too) kept.push_back(t);
    }
    OM_set_array_length(e, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(kept.size()));
    for (size_t k = 0; k < kept.size(); ++k)
      OM_set_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(k), kept[k]);
    if (kept.empty()) {
      // The entry is deleted directly, because the removal functions of the lookup table may
      // delete the curves it named, and those are the source's.
      OM_delete_object(e);
    } else {
      kept_entries.push_back(e);
    }
  }
  // The table still points at the deleted entries until it is written again with those that were
  // kept.
  OM_set_array_length(c, CPROJ_feature_parms::lookup_tableAttId, static_cast<int>(kept_entries.size()));
  for (size_t i = 0; i < kept_entries.size(); ++i)
    OM_set_pointer_elem(c, CPROJ_feature_parms::lookup_tableAttId, static_cast<int>(i), kept_entries[i]);
}

// Copies the feature in a fixed order: complete the tag map, copy the section, copy the
// parameters, part the copy from the source's outputs and labels, then test that the needed
// reference came along. A missing argument or parameter object returns the paste error.
int CprojCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p || !closure || !copy) return FEATBASE_ERR_paste_failed;
  Vorn::OM_tag_map* map = closure->TagMap();
  // A datum feature among the targets maps to the feature of its copied face reference.
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId)) {
    // A target that is not a datum feature gives 0 here and adds nothing to the map.
    const tag_t fref = CprojDatumFref(t);
    const tag_t copied = fref ? OM_lookup_in_tag_map(map, fref) : 0;
    auto* copied_fref = copied ? cproj_kit::AsTag<Vorn::FACE_REFERENCE>(copied) : nullptr;
    if (FEATURE_RECORD* owner = copied_fref ? FREF_ask_frec_of_fref(copied_fref) : nullptr)
      if (!OM_lookup_in_tag_map(map, t)) OM_insert_into_tag_map(map, t, owner->GetTag());
  }
  // The section goes with the copy; the parameters as the curve features' base copies them.
  if (p->section) {
    tag_t section = 0;
    if (const int code = CMCP_copy_object(closure, p->section, &section))
      ERROR_raise(kMethodSource, __LINE__, code, "Cannot copy section %d of curve projection feature &%p\n",
                  static_cast<int>(p->section), static_cast<void*>(p));
  }
  if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, closure, copy))
    ERROR_raise(kMethodSource, __LINE__, code, "Cannot copy curve projection feature &%p\n", static_cast<void*>(p));
  CPROJ_feature_parms* c = cproj_kit::ParmsOf(copy);
  if (!c) return FEATBASE_ERR_paste_failed;
  // Before anything can refuse the copy: its removal must not reach the source's outputs.
  CprojDropSharedOutputs(record, c);
  // The copy starts without labels. Its table is deleted only when it is a separate object, since
  // the pointer may be the one the source still uses.
  if (OM_object_t* labels = c->get_curve_track_label_table()) {
    c->set_curve_track_label_table(nullptr);
    if (labels != p->get_curve_track_label_table()) OM_delete_object(labels);
  }
  // The projection point or line has to have a copy in the map, else the paste is refused. Kinds
  // without such a reference leave needed at 0 and pass.
  tag_t needed = 0;
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p)) needed = q->proj_pnt;
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) needed = q->proj_pnt;
  if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p)) needed = q->proj_line;
  if (needed && !OM_lookup_in_tag_map(map, needed)) return FEATBASE_ERR_paste_failed;
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(copy, &n, outputs.out());
  // Only outputs that are the copy's own are left at this point, and they are linked to the copy's
  // record.
  for (int i = 0; i < n; ++i)
    if (outputs[i]) es_dcurve_create_link_rec(outputs[i], CM_ask_eid_of_object(copy));
  return 0;
}

// Each output once, with a new set of the input curve and target it came from.
int CprojAskLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  std::vector<tag_t> out;
  std::vector<Vorn::OM::Set*> made;
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  // Adds one output and its set in step, so that both vectors keep the same index. A zero source
  // is left out of the set.
  auto add = [&](tag_t curve, tag_t a, tag_t b) {
    Vorn::OM::Set* set = OM_create_tag_set();
    if (a) OM_insert_into_tag_set(set, a);
    if (b) OM_insert_into_tag_set(set, b);
    out.push_back(curve);
    made.push_back(set);
  };
  // Outputs can come from three places: the old node list, the label table and the lookup entries.
  // Those the feature has are read in this order.
  if (auto* list = p ? Vorn::OM::AskPointerAs<Vorn::CM_LIST>(p, CPROJ_feature_parms::look_upAttId) : nullptr)
    for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
      if (auto* e = As<Vorn::CPROJ_table_entry>(CM_LIST_ask_cm_node_object(n)))
        for (tag_t curve : cproj_kit::Tags(e, Vorn::CPROJ_table_entry::output_curvesAttId))
          add(curve, e->input_face, e->input_curve);
  if (Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p))
    for (Vorn::TRACK_target_entity* t : table->Targets()) {
      // The two temporary sets receive the inputs of one target and are merged below. The merged
      // set has no holder, because it is handed to the caller.
      Vorn::ObjectHolder<Vorn::OM::Set> objects(OM_create_tag_set()), others(OM_create_tag_set());
      CPROJ_ask_input_objects_of_target(t, objects.get(), others.get());
      Vorn::OM::Set* set = OM_create_tag_set();
      for (Vorn::OM::Set* from : {objects.get(), others.get()}) {
        int k = 0;
        Vorn::PoolArray<tag_t> tags;
        OM_flatten_tag_set(from, &k, tags.out());
        for (int i = 0; i < k; ++i) OM_insert_into_tag_set(set, tags[i]);
      }
      out.push_back(t->OutputTag());
      made.push_back(set);
    }
  std::vector<tag_t> seen;
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(p))
    for (tag_t curve : cproj_kit::Outputs(e)) {
      // A zero curve counts as already seen and is skipped. Repeats are looked for among the
      // lookup entries' outputs.
      bool again = !curve;
      for (tag_t s : seen) again = again || s == curve;
      if (again) continue;
      seen.push_back(curve);
      add(curve, e->input_curve, e->input_face);
    }
  // Appended to what the caller holds.
  const int had = *count > 0 && *entities ? *count : 0;
  const int total = had + static_cast<int>(out.size());
  *entities = static_cast<unsigned int*>(SM_realloc(had ? *entities : nullptr, total * sizeof(unsigned int)));
  if (sets) *sets = static_cast<Vorn::OM::Set**>(SM_realloc(had ? *sets : nullptr, total * sizeof(Vorn::OM::Set*)));
  for (size_t i = 0; i < out.size(); ++i) {
    (*entities)[had + i] = out[i];
    // A caller that does not want the sets passes null, and each set made for it is deleted here.
    if (sets) (*sets)[had + i] = made[i];
    else OM_delete_object(made[i]);
  }
  *count = total;
  return 0;
}

// The faces a face collector gives, followed by the plane targets the
// feature held.
int CprojPopulateFromCollectors(FEATURE_RECORD* record, Vorn::SC_collector*, Vorn::OM::AttributeId attribute,
                                Vorn::OM::Object*, int count, unsigned int* tags, int, unsigned int*) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  // The planes have to be read before the target array is overwritten, because the collector does
  // not supply them.
  std::vector<tag_t> planes;
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId))
    if (cproj_kit::IsPlane(t)) planes.push_back(t);
  // A call for another attribute, or one that would leave the feature without targets, is an
  // internal error.
  if (!p || attribute != CPROJ_feature_parms::face_collectorAttId || (count <= 0 && planes.empty()))
    ERROR_internal(kMethodSource, __LINE__,
                   "Unknown OM attribute or lack of objects in CPROJ_populate_from_collectors()");
  std::vector<tag_t> faces;
  // A collector giving f1, f2 on a feature that held f0 and the plane P leaves the targets f1, f2,
  // P.
  for (int i = 0; i < count && tags; ++i) faces.push_back(tags[i]);
  for (tag_t t : planes) faces.push_back(t);
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, static_cast<int>(i), faces[i]);
  return 0;
}

// Label-table sources that name an unloaded stub or an occurrence outside
// the feature's part are replaced (the source and the input curve equal to
// it); an output with more than one developed-curve link keeps its first.
int CprojFixCorruption(FEATURE_RECORD* record) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p);
  if (table) {
    // The part of the feature decides below whether a prototype can stand in for its occurrence.
    const tag_t part = PART_ask_part_of_object(record->GetTag());
    for (Vorn::TRACK_target_entity* t : table->Targets()) {
      const tag_t o = t->OutputTag();
      for (int k = 0; k < t->OriginationCount(); ++k)
        for (Vorn::TRACK_source_entity* s : t->Origination(k)->Sources()) {
          // Only sources that hold a tag can be replaced, and the cast below relies on this test.
          if (!OM_is_subclass(OM_ask_object_class(s), Vorn::TRACK_tag_source_entityClassId)) continue;
          auto* source = static_cast<Vorn::TRACK_tag_source_entity*>(s);
          const tag_t e = source->Source();
          OM_object_t* object = e ? TAG_ask_pointer_of_tag(e) : nullptr;
          tag_t replacement = 0;
          if (object && OM_is_stub(object)) {
            // An unloaded source cannot be read, so a copy of the output curve takes its place.
            // Without an output there is no replacement.
            replacement = o ? CRV_create_copy_in_work_part(o, true) : 0;
          } else if (e && OCC_is_occurrence(e)) {
            const tag_t prototype = OCC_ask_prototype_of_occ(e);
            // The prototype is preferred when it lies in the feature's own part; otherwise a copy
            // of the output is used as for a stub.
            replacement = prototype && PART_ask_part_of_object(prototype) == part
                              ? prototype
                              : (o ? CRV_create_copy_in_work_part(o, true) : 0);
          }
          // The source is sound or nothing can replace it, so it keeps its tag.
          if (!replacement) continue;
          source->SetSource(replacement);
          // The input curve array has to name the same object as the label source. It is read
          // afresh for each source, as an earlier replacement may have changed it, and only the
          // first match is exchanged.
          const std::vector<tag_t> curves = cproj_kit::Tags(p, CPROJ_feature_parms::curvesAttId);
          for (size_t i = 0; i < curves.size(); ++i)
            if (curves[i] == e) {
              OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(i), replacement);
              break;
            }
        }
      CprojKeepOneLink(o);
    }
  }
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(record, &n, outputs.out());
  // Outputs held in lookup entries get the same treatment as those of the label table.
  for (int i = 0; i < n; ++i) CprojKeepOneLink(outputs[i]);
  return 0;
}

// One plain entry of the edit dialog's parents.
CMCP_parent_select_c* CprojAddUiParent(CMCP_parent_select_c** parents, int* count, tag_t object, const char* label,
                                       FEATURE_RECORD* record) {
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
  // The array was just enlarged and may have moved, so the pointer returned holds only until the
  // next entry is added. Callers fill in their extra fields before that.
  CMCP_parent_select_c* entry = *parents + *count;
  // The new memory has no defined content until this call.
  CMCP_init_cmcp_parent_select(entry);
  entry->tag = object;
  // A label longer than the field is cut off and still terminated.
  std::snprintf(entry->label, sizeof entry->label, "%s", label);
  CMCP_ask_triple_of_tag(object, entry);
  OM_object_t* o = TAG_ask_pointer_of_tag_checked(object);
  // Marks an object that belongs to another part than the feature.
  if (o && CM_ask_cm_part_of_object(o) != CM_ask_cm_part_of_object(record)) entry->partFlag = 3;
  ++*count;
  return entry;
}

// A smart object's own parents when it may be shown, else a plain entry
// (unless only shown ones count).
void CprojAddSoParent(FEATURE_RECORD* record, tag_t so, const char* label, const char* plain_label,
                      CMCP_parent_select_c** parents, int* count) {
  // A zero reference adds nothing, so callers can pass optional ones untested.
  if (!so) return;
  if (CMCP_IsValidSoToExposeInUi(so))
    CMCP_ask_so_ui_parents(so, record->GetTag(), false, label, false, 0, 0, parents, count);
  else if (plain_label)
    CprojAddUiParent(parents, count, so, plain_label, record);
}

// The code CprojUiParents returns when the face collector leads to no target that could be listed.
constexpr int kNothingToOffer = 670405;

int CprojUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  // The caller's array and count are not touched in this case.
  if (!p || !parents || !count) return 0;
  std::vector<tag_t> planes;
  for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::facesAttId))
    if (cproj_kit::IsPlane(t)) planes.push_back(t);
  // The list below is only for features with a section that also have a face collector, a plane
  // target or hidden parameters. All others use the method of the base parameters.
  if (!p->section || !(p->face_collector || !planes.empty() || cproj_kit::IsHidden(p)))
    return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  *parents = nullptr;
  *count = 0;
  int code = 0;
  CMCP_parent_select_c* section = CprojAddUiParent(parents, count, p->section, "Section", record);
  // These fields are set before another entry is added, since that may move the array.
  section->selection[0] = 255;
  section->selection[1] = 13;
  section->selection[2] = 128;
  section->collectorClass = SC_ask_sc_class(p->section);
  section->flag = 1;
  if (p->face_collector) {
    const int kind = SC_ask_sc_class(p->face_collector);
    // The kind is exactly 2 or 4 here, so just one of the two blocks runs: kind 2 lists each input
    // of the collector, kind 4 the collector as a single entry.
    if (kind == 2 || kind == 4) {
      if (kind & 2) {
        int n = 0;
        Vorn::PoolArray<tag_t> inputs;
        SC_collector_ask_inputs(cproj_kit::AsTag<Vorn::SC_collector>(p->face_collector), &n, inputs.out());
        // An empty collector of kind 2 ends the whole list, even when plane targets exist.
        if (n == 0) code = kNothingToOffer;
        for (int i = 0; i < n && code == 0; ++i) CprojAddUiParent(parents, count, inputs[i], "Plane", record);
      }
      if (kind & 4) {
        CMCP_parent_select_c* face = CprojAddUiParent(parents, count, p->face_collector, "Face", record);
        face->selection[0] = 32831;
        face->selection[1] = 48;
        face->selection[2] = 4;
        face->collectorClass = kind;
      }
    } else if (planes.empty()) {
      code = kNothingToOffer;
    }
  }
  for (tag_t plane : planes) {
    if (code != 0) break;
    CprojAddSoParent(record, plane, "Plane", "Plane", parents, count);
  }
  // On failure the entries already made, the section among them, are freed, and the caller gets a
  // null array and a count of 0.
  if (code != 0) {
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
    return code;
  }
  // Without a plain label a direction is listed only when it may be shown in the dialog; otherwise
  // it is left out silently.
  if (auto* q = As<Vorn::CPROJ_vector_feature_parms>(p)) CprojAddSoParent(record, q->proj_vector, "Along Vector", nullptr, parents, count);
  if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p)) CprojAddSoParent(record, q->proj_vector, "Along Vector", nullptr, parents, count);
  if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) {
    CprojAddSoParent(record, q->proj_vector, "Along Vector", nullptr, parents, count);
    CprojAddSoParent(record, q->x_vector, "X Vector", nullptr, parents, count);
    // The point has a plain label, so it is listed in either case unless it is 0.
    CprojAddSoParent(record, q->proj_pnt, "Direction to Point", "Reference Point", parents, count);
  }
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p))
    CprojAddSoParent(record, q->proj_pnt, "Direction to Point", "Direction to Point", parents, count);
  if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p))
    if (q->proj_line) CprojAddUiParent(parents, count, q->proj_line, "Direction to Line", record);
  return 0;
}

}  // namespace

// Connects the functions above to the projected curve parameter class, then sets the properties of
// the feature type. It has to run before features of this class are used through the method
// interface.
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
  FMI_set_part_convert(c, CprojPartConvert);
  FMI_set_copy(c, CprojCopy);
  FMI_set_ask_labeling_entites(c, CprojAskLabelingEntities);
  FMI_set_populate_parms_from_sc(c, CprojPopulateFromCollectors);
  FMI_set_ui_parents(c, CprojUiParents);
  FMI_set_fix_corruption(c, CprojFixCorruption);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  // Hidden normal projections have their own class, and their create body replaces CprojCreateBody
  // for it.
  FMI_set_create_body(Vorn::CPROJ_hidden_normal_parms::ThisClassId, cproj_hidden_create_body);
  CPROJ__init_error_table();
  for (const char* flag : {"CPROJ_xml_VX_BODY_imprint_curves_normal", "CPROJ_xml_VX_BODY_imprint_curves_vector",
                           "CPROJ_xml_VX_FACE_imprint_cus_vec"}) {
    // Each flag is registered by name first and then set to 0.
    RDEBUG_register_token(flag);
    RDEBUG_set_flag(flag, 0);
  }
}

// Any non-zero value switches the highlight on. The result is 0 in every case.
int CPROJ_highlight_feature(FEATURE_RECORD* record, int on) {
  hilight_dcurve_feature(on != 0, record);
  return 0;
}
