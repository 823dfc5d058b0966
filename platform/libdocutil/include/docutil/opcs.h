#pragma once
// Curve clean-up: chains of curves made tangent-continuous at their joints,
// short pieces dropped, chains joined. Part units; angles in degrees.
//
// A joint is made G1 by turning the leg of control points next to it on
// each side onto the mean of the two end tangents, the end points staying
// where they are; the last span is halved by knot insertion until each leg
// moves by at most the deviation tolerance, so no point of a curve moves by
// more than it. Joints that meet at a larger angle than the G1 angle stay
// corners.

#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// Options of the clean-up. The layout is fixed: callers set the bytes by
// their position (the first two, and the one at position 12).
typedef struct OPCS_data_s {
  unsigned char drop_short;  // byte 0: pieces not longer than the distance tolerance go
  unsigned char join;        // byte 1: each chain becomes one curve
  unsigned char reserved[10];
  unsigned char make_g1;     // byte 12: joints within the G1 angle are made tangent-continuous
  unsigned char pad[3];
  int version;               // algorithm version of the caller (accepted; one behaviour)
} OPCS_data;

// Defaults: short pieces dropped, chains joined, joints left as they are,
// the latest version.
void OPCS_init_optimize_option(OPCS_data* options);

// Makes the chain of curve entities (spline, line or arc entities, or free
// kernel curves, in chain order, each running along the chain) G1 at its
// joints in place, the tags kept (a line or arc that must bend becomes a
// spline). tolerances: {deviation allowed, G1 angle, gap allowed at a
// joint}. A chain whose last end meets its first start within the gap is
// closed, and its closing joint is made G1 too. *failed 0 on success; 1,
// nothing changed, for no curves, a curve without B-curve data, ends that
// do not meet within the gap, or a joint that cannot be made G1 within the
// deviation. Only the make_g1 option is read.
void OPCS_fixup_data_for_cocvs(int count, const tag_t* curves, const OPCS_data* options,
                               const double tolerances[3], int* failed);

// Cleans a set of B-curves given in chain order: short pieces dropped
// (drop_short), a piece that runs the other way turned, joints made G1
// (make_g1) and each chain joined into one curve (join). tolerances:
// {distance, G1 angle, gap allowed at a joint}. *out gets a new array of
// new records (each freed with ev0952, the array with SM_free), the inputs
// stay the caller's. Returns 0, or 1 (*n_out 0) for no curves or a joint
// that cannot be made G1 within the distance.
int OPCS_make_clean_cvdata_set(int count, BCURVE_DATA* const* curves, const OPCS_data* options,
                               const double tolerances[3], int* n_out, BCURVE_DATA*** out);

}  // extern "C"
