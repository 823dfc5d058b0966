#pragma once
// Small curve services of the projected-curve post-processing: curve ends,
// closest ends, entry and exit ends against a reference curve, closure and
// overlap tests, loops of wire-frame curves, joining, chords, splitting,
// boxes, the working extent and the side test. Curves are curve entities of
// the work part; lengths are part units. A zero curve tag answers 0 with no
// output unless said otherwise.

#include "curves/projected/cproj.h"
#include "curves/projected/cproj_postprocess.h"

namespace Vorn {
class SC_loop;
}

// Codes of these services.
enum CPROJ_curve_tools_error_e {
  CPROJ_ERR_curve_not_loaded = 690034,      // the curve has no evaluator record
  CPROJ_ERR_reference_not_loaded = 671636,  // the reference curve has no evaluator record
  CPROJ_ERR_copy_failed = 671254,           // no copy of the curve in the work part
  CPROJ_ERR_zero_vector = 670333,           // a direction of zero length
  CPROJ_ERR_line_misses_input = 670403,     // the input curve is beside the line through the midpoint
};

// The points, parameters (may be null) and unit first derivatives at both
// ends of the curve.
BRENFOLD_API int CPROJ_evaluate_curve_ends(tag_t curve, Vorn::Math::Point3* start, Vorn::Math::Point3* end,
                                           double* start_parameter, double* end_parameter,
                                           Vorn::Math::Vector3* start_tangent, Vorn::Math::Vector3* end_tangent);
// Of the four end pairs (start-start, start-end, end-start, end-end, in this
// order), the first nearest one: the point, parameter and tangent on each
// curve and their distance.
BRENFOLD_API int CPROJ_find_closest_curve_ends(tag_t a, tag_t b, Vorn::Math::Point3* point_a,
                                               Vorn::Math::Point3* point_b, double* parameter_a, double* parameter_b,
                                               double* distance, Vorn::Math::Vector3* tangent_a,
                                               Vorn::Math::Vector3* tangent_b);
// The end of the output curve where it leaves (exit: the end further along
// the reference) or reaches (entry: the end earlier along it) the reference
// curve; its parameter, point and unit tangent.
BRENFOLD_API int CPROJ_ask_exit_end_on_input(tag_t output, tag_t reference, double* parameter,
                                             Vorn::Math::Point3* point, Vorn::Math::Vector3* tangent);
BRENFOLD_API int CPROJ_ask_entry_end_on_input(tag_t output, tag_t reference, double* parameter,
                                              Vorn::Math::Point3* point, Vorn::Math::Vector3* tangent);
// Ends within the modelling distance tolerance of each other.
BRENFOLD_API bool CPROJ_is_curve_closed(tag_t curve);
// The point closer to the curve than the distance tolerance.
BRENFOLD_API bool CPROJ_is_point_on_curve(const Vorn::Math::Point3& point, tag_t curve);
// Both ends of one curve lie on the other.
BRENFOLD_API bool CPROJ_curves_overlap(tag_t c, tag_t d);
// Whether the projection of a closed joined input curve should close again:
// false for an open curve, true unless the curve's plane is seen edge-on
// along the direction (type 3) or is perpendicular to the one planar target
// (type 1).
BRENFOLD_API bool CPROJ_input_needs_closure_check(tag_t joined, const CPROJ_tag_set& targets,
                                                  const double direction[3], int projection_type);
// The curves sorted into loops at the loop tolerance of the work part's
// units (0.01 mm, 3.937e-4 in); *loops (SM_ pool array, may be null) holds
// loop objects the caller deletes (OM_delete_object). The sorting's code.
BRENFOLD_API int CPROJ_sort_wireframe_loops(int count, const tag_t* curves, int* loop_count, Vorn::SC_loop*** loops);
// The number of those loops; 0 for no curves or a failed sorting.
BRENFOLD_API int CPROJ_ask_loops_count(int count, const tag_t* curves);
// One new awake curve of the work part joining the curves (a copy of a
// single curve); the join's code, *joined 0 on failure.
BRENFOLD_API int CPROJ_join_curves(int count, const tag_t* curves, tag_t* joined);
// Index of the first group holding the curve, -1 none.
BRENFOLD_API int CPROJ_find_group_of_curve(tag_t curve, int group_count, const int* group_sizes,
                                           const tag_t* const* groups);

// --- chords, splits, boxes, extent, side -----------------------------------

// Distance between the curve's points at parameters a and b (1e19 when not
// computed).
BRENFOLD_API int CPROJ_ask_chord_length(tag_t curve, double a, double b, double* chord);
// New awake pieces of the curve split at the points on it, in increasing
// parameter (none when no point falls inside); *pieces (SM_ pool array,
// may be null) and *piece_count. The curve is kept.
BRENFOLD_API int CPROJ_split_curve_at_points(tag_t curve, int point_count, const Vorn::Math::Point3* points,
                                             int* piece_count, tag_t** pieces);
// Frame: origin, then the x, y and z axes (twelve doubles).
struct CPROJ_frame_s {
  Vorn::Math::Point3 origin;
  Vorn::Math::Vector3 axis[3];
};
// The curve's box along the frame axes: its minimum corner in part
// coordinates, the rotation from frame to part axes (rows), and its extents
// along the frame axes.
BRENFOLD_API int CPROJ_ask_curve_box_in_frame(tag_t curve, const CPROJ_frame_s& frame, Vorn::Math::Point3* minimum,
                                              double rotation[9], Vorn::Math::Vector3* diagonal);
// The box in the part's axes.
BRENFOLD_API int CPROJ_ask_curve_box(tag_t curve, Vorn::Math::Point3* minimum, Vorn::Math::Point3* maximum);
// Both corners of the box along the frame, in frame coordinates.
BRENFOLD_API int CPROJ_ask_curve_box_in_view(tag_t curve, const CPROJ_frame_s& frame, Vorn::Math::Point3* minimum,
                                             Vorn::Math::Point3* maximum);
// The axis-aligned box of all the curves' boxes; the first failing code.
BRENFOLD_API int CPROJ_ask_tags_bounding_box(int count, const tag_t* curves, Vorn::Math::Point3* minimum,
                                             Vorn::Math::Point3* maximum);
// 1.5 times the diagonal of the curves' common box; 0 for none or a failure.
BRENFOLD_API double CPROJ_ask_working_extent(int count, const tag_t* curves);
// Side of the projected curve against its input curve along the vector:
// the signed distance from its midpoint to where the line through it along
// the vector meets the input curve (negative ahead), and the angle in
// degrees from the vector to that point. Outputs written on success only.
BRENFOLD_API int CPROJ_ask_side_along_vector(tag_t projected, tag_t input, const Vorn::Math::Vector3& vector,
                                             double tolerance, double* signed_distance, double* angle);
// The side-test tolerance of the settings: the distance tolerance times its
// factor when the factor is 1 or more, else the modelling tolerance.
BRENFOLD_API double CPROJ_ask_side_tolerance(const CPROJ_data_s* data);
