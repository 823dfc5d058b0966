#pragma once
// The law-controlled extension: a base curve extended into a sheet whose
// width follows a length law and whose inclination an angle law, against
// seed faces or a reference direction.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

struct SECSRF_data_t;

extern "C" {

// The single-surface extension. options {version, reference kind, continuity
// flag, symmetric flag, side flag, trim flag}; reals [0] angle tolerance,
// [2..4] reference direction, [5..7] reference point, [8] [9] law range;
// plane receives {1, 0, normal, offset}. Returns 0, 2, 18, 19 or 20 with
// *surface the new B-surface (ev4350) or null.
BRENFOLD_API int SECSRF_mk_law_ext_bs(int reference_kind, int seed_sheet, tag_t smart_dir, const SURF* seed,
                                      const OZ_CURVE_struct_s* base, const OZ_CURVE_struct_s* spine,
                                      const int options[6], const double* reals, int length_law, int angle_law,
                                      int second_law, int version, const double tolerances[2], double plane[6],
                                      BSURF_DATA** surface);

// Knots of multiplicity order - 1 at the breaks of the laws (second may be
// 0) where their curves are not tangent continuous within the angle. Returns
// 0 with *curve a new record when knots went in, 1 when nothing was done.
BRENFOLD_API int SECSRF__ck_law_c0(const OZ_CURVE_struct_s* curve, int law, int second, double angle_tolerance,
                                   OZ_CURVE_struct_s** result, int version, int* status);

// The extension of a prepared working record (kind 25): its maker status.
int SECSRF_mk_law_ext_bs_of(SECSRF_data_t* data, BSURF_DATA** surface);

}  // extern "C"
