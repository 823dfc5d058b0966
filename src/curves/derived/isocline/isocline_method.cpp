// Isocline curves: the apply callback that traces the curves face by face
// and angle by angle, the store of the output curves keeping their tags, the
// feature methods, the removal of the parameters and the class's own
// operations.

#include <cmath>
#include <vector>

#include "curves/derived/isocline/isocline_internal.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/isocline_curves.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "visual/display.h"
#include "vorn/ISOCLINE_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ISOCLINE_feature_parms;

namespace {

// Rebuilds the curves of an isocline feature and answers the feature framework's callbacks for it.
// IsoclineApply reads the record back into an ISOCLINE_data_s, validates it, traces each face at
// each angle and passes one flat curve list with a count per face to ISOCLINE_store_output_curves.
// That store matches new curves to old ones by face, so that existing tags survive a rebuild. The
// callbacks share two parallel arrays in the parameters, output_curves and which_face, which must
// keep equal lengths. ISOCLINE_init_method registers the callbacks for the class.
constexpr double kIsoclineMethodSmall = 1e-10;
constexpr double kIsoclinePi = 3.14159265358979323846;

// Zero tags are kept in the list so that position j still matches which_face[j]; callers test each
// tag themselves. The result is a copy, so the attribute may be cleared while the list is in use.
std::vector<tag_t> IsoclineOutputCurves(ISOCLINE_feature_parms* p) {
  std::vector<tag_t> out;
  const int n = p ? OM_vask_array_length(p, ISOCLINE_feature_parms::output_curvesAttId) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, ISOCLINE_feature_parms::output_curvesAttId, i));
  return out;
}

// Empty slots come back as null, so callers have to test each reference.
std::vector<Vorn::FACE_REFERENCE*> IsoclineFaceReferences(ISOCLINE_feature_parms* p) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  const int n = p ? OM_vask_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId) : 0;
  for (int i = 0; i < n; ++i)
    out.push_back(
        Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, ISOCLINE_feature_parms::isocline_facesAttId, i));
  return out;
}

// A curve that leaves the feature: its links go and it is logged for deletion.
void IsoclineDropCurve(tag_t curve) {
  // The curve may already be gone, for instance deleted on its own, so the tag is tested before
  // its links are asked for.
  if (!curve || !RM_is_entity(curve)) return;
  if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  UPDATE_log_entity_to_delete(curve);
}

// The evaluator's re-interpolation option for the output type; reset to none
// on every exit.
class IsoclineReinterpolation {
 public:
  IsoclineReinterpolation(int output_type, int degree, int segments, double tolerance) : m_reals{tolerance, 0.0} {
    int ints[3] = {0, 0, 0};
    // Type 2 passes degree and segments along; type 1 needs neither. Any other type leaves three
    // zeros, the same values the destructor sets.
    if (output_type == 2) ints[0] = 4, ints[1] = degree, ints[2] = segments;
    if (output_type == 1) ints[0] = 1, ints[1] = 1;
    kfp_crv_reint_set(ints, m_reals);
  }
  ~IsoclineReinterpolation() {
    const int none[3] = {0, 0, 0};
    kfp_crv_reint_set(none, m_reals);
  }
  // A copy would reset the option when it is destroyed, while the first object still needs it.
  IsoclineReinterpolation(const IsoclineReinterpolation&) = delete;
  IsoclineReinterpolation& operator=(const IsoclineReinterpolation&) = delete;

 private:
  double m_reals[2];
};

// Failures come back as codes and leave the existing outputs alone, because the parameters' curve
// arrays are changed only in the final store. Suppressed records and records of another class
// return 0 without work.
int IsoclineApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  if (!ISOCLINE_parms_of(record) || SUP_ask_suppress_frec(record)) return 0;
  struct MemoryMark {
    int mark = SM_set_mark();
    ~MemoryMark() { SM_free_to_mark(mark); }
  } memory;
  // Tested before the faces are read: a face from a feature later in the order can't be an input
  // to this one.
  if (!ISOCLINE_inputs_precede(record)) return ISOCLINE_ERR_later_input;
  // The record's faces are a block of this memory mark.
  ISOCLINE_data_s data{};
  data.record = record;
  data.scope = 0;
  if (const int code = ISOCLINE_read_frec(&data)) return code;
  // The expressions may have changed since the record was stored, so step, range and the number of
  // angles are tested again before they drive the loops below.
  if (const int code = ISOCLINE_validate_input(&data)) return code;
  // Built after the early checks and alive until the function returns, so it covers all the
  // tracing calls.
  const IsoclineReinterpolation reint(data.output_type, data.rebuild_max_degree, data.rebuild_max_segments,
                                   data.tolerance);
  const tag_t part = CONTEXT_ask_work_part();
  double start = 0, end = 0, step = 0;
  if (const int code = EXP_ask_value_of_exp_str(part, data.start_angle, &start)) return code;
  // A single angle runs the inner loop once, with step still 0.
  int n = 1;
  if (data.family) {
    if (const int code = EXP_ask_value_of_exp_str(part, data.end_angle, &end)) return code;
    if (const int code = EXP_ask_value_of_exp_str(part, data.step_angle, &step)) return code;
    // Validation lets a zero step through only when the range is zero as well. Any non-zero step
    // then avoids the division by zero and gives n = 1.
    if (std::fabs(step) <= kIsoclineMethodSmall) step = 10;
    // Start 90, end 0 and step 10 become step -10, which gives 90, 80 and so on down to 0.
    if ((end - start) * step < 0) step = -step;
    // The small addend makes up for rounding: 0.3 / 0.1 comes out just under 3 and would lose the
    // last angle. Otherwise the quotient is cut, so 0 to 45 by 10 gives 4 + 1 = 5 angles, ending
    // at 40; the end angle itself is not added.
    n = static_cast<int>((end - start) / step + kIsoclineMethodSmall) + 1;
  }
  // counts[i] is the number of curves from face i, and curves holds them in face order.
  // ISOCLINE_store_output_curves depends on this layout to tell which curve came from which face.
  std::vector<int> counts(data.face_count, 0);
  std::vector<tag_t> curves;
  int last_error = 0;
  for (int i = 0; i < data.face_count; ++i) {
    double angle = start;
    for (int k = 0; k < n; ++k, angle += step) {
      const VX_VECTOR_s direction{data.direction[0], data.direction[1], data.direction[2]};
      tag_t* made = nullptr;
      int count = 0;
      // Cleared for each call, so a failure at one angle doesn't make the next one look failed.
      last_error = 0;
      // The expressions are in degrees and the tracer takes radians: 90 becomes about 1.5708.
      SRFCRV_create_isocline_curves(data.faces[i], &direction, angle * (1.0 / 180.0) * kIsoclinePi, data.tolerance,
                                    data.output_type, data.algorithm_version, &made, &count, &last_error);
      // An angle that fails on one face is reported and skipped, and the other faces and angles
      // still count. The apply fails only if no curve at all results.
      if (last_error != 0) {
        pxerr(last_error);
      } else {
        counts[i] += count;
        for (int c = 0; c < count; ++c) curves.push_back(made[c]);
      }
      SM_free(made);
    }
  }
  if (curves.empty()) return ISOCLINE_ERR_no_curves;
  if (mode == 2 && data.output_type == 2) bc_rebuild_check_status(1, "ISOCLINE: Edit", last_error, record);
  return ISOCLINE_store_output_curves(record, data.face_count, counts.data(), static_cast<int>(curves.size()),
                                      curves.data());
}

// The feature makes curves, so the body is always 0. Only mode 2 traces; other modes return
// success without work.
int IsoclineCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? IsoclineApply(record, 2, 0, 0, nullptr) : 0;
}

// Both the face reference and the feature that owns it are inserted as parents.
int IsoclineAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p || !set) return 0;
  for (Vorn::FACE_REFERENCE* fref : IsoclineFaceReferences(p))
    if (fref) {
      OM_insert_into_set(set, fref);
      OM_insert_into_set(set, FREF_ask_frec_of_fref(fref));
    }
  return 0;
}

// Fills two parallel arrays, allocated for the largest possible count. Missing expressions are
// skipped without leaving a gap, so *count can be below the allocated size. The arrays and the
// copied names pass to the caller; with no isocline parameters both arrays stay null.
int IsoclineAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  struct Row {
    Vorn::OM::Object* exp;
    const char* name;
  };
  const Row family[3] = {{p->start_angle, "Start Angle"}, {p->end_angle, "End Angle"}, {p->step_angle, "Step"}};
  const Row single[1] = {{p->start_angle, "Angle"}};
  // A single angle shows start_angle under the label "Angle", since there is no end to set it
  // against.
  const Row* rows = p->family_of_curves ? family : single;
  const int n = p->family_of_curves ? 3 : 1;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(n * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(n * sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    if (!rows[i].exp) continue;
    (*exps)[*count] = static_cast<Vorn::EXP_expression*>(rows[i].exp);
    (*names)[*count] = SM_string_copy(rows[i].name);
    ++*count;
  }
  return 0;
}

int IsoclineAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("ISOCLINE_CURVE");
  return 0;
}

// The curves are logged for deletion here, whereas ISOCLINE_remove_parms leaves them in the part.
int IsoclineDelete(FEATURE_RECORD* record) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  for (tag_t curve : IsoclineOutputCurves(p)) IsoclineDropCurve(curve);
  OM_set_array_length(p, ISOCLINE_feature_parms::output_curvesAttId, 0);
  OM_set_array_length(p, ISOCLINE_feature_parms::which_faceAttId, 0);
  OM_set_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId, 0);
  // Fetched before the attribute is cleared, as the tag is still needed for the deletion log.
  const tag_t direction = p->direction;
  OM_set_tag(p, ISOCLINE_feature_parms::directionAttId, 0);
  if (direction) UPDATE_log_entity_to_delete(direction);
  return 0;
}

// Losing one face reference is enough to pull the whole feature into the delete set. A record
// already in the set is left as it is.
int IsoclineProcessDeleteLinks(FEATURE_RECORD* record, bool, Vorn::OM::Set* set) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p || !set || OM_is_member_of_set(set, record->GetTag())) return 0;
  for (Vorn::FACE_REFERENCE* fref : IsoclineFaceReferences(p))
    if (fref && OM_is_member_of_set(set, fref->GetTag())) {
      OM_insert_into_set(set, record);
      break;
    }
  return 0;
}

int IsoclineLogRmDependencies(FEATURE_RECORD* record) {
  for (tag_t curve : IsoclineOutputCurves(ISOCLINE_parms_of(record)))
    if (curve) UPDATE_log_entity_to_update(curve);
  return 0;
}

int IsoclinePostLoad(FEATURE_RECORD* record, int) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  // Restores missing link records on load. Curves that already have a link are passed over, so
  // loading again adds no second one.
  for (tag_t curve : IsoclineOutputCurves(p))
    if (curve && RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0)
      es_dcurve_create_link_rec(curve, record->GetTag());
  // A stored tolerance of practically zero would fail both IsoclineCheck and the validation at the
  // next apply, so it is replaced by srfc1[0].
  if (std::fabs(p->tol) <= kIsoclineMethodSmall) OM_set_real(p, ISOCLINE_feature_parms::tolAttId, srfc1[0]);
  return 0;
}

int IsoclineHighlight(FEATURE_RECORD* record, bool on) {
  for (tag_t curve : IsoclineOutputCurves(ISOCLINE_parms_of(record)))
    if (curve) on ? DSS_HILT_highlight_object(curve) : DSS_HILT_unhighlight_object(curve);
  return 0;
}

// The tests form one chain, so only the first fault is reported, against the attribute it
// concerns. The angle rules mirror ISOCLINE_store_parms: a family needs all three expressions, a
// single angle needs start and must not have end or step.
int IsoclineCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  const char* fault = nullptr;
  Vorn::OM::AttributeId attribute = ISOCLINE_feature_parms::isocline_facesAttId;
  const bool family = p->family_of_curves;
  if (OM_vask_array_length(p, ISOCLINE_feature_parms::isocline_facesAttId) == 0) {
    fault = "Feature record &%p has no input faces";
  } else if (OM_vask_array_length(p, ISOCLINE_feature_parms::output_curvesAttId) !=
             OM_vask_array_length(p, ISOCLINE_feature_parms::which_faceAttId)) {
    fault = "Feature record &%p which_face is wrong length";
    attribute = ISOCLINE_feature_parms::which_faceAttId;
  } else if (family && (!p->start_angle || !p->end_angle || !p->step_angle)) {
    fault = "Feature record &%p angle expression missing";
    attribute = ISOCLINE_feature_parms::start_angleAttId;
  } else if (!family && (!p->start_angle || p->end_angle || p->step_angle)) {
    fault = "Feature record &%p angle expressions are incorrect";
    attribute = ISOCLINE_feature_parms::start_angleAttId;
  } else if (!p->direction) {
    fault = "Feature record &%p direction object is missing";
    attribute = ISOCLINE_feature_parms::directionAttId;
  } else if (p->tol < kIsoclineMethodSmall) {
    fault = "Feature record &%p tolerance is <= 0.0";
    attribute = ISOCLINE_feature_parms::tolAttId;
  }
  if (!fault) return 0;
  OM_check_message_with_severity(control, p, attribute, 1, fault, static_cast<void*>(record));
  return ISOCLINE_ERR_check_failed;
}

// Adds to a set the caller already has and creates one only when there is none.
int IsoclineAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  if (!*children) *children = OM_create_tag_set();
  for (tag_t curve : IsoclineOutputCurves(ISOCLINE_parms_of(record)))
    if (curve) OM_insert_into_tag_set(*children, curve);
  return 0;
}

// Versions up to 33 have both fields reset to 0. At version 34 an algorithm_version of 0 or 1 is
// kept and other values become 0, so 90 would turn into 0. Later versions are untouched.
int IsoclinePartConvert(FEATURE_RECORD* record, int version) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  if (version <= 33) {
    OM_set_byte(p, ISOCLINE_feature_parms::algorithm_versionAttId, 0);
    OM_set_int(p, ISOCLINE_feature_parms::out_quinticAttId, 0);
  } else if (version == 34 && p->algorithm_version != 0 && p->algorithm_version != 1) {
    OM_set_byte(p, ISOCLINE_feature_parms::algorithm_versionAttId, 0);
  }
  return 0;
}

int IsoclineCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, closure, copy)) return code;
  ISOCLINE_feature_parms* c = ISOCLINE_parms_of(copy);
  if (!c) return ISOCLINE_ERR_copy;
  // A copy that arrives without its curves must drop their face indices too, or the two arrays
  // differ in length and IsoclineCheck reports it.
  if (OM_vask_array_length(c, ISOCLINE_feature_parms::output_curvesAttId) == 0)
    OM_set_array_length(c, ISOCLINE_feature_parms::which_faceAttId, 0);
  bool faces = false;
  // One surviving face reference is enough for the copy to stand; it fails only when all of them
  // are missing.
  for (Vorn::FACE_REFERENCE* fref : IsoclineFaceReferences(c)) faces = faces || fref != nullptr;
  if (!faces) {
    // The registered reason is the missing faces, while the return value is the general copy
    // error.
    CMCP_register_paste_failed_feature(__LINE__, record, copy, ISOCLINE_ERR_no_faces);
    return ISOCLINE_ERR_copy;
  }
  return 0;
}

}  // namespace

// An input with a greater time stamp than the record makes this false. A record whose stamp is 0
// or less passes without comparison, and so do empty references.
bool ISOCLINE_inputs_precede(FEATURE_RECORD* record) {
  const int stamp = FREC_ask_time_stamp(record);
  for (Vorn::FACE_REFERENCE* fref : IsoclineFaceReferences(ISOCLINE_parms_of(record)))
    if (FEATURE_RECORD* input = fref ? FREF_ask_frec_of_fref(fref) : nullptr)
      if (stamp > 0 && FREC_search_greater_time_stamp(input, stamp)) return false;
  return true;
}

// Old and new curves of a face are paired by position. If face 0 had A and B and now yields one
// curve, A takes over the new data and keeps its tag, while B is dropped; with three new curves A
// and B are kept and the third enters under its own tag. The counts have to add up to total,
// because they drive the index into curves.
int ISOCLINE_store_output_curves(FEATURE_RECORD* record, int face_count, const int* counts, int total,
                                 const tag_t* curves) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return ISOCLINE_ERR_check_failed;
  std::vector<tag_t> existing = IsoclineOutputCurves(p);
  std::vector<int> which(existing.size());
  for (size_t j = 0; j < existing.size(); ++j)
    which[j] = OM_ask_int_elem(p, ISOCLINE_feature_parms::which_faceAttId, static_cast<int>(j));
  std::vector<tag_t> outputs(curves, curves + total);
  std::vector<int> faces(total, 0);
  // Runs on across faces: with counts {1, 2}, position 0 belongs to face 0 and positions 1 and 2
  // to face 1.
  int at = 0;
  for (int i = 0; i < face_count; ++i) {
    std::vector<size_t> own;
    for (size_t j = 0; j < existing.size(); ++j)
      if (which[j] == i) own.push_back(j);
    for (int k = 0; k < counts[i]; ++k, ++at) {
      const tag_t fresh = outputs[at];
      const tag_t old = k < static_cast<int>(own.size()) ? existing[own[k]] : 0;
      // The old entity may have been deleted or may refuse the new data; in both cases the fresh
      // curve is used instead.
      if (old && RM_is_entity(old) && RM_replace_object_data(old, fresh) == 0) {
        // The fresh tag is no longer an output once its data has moved to the old one, so its
        // pending log entry is withdrawn.
        if (UPDATE_is_entity_logged(fresh)) UPDATE_unlog_entity(fresh, false);
        UPDATE_log_entity_to_update(old);
        outputs[at] = old;
      } else {
        // Marks the old curve for the drop loop below, since the fresh one takes its place.
        if (old) which[own[k]] = -1;
        es_dcurve_create_link_rec(fresh, record->GetTag());
      }
      faces[at] = i;
      DSS_REGEN_regen_object(outputs[at]);
    }
    // Old curves beyond the number this face yields now have no successor.
    for (size_t k = counts[i]; k < own.size(); ++k) which[own[k]] = -1;
  }
  // Also catches curves that ISOCLINE_remap_faces set to -1 and indices past the current face
  // count. It has to run after the pairing, which sets the last of these marks.
  for (size_t j = 0; j < existing.size(); ++j)
    if (which[j] < 0 || which[j] >= face_count) IsoclineDropCurve(existing[j]);
  // Both arrays are resized together, which keeps the equal lengths that IsoclineCheck tests.
  OM_set_array_length(p, ISOCLINE_feature_parms::output_curvesAttId, total);
  OM_set_array_length(p, ISOCLINE_feature_parms::which_faceAttId, total);
  for (int j = 0; j < total; ++j) {
    OM_set_tag_elem(p, ISOCLINE_feature_parms::output_curvesAttId, j, outputs[j]);
    OM_set_int_elem(p, ISOCLINE_feature_parms::which_faceAttId, j, faces[j]);
  }
  return 0;
}

extern "C" {

// Cuts the curves loose from the feature but leaves them in the part. With the arrays emptied, a
// later IsoclineDelete finds no curves to remove.
int ISOCLINE_remove_parms(FEATURE_RECORD* record) {
  ISOCLINE_feature_parms* p = ISOCLINE_parms_of(record);
  if (!p) return 0;
  for (tag_t curve : IsoclineOutputCurves(p))
    if (curve && RM_is_entity(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  OM_set_array_length(p, ISOCLINE_feature_parms::output_curvesAttId, 0);
  OM_set_array_length(p, ISOCLINE_feature_parms::which_faceAttId, 0);
  return 0;
}

void ISOCLINE_init_method(void) {
  const int c = ISOCLINE_feature_parms::ThisClassId;
  FMI_set_ask_parents(c, IsoclineAskParents);
  FMI_set_ask_exps(c, IsoclineAskExps);
  FMI_set_ask_name(c, IsoclineAskName);
  FMI_set_delete(c, IsoclineDelete);
  FMI_set_process_delete_links(c, IsoclineProcessDeleteLinks);
  FMI_set_apply_feature(c, IsoclineApply);
  FMI_set_create_body(c, IsoclineCreateBody);
  FMI_set_log_rm_dependencies(c, IsoclineLogRmDependencies);
  FMI_set_post_load(c, IsoclinePostLoad);
  FMI_set_highlight(c, IsoclineHighlight);
  FMI_set_check(c, IsoclineCheck);
  FMI_set_ask_rm_children(c, IsoclineAskRmChildren);
  FMI_set_part_convert(c, IsoclinePartConvert);
  FMI_set_copy(c, IsoclineCopy);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, true);
  // Apply is requested for suppressed records as well, which is why IsoclineApply tests for
  // suppression itself.
  FMA_set_apply_when_suppressed(c, true);
}

}  // extern "C"

namespace Vorn {

char* ISOCLINE_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Isocline Curve"); }

// False means only that no place for the result was given; the stored value is not judged.
bool ISOCLINE_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = tol;
  return true;
}

// Stores the value without a range test; one below 1e-10 is refused by ISOCLINE_validate_input at
// the next apply.
bool ISOCLINE_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, tolAttId, tolerance);
  return true;
}

OM::Object* ISOCLINE_feature_parms::ask_start_angle() { return start_angle; }
// Null for a single angle, as ISOCLINE_store_parms removes the end and step expressions then.
OM::Object* ISOCLINE_feature_parms::ask_end_angle() { return end_angle; }
OM::Object* ISOCLINE_feature_parms::ask_step_angle() { return step_angle; }

}  // namespace Vorn
