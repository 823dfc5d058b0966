#pragma once
// Surface data beyond the first and second derivatives, and the derivatives
// of curves projected onto a surface.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Positions of the complementary data in EVM_surf_eval_data_s::reserved.
enum EVM_surf_complementary_e {
  EVM_SC_NU = 0,        // normal derivative by u (3)
  EVM_SC_NV = 3,        // normal derivative by v (3)
  EVM_SC_SPEED_U = 6,   // |du|
  EVM_SC_SPEED_V = 7,   // |dv|
  EVM_SC_AREA = 8,      // sqrt(E G - F^2)
  EVM_SC_E = 9,         // first fundamental form E, F, G
  EVM_SC_F = 10,
  EVM_SC_G = 11,
  EVM_SC_L = 12,        // second fundamental form L, M, N (unit normal)
  EVM_SC_M = 13,
  EVM_SC_N = 14,
  EVM_SC_GAMMA = 15,    // Christoffel symbols: u of uu, uv, vv, then v of uu, uv, vv (6)
};

// Completes an evaluation record that holds the point, both first and all
// three second derivatives and the unit normal: speeds, area element and
// both fundamental forms always; the normal derivatives when normal_derivs,
// the Christoffel symbols when christoffel. fundamental and reserved are
// accepted and not read. Returns 0, or 1 (nothing written) for a null
// record or a singular point (E G - F^2 not above 1e-24).
int EVM_eval_surf_complementary(int normal_derivs, int fundamental, int christoffel, int reserved,
                                EVM_surf_eval_data_s* record);

// Derivatives of the normal projection P(t) = S(u(t), v(t)) of a curve C
// onto a surface, from the curve evaluation at t and the surface evaluation
// at the foot (which must satisfy (C - S).du = (C - S).dv = 0). order 1 or 2
// derivatives are written (the second neglects the third derivatives of the
// surface); distance is accepted and not read. Returns 0, or 1 for a null
// argument or a singular system (outputs zero).
int EVM_impl_nrml_proj_drvs(int order, const EVM_curv_eval_data_s* curve, const EVM_surf_eval_data_s* surface,
                            double distance, double d1[3], double d2[3]);

// The same for the projection along a fixed direction: S(u, v) = C + l d.
// dim is accepted and not read. Returns 0, or 1 for a null argument or a
// direction tangent to the surface.
int EVM_impl_rayfire_drvs(int dim, int order, const double direction[3], const EVM_curv_eval_data_s* curve,
                          const EVM_surf_eval_data_s* surface, double distance, double d1[3], double d2[3]);

#ifdef __cplusplus
}
#endif
