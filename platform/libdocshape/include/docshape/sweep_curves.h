#pragma once
// End points and extent of curve entities, part units.
#include "foundry/types.h"

struct CMP_profile_s;
extern "C" {
// Start and end point of the curve in its own direction. Returns 0, or 1
// (points zero) when the tag has no curve.
int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]);
// End points and unit end tangents along the curve's own direction.
// Returns 0, or 1 (all zero) when the tag has no curve.
int SWEEP_ask_wb_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]);
// Extent of the curve: kind 1 linear, 2 planar, 3 spatial, and values the
// side lengths of its axis box (their sum grows with the curve). Returns
// 0, or 1 (kind 0, values zero) when the tag has no curve.
int SWEEP_ask_curve_box(tag_t curve, int* kind, double values[3]);
// The dimension the curves span together within the tolerance (part
// units): 1 one line, 2 one plane, 3 space; 0 for no curves or a tag with
// no curve.
int SWEEP_ask_curves_dimension(int n_curves, const tag_t* curves, double tolerance);

// Where and which way a string of k curves (in chain order) starts against
// reference curves: the reference starts at its first curve's start, along
// its tangent there. *start is the index of the string's curve with an end
// nearest that point and *direction 1 when the string leaves the point along
// that curve's own direction (its start is the end there), 2 when it leaves
// against it; where two curves share the point, within the tolerance, the one
// that leaves it nearer the reference tangent. *distance is the nearest end's
// distance from the point. Returns 0, or 1 (start 0, direction 1) when a tag
// has no curve.
int SWEEP_check_guide_dir(double tolerance, int k, const tag_t* curves, int n_reference, const tag_t* reference,
                          int* start, int* direction, double* distance);
// The guide condition a sweep's guides meet beyond continuity: when the
// strings passed the continuity test (continuity_passed), every inner joint
// of each string's curves must also turn by no more than 1 degree, else
// *error becomes 670969; without the pass *error is left as it is. tags are
// accepted as callers pass them.
void SWEEP_ask_guide104_condition(int continuity_passed, const CMP_profile_s* strings, const tag_t* tags,
                                  int* error);
// A cable: a line of the work part from the point along the unit tangent,
// one part unit long, standing for a reference direction. 0 when the
// tangent is not longer than the tolerance or no line can be made.
tag_t SWEEP_create_cable_profile(const double point[3], const double tangent[3], double tolerance);

}  // extern "C"
