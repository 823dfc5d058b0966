// Records of the projected curves' post-processing, and the queries on a
// projected curve feature: its references, the parents of an output curve
// and the reference point of an update.

#include "curves/projected/cproj.h"

#include <set>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_postprocess.h"
#include "docshape/section.h"
#include "docutil/crv_length.h"
#include "document/rm.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/services.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "visual/temp_display.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"

// The initializers nest as the records do: this one clears the innermost part, and the segment,
// grouped segment and gap initializers reach it through one another before setting their own
// fields. A null record is ignored at each level.
void CPROJ_initialize_project_curve_data(CPROJ_project_curve_s* record) {
  if (record) *record = CPROJ_project_curve_s{0, 0, 0};
}

void CPROJ_initialize_project_curve_segment(CPROJ_project_curve_segment_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_data(&record->curve);
  // -1 cannot be mistaken for the first position of a zero-based list, as 0 could.
  record->index = -1;
}

void CPROJ_initialize_grouped_segment(CPROJ_grouped_segment_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_segment(&record->segment);
  record->group = -1;
  record->position = 0.0;
}

void CPROJ_initialize_gap_info(CPROJ_gap_info_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_segment(&record->start);
  CPROJ_initialize_project_curve_segment(&record->end);
  record->start_point = {};
  record->end_point = {};
  record->start_parameter = record->end_parameter = record->distance = 0.0;
  record->start_tangent = {};
  record->end_tangent = {};
}

void CPROJ_initialize_origination_data(CPROJ_origination_s* record) {
  if (record) *record = CPROJ_origination_s{0, 0, 0, 0};
}

// --- queries on a projected curve feature ------------------------------------

namespace {

constexpr const char* kToolsSource = "cproj_tools";
constexpr int kCurrentViewOption = -1;  // temporary display in the current view
constexpr int kAbsoluteContext = 4;

// The projection point or line of the classes that have one.
tag_t CprojThirdParent(Vorn::CPROJ_feature_parms* p) {
  // A class with neither a point nor a line ends at 0, which the parent queries hand out as "no
  // third parent".
  if (auto* q = cproj_kit::As<Vorn::CPROJ_point_feature_parms>(p)) return q->proj_pnt;
  if (auto* q = cproj_kit::As<Vorn::CPROJ_arclen_feature_parms>(p)) return q->proj_pnt;
  if (auto* q = cproj_kit::As<Vorn::CPROJ_line_feature_parms>(p)) return q->proj_line;
  return 0;
}

// One of the seven projection classes (not the base itself, not another family).
bool CprojIsProjectionClass(Vorn::OM::Object* p) {
  // The two parent queries cast the parameters to CPROJ_feature_parms without a further test, so
  // they must pass here first.
  return cproj_kit::As<Vorn::CPROJ_normal_feature_parms>(p) || cproj_kit::As<Vorn::CPROJ_point_feature_parms>(p) ||
         cproj_kit::As<Vorn::CPROJ_line_feature_parms>(p) || cproj_kit::As<Vorn::CPROJ_vector_feature_parms>(p) ||
         cproj_kit::As<Vorn::CPROJ_angvec_feature_parms>(p) || cproj_kit::As<Vorn::CPROJ_arclen_feature_parms>(p) ||
         cproj_kit::As<Vorn::CPROJ_hidden_normal_parms>(p);
}

// The first lookup entry holding the curve, with its position there.
Vorn::CPROJ_lookup_table* CprojEntryOf(Vorn::CPROJ_feature_parms* p, tag_t curve, int* position) {
  // When several entries list the curve, the first in table order wins. On a miss the position
  // stays as the caller left it.
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(p)) {
    const std::vector<tag_t> outputs = cproj_kit::Outputs(e);
    for (size_t k = 0; k < outputs.size(); ++k)
      if (outputs[k] == curve) {
        // With outputs 7, 9 and 12, a search for 9 reports position 1.
        if (position) *position = static_cast<int>(k);
        return e;
      }
  }
  return nullptr;
}

// The tag sources of a target's originations, in the order of an ordered set.
CPROJ_tag_set CprojSourceTags(const Vorn::TRACK_target_entity* t) {
  // A source shared by several originations ends up in the set once, so the caller classifies it
  // once. The order follows the set, not the originations.
  CPROJ_tag_set tags;
  for (int k = 0; k < t->OriginationCount(); ++k)
    for (tag_t s : t->Origination(k)->SourceTags()) tags.insert(s);
  return tags;
}

// The parents a label-table target records: a plane or a non-entity as the
// face, an entity or an edge reference as the input curve.
bool CprojParentsFromLabels(Vorn::CPROJ_feature_parms* p, tag_t curve, tag_t* face, tag_t* input) {
  Vorn::TRACK_label_table* table = cproj_kit::LabelTable(p);
  // A zero curve is refused here because a target without an output tag would otherwise match it.
  if (!table || !curve) return false;
  for (Vorn::TRACK_target_entity* t : table->Targets()) {
    if (t->OutputTag() != curve) continue;
    for (tag_t s : CprojSourceTags(t)) {
      if (!s) continue;
      // A plane can be a modeller entity too, so it is excluded by name to land on the face side.
      // An edge reference is no such entity, yet stands for an input curve.
      const bool curve_like = (RM_is_entity(s) && !cproj_kit::IsPlane(s)) ||
                              cproj_kit::AsTag<Vorn::EDGE_REFERENCE>(s) != nullptr;
      if (curve_like) {
        // With several curve-like sources the last one in set order remains.
        if (input) *input = s;
      } else if (face) {
        // The reference is resolved to its entity, as the lookup path of
        // CPROJ_ask_proj_curve_parents does, so both paths answer in the same kind of tag.
        CPROJ_ask_face_of_parent(s, face);
      }
    }
    // The first matching target ends the search, even if it gave no face or no input; those keep
    // the zeros the caller set beforehand.
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

// The parent itself is written first, so a tag without an object, or an object of another kind,
// comes back unchanged. A face reference, a feature record or a body reference is then replaced by
// the entity it stands for.
void CPROJ_ask_face_of_parent(tag_t parent, tag_t* entity) {
  if (!entity) return;
  *entity = parent;
  OM_object_t* o = parent ? TAG_ask_pointer_of_tag(parent) : nullptr;
  if (!o) return;
  // The BREF class is looked up by name at run time; an id of 0 skips the subclass test.
  if (auto* fref = cproj_kit::As<Vorn::FACE_REFERENCE>(o)) *entity = FREF_ask_wb_eid_of_fref(fref);
  else if (auto* record = cproj_kit::As<Vorn::FEATURE_RECORD>(o)) *entity = record->body_eid;
  else if (const int bref = OM_ask_class_id_of_name("Vorn::BREF"); bref && OM_is_subclass(OM_ask_object_class(o), bref))
    *entity = BREF_ask_wbeid_of_bref(o);
}

void CPROJ_ask_all_output_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves) {
  CPROJ_ask_developed_curves(frec, count, curves);
}

void CPROJ_ask_curve_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs) {
  std::vector<tag_t> out;
  if (Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec)) {
    // A section, when set, takes the place of the stored curve list. If its tag is not an
    // SC_section or its query fails, the answer is an empty list, without falling back to the
    // stored curves.
    if (p->section) {
      int n = 0;
      Vorn::PoolArray<tag_t> curves;
      if (auto* section = cproj_kit::AsTag<Vorn::SC_section>(p->section))
        if (SC_section_ask_output_curves(section, &n, curves.out(), nullptr) == 0)
          for (int i = 0; i < n; ++i) out.push_back(curves[i]);
    } else {
      for (tag_t t : cproj_kit::Tags(p, Vorn::CPROJ_feature_parms::curvesAttId))
        if (t) out.push_back(t);
    }
  }
  cproj_kit::HandOut(out, count, refs);
}

void CPROJ_ask_face_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs) {
  // The tags go out as stored, without the resolving and the zero check of CPROJ_ask_face_parents,
  // so the two lists may differ in length and positions need not match.
  cproj_kit::HandOut(cproj_kit::Tags(cproj_kit::ParmsOf(frec), Vorn::CPROJ_feature_parms::facesAttId), count, refs);
}

void CPROJ_ask_face_parents(Vorn::FEATURE_RECORD* frec, int* count, tag_t** parents) {
  std::vector<tag_t> out;
  for (tag_t t : cproj_kit::Tags(cproj_kit::ParmsOf(frec), Vorn::CPROJ_feature_parms::facesAttId)) {
    // Reset for each reference, so that a parent from the previous round cannot be reported again.
    tag_t e = 0;
    CPROJ_ask_face_of_parent(t, &e);
    if (e) out.push_back(e);
  }
  cproj_kit::HandOut(out, count, parents);
}

void CPROJ_ask_references(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs) {
  std::vector<tag_t> out;
  if (Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec)) {
    // This reads the stored curve list even when a section is set; CPROJ_ask_curve_refs is the
    // query that opens the section.
    for (tag_t t : cproj_kit::Tags(p, Vorn::CPROJ_feature_parms::curvesAttId))
      if (t) out.push_back(t);
    for (tag_t t : cproj_kit::Tags(p, Vorn::CPROJ_feature_parms::facesAttId)) out.push_back(t);
    // The class-specific references come last, after curves and faces. A direction kept as plain
    // numbers has tag 0 and adds nothing.
    std::vector<tag_t> extra;
    if (auto* q = cproj_kit::As<Vorn::CPROJ_vector_feature_parms>(p)) extra.push_back(q->proj_vector);
    if (auto* q = cproj_kit::As<Vorn::CPROJ_angvec_feature_parms>(p)) extra.push_back(q->proj_vector);
    if (auto* q = cproj_kit::As<Vorn::CPROJ_arclen_feature_parms>(p)) {
      extra.push_back(q->proj_vector);
      extra.push_back(q->x_vector);
    }
    if (auto* q = cproj_kit::As<Vorn::CPROJ_point_feature_parms>(p)) extra.push_back(q->proj_pnt);
    if (auto* q = cproj_kit::As<Vorn::CPROJ_line_feature_parms>(p)) extra.push_back(q->proj_line);
    for (tag_t t : extra)
      if (t) out.push_back(t);
  }
  cproj_kit::HandOut(out, count, refs);
}

void CPROJ_ask_lookup_output_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves) {
  std::vector<tag_t> out;
  // Outputs follow table order, and a curve listed in two entries appears twice.
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(cproj_kit::ParmsOf(frec)))
    for (tag_t t : cproj_kit::Outputs(e)) out.push_back(t);
  cproj_kit::HandOut(out, count, curves);
}

tag_t CPROJ_ask_section_tag(Vorn::FEATURE_RECORD* frec) {
  // The assertion is raised at a checking level above 0; at level 0 the record goes straight on to
  // ParmsOf.
  if (MACH__checking_level > 0 && !frec) ERROR_assertion_failed(kToolsSource, __LINE__, "frec != NULL");
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  return p ? p->section : 0;
}

bool CPROJ_is_section_based(Vorn::FEATURE_RECORD* frec) {
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  return p && p->section != 0;
}

int CPROJ_ask_output_type(Vorn::FEATURE_RECORD* frec) {
  Vorn::FEATURE_PARMS* p = frec ? FREC_ask_parms(frec) : nullptr;
  auto* hidden = cproj_kit::As<Vorn::CPROJ_hidden_normal_parms>(p);
  // The mode is kept in the hidden normal class alone, so the other classes answer 0. CprojUpdate
  // builds a single spline when this is 2.
  return hidden ? hidden->spline_mode : 0;
}

int CPROJ_ask_proj_curve_parents(Vorn::FEATURE_RECORD* frec, tag_t curve, tag_t* face, tag_t* input, tag_t* third) {
  // The results are cleared before the checks, so codes 1 (not a projection) and 2 (curve not
  // found) leave zeros behind.
  if (face) *face = 0;
  if (input) *input = 0;
  if (third) *third = 0;
  Vorn::FEATURE_PARMS* base = frec ? FREC_ask_parms(frec) : nullptr;
  if (!CprojIsProjectionClass(base)) return 1;
  auto* p = static_cast<Vorn::CPROJ_feature_parms*>(base);
  // The lookup table is asked first; the label table serves curves that have no entry there.
  if (Vorn::CPROJ_lookup_table* e = CprojEntryOf(p, curve, nullptr)) {
    if (face) CPROJ_ask_face_of_parent(e->input_face, face);
    if (input) *input = e->input_curve;
  } else if (!CprojParentsFromLabels(p, curve, face, input)) {
    return 2;
  }
  if (third) *third = CprojThirdParent(p);
  return 0;
}

int CPROJ_ask_proj_curve_parent_curve(Vorn::FEATURE_RECORD* frec, tag_t curve, tag_t* input, tag_t* third) {
  if (input) *input = 0;
  if (third) *third = 0;
  Vorn::FEATURE_PARMS* base = frec ? FREC_ask_parms(frec) : nullptr;
  if (!CprojIsProjectionClass(base)) return 1;
  auto* p = static_cast<Vorn::CPROJ_feature_parms*>(base);
  Vorn::CPROJ_lookup_table* e = CprojEntryOf(p, curve, nullptr);
  // There is no label fallback here: a curve recorded only by the labels gives 2, while
  // CPROJ_ask_proj_curve_parents would find it.
  if (!e) return 2;
  if (input) *input = e->input_curve;
  if (third) *third = CprojThirdParent(p);
  return 0;
}

void CPROJ_ask_input_objects_of_target(const Vorn::TRACK_target_entity* target, Vorn::OM::Set* objects,
                                       Vorn::OM::Set* others) {
  // The caller supplies both sets and may pass null for the half it does not need. An edge
  // reference goes to the others here, although CprojParentsFromLabels counts it as an input
  // curve.
  if (!target) return;
  for (int k = 0; k < target->OriginationCount(); ++k)
    for (tag_t s : target->Origination(k)->SourceTags()) {
      if (!s) continue;
      // Objects are modeller entities (input curves); references, planes
      // and stale tags are the others.
      Vorn::OM::Set* into = RM_is_entity(s) ? objects : others;
      if (into) into->Insert(s);
    }
}

void CPROJ_ask_input_objects(Vorn::FEATURE_RECORD* frec, int* curve_count, tag_t** curves, int* face_count,
                             tag_t** faces) {
  // Sets remove repeats: one curve projected onto three faces gives one curve and three faces.
  CPROJ_tag_set inputs, targets;
  if (Vorn::TRACK_label_table* table = cproj_kit::LabelTable(cproj_kit::ParmsOf(frec)))
    for (Vorn::TRACK_target_entity* t : table->Targets())
      for (int k = 0; k < t->OriginationCount(); ++k) {
        const Vorn::TRACK_origination* o = t->Origination(k);
        // Only originations with three sources, two of them tags, are read: the first tag is the
        // input, the second the target. With tags 41 and 87, 41 goes to the curves and 87 to the
        // faces.
        if (o->Sources().size() != 3) continue;
        const std::vector<tag_t> tags = o->SourceTags();
        if (tags.size() != 2) continue;
        if (tags[0]) inputs.insert(tags[0]);
        if (tags[1]) targets.insert(tags[1]);
      }
  // A list is handed out when both its count and its array are asked for; otherwise the caller's
  // variables stay untouched.
  if (curve_count && curves) cproj_kit::HandOut(std::vector<tag_t>(inputs.begin(), inputs.end()), curve_count, curves);
  if (face_count && faces) cproj_kit::HandOut(std::vector<tag_t>(targets.begin(), targets.end()), face_count, faces);
}

void CPROJ_find_lookup_entry_of_output(Vorn::CPROJ_feature_parms* parms, tag_t curve, tag_t* input, tag_t* face,
                                       int* position) {
  int at = 0;
  Vorn::CPROJ_lookup_table* e = CprojEntryOf(parms, curve, &at);
  // Nothing is written on a miss, so a caller must preset the results to recognise one. The face
  // is handed out as stored, not resolved to its entity.
  if (!e) return;
  if (input) *input = e->input_curve;
  if (face) *face = e->input_face;
  if (position) *position = at;
}

void CPROJ_evaluate_ref_point(const tag_t* curves, int count, CPROJ_data_s* data) {
  if (!data) return;
  double sum[3] = {0, 0, 0};
  int n = 0;
  const int type = data->projection_type;
  // Other projection types, and an empty input list, get the origin as reference point.
  if ((type == CPROJ_along_vector || type == CPROJ_angle_to_vector) && count > 0 && curves) {
    for (int i = 0; i < count; ++i) {
      const int t = RM_ask_entity_type(curves[i]);
      // These are the types CprojProjectInput projects as curves; points (type 2) do not count
      // towards the reference point.
      if (t != 3 && t != 5 && t != 6 && t != 9) continue;
      double p[3];
      // A curve without a midpoint is left out of both the sum and the count, so the mean stays
      // true for the rest.
      if (CRV_get_midpoint_of_curve(curves[i], p) != 0) continue;
      for (int k = 0; k < 3; ++k) sum[k] += p[k];
      ++n;
    }
  }
  // Midpoints (0, 0, 0) and (10, 4, 0) give (5, 2, 0). With none counted the origin is set, which
  // avoids a division by zero.
  for (int k = 0; k < 3; ++k) data->ref_point[k] = n ? sum[k] / n : 0.0;
}

void CPROJ_display_temp_text(const char* text, const double point[3], double height) {
  if (!text || !point) return;
  const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_opt(kCurrentViewOption);
  const char* lines[1] = {text};
  DSS_TEMP_display_multi_line_text(&spec, 1, lines, point, height, kAbsoluteContext);
}

}  // extern "C"
