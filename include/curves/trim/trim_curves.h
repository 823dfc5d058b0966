#pragma once
// Arc-length services of curve strings, the copies they work on and the
// region an extension aims at. A string is a count, its curve tags in chain
// order and one reversal flag per curve (non-zero: the curve runs against the
// chain). Curves are modeller curve entities of the work part (lines, arcs,
// conics, splines), changed in place; a curve a trim removes is put to sleep,
// logged for deletion and its entry set to 0. Lengths are part units.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"

namespace Vorn {
class SC_section;
}

extern "C" {

// One trim point: the curve's index in the string (-1 none) and the
// parameter there (the curve's own or normalized, as each service says);
// a search also gives the point on the string and the distance between the
// string and the bound there.
typedef struct TRCRV_trim_pt_s {
  int index;
  double parm;
  double point[3];
  double distance;
} TRCRV_trim_pt_t;

// Summed arc length of the non-null curves; a curve whose length cannot be
// measured adds nothing.
BRENFOLD_API double TRCRV_length(int count, const tag_t* curves);

// The point at arc length `length` from the string's start, along the chain:
// the curve on which the running length first exceeds length - 1e-15 (the
// last curve when none does) and the curve's own parameter on it at the
// remaining length from its chain-side start. Returns the index (also in
// *index), -1 (*index -1) for a string without a curve.
BRENFOLD_API int TRCRV_parm_at_length(int count, const tag_t* curves, const int* reversed, double length, int* index,
                                      double* parm);

// Cuts the string at the point: side 0 keeps the part after it, side 1 the
// part before it. A cut at the string's very start or end keeps the whole
// string. The curve holding the point is trimmed in place (removed when the
// kept piece is shorter than 1e-10 in parameter); the curves on the
// discarded side are removed. Only the curves from the first to the last
// non-null entry are visited.
BRENFOLD_API void TRCRV_trim_curves_to_one_parm(const TRCRV_trim_pt_t* point, int side, int count, tag_t* curves,
                                                const int* reversed);

// Rewrites one curve to the parameter range (its own parameters, or
// normalized ones over [0, 1] with the flag). Codes: 0; 1 (unchanged) for a
// range that does not rise or leaves the curve, or a tag without a curve.
BRENFOLD_API int TRCRV_trim_curve_to_range(tag_t curve, const double range[2], int normalized);

// A copy of the curve in its part with the source's display attributes
// (colour, font, width, layer, blank status); 0 without a curve.
BRENFOLD_API tag_t TRCRV_curve_copy(tag_t curve);

// The region an extension leaving a curve along the unit direction aims at
// for the bounding object: a point, plane, datum plane or datum axis gives a
// plane (point, then unit normal; *unbounded true), a face its box, any
// other object (a curve, an edge) the box of its geometry (minimum, then
// maximum corner), a plane when the object is straight along a coordinate
// axis. vector (may be null): the projection direction the region is seen
// along. Codes: 0; 1 (outputs untouched) for an object without geometry.
BRENFOLD_API int TRCRV_get_ent_bound_box(tag_t object, const double direction[3], const double* vector,
                                         double region[6], logical* unbounded);

// --- Cuts at normalized points, extensions and arc-length trims ---

// Codes the trims and extensions raise (source "trcrv").
enum TRCRV_geometry_code {
  TRCRV_ERR_length_value = 670953,          // "Error in getting input length value" / "Invalid arc length"
  TRCRV_ERR_bound_join = 670156,            // "Unexpected error combining extended bound string."
  TRCRV_ERR_no_extension = 671323,          // "Invalid option specified with arc length trimming."
  TRCRV_ERR_circular_string = 671324,       // "Cannot extend string to trim with the circular option."
  TRCRV_ERR_identical_trim_points = 671374  // "Two identical trim points encountered"
};

// Extension methods and end kinds.
enum { TRCRV_EXT_natural = 0, TRCRV_EXT_linear = 1, TRCRV_EXT_circular = 2, TRCRV_EXT_none = 3 };
enum { TRCRV_END_start = 1, TRCRV_END_end = 2 };

// The one-point cut of TRCRV_trim_curves_to_one_parm with the point's
// parameter normalized over its curve ([0, 1]); all entries are visited.
BRENFOLD_API void TRCRV_trim_to_one_point(const TRCRV_trim_pt_t* point, int side, int count, tag_t* curves,
                                          const int* reversed);

// Cuts the string at two points (normalized parameters). keep_flag 1 keeps
// the two outer pieces, 0 the part between the points; a first point at the
// string's start keeps the part between them (unless periodic, set for one
// periodic curve). wrap and closed_chain: the string is closed; with wrap
// the part over a closed curve's seam may be kept, with closed_chain the
// points are not reordered and the walk runs cyclically. *curves and
// *reversed are SM_alloc'd: an open curve cut into two outer pieces grows
// them (and *count) by one, the new piece right after its curve. Raises
// TRCRV_ERR_identical_trim_points for two points within 1e-10 on one curve.
BRENFOLD_API void TRCRV_trim_between_points(const TRCRV_trim_pt_t* first, const TRCRV_trim_pt_t* second,
                                            int keep_flag, int periodic, int* count, tag_t** curves, int** reversed,
                                            double distance_tol, int wrap, int closed_chain);

// Keeps the part of a closed curve running from `from` over its seam to
// `to` (normalized), joined into one curve; unchanged when the join fails.
BRENFOLD_API void TRCRV_trim_closed_curve_wrap(tag_t curve, double from, double to, double distance_tol);

// Display data of source onto target (nothing for an edge reference):
// attribute location, font, width, colour (when not 0), layer, a spline's
// curve-analysis record and, with copy_blank, a blanked state.
BRENFOLD_API void TRCRV_curve_copy_attributes_data(tag_t source, tag_t target, int copy_blank);

// A copy of the curve; a section output (an edge reference) gives the copy
// the display data of its parent edge without the blanked state, any other
// curve its own with it. 0 without a curve.
BRENFOLD_API tag_t TRCRV_curve_copy_1(tag_t curve);

// The modeller edge of an edge reference (a section output named by it);
// 0 for any other object.
BRENFOLD_API tag_t TRCRV_ask_parent_of_output_curve(tag_t curve);

// Makes target dependent in every view source is dependent in.
BRENFOLD_API void TRCRV_copy_view_dependence(tag_t source, tag_t target);

// Extends the curve in place (tag kept) at the end towards the bounding
// object by the method (natural, linear, circular; none as natural).
// extra_box (may be null) widens a box region. Returns 1 extended, 0 not
// (also for a null curve or bound), -1 when the circular method finds no
// curvature at the end.
BRENFOLD_API int TRCRV_extend_end_curve(tag_t curve, int method, int end, const double* vector, double distance_tol,
                                        tag_t bound, const double* extra_box);

// Length of the straight continuation at end point P along D towards the
// line through Q along V: 1.2 times the distance to the nearest point on
// the P line, at most 450 kernel units (part units out); 450 kernel units
// for parallel directions.
BRENFOLD_API double TRCRV_extension_line_length(const double P[3], const double D[3], const double Q[3],
                                                const double V[3]);

// Extends a bounding string at bound_end (1 start, else end) towards the
// searched end of the string to trim (side 2 its end, else its start); the
// result replaces the data of `result`: the extended curve, or the whole
// joined bound with join set. *index: the extended curve's index in the
// ordered bound; -1 nothing extended, -2 circular impossible, 0 (nothing
// done) for a single periodic arc, ellipse or spline. Raises
// TRCRV_ERR_bound_join when the join fails.
BRENFOLD_API void TRCRV_extend_bound_string(int bound_count, const tag_t* bound, int method, int bound_end, int join,
                                            int count, const tag_t* curves, const int* reversed, int side,
                                            const double* vector, double distance_tol, tag_t result, int* index);

// Lengthens or shortens the string to the length of arc_length_text (part
// expression): length_mode 2 incremental, else total; trim_region 0 start,
// 1 end, 2 both; extension the method (3 none: no growth). Raises the
// TRCRV_ERR_ codes above.
BRENFOLD_API void TRCRV_trim_by_arc_length(int length_mode, int trim_region, int extension,
                                           const char* arc_length_text, double distance_tol, int count,
                                           tag_t* curves, const int* reversed);

// --- Selection checks ---

// Chains the curves into outlines: ends within distance_tol, tangents within
// angle_tol degrees (a curve doubling back is refused), the nearest join
// first. *group_count groups, (*group_sizes)[g] curves in (*groups)[g] in
// chain order; the arrays and each group are SM_alloc'd for the caller. No
// curves give zero groups and null arrays.
BRENFOLD_API void TRCRV__sort_curves(double distance_tol, double angle_tol, int count, const tag_t* curves,
                                     int* group_count, int** group_sizes, tag_t*** groups);

// 1 when the point lies beyond the bound along the curve, 0 before it (a
// bound that does not meet the curve inside it: the half of the range the
// point lies in), -1 for a missing curve or bound.
BRENFOLD_API int TRCRV_region_to_trim_curve_single_boundary(tag_t curve, tag_t bound, double tol,
                                                            const double point[3]);

// 1 when the point lies between the two bounds along the curve, 0 outside,
// -1 for a missing input, a bound not meeting the curve or both meeting it
// at one parameter.
BRENFOLD_API int TRCRV_region_to_trim_curve_double_boundary(tag_t curve, tag_t bound1, tag_t bound2, double tol,
                                                            const double point[3]);

// Whether the string (joined within tol) closes within tol; false for none.
BRENFOLD_API logical TRCRV_is_curve_closed(const tag_t* curves, int count, double tol);

// Whether an input of the section is a point (the first one in *point,
// which may be null); false for no section or no inputs.
BRENFOLD_API logical TRCRV_section_contains_point(Vorn::SC_section* section, tag_t* point);

// The section's output curves (SM_alloc'd for the caller); none (0, null)
// for a tag without a section.
BRENFOLD_API void TRCRV_ask_curves_of_section(tag_t section, int* count, tag_t** curves);

// For each output curve of the section the object it was taken from
// (SM_alloc'd for the caller); none (0, null) without a section.
BRENFOLD_API void TRCRV_ask_parent_curves_of_section(tag_t section, int* count, tag_t** parents);

// Whether an output curve of the section comes from a spline of the active
// sketch (not through an edge reference); false without a sketch.
BRENFOLD_API logical TRCRV_section_contains_spline(Vorn::SC_section* section);

}  // extern "C"

// --- The stored type of a trim curve or curve length feature -------------
// The type attribute of the parameters stands for a length mode (0 trim,
// 1 total length, 2 incremental length), an extend region and a trim region
// (0 start, 1 end, 2 both ends for a length; the kept side for a trim).
// bounds: the number of bounds given (a bounding string or a single object
// each), 0 to 2. Types 0, 3, 4, 5 trim; 1, 2, 6 to 9 set a length.
extern "C" {

// The three settings a stored type stands for; a value outside the table is
// the length mode with both regions 0. Null outputs are skipped.
BRENFOLD_API void TRCRV_ask_type_regions(int type, int bounds, int* length_mode, int* extend_region,
                                         int* trim_region);
// The type an update stores for the settings.
BRENFOLD_API int TRCRV_type_of_regions(int length_mode, int bounds, int extend_region, int trim_region);
// The names the rule language reports for a type: the trim option and the
// extend option ("None", "None" for the length types and unknown values).
BRENFOLD_API void TRCRV_ask_type_rule_names(int type, int bounds, const char** trim_name, const char** extend_name);
// The rule-language names of the extension method (0 natural, 1 linear,
// 2 circular, 3 none) and of the intersection method (0 shortest distance,
// 1 along a vector); "None" for other values.
BRENFOLD_API const char* TRCRV_ask_extension_rule_name(int extension);
BRENFOLD_API const char* TRCRV_ask_bound_view_rule_name(int bound_view);

}  // extern "C"

// --- The strings of a trim curve or curve length feature ------------------
// A run-time record (featurebase/profile.h) of three strings: the string to
// trim, the first bounding string and the second bounding string.
extern "C" {

enum { TRCRV_STRING_to_trim = 0, TRCRV_STRING_bound1 = 1, TRCRV_STRING_bound2 = 2, TRCRV_STRING_COUNT = 3 };

// Codes of the trim curve and curve length features.
enum TRCRV_error_e {
  TRCRV_ERR_bound1_unusable = 671304,  // the first bounding string cannot be used
  TRCRV_ERR_bound2_unusable = 671305,
  TRCRV_ERR_string_unusable = 671306,  // the string to trim cannot be used
  TRCRV_ERR_bound1_not_planar = 671307,
  TRCRV_ERR_bound2_not_planar = 671308,
  TRCRV_ERR_string_not_planar = 671309,
  TRCRV_ERR_bound1_plane = 671310,     // the first bound's plane differs from the string's
  TRCRV_ERR_bound2_plane = 671311,
  TRCRV_ERR_bound1_later = 671312,     // the first bound comes later than the feature
  TRCRV_ERR_bound2_later = 671313,
  TRCRV_ERR_string_refused = 671314,   // the profile of the string to trim is refused
  TRCRV_ERR_direction_later = 671315,
  TRCRV_ERR_bound1_not_in_part = 671336,
  TRCRV_ERR_bound2_not_in_part = 671338,
  TRCRV_ERR_string_profile_refused = 671341,
  TRCRV_ERR_sketch_lost_outputs = 671349,
  TRCRV_ERR_no_bound = 671439,
  TRCRV_ERR_bound_in_string = 671440,
  TRCRV_ERR_no_string = 670463,
  TRCRV_ERR_no_parms = 690000,
};

// A fresh record of the three strings (empty, running forward) with the
// modelling tolerances; free it with TRCRV_free_strings.
BRENFOLD_API void TRCRV_init_strings(CMP_RT_s* rt);
// Frees the strings and their block; the record is left empty.
BRENFOLD_API void TRCRV_free_strings(CMP_RT_s* rt);
// The feature's code for a code of storing the strings as profiles
// (CMP_RT_to_om: thousands the string + 1, units the reason); other codes
// come back unchanged.
BRENFOLD_API int TRCRV_map_profile_code(int code);

}  // extern "C"

// --- The working record of a trim curve or curve length feature -----------
namespace Vorn {
class FEATURE_PARMS;
class TRCRV_parms;
class KLINK_trim_curve_feat;
}  // namespace Vorn

extern "C" {

// What a sketch trim operation is handed: a curve or bound geometry and a
// point (given twice).
typedef struct TRCRV_sketch_object_s {
  tag_t tag;
  double point[3];
  double point2[3];
} TRCRV_sketch_object_t;
// The caller's sketch trim: the curve to trim with its region point, the
// number of bounds (1 or 2), each bound (a single curve bound with its
// region point, else zeros), a flag 0, the extension method; out the new
// curves (0 none) and a code.
typedef void (*TRCRV_sketch_trim_fn_t)(const TRCRV_sketch_object_t* curve, int bounds,
                                       const TRCRV_sketch_object_t* bound1, const TRCRV_sketch_object_t* bound2,
                                       int flag, int extension, tag_t* new1, tag_t* new2, int* code);

typedef struct TRCRV_region_point_s {
  unsigned char set;
  double point[3];
} TRCRV_region_point_t;

// One operation's inputs between the stored parameters and the trim: the
// three strings in rt (TRCRV_STRING_*), the single bound objects, points,
// help points, methods and regions. Points are part units. Made by
// TRCRV_init_trcrv_appl_data, released by TRCRV_free_trcrv_appl_data.
typedef struct TRCRV_s {
  Vorn::FEATURE_RECORD* frec;
  CMP_RT_s rt;
  tag_t bound1_object, bound2_object;
  unsigned char bound1_point_owned, bound2_point_owned;  // a point the feature owns
  unsigned char bound1_plane_owned, bound2_plane_owned;  // a plane (type 46) the feature owns
  double bound1_point[3], bound2_point[3];
  unsigned char has_bound1_help_point, has_bound2_help_point;
  double bound1_help_point[3], bound2_help_point[3];
  int extension;            // 0 natural, 1 linear, 2 circular, 3 none
  int length_mode;          // 0 trim, 1 total length, 2 incremental length
  char arc_length_text[133];
  int bound_trim;
  int intersection_method;  // 0 shortest 3D distance, 1 along a vector
  int direction_kind;       // 0 planar normal, 1 the vector, 2 datum axis, 3 direction object
  tag_t direction_tag;
  double direction[3];
  int extend_region, trim_region;
  double distance_tol, angle_tol;
  int derive_region;
  int input_action;         // 0 leave, 1 blank, 2 delete, 3 trim in place
  tag_t sketch_trim_con;
  TRCRV_sketch_trim_fn_t sketch_trim_fn;
  int* new_cs_out;
  TRCRV_region_point_t region_point[3];  // [0] first bound, [1] second bound, [2] string to trim
  tag_t section[3];
  unsigned char curve_periodic;
  Vorn::OM::Object* bound1_int_point_data;
  Vorn::OM::Object* bound2_int_point_data;
  int num_result_curves;
  tag_t* result_curves;     // SM_alloc'd, the record's
} TRCRV_s;

// A fresh record: three empty strings, everything else zero or null, the
// length text "0.0", the modelling tolerances.
BRENFOLD_API void TRCRV_init_trcrv_appl_data(TRCRV_s* record);
// Releases the strings and the result curves; the record is left zeroed
// (made fresh again by TRCRV_init_trcrv_appl_data).
BRENFOLD_API void TRCRV_free_trcrv_appl_data(TRCRV_s* record);
// Fills the record from the parameters (record->frec, when set, gives the
// version flags). keep_state: the strings keep their state and the region
// points are not read. from_output: the string to trim is the feature's
// trimmed output. Codes: 0; the profile code (strings freed).
BRENFOLD_API int TRCRV_read_parms(Vorn::TRCRV_parms* parms, bool keep_state, TRCRV_s* record, bool from_output);
// Writes the record into the parameters; the first failure returns its code
// and leaves what was written so far (callers hold an undo mark).
BRENFOLD_API int TRCRV_write_parms(TRCRV_s* record, Vorn::FEATURE_PARMS* parms);

// Resolves the unit projection vector of a trim along a vector (nothing for
// a length or the shortest-distance method): from the datum axis or
// direction object (none given: the view's third axis, kind 1), the vector,
// or the common normal of the planar strings (normals of either sense).
// Codes: 0; 671306, 671304, 671305 (no normal of the string, first bound,
// second bound; also an unusable direction); 671309, 671307, 671308 (not
// planar); 671310, 671311 (a bound's plane differs from the string's).
BRENFOLD_API int TRCRV_get_vectors(TRCRV_s* record);

// The entities of string `which` (TRCRV_STRING_*): for a string that comes
// from a section, the section's live inputs (references as the entities they
// stand for), no more than the string holds; otherwise the string's own. A
// new SM_alloc'd array at *entities (null: the count only). Codes: 0;
// 670704, 670702, 670703 (string to trim, first, second bound) when every
// input of the section is gone.
BRENFOLD_API int TRCRV_profile_ask_rm_entities(TRCRV_s* record, int which, bool flag, int* count, tag_t** entities);

// Writes the record into its existing feature (record->frec) under an undo
// mark: on any failure, answered or raised, the feature is left as it was.
// Codes: 0; 690000 (no trim curve parameters); those of TRCRV_write_parms.
BRENFOLD_API int TRCRV_update_frec(TRCRV_s* record);

// Writes the help points of the record (a stored point moved, or a new
// condemned one; a clear flag stores none) and, for a trim, the type with
// the bounds counted by the help points. Codes: 0; a point's code.
BRENFOLD_API int TRCRV_write_help_points(TRCRV_s* record, Vorn::TRCRV_parms* parms);

// Creates a feature from the record under an undo mark: the record is
// written into new parameters and applied; its inputs show dashed (edges
// aside) and, with input_action 1, blanked. record->frec is the new feature,
// or null after a failure, which leaves the part as it was. Codes: 0; those
// of writing and of the update.
BRENFOLD_API int TRCRV_create_frec(TRCRV_s* record);
// The update of a feature: its record read, the string to trim trimmed on
// copies of its curves, whose geometry then goes into the stored outputs
// (their tags are kept), and the bounding strings trimmed when asked.
// keep_state: the strings keep their state and the region points are not
// read. link_outputs: new outputs are linked to the feature and dropped ones
// unlinked. Runs under an undo mark; a failure leaves the part as it was
// (671349, a sketch trim that lost outputs, keeps the rest). Codes: 0 or the
// failure's.
BRENFOLD_API int TRCRV_apply_parms(Vorn::FEATURE_RECORD* record, Vorn::TRCRV_parms* parms, bool keep_state,
                                   bool link_outputs);
// Trims string `which` (0 the string to trim, 1 or 2 a bounding string at
// its bound point, 3 the first bounding string when both bounds are that
// string) given its curves: copies (a trim in place, input_action 3, works
// on plain curves themselves), ordered into a chain, then cut. *out_curves
// (SM_alloc'd, the caller's) holds the results in chain order, 0 where a
// curve went. Raises the trim's codes; 670156 when the string's entities
// and the curves do not pair up.
BRENFOLD_API void TRCRV_do_trim(TRCRV_s* record, int which, int count, tag_t* curves, int* out_count,
                                tag_t** out_curves);
// The feature's outputs in a sketch (output_string) and the entities of both
// bounding strings, edges as their edge references; SM_alloc'd arrays for
// the caller (null when empty). Codes: 0; 690000 without parameters.
BRENFOLD_API int TRCRV_ask_dependents(Vorn::FEATURE_RECORD* record, Vorn::TRCRV_parms* parms, int* n_out, tag_t** out,
                                      int* n_bound1, tag_t** bound1, int* n_bound2, tag_t** bound2);
// Trims the record's strings once, without a feature: the string to trim
// and, with bound_trim, the bounding strings. input_action: 0 the inputs stay
// (the trimmed curves are new), 1 they are blanked, 2 deleted (edges and
// sketch members stay), 3 trimmed in place (an input of a section takes its
// output's geometry). The trimmed curves of section inputs are appended to
// result_curves. Runs under an undo mark: a failure leaves the part as it
// was. Codes: 0; 671336, 671338 (a bounding string of another part); the
// trim's.
BRENFOLD_API int TRCRV_create_non_assoc_curves(TRCRV_s* record);
// Blanks the entities of string `which` that lie in the work part, are no
// occurrences and no edges.
BRENFOLD_API void TRCRV_blank(TRCRV_s* record, int which);

// --- Trims inside a sketch ---------------------------------------------------
// A trim in a sketch is a trim constraint of the sketch's constraint system
// (drafter/cs2_trim.h) owning a record-less trim parameter object: its
// output_string lists the sketch curves it trims (trimmed in place), its
// string to trim their untrimmed copies, asleep (the cache a new trim starts
// from), its bounding strings the bounds converted into the sketch. The
// services take the constraint's tag; for any other tag they find nothing
// (empty lists, 0, false) and change nothing. Creation runs under an undo
// mark: 671327 (several intersections) also tidies the part's systems and
// makes a new one at the WCS (its tag through new_cs_out); 1720120 without
// an active sketch.
BRENFOLD_API int TRCRV_create_sketch_parms(TRCRV_s* record, bool update_now);
BRENFOLD_API int TRCRV_update_sketch_parms(TRCRV_s* record);
BRENFOLD_API int TRCRV_update_trim_con(tag_t con);
BRENFOLD_API int TRCRV_update_trim_con_and_cache(tag_t con);
BRENFOLD_API void TRCRV_update_trim_cache(tag_t con);
BRENFOLD_API void TRCRV_restore_trimmed_curves(tag_t con);
BRENFOLD_API void TRCRV_remove_trim_from_curves(tag_t con);
BRENFOLD_API void TRCRV_delete_sketch_trim_parms(tag_t con);
BRENFOLD_API void TRCRV_delete_sketch_trim(tag_t con);
BRENFOLD_API void TRCRV_remove_trim_bounding_references(tag_t con);
BRENFOLD_API void TRCRV_process_trim_constraint(tag_t curve);
BRENFOLD_API int TRCRV_update_trim_parms(tag_t con, Vorn::OM::Set* deleted);
BRENFOLD_API tag_t TRCRV_ask_dummy_spline_of_trim(tag_t con);
BRENFOLD_API void TRCRV_ask_trim_curves_of_con(tag_t con, int* n, tag_t** curves);
BRENFOLD_API void TRCRV_ask_cached_curves(tag_t con, int* n, tag_t** curves);
BRENFOLD_API void TRCRV_ask_boundary_curves(tag_t con, int* count1, tag_t** bound1, int* count2, tag_t** bound2);
BRENFOLD_API void TRCRV_ask_boundary_with_so(tag_t con, int* count1, tag_t** bound1, int* count2, tag_t** bound2);
BRENFOLD_API tag_t TRCRV_ask_trim_con_of_curve(tag_t curve);
BRENFOLD_API logical TRCRV_is_trims_bounding_objects_so(tag_t curve);
BRENFOLD_API logical TRCRV_is_so_curve_in_trim_con(tag_t curve);
// Whether the first trimmed curve is a projected sketch curve.
BRENFOLD_API logical TRCRV_is_trim_extracted(Vorn::TRCRV_parms* parms);
// The trimmed sketch curves (output_string) and, position by position, the
// first n cached curves of the string-to-trim profile (0 without it); n is 0
// without that profile. SM_alloc'd arrays (either pointer may be null).
BRENFOLD_API void TRCRV_ask_trim_curves(Vorn::TRCRV_parms* parms, int* n, tag_t** trimmed, tag_t** cached);
// A new profile of the feature's trimmed curves.
BRENFOLD_API Vorn::CM_profile* TRCRV_create_trim_curve_profile(Vorn::TRCRV_parms* parms);
// Trims the one curve of the record's string through sketch_trim_fn: the
// bounds made into geometry (a point, a plane through a datum plane, a line
// along a datum axis, a bounding curve, several combined), the region point
// chosen, the new curves appended to result_curves. Under an undo mark.
// Codes: 0; 671317 (more than one curve), 671318, 671319 (several bounding
// curves while bounds are trimmed), 671304, 671305 (they cannot be
// combined), 670463 (no curve), 671439 (no bound); the operation's code.
BRENFOLD_API int TRCRV_create_sketch_curves(TRCRV_s* record);

// --- The rule language ---------------------------------------------------------
// The class "wb_curve_trim": its twelve attributes (the first bound, the
// second, the string to trim, the regions, the extension, the intersection
// method and vector, the help points, whether bounds are trimmed), appended
// to the arrays (SM_realloc'd) without the base class's.
BRENFOLD_API void TRCRV_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
// The feature the link's instance describes, made with TRCRV_create_frec
// under an undo mark "Create Trim" (a creation that meets several
// candidates runs once more with the first of each as help point); the base
// class's rule values are then copied. Failures are raised through the rule
// service: 671439 (no bound), 671440 (a bound in the string to trim), 671322
// (refused entries and names), the creation's code.
BRENFOLD_API Vorn::FEATURE_RECORD* TRCRV_parms_create_trcrv_feat_for_klink(Vorn::KLINK_trim_curve_feat* link);

// Registers the family's methods with the feature core.
BRENFOLD_API int TRCRV_init_method(void);

// Removes what the parameters hold: the outputs lose their links to the
// feature (and are logged for deletion with mode 1) and the output arrays
// are emptied; the three profiles go with their collectors; a point or plane
// bound the feature owns, the help points, directions, bound sections and
// region points are cleared and logged for deletion. Returns 0.
BRENFOLD_API int TRCRV_delete_parms(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_PARMS* parms, int mode);

}  // extern "C"

// --- Where a bound meets a string -----------------------------------------
struct MIN_info_s;
struct OZ_CURVE_struct_s;

extern "C" {

// Minimum distances between objects a and b (curves, points; b may be a
// plane or datum plane: every crossing of a curve), every local
// minimum sorted by distance, the first half of each record on a; the
// records and array are SM_alloc'd for the caller. Returns 0, or 1 (none)
// without a usable pair.
BRENFOLD_API int TRCRV_min_object_object(tag_t a, tag_t b, double tolerance, int* count, struct MIN_info_s*** results);

// The unit tangent of the curve at the parameter; when the curve's point
// there is not the given point, at the point's closest parameter. Zero when
// the curve has no tangent there.
BRENFOLD_API void TRCRV_unit_tangent_at_point(const OZ_CURVE_struct_s* curve, const double point[3], double parm,
                                              double tangent[3]);

// Sorts the results by distance and drops repeats: a later result whose
// point on the string lies within tols[0] of an earlier one, within 10 x
// tols[0] along the reference direction (may be null), or, given both
// curves, a cluster within 10 x tols[0] where the string and the bound are
// tangent (tols[1] degrees). Dropped records are freed; *count shrinks.
BRENFOLD_API void TRCRV_reduce_intersections(const double* direction, int* count, struct MIN_info_s** results,
                                             const double tols[2], tag_t search_curve, tag_t bound_curve);

// The index of the point nearest the help point (the first on equal
// distance); along a vector (record's intersection method 1) the one
// nearest the line through the help point along record->direction, then
// the nearer along it. -1 without points.
BRENFOLD_API int TRCRV_choose_by_help_point(const TRCRV_s* record, int count, const double (*points)[3],
                                            const double help[3]);

// Whether the curves already lie in the plane through the reference point
// perpendicular to the vector.
BRENFOLD_API logical TRCRV_is_in_vector_plane(int count, const tag_t* curves, double distance_tol,
                                              const double reference[3], const double vector[3]);

// The string's point nearest to the point: the curve index, the point and
// its normalized parameter. False (index -1) without a curve.
BRENFOLD_API logical TRCRV_closest_point_on_string(int count, const tag_t* curves, const double point[3], int* index,
                                                   double closest[3], double* parm);

// The point of the curve that the line through the point along the vector
// meets (the nearest approach of the two): the curve's point when it is the
// given one or lies more nearly along the vector from it than the line's,
// else the line's. False when there is none.
BRENFOLD_API logical TRCRV_map_point_along_vector(const double point[3], const double vector[3], tag_t curve,
                                                  double out[3]);

// Whether the point lies on the string as it is (not beyond an end curve's
// end); when it does, *trim_point takes its place there (distance kept).
BRENFOLD_API logical TRCRV_mult_int_on_string(int count, const tag_t* curves, const double point[3],
                                              TRCRV_trim_pt_t* trim_point);

// Where the bound meets the string by shortest distance: bound_kind 1 the
// coordinates bound_point, 2 a single object (a point entity counts as a
// point), 3 a curve. side 1 searches at the string's start, 2 at its end:
// that end curve may be extended by the method towards the bound. The trim
// point gets the curve index (-1 none), normalized parameter, point and
// distance; a help point (may be null) picks among several. When the point
// lies beyond the end, the end curve keeps the extension and
// *extended_index is its index (else -1). Several equally near results
// without a help point fill the registry's list bound_index (string_index
// when 0) while the registry exists. string_index (0 string, 1 and 2
// bounding strings) chooses the code raised when the circular method cannot
// extend (671324, 671325, 671326).
BRENFOLD_API void TRCRV_find_trim_point(int bound_kind, tag_t bound_object, const double bound_point[3],
                                        int bound_index, int string_index, int count, tag_t* curves, const int* reversed,
                                        int extension, int side, int both_bounds, const double* help_point,
                                        double distance_tol, double angle_tol, TRCRV_trim_pt_t* trim_point,
                                        int* extended_index);

// --- Trimming to bounds ----------------------------------------------------

// The registry of ambiguous intersections: list 1 for the first bound, 2
// (any other value) for the second. Open it with TRCRV_init_mult_int
// (670156 "TRCRV_mult_ptr not NULL" when open already), close it with
// TRCRV_free_mult_int(0); 1 or 2 empties that list. Without a registry the
// lists are empty and adding does nothing. TRCRV_get_mult_int gives the
// count and, with points, an SM_alloc'd copy (3 doubles a point).
BRENFOLD_API int TRCRV_init_mult_int(void);
BRENFOLD_API void TRCRV_free_mult_int(int which);
BRENFOLD_API void TRCRV_add_mult_int(int which, const double point[3]);
BRENFOLD_API void TRCRV_get_mult_int(int which, int* count, double** points);
BRENFOLD_API logical TRCRV_process_mult_int(void);

// The state of a search retried at the string's other end.
typedef struct TRCRV_retry_s {
  int retrying;
  TRCRV_trim_pt_t saved;
  int saved_extended;
  tag_t saved_copy;
} TRCRV_retry_s;

// Called after each search: a first search that missed (distance above
// 0.01 x distance_tol) is remembered, its extended curve restored from the
// backups and the side switched (false: search again); a second one that
// comes no closer by more than 1e-10 gives way to the first result. True
// when the search is finished.
BRENFOLD_API logical TRCRV_retry_other_end(tag_t* curves, const tag_t* backups, TRCRV_trim_pt_t* point,
                                           int* extended, TRCRV_retry_s* state, int* side, double distance_tol);

// Whether one of two candidates lies at the string's start (within 1e-4 of
// the chain-side start of the first or last curve; either end of a single
// curve): the other candidate, located on the string, is then the trim
// point.
BRENFOLD_API logical TRCRV_resolve_start_candidate(int count, const tag_t* curves, const int* reversed,
                                                   const double points[2][3], TRCRV_trim_pt_t* trim_point);
// Whether the point lies on a curve of the record's string to trim.
BRENFOLD_API logical TRCRV_is_point_on_string(const TRCRV_s* record, const double point[3]);

// Trims the string (SM_alloc'd arrays, which a cut may grow) to the
// record's bounds: each bound (a point by coordinates, an object, a curve,
// the bounding string) is searched at its side, retried at the other end
// when it misses; the kept side follows an extension, the region point or
// trim_region; afterwards the help points hold the trimmed ends at the trim
// locations. trim_region 2 leaves the string. Raises 671327 "Multiple
// minimum distances found." when the registry is open and several
// candidates have no region point to choose among them (the registry stays).
BRENFOLD_API void TRCRV_trim_by_bounds(TRCRV_s* record, int* count, tag_t** curves, int** reversed);

// Trims the record's string: to the arc length of arc_length_text when
// length_mode is not 0 (TRCRV_trim_by_arc_length), else to its bounds.
BRENFOLD_API void TRCRV_trim(TRCRV_s* record, int* count, tag_t** curves, int** reversed);

// Trims bounding string `bound` (1 or 2) at bound1_point or bound2_point,
// keeping the part its direction runs into.
BRENFOLD_API void TRCRV_trim_bound(TRCRV_s* record, int bound, int* count, tag_t** curves, int** reversed);

}  // extern "C"
