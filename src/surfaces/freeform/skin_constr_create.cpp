// Creation of constrained through-curves and curve-mesh features, from
// values or from a filled parameter object, and the filling of a parameter
// object from dialog values.

#include <algorithm>
#include <string>
#include <vector>

#include "docshape/refit.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/ustring.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "presets/presets.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_dialog.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_CONSTR_feature_parms;
using C = Vorn::SKIN_CONSTR_feature_parms;

namespace {

// Creates, loads and edits constrained through-curves and curve-mesh features. Creation makes the
// record and hangs the parameter object on it, fills that object, and ends in BuildAndAdd, which
// builds the body, adds the feature and runs an update. Loading replaces the contents of an
// existing parameter object and builds nothing. Editing leaves the common part to SKIN_edit_skin
// and then replaces the constraint faces, types and collectors. The small setters in the first
// half are shared, so creation and loading store values the same way; work that touches the model
// runs inside the firewall, which turns its outcome into the error code.
constexpr int kBadParms = 690000;
constexpr int kBadConstraintFace = 670077;

// Whether the collector's face references are exactly the tags (as sets).
bool SameFaces(Vorn::SC_collector* collector, const std::vector<tag_t>& tags) {
  // Null references are left out of the comparison. The array is freed afterwards, while the face
  // references in it belong to the collector.
  int n = 0;
  Vorn::FACE_REFERENCE** refs = nullptr;
  SC_collector_ask_face_refs(collector, &n, &refs);
  std::vector<tag_t> held;
  for (int i = 0; i < n; ++i)
    if (refs[i]) held.push_back(OM_ask_object_tag(refs[i]));
  SM_free(refs);
  // Equal sizes alone prove nothing when a tag repeats, so both directions are searched. With A, B
  // held and A, A wanted, the first pass succeeds and the second finds B missing.
  if (held.size() != tags.size()) return false;
  for (tag_t t : tags)
    if (std::find(held.begin(), held.end(), t) == held.end()) return false;
  for (tag_t t : held)
    if (std::find(tags.begin(), tags.end(), t) == tags.end()) return false;
  return true;
}
// These must stay equal to the negative values that the body build returns along with a usable
// body.
constexpr int kWarningRebuild = -2, kWarningLabels = -3;

// Kinds 2 and 3 have their own parameter classes, both handled through the common constrained
// class; other kinds get the common class itself.
int ConstrainedClassOfKind(int kind) {
  return kind == 2 ? Vorn::FF_CURVE_MESH_PARMSClassId
                   : kind == 3 ? Vorn::FF_THRU_CURVE_PARMSClassId : Vorn::SKIN_CONSTR_feature_parmsClassId;
}

// Null for other kinds, in which case the callers leave the record's type unset.
const char* NameOfKind(int kind) { return kind == 3 ? "THRU_CURVE" : kind == 2 ? "THRU_CURVE_MESH" : nullptr; }

// The record in the current part, in a body reference: a new current one
// for a new body (sign 0), else the part's current one.
int NewRecord(int sign, OM_object_t* parms, FEATURE_RECORD** record) {
  // The first nonzero code ends the set-up. The parameters are attached last, and the body build
  // depends on that, since it finds them through the record.
  if (const int code = FREC_create_frec(CONTEXT_ask_work_part(), record)) return code;
  Vorn::BREF* bref = nullptr;
  // Sign 0 stands for a feature that starts a new body. Its reference is made current and gets an
  // undo partition before the record is added, so the record lands in the new partition's scope.
  if (sign == 0) {
    bref = BREF_create_bref();
    BREF_set_current_bref(bref);
    if (bref)
      if (const int code = UNDO_CM_create_bref_partition(OM_ask_object_tag(bref))) return code;
  } else {
    // Other signs join the body reference that is already current. If there is none, the record is
    // made without one.
    bref = BREF_ask_current_bref(0);
  }
  if (bref) {
    BREF_add_frec_to_bref(bref, *record);
    if (const int code = UNDO_CM_set_bref_partition(OM_ask_object_tag(bref))) return code;
  }
  FREC_set_sign(*record, sign);
  OM_set_short(*record, FEATURE_RECORD::creationAttId, 1);
  OM_set_pointer(*record, FEATURE_RECORD::parmsAttId, parms);
  return 0;
}

// A null text becomes an empty one, so the expression call does not receive a null pointer.
int Constant(const char* text, Vorn::EXP_expression** exp) {
  return EXP_create_const(CONTEXT_ask_work_part(), text ? text : "", exp);
}

// Sense, marrow data, face constraints, lead, numi and factors (creation
// steps shared with the loading).
int SetConstraintValues(SKIN_CONSTR_feature_parms* p, int kind, bool solid, const unsigned* entities,
                        const int* counts, const int* types, int lead, const double* factors, int numi) {
  // New features start with bit 0x0010, which makes the body build use the new labelling without
  // asking for lateral references. A solid with a nonzero simpsurf entry gets 0x0010 + 0x0002 +
  // 0x0004 = 0x0016.
  short sense = 0x0010;
  if (solid) sense |= 0x0002;
  if (simpsurf[0] != 0.0) sense |= 0x0004;
  skin::SetSense(p, sense);
  // Drops the stored marrow data, so the next build keeps the engine's body. This matters when
  // loading into an object that held marrow bodies for earlier inputs.
  OM_set_byte(p, C::marrow_algorithmAttId, 0);
  OM_set_array_length(p, C::marrow_brefAttId, 0);
  int error = 0;
  // Comes before the remaining values; if it fails, lead, numi and the factors are left as they
  // were.
  SKIN_CONSTR_setup_face_constraints(p, kind, entities, counts, types, &error);
  if (error) return error;
  OM_set_int(p, C::leadAttId, lead);
  OM_set_int(p, C::numiAttId, numi);
  // Only kind 3 has factors. When none are given the array is not touched, and the build reads
  // entries beyond its length as 0.0.
  if (kind == 3 && factors) {
    OM_set_array_length(p, C::cfactorAttId, 2);
    for (int i = 0; i < 2; ++i) OM_set_real_elem(p, C::cfactorAttId, i, factors[i]);
  }
  return 0;
}

// Null rebuild data leaves existing refit data in place instead of removing it.
void SetRefit(SKIN_CONSTR_feature_parms* p, const REBUILD_data_s* rebuild) {
  if (!rebuild) return;
  MODL_refit_validate_rb_data(rebuild);
  auto* refit = static_cast<Vorn::MODL_refit_data*>(p->do_refit);
  // The flag says whether there is refit data to fill. The pointer is written back only if the
  // call answered another object, which is the case that has to be attached to the parameters.
  MODL_refit_set_parm(rebuild, refit != nullptr, &refit);
  if (refit != p->do_refit) OM_set_pointer(p, C::do_refitAttId, refit);
}

// The kind's expressions, one constant per text ("0" without texts).
int SetExpressions(SKIN_CONSTR_feature_parms* p, int kind, const Vorn::UString* exps) {
  // Overwrites the elements without looking at what they held, so a caller with existing
  // expressions has to detach and delete them first, as the loading does.
  const int n = SKIN_ask_exp_size(kind);
  OM_set_array_length(p, C::expsAttId, n);
  for (int i = 0; i < n; ++i) {
    Vorn::EXP_expression* e = nullptr;
    if (const int code = Constant(exps ? exps[i].c_str() : "0", &e)) return code;
    OM_set_pointer_elem(p, C::expsAttId, i, e);
  }
  return 0;
}

// The kind decides the length, and a null list gives zeros, so the array has its full size either
// way.
void SetParams(SKIN_CONSTR_feature_parms* p, int kind, const int* params) {
  const int n = SKIN_ask_param_size(kind);
  OM_set_array_length(p, C::paramsAttId, n);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, C::paramsAttId, i, params ? params[i] : 0);
}

// Steps after the parameters: body, tool body, adding, update. Answers the
// error (a warning of the build replaced by an add error).
int BuildAndAdd(int sign, FEATURE_RECORD* record, unsigned* solid_out) {
  // Expects a record whose parameters are complete, since the build reads everything from them.
  auto* p = static_cast<SKIN_CONSTR_feature_parms*>(FREC_ask_parms(record));
  int body = 0;
  int warning = 0;
  int code = skin_constr_build_body(record, 0, &body);
  // The two warnings come with a body. The code is set aside so that the feature is still added,
  // and it is returned at the end.
  if (code == kWarningRebuild || code == kWarningLabels) {
    warning = code;
    code = 0;
  }
  if (code) return code;
  // A build in mode 0 does not store the body on the record, so it is done here, before the
  // feature is added.
  FREC_set_tool_body(record, body);
  // The solid bit was set from the caller's wish; now it follows the body that came out. With
  // 0x0012 stored and a body type other than 5601, the sense becomes 0x0010.
  const short solid = skin::BodyType(body) == 5601 ? 0x0002 : 0;
  skin::SetSense(p, static_cast<short>((skin::Sense(p) & ~0x0002) | solid));
  SKIN_fix_up_usedby_links(1, record);
  int error = 0;
  if (sign != 0) {
    add_feature(record, 1, 0, 0, nullptr, &error);
  } else {
    // Sign 0 only marked the new body while the record was being made. The record is switched to
    // sign 1 before it is added.
    FREC_set_sign(record, 1);
    add_feature(record, 1, 0, 1, nullptr, &error);
    tag_t solid_entity = 0;
    // The body is logged only if it is not known yet; either call supplies the entity. After an
    // error in adding, neither runs and the caller gets 0.
    if (error == 0 && !is_solid_logged(body, &solid_entity)) log_wb_solid(&body, &solid_entity);
    if (solid_out) *solid_out = static_cast<unsigned>(solid_entity);
  }
  // These closing steps run even if adding failed; the error is kept and returned afterwards.
  process_wb_board();
  skin::WriteDefaultGridCounts(body);
  UPDATE_do_update_no_message();
  // An error of the adding wins over a warning of the build.
  return error ? error : warning;
}

}  // namespace

// Creates a feature from separate values. The record is handed to the caller as soon as it exists,
// so after a later failure the caller can hold both a record and an error.
void SKIN_CONSTR_create_frec(int kind, int sign, const Vorn::UString tolerances[3], int* params,
                             const Vorn::UString* exps, CMP_profile_s* sections, CMP_profile_s* guides,
                             CMP_profile_s* spine, CMP_profile_s* orientation, CMP_profile_s* scale, int solid,
                             unsigned* entities, int* counts, int* types, int lead, double* factors, int numi,
                             REBUILD_data_s* rebuild, unsigned* solid_out, FEATURE_RECORD** record, int* error) {
  *error = 0;
  if (solid_out) *solid_out = 0;
  if (record) *record = nullptr;
  *error = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    auto* p = static_cast<SKIN_CONSTR_feature_parms*>(OM_create_object(ConstrainedClassOfKind(kind)));
    FEATURE_RECORD* made = nullptr;
    if (const int code = NewRecord(sign, p, &made)) return code;
    if (record) *record = made;
    OM_set_int(p, C::methodAttId, kind);
    // The build compares this version with limits up to 89, so a feature made here takes the
    // newest branch of those comparisons.
    OM_set_byte(p, C::algorithm_versionAttId, 90);
    if (const char* name = NameOfKind(kind)) FREC_set_type(made, name);
    // Tolerances: the rebuild data's first two texts when they make
    // expressions, the given texts for the rest.
    Vorn::EXP_expression* tol[3] = {nullptr, nullptr, nullptr};
    // A rebuild text that does not make a valid expression is not an error: its entry goes back to
    // null and the loop below uses the given tolerance. The third tolerance never comes from the
    // rebuild data.
    if (rebuild && rebuild->tolerance_texts)
      for (int i = 0; i < 2; ++i)
        if (rebuild->tolerance_texts[i] && Constant(rebuild->tolerance_texts[i], &tol[i]) != 0) tol[i] = nullptr;
    for (int i = 0; i < 3; ++i)
      if (!tol[i])
        if (const int code = Constant(tolerances ? tolerances[i].c_str() : "", &tol[i])) return code;
    for (int i = 0; i < 3; ++i) OM_set_pointer_elem(p, C::tolAttId, i, tol[i]);
    SetParams(p, kind, params);
    SKIN_selections_s selections{};
    // The two arrays must list the profiles in the same order, which differs from the parameter
    // order: here the spine comes last, after orientation and scale.
    CMP_profile_s* given[5] = {sections, guides, orientation, scale, spine};
    CMP_profile_s* slots[5] = {&selections.sections, &selections.guides, &selections.orientation,
                               &selections.scaling, &selections.spine};
    for (int i = 0; i < 5; ++i) {
      // A given profile is copied by structure, so its contents are still the caller's. Only the
      // empty ones created here are freed after use, by testing the same array again.
      if (given[i]) *slots[i] = *given[i];
      else CMP_create_cmp_profile(slots[i]);
    }
    // Needs the first tolerance as a number, so the tolerance expressions have to exist by now.
    SKIN_create_profile_objects(&selections, EXP_ask_value_of_exp(tol[0]), nullptr, p);
    for (int i = 0; i < 5; ++i)
      if (!given[i]) CMP_free_cmp_profile(slots[i]);
    if (const int code = SetExpressions(p, kind, exps)) return code;
    if (const int code = SetConstraintValues(p, kind, solid != 0, entities, counts, types, lead, factors, numi))
      return code;
    // Taken after the profile objects and constraints have been stored, so that the snapshot can
    // reflect them.
    CMP_fix_up_frec_snapshot(made);
    SetRefit(p, rebuild);
    return BuildAndAdd(sign, made, solid_out);
  });
}

// Variant for plain character texts: it converts them and forwards the rest unchanged. The
// converted strings live until the call returns.
void SKIN_CONSTR_create_frec(int kind, int sign, char** tolerances, int* params, char** exps,
                             CMP_profile_s* sections, CMP_profile_s* guides, CMP_profile_s* spine,
                             CMP_profile_s* orientation, CMP_profile_s* scale, int solid, unsigned* entities,
                             int* counts, int* types, int lead, double* factors, int numi, REBUILD_data_s* rebuild,
                             unsigned* solid_out, FEATURE_RECORD** record, int* error) {
  Vorn::UString tol[3];
  for (int i = 0; i < 3; ++i) tol[i] = Vorn::UString(tolerances ? tolerances[i] : nullptr);
  std::vector<Vorn::UString> texts;
  const int n = std::min(10, SKIN_ask_exp_size(kind));
  for (int i = 0; i < n; ++i) texts.emplace_back(exps ? exps[i] : nullptr);
  // Pads the list with empty strings to ten entries, whatever the kind's expression count.
  texts.resize(10);
  SKIN_CONSTR_create_frec(kind, sign, tol, params, texts.data(), sections, guides, spine, orientation, scale, solid,
                          entities, counts, types, lead, factors, numi, rebuild, solid_out, record, error);
}

extern "C" {

// For an object that is already filled: kind, version, sense and constraints are taken as they
// stand. The object itself is attached to the record, not a copy, so it should not be used for a
// second feature.
void SKIN_CONSTR_create_frec_with_parms(int sign, Vorn::SKIN_CONSTR_feature_parms* parms, unsigned* solid_out,
                                        FEATURE_RECORD** record, int* error) {
  *error = 0;
  if (solid_out) *solid_out = 0;
  if (record) *record = nullptr;
  // The null test has to come first because the class is asked of the object. A refusal happens
  // before a record is made.
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::SKIN_CONSTR_feature_parmsClassId)) {
    *error = kBadParms;
    return;
  }
  *error = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    FEATURE_RECORD* made = nullptr;
    if (const int code = NewRecord(sign, parms, &made)) return code;
    if (record) *record = made;
    if (const char* name = NameOfKind(skin::Kind(parms))) FREC_set_type(made, name);
    CMP_fix_up_frec_snapshot(made);
    return BuildAndAdd(sign, made, solid_out);
  });
}

// Removes a profile that the parameters no longer use, together with those of its sections that
// nothing else refers to. The caller detaches the profile from the parameters first.
void skin_constr_delete_old_profile(FEATURE_RECORD* record, Vorn::CM_profile* profile) {
  if (!profile) return;
  CMP_fix_up_links(2, record, profile);
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::collectorsAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t section = OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, i);
    // The profile's own link is cleared before the references are counted; otherwise it would
    // count as a user and the section would not be removed. A section that another object still
    // refers to is kept.
    OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, i, 0);
    OM_object_t* object = section ? TAG_ask_pointer_of_tag(section) : nullptr;
    if (object && OM_count_referencing_top_objects(object, 0) == 0) UPDATE_log_entity_to_delete(section);
  }
  // The array is emptied before the profile is deleted, so the deletion finds no sections in it.
  OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 0);
  CMP_delete_profile(1, record, profile);
}

// Replaces the contents of an existing parameter object. The record may be null; if it is given,
// it must be the one that owns these parameters, and the object is refused otherwise before
// anything has changed.
void SKIN_CONSTR_load_parms(FEATURE_RECORD* record, Vorn::SKIN_CONSTR_feature_parms* p, int kind,
                            const Vorn::UString tolerances[3], int* params, const Vorn::UString* exps, int n_sections,
                            Vorn::CM_profile** sections, int n_guides, Vorn::CM_profile** guides,
                            Vorn::CM_profile* spine, Vorn::CM_profile* orient, Vorn::CM_profile* scale, int solid,
                            unsigned* entities, int* counts, int* types, int lead, double* factors, int numi,
                            REBUILD_data_s* rebuild, int* error) {
  *error = 0;
  if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId) ||
      (record && FREC_ask_parms(record) != static_cast<OM_object_t*>(p))) {
    *error = kBadParms;
    return;
  }
  *error = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    OM_set_int(p, C::methodAttId, kind);
    OM_set_byte(p, C::algorithm_versionAttId, 90);
    for (int i = 0; i < OM_vask_array_length(p, C::expsAttId); ++i) {
      auto* e = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, C::expsAttId, i);
      // Detached first so that the count shows only other users. An expression that is still
      // referenced elsewhere survives; the rest are deleted before new ones are made.
      OM_set_pointer_elem(p, C::expsAttId, i, nullptr);
      if (e && OM_count_referencing_top_objects(e, 0) == 0) EXP_delete_exp(e);
    }
    if (const int code = SetExpressions(p, kind, exps)) return code;
    for (int i = 0; i < 3; ++i) {
      auto* e = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, C::tolAttId, i);
      const char* text = tolerances ? tolerances[i].c_str() : "";
      // Unlike the expressions above, an existing tolerance is edited in place, so whatever refers
      // to it keeps its link. A new constant is made only for an empty element.
      if (e) {
        if (const int code = EXP_edit_exp(CONTEXT_ask_work_part(), e, text)) return code;
      } else {
        if (const int code = Constant(text, &e)) return code;
        OM_set_pointer_elem(p, C::tolAttId, i, e);
      }
    }
    SetParams(p, kind, params);
    // The old profiles go one by one, then the given ones take their places.
    auto take = [&](const Vorn::OM::AttributeId& a) {
      // Works from the end: three profiles go in the order 2, 1, 0. The array is shortened before
      // the profile is deleted, so the parameters do not point to a deleted profile in between.
      while (OM_vask_array_length(p, a) > 0) {
        const int last = OM_vask_array_length(p, a) - 1;
        auto* old = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, a, last);
        OM_set_pointer_elem(p, a, last, nullptr);
        OM_set_array_length(p, a, last);
        skin_constr_delete_old_profile(record, old);
      }
    };
    // Same order for the single profiles: detach, then delete. A null one is ignored by the
    // deletion.
    auto take_one = [&](const Vorn::OM::AttributeId& a) {
      auto* old = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, a);
      OM_set_pointer(p, a, nullptr);
      skin_constr_delete_old_profile(record, old);
    };
    take(C::profileAttId);
    take(C::trajectoryAttId);
    take_one(C::orientAttId);
    take_one(C::scaleAttId);
    take_one(C::spineAttId);
    // The given profile objects are stored directly, not copied. This happens only after the old
    // ones have gone, as their deletion works on the same arrays.
    OM_set_array_length(p, C::profileAttId, n_sections);
    for (int i = 0; i < n_sections; ++i) OM_set_pointer_elem(p, C::profileAttId, i, sections[i]);
    OM_set_array_length(p, C::trajectoryAttId, n_guides);
    for (int i = 0; i < n_guides; ++i) OM_set_pointer_elem(p, C::trajectoryAttId, i, guides[i]);
    OM_set_pointer(p, C::orientAttId, orient);
    OM_set_pointer(p, C::scaleAttId, scale);
    OM_set_pointer(p, C::spineAttId, spine);
    // The snapshot belongs to a record, so it is skipped for a free-standing object. It uses the
    // first tolerance as just edited above, which is why the tolerances are set before the
    // profiles.
    if (record)
      if (const int code = CMP_fix_up_frec_snapshot_tol(record, true, true, skin::Tol(p, 0))) return code;
    if (const int code = SetConstraintValues(p, kind, solid != 0, entities, counts, types, lead, factors, numi))
      return code;
    SetRefit(p, rebuild);
    return 0;
  });
}


// Changes the inputs of an existing feature; the constraint part replaces faces, counts, types,
// collectors, factors and refit data but does not itself build a body.
void SKIN_CONSTR_edit_frec(FEATURE_RECORD* record, int kind, const Vorn::UString tolerances[3], int* params,
                           const Vorn::UString* exps, CMP_profile_s* sections, CMP_profile_s* guides,
                           CMP_profile_s* spine, CMP_profile_s* orientation, CMP_profile_s* scale,
                           unsigned* entities, int* counts, int* types, int lead, double* factors, int numi,
                           REBUILD_data_s* rebuild, int* error) {
  *error = 0;
  auto* p = static_cast<SKIN_CONSTR_feature_parms*>(record ? FREC_ask_parms(record) : nullptr);
  if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::SKIN_CONSTR_feature_parmsClassId)) {
    *error = kBadParms;
    return;
  }
  // Handles what all skins have in common. If it fails, the constraint data is left untouched by
  // the steps below.
  SKIN_edit_skin(record, kind, tolerances, params, exps, sections, guides, spine, orientation, scale, nullptr, error);
  if (*error) return;
  *error = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    // Each slot's faces as face references, slot after slot.
    const int n = SKIN_ask_constraint_size(kind);
    // The faces are kept twice: by slot for comparing with collectors, and as one flat list for
    // storing.
    std::vector<std::vector<tag_t>> slots(static_cast<size_t>(n));
    std::vector<OM_object_t*> faces;
    // The entity index runs on across the slots. With counts 1 and 2, slot 0 takes entity 0 and
    // slot 1 takes entities 1 and 2. Null counts mean no faces at all.
    for (int slot = 0, next = 0; slot < n; ++slot)
      for (int i = 0; counts && i < counts[slot]; ++i) {
        const tag_t tag = static_cast<tag_t>(entities[next++]);
        int type = 0, subtype = 0;
        // Every entity is checked here, before the constraint arrays are cleared, so one bad face
        // returns 670077 with the old constraints still in place.
        if (tag == 0 || RM_ask_entity_type_and_subtype(tag, &type, &subtype) != 0 || type != 70 || subtype != 2)
          return kBadConstraintFace;
        Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
        if (!f) return kBadConstraintFace;
        faces.push_back(f);
        slots[static_cast<size_t>(slot)].push_back(OM_ask_object_tag(f));
      }
    // Emptied first so that nothing of the old layout remains. The factors go too: if none are
    // given below, they read as 0.0 in the next build.
    for (const Vorn::OM::AttributeId* a : {&C::frefAttId, &C::ctypeAttId, &C::numfAttId, &C::cfactorAttId})
      OM_set_array_length(p, *a, 0);
    OM_set_array_length(p, C::numfAttId, n);
    OM_set_array_length(p, C::ctypeAttId, n);
    for (int slot = 0; slot < n; ++slot) {
      // The counts must add up to the length of the flat face list, because the build cuts that
      // list by them. Counts 1 and 2 go with three references.
      OM_set_int_elem(p, C::numfAttId, slot, static_cast<int>(slots[static_cast<size_t>(slot)].size()));
      OM_set_int_elem(p, C::ctypeAttId, slot, types ? types[slot] : 0);
    }
    OM_set_array_length(p, C::frefAttId, static_cast<int>(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(p, C::frefAttId, static_cast<int>(i), faces[i]);
    // Collectors: kept when they hold the slot's faces, given the new faces
    // otherwise (in place of their rules or their inputs), made from a rule
    // for a slot that had none, dropped for an emptied slot.
    const int held = OM_vask_array_length(p, C::constraint_collectorsAttId);
    // Built up on the side and stored after the loop, so an error return on the way leaves the old
    // collector array in place. Slots without faces keep 0.
    std::vector<tag_t> collectors(static_cast<size_t>(n), 0);
    for (int slot = 0; slot < n; ++slot) {
      const std::vector<tag_t>& want = slots[static_cast<size_t>(slot)];
      const tag_t old = slot < held ? OM_ask_tag_elem(p, C::constraint_collectorsAttId, slot) : 0;
      OM_object_t* o = old ? TAG_ask_pointer_of_tag(old) : nullptr;
      // The tag may be gone or name an object of another class; both are treated like a slot that
      // had no collector.
      auto* collector = o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId)
                            ? static_cast<Vorn::SC_collector*>(o)
                            : nullptr;
      // The old collector is logged for deletion, and the slot's entry in the new list stays 0, so
      // the parameters stop referring to it.
      if (collector && want.empty()) {
        UPDATE_log_entity_to_delete(old);
        continue;
      }
      if (want.empty()) continue;
      if (!collector) {
        const tag_t made = skin::FaceListCollector(record->GetTag(), want, false);
        if (!made) return kBadConstraintFace;
        collectors[static_cast<size_t>(slot)] = made;
        continue;
      }
      // A collector that already holds the same faces is not touched, even if they come in another
      // order, so its rules survive an edit that changed something else.
      if (!SameFaces(collector, want))
        if (const int code = skin::SetCollectorFaces(collector, want)) return code;
      collectors[static_cast<size_t>(slot)] = OM_ask_object_tag(collector);
    }
    OM_set_array_length(p, C::constraint_collectorsAttId, n);
    for (int slot = 0; slot < n; ++slot)
      OM_set_tag_elem(p, C::constraint_collectorsAttId, slot, collectors[static_cast<size_t>(slot)]);
    OM_set_int(p, C::leadAttId, lead);
    OM_set_int(p, C::numiAttId, numi);
    if (kind == 3 && factors) {
      OM_set_array_length(p, C::cfactorAttId, 2);
      for (int i = 0; i < 2; ++i) OM_set_real_elem(p, C::cfactorAttId, i, factors[i]);
    }
    // Null rebuild data keeps the refit settings the feature had before the edit.
    SetRefit(p, rebuild);
    return 0;
  });
}

}  // extern "C"
