#pragma once
// Intersection curves of planes with bodies as curve entities.
#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"
extern "C" {
// With limits 0: each kernel curve of the tag list (n results) becomes a
// new B-curve entity (part units) added to the set; *count their number.
// Returns 0, or 1 (nothing added) for limits other than 0. tol and the point
// arrays are accepted as callers pass them.
BRENFOLD_API int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1,
                                      const double* p2, const double* p3, Vorn::OM::Set* set, int* count);
// The plane (point and normal in kernel units) cut with every face of the
// body inside a kernel mark that is rolled back, so the body stays as it
// was; the cut curves become new B-curve entities in the set (output kind 0;
// face references and transforms are not supported: flags 0). Returns 0, or
// 1 (nothing added) for a body without faces, a zero normal or another
// output kind.
BRENFOLD_API int INTSEC_body_plane(int face_refs, int body, const double point[3], const double normal[3],
                                   int transform_flag, const double* transform, double kv_tol, double tol,
                                   int output_kind, Vorn::OM::Set* set, int* count);
// 1 in *same when the two curves run through the same start, end and middle
// (squared distances up to 1e-20), either way round; the second is reversed
// when it runs the other way. Answers 0 or the reversal's code.
BRENFOLD_API int INTSEC_same_curve(int curve_a, int curve_b, int* same);
}  // extern "C"
