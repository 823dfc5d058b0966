#pragma once
// Frames and curvature of curve records, and conversion to B-curves.

#include "reckon/curve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Unit tangent, principal normal and binormal at t (each may be null).
// Returns 0; 2 at a straight point (normal and binormal zero); 1 for a null
// curve, a failed evaluation or a vanishing tangent (all zero).
int EVC_evaluate_unit_vectors(const OZ_CURVE_struct_s* curve, double t, double tangent[3], double normal[3],
                              double binormal[3]);

// Curvature |C' x C''| / |C'|^3 of an evaluated point; 0 for a vanishing
// tangent or a null record.
double EVM_eval_curv_curvature(const EVM_curv_eval_data_s* point);

// A new B-curve record (type 9) of the curve over its range: exact for
// lines, arcs and conics, within tols[0] for a kernel curve; a B-curve is
// copied. flag and tols[1] are accepted and not read. Null for null input or
// a curve that cannot be converted; the caller frees the record (evcrvf).
OZ_CURVE_struct_s* EVC_convert_to_bcurve(const OZ_CURVE_struct_s* curve, int flag, const double tols[2]);

#ifdef __cplusplus
}
#endif
