#pragma once
// Curve extensions through a region, the least distance between two
// entities and the middle of a curve (part units).

#include "foundry/types.h"

extern "C" {

// End modes of CRV_extend_through_box.
enum {
  CRV_EXTEND_both_ends_box = 3,  // both ends through the box
  CRV_EXTEND_start_box = 4,      // end kind 1 + 3
  CRV_EXTEND_end_box = 5,        // end kind 2 + 3
  CRV_EXTEND_start_plane = -3,   // -2 - end kind 1
  CRV_EXTEND_end_plane = -4,     // -2 - end kind 2
};

// Extends a curve entity in place (its tag kept) at an end, along its own
// geometry: a line straight on, an arc round its circle (in closed form),
// any other curve as a B-curve continuing with its curvature.
// - Plane modes: region holds a point and a unit normal; the end moves on
//   until it reaches the plane (an arc that never reaches it closes to its
//   whole circle). A plane behind the end, or parallel to its tangent,
//   extends nothing.
// - Box modes: region holds the minimum and the maximum corner; the end
//   moves on towards the plane through the box corner farthest along the end
//   tangent and stops where the curve leaves the box for the last time
//   (an arc may close to its whole circle inside it). An extension that
//   never enters the box is not made.
// vector (may be null): the box is seen along it, a point counting inside
// when the line through it along the vector meets the box, and the far
// corner is taken across it. Periodic curves, points and other entities are
// not extended. Returns 1 when the curve was extended, else 0 (unchanged).
int CRV_extend_through_box(tag_t curve, int end_mode, const double* vector, const double region[6]);

// Least distance between two entities: curve entities (lines, arcs,
// conics, splines), points, solid faces and edges. distance, and the
// closest point on each (may be null). Codes: 0; 1 (outputs untouched) for
// an entity of another kind or a kernel failure.
int MEASUREMENT_UTIL_get_minimum_distance(tag_t first, tag_t second, double* distance, double point_on_first[3],
                                          double point_on_second[3]);

// The point halfway along the curve's arc length. Codes: 0; 1 (point
// untouched) for a tag without a curve.
int CRV_get_midpoint_of_curve(tag_t curve, double point[3]);

}  // extern "C"
