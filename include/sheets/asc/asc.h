#pragma once
// Curves related to the normal planes of a spine: a curve's parameters
// mapped to the spine's, the placement of a point among a sampled curve's
// normal planes, the end test of a point, and the thinning of a value list.
// Tolerance arrays: [0] distance, [1] angle in degrees.

#include <vector>

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "foundry/memory.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "reckon/curve.h"
#include "reckon/scalar_spline.h"

namespace Vorn::Asc {
using Values = std::vector<double, Memory::SMAlloc<double>>;
using Indices = std::vector<int, Memory::SMAlloc<int>>;
}  // namespace Vorn::Asc

extern "C" {

// Maps the curve onto the spine: it is cut by the normal planes at the
// spine's sample points (sampled here when sample is null), the ends pinned
// by the placement of the curve's end points. ranges receive {first curve
// parameter, last curve parameter, first spine parameter, last spine
// parameter}; unless ranges_only, *law receives the cubic-spline law of the
// curve parameter by the spine parameter (the caller's). make_flow first
// reverses the spine record in place when it runs against the curve (the
// given sample is then not used). Returns 0, or 1 for too few
// cuts, a failed interpolation or a reported failure.
BRENFOLD_API int ASC_map_curve_to_spine(const double* tolerances, int make_flow, OZ_CURVE_struct_s* curve,
                                        OZ_CURVE_struct_s* spine, curvsamp_s* sample, int ranges_only,
                                        double ranges[4], EVM_scalar_cubic_spline_s** law);

// Places the point among the curve's normal planes at its sample's points:
// *segment -1 before the first plane, k between the planes of slots k and
// k + 1, n beyond the last (n the sample's last slot), with the signed
// distances to the planes that bound it, the foot plane, the foot and its
// parameter; *status 0 once placed. Returns 0, or 1 after a reported failure.
BRENFOLD_API int ASC_place_xyz_pt_wrt_planes_normal_to_curve(const double* tolerances, tag_t curve_tag,
                                                             OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                             const double point[3], int* segment, double* first,
                                                             double* second, PLN3_s* plane, double foot[3],
                                                             double* parameter, int* status);

// 12 when the point lies within tolerance of both ends of the curve (the
// record, else the entity's), 2 the end only, 1 the start only, 0 neither;
// limits, start and end receive the curve's limits and end points (each may
// be null). Raises 670156 without a record or an entity.
BRENFOLD_API int ASC_is_pt_at_end_of_curve(OZ_CURVE_struct_s* curve, tag_t curve_tag, const double point[3],
                                           double tolerance, double limits[2], double start[3], double end[3]);

// Reverses the curve when it runs against the reference: three of five
// points at equal parameter steps (the start, middle and end of an open
// curve; a quarter, half and three quarters of a closed one) are placed on
// the reference, given as an entity (preferred) or a record. The curve is
// the entity (reversed keeping its tag; its record is loaded when not given)
// or, without a tag, the record itself (reversed in place). Returns 0, or 1
// after a reported failure (nothing reversed).
BRENFOLD_API int ASC_make_curve_flow_as_other(const double* tolerances, OZ_CURVE_struct_s* reference_record,
                                              OZ_CURVE_struct_s* curve_record, tag_t reference, tag_t curve);

// The first value and each value farther than tolerance + 1e-10 from the
// last kept one, with their indices. Returns 0.
BRENFOLD_API int ASC_sift_array_of_values(double tolerance, const Vorn::Asc::Values& values,
                                          const Vorn::Asc::Indices& indices, Vorn::Asc::Values* kept_values,
                                          Vorn::Asc::Indices* kept_indices);

}  // extern "C"
