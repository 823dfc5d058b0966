#pragma once
// Vector helpers of the discrete-curve code: projections into planes,
// rotations, turning angles and signs. Angles here are in degrees.

#ifdef __cplusplus
extern "C" {
#endif

// Projection of vec into the plane with the given normal: vec - (vec.n) n
// with n = unit(normal). A zero normal leaves the vector as it is.
void ARC_SPLINE_proj_vec_to_pln(const double vec[3], const double normal[3], double out[3]);

// vec (in/out) projected into the plane with the given normal; with unitize
// the result is made unit (tolerance 1e-10; a result that short becomes zero).
// Returns 0, or 1 when unitize was asked and the projection is shorter than 1e-10.
int ARC_SPLINE_adjust_vec_on_pln(int unitize, const double normal[3], double vec[3]);

// vec rotated by angle degrees about axis (right-handed); with unitize the
// result is made unit. Returns 0, or 1 (out = vec) for a zero axis.
int ARC_SPLINE_rotate_vector_around_axis(const double vec[3], const double axis[3], double angle, int unitize,
                                         double out[3]);

// Angle in degrees of (cosine, sine) within range: 360 gives [0, 360), 180
// gives (-180, 180], 90 the acute angle between lines in [0, 90]. Any other
// range counts as 360. (0, 0) gives 0.
double ARC_SPLINE_ask_angle_from_tan(double sine, double cosine, int range);

// -1, 0 or 1 for value with the dead band |value| <= tol.
int ARC_SPLINE_ask_sign_of_var(double value, double tol);

// Distance in the xy plane from point to the segment a b (two doubles each;
// the x and y of three-double points may be passed). *side (may be null) is 1
// when the point lies to the left of a -> b, -1 to the right, 0 within tol of
// the line through a and b. With mode 1, *foot (may be null) receives the
// distance from a along the segment to the point of the segment nearest to
// point, in [0, |b - a|] (0 for a segment of no length); other modes leave
// *foot untouched.
double ARC_SPLINE_ask_dist_pt_to_line_seg_2d(const double point[2], const double a[2], const double b[2],
                                             double tol, int mode, int* side, double* foot);

// Inscribed angle between an incoming tangent left and an outgoing tangent
// right: the angle between -left and right, in degrees, 180 for a straight
// continuation, written to *angle. Returns -1 when 180 - angle <= angle_tol
// (no corner); otherwise 1 for a convex corner with respect to normal (the
// turn from left to right is counter-clockwise about it), 0 for a concave
// one, and 2 when normal is null or zero. mode is not used. A zero tangent
// gives angle 180 and -1.
int ARC_SPLINE_ask_inscribed_angle_and_type(const double left[3], const double right[3], const double normal[3],
                                            int mode, double angle_tol, double* angle);

// Collinearity of three points with the tolerance pair {distance, angle in
// degrees}. The middle point is the one opposite the longest of the three
// chords. Returns 2 when two points coincide within the distance; 1 when the
// middle point lies within the distance of the line through the other two, or
// the chords into and out of it turn by no more than the angle; 0 otherwise.
// *which (may be null) receives the index 0, 1 or 2 of the middle point.
int ARC_SPLINE_ask_3pts_collinearity_3d(const double p1[3], const double p2[3], const double p3[3],
                                        const double tol[2], int* which);

// Bisecting plane of the corner between an incoming tangent left and an
// outgoing tangent right at point, seen about normal (null or zero: left x
// right; for parallel tangents a perpendicular of left). The tangents are
// taken in the plane normal to it. With phi the signed turn from left to
// right about the normal, the inscribed angle is 180 - phi; its bisecting ray
// b is left turned by 180 - (180 - phi) / 2 degrees, and the plane (out, may
// be null: origin point, unit normal normal x b) holds b and the normal, so
// that for a straight pass its normal is -left. *angle (may be null) receives
// |phi| in degrees, 0 for a straight pass. Returns -1 (smooth) when |phi| <=
// tol degrees, else 1 (a corner); 1 with angle 0 for a zero tangent.
int ARC_SPLINE_ask_bisector_of_inscribed_angle(const double left[3], const double right[3], const double point[3],
                                               const double normal[3], double tol, double plane[6], double* angle);

// vec times the rotation block of a row-vector 4x4 motion (the MTX4_s layout),
// made unit (tolerance 1e-10) when unitize is set. out may be vec.
void ARC_SPLINE_transform_vec_3d(const double vec[3], const double matrix[16], int unitize, double out[3]);

#ifdef __cplusplus
}
#endif
