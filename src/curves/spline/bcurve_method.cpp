// Feature methods of the spline feature and its look-ups.

#include <cstring>
#include <vector>

#include "curves/spline/bcurve_feature.h"
#include "datums/common/datum_copy_parms.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/extract.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/layouts.h"
#include "reckon/entity.h"
#include "reckon/curve.h"
#include "document/so.h"
#include "shapes/bcurve_general.h"
#include "curves/spline/bcurve_internal.h"
#include "shapes/ip.h"
#include "shapes/point.h"
#include "visual/display.h"
#include "vorn/BCURVE_feature_parms.h"

using Vorn::BCURVE_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Implements the spline feature's operations and hands them to the feature framework in
// BCURVE_init_method. A feature record leads to its parameters, these to one curve tag, and the
// tag to the curve's general parameters; SplineParmsOf, SplineCurveOf and general_of take these
// steps and give null or 0 when one fails, which the operations test for. BCURVE_create_frec ties
// a curve to a new record and starts an update, in which SplineApply keeps the curve's state in
// line with the feature's. PostLoad and PartConvert adapt stored splines to the form the other
// operations work on.
BCURVE_feature_parms* SplineParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), BCURVE_feature_parms::ThisClassId) ? static_cast<BCURVE_feature_parms*>(p)
                                                                                  : nullptr;
}

tag_t SplineCurveOf(FEATURE_RECORD* record) {
  BCURVE_feature_parms* p = SplineParmsOf(record);
  return p ? p->bcurve : 0;
}

void SetSplineCurve(BCURVE_feature_parms* p, tag_t curve) { OM_set_tag(p, BCURVE_feature_parms::bcurveAttId, curve); }

// The name is a fresh copy that the caller must free; BCURVE_create_frec does so through a holder.
int SplineAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("SPLINE");
  return 0;
}

// Registered to run for suppressed features as well, so it has to deal with both states itself.
int SplineApply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set* set) {
  const tag_t curve = SplineCurveOf(record);
  // A record without a curve has nothing to apply. It is put up for deletion, and the apply still
  // counts as successful.
  if (!curve) {
    OM_object_t* self = record;
    DELETE_CM_add_objs_to_delete_from_apply(record, 1, &self, set);
    return 0;
  }
  if (SUP_is_feature_suppressed(record)) {
    // The sleep test keeps a repeated apply from suppressing the curve and adding the occurrences
    // a second time.
    if (!RM_ask_sleep_state(curve)) {
      CM_suppress_entity(curve);
      SUP_add_occurrences(curve);
    }
    return 0;
  }
  if (SO_is_so(curve) && RM_ask_out_of_date_state(curve)) {
    // An out-of-date curve whose recursive update error is 1520057 raises that error here rather
    // than being logged for another update.
    if (SO_ask_update_error_code_recursively(curve) == 1520057)
      ERROR_raise("bcurve_method", __LINE__, 1520057, "%s", ERROR_decode(1520057));
    UPDATE_log_entity_to_update(curve);
  }
  // The curve is woken before its display is regenerated, so that the regeneration works on an
  // active curve.
  if (RM_ask_sleep_state(curve) == 1) CM_wake_entity(curve);
  DSS_REGEN_regen_object(curve);
  if (RM_ask_got_dumb_state(curve) == 1) UPDATE_log_update_warning(record, 671427);
  Vorn::BCURVE_general_parms* g = spline_parms::general_of(curve);
  // Without general parameters, or with a frozen definition, broken constraints are not looked at.
  if (!g || g->IsDefinitionFrozen()) return 0;
  if (g->HasBrokenIPConstraint()) {
    // A broken constraint fails the apply when this call returns true. Otherwise the same number
    // is logged only as a warning, and only if broken links are to be reported.
    if (CM_update_report_tethra_delete(record)) return 1875001;
    if (IP_report_broken_links()) {
      UPDATE_log_update_warning(record, 1875001);
      return 0;
    }
  }
  if (UPDATE_is_in_update()) UPDATE_log_update_warning(record, 671387);
  return 0;
}

// Only the link is cleared; the curve itself is left alone. Deleting the curve along with its
// feature is the work of ProcessDeleteLinks.
int Delete(FEATURE_RECORD* record) {
  if (BCURVE_feature_parms* p = SplineParmsOf(record)) SetSplineCurve(p, 0);
  return 0;
}

// Ties the two deletions together in both directions: a record in the set brings its curve in, and
// a curve already logged for deletion brings its record in. The log flag affects only the first
// case.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool log, Vorn::OM::Set* set) {
  const tag_t curve = SplineCurveOf(record);
  if (!curve) return 0;
  if (OM_is_member_of_set(set, record->GetTag())) {
    OM_insert_into_tag_set(set, curve);
    if (log) UPDATE_log_entity_to_delete(curve);
  } else if (UPDATE_is_entity_logged_to_delete(curve)) {
    OM_insert_into_set(set, record);
  }
  return 0;
}

int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  const tag_t curve = SplineCurveOf(record);
  // A curve that is not smart contributes no parents, so the set stays as it was.
  if (!SO_is_so(curve)) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> parents;
  SO_ask_parent_tags(curve, 20, &n, parents.out());
  for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set, parents[i]);
  if (Vorn::BCURVE_general_parms* g = spline_parms::general_of(curve)) g->GetExtenderParents(set, record);
  return 0;
}

int Highlight(FEATURE_RECORD* record, bool on) {
  if (const tag_t curve = SplineCurveOf(record)) on ? DSS_HILT_highlight_object(curve) : DSS_HILT_unhighlight_object(curve);
  return 0;
}

// Succeeds only if the copy ends up with a spline. Otherwise the paste is registered as failed,
// with 674406 when there is no curve and 674407 when the entity is of another type, and 671254 is
// returned.
int Copy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // This acts on the curve the copy refers to before its parameters are copied, and does nothing
  // if that curve has no general parameters.
  if (Vorn::BCURVE_general_parms* g = spline_parms::general_of(SplineCurveOf(copy))) g->SetPristineCurve(0);
  if (int code = datum_copy::copy_parms(record, closure, copy)) return code;
  const tag_t copied = SplineCurveOf(copy);
  if (copied && RM_ask_entity_type(copied) == RM_type_spline) return 0;
  CMCP_register_paste_failed_feature(__LINE__, record, copy, copied ? 674407 : 674406);
  return 671254;
}

// The matrix is applied to the spline's defining data; a feature without general parameters is
// left unchanged and still reports success.
int TransformGeometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  if (Vorn::BCURVE_general_parms* g = spline_parms::general_of(SplineCurveOf(record))) g->TransformData(matrix);
  return 0;
}

// Locks a spline's evaluation for a scope; nothing for null.
class EvaluationLock {
 public:
  explicit EvaluationLock(Vorn::BCURVE_general_parms* parms) : parms_(parms) {
    if (parms_) parms_->SetIsEvaluationLocked(true);
  }
  ~EvaluationLock() {
    // The flag is set to false, not put back to an earlier value, so two of these scopes on the
    // same spline must not be nested.
    if (parms_) parms_->SetIsEvaluationLocked(false);
  }
  // A copy would unlock the spline a second time, possibly while another scope still needs the
  // lock.
  EvaluationLock(const EvaluationLock&) = delete;
  EvaluationLock& operator=(const EvaluationLock&) = delete;

 private:
  Vorn::BCURVE_general_parms* parms_;
};

// Derives with the source spline locked against evaluation, then moves the new spline's data by
// the closure's motion. The inner block ends the lock before the derived spline is touched.
int Derive(FEATURE_RECORD* record, FEATURE_RECORD* derived, Vorn::CMCP_closure* closure) {
  int result = 0;
  Vorn::BCURVE_general_parms* made = nullptr;
  {
    // The source is unlocked again also when the derivation raises.
    const EvaluationLock lock(spline_parms::general_of(SplineCurveOf(record)));
    Vorn::Error::with_site("bcurve_method", __LINE__, [&] {
      // Asks for the derivation of the base parameter class. Asking for the spline feature's own
      // class would lead back into this function.
      result = FMI_invoke_derive_as_class(record, Vorn::FEATURE_PARMSClassId, derived, closure);
      if (result == 0) made = spline_parms::general_of(SplineCurveOf(derived));
    });
  }
  if (made) {
    // The scope lock covers only the source spline, so the derived one has its flag cleared here,
    // before its data is transformed.
    made->SetIsEvaluationLocked(false);
    double m[16];
    Vorn::Math::RowMotion::of(closure->Motion()).placement().store(m);
    made->TransformData(m);
  }
  return result;
}

// Gives a plain spline general parameters, so that the other operations can work on it. A spline
// that already has them is left alone, which makes a repeated call harmless. The result is 0 even
// when the conversion fails, and the spline then stays plain.
int PostLoad(FEATURE_RECORD* record, int) {
  BCURVE_feature_parms* p = SplineParmsOf(record);
  const tag_t curve = p ? p->bcurve : 0;
  if (!curve || !RM_is_object(curve) || RM_ask_entity_type(curve) != RM_type_spline) return 0;
  if (spline_parms::general_of(curve)) return 0;
  const bool hasData = BC_ask_spline_has_def_data(curve);
  // Read before the parameters are made and attached, because afterwards an earlier log entry
  // could not be told from one caused by the conversion.
  const bool logged = UPDATE_is_entity_logged(curve);
  int error = 0;
  OM_object_t* parms = BCURVE_create_general_from_dumb(curve, !hasData, 1, 0, 0, &error);
  if (error || !parms) {
    // An object may come back together with an error; it is not attached to the curve, so it has
    // to be deleted here.
    if (parms) OM_delete_object(parms);
    return 0;
  }
  SO_set_parms(curve, parms);
  // Only an entry that was not there before is removed; an update already pending for the curve
  // must survive.
  if (!logged) UPDATE_unlog_entity(curve, false);
  SO_set_visibility_option(curve, 1);
  return 0;
}

// A smart point of three scalars none of which is smart.
bool OfPlainScalars(tag_t point) {
  if (!SO_is_so(point) || !SO_is_subclass(point, Vorn::POINT_three_scalars_parmsClassId)) return false;
  // The subclass test above is what makes this cast valid. A scalar tag of 0 counts as plain in
  // the loop below.
  const auto* q = static_cast<const Vorn::POINT_three_scalars_parms*>(SO_ask_parms(point));
  for (tag_t s : {q->x, q->y, q->z})
    if (s && SO_ask_parms(s)) return false;
  return true;
}

int PartConvert(FEATURE_RECORD* record, int version) {
  BCURVE_feature_parms* p = SplineParmsOf(record);
  if (!p) return 0;
  const tag_t curve = p->bcurve;
  // This lookup accepts subclasses of the general parameters, so a spline with a derived class
  // keeps its feature. The exact lookup further down then leaves such a spline out of the point
  // conversion.
  if (!curve || !RM_is_object(curve) || RM_ask_entity_type(curve) != RM_type_spline || !spline_parms::general_of(curve)) {
    // A tag that no longer leads to an object is cleared before the record is logged for deletion,
    // so the record does not go on referring to it.
    if (curve && !RM_is_object(curve)) SetSplineCurve(p, 0);
    UPDATE_log_object_to_delete(record);
    return 0;
  }
  // Parts of version 44 and before kept defining points of plain scalars
  // smart; they become plain points.
  Vorn::BCURVE_general_parms* g = spline_parms::general_of(curve, true);
  if (version > 44 || !g) return 0;
  for (int i = 0; i < g->PointCount(); ++i)
    if (OfPlainScalars(g->Point(i))) SO_delete_parms(g->Point(i));
  // Called once after the loop, when the points have their final form.
  g->Refresh();
  return 0;
}

// Returns two parallel arrays from the pool, with copied names. With a count of 0 the array
// pointers are not written, so the caller must look at the count first.
int AskExpressions(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  Vorn::BCURVE_general_parms* g = spline_parms::general_of(SplineCurveOf(record));
  if (!g) return 0;
  std::vector<tag_t> tags;
  std::vector<std::string> labels;
  // Tags and labels belong together by index; the loop below relies on a label for each tag.
  g->GetExpressions(&tags, &labels);
  *count = static_cast<int>(tags.size());
  if (tags.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(tags.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(tags.size() * sizeof(char*)));
  for (size_t i = 0; i < tags.size(); ++i) {
    (*exps)[i] = Vorn::OM::TagAs<Vorn::EXP_expression>(tags[i]);
    (*names)[i] = SM_string_copy(labels[i].c_str());
  }
  return 0;
}

// Reports the first broken rule with severity 5 and returns 5, or returns 0. The order matters:
// the tag must be set and lead to an object before its type, parameters and evaluator data are
// asked for.
int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  const tag_t curve = SplineCurveOf(record);
  // The record and the curve are passed with each format; a format without %d simply leaves the
  // curve unused.
  auto fail = [&](const char* format) {
    OM_check_message_with_severity(control, record, Vorn::OM::AttributeId(), 5, format, static_cast<void*>(record),
                                   curve);
    return 5;
  };
  if (!curve) return fail("Feature record &%p bcurve is NULL_TAG");
  if (!RM_is_object(curve)) return fail("Feature record &%p bcurve %d is a stub");
  if (!SO_is_so(curve)) return fail("Feature record &%p bcurve %d is not SO type");
  if (RM_ask_entity_type(curve) != RM_type_spline) return fail("Feature record &%p bcurve %d is not spline type");
  if (!spline_parms::general_of(curve, true)) return fail("Feature record &%p bcurve parms is not general type");
  if (SO_ask_update_option(curve) != 1) return fail("Feature record &%p bcurve update option is not within modeling");
  const Vorn::CurveRecord c(evcrvu(curve));
  // The curve counts as rational when its B-curve data is not marked polynomial; another curve
  // type or an empty record does not trigger this message.
  const bool rational = c && c->type == OZ_CURVE_BCURVE && !static_cast<BCURVE_DATA*>(c->data)->polynomial;
  if (rational) return fail("Feature record &%p bcurve %d is not non-rational");
  return 0;
}

}  // namespace

extern "C" {

// Either output pointer may be null. An unsuitable curve is turned down before a record is made,
// by three conditions that Check tests as well.
void BCURVE_create_frec(tag_t curve, tag_t* eid, int* error) {
  if (error) *error = 0;
  if (!SO_is_so(curve) || !spline_parms::general_of(curve, true) || SO_ask_update_option(curve) != 1) {
    if (error) *error = BCURVE_ERR_not_general;
    return;
  }
  FEATURE_RECORD* record = nullptr;
  if (int code = CM_create_frec(BCURVE_feature_parms::ThisClassId, &record)) {
    if (error) *error = code;
    return;
  }
  if (eid) *eid = CM_ask_eid_of_object(record);
  Vorn::PoolArray<char> name;
  SplineAskName(record, name.out());
  FREC_set_type(record, name.get());
  // The curve must be set before the record is included and updated, because SplineApply puts a
  // record without a curve up for deletion.
  SetSplineCurve(SplineParmsOf(record), curve);
  CM_include_frec(record, false);
  UPDATE_log_object_to_be_updated(record);
  // The update runs inside this call, so the new feature has been through it when the function
  // returns.
  UPDATE_do_update_no_message();
}

bool BCURVE_is_bcurve_frec(FEATURE_RECORD* record) { return SplineParmsOf(record) != nullptr; }

FEATURE_RECORD* BCURVE_ask_frec_of_eid(tag_t curve) {
  return FREC_ask_first_frec_of_entity(curve, [](FEATURE_RECORD* r, tag_t) { return SplineParmsOf(r) != nullptr; });
}

// The record output is written in both cases, with null when no spline feature owns the curve.
bool BCURVE_is_bcurve_curve(tag_t curve, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = BCURVE_ask_frec_of_eid(curve);
  if (record) *record = r;
  return r && BCURVE_is_bcurve_frec(r);
}

tag_t BCURVE_ask_curve(FEATURE_RECORD* record) { return SplineCurveOf(record); }

int BCURVE_init_method(void) {
  const int c = BCURVE_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, SplineApply);
  FMI_set_create_body(c, COS_create_no_body);
  FMI_set_ask_name(c, SplineAskName);
  FMI_set_delete(c, Delete);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_ask_parents(c, AskParents);
  FMI_set_highlight(c, Highlight);
  FMI_set_copy(c, Copy);
  FMI_set_transform_geometry(c, TransformGeometry);
  FMI_set_derive(c, Derive);
  FMI_set_post_load(c, PostLoad);
  FMI_set_part_convert(c, PartConvert);
  FMI_set_ui_parents(c, BCURVE_ask_ui_parents);
  FMI_set_ask_exps(c, AskExpressions);
  FMI_set_check(c, Check);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, true);
  // Without this the suppressed branch of SplineApply would not be reached, and the curve would
  // not be put to sleep with its feature.
  FMA_set_apply_when_suppressed(c, true);
  return 0;
}

}  // extern "C"
