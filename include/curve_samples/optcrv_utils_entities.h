#pragma once
// Curve entities from geometry: a closed curve given the tracing sense
// wanted, the motion of a curve entity, and the entity of a straight
// segment. New entities are condemned; the part discards them unless a
// caller keeps them.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
extern "C" {
// Orients a closed curve (mode 0 clockwise, 1 counter-clockwise, other
// values keep it; plus 100: the curve is closed, distance tolerance doubled),
// moves its closing point to an extreme point unless placed already, and
// trims it between two points (both or none). tols as OPTCRV_ask_tols:
// [0] distance, [1] angle, [2] - [4] the sampling limits. *curve is
// replaced by a trimmed or restarted entity (the old one logged for
// deletion) and put to sleep. Returns 0, or 1 after a reported failure
// (670156 "Product sheet outer loop is missing.", "Tangency curve geometry
// extraction failed.", "One trimming point is not input.", "Invalid output
// from OPTCRV_ask_discrete_curve.").
BRENFOLD_API int OPTCRV_cre_curve_with_tracing_sense(int mode, bool unused, bool closing_placed,
                                                     const double* point1, double* point2, const double* tols,
                                                     tag_t* curve);
// Moves the curve by a 4x4 matrix stored row by row (linear part upper
// left, translation in the fourth column); mode 'r' reads it transposed.
// *curve may be replaced by the moved entity. Raises 670156 "The curve tag
// is not input.".
BRENFOLD_API void OPTCRV_transform_curve_tag_wb(const double matrix[16], char mode, tag_t* curve);
// The condemned entity of the segment; 0 when the points are closer than tol.
BRENFOLD_API void OPTCRV_cre_eid_of_strt_seg(const double p1[3], const double p2[3], double tol, tag_t* curve);
}  // extern "C"
