#pragma once
// Points ranged and ray-fired onto sheet bodies, in kernel units (kv) and
// part units (wb), and the projection of curve points onto sheets with the
// derivatives of the projected curve.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/surface.h"

extern "C" {

// Projection of a curve (or a point) onto a sheet: type 1 along the sheet
// normal, 2 along the direction; 3 and 4 (along a direction or a vector
// field) are stored and not projected.
typedef struct OPTCRV_proj_curve_s {
  int type;
  int on_curve;        // 1 a curve at a parameter, 0 a fixed point
  int sheet;
  tag_t curve;
  double parameter;
  double point[3];     // the source point; a curve source's point at each projection
  double direction[3];
  void* field;         // vector field along the curve (type 4)
  double tolerances[2];  // distance, angle in degrees
} OPTCRV_proj_curve_s;

// Nearest point of the sheet to point (kernel units): face, surface, the
// evaluation there (point, derivatives, unit normal), the signed distance
// ((foot - point).normal), whether the foot lies along the normal within the
// angle, and the second flag (the foot lies on the sheet's boundary).
// The kernel's range query first, the closest-point search of the kernel
// interface if it fails. Returns the failure code (0 success), also in
// *failure.
BRENFOLD_API int OPTCRV_kv_range_point_sheet(const double point[3], int sheet, double angle,
                                             EVM_surf_eval_data_s* surf_eval, int* face, int* surface,
                                             double* distance, int* along_normal, int* second_flag, int* failure);
// The same in part units. 670156 "The input sheet is missing." for sheet 0.
BRENFOLD_API int OPTCRV_wb_range_point_sheet(const Vorn::Math::Point3* point, int sheet, double angle,
                                             EVM_surf_eval_data_s* surf_eval, int* face, int* surface,
                                             double* distance, bool* along_normal, bool* second_flag, int* failure);

// The first face the ray from point along direction hits (with extend the
// ray starts behind the sheet's box): face, surface, evaluation and the
// distance (hit - point).direction. Failure codes: 1 no hit, 2 no hit
// entity, 3 no surface, 4 no evaluation.
BRENFOLD_API int OPTCRV_kv_rayfire_point_sheet(const double point[3], const double direction[3], int sheet,
                                               int extend, EVM_surf_eval_data_s* surf_eval, int* face, int* surface,
                                               double* distance, int* failure);
BRENFOLD_API int OPTCRV_wb_rayfire_point_sheet(const double point[3], const double direction[3], int sheet,
                                               int extend, EVM_surf_eval_data_s* surf_eval, int* face, int* surface,
                                               double* distance, int* failure);

// A new projection record (SM_free); tols = {distance, angle}.
BRENFOLD_API OPTCRV_proj_curve_s* OPTCRV_fillin_proj_curve(int type, int on_curve, int sheet, tag_t curve,
                                                           const double point[3], double parameter,
                                                           const double direction[3], void* field,
                                                           const double* tols);
// One projection: the curve evaluated at the record's parameter with up to
// derivatives (at most 2; 1 for a normal projection), ranged or ray-fired
// onto the sheet, the surface record completed and the projected curve's
// derivatives in pd1 and pd2. *stop receives a failed range's or
// ray-fire's code, or 1 for a user abort (cleared). 670156 "This projection
// type is not currently handled." for types 3 and 4.
BRENFOLD_API void OPTCRV_wb_proj_point_sheet(OPTCRV_proj_curve_s* record, int derivatives,
                                             EVM_curv_eval_data_s* curve_eval, EVM_surf_eval_data_s* surf_eval,
                                             double pd1[3], double pd2[3], int* face, int* surface, double* distance,
                                             bool* along_normal, bool* second_flag, int* failure, int* stop);

}  // extern "C"
