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
}

extern "C" {

// Codes of the wrap family.
enum WRAP_error_code {
  WRAP_ERR_not_one_surface = 1395039,      // wrap faces not on one cone or cylinder
  WRAP_ERR_plane_not_tangent = 1395040,    // plane does not touch the surface along a line
  WRAP_ERR_winds_more_than_once = 1395041, // curve winds round the axis more than once
  WRAP_ERR_tangent_missing = 1395043,      // no tangent face or datum plane
  WRAP_ERR_wrap_face_missing = 1395046,
  WRAP_ERR_not_cone_or_cylinder = 1395047, // also: a wrap face that is not a solid face
  WRAP_ERR_check_failed = 1395049,
  WRAP_ERR_no_wrap_faces = 1395050,
  WRAP_ERR_no_input_curves = 1395051,
  WRAP_ERR_bad_type = 1395052,
  WRAP_ERR_distance_tolerance = 1395053,
  WRAP_ERR_angle_tolerance = 1395054,
  WRAP_ERR_crosses_axis = 1395056,
  WRAP_ERR_cut_line_text_too_long = 1395058, // cut line angle text not ended within its field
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
} WRAP_work_data_t;

// Sets both frames from the faces and the tangent plane (the plane normal is
// unitized first). The first usable face gives the surface; every other one
// must lie on the same surface. Codes: 0, WRAP_ERR_not_cone_or_cylinder
// (also for a radius not positive or a cone half angle outside (0, pi/2)),
// WRAP_ERR_not_one_surface, WRAP_ERR_wrap_face_missing (no usable face),
// WRAP_ERR_plane_not_tangent.
BRENFOLD_API int WRAP__set_frames(WRAP_work_data_t* work);

// Angular analysis of the current curve over [t0, t1] of its own parameters
// (30 uniform samples) in the frame: sets the reference angle (placed in the
// window [w0, w1]), the full-turn flag and the sense. The parameters where a
// curve that winds round more than once must be cut go to splits (room for
// max_splits; *split_count how many were found). Returns 0,
// WRAP_ERR_winds_more_than_once when the span exceeds a full turn, or 1
// when the curve cannot be evaluated. The maps below need the frames set.
BRENFOLD_API int WRAP__angle_range(WRAP_work_data_t* work, const WRAP_frame_t* frame, double t0, double t1,
                                   double w0, double w1, int max_splits, double* splits, int* split_count);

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
