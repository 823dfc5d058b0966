#pragma once
// A mid surface known only through an evaluator, approximated by a grid of
// bicubic Hermite patches refined until each follows the evaluator within a
// position and an angle tolerance (kernel lengths; radians).

#include "brenfold_export.h"
#include "reckon/hermite_patch.h"

extern "C" {

// Requests of the evaluator: 1 position, 2 first derivatives, 4 unit normal,
// 0x10 twist. Results: 0-2 P, 3-5 dP/du, 6-8 dP/dv, 9-11 normal, 15-17 twist.
typedef void (*MIDSRF_evaluate_f)(void* data, int request, double uv[2], double* result);

// The patches over box {umin, umax, vmin, vmax}: *n_u, *n_v intervals, their
// parameters and the patches (v interval outer), all new arrays. *status 1
// converged, 0 stopped at the parameter tolerances, 2 stopped at the grid's
// size; 1 with the outputs untouched when no patches were made.
BRENFOLD_API void midsrf_h7101(void* data, MIDSRF_evaluate_f evaluate, const double box[4], const double tol[2],
                               int* status, int* n_u, double** u_params, int* n_v, double** v_params,
                               HPATCH** patches);
// The initial grid: the box's corners; 1.
BRENFOLD_API int midsrf_h7102(void* data, MIDSRF_evaluate_f evaluate, const double box[4], int* nu, double** us,
                              int* nv, double** vs);
// The parameter tolerances of the box.
BRENFOLD_API void midsrf_h7109s(void* data, MIDSRF_evaluate_f evaluate, const double box[4], double* tol_u,
                                double* tol_v);
// The deviations of cell (i, j) in its three sample groups (interior, edges
// of constant u, edges of constant v).
BRENFOLD_API void midsrf_h7104(void* data, MIDSRF_evaluate_f evaluate, int i, int j, int nu, const double* us,
                               int nv, const double* vs, const CORNR* cell, double pos_dev[3], double ang_dev[3]);
// The patches of the final grid (a new array).
BRENFOLD_API HPATCH* midsrf_h7106(void* data, MIDSRF_evaluate_f evaluate, int nu, const double* us, int nv,
                                  const double* vs);

}  // extern "C"
