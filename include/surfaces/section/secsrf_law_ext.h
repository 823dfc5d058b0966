#pragma once
// The law-controlled extension: a base curve extended into a sheet whose
// width follows a length law and whose inclination an angle law, against
// seed faces or a reference direction.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

struct SECSRF_data_t;
struct REBUILD_data_s;
struct EVM_surf_law_extension_s;
struct SECSRF_law_ext_data_t;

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

// The multi-patch extension: the base curve cut at its discontinuities, a
// lofted patch per piece out to its approximated far side, corner patches
// closing the gaps.

// Fills the working record of the multi-patch extension from the section
// surface's record (family 2, method 10) into the extension record it holds.
BRENFOLD_API void SECSRF__fill_law_ext(SECSRF_data_t* data, int family, int method, SECSRF_law_ext_data_t* law_ext);

// The patches (*patches a new array of *count B-surfaces, each freed with
// ev4350, the array with SM_free). Returns 0, -1 (patches made, a side curve
// off its prescribed knots), 800025 (the base cannot be prepared) or the
// first failure's code; no patches unless 0 or -1.
BRENFOLD_API int SECSRF__compute_law_ext(SECSRF_law_ext_data_t* law_ext, int* count, BSURF_DATA*** patches);

// The far (near while the record's near-side flag is set) side of the
// extension record at parameter t of its base curve with nderiv (0 to 2)
// derivatives: 3 (nderiv + 1) doubles. 0, or the evaluator's status.
BRENFOLD_API int SECSRF__proc_curve_evaluator(const void* extension, double t, int nderiv, double* out);

// The body of the multi-patch extension: the patches made sheets and sewn.
// *status 0, -1 (made, with a warning), 671048 for a failed preparation, or
// the failure's code (no body).
BRENFOLD_API int SECSRF__cre_law_ext_body(SECSRF_data_t* data, int* status);

// The sheet of one patch. Returns 0 or the failure's status.
BRENFOLD_API int SECSRF__law_ext_patch_to_sheet(const BSURF_DATA* patch, SECSRF_data_t* data, int* sheet);

// A new working record of the multi-patch extension with its zeroed,
// initialised extension record; freed (with what it owns) by the release.
BRENFOLD_API SECSRF_law_ext_data_t* SECSRF__new_law_ext_data(void);
BRENFOLD_API void SECSRF__release_law_ext_data(SECSRF_law_ext_data_t* law_ext);
// The extension record it holds.
BRENFOLD_API EVM_surf_law_extension_s* SECSRF__law_ext_record(SECSRF_law_ext_data_t* law_ext);

}  // extern "C"
