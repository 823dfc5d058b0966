// Isocline curves: the record functions (create, update, read, validate),
// the store of a record into the parameters with the face remapping, and
// the feature's faces and angle expressions.

#include <cmath>
#include <cstdio>
#include <vector>

#include "curves/derived/isocline/isocline_internal.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "shapes/dirr.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/ISOCLINE_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ISOCLINE_feature_parms;

namespace {

// Carries an isocline feature between the caller's ISOCLINE_data_s and the stored parameters, in
// both directions. Create and update validate the data first, then store it through
// ISOCLINE_store_parms under an undo mark that is kept only once the store has succeeded; create
// also applies the new record and runs the update. Read fills the data back, with data->scope
// choosing between settings, faces or both. The parameters hold face references plus which_face, a
// face index for each output curve, and a change of faces has to renumber that index before the
// reference list is rewritten.
constexpr const char* kIsoclineFrecSource = "isocline_frec";
constexpr double kIsoclineSmall = 1e-10;
// Stamped on new records only. An update stores the version found in the caller's data, so a
// record that is read and written back keeps the one it had.
constexpr unsigned char kIsoclineVersion = 90;

// The attribute is a plain object pointer, so the class is tested before the cast; null and
// objects of another class both give null.
EXP_expression_t* IsoclineAngleExp(Vorn::OM::Object* o) {
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId) ? static_cast<EXP_expression_t*>(o)
                                                                                   : nullptr;
}

// The text of the expression into a field of 133 bytes, cut to fit.
void IsoclineCopyText(Vorn::OM::Object* o, char field[133]) {
  // Ends the field first, so a missing expression reads back as empty text, which
  // ISOCLINE_set_angle_exp takes as "no expression".
  field[0] = '\0';
  EXP_expression_t* exp = IsoclineAngleExp(o);
  const char* text = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
  if (text) std::snprintf(field, 133, "%s", text);
}

// The part face of a face reference: 0 when the reference resolves nowhere;
// raises for a kernel face without a part face.
tag_t IsoclinePartFaceOf(Vorn::FACE_REFERENCE* fref) {
  int n = 0;
  Vorn::PoolArray<int> targets;
  FREF_ask_top_targets_of_fref_1(fref, &n, targets.out());
  int face = 0;
  // The first target that yields a face wins; the remaining targets are not asked.
  for (int i = 0; i < n && !face; ++i) FREF_ask_face_of_fref_1(fref, 0, targets[i], &face);
  if (!face) return 0;
  const tag_t part_face = pxlook(face);
  if (!part_face) ERROR_raise(kIsoclineFrecSource, __LINE__, ISOCLINE_ERR_bad_face, "%s", "NULL target_tag");
  return part_face;
}

Vorn::FACE_REFERENCE* IsoclineReferenceAt(ISOCLINE_feature_parms* p, int i) {
  return Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, ISOCLINE_feature_parms::isocline_facesAttId, i);
}

// A face without a part face ends at the read; every other error goes on.
bool IsoclinePassesAllButBadFace(int code) { return code != ISOCLINE_ERR_bad_face; }

// Scope 2 reads the faces alone, scope 0 reads settings and faces, and other values read the
// settings alone. The fields that a scope leaves out keep what the caller had in them, except the
// face list, which is always reset.
int IsoclineReadRecord(ISOCLINE_data_s* data) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(data->record);
  if (!p) return ISOCLINE_ERR_check_failed;
  if (data->scope != 2) {
    data->direction_object = p->direction;
    double v[3] = {1, 0, 0};
    // All three components are set again because a failed call may have written part of v. The x
    // axis then stands in for a missing or unreadable direction.
    if (p->direction && DIRR_ask_direction(p->direction, v) != 0) v[0] = 1, v[1] = 0, v[2] = 0;
    Vorn::Math::copy(v, data->direction);
    data->family = p->family_of_curves ? 1 : 0;
    data->algorithm_version = p->algorithm_version;
    data->output_type = p->out_quintic;
    // The preferences are the fallback; the record's own degree and segments replace them only for
    // output type 2, the one type for which ISOCLINE_store_parms writes them.
    bc_rebuild_option_data_s options{modl_prefs_rebuild_ask_max_degree(), modl_prefs_rebuild_ask_max_segments()};
    if (data->output_type == 2) bc_rebuild_ask_parm(&options, p);
    data->rebuild_max_degree = options.degree;
    data->rebuild_max_segments = options.segments;
    data->start_angle[0] = data->end_angle[0] = data->step_angle[0] = '\0';
    data->tolerance = p->tol;
    IsoclineCopyText(p->start_angle, data->start_angle);
    if (data->family) {
      IsoclineCopyText(p->end_angle, data->end_angle);
      IsoclineCopyText(p->step_angle, data->step_angle);
    }
  }
  // The old pointer is dropped without being freed, so a caller that reuses the structure has to
  // deal with an earlier block itself.
  data->face_count = 0;
  data->faces = nullptr;
  if (data->scope == 0 || data->scope == 2) {
    const std::vector<tag_t> faces = ISOCLINE_ask_faces(p);
    for (tag_t face : faces) {
      // Starts from null and grows by one tag for each face. The block is handed over in
      // data->faces and belongs to the caller, who may hold it under a memory mark as
      // IsoclineApply does.
      data->faces = static_cast<tag_t*>(SM_realloc(data->faces, (data->face_count + 1) * sizeof(tag_t)));
      data->faces[data->face_count++] = face;
    }
  }
  return 0;
}

}  // namespace

// Accepts derived classes too, unlike ISOCLINE_frec_is_a_isocline, which wants the exact class.
Vorn::ISOCLINE_feature_parms* ISOCLINE_parms_of(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), ISOCLINE_feature_parms::ThisClassId)
             ? static_cast<ISOCLINE_feature_parms*>(p)
             : nullptr;
}

// Because unresolved references are skipped, a position in the result can differ from the slot in
// isocline_faces. Code that needs the slot, such as ISOCLINE_remap_faces, walks the attribute
// itself.
std::vector<tag_t> ISOCLINE_ask_faces(ISOCLINE_feature_parms* p) {
  std::vector<tag_t> faces;
  const int n = p ? OM_vask_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId) : 0;
  for (int i = 0; i < n; ++i)
    if (Vorn::FACE_REFERENCE* fref = IsoclineReferenceAt(p, i))
      if (const tag_t face = IsoclinePartFaceOf(fref)) faces.push_back(face);
  return faces;
}

// Reuses the reference of each face that stays selected, makes references for new faces and
// renumbers which_face to the new order. An error return can leave which_face partly rewritten, so
// call it under an undo mark that is kept only on success, as create and update do.
int ISOCLINE_remap_faces(ISOCLINE_feature_parms* p, const ISOCLINE_data_s* data) {
  const int n = data->face_count > 0 ? data->face_count : 0;
  // Faces compare by their kernel faces: two part entities of one face are
  // the same face.
  std::vector<tag_t> current = ISOCLINE_ask_faces(p);
  for (tag_t& face : current) face = ES_solid_ask_kernvex_tag(face);
  std::vector<tag_t> wanted(n);
  for (int i = 0; i < n; ++i) wanted[i] = ES_solid_ask_kernvex_tag(data->faces[i]);
  // Order counts here: the same faces in another order still go through the renumbering.
  if (current == wanted) return 0;
  std::vector<Vorn::FACE_REFERENCE*> refs(n, nullptr);
  const Vorn::OM::AttributeId which = ISOCLINE_feature_parms::which_faceAttId;
  const int curves = OM_vask_array_length(p, which);
  // Old indices are parked as negative numbers (0 becomes -2, 1 becomes -3) so that they can't be
  // confused with new ones while both are in the array; -1 stays free for "no face". Swapping two
  // faces turns [0, 1] into [-2, -3], then [1, -3], then [1, 0]. Renumbering in place would turn
  // [0, 1] into [1, 1] and then [0, 0].
  for (int j = 0; j < curves; ++j)
    if (const int v = OM_ask_int_elem(p, which, j); v >= 0) OM_set_int_elem(p, which, j, -v - 2);
  const int stored = OM_vask_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId);
  for (int c = 0; c < stored; ++c) {
    Vorn::FACE_REFERENCE* fref = IsoclineReferenceAt(p, c);
    if (!fref) continue;
    const tag_t face = IsoclinePartFaceOf(fref);
    const tag_t kernel = face ? ES_solid_ask_kernvex_tag(face) : 0;
    int i = 0;
    while (i < n && (wanted[i] != kernel || refs[i])) ++i;
    // The search passes over positions that already have a reference, so a face listed twice can't
    // claim one position with two references.
    if (face && i < n) {
      refs[i] = fref;
      for (int j = 0; j < curves; ++j)
        if (OM_ask_int_elem(p, which, j) == -c - 2) OM_set_int_elem(p, which, j, i);
    } else {
      // The face is no longer selected. Its curves keep their parked index and fall to -1 in the
      // sweep below.
      OM_set_pointer_elem(p, ISOCLINE_feature_parms::isocline_facesAttId, c, nullptr);
    }
  }
  for (int i = 0; i < n; ++i) {
    if (refs[i]) continue;
    // Positions still empty here are newly selected faces.
    refs[i] = wanted[i] ? FREF_ask_fref_of_face(static_cast<int>(wanted[i])) : nullptr;
    if (!refs[i]) return ISOCLINE_ERR_bad_face;
  }
  // Whatever is still negative belongs to a face that left. ISOCLINE_store_output_curves drops
  // curves with index -1 at the next apply.
  for (int j = 0; j < curves; ++j)
    if (OM_ask_int_elem(p, which, j) < 0) OM_set_int_elem(p, which, j, -1);
  OM_set_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId, n);
  for (int i = 0; i < n; ++i) OM_set_pointer_elem(p, ISOCLINE_feature_parms::isocline_facesAttId, i, refs[i]);
  return 0;
}

// Empty text removes the expression, an existing expression is edited in place so that the same
// object stays attached, and otherwise a new one is created in the work part with the default
// angle unit.
int ISOCLINE_set_angle_exp(ISOCLINE_feature_parms* p, Vorn::OM::AttributeId attribute, const char* text) {
  EXP_expression_t* existing = IsoclineAngleExp(OM_ask_pointer(p, attribute));
  if (!text || !*text) {
    if (existing) {
      // The attribute lets go before the expression is deleted, so it never points at a deleted
      // object.
      OM_set_pointer(p, attribute, nullptr);
      EXP_delete_exp(existing);
    }
    return 0;
  }
  if (existing) return EXP_edit_exp(CONTEXT_ask_work_part(), existing, text);
  EXP_expression_t* exp = nullptr;
  const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text,
                                                 UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle), &exp);
  if (exp) OM_set_pointer(p, attribute, exp);
  return code;
}

// Writes attribute by attribute and stops at the first error, which can leave the parameters half
// written; the caller's undo mark covers that. Only the faces depend on scope, the settings are
// stored for any scope.
int ISOCLINE_store_parms(ISOCLINE_data_s* data) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(data->record);
  if (!p) return ISOCLINE_ERR_check_failed;
  if (data->scope == 0)
    if (const int code = ISOCLINE_remap_faces(p, data)) return code;
  // Normalises the caller's vector in place, so data->direction has changed after the call.
  Vorn::Math::unit(data->direction, kIsoclineSmall, data->direction);
  tag_t direction = data->direction_object;
  // A direction object given by the caller takes precedence and the vector is then not used. To
  // store a changed vector after a read, direction_object has to be 0.
  if (!direction) {
    const double origin[3] = {0, 0, 0};
    direction = DIRR_create_doubles(data->record->GetTag(), 0, origin, data->direction);
    if (!direction) return ISOCLINE_ERR_zero_direction;
    // The object it replaces goes with the next update.
    if (p->direction) UPDATE_log_entity_to_delete(p->direction);
  }
  OM_set_tag(p, ISOCLINE_feature_parms::directionAttId, direction);
  if (const int code = ISOCLINE_set_angle_exp(p, ISOCLINE_feature_parms::start_angleAttId, data->start_angle))
    return code;
  const bool family = data->family != 0;
  // A single angle passes empty text for end and step, which deletes those expressions when a
  // family is turned into a single curve. IsoclineCheck reports a single-angle record that still
  // has them.
  if (const int code = ISOCLINE_set_angle_exp(p, ISOCLINE_feature_parms::end_angleAttId, family ? data->end_angle : ""))
    return code;
  if (const int code =
          ISOCLINE_set_angle_exp(p, ISOCLINE_feature_parms::step_angleAttId, family ? data->step_angle : ""))
    return code;
  OM_set_logical(p, ISOCLINE_feature_parms::family_of_curvesAttId, family);
  OM_set_real(p, ISOCLINE_feature_parms::tolAttId, data->tolerance);
  OM_set_byte(p, ISOCLINE_feature_parms::algorithm_versionAttId, data->algorithm_version);
  OM_set_int(p, ISOCLINE_feature_parms::out_quinticAttId, data->output_type);
  if (data->output_type == 2) {
    Vorn::FEATURE_CURVE_PARMS* base = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{data->rebuild_max_degree, data->rebuild_max_segments}, &base);
  }
  return 0;
}

extern "C" {

// The missing-faces test comes last on purpose: ISOCLINE_ERR_no_faces then means that everything
// else passed, and ISOCLINE_update_frec relies on this to store such a record.
int ISOCLINE_validate_input(ISOCLINE_data_s* data) {
  for (int i = 0; i < data->face_count; ++i) {
    int type = 0, subtype = 0;
    if (!data->faces || RM_ask_entity_type_and_subtype(data->faces[i], &type, &subtype) != 0 ||
        type != RM_type_solid || subtype != RM_solid_face)
      return ISOCLINE_ERR_bad_face;
  }
  const tag_t part = CONTEXT_ask_work_part();
  double start = 0;
  if (const int code = EXP_ask_value_of_exp_str(part, data->start_angle, &start)) return code;
  if (data->family) {
    double end = 0, step = 0;
    if (const int code = EXP_ask_value_of_exp_str(part, data->end_angle, &end)) return code;
    if (const int code = EXP_ask_value_of_exp_str(part, data->step_angle, &step)) return code;
    const double range = std::fabs(end - start), s = std::fabs(step);
    // Angles 0 to 5 with step 10 fail here, while a step equal to the range passes and gives two
    // angles. Signs don't matter, as both values are absolute; IsoclineApply turns the step
    // towards the end angle.
    if (range < s - kIsoclineSmall) return ISOCLINE_ERR_step_too_large;
    // A zero step is accepted when start and end coincide; IsoclineApply then traces one angle.
    if (s <= kIsoclineSmall && range > kIsoclineSmall) return ISOCLINE_ERR_zero_step;
    // A step that small for its range would ask for angles without end.
    if (s > kIsoclineSmall && range / s + 1 > static_cast<double>(ISOCLINE_max_angles)) return ISOCLINE_ERR_zero_step;
  }
  // The bound is the square of 1e-10, since the dot product is a squared length. The negated
  // comparison also turns away NaN, here and in the tolerance test.
  if (!(Vorn::Math::dot(data->direction, data->direction) > 1e-20)) return ISOCLINE_ERR_zero_direction;
  if (!(data->tolerance >= kIsoclineSmall)) return ISOCLINE_ERR_bad_tolerance;
  if (data->face_count <= 0) return ISOCLINE_ERR_no_faces;
  return 0;
}

int ISOCLINE_create_frec(ISOCLINE_data_s* data) {
  data->record = nullptr;
  struct MemoryMark {
    int mark = SM_set_mark();
    ~MemoryMark() { SM_free_to_mark(mark); }
  } memory;
  FEATURE_RECORD* made = nullptr;
  const int code = Vorn::Error::firewall(kIsoclineFrecSource, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("ISOCLINE_create_frec");
    if (!mark.is_set()) return mark.error();
    if (const int code = ISOCLINE_validate_input(data)) return code;
    if (const int code = CM_create_frec(ISOCLINE_feature_parms::ThisClassId, &made)) return code;
    FREC_set_type(made, "ISOCLINE_CURVE");
    // Has to be set before the store, which finds the parameters through data->record.
    data->record = made;
    data->scope = 0;
    data->algorithm_version = kIsoclineVersion;
    if (const int code = ISOCLINE_store_parms(data)) return code;
    if (const int code = CM_apply_frec(made, true)) return code;
    if (const int code = UPDATE_do_update_no_message()) return code;
    // Reached only when store, apply and update have all succeeded; the earlier returns leave the
    // mark unkept.
    mark.keep();
    return 0;
  });
  // A failed create must not leave the caller holding the record made inside the undo mark.
  if (code != 0) data->record = nullptr;
  return code;
}

int ISOCLINE_update_frec(ISOCLINE_data_s* data) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(data->record);
  if (!p) return ISOCLINE_ERR_check_failed;
  return Vorn::Error::firewall(kIsoclineFrecSource, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("ISOCLINE_update_frec");
    if (!mark.is_set()) return mark.error();
    int code = ISOCLINE_validate_input(data);
    // Missing faces don't stop the store. The change is kept, but the parameters are not logged
    // for update and the caller still receives ISOCLINE_ERR_no_faces, so that code doesn't mean
    // the record is unchanged.
    if (code != 0 && code != ISOCLINE_ERR_no_faces) return code;
    if (const int stored = ISOCLINE_store_parms(data)) return stored;
    mark.keep();
    if (code == 0) UPDATE_log_object_to_update(p);
    return code;
  });
}

int ISOCLINE_read_frec(ISOCLINE_data_s* data) {
  const Vorn::Error::CatchPolicy policy{IsoclinePassesAllButBadFace};
  return Vorn::Error::firewall(
      kIsoclineFrecSource, __LINE__,
      [&]() -> int {
        Vorn::UndoMark<UNDO_WB_visible> mark("");
        if (!mark.is_set()) return mark.error();
        const int code = IsoclineReadRecord(data);
        // Kept even when the read returns an error code; only an error raised inside the read
        // bypasses it.
        mark.keep();
        return code;
      },
      policy);
}

bool ISOCLINE_frec_is_a_isocline(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && p->GetClassId() == ISOCLINE_feature_parms::ThisClassId;
}

// The array comes from SM_alloc even when there are no curves, and it passes to the caller.
void ISOCLINE_ask_output_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  const int n = p ? OM_vask_array_length(p, ISOCLINE_feature_parms::output_curvesAttId) : 0;
  *count = n;
  *curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(p, ISOCLINE_feature_parms::output_curvesAttId, i);
}

// A record without isocline parameters gives 0.0, a value that ISOCLINE_validate_input would
// refuse as a tolerance.
double ISOCLINE_ask_tol(FEATURE_RECORD* record) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (MACH__checking_level > 0) OM_check_ptr_class(p, ISOCLINE_feature_parms::ThisClassId, kIsoclineFrecSource);
  return p ? p->tol : 0.0;
}

}  // extern "C"
