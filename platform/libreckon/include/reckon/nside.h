#pragma once
// N-sided B-surfaces over a closed loop of curves (part units): four-sided
// loops by a constrained filling, other planar ones by the plane's rectangle
// round the loop, the rest by a plate through the loop, G1 to
// tangent faces (kernel faces the loop runs along), oriented by a spine or
// a vector. Statuses: 0 with a surface; 1 loop open or missing; 2 spine
// unusable; 3 the plate failed; 9 a tangent face off the loop. The data is
// the caller's (BSEV_free).
//
// i_values: [3] orientation (2 by the spine, 3 by the vector r_values[0..2]);
// tolerances: [0] distance, [1] angle in degrees.

#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

BSURF_DATA* BSRF_by_simple_loop(const OZ_CURVE_struct_s* loop, const OZ_CURVE_struct_s* spine, const int* i_values,
                                int n_faces, const int* faces, const double* r_values, const double* tolerances,
                                int* status);
// The loop without tangent faces or spine.
BSURF_DATA* BSRF_by_cmplx_loop(const OZ_CURVE_struct_s* loop, const int* i_values, const double* r_values,
                               const double* tolerances, int* status);
// The loop of curve entities chained end to end.
BSURF_DATA* BSRF_by_cmplx_cv_set(int n_curves, const tag_t* curves, const int* i_values, const double* r_values,
                                 const double* tolerances, int* status);
// The loop and control curves the surface also runs through.
BSURF_DATA* BSRF_by_cmplx_lp_and_mid_cv(const OZ_CURVE_struct_s* loop, int n_faces, const int* faces, int n_controls,
                                        OZ_CURVE_struct_s* const* controls, const int* i_values,
                                        const double* r_values, const double* tolerances, int* status);
// Method 1: the loop record, or else the chained curve entities.
BSURF_DATA* BSRF_cre_n_side_bsurf(int n_curves, const tag_t* curves, int n_faces, const int* faces,
                                  const OZ_CURVE_struct_s* loop, const int* i_values, const double* r_values,
                                  const double* tolerances, int* status);

}  // extern "C"

extern "C" {

// The quilt sheet: the driver (driver type 0 the network of primary and
// cross curves, part units; otherwise the kernel driver face's iso
// network) projected onto the kernel target faces (projection type 0 along
// the vector, otherwise to the nearest point within the limit), a surface
// fitted through the projected grid, made a sheet (*body, the caller's).
// tolerances: inside distance, inside angle (degrees), edge distance, edge
// angle, limit. achieved[0..2]: inside distance, inside angle and edge
// distance met (1) or not (0). With overlap checking a grid that folds
// back is refused. show_points asks a display of the projected points,
// which this host has not. *status 0 with a body; 1 no driver (fewer than
// two primary curves, or no driver face); 2 a driver point that meets no
// target; 4 no surface through the points. Returns *status.
int BSRF_reparam_face(int projection_type, int driver_type, bool show_points, bool overlap_checking, int n_primary,
                      OZ_CURVE_struct_s* const* primaries, int n_cross, OZ_CURVE_struct_s* const* crosses,
                      int driver_face, const double vector[3], int n_targets, const int* targets,
                      const double tolerances[5], int* body, int achieved[3], int* status);

}  // extern "C"
