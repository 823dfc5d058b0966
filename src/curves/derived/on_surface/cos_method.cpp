// The curve on surface feature: its parameters' operations, creation, the
// queries on its curves and the feature methods.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "datums/common/datum_copy_parms.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docshape/section.h"
#include "docutil/bcurve_entity.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/references.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/file_head.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/cos_rebuild.h"
#include "reckon/rebuild.h"
#include "shapes/curve_on_surface.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "visual/display.h"
#include "vorn/COS_feature_parms.h"

using Vorn::COS_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Implements the curve on surface feature as callbacks around one tag array, cos_curves, on the
// feature's parameters. COS_init_method registers the callbacks, COS_create_frec fills the array,
// and the callbacks reach it through CosParmsOf, with CurvesOf to read it. The curves are smart
// objects whose parameters come in two kinds, told apart by COS_is_v18_cos_curve and
// COS_is_tq5_cos_curve: the first names one face, the second a face collector. That test has to
// pass before the parameters are cast to either class. COS_ask_faces_of_cos_curve hides the
// difference from code that just needs the faces.
COS_feature_parms* CosParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  // A null record, missing parameters and parameters of another class all come out as null, which
  // CurvesOf turns into an empty list. A callback given such a record therefore finds no curves to
  // work on.
  return p && OM_is_subclass(p->GetClassId(), COS_feature_parms::ThisClassId) ? static_cast<COS_feature_parms*>(p)
                                                                              : nullptr;
}

// Returns a snapshot, so the array may be shortened while the result is in use. Zero tags keep
// their places: CosCopy pairs source and copy by index and CosCheck reports a null entry, so
// filtering them here would break both.
std::vector<tag_t> CurvesOf(COS_feature_parms* p) {
  std::vector<tag_t> out;
  const int n = p ? OM_vask_array_length(p, COS_feature_parms::cos_curvesAttId) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, COS_feature_parms::cos_curvesAttId, i));
  return out;
}

// Whether the curve's smart-object parameters are exactly of the named class
// (a class the geometry library registers; none when it does not).
bool ParmsOfClass(tag_t curve, const char* class_name) {
  if (!curve || !SO_is_so(curve)) return false;
  const int cls = OM_ask_class_id_of_name(class_name);
  OM_object_t* parms = SO_ask_parms(curve);
  // The classes must be equal; parameters of a derived class are refused. After a true answer the
  // callers cast the result of SO_ask_parms with no further null or class test.
  return cls != 0 && parms && OM_ask_object_class(parms) == cls;
}

int CosAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("CURVE_ON_SURFACE");
  return 0;
}

int CosCreateBody(FEATURE_RECORD* record, int mode, int* body) { return COS_create_no_body(record, mode, body); }

// Works in passes over the curves: wake and regenerate, report one rebuild status, then judge the
// results of the newer kind. An error return ends it at once, and the curves handled before it
// stay woken.
int CosApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  const std::vector<tag_t> curves = CurvesOf(CosParmsOf(record));
  // Reached because COS_init_method asks for apply on suppressed features too. Returning here
  // keeps the out-of-date and tolerance checks below from failing a suppressed feature.
  if (SUP_is_feature_suppressed(record)) {
    for (tag_t c : curves)
      if (c && !RM_ask_sleep_state(c)) {
        CM_suppress_entity(c);
        SUP_add_occurrences(c);
      }
    return 0;
  }
  for (tag_t c : curves) {
    if (!c) continue;
    if (RM_ask_sleep_state(c)) CM_wake_entity(c);
    // A smart curve that is still out of date stops the apply, but only when the record has no
    // owner. Curves that are not smart skip the test and are just regenerated.
    if (SO_is_so(c) && RM_ask_out_of_date_state(c) && !OM_ask_owner(record)) return COS_ERR_out_of_date;
    DSS_REGEN_regen_object(c);
  }
  // The rebuild status, once, for the first older curve holding rebuild
  // options.
  for (tag_t c : curves) {
    int options[2] = {0, 0};
    if (!COS_is_v18_cos_curve(c)) continue;
    const void* refit = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(c))->RefitData();
    // A non-zero answer moves the search to the next curve. If the first curve has no options and
    // the second has, the second is reported and the break leaves a third one unasked.
    if (bc_rebuild_ask_cos_parm(options, refit) != 0) continue;
    if (mode == 1)
      bc_rebuild_check_status(0, "Curve On Surface: Creation", 0, nullptr);
    else
      bc_rebuild_check_status(1, "Curve On Surface: Edit / Update", 0, record);
    break;
  }
  // The results the current kind's development recorded.
  for (tag_t c : curves) {
    if (!COS_is_tq5_cos_curve(c)) continue;
    const auto* p = static_cast<const Vorn::ModlCurve::CurveOnSurfaceParms*>(SO_ask_parms(c));
    // Missing results fail the apply. Results off tolerance fail it when the result count is 0;
    // with a count of 1 or more the failure is only logged against the record and the loop goes
    // on.
    if (!p->HasComputed()) return COS_ERR_not_computed;
    if (!p->IsWithinTolerance()) {
      if (p->GetResultCount() < 1) return COS_ERR_off_tolerance;
      UPDATE_log_update_failure(record, 0, 0, "Curve On Surface: Edit / Update", "Curve on surface does not meet tolerance.",
                                false, nullptr);
    }
  }
  return 0;
}

// Empties the feature's list and leaves the curve entities alone. Afterwards CurvesOf finds
// nothing for this record.
int CosDelete(FEATURE_RECORD* record) {
  if (COS_feature_parms* p = CosParmsOf(record)) OM_set_array_length(p, COS_feature_parms::cos_curvesAttId, 0);
  return 0;
}

// Spreads a deletion to the record and its curves when the record is already in the set or a face
// under a curve is affected. Once hit is true it stays true, so later curves are added without
// looking at their faces. The log flag adds the update's log entry and does not change what enters
// the set.
int CosDeleteLinks(FEATURE_RECORD* record, bool log, Vorn::OM::Set* set) {
  bool hit = OM_is_member_of_set(set, record->GetTag());
  for (tag_t c : CurvesOf(CosParmsOf(record))) {
    if (!c) continue;
    if (!hit) {
      int n = 0;
      Vorn::PoolArray<tag_t> faces;
      COS_ask_faces_of_cos_curve(c, &n, faces.out());
      // A face counts by its reference: one without, or with a deleted one, hits.
      for (int i = 0; i < n && !hit; ++i) {
        OM_object_t* o = TAG_ask_pointer_of_tag(faces[i]);
        const bool is_reference = o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId);
        Vorn::CM_reference* ref = is_reference ? nullptr : ASSO_lookup_into_eid_ref_map(faces[i]);
        // The face tag may be a reference itself or an entity whose reference is found through the
        // map. The set may hold either form, so both the reference's tag and the face's own tag
        // are tested.
        const tag_t named = is_reference ? faces[i] : ref ? OM_ask_object_tag(ref) : 0;
        if (!named || OM_is_member_of_set(set, named) || OM_is_member_of_set(set, faces[i])) hit = true;
      }
      if (hit) OM_insert_into_set(set, record);
    }
    if (hit) {
      OM_insert_into_tag_set(set, c);
      if (log) UPDATE_log_entity_to_delete(c);
    }
  }
  return 0;
}

// Each non-null curve is added, with its parent tags if it is smart, but faces are taken from the
// first curve alone. The kind of that curve decides the route: the parents of its collector, or
// the references of its faces.
int CosAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  const std::vector<tag_t> curves = CurvesOf(CosParmsOf(record));
  for (size_t i = 0; i < curves.size(); ++i) {
    if (!curves[i]) continue;
    OM_insert_into_tag_set(set, curves[i]);
    if (i == 0 && COS_is_tq5_cos_curve(curves[i])) {
      // The collector's parents.
      const tag_t collector =
          static_cast<const Vorn::ModlCurve::CurveOnSurfaceParms*>(SO_ask_parms(curves[i]))->GetFaceCollector();
      OM_object_t* o = collector ? TAG_ask_pointer_of_tag(collector) : nullptr;
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId))
        SC_collector_ask_parents(static_cast<Vorn::SC_collector*>(o), set);
    } else if (i == 0) {
      // Each face's reference and the feature that owns it.
      int n = 0;
      Vorn::PoolArray<tag_t> faces;
      COS_ask_faces_of_cos_curve(curves[i], &n, faces.out());
      for (int k = 0; k < n; ++k) {
        OM_object_t* o = TAG_ask_pointer_of_tag(faces[k]);
        Vorn::FACE_REFERENCE* ref =
            o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)
                ? static_cast<Vorn::FACE_REFERENCE*>(o)
                : nullptr;
        // The face came as an entity, so its reference is looked up. If none is found the face
        // adds no parent, whereas CosDeleteLinks treats the same case as a hit.
        if (!ref) {
          Vorn::CM_reference* mapped = ASSO_lookup_into_eid_ref_map(faces[k]);
          if (mapped && OM_is_subclass(OM_ask_object_class(mapped), Vorn::FACE_REFERENCE::ThisClassId))
            ref = static_cast<Vorn::FACE_REFERENCE*>(mapped);
        }
        if (!ref) continue;
        OM_insert_into_tag_set(set, OM_ask_object_tag(ref));
        if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(ref)) OM_insert_into_tag_set(set, owner->GetTag());
      }
    }
    if (SO_is_so(curves[i])) {
      int n = 0;
      Vorn::PoolArray<tag_t> parents;
      SO_ask_parent_tags(curves[i], 20, &n, parents.out());
      for (int k = 0; k < n; ++k) OM_insert_into_tag_set(set, parents[k]);
    }
  }
  return 0;
}

int CosHighlight(FEATURE_RECORD* record, bool on) {
  for (tag_t c : CurvesOf(CosParmsOf(record)))
    if (c) on ? DSS_HILT_highlight_object(c) : DSS_HILT_unhighlight_object(c);
  return 0;
}

int CosPartConvert(FEATURE_RECORD*, int) { return 0; }

// A parent entry labelled "Face" for the tag, with its filter values.
CMCP_parent_select_c FaceEntry(tag_t tag) {
  CMCP_parent_select_c e;
  CMCP_init_cmcp_parent_select(&e);
  CMCP_ask_triple_of_tag(tag, &e);
  e.tag = tag;
  std::snprintf(e.label, sizeof e.label, "%s", "Face");
  return e;
}

// Grows the array by one entry: with a count of 2 it becomes 3 long, index 2 is written and the
// count ends at 3. The entry must not lie inside the array, because the reallocation may move it.
void Append(CMCP_parent_select_c** list, int* count, const CMCP_parent_select_c& e) {
  *list = static_cast<CMCP_parent_select_c*>(SM_realloc(*list, sizeof(CMCP_parent_select_c) * (*count + 1)));
  std::memcpy(&(*list)[*count], &e, sizeof e);
  ++*count;
}

// Works in two steps: first an entry labelled "Face" for the collector or the single face, then
// entries for the other parents of the smart curves. What the first step lists is dropped from the
// gathered tags so that it does not appear twice.
int CosUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  const std::vector<tag_t> curves = CurvesOf(CosParmsOf(record));
  std::vector<tag_t> gathered;
  bool current = false;
  for (tag_t c : curves) {
    if (!c || !SO_is_so(c)) continue;
    current = current || COS_is_tq5_cos_curve(c);
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    SO_ask_parent_tags(c, 0, &n, tags.out());
    for (int i = 0; i < n; ++i)
      if (std::find(gathered.begin(), gathered.end(), tags[i]) == gathered.end()) gathered.push_back(tags[i]);
  }
  const auto drop = [&gathered](tag_t t) { gathered.erase(std::remove(gathered.begin(), gathered.end(), t), gathered.end()); };
  // With a mixed list whose first curve is of the older kind, neither this branch nor the next
  // runs, and the parents are shown through the gathered tags alone.
  if (!curves.empty() && current && COS_is_tq5_cos_curve(curves[0])) {
    const tag_t collector =
        static_cast<const Vorn::ModlCurve::CurveOnSurfaceParms*>(SO_ask_parms(curves[0]))->GetFaceCollector();
    if (collector) {
      drop(collector);
      CMCP_parent_select_c e = FaceEntry(collector);
      e.selection[0] = 31, e.selection[1] = 16, e.selection[2] = 4;
      e.collectorClass = SC_ask_sc_class(collector);
      Append(parents, count, e);
    }
  } else if (!curves.empty() && !current) {
    int n = 0;
    Vorn::PoolArray<tag_t> faces;
    COS_ask_faces_of_cos_curve(curves[0], &n, faces.out());
    // No curve here is of the newer kind, and an older one names at most one face, so the count is
    // 0 or 1.
    if (n == 1) {
      drop(faces[0]);
      Append(parents, count, FaceEntry(faces[0]));
    }
  }
  const tag_t owner = record->GetTag();
  for (tag_t t : gathered)
    if (CMCP_IsValidSoToExposeInUi(t))
      CMCP_ask_so_ui_parents(t, owner, true, "Constraint Face", SO_IsSoInternal(t), -1, -1, parents, count);
  return 0;
}

// Copy of a point on the source face's surface onto the copied face, at
// the same place of the face's parameter box; false when it cannot be made.
bool PointOnCopiedFace(tag_t point, tag_t face, tag_t* copy) {
  double u = 0, v = 0;
  // A point without surface values gives false, and CosCopy then leaves that point as it is.
  if (POINT_ask_surface_uv_values(point, &u, &v) != 0) return false;
  const tag_t part = PART_ask_part_of_object(face);
  // The scalars and the point are created in the part of the copied face, which need not be the
  // part of the source point.
  const tag_t su = SCALAR_create_double(part, 1, u, 0), sv = SCALAR_create_double(part, 1, v, 0);
  *copy = su && sv ? POINT_create_on_surf(part, 1, face, su, sv) : 0;
  return *copy != 0;
}

// copy_parms does the copying; the rest checks that each copied curve matches its source and moves
// the points of older curves to the copied face. A mismatch is registered for the pair of records
// before the error is returned.
int CosCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  constexpr int kPasteFailed = 671254;
  if (int code = datum_copy::copy_parms(source, closure, copy)) return code;
  const std::vector<tag_t> from = CurvesOf(CosParmsOf(source)), to = CurvesOf(CosParmsOf(copy));
  // The loop below pairs curves by index, so both lists must have the same length and an empty
  // copy counts as a failure.
  if (to.empty() || to.size() != from.size()) {
    CMCP_register_paste_failed_feature(__LINE__, source, copy, 674444);
    return kPasteFailed;
  }
  for (size_t i = 0; i < from.size(); ++i) {
    // The tests are ordered so that the entity type is asked only of a non-null copied curve. A
    // value of 0 means the pair passed.
    const int failure = !from[i] ? 674469 : !to[i] ? 674431 : RM_ask_entity_type(to[i]) != RM_type_spline ? 674407 : 0;
    if (failure) {
      CMCP_register_paste_failed_feature(__LINE__, source, copy, failure);
      return kPasteFailed;
    }
    const bool older_from = COS_is_v18_cos_curve(from[i]), older_to = COS_is_v18_cos_curve(to[i]);
    // A change of kind is accepted if the curve that is not of the older kind is still a smart
    // object. For an older source and a copy of another kind, SO_is_so is asked of the copy; in
    // the opposite case, of the source.
    if (older_from != older_to && !(older_from ? SO_is_so(to[i]) : SO_is_so(from[i]))) {
      CMCP_register_paste_failed_feature(__LINE__, source, copy, 674444);
      return kPasteFailed;
    }
    if (!older_from || !older_to) continue;
    // Points on the copied face: the points keep their normalised (u, v),
    // the place of the face's parameter box they stood at.
    const auto* a = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(from[i]));
    const auto* b = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(to[i]));
    // When both curves name the same face the points already lie where they belong, and the curve
    // needs no new evaluation.
    if (!a->Face() || !b->Face() || a->Face() == b->Face()) continue;
    for (int k = 0; k < a->PointCount() && k < b->PointCount(); ++k) {
      tag_t moved = 0;
      // A point that cannot be rebuilt is passed over and the others are still handled; the paste
      // does not fail for it.
      if (!PointOnCopiedFace(a->Point(k), b->Face(), &moved)) continue;
      // A point the copy shares with the source is not moved: the copy
      // takes the new point instead.
      if (b->Point(k) == a->Point(k))
        OM_set_tag_elem(const_cast<Vorn::BCURVE_cos_parms*>(b), Vorn::BCURVE_cos_parms::pointsAttId, k, moved);
      else if (SO_replace_parms(b->Point(k), moved) == 0)
        SO_evaluate(b->Point(k));
    }
    // Evaluated last, once its points have been moved or replaced, so that the curve follows their
    // new places.
    SO_evaluate(to[i]);
  }
  return 0;
}

// Stops at the first curve that breaks a rule, reports it and returns 5; 0 means that none did.
// The tests build on each other: the spline data is asked for only after the curve is known to be
// a smart spline.
int CosCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  COS_feature_parms* p = CosParmsOf(record);
  const Vorn::OM::AttributeId at = COS_feature_parms::cos_curvesAttId;
  for (tag_t c : CurvesOf(p)) {
    const char* message = nullptr;
    if (!c) {
      message = "Feature record &%p cos curve is NULL_TAG";
    } else if (!SO_is_so(c)) {
      message = "Feature record &%p cos curve %d is not of SO type";
    } else if (RM_ask_entity_type(c) != RM_type_spline) {
      message = "Feature record &%p cos curve %d is not of spline type";
    } else {
      BCURVE_DATA* data = es0950(c);
      // Missing data counts as rational. The flag is worked out before the data is handed to
      // ev0952 and must not be read from it afterwards.
      const bool rational = !data || data->polynomial != 1;
      ev0952(data);
      if (rational)
        message = "Feature record &%p cos curve %d is rational";
      else if (!COS_is_v18_cos_curve(c) && !COS_is_tq5_cos_curve(c))
        message = "Feature record &%p cos curve parms are not of cos type";
      else if (SO_ask_update_option(c) != 1)
        message = "Feature record &%p cos curve update option is not within modeling";
    }
    if (message) {
      OM_check_message_with_severity(control, p, at, 5, message, static_cast<void*>(record), static_cast<int>(c));
      return 5;
    }
  }
  return 0;
}

}  // namespace

namespace Vorn {

char* COS_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.CurveOnSurface"); }
void COS_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "curve_on_surface";
}
char* COS_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Curve on Surface"); }

OM::UpdateResult COS_feature_parms::unsuppress(int reason) {
  for (tag_t c : CurvesOf(this)) {
    if (!c) continue;
    // The update is logged for smart curves only, and not for reason 106 or while an update is
    // already running. Waking does not depend on this test.
    if (SO_is_so(c) && reason != 106 && !UPDATE_is_update_in_progress()) UPDATE_log_entity_to_update(c);
    if (RM_ask_sleep_state(c)) CM_wake_entity(c);
  }
  return OM::UpdateResult(0);
}

// Appends to the caller's vector without clearing it, so faces of several curves can be gathered
// by repeated calls.
void COS_feature_parms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  int n = 0;
  PoolArray<tag_t> found;
  COS_ask_faces_of_cos_curve(curve, &n, found.out());
  for (int i = 0; i < n; ++i) faces.push_back(found[i]);
}

// The "Surface" folder is made even for an empty feature, while "Curves" needs at least one curve.
// Faces come from the first curve only, and tags without an object are left out.
void COS_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const std::vector<tag_t> curves = CurvesOf(this);
  PARTNAV_folder_t surface = PARTNAV_create_folder(node, 0, "Surface", "surface_h");
  if (!curves.empty()) {
    int n = 0;
    PoolArray<tag_t> faces;
    COS_ask_faces_of_cos_curve(curves[0], &n, faces.out());
    for (int i = 0; i < n; ++i)
      if (OM::Object* f = TAG_ask_pointer_of_tag(faces[i])) PARTNAV_add_object_to_folder(node, surface, f);
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Curves", "curve_on_surface");
    for (tag_t c : curves)
      if (OM::Object* o = TAG_ask_pointer_of_tag(c)) PARTNAV_add_object_to_folder(node, folder, o);
  }
}

}  // namespace Vorn

extern "C" {

bool COS_is_v18_cos_curve(tag_t curve) { return ParmsOfClass(curve, "Vorn::BCURVE_cos_parms"); }
bool COS_is_tq5_cos_curve(tag_t curve) { return ParmsOfClass(curve, "Vorn::ModlCurve::CurveOnSurfaceParms"); }

// A kind of 0 gives none whatever the other flags say. Otherwise second = 0, third = 0 gives 1; 1,
// 0 gives 2; 0, 1 gives 3; and 1, 1 gives 4.
COS_constraint_type_t COS_determine_constraint_type(unsigned, unsigned kind, unsigned second, unsigned third) {
  if (kind == 0) return COS_constraint_none;
  if (third != 0) return second != 0 ? COS_constraint_4 : COS_constraint_3;
  return second != 0 ? COS_constraint_2 : COS_constraint_1;
}

// The record is handed out only when each step has succeeded, the update included; until then the
// caller's pointer stays null and the error carries the first failing code.
void COS_create_frec(int count, const tag_t* curves, FEATURE_RECORD** record, int* error) {
  if (record) *record = nullptr;
  if (error) *error = 0;
  for (int i = 0; i < count; ++i) {
    // Curves are checked before the undo mark is set, so a refusal changes nothing in the part.
    // Only the newer kind is accepted, with update option 1, the value CosCheck also demands.
    if (!curves || !COS_is_tq5_cos_curve(curves[i]) || SO_ask_update_option(curves[i]) != 1) {
      if (error) *error = COS_ERR_wrong_curve;
      return;
    }
  }
  // A failure rolls the part back to the mark: no record is left.
  Vorn::UndoMark<UNDO_WB_visible> mark("COS_create_frec");
  if (!mark.is_set()) {
    if (error) *error = mark.error();
    return;
  }
  FEATURE_RECORD* made = nullptr;
  int code = CM_create_frec(COS_feature_parms::ThisClassId, &made);
  COS_feature_parms* p = code == 0 ? CosParmsOf(made) : nullptr;
  if (code == 0 && !p) code = COS_ERR_wrong_curve;
  if (code == 0) {
    FREC_set_type(made, "CURVE_ON_SURFACE");
    for (int i = 0; i < count; ++i) OM_set_tag_elem(p, COS_feature_parms::cos_curvesAttId, i, curves[i]);
    // The curves are stored first, so the record is complete when it is included and when the
    // update below applies it.
    code = CM_include_frec(made, true);
  }
  if (code == 0)
    if (Vorn::OM_file_head* head = OM_ask_file_head(made)) head->AddNewFeatureRecord(made);
  if (code == 0) code = UPDATE_do_update();
  if (error) *error = code;
  if (code != 0) return;
  // Reached on success only. The earlier returns leave the mark unkept, and that is what triggers
  // the rollback.
  mark.keep();
  if (record) *record = made;
}

bool COS_is_cos_frec(FEATURE_RECORD* record) { return CosParmsOf(record) != nullptr; }

FEATURE_RECORD* COS_ask_frec_of_eid(tag_t curve) {
  return FREC_ask_first_frec_of_entity(curve, [](FEATURE_RECORD* r, tag_t) { return CosParmsOf(r) != nullptr; });
}

bool COS_is_cos_curve(tag_t curve, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = COS_ask_frec_of_eid(curve);
  if (record) *record = r;
  return r && COS_is_cos_frec(r);
}

// The array comes from SM_alloc and passes to the caller. An empty list gives a null array and a
// count of 0, and zero tags in the list are passed on.
void COS_ask_feature_parms(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  const std::vector<tag_t> list = CurvesOf(CosParmsOf(record));
  if (list.empty()) return;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * list.size()));
  std::memcpy(*curves, list.data(), sizeof(tag_t) * list.size());
  *count = static_cast<int>(list.size());
}

// An older curve gives its one face; a newer one gives the faces among its collector's inputs, in
// input order and without removing duplicates. A curve of neither kind gives a null array and 0.
// The caller owns the SM_alloc array.
void COS_ask_faces_of_cos_curve(tag_t curve, int* count, tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  std::vector<tag_t> found;
  if (COS_is_v18_cos_curve(curve)) {
    if (const tag_t face = static_cast<const Vorn::BCURVE_cos_parms*>(SO_ask_parms(curve))->Face())
      found.push_back(face);
  } else if (COS_is_tq5_cos_curve(curve)) {
    const auto* p = static_cast<const Vorn::ModlCurve::CurveOnSurfaceParms*>(SO_ask_parms(curve));
    int n = 0;
    Vorn::PoolArray<tag_t> inputs;
    CURVE_ask_collector_inputs(p->GetFaceCollector(), &n, inputs.out());
    for (int i = 0; i < n; ++i) {
      OM_object_t* o = TAG_ask_pointer_of_tag(inputs[i]);
      // Inputs may be face references or face entities. Inputs of other kinds are left out, so the
      // result can be shorter than the input list.
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)) {
        // A reference without a face entity stands for its face itself.
        const tag_t face = FREF_ask_wb_eid(static_cast<Vorn::FACE_REFERENCE*>(o));
        found.push_back(face ? face : inputs[i]);
      } else if (inputs[i] && ES_solid_is_a_face(inputs[i])) {
        found.push_back(inputs[i]);
      }
    }
  }
  if (found.empty()) return;
  *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  std::memcpy(*faces, found.data(), sizeof(tag_t) * found.size());
  *count = static_cast<int>(found.size());
}

// Only the first curve is asked; faces used by later curves alone are not reported.
void COS_ask_faces_of_cos_frec(FEATURE_RECORD* record, int* count, tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  const std::vector<tag_t> list = CurvesOf(CosParmsOf(record));
  if (!list.empty()) COS_ask_faces_of_cos_curve(list[0], count, faces);
}

// Strips the parameters from the smart curves and then empties the list, leaving the curves as
// entities the feature no longer names. A record of another feature is left untouched, also with a
// return of 0.
int COS_remove_parms(FEATURE_RECORD* record) {
  COS_feature_parms* p = CosParmsOf(record);
  if (!p) return 0;
  for (tag_t c : CurvesOf(p))
    if (c && SO_is_so(c)) SO_delete_parms(c);
  OM_set_array_length(p, COS_feature_parms::cos_curvesAttId, 0);
  return 0;
}

int COS_init_method(void) {
  const int c = COS_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, CosApply);
  FMI_set_create_body(c, CosCreateBody);
  FMI_set_ask_name(c, CosAskName);
  FMI_set_delete(c, CosDelete);
  FMI_set_process_delete_links(c, CosDeleteLinks);
  FMI_set_ask_parents(c, CosAskParents);
  FMI_set_ui_parents(c, CosUiParents);
  FMI_set_copy(c, CosCopy);
  FMI_set_highlight(c, CosHighlight);
  FMI_set_part_convert(c, CosPartConvert);
  FMI_set_check(c, CosCheck);
  FMA_set_without_kv_tag(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_update_on_wb_delete(c, true);
  // CosApply depends on this flag: its branch for suppressed features is what suppresses the
  // curves.
  FMA_set_apply_when_suppressed(c, true);
  return 0;
}

}  // extern "C"
