#pragma once
// Shared pieces of the arc-spline chain modules: raising with the unit's
// name, the match tolerance, owners of chains, segments, B-curves and
// decompositions, and small 2D helpers.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_decomposition.h"
#include "arc_splines/arc_spline_section.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/owned.h"
#include "numerics/arcseg.h"

namespace arcspl {

constexpr const char* kDataOps = "arc_spline_data_operations";
constexpr const char* kHermite = "arc_spline_hermite_interp_with_circles_2d";
constexpr const char* kDiscrete = "arc_spline_discrete_curve_utils";

#define ARCSPL_RAISE(unit, text) ERROR_raise(unit, __LINE__, OPTCRV_ERR, "%s", text)
// Raises 670156 when a required record is null.
#define ARCSPL_REQUIRE(unit, ptr, text) \
  do {                                  \
    if (!(ptr)) ARCSPL_RAISE(unit, text); \
  } while (0)

// 0.0254 mm in part units.
inline double match_tol() { return optcrv::small_distance(); }

// First and last slot of the chain's run, false when every slot is empty.
bool find_run(const ARC_SPLINE_seg_chain_2d_s* chain, int* first, int* last);
// Number of occupied slots.
int count_segs(const ARC_SPLINE_seg_chain_2d_s* chain);

// The records' free functions take the slot and clear it.
template <class T, void (*Free)(T**)>
void free_record(T* record) {
  Free(&record);
}

// Records freed at scope exit unless released (Vorn::Owned).
using Chain2d =
    Vorn::Owned<ARC_SPLINE_seg_chain_2d_s, free_record<ARC_SPLINE_seg_chain_2d_s, ARC_SPLINE_free_seg_chain_2d>>;
using Chain3d =
    Vorn::Owned<ARC_SPLINE_seg_chain_3d_s, free_record<ARC_SPLINE_seg_chain_3d_s, ARC_SPLINE_free_seg_chain_3d>>;
using Seg = Vorn::Owned<ARC_SPLINE_1_seg_2d_s, free_record<ARC_SPLINE_1_seg_2d_s, ARC_SPLINE_free_1_seg_2d>>;
using BCurve = Vorn::BCurveData;
using Decomposition =
    Vorn::Owned<ARC_SPLINE_extreme_decomposition_comps_s,
                free_record<ARC_SPLINE_extreme_decomposition_comps_s, ARC_SPLINE_free_extreme_decomposition>>;

// The data of segment i (1-based) of a chain.
struct SegData {
  int type = -1, orientation = 0;
  double angles[2] = {0, 0}, length = 0, curvature = 0;
  double start[2] = {0, 0}, start_tangent[2] = {1, 0}, end[2] = {0, 0}, end_tangent[2] = {1, 0};
};
// False when the segment data fails.
bool read_seg_data(int i, const ARC_SPLINE_seg_chain_2d_s* chain, SegData* d);

inline double dist2d(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Section system from an x direction (any perpendicular of the normal when it
// has squared length at most 1e-20): z the unit normal, x the hint made
// perpendicular, y = z x x.
void local_csys_from_x(const double origin[3], const double x_direction[3], const double normal[3],
                       MTX4_s* to_absolute, MTX4_s* to_section);

// B-curve of an arc segment in 3D: pieces of at most 90 degrees joined (a full
// circle closes); null when the arc is shorter than tol.
BCURVE_DATA* arc_seg_bcurve(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* to_absolute, double tol);

// The arc from p along t to q (its turn follows from the side of q; a q
// straight ahead gives the straight); *radius receives the radius, 1e19 for
// the straight. Status 1 when q is p or lies straight behind.
int chord_end_arc(const double p[2], const double t[2], const double q[2], int orientation, double* radius,
                  ARC_SPLINE_1_seg_2d_s* seg);

// The section problem in its frame (start (0, y0), end (x1, 0)); false when
// the end lies less than tol ahead of the start along the frame's x.
bool section_frame(const ARC_SPLINE_section_problem_s* problem, double tol,
                   ARC_SPLINE_section_problem_s* frame_problem, double origin[3], double x_axis[3],
                   double y_axis[3]);

// The 2D chain of a section chain re-expressed in the xy plane its matrix
// maps it into (the section's normal along z or against it); a new chain.
ARC_SPLINE_seg_chain_2d_s* section_chain_in_xy(const ARC_SPLINE_seg_chain_3d_s* chain);

// Sign of v with a dead band of tol around zero.
inline int section_sign(double v, double tol = 1e-10) { return v > tol ? 1 : (v < -tol ? -1 : 0); }

// Inclination of a tangent in (-180, 180] degrees.
inline double section_incl(const double t[2]) {
  double a = ARC_SPLINE_ask_inclination_angle_from_tan_2d(t);
  if (a > 180.0) a -= 360.0;
  return a;
}

// a - b in degrees brought into (-180, 180].
inline double section_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

}  // namespace arcspl
