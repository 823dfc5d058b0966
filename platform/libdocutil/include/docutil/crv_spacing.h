#pragma once
// Points along a curve and the plane normal to a curve at a point.

#include "foundry/types.h"

extern "C" {

// Spacing methods of CRV_create_pts_and_tans.
enum CRV_spacing_e {
  CRV_SPACING_equal_arc_length = 0,  // *count points, equal arc lengths apart
  CRV_SPACING_equal_parameter = 1,   // *count points, equal parameter steps apart
  CRV_SPACING_geometric = 2,         // *count points, each arc ratio times the one before
  CRV_SPACING_chordal = 3,           // as few points as keep every chord within the tolerance
  CRV_SPACING_increment = 4,         // points increment apart along the curve
};

enum CRV_spacing_error_e {
  CRV_SPACING_ERR_no_curve = 1,  // the tag gives no curve the evaluator reads
  CRV_SPACING_ERR_bad_value = 2,  // a method out of range, a ratio or step not above 0
};

// Points and unit tangents along a curve (a curve entity, an edge or a
// kernel curve) over the part of its length from start_pct to end_pct
// percent (either order). direction -1 runs from the end toward the start
// (tangents turned with it); any other value runs with the curve. ratio is
// read by the geometric method, chord_tol by the chordal one, increment by
// the increment one (lengths in part units). *count is the number of
// points asked for (methods 0 to 2) and comes back as the number made. The
// three arrays are new (SM_alloc; parameters 1 a point, points and tangents
// 3), null when no point is made. Returns 0 or a code above.
int CRV_create_pts_and_tans(tag_t curve, int direction, int space_method, double start_pct, double end_pct,
                            double ratio, double chord_tol, double increment, int* count, double** parameters,
                            double** points, double** tangents);

// The plane through point normal to the line from line_start to line_end:
// origin the point, matrix rows the plane's x axis, y axis and unit normal.
// Returns 0, or 1 (outputs untouched) when the line has no length.
int v6068(const double line_start[3], const double line_end[3], const double point[3], double origin[3],
          double matrix[9]);

}  // extern "C"
