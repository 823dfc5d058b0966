// Older projected curve features ("PROJ_DCURVE") rebuilt as projected curve
// features on part conversion, and the adaptation of projected curve
// features of parts older than version 32.

#include "curves/projected/cproj_convert.h"
#include "foundry/referenced.h"

#include <cstring>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "datums/datum_queries.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/CPROJ_lookup_table.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vorn/PROJ_DCURVE_PARMS.h"
#include "vorn/PROJ_DCURVE_TABLE_ENTRY.h"

using cproj_kit::As;
using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;
using Vorn::PROJ_DCURVE_PARMS;
using Vorn::PROJ_DCURVE_TABLE_ENTRY;

namespace {

// Curves the projected curve feature takes: line, arc, conic, spline.
bool IsPlainCurve(tag_t t) {
  // A zero tag, or one that names no object, is refused before its type is asked.
  if (!t || !RM_is_object(t)) return false;
  const int type = RM_ask_entity_type(t);
  return type == 3 || type == 5 || type == 6 || type == 9;
}

// Inputs kept by the conversion: the plain curves and types 134 and 205.
bool IsKeptInput(tag_t t) {
  if (IsPlainCurve(t)) return true;
  if (!t || !RM_is_object(t)) return false;
  const int type = RM_ask_entity_type(t);
  return type == 134 || type == 205;
}

// A target that is a datum feature becomes its datum plane's face reference.
tag_t TargetOf(tag_t target) {
  // Tags that are not datum features come back unchanged. A datum feature whose plane has no face
  // reference gives 0, which the conversion stores as an empty target.
  auto* feature = cproj_kit::AsTag<FEATURE_RECORD>(target);
  if (!feature || !DATUM_is_frec_a_datum(feature)) return target;
  Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(feature->body_eid);
  return fref ? fref->GetTag() : 0;
}

// The old lookup entries become lookup entries of the new parameters; the
// old entries and their list are deleted.
void MoveOldEntries(PROJ_DCURVE_PARMS* old, CPROJ_feature_parms* p) {
  auto* list = Vorn::OM::AskPointerAs<Vorn::CM_LIST>(old, PROJ_DCURVE_PARMS::look_upAttId);
  if (!list) return;
  // The entries are collected before anything is deleted, because both the copying and the later
  // deletions walk this vector rather than the list.
  std::vector<PROJ_DCURVE_TABLE_ENTRY*> entries;
  for (Vorn::CM_NODE* n = CM_LIST_ask_list_head(list); n; n = CM_LIST_ask_next_node(n))
    if (auto* e = As<PROJ_DCURVE_TABLE_ENTRY>(CM_LIST_ask_cm_node_object(n))) entries.push_back(e);
  // The list count is an upper bound, since entries with an unsuitable input are skipped below.
  // With three old entries of which one is skipped, the table is sized to 3, slots 0 and 1 are
  // filled, and the length is then cut to 2.
  OM_set_array_length(p, CPROJ_feature_parms::lookup_tableAttId, CM_LIST_ask_count(list));
  int stored = 0;
  for (PROJ_DCURVE_TABLE_ENTRY* e : entries) {
    if (!IsPlainCurve(e->input_curve)) continue;
    auto* entry = static_cast<Vorn::CPROJ_lookup_table*>(OM_create_object(Vorn::CPROJ_lookup_table::ThisClassId));
    OM_set_tag(entry, Vorn::CPROJ_lookup_table::input_curveAttId, e->input_curve);
    OM_set_tag(entry, Vorn::CPROJ_lookup_table::input_faceAttId, e->input_surface);
    const std::vector<tag_t> outputs = cproj_kit::Tags(e, PROJ_DCURVE_TABLE_ENTRY::output_curvesAttId);
    OM_set_array_length(entry, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(outputs.size()));
    for (size_t k = 0; k < outputs.size(); ++k)
      OM_set_tag_elem(entry, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(k), outputs[k]);
    OM_set_pointer_elem(p, CPROJ_feature_parms::lookup_tableAttId, stored++, entry);
  }
  OM_set_array_length(p, CPROJ_feature_parms::lookup_tableAttId, stored);
  // The old parameters let go of the list before its entries and nodes are deleted, so they never
  // point at freed objects while they still exist.
  OM_set_pointer(old, PROJ_DCURVE_PARMS::look_upAttId, nullptr);
  for (PROJ_DCURVE_TABLE_ENTRY* e : entries) OM_delete_object(e);
  CM_delete_node_list(list);
}

// Nothing is projected here: an apply of kind 1 only renews the time stamp, and other kinds
// succeed without any effect.
int ProjDcurveApply(FEATURE_RECORD* record, int kind, int, int, Vorn::OM::Set*) {
  if (kind == 1) FREC_set_time_stamp(record);
  return 0;
}

}  // namespace

extern "C" {

// Builds new parameters beside the old ones, swaps them into the record and deletes the old ones.
// A null record, or one whose parameters are not of the old class, is left alone.
void CPROJ_convert_v111_instances(FEATURE_RECORD* frec, int version) {
  auto* old = frec ? As<PROJ_DCURVE_PARMS>(FREC_ask_parms(frec)) : nullptr;
  if (!old) return;
  // Only proj_type 0 carries its vector over; any other value becomes a normal projection.
  const bool along_vector = old->proj_type == 0;
  auto* p = static_cast<CPROJ_feature_parms*>(
      CM_create_object(along_vector ? Vorn::CPROJ_vector_feature_parms::ThisClassId
                                    : Vorn::CPROJ_normal_feature_parms::ThisClassId));
  if (along_vector)
    for (int i = 0; i < 3; ++i)
      OM_set_real_elem(p, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, i, old->proj_vec[i]);
  OM_set_real(p, CPROJ_feature_parms::tolAttId, old->tol);

  // Rejected inputs leave no gap here: the array is sized after filtering.
  std::vector<tag_t> curves;
  for (tag_t t : cproj_kit::Tags(old, PROJ_DCURVE_PARMS::curvesAttId))
    if (IsKeptInput(t)) curves.push_back(t);
  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i)
    OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(i), curves[i]);

  // Unlike the curves, targets keep their positions: one that cannot be resolved is stored as 0 in
  // its own slot.
  const std::vector<tag_t> targets = cproj_kit::Tags(old, PROJ_DCURVE_PARMS::frefsAttId);
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, static_cast<int>(targets.size()));
  for (size_t i = 0; i < targets.size(); ++i)
    OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, static_cast<int>(i), targets[i] ? TargetOf(targets[i]) : 0);

  // This must come before the old parameters are deleted, as the lookup entries are still reached
  // through them.
  MoveOldEntries(old, p);
  FREC_set_type(frec, "CPROJ");
  // The record points to the new parameters before the old ones go, so it is never left holding a
  // deleted object.
  OM_set_pointer(frec, FEATURE_RECORD::parmsAttId, p);
  OM_delete_object(old);
  // Type and parameters have both changed by now, so part conversion is invoked again for the
  // record in its new form, with the same part version.
  FMI_invoke_part_convert(frec, version);
}

// The tolerance is scaled relative to its stored value, 0.01 becoming 0.00001, so a second run on
// the same record would shrink it again.
void CPROJ_convert_v120_instances(FEATURE_RECORD* frec) {
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  if (!p) return;
  OM_set_byte(p, CPROJ_feature_parms::algorithm_versionAttId, 1);
  OM_set_int(p, CPROJ_feature_parms::multiplicityAttId, 2);
  OM_set_real(p, CPROJ_feature_parms::tolAttId, p->tol * 0.001);
}

void CPROJ_initialize_proj_vec(tag_t part) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(part, &n, records.out());
  for (int i = 0; i < n; ++i) {
    FEATURE_RECORD* f = records.get()[i];
    const char* type = FREC_ask_type(f);
    auto* old = As<PROJ_DCURVE_PARMS>(FREC_ask_parms(f));
    // Only unconverted records with proj_type 1 get the fixed direction (0, 0, 1); other records
    // keep the vector they have.
    if (!old || !type || std::strcmp(type, "PROJ_DCURVE") != 0 || old->proj_type != 1) continue;
    const double up[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) OM_set_real_elem(old, PROJ_DCURVE_PARMS::proj_vecAttId, k, up[k]);
  }
}

// For versions up to 29 the old parameters are deleted on the way, so a caller must ask the record
// for its parameters again afterwards.
int proj_dcurve_part_convert(FEATURE_RECORD* frec, int version) {
  if (version <= 29) CPROJ_convert_v111_instances(frec, version);
  return 0;
}

// The handlers are registered under the old parameter class, so they stop applying to a record
// once conversion has given it parameters of another class.
void PROJ_DCURVE_init_method(void) {
  const int c = PROJ_DCURVE_PARMS::ThisClassId;
  FMI_set_apply_feature(c, ProjDcurveApply);
  FMI_set_part_convert(c, proj_dcurve_part_convert);
  FMA_set_without_kv_tag(c, true);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_use_new_recreate(c, false);
}

}  // extern "C"

namespace Vorn {

// A copy keeps no share of its source's list of old entries.
void PROJ_DCURVE_PARMS::implement_init_xfered_object(OM::MethodicObject*, OM::OM_xfer_data_s*) {
  // The count passed to the call below must match the length of this array.
  const OM::AttributeId lists[] = {look_upAttId};
  CM_init_copied_list_attributes(this, 1, lists);
}

bool PROJ_DCURVE_PARMS::CanFeatureBeEdited() { return false; }

}  // namespace Vorn
