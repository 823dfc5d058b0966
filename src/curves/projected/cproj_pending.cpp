// Steps of the projected curve update whose modules are not in the library
// yet. Each answers honestly that it did nothing: the projections make no
// output and return kCprojStepMissing; the post-processing steps leave the
// lists as they came (the nearest selections keep every candidate) and
// return kCprojStepMissing, which the update treats as a failed step.
// A module that lands removes its block here.

#include <set>
#include <vector>

#include "curves/projected/cproj_postprocess.h"
#include "curves/projected/cproj_project.h"

namespace {
constexpr int kCprojStepMissing = 1;
}  // namespace

// --- duplicates, wrong side, traces, gaps ----------------------------------
int CPROJ_remove_duplicated_projected_curves(std::vector<CPROJ_project_curve_s>&, bool) { return kCprojStepMissing; }

int CPROJ_remove_curves_in_wrong_side(std::vector<CPROJ_project_curve_s>&, const double*) {
  return kCprojStepMissing;
}

int CPROJ_get_trace_curves(std::vector<CPROJ_project_curve_s>&, std::vector<tag_t>& trace) {
  trace.clear();
  return kCprojStepMissing;
}

int CPROJ_get_all_gaps_from_projected_curves(tag_t, CPROJ_data_s*, const std::vector<tag_t>&,
                                             const std::vector<CPROJ_project_curve_s>&,
                                             std::vector<CPROJ_gap_info_s>& gaps) {
  gaps.clear();
  return kCprojStepMissing;
}

int CPROJ_fill_gaps(std::vector<CPROJ_gap_info_s>&, double, double, std::vector<CPROJ_project_curve_s>&) {
  return kCprojStepMissing;
}

// --- nearest curves and points ----------------------------------------------
int CPROJ_create_nearest_curves(std::vector<CPROJ_project_curve_s>& curves, CPROJ_data_s*,
                                std::vector<CPROJ_project_curve_s>& nearest) {
  nearest = curves;
  return kCprojStepMissing;
}

int CPROJ_create_nearest_points(std::vector<CPROJ_project_curve_s>& points, CPROJ_data_s*,
                                std::vector<CPROJ_project_curve_s>& nearest) {
  for (const CPROJ_project_curve_s& p : points) nearest.push_back(p);
  return kCprojStepMissing;
}
