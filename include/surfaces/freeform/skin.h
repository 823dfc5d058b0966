#pragma once
// The skin features: swept, through-curve-mesh, through-curves, ruled and
// bounded-plane sheets and solids built from strings of curves. Parameter
// queries by kind, the walks over a feature's strings and laws, the strings
// as the skin engines take them, the engine input records, the body
// builders, creation and update, and the registration of the family.
//
// Kinds (the method of the parameters): 1 swept, 2 through curve mesh, 3
// through curves, 4 ruled, 5 bounded plane. Arrays handed out are
// SM_alloc'd and the caller's; lists are kernel-interface lists (libledger).

#include "brenfold_export.h"
#include "docshape/skin_engines.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "reckon/law_fit.h"

namespace Vorn {
class FEATURE_RECORD;
class FEATURE_PARMS;
class SKIN_PARMS;
class CM_profile;
class CM_part;
class MODL_law;
class BREF;
class FACE_REFERENCE;
class EDGE_REFERENCE;
class OM_tag_map;
class SKIN_CONSTR_feature_parms;
namespace OM {
class Set;
struct OM_check_control_s;
}  // namespace OM
}  // namespace Vorn

extern "C" {

enum SKIN_error_e {
  SKIN_ERR_body_failed = 670422,         // the builder made no kernel body
  SKIN_ERR_string_failed = 670178,       // a string did not convert, or edge labelling failed
  SKIN_ERR_bad_profile = 670463,         // a string's profile is not valid
  SKIN_ERR_lateral_face_used = 671023,   // a lateral face of the feature is used by another feature
  SKIN_ERR_lateral_edge_used = 671024,   // an edge of the feature is used by another feature
  SKIN_ERR_not_datum_axis = 1070001,     // an orientation reference that is no datum axis edge
  SKIN_ERR_not_single_arc = 1070014,     // a tube sweep whose section is not one arc
  SKIN_ERR_sew_orientation = 1395083,    // "Unable to sew first set of faces."
  SKIN_ERR_label_rows = 99,              // a row of more than 10000 faces
  SKIN_ERR_bad_stash = 671470,           // a stored parameter edit that does not read back whole
  SKIN_ERR_bad_rebuild = 671471,         // rebuild options the refit refuses (a method, degree or count out of range)
  SKIN_ERR_not_coplanar = 670971,        // a bounded-plane boundary that is not coplanar
  SKIN_ERR_open_boundary = 670972,       // a bounded-plane boundary that is open
  SKIN_ERR_not_continuous = 670969,      // a string whose curves do not run on end to end
};

// Flags of the sense attribute.
enum {
  SKIN_SENSE_solid = 0x0002,
  SKIN_SENSE_simplified = 0x0004,
  SKIN_SENSE_new_labels = 0x0010,
  SKIN_SENSE_lateral_refs = 0x0400,
  SKIN_SENSE_pending = 0x0800,
  SKIN_SENSE_pending_all = 0x1000,
};

// --- parameter queries by kind
BRENFOLD_API int SKIN_ask_param_size(int kind);
BRENFOLD_API int SKIN_ask_exp_size(int kind);
BRENFOLD_API int SKIN_ask_alignment_index(int kind, int* index);
BRENFOLD_API int SKIN_ask_fit_index(int kind, int* index);
BRENFOLD_API int SKIN_ask_cap_label_index(int kind, int index[2]);
BRENFOLD_API int SKIN_ask_alignment_method(Vorn::SKIN_PARMS* parms, int* code);
BRENFOLD_API int SKIN_ask_blend_method(Vorn::SKIN_PARMS* parms, int* code);
// The surface laws of a swept feature into laws[0..1] (may be null): 1 when
// the first is set plus 2 when the second is; a one-entry law array has no
// second law.
BRENFOLD_API int SKIN_ask_law_exist(Vorn::SKIN_PARMS* parms, Vorn::MODL_law* laws[2]);
BRENFOLD_API int SKIN_ask_body_type(Vorn::SKIN_PARMS* parms);
BRENFOLD_API int SKIN_ask_fit_method(double tolerance, int code);
BRENFOLD_API int SKIN_ask_point_section(int a, int b);
BRENFOLD_API int SKIN_ask_first_as_last_section(int a, int b);
BRENFOLD_API int SKIN_ask_swept_spine_condition(int guides, int orientation, int scaling);
// Rows of a through-curves patch by params[1]; patch code 1 zeroes params[3]
// and params[4].
BRENFOLD_API void SKIN_ask_max_min_rows(int* params, int* maximum, int* minimum);

// Orientation or scaling method of a swept feature.
typedef struct skin_method_list {
  int method;
  int law_kind;
  unsigned face;
  double values[3];
  CMP_STRING_s* string;  // SM_alloc'd with its arrays, the caller's
} skin_method_list;
BRENFOLD_API int SKIN_ask_orientation_method(Vorn::SKIN_PARMS* parms, Vorn::CM_profile* orient, skin_method_list* out);
BRENFOLD_API int SKIN_ask_scaling_method(Vorn::SKIN_PARMS* parms, Vorn::CM_profile* scale, int method, int law_kind,
                                         skin_method_list* out);
BRENFOLD_API void skin_free_method_list(skin_method_list* list);

// The five selections of a skin feature, travelling together.
typedef struct SKIN_selections_s {
  CMP_profile_s sections;
  CMP_profile_s guides;
  CMP_profile_s orientation;
  CMP_profile_s scaling;
  CMP_profile_s spine;
} SKIN_selections_s;

BRENFOLD_API Vorn::CM_profile* SKIN_PARMS_set_cm_from_cmp(const CMP_profile_s* selection, Vorn::SKIN_PARMS* parms,
                                                          Vorn::FEATURE_RECORD* record, double tolerance, int string);
BRENFOLD_API void SKIN_create_profile_objects(const SKIN_selections_s* selections, double tolerance,
                                              Vorn::FEATURE_RECORD* record, Vorn::SKIN_PARMS* parms);

// --- record queries and walks
BRENFOLD_API int SKIN_is_a_skin_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int SKIN_is_a_solid_body(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int SKIN_ask_algorithm_version(Vorn::FEATURE_RECORD* record);
BRENFOLD_API double SKIN__ask_knit_tolerance(Vorn::SKIN_PARMS* parms);
BRENFOLD_API double SKIN_ask_dist_tolerance(int unused, Vorn::FEATURE_RECORD* record);
// True for a skin feature of kind 1 to 4 whose feature version has 0x200.
BRENFOLD_API bool SKIN_can_use_section_builders(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SKIN_has_section_builders(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SKIN_can_edit_curves(Vorn::FEATURE_RECORD* record);
// Adds to result the images in the map of the section builders of every
// string and law of the feature.
BRENFOLD_API void SKIN_find_mapped_scs_in_profiles(Vorn::FEATURE_RECORD* record, const Vorn::OM_tag_map* map,
                                                   Vorn::OM::Set* result);
BRENFOLD_API void SKIN__ask_parm_profiles(int kind, Vorn::SKIN_PARMS* parms, int* list);
BRENFOLD_API void SKIN_ask_parm_profiles(int kind, Vorn::FEATURE_RECORD* record, int* list);
BRENFOLD_API void SKIN_ask_parent_features(Vorn::FEATURE_RECORD* record, int* list);
BRENFOLD_API void SKIN__fix_up_usedby_links(int status, int items, Vorn::FEATURE_RECORD* record);
BRENFOLD_API void SKIN_fix_up_usedby_links(int status, Vorn::FEATURE_RECORD* record);
BRENFOLD_API void SKIN_delete_gref_from_profile(Vorn::FEATURE_RECORD* record, tag_t geometry);
BRENFOLD_API void SKIN_delete_feature_record(int mode, int with_collectors, Vorn::FEATURE_RECORD* record);
BRENFOLD_API void SKIN_fix_up_post_load(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SKIN_process_delete_links(Vorn::FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted);
BRENFOLD_API void SKIN_adjust_profiles(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted);
BRENFOLD_API int SKIN_check_skin_parms(Vorn::FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control);
BRENFOLD_API void SKIN_remove_collectors_from_parms(Vorn::FEATURE_RECORD* record);
// Rebuilds every string whose first section builder is in the set from that
// builder (sections keep their alignment points); from algorithm version 90
// the first failing rebuild's code ends the walk and is answered, older
// features attempt every string and answer 0.
BRENFOLD_API int SKIN_update_profiles_from_scs(Vorn::FEATURE_RECORD* record, const double* tolerances,
                                              Vorn::OM::Set* builders);

// --- strings for the engines
BRENFOLD_API void SKIN_assign_skin_profile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                                           PROFILE_CURVES* curves, int* error);
BRENFOLD_API void SKIN_assign_skin_profile_p(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                                             PROFILE_CURVES* curves, int* error);
BRENFOLD_API void skin_assign_profile_with_tolerances(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, int mode,
                                                      const double tolerances[3], PROFILE_CURVES* curves, int* error);
// The result of merging: A without the tags B lacks, then B's new tags (a
// new array at *merged, its count answered).
BRENFOLD_API int skin_merge_curve_tags(int m, const tag_t* b, int n, const tag_t* a, tag_t** merged);
BRENFOLD_API void SKIN_set_local_checking(int mode, int* saved);
// The first output curve of the profile's first section that yields curves,
// as an evaluator record (the caller frees it; null for a profile without
// section builders), and with want_tags the items of every section (an
// edge reference as its edge's entity; SM_alloc'd). tolerances: distance,
// angle. *error 670178 when the record's profile update fails.
BRENFOLD_API OZ_CURVE_struct_s* SKIN_cnvt_sec_profile_p(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                                                        const double tolerances[2], int version, int want_tags,
                                                        int* tag_count, unsigned** tags, int* error);
// Marks the tolerant edges among the edge references of the strings of the
// skin feature that made a solid target body.
BRENFOLD_API void SKIN_setlen_for_target(int target);
BRENFOLD_API void SKIN_convert_v104(tag_t part);
BRENFOLD_API int SKIN_ask_section_frefs(int stop_at_first, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* found);
BRENFOLD_API void SKIN_set_plane_tol_cm_condit(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                                               double tolerance);
// Status bits of a string beyond the feature core's: closed guide, point
// section.
enum { SKIN_STRING_closed = 0x10, SKIN_STRING_point = 0x20 };
// Alignment methods the sections allow (codes, room for 8).
BRENFOLD_API void SKIN_ask_alignment_condition(Vorn::FEATURE_RECORD* record, int a, int b,
                                               const CMP_profile_s* sections, int* count, int codes[8]);
// Whether the sections and guides may make a solid, and whether they close
// on themselves.
BRENFOLD_API void SKIN_ask_solid_condition(bool need_planar_ends, bool ask_preference, const CMP_profile_s* sections,
                                           const CMP_profile_s* guides, int* solid, int* closed);
// 1 when the selections may be combined with a target (3 when one holds an
// edge reference), else 0.
BRENFOLD_API void SKIN_ask_boolean_condition(int mode, const SKIN_selections_s* selections, int* solid,
                                             int* result);
// Mode 1: 1 when a string holds a reference; 2 and 3: the features of edge
// references' labels go to the feature list (3 answers 1 at the first).
BRENFOLD_API int SKIN_ask_erefs_from_profiles(int mode, const CMP_profile_s* strings, int features);
BRENFOLD_API void SKIN_ask_cvmesh_spine_condition(const CMP_profile_s* primaries, int* ok);
// Whether a skin solid may join its target by knitting: a skin feature of
// a kind with cap positions, a solid skin body, a boolean sign of 1 or 2,
// every section on faces used by it alone and bounded by its edges, and at
// least one end whose first face is a target face facing the skin's cap.
// On 1 the two tag lists (the caller's) hold the target and cap faces, end
// after end; on 0 both are 0.
BRENFOLD_API int SKIN_ask_knitting_condition(Vorn::FEATURE_RECORD* record, int target, int skin_body,
                                             int* target_faces, int* skin_faces);
// Deletes the listed faces of both bodies (the lists are consumed) and
// knits the rest into one body within the tolerance (part units), its
// entity's form solid or sheet. Answers 1 with *result a list of the first
// body and *knitted 1; 0 with nothing changed (a 0 list sets no mark; a
// failure rolls back to the mark) and *error the kernel's code.
BRENFOLD_API int SKIN_knit_bodies(int first, int second, double tolerance, int first_faces, int second_faces,
                                  int* result, int* knitted, int* error);
// Validates the inputs of a new or edited skin feature of the record's kind
// and version: the kind's new params (a through-curves patch 1 zeroes
// params[3] and [4]), tolerances (the first the distance), the selections
// (sections, guides, orientation, scaling, spine) and the two surface laws
// (either may be null). *error 0, or the code of the first rule broken.
BRENFOLD_API void SKIN_check_new_parms(Vorn::FEATURE_RECORD* record, int* params, const double* tolerances,
                                       const CMP_profile_s* sections, const CMP_profile_s* guides,
                                       const CMP_profile_s* orientation, const CMP_profile_s* scaling,
                                       const CMP_profile_s* spine, Vorn::MODL_law* const laws[2], int* error);
// The curve snapshots of the first string (caller frees); 0 and null when
// one is missing.
BRENFOLD_API int SKIN_ask_gdt_target_curves(const CMP_profile_s* selection, tag_t** curves);
BRENFOLD_API int SKIN_set_plane_tol_condition(Vorn::FEATURE_RECORD* record, CMP_profile_s* selection,
                                              double tolerance);
BRENFOLD_API void SKIN_ask_bplane_condition(Vorn::FEATURE_RECORD* record, CMP_profile_s* selection, int* error);
// Codes 1, 6 and 21 need nothing; others need every string continuous
// (values[0] the distance tolerance, null: 0.01), else 670969; code 22 also
// the sweep's guide condition.
BRENFOLD_API void SKIN_ask_v_dir_condition(int code, const CMP_profile_s* strings, const tag_t* tags,
                                           const double* values, int* error);
// 1 when the spine (no spine: always) runs along the plane normal of the
// first and last sections within the tolerance, or, failing that, across a
// straight or thin planar section's main axis; 0 otherwise.
BRENFOLD_API int SKIN_check_perp_spine_condition(const CMP_profile_s* sections, const CMP_profile_s* spine,
                                                 const double* tolerance, Vorn::FEATURE_RECORD* record);
// Reorders and reorients every section string (in place) to start and run
// as the first guide does (no guides: as the first section starts). Raises
// 670178 when the guide's curves are missing.
BRENFOLD_API void SKIN_toward_first_profile(double tolerance, const CMP_profile_s* guides,
                                            Vorn::FEATURE_RECORD* record, CMP_profile_s* sections);
// The selection becomes one string holding the datum (0: no strings); data
// is passed to the sort (data[0] its distance tolerance). A datum that does
// not sort into one chain raises the internal error "sorting error \n".
BRENFOLD_API void SKIN_create_datum_profile(const double* data, tag_t datum, CMP_profile_s* selection);

// --- engine records
BRENFOLD_API void get_skin_data_of_parms(Vorn::FEATURE_RECORD* record, Vorn::SKIN_PARMS* parms, SKIN_IN** input,
                                         int* error);
BRENFOLD_API void get_skin_data(Vorn::FEATURE_RECORD* record, SKIN_IN** input, int* error);
BRENFOLD_API void get_tcurve_data_of_parms(Vorn::FEATURE_RECORD* record, Vorn::SKIN_PARMS* parms, LOFT** input,
                                           int* error);
BRENFOLD_API void get_tcurve_data(Vorn::FEATURE_RECORD* record, LOFT** input, int* error);
BRENFOLD_API void get_cvmesh_data_of_parms(Vorn::FEATURE_RECORD* record, Vorn::SKIN_PARMS* parms, CVMESH** input,
                                           int* error);
BRENFOLD_API void get_cvmesh_data(Vorn::FEATURE_RECORD* record, CVMESH** input, int* error);
BRENFOLD_API void skin_free_skin_in(SKIN_IN* input);
BRENFOLD_API void free_tcurve_data(LOFT* input);
BRENFOLD_API void free_cvmesh_data(CVMESH* input);
BRENFOLD_API void skin_free_profile_curves(PROFILE_CURVES* strings, int count);
// Labels the faces of an engine's result: caps 1 and 2, the first row from
// 10001, middle row i from 30001 + 10000 (i - 1), the last row from 20001.
BRENFOLD_API void SKIN_label_faces(SKIN_OUT* output, int faces, int* error);

// --- body builders
BRENFOLD_API void SKIN_create_swept_body(Vorn::FEATURE_RECORD* record, int new_labelling, int* body, int caps[2],
                                         int* error);
BRENFOLD_API void SKIN_create_cvmesh_body(Vorn::FEATURE_RECORD* record, int new_labelling, int* body, int caps[2],
                                          int* error);
BRENFOLD_API void SKIN_create_tcurve_body(Vorn::FEATURE_RECORD* record, int new_labelling, int* body, int caps[2],
                                          int* error);
// The bounded plane (kind 5): a planar sheet of one face bounded by the
// closed loops of its boundary strings (the outer loop and its holes), made
// again from the loops flattened within the distance tolerance when the
// curves are planar only within it. Errors: 670973 no planar sheet (an open
// or non-planar boundary, or more than one face); 671373 flattening failed;
// 670178 the profile update (from version 76) or the edge labels failed;
// 670057 curves the sheet service cannot use. The preview takes the
// parameters alone: no plane rebuilt, no labels.
BRENFOLD_API void SKIN_create_bplane_body(Vorn::FEATURE_RECORD* record, int* body, int* error);
BRENFOLD_API void SKIN_create_bplane_preview_body(Vorn::SKIN_PARMS* parms, int* body, int* error);
// Loops of a chain of boundary curves: a loop starts at each curve sharing
// no end with the one before (within the distance tolerance); starts (room
// for count + 1) gets 0, the loops' first indices and count. Answers the
// loop count (also in *loop_count).
BRENFOLD_API int skin_split_boundary_loops(Vorn::SKIN_PARMS* parms, int count, const unsigned* curves,
                                           int* loop_count, int* starts);
// Whether an end of one curve lies within the tolerance of an end of the other.
BRENFOLD_API bool skin_curves_share_end(int curve1, int curve2, double tolerance);
// One loop joined into a B-curve and flattened onto its plane when it is
// planar within half the distance tolerance; the new curve entities, one
// per curve, in *new_curves (SM_free; the caller queues them for
// deletion). Answers their number, 0 when the loop is not planar or does
// not join (*status the joiner's). An open loop is never closed: only a
// gap within the tolerance is. The _loops form flattens loop by loop and
// gives no curves when any loop gives none.
BRENFOLD_API int skin_planarize_boundary(Vorn::SKIN_PARMS* parms, int count, const unsigned* curves,
                                         unsigned** new_curves, int* status);
BRENFOLD_API int skin_planarize_boundary_loops(Vorn::SKIN_PARMS* parms, int count, const unsigned* curves,
                                               unsigned** new_curves, int* status);
BRENFOLD_API void SKIN_cre_preview_body_from_parms(Vorn::FEATURE_RECORD* record, Vorn::SKIN_PARMS* parms, int* body,
                                                   int* error);
BRENFOLD_API int skin_map_sweep_error(int status);
BRENFOLD_API int skin_map_cvmesh_error(int status);
BRENFOLD_API int skin_map_loft_error(int status, bool ruled);
BRENFOLD_API void skin_setlen_for_tool_body(int count, const int* bodies, double tolerance);
BRENFOLD_API void skin_setlen_for_tool_face(int count, const int* faces, double tolerance);
BRENFOLD_API void skin_setlen_for_edges(int count, const int* edges, double tolerance);

// --- creation and update
BRENFOLD_API void SKIN_create_feature(int sign, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                      int* new_body, int* error);
BRENFOLD_API void SKIN_edit_feature(Vorn::FEATURE_RECORD* record, int* error);
BRENFOLD_API int SKIN_edit_parms(Vorn::FEATURE_RECORD* record, int list1, int list2);
// Logs every non-zero entity of the list (0: none) for deletion by the
// update; the list stays as it is.
BRENFOLD_API void SKIN_delete_sections(int list);
BRENFOLD_API void SKIN_edit_strings_no_update(Vorn::FEATURE_RECORD* record, double* tolerances, int operation,
                                              int index, CMP_profile_s* string, int which, int* error);
BRENFOLD_API int SKIN__ask_lateral_refs(int collect, int mode, const Vorn::FEATURE_RECORD* record,
                                        Vorn::OM::Set* dependents, int* single_lateral, int* error);
BRENFOLD_API void SKIN_edit_profile_assoc(Vorn::FEATURE_RECORD* record, int list1, int list2);
BRENFOLD_API void SKIN_display_body_type(void);
BRENFOLD_API void SKIN_get_marrow_data(Vorn::FEATURE_RECORD* record, Vorn::BREF*** brefs);
BRENFOLD_API void SKIN_update_parms_for_klink(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SKIN_is_label_same_fref(Vorn::FACE_REFERENCE* face, Vorn::EDGE_REFERENCE* edge);
// The kernel entity type of the body the last creation or update made.
BRENFOLD_API int SKIN_ask_last_body_type(void);

// Steps of creation and update, also used by the studio surface and the
// constrained kinds.
BRENFOLD_API void skin_create_body(Vorn::FEATURE_RECORD* record, int new_labelling, int caps[2], int* error);
BRENFOLD_API void skin_check_face_labels(int cap_flag, Vorn::FEATURE_RECORD* record, const int caps[2]);
BRENFOLD_API void skin_label_faces_v103(Vorn::FEATURE_RECORD* record, const int caps[2], int* error);
BRENFOLD_API void skin_reset_face_label(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void skin_list_difference(int before, int after, int gained, int dropped);
BRENFOLD_API void skin_update_profiles(Vorn::FEATURE_RECORD* record, int list1, int list2, int added, int removed,
                                       int renewal, int* error);
BRENFOLD_API void skin_edit_profiles(Vorn::FEATURE_RECORD* record, int list1, int list2, int added, int removed,
                                     int* error);
BRENFOLD_API void SKIN_create_simple_swept_body(const double tolerances[4], int section_count,
                                                const unsigned* section_curves, int section_flags, int guide_count,
                                                const unsigned* guide_curves, int guide_flags, bool closed_check,
                                                bool option1, bool option2, int version, int* out1, int* out2,
                                                int*** out3, int** out4, int* error);

// --- pending parameter edits
// 1 store, 2 restore and drop, 3 ask, 4 restore and keep (see the stash
// layout in the module); params has room for the kind's parameters.
BRENFOLD_API int SKIN_do_new_parms(int operation, Vorn::FEATURE_RECORD* record, int* params,
                                   SKIN_selections_s* selections);
BRENFOLD_API void skin_ask_cmp_from_cm(Vorn::FEATURE_RECORD* record, double tolerances[3], int* params,
                                       SKIN_selections_s* selections, int* error);
BRENFOLD_API void skin_free_selections(SKIN_selections_s* selections);
// Dialog change detection: 1 saves the start values, 3 forgets them, any
// other compares (changed 1 when the fit code, a tolerance beyond 1e-6, one
// of the kind's parameters or a string differs).
BRENFOLD_API void skin_ask_update_status(int operation, Vorn::FEATURE_RECORD* record, const double tolerances[3],
                                         const int* params, SKIN_selections_s* selections, int* changed);
// Moves the absolute directions and points of the feature's parameters by
// the transform (a placement: row-major, translation in the fourth column).
BRENFOLD_API int SKIN_xform_parms(int unused, Vorn::FEATURE_RECORD* record, const double matrix[16]);

// Exact class identifiers of the plain and the constrained skin families.
BRENFOLD_API bool SKIN_PARMS_ask_equal_class(int class_id);
BRENFOLD_API bool SKIN_CONSTR_PARMS_ask_equal_class(int class_id);

// --- face constraints of the constrained kinds
// Constraint slots of a kind: 2 through curves, 4 curve mesh, else 0.
BRENFOLD_API int SKIN_ask_constraint_size(int kind);
// Fills the slots from selected solid faces or face collectors (not mixed);
// 670077 for anything else, with the parameters unchanged.
BRENFOLD_API void SKIN_CONSTR_setup_face_constraints(Vorn::SKIN_CONSTR_feature_parms* parms, int kind,
                                                     const unsigned* tags, const int* counts, const int* types,
                                                     int* error);
// The slots' faces again from what their collectors hold now.
BRENFOLD_API void SKIN_CONSTR_set_constraint_faces(Vorn::SKIN_CONSTR_feature_parms* parms);
BRENFOLD_API void SKIN_CONSTR_get_marrow_data(Vorn::FEATURE_RECORD* record, Vorn::BREF*** brefs);
BRENFOLD_API void skin_constr_ask_constraint_types(Vorn::FEATURE_RECORD* record, int n, int* types);
// 0, or 5 when a slot's collector and its faces differ (messages to control).
BRENFOLD_API int skin_constr_check_constraint_faces(Vorn::FEATURE_RECORD* record,
                                                    Vorn::OM::OM_check_control_s* control);
BRENFOLD_API void skin_constr_remove_deleted_faces(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* deleted);
BRENFOLD_API void skin_constr_convert_faces_to_collectors(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void skin_constr_move_constraints(Vorn::SKIN_CONSTR_feature_parms* from,
                                               Vorn::SKIN_CONSTR_feature_parms* to);
BRENFOLD_API void skin_constr_ask_collector_parents(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
BRENFOLD_API bool skin_constr_constraint_collector_deleted(Vorn::FEATURE_RECORD* record, int flag,
                                                           Vorn::OM::Set* deleted);
BRENFOLD_API void skin_constr_delete_collectors(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void skin_constr_remove_collectors(Vorn::FEATURE_RECORD* record);

// --- body comparison and label mapping (kernel units)
BRENFOLD_API void GENERAL_SURF_get_min_dis(double* point, int position_only, int n, int* tags, int* nearest,
                                           double* distance, double* position, double* second_output);
// Deviation of body from reference_body sampled on its faces (and, for
// sheets, laminar edges); 10 x tolerance with mismatch 1 for bodies of other
// types or face or laminar-edge counts.
BRENFOLD_API void GENERAL_SURF_compare_bodies(int reference_body, int body, double tolerance, double* deviation,
                                              int* mismatch);
BRENFOLD_API void GENERAL_SURF_map_faces(int face, int body, int* mapped, int* failed);
BRENFOLD_API void GENERAL_SURF_map_faces2(int face, int n, int* candidates, int* mapped, int* failed);
BRENFOLD_API void GENERAL_SURF_map_edges(int face, int n, int* candidates, int* mapped, int* failed);
BRENFOLD_API void GENERAL_SURF_map_edges2(int edge, int n, int* candidates, int* mapped, int* failed);
// For each body of a the body of b nearest by box (ties by faces); a body
// with no candidate near enough gets 0 and failed is 1.
BRENFOLD_API void GENERAL_SURF_map_bodies(int count_a, int* bodies_a, int count_b, int* bodies_b, int** matches,
                                          int* failed);
BRENFOLD_API void GENERAL_SURF_map_face_labels(int source_body, int target_body, int* failed);
BRENFOLD_API void GENERAL_SURF_map_face_edge_labels(int source_body, int target_body);

// --- registration
BRENFOLD_API void SKIN_init_method(void);
BRENFOLD_API void FF_SWEPT_init_method(void);
BRENFOLD_API void FREE_FORM_FEATURE_PARMS_copy_parms(Vorn::FEATURE_PARMS* from, Vorn::FEATURE_PARMS* to);
BRENFOLD_API void SKIN_PARMS_copy_parms(Vorn::FEATURE_PARMS* from, Vorn::FEATURE_PARMS* to);

}  // extern "C"
