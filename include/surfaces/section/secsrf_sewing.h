#pragma once
// Sheet sewing: kernel faces copied into sheets and sewn into one sheet body
// with a widening gap, with the answer whether the sheet's normal runs
// against the first face's.

#include "brenfold_export.h"

extern "C" {

// Copies each of the n faces (or surfaces) into a sheet and sews the sheets
// within tolerance (part units), then twice and four times it. Returns 0 with
// the new sheet in *sheet and *flipped 1 when its normal opposes the first
// face's; 3 on every failure (*sheet 0, nothing left behind). The faces stay.
BRENFOLD_API int SECSRF__mk_sewed_sheet(int n, int* faces, double tolerance, int* sheet, int* flipped);

// The same with the evaluator's curve-fit version raised to version for the
// call when it is lower; the version is set back on return.
BRENFOLD_API int SECSRF_mk_sewed_sheet_ver(int n, int* faces, double tolerance, int* sheet, int* flipped,
                                           int version);

}  // extern "C"
