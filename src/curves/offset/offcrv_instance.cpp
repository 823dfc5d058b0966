// The working record of an offset curve: its validation and ordering, the
// creation of a feature from it, an edit pushed into a feature and a feature
// read back into it; and the sketch offsets, held by offset constraints of
// the sketcher.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offcrv_internal.h"
#include "document/exp.h"
#include "document/sketch.h"
#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "featurebase/cmp.h"
#include "numerics/vec3.h"
#include "shapes/dirr.h"
#include "vorn/MODL_law.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;
using P = Vorn::OFFCRV_feature_parms;
namespace math = Vorn::Math;
using namespace offcrv;

namespace {

// 254 is binary 11111110, so each bit this code tests (2, 4, 8 and 32) is set in new parameters
// and bit 1 is clear. With bit 2 set, ConvertOlder returns at once for them.
constexpr int kNewVersionMask = 254;


// A bare number in a text takes the default unit of its measure: "5" given for a distance means 5
// default length units. Angles go through AngleUnit so that a draft angle is not made as a length.
Vorn::UNIT_type* LengthUnit() { return UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length); }
Vorn::UNIT_type* AngleUnit() { return UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle); }

// The record's expression, or a new one from its text in the unit.
int ExpOf(Vorn::EXP_expression* given, const char* text, Vorn::UNIT_type* unit, Vorn::EXP_expression** out) {
  *out = given;
  // A given expression wins and the text is not looked at. The expression is handed over itself,
  // not copied, so the parameters and the record then point at the same object.
  if (given) return 0;
  return EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text, unit, out);
}

// Clears the attribute, then deletes the expression it held.
void DropExp(OFFCRV_feature_parms* p, Vorn::OM::AttributeId attribute, Vorn::OM::Object* held) {
  auto* exp = static_cast<Vorn::EXP_expression*>(held);
  if (!exp) return;
  // The attribute is cleared before the deletion so that the parameters do not point at a deleted
  // expression in between.
  OM_set_pointer(p, attribute, nullptr);
  EXP_delete_exp(exp);
}

// The refit options of the output curves.
void StoreRefit(OFFCRV_feature_parms* p, const OFFCRV_instance_s* in) {
  // The type decides which other fields count. Type 2 uses max_degree and max_segments as the
  // degree and segment count of a rebuild, type 3 stores the full set of fit options, and any
  // other value stores the type alone.
  OM_set_int(p, P::out_quintic_typeAttId, in->out_quintic_type);
  Vorn::FEATURE_CURVE_PARMS* base = p;
  if (in->out_quintic_type == 2) {
    bc_rebuild_set_parm(bc_rebuild_option_data_s{in->max_degree, in->max_segments}, &base);
  } else if (in->out_quintic_type == 3) {
    Vorn::Brenfold::CurveFitParms fit(p, 3);
    fit.SetIsAdvancedFit(in->advanced_fit != 0);
    fit.SetFitMethod(static_cast<Vorn::Brenfold::CurveFitParms::FitMethod>(in->fit_method));
    fit.SetIsAlignShape(in->align_shape != 0);
    fit.SetDegree(in->degree);
    fit.SetSegments(in->segments);
    fit.SetMaximumSegments(in->max_segments);
    fit.SetMinimumDegree(in->min_degree);
    fit.SetMaximumDegree(in->max_degree);
  }
}

// A copy of the record's law for the parameters: the record's expressions
// when they pass to the feature, else new ones of the same text and unit.
int CopyLaw(const OFFCRV_instance_s* in, Vorn::MODL_law** out) {
  *out = MODL_law_copy_parm(in->law);
  if (!*out) return OFFCRV_ERR_no_law;
  const int n = in->law->GetNumExpressions();
  for (int i = 0; i < n; ++i) {
    Vorn::EXP_expression* exp = in->law->GetNthExpression(i);
    // An empty slot is passed over, which keeps the indices of the copy in step with those of the
    // source law.
    if (!exp) continue;
    Vorn::EXP_expression* given = exp;
    // Without ownership the caller keeps its expressions, so the copy gets a new one for each
    // slot. An expression that has no text becomes "0" in the same unit.
    if (!in->owns_inputs) {
      const char* text = EXP_ask_exp_str_of_exp(exp);
      if (const int code =
              EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text ? text : "0", EXP_ask_unit_type(exp), &given))
        return code;
    }
    (*out)->SetNthExpression(i, given);
  }
  return 0;
}

// A law offset: the caller's law copied in (swapped for the one held, its
// links fixed up) and the distance and draft expressions dropped.
int SetLawOffset(FEATURE_RECORD* record, OFFCRV_feature_parms* p, const OFFCRV_instance_s* in) {
  if (!in->law) return OFFCRV_ERR_no_law;
  Vorn::MODL_law* law = nullptr;
  // The copy is finished before the parameters are touched, so a failure here leaves the held law
  // in place. The order also matters because in->law may be the held law itself, which is what
  // OFFCRV_read_frec puts there.
  if (const int code = CopyLaw(in, &law)) return code;
  if (auto* old = static_cast<Vorn::MODL_law*>(p->law)) {
    // The first argument tells the link call which step it serves: 2 for the old law before the
    // swap, 3 for the new law after it, and 1 in the other branch, where no law was held.
    MODL_law_fix_up_links(2, record, old);
    MODL_law_feat_swap_law(record, old, law);
    MODL_law_fix_up_links(3, record, law);
  } else {
    Vorn::OM::SetReferencedSubObject(p, P::lawAttId, law);
    MODL_law_fix_up_links(1, record, law);
  }
  // A law replaces the values of the other three methods, so all four expressions go. DropExp
  // skips those that were not set, so the method used before does not matter.
  DropExp(p, P::draft_heightAttId, p->draft_height);
  DropExp(p, P::draft_angleAttId, p->draft_angle);
  DropExp(p, P::distanceAttId, p->distance);
  DropExp(p, P::offset_valueAttId, p->offset_value);
  return 0;
}

// Whether a curve of the profile comes from a smart object that no longer
// updates, or from one newer than the record.
bool HasInvalidParent(CM_profile* profile, FEATURE_RECORD* record) {
  int list = 0;
  // No profile, a failed query and an empty list all count as having no invalid parent.
  if (!profile || CMP_ask_data(3, profile, &list) != 0 || !list) return false;
  int n = 0;
  KI_colist(list, &n);
  std::vector<int> tags(n > 0 ? n : 0);
  if (n > 0) KI_gttgli(list, 1, n, tags.data());
  // The tags have been copied to the vector, so the list can go before the loop and its early
  // returns.
  KI_delist(list);
  for (int t : tags) {
    const tag_t so = static_cast<tag_t>(t);
    if (!SO_is_so(so)) continue;
    // This test holds with or without a record. The age test below needs one, so a null record
    // leaves this as the sole reason to refuse a smart object.
    if (SO_ask_update_option(so) == 2) return true;
    // A parent must not be younger than the feature that uses it. With the record stamped 12, a
    // curve of a feature stamped 15 is refused, while one stamped 12 or 9 passes.
    if (record)
      if (FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(so))
        if (FREC_ask_time_stamp(owner) > FREC_ask_time_stamp(record)) return true;
  }
  return false;
}

// The new parameters filled from the record: 0 or the first failure.
int FillParms(FEATURE_RECORD* record, OFFCRV_feature_parms* p, OFFCRV_instance_s* in) {
  Vorn::EXP_expression* exp = nullptr;
  // Just the chosen method's values are stored; an unknown method stores none and carries on. A
  // failure part way, such as a bad angle after the height is set, leaves the parameters half
  // filled, and both callers take that back with their undo mark.
  switch (in->offset_method) {
    case 0:
      if (const int code = ExpOf(in->distance_exp, in->distance_text, LengthUnit(), &exp)) return code;
      OM_set_pointer(p, P::distanceAttId, exp);
      break;
    case 3:
      if (const int code = ExpOf(in->offset_value_exp, in->offset_value_text, LengthUnit(), &exp)) return code;
      OM_set_pointer(p, P::offset_valueAttId, exp);
      OM_set_tag(p, P::axis_vectorAttId, in->axis_direction);
      break;
    case 1:
      if (const int code = ExpOf(in->draft_height_exp, in->draft_height_text, LengthUnit(), &exp)) return code;
      OM_set_pointer(p, P::draft_heightAttId, exp);
      if (const int code = ExpOf(in->draft_angle_exp, in->draft_angle_text, AngleUnit(), &exp)) return code;
      OM_set_pointer(p, P::draft_angleAttId, exp);
      break;
    case 2: {
      if (!in->law) return OFFCRV_ERR_no_law;
      Vorn::MODL_law* law = nullptr;
      if (const int code = CopyLaw(in, &law)) return code;
      Vorn::OM::SetReferencedSubObject(p, P::lawAttId, law);
      MODL_law_fix_up_links(1, record, law);
      break;
    }
    default:
      break;
  }
  OM_set_real(p, P::offset_toleranceAttId, in->offset_tolerance);
  OM_set_int(p, P::trim_methodAttId, in->trim_method);
  OM_set_int(p, P::offset_methodAttId, in->offset_method);
  OM_set_int(p, P::rough_offsetAttId, in->rough_offset);
  OM_set_int(p, P::side_directionAttId, in->side_direction);
  OM_set_real(p, P::string_tolAttId, in->string_tolerance);
  OM_set_int(p, P::version_maskAttId, kNewVersionMask);
  StoreRefit(p, in);
  if (CM_profile* profile = in->input_profile) {
    // The parent check applies when the inputs pass to the feature as a plain copy. It comes
    // before the profile is attached, so a refused profile has not been linked to the record.
    if (in->owns_inputs && in->copy_type == OFFCRV_copy_type_copy && HasInvalidParent(profile, record))
      return OFFCRV_ERR_invalid_parent;
    Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, profile);
    CMP_fix_up_links(CMP_link_attach, record, profile);
    // A straight profile lies in many planes and cannot give a normal by itself, so the one worked
    // out for the record is stored. For other profiles offset_direction stays unset, which
    // ConvertOlder takes as the sign of a planar one.
    if (OFFCRV_is_linear_cm_profile(profile, record))
      OM_set_tag(p, P::offset_directionAttId, NewDirection(record, in->plane_normal));
  }
  OM_set_tag(p, P::reference_directionAttId, NewDirection(record, in->reference_direction));
  OM_set_int(p, P::offset_curve_directionAttId, in->offset_curve_direction);
  return 0;
}

int SetMarks(const char* name, int* memory, UNDO_WB_mark_t* mark) {
  *memory = SM_set_mark();
  int error = 0;
  *mark = UNDO_WB_set_mark(1, name, &error);
  if (error) {
    SM_free_to_mark(*memory);
    ERROR_note("offcrv_instance", __LINE__, "Failed to set mark = code %d", error);
  }
  return error;
}

void CopyText(const char* from, char to[1024]) {
  // snprintf cuts the text at 1023 characters and ends it with a zero, so a long expression is
  // shortened and does not overrun the buffer. A null source gives an empty text.
  std::snprintf(to, 1024, "%s", from ? from : "");
}

void TextOf(void* exp, const char* missing, char to[1024]) {
  // The fallback covers two cases, no expression at all and an expression that returns no text.
  const char* text = exp ? EXP_ask_exp_str_of_exp(static_cast<Vorn::EXP_expression*>(exp)) : nullptr;
  CopyText(text ? text : missing, to);
}

// Features made before the current construction: their normal and side
// brought to its terms (inside the read's mark).
int ConvertOlder(FEATURE_RECORD* record, OFFCRV_feature_parms* p) {
  // Bit 2 marks parameters already in current terms. It is not set here, because the read undoes
  // this conversion; the stored values stay old and are converted afresh at each read.
  // OFFCRV_update_frec sets the bit when it stores the record's tolerance, side and directions.
  if (p->version_mask & 2) return 0;
  // A stored offset direction means a straight profile, whose normal is not worked out from the
  // curves, so the side needs no comparison there.
  if (CM_profile* profile = ProfileOf(p); profile && !p->offset_direction) {
    std::vector<tag_t> snapshots;
    if (const int code = SnapshotsOf(profile, record, &snapshots)) return code;
    double n[3] = {0, 0, 0};
    PlanarNormal(snapshots, n);
    double oriented[3] = {n[0], n[1], n[2]};
    const double z[3] = {0, 0, 1};
    if (!(p->version_mask & 32)) OrientToReference(z, oriented);
    // The side flips when the oriented normal agrees with the computed one. If n is (0,0,1) and
    // stays so, the test value is -1 and side 1 becomes -1; if n was turned round, the value is +1
    // and the side stays. With bit 32 set the copy is not turned, so a nonzero normal flips the
    // side.
    if (-math::dot(oriented, n) < 0.0) OM_set_int(p, P::side_directionAttId, -p->side_direction);
  }
  // The older tolerance is scaled by the part's units: 0.01 becomes 0.00001 when PART_ask_units is
  // nonzero and 0.000254 when it is zero. Scaling twice would spoil the value, which is why the
  // bit 2 test stands at the top.
  OM_set_real(p, P::offset_toleranceAttId,
              p->offset_tolerance * (PART_ask_units(CONTEXT_ask_work_part()) != 0 ? 0.001 : 0.0254));
  const double z[3] = {0, 0, 1};
  OM_set_tag(p, P::reference_directionAttId, NewDirection(record, z));
  return 0;
}


// The parameters an offset constraint holds, or null.
OFFCRV_feature_parms* SketchParmsOf(tag_t constraint) {
  // Null comes back both when the tag gives no offset constraint and when the constraint holds no
  // parameters. Callers treat the two alike, as nothing to do.
  const Vorn::CS2_offset_constraint* c = Vorn::CS2_offset_constraint_of(constraint);
  return c ? Vorn::OM::AskPointerAs<OFFCRV_feature_parms>(c, Vorn::CS2_offset_constraint::offset_parmsAttId) : nullptr;
}

// The outputs' entries go and each expression is cleared and deleted.
void ClearSketchParms(OFFCRV_feature_parms* p) {
  // The array is cut to length zero, which forgets the output curves without deleting them. A held
  // law is not touched here; DropSketchParms handles it separately.
  OM_vset_array_length(p, P::offset_curvesAttId, 0, 0);
  DropExp(p, P::distanceAttId, p->distance);
  DropExp(p, P::offset_valueAttId, p->offset_value);
  DropExp(p, P::draft_heightAttId, p->draft_height);
  DropExp(p, P::draft_angleAttId, p->draft_angle);
}

// Parameters of a sketch offset no constraint took: what they hold goes with them.
void DropSketchParms(OFFCRV_feature_parms* p) {
  ClearSketchParms(p);
  if (auto* law = static_cast<Vorn::MODL_law*>(p->law)) {
    // The law is detached before it is freed, and the parameters are deleted last because the
    // steps before still write to them.
    Vorn::OM::SetReferencedSubObject(p, P::lawAttId, nullptr);
    MODL_law_pm_free(law);
  }
  OM_delete_object(p);
}

// Whether the parameters use the object: an input curve or an output.
bool ParmsReference(OFFCRV_feature_parms* p, tag_t object) {
  // Inputs and outputs both count, so an offset constraint is found whether the object it was made
  // from or one of its results is concerned.
  for (tag_t c : CurveListOf(ProfileOf(p)))
    if (c == object) return true;
  for (int i = 0; i < OM_vask_array_length(p, P::offset_curvesAttId); ++i)
    if (OM_ask_tag_elem(p, P::offset_curvesAttId, i) == object) return true;
  return false;
}

}  // namespace

extern "C" {

// Two kinds of error are reported. Some return at once; others are kept in result while the checks
// go on, and a later one replaces an earlier one. A tolerance of -0.01 with a copy count of -2
// returns OFFCRV_ERR_count_negative and leaves the count at 2.
int OFFCRV_validate_input(OFFCRV_instance_s* in) {
  const tag_t part = CONTEXT_ask_work_part();
  int result = 0;
  // Evaluating the text checks it and also fills the matching value in the record. Just the fields
  // of the chosen method are evaluated, so the texts of the others may be anything.
  switch (in->offset_method) {
    case 0:
      if (const int code = EXP_ask_value_of_exp_str(part, in->distance_text, &in->distance_value)) return code;
      break;
    case 3:
      if (const int code = EXP_ask_value_of_exp_str(part, in->offset_value_text, &in->offset_value)) return code;
      break;
    case 1:
      if (const int code = EXP_ask_value_of_exp_str(part, in->draft_height_text, &in->draft_height_value))
        return code;
      if (const int code = EXP_ask_value_of_exp_str(part, in->draft_angle_text, &in->draft_angle_value))
        return code;
      break;
    case 2:
      if (!in->law) return OFFCRV_ERR_no_law;
      break;
    default:
      break;
  }
  if (in->offset_tolerance == 0.0) return OFFCRV_ERR_tolerance_zero;
  if (in->offset_tolerance < 0.0) result = OFFCRV_ERR_tolerance_negative;
  if (in->trim_method == 1 && in->copy_type == OFFCRV_copy_type_replace && in->trim_value < 0.0)
    result = OFFCRV_ERR_trim_negative;
  if (in->copy_count < 0) {
    // The count is made positive although the error is still reported, so a caller that goes on
    // has a usable number: -3 becomes 3.
    in->copy_count = -in->copy_count;
    result = OFFCRV_ERR_count_negative;
  } else if (in->copy_count == 0) {
    return OFFCRV_ERR_count_zero;
  }
  // The string tolerance is checked when a feature is being edited. A negative one is reported but
  // not changed here; the update stores its absolute value.
  if (in->record) {
    if (in->string_tolerance < 0.0) result = OFFCRV_ERR_string_tol_negative;
    else if (in->string_tolerance == 0.0) return OFFCRV_ERR_string_tol_zero;
  }
  // The sort comes last, and a failure in it replaces any error kept so far.
  if (in->needs_sort)
    if (const int code = OFFCRV_sort_cmp(in)) result = code;
  return result;
}

int OFFCRV_sort_cmp(OFFCRV_instance_s* in) {
  CMP_profile_s& w = in->working_profile;
  // The working profile must hold at least one string with a curve before the string is read
  // below. Further strings are not used for the vectors.
  if (w.num_strings < 1 || w.strings[0].num_curves < 1) return OFFCRV_ERR_no_profile;
  // The validated string is chained already; its first curve starts it.
  const CMP_STRING_s& s = w.strings[0];
  int direction = (s.flags & CMP_STRING_reversed) ? -1 : 1;
  // A new offset uses the latest construction. An existing feature stays with the one it was made
  // with, so that an edit does not turn its side.
  int version = OFFCRV_latest_version();
  if (in->record) {
    OFFCRV_feature_parms* p = ParmsOf(in->record);
    // Bit 8 picks 1900; a clear bit or a record without parameters gives 1801.
    version = p && (p->version_mask & 8) ? 1900 : 1801;
    if (version == 1900 && (s.flags & CMP_STRING_reversed)) direction = -1;
  }
  const int code = OFFCRV_compute_vectors_curves(s.num_curves, s.curves, in->record != nullptr,
                                                 in->reference_direction, direction, version, in->start_point,
                                                 in->start_tangent, in->plane_normal, in->side_vector);
  in->offset_curve_direction = direction;
  // A chain without a plane and a straight chain are accepted as results. Any other code leaves
  // needs_sort set, so the next validation tries the sort again.
  if (code != 0 && code != OFFCRV_ERR_no_plane && code != OFFCRV_ERR_linear) return code;
  in->needs_sort = 0;
  return 0;
}

int OFFCRV_create_frec(OFFCRV_instance_s* in, FEATURE_RECORD** out) {
  // The output is cleared first, so it is null on every failure and gets the record at the very
  // end.
  if (out) *out = nullptr;
  int memory = 0;
  UNDO_WB_mark_t mark = 0;
  if (const int error = SetMarks("Create offset", &memory, &mark)) return error;
  FEATURE_RECORD* record = nullptr;
  int result = 0;
  try {
    // The current record is cleared however the creation ends.
    const CurrentInstanceScope current(in);
    // Errors the policy covers come back as a result code and are undone below. The rest leave as
    // exceptions and go through the catch block, which does the same cleanup before passing them
    // on.
    result = Vorn::Error::firewall(
        "offcrv_instance", __LINE__,
        [&] {
          // The record is captured by reference, so it can still be handed out after the lambda
          // has ended.
          if (const int code = CM_create_frec(OFFCRV_feature_parms::ThisClassId, &record)) return code;
          FREC_set_type(record, "OFFSET_CURVE");
          if (const int code = FillParms(record, ParmsOf(record), in)) return code;
          const int code = CM_apply_frec(record, true);
          if (code == 0) {
            // Ownership passes once the feature has been applied. Clearing the flag and the
            // profile keeps the caller from releasing what the feature now holds; after a failure
            // both stay as they were and the inputs are still the caller's.
            in->owns_inputs = 0;
            in->input_profile = nullptr;
          }
          return code;
        },
        kOffcrvPolicy);
  } catch (Vorn::Error::Exception&) {  // any other error: the part goes back to the mark, then it passes on
    CMERR_undo_and_delete_mark(&mark, "Create offset");
    SM_free_to_mark(memory);
    throw;
  }
  if (result != 0) {
    // The undo takes the new record back with everything done since the mark, so the local pointer
    // is not used after this.
    CMERR_undo_and_delete_mark(&mark, "Create offset");
  } else {
    UNDO_WB_delete_mark(mark, "Create offset");
    if (out) *out = record;
    // The update runs after the mark is gone and has no part in the returned result.
    if (in->update_after_create) UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  return result;
}

int OFFCRV_update_frec(OFFCRV_instance_s* in, FEATURE_RECORD* record) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return OFFCRV_ERR_no_parms;
  const tag_t part = CONTEXT_ask_work_part();
  // A failed expression edit is kept here and the update goes on, so a nonzero result can come
  // with the other parameters already written. The last failure is the one returned.
  int result = 0;
  auto edit_or_store = [&](void* present, const char* text, Vorn::EXP_expression** given, Vorn::UNIT_type* unit,
                           Vorn::OM::AttributeId attribute) {
    // An existing expression gets new text and keeps its identity, so the attribute need not
    // change. Otherwise the given expression is used, or a new one is made and also written back
    // to the record.
    if (present) {
      if (const int code = EXP_edit_exp(part, static_cast<Vorn::EXP_expression*>(present), text)) result = code;
      return;
    }
    if (!*given)
      if (const int code = EXP_create_sys_exp_with_units(part, text, unit, given)) {
        result = code;
        return;
      }
    OM_set_pointer(p, attribute, *given);
  };
  switch (in->offset_method) {
    case 0: {
      // This is noted before the call, which may fill the attribute. A missing distance means the
      // feature used another method until now, so the draft expressions are left over from it and
      // are dropped.
      const bool present = p->distance != nullptr;
      edit_or_store(p->distance, in->distance_text, &in->distance_exp, LengthUnit(), P::distanceAttId);
      if (!present) {
        DropExp(p, P::draft_heightAttId, p->draft_height);
        DropExp(p, P::draft_angleAttId, p->draft_angle);
      }
      break;
    }
    case 3: {
      const bool present = p->offset_value != nullptr;
      edit_or_store(p->offset_value, in->offset_value_text, &in->offset_value_exp, LengthUnit(), P::offset_valueAttId);
      if (!present) {
        DropExp(p, P::draft_heightAttId, p->draft_height);
        DropExp(p, P::draft_angleAttId, p->draft_angle);
      }
      // The axis has no expression behind it, so it is written at each edit, whether or not the
      // value existed.
      OM_set_tag(p, P::axis_vectorAttId, in->axis_direction);
      break;
    }
    case 1: {
      // The height alone tells whether the draft method was in use, while height and angle are
      // each edited or created on their own.
      const bool present = p->draft_height != nullptr;
      edit_or_store(p->draft_height, in->draft_height_text, &in->draft_height_exp, LengthUnit(), P::draft_heightAttId);
      edit_or_store(p->draft_angle, in->draft_angle_text, &in->draft_angle_exp, AngleUnit(), P::draft_angleAttId);
      if (!present) {
        DropExp(p, P::distanceAttId, p->distance);
        DropExp(p, P::offset_valueAttId, p->offset_value);
      }
      break;
    }
    case 2:
      if (const int code = SetLawOffset(record, p, in)) return code;
      break;
    default:
      break;
  }
  if (in->offset_method != 2)
    if (auto* law = static_cast<Vorn::MODL_law*>(p->law)) {
      // On leaving the law method the links are undone while the law is still held; then it is
      // detached, and freed last.
      MODL_law_fix_up_links(2, record, law);
      Vorn::OM::SetReferencedSubObject(p, P::lawAttId, nullptr);
      MODL_law_pm_free(law);
    }
  OM_set_real(p, P::offset_toleranceAttId, in->offset_tolerance);
  OM_set_int(p, P::offset_methodAttId, in->offset_method);
  OM_set_int(p, P::rough_offsetAttId, in->rough_offset);
  OM_set_int(p, P::trim_methodAttId, in->trim_method);
  // The sign is dropped because validation reports a negative tolerance without correcting it:
  // -0.05 is stored as 0.05.
  OM_set_real(p, P::string_tolAttId, std::fabs(in->string_tolerance));
  OM_set_int(p, P::side_directionAttId, in->side_direction);
  StoreRefit(p, in);
  CM_profile* old = ProfileOf(p);
  // After a read the record holds the feature's own profile, so an edit that leaves the inputs
  // alone finds the same pointer. Going on in that case would delete the profile still in use.
  if (in->input_profile && in->input_profile != old) {
    // The new profile is tested before the old one is detached, so a refusal leaves the present
    // inputs linked.
    if (HasInvalidParent(in->input_profile, record)) return OFFCRV_ERR_invalid_parent_edit;
    if (old) {
      // The links are undone while the profile is still attached, then the reference is cleared,
      // and only then is the profile deleted.
      CMP_fix_up_links(CMP_link_detach, record, old);
      Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, nullptr);
      CMP_delete_profile_and_collectors(1, record, old);
    }
    Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, in->input_profile);
    CMP_fix_up_links(in->link_status, record, in->input_profile);
  }
  // Bits are added and the rest kept, so the construction chosen by bits 8 and 32 survives the
  // edit. A mask of 9 becomes 11 with bit 2 and 15 with bit 4.
  int mask = p->version_mask;
  if (!(mask & 2)) {
    const double z[3] = {0, 0, 1};
    OM_set_tag(p, P::reference_directionAttId, NewDirection(record, z));
    mask |= 2;
  }
  mask |= 4;
  OM_set_int(p, P::version_maskAttId, mask);
  // A side vector of zero length leaves both stored directions as they are. The squared length is
  // compared with a squared limit, which saves a root.
  if (math::dot(in->side_vector, in->side_vector) > kSquaredZero) {
    CM_profile* profile = ProfileOf(p);
    // The profile may have just been replaced, so a straight one can have become planar or the
    // reverse. A straight one edits its direction in place or gets a new one; any other loses it.
    if (profile && OFFCRV_is_linear_cm_profile(profile, record)) {
      if (p->offset_direction)
        DIRR_set_direction(p->offset_direction, in->plane_normal);
      else
        OM_set_tag(p, P::offset_directionAttId, NewDirection(record, in->plane_normal));
    } else if (const tag_t gone = p->offset_direction) {
      // The attribute is cleared before the direction is logged for deletion, so the parameters do
      // not refer to an object about to go.
      OM_set_tag(p, P::offset_directionAttId, 0);
      UPDATE_log_entity_to_delete(gone);
    }
    // This also replaces the z direction given above to older parameters, so z remains just when
    // the side vector was zero.
    if (p->reference_direction) DIRR_set_direction(p->reference_direction, in->plane_normal);
  }
  // While the feature is suppressed its outputs are matched to the new inputs by hand. An output
  // whose first and last entries both name curves no longer in the profile is put to sleep; one
  // that keeps either entry is left as it is.
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) {
    const std::vector<tag_t> inputs = CurveListOf(ProfileOf(p));
    auto in_profile = [&](tag_t t) {
      for (tag_t c : inputs)
        if (c == t) return true;
      return false;
    };
    const int n = OM_vask_array_length(p, P::offset_curvesAttId);
    for (int i = 0; i < n; ++i) {
      if (!in_profile(OM_ask_tag_elem(p, P::first_indexAttId, i))) OM_set_tag_elem(p, P::first_indexAttId, i, 0);
      if (!in_profile(OM_ask_tag_elem(p, P::last_indexAttId, i))) OM_set_tag_elem(p, P::last_indexAttId, i, 0);
      const tag_t c = OM_ask_tag_elem(p, P::offset_curvesAttId, i);
      // The entries are read again because the two lines above may have set them to zero.
      if (c && !OM_ask_tag_elem(p, P::first_indexAttId, i) && !OM_ask_tag_elem(p, P::last_indexAttId, i))
        RM_set_sleep_state(c, true);
    }
  }
  // The feature is logged here and not updated, so the caller has to run the update for the curves
  // to follow.
  UPDATE_log_object_to_update(record);
  return result;
}

int OFFCRV_read_frec(FEATURE_RECORD* record, OFFCRV_feature_parms* p, OFFCRV_instance_s* in) {
  // Parameters can be passed directly, as for a sketch offset whose parameters are not those of
  // the record. Without them the record's own are taken.
  if (!p) p = ParmsOf(record);
  if (!p) return OFFCRV_ERR_no_parms;
  int mark = 0;
  if (const int error = CMERR_set_undo_mark(&mark, "OFFCRV_read_frec")) {
    ERROR_note("offcrv_instance", __LINE__, "Failed to set mark = code %d", error);
    return error;
  }
  // Whatever the read changes goes back with the mark.
  struct Rollback {
    int* mark;
    // The destructor runs on each return below, so the stored parameters stay as they were while
    // the record keeps the converted values.
    ~Rollback() { CMERR_undo_and_delete_mark(mark, "OFFCRV_read_frec"); }
  } rollback{&mark};
  const char* type = record ? FREC_ask_type(record) : nullptr;
  // Records of a type that begins with SKETCH skip the conversion. A null record has no type and
  // is converted if its parameters need it.
  if (!(type && std::strncmp(type, "SKETCH", 6) == 0))
    if (const int code = ConvertOlder(record, p)) {
      ERROR_note("offcrv_instance", __LINE__, "Failed to convert v14 offset = code %d", code);
      return code;
    }
  TextOf(p->distance, "1.0", in->distance_text);
  TextOf(p->offset_value, "1.0", in->offset_value_text);
  TextOf(p->draft_height, "1.0", in->draft_height_text);
  TextOf(p->draft_angle, "0.0", in->draft_angle_text);
  in->offset_tolerance = p->offset_tolerance;
  // This is the held law and not a copy, so the feature still owns it.
  in->law = static_cast<Vorn::MODL_law*>(p->law);
  in->trim_method = p->trim_method;
  in->offset_method = p->offset_method;
  in->string_tolerance = p->string_tol;
  in->side_direction = p->side_direction;
  in->rough_offset = p->rough_offset;
  in->out_quintic_type = p->out_quintic_type;
  // A record read back stands for one finished offset: a single copy, already in order, with no
  // curves listed. Clearing needs_sort keeps validation from chaining it again.
  in->copy_count = 1;
  in->copy_type = OFFCRV_copy_type_copy;
  in->needs_sort = 0;
  in->curve_count = 0;
  in->curves = nullptr;
  if (p->out_quintic_type == 2) {
    // Degree 7 with 1 segment is the starting value for the query and also what the last branch
    // gives for types without these options.
    bc_rebuild_option_data_s rebuild{7, 1};
    bc_rebuild_ask_parm(&rebuild, p);
    in->max_degree = rebuild.degree;
    in->max_segments = rebuild.segments;
  } else if (p->out_quintic_type == 3) {
    const Vorn::Brenfold::CurveFitParms fit(p, 3);
    in->advanced_fit = fit.GetIsAdvancedFit();
    in->fit_method = static_cast<int>(fit.GetFitMethod());
    in->align_shape = fit.GetIsAlignShape();
    in->degree = fit.GetDegree();
    in->segments = fit.GetSegments();
    in->max_segments = fit.GetMaximumSegments();
    in->min_degree = fit.GetMinimumDegree();
    in->max_degree = fit.GetMaximumDegree();
  } else {
    in->max_degree = 7;
    in->max_segments = 1;
  }
  // The components are copied out now because a direction made by ConvertOlder goes away with the
  // mark. They must also be there before the vectors are computed, which takes them as input.
  DirectionOf(p->reference_direction, in->reference_direction);
  in->input_profile = ProfileOf(p);
  CMP_reset_cmp_profile(&in->working_profile);
  OFFCRV_compute_vectors_profile(in->input_profile, record, in->reference_direction, &in->offset_curve_direction,
                                 in->start_point, in->start_tangent, in->plane_normal, in->side_vector);
  in->axis_direction = p->axis_vector;
  return 0;
}

// Sketch offsets: an offset constraint of the sketcher owns its parameters;
// their first output curve is the sketch member.

int OFFCRV_create_sketch_parms(OFFCRV_instance_s* in) {
  int memory = 0;
  UNDO_WB_mark_t mark = 0;
  if (const int error = SetMarks("Create offset in sketch", &memory, &mark)) return error;
  int result = 0;
  OFFCRV_feature_parms* p = nullptr;
  tag_t curve = 0;
  try {
    const CurrentInstanceScope current(in);
    result = Vorn::Error::firewall(
        "offcrv_instance", __LINE__,
        [&] {
          p = static_cast<OFFCRV_feature_parms*>(OM_create_object(OFFCRV_feature_parms::ThisClassId));
          // The parameters are filled as for a feature, but no feature is created; in->record is
          // passed on as the owner for links and directions.
          if (const int code = FillParms(in->record, p, in)) return code;
          if (const int code = OFFCRV_apply_parms(in->record, p, false, false)) return code;
          // No output is not an error: the curve stays 0, the constraint step is skipped and the
          // parameters are dropped at the end.
          if (OM_vask_array_length(p, P::offset_curvesAttId) > 0) curve = OM_ask_tag_elem(p, P::offset_curvesAttId, 0);
          return 0;
        },
        kOffcrvPolicy);
  } catch (Vorn::Error::Exception&) {  // any other error: back to the mark, then it passes on
    CMERR_undo_and_delete_mark(&mark, "Create offset in sketch");
    SM_free_to_mark(memory);
    throw;
  }
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, "Create offset in sketch");
    SM_free_to_mark(memory);
    return result;
  }
  // The undo mark ends here, so the sketch steps below are not rolled back by this function. If
  // they fail, DropSketchParms removes the parameters instead.
  UNDO_WB_delete_mark(mark, "Create offset in sketch");
  SM_free_to_mark(memory);
  // The sketch's system keeps what it reads of the curve: read past the
  // memory mark. Parameters no constraint takes go again.
  bool held = false;
  if (curve) {
    const tag_t sketch = SKET_ask_active_sketch();
    const tag_t cs = SKET_ask_cs_of_sketch(sketch);
    tag_t con = 0;
    // Each step runs only if the one before succeeded, so the constraint is asked for once the
    // curve is known to both the constraint system and the sketch.
    if (CS2_add_geom(cs, curve) == 0 && SKET_add_geom_name_and_display(sketch, curve) == 0 &&
        SKET_create_offset_curve(sketch, curve, &con) == 0 && con) {
      // From here the constraint owns the parameters, and held keeps them from being dropped
      // below.
      OM_set_pointer(Vorn::CS2_offset_constraint_of(con), Vorn::CS2_offset_constraint::offset_parmsAttId, p);
      held = true;
      CS2_util_fully_fix(cs, curve, true, nullptr, nullptr);
    }
    in->curve_count = 1;
    // Persistent memory is used because the array is handed to the caller and must outlast memory
    // marks. The curve is reported even if no constraint was made for it.
    in->curves = static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t)));
    in->curves[0] = curve;
  }
  // The direction is read before the next line, which may delete the parameters.
  in->offset_curve_direction = p->offset_curve_direction;
  if (!held) DropSketchParms(p);
  return 0;
}

int OFFCRV_update_sketch_parms(OFFCRV_instance_s* in) {
  OFFCRV_feature_parms* p = SketchParmsOf(in->offset_constraint);
  // A constraint without parameters is nothing to update and counts as success.
  if (!p) return 0;
  const tag_t part = CONTEXT_ask_work_part();
  FEATURE_RECORD* record = in->record;
  int result = 0;
  // This works like the helper in OFFCRV_update_frec, except that expressions already given in the
  // record are not used and a new one is not written back to it.
  auto edit_or_create = [&](void* present, const char* text, Vorn::UNIT_type* unit, Vorn::OM::AttributeId attribute) {
    if (present) {
      if (const int code = EXP_edit_exp(part, static_cast<Vorn::EXP_expression*>(present), text)) result = code;
      return;
    }
    Vorn::EXP_expression* made = nullptr;
    if (const int code = EXP_create_sys_exp_with_units(part, text, unit, &made)) {
      result = code;
      return;
    }
    OM_set_pointer(p, attribute, made);
  };
  switch (in->offset_method) {
    case 0:
    case 3: {
      const bool axial = in->offset_method == 3;
      // The pointer is taken before the edit, so the test below still tells whether the value
      // existed earlier, even though the attribute has been filled since.
      void* present = axial ? p->offset_value : p->distance;
      edit_or_create(present, axial ? in->offset_value_text : in->distance_text, LengthUnit(),
                     axial ? P::offset_valueAttId : P::distanceAttId);
      if (!present) {
        DropExp(p, P::draft_heightAttId, p->draft_height);
        DropExp(p, P::draft_angleAttId, p->draft_angle);
      }
      break;
    }
    case 1: {
      const bool present = p->draft_height != nullptr;
      edit_or_create(p->draft_height, in->draft_height_text, LengthUnit(), P::draft_heightAttId);
      edit_or_create(p->draft_angle, in->draft_angle_text, AngleUnit(), P::draft_angleAttId);
      if (!present) {
        DropExp(p, P::distanceAttId, p->distance);
        DropExp(p, P::offset_valueAttId, p->offset_value);
      }
      break;
    }
    case 2:
      if (const int code = SetLawOffset(record, p, in)) return code;
      break;
    default:
      break;
  }
  OM_set_real(p, P::offset_toleranceAttId, in->offset_tolerance);
  OM_set_int(p, P::offset_methodAttId, in->offset_method);
  OM_set_int(p, P::trim_methodAttId, in->trim_method);
  OM_set_real(p, P::string_tolAttId, std::fabs(in->string_tolerance));
  OM_set_int(p, P::side_directionAttId, in->side_direction);
  OM_set_int(p, P::out_quintic_typeAttId, in->out_quintic_type);
  CM_profile* old = ProfileOf(p);
  if (in->input_profile && in->input_profile != old) {
    if (old) {
      // The order is the same as for a feature: undo the links, clear the reference, then delete
      // the old profile.
      CMP_fix_up_links(CMP_link_detach, record, old);
      Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, nullptr);
      CMP_delete_profile_and_collectors(1, record, old);
    }
    Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, in->input_profile);
    CMP_fix_up_links(in->link_status, record, in->input_profile);
  }
  CM_profile* profile = ProfileOf(p);
  // Unlike the feature update, this does not look at the side vector, so the record's plane normal
  // must be set before each call when the profile is straight.
  if (profile && OFFCRV_is_linear_cm_profile(profile, record)) {
    if (p->offset_direction)
      DIRR_set_direction(p->offset_direction, in->plane_normal);
    else
      OM_set_tag(p, P::offset_directionAttId, NewDirection(record, in->plane_normal));
  } else if (const tag_t gone = p->offset_direction) {
    OM_set_tag(p, P::offset_directionAttId, 0);
    UPDATE_log_entity_to_delete(gone);
  }
  int mask = p->version_mask;
  if (!(mask & 2)) {
    const double z[3] = {0, 0, 1};
    OM_set_tag(p, P::reference_directionAttId, NewDirection(record, z));
    mask |= 2;
  }
  // Older bits are kept: a mask of 8 is stored as 14.
  OM_set_int(p, P::version_maskAttId, mask | 4);
  // A sketch offset may have no feature record, in which case nothing is logged.
  if (record) UPDATE_log_object_to_update(record);
  return result;
}

void OFFCRV_update_offset_con(tag_t constraint) {
  OFFCRV_feature_parms* p = SketchParmsOf(constraint);
  if (!p) return;
  int count = 0;
  tag_t* systems = nullptr;
  CS2_ask_assoc_cs(constraint, &count, &systems);
  // The first associated system is the one used, and the array is freed as soon as its tag has
  // been copied.
  const tag_t cs = count > 0 ? systems[0] : 0;
  SM_free(systems);
  const tag_t sketch = SKET_ask_sketch_of_cs(cs);
  FEATURE_RECORD* record = sketch ? MODL_ask_feature_of_rm_entity(sketch) : nullptr;
  // The outputs are computed again from the stored parameters, here with the third argument true
  // where creation passes false. If that fails, no curve is added and the system is not read
  // again.
  if (OFFCRV_apply_parms(record, p, true, false) != 0) return;
  const int n = OM_vask_array_length(p, P::offset_curvesAttId);
  for (int i = 0; i < n; ++i) SKET_add_new_curve(OM_ask_tag_elem(p, P::offset_curvesAttId, i));
  // All outputs go to the sketch, but just the first is read again by the constraint system, since
  // it is the one creation added there.
  if (n > 0) CS2_reread_geom(cs, OM_ask_tag_elem(p, P::offset_curvesAttId, 0));
}

void OFFCRV_process_offset_constraint(tag_t object) {
  int count = 0;
  tag_t* all = nullptr;
  CS2_ask_offset_constraints(&count, &all);
  std::vector<tag_t> collected;
  for (int i = 0; i < count; ++i) {
    OFFCRV_feature_parms* p = SketchParmsOf(all[i]);
    if (!p || !ParmsReference(p, object)) continue;
    // The parameters go first, while the constraint still leads to them. The constraints
    // themselves are logged after the loop, once the whole list has been gone through.
    OFFCRV_delete_offset_sketch_parms(all[i], true);
    collected.push_back(all[i]);
  }
  SM_free(all);
  for (tag_t con : collected) UPDATE_log_object_to_delete(TAG_ask_pointer_of_tag(con));
}

void OFFCRV_delete_offset_sketch_parms(tag_t constraint, bool delete_object) {
  OFFCRV_feature_parms* p = SketchParmsOf(constraint);
  if (!p) return;
  // With delete_object false the parameters are emptied but stay attached to the constraint. With
  // true the directions are let go as well and the object is detached and deleted.
  if (delete_object) {
    OM_set_tag(p, P::reference_directionAttId, 0);
    OM_set_tag(p, P::offset_directionAttId, 0);
  }
  ClearSketchParms(p);
  if (delete_object) {
    // The constraint's pointer is cleared before the object is deleted, so a later SketchParmsOf
    // returns null and a second call does nothing.
    OM_set_pointer(Vorn::CS2_offset_constraint_of(constraint), Vorn::CS2_offset_constraint::offset_parmsAttId,
                   nullptr);
    OM_delete_object(p);
  }
}

void OFFCRV_delete_sketch_offset_parms(tag_t constraint) {
  if (SketchParmsOf(constraint)) OFFCRV_delete_offset_sketch_parms(constraint, true);
}

tag_t OFFCRV_ask_offset_con_of_curve(tag_t curve) {
  // A curve outside a sketch gives 0 without asking for its constraints.
  if (!SKET_ask_sketch_of_member(curve)) return 0;
  int count = 0;
  tag_t* cons = nullptr;
  if (CS2_ask_assoc_con(curve, &count, &cons) != 0) return 0;
  tag_t found = 0;
  // The search ends at the first offset constraint. One whose type cannot be read is passed over,
  // and the array is freed whether or not a match is found.
  for (int i = 0; i < count && !found; ++i) {
    int type = 0;
    if (CS2_ask_con_types_of_con(cons[i], &type) == 0 && type == CS2_CON_offset) found = cons[i];
  }
  SM_free(cons);
  return found;
}

int OFFCRV_ask_offset_curves_no_frec(OFFCRV_feature_parms* p, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  const int n = p ? OM_vask_array_length(p, P::offset_curvesAttId) : 0;
  // Null parameters and parameters without outputs both succeed with a count of 0 and a null
  // array. Otherwise the array comes from SM_alloc and is the caller's to free.
  if (n == 0) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(p, P::offset_curvesAttId, i);
  *count = n;
  return 0;
}

}  // extern "C"
