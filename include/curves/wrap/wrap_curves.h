#pragma once
// Wrapping of planar curves onto a cylinder or cone and unwrapping of curves
// that lie on one, through the plane that touches the surface along a line.
// A cylinder is rolled by theta = y / R, a cone by theta = phi / sin(alpha),
// so that lengths along the surface equal lengths in the plane. Lengths are
// part units, angles radians unless said otherwise.

#include "brenfold_export.h"
#include "foundry/types.h"

struct OZ_CURVE_struct_s;
struct BCURVE_DATA;
namespace Vorn {
class FEATURE_RECORD;
class FACE_REFERENCE;
class WRAP_UNWRAP_feature_parms;
namespace ModlFeatureJA {
class WrapBuilder;
}
}

extern "C" {

// Codes of the wrap family.
enum WRAP_error_code {
  WRAP_ERR_not_one_surface = 1395039,      // wrap faces not on one cone or cylinder
  WRAP_ERR_plane_not_tangent = 1395040,    // plane does not touch the surface along a line
  WRAP_ERR_winds_more_than_once = 1395041, // curve winds round the axis more than once
  WRAP_ERR_newer_wrap_face = 1395042,      // a wrap face made after the feature
  WRAP_ERR_tangent_missing = 1395043,      // no tangent face or datum plane
  WRAP_ERR_newer_tangent = 1395044,        // the tangent face or datum plane made after the feature
  WRAP_ERR_newer_curve = 1395045,          // an input curve made after the feature
  WRAP_ERR_wrap_face_missing = 1395046,
  WRAP_ERR_not_cone_or_cylinder = 1395047, // also: a wrap face that is not a solid face
  WRAP_ERR_missing_edge_reference = 1395048,
  WRAP_ERR_check_failed = 1395049,
  WRAP_ERR_no_wrap_faces = 1395050,
  WRAP_ERR_no_input_curves = 1395051,
  WRAP_ERR_bad_type = 1395052,
  WRAP_ERR_distance_tolerance = 1395053,
  WRAP_ERR_angle_tolerance = 1395054,
  WRAP_ERR_no_profile = 1395055,           // an input that gives no profile
  WRAP_ERR_crosses_axis = 1395056,
  WRAP_ERR_no_output = 1395057,            // no output curves on a create or wrap
  WRAP_ERR_cut_line_text_too_long = 1395058, // cut line angle text not ended within its field
  WRAP_ERR_copy_failed = 671254,            // the parameters could not be copied
};

// Length of the cut line angle text field, its terminator included.
enum { WRAP_CUT_LINE_TEXT_SIZE = 1025 };

// What outside callers create, read and edit a wrap or unwrap feature with.
// The arrays are the caller's.
typedef struct WRAP_data_s {
  int wrap_face_count;
  tag_t* wrap_faces;
  tag_t tangent;  // planar solid face or datum plane
  int curve_count;
  tag_t* curves;
  int type;  // 0 wrap, 1 unwrap
  char cut_line_angle[WRAP_CUT_LINE_TEXT_SIZE];
  double distance_tolerance;
  double angle_tolerance;  // degrees
  unsigned char algorithm_version;
  Vorn::FEATURE_RECORD* feature;  // made or read
  int edge_reference_count;
  tag_t* curve_snapshots;
  tag_t* edge_entities;
} WRAP_data_t;

// Creates a wrap (type 0) or unwrap (type 1) feature from the record under
// the undo mark "Create wrapping curve feature": the inputs are stored (a
// solid face among the curves stands for its edges), the record applied and
// the update run. 0 with data->feature set, or (nothing left behind, feature
// null) the validation's code, WRAP_ERR_no_output when the apply gave no
// curve, the code of the cut line expression, of the apply or of a kernel
// failure.
BRENFOLD_API int WRAP_create_frec(WRAP_data_t* data);

// Stores the record's inputs in its feature (data->feature) in place of the
// old ones and queues the feature for update, under an undo mark that is
// rolled back on failure. 0, the validation's code, WRAP_ERR_check_failed
// for a record that is no wrap, or the cut line expression's code.
BRENFOLD_API int WRAP_update_frec(WRAP_data_t* data);

// Fills the record from its feature (data->feature): cut line text,
// tolerances, version, type, the input curves (an edge reference input gives
// its edge, with its curve snapshot and edge in the two edge arrays, null
// when none), the wrap faces and the tangent. The arrays are new (SM_free).
// 0, WRAP_ERR_check_failed (no wrap), WRAP_ERR_missing_edge_reference,
// WRAP_ERR_wrap_face_missing, WRAP_ERR_tangent_missing,
// WRAP_ERR_cut_line_text_too_long; other raised errors go on to the caller.
// Nothing is written on failure.
BRENFOLD_API int WRAP_read_frec(WRAP_data_t* data);

// The parents of an output curve: the face it lies on, the tangent (face or
// datum plane), the input curve (an edge reference's edge) and the feature.
// 1 when the curve is 0, has no feature or is no output of it; 0 otherwise,
// or WRAP_ERR_tangent_missing / WRAP_ERR_wrap_face_missing when a reference
// has no target body.
BRENFOLD_API int WRAP_ask_wrap_curve_parents(tag_t curve, tag_t* face, tag_t* tangent, tag_t* input_curve,
                                             Vorn::FEATURE_RECORD** feature);

// When an input profile's first curve is existing_curve, a one-curve profile
// of new_curve is appended to the inputs (*changed set). Raises
// WRAP_ERR_no_profile when none can be made. Returns 0.
BRENFOLD_API int WRAP_connect_curves(Vorn::FEATURE_RECORD* record, tag_t new_curve, tag_t existing_curve,
                                     bool* changed);
// The first input profile whose first curve is the curve is detached and
// deleted (*changed set). Returns 0.
BRENFOLD_API int WRAP_disconnect_curves(Vorn::FEATURE_RECORD* record, tag_t curve, bool* changed);

// True when the record's parameters are a wrap or an unwrap (or derived
// from one).
BRENFOLD_API bool WRAP_frec_is_a_wrap(Vorn::FEATURE_RECORD* record);

// A copy of the record's output curves in output order, in a new array the
// caller frees (SM_free); none for a record that is not a wrap. Returns 0.
BRENFOLD_API int WRAP_ask_output_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);

// Drops the parameters' hold on the outputs: every output curve loses its
// links to features and stays in the part as a plain curve; the output lists
// are emptied. Returns 0.
BRENFOLD_API int WRAP_remove_parms(Vorn::FEATURE_RECORD* record);

// Registers the family's methods with the feature core: names ("WRAP",
// "UNWRAP"), the cut line expression ("Cut Line Angle"), the output curves
// as children, the check (the three output lists of one length, each
// output's face and curve among the inputs; WRAP_ERR_check_failed), never
// deleted with a parent, and the family's feature attributes.
BRENFOLD_API void WRAP_init_method(void);

// Checks a record before a create or an edit. 0 or, in this order:
// WRAP_ERR_no_wrap_faces, WRAP_ERR_not_cone_or_cylinder (a wrap face that is
// not a solid face), WRAP_ERR_tangent_missing (tangent neither a datum plane
// nor a solid face), WRAP_ERR_no_input_curves, WRAP_ERR_bad_type,
// WRAP_ERR_cut_line_text_too_long, the code of the cut line angle text
// evaluated in the work part, WRAP_ERR_angle_tolerance (angle tolerance
// not positive), WRAP_ERR_distance_tolerance.
BRENFOLD_API int WRAP_validate_input(const WRAP_data_t* data);

// Surface classes of a wrap face.
enum { WRAP_CYLINDER = 4002, WRAP_CONE = 4003 };

// The surface data of one wrap face, part units: class, a point on the axis,
// the axis direction, the radius at that point and the half angle (cone).
// missing non-zero: the face could not be evaluated and is skipped.
typedef struct WRAP_surface_s {
  int surface_class;
  double axis_point[3];
  double axis_direction[3];
  double radius;
  double half_angle;
  int missing;
  int face;  // the kernel face, 0 when the surface was given directly
} WRAP_surface_t;

// A frame: origin and three unit axes X, Y, Z as rows of a 3x3 matrix.
typedef struct WRAP_frame_s {
  double origin[3];
  double axes[9];
} WRAP_frame_t;

// The working record of a wrap or unwrap, zero-initialised by its user.
typedef struct WRAP_work_data_s {
  int face_count;
  const WRAP_surface_t* faces;
  double plane_point[3];
  double plane_normal[3];
  double cut_line_angle;
  double distance_tolerance;
  double angle_tolerance;  // degrees
  int algorithm_version;
  WRAP_frame_t plane_frame;
  WRAP_frame_t surface_frame;
  int surface_class;  // 0 until the frames are set
  double axis_point[3];
  double axis_direction[3];
  double radius;
  double half_angle;
  double development_factor;  // sin(half angle); 0 for a cylinder
  const OZ_CURVE_struct_s* current_curve;
  double window_start;
  double window_end;
  double reference_angle;
  int full_turn;
  int sense;
  // The inputs and outputs of a computation. With face_refs set the frames
  // read the surfaces of those faces (a null entry is skipped) into
  // owned_faces, which faces then points at.
  Vorn::FACE_REFERENCE** face_refs;
  WRAP_surface_t* owned_faces;
  int curve_count;
  OZ_CURVE_struct_s** curves;  // a null entry is skipped
  int output_count;
  int output_room;
  tag_t* output_curves;
  int* output_face_indices;
  int* output_curve_indices;
} WRAP_work_data_t;

// Frees what a working record holds: face_refs, owned_faces, the curve
// records and their array, and the output arrays (not the output curves).
BRENFOLD_API void WRAP_free_work_data(WRAP_work_data_t* work);

// Sets both frames from the faces and the tangent plane (the plane normal is
// unitized first). The first usable face gives the surface; every other one
// must lie on the same surface. Codes: 0, WRAP_ERR_not_cone_or_cylinder
// (also for a radius not positive or a cone half angle outside (0, pi/2)),
// WRAP_ERR_not_one_surface, WRAP_ERR_wrap_face_missing (no usable face),
// WRAP_ERR_plane_not_tangent.
BRENFOLD_API int WRAP__set_frames(WRAP_work_data_t* work);

// Angular analysis of the current curve over [t0, t1] of its own parameters
// in the frame, sampled at 30 even parameters (uniform non-zero) or by the
// evaluator's chord, angle and arc-length sampling (the even ones when that
// fails): sets the reference angle (placed in the window [w0, w1]), the
// full-turn flag and the sense. The parameters where a curve that winds
// round more than once must be cut go to splits (room for max_splits;
// *split_count how many were found). Returns 0,
// WRAP_ERR_winds_more_than_once when the span exceeds a full turn, or 1
// when the curve cannot be evaluated. The maps below need the frames set.
BRENFOLD_API int WRAP__angle_range(WRAP_work_data_t* work, const WRAP_frame_t* frame, double t0, double t1,
                                   double w0, double w1, int uniform, int max_splits, double* splits,
                                   int* split_count);

// The window of cut-line angles: [k - 2 pi, k] for an unwrap and a wrap of
// version 1 on; [(k - 2 pi) sin a, k sin a] for a wrap of version 0.
BRENFOLD_API void WRAP_cut_line_window(const WRAP_work_data_t* work, int unwrap, double window[2]);

// The current curve at t wrapped onto the surface: point and, when tangent
// is not null, the unit tangent. Curve parameters window_start and
// window_end bound the curve's half for points on the apex. Returns 0, or 1
// when the curve cannot be evaluated.
BRENFOLD_API int WRAP_map_wrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]);

// The current curve at t developed into the plane: point and optional unit
// tangent. Parameters outside the window are wrapped periodically. Returns
// 0, 1 when the curve cannot be evaluated, or WRAP_ERR_crosses_axis for a
// point on the axis that is not an end of the curve.
BRENFOLD_API int WRAP_map_unwrap(const WRAP_work_data_t* work, double t, double point[3], double tangent[3]);

// Cut-line alignment of a closed curve before it is developed: for a
// periodic full-turn curve whose reference angle is not opposite the cut
// line, moves the window to start or end where the curve crosses the cut
// line. The reference angle becomes cut line angle - pi. Returns 0 or 1
// (evaluation failed).
BRENFOLD_API int WRAP_align_cut_line(WRAP_work_data_t* work, double t0, double t1, int periodic);

// A B-curve within half the distance tolerance of the current curve wrapped
// (unwrap 0) or developed (unwrap 1) over [t0, t1]; freed by the caller
// (ev0952). Null with *status non-zero (the map's code, or 1 when no fit
// was found).
BRENFOLD_API BCURVE_DATA* WRAP_fit_mapped(const WRAP_work_data_t* work, int unwrap, double t0, double t1,
                                          int* status);

// The current curve over [t0, t1] developed into the plane as one B-curve
// (freed by the caller, ev0952): a curve that winds round more than once is
// cut where its span passes a full turn, each piece developed and moved onto
// the end of the one before, and the pieces joined; a closed curve (periodic
// non-zero) is opened at the cut line first. Null with *status non-zero on
// failure.
BRENFOLD_API BCURVE_DATA* WRAP_unwrap_curve(WRAP_work_data_t* work, double t0, double t1, int periodic, int* status);

// The parameters into the working record: tolerances, version, the wrap
// faces (stored, else the face collector's), the tangent plane, one curve
// per input profile (else the curve section's curves) and the cut line
// angle; *code 0. Raises WRAP_ERR_newer_wrap_face, WRAP_ERR_tangent_missing,
// WRAP_ERR_newer_tangent, WRAP_ERR_newer_curve and the profile's code.
// Returns 0. The record is freed with WRAP_free_work_data.
BRENFOLD_API int WRAP__read_params(Vorn::FEATURE_RECORD* record, Vorn::WRAP_UNWRAP_feature_parms* parms,
                                   WRAP_work_data_t* work, int* code);

// Wraps each input curve onto the surface and imprints it on each wrap
// face; each piece is an output (face index, curve index). Raises the codes
// of the frames and the maps. parms may be null.
BRENFOLD_API void WRAP__wrap_curves(Vorn::WRAP_UNWRAP_feature_parms* parms, WRAP_work_data_t* work);
// Develops each input curve into the plane: one output a curve (face index
// 0). Raises the codes of the frames and the maps. parms may be null.
BRENFOLD_API void WRAP__unwrap_curves(Vorn::WRAP_UNWRAP_feature_parms* parms, WRAP_work_data_t* work);

// Matches the computed outputs with the stored ones under the undo mark
// "Update wrapping curve feature": an old curve of the same face and input
// (else the next unmatched old one) takes the new geometry and keeps its
// tag; new ones are linked to the feature, old ones left over go. 0 or the
// code of a failure (rolled back).
BRENFOLD_API int WRAP__update_params(Vorn::FEATURE_RECORD* record, WRAP_work_data_t* work);

// The apply callbacks of the two kinds. A suppressed record only drops the
// outputs whose curve left the curve section. 0, or a code of the family
// (reported); other raised errors go on. A wrap without output answers
// WRAP_ERR_no_output and keeps its outputs.
BRENFOLD_API int WRAP__apply(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int UNWRAP__apply(Vorn::FEATURE_RECORD* record);

// The builder's curves without a feature: wrapped or developed from its
// sections, faces, plane and cut line angle, handed to the caller (*curves
// a new array, SM_free). False, nothing made, when an input is missing or no
// curve results.
BRENFOLD_API bool WRAP_BuildCurves(Vorn::ModlFeatureJA::WrapBuilder* builder, int* count, tag_t** curves);

// Moves the points of a developed piece onto the end of the previous one:
// translated so the first point lies on prev_end, then turned about the
// joint (about the plane normal, in the sense that brings its start
// direction onto prev_direction) when they differ by more than 0.1 x the
// angle tolerance.
// start_tangent is the piece's own unit start tangent.
BRENFOLD_API void WRAP_place_piece(const WRAP_work_data_t* work, const double prev_end[3],
                                   const double prev_direction[3], const double start_tangent[3], int count,
                                   double* points);

}  // extern "C"
