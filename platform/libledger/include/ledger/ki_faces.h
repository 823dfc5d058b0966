#pragma once
// Parameter boxes of faces through the kernel interface.

#include "ledger/ki.h"

#ifdef __cplusplus
extern "C" {
#endif

// Parameter box of the face: u_range {low, high}, v_range {low, high}.
// Returns 0, or a kernel error (ranges zero) for a tag that is no face.
int KI_enpben(int face, double u_range[2], double v_range[2]);

// The face's parameter box, as KI_enpben, and *rectangular 1 when the face's
// domain is exactly that box (an untrimmed patch of its surface), else 0.
int KI_enfapr(int face, int* rectangular, double u_range[2], double v_range[2]);

#ifdef __cplusplus
}
#endif
