#pragma once
// Local analysis of a surface point: principal curvatures and directions,
// the kind of point, and the asymptotic directions.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Kinds of surface point.
enum EVM_surf_point_kind_e {
  EVM_POINT_ELLIPTIC = 0,
  EVM_POINT_PARABOLIC = 1,
  EVM_POINT_HYPERBOLIC = 2,
  EVM_POINT_FLAT = 3,
  EVM_POINT_UMBILIC = 4,
};

// Every field zero.
void EVM_init_surf_eval_data(EVM_surf_eval_data_s* record);

// Analysis of a record holding the point, both first and all second
// derivatives and the unit normal (completed here). tols: distance, angle,
// curvature threshold (a curvature at or below it counts as zero; 1e-10 when
// not positive). request is accepted and not read. curvatures: first the
// larger in magnitude (signed against the normal), then the other;
// directions: unit 3D directions of both (six doubles), uv_directions their
// (u, v) forms (four doubles). For a flat or umbilic point both directions
// are the unit S_u and S_v directions. failure 1 for a null argument or a
// singular point, else 0.
void EVM_analyze_surf_locally_2(EVM_surf_eval_data_s* record, int request, const double* tols, int* kind,
                                double curvatures[2], double directions[6], double uv_directions[4], int* failure);

// The same for a point near a kernel face, in part units: the point is
// placed on the face, the record (point and derivatives in part units, u and
// v the face's parameters) and the curvatures (per part unit) are those of
// the foot. kernel_face receives the face. options_1 and options_2 are
// accepted and not read. status 0, or 1 for a face that is not one or a
// point the face cannot take, 2 for a singular point.
void EVM_analyze_surf_locally(int options_1, int options_2, int face, const double point[3], const double* tols,
                              int* kernel_face, EVM_surf_eval_data_s* record, int* kind, double curvatures[2],
                              double directions[6], double uv_directions[4], int* status);

// Unit asymptotic directions at a hyperbolic or parabolic point (both the
// same at a parabolic one) and their (u, v) forms. tols as above. Returns
// 0, or 1 for another kind of point, a null argument or a singular point.
int EVM_eval_surface_asymptotes(EVM_surf_eval_data_s* record, const double* tols, int kind, double first[3],
                                double second[3], double first_uv[2], double second_uv[2]);

#ifdef __cplusplus
}
#endif
