#pragma once
// Shape tests on parts of samples: flat slots and parts, least-squares
// planes, inflections, and the orientation of closed curves in the xy
// plane. Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// An inflection found by the scan: slot -1, kind 0, parm -1 when empty.
typedef struct OPTCRV_inflection_s {
  int slot;
  int kind;   // 22 both neighbour circles turn opposite ways; 12 and 21 a straight run on one side
  double parm;
  Vorn::Math::Point3 point;
} OPTCRV_inflection_s;

// Flat status of a slot: 0 curved, 1 flat (collinear neighbours, or a
// two-slot sample), 3 flatter than tols[2] (computed from the sample and
// written back when 0); its circle's curvature and centre.
BRENFOLD_API void OPTCRV_curvsamp_slot_is_on_flat(curvsamp_s* sample, int slot, double* tols, int* status,
                                                  double* curvature, double center[3]);
// Whether the part's chord (at least tols[0] long) carries its slots within
// the curvature of tols[1] degrees over it. "The curve descretization is
// missing.", "Input values i1, i2 are invalid.", "The curve is not closed as
// expected.".
BRENFOLD_API bool OPTCRV_curvsamp_is_flat(curvsamp_s* sample, int i1, int i2, const double* tols, double* chord,
                                          double* curvature, double* max_dev);
// 1 flat, 0 not, -1 for the whole range of a closed sample. "The input
// indices are not acceptable for non-closed curve.".
BRENFOLD_API int OPTCRV_curvsamp_is_flat_2(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* sample, int i1,
                                           int i2, int* failed);
// Least-squares plane of slots i1 .. i2: 0 not planar, 1 planar, 2
// straight; the normal oriented by the first usable tangent (check_tangents)
// or the chord; check_straight tests a planar part for flatness. A caught
// failure is reported and gives 0 with *failed 1.
BRENFOLD_API int OPTCRV_curvsamp_fit_plane(int check_tangents, int check_straight, const double* tols,
                                           OZ_CURVE_struct_s* curve, curvsamp_s* sample, int i1, int i2,
                                           Vorn::Math::Point3* buffer, PLN3_s* plane, double deviations[3],
                                           int* failed);
BRENFOLD_API int OPTCRV_curvsamp_ask_is_comp_planar(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                    int i1, int i2, Vorn::Math::Point3* buffer, PLN3_s* plane,
                                                    int* failed);
// Inflection kind at a slot (0 none).
BRENFOLD_API int OPTCRV_curvsamp_ask_inflection_at_slot(curvsamp_s* sample, int slot, int xy_only,
                                                        const double* tols);
// Scans a slot range for up to room inflections; with mark, slots inside
// the range become regular and inflections soft breaks.
BRENFOLD_API void OPTCRV_curvsamp_find_inflections(curvsamp_s* sample, int i1, int i2, int xy_only, int mark,
                                                   const double* tols, int room, int* count,
                                                   OPTCRV_inflection_s* records);
// 1 counter-clockwise in the xy plane (or lying in a vertical plane), 0
// clockwise, -1 open (unless assume_closed is 1) or undecided. "The call to
// OPTCRV_ask_discrete_curv_with_post_process failed.", "The curve tag is
// null.".
BRENFOLD_API int OPTCRV_ask_is_curve_geom_ccw(OZ_CURVE_struct_s* curve, int mode, int assume_closed);
BRENFOLD_API int OPTCRV_ask_is_curve_tag_ccw(tag_t curve, int mode, int assume_closed);

}  // extern "C"
