#pragma once
// The general mid sheet of a face pair: the exact sheet of plane, cylinder
// and cone pairs, the offset sheet of a constant-offset wall, else a bicubic
// B-surface fitted through the point-wise mean of the two faces over the
// unit square. Corner points are part lengths.

#include "brenfold_export.h"
#include "reckon/hermite_patch.h"
#include "reckon/surface.h"
#include "sheets/midsurface/midsrf_analytic.h"

extern "C" {

// What the mean-surface evaluator reads: side 1's surface and parameter
// spans and starts, side 2's likewise; transposed when side 2's parameter
// directions are exchanged against side 1's.
typedef struct midsrf_eval_data_s {
  int transposed;
  int surface1;
  double du1, dv1, u1_0, v1_0;
  int surface2;
  double du2, dv2, u2_0, v2_0;
} midsrf_eval_data_t;

// Mid planes without the constant-offset test: always up to version 4096,
// never from 32768, in between when WBMI_FORCE_ZERO_TOLERANT_MIDPLANES is a
// non-zero number (read once).
BRENFOLD_API bool FACEPAIR_DEF_zero_tolerant_midplanes(int version);
// The mean surface at (s, t) in [0, 1]^2 (requests as midsrf_h7101's).
BRENFOLD_API void midsrf_evaluate(void* data, int flags, double st[2], double* result);
// The bicubic B-surface of a grid of patches (which it frees with the break
// arrays); *status 0, 1 or 2 by the fit's quality, -1 or 2 rejected (null).
BRENFOLD_API BSURF_DATA* midsrf_bsurface_of_patches(int quality, int nu, double* us, int nv, double* vs,
                                                    HPATCH* patches, int* status);
// One attempt: mode 1 analytic and offset only, 2 no analytic, 0 all.
BRENFOLD_API int midsrf_cre_sheet(int version, int mode, int face1, int face2, int periodic_indicator,
                                  midsrf_corners_t* corners1, midsrf_corners_t* corners2, const double tolerances[2],
                                  int* status);
BRENFOLD_API int midsrf_cre_sheet_guarded(int version, int mode, double distance_tolerance, double angle_tolerance,
                                          int face1, int face2, midsrf_corners_t* corners1,
                                          midsrf_corners_t* corners2, int periodic_indicator, int* status);
// Whether the ray from side 1's first corner towards side 2's meets side 2
// (by the die module's ray query) away from that corner: the faces then
// need splitting. Raises 641139 without a die module.
BRENFOLD_API bool midsrf_periodic_pair_needs_split(int version, midsrf_corners_t* corners1, midsrf_corners_t* corners2,
                                                   int face1, int face2, double distance_tolerance,
                                                   int side2_periodic_in_v, double hit[2]);
// The faces split in halves along their periodic parameter, the halves
// paired, their sheets united (0 when any step fails).
BRENFOLD_API void midsrf_cre_split_periodic_body(int version, int face1, int face2, double distance_tolerance,
                                                 double angle_tolerance, const int periodic_in_v[2], int* sheet);
// The mid sheet of the two faces (0 when none): mode 0 or 2 as the face pair
// feature passes it; tolerances part lengths and radians.
BRENFOLD_API void MIDSRF_cre_body(int version, int mode, double distance_tolerance, double angle_tolerance, int face1,
                                  int face2, int* sheet);

}  // extern "C"
