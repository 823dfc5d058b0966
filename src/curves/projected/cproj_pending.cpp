// Steps of the projected curve update whose modules are not in the library
// yet. Each answers honestly that it did nothing: the projections make no
// output and return kCprojStepMissing; the bounding-box prefilter finds no
// face and returns kCprojStepMissing, which the update treats as a failed
// step.
// A module that lands removes its block here.

#include <set>
#include <vector>

#include "curves/projected/cproj_postprocess.h"
#include "curves/projected/cproj_project.h"

namespace {
constexpr int kCprojStepMissing = 1;

void CprojNoOutput(int* count) {
  if (count) *count = 0;
}
}  // namespace

// --- projection onto faces and bodies -------------------------------------
extern "C" {

int CPROJ_create_curves(int, const tag_t*, int, const tag_t*, int, const double*, const double*, int, CPROJ_data_s*,
                        Vorn::OM::Set*) {
  return kCprojStepMissing;
}

int CPROJ_create_curves_face(const tag_t*, const tag_t*, const double*, CPROJ_data_s*, Vorn::OM::Set*, int* count) {
  CprojNoOutput(count);
  return kCprojStepMissing;
}

int CPROJ_create_curves_body(const tag_t*, const tag_t*, const double*, CPROJ_data_s*, Vorn::OM::Set*, int* count) {
  CprojNoOutput(count);
  return kCprojStepMissing;
}

void CPROJ_create_points_face(tag_t, int, CPROJ_data_s*, Vorn::OM::Set*, int* count) { CprojNoOutput(count); }

void CPROJ_create_points_body(tag_t, tag_t, CPROJ_data_s*, Vorn::OM::Set*, int* count) { CprojNoOutput(count); }

}  // extern "C"

// --- toward a point, toward a line, at an angle, by arc length -----------
extern "C" {

void CPROJ_to_point_face(tag_t, int, tag_t, double, Vorn::OM::Set*, int* count) { CprojNoOutput(count); }

void CPROJ_to_line_face(tag_t, int, tag_t, double, Vorn::OM::Set*, int* count) { CprojNoOutput(count); }

void CPROJ_angle_face(tag_t, int, const double*, const double*, const double*, double, Vorn::OM::Set*, int* count) {
  CprojNoOutput(count);
}

int CPROJ_arclength(tag_t, tag_t, CPROJ_data_s*, const double*, Vorn::OM::Set*, int* count) {
  CprojNoOutput(count);
  return kCprojStepMissing;
}

}  // extern "C"

// --- bounding-box prefilter -------------------------------------------------
int CPROJ_find_frefs_using_bbox(int, const tag_t*, int, const tag_t*, const double*, CPROJ_tag_set& set) {
  set.clear();
  return kCprojStepMissing;
}

bool CPROJ_can_bypass_fref(const CPROJ_tag_set&, const tag_t&) { return false; }
