#pragma once
// Polygon and point-set utilities. Points are three doubles each (Point3
// arrays may be passed), 2D points two doubles. Boxes are low corner then
// high corner: six doubles in space, four in the plane.

#ifdef __cplusplus
extern "C" {
#endif

// Interval of a non-decreasing array holding x: i with values[i] <= x <
// values[i + 1]; -1 before the first value, count - 1 at or after the last.
// Returns 0, or 1 (*index -1) for count < 1 or a null array.
int FACETOPS_bsearch_on_doubles(int count, const double* values, double x, int* index);

// Parabola through three points (a line through two, count 2) at distinct
// parameters, evaluated at t: the point and its first and second derivative
// (outputs may be null). Returns 0, or 1 for parameters that are not distinct,
// a count other than 2 or 3, or null input.
int FACETOPS_parab_interp_of_3_pts(const double* points, const double* params, int count, double t,
                                   double point[3], double first[3], double second[3]);

// Point against the segment a-b: *h the foot's fraction along the segment
// (clamped to [0, 1]), foot the nearest point, *squared the squared distance;
// *outside 1 when the point lies beyond an end of the segment (its
// perpendicular foot is off the segment), else 0. A zero segment gives h 0.
// Returns 0, or 1 for null input.
int FACETOPS_pt_to_side_min_dist(const double point[3], const double a[3], const double b[3], double* h,
                                 double foot[3], double* squared, int* outside);

// Nearest point of the polygon through points first .. last to p: foot, the
// fraction along the nearest segment, that segment's index (its first point)
// and the distance. The first nearest segment wins a tie. Returns 0, or 1 for
// last < first or null input. A single point (first = last) is its own
// polygon.
int FACETOPS_pt_polygon_dist_3d(const double p[3], int first, int last, const double* points, double foot[3],
                                double* local, int* segment, double* distance);

// Orientation of a closed 2D polygon (the closing edge is implied): 1
// counter-clockwise, -1 clockwise, 0 for fewer than three points or no area.
int FACETOPS_is_clockwise_point_set(int count, const double* points2d);

// Box of count points in space or of their x and y.
int FACETOPS_polygon_coord_box_3d(int count, const double* points, double box[6]);
int FACETOPS_polygon_coord_box_xy(int count, const double* points, double box[4]);

// Grows a box by margin on every side.
void FACETOPS_increase_box_3d(double box[6], double margin);

// True when the point lies in the box (its faces included).
bool FACETOPS_ask_is_pt_in_box_3d(const double point[3], const double box[6]);

// The eight corners of a box: x varies fastest, then y, then z.
void FACETOPS_ask_bounding_box_pts(const double box[6], double corners[24]);

#ifdef __cplusplus
}
#endif
