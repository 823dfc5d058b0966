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
