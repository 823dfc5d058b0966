#pragma once
// Post-processing of the projected curves of one update: duplicates, wrong
// side, traces, nearest curves and points, gaps and their bridges, and the
// bounding-box prefilter of the targets. Lists are filtered or filled in
// place; results are 0 or a failure code.

#include <set>
#include <vector>

#include "curves/projected/cproj.h"

// An ordered set of tags. Its own ordering keeps the set's code out of the
// library's exports.
struct CPROJ_tag_less {
  bool operator()(tag_t a, tag_t b) const { return a < b; }
};
using CPROJ_tag_set = std::set<tag_t, CPROJ_tag_less>;

BRENFOLD_API int CPROJ_remove_duplicated_projected_curves(std::vector<CPROJ_project_curve_s>& curves,
                                                          bool delete_duplicates);
BRENFOLD_API int CPROJ_remove_curves_in_wrong_side(std::vector<CPROJ_project_curve_s>& curves,
                                                   const double direction[3]);
BRENFOLD_API int CPROJ_get_trace_curves(std::vector<CPROJ_project_curve_s>& curves, std::vector<tag_t>& trace);
BRENFOLD_API int CPROJ_create_nearest_curves(std::vector<CPROJ_project_curve_s>& curves, CPROJ_data_s* data,
                                             std::vector<CPROJ_project_curve_s>& nearest);
BRENFOLD_API int CPROJ_create_nearest_points(std::vector<CPROJ_project_curve_s>& points, CPROJ_data_s* data,
                                             std::vector<CPROJ_project_curve_s>& nearest);
BRENFOLD_API int CPROJ_get_all_gaps_from_projected_curves(tag_t section, CPROJ_data_s* data,
                                                          const std::vector<tag_t>& trace,
                                                          const std::vector<CPROJ_project_curve_s>& curves,
                                                          std::vector<CPROJ_gap_info_s>& gaps);
BRENFOLD_API int CPROJ_fill_gaps(std::vector<CPROJ_gap_info_s>& gaps, double largest_gap, double smallest_gap,
                                 std::vector<CPROJ_project_curve_s>& bridges);

// The face references whose faces the block swept by the curves along the
// direction can reach (the set is cleared first); 0 or 674945.
BRENFOLD_API int CPROJ_find_frefs_using_bbox(int curve_count, const tag_t* curves, int face_count,
                                             const tag_t* faces, const double direction[3], CPROJ_tag_set& set);
// True when the face reference is non-zero, not in the set and a face reference.
// The set is the caller's (a copy in the update); it is only read.
BRENFOLD_API bool CPROJ_can_bypass_fref(const CPROJ_tag_set& set, const tag_t& face);
