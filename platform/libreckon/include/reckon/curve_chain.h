#pragma once
// Curves chained into one B-curve, B-curves extended along their end
// tangents, and B-curves remade as piecewise cubics. Part units.

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

enum BSRF_chain_status_e {
  BSRF_CHAIN_bad_input = 1,  // no curves, a null curve or a curve that gives no B-curve
  BSRF_CHAIN_gap = 2,        // some curve meets no end of the chain within the tolerance
  BSRF_CHAIN_too_many = 3,   // more curves than the limit
};

// Chains the count records end to end into one B-curve record (type 9, over
// [0, 1]) in *joined: the chain starts at the curve end nearest to the
// reference point and each next curve is the one with an end within the
// tolerance of an end of the chain, reversed where needed. limit is the
// largest count taken. Returns 0, or a BSRF_chain_status_e (*joined null).
int BSRF_ck_all_cv_joinable(int count, const OZ_CURVE_struct_s* const* curves, const double reference[3],
                            double tolerance, int limit, OZ_CURVE_struct_s** joined);

// The B-curve lengthened by straight pieces along its end tangents, start
// by the first length and end by the second (0: that end as it was); the
// pieces' parameter lengths follow the curve's end speeds, so the result is
// tangent continuous and keeps the curve's own parameters, the range grown
// at both ends. tolerances {distance, angle}: the distance joins the pieces.
// flag is accepted as the callers pass it (1). *status 0, or 1 (null
// returned) for null data, a negative length or an end without tangent.
BCURVE_DATA* bc_by_linear_extension(const BCURVE_DATA* data, double start_length, double end_length,
                                    const double tolerances[2], int flag, int* status);

// The B-curve as a piecewise cubic over the same range with C0 joints where
// it had them: each piece between C0 breaks raised to order 4 when it is
// polynomial of order 4 or less, else interpolated by a cubic within the
// distance tolerance (tolerances {distance, angle}; a distance not above 0
// takes 1e-6). Null for null data or a piece that cannot be made.
BCURVE_DATA* BSRF_bc_2_p_cub(const BCURVE_DATA* data, const double tolerances[2]);
// The same for a curve record: a new B-curve record (evcrvf), or null. The
// angle of the tolerances is accepted in degrees or radians.
OZ_CURVE_struct_s* BSRF_crv_2_p_cub(const OZ_CURVE_struct_s* curve, const double tolerances[2]);

// Joins count curve records into one B-curve record on [0, 1] (evcrvf):
// taken in the given order, each piece turned where its end, not its start,
// meets the chain; consecutive pieces must meet within tolerance. Null when
// a record has no B-curve or the pieces do not join.
OZ_CURVE_struct_s* bc_jnt_crv(const OZ_CURVE_struct_s* const* curves, int count, double tolerance);

#ifdef __cplusplus
}
#endif
