// Parameters of the offset in faces: names, tolerance, accessors, navigator
// folders, labeling scheme, output maps, the faces under the curves, checks,
// and the transfers between the parameters and a run record.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curvefab/aocs.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "presets/presets.h"
#include "vorn/MODL_law.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/OCF_strings.h"
#include "vorn/OCF_track.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::OCF_feature_parms;
using Vorn::OCF_strings;
using Vorn::OCF_track;

// Keeps the stored settings of an offset in faces and carries them to and from the run record that
// the computation works on. read_parms fills that record from the stored strings, expressions and
// options, and populate_parms writes an edited record back, pairing stored strings with data sets
// by position. split_sections sits between the two: it breaks sections with several loops into one
// data set per loop and then stores the result through populate_parms. Tracks tie each output
// curve to its parent curves and distance expression, and the labeling scheme, the output maps and
// the validity checks are built on them. Strings and tracks may point at the same expression, so
// deleting one means clearing the other pointers first.
constexpr int kUnitLength = 1;  // measure of lengths for the default unit

// Both bounds are allowed: with the range 0 to 3, a 3 passes and a 4 raises the attribute range
// error. The setters call it before they write the attribute.
void CheckRange(int value, int lo, int hi) {
  if (value < lo || value > hi)
    ERROR_raise(__FILE__, __LINE__, FOUNDRY_ERR_ATTRIBUTE_RANGE, "value %d outside %d..%d", value, lo, hi);
}

// The input entity behind a curve: what its section says it came from, the
// curve itself otherwise. Sections name their outputs by their inputs here.
tag_t InputEntityOf(tag_t curve) { return curve; }

// The text is read in the default unit for lengths and the expression is created in the current
// work part, so the caller must have the right work part set. A failure comes back as a nonzero
// code together with a null result, and code must not be null.
Vorn::EXP_expression* NewLengthExpression(const char* text, int* code) {
  Vorn::EXP_expression* e = nullptr;
  *code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text,
                                        UNIT_ask_default_unit_obj_for_measure(kUnitLength), &e);
  return *code == 0 ? e : nullptr;
}

}  // namespace

namespace Vorn {

char* OCF_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.AOCS"); }
void OCF_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "offsetonface";
}
char* OCF_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Offset in Face"); }
// The tolerance is a plain attribute that exists on every parameters object, so false only means
// that the caller gave no place to put it.
bool OCF_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}
bool OCF_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

// The index is passed straight on, so callers keep it between 0 and GetOutputOffsetCurvesCount() -
// 1.
tag_t OCF_feature_parms::GetOutputOffsetCurve(int index) const {
  return OM_ask_tag_elem(this, offset_curvesAttId, index);
}
int OCF_feature_parms::GetOutputOffsetCurvesCount() const { return OM_vask_array_length(this, offset_curvesAttId); }
int OCF_feature_parms::GetOffsetDistanceType() const { return offset_distance_type; }
// Stored as 0 for constant distances or 1 for a variable law. populate_parms and read_parms branch
// on this value to decide whether the law is kept.
void OCF_feature_parms::SetOffsetDistanceType(int value) {
  CheckRange(value, 0, 1);
  OM_set_int(this, offset_distance_typeAttId, value);
}
bool OCF_feature_parms::HasDatumPlane() const { return is_datum_plane != 0; }
void OCF_feature_parms::SetDatumPlane(bool value) { OM_set_logical(this, is_datum_planeAttId, value); }
int OCF_feature_parms::GetOffsetDirection() const { return offset_direction; }
void OCF_feature_parms::SetOffsetDirection(int value) {
  CheckRange(value, 0, 1);
  OM_set_int(this, offset_directionAttId, value);
}
tag_t OCF_feature_parms::GetOffsetNormalVector() const { return offset_normal_vector; }
tag_t OCF_feature_parms::GetProjectPlaneNormal() const { return project_plane_normal; }
int OCF_feature_parms::GetFilletMethod() const { return fillet_method; }
void OCF_feature_parms::SetFilletMethod(int value) {
  CheckRange(value, 0, 3);
  OM_set_int(this, fillet_methodAttId, value);
}
tag_t OCF_feature_parms::GetFilletDirectionVector() const { return fillet_direction_vector; }
// The attribute is held as a general object and the cast is unchecked, so only an expression may
// ever be stored in it. GetVariableLaw depends on the same rule for laws.
EXP_expression* OCF_feature_parms::GetFilletRadius() const { return static_cast<EXP_expression*>(fillet_radius); }
int OCF_feature_parms::GetJoinCurve() const { return join_type; }
void OCF_feature_parms::SetJoinCurve(int value) {
  CheckRange(value, 0, 3);
  OM_set_int(this, join_typeAttId, value);
}
bool OCF_feature_parms::GetRemoveSelfIntersections() const { return remove_self_intersection != 0; }
void OCF_feature_parms::SetRemoveSelfIntersections(bool value) {
  OM_set_logical(this, remove_self_intersectionAttId, value);
}
MODL_law* OCF_feature_parms::GetVariableLaw() const { return static_cast<MODL_law*>(variable_law); }

// The strings folder is created even when no string has a section, while the faces folder appears
// only when a face collector is set. Strings without a section are passed over.
void OCF_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const PARTNAV_folder_t strings_folder = PARTNAV_create_folder(node, 0, "Strings", "section");
  for (int i = 0; i < ocf::StringCount(this); ++i)
    if (OCF_strings* s = ocf::StringAt(this, i))
      if (OM::Object* section = s->curves_collector ? TAG_ask_pointer_of_tag(s->curves_collector) : nullptr)
        PARTNAV_add_object_to_folder(node, strings_folder, section);
  if (face_collector) {
    const PARTNAV_folder_t faces = PARTNAV_create_folder(node, 0, "Faces", "face");
    PARTNAV_add_object_to_folder(node, faces, TAG_ask_pointer_of_tag(face_collector));
  }
}

// Builds three lists that match by position. A track with distance expression E, parents A and B,
// output C and index 2 adds {E, A, B}, C and 2.
int OCF_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  std::vector<std::vector<tag_t>> parents;
  std::vector<tag_t> curves;
  std::vector<int> labels;
  for (OCF_track* t : ocf::Tracks(this)) {
    if (!t) continue;
    // A missing expression is entered as 0 instead of being left out, so the first parent stays at
    // position 1 in each list.
    std::vector<tag_t> from{t->offset_exp ? OM_ask_object_tag(t->offset_exp) : 0, InputEntityOf(t->parent_curves[0])};
    if (t->parent_curves[1]) from.push_back(InputEntityOf(t->parent_curves[1]));
    parents.push_back(from);
    curves.push_back(t->output_curve);
    labels.push_back(t->index);
  }
  return (*scheme)->AddTrackingData(parents, curves, labels);
}

// Pairs this feature's output curves with those of another record by parent curves, distance
// expression and index. map_a leads from this feature's curve to the other's and map_b leads back;
// either may be null.
void OCF_feature_parms::SetOutputCurveMap(FEATURE_RECORD*, OM_tag_map* map_a, OM_tag_map* map_b,
                                          FEATURE_RECORD* other) {
  OCF_feature_parms* o = ocf::ParmsOf(other);
  std::vector<OCF_track*> theirs = ocf::Tracks(o);
  if (theirs.empty()) return;
  for (OCF_track* t : ocf::Tracks(this)) {
    if (!t) continue;
    tag_t d = 0;
    OCF_get_matching(static_cast<int>(theirs.size()), theirs.data(), t->parent_curves,
                     static_cast<EXP_expression*>(t->offset_exp), t->index, &d);
    // A track without a counterpart leaves d at 0 and gets no entry in either map.
    if (!d) continue;
    if (map_a) OM_replace_in_tag_map(map_a, t->output_curve, d);
    if (map_b) OM_replace_in_tag_map(map_b, d, t->output_curve);
  }
}

// The curve argument is not used: every curve gets all faces of the collector. Faces are appended,
// so what the caller already has in the list stays, and kernel faces without a product object are
// left out.
void OCF_feature_parms::GetUnderlyingFacesOfCurve(tag_t, std::vector<tag_t>& faces) {
  if (!face_collector) return;
  int n = 0;
  PoolArray<int> kernel;
  OCF_get_faces(Vorn::OM::TagAs<SC_collector>(face_collector), &n, kernel.out());
  for (int i = 0; i < n; ++i)
    if (const tag_t f = pxlook(kernel[i])) faces.push_back(f);
}

// Problems are reported through the control and do not stop the check, so one pass can list
// several bad curves.
void OCF_feature_parms::Check(OM::OM_check_control_s* control) const {
  auto* self = const_cast<OCF_feature_parms*>(this);
  OM::Object* top = OM_ask_top_object(self);
  const int n = GetOutputOffsetCurvesCount();
  for (int i = 0; i < n; ++i) {
    const tag_t c = OM_ask_tag_elem(this, offset_curvesAttId, i);
    if (!c || !TAG_ask_pointer_of_tag(c))
      OM_check_message_with_severity(control, self, offset_curvesAttId, 5,
                                     "Offset in Face feature &%p [%s] does not have a valid curve in output string: "
                                     "offset_curves[%d] = %d",
                                     static_cast<void*>(top), OM_ask_debug_object_name(top), i, static_cast<int>(c));
  }
  // Each output curve is expected to have one track, so code that changes one array has to change
  // the other as well.
  if (n != ocf::TrackCount(this))
    OM_check_message_with_severity(control, self, offset_curvesAttId, 5,
                                   "The offset_curves and track_table vlas are not of same size for %s",
                                   OM_ask_debug_object_name(top));
  OM_check_referenced_objects(self, apAttId, control, 1, 4);
}

// String i is matched with data set i, and distance j with result j, so the order of the record
// matters. Returns 0, or the code of a failed expression edit or creation; that return comes at
// once, before the string list is compacted and the scalar options are written.
int OCF_feature_parms::populate_parms(FEATURE_RECORD* frec, OCF_appl_data_s* data, int mode) {
  data->frec = frec;
  OM_set_tag(this, face_collectorAttId,
             data->face_data && data->face_data->face_collector ? data->face_data->face_collector->GetTag() : 0);
  // Body reference: the feature uses the body of the faces.
  OM_object_t* new_bref = data->face_data && data->face_data->body ? BREF_ask_bref_of_eidbody(data->face_data->body)
                                                                   : nullptr;
  // The feature is taken off the old body reference before the new one is attached, so it is not
  // left registered as a user of a body it no longer uses. With no body in the face data the
  // reference stays null.
  if (bref) {
    BREF_remove_usedby_frec_of_bref(bref, frec);
    OM_set_pointer(this, brefAttId, nullptr);
  }
  if (new_bref) {
    OM_set_pointer(this, brefAttId, new_bref);
    BREF_add_usedby_frec_to_bref(new_bref, frec);
  }
  // Strings, merged with the data sets.
  const int n_old = ocf::StringCount(this);
  const int n_new = static_cast<int>(data->data_sets->size());
  // Sized for the longer side: 2 stored strings and 3 data sets give 3 slots, the last one null,
  // and that slot gets a new string below. With 3 stored and 2 data sets the third string is
  // surplus.
  std::vector<OCF_strings*> slots(std::max(n_old, n_new), nullptr);
  for (int i = 0; i < n_old; ++i) slots[i] = ocf::StringAt(this, i);
  for (int i = 0; i < n_new; ++i) {
    OCF_data_set_s* d = (*data->data_sets)[i];
    // State 2 marks a data set as removed. A removed or null data set clears a stored string if
    // there is one in its slot; if there is none, only what the run record itself holds has to go.
    if (d && d->state != 2) {
      if (!slots[i]) {
        slots[i] = static_cast<OCF_strings*>(CM_create_object(OCF_strings::ThisClassId));
        // Owned from the start, so that a failure later leaves no loose string.
        const int at = ocf::StringCount(this);
        OM_set_array_length(this, stringsAttId, at + 1);
        OM_set_pointer_elem(this, stringsAttId, at, slots[i]);
      }
      OCF_strings* s = slots[i];
      OM_set_tag(s, OCF_strings::curves_collectorAttId, d->section ? d->section->GetTag() : 0);
      const int old_len = ocf::DistanceCount(s);
      const int n_res = static_cast<int>(d->results.size());
      // Covers both lengths, so with 3 stored distances and 2 results the third expression is
      // still in hand and can be deleted below.
      std::vector<EXP_expression*> exps(std::max(old_len, n_res), nullptr);
      std::vector<int> flags(std::max(old_len, n_res), 0);
      for (int j = 0; j < old_len; ++j) {
        exps[j] = ocf::DistanceAt(s, j);
        flags[j] = ocf::FlipAt(s, j);
      }
      // Old expressions beyond the results go.
      for (int j = n_res; j < old_len; ++j) {
        if (!exps[j]) continue;
        // Tracks may point at the same expression. Their pointers and the string's element are
        // cleared before the deletion, or they would be left pointing at a deleted object.
        for (OCF_track* t : ocf::Tracks(this))
          if (t && t->offset_exp == exps[j]) OM_set_pointer(t, OCF_track::offset_expAttId, nullptr);
        OM_set_pointer_elem(s, OCF_strings::offset_distancesAttId, j, nullptr);
        EXP_delete_exp(exps[j]);
        exps[j] = nullptr;
      }
      for (int j = 0; j < n_res; ++j) {
        OCF_result_curves_s* r = d->results[j];
        const bool live = r->state != 2;
        const bool has_text = r->expression_text && *r->expression_text;
        // An expression that is already stored is edited in place, not replaced, so tracks that
        // point at it stay valid. Text in the result takes precedence over the result's own
        // expression.
        if (exps[j] && live && (r->expression || has_text)) {
          const char* rhs = has_text ? r->expression_text : EXP_ask_exp_str_of_exp(r->expression);
          const char* old_rhs = EXP_ask_exp_str_of_exp(exps[j]);
          // The edit is made only when the right-hand side differs: stored "10" against new "10"
          // leaves the expression untouched, while "12" edits it.
          if (rhs && (!old_rhs || std::strcmp(rhs, old_rhs) != 0))
            if (const int code = EXP_edit_exp(CONTEXT_ask_work_part(), exps[j], rhs)) return code;
          // The record is pointed at the stored expression, and the value is read after the edit
          // so that it matches the new text.
          r->expression = exps[j];
          r->distance = EXP_ask_value_of_exp(exps[j]);
        } else if (exps[j]) {
          // Reached when the result is removed or brings neither an expression nor text. As above,
          // the pointers are cleared before the expression is deleted.
          for (OCF_track* t : ocf::Tracks(this))
            if (t && t->offset_exp == exps[j]) OM_set_pointer(t, OCF_track::offset_expAttId, nullptr);
          OM_set_pointer_elem(s, OCF_strings::offset_distancesAttId, j, nullptr);
          EXP_delete_exp(exps[j]);
          exps[j] = nullptr;
        } else if (live) {
          // With nothing stored at this position the result's own expression is adopted as it is,
          // and here it comes before the text. Text is used only when there is no expression.
          if (r->expression) {
            exps[j] = r->expression;
          } else if (has_text) {
            int code = 0;
            exps[j] = NewLengthExpression(r->expression_text, &code);
            if (code) return code;
            r->expression = exps[j];
            r->distance = EXP_ask_value_of_exp(exps[j]);
          }
        }
        // A direction of -1 is stored as flag 1 and any other direction as 0; read_parms turns the
        // flag back into -1 or 1.
        flags[j] = r->direction == -1;
      }
      // Rewritten compactly.
      std::vector<EXP_expression*> kept;
      std::vector<int> kept_flags;
      // Gaps close up and each flag moves with its expression: expressions {a, none, c} with flags
      // {0, 0, 1} become {a, c} and {0, 1}.
      for (size_t j = 0; j < exps.size() && j < static_cast<size_t>(std::max(n_res, 0)); ++j)
        if (exps[j]) {
          kept.push_back(exps[j]);
          kept_flags.push_back(flags[j]);
        }
      // Both arrays get the same length, which is what OCF_strings::implement_check_validity
      // tests.
      OM_set_array_length(s, OCF_strings::offset_distancesAttId, static_cast<int>(kept.size()));
      OM_set_array_length(s, OCF_strings::flip_flagsAttId, static_cast<int>(kept.size()));
      for (size_t j = 0; j < kept.size(); ++j) {
        OM_set_pointer_elem(s, OCF_strings::offset_distancesAttId, static_cast<int>(j), kept[j]);
        OM_set_int_elem(s, OCF_strings::flip_flagsAttId, static_cast<int>(j), kept_flags[j]);
      }
      // The side is reduced to -1 or 1, and 0 counts as 1. read_parms applies the same rule.
      OM_set_int(s, OCF_strings::side_directionAttId, d->side < 0 ? -1 : 1);
    } else if (slots[i]) {
      OCF_cleanup_string(slots[i], false);
      // The emptied slot is what puts this string on the drop list further down.
      slots[i] = nullptr;
    } else if (d) {
      // This data set was removed before it was ever stored, so its section and expressions have
      // no string that would take care of them.
      if (d->section) UPDATE_log_entity_to_be_deleted(d->section->GetTag());
      for (OCF_result_curves_s* r : d->results)
        if (r->expression) EXP_delete_exp(r->expression), r->expression = nullptr;
    }
  }
  // Surplus strings (no data set) are cleaned up too.
  for (int i = n_new; i < n_old; ++i)
    if (slots[i]) {
      OCF_cleanup_string(slots[i], false);
      slots[i] = nullptr;
    }
  // Strings rewritten compactly; dropped ones are deleted.
  std::vector<OCF_strings*> keep;
  for (OCF_strings* s : slots)
    if (s) keep.push_back(s);
  std::vector<OCF_strings*> drop;
  // The dropped strings have to be collected while the stored array still lists them. With s0, s1,
  // s2 stored and s1 cleared, keep is {s0, s2} and drop is {s1}.
  for (int i = 0; i < ocf::StringCount(this); ++i) {
    OCF_strings* s = ocf::StringAt(this, i);
    if (std::find(keep.begin(), keep.end(), s) == keep.end()) drop.push_back(s);
  }
  OM_set_array_length(this, stringsAttId, static_cast<int>(keep.size()));
  for (size_t i = 0; i < keep.size(); ++i) OM_set_pointer_elem(this, stringsAttId, static_cast<int>(i), keep[i]);
  // Deletion waits until the array has been rewritten, so the array does not refer to a deleted
  // string.
  for (OCF_strings* s : drop)
    if (s) OM_delete_object(s);

  OM_set_int(this, offset_methodAttId, data->offset_method);
  OM_set_int(this, trim_methodAttId, data->trim_method);
  OM_set_int(this, extend_methodAttId, data->extend_method);
  OM_set_int(this, cross_boundariesAttId, data->cross_boundaries ? 1 : 0);
  OM_set_real(this, distance_tolAttId, data->distance_tol);
  OM_set_real(this, angle_tolAttId, data->angle_tol);
  OM_set_real(this, string_tolAttId, data->string_tol);
  // Only the low eight bits are kept, so 258 would be stored as 2.
  OM_set_byte(this, algorithm_versionAttId, data->algorithm_version & 0xff);
  ap = (mode == 1 && data->offset_distance_type == 0) ? data : nullptr;
  OM_set_int(this, spanning_optionAttId, data->spanning_option);
  OM_set_int(this, out_quintic_typeAttId, data->out_quintic_type);
  // Without options, the distance type, law, plane, vectors, fillet settings and self-intersection
  // flag keep their stored values.
  if (data->options) {
    const csf::AOCSOptions& o = *data->options;
    SetOffsetDistanceType(data->offset_distance_type);
    MODL_law* old = GetVariableLaw();
    // The old law is detached first. For type 1 the record's law takes its place and the record
    // gives up its pointer; for type 0 a record that still points at the old law is cleared,
    // because that law may be freed next. The old law is freed only if it was not attached again
    // and nothing owns it.
    if (old) OM_set_pointer(this, variable_lawAttId, nullptr);
    if (data->offset_distance_type == 1) {
      if (data->variable_law) SetVariableLaw(data->variable_law);
      data->variable_law = nullptr;
    } else if (data->variable_law == old) {
      data->variable_law = nullptr;
    }
    if (old && old != GetVariableLaw() && !OM_ask_owner(old)) MODL_law_pm_free(old);
    SetDatumPlane(o.m_datumPlane);
    SetOffsetDirection(o.IsNormalToVector() ? 1 : 0);
    // The vector is stored only while the direction uses it and is otherwise reset to 0, so no
    // unused reference stays behind. The projection normal below follows the same rule.
    SetOffsetNormalVector(o.IsNormalToVector() ? data->offset_normal_vector : 0);
    SetProjectPlaneNormal(o.IsMethodProjectedDistance() ? data->project_plane_normal : 0);
    SetFilletMethod(o.m_filletMethod);
    // Every method except 0 has a radius, but only method 1 also keeps a direction vector.
    if (o.m_filletMethod != 0) {
      SetFilletRadius(data->fillet_radius);
      SetFilletDirectionVector(o.m_filletMethod == 1 ? data->fillet_direction_vector : 0);
    } else {
      SetFilletRadius(nullptr);
      SetFilletDirectionVector(0);
    }
    SetRemoveSelfIntersections(data->remove_self_intersection);
  }
  SetJoinCurve(data->join_type);
  // Degree and segment limits are stored only for type 2, the one case in which read_parms asks
  // for them back.
  if (data->out_quintic_type == 2) {
    FEATURE_CURVE_PARMS* self = this;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{data->max_degree, data->max_segments}, &self);
  }
  return 0;
}

// Appends one data set per stored string to the record's list, which must exist and is not emptied
// first. With evaluate false, neither the face collector nor the sections are evaluated here. The
// return value is 0; evaluation failures are raised instead.
int OCF_feature_parms::read_parms(bool evaluate, OCF_appl_data_s* data) {
  data->distance_tol = distance_tol;
  data->angle_tol = angle_tol;
  if (!data->face_data) data->face_data = OCF_create_face_data();
  data->face_data->sheet_state = 0;
  data->face_data->face_collector =
      face_collector ? Vorn::OM::TagAs<SC_collector>(face_collector) : nullptr;
  // The faces are fetched only to find out whether the collector can be evaluated; the list itself
  // is not used. The sheet state becomes 1 after that has worked.
  if (evaluate && data->face_data->face_collector) {
    int n = 0;
    PoolArray<int> faces;
    if (const int code = SC_collector_ask_faces(data->face_data->face_collector, &n, faces.out()))
      ERROR_raise(__FILE__, __LINE__, code, "Failed to evaluate Face Collector");
    data->face_data->sheet_state = 1;
  }
  data->face_data->body = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
  data->offset_method = offset_method;
  data->trim_method = trim_method;
  data->extend_method = extend_method;
  data->cross_boundaries = cross_boundaries != 0;
  data->string_tol = string_tol;
  data->algorithm_version = algorithm_version;
  data->spanning_option = spanning_option;
  data->out_quintic_type = out_quintic_type;
  FEATURE_RECORD* record = data->frec;
  for (int i = 0; i < ocf::StringCount(this); ++i) {
    OCF_strings* s = ocf::StringAt(this, i);
    if (!s) continue;
    OCF_data_set_s* d = OCF_create_data_set();
    data->data_sets->push_back(d);
    d->state = 0;
    d->section = s->curves_collector ? Vorn::OM::TagAs<SC_section>(s->curves_collector) : nullptr;
    if (evaluate && d->section) {
      const int code = SC_section_evaluate(d->section);
      // With a record at hand, a failed section is raised only if its version has the 0x800 bit
      // set; otherwise reading goes on. Without a record the failure is always raised.
      if (code && (!record || (FREC_ask_frec_version(record) & 0x800)))
        ERROR_raise(__FILE__, __LINE__, code, "Failed to evaluate section");
      d->state = 1;
    }
    d->side = s->side_direction < 0 ? -1 : 1;
    int n_curves = 0;
    PoolArray<tag_t> curves;
    PoolArray<logical> reversed;
    if (d->section) SC_section_ask_output_curves(d->section, &n_curves, curves.out(), reversed.out());
    // A string may have no flags at all, and then each distance gets direction 1.
    const bool has_flags = OM_vask_array_length(s, OCF_strings::flip_flagsAttId) > 0;
    for (int j = 0; j < ocf::DistanceCount(s); ++j) {
      OCF_result_curves_s* r = OCF_create_result_curves();
      // The result is added before the expression is tested, so result j stays in line with stored
      // distance j even where the expression is null. populate_parms depends on that pairing.
      d->results.push_back(r);
      r->state = 0;
      EXP_expression* e = ocf::DistanceAt(s, j);
      if (!e) continue;
      r->distance = EXP_ask_value_of_exp(e);
      r->expression = e;
      r->direction = has_flags && ocf::FlipAt(s, j) ? -1 : 1;
      if (const char* text = EXP_ask_exp_str_of_exp(e)) r->expression_text = SM_string_copy(text);
      for (int k = 0; k < n_curves; ++k) {
        const tag_t parents[2] = {curves[k], 0};
        int m = 0;
        PoolArray<tag_t> tracked;
        OCF_get_tracked_curves(this, parents, e, &m, tracked.out());
        for (int q = 0; q < m; ++q) {
          // Sleeping curves are skipped but still count in q: of three tracked curves with the
          // middle one asleep, the pieces recorded are 0 and 2. Curves and tracks are added
          // together, so the two lists match by position.
          if (RM_ask_sleep_state(tracked[q])) continue;
          const int kv = ocf::KernelCurveOf(tracked[q]);
          r->curves.push_back(kv);
          auto* t = new OCF_track_data_s;
          t->parent_curves[0] = curves[k];
          t->piece = q;
          r->tracks.push_back(t);
        }
      }
      // State 1 marks a result that has an expression but no curves found for it.
      if (r->curves.empty()) r->state = 1;
    }
  }
  // Options.
  if (data->options) {
    csf::AOCSOptions& o = *data->options;
    o.ResetToDefault(false);
    data->offset_distance_type = offset_distance_type;
    o.m_distanceType = offset_distance_type;
    if (offset_distance_type == 1) {
      // The law case and the constant case both refer to the list filled above, so a change to the
      // data sets is seen through either name.
      data->law_data_sets = data->data_sets;
      data->variable_law = GetVariableLaw();
      if (data->variable_law) {
        // A law that cannot be read leaves no distance function (reported).
        Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() -> int {
          OCF_update_law_function_with_parm(data->variable_law, data);
          return 0;
        });
      } else {
        // No law is stored although the type asks for one, so any law function still in the record
        // is cleared, as in the constant case.
        OCF_clean_up_law_function(true, data);
      }
    } else {
      data->constant_data_sets = data->data_sets;
      data->variable_law = nullptr;
      OCF_clean_up_law_function(true, data);
    }
    o.m_datumPlane = is_datum_plane != 0;
    o.m_normalToVector = offset_direction != 0;
    // The record's vector is set only when the direction uses it; otherwise it keeps whatever it
    // held before.
    if (offset_direction == 1) data->offset_normal_vector = offset_normal_vector;
    o.m_filletMethod = fillet_method;
    if (fillet_method != 0) {
      data->fillet_direction_vector = fillet_direction_vector;
      data->fillet_radius = GetFilletRadius();
    }
    o.m_offsetMethod = data->offset_method;
    if (o.IsMethodProjectedDistance()) data->project_plane_normal = project_plane_normal;
    data->remove_self_intersection = remove_self_intersection != 0;
    // Comes last, after the data sets and the options above have been filled in.
    OCF_update_AOCS_options(data);
  }
  data->join_type = join_type;
  data->out_quintic_type = out_quintic_type;
  // The preferences serve as defaults. They are replaced below only for type 2 with refitting on,
  // and only if the stored limits can be read.
  data->max_degree = modl_prefs_rebuild_ask_max_degree();
  data->max_segments = modl_prefs_rebuild_ask_max_segments();
  if (out_quintic_type == 2) {
    bc_rebuild_option_data_s rebuild{data->max_degree, data->max_segments};
    if (!do_refit) {
      OM_set_int(this, out_quintic_typeAttId, 1);
    } else if (bc_rebuild_ask_parm(&rebuild, this) == 0) {
      data->max_degree = rebuild.degree;
      data->max_segments = rebuild.segments;
    }
  }
  return 0;
}

// Works on constant distances only; a variable law is left alone. Returns 0 when nothing was
// split, otherwise the result of storing the changed record.
int OCF_feature_parms::split_sections(OCF_appl_data_s* data, int mode) {
  if (data->offset_distance_type == 1) return 0;
  bool split = false;
  // The list grows inside the loop, so the size is read again on each pass and elements are
  // reached by index, since push_back may move the storage. Appended sets are visited too, and a
  // section with a single loop is skipped.
  for (size_t i = 0; i < data->data_sets->size(); ++i) {
    OCF_data_set_s* d = (*data->data_sets)[i];
    if (d->state == 2 || !d->section || SC_section_ask_num_loops(d->section) <= 1) continue;
    int n = 0;
    PoolArray<SC_loop*> loops;
    if (SC_section_ask_loops(d->section, &n, loops.out()) != 0) continue;
    // The parts take over the tolerances of the section they come from, so their curves are
    // chained under the same limits.
    double dist = 0, chain = 0, angle = 0;
    SC_section_ask_tolerances(d->section, &dist, &chain, &angle);
    for (int l = 0; l < n; ++l) {
      std::vector<tag_t> inputs;
      for (int k = 0; k < loops[l]->Count(); ++k) inputs.push_back(loops[l]->Input(k));
      SC_section* part = OCF_create_section(static_cast<int>(inputs.size()), inputs.data(), dist, chain, angle);
      if (!part) continue;
      OCF_data_set_s* nd = OCF_create_data_set();
      nd->section = part;
      nd->side = d->side;
      nd->state = 1;
      if (const int code = SC_section_evaluate(part)) {
        // The new data set is not in the record's list yet, so it has to be released here before
        // the error is raised.
        OCF_free_data_set(nd);
        delete nd;
        ERROR_raise(__FILE__, __LINE__, code, "Failed to evaluate section");
      }
      // Each part gets its own copy of all distances: 2 loops and 3 results give two new data sets
      // with 3 results each.
      for (OCF_result_curves_s* r : d->results) {
        OCF_result_curves_s* c = OCF_create_result_curves();
        c->distance = r->distance;
        c->direction = r->direction;
        if (r->expression_text) {
          c->expression_text = SM_string_copy(r->expression_text);
          int code = 0;
          // A new expression is made from the text instead of sharing the old one, because
          // populate_parms edits and deletes expressions string by string.
          c->expression = NewLengthExpression(r->expression_text, &code);
        }
        nd->results.push_back(c);
      }
      data->data_sets->push_back(nd);
    }
    d->state = 1;
    split = true;
  }
  return split ? populate_parms(data->frec, data, mode) : 0;
}

// A string without flags passes, since read_parms accepts that as all directions 1. If flags are
// present there must be one per distance.
void OCF_strings::implement_check_validity(OM::OM_check_control_s* control) {
  const int flags = OM_vask_array_length(this, flip_flagsAttId);
  if (flip_flags && flags != OM_vask_array_length(this, offset_distancesAttId))
    OM_check_message_with_severity(control, this, flip_flagsAttId, 5,
                                   "The flip_flags and offset_distances vlas are not of same size for %s",
                                   OM_ask_debug_object_name(OM_ask_top_object(this)));
}

// Destroying a string does not delete its expressions. populate_parms therefore calls
// OCF_cleanup_string on a string before deleting the object.
void OCF_strings::implement_destroy() {}

void OCF_track::implement_check_validity(OM::OM_check_control_s* control) {
  OM::Object* top = OM_ask_top_object(this);
  FEATURE_RECORD* record = nullptr;
  if (top && OM_is_subclass(OM_ask_object_class(top), FEATURE_RECORD::ThisClassId))
    record = static_cast<FEATURE_RECORD*>(top);
  // Tracks of a suppressed feature may lack parents. In other cases the first parent is required,
  // and a second parent alone is not enough.
  if ((record && SUP_is_feature_suppressed(record)) || parent_curves[0]) return;
  OM_check_message_with_severity(control, this, parent_curvesAttId, 5,
                                 "OCF_track::parent_curves[0] = NULL_TAG for %s. There should be atleast one parent curve",
                                 OM_ask_debug_object_name(top));
}

// The expression is deleted with the track only when no string of the
// feature still holds it as a distance: tracks go at every update, the
// strings' distances stay.
void OCF_track::implement_destroy() {
  OM::Object* e = offset_exp;
  if (!e) return;
  // The track lets go of the expression first, so its own pointer is gone whether the expression
  // is kept or deleted.
  OM_set_pointer(this, offset_expAttId, nullptr);
  OM::Object* owner = OM_ask_owner(this);
  // Only the parameters object has strings to search. A track with another owner, or none, goes
  // straight on to the deletion.
  if (owner && OM_is_subclass(OM_ask_object_class(owner), OCF_feature_parms::ThisClassId)) {
    auto* p = static_cast<OCF_feature_parms*>(owner);
    for (int i = 0; i < ocf::StringCount(p); ++i)
      if (OCF_strings* s = ocf::StringAt(p, i))
        for (int j = 0; j < ocf::DistanceCount(s); ++j)
          if (ocf::DistanceAt(s, j) == e) return;
  }
  if (auto* expression = OM::ObjectAs<EXP_expression>(e)) EXP_delete_exp(expression);
}

// One parent is enough, in either position, but the expression is required: two parents without an
// expression still count as empty.
bool OCF_track::is_empty() const { return !((parent_curves[0] || parent_curves[1]) && offset_exp); }

}  // namespace Vorn
