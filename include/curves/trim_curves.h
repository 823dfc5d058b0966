#pragma once
// Arc-length services of curve strings, the copies they work on and the
// region an extension aims at. A string is a count, its curve tags in chain
// order and one reversal flag per curve (non-zero: the curve runs against the
// chain). Curves are modeller curve entities of the work part (lines, arcs,
// conics, splines), changed in place; a curve a trim removes is put to sleep,
// logged for deletion and its entry set to 0. Lengths are part units.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// One trim point: the curve's index in the string and the curve's own
// parameter there.
typedef struct TRCRV_trim_pt_s {
  int index;
  double parm;
} TRCRV_trim_pt_t;

// Summed arc length of the non-null curves; a curve whose length cannot be
// measured adds nothing.
BRENFOLD_API double TRCRV_length(int count, const tag_t* curves);

// The point at arc length `length` from the string's start, along the chain:
// the curve on which the running length first exceeds length - 1e-15 (the
// last curve when none does) and the parameter on it at the remaining length
// from its chain-side start. Returns the index (also in point->index), -1
// for a string without a curve.
BRENFOLD_API int TRCRV_parm_at_length(int count, const tag_t* curves, const int* reversed, double length,
                                      TRCRV_trim_pt_t* point);

// Cuts the string at the point: side 0 keeps the part after it, side 1 the
// part before it. A cut at the string's very start or end keeps the whole
// string. The curve holding the point is trimmed in place (removed when the
// kept piece is shorter than 1e-10 in parameter); the curves on the
// discarded side are removed. Only the curves from the first to the last
// non-null entry are visited.
BRENFOLD_API void TRCRV_trim_curves_to_one_parm(const TRCRV_trim_pt_t* point, int side, int count, tag_t* curves,
                                                const int* reversed);

// Rewrites one curve to the parameter range (its own parameters, or
// normalized ones over [0, 1] with the flag). Codes: 0; 1 (unchanged) for a
// range that does not rise or leaves the curve, or a tag without a curve.
BRENFOLD_API int TRCRV_trim_curve_to_range(tag_t curve, const double range[2], int normalized);

// A copy of the curve in its part with the source's display attributes
// (colour, font, width, layer, blank status); 0 without a curve.
BRENFOLD_API tag_t TRCRV_curve_copy(tag_t curve);

// The region an extension leaving a curve along the unit direction aims at
// for the bounding object: a point, plane, datum plane or datum axis gives a
// plane (point, then unit normal; *unbounded true), a face its box, any
// other object (a curve, an edge) the box of its geometry (minimum, then
// maximum corner), a plane when the object is straight along a coordinate
// axis. vector (may be null): the projection direction the region is seen
// along. Codes: 0; 1 (outputs untouched) for an object without geometry.
BRENFOLD_API int TRCRV_get_ent_bound_box(tag_t object, const double direction[3], const double* vector,
                                         double region[6], logical* unbounded);

}  // extern "C"
