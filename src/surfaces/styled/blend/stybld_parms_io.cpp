// Styled blend parameters read into the working record and written back,
// with the conversion of the parameter object between option classes.

#include "surfaces/styled/blend/stybld_parms_io.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "foundry/ustring.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "vorn/MODL_law.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vorn/STYBLD_shape_transition.h"
#include "vxengine/vx.h"

using Vorn::CM_profile;
using Vorn::EXP_expression;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::STYBLD_crv_opt_parms;
using Vorn::STYBLD_curve_transition;
using Vorn::STYBLD_feature_parms;
using Vorn::STYBLD_law_opt_parms;
using Vorn::STYBLD_proj_crv_opt_parms;
using Vorn::STYBLD_shape_transition;
using Vorn::OM::AttributeId;
using Vorn::OM::Object;

namespace {

// Moves a styled blend's settings between the feature's stored parameter object and the working
// record with its dialog block. STYBLD_read_parms fills the record from the object and turns the
// profiles into curves; STYBLD_populate_parms writes the record back, first exchanging the object
// when the tangent method asks for another option class. Both directions share the law slots: 0
// and 1 for the two tube radius transitions, 2 and 3 for depth and skew, 4 and 5 for depth and
// skew under shape control 4. An error code ends either call at once and leaves whatever was
// filled or written before it.
constexpr int kNoPreviousType = 6;

// The checking level is tested first, so the debug flag is not even asked for while checking is
// off.
void Trace(const char* text) {
  if (MACH__checking_level > 0 && RDEBUG_ask_flag("Styled Blend", 1) == 1) std::fputs(text, stdout);
}

// The object when it is of the class (or derives from it); null otherwise.
template <class T>
T* OfClass(Object* o, int class_id) {
  // The null test comes before the class question, so object members and OM_ask_pointer results
  // can be passed in untested; a missing object and one of another class both come out as null.
  return o && OM_is_subclass(OM_ask_object_class(o), class_id) ? static_cast<T*>(o) : nullptr;
}

// At most the buffer's length less one, the end marked; the text may lie in the buffer.
void CopyText(char* buffer, const char* text) {
  // The destination has to offer STYBLD_TEXT_LENGTH characters: n is at most one less than that,
  // so the end mark at index n still falls inside. A null text is taken as an empty one.
  const char* from = text ? text : "";
  const size_t n = strnlen(from, STYBLD_TEXT_LENGTH - 1);
  std::memmove(buffer, from, n);
  buffer[n] = '\0';
}

// Value and text of an expression.
void ReadExp(EXP_expression* e, double* value, char* text) {
  *value = EXP_ask_value_of_exp(e);
  CopyText(text, Vorn::TemporaryNameString(EXP_ask_exp_str_of_exp(e)));
}

// Modeller face entities of a wall's face references; 0 for a reference
// without a face. Count 0 when any is missing.
void ReadWall(STYBLD_feature_parms* p, const AttributeId& attribute, uint32_t** faces, int32_t* count) {
  // The record owns the face array, so the one from an earlier read is freed before the pointer is
  // reused; it must be null or come from the SM allocator.
  if (*faces) SM_free(*faces);
  *faces = nullptr;
  *count = 0;
  const int n = OM_vask_array_length(p, attribute);
  if (n <= 0) return;
  *faces = static_cast<uint32_t*>(SM_calloc(static_cast<size_t>(n), sizeof(uint32_t)));
  // The count is all or nothing. Three references of which the second finds no face give an array
  // {a, 0, c} and a count of 0, and STYBLD_populate_parms later refuses a wall with count 0.
  bool whole = true;
  for (int i = 0; i < n; ++i) {
    auto* ref = OfClass<FACE_REFERENCE>(OM_ask_pointer_elem(p, attribute, i), Vorn::FACE_REFERENCEClassId);
    int face = 0, target = 0;
    // The reference yields a kernel face, while the wall arrays hold what pxlook makes of it.
    // WriteWall goes the opposite way through ES_solid_ask_kernvex_tag.
    if (ref) FREF_ask_face_on_top_target(ref, &face, &target);
    (*faces)[i] = face ? pxlook(face) : 0;
    if ((*faces)[i] == 0) whole = false;
  }
  *count = whole ? n : 0;
}

// Depth sits in the even slot and skew in the odd one after it: shape control 4 gives 4 and 5,
// other values give 2 and 3. STYBLD_populate_parms writes from the same slots, so a change here
// has to be made there too.
int SlotOfShape(int shape_control, bool depth) { return shape_control == 4 ? (depth ? 4 : 5) : (depth ? 2 : 3); }

// Copies a depth or skew transition into its slot and hands out its law. When the object holds no
// such transition, the slot and the law pointer keep their former values.
void ReadShape(STYBLD_data_ui_t* d, Object* transition, int slot, MODL_law** law) {
  auto* t = OfClass<STYBLD_shape_transition>(transition, Vorn::STYBLD_shape_transitionClassId);
  if (!t) return;
  d->law_type[slot] = t->type;
  STYBLD_law_slots_s& s = d->laws;
  s.law_start[slot] = t->start;
  s.law_end[slot] = t->end;
  s.law_peak[slot] = t->peak;
  s.law_slope[slot] = t->slope;
  s.law_position[slot] = t->position;
  *law = OfClass<MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId);
}

// Copies the type, numbers and texts of one slot to another. The law object is not part of a slot,
// so the caller has to carry over the tube_law entry itself.
void CopySlotFrom(STYBLD_data_ui_t* d, int to, int from) {
  STYBLD_law_slots_s& s = d->laws;
  d->law_type[to] = d->law_type[from];
  s.law_start[to] = s.law_start[from];
  s.law_end[to] = s.law_end[from];
  s.law_peak[to] = s.law_peak[from];
  s.law_slope[to] = s.law_slope[from];
  s.law_position[to] = s.law_position[from];
  CopyText(s.law_start_text[to], s.law_start_text[from]);
  CopyText(s.law_end_text[to], s.law_end_text[from]);
  CopyText(s.law_peak_text[to], s.law_peak_text[from]);
  CopyText(s.law_slope_text[to], s.law_slope_text[from]);
  CopyText(s.law_position_text[to], s.law_position_text[from]);
}

// A tube radius transition into its slot: a missing start reads 10.
void ReadTube(STYBLD_data_s* data, Object* control, int slot, bool radius_fields) {
  // Reads one tube radius transition so that the slot's start, end and peak are filled even where
  // the object holds no expression for them. The start must be settled first, because the end and
  // peak fall back on it. With radius_fields the start is also shown as the dialog's tube radius.
  STYBLD_data_ui_t* d = data->dialog;
  STYBLD_law_slots_s& s = d->laws;
  auto* t = OfClass<STYBLD_curve_transition>(control, Vorn::STYBLD_curve_transitionClassId);
  d->law_type[slot] = t ? t->type : 0;
  data->tube_law[slot] = t ? OfClass<MODL_law>(t->dyn_law_parm, Vorn::MODL_lawClassId) : nullptr;
  auto* start = t ? OfClass<EXP_expression>(t->start, Vorn::EXP_expressionClassId) : nullptr;
  if (start) {
    ReadExp(start, &s.law_start[slot], s.law_start_text[slot]);
    if (radius_fields) {
      d->tube_radius = s.law_start[slot];
      CopyText(d->tube_radius_text, s.law_start_text[slot]);
    }
  } else {
    s.law_start[slot] = 10.0;
    CopyText(s.law_start_text[slot], "10.0");
  }
  // Takes the value from an expression when the type uses it, otherwise repeats the start. A type
  // 0 transition with start 10 therefore reads 10 for end and peak as well; type 2 reads all three
  // expressions.
  auto other = [&](Object* o, bool wanted, double* value, char* text) {
    auto* e = wanted ? OfClass<EXP_expression>(o, Vorn::EXP_expressionClassId) : nullptr;
    if (e) {
      ReadExp(e, value, text);
    } else {
      *value = s.law_start[slot];
      CopyText(text, s.law_start_text[slot]);
    }
  };
  other(t ? t->end : nullptr, d->law_type[slot] != 0, &s.law_end[slot], s.law_end_text[slot]);
  other(t ? t->peak : nullptr, d->law_type[slot] == 2, &s.law_peak[slot], s.law_peak_text[slot]);
  s.law_slope[slot] = t ? t->slope : 0.0;
  s.law_position[slot] = t ? t->position : 0.0;
}

// Moves the face to the front of the wall's faces, the others keeping their order.
void MoveFaceToFront(uint32_t* faces, int count, uint32_t face) {
  // The search starts at 1 because a face already in front needs no move, and a face not in the
  // list changes nothing. For {7, 8, 9} and face 9, i is 2: two entries shift up by one and the
  // result is {9, 7, 8}. The ranges overlap, hence memmove.
  for (int i = 1; i < count; ++i)
    if (faces[i] == face) {
      std::memmove(faces + 1, faces, sizeof(uint32_t) * static_cast<size_t>(i));
      faces[0] = face;
      return;
    }
}

// The modeller face of a help direction's face reference, or 0.
uint32_t HelpDirectionFace(STYBLD_feature_parms* p, int index) {
  // Only the reference entity of the help direction is used, not its origin or vector. A missing
  // direction, an entity that is no face reference and a reference without a face all give 0.
  Vorn::HELPDIR* h = p->ask_direction_reference(index);
  if (!h) return 0;
  auto* ref = OfClass<FACE_REFERENCE>(TAG_ask_pointer_of_tag(h->GetReferenceEntity()), Vorn::FACE_REFERENCEClassId);
  if (!ref) return 0;
  int face = 0, target = 0;
  FREF_ask_face_on_top_target(ref, &face, &target);
  return face ? pxlook(face) : 0;
}

// Puts the seed face of each wall first again, as SetWallHelpDirections stored it in the two help
// directions. Nothing is moved unless there are exactly two directions and both lead to a face, so
// one lost seed leaves both walls in their stored order.
void OrderWallFaces(STYBLD_feature_parms* p, STYBLD_data_s* data) {
  if (data->num_wall1_faces < 2 && data->num_wall2_faces < 2) return;
  if (p->ask_direction_reference_count() != 2 || !p->ask_direction_reference(0) || !p->ask_direction_reference(1))
    return;
  const uint32_t first = HelpDirectionFace(p, 0), second = HelpDirectionFace(p, 1);
  if (!first || !second) return;
  if (data->num_wall1_faces > 0 && data->wall1_faces[0] != first)
    MoveFaceToFront(data->wall1_faces, data->num_wall1_faces, first);
  // With a datum plane as wall 2, the second help direction points at a face of wall 1, so it says
  // nothing about the order here.
  if (data->num_wall2_faces > 1 && !data->wall2_is_datum_plane && data->wall2_faces[0] != second)
    MoveFaceToFront(data->wall2_faces, data->num_wall2_faces, second);
}

void SetCurrentTransition(STYBLD_data_ui_t* d) {
  const int option = d->shape_control_option;
  // The option can come straight from the stored object, so it is checked before it is used as an
  // index; outside the slots the current type stays as it was.
  if (option >= 0 && option < STYBLD_LAW_SLOTS) d->current_law_type = d->law_type[option];
  CopyText(d->current_law_texts[0], d->laws.law_start_text[0]);
  CopyText(d->current_law_texts[1], d->laws.law_end_text[0]);
  CopyText(d->current_law_texts[2], d->laws.law_peak_text[0]);
  CopyText(d->current_law_texts[3], d->laws.law_slope_text[0]);
  CopyText(d->current_law_texts[4], d->laws.law_position_text[0]);
}

CM_profile* Profile(Object* o) { return OfClass<CM_profile>(o, Vorn::CM_profileClassId); }

// The record's profiles in profile order: first and second tangent curve,
// project curve, center curve, spine.
std::vector<CM_profile**> RecordProfiles(STYBLD_data_s* data) {
  return {&data->tangent_crv1_profile, &data->tangent_crv2_profile, &data->project_crv_profile,
          &data->center_crv_profile, &data->spine_profile};
}

// Updates the record's profiles in turn and stops at the first one that fails. The profile
// pointers and the distance tolerance must already be in the record, so STYBLD_read_parms calls
// this only after setting them.
int UpdateProfiles(STYBLD_data_s* data) {
  int lists[2] = {0, 0};
  KI_crlist(10001, &lists[0]);
  KI_crlist(10001, &lists[1]);
  const double tolerances[4] = {data->dialog->distance_tol, 0.0, 0.0, 0.0};
  int code = 0;
  for (CM_profile** profile : RecordProfiles(data)) {
    if (!*profile) continue;
    if (data->algorithm_version >= 40) CMP_set_section_tolerances(*profile, tolerances);
    int error = 0;
    code = CMP_update_frec_profile(false, 0, data->frec, *profile, 0, tolerances, 4, lists[0], lists[1], &error);
    // The update reports trouble in two ways, by its return value and through the error argument;
    // the second counts when the first is 0.
    if (code == 0) code = error;
    // Leaving the loop rather than the function lets the failing case pass through the release of
    // both lists below.
    if (code != 0) break;
  }
  for (int list : lists)
    if (list) KI_delist(list);
  return code;
}

// --- writing --------------------------------------------------------------

int TargetClass(int method) {
  // Inverse of the class tests in STYBLD_read_parms, which set tangent_method to 0, 1 or 2 for
  // these same classes. The 0 returned for another method is what STYBLD_populate_parms turns into
  // STYBLD_ERR_bad_method.
  switch (method) {
    case 0: return Vorn::STYBLD_crv_opt_parmsClassId;
    case 1: return Vorn::STYBLD_law_opt_parmsClassId;
    case 2: return Vorn::STYBLD_proj_crv_opt_parmsClassId;
    default: return 0;
  }
}

// Carries what the expression writes of one STYBLD_populate_parms call have in common: the record,
// its dialog block, the work part and the length unit. It only borrows these pointers and must not
// outlive the call.
struct Writer {
  STYBLD_data_s* data;
  STYBLD_data_ui_t* d;
  tag_t part;
  Vorn::UNIT_type* length;

  int CreateExp(const char* text, EXP_expression** out) {
    *out = nullptr;
    return EXP_create_sys_exp_with_units(part, text, length, out);
  }
  // Creates the expression of the attribute from the text, or edits the one
  // it holds.
  int WriteExp(Object* owner, const AttributeId& attribute, const char* text, bool create) {
    // With create false an attribute that holds no expression still gets a new one, so editing is
    // a preference and not a precondition. If the creation fails, the attribute keeps what it held
    // and the code goes back to the caller.
    auto* old = OfClass<EXP_expression>(OM_ask_pointer(owner, attribute), Vorn::EXP_expressionClassId);
    if (!create && old) return EXP_edit_exp(part, old, text);
    EXP_expression* e = nullptr;
    if (const int code = CreateExp(text, &e)) return code;
    Vorn::OM::SetReferencedObject(owner, attribute, e);
    return 0;
  }
  // Clears the attribute whatever delete_old says. The old expression is fetched first and deleted
  // last, so the owner no longer refers to it when it goes.
  void DropExp(Object* owner, const AttributeId& attribute, bool delete_old) {
    auto* old = OfClass<EXP_expression>(OM_ask_pointer(owner, attribute), Vorn::EXP_expressionClassId);
    Vorn::OM::SetReferencedObject(owner, attribute, static_cast<Object*>(nullptr));
    if (delete_old && old) EXP_delete_system_exp_array(1, &old, false);
  }
};

// Puts a law under a transition, or clears the attribute when there is none. The callers pass null
// unless the slot's type is 4, so a law left in the record from another type is not stored.
void AttachLaw(Object* transition, const AttributeId& attribute, MODL_law* law, FEATURE_RECORD* frec) {
  if (!law) {
    Vorn::OM::SetReferencedSubObject(transition, attribute, nullptr);
    return;
  }
  // A spine the law still refers to is taken off before the law goes under the transition; the
  // links are fixed up last, once the law has its place in the feature's parameters.
  if (law->GetSpine()) law->SetSpine(nullptr);
  Vorn::OM::SetReferencedSubObject(transition, attribute, law);
  MODL_law_fix_up_links(1, frec, law);
}

// Stores a depth or skew slot, in a new transition when asked or when the object has none. Unlike
// the tube radii, these values are kept as plain reals, so there are no expressions to create or
// delete when the type changes.
void WriteShape(STYBLD_feature_parms* p, const AttributeId& attribute, bool create, const STYBLD_data_ui_t* d,
                int slot, MODL_law* law, FEATURE_RECORD* frec) {
  auto* t = OfClass<STYBLD_shape_transition>(OM_ask_pointer(p, attribute), Vorn::STYBLD_shape_transitionClassId);
  if (create || !t) {
    t = static_cast<STYBLD_shape_transition*>(CM_create_object(Vorn::STYBLD_shape_transitionClassId));
    Vorn::OM::SetReferencedSubObject(p, attribute, t);
  }
  const STYBLD_law_slots_s& s = d->laws;
  OM_set_int(t, STYBLD_shape_transition::typeAttId, d->law_type[slot]);
  OM_set_real(t, STYBLD_shape_transition::startAttId, s.law_start[slot]);
  OM_set_real(t, STYBLD_shape_transition::endAttId, s.law_end[slot]);
  OM_set_real(t, STYBLD_shape_transition::peakAttId, s.law_peak[slot]);
  OM_set_real(t, STYBLD_shape_transition::slopeAttId, s.law_slope[slot]);
  OM_set_real(t, STYBLD_shape_transition::positionAttId, s.law_position[slot]);
  AttachLaw(t, STYBLD_shape_transition::dyn_law_parmAttId, d->law_type[slot] == 4 ? law : nullptr, frec);
}

// A tube radius transition from its slot: created anew, or edited in place
// with its end and peak expressions made, edited or deleted as the type asks.
int WriteTube(Writer& w, Object* p, const AttributeId& attribute, int slot, bool create, int previous) {
  // The type decides which expressions exist: start for every type, end for types other than 0,
  // peak for type 2 alone. The argument previous is the type stored before. Going from 0 to 2
  // edits the start and creates end and peak; going from 2 to 1 edits start and end and deletes
  // the peak.
  const int type = w.d->law_type[slot];
  const STYBLD_law_slots_s& s = w.d->laws;
  const char* n = slot == 0 ? "1" : "2";
  char trace[96];
  auto* t = OfClass<STYBLD_curve_transition>(OM_ask_pointer(p, attribute), Vorn::STYBLD_curve_transitionClassId);
  if (create || !t) {
    // A missing transition turns an edit into a creation, so the tests below do not try to edit or
    // delete expressions that a new transition cannot have.
    create = true;
    t = static_cast<STYBLD_curve_transition*>(CM_create_object(Vorn::STYBLD_curve_transitionClassId));
    Vorn::OM::SetReferencedSubObject(p, attribute, t);
  }
  OM_set_int(t, STYBLD_curve_transition::typeAttId, type);
  std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: %s start%s\n", create ? "create" : "edit  ", n);
  Trace(trace);
  if (const int code = w.WriteExp(t, STYBLD_curve_transition::startAttId, s.law_start_text[slot], create))
    return code;
  if (type != 0) {
    // Type 0 keeps no end expression, so coming from it the end has to be made even though the
    // transition itself is only edited.
    const bool fresh = create || previous == 0;
    std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: %s end%s\n", fresh ? "create" : "edit  ", n);
    Trace(trace);
    if (const int code = w.WriteExp(t, STYBLD_curve_transition::endAttId, s.law_end_text[slot], fresh)) return code;
  } else {
    const bool drop = !create && previous != 0;
    if (drop) {
      std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: delete end%s\n", n);
      Trace(trace);
    }
    // Called in both cases: the attribute is cleared each time, but an expression is deleted only
    // when the earlier type had one.
    w.DropExp(t, STYBLD_curve_transition::endAttId, drop);
  }
  if (type == 2) {
    const bool fresh = create || previous != 2;
    std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: %s peak%s\n", fresh ? "create" : "edit  ", n);
    Trace(trace);
    if (const int code = w.WriteExp(t, STYBLD_curve_transition::peakAttId, s.law_peak_text[slot], fresh)) return code;
  } else {
    const bool drop = !create && previous == 2;
    if (drop) {
      std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: delete peak%s\n", n);
      Trace(trace);
    }
    w.DropExp(t, STYBLD_curve_transition::peakAttId, drop);
  }
  OM_set_real(t, STYBLD_curve_transition::slopeAttId, s.law_slope[slot]);
  OM_set_real(t, STYBLD_curve_transition::positionAttId, s.law_position[slot]);
  return 0;
}

// The record's profile entries the old class takes away on a conversion.
void DropConvertedProfiles(STYBLD_data_s* data, STYBLD_feature_parms* old, int new_class) {
  // Clears those profile pointers and builders of the record that belong to the old option class,
  // so the record does not carry them into the new one. It reads the old object and therefore runs
  // before ConvertParms deletes it. The builder indices follow profile order: 0 and 1 tangent
  // curves, 2 project curve, 3 center curve.
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(old, Vorn::STYBLD_crv_opt_parmsClassId)) {
    if (c->tangent_curve1) data->tangent_crv1_profile = nullptr, data->profile_builder[0] = nullptr;
    if (c->tangent_curve2) data->tangent_crv2_profile = nullptr, data->profile_builder[1] = nullptr;
    return;
  }
  auto* law = OfClass<STYBLD_law_opt_parms>(old, Vorn::STYBLD_law_opt_parmsClassId);
  auto* projected = OfClass<STYBLD_proj_crv_opt_parms>(old, Vorn::STYBLD_proj_crv_opt_parmsClassId);
  // The center curve is dropped only on the way to the tangent curve class, which has no place for
  // it. Between the law and the projected curve class it stays in the record, and ConvertParms
  // deals with the stored one.
  if (new_class == Vorn::STYBLD_crv_opt_parmsClassId && ((law && law->center_curve) || (projected && projected->project_curve))) {
    const bool auto_center = law ? law->auto_center : projected->auto_center;
    data->center_crv_profile = nullptr;
    if (!auto_center) data->profile_builder[3] = nullptr;
  }
  if (projected && projected->project_curve) data->project_crv_profile = nullptr, data->profile_builder[2] = nullptr;
}

// The law and projected curve classes each have a center curve under an attribute of their own;
// null tells ConvertParms that a class has none.
const AttributeId* CenterAttribute(int class_id) {
  if (class_id == Vorn::STYBLD_law_opt_parmsClassId) return &STYBLD_law_opt_parms::center_curveAttId;
  if (class_id == Vorn::STYBLD_proj_crv_opt_parmsClassId) return &STYBLD_proj_crv_opt_parms::center_curveAttId;
  return nullptr;
}

// Copies the pointers, not the references, so both objects name the same ones afterwards. The
// target's length is set first because the elements are then written by index.
void CopyReferences(STYBLD_feature_parms* from, STYBLD_feature_parms* to, const AttributeId& attribute) {
  const int n = OM_vask_array_length(from, attribute);
  OM_vset_array_length(to, attribute, n, 0);
  for (int i = 0; i < n; ++i) OM_set_pointer_elem(to, attribute, i, OM_ask_pointer_elem(from, attribute, i));
}

// Replaces the parameter object by one of another class and returns the new one, with the old one
// deleted. Carried over are the wall references, collectors, tools, refit data and, where both
// classes have it, the center curve. The remaining settings are not copied: the caller writes them
// from the record and treats the new object as freshly created.
STYBLD_feature_parms* ConvertParms(STYBLD_feature_parms* old, int new_class, bool computed_center, FEATURE_RECORD* frec) {
  const int old_class = OM_ask_object_class(old);
  auto* fresh = static_cast<STYBLD_feature_parms*>(CM_create_object(new_class));
  // The record's depth and skew laws may be these very objects, since ReadShape took them from
  // here, and WriteShape attaches them to the new object. They are taken off so that they no
  // longer hang on the old object when it is deleted.
  for (const AttributeId* a : {&STYBLD_feature_parms::depthAttId, &STYBLD_feature_parms::skewAttId})
    if (auto* t = OfClass<STYBLD_shape_transition>(OM_ask_pointer(old, *a), Vorn::STYBLD_shape_transitionClassId))
      Vorn::OM::SetReferencedSubObject(t, STYBLD_shape_transition::dyn_law_parmAttId, nullptr);
  const AttributeId* from_center = CenterAttribute(old_class);
  const AttributeId* to_center = CenterAttribute(new_class);
  if (from_center && to_center) {
    auto* center = Profile(OM_ask_pointer(old, *from_center));
    // Detached from the old object before anything else is done with it, so the profile never
    // hangs under two owners. It then moves to the new object, or is deleted when the center is
    // computed and no profile is wanted.
    Vorn::OM::SetReferencedSubObject(old, *from_center, nullptr);
    if (center) {
      if (!computed_center)
        Vorn::OM::SetReferencedSubObject(fresh, *to_center, center);
      else
        CMP_delete_profile(1, frec, center);
    }
  }
  CopyReferences(old, fresh, STYBLD_feature_parms::tangent_faces_1AttId);
  OM_set_tag(fresh, STYBLD_feature_parms::tangent_collection_1AttId, old->tangent_collection_1);
  // The tag is cleared in the old object once the new one has it, so that the deletion below does
  // not find the collector there. WriteCollector needs the tag in the new object to tell whether
  // the record brings a different collector.
  OM_set_tag(old, STYBLD_feature_parms::tangent_collection_1AttId, 0);
  CopyReferences(old, fresh, STYBLD_feature_parms::tangent_faces_2AttId);
  OM_set_tag(fresh, STYBLD_feature_parms::tangent_collection_2AttId, old->tangent_collection_2);
  OM_set_tag(old, STYBLD_feature_parms::tangent_collection_2AttId, 0);
  CopyReferences(old, fresh, STYBLD_feature_parms::toolsAttId);
  Object* refit = old->do_refit;
  Vorn::OM::SetReferencedSubObject(old, STYBLD_feature_parms::do_refitAttId, nullptr);
  Vorn::OM::SetReferencedSubObject(fresh, STYBLD_feature_parms::do_refitAttId, refit);
  // The delete callback of the old class runs while the old object is still the record's parameter
  // object. Only then is the new one put in its place and the old one deleted; old_class was read
  // at the start for this call.
  FMI_invoke_delete_as_class(frec, old_class);
  Vorn::OM::SetReferencedSubObject(frec, FEATURE_RECORD::parmsAttId, fresh);
  OM_delete_object(old);
  return fresh;
}

// Help directions on the two seed faces; -2 (nothing changed) when a seed
// face has no kernel face or reference.
int SetWallHelpDirections(STYBLD_feature_parms* p, STYBLD_data_s* data, tag_t part) {
  if (!data->wall1_faces || !data->wall2_faces) return -2;
  // A datum plane has no solid face to refer to, so wall 1's first face then serves for both
  // directions.
  const tag_t seeds[2] = {data->wall1_faces[0], data->wall2_is_datum_plane ? data->wall1_faces[0] : data->wall2_faces[0]};
  FACE_REFERENCE* refs[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const tag_t face = seeds[i] ? ES_solid_ask_kernvex_tag(seeds[i]) : 0;
    if (!face) return -2;
    // Both references are found before the first direction is touched, which is what lets a
    // failure return with nothing changed.
    refs[i] = FREF_ask_fref_of_face(static_cast<int>(face));
    if (!refs[i]) return -2;
  }
  // Origin and vector are the same fixed values for both directions: what matters is the face
  // reference, the one thing HelpDirectionFace reads back.
  const double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  const bool existing = p->ask_direction_reference_count() == 2 && p->ask_direction_reference(0) &&
                        p->ask_direction_reference(1);
  for (int i = 0; i < 2; ++i) {
    const tag_t ref = OM_ask_object_tag(refs[i]);
    // Existing directions are edited only when both are there, keeping their flags and sense.
    // Otherwise two new ones are made and set at 0 and 1, the positions OrderWallFaces reads as
    // wall 1 and wall 2.
    if (existing) {
      Vorn::HELPDIR* h = p->ask_direction_reference(i);
      h->set_help_direction(ref, origin, direction, h->flags, h->sense);
    } else {
      Vorn::HELPDIR* h = Vorn::HELPDIRFactory::from_axis_in_part(origin, direction, ref, part);
      h->set_flag(1);
      h->set_sense(0);
      p->set_direction_reference(i, h);
    }
  }
  return 0;
}

// A wall's face references (or the datum plane's); 0 or the wall's error.
int WriteWall(STYBLD_feature_parms* p, const AttributeId& attribute, const uint32_t* faces, int count, int newer_code,
              FEATURE_RECORD* frec, bool allow_plane) {
  // The length is set before the loop and elements are stored as they are found, so an error
  // leaves the faces before the failing one written.
  OM_vset_array_length(p, attribute, count, 0);
  const int stamp = FREC_ask_time_stamp(frec);
  for (int i = 0; i < count; ++i) {
    FACE_REFERENCE* ref = nullptr;
    if (allow_plane && i == 0 && RM_ask_entity_type(faces[0]) == RM_type_datum_plane) {
      ref = FREF_ask_fref_of_dplane(faces[0]);
    } else {
      const tag_t face = faces[i] ? ES_solid_ask_kernvex_tag(faces[i]) : 0;
      ref = face ? FREF_ask_fref_of_face(static_cast<int>(face)) : nullptr;
    }
    if (!ref) return STYBLD_ERR_no_face_reference;
    // A blend may only build on faces of features that are not later than itself. With the blend
    // at time stamp 12, a face owned by a feature at 15 returns newer_code, while 12 or an earlier
    // stamp passes, as does a reference without an owning feature.
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(ref); owner && FREC_ask_time_stamp(owner) > stamp)
      return newer_code;
    OM_set_pointer_elem(p, attribute, i, ref);
    // A datum plane makes up the whole wall, so no further entry is looked at.
    if (allow_plane && i == 0 && RM_ask_entity_type(faces[0]) == RM_type_datum_plane) break;
  }
  return 0;
}

void WriteCollector(STYBLD_feature_parms* p, const AttributeId& attribute, tag_t previous, tag_t collector) {
  // The old collector is logged for deletion only when another takes its place. If wall 2 changes
  // from faces to a datum plane, the record brings 0: the old collector is logged and the
  // attribute becomes 0. With the same tag on both sides nothing is logged.
  if (previous && previous != collector) UPDATE_log_entity_to_delete(previous);
  OM_set_tag(p, attribute, collector);
}

}  // namespace

extern "C" {

// Deletes a tube radius transition with the expressions its type uses, by the same rule as
// WriteTube: end for types other than 0, peak for type 2. The expressions are collected and
// detached, then the transition goes, and the expressions last, when it can no longer refer to
// them. Null is accepted and does nothing.
int STYBLD__delete_curve_trans(STYBLD_curve_transition* transition) {
  if (!transition) return 0;
  std::vector<EXP_expression*> exps;
  auto detach = [&](const AttributeId& attribute) {
    if (auto* e = OfClass<EXP_expression>(OM_ask_pointer(transition, attribute), Vorn::EXP_expressionClassId))
      exps.push_back(e);
    Vorn::OM::SetReferencedObject(transition, attribute, static_cast<Object*>(nullptr));
  };
  detach(STYBLD_curve_transition::startAttId);
  if (transition->type != 0) detach(STYBLD_curve_transition::endAttId);
  if (transition->type == 2) detach(STYBLD_curve_transition::peakAttId);
  OM_delete_object(transition);
  EXP_delete_system_exp_array(static_cast<int>(exps.size()), exps.data(), false);
  return 0;
}

// Fills the record in an order the later steps rely on: version and tolerances, walls, shape, the
// settings of the option class, profiles, then curves made from the profiles. The record needs its
// dialog block beforehand. Its frec is set even when the feature turns out to hold no styled blend
// parameters.
int STYBLD_read_parms(FEATURE_RECORD* frec, STYBLD_data_s* data) {
  Trace("STYBLD_read_parms\n");
  if (!data || !data->dialog) return STYBLD_ERR_not_a_blend;
  data->frec = frec;
  auto* p = frec ? OfClass<STYBLD_feature_parms>(FREC_ask_parms(frec), Vorn::STYBLD_feature_parmsClassId) : nullptr;
  if (!p) return STYBLD_ERR_not_a_blend;
  STYBLD_data_ui_t* d = data->dialog;
  data->algorithm_version = p->algorithm_version;
  const int version = data->algorithm_version;
  d->distance_tol = p->distance_tol;
  d->angle_tol = p->angle_tol;
  std::snprintf(d->distance_tol_text, STYBLD_TEXT_LENGTH, "%6.6f", d->distance_tol);
  std::snprintf(d->angle_tol_text, STYBLD_TEXT_LENGTH, "%6.6f", d->angle_tol);

  ReadWall(p, STYBLD_feature_parms::tangent_faces_1AttId, &data->wall1_faces, &data->num_wall1_faces);
  // The collector is taken over only with a wall that was read whole; otherwise the record keeps
  // the tag it had.
  if (data->num_wall1_faces > 0) data->tangent_collection_1 = p->tangent_collection_1;
  d->reverse_normal_1 = p->reverse_normal_1 ? 1 : 0;

  data->wall2_is_datum_plane = 0;
  const int n2 = OM_vask_array_length(p, STYBLD_feature_parms::tangent_faces_2AttId);
  auto* first2 = n2 > 0 ? OfClass<FACE_REFERENCE>(OM_ask_pointer_elem(p, STYBLD_feature_parms::tangent_faces_2AttId, 0),
                                                  Vorn::FACE_REFERENCEClassId)
                        : nullptr;
  const tag_t plane = first2 ? FREF_ask_wb_eid_of_fref(first2) : 0;
  // Wall 2 may be a single datum plane, which ReadWall would count as missing because it has no
  // face. A plane that is no longer alive leaves a count of 0 and the plane flag off, so a later
  // STYBLD_populate_parms returns STYBLD_ERR_no_wall2.
  if (plane && RM_ask_entity_type(plane) == RM_type_datum_plane) {
    if (data->wall2_faces) SM_free(data->wall2_faces);
    data->wall2_faces = static_cast<uint32_t*>(SM_calloc(static_cast<size_t>(n2), sizeof(uint32_t)));
    const bool alive = RM_ask_entity_state(plane) == 3;
    data->wall2_faces[0] = alive ? plane : 0;
    data->num_wall2_faces = alive ? 1 : 0;
    data->wall2_is_datum_plane = alive ? 1 : 0;
    data->tangent_collection_2 = 0;
  } else {
    ReadWall(p, STYBLD_feature_parms::tangent_faces_2AttId, &data->wall2_faces, &data->num_wall2_faces);
    data->tangent_collection_2 = p->tangent_collection_2;
  }
  d->reverse_normal_2 = p->reverse_normal_2 ? 1 : 0;
  // Needs both face arrays, their counts and the datum plane flag, so it has to follow the reading
  // of both walls.
  OrderWallFaces(p, data);

  d->both_walls = p->both_walls ? 1 : 0;
  for (int i = 0; i < 2; ++i) {
    d->bridge_direction[i] = p->bridge_direction[i] ? 1 : 0;
    d->flow_direction[i] = p->flow_direction[i];
    d->continuity[i] = p->continuity[i];
  }
  d->stiffness = p->stiffness;
  d->trim = p->trim;
  // Above version 51 the stiffness attribute also carries the spine flag, which
  // STYBLD_populate_parms stores there. The flag has to be taken before the next step can reset
  // the stiffness: stiffness 2 with continuities 1 and 1 gives flag 1, and afterwards continuities
  // 2 and 2 with stiffness 0.
  if (version > 51) d->use_spine_for_tangents = d->stiffness != 0 ? 1 : 0;
  if (d->continuity[0] == 1 && d->continuity[1] == 1 && d->stiffness == 2) {
    d->continuity[0] = d->continuity[1] = 2;
    d->stiffness = 0;
  }

  d->min_radius_mode = p->min_radius_mode;
  int shape = p->shape_control;
  // Up to version 5 the stored numbers mean something else: 2 and 3 become 0, larger ones become
  // 1. A stored 3 thus becomes 0, and the next line turns it into 3 or 2 depending on whether a
  // minimum radius mode is set; a stored 4 becomes 1 and then 4.
  if (version <= 5 && shape > 1) shape = shape == 2 || shape == 3 ? 0 : 1;
  d->shape_control = shape != 0 ? 4 : d->min_radius_mode != 0 ? 3 : 2;
  // Below version 90 the stored option is not read; the control just worked out stands in for it.
  d->shape_control_option = version >= 90 ? p->shape_control_option : d->shape_control;
  ReadShape(d, p->depth, SlotOfShape(d->shape_control, true), d->shape_control == 4 ? &data->depth_law_4 : &data->depth_law);
  ReadShape(d, p->skew, SlotOfShape(d->shape_control, false), d->shape_control == 4 ? &data->skew_law_4 : &data->skew_law);

  if (auto* e = OfClass<EXP_expression>(p->min_radius_exp, Vorn::EXP_expressionClassId)) {
    ReadExp(e, &d->min_radius, d->min_radius_text);
  } else {
    d->min_radius = 1.0;
    CopyText(d->min_radius_text, "1.0");
  }
  // Only 5 is taken as it is; other stored degrees read as 3.
  d->v_degree_is_5 = p->v_degree == 5 ? 1 : 0;
  d->v_degree = p->v_degree == 5 ? 5 : 3;

  CM_profile* spine = Profile(p->spine_curve);
  CM_profile *tangent1 = nullptr, *tangent2 = nullptr, *center = nullptr, *project = nullptr;
  // Reads what the law and projected curve classes have in common. With an automatic center the
  // profile stays null and the tag of the center copy is taken instead; a copy tag of 0 leaves
  // has_center_copy untouched.
  auto centre_settings = [&](int spine_mode, logical auto_center, logical reverse_center, const double extension[2],
                             tag_t copy, Object* center_curve) {
    d->spine_mode = spine_mode;
    data->auto_center = auto_center ? 1 : 0;
    data->reverse_center = reverse_center ? 1 : 0;
    d->reverse_center = data->reverse_center;
    d->extension[0] = extension[0];
    d->extension[1] = extension[1];
    if (auto_center) {
      data->center_copy = copy;
      if (copy) data->has_center_copy = 1;
    } else {
      center = Profile(center_curve);
    }
  };
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    d->tangent_method = 0;
    d->dialog_page = 1;
    d->spine_mode = 0;
    tangent1 = Profile(c->tangent_curve1);
    tangent2 = Profile(c->tangent_curve2);
  } else if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
    d->tangent_method = 2;
    d->dialog_page = 2;
    centre_settings(j->spine_mode, j->auto_center, j->reverse_center, j->extension, j->center_copy, j->center_curve);
    project = Profile(j->project_curve);
  } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
    d->tangent_method = 1;
    d->dialog_page = 0;
    centre_settings(l->spine_mode, l->auto_center, l->reverse_center, l->extension, l->center_copy, l->center_curve);
    ReadTube(data, l->tangent_crv_control1, 0, true);
    // When both walls share one control, the second slot mirrors the first, law included, and the
    // object's second transition is not read. STYBLD_populate_parms removes that transition in the
    // same case.
    if (d->both_walls) {
      CopySlotFrom(d, 1, 0);
      data->tube_law[1] = data->tube_law[0];
    } else {
      ReadTube(data, l->tangent_crv_control2, 1, false);
    }
  }
  SetCurrentTransition(d);
  // The pointers are assigned together from locals that start as null, so profiles the option
  // class does not have are cleared from the record instead of staying from an earlier read.
  data->tangent_crv1_profile = tangent1;
  data->tangent_crv2_profile = tangent2;
  data->project_crv_profile = project;
  data->center_crv_profile = center;
  data->spine_profile = spine;

  // The profiles are brought up to date before the curves are made from them below. This happens
  // only for a record that comes from a feature in update mode 1, as UpdateRecord sets it up for
  // modes other than 1.
  if (data->update_mode == 1 && data->from_feature == 1 && version > 4)
    if (const int code = UpdateProfiles(data)) return code;

  // Frees the curve the record holds before taking the new one, so repeated reads do not pile up
  // curves. The new curve is an argument and so is already made when the old one is freed.
  auto replace = [](OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve) {
    if (*slot) evcrvf(*slot);
    *slot = curve;
  };
  replace(&data->spine_crv, STYBLD__profile_to_crv(data, spine));
  if (d->tangent_method == 1 || d->tangent_method == 2) {
    // With an automatic center there is no profile to convert, and the record's center curve is
    // left as it is.
    if (!data->auto_center) replace(&data->center_crv, STYBLD__profile_to_crv(data, center));
    if (d->tangent_method == 2) replace(&data->project_crv, STYBLD__profile_to_crv(data, project));
  } else {
    replace(&data->tangent_crv1, STYBLD__profile_to_crv(data, tangent1));
    replace(&data->tangent_crv2, STYBLD__profile_to_crv(data, tangent2));
  }
  // Versions 50 and 51 do not take the flag from the stiffness: here a spine curve or a spine mode
  // other than 0 switches it on. It waits until the spine curve above has been made.
  if (version == 50 || version == 51)
    if (data->spine_crv || d->spine_mode != 0) d->use_spine_for_tangents = 1;

  if (d->rebuild) REBUILD_init_api_data(1, &d->rebuild);
  if (auto* refit = OfClass<Vorn::MODL_refit_data>(p->do_refit, Vorn::MODL_refit_dataClassId))
    MODL_refit_populate_parm(refit, &d->rebuild);
  else
    REBUILD_init_api_data(0, &d->rebuild);

  struct End {
    Object* face;
    Object* edge;
    STYBLD_adjacent_end_s* end;
    FEATURE_RECORD** frec;
  } ends[2] = {{p->adjacent_blend_1, p->adjacent_edge_1, &data->start_adjacent, &data->start_adjacent_frec},
               {p->adjacent_blend_2, p->adjacent_edge_2, &data->end_adjacent, &data->end_adjacent_frec}};
  for (End& e : ends) {
    if (auto* ref = OfClass<FACE_REFERENCE>(e.face, Vorn::FACE_REFERENCEClassId)) {
      int face = 0, target = 0, body = 0;
      FREF_ask_face_on_top_target(ref, &face, &target);
      // This is the kernel face itself, not the pxlook value the wall arrays hold.
      // STYBLD_populate_parms passes it straight to FREF_ask_fref_of_face, so the two kinds must
      // not be mixed.
      e.end->blend_face = static_cast<uint32_t>(face);
      if (face && VX_FACE_ask_body(face, &body) == 0) e.end->blend_body = static_cast<uint32_t>(body);
      *e.frec = FREF_ask_frec_of_fref(ref);
    }
    if (auto* ref = OfClass<Vorn::EDGE_REFERENCE>(e.edge, Vorn::EDGE_REFERENCEClassId)) {
      int edge = 0, target = 0;
      EREF_ask_edge_on_top_target(ref, &edge, &target);
      e.end->edge = static_cast<uint32_t>(edge);
    }
  }
  // Shorter arrays are skipped, which leaves the record's own values in place.
  if (OM_vask_array_length(p, STYBLD_feature_parms::adjacent_controlAttId) >= 2)
    for (int i = 0; i < 2; ++i) d->adjacent_control[i] = OM_ask_int_elem(p, STYBLD_feature_parms::adjacent_controlAttId, i);
  if (OM_vask_array_length(p, STYBLD_feature_parms::transition_dataAttId) >= 4) {
    // The two end values sit at 2 and 3 of the four entries; 0 and 1 are written as 0.0 and not
    // read here.
    data->start_adjacent.transition = OM_ask_real_elem(p, STYBLD_feature_parms::transition_dataAttId, 2);
    data->end_adjacent.transition = OM_ask_real_elem(p, STYBLD_feature_parms::transition_dataAttId, 3);
  }
  return 0;
}

// Writes the record into the feature's parameter object: the object's class is settled first, then
// come walls, options, transitions and expressions, and finally profiles, refit data and adjacent
// blends. Update mode 1 edits what is stored; other modes treat the object as new and create its
// parts. Nothing written is taken back here when a later step returns an error.
int STYBLD_populate_parms(STYBLD_data_s* data) {
  Trace("STYBLD_populate_parms\n");
  if (!data || !data->dialog || !data->frec) return STYBLD_ERR_not_a_blend;
  FEATURE_RECORD* frec = data->frec;
  auto* p = OfClass<STYBLD_feature_parms>(FREC_ask_parms(frec), Vorn::STYBLD_feature_parmsClassId);
  if (!p) return STYBLD_ERR_not_a_blend;
  STYBLD_data_ui_t* d = data->dialog;
  Writer w{data, d, CONTEXT_ask_work_part(), UNIT_ask_default_unit_obj_for_measure(0)};

  // Stays true when the object has nothing to edit, either on creation or after a conversion. An
  // update from method 1 to method 0 therefore creates its parts, while an update that keeps
  // method 1 edits them.
  bool new_parms = true;
  bool previous_both = false;
  // The preset 6 differs from types 0, 2 and 4, which the code tests for, so it cannot pass for a
  // type with known expressions. The real types are read before the object is converted or
  // overwritten, since WriteTube needs the former type to choose between edit, create and delete.
  int previous_type[2] = {kNoPreviousType, kNoPreviousType};
  int previous_min_radius = 0;
  const int target = TargetClass(d->tangent_method);
  if (data->update_mode == 1) {
    if (target == 0) return STYBLD_ERR_bad_method;
    if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
      previous_both = l->both_walls;
      auto type_of = [](Object* o) {
        auto* t = OfClass<STYBLD_curve_transition>(o, Vorn::STYBLD_curve_transitionClassId);
        return t ? t->type : kNoPreviousType;
      };
      previous_type[0] = type_of(l->tangent_crv_control1);
      previous_type[1] = previous_both ? kNoPreviousType : type_of(l->tangent_crv_control2);
    }
    previous_min_radius = p->min_radius_mode;
    new_parms = false;
    if (OM_ask_object_class(p) != target) {
      // Has to come first, as it looks at the old object's curves and ConvertParms deletes that
      // object.
      DropConvertedProfiles(data, p, target);
      p = ConvertParms(p, target, data->auto_center != 0, frec);
      new_parms = true;
    }
  } else if (target == 0) {
    return STYBLD_ERR_bad_method;
  }
  char trace[64];
  std::snprintf(trace, sizeof trace, "STYBLD_populate_parms: new_parms = %d\n", new_parms ? 1 : 0);
  Trace(trace);

  // The result is not used: when a seed face cannot be found, the directions already stored remain
  // and writing goes on. The call checks the face arrays itself, as the wall counts are tested
  // only below.
  SetWallHelpDirections(p, data, w.part);
  OM_set_real(p, STYBLD_feature_parms::distance_tolAttId, d->distance_tol);
  OM_set_real(p, STYBLD_feature_parms::angle_tolAttId, d->angle_tol);

  if (data->num_wall1_faces <= 0) return STYBLD_ERR_no_wall1;
  if (const int code = WriteWall(p, STYBLD_feature_parms::tangent_faces_1AttId, data->wall1_faces,
                                 data->num_wall1_faces, STYBLD_ERR_wall1_newer, frec, false))
    return code;
  // The tag stored so far is read as an argument, before WriteCollector overwrites it.
  WriteCollector(p, STYBLD_feature_parms::tangent_collection_1AttId, p->tangent_collection_1, data->tangent_collection_1);
  if (data->num_wall2_faces <= 0) return STYBLD_ERR_no_wall2;
  if (const int code = WriteWall(p, STYBLD_feature_parms::tangent_faces_2AttId, data->wall2_faces,
                                 data->num_wall2_faces, STYBLD_ERR_wall2_newer, frec, true))
    return code;
  WriteCollector(p, STYBLD_feature_parms::tangent_collection_2AttId, p->tangent_collection_2, data->tangent_collection_2);

  OM_set_logical(p, STYBLD_feature_parms::reverse_normal_1AttId, d->reverse_normal_1 != 0);
  OM_set_logical(p, STYBLD_feature_parms::reverse_normal_2AttId, d->reverse_normal_2 != 0);
  OM_set_logical(p, STYBLD_feature_parms::both_wallsAttId, d->both_walls != 0);
  const bool both = p->both_walls;
  // The three arrays below are assigned directly in the object instead of through OM_set calls, so
  // the object is logged before they change.
  Vorn::OM::OM__log(p);
  for (int i = 0; i < 2; ++i) {
    p->bridge_direction[i] = d->bridge_direction[i] != 0;
    p->flow_direction[i] = d->flow_direction[i];
    p->continuity[i] = d->continuity[i];
  }
  OM_set_int(p, STYBLD_feature_parms::stiffnessAttId, d->stiffness);
  OM_set_int(p, STYBLD_feature_parms::trimAttId, d->trim);
  // Overwrites the stiffness just stored: above version 51 this attribute holds the spine flag,
  // and STYBLD_read_parms derives the flag from it again.
  if (data->algorithm_version > 51) OM_set_int(p, STYBLD_feature_parms::stiffnessAttId, d->use_spine_for_tangents);

  OM_set_int(p, STYBLD_feature_parms::shape_control_optionAttId, d->shape_control_option);
  // The object stores just 1 or 0 for the control. Reading turns 1 into 4, and 0 into 3 or 2 by
  // the minimum radius mode, so that mode has to be stored along with it.
  const bool magnitudes = STYBLD__effective_shape_control(d) == 4;
  OM_set_int(p, STYBLD_feature_parms::shape_controlAttId, magnitudes ? 1 : 0);
  WriteShape(p, STYBLD_feature_parms::depthAttId, new_parms, d, magnitudes ? 4 : 2,
             magnitudes ? data->depth_law_4 : data->depth_law, frec);
  WriteShape(p, STYBLD_feature_parms::skewAttId, new_parms, d, magnitudes ? 5 : 3,
             magnitudes ? data->skew_law_4 : data->skew_law, frec);
  // The version is kept in a single byte, so only values from 0 to 255 come back unchanged.
  OM_set_byte(p, STYBLD_feature_parms::algorithm_versionAttId, static_cast<unsigned char>(data->algorithm_version));

  OM_set_int(p, STYBLD_feature_parms::min_radius_modeAttId, d->min_radius_mode);
  auto* radius = OfClass<EXP_expression>(p->min_radius_exp, Vorn::EXP_expressionClassId);
  if (d->min_radius_mode != 0) {
    // Editing needs an object that was not just made, a minimum radius mode that was on before and
    // an expression still in place; failing one of these, the expression is created.
    const bool edit = !new_parms && previous_min_radius != 0 && radius;
    Trace(edit ? "STYBLD_populate_parms: edit min_radius\n" : "STYBLD_populate_parms: create min_radius\n");
    if (const int code = w.WriteExp(p, STYBLD_feature_parms::min_radius_expAttId, d->min_radius_text, !edit))
      return code;
  } else {
    const bool drop = !new_parms && previous_min_radius != 0;
    if (drop) Trace("STYBLD_populate_parms: delete min_radius\n");
    w.DropExp(p, STYBLD_feature_parms::min_radius_expAttId, drop);
  }
  OM_set_int(p, STYBLD_feature_parms::v_degreeAttId, d->v_degree);

  // The profiles the object holds now, and where the record's go.
  std::vector<std::pair<const AttributeId*, CM_profile*>> stores = {
      {&STYBLD_feature_parms::spine_curveAttId, data->spine_profile}};
  // Collects the profiles the object holds at this point, after a conversion may have moved the
  // center curve. Paired with stores, it shows below which of them are no longer wanted.
  std::vector<CM_profile*> held = {Profile(p->spine_curve)};
  if (auto* c = OfClass<STYBLD_crv_opt_parms>(p, Vorn::STYBLD_crv_opt_parmsClassId)) {
    OM_set_int(p, STYBLD_feature_parms::spine_modeAttId, 0);
    held.push_back(Profile(c->tangent_curve1));
    held.push_back(Profile(c->tangent_curve2));
    stores.push_back({&STYBLD_crv_opt_parms::tangent_curve1AttId, data->tangent_crv1_profile});
    stores.push_back({&STYBLD_crv_opt_parms::tangent_curve2AttId, data->tangent_crv2_profile});
  } else {
    auto centre = [&](Object* o, const AttributeId& auto_a, const AttributeId& reverse_a, const AttributeId& ext_a,
                      const AttributeId& copy_a) {
      OM_set_int(o, STYBLD_feature_parms::spine_modeAttId, d->spine_mode);
      OM_set_logical(o, auto_a, data->auto_center != 0);
      OM_set_logical(o, reverse_a, data->reverse_center != 0);
      OM_set_real_elem(o, ext_a, 0, d->extension[0]);
      OM_set_real_elem(o, ext_a, 1, d->extension[1]);
      // The copy tag is written only for an automatic center; with a chosen center curve the
      // stored tag is left alone.
      if (data->auto_center) OM_set_tag(o, copy_a, data->center_copy);
    };
    if (auto* j = OfClass<STYBLD_proj_crv_opt_parms>(p, Vorn::STYBLD_proj_crv_opt_parmsClassId)) {
      centre(j, STYBLD_proj_crv_opt_parms::auto_centerAttId, STYBLD_proj_crv_opt_parms::reverse_centerAttId,
             STYBLD_proj_crv_opt_parms::extensionAttId, STYBLD_proj_crv_opt_parms::center_copyAttId);
      OM_set_int(j, STYBLD_proj_crv_opt_parms::project_wallAttId, 0);
      OM_set_int(j, STYBLD_proj_crv_opt_parms::project_typeAttId, 0);
      held.push_back(Profile(j->center_curve));
      held.push_back(Profile(j->project_curve));
      stores.push_back({&STYBLD_proj_crv_opt_parms::center_curveAttId, data->center_crv_profile});
      stores.push_back({&STYBLD_proj_crv_opt_parms::project_curveAttId, data->project_crv_profile});
    } else if (auto* l = OfClass<STYBLD_law_opt_parms>(p, Vorn::STYBLD_law_opt_parmsClassId)) {
      centre(l, STYBLD_law_opt_parms::auto_centerAttId, STYBLD_law_opt_parms::reverse_centerAttId,
             STYBLD_law_opt_parms::extensionAttId, STYBLD_law_opt_parms::center_copyAttId);
      held.push_back(Profile(l->center_curve));
      stores.push_back({&STYBLD_law_opt_parms::center_curveAttId, data->center_crv_profile});
      // Comes before AttachLaw, because WriteTube may have to create the transition that the law
      // is attached to.
      if (const int code =
              WriteTube(w, l, STYBLD_law_opt_parms::tangent_crv_control1AttId, 0, new_parms, previous_type[0]))
        return code;
      AttachLaw(l->tangent_crv_control1, STYBLD_curve_transition::dyn_law_parmAttId,
                d->law_type[0] == 4 ? data->tube_law[0] : nullptr, frec);
      if (!both) {
        // If the walls shared one control before, the second transition has to be created even on
        // an edit, since it was not kept.
        if (const int code = WriteTube(w, l, STYBLD_law_opt_parms::tangent_crv_control2AttId, 1,
                                       new_parms || previous_both, previous_type[1]))
          return code;
        AttachLaw(l->tangent_crv_control2, STYBLD_curve_transition::dyn_law_parmAttId,
                  d->law_type[1] == 4 ? data->tube_law[1] : nullptr, frec);
      } else if (new_parms) {
        Vorn::OM::SetReferencedSubObject(l, STYBLD_law_opt_parms::tangent_crv_control2AttId, nullptr);
      } else if (!previous_both && l->tangent_crv_control2) {
        // The walls were controlled separately and now share one control, so the second transition
        // is detached from the object and then deleted with its expressions.
        auto* old = OfClass<STYBLD_curve_transition>(l->tangent_crv_control2, Vorn::STYBLD_curve_transitionClassId);
        Vorn::OM::SetReferencedSubObject(l, STYBLD_law_opt_parms::tangent_crv_control2AttId, nullptr);
        STYBLD__delete_curve_trans(old);
      }
    }
  }

  // Flags the dialog module reads, in profile order.
  const std::vector<CM_profile**> order = RecordProfiles(data);
  // A profile counts as stored when it is present and the option class has a place for it. With
  // method 0, a spine and only the first tangent curve, the stored flags in profile order are 1,
  // 0, 0, 0, 1.
  for (size_t i = 0; i < order.size(); ++i) {
    data->profile_set[i] = 1;
    bool stored = false;
    for (const auto& s : stores)
      if (s.second && s.second == *order[i]) stored = true;
    data->profile_stored[i] = stored ? 1 : 0;
  }
  // The old profiles go, except those the record stores again.
  for (CM_profile* old : held) {
    if (!old) continue;
    // The comparison runs over all places, not just the one the profile came from, so a profile
    // that merely changes its attribute survives.
    bool kept = false;
    for (const auto& s : stores)
      if (s.second == old) kept = true;
    if (kept) continue;
    // The attributes still pointing at the profile are cleared before its links are fixed and it
    // is deleted, so the object does not refer to a deleted profile.
    for (const auto& s : stores)
      if (OM_ask_pointer(p, *s.first) == old) Vorn::OM::SetReferencedSubObject(p, *s.first, nullptr);
    CMP_fix_up_links(2, frec, old);
    CMP_delete_profile(1, frec, old);
  }
  // Runs after the old profiles are gone. A null entry clears its attribute, which is how a curve
  // removed from the record disappears from the object.
  for (const auto& s : stores) Vorn::OM::SetReferencedSubObject(p, *s.first, s.second);

  if (!d->rebuild) {
    Vorn::OM::SetReferencedSubObject(p, STYBLD_feature_parms::do_refitAttId, nullptr);
  } else {
    auto* refit = OfClass<Vorn::MODL_refit_data>(p->do_refit, Vorn::MODL_refit_dataClassId);
    // Refit data is edited in place only during an update. ConvertParms carries it to the new
    // object, so this also works right after a change of class; otherwise a null pointer goes in
    // and MODL_refit_set_parm supplies the object through it.
    const bool edit = data->update_mode == 1 && refit;
    if (!edit) refit = nullptr;
    MODL_refit_set_parm(d->rebuild, edit ? 1 : 0, &refit);
    Vorn::OM::SetReferencedSubObject(p, STYBLD_feature_parms::do_refitAttId, refit);
  }

  // A face or edge of 0 means there is no adjacent blend at that end; the null reference then
  // clears what was stored, and the end's adjacent control below is written as 0.
  auto face_ref = [](uint32_t face) -> Object* { return face ? FREF_ask_fref_of_face(static_cast<int>(face)) : nullptr; };
  auto edge_ref = [](uint32_t edge) -> Object* { return edge ? EREF_ask_eref_of_edge(static_cast<int>(edge)) : nullptr; };
  Vorn::OM::SetReferencedObject(p, STYBLD_feature_parms::adjacent_blend_1AttId, face_ref(data->start_adjacent.blend_face));
  Vorn::OM::SetReferencedObject(p, STYBLD_feature_parms::adjacent_blend_2AttId, face_ref(data->end_adjacent.blend_face));
  Vorn::OM::SetReferencedObject(p, STYBLD_feature_parms::adjacent_edge_1AttId, edge_ref(data->start_adjacent.edge));
  Vorn::OM::SetReferencedObject(p, STYBLD_feature_parms::adjacent_edge_2AttId, edge_ref(data->end_adjacent.edge));
  OM_vset_array_length(p, STYBLD_feature_parms::adjacent_controlAttId, 2, 0);
  OM_set_int_elem(p, STYBLD_feature_parms::adjacent_controlAttId, 0,
                  data->start_adjacent.blend_face ? d->adjacent_control[0] : 0);
  OM_set_int_elem(p, STYBLD_feature_parms::adjacent_controlAttId, 1,
                  data->end_adjacent.blend_face ? d->adjacent_control[1] : 0);
  OM_vset_array_length(p, STYBLD_feature_parms::transition_dataAttId, 4, 0);
  // Keeps the layout STYBLD_read_parms expects, with the start at index 2 and the end at index 3.
  const double transition[4] = {0.0, 0.0, data->start_adjacent.transition, data->end_adjacent.transition};
  for (int i = 0; i < 4; ++i) OM_set_real_elem(p, STYBLD_feature_parms::transition_dataAttId, i, transition[i]);
  return 0;
}

}  // extern "C"
