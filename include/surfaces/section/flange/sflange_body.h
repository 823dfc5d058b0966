#pragma once
// One sheet body of a B-surface: broken into faces at its discontinuities and
// joined again by knitting (below algorithm version 90) or sewing.

#include "brenfold_export.h"
#include "reckon/surface.h"

extern "C" {

enum SFLANGE_body_error_e {
  SFLANGE_ERR_break = 670961,  // the B-surface could not be broken into faces
  SFLANGE_ERR_join = 670458,   // the faces did not knit or sew into one body
};

// *body the new sheet (0 when none), *error 0 or a code above. The
// B-surface stays the caller's. From version 90 a failure leaves the part as
// it was; below it the sheets made are deleted again.
BRENFOLD_API void SFLANGE_cre_body_from_bs(const BSURF_DATA* bsurface, const double* tolerance, int* body,
                                           int version, int* error);

// Sews the n sheets within the gap (kernel units) under a kernel mark.
// Returns 0 with sheets[0] the one body (nothing done for fewer than two);
// 670458 when the sewing leaves more than one body or sheets apart (rolled
// back); the kernel's status, or the last failure's code when it raised.
BRENFOLD_API int SFLANGE_sew_sheets(int n, int* sheets, double tolerance);

}  // extern "C"
