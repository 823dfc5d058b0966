// The edit of a projected curve feature: the inputs compared with those the
// lookup table filed (a one-for-one replacement keeps its outputs), every
// pair of input and target projected again and stored through the lookup
// table so that output curves keep their tags, the post-processing (nearest
// pieces, gaps and bridges) and the joining. Also the projection error table.

#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_postprocess.h"
#include "curves/projected/cproj_project.h"
#include "curves/projected/cproj_settings.h"
#include "docutil/crv_copy.h"
#include "docutil/px.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "numerics/numeric_mode.h"
#include "numerics/scale.h"
#include "reckon/rebuild.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Runs the edit of a projected curve feature from the stored parameters to the stored outputs.
// CPROJ_edit_feature sets up partition, undo mark and error catching,
// CPROJ_edit_feature_with_sup_option builds the settings record, and CPROJ_edit_cproj_feature does
// the work. That work has a fixed order: compare inputs with the filed ones, project each pair,
// choose nearest pieces, treat gaps, join, and rebuild the single spline. The stages meet in the
// feature's lookup table, which each reads and stores into, so a stage sees what the one before it
// left there.
constexpr const char* kEditSource = "cproj_edit";
// This bit is tested in the record's frec version, while the next one is tested in its algorithm
// version; the two words are not interchangeable.
constexpr int kNoInputVersionBit = 0x2000;
constexpr int kMatchDirectionVersionBit = 0x8000;

// The table is handed to the decoder without a length, so the row with the null text has to stay
// last.
const ERROR_decode_table_t kCprojErrors[] = {
    {1800000, "Project toward line failed"},
    {1800001, "Curve to be projected is degenerate"},
    {1800002, "The projection vector is perpendicular to the surface normal."},
    {1800003, "Surface has essential singularity: Both first partial derivatives are zero."},
    {1800004, "Surface has removable singularity: Only one first partial derivative is zero."},
    {0, nullptr},
};

// The numerics mode word set to 1 for the edit, the caller's back on every exit.
struct NumericModeScope {
  // The member initializer runs before the constructor body, so the caller's mode is read before
  // it is changed.
  int saved = cu0007();
  NumericModeScope() { cu0008(1); }
  ~NumericModeScope() { cu0008(saved); }
  // A copy would restore the saved mode a second time from its own destructor.
  NumericModeScope(const NumericModeScope&) = delete;
  NumericModeScope& operator=(const NumericModeScope&) = delete;
};

// The default partition takes the edit's kernel work; the caller's comes back on every exit.
struct DefaultPartitionScope : Vorn::CurrentPartitionScope {
  // The base is constructed before this body runs, so the caller's partition can be noted before
  // the switch.
  DefaultPartitionScope() { UNDO_KV_set_current_partition(UNDO_KV_ask_default_partition()); }
};

bool Holds(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t have : tags)
    if (have == t) return true;
  return false;
}

// Takes over the array and returns its tags as a vector, so the caller must not use the pointer
// again. A null array gives an empty vector whatever n says.
std::vector<tag_t> TakeArray(int n, tag_t* array) {
  Vorn::PoolArray<tag_t> owned(array);
  return std::vector<tag_t>(owned.get(), owned.get() + (array ? n : 0));
}

// Result of comparing current inputs with the filed ones. CheckInputs clears replaced and
// replacing whenever one_for_one is false.
struct InputCheck {
  std::vector<tag_t> current;
  tag_t replaced = 0, replacing = 0;
  bool one_for_one = false;
};

// The old inputs not among the current ones lose their entries, unless one
// input of a hidden projection was replaced by another (its outputs are
// stored under the old input again). A replaced input of any other
// projection loses its entries here: its outputs would otherwise stay on as
// stale outputs of the feature. Body references stop naming the feature.
int CheckInputs(FEATURE_RECORD* frec, const std::vector<tag_t>& old, InputCheck* check, bool faces) {
  int remaining = 0;
  CPROJ_find_replaced_input(static_cast<int>(old.size()), old.data(), static_cast<int>(check->current.size()),
                            check->current.data(), &check->replaced, &check->replacing, &remaining);
  check->one_for_one = remaining == 1;
  // The old entries must survive here, because the edit stores the new outputs under the old
  // input's key.
  if (check->one_for_one && cproj_kit::IsHidden(cproj_kit::ParmsOf(frec))) return 0;
  if (!check->one_for_one) check->replaced = check->replacing = 0;
  const int bref = OM_ask_class_id_of_name("Vorn::BREF");
  for (tag_t t : old) {
    if (Holds(check->current, t)) continue;
    int code = 0;
    if (faces) {
      // An old target may no longer resolve to an object; then there is no reference to detach,
      // but its table entry is still removed.
      OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
      if (o && bref && OM_is_subclass(OM_ask_object_class(o), bref)) BREF_remove_usedby_frec_of_bref(o, frec);
      code = CPROJ_rm_face_table_entry(frec, t);
    } else {
      code = CPROJ_rm_curve_table_entry(frec, t);
    }
    if (code != 0) {
      // With the list emptied, the caller receives no inputs along with the code and cannot go on
      // projecting.
      check->current.clear();
      return code;
    }
  }
  return 0;
}

// Passes the result of CheckInputs to the caller's optional arguments. The list goes out as an
// array, which the callers in this module take over with TakeArray.
void Hand(const InputCheck& check, int* count, tag_t** list, tag_t* old_tag, tag_t* new_tag, bool* replaced) {
  cproj_kit::HandOut(check.current, count, list);
  if (old_tag) *old_tag = check.replaced;
  if (new_tag) *new_tag = check.replacing;
  if (replaced) *replaced = check.one_for_one;
}

// Post-processing items: one per output of every entry that has one, the
// output copied into the work part; points apart from curves.
void CopyItems(FEATURE_RECORD* frec, std::vector<CPROJ_project_curve_s>* curves,
               std::vector<CPROJ_project_curve_s>* points, std::vector<tag_t>* copies, bool match) {
  // The entries are read into a vector of their own, so the loops below do not walk the live
  // table.
  std::vector<CPROJ_lookup_snapshot_s> entries;
  CPROJ_ask_lookup_snapshot(frec, entries);
  for (const CPROJ_lookup_snapshot_s& e : entries) {
    for (tag_t out : e.outputs) {
      if (!out) continue;
      const bool point = RM_ask_entity_type(out) == 2;
      // Matching comes before the copy, so whatever it changes in the output itself is carried
      // into the copy. Points have no direction to match.
      if (match && !point) {
        tag_t input = e.input_curve, output = out;
        CPROJ_match_curve_directions(frec, &input, &output);
      }
      const tag_t copy = CRV_create_copy_in_work_part(out, false);
      if (!copy) continue;
      // Every copy is also noted in copies, whichever list it joins, so that it can be cleaned up
      // later if the feature does not adopt it.
      copies->push_back(copy);
      (point ? points : curves)->push_back(CPROJ_project_curve_s{e.input_face, e.input_curve, copy});
    }
  }
}

// Copies that did not become an output of the feature go at the end of the update.
void DropUnusedCopies(FEATURE_RECORD* frec, const std::vector<tag_t>& copies) {
  // Has to run after the outputs are stored: a copy counts as used only if the lookup table names
  // it by then.
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(frec, &n, outputs.out());
  const std::vector<tag_t> kept(outputs.get(), outputs.get() + n);
  for (tag_t c : copies)
    if (!Holds(kept, c)) UPDATE_log_entity_to_delete(c);
}

// Nearest pieces of a vector projection with the nearest option.
int EditNearest(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, CPROJ_data_s* data, std::vector<tag_t>* trace) {
  // Works on copies of all stored outputs: filters them, picks the nearest curves and points, and
  // stores the choice in place of the full set. trace is filled for the caller, who hands it to
  // EditGaps and deletes it afterwards.
  std::vector<CPROJ_project_curve_s> curves, points;
  std::vector<tag_t> copies;
  CopyItems(frec, &curves, &points, &copies, false);
  // Multiplicity 2 removes repeated curves only; any other value removes the curves on the wrong
  // side of the projection vector.
  if (data->multiplicity == 2) CPROJ_remove_duplicated_projected_curves(curves, true);
  else CPROJ_remove_curves_in_wrong_side(curves, data->proj_vec);
  CPROJ_get_trace_curves(curves, *trace);
  std::vector<CPROJ_project_curve_s> nearest, nearest_points;
  CPROJ_create_nearest_curves(curves, data, nearest);
  CPROJ_create_nearest_points(points, data, nearest_points);
  // Points were kept apart because they have their own selection; they rejoin the curves here
  // since the store takes one list.
  for (const CPROJ_project_curve_s& p : nearest_points) nearest.push_back(p);
  const int code = CPROJ_store_output_curves(frec, parms, false, nearest);
  DropUnusedCopies(frec, copies);
  return code;
}

// Gaps of the outputs stored in the parameters, bridged when asked.
int EditGaps(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, CPROJ_data_s* data, const std::vector<tag_t>& trace) {
  // Directions are matched only for features whose algorithm version has the bit, and not for
  // equal arc length projections.
  const bool match = (FREC_ask_algorithm_version(frec) & kMatchDirectionVersionBit) != 0 &&
                     data->projection_type != CPROJ_equal_arc_length;
  std::vector<CPROJ_project_curve_s> curves, points, bridges;
  std::vector<tag_t> copies;
  CopyItems(frec, &curves, &points, &copies, match);
  if (!cproj_kit::IsHidden(parms)) {
    std::vector<CPROJ_gap_info_s> gaps;
    if (CPROJ_get_all_gaps_from_projected_curves(parms->section, data, trace, curves, gaps) == 0) {
      // Gaps are stored even when gap_option is off; the option decides only whether they are
      // bridged.
      CPROJ_store_gaps(parms, gaps);
      if (data->gap_option) {
        double tolerance = srfc1[0];
        double own = 0.0;
        // A distance tolerance held by the feature itself takes precedence over srfc1[0].
        if (parms->ask_distance_tolerance_if_exists(&own)) tolerance = own;
        CPROJ_fill_gaps(gaps, data->bridged_gap_size, tolerance, bridges);
      }
    }
  }
  int code = 0;
  // With no bridge to add, the stored outputs stay as they are and every copy is surplus.
  if (bridges.empty()) {
    for (tag_t c : copies) UPDATE_log_entity_to_delete(c);
  } else {
    // The store receives the complete set, so curves, bridges and points all have to be in it, not
    // just the new bridges.
    std::vector<CPROJ_project_curve_s> all = curves;
    for (const CPROJ_project_curve_s& b : bridges) all.push_back(b);
    for (const CPROJ_project_curve_s& p : points) all.push_back(p);
    code = CPROJ_store_output_curves(frec, parms, false, all);
    DropUnusedCopies(frec, copies);
    // The curves were matched while being copied; the bridges did not exist then and are matched
    // now.
    if (match)
      for (const CPROJ_project_curve_s& b : bridges) {
        tag_t input = b.input_curve, output = b.output_curve;
        CPROJ_match_curve_directions(frec, &input, &output);
      }
  }
  return code;
}

// The refit's warnings go with the feature.
void ReportFit(const CPROJ_data_s& data, int code, FEATURE_RECORD* frec) {
  char text[] = "Projection: Edit";
  // Only refit types 2 and 3 have a status to report, each through its own checker.
  if (data.out_quintic_type == 2) bc_rebuild_check_status(1, text, code, frec);
  if (data.out_quintic_type == 3) Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, code, frec);
}

}  // namespace

extern "C" {

void CPROJ__init_error_table(void) {
  ERROR_register_decoder_fn(1800000, 5000, ERROR_decode_in_table, kCprojErrors);
}

// Compares two input lists as sets, ignoring order, and names the pair that changed. Old {11, 12,
// 13} against new {11, 14, 13} gives replaced 12, replacing 14 and remaining 1. Two changes, as
// {11, 12} against {13, 14}, give remaining 2 and both tags 0.
void CPROJ_find_replaced_input(int old_count, const tag_t* old_list, int new_count, const tag_t* new_list,
                               tag_t* replaced, tag_t* replacing, int* remaining) {
  if (replaced) *replaced = 0;
  if (replacing) *replacing = 0;
  if (remaining) *remaining = 0;
  // Lists of different length are not a replacement; remaining stays 0, which therefore does not
  // mean that the lists are equal.
  if (old_count != new_count || old_count <= 0 || !old_list || !new_list) return;
  std::vector<tag_t> old_left, new_left;
  for (int i = 0; i < old_count; ++i) {
    bool common = false;
    for (int k = 0; k < new_count && !common; ++k) common = old_list[i] == new_list[k];
    if (!common) old_left.push_back(old_list[i]);
  }
  for (int k = 0; k < new_count; ++k) {
    bool common = false;
    for (int i = 0; i < old_count && !common; ++i) common = old_list[i] == new_list[k];
    if (!common) new_left.push_back(new_list[k]);
  }
  if (new_left.size() == 1 && replacing) *replacing = new_left[0];
  if (old_left.size() == 1 && replaced) *replaced = old_left[0];
  if (remaining) *remaining = static_cast<int>(old_left.size());
}

void CPROJ_get_face_refs(FEATURE_RECORD* frec, int* count, tag_t** faces) {
  std::vector<tag_t> out;
  for (tag_t t : cproj_kit::Tags(cproj_kit::ParmsOf(frec), CPROJ_feature_parms::facesAttId))
    if (t) out.push_back(t);
  cproj_kit::HandOut(out, count, faces);
}

// Expands the current curve references, compares them with the filed input curves and hands out
// the current ones. It also changes the feature: entries of curves that dropped out are removed on
// the way.
void CPROJ_expand_check_cur_refs(FEATURE_RECORD* frec, int* count, tag_t** curves, tag_t* old_curve,
                                 tag_t* new_curve, bool* replaced, int* ifail) {
  InputCheck check;
  int n = 0;
  tag_t* list = nullptr;
  CPROJ_expand_curve_refs(frec, &n, &list);
  check.current = TakeArray(n, list);
  // The first array already belongs to TakeArray, so list is reset before reuse; otherwise a call
  // that left it untouched would have the same array taken twice.
  CPROJ_ask_old_input_curves(frec, &n, &(list = nullptr));
  const std::vector<tag_t> old = TakeArray(n, list);
  const int code = CheckInputs(frec, old, &check, false);
  if (ifail) *ifail = code;
  Hand(check, count, curves, old_curve, new_curve, replaced);
}

void CPROJ_check_face_refs(FEATURE_RECORD* frec, int* count, tag_t** faces, tag_t* old_face, tag_t* new_face,
                           bool* replaced, int* ifail) {
  InputCheck check;
  int n = 0;
  tag_t* list = nullptr;
  CPROJ_get_face_refs(frec, &n, &list);
  check.current = TakeArray(n, list);
  CPROJ_ask_old_input_faces(frec, &n, &(list = nullptr));
  const std::vector<tag_t> old = TakeArray(n, list);
  // The last argument selects the face branch, where body references are detached from the feature
  // as well.
  const int code = CheckInputs(frec, old, &check, true);
  if (ifail) *ifail = code;
  Hand(check, count, faces, old_face, new_face, replaced);
}

// Projects one curve onto one target and files the result. old_curve and old_target are 0 unless
// an input was replaced.
void CPROJ_edit_proj_curve(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, tag_t old_curve, tag_t old_target,
                           tag_t curve, tag_t target, CPROJ_data_s* data, double tolerance, int* count, int* ifail) {
  int k = 0;
  int code = 0;
  std::vector<tag_t> members;
  {
    cproj_kit::OutputSet out;
    code = cproj_kit::CprojProjectInput(frec, curve, target, data, tolerance, out.set, &k);
    // The tags are copied out because the set ends with this block, before they are stored.
    if (code == 0 && k > 0) members = out.Tags();
  }
  if (count) *count = code == 0 ? k : 0;
  // A failed or empty projection drops the entry of this pair. An empty one still answers 0; the
  // caller judges by the total over all pairs.
  if (code != 0 || k == 0) {
    CPROJ_remove_lookup_entry(frec, curve, target);
    if (ifail) *ifail = code;
    return;
  }
  // The filed key wins over the current tags. If curve 14 replaced 12 on target 30, the outputs go
  // under (12, 30), where the former outputs are filed.
  code = CPROJ_store_entry_outputs(frec, parms, old_curve ? old_curve : curve, old_target ? old_target : target,
                                   members);
  if (ifail) *ifail = code;
}

void CPROJ_edit_cproj_feature(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, CPROJ_data_s* data,
                              double tolerance, int* ifail) {
  int code = 0;
  const bool hidden = cproj_kit::IsHidden(parms);
  tag_t first_output = 0;
  // Output type 2 is the single spline. Its tag has to be noted now, before the projections change
  // the stored outputs, so that CPROJ_edit_in_single_spline can keep it.
  if (CPROJ_ask_output_type(frec) == 2) {
    int n = 0;
    Vorn::PoolArray<tag_t> outputs;
    CPROJ_ask_all_output_curves(frec, &n, outputs.out());
    if (n > 0) first_output = outputs[0];
  }
  int n = 0;
  tag_t *curves_array = nullptr, *faces_array = nullptr;
  tag_t old_curve = 0, new_curve = 0, old_face = 0, new_face = 0;
  bool curve_replaced = false, face_replaced = false;
  CPROJ_expand_check_cur_refs(frec, &n, &curves_array, &old_curve, &new_curve, &curve_replaced, &code);
  const std::vector<tag_t> curves = TakeArray(n, curves_array);
  // Skipped when the curve check failed; faces_array is then still null and the target list comes
  // out empty although n is left over.
  if (code == 0) CPROJ_check_face_refs(frec, &n, &faces_array, &old_face, &new_face, &face_replaced, &code);
  const std::vector<tag_t> targets = TakeArray(n, faces_array);
  if (code != 0) {
    if (ifail) *ifail = code;
    return;
  }
  // Equal arc length goes through the first target only, the other types through all. Two curves
  // and three targets make six projections, or two for equal arc length.
  const int visits = data->projection_type == CPROJ_equal_arc_length && !targets.empty()
                         ? 1
                         : static_cast<int>(targets.size());
  CPROJ_tag_set prefilter;
  const bool filtered = cproj_kit::CprojPrefilter(frec, *data, curves, targets, &prefilter);
  // The parameters carry no optimisation data: both factors read 0 and no
  // curve optimiser is made.
  data->distance_tolerance_factor = 0.0;
  data->angle_tolerance_factor = 0.0;
  // These values replace the ones read from the parameters, so each projection below works with
  // the tolerance passed in.
  data->distance_tolerance = tolerance;
  data->angular_tolerance = parms->m_angularTol;
  int total = 0;
  for (int i = 0; i < visits && code == 0; ++i) {
    const tag_t target = targets[i];
    if (filtered && CPROJ_can_bypass_fref(prefilter, target)) continue;
    for (tag_t curve : curves) {
      // Old tags are handed on only for hidden projections; in the other cases CheckInputs has
      // already removed the replaced input's entry.
      const tag_t was_curve = curve_replaced && curve == new_curve && hidden ? old_curve : 0;
      const tag_t was_face = face_replaced && target == new_face && hidden ? old_face : 0;
      int k = 0;
      CPROJ_edit_proj_curve(frec, parms, was_curve, was_face, curve, target, data, tolerance, &k, &code);
      if (code != 0) {
        CMERR_log_error_frec(frec, code);
        // This leaves only the inner loop; the code in the outer loop's condition stops the rest.
        break;
      }
      total += k;
    }
  }
  if (code != 0) {
    if (ifail) *ifail = code;
    return;
  }
  // trace stays empty unless the nearest stage runs. The gap stage still needs the trace curves,
  // so they are logged for deletion after both, even when one of them failed.
  std::vector<tag_t> trace;
  if (data->projection_type == CPROJ_along_vector && data->nearest_option)
    code = EditNearest(frec, parms, data, &trace);
  if (code == 0) code = EditGaps(frec, parms, data, trace);
  for (tag_t t : trace) UPDATE_log_entity_to_delete(t);
  if (code == 0 && !hidden) CPROJ_join_output_curves(frec);
  if (code == 0) {
    // No output is an error only for a feature that is not suppressed. total counts projected
    // pieces, not what the nearest selection left of them.
    if (SUP_ask_suppress_frec(frec) || total > 0) {
      if (CPROJ_ask_output_type(frec) == 2) code = CPROJ_edit_in_single_spline(frec, first_output);
    } else {
      code = CPROJ_ERR_no_output;
    }
  }
  if (ifail) *ifail = code;
}

void CPROJ_edit_feature_with_sup_option(FEATURE_RECORD* frec, bool process_suppressed, int* ifail) {
  // Set at once, so the early return for a suppressed feature reports success.
  if (ifail) *ifail = 0;
  CPROJ_feature_parms* parms = cproj_kit::ParmsOf(frec);
  if (!parms) {
    if (ifail) *ifail = CPROJ_ERR_no_parms;
    return;
  }
  if (SUP_ask_suppress_frec(frec) && !process_suppressed) return;
  CPROJ_data_s data;
  // The order matters: defaults first, then the stored class data, then the single parameters
  // further down, each overwriting what came before.
  CPROJ_init_data(&data);
  if (const int code = cproj_kit::CprojReadClass(parms, &data)) {
    if (ifail) *ifail = code;
    return;
  }
  data.section = parms->section;
  if (data.projection_type == CPROJ_along_vector || data.projection_type == CPROJ_angle_to_vector) {
    int n = 0, code = 0;
    tag_t* list = nullptr;
    // The replacement is not asked for here; CPROJ_edit_cproj_feature runs the same check again
    // and uses it.
    CPROJ_expand_check_cur_refs(frec, &n, &list, nullptr, nullptr, nullptr, &code);
    const std::vector<tag_t> curves = TakeArray(n, list);
    if (code != 0 || curves.empty()) {
      // Without input curves the edit stops. Features with the version bit get an error, the
      // others end with code 0.
      if (code == 0 && (FREC_ask_frec_version(frec) & kNoInputVersionBit)) code = CPROJ_ERR_no_output;
      if (ifail) *ifail = code;
      return;
    }
    CPROJ_evaluate_ref_point(curves.data(), static_cast<int>(curves.size()), &data);
  }
  double t = parms->tol * pxsfac[1];
  data.distance_tolerance = t;
  data.algorithm_version = parms->algorithm_version;
  data.multiplicity = parms->multiplicity;
  data.out_quintic_type = parms->out_quintic_type;
  data.join_type = parms->join_type;
  data.gap_option = parms->m_gapOption;
  data.bridged_gap_size = parms->m_bridgedGapSize;
  cproj_kit::ReinterpolationScope reint;
  // t goes in by address, so the value passed to the edit below is the one left after this call.
  // reint is declared at function level and lasts until the edit is over.
  cproj_kit::CprojReadFit(parms, &data, &t, &reint);
  const NumericModeScope mode;
  int code = 0;
  CPROJ_edit_cproj_feature(frec, parms, &data, t, &code);
  ReportFit(data, code, frec);
  if (ifail) *ifail = code;
}

// The edit under the default partition and an undo mark: a failure, raised
// or answered, rolls the part back to where it was and comes back as a code.
void CPROJ_edit_feature(FEATURE_RECORD* frec, int* ifail) {
  if (ifail) *ifail = 0;
  // Declared before the mark and so destroyed after it: a rollback still happens under the default
  // partition.
  const DefaultPartitionScope partition;
  Vorn::UndoMark<UNDO_WB_invisible> mark("CPROJ_edit_feature");
  if (!mark.is_set()) {
    // A mark that gives no code of its own is still answered as a failure.
    if (ifail) *ifail = mark.error() ? mark.error() : CPROJ_ERR_no_output;
    return;
  }
  Vorn::Error::CatchPolicy policy;
  policy.passes = Vorn::Error::passes_house;
  int answer = 0;
  const int raised = Vorn::Error::firewall(kEditSource, __LINE__, [&] {
    CPROJ_edit_feature_with_sup_option(frec, false, &answer);
    return 0;
  }, policy);
  // A raised code takes precedence; answer counts only when the call returned normally.
  const int code = raised ? raised : answer;
  if (code == 0) mark.keep();
  if (ifail) *ifail = code;
}

}  // extern "C"

// Builds the single spline anew, then moves its data onto the tag the feature had before, so that
// whatever refers to the old spline keeps a valid tag.
int CPROJ_edit_in_single_spline(FEATURE_RECORD* frec, tag_t existing) {
  if (const int code = CPROJ_create_in_single_spline(frec)) return code;
  // With no earlier spline to keep, the new one stands as built.
  if (!existing || !RM_is_entity(existing)) return 0;
  // The earlier spline may have been logged during the edit; it has to leave both logs or it would
  // be deleted at the end of the update.
  UPDATE_unlog_entity(existing, false);
  UPDATE_unlog_entity_to_delete(existing);
  // The link is created only when there is none, which avoids a second record for the same
  // feature.
  if (es_dcurve_ask_num_links(existing) == 0) es_dcurve_create_link_rec(existing, CM_ask_eid_of_object(frec));
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_all_output_curves(frec, &n, outputs.out());
  if (n == 0 || outputs[0] == existing) return 0;
  // The new spline gives up its link before its data moves, since existing carries the link from
  // now on.
  es_dcurve_delete_link_rec(outputs[0]);
  if (const int code = RM_replace_object_data(existing, outputs[0])) return code;
  // The table still names the new spline, so element 0 of each entry with outputs is pointed at
  // existing. With output counts 1, 0 and 1, the first and third entries change.
  for (Vorn::CPROJ_lookup_table* e : cproj_kit::Entries(cproj_kit::ParmsOf(frec)))
    if (OM_vask_array_length(e, Vorn::CPROJ_lookup_table::output_curvesAttId) > 0)
      OM_set_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, 0, existing);
  return 0;
}
