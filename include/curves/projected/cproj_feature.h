#pragma once
// The projected curve feature: creation, the update that projects every
// input onto every target, the lookup entries that file each output under
// its input and target, the queries on a feature, and its feature methods.
// Arrays handed out belong to the caller (SM_free).

#include <vector>

#include "curves/projected/cproj.h"

namespace Vorn {
class FEATURE_RECORD;
class FEATURE_PARMS;
class CPROJ_feature_parms;
class CPROJ_lookup_table;
class TRACK_label_table;
class TRACK_target_entity;
}  // namespace Vorn

// Failure codes of the feature.
enum CPROJ_error_e {
  CPROJ_ERR_no_parms = 690000,           // a record without projected curve parameters
  CPROJ_ERR_no_output = 670416,          // the projection made nothing
  CPROJ_ERR_degenerate = 670053,         // a degenerate curve to project
  CPROJ_ERR_no_pierce = 670615,          // no pierce point (arc length)
  CPROJ_ERR_no_pierce_on_targets = 670616,
  CPROJ_ERR_angle_out_of_range = 674253, // |angle| of an angle projection not below 90 degrees
  CPROJ_ERR_timestamp = 680029,          // the feature is older than its inputs
  CPROJ_ERR_sketch_reference = 671264,   // a hidden-projection sketch reference of a refused type
  CPROJ_ERR_no_chain = 671263,           // no curves to chain, or a failed join
  CPROJ_ERR_join_refused = 671262,       // the join answered 6
};

extern "C" {

// --- parameters -----------------------------------------------------------
// Ask-name callback: a new string "CPROJ".
BRENFOLD_API int CPROJ_ask_feature_name(Vorn::FEATURE_RECORD* record, char** name);
// The gap report of the feature in the listing window; 0, or 690000 without parameters.
BRENFOLD_API int CPROJ_inquire_gap_information(Vorn::FEATURE_RECORD* record);
// Edit-dialog hook of the family: the edit-UI invoker libeditpanels registers
// for the parameter class, called with (record, out); its result, or
// BRENFOLD_ERR_NO_EDIT_DIALOG when the module offers none.
BRENFOLD_API int CPROJ_feature_parms_do_edit_dialog(Vorn::FEATURE_RECORD* record, int* out);

// --- creation and output records -----------------------------------------
// Creates, applies and updates a feature; *frec is 0 and the part as it was
// unless *ifail is 0.
BRENFOLD_API void CPROJ_create_feature(int curve_count, tag_t* curves, tag_t section, int face_count, tag_t* faces,
                                       tag_t face_collector, int spline_mode, double* tolerance, CPROJ_data_s* data,
                                       Vorn::FEATURE_RECORD** frec, int* ifail);
BRENFOLD_API void CPROJ_ask_developed_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API void CPROJ_expand_curves(tag_t* entities, int count, tag_t** curves, int* curve_count);
BRENFOLD_API void CPROJ_entity_ask_om_tag(tag_t entity, tag_t* om_tag);

// --- update -----------------------------------------------------------------
BRENFOLD_API void CPROJ_create_cproj_feature(Vorn::CPROJ_feature_parms* parms, Vorn::FEATURE_RECORD* frec, int* ifail);
BRENFOLD_API void CPROJ_expand_curve_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API void CPROJ_proj_curve(tag_t curve, tag_t target, CPROJ_data_s* data, double tolerance,
                                   Vorn::OM::Set* output, int* count, int* ifail);
BRENFOLD_API void CPROJ_proj_point(tag_t point, tag_t target, CPROJ_data_s* data, Vorn::OM::Set* output, int* count,
                                   int* ifail);
// Target classes: 0 none, 1 plane, 2 datum plane, 3 face, 4 face reference
// without a face, 6 body.
BRENFOLD_API int CPROJ_get_proj_face(tag_t target, int* kernel_tag, tag_t* plane, double plane_data[6], int* ifail);
BRENFOLD_API Vorn::OM::Set* CPROJ_create_b2tree_set(void);
BRENFOLD_API void CPROJ_display_cproj_feature(Vorn::FEATURE_RECORD* frec);

// --- edit -------------------------------------------------------------------
// The feature projected again in place under the default partition and an
// undo mark: output curves keep their tags; 0, or the first failure with the
// part as it was.
BRENFOLD_API void CPROJ_edit_feature(Vorn::FEATURE_RECORD* frec, int* ifail);
// The same without the mark and partition; a suppressed feature is left
// alone unless process_suppressed.
BRENFOLD_API void CPROJ_edit_feature_with_sup_option(Vorn::FEATURE_RECORD* frec, bool process_suppressed,
                                                     int* ifail);
BRENFOLD_API void CPROJ_edit_cproj_feature(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms,
                                           CPROJ_data_s* data, double tolerance, int* ifail);
// One input projected onto one target and stored under the old pair when
// given (0: the pair itself); a pair that makes nothing loses its entry.
BRENFOLD_API void CPROJ_edit_proj_curve(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms,
                                        tag_t old_curve, tag_t old_target, tag_t curve, tag_t target,
                                        CPROJ_data_s* data, double tolerance, int* count, int* ifail);
// The current inputs (targets); the old ones not among them lose their
// entries unless exactly one was replaced (then *replaced is true and the
// pair of tags is given).
BRENFOLD_API void CPROJ_expand_check_cur_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves,
                                              tag_t* old_curve, tag_t* new_curve, bool* replaced, int* ifail);
BRENFOLD_API void CPROJ_check_face_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** faces, tag_t* old_face,
                                        tag_t* new_face, bool* replaced, int* ifail);
// The non-zero targets in order (0 and no list when none).
BRENFOLD_API void CPROJ_get_face_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** faces);
// Equal counts only: the old and new tags left once the common ones go, and
// how many old tags are left.
BRENFOLD_API void CPROJ_find_replaced_input(int old_count, const tag_t* old_list, int new_count,
                                            const tag_t* new_list, tag_t* replaced, tag_t* replacing,
                                            int* remaining);
// Texts of the projection codes 1800000 on.
BRENFOLD_API void CPROJ__init_error_table(void);

// --- input clean-up and parameter removal ------------------------------------
// The curves without the members of a listed sketch (their slots in curves
// set to 0) and without kinds the projection does not take; a new array.
BRENFOLD_API void CPROJ_remove_duplicate_curves(int count, tag_t* curves, int* out_count, tag_t** out);
// The targets as reference objects: bodies first, then the faces no listed
// body covers and the planes; a new array, the input unchanged.
BRENFOLD_API void CPROJ_remove_duplicate_faces(int count, const tag_t* faces, int* out_count, tag_t** out);
// Mode 0: references let go and outputs unlinked; 1: the outputs also go at
// the end of the update; 2: as 0, then the feature is deleted.
BRENFOLD_API void CPROJ_remove_parms(int mode, Vorn::FEATURE_RECORD* frec);
BRENFOLD_API void CPROJ_remove_parms_and_delete_output(Vorn::FEATURE_RECORD* frec);

// --- feature methods --------------------------------------------------------
BRENFOLD_API void CPROJ_init_method(void);

// --- queries ------------------------------------------------------------------
BRENFOLD_API void CPROJ_ask_face_of_parent(tag_t parent, tag_t* entity);
BRENFOLD_API void CPROJ_ask_all_output_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API void CPROJ_ask_curve_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs);
BRENFOLD_API void CPROJ_ask_face_refs(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs);
BRENFOLD_API void CPROJ_ask_face_parents(Vorn::FEATURE_RECORD* frec, int* count, tag_t** parents);
BRENFOLD_API void CPROJ_ask_references(Vorn::FEATURE_RECORD* frec, int* count, tag_t** refs);
BRENFOLD_API void CPROJ_ask_lookup_output_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API tag_t CPROJ_ask_section_tag(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API bool CPROJ_is_section_based(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int CPROJ_ask_output_type(Vorn::FEATURE_RECORD* frec);
// 0 found, 1 not a projected curve class, 2 not found.
BRENFOLD_API int CPROJ_ask_proj_curve_parents(Vorn::FEATURE_RECORD* frec, tag_t curve, tag_t* face, tag_t* input,
                                              tag_t* third);
BRENFOLD_API int CPROJ_ask_proj_curve_parent_curve(Vorn::FEATURE_RECORD* frec, tag_t curve, tag_t* input,
                                                   tag_t* third);
BRENFOLD_API void CPROJ_find_lookup_entry_of_output(Vorn::CPROJ_feature_parms* parms, tag_t curve, tag_t* input,
                                                    tag_t* face, int* position);
BRENFOLD_API void CPROJ_evaluate_ref_point(const tag_t* curves, int count, CPROJ_data_s* data);
// One line of temporary text at a point in the current view.
BRENFOLD_API void CPROJ_display_temp_text(const char* text, const double point[3], double height);

// --- lookup table ---------------------------------------------------------------
BRENFOLD_API int CPROJ_ask_lookup_entry(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms, tag_t input,
                                        tag_t face, Vorn::CPROJ_lookup_table** entry);
BRENFOLD_API void CPROJ_delete_entry_outputs(Vorn::CPROJ_lookup_table* entry);
BRENFOLD_API void CPROJ_remove_entry_output(Vorn::CPROJ_lookup_table* entry, tag_t curve);
BRENFOLD_API void CPROJ_remove_output_from_entry(Vorn::FEATURE_RECORD* frec, tag_t input, tag_t face, tag_t curve);
BRENFOLD_API void CPROJ_remove_lookup_entry(Vorn::FEATURE_RECORD* frec, tag_t input, tag_t face);
BRENFOLD_API int CPROJ_rm_curve_table_entry(Vorn::FEATURE_RECORD* frec, tag_t input);
BRENFOLD_API int CPROJ_rm_face_table_entry(Vorn::FEATURE_RECORD* frec, tag_t face);
BRENFOLD_API void CPROJ_ask_old_input_curves(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves);
BRENFOLD_API void CPROJ_ask_old_input_faces(Vorn::FEATURE_RECORD* frec, int* count, tag_t** faces);

// --- output joining and labelling ---------------------------------------------
// The output's direction matched to the input's: reversed in place when
// their middle tangents oppose.
BRENFOLD_API void CPROJ_match_curve_directions(Vorn::FEATURE_RECORD* frec, tag_t* input, tag_t* output);
BRENFOLD_API int CPROJ_create_in_single_spline(Vorn::FEATURE_RECORD* frec);
// The lookup outputs moved into the feature's label table (chains joined
// into one curve each when join_type is set) and labelled; the lookup table
// is left empty.
BRENFOLD_API void CPROJ_join_output_curves(Vorn::FEATURE_RECORD* frec);
// The curves as one chain when they make exactly one (*curves replaced),
// else as they came; *error 671263 for no curves or no chain.
BRENFOLD_API void CPROJ_sort_proj_curves(double tolerance, int* count, tag_t** curves, int* error);
// One target for output, with one origination (position in its lookup
// entry, input curve, target) per listed lookup output curve; the listed
// curves go at the end of the update when log_for_delete.
BRENFOLD_API void CPROJ_add_origination_target(Vorn::FEATURE_RECORD* frec, Vorn::TRACK_label_table* table,
                                               tag_t output, int count, const tag_t* curves, bool log_for_delete);
// Labels the new table against the feature's table: with one, the feature's
// table takes over the labelled targets (*table is deleted and set null),
// outputs that kept a label keep their tags, and sleeping outputs go;
// without one, the new table becomes the feature's.
BRENFOLD_API void CPROJ_do_curve_labelling(Vorn::FEATURE_RECORD* frec, Vorn::TRACK_label_table** table);
// A live target whose inputs equal those of a sleeping target takes over
// the sleeping target's output (which gets the live geometry); the sleeping
// target goes.
BRENFOLD_API void CPROJ_merge_sleeping_targets(Vorn::TRACK_label_table* table);
BRENFOLD_API bool CPROJ_label_table_has_sleeping_target(int count, Vorn::TRACK_target_entity* const* targets);
// The first sleeping target with exactly the target's input objects.
BRENFOLD_API bool CPROJ_find_target_with_same_inputs(const Vorn::TRACK_target_entity* target, int count,
                                                     Vorn::TRACK_target_entity* const* targets, int* index);
// The input curves and targets the label table records (each pair filled
// only when both of it are given; repeats once).
BRENFOLD_API void CPROJ_ask_input_objects(Vorn::FEATURE_RECORD* frec, int* curve_count, tag_t** curves,
                                          int* face_count, tag_t** faces);
// The non-zero tag sources of the target: objects into objects, others into
// others (either set may be null).
BRENFOLD_API void CPROJ_ask_input_objects_of_target(const Vorn::TRACK_target_entity* target,
                                                    Vorn::OM::Set* objects, Vorn::OM::Set* others);

}  // extern "C"

// One entry of the lookup table as it stands.
struct CPROJ_lookup_snapshot_s {
  tag_t input_face;
  tag_t input_curve;
  std::vector<tag_t> outputs;
};

BRENFOLD_API void CPROJ_create_lookup_entry(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms,
                                            tag_t input_curve, tag_t input_face, const std::vector<tag_t>& outputs,
                                            Vorn::CPROJ_lookup_table** entry, int* ifail);
BRENFOLD_API void CPROJ_store_gaps(Vorn::CPROJ_feature_parms* parms, const std::vector<CPROJ_gap_info_s>& gaps);
BRENFOLD_API int CPROJ_store_entry_outputs(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms, tag_t input,
                                           tag_t face, const std::vector<tag_t>& outputs);
BRENFOLD_API int CPROJ_store_output_curves(Vorn::FEATURE_RECORD* frec, Vorn::FEATURE_PARMS* parms, bool create,
                                           const std::vector<CPROJ_project_curve_s>& result);
// The single spline made again and moved onto an existing curve, which keeps its tag.
BRENFOLD_API int CPROJ_edit_in_single_spline(Vorn::FEATURE_RECORD* frec, tag_t existing);
// One record per label-table target, appended.
BRENFOLD_API void CPROJ_get_origination_data(Vorn::FEATURE_RECORD* frec, std::vector<CPROJ_origination_s>& records);
BRENFOLD_API void CPROJ_ask_lookup_snapshot(Vorn::FEATURE_RECORD* frec, std::vector<CPROJ_lookup_snapshot_s>& list);
