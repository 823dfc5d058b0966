#pragma once
// Nearest selections of a vector projection with the nearest option: the
// candidate record and its initialiser.

#include "curves/projected/cproj.h"

// One candidate piece (or point) of a nearest selection: its tags, its box
// in the view frame (the third axis along the projection vector) and its
// selection key.
struct CPROJ_nearest_candidate_s {
  CPROJ_project_curve_s curve;
  Vorn::Math::Point3 box_min;
  Vorn::Math::Point3 box_max;
  double distance;  // -1 unset
};

// Tags 0, box corners at the origin, distance -1; a null record is ignored.
BRENFOLD_API void CPROJ_initialize_nearest_candidate(CPROJ_nearest_candidate_s* record);

#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_gaps.h"

// The rotation (MTX4_s convention) that turns the vector onto +Z; 0 or
// 670333 for a zero vector.
BRENFOLD_API int CPROJ_ask_view_rotation(const double vector[3], double rotation[16]);
// The view frame of a rotation: origin at the part origin, the third axis
// the direction the rotation turns onto +Z.
BRENFOLD_API CPROJ_frame_s CPROJ_view_frame_of_rotation(const double rotation[16]);
// The two candidates' footprints (first two view coordinates of both box
// corners) agree within the tolerance.
BRENFOLD_API bool CPROJ_footprints_match(const CPROJ_nearest_candidate_s& a, const CPROJ_nearest_candidate_s& b,
                                         double tolerance);
// Moves the first candidate and every later one of the same input curve whose
// footprint matches the first's (3 times the modelling tolerance) into the
// group (cleared first); the rest stay in order.
BRENFOLD_API void CPROJ_extract_overlap_group(std::vector<CPROJ_nearest_candidate_s>& candidates,
                                              std::vector<CPROJ_nearest_candidate_s>& group);
// The candidates split into such groups, in order.
BRENFOLD_API int CPROJ_group_overlapping_pieces(const std::vector<CPROJ_nearest_candidate_s>& candidates,
                                                std::vector<std::vector<CPROJ_nearest_candidate_s>>& groups);
// The candidate of the smallest distance (the earlier on ties); the others
// go to the losers (cleared first). *chosen untouched for an empty group.
BRENFOLD_API int CPROJ_choose_nearest_candidate(const std::vector<CPROJ_nearest_candidate_s>& group,
                                                CPROJ_nearest_candidate_s* chosen,
                                                std::vector<CPROJ_nearest_candidate_s>& losers);
// The curves' chains (loops at the part's loop tolerance), each its non-null
// curves; the sorting's code (chains for 0 and 670002).
BRENFOLD_API int CPROJ_group_curves_into_chains(int count, const tag_t* curves, int* chain_count,
                                                std::vector<CPROJ_curve_group_s>& chains);
// The kept pieces by target and input curve, each run's chains joined into
// one curve where the join succeeds; the status of the last run.
BRENFOLD_API int CPROJ_join_nearest_pieces(const std::vector<CPROJ_project_curve_s>& pieces,
                                           std::vector<CPROJ_project_curve_s>& joined);

// --- splitting for the nearest selection -------------------------------------

// Cuts each output curve where its input curve crosses the target face; in
// a one-direction projection the pieces behind their input curve are
// logged for deletion and left out. Appends to the output.
BRENFOLD_API int CPROJ_split_at_target_crossings(const std::vector<CPROJ_project_curve_s>& curves,
                                                 const CPROJ_data_s* data, std::vector<CPROJ_project_curve_s>& out);
// Cuts each output curve where it meets a line along the projection vector
// (half length extent) through an end of any output curve, or crosses
// another target; the pieces in the output (cleared first).
BRENFOLD_API int CPROJ_split_at_projection_lines(const std::vector<CPROJ_project_curve_s>& curves,
                                                 const CPROJ_data_s* data, double extent,
                                                 std::vector<CPROJ_project_curve_s>& out);
// The points where the curve crosses the face (a face reference, face entity
// or kernel face), appended; 690034 for no kernel face or curve.
BRENFOLD_API int CPROJ_intersect_face_and_curve(tag_t face, tag_t curve, std::vector<Vorn::Math::Point3>& points);
// The face's isocline curves along the vector (new curve entities the
// caller logs for deletion; the list cleared first); 0 or the isocline
// service's code.
BRENFOLD_API int CPROJ_create_face_isoclines(tag_t face, const double vector[3], std::vector<tag_t>& curves);
// The points of the curve within the modelling tolerance of each of the
// curves (cleared first); the last measurement's status.
BRENFOLD_API int CPROJ_find_touch_points(const std::vector<tag_t>& curves, tag_t curve,
                                         std::vector<Vorn::Math::Point3>& points);
// The ends of the curves, appended, ends within the distance tolerance of a
// stored point dropped (the first curve gives both ends); 690034.
BRENFOLD_API int CPROJ_collect_end_points(const std::vector<tag_t>& curves, std::vector<Vorn::Math::Point3>& points);
// Lines of the work part along the vector through the points, half length
// on either side, appended; 670333 for a zero vector.
BRENFOLD_API int CPROJ_create_projection_lines(const std::vector<Vorn::Math::Point3>& points, const double vector[3],
                                               double half_length, std::vector<tag_t>& lines);
// The points of the curve within the modelling tolerance of the lines (up
// to the first null tag), appended; the last measurement's status.
BRENFOLD_API int CPROJ_find_line_hits(tag_t curve, const std::vector<tag_t>& lines,
                                      std::vector<Vorn::Math::Point3>& points);
