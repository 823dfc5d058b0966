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

// First crossing of the ray start + s direction (s >= -tols[0]) with the
// open polygon of n points (pairs of doubles; edge i runs from point i to
// point i + 1). found 1 with the edge, the ray parameter s, the crossing
// and the position on the edge (1 at its first point, 2 at its second, 0
// between, within tols[1] of the edge parameter); found 0 when the ray
// meets no edge. tols[2] is accepted and not read.
void FACETOPS_polygon_ray_1_intersec(int n, const double* pts, const double start[2], const double direction[2],
                                     const double tols[3], int* found, int* edge, int* position, double* parameter,
                                     double crossing[2]);

// The polygon of n points (3 doubles each) at the fractional index s,
// clamped to its ends. Returns 0, or 1 for null input or n < 1.
int FACETOPS_eval_polygon(int n, const double* pts, double s, double point[3]);
// The first crossing in xy of the ray from start along direction (their x
// and y) with the polygon of n points (3 doubles each, z kept apart): as
// FACETOPS_polygon_ray_1_intersec, with crossing the polygon's own point
// there (its z interpolated along the edge).
void FACETOPS_polygon_ray_1_intersec_xy(int n, const double* pts, const double start[3], const double direction[3],
                                        const double tols[3], int* found, int* edge, int* position,
                                        double* parameter, double crossing[3]);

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

// The same search as FACETOPS_bsearch_on_doubles under the evaluator's name:
// returns the interval index (-1 before the first value, count - 1 at or
// after the last; -1 for count < 1 or a null array).
int EVM_bsearch_on_doubles(int count, const double* values, double x);

// Reduction of a polyline of count points (3 doubles each) from index start,
// with parameters (may be null: chord lengths), within the sampling limits
// {angle in degrees, deviation, chord length}: the first and last points are
// kept, and every span between two kept points is no longer than the chord
// limit, keeps every dropped point within the deviation of its chord, and
// turns no dropped segment by more than the angle from its chord. An interior
// point closer than min_distance to the previous kept one is dropped as well.
// The kept points, their parameters and their input indices (as doubles)
// come back in new arrays (SM_free) in input order. capacity (at least
// count) is the room of the input arrays. Returns 0, or 1 (outputs null and
// 0) for count < 1, a capacity below start + count, null points or limits.
int FACETOPS_reduce_curve_sample(const double limits[3], double min_distance, int capacity, int count, int start,
                                 const double* points, const double* parameters, int* kept_count,
                                 double** kept_points, double** kept_parameters, double** kept_indices);

// Nearest places of two polylines (count1 points and count2 points; a count
// of 1 is a point). For each side: the foot, the index of the nearest
// segment (its first point), the fraction along it, and the position of the
// foot as the fraction of the polyline's length before it (0 at its start, 1
// at its end; 0 for a single point). The first nearest pair of segments wins
// a tie.
typedef struct FACETOPS_discrete_dist_s {
  double distance;
  double foot1[3];
  int segment1;
  double fraction1;
  double position1;
  double foot2[3];
  int segment2;
  double fraction2;
  double position2;
} FACETOPS_discrete_dist_s;
// tols and mode are accepted and not read (the search is exact). Returns 0,
// or 1 (result zeroed, distance -1) for a count below 1 or null input.
int FACETOPS_dist_of_discrete_curvs(int count1, const double* points1, int count2, const double* points2,
                                    const double* tols, int mode, FACETOPS_discrete_dist_s* result);

// Orientation of the closed polygon of the x and y of n points (3 doubles
// each; the closing edge is implied): 1 counter-clockwise, -1 clockwise, 0
// when its area is not above tol squared or n < 3. mode is accepted and not
// read.
int FACETOPS_is_clockwise_point_set_xy(int n, const double* points, int mode, double tol);

// Rotates a hull (n point indices in hull order) so that it starts at its
// smallest index. Returns 0, or 1 (unchanged) for n < 1 or a null array.
int FACETOPS_make_first_extreme_pt_start_of_convex_hull(int n, int** hull);

// Point against a polygon of n points (3 doubles each) in the xy plane.
// With three or more points the polygon is closed: *answer 1 inside, -1
// outside, 0 on its boundary (within 1e-10). With two points the answer is
// the side of the directed segment: 1 left, -1 right, 0 on its line.
// Returns 0, or 1 (*answer 0) for n < 2 or null input.
int FACETOPS_pt_is_in_polygon_xy(const double point[3], int n, const double* polygon, int* answer);

#ifdef __cplusplus
}
#endif
