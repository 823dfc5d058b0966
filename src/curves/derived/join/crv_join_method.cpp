// The join curve feature: creation, edit and read of its record, the
// checks of its tolerances, and the feature methods that join its string
// anew on every update into the same output curve.

#include <cmath>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/common/section_profiles.h"
#include "curves/derived/join/crv_join_internal.h"
#include "docshape/gen_vxtpad_order.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile_update.h"
#include "foundry/check.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/containers.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "ledger/ki.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "reckon/bcurve_ops.h"
#include "reckon/rebuild.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "surfaces/freeform/skin.h"
#include "vorn/CRV_JOIN_feature_parms.h"

using Vorn::CM_profile;
using Vorn::CRV_JOIN_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Creation and edit both stamp this value into version_mask, and a later apply picks its code
// paths from the stored number. At 90 the fit version is 90 as well and the section tolerances are
// set before the profile update. Raising it changes how new and edited joins are computed, while
// records stored earlier keep their own number until they are edited.
constexpr unsigned char kVersion = 90;
// Validation treats a tolerance whose magnitude is below this as zero, so 1e-12 is refused
// although it is positive.
constexpr double kZeroTol = 1e-10;

// The not-smooth result of the last join any join feature made.
int g_crv_join_not_smooth = 0;

// Yields null for a null record, a record without parameters and parameters of another class. The
// feature methods rely on that: they test the result for null instead of checking the class
// themselves, and the cast is made after the class test has passed.
CRV_JOIN_feature_parms* JoinParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), CRV_JOIN_feature_parms::ThisClassId)
             ? static_cast<CRV_JOIN_feature_parms*>(p)
             : nullptr;
}

// Null comes back when no profile is stored. The argument is dereferenced, so callers test the
// parameters first.
CM_profile* ProfileOf(const CRV_JOIN_feature_parms* p) { return static_cast<CM_profile*>(p->input_curves); }

// The curve-fit version a feature version joins at.
int FitVersionOf(int v) {
  // Old records must go on joining with the fit they were made with, so these steps are part of
  // the stored data's meaning. Versions 1 and 2 give 3, 3 gives 7, 4 gives 9, 5 to 40 all give 40,
  // and from 41 on the version stands for itself, so 90 gives 90.
  if (v == 0) return 0;
  if (v <= 2) return 3;
  if (v == 3) return 7;
  if (v == 4) return 9;
  if (v <= 40) return 40;
  return v;
}

// The profile re-evaluated for the record before its curves are read; in
// an edit (mode 2) the references it added or dropped are fixed up. 0, or
// the first error.
int RefreshProfile(FEATURE_RECORD* record, CM_profile* profile, const CRV_JOIN_feature_parms* p, int mode) {
  const int v = p->version_mask;
  double tols[4] = {p->string_tol, 2.0 * M_PI, 10.0, p->distance_tol};
  // The order matters here: the sections receive the full string tolerance, and the first entry is
  // then replaced by half the distance tolerance for the profile update further down. With a
  // distance tolerance of 0.02 that update sees 0.01. Versions up to 4 skip both steps and update
  // with the string tolerance itself.
  if (v > 4) {
    CMP_set_section_tolerances(profile, tols);
    tols[0] = p->distance_tol * 0.5;
  }
  int added = 0, removed = 0;
  // Holds the addresses of the two list handles, so whichever lists exist are deleted on every
  // return below. A handle still 0, as when the second creation fails, is passed over.
  struct Lists {
    int* a;
    int* r;
    ~Lists() {
      if (*a) KI_delist(*a);
      if (*r) KI_delist(*r);
    }
  } lists{&added, &removed};
  if (const int code = KI_crlist(KI_list_int_c, &added)) return code;
  if (const int code = KI_crlist(KI_list_int_c, &removed)) return code;
  // A profile of section builders takes their output again, members added
  // and dropped as the sections now chain them.
  std::vector<tag_t> gained, lost;
  if (const int code = section_profiles::rebuild(profile, &gained, &lost)) return code;
  // The integer lists are what the update and the association edit take, so the tags from the
  // rebuild are copied into them: gained ones into the added list, lost ones into the removed
  // list.
  for (auto [list, tags] : {std::pair{added, &gained}, std::pair{removed, &lost}}) {
    if (tags->empty()) continue;
    const std::vector<int> values(tags->begin(), tags->end());
    // Positions in the list count from 1, so writing at length + 1 appends. A fresh list has
    // length 0 and the values start at position 1.
    int length = 0;
    KI_colist(list, &length);
    KI_ptinli(list, length + 1, static_cast<int>(values.size()), values.data());
  }
  int error = 0;
  // The outcome arrives through the last argument and is held back until the edit steps are done,
  // so it must not be returned early.
  CMP_update_frec_profile(true, 0, record, profile, 0, tols, 4, added, removed, &error);
  // The association edit runs in an edit even when the profile update reported an error, whereas
  // the links are made again only after an update without one.
  if (mode == 2) {
    SKIN_edit_profile_assoc(record, added, removed);
    if (error == 0) CMP_fix_up_links(CMP_link_relink, record, profile);
  }
  return error;
}

// The curves the profile's references stand for in the feature: a curve
// snapshot for an edge (brought up to date from version 2), the curve
// itself otherwise. 0, or the first error.
int ProfileCurves(FEATURE_RECORD* record, CM_profile* profile, int v, double distance_tol,
                  std::vector<tag_t>* curves) {
  const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
  // Half the distance tolerance goes to the snapshot update, leaving the other half for the join.
  // This pair is read from version 2 on; earlier versions pass -1.0 instead.
  const double snapshot_tols[2] = {distance_tol * 0.5, 0.0};
  for (int i = 0; i < n; ++i) {
    const tag_t reference = OM_ask_tag_elem(profile, CM_profile::grefAttId, i);
    int error = 0;
    const tag_t curve = v >= 2 ? CMP_ask_updated_snapshot(reference, record, snapshot_tols, &error)
                               : CMP_ask_curve_snapshot(reference, record, false, -1.0, &error);
    // One reference without a curve fails the whole join. The snapshot's own error is passed on if
    // it set one, otherwise the general join failure stands in, so a missing curve cannot come
    // back as 0.
    if (!curve) return error ? error : CRV_JOIN_ERR_join_failed;
    curves->push_back(curve);
  }
  // A profile without references reaches this point with an empty list and is reported as a
  // failure, so the join is not called with no curves.
  return curves->empty() ? CRV_JOIN_ERR_join_failed : 0;
}

// The join of the method: its code and the new curve entity.
int JoinOfMethod(FEATURE_RECORD* record, const CRV_JOIN_feature_parms* p, const std::vector<tag_t>& curves,
                 const double* tols, int mode, tag_t* curve) {
  const int n = static_cast<int>(curves.size());
  int not_smooth = 0, code = 0;
  // Method 3 joins as type 2 into curve data and then rebuilds that data to a degree and segment
  // count. The other methods make the entity directly with their number plus one as the type, so
  // method 0 joins as type 1.
  if (p->join_method == 3) {
    int flags = 0;
    crv_join::BcurveData joined(CRV_JOIN_create_joined_curve_1(n, curves.data(), 2, tols, nullptr, &flags, &code));
    not_smooth = flags & 1;
    if (joined) {
      // Degree 3 and one segment are the starting values handed to the call that reads the stored
      // rebuild options.
      bc_rebuild_option_data_s rebuild{3, 1};
      bc_rebuild_ask_parm(&rebuild, const_cast<CRV_JOIN_feature_parms*>(p));
      // The rebuild reads the joined data through its evaluator record.
      const Vorn::CurveRecord source(ev09p1(joined.release()));
      // The holder of the source record has to outlive the rebuild call, because the joined data
      // was released into that record and is read through it.
      BC_rebuild_s switches{1, 1, 0.0, 0, 0};
      crv_join::BcurveData rebuilt(
          bc_rebuild_a_curve(source.get(), rebuild.degree, rebuild.segments, tols[0], tols[1], &switches));
      *curve = rebuilt ? k0990c(rebuilt.get()) : 0;
      // From here the result depends on whether an entity was made and replaces the code of the
      // join. The value 2 is not one of the codes that make JoinApplyBody retry with reordered
      // curves, so a failed rebuild ends the apply.
      code = *curve ? 0 : 2;
      if (*curve && mode == 2) bc_rebuild_check_status(1, "Join: Edit", switches.status, record);
    }
  } else {
    code = CRV_JOIN_create_joined_curve(n, curves.data(), p->join_method + 1, tols, curve, &not_smooth);
  }
  // Stored for failed joins too. CRV_JOIN_create_frec_new reads it right after a successful
  // creation, before another join can overwrite it.
  g_crv_join_not_smooth = not_smooth;
  return code;
}

// Refreshes the profile, collects its curves, joins them, tries once more in another order if the
// first attempt asks for it, and then puts the result into the feature's output. The first apply
// links and stores a new curve; later ones replace the data of the stored curve, so its tag and
// whatever refers to that tag stay valid.
int JoinApplyBody(FEATURE_RECORD* record, int mode) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  CM_profile* profile = p ? ProfileOf(p) : nullptr;
  if (!profile) return CRV_JOIN_ERR_join_failed;
  const int v = p->version_mask;
  // The version of the whole apply, put back at its end.
  const crv_join::FitVersion fit_scope(0);
  if (v >= 75) BSRF_crvfit_version(v);
  if (RefreshProfile(record, profile, p, mode) != 0) return CRV_JOIN_ERR_join_failed;
  std::vector<tag_t> curves;
  if (const int code = ProfileCurves(record, profile, v, p->distance_tol, &curves)) return code;
  const double tols[2] = {p->distance_tol, p->angle_tol};
  tag_t curve = 0;
  int code = 0;
  {
    // The narrower version scope covers the join alone. It closes before the retry, which opens
    // its own scope or, for versions 1 to 4, uses the older join function without one.
    crv_join::FitVersion join_version(FitVersionOf(v));
    code = JoinOfMethod(record, p, curves, tols, mode, &curve);
  }
  // Codes 5 and 3 are the two that lead to a second attempt. The reordering works on a copy, so
  // the list in profile order stays as it was for the single-curve test below.
  if (code == 5 || code == 3) {
    // The string given out of order: the curves reordered into one sequence.
    std::vector<tag_t> ordered = curves;
    const int type = p->join_method == 3 ? 2 : p->join_method + 1;
    // If no order can be found, the first attempt's code survives and is the one translated below.
    int retry = code;
    if (GEN_VXTPAD_order_curves(p->distance_tol, static_cast<int>(ordered.size()), ordered.data(), 1, nullptr,
                                nullptr) == 0) {
      int not_smooth = 0;
      if (v >= 1 && v <= 4) {
        retry = CRV_JOIN_cre_v17_joined_cv(static_cast<int>(ordered.size()), ordered.data(), type, tols, &curve,
                                           &not_smooth);
      } else {
        crv_join::FitVersion join_version(FitVersionOf(v));
        retry = CRV_JOIN_create_joined_curve(static_cast<int>(ordered.size()), ordered.data(), type, tols, &curve,
                                             &not_smooth);
      }
      g_crv_join_not_smooth = not_smooth;
    }
    code = retry;
  }
  // Code 10 keeps an error of its own; the remaining codes of the join functions are folded into
  // the general failure and do not reach the caller.
  if (code != 0) return code == 10 ? CRV_JOIN_ERR_nothing_made : CRV_JOIN_ERR_join_failed;
  // With a single curve there are no neighbours to settle the direction, so the profile's reversed
  // flag is applied by hand. Version 0 records are left out and keep the direction they had.
  if (curves.size() == 1 && v >= 1 && (profile->flags & CMP_PROFILE_reversed)) CURVE_reverse(curve);
  if (p->joined_curve && RM_is_entity(p->joined_curve)) {
    RM_replace_object_data(p->joined_curve, curve);
    return 0;
  }
  // Without a link to the feature the new curve would be an orphan, so it is logged for deletion
  // and its tag is not stored.
  if (const int linked = es_dcurve_create_link_rec(curve, CM_ask_eid_of_object(record))) {
    UPDATE_log_entity_to_delete(curve);
    return linked;
  }
  OM_set_tag(p, CRV_JOIN_feature_parms::joined_curveAttId, curve);
  return 0;
}

int JoinApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Vorn::Error::firewall("crv_join_method", __LINE__, [&] { return JoinApplyBody(record, mode); });
}

// The update's call: the string joined again (creation applied already).
int JoinCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 1 ? 0 : JoinApply(record, 2, 0, 0, nullptr);
}

int JoinAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("JOIN_CURVE");
  return 0;
}

int JoinAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  if (CRV_JOIN_feature_parms* p = JoinParmsOf(record))
    if (CM_profile* profile = ProfileOf(p)) MODL_law_cmp_dependency(profile, mode, set);
  return 0;
}

// The link record is deleted before the curve is logged for deletion. The stored tag is cleared
// even when the entity is already gone, so the parameters do not keep a dead tag.
void DropJoinedCurve(CRV_JOIN_feature_parms* p) {
  const tag_t curve = p->joined_curve;
  if (!curve) return;
  if (RM_is_entity(curve)) {
    if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
    UPDATE_log_entity_to_delete(curve);
  }
  OM_set_tag(p, CRV_JOIN_feature_parms::joined_curveAttId, 0);
}

int JoinDelete(FEATURE_RECORD* record) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  if (!p) return 0;
  DropJoinedCurve(p);
  if (CM_profile* profile = ProfileOf(p)) {
    // Detaching needs the record and the profile together, so it comes first. The reference is
    // cleared next, so that the parameters do not point at the profile while it is being deleted.
    CMP_fix_up_links(CMP_link_detach, record, profile);
    Vorn::OM::SetReferencedSubObject(p, CRV_JOIN_feature_parms::input_curvesAttId, nullptr);
    CMP_delete_profile_and_collectors(1, record, profile);
  }
  return 0;
}

int JoinProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted)
    ERROR_assertion_failed("crv_join_method", __LINE__, "delete_objects != NULL");
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  // A record that is already in the set needs no further work, and a null set ends here whatever
  // the checking level was.
  if (!p || !deleted || OM_is_member_of_set(deleted, record->GetTag())) return 0;
  CM_profile* profile = ProfileOf(p);
  if (!profile) return 0;
  // When the deletions take away what the profile depends on, the feature goes as well. Otherwise
  // it survives with a profile adjusted to the remaining curves. Without the flag the parameters
  // and the profile are left untouched; the record may still be added to the set.
  if (MODL_law_is_cmp_dep_del(profile, 0, deleted)) {
    if (flag && p->joined_curve) {
      if (RM_is_entity(p->joined_curve) && es_dcurve_ask_num_links(p->joined_curve) > 0)
        es_dcurve_delete_link_rec(p->joined_curve);
      OM_set_tag(p, CRV_JOIN_feature_parms::joined_curveAttId, 0);
    }
    OM_insert_into_set(deleted, record);
  } else if (flag) {
    CMP_adjust_cm_profile(profile, deleted);
  }
  return 0;
}

int JoinPostLoad(FEATURE_RECORD* record, int) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  // Makes the link again for a loaded output that has none. The test for zero links prevents a
  // second link on a curve that already has one.
  if (p && p->joined_curve && RM_is_entity(p->joined_curve) && es_dcurve_ask_num_links(p->joined_curve) == 0)
    es_dcurve_create_link_rec(p->joined_curve, CM_ask_eid_of_object(record));
  return 0;
}

int JoinCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  if (!p || SUP_is_feature_suppressed(record)) return 0;
  CM_profile* profile = ProfileOf(p);
  // A missing profile passes the check; the message is for a profile that exists but is not valid.
  // The severity in the message and the returned value are both 5.
  if (!profile || CMP_is_valid_cm_profile(profile)) return 0;
  OM_check_message_with_severity(control, record, Vorn::OM::AttributeId(), 5,
                                 " Profile input_curves of feature &%p is corrupted ", static_cast<void*>(record));
  return 5;
}

int JoinAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  if (!p || !p->joined_curve) return 0;
  // The set is created on demand, so a feature without an output leaves the caller's pointer as it
  // was.
  if (!*children) *children = OM_create_tag_set();
  OM_insert_into_tag_set(*children, p->joined_curve);
  return 0;
}

int JoinUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(record);
  if (!p) return 690000;
  CM_profile* profile = ProfileOf(p);
  if (!profile) return 670463;
  // The call takes an array of profiles, here a single one. Profiles without a section builder
  // fall back to the parent selection of the curve parameter class.
  if (!CMP_has_section_builder(1, &profile))
    return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, parents, count);
  return CMP_ask_section_ui_parents("Curve", 0, false, profile, 4, 5, 111, parents, count);
}

// Three doubles in a row cannot be told apart by the compiler: the order here is string, distance,
// angle.
void StoreTolerances(CRV_JOIN_feature_parms* p, double string_tol, double distance_tol, double angle_tol) {
  OM_set_real(p, CRV_JOIN_feature_parms::string_tolAttId, string_tol);
  OM_set_real(p, CRV_JOIN_feature_parms::distance_tolAttId, distance_tol);
  OM_set_real(p, CRV_JOIN_feature_parms::angle_tolAttId, angle_tol);
}

void StoreRebuild(CRV_JOIN_feature_parms* p, int degree, int segments) {
  Vorn::FEATURE_CURVE_PARMS* base = p;
  bc_rebuild_set_parm(bc_rebuild_option_data_s{degree, segments}, &base);
}

// Every parameter and the profile must be on the record before it is applied, because the apply
// reads them from there. An early return leaves a half-made record behind; the caller's undo mark
// removes it.
int CreateBody(int method, int degree, int segments, double string_tol, double distance_tol, double angle_tol,
               CM_profile* profile, FEATURE_RECORD** feature) {
  if (const int code = CM_create_frec(CRV_JOIN_feature_parms::ThisClassId, feature)) return code;
  CRV_JOIN_feature_parms* p = JoinParmsOf(*feature);
  if (!p) return CRV_JOIN_ERR_join_failed;
  Vorn::PoolArray<char> name;
  JoinAskName(*feature, name.out());
  FREC_set_type(*feature, name.get());
  OM_set_int(p, CRV_JOIN_feature_parms::join_methodAttId, method);
  StoreRebuild(p, degree, segments);
  StoreTolerances(p, string_tol, distance_tol, angle_tol);
  OM_set_byte(p, CRV_JOIN_feature_parms::version_maskAttId, kVersion);
  Vorn::OM::SetReferencedSubObject(p, CRV_JOIN_feature_parms::input_curvesAttId, profile);
  CMP_fix_up_links(CMP_link_attach, *feature, profile);
  if (const int code = CM_include_frec(*feature, true)) return code;
  return CM_apply_frec(*feature, true);
}

}  // namespace

extern "C" {

int CRV_JOIN_validate_input(const CRV_JOIN_instance_s* instance) {
  if (!instance || !instance->feature) return 0;
  const double s = instance->string_tol, d = instance->distance_tol, a = instance->angle_tol;
  // The sign is tested first for the string tolerance, but zero comes first for the other two:
  // -1e-12 is negative as a string tolerance and zero as a distance. The NaN test is separate
  // because a comparison with NaN is false. With distance -0.02 and angle -0.5 the angle is
  // reported, being tested earlier.
  if (s < 0.0 || std::isnan(s)) return CRV_JOIN_ERR_string_tol_negative;
  if (std::fabs(s) < kZeroTol) return CRV_JOIN_ERR_string_tol_zero;
  if (std::fabs(d) < kZeroTol) return CRV_JOIN_ERR_distance_tol_zero;
  if (std::fabs(a) < kZeroTol) return CRV_JOIN_ERR_angle_tol_zero;
  if (a < 0.0) return CRV_JOIN_ERR_angle_tol_negative;
  if (d < 0.0) return CRV_JOIN_ERR_distance_tol_negative;
  return 0;
}

// On success the feature owns the profile and the caller's pointer is cleared; on failure the
// caller still has it and the feature pointer stays null. The record is therefore kept in a local
// until the creation has succeeded.
int CRV_JOIN_create_frec_new(int method, int degree, int segments, double string_tol, double distance_tol,
                             double angle_tol, CM_profile** profile, int* not_smooth, FEATURE_RECORD** feature) {
  if (feature) *feature = nullptr;
  if (!profile || !*profile || !feature) return CRV_JOIN_ERR_no_profile;
  const int memory = SM_set_mark();
  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "CRV_JOIN_create_frec", &mark_error);
  if (mark_error) {
    SM_free_to_mark(memory);
    ERROR_note("crv_join_method", __LINE__, "Failed to set mark = code %d", mark_error);
    return mark_error;
  }
  FEATURE_RECORD* made = nullptr;
  const int code = Vorn::Error::firewall("crv_join_method", __LINE__, [&] {
    return CreateBody(method, degree, segments, string_tol, distance_tol, angle_tol, *profile, &made);
  });
  if (code == 0) {
    *profile = nullptr;
    *feature = made;
    if (not_smooth) *not_smooth = g_crv_join_not_smooth;
    // The mark is dropped before the update runs, so this function no longer rolls anything back
    // from here on.
    UNDO_WB_delete_mark(mark, "CRV_JOIN_create_frec");
    UPDATE_do_update_no_message();
  } else {
    // The profile goes back to the caller as it was: the roll-back restores
    // it to before it was stored.
    UNDO_WB_undo_to_mark(mark, "CRV_JOIN_create_frec");
    UNDO_WB_delete_mark(mark, "CRV_JOIN_create_frec");
  }
  SM_free_to_mark(memory);
  return code;
}

// The address of the instance's profile is passed on, so after a successful creation the instance
// no longer holds one.
int CRV_JOIN_create_frec(CRV_JOIN_instance_s* instance, FEATURE_RECORD** feature) {
  const int code = CRV_JOIN_create_frec_new(instance->join_method, instance->rebuild_degree,
                                            instance->rebuild_segments, instance->string_tol,
                                            instance->distance_tol, instance->angle_tol, &instance->input_curves,
                                            &instance->not_smooth, feature);
  if (code == 0) instance->feature = *feature;
  return code;
}

// Changes the stored parameters and logs the feature for update; the join itself is redone when
// that update runs. Unlike in creation, the distance and angle tolerances come before the string
// tolerance in the arguments. A feature of another class is ignored with 0.
int CRV_JOIN_update_frec_new(int method, int degree, int segments, CM_profile* profile, double distance_tol,
                             double angle_tol, double string_tol, CMP_op_link_status_t link_status,
                             FEATURE_RECORD* feature) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(feature);
  if (!p) return 0;
  OM_set_int(p, CRV_JOIN_feature_parms::join_methodAttId, method);
  OM_set_byte(p, CRV_JOIN_feature_parms::version_maskAttId, kVersion);
  if (method == 3) StoreRebuild(p, degree, segments);
  // Signs are dropped, so -0.02 is stored as 0.02.
  StoreTolerances(p, std::fabs(string_tol), std::fabs(distance_tol), std::fabs(angle_tol));
  CM_profile* old = ProfileOf(p);
  // A null profile or the one already stored leaves the input alone. A new one replaces the old,
  // which is detached and unreferenced before it is deleted.
  if (profile && profile != old) {
    if (old) {
      CMP_fix_up_links(CMP_link_detach, feature, old);
      Vorn::OM::SetReferencedSubObject(p, CRV_JOIN_feature_parms::input_curvesAttId, nullptr);
      CMP_delete_profile(1, feature, old);
    }
    Vorn::OM::SetReferencedSubObject(p, CRV_JOIN_feature_parms::input_curvesAttId, profile);
    CMP_fix_up_links(link_status, feature, profile);
  }
  UPDATE_log_object_to_update(feature);
  return 0;
}

int CRV_JOIN_update_frec(CRV_JOIN_instance_s* instance, FEATURE_RECORD* feature) {
  return CRV_JOIN_update_frec_new(instance->join_method, instance->rebuild_degree, instance->rebuild_segments,
                                  instance->input_curves, instance->distance_tol, instance->angle_tol,
                                  instance->string_tol, instance->link_status, feature);
}

int CRV_JOIN_read_frec(FEATURE_RECORD* feature, CRV_JOIN_instance_s* instance) {
  CMP_reset_cmp_profile(&instance->cmp_profile);
  CRV_JOIN_feature_parms* p = JoinParmsOf(feature);
  if (!p) return 0;
  instance->join_method = p->join_method;
  bc_rebuild_option_data_s rebuild{instance->rebuild_degree, instance->rebuild_segments};
  bc_rebuild_ask_parm(&rebuild, p);
  instance->rebuild_degree = rebuild.degree;
  instance->rebuild_segments = rebuild.segments;
  instance->string_tol = p->string_tol;
  instance->distance_tol = p->distance_tol;
  instance->angle_tol = p->angle_tol;
  // This is the feature's own profile, not a copy. Handing it back unchanged to the update matches
  // the stored pointer, so the input is kept rather than deleted.
  instance->input_curves = ProfileOf(p);
  return 0;
}

int CRV_JOIN_create_profile(const CMP_string_list_s* strings, const double* tolerances, FEATURE_RECORD* feature,
                            CM_profile** profile) {
  *profile = nullptr;
  // Two tolerances are read from the caller's array; the third chaining value is fixed.
  const double chain[3] = {tolerances[0], tolerances[1], 0.02};
  CMP_profile_s selection{};
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  int result = 0;
  CMP_validate_strings(3, nullptr, 1, 2, 0, strings, chain, &selection, &result);
  // A failed validation leaves the result null, which becomes the error at the end, after the
  // selection has been freed on both paths.
  if (result == 0) *profile = CMP_set_cm_from_cmp(&selection, 0, 0, feature, tolerances[0], 1);
  CMP_free_cmp_profile(&selection);
  return *profile ? 0 : CRV_JOIN_ERR_no_profile;
}

tag_t CRV_JOIN_ask_joined_curve(FEATURE_RECORD* feature) {
  CRV_JOIN_feature_parms* p = JoinParmsOf(feature);
  return p ? p->joined_curve : 0;
}

// These methods are local to this code, so the feature class reaches them through this
// registration, which has to run before its features are applied or deleted.
void CRV_JOIN_init_method(void) {
  const int c = CRV_JOIN_feature_parms::ThisClassId;
  FMI_set_ask_parents(c, JoinAskParents);
  FMI_set_ask_name(c, JoinAskName);
  FMI_set_delete(c, JoinDelete);
  FMI_set_process_delete_links(c, JoinProcessDeleteLinks);
  FMI_set_apply_feature(c, JoinApply);
  FMI_set_create_body(c, JoinCreateBody);
  FMI_set_post_load(c, JoinPostLoad);
  FMI_set_check(c, JoinCheck);
  FMI_set_ask_rm_children(c, JoinAskChildren);
  FMI_set_ui_parents(c, JoinUiParents);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_can_remove_unused_refs(c, false);
  FMA_set_without_kv_tag(c, true);
}

}  // extern "C"
