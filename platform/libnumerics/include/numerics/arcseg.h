#pragma once
// Single arc-spline segments in a section plane: the 88-byte segment record,
// its makers, evaluators and lengths, and the small 2D angle helpers beside
// them. Points and vectors are two doubles (section coordinates); angles are
// degrees; the inclination angle of a direction is measured counter-clockwise
// from the section x axis. Every function returning an int status answers 0
// on success and a positive value on failure, leaving its outputs defined.
//
// Straights: orientation 0, both inclination angles the direction's, centre
// the midpoint of the segment (its corner point), radius_or_length the
// length. Arcs: orientation +1 turns left (counter-clockwise), -1 right; the
// end angle is the start angle plus orientation times the central angle.
//
// Local parameter of a segment: 0 at its start, 1 at its end, proportional
// to arc length.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ARC_SPLINE_1_seg_2d_s {
  int type;         // 0 straight, 1 arc
  int orientation;  // +1 counter-clockwise, -1 clockwise
  double start_pt[2];
  double start_angle;
  double end_angle;
  double center[2];
  double direction[2];
  double radius_or_length;
  unsigned char reserved[8];
} ARC_SPLINE_1_seg_2d_s;

#ifdef __cplusplus
static_assert(sizeof(ARC_SPLINE_1_seg_2d_s) == 88, "segment record is 88 bytes");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, orientation) == 4, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, start_pt) == 8, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, start_angle) == 24, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, end_angle) == 32, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, center) == 40, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, direction) == 56, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, radius_or_length) == 72, "segment layout");
static_assert(offsetof(ARC_SPLINE_1_seg_2d_s, reserved) == 80, "segment layout");
#endif

// Radius reported for a straight.
#define ARC_SPLINE_STRAIGHT_RADIUS 1e19

// Zeroes every byte of the record.
void ARC_SPLINE_init_1_seg_2d(ARC_SPLINE_1_seg_2d_s* seg);
// All 88 bytes of source into destination.
void ARC_SPLINE_copy_1_seg_2d_pre_allocated(const ARC_SPLINE_1_seg_2d_s* source, ARC_SPLINE_1_seg_2d_s* destination);

// Straight from start to end (zero length allowed). direction (may be null)
// gives the unit direction; a null or zero one is taken from end - start,
// and (1, 0) when that is zero too. The length is |end - start|.
int ARC_SPLINE_cre_strt_seg_2d(const double start[2], const double end[2], const double direction[2],
                               ARC_SPLINE_1_seg_2d_s* seg);
// Arc from start along the start tangent, turning by central_angle degrees
// (0 to 360) on the orientation's side with the given radius. End point and
// end tangent may be null. Status 1 for a radius not above 1e-10, a zero
// tangent, an orientation other than +1 and -1 or an angle outside [0, 360].
int ARC_SPLINE_cre_arc_seg_2d(const double start[2], const double start_tangent[2], double central_angle,
                              double radius, int orientation, ARC_SPLINE_1_seg_2d_s* seg, double end[2],
                              double end_tangent[2]);

// Central angle in degrees of an arc from its inclination angles and
// orientation, in [0, 360]; *end_angle becomes start_angle + orientation times
// that angle. An end 360 apart from the start (within 1e-9) is a full circle.
double ARC_SPLINE_ask_central_angle_from_inclination_angles(double start_angle, double* end_angle, int orientation);
// Counter-clockwise (orientation +1) or clockwise (-1) turn from t0 to t1,
// degrees in [0, 360).
double ARC_SPLINE_ask_central_angle_between_tangents_2d(const double t0[2], const double t1[2], int orientation);
// Counter-clockwise angle from d0 to d1, degrees in [0, 360); mode is read
// only as 1.
double ARC_SPLINE_ask_angle_between_vectors_2d(const double d0[2], const double d1[2], int mode);
double ARC_SPLINE_ask_inclination_angle_from_tan_2d(const double tangent[2]);
void ARC_SPLINE_ask_tan_2d_from_inclination_angle(double degrees, double tangent[2]);
// Smallest central angle (degrees) whose arc of the radius leaves its chord
// by tol; 180 when tol reaches the radius, 0 for a radius not above 1e-10.
double ARC_SPLINE_ask_min_central_angle(double radius, double tol);

// Point and unit tangent of an arc. Mode 1: value is an inclination angle in
// degrees; mode 2: value is the arc length from the start. Status 1 for a
// segment that is no arc, a radius not above 1e-10 or another mode.
int ARC_SPLINE_evaluate_arc_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, int mode, double value, double point[2],
                                   double tangent[2]);
// Point and unit tangent at a local parameter (values outside [0, 1] extend
// the segment). Status 1 for a bad segment.
int ARC_SPLINE_evaluate_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double parameter, double point[2],
                                 double tangent[2]);
// Start and end points with their unit tangents; any output may be null.
int ARC_SPLINE_ask_end_pts_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double start[2], double start_tangent[2],
                                       double end[2], double end_tangent[2]);

// Arc length; status 1 (0 returned) for a null segment, an arc whose radius is
// not above 1e-10 or another type.
double ARC_SPLINE_ask_arcl_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, int* status);
// Arc length between two local parameters (absolute value).
double ARC_SPLINE_ask_arcl_of_trimmed_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double from, double to);
// Arc length from the start to a local parameter.
double ARC_SPLINE_ask_arcl_to_parm_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double parameter);
// Local parameter of the foot of point on the segment's line or circle (not
// clamped; an arc's parameter runs from its start through its sweep, and a
// point in the missing part goes to the nearer end's side).
int ARC_SPLINE_ask_parm_at_a_point_2d(const ARC_SPLINE_1_seg_2d_s* seg, const double point[2], double* parameter);
// Radius of an arc, ARC_SPLINE_STRAIGHT_RADIUS for a straight or a null segment.
double ARC_SPLINE_ask_radius_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg);
// Centre and radius of an arc; status 1 for a straight or a null segment.
int ARC_SPLINE_ask_center_radius_of_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double centre[2], double* radius);
// Distance from point to the segment. foot, local parameter of the foot
// (clamped to [0, 1]) and where: 0 the perpendicular foot lies on the
// segment (within tols[0] of it), 1 it lies beyond an end and the nearer end
// is the foot. mode is read only as 1; tols may be null (tolerance 0).
// *status 1 for a bad segment (1e19 returned).
double ARC_SPLINE_ask_dist_pt_to_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, const double point[2], int mode,
                                          const double* tols, double foot[2], double* parameter, int* where,
                                          int* status);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Circles are arc records of central angle 360 (start point, start tangent,
// orientation). Tangent constructions hand out such records.

// Full circle through point with the tangent there, on the orientation's side.
int ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(const double point[2], const double tangent[2], double radius,
                                                       int orientation, ARC_SPLINE_1_seg_2d_s* circle);
// Full circle through three points, starting at p1 and turning the way
// p1, p2, p3 run. tols {distance, angle in degrees} (may be null: 0): status
// 1 (no circle) when two points lie within the distance of each other or
// p2 lies within the distance of the line p1 p3, or the chords p1 p2 and
// p2 p3 turn by at most the angle; else 0.
void ARC_SPLINE_cre_circle_thru_3_points_2d(const double p1[2], const double p2[2], const double p3[2],
                                            const double* tols, ARC_SPLINE_1_seg_2d_s* circle, int* status);
// Full circles through p and q tangent to the line through line_point along
// direction (unit or not), by increasing radius, each starting at its
// touching point along direction. A point on the line (within tols[0], tols
// may be null) is the touching point and gives the one circle through the
// other point. *count 0 to 2. Status 1 for coincident points, a zero
// direction or points on both sides of the line (count 0); 0 otherwise,
// also when no circle exists (both points on the line: count 0).
void ARC_SPLINE_cre_circle_thru_2_points_tangent_to_line(const double p[2], const double q[2],
                                                         const double line_point[2], const double direction[2],
                                                         const double* tols, int* count,
                                                         ARC_SPLINE_1_seg_2d_s circles[2], int* status);
// -1 inside, 0 on the circle (within 1e-10 of its radius, relative), 1
// outside; -2 for a segment that is no arc.
int ARC_SPLINE_ask_where_is_pt_wrt_circle_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle);
// 0 touching (centre distance the sum or difference of the radii within
// 1e-10, relative), 1 apart, 2 crossing, 3 c1 inside c2, 4 c2 inside c1,
// 5 concentric; -2 for a segment that is no arc.
int ARC_SPLINE_ask_where_is_circle_wrt_circle_2d(const ARC_SPLINE_1_seg_2d_s* c1, const ARC_SPLINE_1_seg_2d_s* c2);
// Circles tangent to the line through point along direction at point and
// tangent to circle: mode 1 with one circle inside the other, mode 2 outside
// each other. Each solution runs through point along direction; one of
// infinite radius is the straight from point along direction. *count 0 to 2,
// arcs by increasing radius, then a straight; *touch the touching point of
// the first solution with circle; *kind 0 two arcs of different radii, 2
// two arcs of equal radius (the choice is ambiguous), 1 otherwise.
// Status 1 for bad input.
int ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(const ARC_SPLINE_1_seg_2d_s* circle,
                                                              const double point[2], const double direction[2],
                                                              int mode, int* count, double touch[2],
                                                              ARC_SPLINE_1_seg_2d_s circles[2], int* kind);
// The circle tangent to the line (p1, t1) at p1 with its centre on side
// ('l' left of t1, 'r' right) that touches the line (p2, t2) with its centre
// on the same side of t2. Status 1 when there is none.
int ARC_SPLINE_cre_circle_tangent_to_line_and_line_at_pt_2d(const double p1[2], const double t1[2],
                                                            const double p2[2], const double t2[2], char side,
                                                            ARC_SPLINE_1_seg_2d_s* circle);
// Common tangents of two circles as straights from the touching point on c0
// to the one on c1. Exterior (for circles of one orientation): the first
// runs the way both circles turn (measure 0), the second the mirror (measure
// 1); *count 2; one of zero length when one circle touches the other from
// inside; 0 with status 1 when one circle lies inside the other.
// Interior (for opposite orientations): the one straight that runs the way
// both circles turn; zero length when the circles touch; status 1 when they
// overlap.
int ARC_SPLINE_ask_tangents_exterior_to_circles_2d(const ARC_SPLINE_1_seg_2d_s* c0, const ARC_SPLINE_1_seg_2d_s* c1,
                                                   int* count, ARC_SPLINE_1_seg_2d_s straights[2], double measures[2]);
int ARC_SPLINE_ask_tangents_interior_to_circles_2d(const ARC_SPLINE_1_seg_2d_s* c0, const ARC_SPLINE_1_seg_2d_s* c1,
                                                   int* count, ARC_SPLINE_1_seg_2d_s straights[2]);

// Turns an arc that is rather a straight into the straight along its chord,
// in place: its chord sagitta is at most tols[0] and its central angle at most
// tols[1] degrees or its curvature at most tols[2]. A null segment or a
// straight is left alone. *status 0, 1 for a segment of another type.
void ARC_SPLINE_ask_is_arc_rather_strt_2d(ARC_SPLINE_1_seg_2d_s* seg, const double tols[3], int* status);

// Convexity of Hermite data (p0, t0) to (p1, t1) with tols {distance,
// angle in degrees}. s0 = +1 when p1 lies left of t0, -1 right, 0 on the
// line; s1 = +1 when t1 turns left from the chord, -1 right, 0 along it. X
// the crossing of the tangent lines, uv = (u, v) with X = p0 + u t0 and
// p1 = X + v t1. Case 1: antiparallel tangents (B the foot of p1 on the
// start tangent line); case 2: parallel tangents; 0 general. For equal signs
// and u, v > 0 the largest arc tangent to both lines between the ends runs
// from p0 to C = X + u t1 (side 'l', u < v), from B = X - v t0 to p1 ('r')
// or from p0 to p1 ('e', |u - v| within the distance tolerance). Convex data
// whose tangent lines cross behind an end gives signs -2. mode is read only
// as 0. Status 0.
int ARC_SPLINE_ask_convexities_of_tri_arc_2d(const double tols[2], const double p0[2], const double t0[2],
                                             const double p1[2], const double t1[2], int mode, int* case_code,
                                             int* s0, int* s1, double uv[2], double X[2], double B[2], double C[2],
                                             char* side);

#ifdef __cplusplus
}
#endif
